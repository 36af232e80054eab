// A team drawn whole against a golden picture: six posed, skinned players receding over a field,
// the level callback giving three levels by distance, one player disabled, one with its own
// texture, the team's texture changed, a head following the top bone, shadows on the ground.
#include <gtest/gtest.h>

#include "Platform/RpHAnim/RpHAnim.h"
#include "Platform/RpTeam/RpTeam.h"
#include "Platform/Rw/RwRenderState.h"
#include "Tests/Platform/RpTeam/RpTeamFigure.h"
#include "Tests/Platform/RpWorld/RpSceneTest.h"
#include "Tests/Support/GoldenPng.h"

namespace {

// The figures, the lean animation and the head's node all take their bone count from here, so the
// pose has one key track for each bone. With a tube 2 high, 8 bones stand 0.25 apart.
constexpr int kBones = 8;
constexpr RwInt32 kWidth = 320, kHeight = 240;

// Indexes the array passed as callback data without a bounds check, so it needs one entry per
// player and must stay alive for as long as the team may call back.
RwInt32 LevelByRow(RwInt32 player, void* data) {
  return static_cast<const RwInt32*>(data)[player];
}

class RpTeamGoldenTest : public RpSceneTest {};

// Builds a lit field and a team, renders a single frame and checks it twice: the host log shows
// which level and shadow each player was given, the golden picture shows the pixels that came out.
TEST_F(RpTeamGoldenTest, SixPlayersAtThreeLevelsWithShadows) {
  RwTexDictionary* dict = RwTexDictionaryCreate();
  for (RwTexture* t : {TeamChecker("kit", {200, 200, 200, 255}, {120, 120, 120, 255}),
                       TeamChecker("home", {200, 50, 40, 255}, {240, 230, 210, 255}),
                       TeamChecker("own", {240, 200, 40, 255}, {40, 40, 40, 255}),
                       TeamChecker("grass", {50, 140, 50, 255}, {70, 165, 70, 255})})
    RwTexDictionaryAddTexture(dict, t);
  // Must come before any clump is read, since the stream readers look up texture names in the
  // current dictionary.
  RwTexDictionarySetCurrent(dict);
  // RwBBox holds its upper corner first, then its lower one.
  RwBBox box = {{1e5f, 1e5f, 1e5f}, {-1e5f, -1e5f, -1e5f}};
  RpWorld* world = RpWorldCreate(&box);
  RwRaster* colour = RwRasterCreate(kWidth, kHeight, 0, rwRASTERTYPECAMERA);
  RwRaster* depth = RwRasterCreate(kWidth, kHeight, 0, rwRASTERTYPEZBUFFER);
  RwCamera* camera = RwCameraCreate();
  RwFrame* eye = RwFrameCreate();
  RwV3d xAxis = {1, 0, 0}, at = {0, 3.5f, -9};
  // Rotation first, translation after it: the other way round, the 14 degree tilt would also swing
  // the eye's position about the origin.
  RwFrameRotate(eye, &xAxis, 14, rwCOMBINEREPLACE);
  RwFrameTranslate(eye, &at, rwCOMBINEPOSTCONCAT);
  RwCameraSetFrame(camera, eye);
  RwCameraSetRaster(camera, colour);
  RwCameraSetZRaster(camera, depth);
  RwCameraSetNearClipPlane(camera, 0.5f);
  RwCameraSetFarClipPlane(camera, 80);
  // The 4:3 ratio matches 320 x 240, so pixels are square.
  RwV2d window = {0.5f, 0.375f};
  RwCameraSetViewWindow(camera, &window);
  RpWorldAddCamera(world, camera);
  RpLight* ambient = RpLightCreate(rpLIGHTAMBIENT);
  RpLight* sun = RpLightCreate(rpLIGHTDIRECTIONAL);
  RwFrame* sunFrame = RwFrameCreate();
  RwV3d tilt = {1, 0.4f, 0};
  RwFrameRotate(sunFrame, &tilt, 55, rwCOMBINEREPLACE);
  RpLightSetFrame(sun, sunFrame);
  RwRGBAReal dim = {0.4f, 0.4f, 0.45f, 1}, bright = {0.75f, 0.75f, 0.65f, 1};
  RpLightSetColor(ambient, &dim);
  RpLightSetColor(sun, &bright);
  RpWorldAddLight(world, ambient);
  RpWorldAddLight(world, sun);
  RpClump* ground = TeamRead<RpClump>(MbrRwClumpChunk(MbrRwGround(40, "grass")), RpClumpStreamRead);
  ASSERT_NE(ground, nullptr);

  // Element 0, the body: levels 0, 2 and 4 ever coarser, shadow level 5 coarser still. Element 1,
  // the head: a small cube on the top bone, level 0 only.
  RpTeamDictionary* dictionary = RpTeamDictionaryCreate(2);
  // Sides x segments x 2 gives 384, 96, 16 and 36 triangles. Levels 1 and 3 are left out on
  // purpose for the fallback.
  const struct { int level, sides, segments; } levels[] = {{0, 16, 12}, {2, 8, 6}, {4, 4, 2}, {5, 6, 3}};
  RpClump* rig = nullptr;
  std::vector<RpMaterial*> bodyMaterials;
  for (const auto& l : levels) {
    RpClump* c =
        TeamRead<RpClump>(MbrRwClumpChunk(TeamFigure(l.sides, l.segments, kBones, "kit")), RpClumpStreamRead);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(
        RpTeamDictionarySetLODElement(dictionary, c->atomics, rpTEAMELEMENTSKINNED, RwUInt32(l.level), 0),
        nullptr);
    // Taken from the atomic the dictionary returns, not from c, which is destroyed below for every
    // level but the first.
    bodyMaterials.push_back(RpGeometryGetMaterial(
        RpAtomicGetGeometry(RpTeamDictionaryGetLODElement(dictionary, 0, RwUInt32(l.level))), 0));
    // The first clump lives on because its bone hierarchy is the pattern for each player's.
    if (rig == nullptr) {
      rig = c;
    } else {
      RpClumpDestroy(c);
    }
  }
  MbrRwGeometry head = MbrRwCubeGeometry("", {250, 220, 160, 255});
  // The cube's origin ends up 0.15 above its node. Bone 7 stands at 7 x 0.25 = 1.75, so in the
  // unposed figure that is 1.9, just under the tube's top at 2.
  for (RwV3d& p : head.positions) p = {p.x * 0.22f, p.y * 0.22f + 0.15f, p.z * 0.22f};
  MbrRwAtomic onTop;
  // An index into the hierarchy's matrices, counted from 0, not a node id: the top bone's id is 8.
  onTop.teamNode = kBones - 1;
  RpAtomic* headAtomic = TeamRead<RpAtomic>(MbrRwAtomicChunk(head, onTop), RpAtomicStreamRead);
  ASSERT_NE(RpTeamDictionarySetLODElement(dictionary, headAtomic, rpTEAMELEMENTNODE, 0, 1), nullptr);
  RpAtomicDestroy(headAtomic);

  RpHAnimHierarchy* source = RpHAnimFrameGetHierarchy(RpClumpGetFrame(rig)->child);
  // Each bone leans 0.05 radians relative to its parent, so the lean adds up to 8 x 0.05 = 0.4 at
  // the top.
  RtAnimAnimation* lean = TeamRead<RtAnimAnimation>(TeamLean(kBones, 0.05f), RtAnimAnimationStreamRead);
  RpTeamShadows shadows = {};
  shadows.number = 1;
  shadows.shadowLOD = rpTEAMELEMENTLODSHADOW1;
  // Ground in shadow keeps 1 - 0.6 = 0.4 of its colour: a green of 140 becomes 56.
  shadows.shadowValues[0] = 0.6f;
  shadows.shadowFrames[0] = RwFrameCreate();
  shadows.shadowPlane = RwFrameCreate();
  RwV3d lightAt = {7, 22, -3}, up = {0, 1, 0};
  RwFrameTranslate(shadows.shadowFrames[0], &lightAt, rwCOMBINEREPLACE);
  // This position describes the plane's up direction, not a point on it: shadows fall on y = 0,
  // where the players stand, not on y = 1.
  RwFrameTranslate(shadows.shadowPlane, &up, rwCOMBINEREPLACE);

  constexpr int kPlayers = 6;
  RpTeam* team = RpTeamCreate(kPlayers, 2);
  ASSERT_NE(team, nullptr);
  RpTeamSetDictionary(team, dictionary);
  RpTeamSetPersistentLights(team, sun, ambient);
  RpTeamSetShadows(team, &shadows);
  RwInt32 byRow[kPlayers] = {0, 0, 1, 2, 3, 4};  // 1 and 3 are empty levels: 0 and 2 stand in
  RpTeamSetLODCallBack(team, LevelByRow, byRow);
  // Each level was read with its own material, so the team texture has to be set on every one of
  // them.
  for (RpMaterial* m : bodyMaterials)
    RpTeamMaterialSetTeamTexture(team, m, RwTexDictionaryFindNamedTexture(dict, "home"));
  // Covers the level 0 material only, which is enough because player 1 is drawn at level 0.
  RpTeamMaterialSetPlayerTexture(team, 1, bodyMaterials[0], RwTexDictionaryFindNamedTexture(dict, "own"));
  std::vector<RwFrame*> frames;
  std::vector<RpHAnimHierarchy*> hierarchies;
  for (int i = 0; i < kPlayers; ++i) {
    RwFrame* f = RwFrameCreate();
    RwV3d yAxis = {0, 1, 0}, place = {i % 2 == 0 ? -1.4f : 1.4f, 0, 3.2f * float(i) - 2.0f};
    RwFrameRotate(f, &yAxis, 35.0f * float(i), rwCOMBINEREPLACE);
    RwFrameTranslate(f, &place, rwCOMBINEPOSTCONCAT);
    RpHAnimHierarchy* h = RpHAnimHierarchyCreateFromHierarchy(source, 0, 36);
    // The matrices are built from the frame the hierarchy is attached to, so this must precede the
    // update below.
    RpHAnimFrameSetHierarchy(f, h);
    RtAnimInterpolatorSetCurrentAnim(h->currentAnim, lean);
    // Both keys are equal, so any time from 0 to 1 gives the same pose.
    RtAnimInterpolatorSetCurrentTime(h->currentAnim, 0.5f);
    RpHAnimHierarchyUpdateMatrices(h);
    RpTeamPlayer* p = RpTeamGetPlayer(team, i);
    RpTeamPlayerSetHierarchyFrame(p, f);
    RpTeamPlayerSetElement(p, 0, 0);
    RpTeamPlayerSetElement(p, 1, 1);
    RpTeamPlayerSetActivity(p, i != 4);
    RpTeamPlayerSetShadows(p, TRUE);
    *RpTeamPlayerGetBoundingSphere(p) = {{0, 1, 0}, 1.4f};
    frames.push_back(f);
    hierarchies.push_back(h);
  }

  RpTeamHostLogClear();
  RpTeamHostLogEnable(TRUE);
  RwRenderStateSet(rwRENDERSTATECULLMODE, rwCULLMODECULLBACK);
  RwRGBA sky = {110, 150, 210, 255};
  RwCameraClear(camera, &sky, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
  RwCameraBeginUpdate(camera);
  // Drawn before the team because shadows darken what is already in the picture.
  RpClumpRender(ground);
  // Bit 1 of the flags must be set for shadows; 15 includes it.
  EXPECT_EQ(RpTeamRender(team, 15), team);
  RwCameraEndUpdate(camera);
  RwRenderStateSet(rwRENDERSTATECULLMODE, rwCULLMODECULLNONE);
  std::vector<std::string> draws;
  // Call lines are dropped, and so are cull lines: a player culled by mistake shows up as a
  // missing entry.
  for (const std::string& l : RpTeamHostLog()) {
    if (l.rfind("draw", 0) == 0 || l.rfind("skip", 0) == 0) draws.push_back(l);
  }
  // The log gives the level the callback asked for, not the one standing in: p2 reads lod 1 though
  // level 0 is drawn.
  EXPECT_EQ(draws, (std::vector<std::string>{"draw #1 p0 lod 0 shadow", "draw #1 p1 lod 0 shadow",
                                             "draw #1 p2 lod 1 shadow", "draw #1 p3 lod 2 shadow",
                                             "skip #1 p4", "draw #1 p5 lod 4 shadow"}));
  std::string path = std::string(VK_SOURCE_DIR) + "/Tests/Platform/RpTeam/golden/team.png";
  EXPECT_TRUE(GoldenPngMatch(path, GoldenRasterRgba(colour), kWidth, kHeight));

  RpTeamHostLogEnable(FALSE);
  RpTeamHostLogClear();
  // The team goes first, as it refers to the frames and dictionary below without owning them.
  RpTeamDestroy(team);
  for (RpHAnimHierarchy* h : hierarchies) RpHAnimHierarchyDestroy(h);
  for (RwFrame* f : frames) RwFrameDestroy(f);
  RwFrameDestroy(shadows.shadowFrames[0]);
  RwFrameDestroy(shadows.shadowPlane);
  RpTeamDictionaryDestroy(dictionary);
  RpClumpDestroy(rig);
  RpClumpDestroy(ground);
  RtAnimAnimationDestroy(lean);
  RpLightDestroy(ambient);
  RpLightDestroy(sun);
  RwFrameDestroy(sunFrame);
  RwCameraDestroy(camera);
  RwFrameDestroy(eye);
  RwRasterDestroy(colour);
  RwRasterDestroy(depth);
  RpWorldDestroy(world);
  RwTexDictionaryDestroy(dict);
}

}  // namespace

// RpTeamRender at 640 x 480: two teams of 12 posed, skinned players (a tube of 24 x 21 x 2 = 1,008
// triangles on 20 bones at level 0), lit by their persistent lights, each casting its shadow (the
// same tube with closed ends at shadow level 5) onto the ground. The clear is not timed; renderer
// allocations per render are counted once the work arrays have grown.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "Platform/RpHAnim/RpHAnim.h"
#include "Platform/RpMatFX/RpMatFX.h"
#include "Platform/RpSkin/RpSkin.h"
#include "Platform/RpTeam/RpTeam.h"
#include "Platform/RpWorld/RpWorld.h"
#include "Platform/RtAnim/RtAnim.h"
#include "Platform/Rw/RwCamera.h"
#include "Platform/Rw/RwEngine.h"
#include "Platform/Rw/RwMemory.h"
#include "Platform/Rw/RwPixel.h"
#include "Platform/Rw/RwPng.h"
#include "Platform/Rw/RwPlugin.h"
#include "Platform/Rw/RwRaster.h"
#include "Platform/Rw/RwRenderState.h"
#include "Platform/Rw/RwStream.h"
#include "Platform/Rw/RwTexture.h"
#include "Tests/Platform/RpTeam/RpTeamFigure.h"
#include "Tools/MbrWriter/MbrScene.h"

namespace {

// Players per team, so 24 are drawn per iteration, each team in two rows of six.
constexpr int kPlayers = 12;

// Renderer allocations, counted around the timed renders.
RwMemoryFunctions gPlain;
// Counts calls, not bytes: malloc, realloc and calloc add one each, and frees are not counted. The
// wrappers forward to gPlain, which must therefore hold the original functions before any wrapper
// is installed.
int64_t gAllocations = 0;
void* CountMalloc(size_t size, RwUInt32 hint) {
  ++gAllocations;
  return gPlain.rwmalloc(size, hint);
}
void* CountRealloc(void* mem, size_t size, RwUInt32 hint) {
  ++gAllocations;
  return gPlain.rwrealloc(mem, size, hint);
}
void* CountCalloc(size_t n, size_t size, RwUInt32 hint) {
  ++gAllocations;
  return gPlain.rwcalloc(n, size, hint);
}

// What the teardown needs for each team. The player frames and hierarchies are made by the
// benchmark and destroyed by it, after the team that uses them.
struct Team {
  RpTeam* team;
  std::vector<RwFrame*> frames;
  std::vector<RpHAnimHierarchy*> hierarchies;
};

// The benchmark library may call this several times while it settles on an iteration count, so
// each call builds the whole scene and takes it down again. Only the two RpTeamRender calls are
// timed; state.range(0) is passed to them as their flags.
void TeamsRender(benchmark::State& state) {
  RwEngineInit(nullptr, 1, 0);
  // Plugins are attached between init and open, because they extend the engine's objects and the
  // sizes are fixed once it opens.
  RpWorldPluginAttach(), RtAnimInitialize(), RpSkinPluginAttach(), RpMatFXPluginAttach();
  RpHAnimPluginAttach(), RpTeamPluginAttach(), RpLODAtomicPluginAttach(), RpUserDataPluginAttach();
  RwEngineOpen(nullptr);
  RwEngineStart();
  RwTexDictionary* dict = RwTexDictionaryCreate();
  RwTexture* home = TeamChecker("cloth", {200, 60, 40, 255}, {240, 220, 200, 255});
  RwTexture* away = TeamChecker("away", {40, 60, 200, 255}, {220, 220, 240, 255});
  RwTexDictionaryAddTexture(dict, home);
  RwTexDictionaryAddTexture(dict, away);
  // Made current before the figure is read, so that the name "cloth" in its material can be found
  // here.
  RwTexDictionarySetCurrent(dict);
  // RwBBox stores its upper corner first.
  RwBBox box = {{1e5f, 1e5f, 1e5f}, {-1e5f, -1e5f, -1e5f}};
  RpWorld* world = RpWorldCreate(&box);
  RwRaster* colour = RwRasterCreate(640, 480, 0, rwRASTERTYPECAMERA);
  RwRaster* depth = RwRasterCreate(640, 480, 0, rwRASTERTYPEZBUFFER);
  RwCamera* camera = RwCameraCreate();
  RwFrame* eye = RwFrameCreate();
  RwV3d axis = {1, 0, 0}, at = {0, 7, -16};
  // The rotation replaces the matrix and the translation is applied after it, so the eye tilts 22
  // degrees in place. In the other order the rotation would swing its position about the origin.
  RwFrameRotate(eye, &axis, 22, rwCOMBINEREPLACE);
  RwFrameTranslate(eye, &at, rwCOMBINEPOSTCONCAT);
  RwCameraSetFrame(camera, eye);
  RwCameraSetRaster(camera, colour);
  RwCameraSetZRaster(camera, depth);
  RwCameraSetFarClipPlane(camera, 100);
  // 0.6 to 0.45 is 4 to 3, the same as 640 x 480, so the picture is not stretched.
  RwV2d window = {0.6f, 0.45f};
  RwCameraSetViewWindow(camera, &window);
  RpWorldAddCamera(world, camera);
  RpLight* ambient = RpLightCreate(rpLIGHTAMBIENT);
  RpLight* sun = RpLightCreate(rpLIGHTDIRECTIONAL);
  RwFrame* sunFrame = RwFrameCreate();
  RwV3d tilt = {1, 0.3f, 0};
  RwFrameRotate(sunFrame, &tilt, 60, rwCOMBINEREPLACE);
  RpLightSetFrame(sun, sunFrame);
  RwRGBAReal dim = {0.35f, 0.35f, 0.4f, 1}, bright = {0.8f, 0.8f, 0.7f, 1};
  RpLightSetColor(ambient, &dim);
  RpLightSetColor(sun, &bright);

  RpClump* figure = TeamRead<RpClump>(MbrRwClumpChunk(TeamFigure(24, 21, 20, "cloth")), RpClumpStreamRead);
  // The hierarchy hangs on the first child of the clump's root frame. It is the pattern from which
  // each player's own hierarchy is created below.
  RpHAnimHierarchy* rig = RpHAnimFrameGetHierarchy(RpClumpGetFrame(figure)->child);
  RtAnimAnimation* lean = TeamRead<RtAnimAnimation>(TeamLean(20, 0.04f), RtAnimAnimationStreamRead);
  RpTeamDictionary* dictionary = RpTeamDictionaryCreate(1);
  // Enabled before the atomic goes into the dictionary, which keeps a copy; a change to the
  // original afterwards would not reach it.
  RpMatFXAtomicEnableEffects(figure->atomics);
  RpTeamDictionarySetLODElement(dictionary, figure->atomics, rpTEAMELEMENTSKINNED, 0, 0);
  // The shadow level: the same tube with its ends closed (a closed mesh casts through the triangles
  // facing the light).
  RpClump* closed =
      TeamRead<RpClump>(MbrRwClumpChunk(TeamFigure(24, 21, 20, "cloth", true)), RpClumpStreamRead);
  RpTeamDictionarySetLODElement(dictionary, closed->atomics, rpTEAMELEMENTSKINNED, rpTEAMELEMENTLODSHADOW1,
                                0);
  // The dictionary's copy holds on to the geometry, so this clump can go at once. The level 0
  // figure stays until the teardown.
  RpClumpDestroy(closed);
  // The copy shares its geometry and materials with the original, so this is the material the team
  // draws with, and the one to name when replacing a texture.
  RpMaterial* cloth =
      RpGeometryGetMaterial(RpAtomicGetGeometry(RpTeamDictionaryGetElement(dictionary, 0)), 0);

  RpTeamShadows shadows = {};
  shadows.number = 1;
  shadows.shadowLOD = rpTEAMELEMENTLODSHADOW1;
  shadows.shadowValues[0] = 0.85f;
  shadows.shadowFrames[0] = RwFrameCreate();
  shadows.shadowPlane = RwFrameCreate();
  RwV3d lightAt = {8, 30, -6}, up = {0, 1, 0};
  RwFrameTranslate(shadows.shadowFrames[0], &lightAt, rwCOMBINEREPLACE);
  RwFrameTranslate(shadows.shadowPlane, &up, rwCOMBINEREPLACE);

  Team teams[2];
  for (int t = 0; t < 2; ++t) {
    RpTeam* team = RpTeamCreate(kPlayers, 1);
    teams[t].team = team;
    RpTeamSetDictionary(team, dictionary);
    RpTeamSetPersistentLights(team, sun, ambient);
    // Both teams use the same shadow settings and frames, which are destroyed only after the
    // teams.
    RpTeamSetShadows(team, &shadows);
    // Team 0 keeps the material's own texture; team 1 replaces it for itself, though both draw
    // from one dictionary.
    if (t == 1) RpTeamMaterialSetTeamTexture(team, cloth, away);
    for (int i = 0; i < kPlayers; ++i) {
      RwFrame* f = RwFrameCreate();
      // Columns are 4.4 apart and rows 3; team 1 is moved by half a column and two rows, so no two
      // players coincide. Its player 7 is in column 1, row 1: x = -11 + 4.4 + 2.2 = -4.4 and z =
      // -5 + 3 + 6 = 4.
      RwV3d place = {-11.0f + float(i % 6) * 4.4f + float(t) * 2.2f, 0,
                     -5.0f + float(i / 6) * 3 + float(t) * 6};
      RwFrameTranslate(f, &place, rwCOMBINEREPLACE);
      RpHAnimHierarchy* h = RpHAnimHierarchyCreateFromHierarchy(rig, 0, 36);
      RpHAnimFrameSetHierarchy(f, h);
      // The animation comes first, then the time within it, then the matrices computed from that
      // pose. This is done once, ahead of the loop, so posing is not part of the measured time.
      RtAnimInterpolatorSetCurrentAnim(h->currentAnim, lean);
      RtAnimInterpolatorSetCurrentTime(h->currentAnim, 0.5f);
      RpHAnimHierarchyUpdateMatrices(h);
      RpTeamPlayer* p = RpTeamGetPlayer(team, i);
      RpTeamPlayerSetHierarchyFrame(p, f);
      RpTeamPlayerSetElement(p, 0, 0);
      RpTeamPlayerSetActivity(p, TRUE);
      RpTeamPlayerSetShadows(p, TRUE);
      *RpTeamPlayerGetBoundingSphere(p) = {{0, 1, 0}, 1.4f};
      teams[t].frames.push_back(f);
      teams[t].hierarchies.push_back(h);
    }
  }
  RwRenderStateSet(rwRENDERSTATECULLMODE, rwCULLMODECULLBACK);
  RwRGBA grass = {60, 150, 60, 255};
  // Saved before the loop installs the counters; taken later, it could hold the wrappers
  // themselves and they would call each other without end.
  gPlain = *RwOsGetMemoryInterface();
  int64_t renders = 0, allocations = 0;
  bool warm = false;
  for (auto _ : state) {
    state.PauseTiming();
    RwCameraClear(camera, &grass, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    RwCameraBeginUpdate(camera);
    // The first iteration runs with the plain functions, so the growth of the work arrays is left
    // out of the count.
    if (warm) {
      RwMemoryFunctions* m = RwOsGetMemoryInterface();
      m->rwmalloc = CountMalloc, m->rwrealloc = CountRealloc, m->rwcalloc = CountCalloc;
    }
    // Zeroed last before the timer resumes, so only the two renders below can add to it.
    gAllocations = 0;
    state.ResumeTiming();
    RpTeamRender(teams[0].team, RwUInt32(state.range(0)));
    RpTeamRender(teams[1].team, RwUInt32(state.range(0)));
    state.PauseTiming();
    *RwOsGetMemoryInterface() = gPlain;
    // One render in this tally is a frame with both teams, not one RpTeamRender call.
    if (warm) allocations += gAllocations, ++renders;
    warm = true;
    RwCameraEndUpdate(camera);
    // The loop expects a running timer when it comes round or ends, so the pause is undone here.
    state.ResumeTiming();
  }
  // The warm-up is not counted: 10 iterations divide by 9, and a single one reports 0 instead of
  // dividing by zero.
  state.counters["allocations/render"] = renders > 0 ? double(allocations) / double(renders) : 0.0;
  // The clear is at the head of each iteration, so the raster still holds the last frame. Only the
  // run with shadows is written, and only when the variable names a file.
  if (const char* out = std::getenv("VK_BENCH_PNG"); out != nullptr && state.range(0) == 15) {
    std::vector<RwUInt8> rgba;
    for (RwInt32 y = 0; y < 480; ++y) {
      for (RwInt32 x = 0; x < 640; ++x) {
        RwRGBA c = RwRasterPixelGet(colour, x, y);
        rgba.insert(rgba.end(), {c.red, c.green, c.blue, 255});
      }
    }
    RwPngWrite(out, rgba.data(), 640, 480, 3);
  }
  // Teams go first, as they refer to the frames, the hierarchies and the dictionary destroyed
  // after them.
  for (Team& t : teams) {
    RpTeamDestroy(t.team);
    for (RpHAnimHierarchy* h : t.hierarchies) RpHAnimHierarchyDestroy(h);
    for (RwFrame* f : t.frames) RwFrameDestroy(f);
  }
  RwFrameDestroy(shadows.shadowFrames[0]);
  RwFrameDestroy(shadows.shadowPlane);
  RpTeamDictionaryDestroy(dictionary);
  RpClumpDestroy(figure);
  RtAnimAnimationDestroy(lean);
  RpLightDestroy(ambient);
  RpLightDestroy(sun);
  RwFrameDestroy(sunFrame);
  RwCameraDestroy(camera);
  RwFrameDestroy(eye);
  RwRasterDestroy(colour);
  RwRasterDestroy(depth);
  RpWorldDestroy(world);
  // Destroys the two textures it contains, which is why they are not destroyed one by one.
  RwTexDictionaryDestroy(dict);
  // The engine is shut down in the reverse order of its start, after the objects made in it.
  RwEngineStop();
  RwEngineClose();
  RwEngineTerm();
}
// 15: players and shadows (what the engine passes); 1: the players alone.
BENCHMARK(TeamsRender)->Arg(15)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

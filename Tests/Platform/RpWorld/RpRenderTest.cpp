// Lit atomic drawing: the lighting sums, what the draw log records, states kept around a draw,
// and golden images of a lit textured cube, a posed skinned arm and a level-of-detail switch.
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Rw/RwCamera.h"
#include "Platform/Rw/RwDrawLog.h"
#include "Platform/Rw/RwRenderState.h"
#include "RpSceneTest.h"
#include "Tests/Support/GoldenPng.h"

namespace {

// A world with a camera at (0, 0, -distance) looking along +z over size x size rasters.
class RpRenderTest : public RpSceneTest {
 protected:
  // Call this once, before Light, Begin or Golden, which use the world, camera and rasters made
  // here. The box gives its upper corner first. A view window of 0.5 shows half a unit to each
  // side per unit of depth, so at distance 6 the view spans -3 to 3 around the origin.
  void Stage(RwInt32 size, RwReal distance) {
    RwBBox box = {{1e5f, 1e5f, 1e5f}, {-1e5f, -1e5f, -1e5f}};
    world_ = RpWorldCreate(&box);
    colour_ = RwRasterCreate(size, size, 0, rwRASTERTYPECAMERA);
    depth_ = RwRasterCreate(size, size, 0, rwRASTERTYPEZBUFFER);
    frame_ = RwFrameCreate();
    camera_ = RwCameraCreate();
    RwV3d at = {0, 0, -distance};
    RwFrameTranslate(frame_, &at, rwCOMBINEREPLACE);
    RwCameraSetFrame(camera_, frame_);
    RwCameraSetRaster(camera_, colour_);
    RwCameraSetZRaster(camera_, depth_);
    RwCameraSetFarClipPlane(camera_, 60.0f);
    RwCameraSetNearClipPlane(camera_, 0.5f);
    RwV2d window = {0.5f, 0.5f};
    RwCameraSetViewWindow(camera_, &window);
    RpWorldAddCamera(world_, camera_);
  }
  // Clears colour and depth first, so that nothing from an earlier pass shows in the image or
  // hides a triangle. Drawing belongs between this call and End.
  void Begin() {
    RwRGBA grey = {40, 40, 60, 255};
    RwCameraClear(camera_, &grey, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    RwCameraBeginUpdate(camera_);
  }
  void End() { RwCameraEndUpdate(camera_); }
  // The light and its frame, whether passed in or made here, are from now on released by TearDown,
  // so a test must not destroy either of them.
  RpLight* Light(RwInt32 type, RwRGBAReal colour, RwFrame* frame = nullptr) {
    RpLight* l = RpLightCreate(type);
    RpLightSetColor(l, &colour);
    RpLightSetFrame(l, frame != nullptr ? frame : RwFrameCreate());
    RpWorldAddLight(world_, l);
    lights_.push_back(l);
    return l;
  }
  void TearDown() override {
    for (RpLight* l : lights_) {
      // Fetched first, because the light cannot be asked for its frame once it is gone.
      RwFrame* f = RpLightGetFrame(l);
      RpLightDestroy(l);
      RwFrameDestroy(f);
    }
    // The rest exists only if the test called Stage.
    if (camera_ != nullptr) {
      RwCameraDestroy(camera_);
      RwFrameDestroy(frame_);
      RwRasterDestroy(colour_);
      RwRasterDestroy(depth_);
      RpWorldDestroy(world_);
    }
    // The draw log is shared by the whole process; left on, it would go on recording in later
    // tests.
    RwHostDrawLogEnable(FALSE);
    RwHostDrawLogClear();
    RpSceneTest::TearDown();
  }
  ::testing::AssertionResult Golden(const char* name) {
    // Compares the colour raster as it stands, so call it after End. The images are looked up in
    // the source tree.
    std::string path = std::string(VK_SOURCE_DIR) + "/Tests/Platform/RpWorld/golden/" + name + ".png";
    return GoldenPngMatch(path, GoldenRasterRgba(colour_), RwRasterGetWidth(colour_),
                          RwRasterGetHeight(colour_));
  }

  RpWorld* world_ = nullptr;
  RwRaster *colour_ = nullptr, *depth_ = nullptr;
  RwFrame* frame_ = nullptr;
  RwCamera* camera_ = nullptr;
  std::vector<RpLight*> lights_;
};

// The turn replaces the frame's matrix and the move is applied after it, so `at` is a position in
// the parent's space. Applied before the turn, the move would be rotated as well. The caller owns
// the frame, unless it is handed to Light.
RwFrame* Turned(RwV3d axis, RwReal degrees, RwV3d at = {0, 0, 0}) {
  RwFrame* f = RwFrameCreate();
  RwFrameRotate(f, &axis, degrees, rwCOMBINEREPLACE);
  RwFrameTranslate(f, &at, rwCOMBINEPOSTCONCAT);
  return f;
}

// One triangle at z = 5 facing the camera; vertex 0 at (0, 0, 5).
RpAtomic* Facing(RwUInt32 flags, RwRGBA material, const RwRGBA* prelit, RwSurfaceProperties surface) {
  // The prelit flag has to be given at creation, since it decides whether there is a preLitLum
  // array to fill below.
  RpGeometry* g = RpGeometryCreate(3, 1,
                                   flags | rpGEOMETRYPOSITIONS | rpGEOMETRYNORMALS |
                                       (prelit != nullptr ? RwUInt32(rpGEOMETRYPRELIT) : 0u));
  const RwV3d p[3] = {{0, 0, 5}, {0, 1, 5}, {-1, 0, 5}};
  for (int i = 0; i < 3; ++i) {
    g->morphTarget.verts[i] = p[i];
    // Points back towards the camera, so a light that shines along +z meets the surface head on.
    g->morphTarget.normals[i] = {0, 0, -1};
    if (prelit != nullptr) g->preLitLum[i] = *prelit;
  }
  g->triangles[0] = {{0, 1, 2}, 0};
  RpMaterial* m = RpMaterialCreate();
  RpMaterialSetColor(m, &material);
  RpMaterialSetSurfaceProperties(m, &surface);
  RpGeometryAddMaterial(g, m);
  // Gives up only the reference from creation; the geometry holds its own. The same goes for the
  // geometry and the atomic below.
  RpMaterialDestroy(m);
  RpAtomic* a = RpAtomicCreate();
  RpAtomicSetGeometry(a, g, 0);
  RpGeometryDestroy(g);
  // Destroying the atomic leaves this frame behind, so use DestroyWithFrame for the result.
  RpAtomicSetFrame(a, RwFrameCreate());
  return a;
}

void DestroyWithFrame(RpAtomic* a) {
  RwFrame* f = RpAtomicGetFrame(a);
  RpAtomicDestroy(a);
  RwFrameDestroy(f);
}

TEST_F(RpRenderTest, LightingSumsTheWorldsLightsPerVertex) {
  const RwRGBA white = {255, 255, 255, 255}, red = {100, 0, 0, 255};
  struct Case {
    const char* what;
    RwInt32 type;
    RwRGBAReal colour;
    RwV3d axis;
    RwReal degrees;
    RwV3d at;
    RwReal radius;
    RwUInt32 geometryFlags;
    RwRGBA material;
    const RwRGBA* prelit;
    RwSurfaceProperties surface;
    RwUInt32 lightFlags;
    RwRGBA expected;
  };
  const RwV3d y = {0, 1, 0};
  const RwUInt32 lit = rpGEOMETRYLIGHT, litMod = rpGEOMETRYLIGHT | rpGEOMETRYMODULATEMATERIALCOLOR;
  // Each expected colour is a sum of light terms times 255, rounded. At 60 degrees the cosine 0.5
  // times the diffuse 0.5, the third surface value, gives 63.75, so 64. The point light at z = 3
  // is 2 away from the vertex at z = 5 with a radius of 4, so 1 - 2 / 4 = 0.5 gives 128; from z =
  // -3 the distance of 8 is out of range. Prelit adds up: 100 + 0.2 * 255 = 151. From behind, the
  // cosine is negative and must count as 0.
  const Case cases[] = {
      {"ambient",
       rpLIGHTAMBIENT,
       {0.5f, 0.5f, 0.5f, 1},
       y,
       0,
       {},
       0,
       lit,
       white,
       nullptr,
       {1, 1, 1},
       1,
       {128, 128, 128, 255}},
      {"ambient x surface",
       rpLIGHTAMBIENT,
       {0.5f, 0.5f, 0.5f, 1},
       y,
       0,
       {},
       0,
       lit,
       white,
       nullptr,
       {0.5f, 1, 1},
       1,
       {64, 64, 64, 255}},
      {"directional facing",
       rpLIGHTDIRECTIONAL,
       {1, 1, 1, 1},
       y,
       0,
       {},
       0,
       lit,
       white,
       nullptr,
       {1, 1, 1},
       1,
       {255, 255, 255, 255}},
      {"directional at 60",
       rpLIGHTDIRECTIONAL,
       {1, 1, 1, 1},
       y,
       60,
       {},
       0,
       lit,
       white,
       nullptr,
       {1, 1, 0.5f},
       1,
       {64, 64, 64, 255}},
      {"directional behind",
       rpLIGHTDIRECTIONAL,
       {1, 1, 1, 1},
       y,
       180,
       {},
       0,
       lit,
       white,
       nullptr,
       {1, 1, 1},
       1,
       {0, 0, 0, 255}},
      {"point halfway",
       rpLIGHTPOINT,
       {1, 0, 1, 1},
       y,
       0,
       {0, 0, 3},
       4,
       lit,
       white,
       nullptr,
       {1, 1, 1},
       1,
       {128, 0, 128, 255}},
      {"point out of reach",
       rpLIGHTPOINT,
       {1, 1, 1, 1},
       y,
       0,
       {0, 0, -3},
       4,
       lit,
       white,
       nullptr,
       {1, 1, 1},
       1,
       {0, 0, 0, 255}},
      {"prelit plus ambient",
       rpLIGHTAMBIENT,
       {0.2f, 0.2f, 0.2f, 1},
       y,
       0,
       {},
       0,
       lit,
       white,
       &red,
       {1, 1, 1},
       1,
       {151, 51, 51, 255}},
      {"modulated",
       rpLIGHTAMBIENT,
       {1, 1, 1, 1},
       y,
       0,
       {},
       0,
       litMod,
       {255, 128, 0, 128},
       nullptr,
       {1, 1, 1},
       1,
       {255, 128, 0, 128}},
      {"light lights nothing",
       rpLIGHTAMBIENT,
       {1, 1, 1, 1},
       y,
       0,
       {},
       0,
       lit,
       white,
       nullptr,
       {1, 1, 1},
       0,
       {0, 0, 0, 255}},
      {"unlit takes prelit",
       rpLIGHTAMBIENT,
       {1, 1, 1, 1},
       y,
       0,
       {},
       0,
       0,
       white,
       &red,
       {1, 1, 1},
       1,
       {100, 0, 0, 255}},
  };
  // Distance 0 puts the camera at the origin, 5 units in front of the triangle.
  Stage(16, 0);
  RwHostDrawLogEnable(TRUE);
  for (const Case& k : cases) {
    RpLight* l = Light(k.type, k.colour, Turned(k.axis, k.degrees, k.at));
    RpLightSetRadius(l, k.radius);
    RpLightSetFlags(l, k.lightFlags);
    RpAtomic* a = Facing(k.geometryFlags, k.material, k.prelit, k.surface);
    // Emptied for each case, so that entry 0 belongs to the atomic drawn next.
    RwHostDrawLogClear();
    Begin();
    ASSERT_NE(RpAtomicRender(a), nullptr);
    End();
    ASSERT_EQ(RwHostDrawLogCount(), 1) << k.what;
    // Only vertex 0 is compared, since the point light distances were worked out for its position.
    RwRGBA c = RwHostDrawLogGet(0)->vertices[0].color;
    EXPECT_EQ(c.red, k.expected.red) << k.what;
    EXPECT_EQ(c.green, k.expected.green) << k.what;
    EXPECT_EQ(c.blue, k.expected.blue) << k.what;
    EXPECT_EQ(c.alpha, k.expected.alpha) << k.what;
    DestroyWithFrame(a);
    // Without this, the light would add to the sums of the following cases. It stays in lights_
    // and is destroyed in TearDown.
    RpWorldRemoveLight(world_, l);
  }
}

TEST_F(RpRenderTest, TheLogRecordsEachAtomicAndTheStatesInForceComeBack) {
  Textures({{"grass", {0, 200, 0, 255}}});
  Stage(16, 6);
  RpClump* cube = ReadClump(MbrRwClumpChunk(MbrRwCube("grass")));
  ASSERT_NE(cube, nullptr);
  RpAtomic* a = FirstAtomic(cube);
  // Both states are set to something other than what the cube's texture needs, so a draw that
  // failed to restore them would be noticed.
  RwRenderStateSet(rwRENDERSTATETEXTUREFILTER, rwFILTERNEAREST);
  RwRenderStateSet(rwRENDERSTATETEXTURERASTER, 0);
  RwHostDrawLogEnable(TRUE);
  EXPECT_EQ(RpAtomicRender(a), nullptr);  // outside a pass nothing is drawn
  EXPECT_EQ(RwHostDrawLogCount(), 0);
  Begin();
  RpClumpRender(cube);
  End();
  ASSERT_EQ(RwHostDrawLogCount(), 1);
  const RwDrawLogEntry* e = RwHostDrawLogGet(0);
  EXPECT_EQ(e->atomic, a);
  EXPECT_EQ(e->level, 0);
  // Vertices are logged per triangle corner and not shared: 12 triangles * 3.
  EXPECT_EQ(e->numVertices, 36);
  EXPECT_EQ(e->raster,
            RwRasterGetHandle(RwTextureGetRaster(RwTexDictionaryFindNamedTexture(dict_, "grass"))));
  EXPECT_EQ(e->states[rwRENDERSTATETEXTUREFILTER], RwUInt32(rwFILTERLINEAR));  // the texture's own
  // The starting values differ from the expected ones, so the results must come from
  // RwRenderStateGet.
  RwUInt32 filter = 0, raster = 1;
  RwRenderStateGet(rwRENDERSTATETEXTUREFILTER, &filter);
  RwRenderStateGet(rwRENDERSTATETEXTURERASTER, &raster);
  EXPECT_EQ(filter, RwUInt32(rwFILTERNEAREST));
  EXPECT_EQ(raster, 0u);
  RpAtomicSetFlags(a, 0);  // no render flag: the clump skips it
  RwHostDrawLogClear();
  Begin();
  RpClumpRender(cube);
  End();
  EXPECT_EQ(RwHostDrawLogCount(), 0);
  RpClumpDestroy(cube);
}

TEST_F(RpRenderTest, GoldenLitTexturedCubeFoggedAndCulled) {
  Textures({{"bricks", {230, 120, 60, 255}}});
  Stage(96, 6);
  Light(rpLIGHTAMBIENT, {0.3f, 0.3f, 0.35f, 1});
  Light(rpLIGHTDIRECTIONAL, {0.8f, 0.8f, 0.7f, 1}, Turned({1, 1, 0}, 50));
  RpLightSetRadius(Light(rpLIGHTPOINT, {0.2f, 0.4f, 1.0f, 1}, Turned({0, 1, 0}, 0, {2.5f, -2.0f, -1.5f})),
                   6.0f);
  RpClump* cube = ReadClump(MbrRwClumpChunk(MbrRwCube("bricks")));
  // Cloned before either cube is turned, so each gets its own rotation through its own frame.
  RpClump* far = RpClumpClone(cube);
  ASSERT_NE(far, nullptr);
  RwV3d axis = {0.3f, 1, 0.2f}, back = {4.5f, 2.5f, 12};
  RwFrameRotate(RpClumpGetFrame(cube), &axis, 35, rwCOMBINEREPLACE);
  RwFrameRotate(RpClumpGetFrame(far), &axis, 60, rwCOMBINEREPLACE);
  RwFrameTranslate(RpClumpGetFrame(far), &back, rwCOMBINEPOSTCONCAT);
  RpWorldAddClump(world_, cube);
  RwRenderStateSet(rwRENDERSTATECULLMODE, rwCULLMODECULLBACK);
  RwRenderStateSet(rwRENDERSTATEFOGENABLE, 1);
  // The same colour as the background in Begin, so distant surfaces fade into it.
  RwRenderStateSet(rwRENDERSTATEFOGCOLOR, RwRGBAPack({40, 40, 60, 255}));
  RwRenderStateSet(rwRENDERSTATEFOGTYPE, rwFOGTYPELINEAR);
  RwCameraSetFogDistance(camera_, 5.0f);
  // Linear fog runs from the fog distance to the far plane, so this shortens the 60 from Stage.
  // The far cube's centre is 18 deep and gets (18 - 5) / (30 - 5) = 0.52 of the fog, the near one
  // at 6 only 0.04.
  RwCameraSetFarClipPlane(camera_, 30.0f);
  Begin();
  // The far cube is drawn first and the near one over it, with the depth raster deciding where
  // they overlap.
  RpClumpRender(far);
  RpClumpRender(cube);
  End();
  EXPECT_TRUE(Golden("lit_cube"));
  RpClumpDestroy(far);
  RpClumpDestroy(cube);
}

TEST_F(RpRenderTest, GoldenPosedSkinnedArm) {
  Stage(96, 9);
  Light(rpLIGHTAMBIENT, {0.3f, 0.3f, 0.3f, 1});
  Light(rpLIGHTDIRECTIONAL, {0.9f, 0.9f, 0.9f, 1}, Turned({1, -1, 0}, 40));
  RpClump* arm = ReadClump(MbrRwClumpChunk(MbrRwArm()));
  RtAnimAnimation* bend = ReadAnimation(MbrRwArmAnimation());
  ASSERT_NE(arm, nullptr);
  ASSERT_NE(bend, nullptr);
  RpHAnimHierarchy* h = RpHAnimFrameGetHierarchy(RpClumpGetFrame(arm)->child);
  // Connects the skin to the hierarchy whose matrices move its vertices; the atomic needs this
  // before it is drawn.
  ASSERT_NE(RpSkinAtomicSetHAnimHierarchy(FirstAtomic(arm), h), nullptr);
  // With no flags the bones' frames are left alone, and the pose reaches the skin through the
  // hierarchy's matrix array.
  RpHAnimHierarchySetFlags(h, 0);
  RtAnimInterpolatorSetCurrentAnim(h->currentAnim, bend);
  RtAnimInterpolatorSetCurrentTime(h->currentAnim, 0.75f);
  RwV3d place = {-3, -1.5f, 0};
  // The move has to come before the matrix update. The array includes the clump's position, so a
  // later move would leave the skin where it was.
  RwFrameTranslate(RpClumpGetFrame(arm), &place, rwCOMBINEREPLACE);
  RpHAnimHierarchyUpdateMatrices(h);
  RwRenderStateSet(rwRENDERSTATECULLMODE, rwCULLMODECULLBACK);
  Begin();
  RpClumpRender(arm);
  End();
  EXPECT_TRUE(Golden("skinned_arm"));
  RpClumpDestroy(arm);
  RtAnimAnimationDestroy(bend);
}

// The level follows the atomic's depth in front of the camera: one every 6 units.
RwInt32 ByDepth(RpAtomic* atomic) {
  const RwMatrix* m = RwFrameGetLTM(RpAtomicGetFrame(atomic));
  // The 9 is the camera distance passed to Stage, so the two must change together. The division is
  // cut to a whole number: z = -4 gives 5 / 6, level 0; z = 2 gives 11 / 6, level 1; z = 8 gives
  // 17 / 6, level 2; z = 20 gives 29 / 6, which is 4 and beyond the three levels.
  return RwInt32((m->pos.z + 9) / 6);
}

TEST_F(RpRenderTest, GoldenLevelOfDetailSwitch) {
  Stage(96, 9);
  Light(rpLIGHTAMBIENT, {0.4f, 0.4f, 0.4f, 1});
  Light(rpLIGHTDIRECTIONAL, {0.7f, 0.7f, 0.7f, 1}, Turned({1, 1, 0}, 40));
  RpClump* lod = ReadClump(MbrRwClumpChunk(MbrRwLodAtomic()));
  ASSERT_NE(lod, nullptr);
  RwHostDrawLogEnable(TRUE);
  Begin();
  const RwV3d at[4] = {{-2.5f, -1.5f, -4}, {2, 0.5f, 2}, {-2, 3, 8}, {6, 4, 20}};
  RwInt32 levels[4];
  for (int i = 0; i < 4; ++i) {
    RpClump* copy = RpClumpClone(lod);
    RpAtomic* a = FirstAtomic(copy);
    RpLODAtomicSetLODCallBack(a, ByDepth);
    // Sends the atomic's drawing through the level choice. The clone must also be in place before
    // it is drawn, because ByDepth reads its world matrix at that moment.
    RpLODAtomicHookRender(a);
    RwFrameTranslate(RpClumpGetFrame(copy), &at[i], rwCOMBINEREPLACE);
    RpClumpRender(copy);
    // Read after the draw, since drawing is what picks the level.
    levels[i] = RpLODAtomicGetCurrentLOD(a);
    // The clone can go while the pass is still open, because its triangles have already been sent.
    RpClumpDestroy(copy);
  }
  End();
  EXPECT_EQ(levels[0], 0);
  EXPECT_EQ(levels[1], 1);
  EXPECT_EQ(levels[2], 2);
  EXPECT_EQ(levels[3], 2);  // past the last level: the last
  ASSERT_EQ(RwHostDrawLogCount(), 4);
  EXPECT_EQ(RwHostDrawLogGet(1)->level, 1);
  EXPECT_EQ(RwHostDrawLogGet(3)->level, 2);
  EXPECT_TRUE(Golden("lod_switch"));
  RpAtomic* a = FirstAtomic(lod);
  RpLODAtomicSetGeometry(a, 1, nullptr);  // an empty level draws nothing
  // Always asks for level 1, the one just emptied, wherever the atomic stands.
  RpLODAtomicSetLODCallBack(
      a, +[](RpAtomic*) { return RwInt32(1); });
  RpLODAtomicHookRender(a);
  RwHostDrawLogClear();
  Begin();
  RpClumpRender(lod);
  End();
  EXPECT_EQ(RwHostDrawLogCount(), 0);
  RpClumpDestroy(lod);
}

}  // namespace

namespace {

// Dual texture: a second pass with the effect's texture and blend codes; UV transforms move the
// coordinates by (u, v, 0) x M; the states in force come back afterwards.
TEST_F(RpRenderTest, EffectsDrawASecondPassAndTransformCoordinates) {
  Textures({{"base", {255, 255, 255, 255}}, {"dual", {0, 0, 255, 255}}});
  Stage(16, 6);
  MbrRwClump cube = MbrRwCube("base");
  cube.geometries[0].materials[0].effects = 6;
  cube.geometries[0].materials[0].dualTexture = "dual";
  // These codes multiply what is already in the raster by the second texture: source * destination
  // + destination * 0.
  cube.geometries[0].materials[0].dualSrc = rwBLENDDESTCOLOR;
  cube.geometries[0].materials[0].dualDst = rwBLENDZERO;
  RpClump* c = ReadClump(MbrRwClumpChunk(cube));
  ASSERT_NE(c, nullptr);
  RpMaterial* m = FirstAtomic(c)->geometry->materials[0];
  RwMatrix* shift = RwMatrixCreate();
  RwV3d by = {0.25f, 0.5f, 0};
  RwMatrixTranslate(shift, &by, rwCOMBINEREPLACE);
  ASSERT_NE(RpMatFXMaterialSetUVTransformMatrices(m, shift, nullptr), nullptr);
  RwHostDrawLogEnable(TRUE);
  Begin();
  RpClumpRender(c);
  End();
  // One entry for each pass, the base texture first.
  ASSERT_EQ(RwHostDrawLogCount(), 2);
  const RwDrawLogEntry* base = RwHostDrawLogGet(0);
  const RwDrawLogEntry* dual = RwHostDrawLogGet(1);
  // The log lists triangle corners in order, so its first vertex is the first corner of triangle 0
  // and not necessarily vertex 0 of the geometry.
  const RwTexCoords uv0 =
      FirstAtomic(c)->geometry->texCoords[0][FirstAtomic(c)->geometry->triangles[0].vertIndex[0]];
  // The comparison can be exact because the reader and the draw make the same float addition as
  // the test.
  EXPECT_EQ(base->vertices[0].u, uv0.u + 0.25f);
  EXPECT_EQ(base->vertices[0].v, uv0.v + 0.5f);
  EXPECT_EQ(dual->vertices[0].u, uv0.u);  // no dual matrix given
  EXPECT_EQ(dual->raster,
            RwRasterGetHandle(RwTextureGetRaster(RwTexDictionaryFindNamedTexture(dict_, "dual"))));
  EXPECT_EQ(dual->states[rwRENDERSTATESRCBLEND], RwUInt32(rwBLENDDESTCOLOR));
  EXPECT_EQ(dual->states[rwRENDERSTATEDESTBLEND], RwUInt32(rwBLENDZERO));
  // The base pass has already stored the depth of these triangles, so the second pass need not
  // write it.
  EXPECT_EQ(dual->states[rwRENDERSTATEZWRITEENABLE], 0u);
  RwUInt32 src = 0;
  RwRenderStateGet(rwRENDERSTATESRCBLEND, &src);
  EXPECT_EQ(src, RwUInt32(rwBLENDSRCALPHA));
  // Effect 6 holds both a transform and a dual texture. Reduced to the dual texture alone, the
  // material has nowhere to keep matrices, and the call must report that with null.
  RpMatFXMaterialSetEffects(m, rpMATFXEFFECTDUAL);
  EXPECT_EQ(RpMatFXMaterialSetUVTransformMatrices(m, shift, nullptr), nullptr);  // not a UV effect
  RpClumpDestroy(c);
  // Released last, after the clump whose material was given it.
  RwMatrixDestroy(shift);
}

// A translucent material turns vertex alpha on for its draw only.
TEST_F(RpRenderTest, TranslucentMaterialsBlendForTheirDrawOnly) {
  Stage(16, 6);
  RpClump* c = ReadClump(MbrRwClumpChunk(MbrRwCube("")));
  RwRGBA half = {255, 255, 255, 128};
  // Only the material is changed; neither the test nor the cube's description turns blending on,
  // so the draw has to derive it from the alpha of 128.
  RpMaterialSetColor(FirstAtomic(c)->geometry->materials[0], &half);
  RwHostDrawLogEnable(TRUE);
  Begin();
  RpClumpRender(c);
  End();
  ASSERT_EQ(RwHostDrawLogCount(), 1);
  EXPECT_EQ(RwHostDrawLogGet(0)->states[rwRENDERSTATEVERTEXALPHAENABLE], 1u);
  EXPECT_EQ(RwHostDrawLogGet(0)->vertices[0].color.alpha, 128);
  // Starts at 1 so that the 0 expected below must have been read back.
  RwUInt32 alpha = 1;
  RwRenderStateGet(rwRENDERSTATEVERTEXALPHAENABLE, &alpha);
  EXPECT_EQ(alpha, 0u);
  RpClumpDestroy(c);
}

}  // namespace

namespace {

// Triangles the states in force cull never reach immediate mode: a cube turned to show three
// faces sends those three with back culling, the other three with front culling.
TEST_F(RpRenderTest, CulledTrianglesStayOutOfTheDraw) {
  Stage(16, 6);
  RpClump* c = ReadClump(MbrRwClumpChunk(MbrRwCube("")));
  RwV3d axis = {1, 1, 0};
  RwFrameRotate(RpClumpGetFrame(c), &axis, 40, rwCOMBINEREPLACE);
  RwHostDrawLogEnable(TRUE);
  // Six faces of two triangles make 36 corners, three faces make 18. The two culling modes split
  // the cube between them, so a test for the wrong side alone would not change the counts.
  for (auto [mode, vertices] :
       {std::pair{rwCULLMODECULLNONE, 36}, {rwCULLMODECULLBACK, 18}, {rwCULLMODECULLFRONT, 18}}) {
    RwRenderStateSet(rwRENDERSTATECULLMODE, mode);
    RwHostDrawLogClear();
    Begin();
    RpClumpRender(c);
    End();
    // Culling shortens the entry but does not remove it, as long as some triangles are left.
    ASSERT_EQ(RwHostDrawLogCount(), 1);
    EXPECT_EQ(RwHostDrawLogGet(0)->numVertices, vertices) << mode;
  }
  RpClumpDestroy(c);
}

}  // namespace

// 3-D sprites: the quad's object-space geometry, marks kept without a raster, the own matrix and
// the billboard's, loading without a visibility set or a frame, the globals, and a golden frame of
// placed and billboard sprites seen by a camera member.
#include <cmath>
#include <string>

#include "Platform/Rw/RwFrame.h"
#include "Platform/Rw/RwHostFail.h"
#include "Source/Pvs/Pvs.h"
#include "Source/Pvs/PvsLocal.h"
#include "Source/Sprite3d/Sprite3d.h"
#include "Source/Sprite3d/Sprite3dLocal.h"
#include "Source/Trig/Trig.h"
#include "Tests/Source/Camera/CameraTestFixture.h"
#include "Tools/MbrWriter/MbrPvs.h"
#include "Tools/MbrWriter/MbrSprite3d.h"

namespace {

// Sprites are loaded from records built in memory, drawn through a camera member and checked by
// the Im3D entry in the draw log, which holds object-space vertices and the matrix they were drawn
// with. SetUp adds a state bundle, a map, a map with no texture and the camera to what the camera
// fixture boots. Load writes the sprite against the first two references, and Drawn runs either
// render call inside the camera's pass. The checks on visibility nodes and script globals go past
// the log and read the members or the Lua state directly.
constexpr uint32_t kMap = 0x300, kBundle = 0x301, kSprite = 0x310, kCam = 0x320, kEmptyMap = 0x302;

class Sprite3dTest : public CameraFixture {
 protected:
  void SetUp() override {
    CameraFixture::SetUp();
    VkiSprite3dModuleBoot();
    MbrMember b(VKE_MODULE_ID_RENDERSTATE);
    MbrRenderStateIo bundle;
    bundle.guid = kBundle;
    bundle.State(2, rwTEXTUREADDRESSCLAMP).State(9, rwFILTERNEAREST);
    MbrRenderStateRecord(b, bundle);
    ASSERT_NE(MemberBytesLoad(kBundle, b.Bytes()), 0u);
    MbrPiTexture t;
    t.name = "quads";
    t.width = t.height = 8;
    t.stride = 32;
    const RwRGBA colours[4] = {
        {255, 60, 60, 255}, {60, 255, 60, 255}, {60, 60, 255, 255}, {255, 255, 60, 255}};
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        // Quadrants of 4 x 4 texels: x = 5, y = 2 gives 0 * 2 + 1, the green one.
        const RwRGBA& c = colours[(y / 4) * 2 + x / 4];
        t.pixels.insert(t.pixels.end(), {c.red, c.green, c.blue, c.alpha});
      }
    MbrMember m(VKE_MODULE_ID_MAP);
    MbrMapIo io;
    io.guid = kMap;
    MbrMapRecord(m, io, MbrPiTexDictChunk({t}));
    ASSERT_NE(MemberBytesLoad(kMap, m.Bytes()), 0u);
    MbrMember e(VKE_MODULE_ID_MAP);
    io.guid = kEmptyMap;
    // The same record settings with an empty texture dictionary: the map loads, yet has no raster
    // to draw with.
    MbrMapRecord(e, io, MbrPiTexDictChunk({}));
    ASSERT_NE(MemberBytesLoad(kEmptyMap, e.Bytes()), 0u);
    MbrCameraIo cam = ScreenCamera(kCam, 0);
    // The camera stands at z = -8 and looks along +z, so sprites near the origin are in front of
    // it.
    cam.spatial.pos = {0, 0, -8};
    cam.bgColor = {40, 40, 50, 255};
    ASSERT_NE(CameraLoad(cam), 0u);
    VkeCameraClipNearSet(kCam, 0.5f);
  }
  // The reference list is always the bundle and then the chosen map, so state and map indices
  // given by a test are overwritten.
  static uint32_t Load(MbrSprite3dIo io, uint32_t map = kMap) {
    io.guid = kSprite;
    io.stateId = 0;
    io.mapId = 1;
    MbrMember m(VKE_MODULE_ID_SPRITE3D);
    m.RefList({kBundle, map});
    MbrSprite3dRecord(m, io);
    return MemberBytesLoad(kSprite, m.Bytes());
  }
  // Draws in the camera's pass; the Im3D entry logged.
  static const RwDrawLogEntry* Drawn(void (*draw)(uint32_t)) {
    RwHostDrawLogEnable(TRUE);
    RwHostDrawLogClear();
    VkeCameraRenderBegin(kCam);
    draw(kSprite);
    VkeCameraRenderEnd(kCam);
    RwHostDrawLogEnable(FALSE);
    for (RwInt32 i = 0; i < RwHostDrawLogCount(); ++i)
      if (RwHostDrawLogGet(i)->mode == RW_DRAWLOG_IM3D) return RwHostDrawLogGet(i);
    return nullptr;
  }
};

TEST_F(Sprite3dTest, TheQuadLiesInTheMembersPlaneAroundItsHotSpot) {
  MbrSprite3dIo io;
  io.cstmSize = {2, 2};
  // 119 bytes in all; the list holds two references, hence 8 bytes of guids.
  ASSERT_EQ(Load(io), 5u + 1u + 4u + 8u + 1u + 100u);
  const RwDrawLogEntry* e = Drawn(VkeSprite3dRender);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->numVertices, 4);
  EXPECT_EQ(e->primType, rwPRIMTYPETRISTRIP);
  // The strip starts at +x, +y and ends at -x, -y. Vertex 3 has u = 1, so the texture's u grows as
  // x falls.
  const RwV3d want[4] = {{1, 1, 0}, {1, -1, 0}, {-1, 1, 0}, {-1, -1, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(e->vertices[i].x, want[i].x) << i;
    EXPECT_EQ(e->vertices[i].y, want[i].y) << i;
    EXPECT_EQ(e->vertices[i].z, 0.0f) << i;
  }
  EXPECT_EQ(e->vertices[3].u, 1.0f);
  EXPECT_EQ(e->raster, VkeMapRasterGet(kMap));
  RwV2d corner = {0, 0};
  VkeSprite3dHotSpotSet(kSprite, &corner);
  e = Drawn(VkeSprite3dRender);
  EXPECT_EQ(e->vertices[0].x, 0.0f);
  EXPECT_EQ(e->vertices[0].y, 0.0f);
  // With hot spot (0, 0) the first vertex sits on the member's origin and the quad extends by its
  // full size towards -x and -y.
  EXPECT_EQ(e->vertices[3].x, -2.0f);
  EXPECT_EQ(e->vertices[3].y, -2.0f);
  // A quarter turn within the plane.
  VkeSprite3dAngleSet(kSprite, 90.0f);
  e = Drawn(VkeSprite3dRender);
  RwV2d turned = {-2, -2};
  VkeTrig2dRot(&turned, 90.0f);
  // The hot spot is at the origin, so the turned corner is the plain rotation of (-2, -2).
  EXPECT_NEAR(e->vertices[3].x, turned.x, 1e-5f);
  EXPECT_NEAR(e->vertices[3].y, turned.y, 1e-5f);
}

TEST_F(Sprite3dTest, WithoutARasterNothingDrawsAndTheMarksStay) {
  ASSERT_NE(Load(MbrSprite3dIo{}, kEmptyMap), 0u);
  EXPECT_EQ(Drawn(VkeSprite3dRender), nullptr);
  // The draw without a raster must not use up the marks, or the vertices would never be built once
  // a map with a raster is set. The successful draw below clears them all.
  EXPECT_EQ(Sprite3dGet(kSprite)->changedFlags, uint32_t{SPRITE3D_CHANGED_ALL});
  VkeSprite3dMapSet(kSprite, kMap);
  EXPECT_NE(Drawn(VkeSprite3dRender), nullptr);
  EXPECT_EQ(Sprite3dGet(kSprite)->changedFlags, 0u);
  VkeSprite3dRenderDisable(kSprite);
  EXPECT_EQ(Drawn(VkeSprite3dRender), nullptr);
}

TEST_F(Sprite3dTest, OwnMatrixAndBillboardMatrix) {
  MbrSprite3dIo io;
  io.spatial.pos = {1, 2, 3};
  io.spatial.orient = {0, 45, 0};
  io.spatial.scale = {2, 2, 2};
  ASSERT_NE(Load(io), 0u);
  const RwDrawLogEntry* e = Drawn(VkeSprite3dRender);
  ASSERT_NE(e, nullptr);
  // Copied, since the entry is lost when the log is next cleared.
  const RwMatrix own = e->matrix;
  EXPECT_NEAR(own.pos.z, 3.0f, 1e-5f);
  // Turned 45 degrees about y, the right axis has x and z parts of 2 * 0.7071 each in size, and
  // their squares sum to 4.
  EXPECT_NEAR(own.right.x * own.right.x + own.right.z * own.right.z, 4.0f, 1e-4f) << "scale 2 is applied";
  // The billboard takes the observer's orientation (the camera: identity) at the sprite's place.
  VkeSprite3dBillboardPrepare(kCam);
  VkeTransformAngOsYSet(kCam, 30.0f);  // turning the observer afterwards changes nothing
  VkeTransformSync(kCam);
  e = Drawn(VkeSprite3dBillboardRender);
  ASSERT_NE(e, nullptr);
  // A right axis of exactly 1 also shows that the sprite's scale of 2 is not in the billboard's
  // matrix.
  EXPECT_EQ(e->matrix.right.x, 1.0f);
  EXPECT_EQ(e->matrix.at.z, 1.0f);
  EXPECT_NEAR(e->matrix.pos.x, 1.0f, 1e-5f);
  EXPECT_NEAR(e->matrix.pos.y, 2.0f, 1e-5f);
  EXPECT_NEAR(e->matrix.pos.z, 3.0f, 1e-5f);
  VkeSprite3dBillboardPrepare(0x7777);  // a missing observer leaves the orientation
  e = Drawn(VkeSprite3dBillboardRender);
  // Still 1 and not cos 30 = 0.866: the failed Prepare kept the old snapshot and did not pick up
  // the turned camera.
  EXPECT_EQ(e->matrix.right.x, 1.0f);
  VkeSprite3dBillboardPrepare(kCam);  // now the turned camera
  e = Drawn(VkeSprite3dBillboardRender);
  EXPECT_NEAR(e->matrix.right.x, std::cos(30.0f * 3.14159265f / 180.0f), 1e-5f);
}

TEST_F(Sprite3dTest, LoadingAndItsFailures) {
  ASSERT_NE(Load(MbrSprite3dIo{}), 0u);
  EXPECT_EQ(VkiWorldMbrGet(kSprite)->pvsNode, 255) << "no visibility set: in no node";
  EXPECT_EQ(Sprite3dGet(kSprite)->transformRec.syncFlags, 0u) << "the loader synced it";
  VkiWorldMbrUnload(kSprite);
  // Makes the next frame creation fail, so the load has to give up and return 0.
  RwHostFailNext("RwFrameCreate");
  EXPECT_EQ(Load(MbrSprite3dIo{}), 0u);
  // Run mode is set again after each failed load, before the next one is tried.
  VkeShellModeSet(SHELL_MODE_RUN);
  MbrMember m(VKE_MODULE_ID_SPRITE3D);
  m.Record(VKE_MODULE_ID_SPRITE3D).U32(kSprite).S32(-1);
  EXPECT_EQ(MemberBytesLoad(kSprite, m.Bytes()), 0u);
  VkeShellModeSet(SHELL_MODE_RUN);
  // Neither failed load may leave a member registered under the guid.
  EXPECT_EQ(VkiWorldMbrGet(kSprite), nullptr);
  // Size options: the map's frame and the screen's pixels as world units.
  MbrSprite3dIo io;
  io.sizeOption = 0;
  ASSERT_NE(Load(io), 0u);
  EXPECT_EQ(VkeSprite3dSizeGet(kSprite)->x, 8.0f);
  VkiWorldMbrUnload(kSprite);
  io.sizeOption = 1;
  ASSERT_NE(Load(io), 0u);
  EXPECT_EQ(VkeSprite3dSizeGet(kSprite)->y, 480.0f);
  RwV2d half = {0.5f, 0.25f};
  VkeSprite3dScaleSet(kSprite, &half);
  // Scale is taken against the map's 8 x 8 frame, not the current 640 x 480 size: 8 * 0.5 = 4.
  EXPECT_EQ(VkeSprite3dSizeGet(kSprite)->x, 4.0f);
  EXPECT_EQ(VkeSprite3dScaleGet(kSprite)->y, 0.25f);
}

// At load the sprite keeps the node nearest its position, though the add lists nothing yet (the
// member is registered only after); destroying it unlists it.
TEST_F(Sprite3dTest, AVisibilitySetGivesTheNearestNodeAndListsNothing) {
  VkiPvsModuleBoot();
  MbrPvsIo set;
  set.guid = 0x330;
  set.nodes = {{0, 0, 0, 5}, {20, 0, 0, 5}};
  set.links = {{0, 1}, {1, 0}};
  MbrMember p(VKE_MODULE_ID_PVS);
  MbrPvsRecord(p, set);
  ASSERT_NE(MemberBytesLoad(0x330, p.Bytes()), 0u);
  MbrSprite3dIo io;
  io.guid = kSprite;
  io.stateId = 0;
  io.mapId = 1;
  io.spatial.pos = {19, 0, 0};
  // Index 2 of the reference list below. Load writes just two references, so this test builds its
  // record itself.
  io.spatial.pvsId = 2;
  MbrMember m(VKE_MODULE_ID_SPRITE3D);
  m.RefList({kBundle, kMap, 0x330});
  MbrSprite3dRecord(m, io);
  ASSERT_NE(MemberBytesLoad(kSprite, m.Bytes()), 0u);
  // The sprite at x = 19 is 1 away from node 1 and 19 away from node 0.
  EXPECT_EQ(VkiWorldMbrGet(kSprite)->pvsNode, 1);
  EXPECT_EQ(PvsGet(0x330)->mbrListArr[1], nullptr);
  // By now the sprite is registered, so the same kind of add does list it, which gives the unload
  // something to remove.
  VkePvsNodeMbrAdd(0x330, 1, kSprite, 0.0f, 0);
  ASSERT_NE(PvsGet(0x330)->mbrListArr[1], nullptr);
  VkiWorldMbrUnload(kSprite);
  EXPECT_EQ(PvsGet(0x330)->mbrListArr[1], nullptr) << "its destroy unlists it";
}

TEST_F(Sprite3dTest, EveryGlobalRegisters) {
  VkiSprite3dModuleRegister();
  lua_State* L = VkiScriptStateGet();
  const char* names[] = {
      "AngleGet",        "AngleSet",     "ColorGet",     "ColorSet",   "FilterModeGet", "FlipHorizontalSet",
      "FlipVerticalSet", "FrameGet",     "FrameSet",     "HotSpotGet", "HotSpotSet",    "SizeGet",
      "SizeSet",         "ScaleGet",     "ScaleSet",     "MapSet",     "Render",        "BillboardPrepare",
      "BillboardRender", "RenderEnable", "RenderDisable"};
  // Guards the table itself: a name dropped from it would otherwise go unnoticed.
  ASSERT_EQ(sizeof names / sizeof names[0], 21u);
  for (const char* n : names) {
    lua_getglobal(L, (std::string("VkgSprite3d") + n).c_str());
    EXPECT_TRUE(lua_iscfunction(L, -1)) << n;
    lua_settop(L, 0);
  }
}

// A placed sprite turned 40 degrees, flipped, and a billboard facing the camera beside it.
TEST_F(Sprite3dTest, GoldenPlacedAndBillboardSprites) {
  MbrSprite3dIo io;
  io.cstmSize = {3, 3};
  io.spatial.pos = {-2, 0, 2};
  io.spatial.orient = {0, 40, 0};
  ASSERT_NE(Load(io), 0u);
  VkeSprite3dFlipHorizontalSet(kSprite, true);
  VkeCameraClear(kCam, true, true);
  VkeCameraRenderBegin(kCam);
  // One member serves for both sprites in the image. It has to be rendered here, before it is
  // moved and its flip is undone.
  VkeSprite3dRender(kSprite);
  RwV3d beside = {2.5f, 0.5f, 1};
  VkeTransformPosWsSet(kSprite, &beside);
  VkeSprite3dFlipHorizontalSet(kSprite, false);
  // Must come before the billboard render, which uses the orientation stored by this call.
  VkeSprite3dBillboardPrepare(kCam);
  VkeSprite3dBillboardRender(kSprite);
  VkeCameraRenderEnd(kCam);
  EXPECT_TRUE(GoldenPngMatch(std::string(VK_SOURCE_DIR) + "/Tests/Source/Sprite3d/golden/sprites3d.png",
                             GoldenRasterRgba(VkiShellScreenRasterImageGet()), 640, 480));
}

}  // namespace

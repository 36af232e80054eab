// Lights: the type table, colours to the renderer, enable and disable, falloffs, refused records,
// the globals, and a golden cube lit by loaded light members, then unlit and lit again.
#include <string>

#include "Platform/RpWorld/RpWorld.h"
#include "Platform/Rw/RwFrame.h"
#include "Tests/Source/Camera/CameraTestFixture.h"
#include "Tools/MbrWriter/MbrScene.h"

namespace {

// Loads light members from records built in memory and follows their values into the renderer's
// lights, then proves the effect in a picture. LightLoad turns an MbrLightIo, mostly made by Io,
// into a member; VkiLightPtrGet gives the renderer light behind it, which shows whether a setter
// was passed on or merely stored. All lights join the one renderer world, so the table test
// empties it between rows. The last test draws one cube through a camera member and compares
// frames as the directional light goes off and on.
constexpr uint32_t kLight = 0x250;

uint32_t LightLoad(const MbrLightIo& io) {
  MbrMember m(VKE_MODULE_ID_LIGHT);
  MbrLightRecord(m, io);
  return MemberBytesLoad(io.guid, m.Bytes());
}

// The falloff end of 9 matters to the callers: it comes back as the renderer light's radius.
MbrLightIo Io(uint32_t guid, int32_t type, RwRGBA color = {255, 255, 255, 255}) {
  MbrLightIo io;
  io.guid = guid;
  io.type = type;
  io.color = color;
  io.falloffStart = 2.0f;
  io.falloffEnd = 9.0f;
  return io;
}

TEST_F(CameraFixture, LightTypesMapAndOthersFail) {
  // An rw of 0 marks a type that must be refused: 3 and -1 lie just outside the valid 0 to 2.
  struct {
    int32_t type, rw;
  } table[] = {{0, 2}, {1, 1}, {2, 0x80}, {3, 0}, {-1, 0}};
  for (auto& row : table) {
    VkiWorldMbrDestroyAll();
    uint32_t used = LightLoad(Io(kLight, row.type));
    if (row.rw == 0) {
      EXPECT_EQ(used, 0u) << row.type;
      // A refused load asks the shell to shut down, so the run mode is restored before the next
      // row.
      VkeShellModeSet(SHELL_MODE_RUN);
      EXPECT_EQ(VkiWorldMbrGet(kLight), nullptr) << row.type;
      // A refused light must not stay behind in the world, where it would go on lighting the scene
      // with no member to control it.
      EXPECT_EQ(RpWorldGetNumLights(VkiWorldRwPtrGet()), 0) << row.type;
      continue;
    }
    EXPECT_EQ(used, 5u + 1u + 80u) << row.type;
    RpLight* light = VkiLightPtrGet(kLight);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(RpLightGetType(light), row.rw);
    // Lights start enabled: 1 is the value that disabling later turns to 0.
    EXPECT_EQ(RpLightGetFlags(light), 1u);
    EXPECT_EQ(RpLightGetRadius(light), 9.0f);
    EXPECT_EQ(RpLightGetWorld(light), VkiWorldRwPtrGet());
  }
  VkiWorldMbrDestroyAll();
  EXPECT_EQ(RpWorldGetNumLights(VkiWorldRwPtrGet()), 0) << "destroyed lights leave the world";
  MbrMember m(VKE_MODULE_ID_LIGHT);
  // The record ends after the id and one more field, too short for a light.
  m.Record(VKE_MODULE_ID_LIGHT).U32(kLight).S32(-1);
  EXPECT_EQ(MemberBytesLoad(kLight, m.Bytes()), 0u);
  VkiWorldModuleQuit();
  EXPECT_EQ(LightLoad(Io(kLight, 0)), 0u) << "no renderer world";
  // TearDown quits this module again and needs it running.
  VkiWorldModuleBoot();
}

TEST_F(CameraFixture, LightColourFlagsAndFalloffs) {
  ASSERT_NE(LightLoad(Io(kLight, 2, {255, 128, 0, 255})), 0u);
  RpLight* light = VkiLightPtrGet(kLight);
  const RwRGBAReal* c = RpLightGetColor(light);
  EXPECT_FLOAT_EQ(c->red, 1.0f);
  // Bytes become fractions of 255: 128 / 255 is about 0.50196, and the alpha of 51 set below gives
  // 0.2.
  EXPECT_NEAR(c->green, 0.50196f, 1e-5f);
  EXPECT_FLOAT_EQ(c->blue, 0.0f);
  EXPECT_FLOAT_EQ(c->alpha, 1.0f);
  EXPECT_EQ(VkeLightColorGet(kLight)->green, 128);
  RwRGBA blue = {0, 0, 255, 51};
  VkeLightColorSet(kLight, &blue);
  EXPECT_FLOAT_EQ(RpLightGetColor(light)->alpha, 0.2f);
  // Disabling changes the flags of the same renderer light, so the pointer stays good and the
  // colour is still there after enabling.
  VkeLightDisable(kLight);
  EXPECT_EQ(RpLightGetFlags(light), 0u);
  VkeLightEnable(kLight);
  EXPECT_EQ(RpLightGetFlags(light), 1u);
  EXPECT_EQ(VkeLightColorGet(kLight)->blue, 255);
  EXPECT_EQ(RpLightGetRadius(light), 9.0f);
  VkeLightFalloffEndSet(kLight, 4.0f);
  // The end is passed on to the renderer as the radius, unlike the start.
  EXPECT_EQ(RpLightGetRadius(light), 4.0f);
  VkeLightFalloffStartSet(kLight, 1.5f);
  EXPECT_EQ(VkeLightFalloffStartGet(kLight), 1.5f);
  EXPECT_EQ(RpLightGetRadius(light), 4.0f) << "the start is stored only";
  EXPECT_EQ(VkeLightFalloffEndGet(0x7777), 0.0f);
  EXPECT_EQ(VkeLightColorGet(0x7777), nullptr);
  EXPECT_EQ(VkiLightPtrGet(0x7777), nullptr);
  VkiLightModuleRegister();
  lua_State* L = VkiScriptStateGet();
  for (const char* n : {"ColorGet", "ColorSet", "Enable", "Disable", "FalloffEndGet", "FalloffEndSet",
                        "FalloffStartGet", "FalloffStartSet"}) {
    lua_getglobal(L, (std::string("VkgLight") + n).c_str());
    EXPECT_TRUE(lua_iscfunction(L, -1)) << n;
    lua_settop(L, 0);
  }
}

// The scene's cube, drawn by a camera member, lit by three light members; then the directional
// light is disabled (the picture changes) and enabled again (the first picture comes back).
TEST_F(CameraFixture, GoldenCubeLitByLightMembers) {
  // The texture goes in before the cube is read, because the cube's data refers to it only by the
  // name "crate".
  RwTexDictionary* dict = VkiMapDictGet();
  ASSERT_NE(dict, nullptr);
  RwRaster* r = RwRasterCreate(4, 4, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
  for (RwInt32 y = 0; y < 4; ++y)
    for (RwInt32 x = 0; x < 4; ++x)
      RwRasterPixelSet(r, x, y, (x + y) % 2 ? RwRGBA{200, 200, 200, 255} : RwRGBA{120, 90, 60, 255});
  RwTexture* t = RwTextureCreate(r);
  RwTextureSetName(t, "crate");
  RwTexDictionaryAddTexture(dict, t);
  MbrLightIo ambient = Io(0x251, 0, {60, 60, 70, 255});
  MbrLightIo sun = Io(0x252, 1, {230, 220, 200, 255});
  sun.spatial.orient = {40, 30, 0};
  MbrLightIo lamp = Io(0x253, 2, {60, 120, 255, 255});
  lamp.spatial.pos = {2.5f, 1.5f, -2.0f};
  // The lamp stands about 3.5 units from the cube's centre, so a reach of 5 still lights it.
  lamp.falloffEnd = 5.0f;
  for (const MbrLightIo& io : {ambient, sun, lamp}) ASSERT_NE(LightLoad(io), 0u);
  MbrCameraIo cam = ScreenCamera(0x254, 0);
  cam.spatial.pos = {0, 0, -6};
  cam.bgColor = {30, 30, 40, 255};
  ASSERT_NE(CameraLoad(cam), 0u);
  VkeCameraClipNearSet(0x254, 0.5f);  // the load's 50 units would clip this small scene
  std::vector<uint8_t> chunk = MbrRwClumpChunk(MbrRwCube("crate"));
  // Points into the chunk's bytes without copying them, so the chunk has to outlive the stream.
  RwMemory mem{chunk.data(), static_cast<RwUInt32>(chunk.size())};
  RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &mem);
  RpClump* cube = RpClumpStreamRead(s);
  RwStreamClose(s, nullptr);
  ASSERT_NE(cube, nullptr);
  RwV3d axis = {0.4f, 1, 0.1f};
  // Replacing the matrix also clears any position, which puts the cube at the origin.
  RwFrameRotate(RpClumpGetFrame(cube), &axis, 35, rwCOMBINEREPLACE);
  // A clump is lit by the lights of the world it is in, and the light members are in this one.
  RpWorldAddClump(VkiWorldRwPtrGet(), cube);
  auto frame = [&]() {
    // Clearing both colour and depth makes each frame independent of the one before, which the
    // comparisons below rely on.
    VkeCameraClear(0x254, true, true);
    VkeCameraRenderBegin(0x254);
    RpClumpRender(cube);
    VkeCameraRenderEnd(0x254);
    return GoldenRasterRgba(VkiShellScreenRasterImageGet());
  };
  std::vector<RwUInt8> lit = frame();
  EXPECT_TRUE(
      GoldenPngMatch(std::string(VK_SOURCE_DIR) + "/Tests/Source/Camera/golden/lit_cube.png", lit, 640, 480));
  VkeLightDisable(0x252);
  EXPECT_NE(frame(), lit);
  VkeLightEnable(0x252);
  // Every byte must match the first frame, so disabling may not lose any of the light's settings.
  EXPECT_EQ(frame(), lit);
  // The cube is not a member, so VkiWorldMbrDestroyAll would not free it. It leaves the world
  // before it is destroyed, or the world would keep a dead pointer.
  RpWorldRemoveClump(VkiWorldRwPtrGet(), cube);
  RpClumpDestroy(cube);
}

}  // namespace

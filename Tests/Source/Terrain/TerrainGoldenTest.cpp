// Golden frames through a camera pass: a freeform terrain drawn by the visibility set from the
// camera's node (the section of a node it cannot see is absent), and an elevation map whose water
// is recoloured.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Platform/RtCharset/RtCharset.h"
#include "Platform/RtFs/RtFsHost.h"
#include "Source/Camera/Camera.h"
#include "Source/Console/Console.h"
#include "Source/Event/Event.h"
#include "Source/Map/Map.h"
#include "Source/Pvs/Pvs.h"
#include "Source/RenderState/RenderState.h"
#include "Source/Rtti/Rtti.h"
#include "Source/Script/Script.h"
#include "Source/Shell/Shell.h"
#include "Source/Shell/ShellScreen.h"
#include "Source/Terrain/Terrain.h"
#include "Source/Transform/Transform.h"
#include "Source/World/World.h"
#include "Tests/Source/Clock/ClockTestFixture.h"
#include "Tests/Support/GoldenPng.h"
#include "Tests/Support/MemberBytes.h"
#include "Tools/MbrWriter/MbrCamera.h"
#include "Tools/MbrWriter/MbrMap.h"
#include "Tools/MbrWriter/MbrPvs.h"
#include "Tools/MbrWriter/MbrScene.h"
#include "Tools/MbrWriter/MbrTerrain.h"

namespace {

// Renders small terrains into the shell's screen and compares the picture with stored PNG files.
// The fixture boots the engine and loads three maps of one colour each; a test then loads its
// terrain and a camera, draws one frame through a callback and matches the raster. The maps'
// texture names are their GUIDs in hex, and the cubes use those names for their materials, so a
// cube's colour shows which section was drawn.
constexpr uint32_t kTerrain = 0x500, kSet = 0x510, kCam = 0x520, kLand = 0x0b01, kWater = 0x0b02;

// A cube of the textured material, unlit (its texture's colour), moved and scaled.
MbrRwGeometry Cube(const std::string& texture, RwV3d at, float size, uint32_t flags = 0x16) {
  MbrRwGeometry g = MbrRwCubeGeometry(texture);
  g.flags = flags;
  for (RwV3d& p : g.positions) p = {p.x * size + at.x, p.y * size + at.y, p.z * size + at.z};
  // The sphere follows the moved vertices; for corners at 1 unit the half diagonal is about 1.73
  // times the size, so 1.8 encloses the cube.
  g.sphere = {at.x, at.y, at.z, size * 1.8f};
  return g;
}

// Gives each geometry one atomic with the same index, so the sections keep the order of the list
// passed in.
MbrData ClumpOf(const std::vector<MbrRwGeometry>& geometries) {
  MbrRwClump c;
  c.geometries = geometries;
  for (int32_t i = 0; i < int32_t(geometries.size()); ++i) {
    MbrRwAtomic a;
    a.geometry = i;
    c.atomics.push_back(a);
  }
  return MbrRwClumpChunk(c);
}

class TerrainGoldenFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    VkeShellClear();
    VkeShellPlatformIdSet(4);
    VkeShellModeSet(SHELL_MODE_RUN);
    ASSERT_EQ(ShellBootRw(), 1);
    ASSERT_TRUE(RtCharsetOpen());
    RtFsHostRootSet(VK_SOURCE_DIR "/Tests/Source/Terrain");
    VkiWorldModuleBoot();
    ClockTestBoot();
    VkiScriptShellBoot();
    VkiTransformModuleBoot();
    VkiRttiModuleBoot();
    VkiRenderStateModuleBoot();
    VkiMapModuleBoot();
    VkiEventModuleBoot();
    VkiConsoleModuleBoot();
    VkiCameraModuleBoot();
    VkiPvsModuleBoot();
    VkiTerrainModuleBoot();
    MapLoad(kLand, {40, 160, 40, 255});
    MapLoad(kWater, {60, 90, 220, 255});
    MapLoad(0x0b03, {220, 200, 60, 255});
  }
  void TearDown() override {
    // Shuts down in roughly the reverse of the boot: members go before the world module, and
    // RenderWare stops last of the engine parts. Resetting the file root keeps this directory from
    // carrying over to a later test.
    VkiWorldMbrDestroyAll();
    VkiScriptShellQuit();
    VkiWorldModuleQuit();
    RtCharsetClose();
    ShellScreenDestroy();
    ShellQuitRw();
    RtFsHostRootSet(nullptr);
  }
  static void MapLoad(uint32_t guid, RwRGBA color) {
    MbrMember m(VKE_MODULE_ID_MAP);
    MbrMapIo io;
    io.guid = guid;
    char name[8];
    // Four hex digits with leading zeros turn 0x0b01 into "0b01", the name the cubes ask for. The
    // buffer takes up to seven digits and the terminator.
    std::snprintf(name, sizeof name, "%04x", guid);
    MbrMapRecord(m, io, MbrPiTexDictChunk({MbrPiTextureSolid(name, 4, 4, color)}));
    ASSERT_NE(MemberBytesLoad(guid, m.Bytes()), 0u);
  }
  static void Load(uint32_t guid, MbrMember& m) {
    ASSERT_NE(MemberBytesLoad(guid, m.Bytes()), 0u) << std::hex << guid;
  }
  static void CameraLoad(int32_t pvsId) {
    MbrCameraIo io;
    io.guid = kCam;
    io.bgColor = {30, 30, 40, 255};
    io.spatial.pvsId = pvsId;
    MbrMember m(VKE_MODULE_ID_CAMERA);
    // The visibility set id is an index into the reference list, so 0 needs the set listed there.
    // With -1 the camera refers to no set and the list is left out.
    if (pvsId >= 0) m.RefList({kSet});
    MbrCameraRecord(m, io);
    Load(kCam, m);
  }
  // Clearing colour and depth inside the pass keeps an earlier picture out of the comparison. The
  // plain function pointer means that the lambdas passed in cannot capture anything.
  static void Frame(void (*draw)()) {
    VkeCameraRenderBegin(kCam);
    VkeCameraClear(kCam, true, true);
    draw();
    VkeCameraRenderEnd(kCam);
  }
  // Reads the raster as it stands, so it belongs after the camera pass has ended.
  static ::testing::AssertionResult Golden(const char* name) {
    return GoldenPngMatch(std::string(VK_SOURCE_DIR) + "/Tests/Source/Terrain/golden/" + name,
                          GoldenRasterRgba(VkiShellScreenRasterImageGet()), 640, 480);
  }
};

// Node 0 sees node 1 but not node 2; one section in each (beyond the near clip plane at 50).
TEST_F(TerrainGoldenFixture, FreeformDrawnFromTheCamerasNode) {
  MbrPvsIo set;
  set.guid = kSet;
  set.nodes = {{0, 0, 200, 60}, {-80, 0, 240, 60}, {80, 0, 240, 60}};
  // Each row starts with its own node. From node 0 the walk reaches nodes 0 and 1, so the third
  // cube, centred in node 2, must be missing from the picture although it stands as near as the
  // second.
  set.links = {{0, 1}, {1, 0}, {2}};
  MbrMember s(VKE_MODULE_ID_PVS);
  MbrPvsRecord(s, set);
  Load(kSet, s);
  MbrTerrainIo io;
  io.guid = kTerrain;
  io.spatial.pvsId = 0;
  MbrMember t(VKE_MODULE_ID_TERRAIN);
  t.RefList({kSet});
  MbrTerrainRecord(t, io,
                   ClumpOf({Cube("0b01", {0, 0, 200}, 20), Cube("0b02", {-80, 0, 240}, 30),
                            Cube("0b03", {80, 0, 240}, 30)}));
  Load(kTerrain, t);
  // The set must be loaded before the terrain is tied to it, and the camera before it is given a
  // node.
  VkiTerrainPvsInit(VkiWorldMbrGet(kTerrain));
  CameraLoad(0);
  VkePvsNodeMbrNodeSet(kSet, 0, kCam);
  Frame([] { VkePvsRender(kCam); });
  EXPECT_TRUE(Golden("freeform_pvs.png"));
}

TEST_F(TerrainGoldenFixture, ElevationMapWithRecolouredWater) {
  MbrTerrainIo io;
  io.type = 0;
  io.guid = kTerrain;
  // Indices into the reference list below: 0 is the land map and 1 the water map.
  io.diffuseMapId = 0;
  io.waterMapId = 1;
  io.waterFlag = 1;
  MbrMember t(VKE_MODULE_ID_TERRAIN);
  t.RefList({kLand, kWater});
  MbrTerrainRecord(
      t, io, ClumpOf({Cube("0b01", {-60, -20, 240}, 40, 0x56), Cube("0b02", {70, -20, 240}, 40, 0x56)}));
  Load(kTerrain, t);
  const RwRGBA warm = {255, 120, 120, 255};
  // Set after the load, as it addresses the terrain by GUID, and before the frame that has to show
  // the tint on the water cube.
  VkeTerrainWaterColorSet(kTerrain, &warm);
  // No visibility set is involved here, so the terrain is drawn directly instead of from a node.
  CameraLoad(-1);
  Frame([] { VkeTerrainRender(kTerrain); });
  EXPECT_TRUE(Golden("elevation_water.png"));
}

}  // namespace

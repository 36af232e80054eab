// Terrain: both heads and the embedded clump, land and water found by their textures' names,
// refused records, culling against the camera and the visibility-set draw, listings after destroy
// and reload, the written clump's file and the globals.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Lua/lua.h"
#include "Platform/RpWorld/RpWorld.h"
#include "Platform/RtCharset/RtCharset.h"
#include "Platform/RtFs/RtFsHost.h"
#include "Source/Camera/Camera.h"
#include "Source/Clock/Clock.h"
#include "Source/Console/Console.h"
#include "Source/Event/Event.h"
#include "Source/File/File.h"
#include "Source/Layout/Layout.h"
#include "Source/Map/Map.h"
#include "Source/Pvs/Pvs.h"
#include "Source/Pvs/PvsLocal.h"
#include "Source/RenderState/RenderState.h"
#include "Source/Rtti/Rtti.h"
#include "Source/Script/Script.h"
#include "Source/Shell/Shell.h"
#include "Source/Shell/ShellScreen.h"
#include "Source/Terrain/Terrain.h"
#include "Source/Terrain/TerrainLocal.h"
#include "Source/Transform/Transform.h"
#include "Source/World/World.h"
#include "Tests/Source/Clock/ClockTestFixture.h"
#include "Tests/Support/GoldenPng.h"
#include "Tests/Support/MemberBytes.h"
#include "Tools/MbrWriter/MbrCamera.h"
#include "Tools/MbrWriter/MbrLayout.h"
#include "Tools/MbrWriter/MbrMap.h"
#include "Tools/MbrWriter/MbrPvs.h"
#include "Tools/MbrWriter/MbrRenderState.h"
#include "Tools/MbrWriter/MbrScene.h"
#include "Tools/MbrWriter/MbrTerrain.h"

namespace {

// Writes member records into memory, loads them through MemberBytesLoad, then checks the terrain
// record, the visibility set's listings or how often a section was drawn. The fixture boots the
// modules and loads the land and water maps; where a test needs them, the set is loaded before the
// terrain that refers to it and the camera after both. Draws are observed by swapping a section's
// render callback for a counting one, so the hooks go in after the load that creates the sections.
// Counts add up within a test unless it clears them.
constexpr uint32_t kTerrain = 0x400, kSet = 0x410, kCam = 0x420, kLand = 0x0a01, kWater = 0x0a02;

// Parallel to gSections: slot i counts the draws of the atomic stored at i. CountSections fills
// one slot per section without checking the bound, so a hooked clump may have at most 8 sections.
int gDraws[8];
RpAtomic* gSections[8];

// Takes the place of an atomic's own render callback, so a hooked section is counted and not
// rasterized. Unused slots are null and match no atomic, and an atomic that was not stored changes
// no count.
RpAtomic* CountingRender(RpAtomic* atomic) {
  for (int i = 0; i < 8; ++i)
    if (gSections[i] == atomic) ++gDraws[i];
  return atomic;
}

// A unit-grid quad of one textured material, moved by offset.
MbrRwGeometry Quad(const std::string& texture, RwV3d offset, float size = 1.0f) {
  MbrRwGeometry g = MbrRwGround(1, texture).geometries[0];
  // Scaling comes before the move, so the offset is not multiplied: a point at x 1 with size 3 and
  // offset 10 lands at 13, not 33. Height is moved but not scaled.
  for (RwV3d& p : g.positions) p = {p.x * size + offset.x, p.y + offset.y, p.z * size + offset.z};
  // The sphere is stored apart from the points, so it has to be moved and sized with them.
  g.sphere = {offset.x, offset.y, offset.z, size};
  return g;
}

// Gives every geometry one atomic in the same order, so a quad's position in the list is the
// section index that the tests use later.
MbrRwClump Sections(const std::vector<MbrRwGeometry>& geometries) {
  MbrRwClump c;
  c.geometries = geometries;
  for (int32_t i = 0; i < int32_t(geometries.size()); ++i) {
    MbrRwAtomic a;
    a.geometry = i;
    c.atomics.push_back(a);
  }
  return c;
}

class TerrainFixture : public ::testing::Test {
 protected:
  // The renderer is started before the modules, and the two maps load only once the map module is
  // up. A fatal failure in here, MapLoad's included, makes the framework skip the test body but
  // still run TearDown.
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
    VkiFileModuleBoot();
    VkiTransformModuleBoot();
    VkiRttiModuleBoot();
    VkiRenderStateModuleBoot();
    VkiMapModuleBoot();
    VkiEventModuleBoot();
    VkiConsoleModuleBoot();
    VkiCameraModuleBoot();
    VkiPvsModuleBoot();
    VkiTerrainModuleBoot();
    // The arrays are globals and outlive the fixture object. Without the reset, an old pointer
    // could match a new atomic at the same address, and old counts would leak into the next test.
    for (auto& d : gDraws) d = 0;
    for (auto& s : gSections) s = nullptr;
    MapLoad(kLand, {40, 160, 40, 255});
    MapLoad(kWater, {40, 40, 200, 255});
  }
  // Members are destroyed while the modules and the renderer are still up, and the renderer goes
  // after the world module. Clearing the two host folders keeps one test's folder from reaching
  // the next.
  void TearDown() override {
    VkiWorldMbrDestroyAll();
    VkiScriptShellQuit();
    VkiWorldModuleQuit();
    RtCharsetClose();
    ShellScreenDestroy();
    ShellQuitRw();
    RtFsHostRootSet(nullptr);
    FileHostSandboxSet(nullptr);
  }

  // A failed assertion returns from this function only; called from a test body, it marks the test
  // failed but the body carries on.
  static void MapLoad(uint32_t guid, RwRGBA color) {
    MbrMember m(VKE_MODULE_ID_MAP);
    MbrMapIo io;
    io.guid = guid;
    char name[8];
    // The texture gets the map's identifier in four hex digits, 0x0a01 becoming "0a01", which is
    // the name the land quads carry.
    std::snprintf(name, sizeof name, "%04x", guid);
    MbrMapRecord(m, io, MbrPiTexDictChunk({MbrPiTextureSolid(name, 4, 4, color)}));
    ASSERT_NE(MemberBytesLoad(guid, m.Bytes()), 0u);
  }
  // Returns the number of bytes the load consumed, or 0 when the record was refused. Map and set
  // numbers inside the record are positions in refs, so the list has to be in the same order as
  // those numbers expect.
  static uint32_t TerrainLoad(const MbrTerrainIo& io, const MbrData& chunk, std::vector<uint32_t> refs = {}) {
    MbrMember m(VKE_MODULE_ID_TERRAIN);
    if (!refs.empty()) m.RefList(refs);
    MbrTerrainRecord(m, io, chunk);
    return MemberBytesLoad(io.guid, m.Bytes());
  }
  // The elevation map over land "0a01", water "0a02" and an unrelated "zzzz", naming both maps.
  static uint32_t ElevLoad(int32_t waterFlag, int32_t diffuseId = 0) {
    MbrTerrainIo io;
    io.type = 0;
    io.guid = kTerrain;
    // With the list {kLand, kWater} below, 0 names the land map and the water's 1 names the water
    // map.
    io.diffuseMapId = diffuseId;
    io.waterMapId = 1;
    io.waterFlag = waterFlag;
    // The four channels differ, so the blue of 3 that the test reads back also shows that the
    // channels kept their order.
    io.waterColor = {1, 2, 3, 4};
    // The unrelated quad comes first, so taking sections by position would pick the wrong land.
    // The land is also three times as large, which lets the radius tell which section was chosen.
    const MbrRwClump c =
        Sections({Quad("zzzz", {0, 0, 0}), Quad("0a01", {0, 0, 0}, 3), Quad("0a02", {0, 1, 0})});
    return TerrainLoad(io, MbrRwClumpChunk(c), {kLand, kWater});
  }
  // Looked up again at each use because tests unload and reload the terrain, which would leave a
  // kept pointer dangling. Null once the member is gone.
  static TerrainRec_* T() { return TerrainGet(kTerrain); }
  // Hooks the freeform sections of the terrain as it is now. A reload creates new atomics, so this
  // has to run again after one; elevation maps have no freeform sections and are hooked by hand.
  void CountSections() {
    for (int32_t i = 0; i < T()->freeform.atomicQty; ++i) {
      gSections[i] = T()->freeform.rwAtomicPtrArr[i];
      RpAtomicSetRenderCallBack(gSections[i], CountingRender);
    }
  }
  // pvsId is a position in refs, and the default of -1 goes with an empty list, for a camera that
  // belongs to no set.
  static void CameraLoad(std::vector<uint32_t> refs = {}, int32_t pvsId = -1) {
    MbrCameraIo io;
    io.guid = kCam;
    io.spatial.pvsId = pvsId;
    MbrMember m(VKE_MODULE_ID_CAMERA);
    if (!refs.empty()) m.RefList(refs);
    MbrCameraRecord(m, io);
    ASSERT_NE(MemberBytesLoad(kCam, m.Bytes()), 0u);
  }
  // Two nodes far apart that see only themselves; node 0 holds the origin.
  static void SetLoad() {
    MbrPvsIo io;
    io.guid = kSet;
    // With centres 1000 apart and an extent of 200 the nodes do not overlap: quads at z 100 and
    // -100 belong to node 0, one at x 1000 to node 1.
    io.nodes = {{0, 0, 0, 200}, {1000, 0, 0, 200}};
    io.links = {{0}, {1}};
    MbrMember m(VKE_MODULE_ID_PVS);
    MbrPvsRecord(m, io);
    ASSERT_NE(MemberBytesLoad(kSet, m.Bytes()), 0u);
  }
  // Freeform sections ahead of the camera, behind it, and in the far node.
  static uint32_t FreeformLoad() {
    MbrTerrainIo io;
    io.guid = kTerrain;
    io.spatial.pvsId = 0;
    io.spatial.pvsPriority = 3.0f;
    const MbrRwClump c =
        Sections({Quad("0a01", {0, 0, 100}), Quad("0a01", {0, 0, -100}), Quad("0a01", {1000, 0, 0})});
    return TerrainLoad(io, MbrRwClumpChunk(c), {kSet});
  }
  // Counts over all nodes, so a section listed twice in one node or once in two nodes raises the
  // result. The set must be loaded, as it is read without a null check.
  static int32_t Listings(uint32_t guid) {
    int32_t n = 0;
    PvsRec_* set = PvsGet(kSet);
    for (int32_t node = 0; node < set->nodeQty; ++node)
      for (PvsMbrRec_* r = set->mbrListArr[node]; r != nullptr; r = r->nextMbrPtr) n += r->guidObj == guid;
    return n;
  }
};

TEST_F(TerrainFixture, ElevationMapFindsLandAndWaterByName) {
  const MbrRwClump c =
      Sections({Quad("zzzz", {0, 0, 0}), Quad("0a01", {0, 0, 0}, 3), Quad("0a02", {0, 1, 0})});
  // This has to be the clump that ElevLoad builds, because its size enters the expected byte
  // count; change both together.
  const uint32_t chunk = uint32_t(MbrRwClumpChunk(c).size());
  // The member stream's head and its two-entry reference list, the module byte, then the record.
  ASSERT_EQ(ElevLoad(1), 5u + 13u + 1u + 1u + 92u + chunk);
  const TerrainElevMapRec_& e = T()->elevMap;
  ASSERT_NE(e.landPtr, nullptr);
  ASSERT_NE(e.waterPtr, nullptr);
  EXPECT_NE(e.landPtr, e.waterPtr);
  EXPECT_EQ(RpMaterialGetColor(e.matWtrPtr)->blue, 3) << "the water material takes the water colour";
  EXPECT_EQ(RpMaterialGetColor(e.matLandPtr)->blue, 255);
  // An elevation map answers with its land's radius whatever section is asked for, so even 99 is
  // not out of range.
  EXPECT_EQ(VkeTerrainRadiusGet(kTerrain, 99), VkeTerrainRadiusGet(kTerrain, 0)) << "the section is ignored";
  EXPECT_GT(VkeTerrainRadiusGet(kTerrain, 0), 1.5f) << "the land is the large quad";
  const RwRGBA red = {200, 0, 0, 255};
  // The setter has to change both the colour kept in the record and the live water material, so
  // both are read back.
  VkeTerrainWaterColorSet(kTerrain, &red);
  EXPECT_EQ(VkeTerrainWaterColorGet(kTerrain)->red, 200);
  EXPECT_EQ(RpMaterialGetColor(e.matWtrPtr)->red, 200);
  EXPECT_EQ(T()->freeform.atomicQty, 0);
  EXPECT_EQ(VkeTerrainWaterColorGet(0x7777), nullptr);
  EXPECT_EQ(VkeTerrainRadiusGet(0x7777, 0), 0.0f);
  // No texture named after the diffuse map (slot 1 names the water's): no land, radius 0.
  VkiWorldMbrDestroyAll();
  // Destroying all members took the maps from SetUp too, and the record's references need them
  // again.
  MapLoad(kLand, {40, 160, 40, 255});
  MapLoad(kWater, {40, 40, 200, 255});
  MbrTerrainIo io;
  io.type = 0;
  io.guid = kTerrain;
  io.diffuseMapId = 5;  // resolves to nothing: a texture whose name reads as 0 would be the land
  io.waterMapId = 1;
  ASSERT_NE(TerrainLoad(io, MbrRwClumpChunk(Sections({Quad("0a01", {0, 0, 0})})), {kLand, kWater}), 0u);
  EXPECT_EQ(T()->elevMap.landPtr, nullptr);
  EXPECT_EQ(VkeTerrainRadiusGet(kTerrain, 0), 0.0f);
  // With no land found, drawing just has to return.
  VkeTerrainRender(kTerrain);
}

TEST_F(TerrainFixture, ElevationMapDrawsWaterOnlyWhenFlagged) {
  for (int32_t flag : {0, 1}) {
    VkiWorldMbrDestroyAll();
    MapLoad(kLand, {40, 160, 40, 255});
    MapLoad(kWater, {40, 40, 200, 255});
    ASSERT_NE(ElevLoad(flag), 0u);
    gSections[0] = T()->elevMap.landPtr;
    gSections[1] = T()->elevMap.waterPtr;
    RpAtomicSetRenderCallBack(gSections[0], CountingRender);
    RpAtomicSetRenderCallBack(gSections[1], CountingRender);
    // The counters still hold the first pass's draws when the second begins.
    gDraws[0] = gDraws[1] = 0;
    // No camera pass is open here: an elevation map draws without one, unlike the freeform
    // sections.
    VkeTerrainRender(kTerrain);
    EXPECT_EQ(gDraws[0], 1) << flag;
    EXPECT_EQ(gDraws[1], flag) << flag;
  }
}

TEST_F(TerrainFixture, RefusedRecordsLeaveNothing) {
  MbrTerrainIo io;
  io.guid = kTerrain;
  MbrData chunk = MbrRwClumpChunk(Sections({Quad("0a01", {0, 0, 0})}));
  MbrData notClump = chunk;
  // A chunk starts with three little-endian 32-bit words: type, length and library stamp. Byte 0
  // therefore changes the type, byte 4 the length, and the body starts at byte 12.
  notClump[0] = 0x14;
  MbrData cut = chunk;
  cut[4] = static_cast<uint8_t>(cut[4] + 40);  // a length past the member file
  MbrData badBody = chunk;
  // Overwrites the 28 bytes after the header. Type and length stay valid, so the refusal has to
  // come from reading the body.
  for (size_t i = 12; i < 40 && i < badBody.size(); ++i) badBody[i] = 0xEE;
  for (const MbrData* c : {&notClump, &cut, &badBody}) {
    EXPECT_EQ(TerrainLoad(io, *c), 0u);
    EXPECT_EQ(VkiWorldMbrGet(kTerrain), nullptr);
    // A failed load requests shutdown; going back to run mode keeps one case from affecting the
    // next.
    VkeShellModeSet(SHELL_MODE_RUN);
  }
  MbrMember m(VKE_MODULE_ID_TERRAIN);
  // The record stops after its first three fields, long before any clump.
  m.Record(VKE_MODULE_ID_TERRAIN).U8(1).U32(kTerrain).S32(-1);
  EXPECT_EQ(MemberBytesLoad(kTerrain, m.Bytes()), 0u);
  VkeShellModeSet(SHELL_MODE_RUN);
  // Without a renderer world nothing loads.
  VkiWorldMbrDestroyAll();
  VkiWorldModuleQuit();
  EXPECT_EQ(TerrainLoad(io, chunk), 0u);
  // Booted again so that TearDown has a world module to quit.
  VkiWorldModuleBoot();
  VkeShellModeSet(SHELL_MODE_RUN);
}

TEST_F(TerrainFixture, FreeformListsSectionsAndCullsAgainstTheCamera) {
  SetLoad();
  const uint32_t chunk =
      uint32_t(MbrRwClumpChunk(Sections({Quad("0a01", {0, 0, 100}), Quad("0a01", {0, 0, -100}),
                                         Quad("0a01", {1000, 0, 0})}))
                   .size());
  // One reference takes 4 bytes less than the elevation test's two, 9 against 13, and the freeform
  // record has 68 bytes ahead of its clump where the elevation map has 92.
  ASSERT_EQ(FreeformLoad(), 5u + 9u + 1u + 1u + 68u + chunk);
  EXPECT_EQ(T()->objHdrRec.pvsNode, 0);
  ASSERT_EQ(T()->freeform.atomicQty, 3);
  EXPECT_EQ(RpAtomicGetWorld(T()->freeform.rwAtomicPtrArr[2]), VkiWorldRwPtrGet());
  // Three sections have indices 0 to 2, so 3 is the first one past the end and yields 0.
  EXPECT_EQ(VkeTerrainRadiusGet(kTerrain, 3), 0.0f);
  EXPECT_GT(VkeTerrainRadiusGet(kTerrain, 2), 0.0f);
  VkiTerrainPvsInit(&T()->objHdrRec);
  PvsRec_* set = PvsGet(kSet);
  ASSERT_NE(set->mbrListArr[0], nullptr);
  EXPECT_EQ(set->mbrListArr[0]->priority, 3.0f);
  EXPECT_EQ(Listings(kTerrain), 3);
  ASSERT_NE(set->mbrListArr[1], nullptr);
  // userData carries the section index, which is how a listing says what part of the terrain to
  // draw.
  EXPECT_EQ(set->mbrListArr[1]->userData, 2) << "the far section in the far node";
  CountSections();
  CameraLoad({kSet}, 0);
  VkePvsNodeMbrNodeSet(kSet, 0, kCam);
  VkeTerrainRender(kTerrain);
  EXPECT_EQ(gDraws[0] + gDraws[1] + gDraws[2], 0) << "no camera pass, nothing drawn";
  VkeCameraRenderBegin(kCam);
  VkeTerrainRender(kTerrain);
  EXPECT_EQ(gDraws[0], 1);
  EXPECT_EQ(gDraws[1], 0) << "behind the camera";
  // Counts carry on from the direct draw above: section 0 goes from 1 to 2, and section 1, culled
  // there, gets its first draw here.
  VkePvsRender(kCam);
  EXPECT_EQ(gDraws[0], 2);
  EXPECT_EQ(gDraws[1], 1) << "the set draws what its node lists, unculled";
  EXPECT_EQ(gDraws[2], 0) << "node 1 is not seen from node 0";
  VkeCameraRenderEnd(kCam);
}

TEST_F(TerrainFixture, DestroyAndReloadLeaveNoStaleListing) {
  SetLoad();
  ASSERT_NE(FreeformLoad(), 0u);
  VkiTerrainPvsInit(&T()->objHdrRec);
  // The second call has to replace the first one's listings; adding to them would give 6.
  VkiTerrainPvsInit(&T()->objHdrRec);
  EXPECT_EQ(Listings(kTerrain), 3) << "placing again lists each section once";
  VkeWorldMbrUnload(kTerrain);
  ASSERT_EQ(T(), nullptr);
  EXPECT_EQ(Listings(kTerrain), 0);
  ASSERT_NE(FreeformLoad(), 0u);
  VkiTerrainPvsInit(&T()->objHdrRec);
  // The reload made new atomics, so they are hooked only now. A listing left from before the
  // unload would show as a count other than 1.
  CountSections();
  CameraLoad({kSet}, 0);
  VkePvsNodeMbrNodeSet(kSet, 0, kCam);
  VkeCameraRenderBegin(kCam);
  VkePvsRender(kCam);
  VkeCameraRenderEnd(kCam);
  EXPECT_EQ(gDraws[0], 1);
  EXPECT_EQ(gDraws[1], 1);
}

// Sections 0 to 2 share node 0: removing only the first listing per node before listing again
// (even once by the layout and once more by the terrain) would leave some listed, and drawn, twice.
TEST_F(TerrainFixture, PlacedTwiceByLayoutsKeepsOneListingPerSection) {
  VkiLayoutModuleBoot();
  SetLoad();
  MbrTerrainIo io;
  io.guid = kTerrain;
  io.spatial.pvsId = 0;
  // Three of the four quads fall in node 0 and the last in node 1.
  const MbrRwClump c = Sections({Quad("0a01", {0, 0, 100}), Quad("0a01", {0, 0, -100}),
                                 Quad("0a01", {10, 0, 120}), Quad("0a01", {1000, 0, 0})});
  ASSERT_NE(TerrainLoad(io, MbrRwClumpChunk(c), {kSet}), 0u);
  constexpr uint32_t kLayout = 0x430;
  MbrLayoutMbr r;
  r.memberId = 0;
  // The terrain stays loaded between passes through the reference its own load took, so the second
  // layout places a terrain that is already listed. The layout is unloaded each time so that its
  // identifier can be loaded again.
  for (int pass = 0; pass < 2; ++pass) {
    MbrMember m(VKE_MODULE_ID_LAYOUT);
    m.RefList({kTerrain, kSet});
    MbrLayoutRecord(m, kLayout, -1, 1, {r});
    ASSERT_NE(MemberBytesLoad(kLayout, m.Bytes()), 0u) << pass;
    EXPECT_EQ(Listings(kTerrain), 4) << pass;
    VkiWorldMbrUnload(kLayout);
  }
  CountSections();
  CameraLoad({kSet}, 0);
  VkePvsNodeMbrNodeSet(kSet, 0, kCam);
  VkeCameraRenderBegin(kCam);
  VkePvsRender(kCam);
  VkeCameraRenderEnd(kCam);
  EXPECT_EQ(gDraws[0], 1);
  EXPECT_EQ(gDraws[1], 1);
  EXPECT_EQ(gDraws[2], 1);
  EXPECT_EQ(gDraws[3], 0) << "node 1 is not seen from node 0";
}

TEST_F(TerrainFixture, OptimizeWritesTheClumpIntoTheHostFolder) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "terrain_host";
  // Removes what an earlier run left, so the file found below must come from this call.
  std::filesystem::remove_all(dir);
  FileHostSandboxSet(dir.string().c_str());
  SetLoad();
  ASSERT_NE(FreeformLoad(), 0u);
  VkeTerrainOptimize(kTerrain);
  const std::filesystem::path file = dir / "0x0400.dff";
  ASSERT_TRUE(std::filesystem::exists(file));
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The memory stream reads straight from bytes, which must stay alive and unchanged until the
  // stream is closed.
  RwMemory mem{bytes.data(), static_cast<RwUInt32>(bytes.size())};
  RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &mem);
  RpClump* back = RpClumpStreamRead(s);
  RwStreamClose(s, nullptr);
  ASSERT_NE(back, nullptr) << "the file is the standard little-endian clump";
  EXPECT_EQ(RpClumpGetNumAtomics(back), 3);
  RpClumpDestroy(back);
  // A host folder that cannot be made: nothing is written, nothing fails.
  const std::filesystem::path blocker = dir / "plain";
  // A plain file where the parent folder should be makes it impossible to create "sub" on any
  // host.
  std::ofstream(blocker).put('x');
  FileHostSandboxSet((blocker / "sub").string().c_str());
  VkeTerrainOptimize(kTerrain);
  EXPECT_FALSE(std::filesystem::exists(blocker / "sub"));
}

TEST_F(TerrainFixture, EveryGlobalRegisters) {
  VkiTerrainModuleRegister();
  lua_State* L = VkiScriptStateGet();
  for (const char* n :
       {"Render", "PvsMbrRender", "RadiusGet", "WaterColorGet", "WaterColorSet", "Optimize"}) {
    lua_pushstring(L, (std::string("VkgTerrain") + n).c_str());
    // Replaces the name on the stack with the global's value; a missing global gives nil, which
    // fails the check.
    lua_gettable(L, LUA_GLOBALSINDEX);
    EXPECT_TRUE(lua_iscfunction(L, -1)) << n;
    lua_settop(L, 0);
  }
}

}  // namespace

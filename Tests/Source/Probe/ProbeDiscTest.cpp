// A disc built with the writer: collision meshes of both kinds named by placed members, filed in
// the world quadtree by the loader's sync, and asked about by a script through the 13 globals.
#include <string>
#include <vector>

#include "Base/Log.h"
#include "Lua/lua.h"
#include "Platform/Rw/RwFrame.h"
#include "Source/Area/Area.h"
#include "Source/Common/BeStream.h"
#include "Source/Probe/Probe.h"
#include "Source/Probe/ProbeLocal.h"
#include "Source/V3d/V3d.h"
#include "Tests/Source/World/WorldLoadFixture.h"
#include "Tests/Support/LuaChunk.h"
#include "Tools/MbrWriter/MbrArea.h"
#include "Tools/MbrWriter/MbrProbe.h"
#include "Tools/MbrWriter/MbrSpatial.h"

namespace {

// A test-only placed kind filed under the light module's id, so the loader syncs it: {guid, type
// reference, placement block}, driving a renderer frame of its own (a sync files a member with a
// frame where it now is).
constexpr uint8_t kPlacedModule = VKE_MODULE_ID_LIGHT;
// These guids also decide the file names, since WriteMember builds each path from the guid.
constexpr uint32_t kField = 0x200, kBoxMesh = 0x201, kPlaced = 0x210, kArea = 0x211;

// Reads the fields in the order the test writes them and returns the bytes consumed, or 0 when the
// placement block cannot be read. That failure returns before anything is allocated.
uint32_t PlacedLoad(RwStream* stream) {
  BeStreamReader r(stream);
  uint32_t guid = r.U32();
  // The type reference is not used, but it must be read to bring the stream to the placement
  // block.
  r.S32();
  VkiSpatialIoRec io;
  if (!VkiSpatialIoRead(r, &io)) return 0;
  // Zeroed memory, so fields not set below start at zero; PlacedUnload releases it with the
  // matching free.
  auto* obj = static_cast<VkePlacedHeadRec_*>(std::calloc(1, sizeof(VkePlacedHeadRec_)));
  obj->hdr.guidObj = guid;
  obj->hdr.module = kPlacedModule;
  VkiTransformFrameSet(&obj->hdr, RwFrameCreate());
  VkiTransformSpatialApply(&obj->hdr, &io);
  // Entered in the world last, once its header, frame and placement are filled in.
  VkiWorldMbrSet(&obj->hdr);
  return static_cast<uint32_t>(r.Consumed());
}

// Takes the member out of the world database first, so that the quadtree keeps no link to freed
// memory, and reaches the frame through the header before freeing it.
void PlacedUnload(VkeObjHdrRec_* hdr) {
  VkiWorldDbMbrDel(hdr);
  RwFrameDestroy(VkiTransformGet(hdr)->rwFramePtr);
  std::free(hdr);
}

// Global because the log sink is a plain function, and therefore cleared in SetUp to keep one
// test's messages out of the next.
std::vector<std::string> gRefusals;
void RefusalSink(VkLogChannel_, const char* text) {
  gRefusals.push_back(text);
}

class ProbeDisc : public WorldLoadFixture {
 protected:
  void SetUp() override {
    WorldLoadFixture::SetUp();
    Boot();
    VkiWorldMbrIoRec_ pair = {PlacedLoad, PlacedUnload};
    VkiWorldMbrIoCbSet(kPlacedModule, &pair);
    VkiTransformModuleBoot();
    VkiAreaModuleBoot();
    VkiProbeModuleBoot();
    gRefusals.clear();
    // The sink is swapped just around the two register calls, so gRefusals holds errors raised by
    // registration; the earlier sink is then put back.
    VkLogSink saved = VkLogSinkSet(VK_LOG_ERROR, RefusalSink);
    VkiProbeModuleRegister();
    VkiAreaModuleRegister();
    VkLogSinkSet(VK_LOG_ERROR, saved);
    // Database 0 is the one the placements below select with bvhId = 0.
    VkeWorldDbCreate(0, 4, 100.0f, 100.0f);
  }
  void TearDown() override {
    VkeWorldDbDestroyAll();
    WorldLoadFixture::TearDown();
  }
  void WriteMember(uint32_t guid, const MbrMember& m) {
    char path[20];
    WorldMbrPathMake(guid, path);
    WriteRaw(path, m.Bytes());
  }
  // Empties the Lua stack, runs the chunk and returns how many values it left, so results are
  // numbered from 1 and stay readable through Num until the next Run. A load or run error is
  // reported as a test failure and returns -1.
  int Run(const std::string& source) {
    lua_State* L = VkiScriptStateGet();
    lua_settop(L, 0);
    if (LuaSourceLoad(L, source, "=disc") != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
      ADD_FAILURE() << lua_tostring(L, -1);
      return -1;
    }
    return lua_gettop(L);
  }
  static float Num(int idx) { return static_cast<float>(lua_tonumber(VkiScriptStateGet(), idx)); }
};

TEST_F(ProbeDisc, AllThirteenGlobalsRegister) {
  EXPECT_EQ(gRefusals, std::vector<std::string>{});
  lua_State* L = VkiScriptStateGet();
  for (int32_t i = 0; i < VKE_PROBE_GLOBAL_QTY; ++i) {
    const char* name = ProbeGlobalNameGet(i);
    ASSERT_NE(name, nullptr) << i;
    lua_getglobal(L, name);
    EXPECT_EQ(lua_type(L, -1), LUA_TFUNCTION) << name;
    // Drops the fetched global so the stack is empty for the next name.
    lua_settop(L, 0);
  }
  EXPECT_EQ(ProbeGlobalNameGet(VKE_PROBE_GLOBAL_QTY), nullptr);
}

TEST_F(ProbeDisc, MeshesOfBothKindsLoadWithTheirMembersAndAnswerAScript) {
  // A 4 x 4 field of 32 triangles at y = 0 over x, z in [-4, 4], its tree of one-triangle leaves.
  MbrProbeMesh field;
  field.guid = kField;
  for (int j = 0; j <= 4; ++j)
    for (int i = 0; i <= 4; ++i) field.vertices.push_back({-4.0f + 2.0f * i, 0.0f, -4.0f + 2.0f * j});
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      // Each row has 5 vertices, so a + 1 is the next vertex along x and a + 5 the next along z.
      // The order a, a + 5, a + 1 gives edges +z then +x, whose cross product points up; the
      // script's normal check relies on this winding.
      uint16_t a = static_cast<uint16_t>(j * 5 + i);
      field.triangles.push_back({a, static_cast<uint16_t>(a + 5), static_cast<uint16_t>(a + 1)});
      field.triangles.push_back(
          {static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 5), static_cast<uint16_t>(a + 6)});
    }
  MbrProbeBoundsCompute(field);
  MbrProbeTreeBuild(field, 1);
  MbrMember fieldFile(VKE_MODULE_ID_PROBE);
  MbrProbeRecord(fieldFile, field);
  WriteMember(kField, fieldFile);
  MbrProbeMesh box;
  // Type 0 is described by centre and extent alone, with no triangles or tree. This one spans x
  // from 19 to 21.
  box.type = 0;
  box.guid = kBoxMesh;
  box.center = {20, 0, 0};
  box.extent = {1, 1, 1};
  MbrMember boxFile(VKE_MODULE_ID_PROBE);
  MbrProbeRecord(boxFile, box);
  WriteMember(kBoxMesh, boxFile);
  MbrSpatialIo spatial;
  spatial.bvhId = 0;
  spatial.pos = {0, 1, 0};  // the field is met at y = 1
  MbrMember placed(kPlacedModule);
  // The reference list is what brings the mesh in: the test loads the placed member and the area
  // by guid, never the meshes.
  placed.RefList({kField});
  MbrSpatialWrite(placed.Record(kPlacedModule).U32(kPlaced).S32(-1), spatial);
  WriteMember(kPlaced, placed);
  MbrSpatialIo areaSpatial;
  areaSpatial.bvhId = 0;
  MbrMember area(VKE_MODULE_ID_AREA);
  area.RefList({kBoxMesh});
  MbrAreaRecord(area, kArea, -1, areaSpatial);
  WriteMember(kArea, area);

  VkeWorldMbrLoad(kPlaced);
  VkeWorldMbrLoad(kArea);
  ASSERT_TRUE(Loaded(kField) && Loaded(kBoxMesh) && Loaded(kPlaced) && Loaded(kArea));
  EXPECT_EQ(ProbeMeshGet(kField)->triCnt, 32);
  // One triangle per leaf gives 32 leaves, and a binary tree over them has 31 inner nodes: 32 + 31
  // = 63.
  EXPECT_EQ(ProbeMeshGet(kField)->nodeCnt, 63);
  EXPECT_NE(VkiTransformGet(VkiWorldMbrGet(kPlaced))->worldDbLinkRec.nodePtr, nullptr) << "filed at its sync";
  EXPECT_EQ(VkiTransformGet(VkiWorldMbrGet(kArea))->worldDbLinkRec.nodePtr, nullptr)
      << "an area waits for evolve";

  // The segment drops from y = 5 by 10 units and meets the field at y = 1, so the distance is 4
  // and the factor 4 / 10 = 0.4. The Cb getters report on the latest query, so they are read
  // before the excluding query runs.
  ASSERT_EQ(Run("local hit = VkgProbeLineSegTest(1, 5, 1, 0, -10, 0) "
                "local nx, ny, nz = VkgProbeCbNormalGet() "
                "local d, f = VkgProbeCbDistUnitsGet(), VkgProbeCbDistFactorGet() "
                "local sx, sy, sz = VkgProbeCbSlideVectorGet(2, -2, 0) "
                "return hit, d, f, ny, sx, sy, "
                "VkgProbeLineSegTestExclude(1, 5, 1, 0, -10, 0, hit)"),
            7);
  EXPECT_EQ(Num(1), static_cast<float>(kPlaced));
  EXPECT_FLOAT_EQ(Num(2), 4.0f);
  EXPECT_FLOAT_EQ(Num(3), 0.4f);
  EXPECT_FLOAT_EQ(Num(4), 1.0f) << "the field's triangles face up as written";
  // Sliding removes the part of (2, -2, 0) along the upward normal, leaving (2, 0, 0).
  EXPECT_FLOAT_EQ(Num(5), 2.0f);
  EXPECT_FLOAT_EQ(Num(6), 0.0f);
  // With the placed member excluded nothing is left to hit, as the area is not filed yet.
  EXPECT_EQ(Num(7), 0.0f);

  // The static sphere reaches down to y = 0.5, below the field, and the swept one meets it when
  // its centre gets to y = 2. The area is evolved before the last query, which could not find it
  // otherwise.
  ASSERT_EQ(Run("local s = VkgProbeSphereStaticTestExclude(0, 1.5, 0, 1, 0) "
                "local m = VkgProbeSphereSweptTest(0, 3, 0, 1, 0, -4, 0) "
                "local x, y, z = VkgProbeElipsoidTest(0, 3, 0, 1, 1, 1, 1, 0, 0, 0, -5, 0) "
                "VkgAreaEvolve(" +
                std::to_string(kArea) +
                ") "
                "local b = VkgProbeLineSegTest(0, 0, 0, 30, 0, 0) "
                "return s, m, x, y, z, b"),
            6);
  EXPECT_EQ(Num(1), static_cast<float>(kPlaced));
  EXPECT_EQ(Num(2), static_cast<float>(kPlaced));
  EXPECT_FLOAT_EQ(Num(3), 1.0f);
  // The ellipsoid falls from y = 3 and stops at field height 1 plus radius 1 plus the 0.005 gap,
  // while x still advances by its full velocity of 1.
  EXPECT_NEAR(Num(4), 2.005f, 1e-4f) << "resting 0.005 above the field at y = 1";
  // This segment runs level at y = 0, one unit under the field, and so reaches the box at x = 19.
  EXPECT_EQ(Num(6), static_cast<float>(kArea));
  VkiWorldMbrUnload(kPlaced);
  VkiWorldMbrUnload(kArea);
  EXPECT_FALSE(Loaded(kField)) << "the mesh went with its last user";
}

}  // namespace

// A disc built with the writer: a test-only placed kind hanging from a parent of the same kind is
// loaded, synced by the loader, then moved and turned by a Lua chunk through the globals.
#include <cstring>

#include "Lua/lua.h"
#include "Source/Common/BeStream.h"
#include "Tests/Source/Transform/TransformTestFixture.h"
#include "Tests/Source/World/WorldLoadFixture.h"
#include "Tests/Support/LuaChunk.h"
#include "Tools/MbrWriter/MbrSpatial.h"

namespace {

// Filed under the light module's id, a placed kind, so the loader syncs it: {guid, type
// reference, placement block}; the object is a placed head driving a renderer frame of its own.
constexpr uint8_t kPlacedModule = VKE_MODULE_ID_LIGHT;

uint32_t PlacedLoad(RwStream* stream) {
  BeStreamReader r(stream);
  uint32_t guid = r.U32();
  r.S32();
  VkiSpatialIoRec io;
  if (!VkiSpatialIoRead(r, &io)) return 0;
  auto* obj = static_cast<VkePlacedHeadRec_*>(std::calloc(1, sizeof(VkePlacedHeadRec_)));
  obj->hdr.guidObj = guid;
  obj->hdr.module = kPlacedModule;
  VkiTransformFrameSet(&obj->hdr, RwFrameCreate());
  VkiTransformSpatialApply(&obj->hdr, &io);
  VkiWorldMbrSet(&obj->hdr);
  return static_cast<uint32_t>(r.Consumed());
}

void PlacedUnload(VkeObjHdrRec_* hdr) {
  RwFrameDestroy(VkiTransformGet(hdr)->rwFramePtr);
  std::free(hdr);
}

MbrData PlacedFile(uint32_t guid, const MbrSpatialIo& io, std::vector<uint32_t> refs = {}) {
  MbrMember m(kPlacedModule);
  if (!refs.empty()) m.RefList(refs);
  MbrSpatialWrite(m.Record(kPlacedModule).U32(guid).S32(-1), io);
  return m.Bytes();
}

class TransformDisc : public WorldLoadFixture {
 protected:
  void SetUp() override {
    WorldLoadFixture::SetUp();
    Boot();
    VkiWorldMbrIoRec_ pair = {PlacedLoad, PlacedUnload};
    VkiWorldMbrIoCbSet(kPlacedModule, &pair);
    VkiTransformModuleRegister();
    VkiQuatModuleRegister();
  }
  void WriteMember(uint32_t guid, const MbrData& bytes) {
    char path[20];
    WorldMbrPathMake(guid, path);
    WriteRaw(path, bytes);
  }
  int Run(const std::string& source) {
    lua_State* L = VkiScriptStateGet();
    lua_settop(L, 0);
    if (LuaSourceLoad(L, source, "=disc") != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
      ADD_FAILURE() << lua_tostring(L, -1);
      return -1;
    }
    return lua_gettop(L);
  }
  static RwV3d Vec(int first) {
    lua_State* L = VkiScriptStateGet();
    return RwV3d{static_cast<float>(lua_tonumber(L, first)), static_cast<float>(lua_tonumber(L, first + 1)),
                 static_cast<float>(lua_tonumber(L, first + 2))};
  }
};

TEST_F(TransformDisc, LoadedMemberIsSyncedThenMovedAndTurnedByScript) {
  MbrSpatialIo parent;
  parent.pos = {10.0f, 0.0f, 0.0f};
  WriteMember(0x40, PlacedFile(0x40, parent));
  MbrSpatialIo child;
  child.parentId = 0;
  child.pos = {12.0f, 3.0f, -4.0f};
  child.orient = {0.0f, 90.0f, 0.0f};
  child.scale = {2.0f, 2.0f, 2.0f};
  WriteMember(0x41, PlacedFile(0x41, child, {0x40}));

  VkeWorldMbrLoad(0x41);
  ASSERT_EQ(VkeShellShutdownCheck(), 0);
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(0x41);
  ASSERT_NE(hdr, nullptr);
  ASSERT_NE(VkiWorldMbrGet(0x40), nullptr) << "the parent came in through the reference list";
  VkeTransformRec_* tf = VkiTransformGet(hdr);
  EXPECT_EQ(tf->syncFlags, 0u);
  EXPECT_EQ(hdr->pvsNode, VKE_PVS_NODE_NONE);
  EXPECT_TRUE(V3dNear(tf->posPs, RwV3d{2.0f, 3.0f, -4.0f}))
      << "parent space filled from the loaded world values";
  EXPECT_TRUE(V3dNear(tf->posWs, child.pos));
  EXPECT_TRUE(V3dNear(tf->rwMatrixPtr->pos, child.pos));
  // A world-space sync builds the frame from the world orientation without the member's scale.
  EXPECT_TRUE(V3dNear(tf->rwMatrixPtr->at, RwV3d{1.0f, 0.0f, 0.0f})) << "yawed 90 degrees";
  EXPECT_TRUE(V3dNear(TfTurn(tf->orientPs, {0.0f, 0.0f, 1.0f}), RwV3d{1.0f, 0.0f, 0.0f}));

  ASSERT_EQ(Run("VkgTransformPosOsChg(65, 0, 0, 1) VkgTransformAngWsYChg(65, 90) "
                "VkgTransformSync(65) return VkgTransformPosWsGet(65)"),
            3);
  RwV3d moved = Vec(1);
  EXPECT_TRUE(V3dNear(moved, RwV3d{13.0f, 3.0f, -4.0f})) << "one unit along the member's own Z";
  EXPECT_TRUE(V3dNear(tf->rwMatrixPtr->pos, moved)) << "frame and posWs agree";
  EXPECT_TRUE(V3dNear(tf->rwMatrixPtr->at, RwV3d{0.0f, 0.0f, -2.0f}))
      << "the read recomposes the child from parent space, which carries its scale";

  ASSERT_EQ(Run("VkgTransformPosWsSet(64, 20, 0, 0) VkgTransformSync(65) return VkgTransformPosWsGet(65)"),
            3);
  EXPECT_TRUE(V3dNear(Vec(1), RwV3d{23.0f, 3.0f, -4.0f})) << "the child follows its moved parent";
  EXPECT_TRUE(V3dNear(tf->rwMatrixPtr->pos, Vec(1)));
  ASSERT_EQ(Run("return VkgTransformParentGuidGet(65)"), 1);
  EXPECT_EQ(lua_tonumber(VkiScriptStateGet(), 1), 64.0);
  VkeWorldMbrUnload(0x41);
  EXPECT_EQ(VkiWorldMbrGet(0x40), nullptr);
}

// A placement block cut short fails the load, and nothing of it stays registered.
TEST_F(TransformDisc, ShortPlacementFailsTheLoad) {
  MbrMember m(kPlacedModule);
  m.Record(kPlacedModule).U32(0x42).S32(-1).Append(MbrData(VKI_SPATIAL_IO_SIZE - 4, 0));
  WriteMember(0x42, m.Bytes());
  VkeWorldMbrLoad(0x42);
  EXPECT_EQ(VkiWorldMbrGet(0x42), nullptr);
  EXPECT_NE(VkeShellShutdownCheck(), 0);
}

}  // namespace

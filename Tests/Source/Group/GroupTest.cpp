// Groups and packages: registration, member look-ups, embedded loads and their failures.
#include <gtest/gtest.h>

#include "Lua/lua.h"
#include "Platform/RtFs/RtFsHost.h"
#include "Source/Script/Script.h"
#include "Source/Group/Group.h"
#include "Source/Rtti/Rtti.h"
#include "Source/Shell/Shell.h"
#include "Tests/Support/LuaChunk.h"
#include "Tests/Support/MemberBytes.h"
#include "Tools/MbrWriter/MbrCore.h"

namespace {

// A group record of any kind byte, to write the kinds the writer does not.
void GroupIo(MbrMember& m, uint8_t id, uint32_t guid, int32_t qty) {
  m.Record(VKE_MODULE_ID_GROUP).U8(id).U32(guid).S32(-1).S32(qty);
}

// A type member with no parent: the smallest member there is.
std::vector<uint8_t> Leaf(uint32_t guid) {
  MbrMember m(VKE_MODULE_ID_RTTI);
  MbrRttiRecord(m, guid, -1);
  return m.Bytes();
}

class GroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VkiWorldMbrDestroyAll();
    VkeShellModeSet(SHELL_MODE_RUN);
    VkiRttiModuleBoot();
    VkiGroupModuleBoot();
  }
  void TearDown() override { VkiWorldMbrDestroyAll(); }
};

TEST_F(GroupTest, GroupListsItsReferences) {
  ASSERT_NE(MemberBytesLoad(0x41, Leaf(0x41)), 0u);
  ASSERT_NE(MemberBytesLoad(0x42, Leaf(0x42)), 0u);
  MbrMember m(VKE_MODULE_ID_GROUP);
  m.RefList({0x41, 0x42});
  MbrGroupRecord(m, 0x40, -1, 2);
  ASSERT_EQ(MemberBytesLoad(0x40, m.Bytes()), 5u + 13 + 14);
  EXPECT_EQ(VkeGroupMbrQtyGet(0x40), 2);
  EXPECT_EQ(VkeGroupMbrGuidGet(0x40, 0), 0x41u);
  EXPECT_EQ(VkeGroupMbrGuidGet(0x40, 1), 0x42u);
  for (int32_t bad : {-1, 2, 100}) EXPECT_EQ(VkeGroupMbrGuidGet(0x40, bad), 0u) << bad;
  EXPECT_EQ(VkeGroupModuleIsObjChk(0x40), 1);
  EXPECT_EQ(VkeGroupIsPackagerChk(0x40), 0);
  EXPECT_EQ(VkeGroupModuleIsObjChk(0x41), 0);  // a member of another module
  EXPECT_EQ(VkeGroupMbrQtyGet(0x41), 0);
}

TEST_F(GroupTest, OtherKindsCreateNothing) {
  MbrMember m(VKE_MODULE_ID_GROUP);
  GroupIo(m, 7, 0x43, 1);
  EXPECT_EQ(MemberBytesLoad(0x43, m.Bytes()), 5u + 1 + 13);
  EXPECT_EQ(VkiWorldMbrGet(0x43), nullptr);
}

TEST_F(GroupTest, PackageLoadsItsEmbeddedMembersAndReleasesThemWhenDestroyed) {
  ASSERT_NE(MemberBytesLoad(0x52, Leaf(0x52)), 0u);  // already loaded: gains a reference
  MbrMember m(VKE_MODULE_ID_GROUP);
  MbrPackageRecord(m, 0x50, -1, {{0x51, Leaf(0x51)}, {0x52, Leaf(0x52)}});
  std::vector<uint8_t> pkg = m.Bytes();
  ASSERT_EQ(MemberBytesLoad(0x50, pkg), pkg.size());
  EXPECT_EQ(VkeGroupIsPackagerChk(0x50), 1);
  EXPECT_EQ(VkeGroupMbrQtyGet(0x50), 2);
  ASSERT_NE(VkiWorldMbrGet(0x51), nullptr);
  EXPECT_EQ(VkeWorldMbrRefCountGet(0x52), 2);
  VkiWorldMbrUnload(0x50);
  EXPECT_EQ(VkiWorldMbrGet(0x50), nullptr);
  EXPECT_EQ(VkeWorldMbrRefCountGet(0x52), 1);
  EXPECT_EQ(VkiWorldMbrGet(0x51), nullptr);  // its only reference was the package's
}

TEST_F(GroupTest, PackageCountsThatFail) {
  struct Case {
    int32_t qty;
    const char* why;
  } cases[] = {{0, "empty"}, {65536, "cut to 0"}, {-1, "65535 members, short read"}};
  for (const Case& c : cases) {
    MbrMember m(VKE_MODULE_ID_GROUP);
    MbrPackageRecordCounted(m, 0x60, -1, c.qty, {{0x61, Leaf(0x61)}});
    EXPECT_EQ(MemberBytesLoad(0x60, m.Bytes()), 0u) << c.why;
    EXPECT_EQ(VkiWorldMbrGet(0x60), nullptr) << c.why;
    VkeShellModeSet(SHELL_MODE_RUN);
  }
}

// A load script that declines member 0x82: the package of 0x81, 0x82 and 0x83 is incomplete, so it
// is not registered, while 0x81 and 0x83 stay loaded.
TEST_F(GroupTest, PackageWithADeclinedMemberIsNotRegistered) {
  VkiScriptModuleBoot();
  VkiScriptShellBoot();
  const std::string source = "function f0099(guid) return guid ~= 130 end";
  lua_State* L = VkiScriptStateGet();
  ASSERT_EQ(LuaSourceLoad(L, source, "=test"), 0);
  lua_call(L, 0, 0);
  VkeWorldMbrLoadCallbackScriptSet(0x99);
  MbrMember m(VKE_MODULE_ID_GROUP);
  MbrPackageRecord(m, 0x80, -1, {{0x81, Leaf(0x81)}, {0x82, Leaf(0x82)}, {0x83, Leaf(0x83)}});
  std::vector<uint8_t> pkg = m.Bytes();
  EXPECT_EQ(MemberBytesLoad(0x80, pkg), pkg.size());
  EXPECT_EQ(VkiWorldMbrGet(0x80), nullptr);
  EXPECT_NE(VkiWorldMbrGet(0x81), nullptr);
  EXPECT_EQ(VkiWorldMbrGet(0x82), nullptr);
  EXPECT_NE(VkiWorldMbrGet(0x83), nullptr);
  VkeWorldMbrLoadCallbackScriptSet(0);
  VkiWorldMbrDestroyAll();
  VkiScriptShellQuit();
}

// Through the disc: loading the group loads the members it references, and destroying it releases
// them again.
TEST_F(GroupTest, MembersLoadAndUnloadWithTheGroup) {
  const std::string dir = ::testing::TempDir() + "group_disc";
  MbrDisc disc(dir, false);
  for (uint32_t guid : {0x71u, 0x72u}) {
    MbrMember leaf(VKE_MODULE_ID_RTTI);
    MbrRttiRecord(leaf, guid, -1);
    ASSERT_TRUE(disc.Member(guid, leaf));
  }
  MbrMember group(VKE_MODULE_ID_GROUP);
  group.RefList({0x71, 0x72});
  MbrGroupRecord(group, 0x70, -1, 2);
  ASSERT_TRUE(disc.Member(0x70, group));
  RtFsHostRootSet(dir.c_str());
  VkeShellPlatformIdSet(4);  // without PATH.DAT member paths start with the platform name
  VkiWorldModuleBoot();      // opens the disc, and clears the callbacks: boot the modules again
  VkiRttiModuleBoot();
  VkiGroupModuleBoot();
  VkeWorldMbrLoad(0x70);
  ASSERT_EQ(VkeGroupMbrQtyGet(0x70), 2);
  EXPECT_NE(VkiWorldMbrGet(0x71), nullptr);
  EXPECT_NE(VkiWorldMbrGet(0x72), nullptr);
  VkeWorldMbrUnload(0x70);
  EXPECT_EQ(VkiWorldMbrGet(0x70), nullptr);
  EXPECT_EQ(VkiWorldMbrGet(0x71), nullptr);
  EXPECT_EQ(VkiWorldMbrGet(0x72), nullptr);
  VkiWorldModuleQuit();
  RtFsHostRootSet(nullptr);
}

}  // namespace

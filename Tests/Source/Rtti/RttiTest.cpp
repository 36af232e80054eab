// Type members: the is-a walk over loaded chains, broken chains and looping chains.
#include <gtest/gtest.h>

#include "Source/Rtti/Rtti.h"
#include "Source/Shell/Shell.h"
#include "Tests/Support/MemberBytes.h"
#include "Tools/MbrWriter/MbrCore.h"

namespace {

// A type member whose parent is given by identifier (through its one-entry reference list).
std::vector<uint8_t> TypeMember(uint32_t guid, uint32_t parent) {
  MbrMember m(VKE_MODULE_ID_RTTI);
  if (parent != 0) m.RefList({parent});
  MbrRttiRecord(m, guid, parent != 0 ? 0 : -1);
  return m.Bytes();
}

class RttiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VkiWorldMbrDestroyAll();
    VkeShellModeSet(SHELL_MODE_RUN);
    VkiRttiModuleBoot();
  }
  void TearDown() override { VkiWorldMbrDestroyAll(); }
};

TEST_F(RttiTest, ChainAnswersBothWaysAndBreaksWhereATypeIsMissing) {
  const uint32_t X = 0x10, Y = 0x11, Z = 0x12;
  ASSERT_EQ(MemberBytesLoad(X, TypeMember(X, 0)), 5u + 1 + 8);
  // Z names Y before Y loads, so Z holds no reference on it and Y can be unloaded alone.
  ASSERT_NE(MemberBytesLoad(Z, TypeMember(Z, Y)), 0u);
  ASSERT_NE(MemberBytesLoad(Y, TypeMember(Y, X)), 0u);
  EXPECT_EQ(VkeRttiGuidGet(Z), Y);
  EXPECT_EQ(VkiRttiMbrCk(X, Z), 1);
  EXPECT_EQ(VkiRttiMbrCk(Z, X), 0);
  EXPECT_EQ(VkiRttiMbrCk(Z, Z), 1);
  EXPECT_EQ(VkiRttiMbrCk(X, 0), 0);
  VkiWorldMbrUnload(Y);
  ASSERT_EQ(VkiWorldMbrGet(Y), nullptr);
  EXPECT_EQ(VkiRttiMbrCk(X, Z), 0);
  EXPECT_EQ(VkeRttiGuidGet(0x7F00), 0u);
  EXPECT_EQ(VkeRttiMbrCk(X, 0x7F00), 0);
}

TEST_F(RttiTest, LoopingChainEnds) {
  const uint32_t A = 0x20, B = 0x21, T = 0x22;
  ASSERT_NE(MemberBytesLoad(A, TypeMember(A, B)), 0u);  // B is not loaded yet: A's parent stays B
  ASSERT_NE(MemberBytesLoad(B, TypeMember(B, A)), 0u);
  ASSERT_NE(MemberBytesLoad(T, TypeMember(T, 0)), 0u);
  EXPECT_EQ(VkiRttiMbrCk(T, A), 0);
  EXPECT_EQ(VkiRttiMbrCk(B, A), 1);
}

TEST_F(RttiTest, ShortRecordFailsTheLoad) {
  MbrMember m(VKE_MODULE_ID_RTTI);
  m.Record(VKE_MODULE_ID_RTTI).U32(0x30);  // parent index missing
  EXPECT_EQ(MemberBytesLoad(0x30, m.Bytes()), 0u);
  EXPECT_EQ(VkiWorldMbrGet(0x30), nullptr);
}

}  // namespace

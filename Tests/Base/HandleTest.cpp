// Pointer handles: stale and foreign values resolve to null.
#include <gtest/gtest.h>

#include "Base/Handle.h"

// Checks that VkHandles gives out nonzero handles for pointers and resolves a handle to its
// pointer only until it is released. Each test builds its own table, so slot reuse carries over
// only between the calls within one test.
TEST(Handle, IssueResolveRelease) {
  VkHandles<int> table;
  int a = 1, b = 2;
  uint32_t ha = table.Issue(&a);
  uint32_t hb = table.Issue(&b);
  EXPECT_NE(ha, 0u);
  EXPECT_NE(ha, hb);
  EXPECT_EQ(table.Resolve(ha), &a);
  EXPECT_EQ(table.Resolve(hb), &b);
  EXPECT_EQ(table.Issue(nullptr), 0u);
  EXPECT_EQ(table.Resolve(0), nullptr);
  table.Release(ha);
  EXPECT_EQ(table.Resolve(ha), nullptr);
  EXPECT_EQ(table.LiveCount(), 1);
}

TEST(Handle, ReusedSlotDoesNotRevivePastHandle) {
  VkHandles<int> table;
  int a = 1, b = 2;
  uint32_t ha = table.Issue(&a);
  table.Release(ha);
  uint32_t hb = table.Issue(&b);  // takes the freed slot
  EXPECT_EQ(table.Resolve(ha), nullptr);
  EXPECT_EQ(table.Resolve(hb), &b);
  table.Release(ha);  // stale release leaves the new occupant alone
  EXPECT_EQ(table.Resolve(hb), &b);
}

TEST(Handle, ForeignValuesAndPointerRelease) {
  VkHandles<int> table;
  int a = 1;
  uint32_t h1 = table.Issue(&a);
  // The pointer is issued a second time so that ReleasePointer has to leave neither h1 nor h2
  // resolving.
  uint32_t h2 = table.Issue(&a);
  for (uint32_t junk : {0xFFFFFFFFu, 0x12345678u, h1 + 7, h1 ^ 0x00010000u}) {
    EXPECT_EQ(table.Resolve(junk), nullptr) << std::hex << junk;
  }
  table.ReleasePointer(&a);
  EXPECT_EQ(table.Resolve(h1), nullptr);
  EXPECT_EQ(table.Resolve(h2), nullptr);
  EXPECT_EQ(table.LiveCount(), 0);
}

TEST(Handle, HandlesStayExactAsScriptNumbers) {
  VkHandles<int> table;
  int a = 1;
  for (int i = 0; i < 1000; ++i) {
    uint32_t h = table.Issue(&a);
    // A float holds every integer up to 2^24 exactly, so a handle below that survives the trip
    // through a script number unchanged.
    EXPECT_LT(h, 1u << 24);
    EXPECT_EQ(static_cast<uint32_t>(static_cast<float>(h)), h);
    table.Release(h);
  }
}

// Virtual-memory and audio-memory stand-ins: the window mapping the engine heap relies on.
#include <gtest/gtest.h>

#include <cstring>

#include "Platform/Ar/Ar.h"
#include "Platform/Vm/Vm.h"

namespace {

// One process, one pager: the steps depend on each other, so they run as one test.
TEST(VmTest, WindowIsMappedOnceAndKeptWithinTheBackingStore) {
  EXPECT_EQ(VMAlloc(0x7E000000, 0x1000), nullptr) << "no pager before VMInit";
  VMInit(0x180000, ARGetBaseAddress(), 0xA00000);
  auto* base = static_cast<uint8_t*>(VMAlloc(0x7E000000, 0xA00000));
  ASSERT_NE(base, nullptr);
  base[0] = 1;
  base[0xA00000 - 1] = 2;
  EXPECT_EQ(VMAlloc(0x7E000000, 0xA00000), base) << "the same window, contents kept";
  EXPECT_EQ(base[0xA00000 - 1], 2);
  EXPECT_EQ(VMAlloc(0x7E000000, 0xA00001), nullptr) << "larger than the window mapped there";
  EXPECT_EQ(VMAlloc(0x7F000000, 16), nullptr) << "the backing store is used up";
  EXPECT_EQ(VMAlloc(0x7F000000, 0), nullptr);
}

TEST(ArTest, BaseIsAConstantBeforeAndAfterInit) {
  uint32_t before = ARGetBaseAddress();
  EXPECT_EQ(ARInit(nullptr, 0), before);
  EXPECT_EQ(ARGetBaseAddress(), before);
  EXPECT_GT(ARHostInitCount(), 0);
  EXPECT_GT(ARGetSize(), before + 0xA00000) << "room for the audio allocator after the heap";
}

}  // namespace

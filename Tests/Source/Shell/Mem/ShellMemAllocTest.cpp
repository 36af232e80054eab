// Engine heap allocator: boot, size classes, best fit and split, merging, realloc, bad pointers.
#include <cstring>

#include "Platform/Ar/Ar.h"
#include "ShellMemTestUtil.h"

namespace {

// Drives the engine heap through malloc, calloc, realloc and free, then compares block headers,
// the pool's counters and the free list with exact values. The first allocation boots the heap
// with one free block at offset 0x290, and the expected addresses and sizes follow from that known
// start. A block is a 16-byte header plus its body, and its size counts both. The free list reads
// as pairs of offset and size in address order.
constexpr uint32_t kHeapSize = SHELL_MEM_WINDOW_SIZE - 0x290;  // 10,485,104

using ShellMemAllocTest = ShellMemFixture;

TEST_F(ShellMemAllocTest, FirstAllocationBootsOneFreeBlockAfterThePoolHeader) {
  EXPECT_EQ(shellMemPoolHdrPtr, nullptr);
  // The allocation triggers the boot, and its release merges the block back, so the list is whole
  // again when it is examined.
  VkiShellMemFree(VkiShellMemMalloc(1));
  ASSERT_NE(shellMemPoolHdrPtr, nullptr);
  EXPECT_EQ(Pool().heapSize, kHeapSize);
  EXPECT_EQ(Pool().allocatedQty, 0u);
  EXPECT_EQ(Pool().allocatedBytes, 0u);
  EXPECT_EQ(FreeList(), (std::vector<std::pair<uint32_t, uint32_t>>{{0x290, kHeapSize}}));
}

// The address must not depend on the heap having booted, so it is read on both sides of the first
// allocation.
TEST_F(ShellMemAllocTest, AramEndIsBasePlusWindowBeforeAndAfterBoot) {
  EXPECT_EQ(VkeShellMemVmAramEndAddrGet(), ARGetBaseAddress() + 0xA00000);
  VkiShellMemFree(VkiShellMemMalloc(1));
  EXPECT_EQ(VkeShellMemVmAramEndAddrGet(), ARGetBaseAddress() + 0xA00000);
}

TEST_F(ShellMemAllocTest, RequestsRoundToBlocksWithTheHeader) {
  // Block size is the request plus 16, rounded up to 16: 17 + 16 = 33 gives 48, and 4081 + 16 =
  // 4097 gives 4112. A request of 0 still gets a block, made of the header alone.
  const struct {
    uint32_t bytes, block;
  } cases[] = {{0, 16}, {1, 32}, {16, 32}, {17, 48}, {100, 128}, {4080, 4096}, {4081, 4112}};
  for (const auto& c : cases) {
    void* p = VkiShellMemMalloc(c.bytes);
    ASSERT_NE(p, nullptr) << c.bytes;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << c.bytes;
    EXPECT_EQ(Hdr(p)->size, c.block) << c.bytes;
    // Ofs gives the offset of the block's header, not of the pointer handed out, which lies 16
    // bytes further on.
    EXPECT_EQ(Ofs(p), 0x290u) << "a fresh heap hands out its first block first";
    VkiShellMemFree(p);
  }
}

TEST_F(ShellMemAllocTest, BlocksCarryTheCurrentOwnerTag) {
  Owner(0x1234, 17);
  void* a = VkiShellMemMalloc(8);
  Owner(0x0042, 58);
  void* b = VkiShellMemCalloc(2, 8);
  EXPECT_EQ(Hdr(a)->guidObj, 0x1234u);
  EXPECT_EQ(Hdr(a)->module, 17u);
  EXPECT_EQ(Hdr(b)->guidObj, 0x42u);
  EXPECT_EQ(Hdr(b)->module, 58u);
  EXPECT_EQ(Pool().allocatedQty, 2u);
  // Whole blocks are counted, not requests: 8 + 16 rounds up to 32, and 2 * 8 + 16 is 32.
  EXPECT_EQ(Pool().allocatedBytes, 32u + 32u);
  VkiShellMemFree(a);
  VkiShellMemFree(b);
}

// Holes carved by allocating neighbours and freeing some of them; guards keep holes apart.
TEST_F(ShellMemAllocTest, BestFitTakesTheSmallestHoleAndTheLowerOfEqualOnes) {
  void* big = VkiShellMemMalloc(200);
  void* g1 = VkiShellMemMalloc(0);
  void* eq1 = VkiShellMemMalloc(100);
  void* g2 = VkiShellMemMalloc(0);
  void* eq2 = VkiShellMemMalloc(100);
  void* g3 = VkiShellMemMalloc(0);
  void* tail = VkiShellMemMalloc(300);
  void* g4 = VkiShellMemMalloc(0);
  // The holes are 224, 128, 128 and 320 bytes. eq2 goes back before eq1, so serving the oldest
  // release first would give the wrong answer below.
  for (void* p : {big, eq2, eq1, tail}) VkiShellMemFree(p);
  EXPECT_EQ(VkiShellMemMalloc(100), eq1) << "lower of two equal holes, not the first fit";
  EXPECT_EQ(VkiShellMemMalloc(100), eq2);
  // 250 + 16 rounds up to 272, too much for the 224-byte hole, so the 320-byte one is the closest
  // fit.
  EXPECT_EQ(VkiShellMemMalloc(250), tail) << "the whole list is walked past the big hole";
  for (void* p : {big, g1, eq1, g2, eq2, g3, tail, g4}) VkiShellMemFree(p);
}

TEST_F(ShellMemAllocTest, SplitsOnlyWhenThirtyTwoBytesWouldRemain) {
  void* hole16 = VkiShellMemMalloc(48);  // 64-byte block: need 48 + 16
  void* g1 = VkiShellMemMalloc(0);
  void* hole32 = VkiShellMemMalloc(64);  // 80-byte block: need 48 + 32
  void* g2 = VkiShellMemMalloc(0);
  VkiShellMemFree(hole16);
  VkiShellMemFree(hole32);
  void* whole = VkiShellMemMalloc(32);
  EXPECT_EQ(whole, hole16);
  EXPECT_EQ(Hdr(whole)->size, 64u) << "a 16-byte remainder goes along with the block";
  void* split = VkiShellMemMalloc(32);
  EXPECT_EQ(split, hole32);
  EXPECT_EQ(Hdr(split)->size, 48u);
  // The first hole was taken whole, so the lowest free block is now what the split left: 80 - 48 =
  // 32 bytes.
  EXPECT_EQ(FreeList().front(), (std::pair<uint32_t, uint32_t>{Ofs(split) + 48, 32}));
  for (void* p : {whole, g1, split, g2}) VkiShellMemFree(p);
}

TEST_F(ShellMemAllocTest, ReleasesMergeWithBothFreeNeighbours) {
  // Between them the orders join a block to the one above, to the one below, and, in {0, 2, 1}, to
  // both in a single release.
  const int orders[][3] = {{1, 0, 2}, {0, 2, 1}, {2, 1, 0}, {0, 1, 2}};
  for (const auto& order : orders) {
    // Braced initialisers run left to right, so b[0] is the lowest block; the sizes are 64, 128
    // and 32.
    void* b[3] = {VkiShellMemMalloc(40), VkiShellMemMalloc(100), VkiShellMemMalloc(10)};
    void* guard = VkiShellMemMalloc(0);
    uint32_t start = Ofs(b[0]), sum = Hdr(b[0])->size + Hdr(b[1])->size + Hdr(b[2])->size;
    for (int i : order) {
      VkiShellMemFree(b[i]);
      ASSERT_EQ(ShellMemCheck(), nullptr);
    }
    auto list = FreeList();
    // One entry is the merged hole, the other the rest of the heap beyond the guard.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], (std::pair<uint32_t, uint32_t>{start, sum}));
    VkiShellMemFree(guard);
    EXPECT_EQ(FreeList().size(), 1u);
  }
}

// The free block before a release may lie megabytes below it, past whole stretches of the index.
TEST_F(ShellMemAllocTest, ReleaseLinksAfterAFreeBlockFarBelow) {
  void* low = VkiShellMemMalloc(100);
  void* g1 = VkiShellMemMalloc(0);
  void* big = VkiShellMemMalloc(6 * 1024 * 1024);
  void* mid = VkiShellMemMalloc(100);
  void* g2 = VkiShellMemMalloc(0);
  VkiShellMemFree(low);
  VkiShellMemFree(mid);
  auto list = FreeList();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].first, Ofs(low));
  EXPECT_EQ(list[1].first, Ofs(mid));
  EXPECT_EQ(VkiShellMemMalloc(100), low) << "equal holes: the lower one";
  // mid is left out because it is still free; these releases join it to its neighbours.
  for (void* p : {g1, big, g2, low}) VkiShellMemFree(p);
  EXPECT_EQ(FreeList().size(), 1u);
}

TEST_F(ShellMemAllocTest, WholeHeapCanBeTakenAndGivenBack) {
  // With its header this is exactly the one free block, so nothing remains to split off.
  void* all = VkiShellMemMalloc(kHeapSize - 16);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(Pool().freeListPtr, 0u);
  EXPECT_EQ(VkiShellMemMalloc(0), nullptr) << "an empty free list has nothing to give";
  VkiShellMemFree(all);
  EXPECT_EQ(FreeList(), (std::vector<std::pair<uint32_t, uint32_t>>{{0x290, kHeapSize}}));
}

TEST_F(ShellMemAllocTest, OversizedRequestsFailWithoutWrapping) {
  void* keep = VkiShellMemMalloc(10);
  // The first size is one byte too many for the heap. The last three wrap in 32 bits once header
  // and rounding are added: 0xFFFFFFE1 + 16 + 15 is 0, which would pass for a tiny request.
  for (uint32_t bytes : {kHeapSize - 15, kHeapSize, 0xFFFFFFE1u, 0xFFFFFFF0u, 0xFFFFFFFFu}) {
    EXPECT_EQ(VkiShellMemMalloc(bytes), nullptr) << bytes;
    EXPECT_EQ(VkiShellMemRealloc(keep, bytes), nullptr) << bytes;
  }
  EXPECT_EQ(VkiShellMemCalloc(0x10000, 0x10000), nullptr) << "the product overflows 32 bits";
  // Here the product wraps to 2, not 0, so checking for a zero product would not catch it.
  EXPECT_EQ(VkiShellMemCalloc(0x80000001u, 2), nullptr);
  EXPECT_EQ(Pool().allocatedQty, 1u);
  VkiShellMemFree(keep);
}

TEST_F(ShellMemAllocTest, CallocZeroesReusedMemory) {
  void* dirty = VkiShellMemMalloc(64);
  std::memset(dirty, 0xAB, 64);
  VkiShellMemFree(dirty);
  auto* p = static_cast<uint8_t*>(VkiShellMemCalloc(6, 10));
  // Without the same block back, the zero check could pass on memory that was never dirtied.
  ASSERT_EQ(static_cast<void*>(p), dirty);
  for (int i = 0; i < 60; ++i) ASSERT_EQ(p[i], 0) << i;
  VkiShellMemFree(p);
}

// A block stays when the new size fits and fewer than 32 bytes would be left over. From 100 (block
// 128), 81 needs 112 and wastes 16, so it stays; 80 needs 96 and wastes 32, so it moves; 113 needs
// 144 and must move.
TEST_F(ShellMemAllocTest, ReallocStaysInPlaceOnlyWhenLittleWouldBeWasted) {
  const struct {
    uint32_t first, bytes;
    bool same;
  } cases[] = {
      {100, 112, true}, {100, 81, true}, {100, 80, false}, {100, 113, false}, {100, 0, false},
      {0, 0, true},     {0, 1, false},   {1, 16, true},    {1, 0, true},      {1, 17, false},
      {32, 1, true},    {32, 0, false},  {32, 17, true},
  };
  for (const auto& c : cases) {
    Owner(0x77, 9);
    auto* p = static_cast<uint8_t*>(VkiShellMemMalloc(c.first));
    uint32_t room = Hdr(p)->size - 16;
    for (uint32_t i = 0; i < room; ++i) p[i] = static_cast<uint8_t>(i * 7 + 1);
    // A different current owner makes a moved block that took the new tag stand out.
    Owner(0x99, 3);
    auto* q = static_cast<uint8_t*>(VkiShellMemRealloc(p, c.bytes));
    // Shrinking to 0 also returns a live block; it does not act as a release.
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q == p, c.same) << c.first << " -> " << c.bytes;
    EXPECT_EQ(Hdr(q)->guidObj, 0x77u) << "the owner tag survives a move";
    EXPECT_EQ(Hdr(q)->module, 9u);
    uint32_t kept = c.bytes < room ? c.bytes : room;
    for (uint32_t i = 0; i < kept; ++i) ASSERT_EQ(q[i], static_cast<uint8_t>(i * 7 + 1)) << i;
    EXPECT_EQ(Pool().allocatedQty, 1u);
    VkiShellMemFree(q);
  }
}

TEST_F(ShellMemAllocTest, ReallocOfNullAllocatesAndFailureKeepsTheOldBlock) {
  Owner(5, 6);
  void* p = VkiShellMemRealloc(nullptr, 20);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Hdr(p)->module, 6u);
  std::memset(p, 0x5A, 20);
  EXPECT_EQ(VkiShellMemRealloc(p, kHeapSize), nullptr);
  EXPECT_EQ(static_cast<uint8_t*>(p)[19], 0x5A);
  EXPECT_EQ(VkiShellMemRealloc(p, 20), p) << "still live";
  VkiShellMemFree(p);
}

// Pointers that are not a live block's user pointer change nothing.
TEST_F(ShellMemAllocTest, UnknownPointersAreIgnored) {
  auto* a = static_cast<uint8_t*>(VkiShellMemMalloc(64));
  void* freed = VkiShellMemMalloc(64);
  VkiShellMemFree(freed);
  int onStack = 0;
  void* sys = std::malloc(32);
  uint8_t* base = shellMemWindowBase;
  // Pointers inside a live block, at its header, into free space, outside the window and at the
  // window's edges.
  void* bad[] = {a + 16,
                 a + 1,
                 a - 16,
                 freed,
                 &onStack,
                 sys,
                 base,
                 base + 16,
                 base + 0x290,
                 base + SHELL_MEM_WINDOW_SIZE,
                 base + SHELL_MEM_WINDOW_SIZE - 16};
  for (void* p : bad) {
    VkiShellMemFree(p);
    EXPECT_EQ(VkiShellMemRealloc(p, 8), nullptr);
    EXPECT_EQ(ShellMemCheck(), nullptr);
    EXPECT_EQ(Pool().allocatedQty, 1u);
  }
  VkiShellMemFree(a);
  // The block is no longer live, so this second release must leave the count at 0.
  VkiShellMemFree(a);
  EXPECT_EQ(Pool().allocatedQty, 0u);
  VkiShellMemFree(nullptr);
  std::free(sys);
}

TEST_F(ShellMemAllocTest, ReleaseBeforeBootIsIgnored) {
  int x = 0;
  // Only an allocation boots the heap; a release or a realloc of an unknown pointer must not.
  VkiShellMemFree(&x);
  EXPECT_EQ(VkiShellMemRealloc(&x, 4), nullptr);
  EXPECT_EQ(shellMemPoolHdrPtr, nullptr);
}

#if defined(__SANITIZE_ADDRESS__)
// Engine-heap memory is not the sanitizer's own, so the heap marks released bodies itself.
TEST_F(ShellMemAllocTest, SanitizerCatchesUseAfterRelease) {
  // volatile keeps the compiler from dropping the writes, above all the one after the release.
  auto* p = static_cast<volatile uint8_t*>(VkiShellMemMalloc(64));
  p[63] = 1;
  VkiShellMemFree(const_cast<uint8_t*>(p));
  EXPECT_DEATH(p[0] = 2, "use-after-poison");
}
#endif

}  // namespace

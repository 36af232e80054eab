// Engine heap under a seeded random run of allocations, releases and reallocations, checked
// against a model of the live blocks after every step and against a walk of the free list for
// the block each allocation must take.
#include <algorithm>
#include <cstring>
#include <map>
#include <random>

#include "ShellMemTestUtil.h"

namespace {

struct Live_ {
  uint32_t bytes;  // requested
  uint8_t fill;    // every requested byte holds this
  uint32_t guid;
};

class ShellMemStressTest : public ShellMemFixture {
 protected:
  std::mt19937 rng{20240611};
  std::map<uint8_t*, Live_> live;  // by address, so neighbours are easy to compare
  uint8_t nextFill = 1;
  uint32_t nextGuid = 1;

  uint32_t Size() {
    uint32_t r = rng() % 100;
    if (r < 80) return rng() % 257;       // small records
    if (r < 98) return rng() % 8192;      // arrays
    return 65536 + rng() % (256 * 1024);  // a few large arrays
  }

  void Fill(uint8_t* p, uint32_t bytes, uint32_t guid) {
    Live_ rec{bytes, nextFill++, guid};
    if (nextFill == 0) nextFill = 1;
    std::memset(p, rec.fill, bytes);
    live[p] = rec;
  }

  static bool Intact(uint8_t* p, const Live_& rec, uint32_t upTo) {
    for (uint32_t i = 0; i < upTo; ++i) {
      if (p[i] != rec.fill) return false;
    }
    return true;
  }

  uint8_t* Pick() {
    auto it = live.begin();
    std::advance(it, rng() % live.size());
    return it->first;
  }

  // The block the rule picks, found the slow way: every free block on the list, the smallest that
  // holds the request with its header, the lower of equal ones.
  static uint32_t BestFitByWalk(uint32_t bytes) {
    uint32_t need = (bytes + SHELL_MEM_HDR_SIZE + SHELL_MEM_ALIGN - 1) & ~(SHELL_MEM_ALIGN - 1), best = 0;
    uint32_t bestSize = UINT32_MAX;
    if (shellMemPoolHdrPtr == nullptr) return SHELL_MEM_FIRST_BLOCK_OFS;  // the first request boots the heap
    for (const auto& [ofs, size] : FreeList()) {
      if (size >= need && (size < bestSize || (size == bestSize && ofs < best))) best = ofs, bestSize = size;
    }
    return best;
  }

  void Alloc() {
    uint32_t bytes = Size(), guid = nextGuid++;
    Owner(guid, guid % 60);
    uint32_t expected = BestFitByWalk(bytes);
    auto* p = static_cast<uint8_t*>(rng() % 4 == 0 ? VkiShellMemCalloc(1, bytes) : VkiShellMemMalloc(bytes));
    ASSERT_NE(p, nullptr) << "the run stays well below the heap size";
    ASSERT_EQ(Ofs(p), expected) << "the smallest fitting block, the lower of equal ones";
    ASSERT_EQ(Hdr(p)->guidObj, guid);
    ASSERT_EQ(Hdr(p)->module, guid % 60);
    Fill(p, bytes, guid);
  }

  void Free() {
    uint8_t* p = Pick();
    ASSERT_TRUE(Intact(p, live[p], live[p].bytes));
    VkiShellMemFree(p);
    live.erase(p);
  }

  void Realloc() {
    uint8_t* p = Pick();
    Live_ old = live[p];
    uint32_t bytes = Size();
    Owner(0xFFFF, 1);
    auto* q = static_cast<uint8_t*>(VkiShellMemRealloc(p, bytes));
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(Hdr(q)->guidObj, old.guid) << "the owner tag survives a move";
    ASSERT_TRUE(Intact(q, old, std::min(bytes, old.bytes)));
    live.erase(p);
    Fill(q, bytes, old.guid);
  }

  // Every live block is where the model says, inside its own block, and clear of its neighbour.
  void ModelCheck() {
    ASSERT_EQ(Pool().allocatedQty, live.size());
    uint8_t* prevEnd = nullptr;
    for (const auto& [p, rec] : live) {
      ASSERT_GE(Hdr(p)->size, rec.bytes + 16);
      ASSERT_TRUE(prevEnd == nullptr || reinterpret_cast<uint8_t*>(Hdr(p)) >= prevEnd);
      prevEnd = reinterpret_cast<uint8_t*>(Hdr(p)) + Hdr(p)->size;
    }
  }
};

TEST_F(ShellMemStressTest, RandomRunKeepsEveryInvariant) {
  for (int step = 0; step < 6000; ++step) {
    uint32_t op = rng() % 10;
    bool grow = live.size() < 40 || (live.size() < 400 && op < 5);
    if (grow) {
      Alloc();
    } else if (op < 8) {
      Free();
    } else {
      Realloc();
    }
    if (HasFatalFailure()) return;
    ASSERT_EQ(ShellMemCheck(), nullptr) << "step " << step;
    ModelCheck();
    if (HasFatalFailure()) return;
  }
  while (!live.empty()) Free();
  EXPECT_EQ(FreeList().size(), 1u) << "everything merges back into one block";
  EXPECT_EQ(Pool().allocatedBytes, 0u);
}

}  // namespace

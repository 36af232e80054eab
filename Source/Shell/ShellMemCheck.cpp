// The engine heap's consistency check and the test reset (test support, not on any hot path).
#include <set>

#include "Source/Shell/ShellMemIndex.h"
#include "Source/Shell/ShellMemLocal.h"

namespace {

// Block starts are multiples of the alignment and never lie below the first block's offset. Both
// list walks test this before reading a header, so a corrupt link is reported instead of followed.
bool ShellMemOfsValid(ShellMemOfs ofs) {
  return ofs >= SHELL_MEM_FIRST_BLOCK_OFS && ofs < SHELL_MEM_WINDOW_SIZE && ofs % SHELL_MEM_ALIGN == 0;
}

// The free list: in bounds, ascending, never two neighbours; collects its blocks.
const char* ShellMemFreeListCheck(std::set<ShellMemOfs>* freeSet, uint64_t* freeBytes) {
  ShellMemOfs prevEnd = 0, prevStart = 0;
  for (ShellMemOfs cur = shellMemPoolHdrPtr->freeListPtr; cur != 0;) {
    if (!ShellMemOfsValid(cur)) return "free block outside the window";
    // Strictly rising offsets also guarantee that the walk ends, even if the links form a loop.
    if (cur < prevEnd) return "free list out of address order";
    // Release merges touching free blocks, so a block at 0x1000 of size 0x40 must not be followed
    // by a free one at 0x1040.
    if (cur == prevEnd) return "two adjacent free blocks";
    const ShellMemBlockHdrRec* blk = ShellMemBlockAt(cur);
    // Subtracting from the window size avoids the 32-bit wrap that cur + size could suffer with a
    // corrupt size.
    if (blk->size > SHELL_MEM_WINDOW_SIZE - cur) return "free block runs past the window";
    if (ShellMemIndexFreePrev(cur) != prevStart) return "index back link differs from the free list";
    // The lookup is made from both edges: below its start it must find the previous list entry (0
    // for the head), below its end the block itself.
    if (!ShellMemIndexFreeIs(cur) || ShellMemIndexFreeBelow(cur) != prevStart ||
        ShellMemIndexFreeBelow(cur + blk->size) != cur) {
      return "index free marks differ from the free list";
    }
    freeSet->insert(cur);
    *freeBytes += blk->size;
    prevEnd = cur + blk->size;
    prevStart = cur;
    cur = blk->nextBlockHdrPtr;
  }
  return nullptr;
}

// The allocated lists: every block in bounds, in its own bucket, listed once.
const char* ShellMemBucketsCheck(std::set<ShellMemOfs>* allocSet, uint64_t* allocBytes) {
  for (int b = 0; b < SHELL_MEM_BUCKET_QTY; ++b) {
    for (ShellMemOfs cur = shellMemPoolHdrPtr->allocListArr[b], prev = 0; cur != 0;) {
      if (!ShellMemOfsValid(cur)) return "allocated block outside the window";
      if ((cur >> SHELL_MEM_BUCKET_SHIFT) != static_cast<uint32_t>(b)) return "block in the wrong bucket";
      // A failed insert also stops a looped list, and catches a block shared by two buckets.
      if (!allocSet->insert(cur).second) return "block listed twice";
      if (ShellMemIndexLivePrev(cur) != prev) return "index back link differs from the bucket list";
      prev = cur;
      *allocBytes += ShellMemBlockAt(cur)->size;
      cur = ShellMemBlockAt(cur)->nextBlockHdrPtr;
    }
  }
  return nullptr;
}

// Blocks laid end to end from the first one reach the window end, each free or allocated.
const char* ShellMemTilingCheck(const std::set<ShellMemOfs>& freeSet, const std::set<ShellMemOfs>& allocSet) {
  size_t seen = 0;
  ShellMemOfs ofs = SHELL_MEM_FIRST_BLOCK_OFS;
  while (ofs < SHELL_MEM_WINDOW_SIZE) {
    uint32_t size = ShellMemBlockAt(ofs)->size;
    // Rejecting sizes below a header, zero included, keeps the walk moving forward.
    if (size < SHELL_MEM_HDR_SIZE || size % SHELL_MEM_ALIGN != 0) return "bad block size";
    if (size > SHELL_MEM_WINDOW_SIZE - ofs) return "block runs past the window";
    bool isFree = freeSet.count(ofs) != 0, isLive = allocSet.count(ofs) != 0;
    // Equal flags mean the block is on neither list or on both.
    if (isFree == isLive) return "block neither free nor allocated";
    if (ShellMemIndexFreeIs(ofs) != isFree || ShellMemIndexLiveIs(ofs) != isLive) return "index disagrees";
    ++seen;
    ofs += size;
  }
  // Each step matched exactly one set entry, so a surplus entry is an offset inside some block's
  // body.
  if (seen != freeSet.size() + allocSet.size()) return "listed block off the tiling";
  // The free count comes back as UINT32_MAX when the index's summaries, size array or classes
  // disagree, which fails this comparison too.
  bool indexExact =
      ShellMemIndexCount(false) == freeSet.size() && ShellMemIndexCount(true) == allocSet.size();
  return indexExact ? nullptr : "index marks a start that is no block";
}

}  // namespace

// Returns null for a consistent or not yet booted heap, otherwise the text of the first failure.
// The lists go first because the tiling walk needs their sets.
const char* ShellMemCheck() {
  if (shellMemPoolHdrPtr == nullptr) return nullptr;
  std::set<ShellMemOfs> freeSet, allocSet;
  uint64_t freeBytes = 0, allocBytes = 0;
  const ShellMemPoolHdrRec& pool = *shellMemPoolHdrPtr;
  if (const char* err = ShellMemFreeListCheck(&freeSet, &freeBytes)) return err;
  if (const char* err = ShellMemBucketsCheck(&allocSet, &allocBytes)) return err;
  if (allocBytes != pool.allocatedBytes) return "allocatedBytes differs from the blocks";
  if (allocSet.size() != pool.allocatedQty) return "allocatedQty differs from the blocks";
  // Sizes include headers on both sides, so free and allocated bytes together equal the heap size
  // set at boot.
  if (allocBytes + freeBytes != pool.heapSize) return "blocks do not add up to the heap size";
  return ShellMemTilingCheck(freeSet, allocSet);
}

// The engine heap's host-side indexes, inline because every allocation and release goes through
// them: live and free block starts, the live blocks' back links on their bucket lists, and the
// free blocks ordered by size then address. They live outside the window, so the console layout
// is untouched, and change no choice the lists would make; they only spare the walks.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "Source/Shell/ShellMemLocal.h"

// One entry per 16-byte granule of the window, i.e. per possible block start.
constexpr uint32_t SHELL_MEM_GRANULE_QTY = SHELL_MEM_WINDOW_SIZE / SHELL_MEM_ALIGN;
// Free blocks alternate with allocated ones at worst, so at most half the granules start one.
constexpr uint32_t SHELL_MEM_FREE_MAX = SHELL_MEM_GRANULE_QTY / 2 + 1;

inline uint32_t ShellMemGranule(ShellMemOfs ofs) {
  return ofs / SHELL_MEM_ALIGN;
}

// Highest set bit of word below bit `below` (64 = the whole word), or -1.
inline int ShellMemWordHighest(uint64_t word, uint32_t below) {
  if (below < 64) word &= (uint64_t{1} << below) - 1;
  return word == 0 ? -1 : 63 - std::countl_zero(word);
}

// ===================== Granule bit sets

// One bit per granule, with two summary levels (a bit per non-empty word below) so the nearest
// set bit below a granule is found in a few word tests.
struct ShellMemBits_ {
  static constexpr uint32_t kWordQty = SHELL_MEM_GRANULE_QTY / 64;
  static constexpr uint32_t kQty[3] = {kWordQty, (kWordQty + 63) / 64, (kWordQty + 4095) / 4096};
  uint64_t l0[kQty[0]], l1[kQty[1]], l2[kQty[2]];

  uint64_t* Level(int lvl) { return lvl == 0 ? l0 : lvl == 1 ? l1 : l2; }
  bool Get(uint32_t g) const { return (l0[g / 64] >> (g % 64)) & 1; }

  // A word that already had a bit set is already marked on the level above.
  void Set(uint32_t g) {
    for (int lvl = 0; lvl < 3; ++lvl, g /= 64) {
      uint64_t& word = Level(lvl)[g / 64];
      uint64_t old = word;
      word |= uint64_t{1} << (g % 64);
      if (old != 0) return;
    }
  }

  void Clear(uint32_t g) {
    for (int lvl = 0; lvl < 3; ++lvl, g /= 64) {
      uint64_t& word = Level(lvl)[g / 64];
      word &= ~(uint64_t{1} << (g % 64));
      if (word != 0) return;
    }
  }

  // The highest set index below i on level lvl, or -1.
  int64_t Below(int lvl, uint32_t i) {
    uint64_t* bits = Level(lvl);
    uint32_t w = i / 64;
    int b = ShellMemWordHighest(bits[w], i % 64);
    if (b >= 0) return int64_t{w} * 64 + b;
    int64_t u = -1;
    if (lvl < 2) {
      u = Below(lvl + 1, w);
    } else {
      while (u < 0 && w-- > 0) u = bits[w] != 0 ? int64_t{w} : int64_t{-1};
    }
    return u < 0 ? -1 : u * 64 + ShellMemWordHighest(bits[u], 64);
  }
};

extern ShellMemBits_ shellMemLiveBits;
extern ShellMemBits_ shellMemFreeBits;
// A block is live or free, never both, so one back link serves the list it is on: its bucket's
// list while live, the free list while free; 0 at the head.
extern ShellMemOfs shellMemPrev[SHELL_MEM_GRANULE_QTY];
extern ShellMemOfs shellMemFreeEnd[SHELL_MEM_GRANULE_QTY + 1];  // at a free block's end: its start
extern uint64_t shellMemBySize[SHELL_MEM_FREE_MAX];             // size << 32 | offset, ascending
extern uint32_t shellMemBySizeQty;
// Where the index last found or placed a key: the carve after a best fit, and the run of merges
// that grows one hole while a member unloads, look there first.
extern uint32_t shellMemFitAt;

// ===================== Free blocks by size

inline uint64_t ShellMemSizeKey(ShellMemOfs ofs, uint32_t size) {
  return static_cast<uint64_t>(size) << 32 | ofs;
}

// Branch-free halving down to a short run, then a count the compiler vectorises: the search
// costs its loads and no mispredictions.
inline uint32_t ShellMemSizeLowerBound(uint64_t key) {
  const uint64_t* base = shellMemBySize;
  uint32_t n = shellMemBySizeQty;
  for (; n > 16; n -= n / 2) base = base[n / 2 - 1] < key ? base + n / 2 : base;
  uint32_t below = 0;
  for (uint32_t i = 0; i < n; ++i) below += base[i] < key;
  return static_cast<uint32_t>(base - shellMemBySize) + below;
}

// The place of a key known to be on the index.
inline uint32_t ShellMemSizeFind(uint64_t key) {
  if (shellMemFitAt < shellMemBySizeQty && shellMemBySize[shellMemFitAt] == key) return shellMemFitAt;
  if (shellMemBySize[shellMemBySizeQty - 1] == key) return shellMemBySizeQty - 1;  // the tail block
  return ShellMemSizeLowerBound(key);
}

inline void ShellMemSizeInsert(uint64_t key) {
  uint32_t at = ShellMemSizeLowerBound(key);
  std::memmove(shellMemBySize + at + 1, shellMemBySize + at, (shellMemBySizeQty - at) * sizeof(uint64_t));
  shellMemBySize[at] = key;
  ++shellMemBySizeQty;
  shellMemFitAt = at;
}

inline void ShellMemSizeErase(uint64_t key) {
  uint32_t at = ShellMemSizeFind(key);
  std::memmove(shellMemBySize + at, shellMemBySize + at + 1, (shellMemBySizeQty - at - 1) * sizeof(uint64_t));
  --shellMemBySizeQty;
}

// Replace a key by another, sliding only the keys between the two places: a block that grows
// or shrinks a little (a hole as it is carved or merged) barely moves.
inline void ShellMemSizeRekey(uint64_t oldKey, uint64_t newKey) {
  uint32_t at = ShellMemSizeFind(oldKey);
  for (; at + 1 < shellMemBySizeQty && shellMemBySize[at + 1] < newKey; ++at)
    shellMemBySize[at] = shellMemBySize[at + 1];
  for (; at > 0 && shellMemBySize[at - 1] > newKey; --at) shellMemBySize[at] = shellMemBySize[at - 1];
  shellMemBySize[at] = newKey;
  shellMemFitAt = at;
}

// ===================== Free block starts

inline void ShellMemIndexFreeSet(ShellMemOfs ofs, uint32_t size) {
  shellMemFreeBits.Set(ShellMemGranule(ofs));
  shellMemFreeEnd[ShellMemGranule(ofs + size)] = ofs;
  ShellMemSizeInsert(ShellMemSizeKey(ofs, size));
}

inline void ShellMemIndexFreeClear(ShellMemOfs ofs, uint32_t size) {
  shellMemFreeBits.Clear(ShellMemGranule(ofs));
  ShellMemSizeErase(ShellMemSizeKey(ofs, size));
}

// A free block that changes start or size (carved, merged) keeps its place on the index.
inline void ShellMemIndexFreeMove(ShellMemOfs oldOfs, uint32_t oldSize, ShellMemOfs newOfs,
                                  uint32_t newSize) {
  if (newOfs != oldOfs) {
    shellMemFreeBits.Clear(ShellMemGranule(oldOfs));
    shellMemFreeBits.Set(ShellMemGranule(newOfs));
  }
  shellMemFreeEnd[ShellMemGranule(newOfs + newSize)] = newOfs;
  ShellMemSizeRekey(ShellMemSizeKey(oldOfs, oldSize), ShellMemSizeKey(newOfs, newSize));
}

// The smallest free block of at least need bytes, the lowest of equal ones; 0 when none fits.
inline ShellMemOfs ShellMemIndexBestFit(uint64_t need) {
  if (need > UINT32_MAX) return 0;
  shellMemFitAt = ShellMemSizeLowerBound(need << 32);
  return shellMemFitAt == shellMemBySizeQty ? 0 : static_cast<ShellMemOfs>(shellMemBySize[shellMemFitAt]);
}

inline bool ShellMemIndexFreeIs(ShellMemOfs ofs) {
  return ofs < SHELL_MEM_WINDOW_SIZE && shellMemFreeBits.Get(ShellMemGranule(ofs));
}

// The free block that ends exactly at ofs, or 0. An end mark outlives its block, so it counts
// only while it names a free block that still ends there.
inline ShellMemOfs ShellMemIndexFreeEndingAt(ShellMemOfs ofs) {
  ShellMemOfs start = shellMemFreeEnd[ShellMemGranule(ofs)];
  bool current = start != 0 && start < ofs && ShellMemIndexFreeIs(start);
  return current && start + ShellMemBlockAt(start)->size == ofs ? start : 0;
}

// A free block's predecessor on the free list (0 at the head).
inline ShellMemOfs ShellMemIndexFreePrev(ShellMemOfs ofs) {
  return shellMemPrev[ShellMemGranule(ofs)];
}

inline void ShellMemIndexFreePrevSet(ShellMemOfs ofs, ShellMemOfs prev) {
  shellMemPrev[ShellMemGranule(ofs)] = prev;
}

// The start of the nearest free block below ofs, or 0.
inline ShellMemOfs ShellMemIndexFreeBelow(ShellMemOfs ofs) {
  int64_t g = shellMemFreeBits.Below(0, ShellMemGranule(ofs));
  return g < 0 ? 0 : static_cast<ShellMemOfs>(g * SHELL_MEM_ALIGN);
}

// ===================== Live blocks on their bucket lists

inline ShellMemOfs& ShellMemBucketHead(ShellMemOfs ofs) {
  return shellMemPoolHdrPtr->allocListArr[ofs >> SHELL_MEM_BUCKET_SHIFT];
}

// Push an allocated block at the head of its bucket's list.
inline void ShellMemIndexLivePush(ShellMemBlockHdrRec* blk) {
  ShellMemOfs ofs = ShellMemOfsOf(blk), &head = ShellMemBucketHead(ofs);
  blk->nextBlockHdrPtr = head;
  if (head != 0) shellMemPrev[ShellMemGranule(head)] = ofs;
  shellMemPrev[ShellMemGranule(ofs)] = 0;
  head = ofs;
  shellMemLiveBits.Set(ShellMemGranule(ofs));
}

// A live block's predecessor on its bucket's list (0 at the head).
inline ShellMemOfs ShellMemIndexLivePrev(ShellMemOfs ofs) {
  return shellMemPrev[ShellMemGranule(ofs)];
}

inline bool ShellMemIndexLiveIs(ShellMemOfs ofs) {
  return shellMemLiveBits.Get(ShellMemGranule(ofs));
}

// Unlink a live block from its bucket's list; false when ofs is not a live block.
inline bool ShellMemIndexLiveUnlink(ShellMemOfs ofs) {
  if (!ShellMemIndexLiveIs(ofs)) return false;
  ShellMemOfs prev = shellMemPrev[ShellMemGranule(ofs)], next = ShellMemBlockAt(ofs)->nextBlockHdrPtr;
  if (prev == 0) {
    ShellMemBucketHead(ofs) = next;
  } else {
    ShellMemBlockAt(prev)->nextBlockHdrPtr = next;
  }
  if (next != 0) shellMemPrev[ShellMemGranule(next)] = prev;
  shellMemLiveBits.Clear(ShellMemGranule(ofs));
  return true;
}

// Empty indexes, for a fresh boot.
void ShellMemIndexReset();
// How many live (or free) block starts the index holds (for the consistency check); for free
// ones UINT32_MAX when the by-size order disagrees with the marks or the block sizes.
uint32_t ShellMemIndexCount(bool live);

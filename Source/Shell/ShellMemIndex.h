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

// Lowest and highest set bit of a word known to be non-zero: no fix-up for an empty word.
inline uint32_t ShellMemLowBit(uint64_t word) {
  return static_cast<uint32_t>(__builtin_ctzll(word));
}
inline uint32_t ShellMemHighBit(uint64_t word) {
  return 63 - static_cast<uint32_t>(__builtin_clzll(word));
}

// ===================== Granule bit sets

// One bit per granule, with a summary bit per non-empty word, so the nearest set bit below a
// granule is found in a few word tests. The 160 summary words span the window; a search that
// finds none below in its own summary word walks them, which the free set, dense where
// releases happen, seldom needs.
struct ShellMemBits_ {
  static constexpr uint32_t kWordQty = SHELL_MEM_GRANULE_QTY / 64;
  static constexpr uint32_t kSumQty = (kWordQty + 63) / 64;
  uint64_t l0[kWordQty], l1[kSumQty];

  bool Get(uint32_t g) const { return (l0[g / 64] >> (g % 64)) & 1; }

  // Setting the summary bit again costs less than asking whether it is set.
  void Set(uint32_t g) {
    l0[g / 64] |= uint64_t{1} << (g % 64);
    l1[g / 4096] |= uint64_t{1} << (g / 64 % 64);
  }

  // Without a branch: whether a word becomes empty is a coin toss under random release, and a
  // missed guess costs more than the summary word, which stays hot.
  void Clear(uint32_t g) {
    uint64_t w0 = l0[g / 64] &= ~(uint64_t{1} << (g % 64));
    l1[g / 4096] &= ~(uint64_t{w0 == 0} << (g / 64 % 64));
  }

  // The highest set index below granule g, or -1. Within the 64 words of g's summary word the
  // answer is picked without a branch (g's own word, else the nearest non-empty one below): that
  // is where it nearly always lies, and which of the two holds it is anyone's guess.
  int64_t Below(uint32_t g) const {
    uint32_t w0 = g / 64;
    uint64_t own = l0[w0] & ((uint64_t{1} << (g % 64)) - 1);
    uint64_t sum = l1[w0 / 64] & ((uint64_t{1} << (w0 % 64)) - 1);
    uint32_t near = w0 / 64 * 64 + ShellMemHighBit(sum | 1);
    uint32_t w = own != 0 ? w0 : near;
    uint64_t word = own != 0 ? own : l0[near];
    if ((own | sum) == 0) [[unlikely]]
      return BelowSum(w0 / 64);
    return int64_t{w} * 64 + ShellMemHighBit(word | 1);
  }

  // The highest set index under a summary word below s, or -1.
  int64_t BelowSum(uint32_t s) const {
    int64_t i = int64_t{s} - 1;
    while (i >= 0 && l1[i] == 0) --i;
    if (i < 0) return -1;
    uint32_t w = static_cast<uint32_t>(i) * 64 + ShellMemHighBit(l1[i]);
    return int64_t{w} * 64 + ShellMemHighBit(l0[w]);
  }
};

// One bit per granule and nothing more, for a set that is only ever asked about single granules.
struct ShellMemMarks_ {
  uint64_t l0[ShellMemBits_::kWordQty];

  bool Get(uint32_t g) const { return (l0[g / 64] >> (g % 64)) & 1; }
  void Set(uint32_t g) { l0[g / 64] |= uint64_t{1} << (g % 64); }
  void Clear(uint32_t g) { l0[g / 64] &= ~(uint64_t{1} << (g % 64)); }
};

// Live block starts: a release checks its pointer against them.
extern ShellMemMarks_ shellMemLiveBits;
extern ShellMemBits_ shellMemFreeBits;

// Per granule, the back link of the block starting there on the list that holds it: its bucket's
// list while live, the free list while free (0 at the head). A block is on one list at a time,
// so one record serves both, and a carve finds the free list's predecessor in one load.
extern ShellMemOfs shellMemPrev[SHELL_MEM_GRANULE_QTY];

// ===================== Free blocks by size

// Free blocks under 1 KB, the small records most members are made of, are kept by exact size, a
// class per 16 bytes (every block size is a multiple of 16). Per class, one bit marks each 1 KB
// region (one word of the free bit set) that starts at least one free block of that size, and a
// byte per granule names the class of the free block starting there: the lowest block of a size
// is then the first of its region's few free starts that carries the class, and taking or giving
// back one touches a few words that stay in the nearest cache, however many blocks there are. The
// larger blocks, far fewer, stay in an array sorted by size then start. The smallest fitting block
// is the lowest one of the first non-empty class at or above the request, or the first large one
// that fits: the rule a walk of the sizes would apply.
constexpr uint32_t SHELL_MEM_CLASS_QTY = 64;
constexpr uint32_t SHELL_MEM_SMALL_LIMIT = SHELL_MEM_CLASS_QTY * SHELL_MEM_ALIGN;
constexpr uint32_t SHELL_MEM_LARGE_MAX = SHELL_MEM_WINDOW_SIZE / SHELL_MEM_SMALL_LIMIT + 1;
constexpr uint32_t SHELL_MEM_REGION_QTY = ShellMemBits_::kWordQty;  // 1 KB each
constexpr uint8_t SHELL_MEM_CLASS_LARGE = 0;  // no small block is this size: blocks hold a header

// The regions holding free blocks of one class, with a summary bit per non-empty word.
struct ShellMemClassRegions_ {
  static constexpr uint32_t kQty[2] = {SHELL_MEM_REGION_QTY / 64, (SHELL_MEM_REGION_QTY / 64 + 63) / 64};
  uint64_t l0[kQty[0]], l1[kQty[1]];
};

// A bit per class with free blocks: one word, so the first class that can serve a request is one
// count of trailing zeros away.
static_assert(SHELL_MEM_CLASS_QTY == 64);
struct ShellMemClasses_ {
  uint64_t nonEmpty;
};

extern ShellMemClasses_ shellMemClasses;
extern ShellMemClassRegions_ shellMemClassRegions[SHELL_MEM_CLASS_QTY];
// At each free block's start, its class (SHELL_MEM_CLASS_LARGE for large ones); stale elsewhere.
extern uint8_t shellMemFreeClass[SHELL_MEM_GRANULE_QTY];
extern uint64_t shellMemBySize[SHELL_MEM_LARGE_MAX];  // large blocks: size << 32 | offset, ascending
extern uint32_t shellMemBySizeQty;
// Where the large index last found or placed a key: the carve after a best fit, and the run of
// merges that grows one hole while a member unloads, look there first.
extern uint32_t shellMemFitAt;

inline uint64_t ShellMemBit(uint32_t i) {
  return uint64_t{1} << (i % 64);
}

inline bool ShellMemSmallIs(uint32_t size) {
  return size < SHELL_MEM_SMALL_LIMIT;
}

inline void ShellMemClassAdd(ShellMemOfs ofs, uint32_t size) {
  uint32_t c = size / SHELL_MEM_ALIGN, g = ShellMemGranule(ofs), r = g / 64;
  ShellMemClassRegions_& k = shellMemClassRegions[c];
  shellMemFreeClass[g] = static_cast<uint8_t>(c);
  k.l0[r / 64] |= ShellMemBit(r);
  k.l1[r / 4096] |= ShellMemBit(r / 64);
  shellMemClasses.nonEmpty |= ShellMemBit(c);
}

// Whether a free block other than granule g in g's region is of class c.
inline bool ShellMemClassElsewhere(uint32_t g, uint32_t c) {
  uint32_t r = g / 64;
  for (uint64_t m = shellMemFreeBits.l0[r] & ~ShellMemBit(g); m != 0; m &= m - 1) {
    if (shellMemFreeClass[r * 64 + ShellMemLowBit(m)] == c) return true;
  }
  return false;
}

inline void ShellMemClassRemove(ShellMemOfs ofs, uint32_t size) {
  uint32_t c = size / SHELL_MEM_ALIGN, g = ShellMemGranule(ofs), r = g / 64;
  if (ShellMemClassElsewhere(g, c)) return;
  ShellMemClassRegions_& k = shellMemClassRegions[c];
  if ((k.l0[r / 64] &= ~ShellMemBit(r)) != 0) return;
  k.l1[r / 4096] &= ~ShellMemBit(r / 64);
  uint64_t any = 0;
  for (uint64_t word : k.l1) any |= word;
  shellMemClasses.nonEmpty &= ~(uint64_t{any == 0} << c);
}

// The smallest class at or above c with free blocks, or SHELL_MEM_CLASS_QTY.
inline uint32_t ShellMemClassFrom(uint32_t c) {
  uint64_t word = shellMemClasses.nonEmpty & (~uint64_t{0} << c);
  return word == 0 ? SHELL_MEM_CLASS_QTY : ShellMemLowBit(word);
}

// The lowest free block of class c, which has one: its lowest region, then the first free start
// there that carries the class.
inline ShellMemOfs ShellMemClassLowest(uint32_t c) {
  const ShellMemClassRegions_& k = shellMemClassRegions[c];
  uint32_t w1 = 0;
  while (k.l1[w1] == 0) ++w1;
  uint32_t w0 = w1 * 64 + ShellMemLowBit(k.l1[w1]);
  uint32_t r = w0 * 64 + ShellMemLowBit(k.l0[w0]);
  uint64_t m = shellMemFreeBits.l0[r];
  uint32_t g = r * 64 + ShellMemLowBit(m);
  while (shellMemFreeClass[g] != c) {
    m &= m - 1;
    g = r * 64 + ShellMemLowBit(m);
  }
  return g * SHELL_MEM_ALIGN;
}

// ===================== Large free blocks by size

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

// ===================== Either index

inline void ShellMemBySizeAdd(ShellMemOfs ofs, uint32_t size) {
  if (ShellMemSmallIs(size)) {
    ShellMemClassAdd(ofs, size);
  } else {
    shellMemFreeClass[ShellMemGranule(ofs)] = SHELL_MEM_CLASS_LARGE;
    ShellMemSizeInsert(ShellMemSizeKey(ofs, size));
  }
}

inline void ShellMemBySizeRemove(ShellMemOfs ofs, uint32_t size) {
  if (ShellMemSmallIs(size)) {
    ShellMemClassRemove(ofs, size);
  } else {
    ShellMemSizeErase(ShellMemSizeKey(ofs, size));
  }
}

// ===================== Free block starts

inline void ShellMemIndexFreeSet(ShellMemOfs ofs, uint32_t size) {
  shellMemFreeBits.Set(ShellMemGranule(ofs));
  ShellMemBySizeAdd(ofs, size);
}

inline void ShellMemIndexFreeClear(ShellMemOfs ofs, uint32_t size) {
  shellMemFreeBits.Clear(ShellMemGranule(ofs));
  ShellMemBySizeRemove(ofs, size);
}

// A free block that changes start or size (carved, merged) keeps its place on the index.
inline void ShellMemIndexFreeMove(ShellMemOfs oldOfs, uint32_t oldSize, ShellMemOfs newOfs,
                                  uint32_t newSize) {
  if (!ShellMemSmallIs(oldSize) && !ShellMemSmallIs(newSize)) {
    if (newOfs != oldOfs) {
      shellMemFreeBits.Clear(ShellMemGranule(oldOfs));
      shellMemFreeBits.Set(ShellMemGranule(newOfs));
      shellMemFreeClass[ShellMemGranule(newOfs)] = SHELL_MEM_CLASS_LARGE;
    }
    ShellMemSizeRekey(ShellMemSizeKey(oldOfs, oldSize), ShellMemSizeKey(newOfs, newSize));
    return;
  }
  // A block merged with the one below it keeps its start: its free bit stays as it is.
  if (newOfs != oldOfs) shellMemFreeBits.Clear(ShellMemGranule(oldOfs));
  ShellMemBySizeRemove(oldOfs, oldSize);
  if (newOfs != oldOfs) shellMemFreeBits.Set(ShellMemGranule(newOfs));
  ShellMemBySizeAdd(newOfs, newSize);
}

// The smallest large free block of at least need bytes, the lowest of equal ones; 0 when none fits.
ShellMemOfs ShellMemIndexLargeFit(uint64_t need);

// The smallest free block of at least need bytes, the lowest of equal ones; 0 when none fits.
inline ShellMemOfs ShellMemIndexBestFit(uint64_t need) {
  if (need > UINT32_MAX) return 0;
  if (ShellMemSmallIs(static_cast<uint32_t>(need))) {
    uint32_t c = ShellMemClassFrom(static_cast<uint32_t>(need) / SHELL_MEM_ALIGN);
    if (c < SHELL_MEM_CLASS_QTY) return ShellMemClassLowest(c);
  }
  return ShellMemIndexLargeFit(need);
}

inline bool ShellMemIndexFreeIs(ShellMemOfs ofs) {
  return ofs < SHELL_MEM_WINDOW_SIZE && shellMemFreeBits.Get(ShellMemGranule(ofs));
}

// The start of the nearest free block below ofs (which may be the window end), or 0: a free
// block's predecessor on the free list, or where a released one links in.
inline ShellMemOfs ShellMemIndexFreeBelow(ShellMemOfs ofs) {
  if (ofs >= SHELL_MEM_WINDOW_SIZE) {
    int64_t g = shellMemFreeBits.Below(SHELL_MEM_GRANULE_QTY - 1);
    g = shellMemFreeBits.Get(SHELL_MEM_GRANULE_QTY - 1) ? SHELL_MEM_GRANULE_QTY - 1 : g;
    return g < 0 ? 0 : static_cast<ShellMemOfs>(g * SHELL_MEM_ALIGN);
  }
  int64_t g = shellMemFreeBits.Below(ShellMemGranule(ofs));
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

// A free block's predecessor on the free list (0 at the head).
inline ShellMemOfs ShellMemIndexFreePrev(ShellMemOfs ofs) {
  return shellMemPrev[ShellMemGranule(ofs)];
}

inline void ShellMemIndexPrevSet(ShellMemOfs ofs, ShellMemOfs prev) {
  shellMemPrev[ShellMemGranule(ofs)] = prev;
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
// ones UINT32_MAX when the by-size indexes disagree with the marks or the block sizes.
uint32_t ShellMemIndexCount(bool live);

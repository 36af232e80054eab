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

// ===================== Free blocks by size

// Free blocks under 1 KB, the small records most members are made of, are kept by exact size, a
// class per 16 bytes (every block size is a multiple of 16): taking and giving back one costs a
// few word operations however many there are. The larger ones, far fewer, stay in an array sorted
// by size then start. The smallest fitting block is then the lowest one of the first non-empty
// class at or above the request, or the first large one that fits: the rule a walk of the sizes
// would apply.
constexpr uint32_t SHELL_MEM_CLASS_QTY = 64;
constexpr uint32_t SHELL_MEM_SMALL_LIMIT = SHELL_MEM_CLASS_QTY * SHELL_MEM_ALIGN;
constexpr uint32_t SHELL_MEM_LARGE_MAX = SHELL_MEM_WINDOW_SIZE / SHELL_MEM_SMALL_LIMIT + 1;
// A chunk is 64 granules (1 KB): the free starts in it are one word of the free bits.
constexpr uint32_t SHELL_MEM_CHUNK_QTY = ShellMemBits_::kWordQty;
constexpr uint32_t SHELL_MEM_CHUNK_WORDS = SHELL_MEM_CHUNK_QTY / 64;
constexpr uint32_t SHELL_MEM_CHUNK_SUMS = (SHELL_MEM_CHUNK_WORDS + 63) / 64;

struct ShellMemClasses_ {
  uint32_t qty[SHELL_MEM_CLASS_QTY];            // free blocks of each size
  uint64_t nonEmpty[SHELL_MEM_CLASS_QTY / 64];  // a bit per class with blocks
  uint64_t nonEmptySum;                         // a bit per non-zero word of nonEmpty
  // Per class, the chunks that hold a free block of that size.
  uint64_t chunks[SHELL_MEM_CHUNK_WORDS][SHELL_MEM_CLASS_QTY];   // by region first: nearby blocks share lines
  uint64_t chunkSum[SHELL_MEM_CLASS_QTY][SHELL_MEM_CHUNK_SUMS];  // a bit per non-zero word
};
static_assert(SHELL_MEM_CLASS_QTY / 64 <= 64 && SHELL_MEM_CHUNK_QTY % 64 == 0);

extern ShellMemClasses_ shellMemClasses;
// The class of the free block starting at each granule (meaningful while its free bit is set),
// so a chunk's blocks of one size are found without reading their headers in the window.
extern uint16_t shellMemFreeClass[SHELL_MEM_GRANULE_QTY];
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

// Whether a free block of class c starts in the chunk (its free starts as they are now).
inline ShellMemOfs ShellMemChunkFind(uint32_t chunk, uint32_t c) {
  for (uint64_t starts = shellMemFreeBits.l0[chunk]; starts != 0; starts &= starts - 1) {
    uint32_t g = chunk * 64 + static_cast<uint32_t>(std::countr_zero(starts));
    if (shellMemFreeClass[g] == c) return static_cast<ShellMemOfs>(g * SHELL_MEM_ALIGN);
  }
  return 0;
}

inline void ShellMemClassUnmark(uint32_t c, uint32_t chunk) {
  ShellMemClasses_& k = shellMemClasses;
  uint32_t word = chunk / 64;
  k.chunks[word][c] &= ~ShellMemBit(chunk);
  if (k.chunks[word][c] == 0) k.chunkSum[c][word / 64] &= ~ShellMemBit(word);
}

// Called with the block's free bit already set.
inline void ShellMemClassAdd(ShellMemOfs ofs, uint32_t size) {
  ShellMemClasses_& k = shellMemClasses;
  uint32_t c = size / SHELL_MEM_ALIGN, chunk = ShellMemGranule(ofs) / 64, word = chunk / 64;
  shellMemFreeClass[ShellMemGranule(ofs)] = static_cast<uint16_t>(c);
  if (k.qty[c]++ == 0) {
    k.nonEmpty[c / 64] |= ShellMemBit(c);
    k.nonEmptySum |= ShellMemBit(c / 64);
  }
  if (k.chunks[word][c] == 0) k.chunkSum[c][word / 64] |= ShellMemBit(word);
  k.chunks[word][c] |= ShellMemBit(chunk);
}

// Called with the block's free bit already cleared: the chunk stays marked while another block
// of the size starts in it.
inline void ShellMemClassRemove(ShellMemOfs ofs, uint32_t size) {
  ShellMemClasses_& k = shellMemClasses;
  uint32_t c = size / SHELL_MEM_ALIGN, chunk = ShellMemGranule(ofs) / 64;
  if (ShellMemChunkFind(chunk, c) == 0) ShellMemClassUnmark(c, chunk);
  if (--k.qty[c] != 0) return;
  k.nonEmpty[c / 64] &= ~ShellMemBit(c);
  if (k.nonEmpty[c / 64] == 0) k.nonEmptySum &= ~ShellMemBit(c / 64);
}

// The smallest class at or above c with free blocks, or SHELL_MEM_CLASS_QTY.
inline uint32_t ShellMemClassFrom(uint32_t c) {
  const ShellMemClasses_& k = shellMemClasses;
  uint32_t w = c / 64;
  uint64_t word = k.nonEmpty[w] & (~uint64_t{0} << (c % 64));
  if (word != 0) return w * 64 + static_cast<uint32_t>(std::countr_zero(word));
  uint64_t sum = w + 1 < 64 ? k.nonEmptySum & (~uint64_t{0} << (w + 1)) : 0;
  if (sum == 0) return SHELL_MEM_CLASS_QTY;
  w = static_cast<uint32_t>(std::countr_zero(sum));
  return w * 64 + static_cast<uint32_t>(std::countr_zero(k.nonEmpty[w]));
}

// The lowest free block of class c, which has one: the first marked chunk's first block of the
// size. (A chunk found without one, which the consistency check would report, is unmarked.)
inline ShellMemOfs ShellMemClassLowest(uint32_t c) {
  ShellMemClasses_& k = shellMemClasses;
  for (uint32_t s = 0; s < SHELL_MEM_CHUNK_SUMS; ++s) {
    while (k.chunkSum[c][s] != 0) {
      uint32_t word = s * 64 + static_cast<uint32_t>(std::countr_zero(k.chunkSum[c][s]));
      uint32_t chunk = word * 64 + static_cast<uint32_t>(std::countr_zero(k.chunks[word][c]));
      if (ShellMemOfs ofs = ShellMemChunkFind(chunk, c)) return ofs;
      ShellMemClassUnmark(c, chunk);
    }
  }
  return 0;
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

// A large block's class entry is 0, which no small size has: a stale entry left by an earlier
// small block at the same start must not pass it off as one of that size.
inline void ShellMemBySizeAdd(ShellMemOfs ofs, uint32_t size) {
  if (ShellMemSmallIs(size)) {
    ShellMemClassAdd(ofs, size);
  } else {
    shellMemFreeClass[ShellMemGranule(ofs)] = 0;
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
  shellMemFreeEnd[ShellMemGranule(ofs + size)] = ofs;
  ShellMemBySizeAdd(ofs, size);
}

inline void ShellMemIndexFreeClear(ShellMemOfs ofs, uint32_t size) {
  shellMemFreeBits.Clear(ShellMemGranule(ofs));
  ShellMemBySizeRemove(ofs, size);
}

// A free block that changes start or size (carved, merged) keeps its place on the index.
inline void ShellMemIndexFreeMove(ShellMemOfs oldOfs, uint32_t oldSize, ShellMemOfs newOfs,
                                  uint32_t newSize) {
  shellMemFreeEnd[ShellMemGranule(newOfs + newSize)] = newOfs;
  if (!ShellMemSmallIs(oldSize) && !ShellMemSmallIs(newSize)) {
    if (newOfs != oldOfs) {
      shellMemFreeBits.Clear(ShellMemGranule(oldOfs));
      shellMemFreeBits.Set(ShellMemGranule(newOfs));
      shellMemFreeClass[ShellMemGranule(newOfs)] = 0;
    }
    ShellMemSizeRekey(ShellMemSizeKey(oldOfs, oldSize), ShellMemSizeKey(newOfs, newSize));
    return;
  }
  // The class index reads the free bits: the old start leaves before its removal, the new one
  // arrives before its addition.
  shellMemFreeBits.Clear(ShellMemGranule(oldOfs));
  ShellMemBySizeRemove(oldOfs, oldSize);
  shellMemFreeBits.Set(ShellMemGranule(newOfs));
  ShellMemBySizeAdd(newOfs, newSize);
}

// The smallest free block of at least need bytes, the lowest of equal ones; 0 when none fits.
inline ShellMemOfs ShellMemIndexBestFit(uint64_t need) {
  if (need > UINT32_MAX) return 0;
  if (ShellMemSmallIs(static_cast<uint32_t>(need))) {
    uint32_t c = ShellMemClassFrom(static_cast<uint32_t>(need) / SHELL_MEM_ALIGN);
    if (c < SHELL_MEM_CLASS_QTY) return ShellMemClassLowest(c);
  }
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
// ones UINT32_MAX when the by-size indexes disagree with the marks or the block sizes.
uint32_t ShellMemIndexCount(bool live);

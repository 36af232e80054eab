// The engine heap's host-side indexes: which block starts are live or free, each live block's
// back link on its bucket list, and the free blocks ordered by size then address, so neither a
// release nor the best-fit search walks a list.
#include <bit>
#include <cstring>

#include "Source/Shell/ShellMemLocal.h"

namespace {

// One entry per 16-byte granule of the window, i.e. per possible block start.
constexpr uint32_t kGranuleQty = SHELL_MEM_WINDOW_SIZE / SHELL_MEM_ALIGN;
constexpr uint32_t kWordQty = kGranuleQty / 64;

uint32_t Granule(ShellMemOfs ofs) {
  return ofs / SHELL_MEM_ALIGN;
}

// Highest set bit of word below bit `below` (64 = the whole word), or -1.
int WordHighest(uint64_t word, uint32_t below) {
  if (below < 64) word &= (uint64_t{1} << below) - 1;
  return word == 0 ? -1 : 63 - std::countl_zero(word);
}

// ===================== Granule bit sets

// One bit per granule, with two summary levels (a bit per non-empty word below) so the nearest
// set bit below a granule is found in a few word tests.
struct ShellMemBits_ {
  static constexpr uint32_t kQty[3] = {kWordQty, (kWordQty + 63) / 64, (kWordQty + 4095) / 4096};
  uint64_t l0[kQty[0]], l1[kQty[1]], l2[kQty[2]];

  uint64_t* Level(int lvl) { return lvl == 0 ? l0 : lvl == 1 ? l1 : l2; }
  bool Get(uint32_t g) const { return (l0[g / 64] >> (g % 64)) & 1; }
  void Reset() { *this = ShellMemBits_{}; }

  void Set(uint32_t g) {
    for (int lvl = 0; lvl < 3; ++lvl, g /= 64) Level(lvl)[g / 64] |= uint64_t{1} << (g % 64);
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
    int b = WordHighest(bits[w], i % 64);
    if (b >= 0) return int64_t{w} * 64 + b;
    int64_t u = -1;
    if (lvl < 2) {
      u = Below(lvl + 1, w);
    } else {
      while (u < 0 && w-- > 0) u = bits[w] != 0 ? int64_t{w} : int64_t{-1};
    }
    return u < 0 ? -1 : u * 64 + WordHighest(bits[u], 64);
  }
};

ShellMemBits_ gLive;
ShellMemBits_ gFree;
ShellMemOfs gBucketPrev[kGranuleQty];  // live blocks only: the block before on the bucket list

ShellMemOfs& BucketHead(ShellMemOfs ofs) {
  return shellMemPoolHdrPtr->allocListArr[ofs >> SHELL_MEM_BUCKET_SHIFT];
}

// ===================== Free blocks by size

// Free blocks alternate with allocated ones at worst, so at most half the granules start one.
constexpr uint32_t kFreeMax = kGranuleQty / 2 + 1;
uint64_t gBySize[kFreeMax];  // size << 32 | offset, ascending: the best fit is the first >= need
uint32_t gBySizeQty = 0;

uint64_t SizeKey(ShellMemOfs ofs, uint32_t size) {
  return static_cast<uint64_t>(size) << 32 | ofs;
}

uint32_t gFitAt = 0;  // where the last best fit was found: the carve that follows starts there

// Branch-free halving down to a short run, then a count the compiler vectorises: the search
// costs its loads and no mispredictions.
uint32_t SizeLowerBound(uint64_t key) {
  const uint64_t* base = gBySize;
  uint32_t n = gBySizeQty;
  for (; n > 16; n -= n / 2) base = base[n / 2 - 1] < key ? base + n / 2 : base;
  uint32_t below = 0;
  for (uint32_t i = 0; i < n; ++i) below += base[i] < key;
  return static_cast<uint32_t>(base - gBySize) + below;
}

// The place of a key known to be on the index.
uint32_t SizeFind(uint64_t key) {
  if (gFitAt < gBySizeQty && gBySize[gFitAt] == key) return gFitAt;
  if (gBySize[gBySizeQty - 1] == key) return gBySizeQty - 1;  // the tail block
  return SizeLowerBound(key);
}

void SizeInsert(uint64_t key) {
  uint32_t at = SizeLowerBound(key);
  std::memmove(gBySize + at + 1, gBySize + at, (gBySizeQty - at) * sizeof *gBySize);
  gBySize[at] = key;
  ++gBySizeQty;
}

void SizeErase(uint64_t key) {
  uint32_t at = SizeFind(key);
  std::memmove(gBySize + at, gBySize + at + 1, (gBySizeQty - at - 1) * sizeof *gBySize);
  --gBySizeQty;
}

// Replace a key by another, sliding only the keys between the two places: a block that grows
// or shrinks a little (the tail as it is carved, a hole as it merges) barely moves.
void SizeRekey(uint64_t oldKey, uint64_t newKey) {
  uint32_t at = SizeFind(oldKey);
  for (; at + 1 < gBySizeQty && gBySize[at + 1] < newKey; ++at) gBySize[at] = gBySize[at + 1];
  for (; at > 0 && gBySize[at - 1] > newKey; --at) gBySize[at] = gBySize[at - 1];
  gBySize[at] = newKey;
}

}  // namespace

void ShellMemIndexReset() {
  gLive.Reset();
  gFree.Reset();
  gBySizeQty = 0;
}

uint32_t ShellMemIndexCount(bool live) {
  uint32_t n = 0;
  for (uint64_t word : (live ? gLive : gFree).l0) n += std::popcount(word);
  if (live) return n;
  for (uint32_t i = 0; i < gBySizeQty; ++i) {
    auto ofs = static_cast<ShellMemOfs>(gBySize[i]);
    bool ordered = i == 0 || gBySize[i - 1] < gBySize[i];
    if (!ordered || !gFree.Get(Granule(ofs)) || ShellMemBlockAt(ofs)->size != gBySize[i] >> 32) {
      return UINT32_MAX;
    }
  }
  return n == gBySizeQty ? n : UINT32_MAX;
}

// ===================== Free block starts

void ShellMemIndexFreeSet(ShellMemOfs ofs, uint32_t size) {
  gFree.Set(Granule(ofs));
  SizeInsert(SizeKey(ofs, size));
}

void ShellMemIndexFreeClear(ShellMemOfs ofs, uint32_t size) {
  gFree.Clear(Granule(ofs));
  SizeErase(SizeKey(ofs, size));
}

void ShellMemIndexFreeMove(ShellMemOfs oldOfs, uint32_t oldSize, ShellMemOfs newOfs, uint32_t newSize) {
  if (newOfs != oldOfs) {
    gFree.Clear(Granule(oldOfs));
    gFree.Set(Granule(newOfs));
  }
  SizeRekey(SizeKey(oldOfs, oldSize), SizeKey(newOfs, newSize));
}

ShellMemOfs ShellMemIndexBestFit(uint64_t need) {
  if (need > UINT32_MAX) return 0;
  gFitAt = SizeLowerBound(need << 32);
  return gFitAt == gBySizeQty ? 0 : static_cast<ShellMemOfs>(gBySize[gFitAt]);
}

bool ShellMemIndexFreeIs(ShellMemOfs ofs) {
  return ofs < SHELL_MEM_WINDOW_SIZE && gFree.Get(Granule(ofs));
}

ShellMemOfs ShellMemIndexFreeBelow(ShellMemOfs ofs) {
  int64_t g = gFree.Below(0, Granule(ofs));
  return g < 0 ? 0 : static_cast<ShellMemOfs>(g * SHELL_MEM_ALIGN);
}

// ===================== Live blocks on their bucket lists

void ShellMemIndexLivePush(ShellMemBlockHdrRec* blk) {
  ShellMemOfs ofs = ShellMemOfsOf(blk), &head = BucketHead(ofs);
  blk->nextBlockHdrPtr = head;
  if (head != 0) gBucketPrev[Granule(head)] = ofs;
  gBucketPrev[Granule(ofs)] = 0;
  head = ofs;
  gLive.Set(Granule(ofs));
}

bool ShellMemIndexLiveIs(ShellMemOfs ofs) {
  return gLive.Get(Granule(ofs));
}

bool ShellMemIndexLiveUnlink(ShellMemOfs ofs) {
  if (!ShellMemIndexLiveIs(ofs)) return false;
  ShellMemOfs prev = gBucketPrev[Granule(ofs)], next = ShellMemBlockAt(ofs)->nextBlockHdrPtr;
  if (prev == 0) {
    BucketHead(ofs) = next;
  } else {
    ShellMemBlockAt(prev)->nextBlockHdrPtr = next;
  }
  if (next != 0) gBucketPrev[Granule(next)] = prev;
  gLive.Clear(Granule(ofs));
  return true;
}

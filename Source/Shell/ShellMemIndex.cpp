// The engine heap's host-side indexes: their storage, reset and the count the check compares.
#include "Source/Shell/ShellMemIndex.h"

ShellMemBits_ shellMemLiveBits;
ShellMemBits_ shellMemFreeBits;
ShellMemOfs shellMemPrev[SHELL_MEM_GRANULE_QTY];
ShellMemOfs shellMemFreeEnd[SHELL_MEM_GRANULE_QTY + 1];
ShellMemClasses_ shellMemClasses;
uint16_t shellMemFreeClass[SHELL_MEM_GRANULE_QTY];
uint64_t shellMemBySize[SHELL_MEM_LARGE_MAX];
uint32_t shellMemBySizeQty = 0;
uint32_t shellMemFitAt = 0;

namespace {

// Only the marked words are cleared: a boot costs what the last heap marked, not the whole table.
void ShellMemClassesReset() {
  ShellMemClasses_& k = shellMemClasses;
  std::memset(k.qty, 0, sizeof k.qty);
  std::memset(k.nonEmpty, 0, sizeof k.nonEmpty);
  k.nonEmptySum = 0;
  for (uint32_t c = 0; c < SHELL_MEM_CLASS_QTY; ++c) {
    for (uint32_t s = 0; s < SHELL_MEM_CHUNK_SUMS; ++s) {
      for (uint64_t sum = k.chunkSum[c][s]; sum != 0; sum &= sum - 1)
        k.chunks[s * 64 + std::countr_zero(sum)][c] = 0;
      k.chunkSum[c][s] = 0;
    }
  }
}

// Every marked chunk of the class holds a block of its size, and a word is summed when non-zero.
bool ShellMemMarksExact(uint32_t c) {
  const ShellMemClasses_& k = shellMemClasses;
  for (uint32_t word = 0; word < SHELL_MEM_CHUNK_WORDS; ++word) {
    if ((k.chunks[word][c] != 0) != ((k.chunkSum[c][word / 64] >> (word % 64) & 1) != 0)) return false;
    for (uint64_t marks = k.chunks[word][c]; marks != 0; marks &= marks - 1) {
      if (ShellMemChunkFind(word * 64 + static_cast<uint32_t>(std::countr_zero(marks)), c) == 0) return false;
    }
  }
  return true;
}

// Every free block is counted in its class and marked in its chunk, or listed once among the large.
bool ShellMemClassesAgree(uint32_t freeQty) {
  static uint32_t qty[SHELL_MEM_CLASS_QTY];
  std::memset(qty, 0, sizeof qty);
  uint32_t large = 0;
  for (uint32_t w = 0; w < ShellMemBits_::kWordQty; ++w) {
    for (uint64_t bits = shellMemFreeBits.l0[w]; bits != 0; bits &= bits - 1) {
      auto ofs = static_cast<ShellMemOfs>((w * 64 + std::countr_zero(bits)) * SHELL_MEM_ALIGN);
      uint32_t size = ShellMemBlockAt(ofs)->size, c = size / SHELL_MEM_ALIGN;
      if (!ShellMemSmallIs(size)) {
        if (shellMemFreeClass[ofs / SHELL_MEM_ALIGN] != 0) return false;
        ++large;
        continue;
      }
      uint32_t word = w / 64;
      bool marked = (shellMemClasses.chunks[word][c] >> (w % 64) & 1) != 0 &&
                    (shellMemClasses.chunkSum[c][word / 64] >> (word % 64) & 1) != 0;
      if (!marked || shellMemFreeClass[ofs / SHELL_MEM_ALIGN] != c) return false;
      ++qty[c];
    }
  }
  for (uint32_t c = 0; c < SHELL_MEM_CLASS_QTY; ++c) {
    bool listed = (shellMemClasses.nonEmpty[c / 64] >> (c % 64) & 1) != 0;
    if (qty[c] != shellMemClasses.qty[c] || listed != (qty[c] != 0) || !ShellMemMarksExact(c)) return false;
  }
  uint32_t small = 0;
  for (uint32_t q : qty) small += q;
  return large == shellMemBySizeQty && small + large == freeQty;
}

}  // namespace

void ShellMemIndexReset() {
  std::memset(&shellMemLiveBits, 0, sizeof shellMemLiveBits);
  std::memset(&shellMemFreeBits, 0, sizeof shellMemFreeBits);
  shellMemBySizeQty = 0;
  shellMemFitAt = 0;
  ShellMemClassesReset();
}

uint32_t ShellMemIndexCount(bool live) {
  uint32_t n = 0;
  for (uint64_t word : (live ? shellMemLiveBits : shellMemFreeBits).l0) n += std::popcount(word);
  if (live) return n;
  for (uint32_t i = 0; i < shellMemBySizeQty; ++i) {
    auto ofs = static_cast<ShellMemOfs>(shellMemBySize[i]);
    bool ordered =
        (i == 0 || shellMemBySize[i - 1] < shellMemBySize[i]) && !ShellMemSmallIs(shellMemBySize[i] >> 32);
    if (!ordered || !ShellMemIndexFreeIs(ofs) || ShellMemBlockAt(ofs)->size != shellMemBySize[i] >> 32) {
      return UINT32_MAX;
    }
  }
  return ShellMemClassesAgree(n) ? n : UINT32_MAX;
}

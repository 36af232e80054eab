// The engine heap's host-side indexes: their storage, reset and the count the check compares.
#include "Source/Shell/ShellMemIndex.h"

ShellMemMarks_ shellMemLiveBits;
ShellMemBits_ shellMemFreeBits;
ShellMemOfs shellMemPrev[SHELL_MEM_GRANULE_QTY];
ShellMemClasses_ shellMemClasses;
ShellMemClassRegions_ shellMemClassRegions[SHELL_MEM_CLASS_QTY];
uint8_t shellMemFreeClass[SHELL_MEM_GRANULE_QTY];
uint64_t shellMemBySize[SHELL_MEM_LARGE_MAX];
uint32_t shellMemBySizeQty = 0;
uint32_t shellMemFitAt = 0;

namespace {

// Each summary bit is set exactly when the word it stands for is non-zero; returns how many
// granules the set holds.
bool ShellMemBitsExact(const ShellMemBits_& bits, uint32_t& qty) {
  qty = 0;
  for (uint32_t w1 = 0; w1 < ShellMemBits_::kSumQty; ++w1) {
    for (uint32_t b = 0; b < 64; ++b) {
      uint64_t word = bits.l0[w1 * 64 + b];
      if ((word != 0) != ((bits.l1[w1] >> b & 1) != 0)) return false;
      qty += static_cast<uint32_t>(std::popcount(word));
    }
  }
  return true;
}

// Every free block carries its class at its start, and each class marks exactly the regions that
// hold its blocks, with exact summaries, and is listed exactly when it has blocks; the large ones
// are all on the sorted array.
bool ShellMemClassesAgree(uint32_t freeQty) {
  static ShellMemClassRegions_ want[SHELL_MEM_CLASS_QTY];
  std::memset(want, 0, sizeof want);
  uint32_t large = 0, small = 0;
  for (uint32_t w = 0; w < ShellMemBits_::kWordQty; ++w) {
    for (uint64_t bits = shellMemFreeBits.l0[w]; bits != 0; bits &= bits - 1) {
      uint32_t g = w * 64 + static_cast<uint32_t>(std::countr_zero(bits));
      uint32_t size = ShellMemBlockAt(static_cast<ShellMemOfs>(g * SHELL_MEM_ALIGN))->size;
      uint32_t c = ShellMemSmallIs(size) ? size / SHELL_MEM_ALIGN : SHELL_MEM_CLASS_LARGE;
      if (shellMemFreeClass[g] != c) return false;
      if (c == SHELL_MEM_CLASS_LARGE) {
        ++large;
        continue;
      }
      ++small;
      want[c].l0[w / 64] |= ShellMemBit(w);
      want[c].l1[w / 4096] |= ShellMemBit(w / 64);
    }
  }
  for (uint32_t c = 0; c < SHELL_MEM_CLASS_QTY; ++c) {
    bool listed = (shellMemClasses.nonEmpty >> c & 1) != 0, held = false;
    for (uint64_t word : want[c].l1) held = held || word != 0;
    if (std::memcmp(&want[c], &shellMemClassRegions[c], sizeof want[c]) != 0 || listed != held) return false;
  }
  return large == shellMemBySizeQty && small + large == freeQty;
}

}  // namespace

ShellMemOfs ShellMemIndexLargeFit(uint64_t need) {
  shellMemFitAt = ShellMemSizeLowerBound(need << 32);
  return shellMemFitAt == shellMemBySizeQty ? 0 : static_cast<ShellMemOfs>(shellMemBySize[shellMemFitAt]);
}

void ShellMemIndexReset() {
  std::memset(&shellMemLiveBits, 0, sizeof shellMemLiveBits);
  std::memset(&shellMemFreeBits, 0, sizeof shellMemFreeBits);
  shellMemBySizeQty = 0;
  shellMemFitAt = 0;
  std::memset(&shellMemClasses, 0, sizeof shellMemClasses);
  std::memset(shellMemClassRegions, 0, sizeof shellMemClassRegions);
}

uint32_t ShellMemIndexCount(bool live) {
  uint32_t n = 0;
  for (uint32_t w = 0; w < ShellMemBits_::kWordQty; ++w) {
    n += std::popcount(live ? shellMemLiveBits.l0[w] : shellMemFreeBits.l0[w]);
  }
  if (live) return n;
  uint32_t held = 0;
  if (!ShellMemBitsExact(shellMemFreeBits, held) || held != n) return UINT32_MAX;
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

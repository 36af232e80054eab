// The engine heap's host-side indexes: their storage, reset and the count the check compares.
#include "Source/Shell/ShellMemIndex.h"

ShellMemMarks_ shellMemLiveBits;
ShellMemBits_ shellMemFreeBits;
ShellMemOfs shellMemLivePrev[SHELL_MEM_GRANULE_QTY];
ShellMemClasses_ shellMemClasses;
ShellMemBits_ shellMemClassStarts[SHELL_MEM_CLASS_QTY];
uint64_t shellMemBySize[SHELL_MEM_LARGE_MAX];
uint32_t shellMemBySizeQty = 0;
uint32_t shellMemFitAt = 0;

namespace {

// Only the marked words are cleared: a boot costs what the last heap marked, not the whole table.
void ShellMemBitsReset(ShellMemBits_& bits) {
  for (uint32_t w1 = 0; w1 < ShellMemBits_::kQty[1]; ++w1) {
    for (uint64_t sum = bits.l1[w1]; sum != 0; sum &= sum - 1) bits.l0[w1 * 64 + std::countr_zero(sum)] = 0;
  }
  std::memset(bits.l1, 0, sizeof bits.l1);
  std::memset(bits.l2, 0, sizeof bits.l2);
}

// Each summary bit is set exactly when the word it stands for is non-zero; returns how many
// granules the set holds.
bool ShellMemBitsExact(const ShellMemBits_& bits, uint32_t& qty) {
  qty = 0;
  for (uint32_t w1 = 0; w1 < ShellMemBits_::kQty[1]; ++w1) {
    if ((bits.l1[w1] != 0) != ((bits.l2[w1 / 64] >> (w1 % 64) & 1) != 0)) return false;
    for (uint32_t b = 0; b < 64; ++b) {
      uint64_t word = bits.l0[w1 * 64 + b];
      if ((word != 0) != ((bits.l1[w1] >> b & 1) != 0)) return false;
      qty += static_cast<uint32_t>(std::popcount(word));
    }
  }
  return true;
}

// Every free block is counted in its class and set in its class's starts, or listed once among
// the large; no class holds a start that is not one of its blocks.
bool ShellMemClassesAgree(uint32_t freeQty) {
  static uint32_t qty[SHELL_MEM_CLASS_QTY];
  std::memset(qty, 0, sizeof qty);
  uint32_t large = 0;
  for (uint32_t w = 0; w < ShellMemBits_::kWordQty; ++w) {
    for (uint64_t bits = shellMemFreeBits.l0[w]; bits != 0; bits &= bits - 1) {
      uint32_t g = w * 64 + static_cast<uint32_t>(std::countr_zero(bits));
      uint32_t size = ShellMemBlockAt(static_cast<ShellMemOfs>(g * SHELL_MEM_ALIGN))->size;
      if (!ShellMemSmallIs(size)) {
        ++large;
        continue;
      }
      uint32_t c = size / SHELL_MEM_ALIGN;
      if (!shellMemClassStarts[c].Get(g)) return false;
      ++qty[c];
    }
  }
  uint32_t small = 0;
  for (uint32_t c = 0; c < SHELL_MEM_CLASS_QTY; ++c) {
    bool listed = (shellMemClasses.nonEmpty >> c & 1) != 0;
    uint32_t held = 0;
    if (!ShellMemBitsExact(shellMemClassStarts[c], held) || held != qty[c]) return false;
    if (listed != (qty[c] != 0)) return false;
    small += qty[c];
  }
  return large == shellMemBySizeQty && small + large == freeQty;
}

}  // namespace

void ShellMemIndexReset() {
  std::memset(&shellMemLiveBits, 0, sizeof shellMemLiveBits);
  std::memset(&shellMemFreeBits, 0, sizeof shellMemFreeBits);
  shellMemBySizeQty = 0;
  shellMemFitAt = 0;
  std::memset(&shellMemClasses, 0, sizeof shellMemClasses);
  for (ShellMemBits_& bits : shellMemClassStarts) ShellMemBitsReset(bits);
}

uint32_t ShellMemIndexCount(bool live) {
  uint32_t n = 0;
  for (uint32_t w = 0; w < ShellMemBits_::kWordQty; ++w) {
    n += std::popcount(live ? shellMemLiveBits.l0[w] : shellMemFreeBits.l0[w]);
  }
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

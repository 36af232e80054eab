// The engine heap's host-side indexes: their storage, reset and the count the check compares.
#include "Source/Shell/ShellMemIndex.h"

ShellMemBits_ shellMemLiveBits;
ShellMemBits_ shellMemFreeBits;
ShellMemOfs shellMemPrev[SHELL_MEM_GRANULE_QTY];
ShellMemOfs shellMemFreeEnd[SHELL_MEM_GRANULE_QTY + 1];
uint64_t shellMemBySize[SHELL_MEM_FREE_MAX];
uint32_t shellMemBySizeQty = 0;
uint32_t shellMemFitAt = 0;

void ShellMemIndexReset() {
  std::memset(&shellMemLiveBits, 0, sizeof shellMemLiveBits);
  std::memset(&shellMemFreeBits, 0, sizeof shellMemFreeBits);
  shellMemBySizeQty = 0;
  shellMemFitAt = 0;
}

uint32_t ShellMemIndexCount(bool live) {
  uint32_t n = 0;
  for (uint64_t word : (live ? shellMemLiveBits : shellMemFreeBits).l0) n += std::popcount(word);
  if (live) return n;
  for (uint32_t i = 0; i < shellMemBySizeQty; ++i) {
    auto ofs = static_cast<ShellMemOfs>(shellMemBySize[i]);
    bool ordered = i == 0 || shellMemBySize[i - 1] < shellMemBySize[i];
    if (!ordered || !ShellMemIndexFreeIs(ofs) || ShellMemBlockAt(ofs)->size != shellMemBySize[i] >> 32) {
      return UINT32_MAX;
    }
  }
  return n == shellMemBySizeQty ? n : UINT32_MAX;
}

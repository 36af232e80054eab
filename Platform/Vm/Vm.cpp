// Virtual-memory library stand-in: each window is one anonymous mapping of host memory.
#include "Platform/Vm/Vm.h"

#include "Platform/Ar/Ar.h"

#include <sys/mman.h>

#include <cstdint>

namespace {

struct VmWindowRec_ {
  uint32_t virtualAddr;
  uint32_t size;
  void* base;  // where the host mapped it
};

constexpr int kWindowMax = 4;

uint32_t gBackingSize = 0;  // 0 until VMInit
VmWindowRec_ gWindows[kWindowMax] = {};
int gWindowQty = 0;

VmWindowRec_* VmWindowFind(uint32_t virtualAddr) {
  for (int i = 0; i < gWindowQty; ++i) {
    if (gWindows[i].virtualAddr == virtualAddr) return &gWindows[i];
  }
  return nullptr;
}

uint32_t VmMappedBytes() {
  uint32_t sum = 0;
  for (int i = 0; i < gWindowQty; ++i) sum += gWindows[i].size;
  return sum;
}

// The console address is only a hint: on the host it may be taken or outside the user range.
void* VmHostMap(uint32_t virtualAddr, uint32_t size) {
  void* hint = reinterpret_cast<void*>(static_cast<uintptr_t>(virtualAddr));
  void* p = mmap(hint, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

}  // namespace

void VMInit(uint32_t, uint32_t aramAddr, uint32_t aramSize) {
  gBackingSize = aramSize;
  ARHostVmRangeSet(aramAddr, aramSize);  // audio memory the pager owns: no transfer may touch it
}

void* VMAlloc(uint32_t virtualAddr, uint32_t size) {
  if (VmWindowRec_* w = VmWindowFind(virtualAddr)) return size <= w->size ? w->base : nullptr;
  uint32_t used = VmMappedBytes();
  if (size == 0 || gWindowQty == kWindowMax || used > gBackingSize || size > gBackingSize - used) {
    return nullptr;
  }
  void* base = VmHostMap(virtualAddr, size);
  if (base != nullptr) gWindows[gWindowQty++] = VmWindowRec_{virtualAddr, size, base};
  return base;
}

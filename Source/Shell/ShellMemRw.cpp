// The engine heap's renderer hooks: lasting renderer objects go to the heap, the rest to the system.
#include "Source/Shell/ShellMem.h"
#include "Source/Shell/ShellMemLocal.h"

RwMemoryFunctions shellMemRwMemFuncs = {nullptr, nullptr, nullptr, nullptr};

namespace {

// Renderer object kinds (chunk ids) kept in the engine heap: camera, texture, material, material
// list, geometry, clump, light, atomic, skin animation, hierarchical animation, team, team
// dictionary.
constexpr RwUInt32 kHeapChunkIds[] = {5, 6, 7, 8, 15, 16, 18, 20, 25, 27, 28, 34};

constexpr RwUInt32 kDurationMask = 0x00FF0000u;

// The engine heap counts in 32 bits; anything larger cannot be one of its blocks.
bool ShellMemRwFits(size_t size) {
  return size <= UINT32_MAX;
}

// A size past 32 bits saturates: no block can hold it, so the request fails the way every
// oversized one does, with the heap's full report.
uint32_t ShellMemRwNarrow(size_t size) {
  return ShellMemRwFits(size) ? static_cast<uint32_t>(size) : UINT32_MAX;
}

// The other side is the renderer's own functions saved at the hand-over (the system heap), so
// blocks taken before the hand-over are released by the functions that took them.
RwMemoryFunctions& System() {
  return shellMemRwMemFuncs;
}

}  // namespace

int32_t ShellMemRwMemHintCheck(RwUInt32 hint) {
  RwUInt32 duration = hint & kDurationMask;
  if (duration == rwMEMHINTDUR_FUNCTION || duration == rwMEMHINTDUR_FRAME) return 0;
  for (RwUInt32 id : kHeapChunkIds) {
    if ((hint & rwMEMHINT_OBJECT_MASK) == id) return 1;
  }
  return 0;
}

void* ShellMemRwMemFuncMalloc(size_t size, RwUInt32 hint) {
  if (!ShellMemRwMemHintCheck(hint)) return System().rwmalloc(size, hint);
  return VkiShellMemMalloc(ShellMemRwNarrow(size));
}

void* ShellMemRwMemFuncCalloc(size_t qty, size_t sizeObj, RwUInt32 hint) {
  if (!ShellMemRwMemHintCheck(hint)) return System().rwcalloc(qty, sizeObj, hint);
  if (!ShellMemRwFits(qty) || !ShellMemRwFits(sizeObj)) return nullptr;
  return VkiShellMemCalloc(static_cast<uint32_t>(qty), static_cast<uint32_t>(sizeObj));
}

// Sorted by address, not by hint: the block may predate the hand-over or have been taken under
// another hint.
void ShellMemRwMemFuncFree(void* memPtr) {
  if (ShellMemInWindow(memPtr)) {
    VkiShellMemFree(memPtr);
  } else {
    System().rwfree(memPtr);
  }
}

void* ShellMemRwMemFuncRealloc(void* memPtr, size_t newSize, RwUInt32 hint) {
  if (memPtr == nullptr) return ShellMemRwMemFuncMalloc(newSize, hint);
  if (!ShellMemInWindow(memPtr)) return System().rwrealloc(memPtr, newSize, hint);
  return VkiShellMemRealloc(memPtr, ShellMemRwNarrow(newSize));
}

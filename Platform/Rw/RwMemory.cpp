// The renderer's default memory functions: the system heap.
#include "Platform/Rw/RwMemory.h"

#include <cstdlib>

namespace {

// Wraps the C heap as the four-entry table whose address RwOsGetMemoryInterface returns; the hint
// is ignored, and since callers get the live table, a replaced member serves later calls.
void* SysMalloc(size_t size, RwUInt32) {
  return std::malloc(size);
}
void SysFree(void* mem) {
  std::free(mem);
}
void* SysRealloc(void* mem, size_t size, RwUInt32) {
  return std::realloc(mem, size);
}
void* SysCalloc(size_t n, size_t size, RwUInt32) {
  return std::calloc(n, size);
}

RwMemoryFunctions gMemoryFunctions = {SysMalloc, SysFree, SysRealloc, SysCalloc};

}  // namespace

RwMemoryFunctions* RwOsGetMemoryInterface() {
  return &gMemoryFunctions;
}

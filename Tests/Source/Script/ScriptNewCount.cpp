// The test binary's replacement of the global operator new and delete, counting allocations while
// a test asks. A translation unit of its own: inlined into a caller, the malloc/free pair inside
// looks to the optimiser like a delete of malloc'd memory and trips its mismatch warning.
#include <cstdlib>
#include <new>

#include "Tests/Source/Script/ScriptNewCount.h"

int gNewCount = 0;
bool gNewCounting = false;

void* operator new(size_t size) {
  if (gNewCounting) ++gNewCount;
  void* p = std::malloc(size != 0 ? size : 1);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, size_t) noexcept {
  std::free(p);
}

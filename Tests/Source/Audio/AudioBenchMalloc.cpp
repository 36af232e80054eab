// The benchmark binary's counting replacement of the C allocator (operator new goes through it):
// every call forwards to the C library's own functions. A translation unit of its own, so that
// nothing inlines the pairs. Under the address sanitizer, which owns the allocator, nothing is
// counted.
#include <atomic>
#include <cstddef>

#include "Tests/Source/Audio/AudioBenchMalloc.h"

#if defined(__SANITIZE_ADDRESS__)

long AudioBenchAllocCalls() {
  return 0;
}

#else

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
}

namespace {
std::atomic<long> gCalls{0};
}

long AudioBenchAllocCalls() {
  return gCalls.load(std::memory_order_relaxed);
}

extern "C" {
void* malloc(size_t n) {
  gCalls.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(n);
}
void* calloc(size_t qty, size_t n) {
  gCalls.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(qty, n);
}
void* realloc(void* p, size_t n) {
  gCalls.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, n);
}
void free(void* p) {
  __libc_free(p);
}
}

#endif

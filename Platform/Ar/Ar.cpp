// Audio-memory library stand-in: a 16-MB byte array behind range checks, and the address plan.
#include "Platform/Ar/Ar.h"

#include <cstring>

namespace {

// The first 16 KB of audio memory are reserved for the system and the mixer.
constexpr uint32_t kArBaseAddress = 0x4000;
constexpr uint32_t kArSize = 0x1000000;

int gInitCount = 0;
uint8_t gMemory[kArSize];
uint32_t gVmStart = 0;  // the paged range; size 0 = none
uint32_t gVmSize = 0;

bool Overlaps(uint64_t a, uint64_t aSize, uint64_t b, uint64_t bSize) {
  return a < b + bSize && b < a + aSize;
}

}  // namespace

uint32_t ARInit(uint32_t*, uint32_t) {
  ++gInitCount;
  return kArBaseAddress;
}

uint32_t ARGetBaseAddress() {
  return kArBaseAddress;
}

uint32_t ARGetSize() {
  return kArSize;
}

void ARReset() {}

int ARHostInitCount() {
  return gInitCount;
}

void ARHostVmRangeSet(uint32_t start, uint32_t size) {
  gVmStart = start;
  gVmSize = size;
}

bool ARHostRangeOk(uint32_t addr, uint32_t size) {
  uint64_t end = uint64_t{addr} + size;
  if (addr < kArBaseAddress || end > kArSize) return false;
  return gVmSize == 0 || !Overlaps(addr, size, gVmStart, gVmSize);
}

uint8_t* ARHostPtr(uint32_t addr, uint32_t size) {
  return ARHostRangeOk(addr, size) ? gMemory + addr : nullptr;
}

bool ARHostWrite(uint32_t addr, const void* data, uint32_t size) {
  uint8_t* p = ARHostPtr(addr, size);
  if (p == nullptr) return false;
  if (size != 0) std::memcpy(p, data, size);
  return true;
}

bool ARHostRead(uint32_t addr, void* out, uint32_t size) {
  const uint8_t* p = ARHostPtr(addr, size);
  if (p == nullptr) return false;
  if (size != 0) std::memcpy(out, p, size);
  return true;
}

void ARHostFill(uint8_t value) {
  std::memset(gMemory, value, sizeof gMemory);
}

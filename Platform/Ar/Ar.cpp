// Audio-memory library stand-in: the host keeps no audio memory here, only the address plan.
#include "Platform/Ar/Ar.h"

namespace {

// The first 16 KB of audio memory are reserved for the system and the mixer.
constexpr uint32_t kArBaseAddress = 0x4000;
constexpr uint32_t kArSize = 0x1000000;

int gInitCount = 0;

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

int ARHostInitCount() {
  return gInitCount;
}

// Serial-interface stand-in: the sampling rate is only recorded, since the host samples the
// controllers once per presented frame.
#include "Platform/Si/Si.h"

namespace {
int64_t gRate = -1;
}

void SISetSamplingRate(uint32_t msec) {
  gRate = msec;
}

int64_t SIHostSamplingRateGet() {
  return gRate;
}

// Serial-interface stand-in: the controller sampling rate, recorded; sampling stays once per
// presented frame whatever is asked.
#pragma once

#include <cstdint>

// 0 asks for one sampling per video frame.
void SISetSamplingRate(uint32_t msec);

// ---- host side ----
// The rate last asked for, or -1 before any.
int64_t SIHostSamplingRateGet();

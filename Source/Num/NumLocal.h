// The Num module's records and pure helpers, shared only inside Source/Num.
#pragma once

#include <cstdint>

#include "Source/Num/Num.h"

constexpr int NUM_RAND_N = 624;  // words of generator state
constexpr uint32_t NUM_RAND_SUITE_QTY = 4;

struct NumRandSeedSuite_ {
  uint32_t mt[NUM_RAND_N];
  int32_t mti;  // next state word to hand out; NUM_RAND_N = regenerate first
};

struct NumRec_ {
  NumRandSeedSuite_ randSeedSuiteTbl[NUM_RAND_SUITE_QTY];
};

extern NumRec_ numObj;
extern const uint8_t numUInt8RandTbl[256];
extern uint8_t numUInt8RandIndex;  // 0 at power-on, never reset

// The bit operations' word: scripts hand it over as a raw pointer, of which the low 32 bits count.
struct NumBitSetRec {
  uint32_t uInt32;
};

// The conversions of one 32-bit draw, pure so that their edges can be checked without the generator.
float NumRandRealCalc(uint32_t r);
uint32_t NumRandRangeUInt32Calc(uint32_t maxValue, float real);
uint8_t NumRandRangeUInt8Calc(uint8_t maxValue, float real);
// The real clock's milliseconds, as the clock-seeded operations read them.
int32_t NumClockMsGet();

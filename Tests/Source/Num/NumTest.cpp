// Draw conversions, bit operations and the maths wrappers' domain edges.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "Source/Num/NumLocal.h"

namespace {

// Copies the bytes so that a float can be compared bit for bit; reading it through a cast pointer
// would break the aliasing rules.
uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// The bit operations take and return their word as a pointer value. The pointer only carries the
// integer and is not an address to read from.
void* Word(uintptr_t v) {
  return reinterpret_cast<void*>(v);
}

}  // namespace

// Evaluated in double or with a fused multiply-add, 0x0048A7E7 comes out one unit higher.
TEST(Num, RealConversionBits) {
  // Both ends are reachable: 0 gives 0.0 and 0xFFFFFFFF gives exactly 1.0. The result is not a
  // plain division by 2^32, which would turn 0x0000FFFF into 0x377FFF00 instead of 0x37800074.
  struct Case {
    uint32_t r;
    uint32_t bits;
  } cases[] = {
      {0x00000000u, 0x00000000u}, {0xFFFFFFFFu, 0x3F800000u}, {0x80000000u, 0x3F000000u},
      {0x0000FFFFu, 0x37800074u}, {0xFFFF0000u, 0x3F7FFF00u}, {0x12345678u, 0x3D91A2B4u},
      {0x0048A7E7u, 0x3A914FD0u},
  };
  for (const Case& c : cases) EXPECT_EQ(Bits(NumRandRealCalc(c.r)), c.bits) << std::hex << c.r;
}

TEST(Num, RangeEdges) {
  // The product is truncated, so 0.99999994 of 1000 gives 999 and the maximum needs a draw of 1.0.
  // Large limits round up when converted to float, so the result has to be held to maxValue or it
  // would exceed the limit or not fit in 32 bits.
  struct U32Case {
    uint32_t maxValue;
    float real;
    uint32_t out;
  } u32[] = {
      {0, 1.0f, 0},
      {0, 0.5f, 0},
      {1000, 0.5f, 500},
      {1000, 0.99999994f, 999},
      {1000, 1.0f, 1000},
      {1u << 24, 1.0f, 1u << 24},
      {0xFFFFFFFFu, 1.0f, 0xFFFFFFFFu},  // 2^32 in single precision
      {0x7FFFFFFFu, 1.0f, 0x7FFFFFFFu},  // 2^31 in single precision
      {0xFFFFFFFFu, 0.5f, 0x80000000u},
  };
  for (const U32Case& c : u32) EXPECT_EQ(NumRandRangeUInt32Calc(c.maxValue, c.real), c.out) << c.maxValue;
  // The 8-bit range rounds to nearest where the 32-bit one truncates: 0.51 of 1 gives 1, while
  // exactly 0.5 gives 0.
  struct U8Case {
    uint8_t maxValue;
    float real;
    uint8_t out;
  } u8[] = {{0, 1.0f, 0}, {255, 1.0f, 255}, {10, 0.5f, 5}, {1, 0.5f, 0}, {1, 0.51f, 1}};
  for (const U8Case& c : u8) EXPECT_EQ(NumRandRangeUInt8Calc(c.maxValue, c.real), c.out) << int{c.maxValue};
}

TEST(Num, RangesOfTheSuites) {
  VkeNumRandSeedSet(1);
  for (int i = 0; i < 2000; ++i) {
    EXPECT_EQ(VkeNumRandRangeUInt32Get(0), 0u);
    EXPECT_EQ(VkeNumRandRangeUInt8Get(0), 0);
    const float real = VkeNumRandRealGet();
    EXPECT_TRUE(real >= 0.0f && real <= 1.0f);
  }
  VkeNumRandSuiteSeedSet(1, 1);
  // Each ranged draw uses one word of its suite, so the two calls match the first and second
  // outputs for seed 1.
  EXPECT_EQ(VkeNumRandSuiteRangeRealGet(1, 4.0f), 4.0f * NumRandRealCalc(0xe2450886u));
  EXPECT_EQ(VkeNumRandSuiteRangeUInt32Get(1, 100), NumRandRangeUInt32Calc(100, NumRandRealCalc(0xf94c56fau)));
}

TEST(Num, DomainEdges) {
  // Logarithms of zero, of either sign, give -FLT_MAX instead of infinity, and negative inputs
  // give 0, the same as the logarithm of 1. Whole and fraction both keep the sign and add up to
  // the input: -2 + -0.75 = -2.75.
  struct Case {
    float (*fn)(float);
    float in;
    float out;
  } cases[] = {
      {VkeNumSqrt, -4.0f, -1.0f},
      {VkeNumSqrt, 9.0f, 3.0f},
      {VkeNumLog, -1.0f, 0.0f},
      {VkeNumLog, 0.0f, -FLT_MAX},
      {VkeNumLog, -0.0f, -FLT_MAX},
      {VkeNumLog, 1.0f, 0.0f},
      {VkeNumLog10, 0.0f, -FLT_MAX},
      {VkeNumLog10, -1.0f, 0.0f},
      {VkeNumLog10, 1000.0f, 3.0f},
      {VkeNumRealWholeGet, -2.75f, -2.0f},
      {VkeNumRealWholeGet, 2.75f, 2.0f},
      {VkeNumRealFractionGet, -2.75f, -0.75f},
      {VkeNumRealFractionGet, 2.75f, 0.75f},
      {VkeNumCeil, -1.5f, -1.0f},
      {VkeNumFloor, -1.5f, -2.0f},
      {VkeNumFabs, -3.0f, 3.0f},
      {VkeNumExp, 0.0f, 1.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(c.fn(c.in), c.out) << c.in;
  // The remainder takes the sign of the dividend, whatever the sign of the divisor.
  EXPECT_EQ(VkeNumFmod(-7.0f, 3.0f), -1.0f);
  EXPECT_EQ(VkeNumFmod(7.0f, -3.0f), 1.0f);
}

TEST(Num, BitOperationsUseTheLow32BitsOfTheWord) {
  EXPECT_EQ(VkeNumBitCheck(Word(0x2), 33), 1) << "bit 33 is bit 1";
  EXPECT_EQ(VkeNumBitCheck(Word(0x2), 0), 0);
  EXPECT_EQ(VkeNumBitGet(nullptr, 5), nullptr) << "a nil word is 0";
  // The selected bit stays in its place and is not shifted down to 0 or 1.
  EXPECT_EQ(VkeNumBitGet(Word(0xFF), 3), Word(0x8));
  EXPECT_EQ(VkeNumBitSet(Word(0x1), 31), Word(0x80000001u));
  EXPECT_EQ(VkeNumBitClear(Word(0xFFFFFFFFu), 64), Word(0xFFFFFFFEu));
  EXPECT_EQ(VkeNumBitCheck(Word(0x100000000ull), 0), 0) << "bits above 31 of the pointer do not count";
  // The upper half is dropped from the result as well as ignored on input. The literal needs a
  // 64-bit uintptr_t.
  EXPECT_EQ(VkeNumBitSet(Word(0x100000000ull), 0), Word(0x1));
}

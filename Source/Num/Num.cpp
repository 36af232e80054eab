// The Num module's boot and the generator core: four MT19937 suites with the 1998 reference
// seeding and generation.
#include "Source/Num/Num.h"

#include "Source/Clock/Clock.h"
#include "Source/Num/NumLocal.h"

// Holds the state of the random suites and produces their 32-bit draws. Boot clears the state and
// seeds each suite from the clock. A draw then takes the next state word and tempers it,
// regenerating the whole array once all words are used.
NumRec_ numObj;
uint8_t numUInt8RandIndex = 0;

namespace {

constexpr int kM = 397;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7FFFFFFFu;
constexpr uint32_t mag01[2] = {0x0u, 0x9908B0DFu};

NumRandSeedSuite_& NumSuite(uint32_t suiteId) {
  return numObj.randSeedSuiteTbl[suiteId < NUM_RAND_SUITE_QTY ? suiteId : 0];
}

uint32_t NumTwist(uint32_t upper, uint32_t lower, uint32_t partner) {
  const uint32_t y = (upper & kUpperMask) | (lower & kLowerMask);
  // The low bit of the joined word selects whether the constant is mixed in.
  return partner ^ (y >> 1) ^ mag01[y & 1u];
}

// The whole state at once, in place; the last word pairs with word 0.
void NumRegenerate(NumRandSeedSuite_& s) {
  for (int k = 0; k < NUM_RAND_N - 1; ++k)
    s.mt[k] = NumTwist(s.mt[k], s.mt[k + 1], s.mt[(k + kM) % NUM_RAND_N]);
  s.mt[NUM_RAND_N - 1] = NumTwist(s.mt[NUM_RAND_N - 1], s.mt[0], s.mt[kM - 1]);
  s.mti = 0;
}

uint32_t NumTemper(uint32_t y) {
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

}  // namespace

void VkiNumModuleBoot() {
  numObj = NumRec_{};
  for (uint32_t suite = 0; suite < NUM_RAND_SUITE_QTY; ++suite) VkiNumRandSeedSet(suite, 0);
}

void VkiNumModuleQuit() {}

int32_t NumClockMsGet() {
  return VkiClockTsToMsInt(VkiClockTsRealUtcGet());
}

void VkiNumRandSeedSet(uint32_t suiteId, uint32_t seed) {
  NumRandSeedSuite_& s = NumSuite(suiteId);
  // Each state word is a multiple of the one before, so a zero seed would leave the whole state
  // zero. Setting the low bit rules that out.
  if (seed == 0) seed = static_cast<uint32_t>(NumClockMsGet()) | 1u;
  s.mt[0] = seed;
  for (int i = 1; i < NUM_RAND_N; ++i) s.mt[i] = 69069u * s.mt[i - 1];
  // Marks all words as used, so the first draw regenerates.
  s.mti = NUM_RAND_N;
}

uint32_t VkiNumRandUInt32Get(uint32_t suiteId) {
  NumRandSeedSuite_& s = NumSuite(suiteId);
  if (s.mti >= NUM_RAND_N || s.mti < 0) NumRegenerate(s);
  return NumTemper(s.mt[s.mti++]);
}

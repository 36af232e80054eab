// The Num module's script-facing operations and the registration of its 27 globals.
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "Source/Num/Num.h"
#include "Source/Num/NumLocal.h"
#include "Source/Script/ScriptCallIn.h"

namespace {

// Turns script calls into bit operations, single-precision maths and random draws. The bit
// operations take the word out of a pointer's value, change it and pack the result back into a
// pointer; nothing is dereferenced. The random functions without a suite number use suite 0, and
// those giving reals or ranges convert one 32-bit draw of the generator. The 8-bit stream is
// separate: it shares no state with the suites, so seeding one leaves the other where it was.
NumBitSetRec NumBitWord(void* word) {
  return {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(word))};
}
void* NumBitAddr(NumBitSetRec word) {
  // Widening from the 32-bit value leaves the upper half of a 64-bit pointer zero, whatever the
  // caller's pointer held there.
  return reinterpret_cast<void*>(static_cast<uintptr_t>(word.uInt32));
}
// Bit numbers wrap at 32, so 33 means bit 1. Without the mask a shift by 32 or more would be
// undefined.
uint32_t NumBitMask(uint32_t bit) {
  return 1u << (bit & 31u);
}

}  // namespace

// ===================== Bits

int32_t VkeNumBitCheck(void* word, uint32_t bit) {
  return (NumBitWord(word).uInt32 & NumBitMask(bit)) != 0;
}
void* VkeNumBitGet(void* word, uint32_t bit) {
  return NumBitAddr({NumBitWord(word).uInt32 & NumBitMask(bit)});
}
void* VkeNumBitSet(void* word, uint32_t bit) {
  return NumBitAddr({NumBitWord(word).uInt32 | NumBitMask(bit)});
}
void* VkeNumBitClear(void* word, uint32_t bit) {
  return NumBitAddr({NumBitWord(word).uInt32 & ~NumBitMask(bit)});
}

// ===================== Maths

float VkeNumCeil(float x) {
  return ceilf(x);
}
float VkeNumFloor(float x) {
  return floorf(x);
}
float VkeNumExp(float x) {
  return expf(x);
}
float VkeNumFabs(float x) {
  return fabsf(x);
}
float VkeNumFmod(float numerator, float denominator) {
  return fmodf(numerator, denominator);
}

float VkeNumLog(float x) {
  if (x < 0.0f) return 0.0f;
  // Negative zero also compares equal to 0 and takes the finite result instead of minus infinity.
  // A NaN fails both tests and reaches logf.
  return x == 0.0f ? -FLT_MAX : logf(x);
}

float VkeNumLog10(float x) {
  if (x < 0.0f) return 0.0f;
  return x == 0.0f ? -FLT_MAX : log10f(x);
}

float VkeNumSqrt(float x) {
  return x < 0.0f ? -1.0f : sqrtf(x);
}
float VkeNumRealWholeGet(float x) {
  // Rounds towards zero: -2.75 gives -2 and 2.75 gives 2.
  return x < 0.0f ? ceilf(x) : floorf(x);
}
float VkeNumRealFractionGet(float x) {
  // The fraction keeps the sign of x, so -2.75 gives -0.75 and whole plus fraction give x back.
  return x - VkeNumRealWholeGet(x);
}

// ===================== Suites

void VkeNumRandSeedSet(uint32_t seed) {
  VkiNumRandSeedSet(0, seed);
}
void VkeNumRandSuiteSeedSet(uint32_t suiteId, uint32_t seed) {
  VkiNumRandSeedSet(suiteId, seed);
}
uint32_t VkeNumRandUInt32Get() {
  return VkiNumRandUInt32Get(0);
}
uint32_t VkeNumRandSuiteUInt32Get(uint32_t suiteId) {
  return VkiNumRandUInt32Get(suiteId);
}
float VkeNumRandRealGet() {
  return NumRandRealCalc(VkiNumRandUInt32Get(0));
}
float VkeNumRandSuiteRealGet(uint32_t suiteId) {
  return NumRandRealCalc(VkiNumRandUInt32Get(suiteId));
}
float VkeNumRandRangeRealGet(float maxValue) {
  // A negative maxValue is allowed and gives values from maxValue up to 0.
  return maxValue * VkeNumRandRealGet();
}
float VkeNumRandSuiteRangeRealGet(uint32_t suiteId, float maxValue) {
  return maxValue * VkeNumRandSuiteRealGet(suiteId);
}
uint32_t VkeNumRandRangeUInt32Get(uint32_t maxValue) {
  return NumRandRangeUInt32Calc(maxValue, VkeNumRandRealGet());
}
uint32_t VkeNumRandSuiteRangeUInt32Get(uint32_t suiteId, uint32_t maxValue) {
  return NumRandRangeUInt32Calc(maxValue, VkeNumRandSuiteRealGet(suiteId));
}
uint8_t VkeNumRandRangeUInt8Get(uint8_t maxValue) {
  return NumRandRangeUInt8Calc(maxValue, VkeNumRandRealGet());
}

// ===================== The 8-bit stream

uint8_t VkeNumRandUInt8Get() {
  // The 8-bit index wraps from 255 to 0 by itself, so the walk stays inside the 256-entry table
  // and repeats after 256 draws.
  return numUInt8RandTbl[numUInt8RandIndex++];
}

uint8_t VkeNumRandUInt8Seed(int32_t seed) {
  const uint8_t previous = numUInt8RandIndex;
  // Setting the low bit means a clock seed lands on an odd position.
  const int32_t position = seed >= 0 ? seed : (NumClockMsGet() | 1);
  // Only the low 8 bits count: a seed of 300 starts at position 44.
  numUInt8RandIndex = static_cast<uint8_t>(position & 0xFF);
  return previous;
}

// ===================== Registration

void VkiNumModuleRegister() {
  VkiScriptCallInReg(VkeNumBitCheck, "VkgNumBitCheck", "aI>?");
  VkiScriptCallInReg(VkeNumBitGet, "VkgNumBitGet", "aI>a");
  VkiScriptCallInReg(VkeNumBitSet, "VkgNumBitSet", "aI>a");
  VkiScriptCallInReg(VkeNumBitClear, "VkgNumBitClear", "aI>a");
  VkiScriptCallInReg(VkeNumCeil, "VkgNumCeil", "f>f");
  VkiScriptCallInReg(VkeNumFloor, "VkgNumFloor", "f>f");
  VkiScriptCallInReg(VkeNumExp, "VkgNumExp", "f>f");
  VkiScriptCallInReg(VkeNumFabs, "VkgNumFabs", "f>f");
  VkiScriptCallInReg(VkeNumFmod, "VkgNumFmod", "ff>f");
  VkiScriptCallInReg(VkeNumLog, "VkgNumLog", "f>f");
  VkiScriptCallInReg(VkeNumLog10, "VkgNumLog10", "f>f");
  VkiScriptCallInReg(VkeNumSqrt, "VkgNumSqrt", "f>f");
  VkiScriptCallInReg(VkeNumRealWholeGet, "VkgNumRealWholeGet", "f>f");
  VkiScriptCallInReg(VkeNumRealFractionGet, "VkgNumRealFractionGet", "f>f");
  VkiScriptCallInReg(VkeNumRandSeedSet, "VkgNumRandSeedSet", "I");
  VkiScriptCallInReg(VkeNumRandSuiteSeedSet, "VkgNumRandSuiteSeedSet", "II");
  VkiScriptCallInReg(VkeNumRandUInt32Get, "VkgNumRandUInt32Get", ">I");
  VkiScriptCallInReg(VkeNumRandSuiteUInt32Get, "VkgNumRandSuiteUInt32Get", "I>I");
  VkiScriptCallInReg(VkeNumRandRealGet, "VkgNumRandRealGet", ">f");
  VkiScriptCallInReg(VkeNumRandSuiteRealGet, "VkgNumRandSuiteRealGet", "I>f");
  VkiScriptCallInReg(VkeNumRandRangeRealGet, "VkgNumRandRangeRealGet", "f>f");
  VkiScriptCallInReg(VkeNumRandSuiteRangeRealGet, "VkgNumRandSuiteRangeRealGet", "If>f");
  VkiScriptCallInReg(VkeNumRandRangeUInt32Get, "VkgNumRandRangeUInt32Get", "I>I");
  VkiScriptCallInReg(VkeNumRandSuiteRangeUInt32Get, "VkgNumRandSuiteRangeUInt32Get", "II>I");
  VkiScriptCallInReg(VkeNumRandRangeUInt8Get, "VkgNumRandRangeUInt8Get", "B>B");
  VkiScriptCallInReg(VkeNumRandUInt8Get, "VkgNumRandUInt8Get", ">B");
  VkiScriptCallInReg(VkeNumRandUInt8Seed, "VkgNumRandUInt8Seed", "i>B");
}

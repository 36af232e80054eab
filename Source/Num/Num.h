// The Num module's interface: four random-number suites, an 8-bit stream, bit operations and
// single-precision maths with defined results at the edges of their domains.
#pragma once

#include <cstdint>

void VkiNumModuleBoot();
void VkiNumModuleQuit();
void VkiNumModuleRegister();

// Suite numbers of 4 or more select suite 0. A seed of 0 takes the real clock's milliseconds.
void VkiNumRandSeedSet(uint32_t suiteId, uint32_t seed);
uint32_t VkiNumRandUInt32Get(uint32_t suiteId);

// ---- script-facing; the word of the bit operations travels as a raw pointer (low 32 bits) ----
int32_t VkeNumBitCheck(void* word, uint32_t bit);
void* VkeNumBitGet(void* word, uint32_t bit);
void* VkeNumBitSet(void* word, uint32_t bit);
void* VkeNumBitClear(void* word, uint32_t bit);

float VkeNumCeil(float x);
float VkeNumFloor(float x);
float VkeNumExp(float x);
float VkeNumFabs(float x);
float VkeNumFmod(float numerator, float denominator);
float VkeNumLog(float x);    // x < 0 gives 0, x = 0 the most negative finite float
float VkeNumLog10(float x);  // as VkeNumLog
float VkeNumSqrt(float x);   // x < 0 gives -1
float VkeNumRealWholeGet(float x);
float VkeNumRealFractionGet(float x);

void VkeNumRandSeedSet(uint32_t seed);
void VkeNumRandSuiteSeedSet(uint32_t suiteId, uint32_t seed);
uint32_t VkeNumRandUInt32Get();
uint32_t VkeNumRandSuiteUInt32Get(uint32_t suiteId);
float VkeNumRandRealGet();  // [0, 1]
float VkeNumRandSuiteRealGet(uint32_t suiteId);
float VkeNumRandRangeRealGet(float maxValue);
float VkeNumRandSuiteRangeRealGet(uint32_t suiteId, float maxValue);
uint32_t VkeNumRandRangeUInt32Get(uint32_t maxValue);  // [0, maxValue]
uint32_t VkeNumRandSuiteRangeUInt32Get(uint32_t suiteId, uint32_t maxValue);
uint8_t VkeNumRandRangeUInt8Get(uint8_t maxValue);  // [0, maxValue]
// The cheap 8-bit stream: a walk over a fixed permutation of 0..255.
uint8_t VkeNumRandUInt8Get();
// Set the stream's position (a negative seed takes it from the real clock); returns the old one.
uint8_t VkeNumRandUInt8Seed(int32_t seed);

// Conversions of a 32-bit draw to reals and ranges, all in single precision in a fixed order.
#include "Base/Saturate.h"
#include "Source/Num/NumLocal.h"

float NumRandRealCalc(uint32_t r) {
  const float hi = static_cast<float>(r >> 16);
  const float lo = static_cast<float>(r & 0xFFFFu);
  const float a = 0.9999847412109375f * (hi / 65535.0f);
  const float b = 0.000015259f * (lo / 65535.0f);
  return a + b;
}

// Above 2^24 the single-precision maxValue can round above maxValue (0xFFFFFFFF becomes 2^32),
// so the product is clamped back into [0, maxValue].
uint32_t NumRandRangeUInt32Calc(uint32_t maxValue, float real) {
  const uint32_t v = VkSatU32(static_cast<float>(maxValue) * real);
  return v > maxValue ? maxValue : v;
}

uint8_t NumRandRangeUInt8Calc(uint8_t maxValue, float real) {
  return static_cast<uint8_t>(VkSatU32((0.999f + static_cast<float>(maxValue)) * real));
}

// The one float-to-integer conversion: truncate toward zero and clamp, as the console's
// conversion instruction does (NaN gives the most negative value for signed results, 0 for unsigned).
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

template <typename Int, typename Real>
constexpr Int VkSaturate(Real value) {
  static_assert(std::numeric_limits<Int>::is_integer && std::numeric_limits<Real>::is_iec559);
  using Lim = std::numeric_limits<Int>;
  if (value != value) return Lim::is_signed ? Lim::min() : Int(0);
  // The bounds are exact powers of two, so these comparisons are exact in any float width.
  if (value <= static_cast<Real>(Lim::min())) return Lim::min();
  if (value >= static_cast<Real>(Lim::max()) + Real(1)) return Lim::max();
  return static_cast<Int>(value);
}

constexpr int32_t VkSatS32(float v) {
  return VkSaturate<int32_t>(v);
}
constexpr uint32_t VkSatU32(float v) {
  return VkSaturate<uint32_t>(v);
}
constexpr int32_t VkSatS32(double v) {
  return VkSaturate<int32_t>(v);
}
constexpr uint32_t VkSatU32(double v) {
  return VkSaturate<uint32_t>(v);
}

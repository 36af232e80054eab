// Quaternion interpolation (slerp, squad) and the exponential, logarithm and power.
#include <cmath>

#include "Source/Quat/Quat.h"
#include "Source/V3d/V3d.h"

namespace {
// Blends quaternions along the arc between them and computes exponential, logarithm and power.
// VkeQuatSquad is three VkeQuatBlend calls, and both return static records that their next call
// overwrites. The exponential, logarithm and power change their argument in place and return it.
constexpr float kLinearBlendDot = 0.99999f;
constexpr float kPowIdentityW = 0.9999f;
constexpr float kSinTolerance = 0.00001f;
}  // namespace

VkeQuat_* VkeQuatBlend(const VkeQuat_* a, const VkeQuat_* b, float t) {
  static VkeQuat_ q;
  if (a == nullptr || b == nullptr) return nullptr;
  if (t <= 0.0f) {
    q = *a;
    return &q;
  }
  if (t >= 1.0f) {
    q = *b;
    return &q;
  }
  VkeQuat_ bb = *b;
  float c = VkeQuatProductDot(a, &bb);
  if (c < 0.0f) {  // the shorter way round
    VkeQuatNegate(&bb);
    c = -c;
  }
  float k0, k1;
  // Nearly equal inputs would divide by a sine close to zero. This also catches c above 1 from
  // drift, where the root below would be NaN.
  if (c > kLinearBlendDot) {
    k0 = 1.0f - t;
    k1 = t;
  } else {
    float s = std::sqrt(1.0f - c * c);
    float omega = std::atan2(s, c);
    k0 = std::sin((1.0f - t) * omega) / s;
    k1 = std::sin(t * omega) / s;
  }
  VkeQuat_ r;  // a or b may be the record itself
  r.imag = RwV3d{k0 * a->imag.x + k1 * bb.imag.x, k0 * a->imag.y + k1 * bb.imag.y,
                 k0 * a->imag.z + k1 * bb.imag.z};
  r.real = k0 * a->real + k1 * bb.real;
  q = r;
  return &q;
}

VkeQuat_* VkeQuatSquad(const VkeQuat_* q0, const VkeQuat_* q1, const VkeQuat_* q2, const VkeQuat_* q3,
                       float t) {
  static VkeQuat_ q;
  if (q0 == nullptr || q1 == nullptr || q2 == nullptr || q3 == nullptr) return nullptr;
  // Copied at once, since the next blend writes the same record.
  VkeQuat_ outer = *VkeQuatBlend(q0, q3, t);
  VkeQuat_ inner = *VkeQuatBlend(q1, q2, t);
  // The weight is 0 at both ends and 0.5 in the middle, so the curve starts at q0, ends at q3 and
  // is only pulled towards q1 and q2.
  q = *VkeQuatBlend(&outer, &inner, 2.0f * t * (1.0f - t));
  return &q;
}

// The input's w is ignored.
VkeQuat_* VkeQuatExp(VkeQuat_* q) {
  if (q == nullptr) return nullptr;
  float a = std::sqrt(VkiV3dProductDot(&q->imag, &q->imag));
  float s = std::sin(a);
  q->real = std::cos(a);
  if (std::fabs(s) >= kSinTolerance) VkiV3dScale(&q->imag, s / a);
  return q;
}

VkeQuat_* VkeQuatLog(VkeQuat_* q) {
  if (q == nullptr) return nullptr;
  if (std::fabs(q->real) < 1.0f) {
    float a = std::acos(q->real);
    float s = std::sin(a);
    if (std::fabs(s) >= kSinTolerance) VkiV3dScale(&q->imag, a / s);
  }
  q->real = 0.0f;
  return q;
}

VkeQuat_* VkeQuatPow(VkeQuat_* q, float e) {
  if (q == nullptr) return nullptr;
  if (std::fabs(q->real) >= kPowIdentityW) return q;
  float a = std::acos(q->real);
  q->real = std::cos(a * e);
  // Power 0.5 of 90 degrees about Z takes the half angle from 45 to 22.5, giving z 0.3827 and w
  // 0.9239.
  VkiV3dScale(&q->imag, std::sin(a * e) / std::sin(a));
  return q;
}

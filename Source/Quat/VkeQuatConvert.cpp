// Quaternion conversions: axis and angle, Euler angles, matrices, look-at, angle and axis extraction.
#include <cmath>

#include "Source/Quat/Quat.h"
#include "Source/Quat/QuatLocal.h"
#include "Source/Trig/Trig.h"
#include "Source/V3d/V3d.h"

namespace {

// Converts rotations between quaternions and axis-angle, Euler angles in degrees, matrices and
// view directions. A converter that builds a value returns a pointer to a static record of its
// own, which the next call of the same function overwrites, so callers copy what they want to
// keep. The axis-angle converters are the base: the Rot functions, the Euler conversion and the
// look-at build each turn with them and multiply it onto the running result from the left.
constexpr float kUnitTolerance = 0.00001f;
constexpr float kGimbalLimit = 0.999999f;
constexpr uint32_t kMatrixOrthonormal = 3;

RwMatrix gToMatrixOut;  // the records handed to scripts as raw addresses
RwMatrix gToMatrixScaledOut;

void AxisAngleToQuat(VkeQuat_* out, const RwV3d* axis, float halfAngle) {
  // Works on a copy, so the caller's axis keeps its length.
  RwV3d n = *axis;
  float len2 = VkiV3dProductDot(&n, &n);
  if (std::fabs(len2 - 1.0f) > kUnitTolerance) VkeV3dNormalize(&n);  // a zero axis stays zero
  float s = std::sin(halfAngle);
  *out = VkeQuat_{{n.x * s, n.y * s, n.z * s}, std::cos(halfAngle)};
}

void RowRenormalise(RwV3d* row) {
  float len2 = VkiV3dProductDot(row, row);
  if (std::fabs(len2 - 1.0f) > kUnitTolerance) VkeV3dNormalize(row);
}

void QuatToMatrix(RwMatrix* m, const VkeQuat_* q) {
  float x = q->imag.x, y = q->imag.y, z = q->imag.z, w = q->real;
  float x2 = 2.0f * x, y2 = 2.0f * y, z2 = 2.0f * z;
  // Each row is the image of one axis: 90 degrees about Z, (0, 0, 0.7071) with w 0.7071, gives
  // right (0, 1, 0) and up (-1, 0, 0).
  m->right = RwV3d{1.0f - (y * y2 + z * z2), x * y2 + w * z2, x * z2 - w * y2};
  m->up = RwV3d{x * y2 - w * z2, 1.0f - (x * x2 + z * z2), y * z2 + w * x2};
  m->at = RwV3d{x * z2 + w * y2, y * z2 - w * x2, 1.0f - (x * x2 + y * y2)};
  // Drift in q leaves the rows off unit length. This corrects their lengths, not the angles
  // between them.
  RowRenormalise(&m->right);
  RowRenormalise(&m->up);
  RowRenormalise(&m->at);
  m->pos = RwV3d{0.0f, 0.0f, 0.0f};
  m->flags = kMatrixOrthonormal;
  m->pad1 = m->pad2 = m->pad3 = 0;
}

}  // namespace

bool QuatMatrixScriptOwnedChk(const void* m) {
  return m == &gToMatrixOut || m == &gToMatrixScaledOut;
}

VkeQuat_* VkeQuatConvertFromAxisAngleDeg(const RwV3d* axis, float angle) {
  static VkeQuat_ out;
  if (axis == nullptr) return nullptr;
  // The half angle goes in: 90 degrees about Z gives sin 45 and cos 45, so (0, 0, 0.7071) with w
  // 0.7071.
  AxisAngleToQuat(&out, axis, TRIG_DEG_TO_RAD * (0.5f * angle));
  return &out;
}

VkeQuat_* VkeQuatConvertFromAxisAngleRad(const RwV3d* axis, float angle) {
  static VkeQuat_ out;
  if (axis == nullptr) return nullptr;
  AxisAngleToQuat(&out, axis, 0.5f * angle);
  return &out;
}

// q must not be the record VkeQuatConvertFromAxisAngleDeg returns, because that call overwrites it
// before the product reads q.
VkeQuat_* VkeQuatRotAxisAngleDeg(VkeQuat_* q, const RwV3d* axis, float angle) {
  if (q == nullptr || axis == nullptr) return nullptr;
  *q = *VkeQuatProductCross(VkeQuatConvertFromAxisAngleDeg(axis, angle), q);
  return q;
}

VkeQuat_* VkeQuatRotAxisAngleRad(VkeQuat_* q, const RwV3d* axis, float angle) {
  if (q == nullptr || axis == nullptr) return nullptr;
  *q = *VkeQuatProductCross(VkeQuatConvertFromAxisAngleRad(axis, angle), q);
  return q;
}

VkeQuat_* VkeQuatConvertFromEulerAngDeg(const RwV3d* pyr) {
  static VkeQuat_ out;
  static const RwV3d kX{1.0f, 0.0f, 0.0f}, kY{0.0f, 1.0f, 0.0f}, kZ{0.0f, 0.0f, 1.0f};
  // Copied out because the two Rot calls below reuse the converter's record. The order X, Y, Z is
  // the one VkeQuatConvertToEulerAngDeg takes apart, so the two must change together.
  out = *VkeQuatConvertFromAxisAngleDeg(&kX, pyr->x);
  VkeQuatRotAxisAngleDeg(&out, &kY, pyr->y);
  VkeQuatRotAxisAngleDeg(&out, &kZ, pyr->z);
  return &out;
}

RwV3d* VkeQuatConvertToEulerAngDeg(const VkeQuat_* q) {
  static RwV3d euler;
  float x = q->imag.x, y = q->imag.y, z = q->imag.z, w = q->real;
  // r is minus the sine of the Y angle. The limit is reached about 0.08 degrees short of a right
  // angle; below it the arcsine's argument stays inside [-1, 1].
  float r = 2.0f * (x * z - w * y);
  if (std::fabs(r) > kGimbalLimit) {
    euler.x = VkeTrigATan2Deg(2.0f * (x * y - w * z), 1.0f - 2.0f * (x * x + z * z));
    euler.y = r > 0.0f ? -90.0f : 90.0f;
    euler.z = 0.0f;
  } else {
    euler.x = VkeTrigATan2Deg(2.0f * (y * z + w * x), 1.0f - 2.0f * (x * x + y * y));
    euler.y = VkeTrigASinDeg(-r);
    euler.z = VkeTrigATan2Deg(2.0f * (x * y + w * z), 1.0f - 2.0f * (y * y + z * z));
  }
  return &euler;
}

// Largest diagonal candidate first; scale in the rows is kept.
VkeQuat_* VkeQuatConvertFromMatrix(const RwMatrix* m) {
  static VkeQuat_ out;
  if (m == nullptr) return nullptr;
  const float m00 = m->right.x, m01 = m->right.y, m02 = m->right.z;
  const float m10 = m->up.x, m11 = m->up.y, m12 = m->up.z;
  const float m20 = m->at.x, m21 = m->at.y, m22 = m->at.z;
  // For a rotation these are 4w²-1, 4x²-1, 4y²-1 and 4z²-1, so the largest names the component
  // that is best to divide by. A tie keeps the earlier one.
  const float cand[4] = {m00 + m11 + m22, m00 - m11 - m22, m11 - m00 - m22, m22 - m00 - m11};
  int pick = 0;
  for (int i = 1; i < 4; ++i) {
    if (cand[i] > cand[pick]) pick = i;
  }
  float b = 0.5f * std::sqrt(1.0f + cand[pick]);
  if (b == 0.0f) b = 1.0f;
  // For 90 degrees about Z the first candidate is 1, so b is 0.7071, k is 0.3536 and z is (1 -
  // (-1)) * k = 0.7071.
  float k = 0.25f / b;
  switch (pick) {
    case 0:
      out = VkeQuat_{{(m12 - m21) * k, (m20 - m02) * k, (m01 - m10) * k}, b};
      break;
    case 1:
      out = VkeQuat_{{b, (m01 + m10) * k, (m20 + m02) * k}, (m12 - m21) * k};
      break;
    case 2:
      out = VkeQuat_{{(m01 + m10) * k, b, (m12 + m21) * k}, (m20 - m02) * k};
      break;
    default:
      out = VkeQuat_{{(m20 + m02) * k, (m12 + m21) * k, b}, (m01 - m10) * k};
      break;
  }
  return &out;
}

RwMatrix* VkeQuatConvertToMatrix(const VkeQuat_* q) {
  if (q == nullptr) return nullptr;
  QuatToMatrix(&gToMatrixOut, q);
  return &gToMatrixOut;
}

RwMatrix* VkeQuatConvertToMatrixScaled(const VkeQuat_* q, const RwV3d* scale) {
  if (q == nullptr) return nullptr;
  QuatToMatrix(&gToMatrixScaledOut, q);
  if (scale->x != 1.0f || scale->y != 1.0f || scale->z != 1.0f) {
    VkiV3dScale(&gToMatrixScaledOut.right, scale->x);
    VkiV3dScale(&gToMatrixScaledOut.up, scale->y);
    VkiV3dScale(&gToMatrixScaledOut.at, scale->z);
    // Scaled rows are no longer unit length, so the orthonormal mark set by QuatToMatrix has to
    // go.
    gToMatrixScaledOut.flags = 0;
  }
  return &gToMatrixScaledOut;
}

VkeQuat_* VkeQuatConvertFromLookAt(const RwV3d* d) {
  static VkeQuat_ q;
  static const RwV3d kX{1.0f, 0.0f, 0.0f}, kY{0.0f, 1.0f, 0.0f};
  // A zero direction has no heading; the record is returned as the last call left it.
  if (d->x == 0.0f && d->y == 0.0f && d->z == 0.0f) return &q;
  q = *VkeQuatConvertFromAxisAngleRad(&kY, std::atan2(d->x, d->z));
  // A positive turn about X carries +Z towards -Y, hence the minus: direction (0, 1, 1) gives -45
  // degrees. The pitch axis is X turned by the yaw, so it stays square to the heading.
  float pitch = -std::atan2(d->y, std::sqrt(d->x * d->x + d->z * d->z));
  RwV3d axis = kX;
  VkeV3dVectQuatRot(&axis, &q);
  q = *VkeQuatProductCross(VkeQuatConvertFromAxisAngleRad(&axis, pitch), &q);
  return &q;
}

float VkeQuatAngleDegExtract(const VkeQuat_* q) {
  if (q == nullptr) return 0.0f;
  float w = q->real > 1.0f ? 1.0f : (q->real < -1.0f ? -1.0f : q->real);
  float a = TRIG_RAD_TO_DEG * (2.0f * std::acos(w));
  // Brings the 0 to 360 range to at most 180: w of -0.7071 gives 270, returned as -90. The radian
  // form keeps the full range.
  return a > 180.0f ? a - 360.0f : a;
}

// w is limited to [-1, 1] as in the degree form, so a drifted quaternion gives no NaN.
float VkeQuatAngleRadExtract(const VkeQuat_* q) {
  if (q == nullptr) return 0.0f;
  float w = q->real > 1.0f ? 1.0f : (q->real < -1.0f ? -1.0f : q->real);
  return 2.0f * std::acos(w);
}

RwV3d* VkeQuatAxisExtract(const VkeQuat_* q) {
  static RwV3d axis;
  if (q == nullptr) return nullptr;
  float s2 = 1.0f - q->real * q->real;
  // No turn means no axis, so X stands in and the division by zero is avoided. Drift of w beyond 1
  // lands here too.
  if (s2 <= 0.0f) {
    axis = RwV3d{1.0f, 0.0f, 0.0f};
  } else {
    float s = std::sqrt(s2);
    axis = RwV3d{q->imag.x / s, q->imag.y / s, q->imag.z / s};
  }
  return &axis;
}

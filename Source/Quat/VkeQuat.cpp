// Quaternion arithmetic and products, and the module's 31 script globals.
#include <cmath>

#include "Source/Quat/Quat.h"
#include "Source/Quat/QuatLocal.h"
#include "Source/Script/ScriptCallIn.h"
#include "Source/V3d/V3d.h"

// Implements the basic quaternion operations in two styles. Sums, differences and products leave
// their operands alone and return a static record belonging to that one operation, while scaling,
// negating, conjugating, normalizing and inverting rewrite their argument and return it. The
// products share QuatMul, which finishes its result before storing it, so an earlier result can be
// fed straight back in. Scripts reach most functions directly; small wrappers step in where the
// argument order, a raw matrix address or a pointer type differs.
VkeQuat_* VkeQuatAdd(const VkeQuat_* a, const VkeQuat_* b) {
  static VkeQuat_ q;
  if (a == nullptr || b == nullptr) return nullptr;
  q = VkeQuat_{{a->imag.x + b->imag.x, a->imag.y + b->imag.y, a->imag.z + b->imag.z}, a->real + b->real};
  return &q;
}

VkeQuat_* VkeQuatSub(const VkeQuat_* a, const VkeQuat_* b) {
  // Separate from the sum's record, so a sum and a difference can be held at once. The right-hand
  // side is complete before it is assigned, so an operand may be the previous difference.
  static VkeQuat_ q;
  if (a == nullptr || b == nullptr) return nullptr;
  q = VkeQuat_{{a->imag.x - b->imag.x, a->imag.y - b->imag.y, a->imag.z - b->imag.z}, a->real - b->real};
  return &q;
}

VkeQuat_* VkeQuatScale(VkeQuat_* q, float s) {
  if (q == nullptr) return nullptr;
  VkiV3dScale(&q->imag, s);
  q->real *= s;
  return q;
}

// Flips all four components, unlike VkeQuatConjugate. For a unit quaternion the result still
// stands for the same rotation.
VkeQuat_* VkeQuatNegate(VkeQuat_* q) {
  return VkeQuatScale(q, -1.0f);
}

// Flips the imaginary part only, which for a unit quaternion gives the opposite rotation and
// equals the inverse without a division.
VkeQuat_* VkeQuatConjugate(VkeQuat_* q) {
  if (q == nullptr) return nullptr;
  VkiV3dScale(&q->imag, -1.0f);
  return q;
}

// Skips the square root, which is enough for comparisons and for VkeQuatInverse. For imag (1, 2,
// 2) and real 4 it gives 1 + 4 + 4 + 16 = 25, where VkeQuatModulus gives 5.
float VkeQuatModulusSqr(const VkeQuat_* q) {
  if (q == nullptr) return 0.0f;
  return q->imag.x * q->imag.x + q->imag.y * q->imag.y + q->imag.z * q->imag.z + q->real * q->real;
}

float VkeQuatModulus(const VkeQuat_* q) {
  return q == nullptr ? 0.0f : std::sqrt(VkeQuatModulusSqr(q));
}

VkeQuat_* VkeQuatNormalize(VkeQuat_* q) {
  if (q == nullptr) return nullptr;
  float m = VkeQuatModulus(q);
  // A zero quaternion has no direction and is returned unchanged; dividing it would fill it with
  // NaN.
  if (m != 0.0f) {
    q->imag = RwV3d{q->imag.x / m, q->imag.y / m, q->imag.z / m};
    q->real /= m;
  }
  return q;
}

VkeQuat_* VkeQuatInverse(VkeQuat_* q) {
  if (q == nullptr) return nullptr;
  float m2 = VkeQuatModulusSqr(q);
  // The test is on the squared modulus, so components tiny enough for their squares to underflow
  // to 0 also land here, and are then cleared to exact zeros.
  if (m2 == 0.0f) {
    *q = VkeQuat_{{0.0f, 0.0f, 0.0f}, 0.0f};
    return q;
  }
  // The inverse is the conjugate over the squared modulus. For imag 0 and real 2, m2 is 4 and real
  // becomes 2 / 4 = 0.5; the product of the two is 1.
  q->imag = RwV3d{-q->imag.x / m2, -q->imag.y / m2, -q->imag.z / m2};
  q->real /= m2;
  return q;
}

// a (x) b = (a.w b.imag + b.w a.imag + a.imag x b.imag, a.w b.w - a.imag . b.imag)
void QuatMul(VkeQuat_* out, const VkeQuat_* a, const VkeQuat_* b) {
  RwV3d c;
  // The cross term is what makes the order of factors matter: imag (1, 0, 0) times imag (0, 1, 0),
  // both with real 0, gives imag (0, 0, 1), and swapping them gives (0, 0, -1).
  VkiV3dProductCross(&c, &a->imag, &b->imag);
  float dot = a->imag.x * b->imag.x + a->imag.y * b->imag.y + a->imag.z * b->imag.z;
  // Collected in a local because out may be a or b; writing out directly would change components
  // that the following lines still read.
  VkeQuat_ r;
  r.imag.x = a->real * b->imag.x + b->real * a->imag.x + c.x;
  r.imag.y = a->real * b->imag.y + b->real * a->imag.y + c.y;
  r.imag.z = a->real * b->imag.z + b->real * a->imag.z + c.z;
  r.real = a->real * b->real - dot;
  *out = r;
}

VkeQuat_* VkeQuatProductCross(const VkeQuat_* a, const VkeQuat_* b) {
  static VkeQuat_ q;
  if (a == nullptr || b == nullptr) return nullptr;
  QuatMul(&q, a, b);
  return &q;
}

// For unit quaternions this is the cosine of half the angle between the two rotations, up to sign.
// A result of 0.0 can mean perpendicular operands as well as a null pointer.
float VkeQuatProductDot(const VkeQuat_* a, const VkeQuat_* b) {
  if (a == nullptr || b == nullptr) return 0.0f;
  return a->imag.x * b->imag.x + a->imag.y * b->imag.y + a->imag.z * b->imag.z + a->real * b->real;
}

VkeQuat_* VkeQuatQuatV3dMul(const VkeQuat_* q, const RwV3d* v) {
  static VkeQuat_ out;
  if (q == nullptr || v == nullptr) return nullptr;
  // The vector enters as a quaternion with real part 0. This is a one-sided product, not a rotated
  // vector: rotating also needs the conjugate multiplied on the right.
  VkeQuat_ vq{*v, 0.0f};
  QuatMul(&out, q, &vq);
  return &out;
}

// Same operands as VkeQuatQuatV3dMul with the vector on the left, which reverses the sign of the
// cross term only.
VkeQuat_* VkeQuatV3dQuatMul(const RwV3d* v, const VkeQuat_* q) {
  static VkeQuat_ out;
  if (q == nullptr || v == nullptr) return nullptr;
  VkeQuat_ vq{*v, 0.0f};
  QuatMul(&out, &vq, q);
  return &out;
}

namespace {

// Scripts pass (quaternion, vector) to both multiplications.
VkeQuat_* QuatV3dQuatMulFromScript(const VkeQuat_* q, const RwV3d* v) {
  return VkeQuatV3dQuatMul(v, q);
}

// Raw addresses from scripts are trusted only when they are the matrix records handed out here.
VkeQuat_* QuatConvertFromMatrixFromScript(void* m) {
  // The check must come before the cast, since the conversion reads through the address as a
  // matrix.
  if (!QuatMatrixScriptOwnedChk(m)) return nullptr;
  return VkeQuatConvertFromMatrix(static_cast<const RwMatrix*>(m));
}

// Returns void* to go with the 'a' result letter, the raw address that
// QuatConvertFromMatrixFromScript takes back.
void* QuatConvertToMatrixFromScript(const VkeQuat_* q) {
  return VkeQuatConvertToMatrix(q);
}

void* QuatConvertToMatrixScaledFromScript(const VkeQuat_* q, const RwV3d* scale) {
  return VkeQuatConvertToMatrixScaled(q, scale);
}

}  // namespace

void VkiQuatModuleRegister() {
  VkiScriptCallInReg(VkeQuatAdd, "VkgQuatAdd", "qq>q");
  VkiScriptCallInReg(VkeQuatSub, "VkgQuatSub", "qq>q");
  VkiScriptCallInReg(VkeQuatScale, "VkgQuatScale", "qf>q");
  VkiScriptCallInReg(VkeQuatNegate, "VkgQuatNegate", "q>q");
  VkiScriptCallInReg(VkeQuatConjugate, "VkgQuatConjugate", "q>q");
  VkiScriptCallInReg(VkeQuatModulus, "VkgQuatModulus", "q>f");
  VkiScriptCallInReg(VkeQuatModulusSqr, "VkgQuatModulusSqr", "q>f");
  VkiScriptCallInReg(VkeQuatNormalize, "VkgQuatNormalize", "q>q");
  VkiScriptCallInReg(VkeQuatInverse, "VkgQuatInverse", "q>q");
  VkiScriptCallInReg(VkeQuatProductCross, "VkgQuatProductCross", "qq>q");
  VkiScriptCallInReg(VkeQuatProductDot, "VkgQuatProductDot", "qq>f");
  VkiScriptCallInReg(VkeQuatQuatV3dMul, "VkgQuatQuatV3dMul", "qv>q");
  // The wrapper is registered, not VkeQuatV3dQuatMul itself, because "qv" delivers the quaternion
  // first while that function expects the vector first.
  VkiScriptCallInReg(QuatV3dQuatMulFromScript, "VkgQuatV3dQuatMul", "qv>q");
  VkiScriptCallInReg(VkeQuatRotAxisAngleDeg, "VkgQuatRotAxisAngleDeg", "qvf>q");
  VkiScriptCallInReg(VkeQuatRotAxisAngleRad, "VkgQuatRotAxisAngleRad", "qvf>q");
  VkiScriptCallInReg(VkeQuatConvertFromAxisAngleDeg, "VkgQuatConvertFromAxisAngleDeg", "vf>q");
  VkiScriptCallInReg(VkeQuatConvertFromAxisAngleRad, "VkgQuatConvertFromAxisAngleRad", "vf>q");
  VkiScriptCallInReg(VkeQuatConvertFromEulerAngDeg, "VkgQuatConvertFromEulerAngDeg", "v>q");
  VkiScriptCallInReg(VkeQuatConvertToEulerAngDeg, "VkgQuatConvertToEulerAngDeg", "q>v");
  VkiScriptCallInReg(QuatConvertFromMatrixFromScript, "VkgQuatConvertFromMatrix", "a>q");
  VkiScriptCallInReg(QuatConvertToMatrixFromScript, "VkgQuatConvertToMatrix", "q>a");
  VkiScriptCallInReg(QuatConvertToMatrixScaledFromScript, "VkgQuatConvertToMatrixScaled", "qv>a");
  VkiScriptCallInReg(VkeQuatConvertFromLookAt, "VkgQuatConvertFromLookAt", "v>q");
  VkiScriptCallInReg(VkeQuatAngleDegExtract, "VkgQuatAngleDegExtract", "q>f");
  VkiScriptCallInReg(VkeQuatAngleRadExtract, "VkgQuatAngleRadExtract", "q>f");
  VkiScriptCallInReg(VkeQuatAxisExtract, "VkgQuatAxisExtract", "q>v");
  VkiScriptCallInReg(VkeQuatBlend, "VkgQuatBlend", "qqf>q");
  VkiScriptCallInReg(VkeQuatSquad, "VkgQuatSquad", "qqqqf>q");
  VkiScriptCallInReg(VkeQuatExp, "VkgQuatExp", "q>q");
  VkiScriptCallInReg(VkeQuatLog, "VkgQuatLog", "q>q");
  VkiScriptCallInReg(VkeQuatPow, "VkgQuatPow", "qf>q");
}

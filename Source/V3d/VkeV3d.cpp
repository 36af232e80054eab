// Script-facing 3-D vector operations and their 14 globals.
#include <cmath>

#include "Source/Script/ScriptCallIn.h"
#include "Source/Trig/Trig.h"
#include "Source/V3d/V3d.h"

namespace {

// Puts null handling and result storage around the engine-facing vector operations so that scripts
// can call them. Operations that make a new vector return a pointer to a static record of their
// own, which the next call of the same operation overwrites; the in-place ones return their first
// argument. The two angle calculations share a helper that rejects points too close together. The
// register function at the end binds the operations to their script names and must agree with
// their C++ signatures.
constexpr float kPtToPtMinSqr = 0.00001f;  // closer points have no direction

// d = to - from, or false when the points are too close for a direction.
bool PtToPtDelta(const RwV3d* from, const RwV3d* to, RwV3d* d) {
  VkiV3dSub(d, to, from);
  // The limit is on the squared length, about 0.00316 units apart: a delta of (0.003, 0, 0)
  // squares to 0.000009 and is refused, while 0.004 gives 0.000016 and passes.
  return d->x * d->x + d->y * d->y + d->z * d->z >= kPtToPtMinSqr;
}

}  // namespace

RwV3d* VkeV3dAdd(const RwV3d* a, const RwV3d* b) {
  static RwV3d v;
  if (a == nullptr || b == nullptr) return nullptr;
  // An earlier result of this function may be passed back as a or b, since the sum is formed one
  // component at a time.
  VkiV3dAdd(&v, a, b);
  return &v;
}

RwV3d* VkeV3dSub(const RwV3d* a, const RwV3d* b) {
  static RwV3d v;
  if (a == nullptr || b == nullptr) return nullptr;
  VkiV3dSub(&v, a, b);
  return &v;
}

RwV3d* VkeV3dBlend(const RwV3d* a, const RwV3d* b, float t) {
  static RwV3d v;
  if (a == nullptr || b == nullptr) return nullptr;
  // Outside 0 to 1 an end point is copied whole, so t = 1 gives b exactly, without rounding. In
  // between, x values 2 and 10 at t = 0.25 give 2 + 0.25 * 8 = 4.
  if (t <= 0.0f)
    v = *a;
  else if (t >= 1.0f)
    v = *b;
  else
    v = RwV3d{a->x + t * (b->x - a->x), a->y + t * (b->y - a->y), a->z + t * (b->z - a->z)};
  return &v;
}

RwV3d* VkeV3dScale(RwV3d* v, float s) {
  if (v == nullptr) return nullptr;
  VkiV3dScale(v, s);
  return v;
}

RwV3d* VkeV3dNegate(RwV3d* v) {
  if (v == nullptr) return nullptr;
  *v = RwV3d{-v->x, -v->y, -v->z};
  return v;
}

RwV3d* VkeV3dNormalize(RwV3d* v) {
  if (v == nullptr) return nullptr;
  float len = std::sqrt(VkiV3dProductDot(v, v));
  // A zero vector, or one so small that its squares underflow to zero, is left as it is instead of
  // being divided by zero.
  if (len != 0.0f) *v = RwV3d{v->x / len, v->y / len, v->z / len};
  return v;
}

float VkeV3dLength(const RwV3d* v) {
  return v == nullptr ? 0.0f : std::sqrt(VkiV3dProductDot(v, v));
}

float VkeV3dProductDot(const RwV3d* a, const RwV3d* b) {
  return (a == nullptr || b == nullptr) ? 0.0f : VkiV3dProductDot(a, b);
}

RwV3d* VkeV3dProductCross(const RwV3d* a, const RwV3d* b) {
  static RwV3d v;
  if (a == nullptr || b == nullptr) return nullptr;
  RwV3d out;  // a or b may be the record itself
  VkiV3dProductCross(&out, a, b);
  v = out;
  return &v;
}

float VkeV3dDistGet(const RwV3d* a, const RwV3d* b) {
  RwV3d d;
  VkiV3dSub(&d, b, a);
  return std::sqrt(VkiV3dProductDot(&d, &d));
}

float VkeV3dDistApproxGet(const RwV3d* a, const RwV3d* b) {
  // The sum of the axis distances needs no square root and is never shorter than the true
  // distance, rounding aside: an offset of (3, 4, 0) gives 7 where VkeV3dDistGet gives 5.
  return std::fabs(b->x - a->x) + std::fabs(b->y - a->y) + std::fabs(b->z - a->z);
}

RwV3d* VkeV3dPtToPtAbsAngCalc(const RwV3d* from, const RwV3d* to) {
  static RwV3d pyr;
  RwV3d d;
  // Points too close together give zero angles. Otherwise x comes from the y and z differences and
  // y from the x and z differences; z stays 0, as two points define no roll.
  if (!PtToPtDelta(from, to, &d))
    pyr = RwV3d{0.0f, 0.0f, 0.0f};
  else
    pyr = RwV3d{VkeTrigATan2Deg(d.y, d.z), VkeTrigATan2Deg(d.x, d.z), 0.0f};
  return &pyr;
}

// Relative angles are not wrapped.
RwV3d* VkeV3dPtToPtRelAngCalc(const RwV3d* from, const RwV3d* to, const RwV3d* rel) {
  static RwV3d pyr;
  RwV3d d;
  // Here rel is not subtracted, so close points give plain zeros. Otherwise an absolute angle of
  // 170 against a rel of -30 comes out as 200.
  if (!PtToPtDelta(from, to, &d))
    pyr = RwV3d{0.0f, 0.0f, 0.0f};
  else
    pyr = RwV3d{VkeTrigATan2Deg(d.y, d.z) - rel->x, VkeTrigATan2Deg(d.x, d.z) - rel->y, -rel->z};
  return &pyr;
}

RwV3d* VkeV3dVectQuatRot(RwV3d* v, const VkeQuat_* q) {
  if (v == nullptr || q == nullptr) return nullptr;
  // t = q (v, 0)
  float tw = -(q->imag.x * v->x + q->imag.y * v->y + q->imag.z * v->z);
  RwV3d tv;
  VkiV3dProductCross(&tv, &q->imag, v);
  // The products above read v, so it stays untouched until both tw and tv are complete.
  tv = RwV3d{q->real * v->x + tv.x, q->real * v->y + tv.y, q->real * v->z + tv.z};
  // v = vector part of t q*, with q* = (-imag, w)
  RwV3d neg{-q->imag.x, -q->imag.y, -q->imag.z};
  RwV3d c;
  // Only the vector part is worked out. With imag (0, 0, 1) and real 0, v = (1, 0, 0) gives tv =
  // (0, 1, 0) and then c = (-1, 0, 0), a half turn about z.
  VkiV3dProductCross(&c, &tv, &neg);
  *v = RwV3d{tw * neg.x + q->real * tv.x + c.x, tw * neg.y + q->real * tv.y + c.y,
             tw * neg.z + q->real * tv.z + c.z};
  return v;
}

void VkiV3dModuleRegister() {
  // In the signature, argument letters stand before '>' and the result after it: v is a vector
  // pointer, f a float and q a quaternion pointer. Change the string along with the function's
  // parameters.
  VkiScriptCallInReg(VkeV3dAdd, "VkgV3dAdd", "vv>v");
  VkiScriptCallInReg(VkeV3dSub, "VkgV3dSub", "vv>v");
  VkiScriptCallInReg(VkeV3dBlend, "VkgV3dBlend", "vvf>v");
  VkiScriptCallInReg(VkeV3dScale, "VkgV3dScale", "vf>v");
  VkiScriptCallInReg(VkeV3dNegate, "VkgV3dNegate", "v>v");
  VkiScriptCallInReg(VkeV3dNormalize, "VkgV3dNormalize", "v>v");
  VkiScriptCallInReg(VkeV3dLength, "VkgV3dLength", "v>f");
  VkiScriptCallInReg(VkeV3dProductDot, "VkgV3dProductDot", "vv>f");
  VkiScriptCallInReg(VkeV3dProductCross, "VkgV3dProductCross", "vv>v");
  VkiScriptCallInReg(VkeV3dDistGet, "VkgV3dDistGet", "vv>f");
  VkiScriptCallInReg(VkeV3dDistApproxGet, "VkgV3dDistApproxGet", "vv>f");
  VkiScriptCallInReg(VkeV3dPtToPtAbsAngCalc, "VkgV3dPtToPtAbsAngCalc", "vv>v");
  VkiScriptCallInReg(VkeV3dPtToPtRelAngCalc, "VkgV3dPtToPtRelAngCalc", "vvv>v");
  VkiScriptCallInReg(VkeV3dVectQuatRot, "VkgV3dVectQuatRot", "vq>v");
}

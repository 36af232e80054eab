// 2-D vector operations and their 13 script globals.
#include <cmath>

#include "Source/Script/ScriptCallIn.h"
#include "Source/Trig/Trig.h"
#include "Source/V2d/V2d.h"

namespace {
// Does 2-D vector arithmetic on RwV2d records for C++ callers and for scripts, which reach the
// same functions through VkiV2dModuleRegister. Add, Sub and Blend each return a static record that
// their next call overwrites, so copy a result that must last. Scale, Negate and Normalize change
// the caller's vector instead. The relative angle builds on the absolute one.
constexpr float kPtToPtMinSqr = 0.00001f;  // closer points have no direction
}

RwV2d* VkeV2dAdd(const RwV2d* a, const RwV2d* b) {
  static RwV2d v;
  if (a == nullptr || b == nullptr) return nullptr;
  // The sum is complete before v is assigned, so a or b may be the result of an earlier Add.
  v = RwV2d{a->x + b->x, a->y + b->y};
  return &v;
}

RwV2d* VkeV2dSub(const RwV2d* a, const RwV2d* b) {
  static RwV2d v;
  if (a == nullptr || b == nullptr) return nullptr;
  v = RwV2d{a->x - b->x, a->y - b->y};
  return &v;
}

RwV2d* VkeV2dBlend(const RwV2d* a, const RwV2d* b, float t) {
  static RwV2d v;
  if (a == nullptr || b == nullptr) return nullptr;
  // Outside 0 to 1 the result is an exact copy of one end, never a point beyond it.
  if (t <= 0.0f)
    v = *a;
  else if (t >= 1.0f)
    v = *b;
  else
    v = RwV2d{a->x + t * (b->x - a->x), a->y + t * (b->y - a->y)};
  return &v;
}

RwV2d* VkeV2dScale(RwV2d* v, float s) {
  if (v == nullptr) return nullptr;
  v->x *= s;
  v->y *= s;
  return v;
}

RwV2d* VkeV2dNegate(RwV2d* v) {
  if (v == nullptr) return nullptr;
  v->x = -v->x;
  v->y = -v->y;
  return v;
}

RwV2d* VkeV2dNormalize(RwV2d* v) {
  if (v == nullptr) return nullptr;
  float len = std::sqrt(v->x * v->x + v->y * v->y);
  // A zero vector has no direction; returning it as zero avoids dividing by 0.
  if (len == 0.0f) {
    *v = RwV2d{0.0f, 0.0f};
    return v;
  }
  v->x /= len;
  v->y /= len;
  return v;
}

float VkeV2dLength(const RwV2d* v) {
  return v == nullptr ? 0.0f : std::sqrt(v->x * v->x + v->y * v->y);
}

float VkeV2dProductDot(const RwV2d* a, const RwV2d* b) {
  return (a == nullptr || b == nullptr) ? 0.0f : a->x * b->x + a->y * b->y;
}

float VkeV2dDistGet(const RwV2d* a, const RwV2d* b) {
  float dx = b->x - a->x, dy = b->y - a->y;
  return std::sqrt(dx * dx + dy * dy);
}

float VkeV2dDistL1Get(const RwV2d* a, const RwV2d* b) {
  return std::fabs(b->x - a->x) + std::fabs(b->y - a->y);
}

float VkeV2dDistApproxGet(const RwV2d* a, const RwV2d* b) {
  float dx = std::fabs(b->x - a->x), dy = std::fabs(b->y - a->y);
  // Takes half the smaller side off the sum, avoiding a square root: 3 and 4 give 7 - 1.5 = 5.5,
  // where the exact distance is 5.
  return (dy + dx) - 0.5f * (dx < dy ? dx : dy);
}

float VkeV2dPtToPtAbsAngCalc(const RwV2d* from, const RwV2d* to) {
  float dx = to->x - from->x, dy = to->y - from->y;
  // The limit applies to the squared distance, so it is about 0.003 units. The 0 returned equals
  // the angle of a point straight along +x.
  if (dx * dx + dy * dy < kPtToPtMinSqr) return 0.0f;
  return VkeTrigATan2Deg(dy, dx);
}

// One correction by 360 only: far-off angles stay outside [-180, 180].
float VkeV2dPtToPtRelAngCalc(const RwV2d* from, const RwV2d* to, float angle) {
  // For a direction of 170 and an angle of -170, the difference 340 becomes -20, the shorter way
  // round.
  float d = VkeV2dPtToPtAbsAngCalc(from, to) - angle;
  if (d > 180.0f)
    d -= 360.0f;
  else if (d < -180.0f)
    d += 360.0f;
  return d;
}

// In these signatures p stands for a vector pointer, as parameter or result.
void VkiV2dModuleRegister() {
  VkiScriptCallInReg(VkeV2dAdd, "VkgV2dAdd", "pp>p");
  VkiScriptCallInReg(VkeV2dSub, "VkgV2dSub", "pp>p");
  VkiScriptCallInReg(VkeV2dBlend, "VkgV2dBlend", "ppf>p");
  VkiScriptCallInReg(VkeV2dScale, "VkgV2dScale", "pf>p");
  VkiScriptCallInReg(VkeV2dNegate, "VkgV2dNegate", "p>p");
  VkiScriptCallInReg(VkeV2dNormalize, "VkgV2dNormalize", "p>p");
  VkiScriptCallInReg(VkeV2dLength, "VkgV2dLength", "p>f");
  VkiScriptCallInReg(VkeV2dProductDot, "VkgV2dProductDot", "pp>f");
  VkiScriptCallInReg(VkeV2dDistGet, "VkgV2dDistGet", "pp>f");
  VkiScriptCallInReg(VkeV2dDistL1Get, "VkgV2dDistL1Get", "pp>f");
  VkiScriptCallInReg(VkeV2dDistApproxGet, "VkgV2dDistApproxGet", "pp>f");
  VkiScriptCallInReg(VkeV2dPtToPtAbsAngCalc, "VkgV2dPtToPtAbsAngCalc", "pp>f");
  VkiScriptCallInReg(VkeV2dPtToPtRelAngCalc, "VkgV2dPtToPtRelAngCalc", "ppf>f");
}

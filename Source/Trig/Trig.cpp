// Trigonometry: the functions over the maths library, with the inverse functions' clamps.
#include "Source/Trig/Trig.h"

#include <cmath>

namespace {

// Wraps the maths library for angles in degrees or radians and adds plane rotation and conversion
// between points and triangle weights. Inverse sine and cosine clamp their input first and count
// in this variable the calls that get through. The two triangle functions return static records,
// overwritten by the next call to the same function.
int gLibCalls = 0;

float LibAsin(float x) {
  ++gLibCalls;
  return std::asin(x);
}

float LibAcos(float x) {
  ++gLibCalls;
  return std::acos(x);
}

}  // namespace

void VkiTrigModuleBoot() {}
void VkiTrigModuleQuit() {}

int TrigLibCallCount() {
  return gLibCalls;
}

float VkeTrigSinDeg(float a) {
  return std::sin(a * TRIG_DEG_TO_RAD);
}
float VkeTrigCosDeg(float a) {
  return std::cos(a * TRIG_DEG_TO_RAD);
}
float VkeTrigTanDeg(float a) {
  return std::tan(a * TRIG_DEG_TO_RAD);
}
float VkeTrigSinRad(float a) {
  return std::sin(a);
}
float VkeTrigCosRad(float a) {
  return std::cos(a);
}
float VkeTrigTanRad(float a) {
  return std::tan(a);
}

// x >= 1 is tested first and x <= -1 second; only values strictly between (and NaN) reach the
// library.
float VkeTrigASinDeg(float x) {
  // Rounding can push a computed sine just past 1; 1.0000001 gives 90 here where the library would
  // give NaN.
  if (x >= 1.0f) return 90.0f;
  if (x <= -1.0f) return -90.0f;
  return LibAsin(x) * TRIG_RAD_TO_DEG;
}

float VkeTrigASinRad(float x) {
  // The clamp returns the header's shortened constant, so the result at exactly 1 is 1.570795.
  if (x >= 1.0f) return TRIG_HALF_PI;
  if (x <= -1.0f) return -TRIG_HALF_PI;
  return LibAsin(x);
}

float VkeTrigACosDeg(float x) {
  if (x >= 1.0f) return 0.0f;
  if (x <= -1.0f) return 180.0f;
  return LibAcos(x) * TRIG_RAD_TO_DEG;
}

float VkeTrigACosRad(float x) {
  if (x >= 1.0f) return 0.0f;
  if (x <= -1.0f) return TRIG_PI;
  return LibAcos(x);
}

float VkeTrigATanDeg(float x) {
  return std::atan(x) * TRIG_RAD_TO_DEG;
}
float VkeTrigATanRad(float x) {
  return std::atan(x);
}
float VkeTrigATan2Deg(float y, float x) {
  return std::atan2(y, x) * TRIG_RAD_TO_DEG;
}
float VkeTrigATan2Rad(float y, float x) {
  return std::atan2(y, x);
}
float VkeTrigHyp(float x, float y) {
  return std::hypot(x, y);
}

RwV2d* VkeTrig2dRot(RwV2d* p, float angle) {
  float a = angle / TRIG_RAD_TO_DEG;  // divides where every other operation multiplies
  float c = std::cos(a), s = std::sin(a);
  // Both coordinates are saved first, since the second formula needs the old x after p->x is
  // overwritten. For (1, 0) and 90 degrees the result is about (0, -1).
  float x = p->x, y = p->y;
  p->x = x * c + y * s;
  p->y = -x * s + y * c;
  return p;
}

RwV3d* VkeTrigTriPointToBary(const RwV2d* p, const RwV2d* a, const RwV2d* b, const RwV2d* c) {
  static RwV3d baryCoord;
  float a1 = a->x - c->x, a2 = b->x - c->x;
  float b1 = a->y - c->y, b2 = b->y - c->y;
  // Twice the triangle's signed area, up to sign; zero means the corners lie on one line and the
  // division below is impossible.
  float denom = b1 * a2 - b2 * a1;
  if (denom == 0.0f) {
    baryCoord = RwV3d{0.0f, 0.0f, 0.0f};
    return &baryCoord;
  }
  float inv = 1.0f / denom;
  float u = ((p->y - c->y) * a2 - b2 * (p->x - c->x)) * inv;
  // Measuring from A instead of C changes nothing, as the difference runs along the edge A-C and
  // cancels. With A (1, 0), B (0, 1), C (0, 0) and P (0.25, 0.5) the weights are 0.25, 0.5 and
  // 0.25.
  float v = (b1 * (p->x - a->x) - (p->y - a->y) * a1) * inv;
  baryCoord = RwV3d{u, v, 1.0f - u - v};
  return &baryCoord;
}

RwV2d* VkeTrigTriBaryToPoint(const RwV3d* bary, const RwV2d* a, const RwV2d* b, const RwV2d* c) {
  static RwV2d point;
  point.x = (bary->x * a->x + bary->y * b->x) + bary->z * c->x;
  point.y = (bary->x * a->y + bary->y * b->y) + bary->z * c->y;
  return &point;
}

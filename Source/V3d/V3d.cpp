// The v3d module's boot and quit, and the engine-facing vector operations.
#include "Source/V3d/V3d.h"

// Componentwise vector arithmetic through raw pointers, with no state kept between calls; the
// module's boot and quit have nothing to set up or release.
void VkiV3dModuleBoot() {}
void VkiV3dModuleQuit() {}

void VkiV3dAdd(RwV3d* out, const RwV3d* a, const RwV3d* b) {
  out->x = a->x + b->x;
  out->y = a->y + b->y;
  out->z = a->z + b->z;
}

void VkiV3dSub(RwV3d* out, const RwV3d* a, const RwV3d* b) {
  out->x = a->x - b->x;
  out->y = a->y - b->y;
  out->z = a->z - b->z;
}

void VkiV3dProductCross(RwV3d* out, const RwV3d* a, const RwV3d* b) {
  // x is stored before the lines below read a->x and b->x, so an output shared with an input would
  // feed them the new value.
  out->x = a->y * b->z - a->z * b->y;
  out->y = a->z * b->x - a->x * b->z;
  out->z = a->x * b->y - a->y * b->x;
}

float VkiV3dProductDot(const RwV3d* a, const RwV3d* b) {
  return a->z * b->z + (a->x * b->x + a->y * b->y);
}

void VkiV3dScale(RwV3d* v, float s) {
  v->x *= s;
  v->y *= s;
  v->z *= s;
}

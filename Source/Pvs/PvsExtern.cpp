// Weak do-nothing defaults for the visibility set's calls into modules not yet built.
#include "Source/Pvs/PvsExtern.h"

#define VK_WEAK __attribute__((weak))

VK_WEAK float VkeActorOpacityGet(uint32_t) {
  return 0.0f;
}
VK_WEAK float VkeActorRadiusGet(uint32_t) {
  return 0.0f;
}
VK_WEAK void VkeActorPvsMbrRender(uint32_t, uint32_t, int32_t, int32_t) {}

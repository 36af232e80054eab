// Weak do-nothing defaults for the emitters' calls into the visibility sets.
#include "Source/Particle/ParticleExtern.h"

#define VK_WEAK __attribute__((weak))

VK_WEAK int32_t VkePvsNodeNearestFind(uint32_t, const RwV3d*) {
  return VKE_PVS_NODE_NONE;
}
VK_WEAK void VkePvsNodeMbrAdd(uint32_t, int32_t, uint32_t, float, int32_t) {}
VK_WEAK void VkePvsMbrDel(uint32_t, uint32_t) {}

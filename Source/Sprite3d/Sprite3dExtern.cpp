// Weak do-nothing defaults for the visibility-set calls of 3-D sprites; the visibility-set module
// replaces them.
#include "Source/Sprite3d/Sprite3dExtern.h"

#define VK_WEAK __attribute__((weak))

VK_WEAK void VkePvsMbrDel(uint32_t, uint32_t) {}
VK_WEAK void VkePvsNodeMbrAdd(uint32_t, int32_t, uint32_t, float, int32_t) {}
VK_WEAK int32_t VkePvsNodeNearestFind(uint32_t, const RwV3d*) {
  return VKE_PVS_NODE_NONE;
}

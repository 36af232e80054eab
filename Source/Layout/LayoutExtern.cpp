// Weak do-nothing defaults for the layout's calls into the visibility-set, terrain and actor
// modules; each module replaces them.
#include "Source/Layout/LayoutExtern.h"

#define VK_WEAK __attribute__((weak))

VK_WEAK void VkiPvsMbrDelAll(uint32_t, uint32_t) {}
VK_WEAK void VkePvsNodeMbrAdd(uint32_t, int32_t, uint32_t, float, int32_t) {}
VK_WEAK int32_t VkePvsNodeNearestFind(uint32_t, const RwV3d*) {
  return VKE_PVS_NODE_NONE;
}
VK_WEAK void VkiTerrainPvsInit(VkeObjHdrRec_*) {}
VK_WEAK RwMatrix* VkiActorHierarchyMatrixIbmGet(VkeObjHdrRec_*, int32_t) {
  return nullptr;
}

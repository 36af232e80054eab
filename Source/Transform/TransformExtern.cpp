// Weak do-nothing defaults for the transforms' calls into modules not yet built.
#include "Source/Transform/TransformExtern.h"

#define VK_WEAK __attribute__((weak))

VK_WEAK void VkiPvsMbrMoved(VkeObjHdrRec_*) {}
VK_WEAK uint32_t VkePvsMbrPvsGet(uint32_t) {
  return 0;
}
VK_WEAK int32_t VkePvsMbrNodeGet(uint32_t) {
  return VKE_PVS_NODE_NONE;
}
VK_WEAK void VkePvsNodeMbrChg(uint32_t, int32_t, int32_t, uint32_t) {}

VK_WEAK RwMatrix* VkiActorHierarchyMatrixGet(VkeObjHdrRec_*, int32_t) {
  return nullptr;
}

// Weak do-nothing defaults for the layout's calls into the terrain and actor
// modules; each module replaces them.
#include "Source/Layout/LayoutExtern.h"

#define VK_WEAK __attribute__((weak))

VK_WEAK void VkiTerrainPvsInit(VkeObjHdrRec_*) {}
VK_WEAK RwMatrix* VkiActorHierarchyMatrixIbmGet(VkeObjHdrRec_*, int32_t) {
  return nullptr;
}

// Weak do-nothing defaults for the transforms' calls into modules not yet built.
#include "Source/Transform/TransformExtern.h"

#define VK_WEAK __attribute__((weak))

VK_WEAK RwMatrix* VkiActorHierarchyMatrixGet(VkeObjHdrRec_*, int32_t) {
  return nullptr;
}

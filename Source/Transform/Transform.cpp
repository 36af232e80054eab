// The placed member's head: which kinds carry a transform, and the accessor every module uses.
#include "Source/Transform/Transform.h"

void VkiTransformModuleBoot() {}

void VkiTransformModuleQuit() {}

bool VkiTransformPlacedKindChk(uint32_t module) {
  switch (module) {
    case VKE_MODULE_ID_ACTOR:
    case VKE_MODULE_ID_AREA:
    case VKE_MODULE_ID_CAMERA:
    case VKE_MODULE_ID_LIGHT:
    case VKE_MODULE_ID_PARTICLE:
    case VKE_MODULE_ID_SPRITE3D:
    case VKE_MODULE_ID_TEAMPLYR:
    case VKE_MODULE_ID_TERRAIN:
      return true;
    default:
      return false;
  }
}

// Any other kind's object has no transform after its header: writing one there would corrupt it.
VkeTransformRec_* VkiTransformGet(VkeObjHdrRec_* hdr) {
  if (hdr == nullptr || !VkiTransformPlacedKindChk(hdr->module)) return nullptr;
  return &reinterpret_cast<VkePlacedHeadRec_*>(hdr)->transform;
}

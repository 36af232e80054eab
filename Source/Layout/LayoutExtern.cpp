// A weak do-nothing default for the layout's call into the terrain module, which replaces it.
#include "Source/Layout/LayoutExtern.h"

#define VK_WEAK __attribute__((weak))

VK_WEAK void VkiTerrainPvsInit(VkeObjHdrRec_*) {}

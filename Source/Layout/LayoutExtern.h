// The layout's calls into modules that may not be built yet.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"
#include "Source/Pvs/Pvs.h"

void VkiTerrainPvsInit(VkeObjHdrRec_* hdr);

// The area's one script global.
#include "Source/Area/Area.h"
#include "Source/Common/VkeTypes.h"
#include "Source/Script/ScriptCallIn.h"
#include "Source/World/World.h"

// Lets a script re-file one area: the global registered here passes a header on only when it
// exists and is an area's.
void VkeAreaEvolve(uint32_t guid) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  if (hdr != nullptr && hdr->module == VKE_MODULE_ID_AREA) VkiWorldDbMbrUpdate(hdr);
}

void VkiAreaModuleRegister() {
  VkiScriptCallInReg(VkeAreaEvolve, "VkgAreaEvolve", "g");
}

// The render walk: the members listed in the nodes the camera's node sees, opaque members first,
// then the translucent actors from the last seen node back to the first.
#include "Source/Pvs/Pvs.h"
#include "Source/Pvs/PvsLocal.h"
#include "Source/World/World.h"

namespace {

uint8_t LoadedModule(uint32_t guid) {
  if (guid == VKE_GUID_NONE) return VKE_MODULE_ID_UNKNOWN;
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  return hdr != nullptr ? hdr->module : uint8_t{VKE_MODULE_ID_UNKNOWN};
}

// Draws what is opaque over c's row (c's own list first); the count of translucent actors seen,
// or -1 when a draw took the set away.
int32_t OpaquePass(const PvsWalkGuard& guard, PvsRec_* set, int32_t c) {
  const uint32_t guidPvs = set->objHdrRec.guidObj;
  const int32_t len = PvsRowLen(set, c);
  int32_t translucent = 0;
  for (int32_t i = 0; i < len; ++i) {
    const int32_t e = i == 0 ? c : PvsRow(set, c)[i];
    for (PvsMbrRec_* rec = set->mbrListArr[e]; rec != nullptr; rec = rec->nextMbrPtr) {
      const uint8_t module = LoadedModule(rec->guidObj);
      if (module == VKE_MODULE_ID_ACTOR) {
        if (PvsOut().actorOpacityGet(rec->guidObj) != 1.0f) {
          ++translucent;
          continue;
        }
        PvsOut().actorRender(rec->guidObj, guidPvs, e, rec->userData);
      } else if (module == VKE_MODULE_ID_TERRAIN) {
        PvsOut().terrainRender(rec->guidObj, guidPvs, e, rec->userData);
      } else {
        continue;
      }
      if (guard.Set() == nullptr) return -1;
    }
  }
  return translucent;
}

// An actor above 1.0 was counted but is drawn in neither pass.
void TranslucentPass(const PvsWalkGuard& guard, PvsRec_* set, int32_t c, int32_t count) {
  const uint32_t guidPvs = set->objHdrRec.guidObj;
  const int32_t first = PvsRow(set, c)[0];
  for (int32_t i = PvsRowLen(set, c) - 1; i >= 0 && count > 0; --i) {
    const int32_t e = PvsRow(set, c)[i];
    for (PvsMbrRec_* rec = set->mbrListArr[e]; rec != nullptr && count > 0; rec = rec->nextMbrPtr) {
      if (LoadedModule(rec->guidObj) != VKE_MODULE_ID_ACTOR) continue;
      if (!(PvsOut().actorOpacityGet(rec->guidObj) < 1.0f)) continue;
      PvsOut().actorRender(rec->guidObj, guidPvs, first, rec->userData);
      --count;
      if (guard.Set() == nullptr) return;
    }
  }
}

}  // namespace

void PvsRender(uint32_t guidCamera) {
  VkeObjHdrRec_* camera = VkiWorldMbrGet(guidCamera);
  if (camera == nullptr || camera->module != VKE_MODULE_ID_CAMERA) return;
  PvsRec_* set = PvsGet(VkiWorldMbrRefGuidGet(camera, camera->guidPvsId));
  const int32_t c = camera->pvsNode;
  if (!PvsNodeValid(set, c)) return;
  PvsWalkGuard guard(set);
  const int32_t translucent = OpaquePass(guard, set, c);
  if (translucent > 0) TranslucentPass(guard, set, c, translucent);
}

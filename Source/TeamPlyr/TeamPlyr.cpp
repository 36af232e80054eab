// Team player members (module 49): placed members with element slots and a rig, loading and
// unloading.
#include "Source/TeamPlyr/TeamPlyr.h"

#include "Base/Log.h"
#include "Source/Common/BeStream.h"
#include "Source/Shell/ShellMem.h"
#include "Source/TeamPlyr/TeamPlyrLocal.h"
#include "Source/World/World.h"

namespace {

void TeamPlyrFree(TeamPlyrObj_* player) {
  VkiShellMemFree(player->elemListPtr);
  VkiShellMemFree(player);
}

uint32_t TeamPlyrFail(TeamPlyrObj_* player, const char* what, uint32_t guidObj) {
  VkLog(VK_LOG_ERROR, "team player %04x in member %04x: %s\n", guidObj, VkiWorldMbrCurGuidGet(), what);
  if (player != nullptr) TeamPlyrFree(player);
  return 0;
}

// Players are placed but join no visibility set at load, and get their frames only when their
// team is initialised.
uint32_t TeamPlyrCreate(RwStream* stream) {
  BeStreamReader r(stream);
  uint32_t guidObj = r.U32();
  r.S32();  // the type identifier is not read
  VkiSpatialIoRec spatial;
  bool spatialOk = VkiSpatialIoRead(r, &spatial);
  uint32_t maxElemCount = r.U32(), elemCount = r.U32(), rigGuid = r.U32();
  if (!spatialOk || !r.Ok()) return TeamPlyrFail(nullptr, "its 76-byte record is cut short", guidObj);
  if (elemCount > maxElemCount)
    return TeamPlyrFail(nullptr, "it lists more elements than it has slots", guidObj);
  if (4 * uint64_t(elemCount) > VkiWorldMbrIoCbBytesLeftGet())
    return TeamPlyrFail(nullptr, "its elements run past the end of its file", guidObj);
  if (maxElemCount > 0x10000u) return TeamPlyrFail(nullptr, "it asks for too many element slots", guidObj);
  auto* player = static_cast<TeamPlyrObj_*>(VkiShellMemCalloc(1, sizeof(TeamPlyrObj_)));
  if (player == nullptr) return TeamPlyrFail(nullptr, "no memory for it", guidObj);
  player->objHdrRec.module = VKE_MODULE_ID_TEAMPLYR;
  player->objHdrRec.guidObj = guidObj;
  player->elemCount = maxElemCount;
  player->rigGuid = rigGuid;
  VkiTransformSpatialApply(&player->objHdrRec, &spatial);
  VkiTransformScaleSet(&player->objHdrRec, &spatial.scale);
  if (maxElemCount > 0) {
    player->elemListPtr = static_cast<uint32_t*>(VkiShellMemCalloc(maxElemCount, sizeof(uint32_t)));
    if (player->elemListPtr == nullptr)
      return TeamPlyrFail(player, "no memory for its element slots", guidObj);
  }
  for (uint32_t i = 0; i < elemCount; ++i) player->elemListPtr[i] = r.U32();
  if (!r.Ok()) return TeamPlyrFail(player, "its element list is cut short", guidObj);
  VkiWorldMbrSet(&player->objHdrRec);
  return TEAMPLYR_IO_SIZE + 4 * elemCount;
}

void TeamPlyrDestroy(VkeObjHdrRec_* hdr) {
  if (hdr == nullptr) return;
  VkiWorldDbMbrDel(hdr);
  TeamPlyrFree(reinterpret_cast<TeamPlyrObj_*>(hdr));
}

const VkiWorldMbrIoRec_ kTeamPlyrIo = {TeamPlyrCreate, TeamPlyrDestroy};

}  // namespace

TeamPlyrObj_* TeamPlyrGet(uint32_t guid) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  if (hdr == nullptr || hdr->module != VKE_MODULE_ID_TEAMPLYR) return nullptr;
  return reinterpret_cast<TeamPlyrObj_*>(hdr);
}

void VkiTeamPlyrModuleBoot() {
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_TEAMPLYR, &kTeamPlyrIo);
}

void VkiTeamPlyrModuleQuit() {}

void VkeTeamPlyrRigSet(uint32_t guidPlayer, uint32_t guidRig) {
  TeamPlyrObj_* player = TeamPlyrGet(guidPlayer);
  if (player != nullptr) player->rigGuid = guidRig;
}

// Team element records (module 48): no member of their own; each record's atomics become one new
// element of the current team dictionary, and without one the record is read and adds nothing.
#include "Source/TeamElem/TeamElem.h"

#include "Base/Log.h"
#include "Source/Common/BeStream.h"
#include "Source/TeamDict/TeamDict.h"
#include "Source/TeamElem/TeamElemLocal.h"
#include "Source/World/World.h"

namespace {

uint32_t TeamElemFail(const char* what, uint32_t guidObj, uint32_t entry) {
  VkLog(VK_LOG_ERROR, "team element %04x in member %04x, entry %u: %s\n", guidObj, VkiWorldMbrCurGuidGet(),
        entry, what);
  return 0;
}

// A level above 6 adds nothing (its entry's bytes still count).
uint32_t TeamElemCreate(RwStream* stream) {
  BeStreamReader r(stream);
  uint32_t guidObj = r.U32();
  r.S32();  // the type identifier is not read
  uint32_t qty = r.U32();
  if (!r.Ok()) return TeamElemFail("its 12-byte record is cut short", guidObj, 0);
  uint64_t used = TEAMELEM_IO_SIZE;
  for (uint32_t i = 0; i < qty; ++i) {
    uint32_t elemType = r.U32(), lodIndex = r.U32();
    if (!r.Ok()) return TeamElemFail("its entry is cut short", guidObj, i);
    uint32_t type = 0, length = 0;
    if (!TeamElemSysChunkHeader(stream, &type, &length) || type != 0x14)
      return TeamElemFail("no atomic chunk follows its entry", guidObj, i);
    used += TEAMELEM_ENTRY_SIZE + 12 + uint64_t(length);
    if (used > VkiWorldMbrIoCbBytesLeftGet() || used > 0xFFFFFFFFu)
      return TeamElemFail("its atomic runs past the end of its file", guidObj, i);
    RpAtomic* atomic = TeamElemSysAtomicRead(stream, length);
    if (atomic == nullptr) return TeamElemFail("its atomic cannot be read", guidObj, i);
    VkiTeamDictElemAdd(atomic, elemType, lodIndex, VkiTeamDictElemNextGet(), guidObj);
    if (!TeamElemSysAtomicDestroy(atomic)) return TeamElemFail("its atomic cannot be destroyed", guidObj, i);
  }
  VkiTeamDictElemNextInc();
  return uint32_t(used);
}

void TeamElemDestroy(VkeObjHdrRec_*) {}

const VkiWorldMbrIoRec_ kTeamElemIo = {TeamElemCreate, TeamElemDestroy};

}  // namespace

void VkiTeamElemModuleBoot() {
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_TEAMELEM, &kTeamElemIo);
}

void VkiTeamElemModuleQuit() {}

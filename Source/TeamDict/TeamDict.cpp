// Team dictionary members (module 47): loading and unloading, the current dictionary and the
// element operations.
#include "Source/TeamDict/TeamDict.h"

#include "Base/Log.h"
#include "Source/Common/BeStream.h"
#include "Source/Map/Map.h"
#include "Source/Shell/ShellMem.h"
#include "Source/TeamDict/TeamDictLocal.h"
#include "Source/World/World.h"

// Loads team dictionary members from the stream and lets other modules add elements to, and
// search, the one that is current. A record gives its slots, its element identifiers and then the
// kit's chunk; it becomes a world member once all of that has been read. Later, element records
// take the next index, add their atomics there and advance the count. The current dictionary is
// kept as an identifier and looked up on each operation, so no pointer outlives an unload.
uint32_t teamDictCurGuid = 0;

namespace {

// Also frees a half-loaded record: rwTeamDictPtr stays null until the chunk has been read.
void TeamDictFree(TeamDictObj_* dict) {
  if (dict->rwTeamDictPtr != nullptr) TeamDictSysDestroy(dict->rwTeamDictPtr);
  VkiShellMemFree(dict->elemGuidListPtr);
  VkiShellMemFree(dict);
}

// Returns 0, the loader's failure result, so a failing step can log, free and return in one
// statement.
uint32_t TeamDictFail(TeamDictObj_* dict, const char* what, uint32_t guidObj) {
  VkLog(VK_LOG_ERROR, "team dictionary %04x in member %04x: %s\n", guidObj, VkiWorldMbrCurGuidGet(), what);
  if (dict != nullptr) TeamDictFree(dict);
  return 0;
}

// The record's count is what the loader advances by, so a chunk whose header disagrees with
// realSize would leave the loader off the stream: such a record fails.
uint32_t TeamDictCreate(RwStream* stream) {
  BeStreamReader r(stream);
  uint32_t guidObj = r.U32();
  r.S32();  // the type identifier is not read
  uint32_t maxElemQty = r.U32(), elemCount = r.U32(), realSize = r.U32();
  if (!r.Ok()) return TeamDictFail(nullptr, "its 20-byte record is cut short", guidObj);
  if (elemCount > maxElemQty)
    return TeamDictFail(nullptr, "it lists more elements than it has slots", guidObj);
  // Summed in 64 bits because 4 * elemCount can wrap in 32: 0x40000000 elements would count as 0
  // bytes. With 3 elements and a realSize of 1012, need is 20 + 12 + 1012 = 1044.
  uint64_t need = TEAMDICT_IO_SIZE + 4 * uint64_t(elemCount) + uint64_t(realSize);
  if (realSize < TEAMDICT_CHUNK_HEADER_SIZE || need > VkiWorldMbrIoCbBytesLeftGet() || need > 0xFFFFFFFFu)
    return TeamDictFail(nullptr, "its element list and chunk do not fit in what its file holds", guidObj);
  // Every slot costs 4 bytes of memory only; bounded by the file's size it cannot be absurd unless
  // the count is, so it is bounded like a list of that many entries would be.
  if (maxElemQty > 0x100000u) return TeamDictFail(nullptr, "it asks for too many element slots", guidObj);
  // Zeroed memory matters: TeamDictFail may free the record before its pointers are set.
  auto* dict = static_cast<TeamDictObj_*>(VkiShellMemCalloc(1, sizeof(TeamDictObj_)));
  if (dict == nullptr) return TeamDictFail(nullptr, "no memory for it", guidObj);
  dict->objHdrRec.module = VKE_MODULE_ID_TEAMDICT;
  dict->objHdrRec.guidObj = guidObj;
  dict->maxElemQty = maxElemQty;
  dict->elemCount = elemCount;
  if (maxElemQty > 0) {
    dict->elemGuidListPtr = static_cast<uint32_t*>(VkiShellMemCalloc(maxElemQty, sizeof(uint32_t)));
    if (dict->elemGuidListPtr == nullptr)
      return TeamDictFail(dict, "no memory for its element list", guidObj);
  }
  // Slots from elemCount up to maxElemQty stay 0, free for elements added later.
  for (uint32_t i = 0; i < elemCount; ++i) dict->elemGuidListPtr[i] = r.U32();
  if (!r.Ok()) return TeamDictFail(dict, "its element list is cut short", guidObj);
  uint32_t type = 0, length = 0;
  if (!TeamDictSysChunkHeader(stream, &type, &length) || type != 0x22)
    return TeamDictFail(dict, "no team dictionary chunk follows its element list", guidObj);
  // realSize includes the 12-byte chunk header and length does not: a body of 1000 bytes needs a
  // realSize of 1012.
  if (uint64_t(length) + TEAMDICT_CHUNK_HEADER_SIZE != realSize)
    return TeamDictFail(dict, "its chunk's length disagrees with the size its record gives", guidObj);
  dict->rwTeamDictPtr = TeamDictSysRead(stream, length);
  if (dict->rwTeamDictPtr == nullptr)
    return TeamDictFail(dict, "its team dictionary cannot be read", guidObj);
  // Comes last, since TeamDictFail frees the record and a registered member must not be freed that
  // way.
  VkiWorldMbrSet(&dict->objHdrRec);
  return uint32_t(need);
}

// The cast relies on objHdrRec being the first field of TeamDictObj_.
void TeamDictDestroy(VkeObjHdrRec_* hdr) {
  if (hdr != nullptr) TeamDictFree(reinterpret_cast<TeamDictObj_*>(hdr));
}

const VkiWorldMbrIoRec_ kTeamDictIo = {TeamDictCreate, TeamDictDestroy};

TeamDictObj_* TeamDictCur() {
  return TeamDictGet(teamDictCurGuid);
}

}  // namespace

// The module check comes before the cast, as an identifier may name a member of another kind.
TeamDictObj_* TeamDictGet(uint32_t guid) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  if (hdr == nullptr || hdr->module != VKE_MODULE_ID_TEAMDICT) return nullptr;
  return reinterpret_cast<TeamDictObj_*>(hdr);
}

void VkiTeamDictModuleBoot() {
  teamDictCurGuid = 0;
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_TEAMDICT, &kTeamDictIo);
}

void VkiTeamDictModuleQuit() {}

uint32_t VkiTeamDictElemNextGet() {
  TeamDictObj_* d = TeamDictCur();
  return d != nullptr ? d->elemCount : 0;
}

// Called once per element record, after its atomics are added, so all its levels share one index.
// With 4 slots the count stops at 4, an index VkiTeamDictElemAdd refuses.
void VkiTeamDictElemNextInc() {
  TeamDictObj_* d = TeamDictCur();
  if (d != nullptr && d->elemCount < d->maxElemQty) ++d->elemCount;
}

void VkiTeamDictElemAdd(RpAtomic* atomic, uint32_t elemType, uint32_t lodIndex, uint32_t elemIndex,
                        uint32_t guidElem) {
  TeamDictObj_* d = TeamDictCur();
  // Levels run from 0 to 6.
  if (d == nullptr || elemIndex >= d->maxElemQty || lodIndex > 6) return;
  if (TeamDictSysElemSet(d->rwTeamDictPtr, atomic, elemType, lodIndex, elemIndex))
    d->elemGuidListPtr[elemIndex] = guidElem;
}

// Searches only below elemCount, so an element still being added is not found until
// VkiTeamDictElemNextInc counts it.
uint32_t VkiTeamDictElemIdGet(uint32_t guidElem) {
  TeamDictObj_* d = TeamDictCur();
  if (d == nullptr) return TEAMDICT_NO_ELEMENT;
  for (uint32_t i = 0; i < d->elemCount; ++i) {
    if (d->elemGuidListPtr[i] == guidElem) return i;
  }
  return TEAMDICT_NO_ELEMENT;
}

RpMaterial* VkiTeamDictElemBaseMaterialGet(uint32_t elemIndex, uint32_t guidMap) {
  TeamDictObj_* d = TeamDictCur();
  RwTexture* texture = VkiMapTextureGet(guidMap);
  // A null texture must stop here: the search compares pointers, so it would match the first
  // material without a texture.
  if (d == nullptr || texture == nullptr) return nullptr;
  return TeamDictSysMaterialFind(d->rwTeamDictPtr, elemIndex, texture, false);
}

// Here a null texture would match any material that is not dual-texture, as the search leaves
// those at null.
RpMaterial* VkiTeamDictElemDualMaterialGet(uint32_t elemIndex, uint32_t guidMap) {
  TeamDictObj_* d = TeamDictCur();
  RwTexture* texture = VkiMapTextureGet(guidMap);
  if (d == nullptr || texture == nullptr) return nullptr;
  return TeamDictSysMaterialFind(d->rwTeamDictPtr, elemIndex, texture, true);
}

RpTeamDictionary* VkiTeamDictRwDictionaryGet() {
  TeamDictObj_* d = TeamDictCur();
  return d != nullptr ? d->rwTeamDictPtr : nullptr;
}

uint32_t VkeTeamDictCurrentGet() {
  return teamDictCurGuid;
}

// Touches no kit team: a team is given its dictionary in TeamSysCreate, so a change here counts
// for teams created afterwards.
void VkeTeamDictCurrentSet(uint32_t guid) {
  teamDictCurGuid = guid;
}

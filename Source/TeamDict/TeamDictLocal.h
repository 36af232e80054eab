// Records shared inside the team dictionary module.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"
#include "Source/TeamDict/TeamDict.h"

struct RwStream;
struct RwTexture;

constexpr uint32_t TEAMDICT_IO_SIZE = 20;
constexpr uint32_t TEAMDICT_CHUNK_HEADER_SIZE = 12;

struct TeamDictObj_ {
  VkeObjHdrRec_ objHdrRec;
  uint32_t maxElemQty;
  uint32_t elemCount;
  uint32_t* elemGuidListPtr;  // maxElemQty entries, 0 when none
  RpTeamDictionary* rwTeamDictPtr;
};

extern uint32_t teamDictCurGuid;

// Null unless the identifier names a loaded team dictionary.
TeamDictObj_* TeamDictGet(uint32_t guid);

// ===================== Renderer side (TeamDictSys.Gcn.cpp)

// The next chunk header: its type and body length; false on a short read.
bool TeamDictSysChunkHeader(RwStream* stream, uint32_t* type, uint32_t* length);
RpTeamDictionary* TeamDictSysRead(RwStream* stream, uint32_t length);
void TeamDictSysDestroy(RpTeamDictionary* dict);
// Empties the level, then sets the atomic; true when both succeed.
bool TeamDictSysElemSet(RpTeamDictionary* dict, RpAtomic* atomic, uint32_t type, uint32_t level,
                        uint32_t index);
RpMaterial* TeamDictSysMaterialFind(RpTeamDictionary* dict, uint32_t index, RwTexture* texture, bool dual);

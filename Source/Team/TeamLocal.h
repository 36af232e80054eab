// The team member's record, shared inside the team module.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"

struct RpTeam;

constexpr uint32_t TEAM_IO_SIZE = 36;

struct TeamObj_ {
  VkeObjHdrRec_ objHdrRec;
  int32_t guidTeamDictId;  // not used
  uint32_t teamDictGuid;
  uint32_t dirLightGuid;
  uint32_t ambLightGuid;
  uint32_t lodCBScriptGuid;
  uint32_t teamSize;
  uint32_t* playerGuidListPtr;  // teamSize entries, 0 an empty slot
  RpTeam* rwTeamPtr;            // while initialised
  int32_t hasShadow;
  int32_t unlockedFlag;  // 0 at load: the first render unlocks
};

// Null unless the identifier names a loaded team.
TeamObj_* TeamGet(uint32_t guid);

// The team player's record, shared inside the team player module.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"
#include "Source/Transform/Transform.h"

struct RpHAnimHierarchy;
struct TeamObj_;

constexpr uint32_t TEAMPLYR_IO_SIZE = 76;

struct TeamPlyrObj_ {
  VkeObjHdrRec_ objHdrRec;
  VkeTransformRec_ transformRec;
  uint32_t elemCount;  // element slots
  uint32_t rigGuid;
  uint32_t* elemListPtr;
  float animRate;  // not used
  uint32_t playerId;
  void* motionListPtr;
  RpHAnimHierarchy* rwBlendingHierarchyPtr;
  RpHAnimHierarchy* rwVisibleHierarchyPtr;
  TeamObj_* teamPtr;  // while its team is initialised
};

// Null unless the identifier names a loaded team player.
TeamPlyrObj_* TeamPlyrGet(uint32_t guid);

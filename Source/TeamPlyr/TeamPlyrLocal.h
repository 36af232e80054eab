// The team player's record and the module's renderer side, shared inside the team player module.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"
#include "Source/Motion/Motion.h"
#include "Source/Transform/Transform.h"

struct RpHAnimHierarchy;
struct RwFrame;
struct TeamObj_;

constexpr uint32_t TEAMPLYR_IO_SIZE = 76;

struct TeamPlyrObj_ {
  VkeObjHdrRec_ objHdrRec;
  VkeTransformRec_ transformRec;
  uint32_t elemCount;  // element slots
  uint32_t rigGuid;
  uint32_t* elemListPtr;
  float animRate;  // not used: players evolve at rate 1.0
  uint32_t playerId;
  VkiMotionListRec_* motionListPtr;
  RpHAnimHierarchy* rwBlendingHierarchyPtr;
  RpHAnimHierarchy* rwVisibleHierarchyPtr;
  TeamObj_* teamPtr;  // while its team is initialised
  // The hierarchy frame made at initialisation (the transform's frame is its parent); both are
  // the player's until its team uninitialises it or it is unloaded.
  RwFrame* rwHierarchyFramePtr;
  TeamPlyrObj_* pendingNextPtr;  // unloaded during its team's render: freed at the render's end
};

// Null unless the identifier names a loaded team player.
TeamPlyrObj_* TeamPlyrGet(uint32_t guid);
// Null unless the player belongs to an initialised team.
TeamObj_* TeamPlyrTeamGet(uint32_t guid);

// ===================== Renderer side (TeamPlyrSys.Gcn.cpp)

struct RpTeamPlayer;
struct RwSphere;

// The player's kit player; null without a team.
RpTeamPlayer* TeamPlyrSysKitPlayer(const TeamPlyrObj_* player);
// The sphere of the level-0 atomic of dictionary element `index` (re-synchronised first when
// stale); false when the element has none.
bool TeamPlyrSysElemSphere(uint32_t index, RwSphere* sphere);
void TeamPlyrSysElementSet(RpTeamPlayer* kit, uint32_t slot, int32_t index);
int32_t TeamPlyrSysElementGet(RpTeamPlayer* kit, uint32_t slot);
// The kit player's sphere radius grows to `radius` when that is larger.
void TeamPlyrSysRadiusGrow(RpTeamPlayer* kit, float radius);
void TeamPlyrSysActivitySet(RpTeamPlayer* kit, bool on);
void TeamPlyrSysShadowSet(RpTeamPlayer* kit, bool on);
void TeamPlyrSysLodSet(RpTeamPlayer* kit, int32_t level);
void TeamPlyrSysLodSyncSet(RpTeamPlayer* kit, bool sync);
// The skeletons and frames of initialisation: the visible skeleton from the rig, the two frames,
// the kit player's frame, activity, shadow setting and sphere, then the blending copy. False when
// the copy fails (initialisation stops); a player without a skeleton (its rig not loaded) is left
// inactive and frameless and true is returned.
bool TeamPlyrSysSkeletonsBuild(TeamPlyrObj_* player, RpTeamPlayer* kit, bool shadow, const RwSphere* sphere);
// Both skeletons and both frames destroyed, the pointers cleared.
void TeamPlyrSysSkeletonsDestroy(TeamPlyrObj_* player);
// Bone i of the visible skeleton; null without one or for i outside 0 to its node count - 1.
RwMatrix* TeamPlyrSysBoneMatrix(TeamPlyrObj_* player, int32_t node);
// The player's texture for the element's material showing the default map (dual: its second
// texture); nothing when there is no such material.
void TeamPlyrSysMapSet(TeamPlyrObj_* player, uint32_t slot, uint32_t guidDefaultMap, uint32_t guidNewMap,
                       bool dual);

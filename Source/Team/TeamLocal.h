// The team member's record and the module's renderer side, shared inside the team module.
#pragma once

#include <cstdint>

#include "Platform/RpTeam/RpTeam.h"
#include "Source/Common/VkeTypes.h"

constexpr uint32_t TEAM_IO_SIZE = 36;
constexpr int32_t TEAM_SHADOW_FRAME_QTY = 4;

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
  RpTeamShadows rwShadow;  // the kit keeps a pointer to it while it casts a shadow
  int32_t unlockedFlag;    // 0 at load: the first render unlocks
  // The players that joined at initialisation (slots may change before uninitialisation).
  uint32_t* joinedGuidListPtr;
  // While the kit draws the team, teardown waits for the render's end.
  int32_t rendering;
  int32_t unInitPending;
  int32_t destroyPending;
};

// Null unless the identifier names a loaded team.
TeamObj_* TeamGet(uint32_t guid);
void TeamInitialize(TeamObj_* team);
void TeamUnInitialize(TeamObj_* team);

// The default shadow of teams without one: number 0.
extern RpTeamShadows TeamDefaultShadow;

// ===================== Renderer side (TeamSys.Gcn.cpp)

// The kit team of teamSize players of `elems` element slots, given the current dictionary; false
// when the kit refuses.
bool TeamSysCreate(TeamObj_* team, uint32_t elems);
void TeamSysDestroy(TeamObj_* team);
// With a shadow: the plane frame and the first shadow frame made and placed; then the kit team
// takes the team's shadow (or the default one).
void TeamSysShadowSetup(TeamObj_* team);
// The shadow frames and the plane frame destroyed.
void TeamSysShadowDestroy(TeamObj_* team);
// Shadow frame `index` moved to the position (replacing) and updated; nothing when it is absent.
void TeamSysShadowFrameMove(TeamObj_* team, int32_t index, const RwV3d* pos);
void TeamSysLightsSet(TeamObj_* team);
// The level-of-detail callback (when the team has a script) and the camera test.
void TeamSysCallbacksSet(TeamObj_* team);
void TeamSysLock(TeamObj_* team, uint32_t flag);
void TeamSysUnlock(TeamObj_* team);
void TeamSysRender(TeamObj_* team);
void TeamSysTeamTextureSet(TeamObj_* team, RpMaterial* material, RwTexture* texture);

// The callbacks given to the kit.
RwInt32 TeamLodCallback(RwInt32 playerIndex, void* data);
RwFrustumTestResult TeamCameraTestSphere(const RwCamera* camera, const RwSphere* sphere);

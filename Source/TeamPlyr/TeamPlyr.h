// The team player module's interface: placed members with element slots (dictionary element
// identifiers), a rig and a motion list, the players of teams. A player gets its frames and
// skeletons when its team is initialised and loses them when the team is uninitialised or the
// player is unloaded, whichever comes first.
//
// Choices where the player's life meets its team's:
// - The two frames made per player at initialisation (the transform's frame and the hierarchy
//   frame below it) are the player's: uninitialisation destroys them with the skeletons, and so
//   does the player's unload while its team is initialised (the kit takes frames by handle, so it
//   stops drawing that player).
// - Both skeleton pointers are cleared once destroyed: evolve, the bone getters and bone parenting
//   then see no skeleton.
// - A rig that is not loaded leaves that player without skeleton or frames: it joins the team
//   (slot, elements) but stays inactive, and initialisation goes on with the next player. Only a
//   failed skeleton copy stops initialisation.
// - A player unloaded during its team's render (a level-of-detail script) is unregistered at once
//   and freed at the render's end.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"

struct TeamObj_;

void VkiTeamPlyrModuleBoot();
void VkiTeamPlyrModuleQuit();
void VkiTeamPlyrModuleRegister();

// The world matrix of node `nodeIndex` of the player's visible skeleton (bone parenting); null for
// any other member, a player without a skeleton or a node outside it.
RwMatrix* VkiTeamPlyrHierarchyMatrixGet(VkeObjHdrRec_* hdr, int32_t nodeIndex);

// ===================== For the team module

// True when the identifier names a loaded team player.
bool VkiTeamPlyrChk(uint32_t guid);
// The player's element slots; 0 when the identifier names no loaded team player.
uint32_t VkiTeamPlyrElemQtyGet(uint32_t guid);
// Initialisation of the player in the team's slot (kit player `slot`): its slot and team, its
// elements (from the current dictionary when useDict), skeletons, frames, activity, shadow setting
// and sphere. False stops the initialisation (a failed skeleton copy); a missing player is skipped.
bool VkiTeamPlyrTeamJoin(uint32_t guid, TeamObj_* team, uint32_t slot, bool useDict, bool shadow);
// Uninitialisation of a loaded player of that team: motion entries, skeletons and frames
// destroyed, no team. A player that has moved to another team is left alone.
void VkiTeamPlyrTeamLeave(uint32_t guid, const TeamObj_* team);
// Frees the players unloaded during a team's render.
void VkiTeamPlyrPendingFlush();

// ===================== Script-facing operations (a missing player, or one without a team where
// one is needed, changes nothing)

void VkeTeamPlyrEvolve(uint32_t guid);
// One static vector, valid until the next call; null without a skeleton or for a bone outside it.
RwV3d* VkeTeamPlyrBonePosGet(uint32_t guid, int32_t bone);
void VkeTeamPlyrPartSet(uint32_t guid, uint32_t slot, uint32_t guidElem);
// Stores the rig used at the next initialisation of the player's team.
void VkeTeamPlyrRigSet(uint32_t guidPlayer, uint32_t guidRig);
void VkeTeamPlyrEnable(uint32_t guid, bool on);
void VkeTeamPlyrCurrentLodSet(uint32_t guid, int32_t level);
void VkeTeamPlyrLodSyncSet(uint32_t guid, bool sync);
void VkeTeamPlyrShadowEnable(uint32_t guid, bool on);
// A slot outside the player's element slots does nothing.
void VkeTeamPlyrMapSet(uint32_t guid, int32_t slot, uint32_t guidDefaultMap, uint32_t guidNewMap);
void VkeTeamPlyrMapDecalSet(uint32_t guid, int32_t slot, uint32_t guidDefaultMap, uint32_t guidNewMap);
void VkeTeamPlyrMotionStart(uint32_t guid, uint32_t guidMotion);
void VkeTeamPlyrMotionStop(uint32_t guid, uint32_t guidMotion);
void VkeTeamPlyrMotionStopAll(uint32_t guid);
void VkeTeamPlyrMotionSpeedSet(uint32_t guid, uint32_t guidMotion, float speed);
// Only 0 <= time <= the motion's duration.
void VkeTeamPlyrMotionTimeSet(uint32_t guid, uint32_t guidMotion, float time);
// Only 0 to 1.
void VkeTeamPlyrMotionWeightSet(uint32_t guid, uint32_t guidMotion, float weight);
// Every entry of the motion.
void VkeTeamPlyrMotionMirroredSet(uint32_t guid, uint32_t guidMotion, bool mirrored);

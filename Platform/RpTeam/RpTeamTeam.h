// The team plugin's team half, whole: teams of players sharing one dictionary, their element
// slots, levels of detail, activity, shadows, persistent lights, textures per team and per player,
// the lock around batches of changes, the two callbacks and the team's render. README.md beside
// this file describes the render (levels, skinning, lighting, textures, the shadow's projection
// and blend).
//
// What a team refers to and does not own (its dictionary, its two lights, each player's hierarchy
// frame and the shadow frames) it keeps by handle: once one of them is destroyed the team no
// longer draws it and never reads it. Team and player textures hold a reference on the texture
// and on the material until replaced, cleared or the team is destroyed.
#pragma once

#include <string>
#include <vector>

#include "Platform/RpWorld/RpWorld.h"

struct RpTeamDictionary;
struct RpTeam;
struct RpTeamPlayer;

// The shadow description: the engine owns it and its frames; the team keeps a pointer to it (set
// it again, or destroy the team, before the description goes). Frame 0 of shadowFrames is where
// the shadow's light stands; shadowPlane places the plane shadows fall on; number is how many
// shadow frames are in use (0: no shadow); shadowValues[0] is how dark the shadow is (0 to 1);
// shadowLOD is the dictionary level drawn as the shadow (5 or 6).
struct RpTeamShadows {
  RwFrame* shadowFrames[4];
  RwReal shadowValues[4];
  RwFrame* shadowPlane;
  RwUInt32 number;
  RwUInt32 shadowLOD;
};

// Lock flags: what a batch of changes touches (the kit rebuilds everything at unlock).
enum RpTeamLockFlag {
  rpTEAMLOCKPLAYERS = 2,   // elements, activity
  rpTEAMLOCKLODS = 4,      // levels of detail
  rpTEAMLOCKSHADOWS = 64,  // shadows
};

// The level of a player (its index in the team) for this render; the kit clamps it to 0-4.
using RpTeamLODCallBack = RwInt32 (*)(RwInt32 playerIndex, void* data);
// Whether a player's world sphere is seen by the camera: outside is not drawn (inside and boundary
// are). Without a callback the camera's own frustum test decides.
using RpTeamCameraTestSphereCallBack = RwFrustumTestResult (*)(const RwCamera* camera,
                                                               const RwSphere* sphere);

// A team of `players` players with `elementsPerPlayer` element slots each (every slot -1, every
// player inactive, shadows off, level 0, level synchronised each frame, no frame). Null for 0
// players, above 65,536 players or slots, or out of memory.
RpTeam* RpTeamCreate(RwUInt32 players, RwUInt32 elementsPerPlayer);
// Frees the team and its players; touches no frame, light, dictionary or shadow description.
// Safe from inside one of the team's callbacks (the render stops at once).
RwBool RpTeamDestroy(RpTeam* team);
// Null allowed (nothing drawn).
RpTeam* RpTeamSetDictionary(RpTeam* team, RpTeamDictionary* dictionary);
RpTeamDictionary* RpTeamGetDictionary(const RpTeam* team);
// Keeps the pointer (null: no shadow); the frames in it are taken by handle at every unlock,
// render and set.
RpTeam* RpTeamSetShadows(RpTeam* team, RpTeamShadows* shadows);
// Either light may be null; with neither, players take the lights of the camera's world.
RpTeam* RpTeamSetPersistentLights(RpTeam* team, RpLight* directional, RpLight* ambient);
// Null callback: every player draws at its current level.
RpTeam* RpTeamSetLODCallBack(RpTeam* team, RpTeamLODCallBack callBack, void* data);
RpTeam* RpTeamSetCameraTestSphereCallBack(RpTeam* team, RpTeamCameraTestSphereCallBack callBack);
// Null outside 0 to players - 1.
RpTeamPlayer* RpTeamGetPlayer(RpTeam* team, RwInt32 index);
RwUInt32 RpTeamGetNumPlayers(const RpTeam* team);

// Changes made while unlocked take effect at once. Lock (flags of RpTeamLockFlag, any mix) starts
// a batch: player changes are accepted and kept, and a render while locked draws the team as it
// stood when the lock was taken; unlock rebuilds from every change since. Locking a locked team
// adds its flags; unlocking an unlocked one rebuilds and succeeds.
RpTeam* RpTeamLock(RpTeam* team, RwUInt32 flags);
RpTeam* RpTeamUnlock(RpTeam* team);
RwBool RpTeamIsLocked(const RpTeam* team);
// Draws the team into the current camera (flags 15: players and shadows; bit 0 players' elements,
// bit 1 shadows, others ignored). Each active player whose world sphere passes the camera test
// asks the level callback (while its level is synchronised per frame) and draws its elements at
// that level; shadows follow. Null outside a camera pass, for a null team, or when a callback
// destroyed the team. A render from inside one of the team's callbacks draws nothing (null).
RpTeam* RpTeamRender(RpTeam* team, RwUInt32 flags);

// The texture the team shows in place of the material's own (null: the material's own again).
RpTeam* RpTeamMaterialSetTeamTexture(RpTeam* team, RpMaterial* material, RwTexture* texture);
// The texture (and the dual-texture effect's second texture) one player shows in place of the
// team's; null gives the player back the team's. player is the index in the team.
RpTeam* RpTeamMaterialSetPlayerTexture(RpTeam* team, RwInt32 player, RpMaterial* material,
                                       RwTexture* texture);
RpTeam* RpTeamMaterialSetPlayerDualTexture(RpTeam* team, RwInt32 player, RpMaterial* material,
                                           RwTexture* texture);

// Slot below elementsPerPlayer, else null; index is a dictionary element or -1 for none (an index
// the dictionary lacks draws nothing). Get gives -1 for a bad slot.
RpTeamPlayer* RpTeamPlayerSetElement(RpTeamPlayer* player, RwInt32 slot, RwInt32 index);
RwInt32 RpTeamPlayerGetElement(const RpTeamPlayer* player, RwInt32 slot);
RpTeamPlayer* RpTeamPlayerSetActivity(RpTeamPlayer* player, RwBool active);
RwBool RpTeamPlayerGetActivity(const RpTeamPlayer* player);
RpTeamPlayer* RpTeamPlayerSetShadows(RpTeamPlayer* player, RwBool shadows);
// Clamped to 0-4.
RpTeamPlayer* RpTeamPlayerSetCurrentLOD(RpTeamPlayer* player, RwInt32 level);
RwInt32 RpTeamPlayerGetCurrentLOD(const RpTeamPlayer* player);
// TRUE (the default): the level callback is asked at every render. FALSE: it is asked at the first
// render after each rebuild and its answer kept until the next.
RpTeamPlayer* RpTeamPlayerSetSyncLODPerFrame(RpTeamPlayer* player, RwBool sync);
// The frame that places the player and carries its hierarchy (RpHAnimFrameGetHierarchy): skinned
// elements follow the hierarchy, node elements one of its bones. Null: the player draws nothing.
RpTeamPlayer* RpTeamPlayerSetHierarchyFrame(RpTeamPlayer* player, RwFrame* frame);
RwFrame* RpTeamPlayerGetHierarchyFrame(const RpTeamPlayer* player);
// The player's sphere in its hierarchy frame's space, writable (radius 0 at first); the camera
// test gets it through the frame's world matrix.
RwSphere* RpTeamPlayerGetBoundingSphere(RpTeamPlayer* player);
RwInt32 RpTeamPlayerGetIndex(const RpTeamPlayer* player);

// ===================== Host test hook: the call log

// While enabled every team call appends one line: its name, then "#n" for the team (n counts
// teams made since the log was last cleared, from 1), then its arguments in decimal, one space
// apart. Pointers show as 0 or 1 (null or not); a player shows as its index "p3", a material as
// "m1" (the order it was first named in since the clear). Examples:
//   RpTeamCreate #1 3 4        RpTeamLock #1 2            RpTeamUnlock #1
//   RpTeamPlayerSetElement #1 p0 2 5                      RpTeamRender #1 15
// and inside a render, per player: "draw #1 p0 lod 3" (with " shadow" when its shadow is drawn),
// "cull #1 p1" (outside the camera), "skip #1 p2" (inactive or without a frame).
void RpTeamHostLogEnable(RwBool enable);
// Clears the lines and restarts the team and material numbering.
void RpTeamHostLogClear();
const std::vector<std::string>& RpTeamHostLog();

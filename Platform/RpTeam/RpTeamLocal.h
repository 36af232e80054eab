// Inside the team plugin: the team and player records, the handles that watch what a team does
// not own, and the call log.
#pragma once

#include "Platform/RpTeam/RpTeam.h"

constexpr RwUInt32 kRpTeamMaxPlayers = 65536;
constexpr RwUInt32 kRpTeamMaxElements = 65536;
constexpr RwInt32 kRpTeamTopLOD = 4;

// What a player draws: kept twice, as changed (live) and as drawn (the state at the last rebuild).
struct RpTeamPlayerState {
  RwBool active;
  RwBool shadows;
  RwBool syncLOD;
  RwInt32 currentLOD;
  RwUInt32 frame;  // handle of the hierarchy frame
  RwSphere sphere;
};

struct RpTeamPlayer {
  RpTeam* team;
  RwInt32 index;
  RwInt32* liveElements;  // elementsPerPlayer each
  RwInt32* drawnElements;
  RpTeamPlayerState live, drawn;
  RwInt32 lod;      // the level of the last render
  RwBool lodKnown;  // lod came from the callback since the last rebuild
};

// A texture shown in place of a material's own, for the team (player -1) or one player.
struct RpTeamTextureSwap {
  RpMaterial* material;  // one reference held
  RwTexture* texture;    // one reference held
  RwInt32 player;
  RwBool dual;  // the dual-texture effect's second texture
};

struct RpTeam {
  RwUInt32 handle;  // this team's own: a callback may destroy it
  RwUInt32 numPlayers, elementsPerPlayer;
  RpTeamPlayer* players;
  RwUInt32 dictionary;  // handles
  RwUInt32 directional, ambient;
  RpTeamShadows* shadows;
  RwFrame* shadowFrameSeen;  // the description's frames as last taken, and their handles
  RwUInt32 shadowFrame;
  RwFrame* shadowPlaneSeen;
  RwUInt32 shadowPlane;
  RpTeamLODCallBack lodCallBack;
  void* lodData;
  RpTeamCameraTestSphereCallBack cameraTest;
  RwUInt32 lockFlags;  // 0 while unlocked
  RwBool rendering;
  RpTeamTextureSwap* swaps;
  RwInt32 numSwaps, maxSwaps;
  RwInt32* levels;    // per player during a render: its level, or -1 not drawn, -2 outside the camera
  RwInt32 logNumber;  // the call log's numbering
  RwUInt32 logEpoch;
};

// Handles of objects the team watches: issued on first use, released when the object goes.
RwUInt32 RpTeamFrameHandle(RwFrame* frame);
RwFrame* RpTeamFrameResolve(RwUInt32 handle);
RwUInt32 RpTeamLightHandle(RpLight* light);
RpLight* RpTeamLightResolve(RwUInt32 handle);
RwUInt32 RpTeamDictionaryHandle(RpTeamDictionary* dictionary);
RpTeamDictionary* RpTeamDictionaryResolve(RwUInt32 handle);
void RpTeamDictionaryHandleRelease(RpTeamDictionary* dictionary);
RwUInt32 RpTeamHandleIssue(RpTeam* team);
void RpTeamHandleRelease(RwUInt32 handle);
RpTeam* RpTeamResolve(RwUInt32 handle);
bool RpTeamWatchRegister();

inline RwInt32 RpTeamClampLOD(RwInt32 level) {
  return level < 0 ? 0 : level > kRpTeamTopLOD ? kRpTeamTopLOD : level;
}
// The drawn state becomes the changed one.
void RpTeamPlayerTake(RpTeamPlayer* player);

// The shadow description's frames, taken again when the engine put others there.
void RpTeamShadowFramesTake(RpTeam* team);

// The shadow mask goes with the last team.
void RpTeamMaskRelease();

// Call log (RpTeamTeam.h).
void RpTeamLogCall(const char* name, RpTeam* team, const std::string& args = "");
bool RpTeamLogOn();
void RpTeamLogLine(const std::string& line);
std::string RpTeamLogTeam(RpTeam* team);
std::string RpTeamLogName(char kind, const void* object);

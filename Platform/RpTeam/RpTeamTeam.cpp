// Teams and their players: creation, the player settings (changed, and as drawn), the lock that
// batches changes, textures per team and per player, and the call log.
#include <cstring>

#include "Platform/RpTeam/RpTeamLocal.h"
#include "Platform/Rw/RwHostFail.h"
#include "Platform/Rw/RwMemory.h"

namespace {

// Each player's settings exist twice: setters write the live copy, and RpTeamRender reads only the
// drawn copy. RpTeamPlayerTake carries live to drawn, at once for a change on an unlocked team and
// otherwise when RpTeamUnlock runs. Texture changes go to one table per team, outside this scheme,
// so they show at the next render even while the team is locked. Dictionaries, lights and frames
// are held as handles and resolved when needed. Entry points that change something also write a
// line to a process-wide log, which numbers objects in order of appearance so that no address
// shows in it.
constexpr RwUInt32 kHint = rwMEMHINTDUR_EVENT | rwID_TEAMDICTIONARY;
// Goes up only once a creation has fully succeeded and down in RpTeamDestroy, where reaching zero
// releases the shadow mask that all teams share.
RwInt32 gLiveTeams = 0;

// ===================== Call log

struct Log {
  bool on = false;
  // Starts at 1 because a new team's logEpoch is zeroed: the two differ, so the team gets a number
  // the first time it is named.
  RwUInt32 epoch = 1;
  RwInt32 teams = 0;
  std::vector<std::string> lines;
  std::vector<std::pair<char, const void*>> names;
};

// Allocated once and not deleted, so the log can still be used by code that runs while static
// objects are being destroyed.
Log& TheLog() {
  static Log* log = new Log();
  return *log;
}

std::string Dec(long long v) {
  return std::to_string(v);
}

std::string PlayerName(const RpTeamPlayer* p) {
  return p != nullptr ? "p" + Dec(p->index) : "0";
}

void LogCall(const char* name, RpTeam* team, const std::string& args = "") {
  if (!RpTeamLogOn()) return;
  std::string line = std::string(name) + " " + RpTeamLogTeam(team);
  if (!args.empty()) line += " " + args;
  RpTeamLogLine(line);
}

// ===================== Players

}  // namespace

// Copies the whole settings struct but only the contents of the element list: both lists are fixed
// ranges in the team's shared block, and their pointers stay as they are.
void RpTeamPlayerTake(RpTeamPlayer* p) {
  p->drawn = p->live;
  std::memcpy(p->drawnElements, p->liveElements, sizeof(RwInt32) * p->team->elementsPerPlayer);
}

namespace {

// A change while unlocked is drawn at once; while locked it waits for the unlock.
RpTeamPlayer* Changed(RpTeamPlayer* p) {
  if (p->team->lockFlags == 0) {
    RpTeamPlayerTake(p);
    // Makes the next render ask the level of detail callback again, even for a player whose
    // syncLOD is off.
    p->lodKnown = FALSE;
  }
  return p;
}

// Gives back the two references SwapSet took when it added the entry.
void SwapRelease(RpTeamTextureSwap& s) {
  RwTextureDestroy(s.texture);
  RpMaterialDestroy(s.material);
}

// Sets, replaces or, with a null texture, removes the entry for one material, player and dual
// flag. Player -1 stands for the whole team. There is at most one entry per combination, so within
// one pass of the renderer's Apply no texture slot is written twice.
RpTeam* SwapSet(RpTeam* team, RwInt32 player, RpMaterial* material, RwTexture* texture, RwBool dual) {
  if (team == nullptr || material == nullptr) return nullptr;
  if (player != -1 && (player < 0 || RwUInt32(player) >= team->numPlayers)) return nullptr;
  for (RwInt32 i = 0; i < team->numSwaps; ++i) {
    RpTeamTextureSwap& s = team->swaps[i];
    if (s.material != material || s.player != player || s.dual != dual) continue;
    if (texture == nullptr) {
      SwapRelease(s);
      // The last entry fills the gap. Order in the table carries no meaning, since the renderer
      // puts team entries on before player entries in separate passes.
      team->swaps[i] = team->swaps[--team->numSwaps];
    } else {
      // The new reference comes before the old one is dropped: if both are the same texture, the
      // count must not reach zero in between.
      RwTextureAddRef(texture);
      RwTextureDestroy(s.texture);
      s.texture = texture;
    }
    return team;
  }
  // Removing an entry that does not exist counts as success.
  if (texture == nullptr) return team;
  if (team->numSwaps == team->maxSwaps) {
    // Capacity runs 8, 16, 32 and so on. The table pointer and capacity change only after the
    // allocation succeeds, and references are taken after that, so a failure leaves the team as it
    // was.
    RwInt32 n = team->maxSwaps > 0 ? 2 * team->maxSwaps : 8;
    void* q = RwRealloc(team->swaps, sizeof(RpTeamTextureSwap) * size_t(n), kHint);
    if (q == nullptr) return nullptr;
    team->swaps = static_cast<RpTeamTextureSwap*>(q);
    team->maxSwaps = n;
  }
  RpMaterialAddRef(material);
  RwTextureAddRef(texture);
  team->swaps[team->numSwaps++] = {material, texture, player, dual};
  return team;
}

}  // namespace

// ===================== Log

void RpTeamLogCall(const char* name, RpTeam* team, const std::string& args) {
  // Lets the renderer, in another file, write the same kind of line as the calls here.
  LogCall(name, team, args);
}

bool RpTeamLogOn() {
  return TheLog().on;
}

void RpTeamLogLine(const std::string& line) {
  TheLog().lines.push_back(line);
}

std::string RpTeamLogTeam(RpTeam* team) {
  if (team == nullptr) return "0";
  Log& log = TheLog();
  // A number from before the last clear has an older epoch and is replaced here, so clearing the
  // log needs no list of the teams alive.
  if (team->logEpoch != log.epoch) {
    team->logEpoch = log.epoch;
    team->logNumber = ++log.teams;
  }
  return "#" + Dec(team->logNumber);
}

// Numbers run separately for each kind: two materials and then a texture become m1, m2 and t1.
// Callers build these names before LogCall checks whether the log is on, so objects are numbered
// even while it is off.
std::string RpTeamLogName(char kind, const void* object) {
  if (object == nullptr) return "0";
  Log& log = TheLog();
  RwInt32 n = 0;
  for (const auto& [k, o] : log.names) {
    if (k != kind) continue;
    ++n;
    if (o == object) return std::string(1, kind) + Dec(n);
  }
  log.names.emplace_back(kind, object);
  return std::string(1, kind) + Dec(n + 1);
}

void RpTeamHostLogEnable(RwBool enable) {
  TheLog().on = enable != FALSE;
}

void RpTeamHostLogClear() {
  Log& log = TheLog();
  log.lines.clear();
  log.names.clear();
  log.teams = 0;
  ++log.epoch;
}

// This is the log's own vector, not a copy: later calls add to it and RpTeamHostLogClear empties
// it.
const std::vector<std::string>& RpTeamHostLog() {
  return TheLog().lines;
}

// ===================== Teams

RpTeam* RpTeamCreate(RwUInt32 players, RwUInt32 elementsPerPlayer) {
  if (players == 0 || players > kRpTeamMaxPlayers || elementsPerPlayer > kRpTeamMaxElements ||
      RwHostFailCheck("RpTeamCreate"))
    return nullptr;
  size_t slots = size_t(players) * elementsPerPlayer;
  auto* team = static_cast<RpTeam*>(RwCalloc(1, sizeof(RpTeam), kHint));
  auto* list = static_cast<RpTeamPlayer*>(RwCalloc(players, sizeof(RpTeamPlayer), kHint));
  // One block holds all live lists, then all drawn lists, then one level per player. With 2
  // players of 3 elements, slots is 6: live lists fill 0 to 5, drawn lists 6 to 11, levels 12 and
  // 13, and player 1 starts at 3 and 9. The size is computed in size_t so that the product is not
  // formed in 32 bits.
  auto* elements = static_cast<RwInt32*>(RwMalloc(sizeof(RwInt32) * (2 * slots + players), kHint));
  if (team != nullptr) team->handle = RpTeamHandleIssue(team);
  if (team == nullptr || list == nullptr || elements == nullptr || team->handle == 0) {
    if (team != nullptr) RpTeamHandleRelease(team->handle);
    RwFree(team), RwFree(list), RwFree(elements);
    return nullptr;
  }
  // In an element list -1 means an empty slot, which the renderer passes over; in the levels it
  // means not drawn.
  for (size_t i = 0; i < 2 * slots + players; ++i) elements[i] = -1;
  team->numPlayers = players;
  team->levels = elements + 2 * slots;
  team->elementsPerPlayer = elementsPerPlayer;
  team->players = list;
  for (RwUInt32 i = 0; i < players; ++i) {
    RpTeamPlayer& p = list[i];
    p.team = team;
    p.index = RwInt32(i);
    p.liveElements = elements + size_t(i) * elementsPerPlayer;
    p.drawnElements = elements + slots + size_t(i) * elementsPerPlayer;
    // By default the level of detail callback, if one is set, is asked at each render that reaches
    // the player.
    p.live.syncLOD = TRUE;
    p.drawn = p.live;
  }
  ++gLiveTeams;
  LogCall("RpTeamCreate", team, Dec(players) + " " + Dec(elementsPerPlayer));
  return team;
}

RwBool RpTeamDestroy(RpTeam* team) {
  if (team == nullptr) return FALSE;
  LogCall("RpTeamDestroy", team);
  // Once the handle is released, a render that is inside a callback finds the team gone when it
  // looks it up again, and stops.
  RpTeamHandleRelease(team->handle);
  for (RwInt32 i = 0; i < team->numSwaps; ++i) SwapRelease(team->swaps[i]);
  RwFree(team->swaps);
  // Player 0's live list begins the shared block, so this frees the drawn lists and levels too. It
  // must come before the players are freed.
  RwFree(team->players[0].liveElements);
  RwFree(team->players);
  RwFree(team);
  if (--gLiveTeams == 0) RpTeamMaskRelease();
  return TRUE;
}

RpTeam* RpTeamSetDictionary(RpTeam* team, RpTeamDictionary* dictionary) {
  if (team == nullptr) return nullptr;
  team->dictionary = RpTeamDictionaryHandle(dictionary);
  LogCall("RpTeamSetDictionary", team, RpTeamLogName('d', dictionary));
  return team;
}

RpTeamDictionary* RpTeamGetDictionary(const RpTeam* team) {
  return team != nullptr ? RpTeamDictionaryResolve(team->dictionary) : nullptr;
}

void RpTeamShadowFramesTake(RpTeam* team) {
  RpTeamShadows* s = team->shadows;
  RwFrame* frame = s != nullptr ? s->shadowFrames[0] : nullptr;
  RwFrame* plane = s != nullptr ? s->shadowPlane : nullptr;
  // Only frames the engine put there since they were last taken are read: one destroyed after it
  // was taken keeps its stale handle.
  if (frame != team->shadowFrameSeen) {
    team->shadowFrameSeen = frame;
    team->shadowFrame = RpTeamFrameHandle(frame);
  }
  if (plane != team->shadowPlaneSeen) {
    team->shadowPlaneSeen = plane;
    team->shadowPlane = RpTeamFrameHandle(plane);
  }
}

RpTeam* RpTeamSetShadows(RpTeam* team, RpTeamShadows* shadows) {
  if (team == nullptr) return nullptr;
  // Kept by pointer and read again at each render, so the struct must outlive its use by the team.
  team->shadows = shadows;
  // Forgetting the frames seen forces new handles to be taken, even if the same struct with the
  // same frames is set again.
  team->shadowFrameSeen = team->shadowPlaneSeen = nullptr;
  team->shadowFrame = team->shadowPlane = 0;
  RpTeamShadowFramesTake(team);
  LogCall("RpTeamSetShadows", team,
          shadows != nullptr ? Dec(shadows->number) + " " + Dec(shadows->shadowLOD) : std::string("0"));
  return team;
}

RpTeam* RpTeamSetPersistentLights(RpTeam* team, RpLight* directional, RpLight* ambient) {
  if (team == nullptr) return nullptr;
  team->directional = RpTeamLightHandle(directional);
  team->ambient = RpTeamLightHandle(ambient);
  LogCall("RpTeamSetPersistentLights", team,
          RpTeamLogName('l', directional) + " " + RpTeamLogName('l', ambient));
  return team;
}

RpTeam* RpTeamSetLODCallBack(RpTeam* team, RpTeamLODCallBack callBack, void* data) {
  if (team == nullptr) return nullptr;
  // With a null callback the renderer uses the player's currentLOD; with one set, the callback's
  // answer replaces it.
  team->lodCallBack = callBack;
  team->lodData = data;
  LogCall("RpTeamSetLODCallBack", team, std::string(callBack != nullptr ? "1" : "0"));
  return team;
}

RpTeam* RpTeamSetCameraTestSphereCallBack(RpTeam* team, RpTeamCameraTestSphereCallBack callBack) {
  if (team == nullptr) return nullptr;
  // Null selects the camera's own frustum test.
  team->cameraTest = callBack;
  LogCall("RpTeamSetCameraTestSphereCallBack", team, std::string(callBack != nullptr ? "1" : "0"));
  return team;
}

RpTeamPlayer* RpTeamGetPlayer(RpTeam* team, RwInt32 index) {
  if (team == nullptr || index < 0 || RwUInt32(index) >= team->numPlayers) return nullptr;
  return &team->players[index];
}

RwUInt32 RpTeamGetNumPlayers(const RpTeam* team) {
  return team != nullptr ? team->numPlayers : 0;
}

RpTeam* RpTeamLock(RpTeam* team, RwUInt32 flags) {
  if (team == nullptr) return nullptr;
  LogCall("RpTeamLock", team, Dec(flags));
  // What is drawn while locked is the team as it stands now.
  if (team->lockFlags == 0) {
    for (RwUInt32 i = 0; i < team->numPlayers; ++i) RpTeamPlayerTake(&team->players[i]);
  }
  team->lockFlags |= flags | 0x80000000u;  // locked even for flags 0
  return team;
}

RpTeam* RpTeamUnlock(RpTeam* team) {
  if (team == nullptr) return nullptr;
  LogCall("RpTeamUnlock", team);
  // Locks are not counted: one unlock ends any number of locks and clears all their flags.
  team->lockFlags = 0;
  for (RwUInt32 i = 0; i < team->numPlayers; ++i) {
    RpTeamPlayerTake(&team->players[i]);
    team->players[i].lodKnown = FALSE;
  }
  RpTeamShadowFramesTake(team);
  return team;
}

RwBool RpTeamIsLocked(const RpTeam* team) {
  return team != nullptr && team->lockFlags != 0 ? TRUE : FALSE;
}

RpTeam* RpTeamMaterialSetTeamTexture(RpTeam* team, RpMaterial* material, RwTexture* texture) {
  LogCall("RpTeamMaterialSetTeamTexture", team,
          RpTeamLogName('m', material) + " " + RpTeamLogName('t', texture));
  return SwapSet(team, -1, material, texture, FALSE);
}

RpTeam* RpTeamMaterialSetPlayerTexture(RpTeam* team, RwInt32 player, RpMaterial* material,
                                       RwTexture* texture) {
  LogCall("RpTeamMaterialSetPlayerTexture", team,
          "p" + Dec(player) + " " + RpTeamLogName('m', material) + " " + RpTeamLogName('t', texture));
  // A negative player becomes -2, which SwapSet refuses; passed through, -1 would change the whole
  // team's texture.
  return SwapSet(team, player < 0 ? -2 : player, material, texture, FALSE);
}

RpTeam* RpTeamMaterialSetPlayerDualTexture(RpTeam* team, RwInt32 player, RpMaterial* material,
                                           RwTexture* texture) {
  LogCall("RpTeamMaterialSetPlayerDualTexture", team,
          "p" + Dec(player) + " " + RpTeamLogName('m', material) + " " + RpTeamLogName('t', texture));
  return SwapSet(team, player < 0 ? -2 : player, material, texture, TRUE);
}

// ===================== Players

RpTeamPlayer* RpTeamPlayerSetElement(RpTeamPlayer* player, RwInt32 slot, RwInt32 index) {
  if (player == nullptr) return nullptr;
  LogCall("RpTeamPlayerSetElement", player->team, PlayerName(player) + " " + Dec(slot) + " " + Dec(index));
  if (slot < 0 || RwUInt32(slot) >= player->team->elementsPerPlayer) return nullptr;
  // There is no upper check here, as the dictionary may change later; the renderer skips indices
  // beyond its elements.
  player->liveElements[slot] = index < 0 ? -1 : index;
  return Changed(player);
}

// Reads the live list, so while the team is locked the answer can differ from what is drawn.
RwInt32 RpTeamPlayerGetElement(const RpTeamPlayer* player, RwInt32 slot) {
  if (player == nullptr || slot < 0 || RwUInt32(slot) >= player->team->elementsPerPlayer) return -1;
  return player->liveElements[slot];
}

RpTeamPlayer* RpTeamPlayerSetActivity(RpTeamPlayer* player, RwBool active) {
  if (player == nullptr) return nullptr;
  LogCall("RpTeamPlayerSetActivity", player->team, PlayerName(player) + " " + Dec(active != FALSE));
  player->live.active = active != FALSE;
  return Changed(player);
}

RwBool RpTeamPlayerGetActivity(const RpTeamPlayer* player) {
  return player != nullptr ? player->live.active : FALSE;
}

RpTeamPlayer* RpTeamPlayerSetShadows(RpTeamPlayer* player, RwBool shadows) {
  if (player == nullptr) return nullptr;
  LogCall("RpTeamPlayerSetShadows", player->team, PlayerName(player) + " " + Dec(shadows != FALSE));
  // Takes effect only in renders whose flags ask for shadows and whose shadow light and plane are
  // usable.
  player->live.shadows = shadows != FALSE;
  return Changed(player);
}

RpTeamPlayer* RpTeamPlayerSetCurrentLOD(RpTeamPlayer* player, RwInt32 level) {
  if (player == nullptr) return nullptr;
  LogCall("RpTeamPlayerSetCurrentLOD", player->team, PlayerName(player) + " " + Dec(level));
  player->live.currentLOD = RpTeamClampLOD(level);
  return Changed(player);
}

RwInt32 RpTeamPlayerGetCurrentLOD(const RpTeamPlayer* player) {
  return player != nullptr ? player->live.currentLOD : 0;
}

RpTeamPlayer* RpTeamPlayerSetSyncLODPerFrame(RpTeamPlayer* player, RwBool sync) {
  if (player == nullptr) return nullptr;
  LogCall("RpTeamPlayerSetSyncLODPerFrame", player->team, PlayerName(player) + " " + Dec(sync != FALSE));
  // When off, the callback's last answer is reused until a change or an unlock clears lodKnown.
  player->live.syncLOD = sync != FALSE;
  return Changed(player);
}

RpTeamPlayer* RpTeamPlayerSetHierarchyFrame(RpTeamPlayer* player, RwFrame* frame) {
  if (player == nullptr) return nullptr;
  LogCall("RpTeamPlayerSetHierarchyFrame", player->team,
          PlayerName(player) + " " + RpTeamLogName('f', frame));
  player->live.frame = RpTeamFrameHandle(frame);
  if (frame != nullptr && player->live.frame == 0) return nullptr;  // out of handles
  return Changed(player);
}

RwFrame* RpTeamPlayerGetHierarchyFrame(const RpTeamPlayer* player) {
  return player != nullptr ? RpTeamFrameResolve(player->live.frame) : nullptr;
}

// The caller writes the sphere through this pointer, which bypasses Changed. The new values reach
// the drawn copy at the next take: RpTeamRender does one at its start if the team is unlocked,
// otherwise the unlock does.
RwSphere* RpTeamPlayerGetBoundingSphere(RpTeamPlayer* player) {
  return player != nullptr ? &player->live.sphere : nullptr;
}

RwInt32 RpTeamPlayerGetIndex(const RpTeamPlayer* player) {
  return player != nullptr ? player->index : -1;
}

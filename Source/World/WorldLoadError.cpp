// Disc errors: the load-error code and its countdown, the error callback's screens, the read test.
#include <cstring>

#include "Base/Log.h"

#include "Source/File/File.h"
#include "Source/Script/ScriptCallOut.h"
#include "Source/Shell/Shell.h"
#include "Source/World/World.h"
#include "Source/Qt/Qt.h"
#include "Source/Script/Script.h"
#include "Source/Shell/Shell.h"
#include "Source/Shell/ShellScreen.h"
#include "Source/Transform/Transform.h"
#include "Source/World/WorldLocal.h"

namespace {

constexpr int32_t kErrorRowFirst = 14;

struct WorldErrorMsg_ {
  GcnDVDError code;
  const char* rows[3];  // rows 14 to 16; null leaves a row empty
};

// The texts and their leading spaces are the screen's own. The default row says "Could", the bad
// disc row "could".
constexpr WorldErrorMsg_ kErrorMsgs[] = {
    {GCN_ERROR_DOOR_OPEN,
     {"                The Disc Cover is open. If you want to continue",
      "                     the game, please close the Disc Cover.", nullptr}},
    {GCN_ERROR_NO_DISK, {nullptr, "                Please insert the Gravelpitch Game Disc.", nullptr}},
    {GCN_ERROR_WRONG_DISK, {nullptr, "                Please insert the Gravelpitch Game Disc.", nullptr}},
    {GCN_ERROR_BAD_DISK,
     {"                The Game Disc could not be read. Please read the",
      "                      Nintendo GameCube Instruction Booklet",
      "                             for more information."}},
    {GCN_ERROR_FATAL,
     {"                An error has occurred. Turn the power off and",
      "                 refer to the Nintendo GameCube Instruction",
      "                        Booklet for further instructions."}},
};

constexpr WorldErrorMsg_ kErrorMsgDefault = {
    GCN_ERROR_NONE,
    {"                The Game Disc Could not be read. Please read the",
     "                      Nintendo GameCube Instruction Booklet",
     "                             for more information."}};

const WorldErrorMsg_& WorldErrorMsgFind(GcnDVDError error) {
  for (const WorldErrorMsg_& msg : kErrorMsgs)
    if (msg.code == error) return msg;
  return kErrorMsgDefault;
}

// One whole frame with the message (none: an empty console), the progress display held off for it.
void WorldErrorScreenPresent(const WorldErrorMsg_* msg) {
  VkiShellConsoleClear();
  for (int32_t i = 0; msg != nullptr && i < 3; ++i)
    if (msg->rows[i] != nullptr) VkiShellConsoleTextSet(kErrorRowFirst + i, 0, msg->rows[i]);
  VkeShellScreenClear(1, 1);
  bool progress = VkeShellProgressEnableCheck() != 0;
  VkeShellProgressDisable();
  VkeShellScreenRefresh();
  if (progress) VkeShellProgressEnable();
}

void WorldErrorScreenShow(GcnDVDError error) {
  WorldErrorScreenPresent(&WorldErrorMsgFind(error));
}

// The boot wait's screen per status: the code a load's status check records, or for a drive
// that is retrying the default "could not be read" message. A drive not ready yet (spinning up)
// shows an empty screen, as the console's start does.
struct WorldWaitScreen_ {
  int32_t status;
  const WorldErrorMsg_* msg;
  const char* host;  // the line on stderr for a user without the screen
};

const WorldWaitScreen_ kWaitScreens[] = {
    {WORLD_FS_STATUS_NOTREADY, nullptr, "the disc drive is not ready"},
    {WORLD_FS_STATUS_DOOROPEN, &WorldErrorMsgFind(GCN_ERROR_DOOR_OPEN), "the disc cover is open"},
    {WORLD_FS_STATUS_NOMEDIA, &WorldErrorMsgFind(GCN_ERROR_NO_DISK), "there is no disc"},
    {WORLD_FS_STATUS_WRONGMEDIA, &WorldErrorMsgFind(GCN_ERROR_WRONG_DISK), "the disc is the wrong one"},
    {WORLD_FS_STATUS_RETRYING, &kErrorMsgDefault, "the disc drive is retrying a read"},
    {WORLD_FS_STATUS_FATAL, &WorldErrorMsgFind(GCN_ERROR_FATAL),
     "a fatal disc error: the power must be turned off (a signal or the frame budget ends the run)"},
};

const WorldWaitScreen_* WorldWaitScreenFind(int32_t status) {
  for (const WorldWaitScreen_& w : kWaitScreens)
    if (w.status == status) return &w;
  return &kWaitScreens[0];
}

// About one vertical retrace between polls.
constexpr uint32_t kWaitPollUsec = 16667;

bool WorldFsStatusIs(int32_t status) {
  return WorldSysFsStatusGet() == status;
}

}  // namespace

// ===================== The boot wait

// Every poll presents a frame, and the present carries out a pending reset (the window closed,
// Escape, a signal, the frame budget); a fatal error refuses resets, and the host ends the run
// itself then.
void WorldLoadDiscWait() {
  int32_t said = WORLD_FS_STATUS_READY;
  for (;;) {
    int32_t status = WorldSysFsStatusGet();
    if (status == WORLD_FS_STATUS_READY || status == WORLD_FS_STATUS_NONE) break;
    WorldLoadStatusRecord();
    const WorldWaitScreen_* screen = WorldWaitScreenFind(status);
    if (status != said)
      VkLog(VK_LOG_ERROR, "world: waiting for the disc (status %d): %s\n", status, screen->host);
    said = status;
    WorldErrorScreenPresent(screen->msg);
    VkiShellSysThreadSleep(kWaitPollUsec);
  }
  if (said != WORLD_FS_STATUS_READY) {
    VkiShellConsoleClear();
    VkLog(VK_LOG_ERROR, "world: the disc is ready\n");
  }
}

// ===================== The code

void WorldMbrLoadErrorCodeSet(int32_t code) {
  worldObj.loadErrorCbCode = code;
  worldObj.loadErrorCodeClearCountdown = 2;
}

void WorldMbrLoadErrorCodeClear() {
  worldObj.loadErrorCbCode = GCN_ERROR_NONE;
  worldObj.loadErrorCodeClearCountdown = 0;
}

int32_t VkiWorldMbrLoadErrorDiscAnyCheck() {
  int32_t code = worldObj.loadErrorCbCode;
  return code != GCN_ERROR_NONE && code != GCN_ERROR_BAD_USER_DATA;
}

int32_t VkiWorldMbrLoadErrorDiscFatalCheck() {
  return worldObj.loadErrorCbCode == GCN_ERROR_FATAL;
}

// Runs inside the failing disc read, so it may present a frame (and a reset) in the middle of a
// load callback.
int32_t WorldMbrLoadErrorCallback(GcnDVDError error) {
  WorldMbrLoadErrorCodeSet(error);
  if (error == GCN_ERROR_BAD_USER_DATA) return 1;
  if (worldObj.mbrLoadErrorScriptGuid != 0) {
    VkiScriptCallOut(worldObj.mbrLoadErrorScriptGuid, 0, "I", static_cast<uint32_t>(error));
    return 1;
  }
  WorldErrorScreenShow(error);
  return 1;
}

// ===================== Status checks

int32_t VkeWorldMbrLoadErrorDiscNoneCheck() {
  return WorldFsStatusIs(WORLD_FS_STATUS_NOMEDIA);
}
int32_t VkeWorldMbrLoadErrorDiscRetryCheck() {
  return WorldFsStatusIs(WORLD_FS_STATUS_RETRYING);
}
int32_t VkeWorldMbrLoadErrorDiscTrayOpenCheck() {
  return WorldFsStatusIs(WORLD_FS_STATUS_DOOROPEN);
}
int32_t VkeWorldMbrLoadErrorDiscWrongCheck() {
  return WorldFsStatusIs(WORLD_FS_STATUS_WRONGMEDIA);
}
int32_t VkeWorldMbrLoadErrorFatalCheck() {
  return WorldFsStatusIs(WORLD_FS_STATUS_FATAL);
}

// ===================== Read test and refresh

void VkiWorldReadAccessibleChk(const char* path) {
  if (path == nullptr) path = "";
  std::strncpy(worldObj.readTestPathname, path, sizeof worldObj.readTestPathname - 1);
  worldObj.readTestPathname[sizeof worldObj.readTestPathname - 1] = '\0';
}

// The name is cleared before the read, since the read may present a frame whose scripts queue
// another test.
void WorldLoadErrorRefresh() {
  if (worldObj.readTestPathname[0] != '\0') {
    char name[sizeof worldObj.readTestPathname];
    std::memcpy(name, worldObj.readTestPathname, sizeof name);
    worldObj.readTestPathname[0] = '\0';
    WorldSysReadTest(VkeFilePathMake(name));
  }
  if (worldObj.loadErrorCodeClearCountdown > 0 && --worldObj.loadErrorCodeClearCountdown == 0)
    WorldMbrLoadErrorCodeClear();
}

// The disc file system's set-up at world boot, the path table and member file paths.
#include <cstring>
#include <vector>

#include "Base/BeReader.h"
#include "Base/Log.h"
#include "Source/Shell/Shell.h"
#include "Source/World/World.h"
#include "Source/World/WorldLocal.h"

namespace {

constexpr const char* kPathTableName = "PATH.DAT";
constexpr uint32_t kPathTableBytes = WORLD_MBR_QTY * 2;
constexpr char kHexDigits[] = "0123456789abcdef";
bool gPathTableRead = false;

// A table that cannot be opened leaves no prefix, so every later member load fails.
bool WorldPathTableRead() {
  RwStream* stream = WorldSysStreamOpen(kPathTableName);
  if (stream == nullptr) return true;
  std::vector<uint8_t> bytes(kPathTableBytes);
  bool read = WorldSysStreamRead(stream, bytes.data(), kPathTableBytes);
  bool closed = WorldSysStreamClose(stream);
  if (!read || !closed) return false;
  for (uint32_t i = 0; i < WORLD_MBR_QTY; ++i) worldObj.worldMbrPath[i] = BeLoadU16(&bytes[i * 2]);
  std::memcpy(worldObj.pathPrefix, "obj", 4);
  gPathTableRead = true;
  return true;
}

void WorldPathTableDefault() {
  for (uint32_t i = 0; i < WORLD_MBR_QTY; ++i) worldObj.worldMbrPath[i] = static_cast<uint16_t>(i >> 4);
  std::strncpy(worldObj.pathPrefix, VkeShellPlatformNameGet(), sizeof worldObj.pathPrefix - 1);
}

}  // namespace

// The disc stand-in reports ready as soon as its folder is open (a missing folder fails the
// file system's creation instead), so the wait ends at once unless a fault forces another status.
void WorldLoadBoot() {
  WorldMbrLoadErrorCodeClear();
  gPathTableRead = false;
  if (!WorldSysFsOpen()) {
    VkLog(VK_LOG_ERROR, "world: the disc file system could not start (is the disc folder there?)\n");
    WorldSysRunFailed();
    VkeShellShutdown();
    return;
  }
  WorldLoadDiscWait();
  if (!WorldSysFileExist(kPathTableName)) {
    WorldPathTableDefault();
  } else if (!WorldPathTableRead()) {
    VkLog(VK_LOG_ERROR, "world: %s could not be read\n", kPathTableName);
    WorldSysRunFailed();
    VkeShellShutdown();
  }
}

bool WorldPathTableReadChk() {
  return gPathTableRead;
}

void WorldLoadQuit() {
  WorldSysFsClose();
}

// "GCN/0/0/0/0000.OBJ" with the prefix, the entry's three directory digits and the identifier.
void WorldMbrPathMake(uint32_t guid, char* out) {
  std::memcpy(out, "GCN/0/0/0/0000.OBJ", 19);
  uint16_t entry = worldObj.worldMbrPath[guid & WORLD_GUID_MAX];
  out[4] = kHexDigits[(entry >> 8) & 0xF];
  out[6] = kHexDigits[(entry >> 4) & 0xF];
  out[8] = kHexDigits[entry & 0xF];
  for (int i = 0; i < 4; ++i) out[10 + i] = kHexDigits[(guid >> (12 - 4 * i)) & 0xF];
  // A prefix shorter than 3 characters ends the path there (none at all: an empty path).
  bool ended = false;
  for (int i = 0; i < 3; ++i) {
    ended = ended || worldObj.pathPrefix[i] == '\0';
    out[i] = ended ? '\0' : worldObj.pathPrefix[i];
  }
}

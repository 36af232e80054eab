// The world's console layer: the renderer world, the disc file system and its files.
#include <cstring>

#include "Platform/Host/Host.h"
#include "Platform/RpWorld/RpWorld.h"
#include "Platform/RtFs/RtFs.h"
#include "Platform/Rw/RwFile.h"
#include "Platform/Rw/RwStream.h"
#include "Source/World/WorldLocal.h"

static_assert(WORLD_FS_STATUS_NOTREADY == RTFS_STATUS_NOTREADY &&
              WORLD_FS_STATUS_READY == RTFS_STATUS_READY &&
              WORLD_FS_STATUS_DOOROPEN == RTFS_STATUS_DOOROPEN &&
              WORLD_FS_STATUS_NOMEDIA == RTFS_STATUS_NOMEDIA &&
              WORLD_FS_STATUS_WRONGMEDIA == RTFS_STATUS_WRONGMEDIA &&
              WORLD_FS_STATUS_RETRYING == RTFS_STATUS_RETRYING && WORLD_FS_STATUS_FATAL == RTFS_STATUS_FATAL);

namespace {

constexpr RwInt32 kOpenFileMax = 9;
constexpr RwUInt32 kReadBufferSize = 2048;

// One read buffer per file that may be open; it must outlive the file system.
RwUInt8 gReadBuffers[kOpenFileMax * kReadBufferSize];

RwInt32 WorldSysErrorCallback(RwInt32 errorCode) {
  return WorldMbrLoadErrorCallback(static_cast<GcnDVDError>(errorCode));
}

}  // namespace

// ===================== File system

bool WorldSysFsOpen() {
  if (!RtFSManagerOpen(1)) return false;
  RtFileSystem* fs = RtGcnDVDFSystemInit(kOpenFileMax, gReadBuffers, kReadBufferSize, "FILE:", "FILE",
                                         WorldSysErrorCallback);
  if (fs == nullptr || !RtFSManagerRegister(fs)) return false;
  RtFSManagerSetDefaultFileSystem(fs);
  return RtFSManagerGetDefaultFileSystem() != nullptr;
}

void WorldSysFsClose() {
  RtFSManagerClose();
}

int32_t WorldSysFsStatusGet() {
  RtFileSystem* fs = RtFSManagerGetDefaultFileSystem();
  return fs != nullptr ? static_cast<int32_t>(RtFileSystemGetStatus(fs)) : WORLD_FS_STATUS_NONE;
}

bool WorldSysFsReadyChk() {
  return RtFSManagerGetDefaultFileSystem() != nullptr;
}

bool WorldSysFileExist(const char* name) {
  return RwFexist(name) != 0;
}

// ===================== Streams

RwStream* WorldSysStreamOpen(const char* name) {
  return RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, name);
}

bool WorldSysStreamClose(RwStream* stream) {
  return RwStreamClose(stream, nullptr) != 0;
}

bool WorldSysStreamRead(RwStream* stream, void* buffer, uint32_t bytes) {
  return RwStreamRead(stream, buffer, bytes) == bytes;
}

bool WorldSysStreamSkip(RwStream* stream, uint32_t bytes) {
  return RwStreamSkip(stream, bytes) != nullptr;
}

// The read test moves one byte so that a disc error reaches the error callback.
void WorldSysReadTest(const char* path) {
  void* file = RwFopen(path, "rb");
  if (file == nullptr) return;
  uint8_t byte;
  RwFread(&byte, 1, 1, file);
  RwFclose(file);
}

void WorldSysRunFailed() {
  HostRunFailedSet();
}

// ===================== Renderer world

// The box from -100000 to +100000 on all three axes.
RpWorld* WorldSysRwWorldCreate() {
  RwBBox box = {{100000.0f, 100000.0f, 100000.0f}, {-100000.0f, -100000.0f, -100000.0f}};
  return RpWorldCreate(&box);
}

void WorldSysRwWorldDestroy(RpWorld* world) {
  RpWorldDestroy(world);
}

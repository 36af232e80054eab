// The file-system manager toolkit and the disc file system, played on the host by a folder.
#pragma once

#include "Platform/Rw/RwTypes.h"

enum RtFileSystemStatus {
  RTFS_STATUS_NOTREADY = 1,
  RTFS_STATUS_READY = 2,
  RTFS_STATUS_DOOROPEN = 3,
  RTFS_STATUS_NOMEDIA = 4,
  RTFS_STATUS_WRONGMEDIA = 5,
  RTFS_STATUS_RETRYING = 6,
  RTFS_STATUS_FATAL = 7,
};

struct RtFileSystem;

// Called from inside a read that meets a disc error, on the reading thread, once per error; the
// code is one of the disc error codes 2-8 (fatal, no disc, cover open, wrong disc, bad disc, bad
// user data, wait). The result is ignored; the read then completes short.
using RtGcnDVDErrorCallBack = RwInt32 (*)(RwInt32 errorCode);

// Room for maxNbFS file systems; while open, the renderer's file functions reach them.
RwBool RtFSManagerOpen(RwInt32 maxNbFS);
// Closes every registered file system and hands the renderer's file functions back.
void RtFSManagerClose();
RwBool RtFSManagerRegister(RtFileSystem* fs);
// Returns fs, or null when it is not registered.
RtFileSystem* RtFSManagerSetDefaultFileSystem(RtFileSystem* fs);
RtFileSystem* RtFSManagerGetDefaultFileSystem();

// The disc file system: at most maxNbOpenFiles open files, file i reading through the
// fileBufferSize bytes at buffer + i * fileBufferSize (the caller's buffer, which must outlive the
// file system). Names may carry the device name as a prefix. Null when the disc folder is missing
// or an argument is out of range. The file system is owned by the manager once registered.
RtFileSystem* RtGcnDVDFSystemInit(RwInt32 maxNbOpenFiles, RwUInt8* buffer, RwUInt32 fileBufferSize,
                                  const RwChar* deviceName, const RwChar* fileSystemName,
                                  RtGcnDVDErrorCallBack errorCallBack);

RtFileSystemStatus RtFileSystemGetStatus(RtFileSystem* fs);

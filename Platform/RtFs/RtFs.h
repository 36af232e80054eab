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

// ---- asynchronous files
// Mode bits of RtFSManagerFOpen.
constexpr RwUInt32 RTFS_MODE_READ = 0x01;
constexpr RwUInt32 RTFS_MODE_ASYNC = 0x10;
enum RtFileOperation { RTFS_OP_OPEN = 1, RTFS_OP_READ = 2, RTFS_OP_SEEK = 3 };
// Called from RtFSManagerSyncAllFiles for each completed operation; status is a
// RtFileSystemStatus (READY when the operation did what was asked).
using RtFileCallBack = void (*)(void* file, RwInt32 status, RwInt32 operation, void* userData);
// Opens a disc file asynchronously (mode READ | ASYNC): the file at once, or null when there is
// no such file or no room; the open completes at the next sync. On such a file RwFseek (from the
// start) and RwFread are asynchronous too: each queues the operation (one at a time; 0 or the
// count when queued, -1 or 0 when one is pending already) and completes at a later sync. While
// the disc is not ready a read waits; a read that meets a disc error runs the file system's error
// callback and is tried again at later syncs until it reads in full, so a read completes short
// only at the end of the file. RwFclose closes it, dropping a pending operation.
void* RtFSManagerFOpen(const RwChar* name, RwUInt32 mode, RtFileCallBack callBack, void* userData);
// Drops the pending operation: no completion of it follows.
RwInt32 RwFAsyncCancel(void* fp);
// Advances every pending operation by one step and delivers the completions, in file order.
void RtFSManagerSyncAllFiles();
// The bytes the last completed read of an asynchronous file moved.
RwUInt32 RtFSManagerFileReadBytesGet(void* fp);

// Asynchronous disc files: operations queued one at a time per file and advanced, deterministically,
// by RtFSManagerSyncAllFiles.
#include <cstdio>

#include "Platform/RtFs/RtFsLocal.h"
#include "Platform/Rw/RwFile.h"

namespace {

constexpr int kAsyncFiles = 8;

struct AsyncFile {
  RtFsFile* file = nullptr;  // null while the slot is free
  RtFileCallBack callBack = nullptr;
  void* userData = nullptr;
  RwInt32 pending = 0;  // RtFileOperation, 0 for none
  void* dst = nullptr;
  size_t bytes = 0;
  long pos = 0;  // the seek's target, or where the pending read began
  RwUInt32 readBytes = 0;
};

AsyncFile gFiles[kAsyncFiles];

AsyncFile* Find(void* fp) {
  for (AsyncFile& a : gFiles) {
    if (&a == fp && a.file != nullptr) return &a;
  }
  return nullptr;
}

long Tell(RtFsFile* f) {
  return f->hostPos - static_cast<long>(f->bufferFill - f->bufferPos);
}

// One step of a's pending operation; true when it completed (status set).
bool Step(AsyncFile* a, RwInt32* status) {
  RtFileSystemStatus fs = RtFileSystemGetStatus(a->file->fs);
  switch (a->pending) {
    case RTFS_OP_OPEN:
      *status = RTFS_STATUS_READY;
      return true;
    case RTFS_OP_SEEK:
      if (fs != RTFS_STATUS_READY) return false;
      *status = RtFsSeek(a->file, a->pos, SEEK_SET) == 0 ? RTFS_STATUS_READY : RTFS_STATUS_FATAL;
      return true;
    case RTFS_OP_READ: {
      if (fs != RTFS_STATUS_READY) return false;
      RtFsFile* file = a->file;
      size_t got = RtFsRead(file, a->dst, a->bytes);
      // The read's disc-error callback runs scripts, which may have cancelled the read or closed
      // the file (or every file system): then nothing more of it is touched or reported.
      if (a->file != file || a->pending != RTFS_OP_READ) return false;
      if (got < a->bytes && Tell(a->file) < a->file->size) {
        RtFsSeek(a->file, a->pos, SEEK_SET);  // met a disc error: again from where it began
        return false;
      }
      a->readBytes = static_cast<RwUInt32>(got);
      *status = RTFS_STATUS_READY;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

bool RtFsAsyncIs(void* fp) {
  return Find(fp) != nullptr;
}

size_t RtFsAsyncRead(void* fp, void* dst, size_t bytes) {
  AsyncFile* a = Find(fp);
  if (a == nullptr || a->pending != 0) return 0;
  a->pending = RTFS_OP_READ;
  a->dst = dst;
  a->bytes = bytes;
  a->pos = Tell(a->file);
  return bytes;
}

RwInt32 RtFsAsyncSeek(void* fp, long offset, RwInt32 whence) {
  AsyncFile* a = Find(fp);
  if (a == nullptr || a->pending != 0 || whence != SEEK_SET || offset < 0) return -1;
  a->pending = RTFS_OP_SEEK;
  a->pos = offset;
  return 0;
}

RwInt32 RtFsAsyncClose(void* fp) {
  AsyncFile* a = Find(fp);
  if (a == nullptr) return -1;
  RtFsCloseFile(a->file);
  *a = AsyncFile{};
  return 0;
}

// The file system closes the files themselves.
void RtFsAsyncOrphan(const RtFileSystem* fs) {
  for (AsyncFile& a : gFiles) {
    if (a.file != nullptr && a.file->fs == fs) a = AsyncFile{};
  }
}

void* RtFSManagerFOpen(const RwChar* name, RwUInt32 mode, RtFileCallBack callBack, void* userData) {
  if (name == nullptr || (mode & RTFS_MODE_READ) == 0 || (mode & RTFS_MODE_ASYNC) == 0) return nullptr;
  AsyncFile* slot = nullptr;
  for (AsyncFile& a : gFiles) {
    if (a.file == nullptr) {
      slot = &a;
      break;
    }
  }
  const char* rest;
  RtFileSystem* fs = slot != nullptr ? RtFsManagerResolve(name, &rest) : nullptr;
  RtFsFile* f = fs != nullptr ? RtFsOpen(fs, rest) : nullptr;
  if (f == nullptr) return nullptr;
  *slot = AsyncFile{};
  slot->file = f;
  slot->callBack = callBack;
  slot->userData = userData;
  slot->pending = RTFS_OP_OPEN;
  return slot;
}

RwInt32 RwFAsyncCancel(void* fp) {
  AsyncFile* a = Find(fp);
  if (a == nullptr) return -1;
  if (a->pending == RTFS_OP_READ) RtFsSeek(a->file, a->pos, SEEK_SET);
  a->pending = 0;
  return 0;
}

// A callback may close or open files: each slot is looked at once, and only while it still holds
// the operation it had.
void RtFSManagerSyncAllFiles() {
  for (AsyncFile& a : gFiles) {
    if (a.file == nullptr || a.pending == 0) continue;
    RwInt32 status = 0;
    RwInt32 op = a.pending;
    if (!Step(&a, &status)) continue;
    a.pending = 0;
    if (a.callBack != nullptr) a.callBack(&a, status, op, a.userData);
  }
}

RwUInt32 RtFSManagerFileReadBytesGet(void* fp) {
  AsyncFile* a = Find(fp);
  return a != nullptr ? a->readBytes : 0;
}

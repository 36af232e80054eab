// Disc files of their own: a slot and a read buffer outside the file system's, listed so that
// closing the file system leaves them reading nothing instead of reaching freed memory.
#include "Platform/RtFs/RtFsOwnFile.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

#include "Platform/RtFs/RtFsLocal.h"

// Opens, reads, seeks and closes files whose slot and buffer share one heap object, running the
// file system's own slot functions on that slot. A file is listed in gOwnFiles from a successful
// open until its close. The slot's fs pointer doubles as the liveness mark: once orphaning nulls
// it, reads, sizes and tells give 0 and seeks give -1, but the handle must still be closed to free
// it.
struct RtFsOwnFile {
  RtFsFile slot;
  std::vector<RwUInt8> buffer;
};

namespace {

std::vector<RtFsOwnFile*> gOwnFiles;

}  // namespace

void RtFsOwnFilesOrphan(RtFileSystem* fs) {
  for (RtFsOwnFile* f : gOwnFiles) {
    if (f->slot.fs != fs) continue;
    RtFsCloseFile(&f->slot);
    f->slot.fs = nullptr;
  }
}

RtFsOwnFile* RtFsOwnFileOpen(const char* name) {
  if (name == nullptr) return nullptr;
  RtFsFaultPoll();
  const char* rest;
  RtFileSystem* fs = RtFsManagerResolve(name, &rest);
  if (fs == nullptr) return nullptr;
  RtFsOwnFile* f = new (std::nothrow) RtFsOwnFile;
  if (f == nullptr) return nullptr;
  f->buffer.resize(fs->fileBufferSize);
  f->slot.fs = fs;
  // The buffer is sized before its address is taken; resizing it later could move it and leave the
  // slot pointing at freed memory.
  f->slot.buffer = f->buffer.data();
  if (RtFsOpenInto(fs, &f->slot, rest) == nullptr) {
    delete f;
    return nullptr;
  }
  gOwnFiles.push_back(f);
  return f;
}

void RtFsOwnFileClose(RtFsOwnFile* f) {
  if (f == nullptr) return;
  gOwnFiles.erase(std::remove(gOwnFiles.begin(), gOwnFiles.end(), f), gOwnFiles.end());
  if (f->slot.fs != nullptr) RtFsCloseFile(&f->slot);
  delete f;
}

size_t RtFsOwnFileRead(RtFsOwnFile* f, void* dst, size_t bytes) {
  if (f == nullptr || f->slot.fs == nullptr) return 0;
  return RtFsRead(&f->slot, dst, bytes);
}

RwInt32 RtFsOwnFileSeek(RtFsOwnFile* f, long offset, RwInt32 whence) {
  if (f == nullptr || f->slot.fs == nullptr) return -1;
  return RtFsSeek(&f->slot, offset, whence);
}

long RtFsOwnFileSize(const RtFsOwnFile* f) {
  return f != nullptr && f->slot.fs != nullptr ? f->slot.size : 0;
}

long RtFsOwnFileTell(const RtFsOwnFile* f) {
  if (f == nullptr || f->slot.fs == nullptr) return 0;
  // hostPos runs ahead of the caller by the unread part of the buffer: hostPos 4096, bufferFill
  // 2048 and bufferPos 100 give 4096 - 1948 = 2148.
  return f->slot.hostPos - static_cast<long>(f->slot.bufferFill - f->slot.bufferPos);
}

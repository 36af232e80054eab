// Disc files opened outside the disc file system's slots, for readers that keep a file open for a
// long time (the movie codec): they read through the same lookup, read buffer, injected faults and
// disc-error callback as the slots, but never take one of them.
#pragma once

#include <cstddef>

#include "Platform/Rw/RwTypes.h"

struct RtFsOwnFile;

// Name as the renderer's file functions take it (device prefix optional); null when no file system
// is registered for it or the file is missing.
RtFsOwnFile* RtFsOwnFileOpen(const char* name);
void RtFsOwnFileClose(RtFsOwnFile* file);
// Bytes moved; short at the end of the file, after a disc error (its callback has run inside this
// call) or once the file system has been closed.
size_t RtFsOwnFileRead(RtFsOwnFile* file, void* dst, size_t bytes);
// 0 on success; positions outside the file fail and leave the position alone.
RwInt32 RtFsOwnFileSeek(RtFsOwnFile* file, long offset, RwInt32 whence);
long RtFsOwnFileSize(const RtFsOwnFile* file);
long RtFsOwnFileTell(const RtFsOwnFile* file);

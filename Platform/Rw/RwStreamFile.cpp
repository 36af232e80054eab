// File streams: renderer streams over the installed file functions (the disc is read-only); named
// files opened for writing go through the installed write functions.
#include <cstdio>

#include "Platform/Rw/RwFile.h"
#include "Platform/Rw/RwStreamLocal.h"

namespace {

// Opens, reads, writes, skips and closes file-backed streams, choosing the function set by the
// record's access mode. Write streams come only from a name and use the write interface, while
// read streams use the RwF functions on a named file or on a handle the caller already opened.
// Reading a write stream, or writing a read stream, fails without touching the file.
RwStream* WriteOpen(const RwChar* name) {
  void* file = RwOsGetFileWriteInterface()->open(name);
  if (file == nullptr) return nullptr;
  RwStream* s = RwStreamRecordMake(rwSTREAMFILENAME, rwSTREAMWRITE);
  if (s == nullptr) {
    // The stream never came to exist, so nobody else could close this file.
    RwOsGetFileWriteInterface()->close(file);
    return nullptr;
  }
  s->file = file;
  s->ownsFile = true;
  return s;
}

}  // namespace

RwStream* RwStreamFileOpen(RwStreamType type, RwStreamAccessType accessType, const void* data) {
  if (type == rwSTREAMFILENAME && accessType == rwSTREAMWRITE && data != nullptr)
    return WriteOpen(static_cast<const RwChar*>(data));
  // Append access, and writing to an already open file, end here.
  if (accessType != rwSTREAMREAD || data == nullptr) return nullptr;
  if (type != rwSTREAMFILENAME && type != rwSTREAMFILE) return nullptr;
  bool named = type == rwSTREAMFILENAME;
  // For rwSTREAMFILE, data is itself the open handle; for a named file it is the path.
  void* file = named ? RwFopen(static_cast<const RwChar*>(data), "rb") : const_cast<void*>(data);
  if (file == nullptr) return nullptr;
  RwStream* s = RwStreamRecordMake(type, accessType);
  if (s == nullptr) {
    // A handle passed in stays open on failure, because it still belongs to the caller.
    if (named) RwFclose(file);
    return nullptr;
  }
  s->file = file;
  s->ownsFile = named;
  return s;
}

RwBool RwStreamFileClose(RwStream* stream, void*) {
  bool ok;
  // Write streams are always opened by name here, so they are closed without asking ownsFile. A
  // borrowed read handle is left open and counts as success.
  if (stream->access == rwSTREAMWRITE)
    ok = RwOsGetFileWriteInterface()->close(stream->file) == 0;
  else
    ok = !stream->ownsFile || RwFclose(stream->file) == 0;
  // The record goes even when closing the file failed, so the stream must not be used again after
  // either result.
  RwStreamRecordFree(stream);
  return ok ? TRUE : FALSE;
}

RwUInt32 RwStreamFileRead(RwStream* stream, void* buffer, RwUInt32 length) {
  if (stream->access == rwSTREAMWRITE) return 0;
  return static_cast<RwUInt32>(RwFread(buffer, 1, length, stream->file));
}

RwStream* RwStreamFileWrite(RwStream* stream, const void* buffer, RwUInt32 length) {
  if (stream->access != rwSTREAMWRITE) return nullptr;
  if (length == 0) return stream;
  // With an item size of 1 the result is a byte count, and a short write is reported as failure.
  return RwOsGetFileWriteInterface()->write(buffer, 1, length, stream->file) == length ? stream : nullptr;
}

RwStream* RwStreamFileSkip(RwStream* stream, RwUInt32 offset) {
  if (stream->access == rwSTREAMWRITE) return nullptr;
  return RwFseek(stream->file, static_cast<long>(offset), SEEK_CUR) == 0 ? stream : nullptr;
}

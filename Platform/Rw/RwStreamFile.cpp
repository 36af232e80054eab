// File streams: renderer streams over the installed file functions (the disc is read-only).
#include <cstdio>

#include "Platform/Rw/RwFile.h"
#include "Platform/Rw/RwStreamLocal.h"

RwStream* RwStreamFileOpen(RwStreamType type, RwStreamAccessType accessType, const void* data) {
  if (accessType != rwSTREAMREAD || data == nullptr) return nullptr;
  if (type != rwSTREAMFILENAME && type != rwSTREAMFILE) return nullptr;
  bool named = type == rwSTREAMFILENAME;
  void* file = named ? RwFopen(static_cast<const RwChar*>(data), "rb") : const_cast<void*>(data);
  if (file == nullptr) return nullptr;
  RwStream* s = RwStreamRecordMake(type, accessType);
  if (s == nullptr) {
    if (named) RwFclose(file);
    return nullptr;
  }
  s->file = file;
  s->ownsFile = named;
  return s;
}

RwBool RwStreamFileClose(RwStream* stream, void*) {
  bool ok = !stream->ownsFile || RwFclose(stream->file) == 0;
  RwStreamRecordFree(stream);
  return ok ? TRUE : FALSE;
}

RwUInt32 RwStreamFileRead(RwStream* stream, void* buffer, RwUInt32 length) {
  return static_cast<RwUInt32>(RwFread(buffer, 1, length, stream->file));
}

RwStream* RwStreamFileWrite(RwStream*, const void*, RwUInt32) {
  return nullptr;
}

RwStream* RwStreamFileSkip(RwStream* stream, RwUInt32 offset) {
  return RwFseek(stream->file, static_cast<long>(offset), SEEK_CUR) == 0 ? stream : nullptr;
}

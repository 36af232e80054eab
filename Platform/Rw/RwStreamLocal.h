// The stream record and the file-stream operations behind RwStream (inside the renderer stand-in).
#pragma once

#include "Platform/Rw/RwStream.h"

struct RwStream {
  RwStreamType type;
  RwStreamAccessType access;
  RwMemory memory;    // memory streams
  RwUInt32 position;  // memory streams: bytes read or written so far
  void* file;         // file streams: the file-system handle
  bool ownsFile;      // opened by name, so closed with the stream
};

// Stream records come from the renderer's memory functions (a stream lives while one load runs).
RwStream* RwStreamRecordMake(RwStreamType type, RwStreamAccessType accessType);
void RwStreamRecordFree(RwStream* stream);

// File streams, provided by the file-system layer.
RwStream* RwStreamFileOpen(RwStreamType type, RwStreamAccessType accessType, const void* data);
RwBool RwStreamFileClose(RwStream* stream, void* data);
RwUInt32 RwStreamFileRead(RwStream* stream, void* buffer, RwUInt32 length);
RwStream* RwStreamFileWrite(RwStream* stream, const void* buffer, RwUInt32 length);
RwStream* RwStreamFileSkip(RwStream* stream, RwUInt32 offset);

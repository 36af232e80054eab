// Renderer binary streams: memory and file streams, chunk headers.
#pragma once

#include "Platform/Rw/RwTypes.h"

enum RwStreamType {
  rwNASTREAM = 0,
  rwSTREAMFILE,      // over an already open file (RwFopen result)
  rwSTREAMFILENAME,  // opens the named file through the current file system
  rwSTREAMMEMORY,    // over an RwMemory block
  rwSTREAMCUSTOM,
};

enum RwStreamAccessType {
  rwNASTREAMACCESS = 0,
  rwSTREAMREAD,
  rwSTREAMWRITE,
  rwSTREAMAPPEND,
};

struct RwMemory {
  RwUInt8* start;
  RwUInt32 length;
};

struct RwChunkHeaderInfo {
  RwUInt32 type;
  RwUInt32 length;
  RwUInt32 version;
  RwUInt32 buildNum;
  RwBool isComplex;
};

RwStream* RwStreamOpen(RwStreamType type, RwStreamAccessType accessType, const void* data);
RwBool RwStreamClose(RwStream* stream, void* data);
// Bytes actually read; fewer than asked at the end of the stream or on a read error.
RwUInt32 RwStreamRead(RwStream* stream, void* buffer, RwUInt32 length);
RwStream* RwStreamWrite(RwStream* stream, const void* buffer, RwUInt32 length);
RwStream* RwStreamSkip(RwStream* stream, RwUInt32 offset);
RwBool RwStreamReadChunkHeaderInfo(RwStream* stream, RwChunkHeaderInfo* info);

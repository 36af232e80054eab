// Reading and writing renderer chunks for the scene objects and their plugins: little-endian
// words under a byte budget, chunk headers, and the error report of a bad chunk.
#pragma once

#include "Platform/Rw/RwStream.h"
#include "Platform/Rw/RwTypes.h"

// ===================== Reading chunks

// A byte budget over the stream: every read is checked against what the enclosing chunk has left;
// pos counts the bytes consumed since the outermost chunk's header (for error reports).
struct RpIn {
  RwStream* stream;
  RwUInt32 left;
  bool ok;
  RwUInt32* pos;
};

struct RpChunk {
  RwUInt32 type, length, version;
  RwUInt32 at;  // offset of the header from the start of the outermost chunk
};

bool RpInBytes(RpIn& in, void* out, RwUInt32 n);
bool RpInSkip(RpIn& in, RwUInt32 n);
RwUInt32 RpInU32(RpIn& in);
RwInt32 RpInS32(RpIn& in);
RwReal RpInF32(RpIn& in);
bool RpInU8s(RpIn& in, RwUInt8* out, RwUInt32 n);
// Reads a child header; its body must fit the parent. The child's budget is body.
bool RpInEnter(RpIn& in, RpChunk* chunk, RpIn* body);
// Reads a child header that must be of the given type.
bool RpInEnterType(RpIn& in, RwUInt32 type, RpChunk* chunk, RpIn* body);
// Skips what the child left unread and charges its whole length to the parent.
bool RpInLeave(RpIn& in, const RpChunk& chunk, RpIn& body);
// A chunk's version from its library stamp.
RwUInt32 RpVersionFromStamp(RwUInt32 stamp);
// Logs the first error of a read: the chunk's type and where it starts.
void RpReadError(const char* what, RwUInt32 type, RwUInt32 at);

// The body of an outermost chunk, read whole from the outer stream before parsing: the outer
// stream then always moves by exactly the chunk's length (or to its end), whatever the parse
// finds. Bodies above 64 MiB are refused (and skipped).
struct RpBody {
  RwUInt8* data;
  RwStream* stream;  // a memory stream over data
};
bool RpBodyOpen(RwStream* outer, RwUInt32 length, RpBody* body);
void RpBodyClose(RpBody* body);

// Plugin read hooks: a budget over their chunk body, counted with the enclosing read.
RpIn RpInPlugin(RwStream* stream, RwInt32 length);
// The byte counter of the read in progress (one per outermost chunk).
RwUInt32* RpInPosition();
// Starts the count for an outermost chunk whose 12-byte header was read.
RpIn RpInTop(RwStream* stream, RwUInt32 length);

// ===================== Writing chunks

// Little-endian words and chunk headers onto a stream; ok turns false at the first failure.
struct RpOut {
  RwStream* stream;
  bool ok;
};
void RpOutBytes(RpOut& out, const void* data, RwUInt32 n);
void RpOutU32(RpOut& out, RwUInt32 v);
void RpOutF32(RpOut& out, RwReal v);
void RpOutHeader(RpOut& out, RwUInt32 type, RwUInt32 length);
constexpr RwUInt32 kRpLibraryStamp = 0x1C020000u;  // 3.7.0.2

struct RpGeometry;
struct RwTexture;
// A texture chunk (0x06) next in the budget: Struct {filter and addressing}, name, mask,
// Extension. The texture is found by name in the current dictionary (one reference taken); a
// missing one gives a null texture and true. False for a bad chunk.
bool RpTextureStreamRead(RpIn& in, RwTexture** texture);
// The chunk of a texture, header included, and its size (header included).
void RpTextureStreamWrite(RpOut& out, const RwTexture* texture);
RwUInt32 RpTextureStreamGetSize(const RwTexture* texture);

// The clump being read or written, so that plugin hooks reach what sits beside their object (the level-of-
// detail data names geometries of the clump's list).
struct RpReadContext {
  RpGeometry** geometries;
  RwInt32 numGeometries;
};
RpReadContext* RpReadContextGet();

// Renderer streams over memory blocks; file streams go through the file-system layer.
#include "Platform/Rw/RwStream.h"

#include <cstring>
#include <new>

#include "Platform/Rw/RwMemory.h"
#include "Platform/Rw/RwStreamLocal.h"

namespace {

// Public stream calls check their pointers, then branch on the stream type: memory streams are
// served here, and other types go to the RwStreamFile functions. A memory stream is a copied start
// and length plus a position that reads, writes and skips move forward and never past the length.
// Both kinds share one record, made by RwStreamRecordMake and freed when the stream is closed.
RwUInt32 MemRead(RwStream* s, void* buffer, RwUInt32 length) {
  // Cannot wrap, since position never exceeds length. With a 10-byte block at position 8, a
  // request for 4 bytes copies 2 and returns 2.
  RwUInt32 left = s->memory.length - s->position;
  RwUInt32 n = length < left ? length : left;
  if (n != 0) std::memcpy(buffer, s->memory.start + s->position, n);
  s->position += n;
  return n;
}

bool MemWrite(RwStream* s, const void* buffer, RwUInt32 length) {
  // Comparing with the space left avoids the overflow that position + length could have. A write
  // that does not fit copies nothing and leaves the position alone.
  if (length > s->memory.length - s->position) return false;
  if (length != 0) std::memcpy(s->memory.start + s->position, buffer, length);
  s->position += length;
  return true;
}

}  // namespace

RwStream* RwStreamRecordMake(RwStreamType type, RwStreamAccessType accessType) {
  void* mem = RwMalloc(sizeof(RwStream), rwMEMHINTDUR_FUNCTION);
  if (mem == nullptr) return nullptr;
  RwStream* s = new (mem) RwStream{};
  s->type = type;
  s->access = accessType;
  return s;
}

void RwStreamRecordFree(RwStream* stream) {
  stream->~RwStream();
  RwFree(stream);
}

RwStream* RwStreamOpen(RwStreamType type, RwStreamAccessType accessType, const void* data) {
  if (type == rwSTREAMMEMORY) {
    const RwMemory* mem = static_cast<const RwMemory*>(data);
    if (mem == nullptr || (mem->start == nullptr && mem->length != 0)) return nullptr;
    RwStream* s = RwStreamRecordMake(type, accessType);
    if (s == nullptr) return nullptr;
    // Only the descriptor is copied, so the caller's bytes must outlive the stream.
    s->memory = *mem;
    return s;
  }
  return RwStreamFileOpen(type, accessType, data);
}

RwBool RwStreamClose(RwStream* stream, void* data) {
  if (stream == nullptr) return FALSE;
  if (stream->type != rwSTREAMMEMORY) return RwStreamFileClose(stream, data);
  // The caller learns how many bytes were used through length; start is left as it was.
  if (data != nullptr) static_cast<RwMemory*>(data)->length = stream->position;
  RwStreamRecordFree(stream);
  return TRUE;
}

RwUInt32 RwStreamRead(RwStream* stream, void* buffer, RwUInt32 length) {
  if (stream == nullptr || buffer == nullptr) return 0;
  if (stream->type == rwSTREAMMEMORY) return MemRead(stream, buffer, length);
  return RwStreamFileRead(stream, buffer, length);
}

RwStream* RwStreamWrite(RwStream* stream, const void* buffer, RwUInt32 length) {
  if (stream == nullptr || buffer == nullptr) return nullptr;
  if (stream->type == rwSTREAMMEMORY) return MemWrite(stream, buffer, length) ? stream : nullptr;
  return RwStreamFileWrite(stream, buffer, length);
}

RwStream* RwStreamSkip(RwStream* stream, RwUInt32 offset) {
  if (stream == nullptr) return nullptr;
  if (stream->type != rwSTREAMMEMORY) return RwStreamFileSkip(stream, offset);
  if (offset > stream->memory.length - stream->position) {
    // A skip past the end fails but still parks the stream at its end, so later reads return 0.
    stream->position = stream->memory.length;
    return nullptr;
  }
  stream->position += offset;
  return stream;
}

RwBool RwStreamReadChunkHeaderInfo(RwStream* stream, RwChunkHeaderInfo* info) {
  // Chunk headers are little-endian: type, length, library id stamp.
  RwUInt8 raw[12];
  if (info == nullptr || RwStreamRead(stream, raw, sizeof raw) != sizeof raw) return FALSE;
  auto le = [&raw](int at) {
    return RwUInt32(raw[at]) | RwUInt32(raw[at + 1]) << 8 | RwUInt32(raw[at + 2]) << 16 |
           RwUInt32(raw[at + 3]) << 24;
  };
  RwUInt32 stamp = le(8);
  info->type = le(0);
  info->length = le(4);
  if (stamp & 0xFFFF0000u) {  // packed stamp: version in the high half, build in the low 16 bits
    // Stamp 0x1803FFFF gives 0x6000 + 0x30000, then the low six bits of 0x1803, which are 3:
    // version 0x36003, build 0xFFFF.
    info->version = (((stamp >> 14) & 0x3FF00u) + 0x30000u) | ((stamp >> 16) & 0x3Fu);
    info->buildNum = stamp & 0xFFFFu;
  } else {  // an old-style stamp is the bare version
    // Shifted to the same scale as unpacked versions: 0x310 becomes 0x31000.
    info->version = stamp << 8;
    info->buildNum = 0;
  }
  info->isComplex = TRUE;
  return TRUE;
}

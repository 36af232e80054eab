// Chunk reading under a byte budget, chunk writing, and the report of a bad chunk.
#include "Platform/RpWorld/RpChunk.h"

#include <cstring>

#include "Base/Log.h"
#include "Platform/Rw/RwMemory.h"

namespace {

// Reads nested chunks through RpIn, where each level has its own byte budget and all levels can
// share one position counter. A failure clears ok and makes later reads fail too, so callers may
// read several values and test once. RpInEnter opens a chunk's body and RpInLeave must follow to
// settle the parent's budget. Writing uses the same lasting ok flag.
RwUInt32 gPosition = 0;
// Only the first error is logged until RpInTop clears this.
bool gReported = false;
RpReadContext gContext = {nullptr, 0};

}  // namespace

// The budget is tested before the stream is touched, and a short read is a failure. Budget and
// position move only on success.
bool RpInBytes(RpIn& in, void* out, RwUInt32 n) {
  if (!in.ok || n > in.left || RwStreamRead(in.stream, out, n) != n) return in.ok = false;
  in.left -= n;
  if (in.pos != nullptr) *in.pos += n;
  return true;
}

bool RpInSkip(RpIn& in, RwUInt32 n) {
  if (!in.ok || n > in.left || (n != 0 && RwStreamSkip(in.stream, n) == nullptr)) return in.ok = false;
  in.left -= n;
  if (in.pos != nullptr) *in.pos += n;
  return true;
}

bool RpInU8s(RpIn& in, RwUInt8* out, RwUInt32 n) {
  return RpInBytes(in, out, n);
}

// Least significant byte first on any host: 1F 01 00 00 gives 0x11F. Test in.ok before relying on
// the value.
RwUInt32 RpInU32(RpIn& in) {
  RwUInt8 b[4] = {0, 0, 0, 0};
  RpInBytes(in, b, 4);
  return RwUInt32(b[0]) | RwUInt32(b[1]) << 8 | RwUInt32(b[2]) << 16 | RwUInt32(b[3]) << 24;
}

RwInt32 RpInS32(RpIn& in) {
  return RwInt32(RpInU32(in));
}

RwReal RpInF32(RpIn& in) {
  RwUInt32 u = RpInU32(in);
  RwReal f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

// A stamp with an empty upper half is the short form: 0x310 gives 0x31000. Otherwise the version
// is packed in the upper half: 0x1803FFFF gives 0x36000 from the first part and 3 from the second,
// so 0x36003.
RwUInt32 RpVersionFromStamp(RwUInt32 stamp) {
  if ((stamp & 0xFFFF0000u) == 0) return stamp << 8;
  return (((stamp >> 14) & 0x3FF00u) + 0x30000u) | ((stamp >> 16) & 0x3Fu);
}

// The parent pays for the 12 header bytes now and for the body only in RpInLeave.
bool RpInEnter(RpIn& in, RpChunk* c, RpIn* body) {
  c->at = in.pos != nullptr ? *in.pos : 0;
  c->type = RpInU32(in);
  c->length = RpInU32(in);
  c->version = RpVersionFromStamp(RpInU32(in));
  if (!in.ok || c->length > in.left) return in.ok = false;
  *body = {in.stream, c->length, true, in.pos};
  return true;
}

// The header is already consumed when the type proves wrong, so the parent fails too.
bool RpInEnterType(RpIn& in, RwUInt32 type, RpChunk* c, RpIn* body) {
  if (!RpInEnter(in, c, body)) return false;
  if (c->type != type) return in.ok = false;
  return true;
}

// Skips what the body left unread, then charges the parent: 100 bytes left become 88 after
// entering a 40-byte chunk and 48 after leaving. Skipping already moved the shared position.
bool RpInLeave(RpIn& in, const RpChunk& c, RpIn& body) {
  if (!body.ok || !RpInSkip(body, body.left)) return in.ok = false;
  in.left -= c.length;
  return true;
}

void RpReadError(const char* what, RwUInt32 type, RwUInt32 at) {
  if (gReported) return;
  gReported = true;
  VkLog(VK_LOG_ERROR, "renderer stream: %s (chunk 0x%X at offset %u)", what, type, at);
}

RpIn RpInPlugin(RwStream* stream, RwInt32 length) {
  // A negative length gives a reader that has already failed.
  return {stream, length < 0 ? 0u : RwUInt32(length), length >= 0, &gPosition};
}

RwUInt32* RpInPosition() {
  return &gPosition;
}

RpIn RpInTop(RwStream* stream, RwUInt32 length) {
  // Starts past a 12-byte chunk header, so reported offsets count from the start of that header.
  gPosition = 12;
  gReported = false;
  return {stream, length, true, &gPosition};
}

// Loads a whole body, up to 64 MiB, and opens it as a memory stream. A body that is too large or
// cannot be allocated is skipped, to move outer past it.
bool RpBodyOpen(RwStream* outer, RwUInt32 length, RpBody* body) {
  constexpr RwUInt32 kMaxBody = 64u << 20;
  *body = {nullptr, nullptr};
  if (outer == nullptr) return false;
  if (length > kMaxBody) {
    RwStreamSkip(outer, length);
    return false;
  }
  // At least one byte, so that null can only mean failure.
  body->data = static_cast<RwUInt8*>(RwMalloc(length != 0 ? length : 1, rwMEMHINTDUR_FUNCTION | 0x10));
  if (body->data == nullptr) {
    RwStreamSkip(outer, length);
    return false;
  }
  RwUInt32 got = length != 0 ? RwStreamRead(outer, body->data, length) : 0;
  RwMemory mem = {body->data, got};
  body->stream = got == length ? RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &mem) : nullptr;
  if (body->stream == nullptr) RpBodyClose(body);
  return body->stream != nullptr;
}

void RpBodyClose(RpBody* body) {
  // The stream reads from data, so it closes before that memory is freed.
  if (body->stream != nullptr) RwStreamClose(body->stream, nullptr);
  RwFree(body->data);
  *body = {nullptr, nullptr};
}

RpReadContext* RpReadContextGet() {
  return &gContext;
}

// ===================== Writing

void RpOutBytes(RpOut& out, const void* data, RwUInt32 n) {
  if (out.ok && n != 0 && RwStreamWrite(out.stream, data, n) == nullptr) out.ok = false;
}

void RpOutU32(RpOut& out, RwUInt32 v) {
  RwUInt8 b[4] = {RwUInt8(v), RwUInt8(v >> 8), RwUInt8(v >> 16), RwUInt8(v >> 24)};
  RpOutBytes(out, b, 4);
}

void RpOutF32(RpOut& out, RwReal v) {
  RwUInt32 u;
  std::memcpy(&u, &v, sizeof u);
  RpOutU32(out, u);
}

// The length covers the body alone, without these 12 bytes, and must be known before the body is
// written.
void RpOutHeader(RpOut& out, RwUInt32 type, RwUInt32 length) {
  RpOutU32(out, type);
  RpOutU32(out, length);
  RpOutU32(out, kRpLibraryStamp);
}

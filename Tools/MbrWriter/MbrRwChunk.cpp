// Renderer chunks: little-endian headers with the library id stamp, bodies and nested chunks.
#include <bit>

#include "Tools/MbrWriter/MbrWriter.h"

namespace {

// Builds binary chunks in memory: the writers append little-endian values to a body and return the
// chunk so that calls chain, and Bytes puts the 12-byte header in front. Child copies the nested
// chunk's bytes at once, so a child must be complete before it is added.
void Le32(MbrData* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

// Versions up to 3.1.0.0 carry the bare version; later ones pack version and build.
uint32_t MbrRwLibraryStamp(uint32_t version, uint32_t build) {
  // Version 0x31000 gives 0x310, while 0x36003 with build 0xFFFF gives 0x1803FFFF.
  if (version <= 0x31000u) return version >> 8;
  return ((version - 0x30000u) & 0x3FF00u) << 14 | (version & 0x3Fu) << 16 | (build & 0xFFFFu);
}

MbrRwChunk::MbrRwChunk(uint32_t type, uint32_t version, uint32_t build)
    : type_(type), stamp_(MbrRwLibraryStamp(version, build)) {}

MbrRwChunk& MbrRwChunk::U8(uint8_t v) {
  body_.push_back(v);
  return *this;
}

MbrRwChunk& MbrRwChunk::U16(uint16_t v) {
  return U8(static_cast<uint8_t>(v)).U8(static_cast<uint8_t>(v >> 8));
}

MbrRwChunk& MbrRwChunk::U32(uint32_t v) {
  Le32(&body_, v);
  return *this;
}

MbrRwChunk& MbrRwChunk::F32(float v) {
  return U32(std::bit_cast<uint32_t>(v));
}

MbrRwChunk& MbrRwChunk::Append(const void* data, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  // An empty vector's data pointer may be null, so nothing is done with it for size 0.
  if (size != 0) body_.insert(body_.end(), p, p + size);
  return *this;
}

MbrRwChunk& MbrRwChunk::Child(const MbrRwChunk& child) {
  MbrData bytes = child.Bytes();
  return Append(bytes.data(), bytes.size());
}

MbrData MbrRwChunk::Bytes() const {
  MbrData out;
  out.reserve(12 + body_.size());
  Le32(&out, type_);
  // The stated size counts the body with its nested chunks, but not this header.
  Le32(&out, static_cast<uint32_t>(body_.size()));
  Le32(&out, stamp_);
  out.insert(out.end(), body_.begin(), body_.end());
  return out;
}

// Builds member streams in memory for loader tests: big-endian records behind the 5-byte header.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "Platform/Rw/RwStream.h"
#include "Source/Common/VkeTypes.h"
#include "Source/World/World.h"

class MemberBytes {
 public:
  MemberBytes& U8(uint8_t v) {
    bytes_.push_back(v);
    return *this;
  }
  MemberBytes& U32(uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) bytes_.push_back(static_cast<uint8_t>(v >> s));
    return *this;
  }
  MemberBytes& S32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
  MemberBytes& F32(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    return U32(u);
  }
  MemberBytes& Append(const std::vector<uint8_t>& more) {
    bytes_.insert(bytes_.end(), more.begin(), more.end());
    return *this;
  }
  // The reference-list record.
  MemberBytes& Refs(std::initializer_list<uint32_t> guids) {
    U8(VKE_MODULE_ID_WORLD).U32(static_cast<uint32_t>(guids.size()));
    for (uint32_t g : guids) U32(g);
    return *this;
  }
  // The whole member stream: size (header included), main module, then the records.
  std::vector<uint8_t> Member(uint8_t mainModule) const {
    MemberBytes out;
    out.U32(static_cast<uint32_t>(bytes_.size() + 5)).U8(mainModule);
    out.bytes_.insert(out.bytes_.end(), bytes_.begin(), bytes_.end());
    return out.bytes_;
  }
  const std::vector<uint8_t>& Raw() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// Loads one member stream as the loader loads a package's embedded member; the bytes consumed.
inline uint32_t MemberBytesLoad(uint32_t guid, std::vector<uint8_t> stream) {
  RwMemory mem{stream.data(), static_cast<RwUInt32>(stream.size())};
  RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &mem);
  uint32_t used = VkiWorldMbrStreamLoad(guid, s);
  RwStreamClose(s, nullptr);
  return used;
}

// Loads a member stream from memory as the loader loads a package's embedded member.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Rw/RwStream.h"
#include "Source/World/World.h"

// The bytes consumed, 0 on failure. Build the stream with Tools/MbrWriter (MbrMember::Bytes()).
inline uint32_t MemberBytesLoad(uint32_t guid, std::vector<uint8_t> stream) {
  RwMemory mem{stream.data(), static_cast<RwUInt32>(stream.size())};
  RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &mem);
  uint32_t used = VkiWorldMbrStreamLoad(guid, s);
  RwStreamClose(s, nullptr);
  return used;
}

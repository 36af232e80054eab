// The team element record's sizes and its renderer side.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"

struct RpAtomic;
struct RwStream;

constexpr uint32_t TEAMELEM_IO_SIZE = 12;
constexpr uint32_t TEAMELEM_ENTRY_SIZE = 8;

// ===================== Renderer side (TeamElemSys.Gcn.cpp)

bool TeamElemSysChunkHeader(RwStream* stream, uint32_t* type, uint32_t* length);
// The atomic chunk's body of exactly `length` bytes, its material effects enabled; null on failure.
RpAtomic* TeamElemSysAtomicRead(RwStream* stream, uint32_t length);
bool TeamElemSysAtomicDestroy(RpAtomic* atomic);

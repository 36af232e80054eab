// The renderer's memory interface: every allocation of the stand-in goes through these functions,
// which the engine may replace once (the heap routes by the hint).
#pragma once

#include <cstddef>

#include "Platform/Rw/RwTypes.h"

// Hint = duration in the high half | object kind (a chunk id) in the low 16 bits.
constexpr RwUInt32 rwMEMHINTDUR_MASK = 0xFFFF0000u;
constexpr RwUInt32 rwMEMHINTDUR_NADURATION = 0x00000000u;
constexpr RwUInt32 rwMEMHINTDUR_FUNCTION = 0x00010000u;  // freed before the allocating function returns
constexpr RwUInt32 rwMEMHINTDUR_FRAME = 0x00020000u;     // freed within the frame
constexpr RwUInt32 rwMEMHINTDUR_EVENT = 0x00030000u;     // lives until a state change
constexpr RwUInt32 rwMEMHINTDUR_GLOBAL = 0x00040000u;    // lives until the renderer closes
constexpr RwUInt32 rwMEMHINT_OBJECT_MASK = 0x0000FFFFu;

struct RwMemoryFunctions {
  void* (*rwmalloc)(size_t size, RwUInt32 hint);
  void (*rwfree)(void* mem);
  void* (*rwrealloc)(void* mem, size_t newSize, RwUInt32 hint);
  void* (*rwcalloc)(size_t numObj, size_t sizeObj, RwUInt32 hint);
};

// The live table; writing its members replaces the renderer's memory functions.
RwMemoryFunctions* RwOsGetMemoryInterface();

inline void* RwMalloc(size_t size, RwUInt32 hint) {
  return RwOsGetMemoryInterface()->rwmalloc(size, hint);
}
inline void RwFree(void* mem) {
  RwOsGetMemoryInterface()->rwfree(mem);
}
inline void* RwRealloc(void* mem, size_t size, RwUInt32 hint) {
  return RwOsGetMemoryInterface()->rwrealloc(mem, size, hint);
}
inline void* RwCalloc(size_t n, size_t size, RwUInt32 hint) {
  return RwOsGetMemoryInterface()->rwcalloc(n, size, hint);
}

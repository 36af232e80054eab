// Chunk ids and record limits shared by the dictionary reader and writer.
#pragma once

#include "Platform/Rw/RwTypes.h"

constexpr RwUInt32 kChunkStruct = 0x01;
constexpr RwUInt32 kChunkString = 0x02;
constexpr RwUInt32 kChunkExtension = 0x03;
constexpr RwUInt32 kChunkTexture = 0x06;
constexpr RwUInt32 kChunkImage = 0x18;
constexpr RwUInt32 kLibraryStamp = 0x1C020000u;  // 3.7.0.2, build 0
constexpr RwInt32 kMaxSide = 8192;
constexpr RwInt32 kMaxLevels = 32;
constexpr RwInt32 kImageStructSize = 16;

inline bool RtPITexDepthValid(RwInt32 depth) {
  return depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
}
// Bytes of one row of pixels as the raster stores them.
inline RwInt32 RtPITexRowBytes(RwInt32 width, RwInt32 depth) {
  return depth == 4 ? (width + 1) / 2 : width * (depth / 8);
}

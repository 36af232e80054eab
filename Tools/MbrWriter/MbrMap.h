// Record writer of maps (module 17) and of the platform-independent texture dictionary chunk
// (0x23) they embed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Tools/MbrWriter/MbrWriter.h"

// One texture of the dictionary: level 0 only. Pixels are stride x height bytes in the raster
// layout of its depth (4 and 8: palette indices, 4 two per byte when stride < width); a depth of
// 8 or less needs 2^depth palette entries.
struct MbrPiTexture {
  std::string name;
  std::string mask;
  uint32_t filterAddressing = 0x1102;  // linear, wrap in U and V
  int32_t width = 0;
  int32_t height = 0;
  int32_t depth = 32;
  int32_t stride = 0;
  int32_t format = 0;  // raster format flags carried in the 0xFE23 extension; 0 writes none
  std::vector<uint8_t> pixels;
  std::vector<RwRGBA> palette;
};

// A 32-bit texture of one colour, stride width * 4.
MbrPiTexture MbrPiTextureSolid(const std::string& name, int32_t width, int32_t height, RwRGBA color);
// A texture of any depth from rows of r, g, b, a bytes: 32 and 24 bits direct, 16 bits in the
// encoding of format & 0xF00 (0x100 and 0x300 RGB5A3, 0x200 565, 0xA00 555), 8 and 4 bits through
// a palette of the image's colours in order of first appearance (its entries encoded as format &
// 0xF00 says: 0x500 8888, 0x600 888 or a 16-bit encoding). Empty text on success, otherwise what
// does not fit (more colours than the palette holds, a depth or encoding the maps do not have).
std::string MbrPiTextureFromRgba(MbrPiTexture* out, const std::string& name, int32_t width, int32_t height,
                                 const std::vector<uint8_t>& rgba, int32_t depth, int32_t encoding);
// The whole chunk, 12-byte header included.
MbrData MbrPiTexDictChunk(const std::vector<MbrPiTexture>& textures);

struct MbrMapIo {
  uint32_t guid = 0;
  int32_t rttiId = -1;
  int32_t stateId = -1;  // reference index of the bundle the map draws with
  int32_t filterMode = 0;
  int32_t frames = 1;
  int32_t fps = 0;
  int32_t mapType = 0;
};

// The 28-byte record followed by the dictionary chunk.
void MbrMapRecord(MbrMember& m, const MbrMapIo& io, const MbrData& dictChunk);

// Textures of every depth and encoding from r, g, b, a images.
#include <cstring>

#include "Platform/Rw/RwPixel.h"
#include "Platform/Rw/RwRaster.h"
#include "Tools/MbrWriter/MbrMap.h"

namespace {

// Images of r, g, b, a bytes are turned into textures of the wanted depth: palette indices for 4
// and 8 bits, encoded words for 16, plain bytes for 24 and 32. The texture is put together in a
// local copy and assigned to the output only at the end, so a refused image leaves the output
// untouched. Errors come back as text, and an empty text means success.
bool Encoding16(int32_t e) {
  return e == rwRASTERFORMAT1555 || e == rwRASTERFORMAT4444 || e == rwRASTERFORMAT565 ||
         e == rwRASTERFORMAT555;
}

// The image's colours in order of first appearance, and each pixel's index among them.
std::string PaletteBuild(MbrPiTexture* t, const std::vector<uint8_t>& rgba, int32_t entries,
                         std::vector<uint8_t>* indices) {
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    RwRGBA c = {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    size_t k = 0;
    while (k < t->palette.size() && std::memcmp(&t->palette[k], &c, 4) != 0) ++k;
    if (k == t->palette.size()) {
      // Here k is also the number of colours so far, so for depth 4 the seventeenth different
      // colour is refused.
      if (int32_t(k) == entries)
        return "has more than " + std::to_string(entries) + " colours for a depth-" +
               std::to_string(t->depth) + " palette";
      t->palette.push_back(c);
    }
    // Fits a byte, as the palette has at most 256 entries.
    indices->push_back(uint8_t(k));
  }
  // Unused entries are filled with zeros because the palette is stored whole, 16 or 256 entries,
  // however few colours the image has.
  t->palette.resize(size_t(entries), RwRGBA{0, 0, 0, 0});
  return "";
}

}  // namespace

std::string MbrPiTextureFromRgba(MbrPiTexture* out, const std::string& name, int32_t width, int32_t height,
                                 const std::vector<uint8_t>& rgba, int32_t depth, int32_t encoding) {
  MbrPiTexture t;
  t.name = name;
  t.width = width;
  t.height = height;
  t.depth = depth;
  // The signs are tested first, so the conversions to size_t never see a negative number.
  if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4)
    return "needs width x height pixels";
  if (depth == 4 || depth == 8) {
    if (!Encoding16(encoding) && encoding != rwRASTERFORMAT8888 && encoding != rwRASTERFORMAT888)
      return "a palette's encoding is 8888, 888, 565, 555 or RGB5A3";
    std::vector<uint8_t> indices;
    std::string why = PaletteBuild(&t, rgba, 1 << depth, &indices);
    if (!why.empty()) return why;
    // The encoding goes only into the format flags; the palette itself stays in 8-bit r, g, b, a.
    t.format = (depth == 4 ? rwRASTERFORMATPAL4 : rwRASTERFORMATPAL8) | encoding;
    // At depth 4 an odd width is rounded up: 5 pixels take 3 bytes, the last low half staying 0.
    t.stride = depth == 8 ? width : (width + 1) / 2;
    t.pixels.assign(size_t(t.stride) * size_t(height), 0);
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) {
        uint8_t i = indices[size_t(y) * width + x];
        uint8_t& b = t.pixels[size_t(y) * t.stride + (depth == 8 ? x : x / 2)];
        // Even x fills the high half and odd x the low half: indices 3 and 10 give 0x30, then
        // 0x3A. Joining them with OR relies on the zeros assigned above.
        b = depth == 8 ? i : uint8_t(b | ((x & 1) ? i : i << 4));
      }
  } else if (depth == 16) {
    if (!Encoding16(encoding)) return "16-bit pixels are 565, 555 or RGB5A3";
    t.format = encoding;
    t.stride = width * 2;
    for (size_t i = 0; i < rgba.size(); i += 4) {
      RwUInt16 w = RwPixelEncode16({rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]}, encoding);
      // High byte first, whatever the byte order of the machine.
      t.pixels.insert(t.pixels.end(), {uint8_t(w >> 8), uint8_t(w)});
    }
  } else if (depth == 24) {
    // The encoding argument has no effect at 24 and 32 bits; here alpha is dropped too.
    t.format = rwRASTERFORMAT888;
    t.stride = width * 3;
    for (size_t i = 0; i < rgba.size(); i += 4)
      t.pixels.insert(t.pixels.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
  } else if (depth == 32) {
    t.format = rwRASTERFORMAT8888;
    t.stride = width * 4;
    t.pixels = rgba;
  } else {
    return "depth " + std::to_string(depth) + " is not 4, 8, 16, 24 or 32";
  }
  *out = t;
  return "";
}

// Map records and the platform-independent texture dictionary chunk inside them.
#include "Tools/MbrWriter/MbrMap.h"

namespace {

// Textures are wrapped in nested chunks, an image chunk and a texture chunk for each, and gathered
// in one dictionary chunk. The finished bytes are then appended to a map record, which does not
// look inside them. Inner chunks are completed before they are handed to their parent.
constexpr uint32_t kChunkStruct = 0x01;
constexpr uint32_t kChunkString = 0x02;
constexpr uint32_t kChunkExtension = 0x03;
constexpr uint32_t kChunkTexture = 0x06;
constexpr uint32_t kChunkImage = 0x18;
constexpr uint32_t kChunkPiTexDict = 0x23;
constexpr uint32_t kChunkRasterFormat = 0xFE23;

// Text, a terminator, and zeros to a multiple of four.
MbrRwChunk MbrRwString(const std::string& text) {
  MbrRwChunk c(kChunkString);
  c.Append(text.data(), text.size());
  // The first test forces one zero even when the length is already a multiple of four: "abc" takes
  // 4 bytes, "abcd" 8, and an empty text 4.
  for (size_t n = text.size(); n == text.size() || n % 4 != 0; ++n) c.U8(0);
  return c;
}

MbrRwChunk MbrPiImage(const MbrPiTexture& t) {
  // A stride of 0 means tightly packed rows rounded up to whole bytes: 5 pixels of 4 bits give (20
  // + 7) / 8 = 3.
  int32_t stride = t.stride != 0 ? t.stride : (t.width * t.depth + 7) / 8;
  MbrRwChunk header(kChunkStruct);
  header.S32(t.width).S32(t.height).S32(t.depth).S32(stride);
  MbrRwChunk image(kChunkImage);
  // Pixels and palette follow the header as raw bytes, so their sizes must agree with the stride,
  // height and depth stated there; nothing checks this.
  image.Child(header).Append(t.pixels.data(), t.pixels.size());
  for (const RwRGBA& c : t.palette) image.U8(c.red).U8(c.green).U8(c.blue).U8(c.alpha);
  return image;
}

MbrRwChunk MbrPiTextureChunk(const MbrPiTexture& t) {
  MbrRwChunk header(kChunkStruct);
  header.U32(t.filterAddressing);
  MbrRwChunk ext(kChunkExtension);
  // The extension chunk is written even when it stays empty; only the format inside it is
  // optional.
  if (t.format != 0) ext.Child(MbrRwChunk(kChunkRasterFormat).U32(static_cast<uint32_t>(t.format)));
  MbrRwChunk tex(kChunkTexture);
  tex.Child(header).Child(MbrRwString(t.name)).Child(MbrRwString(t.mask)).Child(ext);
  return tex;
}

}  // namespace

MbrPiTexture MbrPiTextureSolid(const std::string& name, int32_t width, int32_t height, RwRGBA color) {
  MbrPiTexture t;
  t.name = name;
  t.width = width;
  t.height = height;
  t.stride = width * 4;
  // Four bytes a pixel in r, g, b, a order, matching the default depth of 32; a width or height of
  // 0 leaves no pixels.
  for (int32_t i = 0; i < width * height; ++i) {
    t.pixels.insert(t.pixels.end(), {color.red, color.green, color.blue, color.alpha});
  }
  return t;
}

MbrData MbrPiTexDictChunk(const std::vector<MbrPiTexture>& textures) {
  MbrRwChunk dict(kChunkPiTexDict);
  // The count field has 16 bits, so a dictionary can state at most 65535 textures.
  dict.U16(static_cast<uint16_t>(textures.size())).U16(1);
  for (const MbrPiTexture& t : textures) dict.S32(1).Child(MbrPiImage(t)).Child(MbrPiTextureChunk(t));
  return dict.Bytes();
}

void MbrMapRecord(MbrMember& m, const MbrMapIo& io, const MbrData& dictChunk) {
  m.Record(17)
      .U32(io.guid)
      .S32(io.rttiId)
      .S32(io.stateId)
      .S32(io.filterMode)
      .S32(io.frames)
      .S32(io.fps)
      .S32(io.mapType)
      .Append(dictChunk);
}

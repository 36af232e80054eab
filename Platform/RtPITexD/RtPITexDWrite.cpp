// Writes a texture dictionary as a platform-independent dictionary chunk (format 1, level 0 only).
#include <cstring>

#include "Platform/RtPITexD/RtPITexD.h"
#include "Platform/RtPITexD/RtPITexDLocal.h"
#include "Platform/Rw/RwPixel.h"
#include "Platform/Rw/RwRaster.h"

namespace {

// Writes to the stream, or only counts when the stream is null (the size pass).
struct Out {
  RwStream* stream;
  // Grows even when a write has failed or there is no stream, so both kinds of pass count alike.
  RwUInt32 bytes;
  bool ok;
};

void Bytes(Out& out, const void* data, RwUInt32 n) {
  out.bytes += n;
  // After the first failed write nothing more is sent, and the caller tests ok once at the end.
  if (out.stream != nullptr && out.ok && n != 0) out.ok = RwStreamWrite(out.stream, data, n) != nullptr;
}

void U32(Out& out, RwUInt32 v) {
  RwUInt8 b[4] = {RwUInt8(v), RwUInt8(v >> 8), RwUInt8(v >> 16), RwUInt8(v >> 24)};
  Bytes(out, b, 4);
}

void U16(Out& out, RwUInt32 v) {
  RwUInt8 b[2] = {RwUInt8(v), RwUInt8(v >> 8)};
  Bytes(out, b, 2);
}

// The length is that of the body alone and goes out before it, so each size computed below must
// match exactly what is written afterwards.
void Header(Out& out, RwUInt32 type, RwUInt32 length) {
  U32(out, type);
  U32(out, length);
  U32(out, kLibraryStamp);
}

// Depth 4 is written one index per byte, as the common readers expect.
RwInt32 ImageStride(const RwRaster* r) {
  return RwRasterGetDepth(r) == 4 ? RwRasterGetWidth(r)
                                  : RtPITexRowBytes(RwRasterGetWidth(r), RwRasterGetDepth(r));
}

RwUInt32 ImageBodySize(const RwRaster* r) {
  RwInt32 depth = RwRasterGetDepth(r);
  RwUInt32 palette = depth <= 8 ? 4u << depth : 0u;
  // The Struct with its header, the rows and the palette: a 64 x 64 image of depth 8 takes 12 + 16
  // + 4096 + 1024 = 5148 bytes.
  return 12 + kImageStructSize + RwUInt32(ImageStride(r)) * RwUInt32(RwRasterGetHeight(r)) + palette;
}

void Rows(Out& out, RwRaster* r) {
  RwInt32 w = RwRasterGetWidth(r), h = RwRasterGetHeight(r), depth = RwRasterGetDepth(r);
  const RwUInt8* p = RwRasterLock(r, 0, rwRASTERLOCKREAD);
  for (RwInt32 y = 0; y < h; ++y) {
    if (depth != 4) {
      // Rows are written without the raster's padding, since the stride in the image's Struct is
      // the bare row size.
      Bytes(out, p + size_t(y) * RwRasterGetStride(r), RwUInt32(ImageStride(r)));
      continue;
    }
    for (RwInt32 x = 0; x < w; ++x) {
      RwUInt8 index = RwUInt8(RwRasterIndexGet(r, x, y));
      Bytes(out, &index, 1);
    }
  }
  RwRasterUnlock(r);
}

void Palette(Out& out, RwRaster* r) {
  RwInt32 depth = RwRasterGetDepth(r), format = RwRasterGetFormat(r);
  const RwUInt8* pal = RwRasterLockPalette(r, rwRASTERLOCKREAD);
  for (RwInt32 i = 0; i < (1 << depth); ++i) {
    // A palette that cannot be locked is written as zeros instead of being left out, because
    // ImageBodySize has already counted it.
    RwRGBA c = pal ? RwPaletteEntryDecode(pal + i * RwPaletteEntrySize(format), format) : RwRGBA{0, 0, 0, 0};
    RwUInt8 b[4] = {c.red, c.green, c.blue, c.alpha};
    Bytes(out, b, 4);
  }
  if (pal != nullptr) RwRasterUnlockPalette(r);
}

void Image(Out& out, RwRaster* r) {
  Header(out, kChunkImage, ImageBodySize(r));
  Header(out, kChunkStruct, kImageStructSize);
  U32(out, RwUInt32(RwRasterGetWidth(r)));
  U32(out, RwUInt32(RwRasterGetHeight(r)));
  U32(out, RwUInt32(RwRasterGetDepth(r)));
  U32(out, RwUInt32(ImageStride(r)));
  Rows(out, r);
  if (RwRasterGetDepth(r) <= 8) Palette(out, r);
}

RwUInt32 StringSize(const RwChar* s) {
  // Rounds up to a multiple of 4 with room for at least one terminator: lengths 0 and 3 give 4,
  // length 4 gives 8.
  return (RwUInt32(std::strlen(s)) + 4) & ~3u;
}

void String(Out& out, const RwChar* s) {
  RwUInt32 n = StringSize(s), len = RwUInt32(std::strlen(s));
  static const RwUInt8 kZeros[4] = {0, 0, 0, 0};
  Header(out, kChunkString, n);
  Bytes(out, s, len);
  // The padding is 1 to 4 bytes, which kZeros just covers.
  Bytes(out, kZeros, n - len);
}

// The texture plugins' chunks: counted in the size pass, written in the other.
void Plugins(Out& out, const RwTexture* t) {
  if (out.stream != nullptr && out.ok) out.ok = RwTextureStreamWritePlugins(out.stream, t) != FALSE;
  // The plugins write to the stream directly and bypass Bytes, so their declared size is added by
  // hand.
  out.bytes += RwTextureStreamGetPluginsSize(t);
}

void TextureChunk(Out& out, const RwTexture* t, const RwRaster* r) {
  const RwChar* name = RwTextureGetName(t);
  const RwChar* mask = RwTextureGetMaskName(t);
  // The raster-format chunk, 12 + 4 bytes, then whatever the plugins add.
  RwUInt32 extension = 12 + 4 + RwTextureStreamGetPluginsSize(t);
  // Struct, two strings and Extension, each with its header. Name "abc", no mask and no plugin
  // data give 16 + 16 + 16 + 12 + 16 = 76.
  Header(out, kChunkTexture, 12 + 4 + 12 + StringSize(name) + 12 + StringSize(mask) + 12 + extension);
  Header(out, kChunkStruct, 4);
  U32(out, RwTextureGetFilterAddressing(t));
  String(out, name);
  String(out, mask);
  Header(out, kChunkExtension, extension);
  Header(out, rwID_RTPITEXD_RASTERFORMAT, 4);
  U32(out, RwUInt32(RwRasterGetFormat(r)));
  Plugins(out, t);
}

struct Visit {
  Out* out;
  RwUInt32 count;
};

RwTexture* WriteOne(RwTexture* t, void* data) {
  Visit* v = static_cast<Visit*>(data);
  RwRaster* r = RwTextureGetRaster(t);
  // The lock is only a probe for pixels. Both passes apply the same test, so the count written
  // first agrees with the textures that follow.
  if (r == nullptr || RwRasterLock(r, 0, rwRASTERLOCKREAD) == nullptr) return t;  // nothing to store
  RwRasterUnlock(r);
  // The level count, as only level 0 is stored.
  U32(*v->out, 1);
  Image(*v->out, r);
  TextureChunk(*v->out, t, r);
  ++v->count;
  return t;
}

// Textures without pixels are left out, so the count is taken in a first pass.
RwUInt32 Body(Out& out, RwTexDictionary* dict) {
  Out counter{nullptr, 0, true};
  Visit counting{&counter, 0};
  RwTexDictionaryForAllTextures(dict, WriteOne, &counting);
  U16(out, counting.count);
  U16(out, 1);
  Visit writing{&out, 0};
  RwTexDictionaryForAllTextures(dict, WriteOne, &writing);
  // The 4 bytes are the two u16 fields. The rest comes from the counting pass, so the result is
  // the same with or without a stream.
  return 4 + counter.bytes;
}

}  // namespace

RwUInt32 RtPITexDictionaryStreamGetSize(RwTexDictionary* dict) {
  Out out{nullptr, 0, true};
  return dict != nullptr ? Body(out, dict) : 0;
}

RwTexDictionary* RtPITexDictionaryStreamWrite(RwTexDictionary* dict, RwStream* stream) {
  if (dict == nullptr || stream == nullptr) return nullptr;
  Out out{stream, 0, true};
  // The size is found by a full counting run before anything is written, because the header
  // precedes the body.
  Header(out, rwID_PITEXDICTIONARY, RtPITexDictionaryStreamGetSize(dict));
  Body(out, dict);
  return out.ok ? dict : nullptr;
}

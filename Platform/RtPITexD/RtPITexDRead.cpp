// Reads a platform-independent texture dictionary body into textures with rasters.
#include <cstring>

#include "Platform/RtPITexD/RtPITexD.h"
#include "Platform/RtPITexD/RtPITexDLocal.h"
#include "Platform/Rw/RwMemory.h"
#include "Platform/Rw/RwPixel.h"
#include "Platform/Rw/RwRaster.h"

namespace {

// A byte budget over the stream: every read is checked against what the enclosing chunk has left.
struct In {
  RwStream* stream;
  RwUInt32 left;
  // Sticky: once false, later Bytes and Skip calls fail without touching the stream, so callers
  // can read several fields in a row and test once.
  bool ok;
};

struct Chunk {
  // The length covers the body only, not the 12-byte header before it.
  RwUInt32 type, length;
};

bool Bytes(In& in, void* out, RwUInt32 n) {
  if (!in.ok || n > in.left || RwStreamRead(in.stream, out, n) != n) return in.ok = false;
  in.left -= n;
  return true;
}

bool Skip(In& in, RwUInt32 n) {
  if (!in.ok || n > in.left || (n != 0 && RwStreamSkip(in.stream, n) == nullptr)) return in.ok = false;
  in.left -= n;
  return true;
}

// Assembled byte by byte, so the result does not depend on the host's byte order. A failed read
// does not show in the value, so ok must be tested before the value is used.
RwUInt32 U32(In& in) {
  RwUInt8 b[4] = {0, 0, 0, 0};
  Bytes(in, b, 4);
  return RwUInt32(b[0]) | RwUInt32(b[1]) << 8 | RwUInt32(b[2]) << 16 | RwUInt32(b[3]) << 24;
}

RwUInt32 U16(In& in) {
  RwUInt8 b[2] = {0, 0};
  Bytes(in, b, 2);
  return RwUInt32(b[0]) | RwUInt32(b[1]) << 8;
}

// Reads a child header and opens its body as a budget of its own.
bool Enter(In& in, Chunk* c, In* body) {
  c->type = U32(in);
  c->length = U32(in);
  // The third header word is the library stamp; it is consumed and ignored.
  U32(in);
  // Only the 12 header bytes have been charged to the parent so far. The body must fit in what
  // remains, and Leave charges it later.
  if (!in.ok || c->length > in.left) return in.ok = false;
  *body = {in.stream, c->length, true};
  return true;
}

// Skips what the child left unread and charges its whole length to the parent.
bool Leave(In& in, const Chunk& c, In& body) {
  if (!body.ok || !Skip(body, body.left)) return in.ok = false;
  // With 100 bytes left in the parent, a child of length 40 brings it to 88 in Enter and to 48
  // here, however much of the child was really read.
  in.left -= c.length;
  return true;
}

struct ImageHeader {
  RwInt32 width, height, depth, stride;
};

// The available bytes are those left in the Image chunk after its Struct. The upper bound on the
// stride, kMaxSide * 4, is also the size of the row buffer that ReadBody allocates, so the two
// must change together.
bool ValidImage(const ImageHeader& h, RwUInt32 available) {
  if (h.width <= 0 || h.height <= 0 || h.width > kMaxSide || h.height > kMaxSide) return false;
  if (!RtPITexDepthValid(h.depth) || h.stride <= 0 || h.stride > kMaxSide * 4) return false;
  RwInt32 least = h.depth == 4 ? (h.width + 1) / 2 : RtPITexRowBytes(h.width, h.depth);
  // The last term is the palette: 4 << 4 = 64 bytes for 16 entries, 4 << 8 = 1024 bytes for 256.
  uint64_t need = uint64_t(h.stride) * uint64_t(h.height) + (h.depth <= 8 ? (4u << h.depth) : 0u);
  return h.stride >= least && need <= available;
}

RwInt32 InferFormat(RwInt32 depth) {
  switch (depth) {
    case 32:
      return rwRASTERFORMAT8888;
    case 24:
      return rwRASTERFORMAT888;
    case 16:
      return rwRASTERFORMAT565;
    case 8:
      return rwRASTERFORMATPAL8 | rwRASTERFORMAT8888;
    default:
      return rwRASTERFORMATPAL4 | rwRASTERFORMAT8888;
  }
}

// Pixel rows into the raster; depth-4 rows of one index per byte are packed on the way.
bool ReadPixels(In& in, const ImageHeader& h, RwRaster* r, RwUInt8* row) {
  RwUInt8* dst = RwRasterLock(r, 0, rwRASTERLOCKWRITE);
  bool unpacked = h.depth == 4 && h.stride >= h.width;
  RwInt32 rowBytes = RtPITexRowBytes(h.width, h.depth);
  for (RwInt32 y = 0; y < h.height && Bytes(in, row, RwUInt32(h.stride)); ++y) {
    RwUInt8* out = dst + size_t(y) * RwRasterGetStride(r);
    if (!unpacked) {
      // Only the pixel bytes are copied: padding up to the file's stride is dropped, and the
      // raster's own stride places the row.
      std::memcpy(out, row, size_t(rowBytes));
      continue;
    }
    for (RwInt32 x = 0; x < h.width; ++x) {
      RwUInt8 nibble = row[x] & 15;
      // An even x assigns the whole byte, clearing what the raster held, and an odd x adds the low
      // nibble: indices 3 and 10 become 0x3A. With an odd width the last low nibble stays 0.
      out[x / 2] = (x & 1) ? RwUInt8(out[x / 2] | nibble) : RwUInt8(nibble << 4);
    }
  }
  RwRasterUnlock(r);
  return in.ok;
}

bool ReadPalette(In& in, RwRaster* r, RwInt32 depth) {
  RwUInt8* pal = RwRasterLockPalette(r, rwRASTERLOCKWRITE);
  RwInt32 format = RwRasterGetFormat(r);
  for (RwInt32 i = 0; i < (1 << depth); ++i) {
    RwUInt8 c[4];
    if (!Bytes(in, c, 4)) break;
    // InferFormat gives new palettes the 8888 format, hence the fixed step of 4 bytes. Reformat
    // handles other formats and has to ask for the entry size.
    RwPaletteEntryEncode(pal + i * 4, format, {c[0], c[1], c[2], c[3]});
  }
  RwRasterUnlockPalette(r);
  return in.ok;
}

RwRaster* ReadImageBody(In& img, RwUInt8* row) {
  Chunk sc;
  In st;
  if (!Enter(img, &sc, &st) || sc.type != kChunkStruct || sc.length < kImageStructSize) return nullptr;
  // Braced initialisers are evaluated left to right, which keeps these reads in file order.
  ImageHeader h{RwInt32(U32(st)), RwInt32(U32(st)), RwInt32(U32(st)), RwInt32(U32(st))};
  // The Struct is left first, so img.left then holds just the pixel and palette bytes that
  // ValidImage checks against.
  if (!Leave(img, sc, st) || !ValidImage(h, img.left)) return nullptr;
  RwRaster* r = RwRasterCreate(h.width, h.height, h.depth, rwRASTERTYPETEXTURE | InferFormat(h.depth));
  if (r == nullptr) return nullptr;
  // The row copies assume the file's depth, so a raster created with a different depth is refused.
  if (RwRasterGetDepth(r) != h.depth || !ReadPixels(img, h, r, row) ||
      (h.depth <= 8 && !ReadPalette(img, r, h.depth))) {
    RwRasterDestroy(r);
    return nullptr;
  }
  return r;
}

bool SamePaletteKind(RwInt32 a, RwInt32 b) {
  constexpr RwInt32 kPalettes = rwRASTERFORMATPAL4 | rwRASTERFORMATPAL8;
  return (a & kPalettes) == (b & kPalettes);
}

// The raster under the format the dictionary names: the same pixel bytes, the palette re-encoded.
RwRaster* Reformat(RwRaster* r, RwInt32 format) {
  // Takes over r: the result is either r itself, when nothing needs changing or no matching raster
  // can be made, or a new raster with r destroyed. Callers must go on with the returned pointer
  // only.
  RwInt32 h = RwRasterGetHeight(r), depth = RwRasterGetDepth(r), old = RwRasterGetFormat(r);
  if (format == old || !SamePaletteKind(format, old)) return r;
  RwRaster* out = RwRasterCreate(RwRasterGetWidth(r), h, depth, rwRASTERTYPETEXTURE | format);
  // The pixels are copied as raw bytes, which only works between rasters of equal depth.
  if (out == nullptr || RwRasterGetDepth(out) != depth) {
    RwRasterDestroy(out);
    return r;
  }
  std::memcpy(RwRasterLock(out, 0, rwRASTERLOCKWRITE), RwRasterLock(r, 0, rwRASTERLOCKREAD),
              size_t(RwRasterGetStride(r)) * size_t(h));
  if (depth <= 8) {
    const RwUInt8* from = RwRasterLockPalette(r, rwRASTERLOCKREAD);
    RwUInt8* to = RwRasterLockPalette(out, rwRASTERLOCKWRITE);
    for (RwInt32 i = 0; i < (1 << depth); ++i) {
      // The old and new entry sizes can differ, so each side steps by its own, and the colour
      // passes through RwRGBA in between.
      RwRGBA c = RwPaletteEntryDecode(from + i * RwPaletteEntrySize(old), old);
      RwPaletteEntryEncode(to + i * RwPaletteEntrySize(format), format, c);
    }
    RwRasterUnlockPalette(out);
    RwRasterUnlockPalette(r);
  }
  RwRasterUnlock(out);
  RwRasterUnlock(r);
  RwRasterDestroy(r);
  return out;
}

// One Image chunk: level 0 becomes the raster, later levels are skipped.
bool ReadLevel(In& in, RwRaster** raster, RwUInt8* row) {
  Chunk c;
  In img;
  if (!Enter(in, &c, &img) || c.type != kChunkImage) return in.ok = false;
  // Once a raster exists the body is not parsed at all, and Leave skips it whole. If Leave fails
  // the raster stays with the caller, who destroys it.
  if (*raster == nullptr && (*raster = ReadImageBody(img, row)) == nullptr) return in.ok = false;
  return Leave(in, c, img);
}

struct TextureInfo {
  // Stays in force for legacy records, which carry no such field, and for Texture chunks without a
  // usable Struct.
  RwUInt32 filterAddressing = 0x1102;
  RwChar name[rwTEXTUREBASENAMELENGTH] = "";
  RwChar mask[rwTEXTUREBASENAMELENGTH] = "";
  RwInt32 format = 0;
};

void ReadString(In& in, RwChar* out) {
  // One byte is kept back for the terminator, which the memset supplies. The rest of a longer
  // string is skipped when the caller leaves the chunk.
  RwUInt32 most = RwUInt32(rwTEXTUREBASENAMELENGTH - 1);
  std::memset(out, 0, rwTEXTUREBASENAMELENGTH);
  Bytes(in, out, in.left < most ? in.left : most);
}

// Our raster-format chunk is taken here; every other extension chunk goes to the texture plugins.
void ReadExtension(In& ext, TextureInfo* info, RwTexture* texture) {
  // Fewer than 12 bytes cannot hold another header; the caller's Leave skips such a tail.
  while (ext.ok && ext.left >= 12) {
    Chunk c;
    In body;
    if (!Enter(ext, &c, &body)) return;
    if (c.type == rwID_RTPITEXD_RASTERFORMAT && c.length >= 4) {
      // Only bits 8 to 15 count, so a stored 0x12345678 gives 0x5600.
      info->format = RwInt32(U32(body) & 0xFF00);
    } else if (!RwTextureStreamReadPluginChunk(body.stream, c.type, c.length, texture)) {
      ext.ok = false;
      return;
    } else {
      // Without this, Leave would skip the same bytes a second time and lose the place in the
      // stream.
      body.left = 0;  // the plugin consumed its chunk
    }
    Leave(ext, c, body);
  }
}

// The Texture chunk: Struct, name, mask, Extension; unknown children are skipped by their length.
bool ReadTextureChunk(In& in, TextureInfo* info, RwTexture* texture) {
  Chunk c;
  In tex;
  if (!Enter(in, &c, &tex) || c.type != kChunkTexture) return in.ok = false;
  int strings = 0;
  while (tex.ok && tex.left >= 12) {
    Chunk child;
    In body;
    if (!Enter(tex, &child, &body)) break;
    if (child.type == kChunkStruct && body.left >= 4)
      info->filterAddressing = U32(body);
    else if (child.type == kChunkString)
      ReadString(body, strings++ == 0 ? info->name : info->mask);
    else if (child.type == kChunkExtension)
      ReadExtension(body, info, texture);
    Leave(tex, child, body);
  }
  // A failure inside the extension reaches this point through Leave, which passes a cleared ok
  // from child to parent.
  return tex.ok && Leave(in, c, tex);
}

void Apply(RwTexture* t, const TextureInfo& info) {
  RwRaster* raster = RwTextureGetRaster(t);
  // Format 0 keeps the raster as InferFormat chose it.
  RwRaster* wanted = info.format != 0 ? Reformat(raster, info.format) : raster;
  if (wanted != raster && RwTextureSetRaster(t, wanted) == nullptr) RwRasterDestroy(wanted);
  RwTextureSetName(t, info.name);
  RwTextureSetMaskName(t, info.mask);
  RwTextureSetFilterAddressing(t, info.filterAddressing);
}

// The texture joins the dictionary at once, so a failure later destroys it with the dictionary.
RwTexture* Adopt(RwTexDictionary* dict, RwRaster* raster) {
  RwTexture* t = RwTextureCreate(raster);
  if (t == nullptr) {
    // No texture holds the raster yet, so it has to be destroyed here.
    RwRasterDestroy(raster);
    return nullptr;
  }
  if (RwTexDictionaryAddTexture(dict, t) != nullptr) return t;
  RwTextureDestroy(t);
  return nullptr;
}

bool ReadLevels(In& in, RwRaster** raster, RwUInt8* row) {
  RwInt32 levels = RwInt32(U32(in));
  // The count is tested as a signed number, so a stored 0xFFFFFFFF becomes -1 and is refused. At
  // least one level is required, which ensures a raster exists on success.
  if (!in.ok || levels < 1 || levels > kMaxLevels) return in.ok = false;
  for (RwInt32 i = 0; i < levels && in.ok; ++i) ReadLevel(in, raster, row);
  return in.ok;
}

bool ReadCurrent(In& in, RwTexDictionary* dict, RwUInt8* row) {
  RwRaster* raster = nullptr;
  if (!ReadLevels(in, &raster, row)) {
    RwRasterDestroy(raster);
    return false;
  }
  // The texture is made before its Texture chunk is read because the plugins need an object to
  // read their data into. Name, mask and addressing follow in Apply.
  RwTexture* t = Adopt(dict, raster);
  TextureInfo info;
  if (t == nullptr || !ReadTextureChunk(in, &info, t)) return in.ok = false;
  Apply(t, info);
  return true;
}

// Format 0: name[32], mask[32], i32 level count, i32 flags (meaning unknown: ignored), the levels.
bool ReadLegacy(In& in, RwTexDictionary* dict, RwUInt8* row) {
  RwRaster* raster = nullptr;
  TextureInfo info;
  Bytes(in, info.name, rwTEXTUREBASENAMELENGTH);
  Bytes(in, info.mask, rwTEXTUREBASENAMELENGTH);
  // A name that fills its whole field has no terminator of its own, so the last byte is given up
  // for one.
  info.name[rwTEXTUREBASENAMELENGTH - 1] = info.mask[rwTEXTUREBASENAMELENGTH - 1] = '\0';
  RwInt32 levels = RwInt32(U32(in));
  U32(in);
  if (!in.ok || levels < 1 || levels > kMaxLevels) return in.ok = false;
  for (RwInt32 i = 0; i < levels && in.ok; ++i) ReadLevel(in, &raster, row);
  if (!in.ok) {
    RwRasterDestroy(raster);
    return false;
  }
  RwTexture* t = Adopt(dict, raster);
  if (t == nullptr) return in.ok = false;
  Apply(t, info);
  return true;
}

RwTexDictionary* ReadBody(In& in) {
  RwUInt32 count = U16(in), format = U16(in);
  if (!in.ok || format > 1) return nullptr;
  RwTexDictionary* dict = RwTexDictionaryCreate();
  // One buffer serves the rows of every image in the dictionary.
  RwUInt8* row = static_cast<RwUInt8*>(RwMalloc(size_t(kMaxSide) * 4, rwMEMHINTDUR_FUNCTION));
  if (dict == nullptr || row == nullptr) in.ok = false;
  for (RwUInt32 i = 0; i < count && in.ok; ++i) {
    if (format == 1)
      ReadCurrent(in, dict, row);
    else
      ReadLegacy(in, dict, row);
  }
  RwFree(row);
  // It is all or nothing: one bad texture discards those already read. A count of 0 gives an empty
  // dictionary.
  if (in.ok) return dict;
  RwTexDictionaryDestroy(dict);
  return nullptr;
}

}  // namespace

RwTexDictionary* RtPITexDictionaryStreamRead(RwStream* stream) {
  // The body's length is not known here, so the budget is as large as it can be and the inner
  // chunk lengths do the bounding. A null stream starts out failed.
  In in{stream, 0xFFFFFFFFu, stream != nullptr};
  return ReadBody(in);
}

RwTexDictionary* RtPITexDictionaryStreamReadChunk(RwStream* stream, RwUInt32 length) {
  In in{stream, length, stream != nullptr};
  RwTexDictionary* dict = ReadBody(in);
  if (dict != nullptr && !Skip(in, in.left)) {
    RwTexDictionaryDestroy(dict);
    return nullptr;
  }
  return dict;
}

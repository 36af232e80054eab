// Texels the sampler reads directly: 8888 rasters as they are, other formats decoded once into a
// cached r, g, b, a copy that is rebuilt when the raster's pixels or palette change.
#include <vector>

#include "Platform/Rw/RwRasterizerPixelLocal.h"

namespace {

// The decoded copies of the textures drawn lately; a slot is valid while its raster (the view
// itself, by handle) and its owner's pixel and palette revisions are unchanged.
struct TexelCache {
  RwUInt32 handle = 0;
  const RwUInt8* pixels = nullptr;  // where the view's rectangle starts (a view can be moved)
  RwInt32 stride = 0, depth = 0, format = 0;
  RwUInt32 pixelRevision = 0, paletteRevision = 0;
  RwInt32 width = 0, height = 0;
  std::vector<RwUInt8> texels;
};
constexpr int kTexelSlots = 8;
TexelCache gTexels[kTexelSlots];
int gTexelNext = 0;

bool Matches(const TexelCache& c, const RwRzTexture& t, const RwRaster* owner) {
  return c.handle == t.raster->handle && c.pixelRevision == owner->pixelRevision &&
         c.paletteRevision == owner->paletteRevision && c.width == t.width && c.height == t.height &&
         c.pixels == t.pixels && c.stride == t.stride && c.depth == t.depth && c.format == t.format;
}

bool Decode(TexelCache* c, const RwRzTexture& t, const RwRaster* owner) {
  c->handle = 0;
  size_t bytes = size_t(t.width) * size_t(t.height) * 4;
  if (c->texels.size() < bytes) {
    try {
      c->texels.resize(bytes);
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  RwUInt8* out = c->texels.data();
  for (RwInt32 y = 0; y < t.height; ++y) {
    for (RwInt32 x = 0; x < t.width; ++x, out += 4) {
      RwRGBA v = RwRzDetail::TexelDecode(t, x, y);
      out[0] = v.red, out[1] = v.green, out[2] = v.blue, out[3] = v.alpha;
    }
  }
  // A raster still locked may change without notice: its copy is never reused.
  c->handle = owner->lockCount == 0 ? t.raster->handle : 0;
  c->pixelRevision = owner->pixelRevision;
  c->paletteRevision = owner->paletteRevision;
  c->width = t.width, c->height = t.height;
  c->pixels = t.pixels, c->stride = t.stride, c->depth = t.depth, c->format = t.format;
  return true;
}

const RwUInt8* Decoded(const RwRzTexture& t) {
  const RwRaster* owner = RwRasterOwner(t.raster);
  if (owner == nullptr) return nullptr;
  for (TexelCache& c : gTexels) {
    if (Matches(c, t, owner)) return c.texels.data();
  }
  TexelCache* c = &gTexels[gTexelNext];
  gTexelNext = (gTexelNext + 1) % kTexelSlots;
  return Decode(c, t, owner) ? c->texels.data() : nullptr;
}

RwInt32 Mask(RwInt32 n, RwInt32 mode) {
  bool pow2 = n > 0 && (n & (n - 1)) == 0;
  return mode == rwTEXTUREADDRESSWRAP && pow2 ? n - 1 : -1;
}

}  // namespace

void RwRzTextureTexelsBind(RwRzTexture* t, bool live) {
  t->maskU = Mask(t->width, t->addressU);
  t->maskV = Mask(t->height, t->addressV);
  if (t->depth == 32 && (t->format & 0xF00) == rwRASTERFORMAT8888) {
    t->texels = t->pixels;
    t->pitch = t->stride;
    return;
  }
  t->texels = live ? nullptr : Decoded(*t);
  t->pitch = t->width * 4;
}

RwRGBA RwRzSample(const RwRzTexture& t, RwReal u, RwReal v) {
  return RwRzDetail::Unpack(RwRzDetail::Sample(t, u, v));
}

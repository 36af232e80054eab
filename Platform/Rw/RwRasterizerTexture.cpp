// Texels the sampler reads directly: 8888 rasters as they are, other formats decoded once into a
// cached r, g, b, a copy that is rebuilt when the raster's pixels or palette change; and whether a
// texture is one colour throughout, which makes every sample that colour.
#include <cstring>
#include <vector>

#include "Platform/Rw/RwRasterizerPixelLocal.h"

namespace {

// What is known of the textures drawn lately: a decoded copy (for formats other than 8888) and
// whether every texel is the same. A slot is valid while its raster (the view itself, by handle,
// where it lies) and its owner's pixel and palette revisions are unchanged.
struct TexelCache {
  RwUInt32 handle = 0;
  const RwUInt8* pixels = nullptr;  // where the view's rectangle starts (a view can be moved)
  RwInt32 stride = 0, depth = 0, format = 0;
  RwUInt32 pixelRevision = 0, paletteRevision = 0;
  RwInt32 width = 0, height = 0;
  bool uniform = false;  // every texel is `colour`
  RwUInt32 colour = 0;
  std::vector<RwUInt8> texels;  // empty for an 8888 raster, read where it lies
};
constexpr int kTexelSlots = 8;
TexelCache gTexels[kTexelSlots];
int gTexelNext = 0;

bool Direct(const RwRzTexture& t) {
  return t.depth == 32 && (t.format & 0xF00) == rwRASTERFORMAT8888;
}

bool Matches(const TexelCache& c, const RwRzTexture& t, const RwRaster* owner) {
  return c.handle == t.raster->handle && c.pixelRevision == owner->pixelRevision &&
         c.paletteRevision == owner->paletteRevision && c.width == t.width && c.height == t.height &&
         c.pixels == t.pixels && c.stride == t.stride && c.depth == t.depth && c.format == t.format;
}

void Uniformity(TexelCache* c, const RwUInt8* texels, RwInt32 pitch, RwInt32 width, RwInt32 height) {
  std::memcpy(&c->colour, texels, 4);
  c->uniform = true;
  for (RwInt32 y = 0; y < height && c->uniform; ++y) {
    const RwUInt8* row = texels + size_t(y) * size_t(pitch);
    for (RwInt32 x = 0; x < width && c->uniform; ++x)
      c->uniform = std::memcmp(row + size_t(x) * 4, &c->colour, 4) == 0;
  }
}

bool Decode(TexelCache* c, const RwRzTexture& t, const RwRaster* owner) {
  c->handle = 0;
  if (Direct(t)) {
    c->texels.clear();
    Uniformity(c, t.pixels, t.stride, t.width, t.height);
  } else {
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
    Uniformity(c, c->texels.data(), t.width * 4, t.width, t.height);
  }
  // A raster still locked may change without notice: what was learnt of it is never reused.
  c->handle = owner->lockCount == 0 ? t.raster->handle : 0;
  c->pixelRevision = owner->pixelRevision;
  c->paletteRevision = owner->paletteRevision;
  c->width = t.width, c->height = t.height;
  c->pixels = t.pixels, c->stride = t.stride, c->depth = t.depth, c->format = t.format;
  return true;
}

const TexelCache* Known(const RwRzTexture& t) {
  const RwRaster* owner = RwRasterOwner(t.raster);
  if (owner == nullptr || t.width <= 0 || t.height <= 0) return nullptr;
  for (TexelCache& c : gTexels) {
    if (Matches(c, t, owner)) return &c;
  }
  TexelCache* c = &gTexels[gTexelNext];
  gTexelNext = (gTexelNext + 1) % kTexelSlots;
  return Decode(c, t, owner) ? c : nullptr;
}

// Every sample of a uniform texture is its colour: bilinear weights sum to 256 per axis, so the
// mix of four equal texels is exact, and only the border (where an axis uses it) could differ.
bool SamplesUniform(const RwRzTexture& t, const TexelCache& c) {
  if (!c.uniform) return false;
  bool border = t.addressU == rwTEXTUREADDRESSBORDER || t.addressV == rwTEXTUREADDRESSBORDER;
  return !border || RwRzDetail::Pack(t.border) == c.colour;
}

RwInt32 Mask(RwInt32 n, RwInt32 mode) {
  bool pow2 = n > 0 && (n & (n - 1)) == 0;
  return mode == rwTEXTUREADDRESSWRAP && pow2 ? n - 1 : -1;
}

}  // namespace

void RwRzTextureTexelsBind(RwRzTexture* t, bool live) {
  t->maskU = Mask(t->width, t->addressU);
  t->maskV = Mask(t->height, t->addressV);
  t->uniform = false;
  const TexelCache* known = live ? nullptr : Known(*t);
  if (known != nullptr && SamplesUniform(*t, *known)) {
    t->uniform = true;
    t->uniformColour = known->colour;
  }
  if (Direct(*t)) {
    t->texels = t->pixels;
    t->pitch = t->stride;
  } else {
    t->texels = known != nullptr ? known->texels.data() : nullptr;
    t->pitch = t->width * 4;
  }
}

RwRGBA RwRzSample(const RwRzTexture& t, RwReal u, RwReal v) {
  return RwRzDetail::Unpack(RwRzDetail::Sample(t, u, v));
}

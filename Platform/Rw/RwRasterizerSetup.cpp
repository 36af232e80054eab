// Turns the current camera and render states into a draw context.
#include "Platform/Rw/RwCameraLocal.h"
#include "Platform/Rw/RwEngine.h"
#include "Platform/Rw/RwPixel.h"
#include "Platform/Rw/RwRasterizerLocal.h"
#include "Platform/Rw/RwRenderState.h"

namespace {

// Decoded palettes of the textures drawn lately, so alternating paletted textures (fonts, sprites)
// decode once; an entry is rebuilt when its raster's palette changes.
struct PaletteCache {
  // Handle of the raster that owns the palette; 0 marks a slot with nothing valid in it.
  RwUInt32 handle = 0;
  // The owner's paletteRevision at the time of decoding; a mismatch forces a rebuild.
  RwUInt32 revision = 0;
  RwRGBA entries[256];
};
constexpr int kPaletteSlots = 8;
PaletteCache gPalettes[kPaletteSlots];
int gPaletteNext = 0;

RwUInt32 State(RwInt32 state) {
  return RwRenderStateTable()[state];
}

// Returns the slot already holding this owner's palette, or else takes over the next one in turn,
// however recently that was used. A slot taken over has its handle cleared, so Palette sees a
// mismatch and decodes into it.
PaletteCache* PaletteSlot(const RwRaster* owner) {
  for (PaletteCache& p : gPalettes) {
    if (p.handle == owner->handle) return &p;
  }
  PaletteCache* p = &gPalettes[gPaletteNext];
  gPaletteNext = (gPaletteNext + 1) % kPaletteSlots;
  p->handle = 0;
  return p;
}

// The cache is keyed by the owner, so views of one raster share a decoded palette. The returned
// pointer refers to a cache slot: its entries change when that slot is rebuilt or given to another
// raster, so it should not be kept beyond the draw it was fetched for.
const RwRGBA* Palette(const RwRaster* raster) {
  const RwRaster* owner = RwRasterOwner(raster);
  const RwUInt8* pal = RwRasterPalette(raster);
  if (owner == nullptr || pal == nullptr) return nullptr;
  PaletteCache* p = PaletteSlot(owner);
  if (p->handle == owner->handle && p->revision == owner->paletteRevision) return p->entries;
  RwInt32 size = RwRasterPaletteEntrySize(owner->format);
  for (RwInt32 i = 0; i < RwRasterPaletteEntries(owner); ++i) {
    p->entries[i] = RwPaletteEntryDecode(pal + i * size, owner->format);
  }
  p->handle = owner->handle;
  p->revision = owner->paletteRevision;
  return p->entries;
}

// Values outside the range from wrap to border fall back to wrap, so the samplers only meet modes
// in that range.
RwInt32 Address(RwUInt32 value) {
  return value >= rwTEXTUREADDRESSWRAP && value <= rwTEXTUREADDRESSBORDER ? RwInt32(value)
                                                                          : rwTEXTUREADDRESSWRAP;
}

// Returning false makes the caller draw untextured; the fields may then be partly filled and must
// not be read.
bool BindTexture(RwRzTexture* t) {
  const RwRaster* r = RwRasterFromHandle(State(rwRENDERSTATETEXTURERASTER));
  const RwUInt8* pixels = r != nullptr ? RwRasterPixels(r) : nullptr;
  // A null raster also leaves pixels null, so this first test guards the read of r->type.
  if (pixels == nullptr || r->type == rwRASTERTYPEZBUFFER) return false;
  t->raster = r;
  t->pixels = pixels;
  t->stride = r->stride, t->width = r->width, t->height = r->height;
  t->depth = r->depth, t->format = r->format;
  t->addressU = Address(State(rwRENDERSTATETEXTUREADDRESSU));
  t->addressV = Address(State(rwRENDERSTATETEXTUREADDRESSV));
  RwUInt32 filter = State(rwRENDERSTATETEXTUREFILTER);
  // Without mip levels only the sampling within a level counts: point for 1, 3, 5, bilinear for 2, 4, 6.
  t->linear = filter == rwFILTERLINEAR || filter == rwFILTERMIPLINEAR || filter == rwFILTERLINEARMIPLINEAR;
  t->border = RwRGBAUnpack(State(rwRENDERSTATEBORDERCOLOR));
  t->palette = r->depth <= 8 ? Palette(r) : nullptr;
  // A paletted texture is usable only with its decoded palette, because the texel decoder indexes
  // it without a null check.
  return r->depth > 8 || t->palette != nullptr;
}

// Only rasters deeper than 8 bits can be drawn into; without one the whole context build fails.
bool BindTarget(RwRzContext* ctx, RwCamera* camera) {
  RwRaster* colour = RwCameraGetRaster(camera);
  ctx->colourPixels = colour != nullptr && colour->depth > 8 ? RwRasterPixels(colour) : nullptr;
  if (ctx->colourPixels == nullptr) return false;
  ctx->colour = colour;
  ctx->colourStride = colour->stride;
  ctx->width = colour->width;
  ctx->height = colour->height;
  ctx->originX = RwReal(colour->offsetX);
  ctx->originY = RwReal(colour->offsetY);
  // Depth alone does not settle the layout: the format bits must say 8888 too before pixels are
  // read and written directly as four bytes.
  ctx->fast8888 = colour->depth == 32 && (colour->format & 0xF00) == rwRASTERFORMAT8888;
  RwRaster* depth = RwCameraGetZRaster(camera);
  // Depth is addressed with the colour raster's x and y and no bounds check of its own, so a depth
  // raster smaller in either direction is ignored and drawing goes on without one.
  bool covers = depth != nullptr && depth->width >= colour->width && depth->height >= colour->height;
  ctx->depthPixels = covers ? RwRasterPixels(depth) : nullptr;
  ctx->depthStride = covers ? depth->stride : 0;
  return true;
}

}  // namespace

// Judged by the format alone, without looking at the texels: a fully opaque 8888 texture still
// counts as having alpha.
bool RwRzTextureHasAlpha(const RwRaster* r) {
  if (r == nullptr) return false;
  RwInt32 encoding = r->format & 0xF00;
  return encoding == rwRASTERFORMAT8888 || encoding == rwRASTERFORMAT1555 || encoding == rwRASTERFORMAT4444;
}

// The target is bound before the texture because the live test below compares the two. On false
// the context is only partly filled.
bool RwRzContextBuild(RwRzContext* ctx) {
  RwCamera* camera = RwEngineInstance->curCamera;
  if (camera == nullptr || !BindTarget(ctx, camera)) return false;
  ctx->textured = BindTexture(&ctx->texture);
  // Owners are compared rather than the rasters themselves, so a texture that is another view of
  // the target's storage also counts as live and is not read from a decoded copy.
  if (ctx->textured)
    RwRzTextureTexelsBind(&ctx->texture, RwRasterOwner(ctx->texture.raster) == RwRasterOwner(ctx->colour));
  // Drawing changes the target's pixels: a decoded copy of it as a texture is stale from here on.
  RwRasterPixelsChanged(ctx->colour);
  ctx->zTest = ctx->depthPixels != nullptr && State(rwRENDERSTATEZTESTENABLE) != 0;
  // The pixel pipeline writes depth on this flag alone, so it must stay false when there is no
  // depth buffer.
  ctx->zWrite = ctx->depthPixels != nullptr && State(rwRENDERSTATEZWRITEENABLE) != 0;
  bool textureAlpha = ctx->textured && RwRzTextureHasAlpha(ctx->texture.raster);
  // A texture format with alpha turns blending on even when the vertex alpha state is off.
  ctx->blend = State(rwRENDERSTATEVERTEXALPHAENABLE) != 0 || textureAlpha;
  ctx->gouraud = State(rwRENDERSTATESHADEMODE) != rwSHADEMODEFLAT;
  ctx->perspective = State(rwRENDERSTATETEXTUREPERSPECTIVE) != 0;
  ctx->fog = State(rwRENDERSTATEFOGENABLE) != 0;
  ctx->srcBlend = RwInt32(State(rwRENDERSTATESRCBLEND));
  ctx->dstBlend = RwInt32(State(rwRENDERSTATEDESTBLEND));
  ctx->alphaFunc = RwInt32(State(rwRENDERSTATEALPHATESTFUNCTION));
  // Only the low byte is kept, matching the 0 to 255 alpha it is compared with: 0x180 becomes
  // 0x80, or 128.
  ctx->alphaRef = RwInt32(State(rwRENDERSTATEALPHATESTFUNCTIONREF) & 0xFF);
  ctx->cull = RwInt32(State(rwRENDERSTATECULLMODE));
  ctx->fogColour = RwRGBAUnpack(State(rwRENDERSTATEFOGCOLOR));
  return true;
}

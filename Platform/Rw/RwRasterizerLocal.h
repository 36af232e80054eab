// The software rasterizer behind all drawing: draw context, screen vertices, triangles and lines.
//
// Deterministic by construction: vertices snap to 1/16 pixel and edges are exact 64-bit integers
// (top-left fill rule, pixel centres at +0.5); colours, blending and filtering are integer maths;
// the float steps are plain IEEE single operations (no contraction).
#pragma once

#include "Platform/Rw/RwPrimitive.h"
#include "Platform/Rw/RwRasterLocal.h"
#include "Platform/Rw/RwTypes.h"

// A vertex in screen space. q is 1/depth for perspective-correct interpolation (1 in 2-D).
struct RwRzVertex {
  RwReal x, y;  // pixels
  RwReal z;     // depth-buffer value, 0 near to 1 far
  RwReal q;
  RwReal r, g, b, a;  // 0 to 255
  RwReal u, v;
  RwReal fog;  // 1 = no fog, 0 = all fog colour
};

struct RwRzTexture {
  const RwRaster* raster;
  const RwUInt8* pixels;
  RwInt32 stride, width, height, depth, format;
  RwInt32 addressU, addressV;
  bool linear;
  RwRGBA border;
  const RwRGBA* palette;  // decoded entries at depth <= 8
  // The texels as r, g, b, a bytes, pitch bytes per row: the raster itself at 8888, else a copy
  // decoded once per change of pixels or palette (null: decode in place).
  const RwUInt8* texels;
  RwInt32 pitch;
  RwInt32 maskU, maskV;    // size - 1 where an axis wraps a power-of-two size, else -1
  bool uniform;            // every sample is uniformColour (one colour throughout)
  RwUInt32 uniformColour;  // r, g, b, a packed little-endian
};

struct RwRzContext {
  RwRaster* colour;
  RwUInt8* colourPixels;
  RwUInt8* depthPixels;  // null: no depth buffer
  RwInt32 colourStride, depthStride;
  RwInt32 width, height;
  bool fast8888;            // the colour raster is 32-bit 8888
  RwReal originX, originY;  // the colour raster's place in the raster it is a view of
  bool textured, zTest, zWrite, blend, gouraud, perspective, fog;
  RwInt32 srcBlend, dstBlend, alphaFunc, alphaRef, cull;
  RwRGBA fogColour;
  RwRzTexture texture;
};

// From the current camera and render states; false when there is nothing to draw into.
bool RwRzContextBuild(RwRzContext* ctx);
bool RwRzTextureHasAlpha(const RwRaster* raster);
RwRGBA RwRzSample(const RwRzTexture& texture, RwReal u, RwReal v);
// Points texture.texels at r, g, b, a texels (a decoded copy when the raster holds another format)
// and sets the addressing masks. Live (the texture is the target being drawn, or no memory is left
// for a copy) leaves texels null: the sampler then decodes each texel where it lies.
void RwRzTextureTexelsBind(RwRzTexture* texture, bool live);

// Guard-band clipped, then rasterized.
// flat is the colour flat shading gives the whole triangle (its provoking vertex's).
void RwRzTriangle(const RwRzContext& ctx, const RwRzVertex& a, const RwRzVertex& b, const RwRzVertex& c,
                  RwRGBA flat);
RwRGBA RwRzColour(RwReal r, RwReal g, RwReal b, RwReal a);
// Between these, the triangles drawn with ctx (which must outlive the batch) are kept and drawn
// at the end (or when many are waiting), their rows shared among the threads as a whole: one draw
// call of many mid-sized triangles then spreads over the threads too. Nothing but those
// triangles may draw into the target meanwhile; a line ends the batch before it draws.
void RwRzBatchBegin(const RwRzContext& ctx);
void RwRzBatchEnd();
void RwRzLine(const RwRzContext& ctx, const RwRzVertex& a, const RwRzVertex& b);
// Pixel pipeline: depth test, colour, texture, alpha test, fog, blend, writes.
void RwRzPixel(const RwRzContext& ctx, RwInt32 x, RwInt32 y, const RwRzVertex& attributes,
               const RwRGBA* flat);

// Clips a convex polygon (at most kRwRzMaxClip vertices out) against the guard band around the target.
constexpr int kRwRzMaxClip = 16;
int RwRzClipGuard(const RwRzContext& ctx, const RwRzVertex* in, int count, RwRzVertex* out);
RwRzVertex RwRzLerp(const RwRzVertex& a, const RwRzVertex& b, RwReal t);

// Calls tri(i0, i1, i2, provoking) per triangle or line(i0, i1) per line of a primitive of count
// vertices; the provoking vertex gives a flat-shaded triangle its colour.
template <typename Tri, typename Line>
void RwRzAssemble(RwPrimitiveType type, RwInt32 count, Tri tri, Line line) {
  switch (type) {
    case rwPRIMTYPETRILIST:
      for (RwInt32 i = 0; i + 2 < count; i += 3) tri(i, i + 1, i + 2, i);
      break;
    case rwPRIMTYPETRISTRIP:  // odd triangles swap their first two vertices to keep the winding
      for (RwInt32 i = 0; i + 2 < count; ++i) (i & 1) ? tri(i + 1, i, i + 2, i) : tri(i, i + 1, i + 2, i);
      break;
    case rwPRIMTYPETRIFAN:
      for (RwInt32 i = 1; i + 1 < count; ++i) tri(0, i, i + 1, i);
      break;
    case rwPRIMTYPELINELIST:
      for (RwInt32 i = 0; i + 1 < count; i += 2) line(i, i + 1);
      break;
    case rwPRIMTYPEPOLYLINE:
      for (RwInt32 i = 0; i + 1 < count; ++i) line(i, i + 1);
      break;
    default:
      break;
  }
}

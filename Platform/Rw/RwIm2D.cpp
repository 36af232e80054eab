// 2-D immediate mode over the rasterizer.
#include "Platform/Rw/RwIm2D.h"

#include "Platform/Rw/RwDrawLog.h"
#include "Platform/Rw/RwRasterizerLocal.h"

namespace {

// 2-D positions are pixels of the whole raster a camera's view belongs to.
RwRzVertex Screen(const RwRzContext& ctx, const RwIm2DVertex& v) {
  // Subtracting the origin makes the position relative to the view: x 130 with originX 100 becomes
  // 30. The 1.0f after z is q, constant because there is no perspective, and the last one is a fog
  // factor that means no fog.
  return {v.x - ctx.originX, v.y - ctx.originY, v.z, 1.0f, RwReal(v.r), RwReal(v.g),
          RwReal(v.b),       RwReal(v.a),       v.u, v.v,  1.0f};
}

void Log(RwPrimitiveType type, const RwIm2DVertex* vertices, const RwImVertexIndex* indices, RwInt32 count) {
  RwDrawLogVertex* out = RwDrawLogAppend(RW_DRAWLOG_IM2D, type, count, nullptr);
  if (out == nullptr) return;
  for (RwInt32 i = 0; i < count; ++i) {
    const RwIm2DVertex& v = vertices[indices ? indices[i] : i];
    out[i] = {v.x, v.y, v.z, {v.r, v.g, v.b, v.a}, v.u, v.v};
  }
}

// Draws count vertices taken through indices (or in order without them).
RwBool Draw(RwPrimitiveType type, const RwIm2DVertex* vertices, const RwImVertexIndex* indices,
            RwInt32 count) {
  // Comes before the context is built, so a call that then returns FALSE can still be logged.
  if (RwDrawLogIsOn()) Log(type, vertices, indices, count);
  RwRzContext ctx;
  if (!RwRzContextBuild(&ctx)) return FALSE;
  auto at = [&](RwInt32 i) { return Screen(ctx, vertices[indices ? indices[i] : i]); };
  RwRzBatchBegin(ctx);
  RwRzAssemble(
      type, count,
      [&](RwInt32 a, RwInt32 b, RwInt32 c, RwInt32 p) {
        // The flat colour comes from vertex p, which goes through indices just as the corners do.
        const RwIm2DVertex& f = vertices[indices ? indices[p] : p];
        RwRzTriangle(ctx, at(a), at(b), at(c), {f.r, f.g, f.b, f.a});
      },
      [&](RwInt32 a, RwInt32 b) { RwRzLine(ctx, at(a), at(b)); });
  RwRzBatchEnd();
  return TRUE;
}

bool ValidType(RwPrimitiveType type) {
  return type >= rwPRIMTYPELINELIST && type <= rwPRIMTYPEPOINTLIST;
}

}  // namespace

// The 3-D projection also puts the near plane at 0 and the far plane at 1, so depths from both
// paths compare.
RwReal RwIm2DGetNearScreenZ() {
  return 0.0f;
}
RwReal RwIm2DGetFarScreenZ() {
  return 1.0f;
}

RwBool RwIm2DRenderPrimitive(RwPrimitiveType type, const RwIm2DVertex* vertices, RwInt32 numVertices) {
  if (vertices == nullptr || numVertices <= 0 || !ValidType(type)) return FALSE;
  return Draw(type, vertices, nullptr, numVertices);
}

RwBool RwIm2DRenderIndexedPrimitive(RwPrimitiveType type, const RwIm2DVertex* vertices, RwInt32 numVertices,
                                    const RwImVertexIndex* indices, RwInt32 numIndices) {
  if (vertices == nullptr || indices == nullptr || numVertices <= 0 || numIndices <= 0 || !ValidType(type)) {
    return FALSE;
  }
  // Checks the whole list before drawing, so a bad index draws nothing instead of part of the
  // primitive. With 4 vertices, index 4 is the first one refused.
  for (RwInt32 i = 0; i < numIndices; ++i) {
    if (indices[i] >= numVertices) return FALSE;
  }
  return Draw(type, vertices, indices, numIndices);
}

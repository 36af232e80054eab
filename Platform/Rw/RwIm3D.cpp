// 3-D immediate mode: view transform, frustum clipping in view space, projection and fog.
#include "Platform/Rw/RwIm3D.h"

#include <cmath>

#include "Platform/Rw/RwCameraLocal.h"
#include "Platform/Rw/RwDrawLog.h"
#include "Platform/Rw/RwEngine.h"
#include "Platform/Rw/RwMatrix.h"
#include "Platform/Rw/RwMemory.h"
#include "Platform/Rw/RwRasterizerLocal.h"
#include "Platform/Rw/RwRenderState.h"

namespace {

// Draws object-space vertices in two steps that share one global batch. RwIm3DTransform copies the
// vertices and takes them to view space; the render calls then test them against six clip planes,
// project them and pass them to the rasterizer, as often as wanted for one batch. A render works
// only while the batch's camera is still the current one, and RwIm3DEnd or a new transform drops
// the batch. Clipping comes before the divide by depth, because a point at or behind the eye has
// no usable projection.
constexpr RwUInt32 kIm3DHint = rwMEMHINTDUR_GLOBAL;
constexpr RwUInt32 kMaxVertices = 65536;

// A vertex in the camera's view space: p of the view convention plus its colour and uv.
struct ViewVertex {
  RwReal px, py, pz;
  RwReal r, g, b, a, u, v;
};

// The four arrays run in parallel, one element per vertex, and stay allocated between batches for
// reuse. A count of 0 means there is nothing to draw.
struct Batch {
  RxObjSpace3DVertex* source = nullptr;  // copies, for the draw log
  ViewVertex* view = nullptr;
  RwRzVertex* screen = nullptr;  // each vertex projected once per draw, when inside every plane
  RwUInt8* outside = nullptr;    // per vertex, bit k: beyond clip plane k
  RwUInt32 count = 0, capacity = 0;
  RwUInt32 flags = 0;
  RwMatrix matrix;
  RwCamera* camera = nullptr;
};
Batch gBatch;

// Each new pointer is stored before the next call can fail, so a failure halfway leaves no
// dangling array. capacity is raised last and so never exceeds the smallest array.
bool Reserve(RwUInt32 n) {
  if (n <= gBatch.capacity) return true;
  void* s = RwRealloc(gBatch.source, sizeof(RxObjSpace3DVertex) * n, kIm3DHint);
  if (s == nullptr) return false;
  gBatch.source = static_cast<RxObjSpace3DVertex*>(s);
  void* v = RwRealloc(gBatch.view, sizeof(ViewVertex) * n, kIm3DHint);
  if (v == nullptr) return false;
  gBatch.view = static_cast<ViewVertex*>(v);
  void* p = RwRealloc(gBatch.screen, sizeof(RwRzVertex) * n, kIm3DHint);
  if (p == nullptr) return false;
  gBatch.screen = static_cast<RwRzVertex*>(p);
  void* o = RwRealloc(gBatch.outside, n, kIm3DHint);
  if (o == nullptr) return false;
  gBatch.outside = static_cast<RwUInt8*>(o);
  gBatch.capacity = n;
  return true;
}

ViewVertex ToView(const RxObjSpace3DVertex& in, const RwMatrix& m) {
  RwV3d p;
  RwV3dTransformPoint(&p, &in.objVertex, &m);
  return {p.x,
          p.y,
          p.z,
          RwReal(in.color.red),
          RwReal(in.color.green),
          RwReal(in.color.blue),
          RwReal(in.color.alpha),
          in.u,
          in.v};
}

// Distance inside clip plane k (0 near, 1 far, 2..5 the sides) of the view convention.
RwReal PlaneDistance(const RwCamera* c, const ViewVertex& v, int k) {
  // In perspective the visible px and py run from 0 to pz, in parallel projection from 0 to 1. At
  // pz 10 a px of 12 gives 10 - 12 = -2, outside. These are not true lengths; only the sign and
  // the ratio of two of them are used.
  RwReal side = c->projection == rwPARALLEL ? 1.0f : v.pz;
  switch (k) {
    case 0:
      return v.pz - c->nearPlane;
    case 1:
      return c->farPlane - v.pz;
    case 2:
      return v.px;
    case 3:
      return side - v.px;
    case 4:
      return v.py;
    default:
      return side - v.py;
  }
}

// Colours and uv are mixed in view space, before the perspective divide, where they still vary
// linearly along an edge.
ViewVertex Lerp(const ViewVertex& a, const ViewVertex& b, RwReal t) {
  auto mix = [t](RwReal p, RwReal q) { return p + (q - p) * t; };
  return {mix(a.px, b.px), mix(a.py, b.py), mix(a.pz, b.pz), mix(a.r, b.r), mix(a.g, b.g),
          mix(a.b, b.b),   mix(a.a, b.a),   mix(a.u, b.u),   mix(a.v, b.v)};
}

// A plane adds at most one vertex to a convex polygon, so a triangle ends with no more than 3 + 6
// = 9.
constexpr int kMaxPoly = 12;

// Clips in place, plane by plane, each result feeding the next plane. The vertex order is kept,
// and 0 comes back when nothing is left.
int ClipPolygon(const RwCamera* c, ViewVertex* poly, int n) {
  ViewVertex tmp[kMaxPoly];
  for (int k = 0; k < 6 && n > 0; ++k) {
    int m = 0;
    for (int i = 0; i < n && m + 2 <= kMaxPoly; ++i) {
      const ViewVertex &a = poly[i], &b = poly[(i + 1) % n];
      RwReal da = PlaneDistance(c, a, k), db = PlaneDistance(c, b, k);
      if (da >= 0.0f) tmp[m++] = a;
      // The signs differ here, so the divisor is not zero. Distances 3 and -1 give 3 / 4: the new
      // vertex lies three quarters of the way from a to b.
      if ((da >= 0.0f) != (db >= 0.0f)) tmp[m++] = Lerp(a, b, da / (da - db));
    }
    for (int i = 0; i < m; ++i) poly[i] = tmp[i];
    n = m;
  }
  return n;
}

RwReal FogFactor(const RwCamera* c, RwReal depth) {
  RwUInt32 type = RwRenderStateTable()[rwRENDERSTATEFOGTYPE];
  const RwReal* slot = RwRenderStateFloatSlotResolve(RwRenderStateTable()[rwRENDERSTATEFOGDENSITY]);
  RwReal density = slot != nullptr ? *slot : 1.0f, f;
  // Types other than the two exponential ones fade linearly: far plane 100, fog plane 50 and depth
  // 75 give 25 / 50 = 0.5.
  if (type == rwFOGTYPEEXPONENTIAL)
    f = std::exp(-density * depth);
  else if (type == rwFOGTYPEEXPONENTIAL2)
    f = std::exp(-(density * depth) * (density * depth));
  else
    f = c->farPlane > c->fogPlane ? (c->farPlane - depth) / (c->farPlane - c->fogPlane) : 1.0f;
  // 1 is unfogged and 0 fully fogged; depths before the fog plane would otherwise exceed 1.
  return f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
}

RwRzVertex Project(const RwRzContext& ctx, const RwCamera* c, const ViewVertex& v) {
  RwRzVertex o{0, 0, 0, 1.0f, v.r, v.g, v.b, v.a, v.u, v.v, 1.0f};
  if (c->projection == rwPARALLEL) {
    o.x = v.px * RwReal(ctx.width), o.y = v.py * RwReal(ctx.height);
    o.z = (v.pz - c->nearPlane) / (c->farPlane - c->nearPlane);
  } else {
    o.q = 1.0f / v.pz;
    o.x = v.px * o.q * RwReal(ctx.width), o.y = v.py * o.q * RwReal(ctx.height);
    RwReal n = 1.0f / c->nearPlane;
    // Depth is linear in 1 / pz, so it can be interpolated in a straight line across the screen.
    // With near 1 and far 10, pz 2 gives (0.5 - 1) / (0.1 - 1), about 0.56.
    o.z = (o.q - n) / (1.0f / c->farPlane - n);
  }
  if (ctx.fog) o.fog = FogFactor(c, v.pz);
  return o;
}

// Overwrites poly, which needs room for kMaxPoly vertices, not just n.
void DrawPolygon(const RwRzContext& ctx, ViewVertex* poly, int n, RwRGBA flat) {
  const RwCamera* c = gBatch.camera;
  n = ClipPolygon(c, poly, n);
  RwRzVertex s[kMaxPoly];
  for (int i = 0; i < n; ++i) s[i] = Project(ctx, c, poly[i]);
  // A clipped triangle is convex, so a fan from s[0] covers it: five vertices give 0 1 2, 0 2 3
  // and 0 3 4. Fewer than three draw nothing.
  for (int i = 1; i + 1 < n; ++i) RwRzTriangle(ctx, s[0], s[i], s[i + 1], flat);
}

// A triangle inside every plane needs no clipping and takes its vertices' one projection; one
// wholly beyond a plane clips to nothing. Both give exactly what clipping would.
void ProjectAll(const RwRzContext& ctx) {
  const RwCamera* c = gBatch.camera;
  // Repeated for each draw, because the fog states and the context may change between draws of one
  // batch.
  for (RwUInt32 i = 0; i < gBatch.count; ++i) {
    RwUInt8 bits = 0;
    // A distance of 0 counts as inside, as in ClipPolygon, so the shortcuts agree with real
    // clipping. A vertex before the near plane with negative px gets bits 0 and 2, which is 5.
    for (int k = 0; k < 6; ++k) bits |= RwUInt8((PlaneDistance(c, gBatch.view[i], k) >= 0.0f ? 0 : 1) << k);
    gBatch.outside[i] = bits;
    // Elements of outside vertices keep old values and must not be read.
    if (bits == 0) gBatch.screen[i] = Project(ctx, c, gBatch.view[i]);
  }
}

void DrawSegment(const RwRzContext& ctx, ViewVertex a, ViewVertex b) {
  const RwCamera* c = gBatch.camera;
  for (int k = 0; k < 6; ++k) {
    RwReal da = PlaneDistance(c, a, k), db = PlaneDistance(c, b, k);
    if (da < 0.0f && db < 0.0f) return;
    // At most one end is outside here. The same ratio serves both, as it is measured from a either
    // way, and the next plane sees the shortened segment.
    if (da < 0.0f)
      a = Lerp(a, b, da / (da - db));
    else if (db < 0.0f)
      b = Lerp(a, b, da / (da - db));
  }
  RwRzLine(ctx, Project(ctx, c, a), Project(ctx, c, b));
}

void Log(RwPrimitiveType type, const RwImVertexIndex* indices, RwInt32 count) {
  RwDrawLogVertex* out = RwDrawLogAppend(RW_DRAWLOG_IM3D, type, count, &gBatch.matrix);
  if (out == nullptr) return;
  for (RwInt32 i = 0; i < count; ++i) {
    const RxObjSpace3DVertex& v = gBatch.source[indices ? indices[i] : i];
    out[i] = {v.objVertex.x, v.objVertex.y, v.objVertex.z, v.color, v.u, v.v};
  }
}

RwBool Draw(RwPrimitiveType type, const RwImVertexIndex* indices, RwInt32 count) {
  const RwCamera* c = gBatch.camera;
  // Project divides by terms that vanish when the planes coincide; the negated test also refuses
  // NaN.
  if (c == nullptr || c != RwEngineInstance->curCamera || !(c->farPlane > c->nearPlane)) return FALSE;
  if (RwDrawLogIsOn()) Log(type, indices, count);
  RwRzContext ctx;
  if (!RwRzContextBuild(&ctx)) return FALSE;
  // Changes only this draw's context, not the render state.
  if ((gBatch.flags & rwIM3D_VERTEXUV) == 0) ctx.textured = false;
  auto at = [&](RwInt32 i) { return gBatch.view[indices ? indices[i] : i]; };
  auto vertex = [&](RwInt32 i) { return indices ? RwInt32(indices[i]) : i; };
  ProjectAll(ctx);
  RwRzBatchBegin(ctx);
  RwRzAssemble(
      type, count,
      [&](RwInt32 a, RwInt32 b, RwInt32 c, RwInt32 p) {
        RwInt32 va = vertex(a), vb = vertex(b), vc = vertex(c);
        RwUInt8 oa = gBatch.outside[va], ob = gBatch.outside[vb], oc = gBatch.outside[vc];
        // A bit common to all three means one plane hides the whole triangle. Bits 4, 5 and 4
        // share 4 and are dropped; 4, 8 and 0 share none and go on to be clipped.
        if ((oa & ob & oc) != 0) return;
        // Taken from the unclipped vertex, since clipping may cut that corner away.
        const ViewVertex& f = gBatch.view[vertex(p)];
        RwRGBA flat = RwRzColour(f.r, f.g, f.b, f.a);
        if ((oa | ob | oc) == 0) {
          RwRzTriangle(ctx, gBatch.screen[va], gBatch.screen[vb], gBatch.screen[vc], flat);
          return;
        }
        ViewVertex poly[kMaxPoly] = {at(a), at(b), at(c)};
        DrawPolygon(ctx, poly, 3, flat);
      },
      [&](RwInt32 a, RwInt32 b) { DrawSegment(ctx, at(a), at(b)); });
  RwRzBatchEnd();
  return TRUE;
}

}  // namespace

void* RwIm3DTransform(const RxObjSpace3DVertex* vertices, RwUInt32 numVertices, const RwMatrix* ltm,
                      RwUInt32 flags) {
  RwCamera* camera = RwEngineInstance->curCamera;
  const RwMatrix* view = RwCameraGetViewMatrix(camera);
  // Emptied before the checks, so after a failed transform the render calls draw nothing instead
  // of the previous batch.
  gBatch.count = 0;
  gBatch.camera = nullptr;
  if (vertices == nullptr || numVertices == 0 || numVertices > kMaxVertices || view == nullptr)
    return nullptr;
  if (!Reserve(numVertices)) return nullptr;
  if (ltm != nullptr)
    gBatch.matrix = *ltm;
  else
    RwMatrixSetIdentity(&gBatch.matrix);
  RwMatrix m;
  // Row vectors: object to world comes first, then world to view, joined so each vertex is
  // transformed once.
  RwMatrixMultiply(&m, &gBatch.matrix, view);
  for (RwUInt32 i = 0; i < numVertices; ++i) {
    gBatch.source[i] = vertices[i];
    gBatch.view[i] = ToView(vertices[i], m);
  }
  gBatch.count = numVertices;
  gBatch.flags = flags;
  gBatch.camera = camera;
  // Points into the batch's own array; a later, larger transform may move it.
  return gBatch.view;
}

RwBool RwIm3DRenderPrimitive(RwPrimitiveType type) {
  if (gBatch.count == 0 || type < rwPRIMTYPELINELIST || type > rwPRIMTYPEPOINTLIST) return FALSE;
  return Draw(type, nullptr, RwInt32(gBatch.count));
}

RwBool RwIm3DRenderIndexedPrimitive(RwPrimitiveType type, const RwImVertexIndex* indices,
                                    RwInt32 numIndices) {
  if (gBatch.count == 0 || indices == nullptr || numIndices <= 0) return FALSE;
  if (type < rwPRIMTYPELINELIST || type > rwPRIMTYPEPOINTLIST) return FALSE;
  // The indices address the batch arrays directly, so this is their only bounds check.
  for (RwInt32 i = 0; i < numIndices; ++i) {
    if (indices[i] >= gBatch.count) return FALSE;
  }
  return Draw(type, indices, numIndices);
}

RwBool RwIm3DEnd() {
  gBatch.count = 0;
  gBatch.camera = nullptr;
  return TRUE;
}

// Triangle setup and scan conversion with exact integer edge functions.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "Platform/Rw/RwRasterizerLocal.h"
#include "Platform/Rw/RwRasterizerPixelLocal.h"
#include "Platform/Rw/RwRenderState.h"
#include "Base/Saturate.h"

namespace {

constexpr RwReal kSubpixel = 16.0f;

struct Edge {
  int64_t dx, dy;  // edge vector in 1/16 pixels
  int64_t bias;    // 0 on top and left edges, -1 elsewhere (top-left fill rule)
};

int64_t Snap(RwReal v) {
  return VkSatS32(std::floor(v * kSubpixel + 0.5f));
}

Edge MakeEdge(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  int64_t dx = x1 - x0, dy = y1 - y0;
  bool topLeft = dy < 0 || (dy == 0 && dx > 0);
  return {dx, dy, topLeft ? 0 : -1};
}

int64_t EdgeAt(const Edge& e, int64_t x0, int64_t y0, int64_t px, int64_t py) {
  return e.dx * (py - y0) - e.dy * (px - x0);
}

RwInt32 ClampI(int64_t v, RwInt32 lo, RwInt32 hi) {
  return v < lo ? lo : (v > hi ? hi : RwInt32(v));
}

// Per-vertex values premultiplied by q, so screen-linear sums divide back to perspective-correct ones.
struct Setup {
  RwRzVertex v[3];
  bool divide;
};

Setup Prepare(const RwRzVertex* in[3], bool perspective) {
  Setup s{{*in[0], *in[1], *in[2]}, false};
  s.divide = perspective && !(in[0]->q == in[1]->q && in[1]->q == in[2]->q);
  if (!s.divide) return s;
  for (RwRzVertex& v : s.v) {
    v.r *= v.q, v.g *= v.q, v.b *= v.q, v.a *= v.q;
    v.u *= v.q, v.v *= v.q, v.fog *= v.q;
  }
  return s;
}

// Screen-linear attributes at barycentric weights l0, l1, l2 (not yet divided by q).
RwRzVertex Blend3(const Setup& s, RwReal l0, RwReal l1, RwReal l2) {
  const RwRzVertex &a = s.v[0], &b = s.v[1], &c = s.v[2];
  auto mix = [&](RwReal RwRzVertex::*f) { return l0 * (a.*f) + l1 * (b.*f) + l2 * (c.*f); };
  return {0,
          0,
          mix(&RwRzVertex::z),
          mix(&RwRzVertex::q),
          mix(&RwRzVertex::r),
          mix(&RwRzVertex::g),
          mix(&RwRzVertex::b),
          mix(&RwRzVertex::a),
          mix(&RwRzVertex::u),
          mix(&RwRzVertex::v),
          mix(&RwRzVertex::fog)};
}

void Step(RwRzVertex* v, const RwRzVertex& d) {
  v->z += d.z, v->q += d.q, v->r += d.r, v->g += d.g, v->b += d.b, v->a += d.a;
  v->u += d.u, v->v += d.v, v->fog += d.fog;
}

// The perspective-correct values at a pixel from the screen-linear ones.
RwRzVertex Resolve(const Setup& s, const RwRzVertex& linear) {
  if (!s.divide || linear.q == 0.0f) return linear;
  RwReal k = 1.0f / linear.q;
  RwRzVertex o = linear;
  o.r *= k, o.g *= k, o.b *= k, o.a *= k, o.u *= k, o.v *= k, o.fog *= k;
  return o;
}

bool Culled(RwInt32 cull, int64_t area) {
  if (cull == rwCULLMODECULLBACK) return area < 0;
  if (cull == rwCULLMODECULLFRONT) return area > 0;
  return false;
}

// A triangle ready to scan: edges in winding order with vertex k opposite edge k.
struct Triangle {
  Setup s;
  Edge edge[3];          // edge k runs between the two vertices other than k
  int64_t ex[3], ey[3];  // each edge's start point
  double invArea;
  RwRzVertex dx;  // change of every attribute per pixel along x
  RwRGBA flat;
  RwInt32 minX, maxX, minY, maxY;
};

bool Prepare(const RwRzContext& ctx, const RwRzVertex& a, const RwRzVertex& b, const RwRzVertex& c,
             RwRGBA flat, Triangle* t) {
  t->flat = flat;
  const RwRzVertex* v[3] = {&a, &b, &c};
  int64_t x[3], y[3];
  for (int i = 0; i < 3; ++i) x[i] = Snap(v[i]->x), y[i] = Snap(v[i]->y);
  int64_t area = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
  if (area == 0 || Culled(ctx.cull, area)) return false;
  if (area < 0) {
    std::swap(v[1], v[2]), std::swap(x[1], x[2]), std::swap(y[1], y[2]);
    area = -area;
  }
  t->s = Prepare(v, ctx.perspective);
  for (int k = 0; k < 3; ++k) {
    int i = (k + 1) % 3, j = (k + 2) % 3;
    t->edge[k] = MakeEdge(x[i], y[i], x[j], y[j]);
    t->ex[k] = x[i], t->ey[k] = y[i];
  }
  t->minX = ClampI((std::min({x[0], x[1], x[2]}) - 8) >> 4, 0, ctx.width - 1);
  t->maxX = ClampI((std::max({x[0], x[1], x[2]}) + 8) >> 4, 0, ctx.width - 1);
  t->minY = ClampI((std::min({y[0], y[1], y[2]}) - 8) >> 4, 0, ctx.height - 1);
  t->maxY = ClampI((std::max({y[0], y[1], y[2]}) + 8) >> 4, 0, ctx.height - 1);
  t->invArea = 1.0 / double(area);
  auto perPixel = [t](int k) { return RwReal(double(-t->edge[k].dy * 16) * t->invArea); };
  t->dx = Blend3(t->s, perPixel(0), perPixel(1), perPixel(2));
  return true;
}

// One row: skip to the span, start it exactly and step along it (a triangle's span is one run).
void ScanRow(const RwRzContext& ctx, const Triangle& t, RwInt32 py) {
  int64_t cy = int64_t(py) * 16 + 8, cx = int64_t(t.minX) * 16 + 8, w[3];
  for (int k = 0; k < 3; ++k) w[k] = EdgeAt(t.edge[k], t.ex[k], t.ey[k], cx, cy);
  auto inside = [&] {
    return w[0] + t.edge[0].bias >= 0 && w[1] + t.edge[1].bias >= 0 && w[2] + t.edge[2].bias >= 0;
  };
  auto advance = [&] {
    for (int k = 0; k < 3; ++k) w[k] -= t.edge[k].dy * 16;
  };
  RwInt32 px = t.minX;
  for (; px <= t.maxX && !inside(); ++px) advance();
  if (px > t.maxX) return;
  RwRzVertex at = Blend3(t.s, RwReal(double(w[0]) * t.invArea), RwReal(double(w[1]) * t.invArea),
                         RwReal(double(w[2]) * t.invArea));
  const RwRGBA* flat = ctx.gouraud ? nullptr : &t.flat;
  for (; px <= t.maxX && inside(); ++px, advance(), Step(&at, t.dx)) {
    RwRzPixelInline(ctx, px, py, Resolve(t.s, at), flat);
  }
}

void Scan(const RwRzContext& ctx, const RwRzVertex& a, const RwRzVertex& b, const RwRzVertex& c,
          RwRGBA flat) {
  Triangle t;
  if (!Prepare(ctx, a, b, c, flat, &t)) return;
  for (RwInt32 py = t.minY; py <= t.maxY; ++py) ScanRow(ctx, t, py);
}

}  // namespace

RwRGBA RwRzColour(RwReal r, RwReal g, RwReal b, RwReal a) {
  auto c = [](RwReal f) { return RwUInt8(f <= 0.0f ? 0 : (f >= 255.0f ? 255 : VkSatS32(f + 0.5f))); };
  return {c(r), c(g), c(b), c(a)};
}

void RwRzTriangle(const RwRzContext& ctx, const RwRzVertex& a, const RwRzVertex& b, const RwRzVertex& c,
                  RwRGBA flat) {
  RwRzVertex in[3] = {a, b, c}, out[kRwRzMaxClip];
  int n = RwRzClipGuard(ctx, in, 3, out);
  for (int i = 1; i + 1 < n; ++i) Scan(ctx, out[0], out[i], out[i + 1], flat);
}

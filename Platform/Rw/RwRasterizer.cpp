// Triangle setup and scan conversion with exact integer edge functions.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "Platform/Rw/RwRasterizerLocal.h"
#include "Platform/Rw/RwRasterizerRows.h"
#include "Platform/Rw/RwRasterizerSpanLocal.h"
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

// The first step along the row at which an edge's function (w at the row's first pixel, falling by
// step per pixel) reaches the inside, and the last one at which it is still inside; lo > hi when
// never. The same steps a pixel-by-pixel walk takes, in closed form.
void EdgeSteps(int64_t w, int64_t step, int64_t n, int64_t* lo, int64_t* hi) {
  if (step == 0) {
    if (w < 0) *lo = n, *hi = -1;
    return;
  }
  if (step < 0) {  // rising: inside from the first step with w - k step >= 0
    if (w < 0) *lo = std::max(*lo, (-w + (-step) - 1) / (-step));
    return;
  }
  *hi = w < 0 ? -1 : std::min(*hi, w / step);  // falling: inside up to the last such step
}

// One row: the span of covered pixels, started exactly and handed to the span function.
void ScanRow(const RwRzContext& ctx, const Triangle& t, RwRzSpanFn fn, RwInt32 py) {
  int64_t cy = int64_t(py) * 16 + 8, cx = int64_t(t.minX) * 16 + 8;
  int64_t n = int64_t(t.maxX) - t.minX + 1, lo = 0, hi = n - 1;
  for (int k = 0; k < 3; ++k) {
    int64_t w = EdgeAt(t.edge[k], t.ex[k], t.ey[k], cx, cy) + t.edge[k].bias;
    EdgeSteps(w, t.edge[k].dy * 16, n, &lo, &hi);
  }
  if (lo > hi) return;
  RwReal l[3];
  for (int k = 0; k < 3; ++k) {
    int64_t w = EdgeAt(t.edge[k], t.ex[k], t.ey[k], cx, cy) - t.edge[k].dy * 16 * lo;
    l[k] = RwReal(double(w) * t.invArea);
  }
  RwRzSpan span{RwInt32(t.minX + lo),           py,    RwInt32(hi - lo + 1),
                Blend3(t.s, l[0], l[1], l[2]),  &t.dx, t.s.divide,
                ctx.gouraud ? nullptr : &t.flat};
  fn(ctx, span);
}

// Rows may be drawn by several threads when each touches only its own pixels: a directly written
// 8888 target and a texture that is not the target itself.
bool ThreadsMayShare(const RwRzContext& ctx) {
  return ctx.fast8888 && (!ctx.textured || RwRasterOwner(ctx.texture.raster) != RwRasterOwner(ctx.colour));
}

// Worth it with enough pixels to pay for the hand-over.
bool RowsShareable(const RwRzContext& ctx, const Triangle& t) {
  RwInt32 rows = t.maxY - t.minY + 1;
  return ThreadsMayShare(ctx) && RwRzRowsWorthSharing(rows, int64_t(t.maxX - t.minX + 1) * rows);
}

void ScanAlone(const RwRzContext& ctx, const Triangle& t, RwRzSpanFn fn) {
  if (!RowsShareable(ctx, t)) {
    for (RwInt32 py = t.minY; py <= t.maxY; ++py) ScanRow(ctx, t, fn, py);
    return;
  }
  struct Job {
    const RwRzContext* ctx;
    const Triangle* t;
    RwRzSpanFn fn;
  } job{&ctx, &t, fn};
  RwRzRowsRun(
      [](const void* p, RwInt32 py) {
        const Job* j = static_cast<const Job*>(p);
        ScanRow(*j->ctx, *j->t, j->fn, py);
      },
      &job, t.minY, t.maxY);
}

// The triangles of one draw call, kept while a batch is open so that the threads can share the
// rows of many mid-sized triangles, which one at a time are too small to share. A row is drawn
// whole by one thread, every triangle that covers it in the order they came, so each pixel sees
// the same steps as when the triangles are drawn one after another.
struct Batch {
  static constexpr int kMax = 256;
  const RwRzContext* ctx = nullptr;  // null: no batch open
  RwRzSpanFn fn = nullptr;
  int count = 0;
  int64_t pixels = 0;  // of the triangles' bounding boxes
  RwInt32 minY = 0, maxY = -1;
  Triangle t[kMax];
};
Batch gBatch;

void BatchFlush() {
  Batch& b = gBatch;
  if (b.count == 0) return;
  RwRzSpanFn fn = b.fn;
  if (!RwRzRowsWorthSharing(b.maxY - b.minY + 1, b.pixels)) {
    for (int i = 0; i < b.count; ++i) ScanAlone(*b.ctx, b.t[i], fn);
  } else {
    RwRzRowsRun(
        [](const void*, RwInt32 py) {
          const Batch& b = gBatch;
          for (int i = 0; i < b.count; ++i) {
            const Triangle& t = b.t[i];
            if (py >= t.minY && py <= t.maxY) ScanRow(*b.ctx, t, b.fn, py);
          }
        },
        nullptr, b.minY, b.maxY);
  }
  b.count = 0, b.pixels = 0, b.minY = 0, b.maxY = -1;
}

void Scan(const RwRzContext& ctx, const RwRzVertex& a, const RwRzVertex& b, const RwRzVertex& c,
          RwRGBA flat) {
  Batch& batch = gBatch;
  if (batch.ctx != &ctx) {
    Triangle t;
    if (Prepare(ctx, a, b, c, flat, &t)) ScanAlone(ctx, t, RwRzSpanPick(ctx));
    return;
  }
  Triangle& t = batch.t[batch.count];
  if (!Prepare(ctx, a, b, c, flat, &t)) return;
  RwInt32 rows = t.maxY - t.minY + 1;
  batch.pixels += int64_t(t.maxX - t.minX + 1) * rows;
  batch.minY = batch.count == 0 || t.minY < batch.minY ? t.minY : batch.minY;
  batch.maxY = batch.count == 0 || t.maxY > batch.maxY ? t.maxY : batch.maxY;
  if (++batch.count == Batch::kMax) BatchFlush();
}

}  // namespace

RwRGBA RwRzColour(RwReal r, RwReal g, RwReal b, RwReal a) {
  auto c = [](RwReal f) { return RwUInt8(f <= 0.0f ? 0 : (f >= 255.0f ? 255 : VkSatS32(f + 0.5f))); };
  return {c(r), c(g), c(b), c(a)};
}

void RwRzBatchBegin(const RwRzContext& ctx) {
  RwRzBatchEnd();
  if (!ThreadsMayShare(ctx) || RwRzThreadsGet() <= 1) return;
  gBatch.ctx = &ctx;
  gBatch.fn = RwRzSpanPick(ctx);
}

void RwRzBatchEnd() {
  if (gBatch.ctx == nullptr) return;
  BatchFlush();
  gBatch.ctx = nullptr;
}

void RwRzTriangle(const RwRzContext& ctx, const RwRzVertex& a, const RwRzVertex& b, const RwRzVertex& c,
                  RwRGBA flat) {
  RwRzVertex in[3] = {a, b, c}, out[kRwRzMaxClip];
  int n = RwRzClipGuard(ctx, in, 3, out);
  for (int i = 1; i + 1 < n; ++i) Scan(ctx, out[0], out[i], out[i + 1], flat);
}

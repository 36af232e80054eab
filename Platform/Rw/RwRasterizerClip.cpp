// Guard-band clipping in screen space and lines.
#include <cmath>

#include "Platform/Rw/RwRasterizerLocal.h"
#include "Base/Saturate.h"

namespace {

constexpr RwReal kGuard = 64.0f;  // pixels beyond the target that may still be scanned

// Signed distance to one guard edge: 0 left, 1 right, 2 top, 3 bottom.
RwReal Inside(const RwRzContext& ctx, const RwRzVertex& v, int edge) {
  switch (edge) {
    case 0:
      return v.x + kGuard;
    case 1:
      return RwReal(ctx.width) + kGuard - v.x;
    case 2:
      return v.y + kGuard;
    default:
      return RwReal(ctx.height) + kGuard - v.y;
  }
}

// One Sutherland-Hodgman pass: it walks the closed polygon, keeps each vertex on the inner side
// and adds a point where a side crosses the edge. A single input vertex can yield two outputs, so
// the loop stops while fewer than two slots are free.
int ClipEdge(const RwRzContext& ctx, const RwRzVertex* in, int n, RwRzVertex* out, int edge) {
  int m = 0;
  for (int i = 0; i < n && m + 2 <= kRwRzMaxClip; ++i) {
    const RwRzVertex &a = in[i], &b = in[(i + 1) % n];
    RwReal da = Inside(ctx, a, edge), db = Inside(ctx, b, edge);
    if (da >= 0.0f) out[m++] = a;
    // The signs differ here, so da - db cannot be zero. With da = 16 and db = -48, t is 16 / 64 =
    // 0.25, a quarter of the way from a to b.
    if ((da >= 0.0f) != (db >= 0.0f)) out[m++] = RwRzLerp(a, b, da / (da - db));
  }
  return m;
}

bool Finite(const RwRzVertex& v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}

}  // namespace

RwRzVertex RwRzLerp(const RwRzVertex& a, const RwRzVertex& b, RwReal t) {
  auto mix = [t](RwReal p, RwReal q) { return p + (q - p) * t; };
  return {mix(a.x, b.x), mix(a.y, b.y), mix(a.z, b.z), mix(a.q, b.q), mix(a.r, b.r),    mix(a.g, b.g),
          mix(a.b, b.b), mix(a.a, b.a), mix(a.u, b.u), mix(a.v, b.v), mix(a.fog, b.fog)};
}

// The passes swap between two local buffers and the last one writes to out, which needs room for
// kRwRzMaxClip vertices. A single non-finite vertex drops the whole polygon, returning 0.
int RwRzClipGuard(const RwRzContext& ctx, const RwRzVertex* in, int count, RwRzVertex* out) {
  RwRzVertex a[kRwRzMaxClip], b[kRwRzMaxClip];
  int n = 0;
  for (int i = 0; i < count && i < kRwRzMaxClip; ++i) {
    if (!Finite(in[i])) return 0;
    a[n++] = in[i];
  }
  n = ClipEdge(ctx, a, n, b, 0);
  n = ClipEdge(ctx, b, n, a, 1);
  n = ClipEdge(ctx, a, n, b, 2);
  n = ClipEdge(ctx, b, n, out, 3);
  return n;
}

void RwRzLine(const RwRzContext& ctx, const RwRzVertex& a, const RwRzVertex& b) {
  RwRzBatchEnd();  // the triangles before it are drawn first
  if (!Finite(a) || !Finite(b)) return;
  RwRzVertex p = a, q = b;
  for (int edge = 0; edge < 4; ++edge) {
    RwReal dp = Inside(ctx, p, edge), dq = Inside(ctx, q, edge);
    if (dp < 0.0f && dq < 0.0f) return;
    // At most one end is outside by now, and the next edge tests the shortened line.
    if (dp < 0.0f)
      p = RwRzLerp(p, q, dp / (dp - dq));
    else if (dq < 0.0f)
      q = RwRzLerp(p, q, dp / (dp - dq));
  }
  RwReal dx = q.x - p.x, dy = q.y - p.y;
  RwInt32 steps = VkSatS32(std::fmax(std::fabs(dx), std::fabs(dy)) + 0.5f);
  for (RwInt32 i = 0; i <= steps; ++i) {
    // A line shorter than half a pixel has zero steps and draws one point, avoiding 0 / 0.
    RwRzVertex at = RwRzLerp(p, q, steps == 0 ? 0.0f : RwReal(i) / RwReal(steps));
    RwInt32 x = VkSatS32(std::floor(at.x)), y = VkSatS32(std::floor(at.y));
    // Clipping leaves up to kGuard pixels beyond the target, so each pixel still needs this bounds
    // test.
    if (x >= 0 && y >= 0 && x < ctx.width && y < ctx.height) RwRzPixel(ctx, x, y, at, nullptr);
  }
}

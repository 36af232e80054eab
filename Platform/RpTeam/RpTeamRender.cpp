// A team's render: first every callback (camera test, level of detail), with the team looked up
// again after each, since a callback may destroy it; then the draws, which call nothing outside
// the kit. README.md beside this file describes levels, lighting, textures and shadows.
#include <cmath>
#include <cstring>

#include "Platform/RpHAnim/RpHAnim.h"
#include "Platform/RpMatFX/RpMatFX.h"
#include "Platform/RpSkin/RpSkin.h"
#include "Platform/RpTeam/RpTeamLocal.h"
#include "Platform/RpWorld/RpWorldLocal.h"
#include "Platform/Rw/RwCamera.h"
#include "Platform/Rw/RwIm3D.h"
#include "Platform/Rw/RwMatrix.h"
#include "Platform/Rw/RwPixel.h"
#include "Platform/Rw/RwRaster.h"
#include "Platform/Rw/RwRasterLocal.h"
#include "Platform/Rw/RwRenderState.h"

namespace {

constexpr RwUInt32 kScratchHint = rwMEMHINTDUR_GLOBAL | rwID_TEAMDICTIONARY;
constexpr RwInt32 kNotDrawn = -1;
constexpr RwInt32 kOutside = -2;
constexpr RwReal kShadowLift = 0.01f;  // above the plane, so the ground drawn first does not hide it

// Work arrays grown once and kept: a render allocates nothing once they are large enough.
struct Scratch {
  RwV3d* positions;
  RxObjSpace3DVertex* vertices;
  RwImVertexIndex* indices;
  RwInt32 vertexCapacity, indexCapacity;
  RwTexture** saved;  // textures put aside while a player's own show
  RwInt32 savedCapacity;
};
Scratch gScratch = {};

template <typename T>
bool Grow(T*& p, RwInt32 n) {
  void* q = RwRealloc(p, sizeof(T) * size_t(n), kScratchHint);
  if (q == nullptr) return false;
  p = static_cast<T*>(q);
  return true;
}

bool Reserve(RwInt32 vertices, RwInt32 indices) {
  Scratch& s = gScratch;
  if (vertices > s.vertexCapacity) {
    if (!Grow(s.positions, vertices) || !Grow(s.vertices, vertices)) return false;
    s.vertexCapacity = vertices;
  }
  if (indices > s.indexCapacity) {
    if (!Grow(s.indices, indices)) return false;
    s.indexCapacity = indices;
  }
  return true;
}

RwReal Dot(const RwV3d& a, const RwV3d& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

RwReal Length(const RwV3d& v) {
  return std::sqrt(Dot(v, v));
}

// The player's sphere (in its frame's space) in world space: the radius grows with the frame's
// largest axis.
RwSphere WorldSphere(const RwSphere& local, RwFrame* frame) {
  const RwMatrix* m = RwFrameGetLTM(frame);
  RwSphere w;
  RwV3dTransformPoint(&w.center, &local.center, m);
  RwReal scale = Length(m->right);
  if (Length(m->up) > scale) scale = Length(m->up);
  if (Length(m->at) > scale) scale = Length(m->at);
  w.radius = local.radius * scale;
  return w;
}

// The level's atomic, or the nearest filled level: finer ones first (towards 0), then coarser.
RpAtomic* LevelAtomic(const RpTeamDictionary* d, RwUInt32 e, RwInt32 level, RwUInt32* type) {
  const RpTeamDictionaryElement& el = d->elements[e];
  for (RwInt32 l = level; l >= 0; --l) {
    if (el.atomic[l] != nullptr) return *type = el.type[l], el.atomic[l];
  }
  for (RwInt32 l = level + 1; l <= kRpTeamTopLOD; ++l) {
    if (el.atomic[l] != nullptr) return *type = el.type[l], el.atomic[l];
  }
  return nullptr;
}

// The shadow level's atomic; without one the other shadow level's, then the drawn level's.
RpAtomic* ShadowAtomic(const RpTeamDictionary* d, RwUInt32 e, RwUInt32 shadowLOD, RwInt32 level,
                       RwUInt32* type, bool* closed) {
  const RpTeamDictionaryElement& el = d->elements[e];
  RwUInt32 first = shadowLOD == rpTEAMELEMENTLODSHADOW4 ? rpTEAMELEMENTLODSHADOW4 : rpTEAMELEMENTLODSHADOW1;
  RwUInt32 other = first == rpTEAMELEMENTLODSHADOW1 ? rpTEAMELEMENTLODSHADOW4 : rpTEAMELEMENTLODSHADOW1;
  for (RwUInt32 l : {first, other}) {
    if (el.atomic[l] != nullptr) return *type = el.type[l], *closed = el.closed[l] != 0, el.atomic[l];
  }
  RpAtomic* a = LevelAtomic(d, e, level, type);
  for (RwInt32 l = 0; a != nullptr && l <= kRpTeamTopLOD; ++l) {
    if (el.atomic[l] == a) *closed = el.closed[l] != 0;
  }
  return a;
}

// Where an element stands: skinned by the hierarchy, on one of its bones, or on the frame.
RpDrawWith Placement(RpAtomic* atomic, RwUInt32 type, RpHAnimHierarchy* h, RwFrame* frame,
                     const RpLight* const* lights, RwInt32 numLights) {
  RpDrawWith with = {nullptr, RwFrameGetLTM(frame), lights, numLights};
  if (type == rpTEAMELEMENTSKINNED) {
    with.hierarchy = h;
  } else if (h != nullptr && h->pMatrixArray != nullptr) {
    RwInt32 node = RpTeamAtomicGetNode(atomic);
    if (node >= 0 && node < h->numNodes) with.world = &h->pMatrixArray[node];
  }
  return with;
}

// The team's textures, then the player's over them, go on the materials for this player's draws;
// Restore puts the materials' own back in reverse order.
RwTexture*& Slot(const RpTeamTextureSwap& s) {
  if (!s.dual) return s.material->texture;
  auto* fx = const_cast<RpMatFXMaterial*>(RpMatFXMaterialGetData(s.material));
  return fx->dualTexture;
}

bool Swappable(const RpTeamTextureSwap& s) {
  return !s.dual || RpMatFXMaterialGetData(s.material) != nullptr;
}

RwInt32 Apply(RpTeam* team, RwInt32 player) {
  RwInt32 n = 0;
  for (int pass = 0; pass < 2; ++pass) {
    RwInt32 who = pass == 0 ? -1 : player;
    for (RwInt32 i = 0; i < team->numSwaps; ++i) {
      const RpTeamTextureSwap& s = team->swaps[i];
      if (s.player != who || !Swappable(s)) continue;
      RwTexture*& slot = Slot(s);
      gScratch.saved[n++] = slot;
      slot = s.texture;
    }
  }
  return n;
}

void Restore(RpTeam* team, RwInt32 player, RwInt32 n) {
  for (int pass = 1; pass >= 0; --pass) {
    RwInt32 who = pass == 0 ? -1 : player;
    for (RwInt32 i = team->numSwaps - 1; i >= 0; --i) {
      const RpTeamTextureSwap& s = team->swaps[i];
      if (s.player != who || !Swappable(s)) continue;
      Slot(s) = gScratch.saved[--n];
    }
  }
}

struct ShadowSetup {
  RwV3d light, normal;
  RwReal distance, lightHeight;
  RwUInt8 alpha;
};

// The shadow's light is shadow frame 0's world position; the plane's normal is the direction of
// the plane frame's world position (its up axis when it stands at the origin), through the origin.
bool ShadowPrepare(RpTeam* team, ShadowSetup* out) {
  const RpTeamShadows* s = team->shadows;
  if (s == nullptr || s->number < 1) return false;
  RwFrame* light = RpTeamFrameResolve(team->shadowFrame);
  RwFrame* plane = RpTeamFrameResolve(team->shadowPlane);
  RwReal value = s->shadowValues[0];
  if (light == nullptr || plane == nullptr || !(value > 0.0f)) return false;
  const RwMatrix* pm = RwFrameGetLTM(plane);
  RwV3d n = pm->pos;
  RwReal len = Length(n);
  if (!(len > 0.0f)) n = pm->up, len = Length(n);
  if (!(len > 0.0f)) return false;
  out->normal = {n.x / len, n.y / len, n.z / len};
  out->distance = kShadowLift;
  out->light = RwFrameGetLTM(light)->pos;
  out->lightHeight = Dot(out->normal, out->light) - out->distance;
  if (!(out->lightHeight > 0.0f)) return false;  // a light on or under the plane casts nothing
  out->alpha = value >= 1.0f ? 255 : RwUInt8(value * 255.0f + 0.5f);
  return true;
}

// The shadows of a whole team are drawn white into a mask of the camera's size, depth tested
// against what is drawn, then the frame is darkened once wherever the mask is set: shadows that
// overlap (within one player or between players) darken once, as one light's shadows do. The mask
// is all zero between renders: the composite clears what it reads, inside a box around every
// projected vertex.
struct Mask {
  RwUInt32 raster;  // handle: the engine may destroy every raster at shutdown
  RwInt32 x0, y0, x1, y1;
  const RwMatrix* view;
  RwInt32 width, height;
  RwReal nearPlane;
  bool parallel;
};
Mask gMask = {};

RwRaster* MaskBegin(RwCamera* camera, RwRaster* colour) {
  Mask& m = gMask;
  RwRaster* r = RwRasterFromHandle(m.raster);
  RwInt32 w = RwRasterGetWidth(colour), h = RwRasterGetHeight(colour);
  if (r != nullptr && (RwRasterGetWidth(r) != w || RwRasterGetHeight(r) != h)) {
    RwRasterDestroy(r);
    r = nullptr;
  }
  if (r == nullptr) {
    r = RwRasterCreate(w, h, 32, rwRASTERTYPECAMERA | rwRASTERFORMAT8888);
    if (r == nullptr || RwRasterPixels(r) == nullptr) {
      if (r != nullptr) RwRasterDestroy(r);
      m.raster = 0;
      return nullptr;
    }
    for (RwInt32 y = 0; y < h; ++y)
      std::memset(RwRasterPixels(r) + size_t(y) * size_t(r->stride), 0, size_t(w) * 4);
    m.raster = RwRasterGetHandle(r);
  }
  m.view = RwCameraGetViewMatrix(camera);
  if (m.view == nullptr) return nullptr;
  m.width = w, m.height = h;
  m.nearPlane = RwCameraGetNearClipPlane(camera);
  m.parallel = RwCameraGetProjection(camera) == rwPARALLEL;
  m.x0 = m.y0 = 0x7FFFFFFF;
  m.x1 = m.y1 = -1;
  return r;
}

}  // namespace

void RpTeamMaskRelease() {
  if (RwRaster* r = RwRasterFromHandle(gMask.raster)) RwRasterDestroy(r);
  gMask.raster = 0;
}

namespace {

// Grows the box by the vertices' screen positions; a vertex before the near plane takes it all.
void MaskBound(const RxObjSpace3DVertex* v, RwInt32 n) {
  Mask& m = gMask;
  for (RwInt32 i = 0; i < n; ++i) {
    RwV3d p;
    RwV3dTransformPoint(&p, &v[i].objVertex, m.view);
    RwReal sx = p.x, sy = p.y;
    if (!m.parallel) {
      if (!(p.z > m.nearPlane * 0.5f)) {
        m.x0 = m.y0 = 0, m.x1 = m.width - 1, m.y1 = m.height - 1;
        return;
      }
      sx /= p.z, sy /= p.z;
    }
    RwReal fx = sx * RwReal(m.width), fy = sy * RwReal(m.height);
    RwReal lim = 1e6f;
    fx = fx < -lim ? -lim : fx > lim ? lim : fx;
    fy = fy < -lim ? -lim : fy > lim ? lim : fy;
    RwInt32 ix = RwInt32(std::floor(fx)), iy = RwInt32(std::floor(fy));
    if (ix - 1 < m.x0) m.x0 = ix - 1;
    if (iy - 1 < m.y0) m.y0 = iy - 1;
    if (ix + 1 > m.x1) m.x1 = ix + 1;
    if (iy + 1 > m.y1) m.y1 = iy + 1;
  }
}

// The frame times 1 - alpha wherever the mask is set; the mask is cleared as it is read.
void MaskComposite(RwRaster* colour, RwRaster* mask, RwUInt8 alpha) {
  Mask& m = gMask;
  RwInt32 x0 = m.x0 < 0 ? 0 : m.x0, y0 = m.y0 < 0 ? 0 : m.y0;
  RwInt32 x1 = m.x1 >= m.width ? m.width - 1 : m.x1, y1 = m.y1 >= m.height ? m.height - 1 : m.y1;
  if (x0 > x1 || y0 > y1) return;
  RwUInt32 keep = 255u - alpha;
  RwUInt8* dst = RwRasterPixels(colour);
  RwInt32 bytes = colour->depth / 8;
  bool direct = dst != nullptr && (colour->depth == 32 || colour->depth == 24);
  for (RwInt32 y = y0; y <= y1; ++y) {
    RwUInt8* mrow = RwRasterPixels(mask) + size_t(y) * size_t(mask->stride);
    for (RwInt32 x = x0; x <= x1; ++x) {
      RwUInt8* mp = mrow + size_t(x) * 4;
      if ((mp[0] | mp[1] | mp[2] | mp[3]) == 0) continue;
      mp[0] = mp[1] = mp[2] = mp[3] = 0;
      if (direct) {
        RwUInt8* c = dst + size_t(y) * size_t(colour->stride) + size_t(x) * size_t(bytes);
        for (int k = 0; k < 3; ++k) c[k] = RwUInt8((c[k] * keep + 127u) / 255u);
      } else {
        RwRGBA c = RwRasterPixelGet(colour, x, y);
        c = {RwUInt8((c.red * keep + 127u) / 255u), RwUInt8((c.green * keep + 127u) / 255u),
             RwUInt8((c.blue * keep + 127u) / 255u), c.alpha};
        RwRasterPixelSet(colour, x, y, c);
      }
    }
  }
  RwRasterPixelsChanged(colour);
}

// Every vertex pushed along the ray from the light onto the plane; one at or above the light's
// height goes where a vertex just below it would. Drawn white into the mask.
void ShadowDraw(RpAtomic* atomic, const RpDrawWith& with, const ShadowSetup& sh, bool closed) {
  const RpGeometry* g = RpAtomicGetGeometry(atomic);
  if (g == nullptr || g->numVertices == 0 || g->morphTarget.verts == nullptr || g->numTriangles == 0) return;
  if (!Reserve(g->numVertices, 3 * g->numTriangles)) return;
  Scratch& s = gScratch;
  if (with.hierarchy == nullptr || !RpSkinGeometryDeform(g, with.hierarchy, s.positions, nullptr))
    RwV3dTransformPoints(s.positions, g->morphTarget.verts, g->numVertices, with.world);
  RwReal floor = sh.lightHeight * 1e-3f;
  for (RwInt32 v = 0; v < g->numVertices; ++v) {
    RwV3d d = {s.positions[v].x - sh.light.x, s.positions[v].y - sh.light.y, s.positions[v].z - sh.light.z};
    RwReal below = -Dot(sh.normal, d);  // how far under the light, along the normal
    if (below < floor) below = floor;
    RwReal t = sh.lightHeight / below;
    RxObjSpace3DVertex& out = s.vertices[v];
    out.objVertex = {sh.light.x + d.x * t, sh.light.y + d.y * t, sh.light.z + d.z * t};
    out.objNormal = sh.normal;
    out.color = {255, 255, 255, 255};
    out.u = out.v = 0.0f;
  }
  // Of a closed mesh only the triangles facing the light: the outline is theirs alone, and the
  // mask needs it once. (Front faces run clockwise seen from outside: the outward normal is
  // (p2 - p0) x (p1 - p0).) An open mesh casts with all its triangles.
  RwInt32 n = 0;
  for (RwInt32 t = 0; t < g->numTriangles; ++t) {
    const RwUInt16* k = g->triangles[t].vertIndex;
    const RwV3d &p0 = s.positions[k[0]], &p1 = s.positions[k[1]], &p2 = s.positions[k[2]];
    RwV3d a = {p1.x - p0.x, p1.y - p0.y, p1.z - p0.z}, b = {p2.x - p0.x, p2.y - p0.y, p2.z - p0.z};
    RwV3d normal = {b.y * a.z - b.z * a.y, b.z * a.x - b.x * a.z, b.x * a.y - b.y * a.x};
    RwV3d toLight = {sh.light.x - p0.x, sh.light.y - p0.y, sh.light.z - p0.z};
    if (closed && !(Dot(normal, toLight) > 0.0f)) continue;
    s.indices[n++] = k[0], s.indices[n++] = k[1], s.indices[n++] = k[2];
  }
  if (n == 0) return;
  if (RwIm3DTransform(s.vertices, RwUInt32(g->numVertices), nullptr, rwIM3D_VERTEXXYZ | rwIM3D_VERTEXRGBA) ==
      nullptr)
    return;
  MaskBound(s.vertices, g->numVertices);
  RwIm3DRenderIndexedPrimitive(rwPRIMTYPETRILIST, s.indices, n);
  RwIm3DEnd();
}

// The states the mask draws with, and those in force back afterwards.
struct ShadowStates {
  static constexpr RwInt32 kStates[] = {rwRENDERSTATETEXTURERASTER, rwRENDERSTATEVERTEXALPHAENABLE,
                                        rwRENDERSTATEZTESTENABLE,   rwRENDERSTATEZWRITEENABLE,
                                        rwRENDERSTATECULLMODE,      rwRENDERSTATEFOGENABLE};
  static constexpr int kCount = sizeof(kStates) / sizeof(kStates[0]);
  RwUInt32 values[kCount];
  ShadowStates() {
    for (int i = 0; i < kCount; ++i) RwRenderStateGet(kStates[i], &values[i]);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, 0);
    RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, 0);
    RwRenderStateSet(rwRENDERSTATEZTESTENABLE, 1);
    RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, 0);
    RwRenderStateSet(rwRENDERSTATECULLMODE, rwCULLMODECULLNONE);
    RwRenderStateSet(rwRENDERSTATEFOGENABLE, 0);
  }
  ~ShadowStates() {
    for (int i = 0; i < kCount; ++i) RwRenderStateSet(kStates[i], values[i]);
  }
};

const char* kNames[] = {"skip", "cull"};

// The callbacks' pass: each player's level, or why it is not drawn. False when a callback
// destroyed the team.
bool Decide(RwUInt32 handle) {
  RpTeam* team = RpTeamResolve(handle);
  for (RwUInt32 i = 0; team != nullptr && i < team->numPlayers; ++i) {
    RpTeamPlayer* p = &team->players[i];
    RwFrame* frame = RpTeamFrameResolve(p->drawn.frame);
    RwCamera* camera = RwCameraGetCurrentCamera();
    if (!p->drawn.active || frame == nullptr || camera == nullptr) {
      team->levels[i] = kNotDrawn;
      continue;
    }
    RwSphere sphere = WorldSphere(p->drawn.sphere, frame);
    RwFrustumTestResult seen = team->cameraTest != nullptr ? team->cameraTest(camera, &sphere)
                                                           : RwCameraFrustumTestSphere(camera, &sphere);
    team = RpTeamResolve(handle);
    if (team == nullptr) return false;
    p = &team->players[i];
    if (seen == rwSPHEREOUTSIDE) {
      team->levels[i] = kOutside;
      continue;
    }
    RwInt32 level = p->drawn.currentLOD;
    if (team->lodCallBack != nullptr) {
      if (p->drawn.syncLOD || !p->lodKnown) {
        RwInt32 asked = team->lodCallBack(RwInt32(i), team->lodData);
        team = RpTeamResolve(handle);
        if (team == nullptr) return false;
        p = &team->players[i];
        p->lod = RpTeamClampLOD(asked);
        p->lodKnown = TRUE;
      }
      level = p->lod;
    }
    team->levels[i] = level;
  }
  return team != nullptr;
}

}  // namespace

RpTeam* RpTeamRender(RpTeam* team, RwUInt32 flags) {
  if (team == nullptr || team->rendering || RwCameraGetCurrentCamera() == nullptr) return nullptr;
  RpTeamLogCall("RpTeamRender", team, std::to_string(flags));
  if (team->lockFlags == 0) {
    for (RwUInt32 i = 0; i < team->numPlayers; ++i) RpTeamPlayerTake(&team->players[i]);
    RpTeamShadowFramesTake(team);
  }
  RwUInt32 handle = team->handle;
  team->rendering = TRUE;
  bool alive = Decide(handle);
  team = RpTeamResolve(handle);
  if (!alive || team == nullptr) return nullptr;
  team->rendering = FALSE;
  if (RwCameraGetCurrentCamera() == nullptr) return nullptr;

  const RpTeamDictionary* d = RpTeamDictionaryResolve(team->dictionary);
  const RpLight* lights[2] = {RpTeamLightResolve(team->directional), RpTeamLightResolve(team->ambient)};
  RwInt32 numLights = lights[0] != nullptr || lights[1] != nullptr ? 2 : -1;
  ShadowSetup shadow = {};
  bool shadows = (flags & 2) != 0 && ShadowPrepare(team, &shadow);
  if (team->numSwaps > gScratch.savedCapacity) {
    if (!Grow(gScratch.saved, team->numSwaps)) return nullptr;
    gScratch.savedCapacity = team->numSwaps;
  }
  bool log = RpTeamLogOn();
  RwInt32 shadowed = 0;
  for (RwUInt32 i = 0; i < team->numPlayers; ++i) {
    RpTeamPlayer& p = team->players[i];
    RwInt32 level = team->levels[i];
    if (level < 0) {
      if (log)
        RpTeamLogLine(std::string(kNames[level == kOutside]) + " " + RpTeamLogTeam(team) + " p" +
                      std::to_string(i));
      continue;
    }
    if (shadows && p.drawn.shadows) ++shadowed;
    if (log)
      RpTeamLogLine("draw " + RpTeamLogTeam(team) + " p" + std::to_string(i) + " lod " +
                    std::to_string(level) + (shadows && p.drawn.shadows ? " shadow" : ""));
    if (d == nullptr || (flags & 1) == 0) continue;
    RwFrame* frame = RpTeamFrameResolve(p.drawn.frame);
    RpHAnimHierarchy* h = RpHAnimFrameGetHierarchy(frame);
    RwInt32 saved = Apply(team, RwInt32(i));
    for (RwUInt32 j = 0; j < team->elementsPerPlayer; ++j) {
      RwInt32 e = p.drawnElements[j];
      RwUInt32 type = 0;
      RpAtomic* a =
          e >= 0 && RwUInt32(e) < d->numElements ? LevelAtomic(d, RwUInt32(e), level, &type) : nullptr;
      if (a == nullptr) continue;
      RpAtomicRenderGeometryWith(a, a->geometry, level, Placement(a, type, h, frame, lights, numLights));
    }
    Restore(team, RwInt32(i), saved);
  }
  if (shadowed == 0 || d == nullptr) return team;
  RwCamera* camera = RwCameraGetCurrentCamera();
  RwRaster* colour = RwCameraGetRaster(camera);
  RwRaster* mask = colour != nullptr ? MaskBegin(camera, colour) : nullptr;
  if (mask == nullptr) return team;
  RwCameraSetRaster(camera, mask);
  {
    ShadowStates states;
    for (RwUInt32 i = 0; i < team->numPlayers; ++i) {
      RpTeamPlayer& p = team->players[i];
      RwInt32 level = team->levels[i];
      if (level < 0 || !p.drawn.shadows) continue;
      RwFrame* frame = RpTeamFrameResolve(p.drawn.frame);
      RpHAnimHierarchy* h = RpHAnimFrameGetHierarchy(frame);
      for (RwUInt32 j = 0; j < team->elementsPerPlayer; ++j) {
        RwInt32 e = p.drawnElements[j];
        RwUInt32 type = 0;
        bool closed = false;
        RpAtomic* a = e >= 0 && RwUInt32(e) < d->numElements
                          ? ShadowAtomic(d, RwUInt32(e), team->shadows->shadowLOD, level, &type, &closed)
                          : nullptr;
        if (a != nullptr) ShadowDraw(a, Placement(a, type, h, frame, nullptr, 0), shadow, closed);
      }
    }
  }
  RwCameraSetRaster(camera, colour);
  MaskComposite(colour, mask, shadow.alpha);
  return team;
}

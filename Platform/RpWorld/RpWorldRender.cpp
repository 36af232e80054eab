// Drawing an atomic: skinning, per-vertex lighting from the current camera's world, the material
// colour and texture (its own filter and addressing for that draw only), material effects, all
// through 3-D immediate mode (which brings the view transform, clipping, culling and fog).
#include <cmath>

#include "Platform/RpMatFX/RpMatFX.h"
#include "Platform/RpSkin/RpSkin.h"
#include "Platform/RpWorld/RpWorldLocal.h"
#include "Platform/Rw/RwDrawLog.h"
#include "Platform/Rw/RwEngine.h"
#include "Platform/Rw/RwIm3D.h"
#include "Platform/Rw/RwMatrix.h"
#include "Platform/Rw/RwRaster.h"
#include "Platform/Rw/RwRenderState.h"

namespace {

constexpr RwUInt32 kScratchHint = rwMEMHINTDUR_GLOBAL | rwID_ATOMIC;

// Per-vertex work arrays, grown once and kept: drawing allocates nothing per call.
struct Scratch {
  RwV3d* positions;
  RwV3d* normals;
  RwV3d* ambient;  // sum of ambient light per vertex
  RwV3d* diffuse;  // sum of directional and point light reaching the vertex
  RxObjSpace3DVertex* vertices;
  RwImVertexIndex* indices;
  RwInt32 vertexCapacity, indexCapacity;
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
    if (!Grow(s.positions, vertices) || !Grow(s.normals, vertices) || !Grow(s.ambient, vertices) ||
        !Grow(s.diffuse, vertices) || !Grow(s.vertices, vertices))
      return false;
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

void Normalise(RwV3d& v) {
  RwReal l = std::sqrt(Dot(v, v));
  if (l > 0.0f) v = {v.x / l, v.y / l, v.z / l};
}

// World-space positions and normals of the vertices (for lighting); true when skinning put them
// there, so immediate mode takes them with no further matrix.
bool Place(const RpGeometry* g, const RpDrawWith& with, RwMatrix* world, bool* hasNormals) {
  Scratch& s = gScratch;
  *hasNormals = g->morphTarget.normals != nullptr;
  bool skinned = with.hierarchy != nullptr &&
                 RpSkinGeometryDeform(g, with.hierarchy, s.positions, *hasNormals ? s.normals : nullptr);
  if (skinned) {
    RwMatrixSetIdentity(world);
  } else {
    *world = *with.world;
    RwV3dTransformPoints(s.positions, g->morphTarget.verts, g->numVertices, world);
    if (*hasNormals) RwV3dTransformVectors(s.normals, g->morphTarget.normals, g->numVertices, world);
  }
  if (*hasNormals) {
    for (RwInt32 v = 0; v < g->numVertices; ++v) Normalise(s.normals[v]);
  }
  return skinned;
}

void AddLight(const RpLight* light, RwInt32 n, bool hasNormals) {
  Scratch& s = gScratch;
  const RwRGBAReal& c = light->color;
  if (light->type == rpLIGHTAMBIENT) {
    for (RwInt32 v = 0; v < n; ++v)
      s.ambient[v] = {s.ambient[v].x + c.red, s.ambient[v].y + c.green, s.ambient[v].z + c.blue};
    return;
  }
  RwFrame* f = light->object.frame;
  if (!hasNormals || f == nullptr) return;
  const RwMatrix* m = RwFrameGetLTM(f);
  RwV3d toLight = {-m->at.x, -m->at.y, -m->at.z};
  Normalise(toLight);
  bool point = light->type != rpLIGHTDIRECTIONAL;
  for (RwInt32 v = 0; v < n; ++v) {
    RwReal k = 1.0f;
    if (point) {
      RwV3d d = {m->pos.x - s.positions[v].x, m->pos.y - s.positions[v].y, m->pos.z - s.positions[v].z};
      RwReal dist = std::sqrt(Dot(d, d));
      if (!(dist < light->radius)) continue;
      k = 1.0f - dist / light->radius;
      toLight = dist > 0.0f ? RwV3d{d.x / dist, d.y / dist, d.z / dist} : RwV3d{0, 0, 0};
    }
    RwReal lambert = Dot(s.normals[v], toLight);
    if (lambert <= 0.0f) continue;
    k *= lambert;
    s.diffuse[v] = {s.diffuse[v].x + c.red * k, s.diffuse[v].y + c.green * k, s.diffuse[v].z + c.blue * k};
  }
}

// Light sums per vertex; the positions are world space here (skinned, or placed above).
void Light(const RpGeometry* g, bool hasNormals, const RpDrawWith& with) {
  Scratch& s = gScratch;
  for (RwInt32 v = 0; v < g->numVertices; ++v) s.ambient[v] = s.diffuse[v] = {0, 0, 0};
  if (with.numLights >= 0) {
    for (RwInt32 i = 0; i < with.numLights; ++i) {
      const RpLight* l = with.lights[i];
      if (l != nullptr && (l->flags & rpLIGHTLIGHTATOMICS)) AddLight(l, g->numVertices, hasNormals);
    }
    return;
  }
  RpWorld* world = RpWorldOfCurrentCamera();
  for (RwInt32 i = 0; i < RpWorldLightCount(world); ++i) {
    const RpLight* l = RpWorldLightAt(world, i);
    if (l->flags & rpLIGHTLIGHTATOMICS) AddLight(l, g->numVertices, hasNormals);
  }
}

RwUInt8 Channel(RwReal v) {
  if (!(v > 0.0f)) return 0;
  if (v >= 1.0f) return 255;
  return RwUInt8(v * 255.0f + 0.5f);
}

void Colour(const RpGeometry* g, const RpMaterial* m, bool lit) {
  Scratch& s = gScratch;
  bool modulate = (g->flags & rpGEOMETRYMODULATEMATERIALCOLOR) != 0;
  RwReal mr = m->color.red / 255.0f, mg = m->color.green / 255.0f, mb = m->color.blue / 255.0f;
  const RwSurfaceProperties& sp = m->surfaceProps;
  for (RwInt32 v = 0; v < g->numVertices; ++v) {
    RwRGBA pre = g->preLitLum != nullptr
                     ? g->preLitLum[v]
                     : RwRGBA{RwUInt8(lit ? 0 : 255), RwUInt8(lit ? 0 : 255), RwUInt8(lit ? 0 : 255), 255};
    RwReal r = pre.red / 255.0f, gr = pre.green / 255.0f, b = pre.blue / 255.0f;
    if (lit) {
      r += s.ambient[v].x * sp.ambient + s.diffuse[v].x * sp.diffuse;
      gr += s.ambient[v].y * sp.ambient + s.diffuse[v].y * sp.diffuse;
      b += s.ambient[v].z * sp.ambient + s.diffuse[v].z * sp.diffuse;
    }
    if (r > 1.0f) r = 1.0f;
    if (gr > 1.0f) gr = 1.0f;
    if (b > 1.0f) b = 1.0f;
    RwUInt8 a = pre.alpha;
    if (modulate) {
      r *= mr, gr *= mg, b *= mb;
      a = RwUInt8((RwUInt32(a) * m->color.alpha + 127) / 255);
    }
    s.vertices[v].color = {Channel(r), Channel(gr), Channel(b), a};
  }
}

void TexCoords(const RpGeometry* g, RwInt32 set, const RwMatrix* transform) {
  Scratch& s = gScratch;
  const RwTexCoords* uv = set < g->numTexCoordSets ? g->texCoords[set] : g->texCoords[0];
  for (RwInt32 v = 0; v < g->numVertices; ++v) {
    RwReal u = uv != nullptr ? uv[v].u : 0.0f, w = uv != nullptr ? uv[v].v : 0.0f;
    if (transform != nullptr) {
      RwReal tu = u * transform->right.x + w * transform->up.x + transform->pos.x;
      RwReal tv = u * transform->right.y + w * transform->up.y + transform->pos.y;
      u = tu, w = tv;
    }
    s.vertices[v].u = u;
    s.vertices[v].v = w;
  }
}

// The texture's own filter and addressing, and vertex alpha when the material is translucent,
// for one draw; the states in force come back afterwards.
struct StateSave {
  static constexpr RwInt32 kStates[] = {rwRENDERSTATETEXTURERASTER,     rwRENDERSTATETEXTUREFILTER,
                                        rwRENDERSTATETEXTUREADDRESSU,   rwRENDERSTATETEXTUREADDRESSV,
                                        rwRENDERSTATEVERTEXALPHAENABLE, rwRENDERSTATESRCBLEND,
                                        rwRENDERSTATEDESTBLEND,         rwRENDERSTATEZWRITEENABLE};
  RwUInt32 values[8];
  StateSave() {
    for (int i = 0; i < 8; ++i) RwRenderStateGet(kStates[i], &values[i]);
  }
  ~StateSave() {
    for (int i = 0; i < 8; ++i) RwRenderStateSet(kStates[i], values[i]);
  }
};

void BindTexture(const RwTexture* t) {
  RwRaster* r = t != nullptr ? RwTextureGetRaster(t) : nullptr;
  RwRenderStateSet(rwRENDERSTATETEXTURERASTER, RwRasterGetHandle(r));
  if (r == nullptr) return;
  RwRenderStateSet(rwRENDERSTATETEXTUREFILTER, RwTextureGetFilterMode(t));
  RwRenderStateSet(rwRENDERSTATETEXTUREADDRESSU, RwTextureGetAddressingU(t));
  RwRenderStateSet(rwRENDERSTATETEXTUREADDRESSV, RwTextureGetAddressingV(t));
}

void Draw(const RpGeometry* g, const RwMatrix* world, RwInt32 count, bool textured) {
  RwUInt32 flags = rwIM3D_VERTEXXYZ | rwIM3D_VERTEXRGBA | (textured ? RwUInt32(rwIM3D_VERTEXUV) : 0u);
  if (RwIm3DTransform(gScratch.vertices, RwUInt32(g->numVertices), world, flags) == nullptr) return;
  RwIm3DRenderIndexedPrimitive(rwPRIMTYPETRILIST, gScratch.indices, count);
  RwIm3DEnd();
}

// Which side of its triangles the states in force cull, seen from where: a triangle clearly
// turned that way (past edge-on by more than a sliver, so the rasterizer would cull it too) is left
// out before immediate mode. Nearly edge-on ones go on for the rasterizer to decide.
struct Culling {
  RwInt32 side;  // 0 none, 1 back, -1 front
  bool parallel;
  RwV3d eye;  // the camera's position, or its at-axis for a parallel camera
};

Culling CullingInForce() {
  RwUInt32 mode = rwCULLMODECULLNONE;
  RwRenderStateGet(rwRENDERSTATECULLMODE, &mode);
  RwCamera* camera = RwEngineInstance->curCamera;
  const RwMatrix* m = RwFrameGetLTM(RwCameraGetFrame(camera));
  if (m == nullptr || (mode != rwCULLMODECULLBACK && mode != rwCULLMODECULLFRONT)) return {0, false, {}};
  bool parallel = RwCameraGetProjection(camera) == rwPARALLEL;
  return {mode == rwCULLMODECULLBACK ? 1 : -1, parallel, parallel ? m->at : m->pos};
}

// Front faces run clockwise seen from outside: their outward normal is (p2 - p0) x (p1 - p0).
bool CulledEarly(const Culling& c, const RwV3d& p0, const RwV3d& p1, const RwV3d& p2) {
  RwV3d a = {p1.x - p0.x, p1.y - p0.y, p1.z - p0.z}, b = {p2.x - p0.x, p2.y - p0.y, p2.z - p0.z};
  RwV3d n = {b.y * a.z - b.z * a.y, b.z * a.x - b.x * a.z, b.x * a.y - b.y * a.x};
  RwV3d v = c.parallel ? RwV3d{-c.eye.x, -c.eye.y, -c.eye.z}
                       : RwV3d{c.eye.x - p0.x, c.eye.y - p0.y, c.eye.z - p0.z};
  RwReal facing = Dot(n, v) * RwReal(c.side);
  return facing < 0.0f && facing * facing > 1e-6f * Dot(n, n) * Dot(v, v);
}

RwInt32 Indices(const RpGeometry* g, RwInt32 material) {
  RwInt32 n = 0;
  Culling cull = CullingInForce();
  const RwV3d* p = gScratch.positions;  // world space
  for (RwInt32 t = 0; t < g->numTriangles; ++t) {
    const RpTriangle& tri = g->triangles[t];
    if (tri.matIndex != material) continue;
    if (cull.side != 0 && CulledEarly(cull, p[tri.vertIndex[0]], p[tri.vertIndex[1]], p[tri.vertIndex[2]]))
      continue;
    gScratch.indices[n++] = tri.vertIndex[0];
    gScratch.indices[n++] = tri.vertIndex[1];
    gScratch.indices[n++] = tri.vertIndex[2];
  }
  return n;
}

// Base pass, then for dual-texture effects a second pass with the effect's texture and blend
// codes over the same depth. Bump and environment maps draw as their base.
void DrawMaterial(const RpGeometry* g, const RpMaterial* m, RwInt32 index, const RwMatrix* world, bool lit) {
  RwInt32 count = Indices(g, index);
  if (count == 0) return;
  const RpMatFXMaterial* fx = RpMatFXMaterialGetData(m);
  RwInt32 effect = fx != nullptr ? fx->effects : rpMATFXEFFECTNULL;
  bool uvFx = effect == rpMATFXEFFECTUVTRANSFORM || effect == rpMATFXEFFECTDUALUVTRANSFORM;
  bool dual =
      (effect == rpMATFXEFFECTDUAL || effect == rpMATFXEFFECTDUALUVTRANSFORM) && fx->dualTexture != nullptr;
  Colour(g, m, lit);
  StateSave saved;
  BindTexture(m->texture);
  if (m->color.alpha < 255 && (g->flags & rpGEOMETRYMODULATEMATERIALCOLOR))
    RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, 1);
  bool textured = m->texture != nullptr && RwTextureGetRaster(m->texture) != nullptr;
  if (textured) TexCoords(g, 0, uvFx ? fx->baseTransform : nullptr);
  Draw(g, world, count, textured);
  if (!dual || RwTextureGetRaster(fx->dualTexture) == nullptr) return;
  BindTexture(fx->dualTexture);
  TexCoords(g, 1, uvFx ? fx->dualTransform : nullptr);
  RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, 1);
  RwRenderStateSet(rwRENDERSTATESRCBLEND, RwUInt32(fx->dualSrcBlend));
  RwRenderStateSet(rwRENDERSTATEDESTBLEND, RwUInt32(fx->dualDstBlend));
  RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, 0);
  Draw(g, world, count, true);
}

}  // namespace

RpAtomic* AtomicDefaultRenderCallBack(RpAtomic* atomic) {
  return RpAtomicRenderGeometry(atomic, atomic != nullptr ? atomic->geometry : nullptr, 0);
}

RpAtomic* RpAtomicRenderGeometry(RpAtomic* atomic, RpGeometry* g, RwInt32 level) {
  if (atomic == nullptr || RwEngineInstance->curCamera == nullptr) return nullptr;
  if (atomic->object.frame == nullptr) return atomic;
  RpDrawWith with = {RpSkinAtomicGetHAnimHierarchy(atomic), RwFrameGetLTM(atomic->object.frame), nullptr, -1};
  return RpAtomicRenderGeometryWith(atomic, g, level, with);
}

RpAtomic* RpAtomicRenderGeometryWith(RpAtomic* atomic, RpGeometry* g, RwInt32 level, const RpDrawWith& with) {
  if (atomic == nullptr || RwEngineInstance->curCamera == nullptr) return nullptr;
  if (g == nullptr || with.world == nullptr || g->numVertices == 0 || g->morphTarget.verts == nullptr)
    return atomic;
  if (!Reserve(g->numVertices, 3 * g->numTriangles)) return nullptr;
  RwMatrix world;
  bool hasNormals;
  bool skinned = Place(g, with, &world, &hasNormals);
  bool lit = (g->flags & rpGEOMETRYLIGHT) != 0;
  if (lit) Light(g, hasNormals, with);
  // Positions go to immediate mode in the space the matrix expects (model space when unskinned).
  const RwV3d* model = skinned ? gScratch.positions : g->morphTarget.verts;
  for (RwInt32 v = 0; v < g->numVertices; ++v) gScratch.vertices[v].objVertex = model[v];
  RwHostDrawLogTagSet(atomic, level);
  for (RwInt32 i = 0; i < g->numMaterials; ++i) DrawMaterial(g, g->materials[i], i, &world, lit);
  RwHostDrawLogTagSet(nullptr, 0);
  return atomic;
}

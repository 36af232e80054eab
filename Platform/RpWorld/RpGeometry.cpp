// Geometries (vertex data shared with clones, materials of their own) and materials.
#include <cstring>

#include "Platform/RpWorld/RpWorldLocal.h"

// Creates, clones and frees reference-counted geometries and materials. The vertex and triangle
// arrays sit in one counted block that a geometry and its clones all point into, so a write
// through one is seen by the others, while the record, bounding sphere and material list belong to
// a single geometry. Creation makes the record, runs the plugin constructors, allocates the arrays
// and then copies their pointers into the record. Destruction runs the plugin destructors first,
// while the fields are still filled, then gives back materials, shared block and record.
struct RpGeometryShared {
  RwInt32 refCount;
  RpTriangle* triangles;
  RwRGBA* preLit;
  RwTexCoords* texCoords[2];
  RwV3d* verts;
  RwV3d* normals;
};

namespace {

// Null has two meanings that ok tells apart: an unwanted or empty array leaves ok alone, a failed
// allocation clears it. It is not set to true here, so one flag can collect the result of several
// calls.
template <typename T>
T* Array(RwInt32 n, bool wanted, bool* ok) {
  if (!wanted || n <= 0) return nullptr;
  T* p = static_cast<T*>(RwCalloc(size_t(n), sizeof(T), kRpHintGeometry));
  if (p == nullptr) *ok = false;
  return p;
}

// Null is accepted because RpGeometryCreate also destroys a geometry whose shared block could not
// be allocated.
void SharedRelease(RpGeometryShared* s) {
  if (s == nullptr || --s->refCount > 0) return;
  RwFree(s->triangles);
  RwFree(s->preLit);
  RwFree(s->texCoords[0]);
  RwFree(s->texCoords[1]);
  RwFree(s->verts);
  RwFree(s->normals);
  RwFree(s);
}

// Bits 16 to 23 hold an explicit set count, and the textured flags decide when it is zero. Flags
// of 0x00030000 give 3, cut to 2 because the shared block has two slots.
RwInt32 TexSetsOf(RwUInt32 flags) {
  RwInt32 n = RwInt32((flags >> 16) & 0xFF);
  if (n == 0) n = (flags & rpGEOMETRYTEXTURED2) ? 2 : (flags & rpGEOMETRYTEXTURED) ? 1 : 0;
  return n > 2 ? 2 : n;
}

// The registry gives the size, so plugin data fits in the same block as the record. The cleared
// memory leaves shared null and the material count zero, which lets RpGeometryDestroy take a
// half-built geometry.
RpGeometry* NewRecord() {
  RpGeometry* g = static_cast<RpGeometry*>(RwCalloc(1, RpGeometryPlugins().ObjectSize(), kRpHintGeometry));
  if (g == nullptr) return nullptr;
  if (!RpGeometryPlugins().Construct(g)) {
    RwFree(g);
    return nullptr;
  }
  g->refCount = 1;
  // The back pointer lets RpMorphTargetCalcBoundingSphere find the vertex count from the target
  // alone.
  g->morphTarget.parentGeom = g;
  return g;
}

// The record's pointers are borrowed copies and SharedRelease frees the arrays, so this must run
// after shared is assigned.
void PointAtShared(RpGeometry* g) {
  RpGeometryShared* s = g->shared;
  g->triangles = s->triangles;
  g->preLitLum = s->preLit;
  g->texCoords[0] = s->texCoords[0];
  g->texCoords[1] = s->texCoords[1];
  g->morphTarget.verts = s->verts;
  g->morphTarget.normals = s->normals;
}

}  // namespace

// ===================== Materials

RpMaterial* RpMaterialCreate() {
  RpMaterial* m = static_cast<RpMaterial*>(RwCalloc(1, RpMaterialPlugins().ObjectSize(), kRpHintMaterial));
  if (m == nullptr) return nullptr;
  if (!RpMaterialPlugins().Construct(m)) {
    RwFree(m);
    return nullptr;
  }
  // Set after Construct, so the plugin constructors see these fields still zero.
  m->color = {255, 255, 255, 255};
  m->surfaceProps = {1.0f, 1.0f, 1.0f};
  m->refCount = 1;
  return m;
}

// TRUE means that a reference was dropped, not that the material is gone: with a count of 2 the
// first call leaves 1 and frees nothing.
RwBool RpMaterialDestroy(RpMaterial* material) {
  if (material == nullptr) return FALSE;
  if (--material->refCount > 0) return TRUE;
  // The plugin destructors run while the texture is still held, so they may still read it.
  RpMaterialPlugins().Destruct(material);
  if (material->texture != nullptr) RwTextureDestroy(material->texture);
  RwFree(material);
  return TRUE;
}

RpMaterial* RpMaterialAddRef(RpMaterial* material) {
  if (material != nullptr) ++material->refCount;
  return material;
}

// The copy starts with a count of one and shares the texture by reference instead of duplicating
// it.
RpMaterial* RpMaterialClone(const RpMaterial* material) {
  if (material == nullptr) return nullptr;
  RpMaterial* m = RpMaterialCreate();
  if (m == nullptr) return nullptr;
  m->color = material->color;
  m->surfaceProps = material->surfaceProps;
  m->texture = RwTextureAddRef(material->texture);
  RpMaterialPlugins().Copy(m, material);
  return m;
}

RwTexture* RpMaterialGetTexture(const RpMaterial* material) {
  return material != nullptr ? material->texture : nullptr;
}

RpMaterial* RpMaterialSetTexture(RpMaterial* material, RwTexture* texture) {
  if (material == nullptr) return nullptr;
  // Taking the new reference before dropping the old one keeps the texture alive when the same one
  // is set again and this material holds its last reference.
  RwTextureAddRef(texture);
  if (material->texture != nullptr) RwTextureDestroy(material->texture);
  material->texture = texture;
  return material;
}

const RwRGBA* RpMaterialGetColor(const RpMaterial* material) {
  return material != nullptr ? &material->color : nullptr;
}

RpMaterial* RpMaterialSetColor(RpMaterial* material, const RwRGBA* color) {
  if (material == nullptr || color == nullptr) return nullptr;
  material->color = *color;
  return material;
}

const RwSurfaceProperties* RpMaterialGetSurfaceProperties(const RpMaterial* material) {
  return material != nullptr ? &material->surfaceProps : nullptr;
}

RpMaterial* RpMaterialSetSurfaceProperties(RpMaterial* material, const RwSurfaceProperties* surface) {
  if (material == nullptr || surface == nullptr) return nullptr;
  material->surfaceProps = *surface;
  return material;
}

// ===================== Geometries

RpGeometry* RpGeometryCreate(RwInt32 numVertices, RwInt32 numTriangles, RwUInt32 flags) {
  // Triangles store 16-bit vertex indices, which reach 0 to 65535, hence at most 65536 vertices.
  if (numVertices < 0 || numVertices > 65536 || numTriangles < 0) return nullptr;
  RpGeometry* g = NewRecord();
  if (g == nullptr) return nullptr;
  // The set count is kept in numTexCoordSets, so its byte is stripped from the stored flags.
  g->flags = flags & ~0x00FF0000u;
  g->numVertices = numVertices;
  g->numTriangles = numTriangles;
  g->numTexCoordSets = TexSetsOf(flags);
  g->shared = static_cast<RpGeometryShared*>(RwCalloc(1, sizeof(RpGeometryShared), kRpHintGeometry));
  bool ok = g->shared != nullptr;
  if (ok) {
    RpGeometryShared* s = g->shared;
    s->refCount = 1;
    s->triangles = Array<RpTriangle>(numTriangles, true, &ok);
    s->preLit = Array<RwRGBA>(numVertices, (flags & rpGEOMETRYPRELIT) != 0, &ok);
    s->texCoords[0] = Array<RwTexCoords>(numVertices, g->numTexCoordSets > 0, &ok);
    s->texCoords[1] = Array<RwTexCoords>(numVertices, g->numTexCoordSets > 1, &ok);
    s->verts = Array<RwV3d>(numVertices, true, &ok);
    s->normals = Array<RwV3d>(numVertices, (flags & rpGEOMETRYNORMALS) != 0, &ok);
    PointAtShared(g);
  }
  if (!ok) {
    // The arrays that did succeed are already in the shared block, and the failed ones are null
    // there, so the normal destroy path cleans up.
    RpGeometryDestroy(g);
    return nullptr;
  }
  return g;
}

RwBool RpGeometryDestroy(RpGeometry* geometry) {
  if (geometry == nullptr) return FALSE;
  if (--geometry->refCount > 0) return TRUE;
  RpGeometryPlugins().Destruct(geometry);
  // Each slot holds a reference of its own, so a material listed in two slots is released twice.
  for (RwInt32 i = 0; i < geometry->numMaterials; ++i) RpMaterialDestroy(geometry->materials[i]);
  RwFree(geometry->materials);
  SharedRelease(geometry->shared);
  RwFree(geometry);
  return TRUE;
}

RpGeometry* RpGeometryAddRef(RpGeometry* geometry) {
  if (geometry != nullptr) ++geometry->refCount;
  return geometry;
}

// Slots that shared one material share its copy too.
RpGeometry* RpGeometryCloneOwnMaterials(const RpGeometry* geometry) {
  if (geometry == nullptr) return nullptr;
  RpGeometry* g = NewRecord();
  if (g == nullptr) return nullptr;
  g->flags = geometry->flags;
  g->numTriangles = geometry->numTriangles;
  g->numVertices = geometry->numVertices;
  g->numTexCoordSets = geometry->numTexCoordSets;
  g->shared = geometry->shared;
  // Counted before anything below can fail, because the failure path's RpGeometryDestroy drops
  // this reference again.
  ++g->shared->refCount;
  PointAtShared(g);
  g->morphTarget.boundingSphere = geometry->morphTarget.boundingSphere;
  RpGeometryPlugins().Copy(g, geometry);
  for (RwInt32 i = 0; i < geometry->numMaterials; ++i) {
    RpMaterial* copy = nullptr;
    for (RwInt32 j = 0; j < i && copy == nullptr; ++j) {
      // Slots fill in order, so g->materials[j] already exists for j < i. A source list A, B, A
      // becomes A', B', A', the third slot finding its match at j = 0.
      if (geometry->materials[j] == geometry->materials[i]) copy = RpMaterialAddRef(g->materials[j]);
    }
    if (copy == nullptr) copy = RpMaterialClone(geometry->materials[i]);
    bool added = copy != nullptr && RpGeometryAddMaterial(g, copy) >= 0;
    RpMaterialDestroy(copy);  // the geometry holds its own reference
    if (!added) {
      RpGeometryDestroy(g);
      return nullptr;
    }
  }
  return g;
}

// Returns the new slot's index, or -1 with the list unchanged. The list takes its own reference,
// so the caller must still release the one it holds.
RwInt32 RpGeometryAddMaterial(RpGeometry* geometry, RpMaterial* material) {
  if (geometry == nullptr || material == nullptr || geometry->numMaterials >= 0xFFFF) return -1;
  size_t bytes = sizeof(RpMaterial*) * size_t(geometry->numMaterials + 1);
  // The result goes to a temporary first, since a failed reallocation leaves the old list valid
  // and still owned.
  void* p = RwRealloc(geometry->materials, bytes, rwMEMHINTDUR_EVENT | rwID_MATLIST);
  if (p == nullptr) return -1;
  geometry->materials = static_cast<RpMaterial**>(p);
  geometry->materials[geometry->numMaterials] = RpMaterialAddRef(material);
  return geometry->numMaterials++;
}

RwInt32 RpGeometryGetNumMaterials(const RpGeometry* geometry) {
  return geometry != nullptr ? geometry->numMaterials : 0;
}

RpMaterial* RpGeometryGetMaterial(const RpGeometry* geometry, RwInt32 index) {
  if (geometry == nullptr || index < 0 || index >= geometry->numMaterials) return nullptr;
  return geometry->materials[index];
}

// A null from the callback ends the walk early, yet the geometry is still returned; null comes
// back just for a null argument.
RpGeometry* RpGeometryForAllMaterials(RpGeometry* geometry, RpMaterialCallBack cb, void* data) {
  if (geometry == nullptr || cb == nullptr) return nullptr;
  for (RwInt32 i = 0; i < geometry->numMaterials; ++i) {
    if (cb(geometry->materials[i], data) == nullptr) break;
  }
  return geometry;
}

RwInt32 RpGeometryGetNumMorphTargets(const RpGeometry* geometry) {
  return geometry != nullptr ? 1 : 0;
}

RpMorphTarget* RpGeometryGetMorphTarget(RpGeometry* geometry, RwInt32 index) {
  return geometry != nullptr && index == 0 ? &geometry->morphTarget : nullptr;
}

RwUInt32 RpGeometryGetFlags(const RpGeometry* geometry) {
  return geometry != nullptr ? geometry->flags : 0;
}

const RwSphere* RpMorphTargetGetBoundingSphere(const RpMorphTarget* target) {
  return target != nullptr ? &target->boundingSphere : nullptr;
}

RpMorphTarget* RpMorphTargetSetBoundingSphere(RpMorphTarget* target, const RwSphere* sphere) {
  if (target == nullptr || sphere == nullptr) return nullptr;
  target->boundingSphere = *sphere;
  return target;
}

// Centres the sphere on the vertices' bounding box and reaches to the farthest vertex, so it
// encloses them all but need not be the smallest. Vertices (0,0,0) and (2,0,0) give centre (1,0,0)
// and radius 1. No vertices give a zero sphere, and the target itself is not updated.
RwSphere* RpMorphTargetCalcBoundingSphere(const RpMorphTarget* target, RwSphere* sphere) {
  if (target == nullptr || sphere == nullptr) return nullptr;
  *sphere = {{0, 0, 0}, 0};
  const RpGeometry* g = target->parentGeom;
  if (target->verts == nullptr || g == nullptr || g->numVertices == 0) return sphere;
  // Seeding from the first vertex, not from zero, keeps the origin out of the box.
  RwV3d lo = target->verts[0], hi = lo;
  for (RwInt32 i = 1; i < g->numVertices; ++i) {
    const RwV3d& v = target->verts[i];
    lo = {v.x < lo.x ? v.x : lo.x, v.y < lo.y ? v.y : lo.y, v.z < lo.z ? v.z : lo.z};
    hi = {v.x > hi.x ? v.x : hi.x, v.y > hi.y ? v.y : hi.y, v.z > hi.z ? v.z : hi.z};
  }
  RwV3d c = {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
  // Squared distances are compared, so one square root at the end is enough.
  RwReal r2 = 0;
  for (RwInt32 i = 0; i < g->numVertices; ++i) {
    RwV3d d = {target->verts[i].x - c.x, target->verts[i].y - c.y, target->verts[i].z - c.z};
    RwReal l = d.x * d.x + d.y * d.y + d.z * d.z;
    if (l > r2) r2 = l;
  }
  sphere->center = c;
  sphere->radius = __builtin_sqrtf(r2);
  return sphere;
}

// Skins on geometries, the skinned atomic's hierarchy and the skinning of its vertices.
#include "Platform/RpSkin/RpSkin.h"

#include <cstring>

#include "Platform/RpWorld/RpWorldList.h"
#include "Platform/Rw/RwMatrix.h"
#include "Platform/Rw/RwMemory.h"

namespace {

// Keeps a skin pointer in each geometry and a hierarchy pointer with a type in each atomic, both
// as plugin data reached through the two offsets that RpSkinPluginRegister obtains. RpSkinCreate
// makes a skin, clones of the geometry share it by reference count, and the last release frees it.
// Atomics with a hierarchy are listed in gPosed, so that a destroyed hierarchy can be taken off
// them. Deforming multiplies the skin's matrices by the hierarchy's and blends each vertex from
// the results. Registration has to come first: until then the offsets are negative and the public
// functions return null, zero or false.
constexpr RwUInt32 kHint = rwMEMHINTDUR_EVENT | rwID_GEOMETRY;  // the skin is its geometry's data
RwInt32 gGeometryOffset = -1;
RwInt32 gAtomicOffset = -1;
RpList<RpAtomic> gPosed = {};  // atomics with a hierarchy, cleared when it is destroyed

struct AtomicData {
  RpHAnimHierarchy* hierarchy;
  RwInt32 type;
};

// Returns a reference, so callers can replace the pointer as well as read it. Nothing is tested
// here: the geometry must not be null and gGeometryOffset must already be valid.
RpSkin*& SkinOf(const RpGeometry* g) {
  return *reinterpret_cast<RpSkin**>(reinterpret_cast<RwUInt8*>(const_cast<RpGeometry*>(g)) +
                                     gGeometryOffset);
}

// Null for a null atomic or before registration; the public atomic functions rest their own checks
// on this.
AtomicData* DataOf(const RpAtomic* a) {
  if (a == nullptr || gAtomicOffset < 0) return nullptr;
  return reinterpret_cast<AtomicData*>(reinterpret_cast<RwUInt8*>(const_cast<RpAtomic*>(a)) + gAtomicOffset);
}

// Whoever drops a reference must also overwrite its pointer, since the block may be gone
// afterwards. With two clones the count goes 2, 1, 0 and only the second call frees.
void SkinRelease(RpSkin* skin) {
  if (skin == nullptr || --skin->refCount > 0) return;
  RwFree(skin);
}

void* GeometryDestruct(void* object, RwInt32 offset, RwInt32) {
  RpSkin*& skin = *reinterpret_cast<RpSkin**>(static_cast<RwUInt8*>(object) + offset);
  SkinRelease(skin);
  skin = nullptr;
  return object;
}

// Clones share the skin: it is read-only once made.
void* GeometryCopy(void* dst, const void* src, RwInt32 offset, RwInt32) {
  RpSkin* s = *reinterpret_cast<RpSkin* const*>(static_cast<const RwUInt8*>(src) + offset);
  if (s != nullptr) ++s->refCount;
  *reinterpret_cast<RpSkin**>(static_cast<RwUInt8*>(dst) + offset) = s;
  return dst;
}

// Removal from gPosed depends on the hierarchy still being set, so the pointer is cleared last. A
// second call finds null and does nothing to the list.
void Unpose(RpAtomic* atomic) {
  AtomicData* d = DataOf(atomic);
  if (d->hierarchy != nullptr) gPosed.Remove(atomic);
  d->hierarchy = nullptr;
}

// A destroyed atomic must leave gPosed, or HierarchyDestroyed would later follow a pointer to
// freed memory.
void* AtomicDestruct(void* object, RwInt32, RwInt32) {
  Unpose(static_cast<RpAtomic*>(object));
  return object;
}

// The hierarchy goes through the setter instead of being copied as a pointer, because the clone
// needs its own entry in gPosed.
void* AtomicCopy(void* dst, const void* src, RwInt32, RwInt32) {
  const AtomicData* s = DataOf(static_cast<const RpAtomic*>(src));
  DataOf(static_cast<RpAtomic*>(dst))->type = s->type;
  RpSkinAtomicSetHAnimHierarchy(static_cast<RpAtomic*>(dst), s->hierarchy);
  return dst;
}

void HierarchyDestroyed(RpHAnimHierarchy* hierarchy) {
  // Runs from the end because Unpose removes entries from the list being walked; going forward
  // could step over the entry that follows a removed one.
  for (RwInt32 i = gPosed.count - 1; i >= 0; --i) {
    RpAtomic* a = gPosed.items[i];
    if (DataOf(a)->hierarchy == hierarchy) Unpose(a);
  }
}

}  // namespace

RwInt32 RpSkinStreamRegister();

bool RpSkinPluginRegister() {
  // An offset that already exists is looked up before anything is registered, so a repeated call
  // reuses it. The stream functions are added only together with a new geometry plugin.
  if (gGeometryOffset < 0) gGeometryOffset = RpGeometryGetPluginOffset(rwID_SKINPLUGIN);
  if (gGeometryOffset < 0) {
    gGeometryOffset =
        RpGeometryRegisterPlugin(sizeof(RpSkin*), rwID_SKINPLUGIN, nullptr, GeometryDestruct, GeometryCopy);
    if (gGeometryOffset >= 0) RpSkinStreamRegister();
  }
  if (gAtomicOffset < 0) gAtomicOffset = RpAtomicGetPluginOffset(rwID_SKINPLUGIN);
  if (gAtomicOffset < 0)
    gAtomicOffset =
        RpAtomicRegisterPlugin(sizeof(AtomicData), rwID_SKINPLUGIN, nullptr, AtomicDestruct, AtomicCopy);
  RpHAnimHierarchyDestroyHookSet(HierarchyDestroyed);
  return gGeometryOffset >= 0 && gAtomicOffset >= 0;
}

RpSkin* RpSkinGeometryGetSkin(const RpGeometry* geometry) {
  return geometry != nullptr && gGeometryOffset >= 0 ? SkinOf(geometry) : nullptr;
}

RpSkin* RpSkinCreate(RpGeometry* geometry, RwInt32 numBones) {
  // A vertex stores each bone index in one byte, so 256 bones, numbered 0 to 255, is the most it
  // can address.
  if (geometry == nullptr || gGeometryOffset < 0 || numBones <= 0 || numBones > 256) return nullptr;
  size_t n = size_t(geometry->numVertices);
  // One block holds the RpSkin and its arrays, so a single RwFree releases everything. Offsets are
  // rounded up to 16. With 8-byte pointers the struct's 56 bytes become 64; 20 used-bone bytes end
  // at 84, so the matrices start at 96. Their 20 x 64 bytes put the indices at 1376, and with 100
  // vertices the weights start at 1776 and the block is 3376 bytes.
  size_t used = (sizeof(RpSkin) + 15) & ~size_t(15);
  size_t matrices = (used + size_t(numBones) + 15) & ~size_t(15);
  size_t indices = matrices + sizeof(RwMatrix) * size_t(numBones);
  size_t weights = indices + sizeof(RwUInt32) * n;
  RwUInt8* block = static_cast<RwUInt8*>(RwCalloc(1, weights + sizeof(RwMatrixWeights) * n, kHint));
  if (block == nullptr) return nullptr;
  RpSkin* skin = reinterpret_cast<RpSkin*>(block);
  skin->numBones = numBones;
  skin->numVertices = geometry->numVertices;
  skin->usedBones = block + used;
  skin->skinToBoneMatrices = reinterpret_cast<RwMatrix*>(block + matrices);
  skin->vertexBoneIndices = reinterpret_cast<RwUInt32*>(block + indices);
  skin->vertexBoneWeights = reinterpret_cast<RwMatrixWeights*>(block + weights);
  skin->maxWeightsPerVertex = 4;
  skin->refCount = 1;
  for (RwInt32 b = 0; b < numBones; ++b) RwMatrixSetIdentity(&skin->skinToBoneMatrices[b]);
  // The old skin is let go only after the new one exists, so a failed allocation leaves the
  // geometry as it was. Clones that share the old skin keep it.
  SkinRelease(SkinOf(geometry));
  SkinOf(geometry) = skin;
  return skin;
}

RwInt32 RpSkinGetNumBones(const RpSkin* skin) {
  return skin != nullptr ? skin->numBones : 0;
}
const RwUInt32* RpSkinGetVertexBoneIndices(const RpSkin* skin) {
  return skin != nullptr ? skin->vertexBoneIndices : nullptr;
}
const RwMatrixWeights* RpSkinGetVertexBoneWeights(const RpSkin* skin) {
  return skin != nullptr ? skin->vertexBoneWeights : nullptr;
}
const RwMatrix* RpSkinGetSkinToBoneMatrices(const RpSkin* skin) {
  return skin != nullptr ? skin->skinToBoneMatrices : nullptr;
}

RwInt32 RpSkinGetMaxBoneIndex(const RpSkin* skin) {
  RwInt32 top = -1;
  // All four index bytes count, even where the weight is zero. The word 0x00030201 holds 1, 2, 3
  // and 0 and gives 3. A null skin gives -1.
  for (RwInt32 v = 0; skin != nullptr && v < skin->numVertices; ++v) {
    for (RwInt32 k = 0; k < 4; ++k) {
      RwInt32 b = RwInt32((skin->vertexBoneIndices[v] >> (8 * k)) & 0xFF);
      if (b > top) top = b;
    }
  }
  return top;
}

RpAtomic* RpSkinAtomicSetHAnimHierarchy(RpAtomic* atomic, RpHAnimHierarchy* hierarchy) {
  AtomicData* d = DataOf(atomic);
  if (d == nullptr) return nullptr;
  RpSkin* skin = RpSkinGeometryGetSkin(atomic->geometry);
  // Node numbers run from 0 to numNodes - 1, so a largest index equal to numNodes is already too
  // high. A refusal leaves the previous hierarchy in place.
  if (hierarchy != nullptr && skin != nullptr && RpSkinGetMaxBoneIndex(skin) >= hierarchy->numNodes)
    return nullptr;
  // Only an atomic without a hierarchy is added to the list; swapping one hierarchy for another
  // keeps the single entry it has.
  if (hierarchy != nullptr && d->hierarchy == nullptr && !gPosed.Add(atomic, kHint)) return nullptr;
  if (hierarchy == nullptr) Unpose(atomic);
  d->hierarchy = hierarchy;
  return atomic;
}

RpHAnimHierarchy* RpSkinAtomicGetHAnimHierarchy(const RpAtomic* atomic) {
  AtomicData* d = DataOf(atomic);
  return d != nullptr ? d->hierarchy : nullptr;
}

RpAtomic* RpSkinAtomicSetType(RpAtomic* atomic, RwInt32 type) {
  AtomicData* d = DataOf(atomic);
  // Any other value is refused and the stored type stays.
  if (d == nullptr || (type != rpNASKINTYPE && type != rpSKINTYPEGENERIC)) return nullptr;
  d->type = type;
  return atomic;
}

RwInt32 RpSkinAtomicGetType(const RpAtomic* atomic) {
  AtomicData* d = DataOf(atomic);
  return d != nullptr ? d->type : rpNASKINTYPE;
}

// Each bone's skin-to-bone times bone matrix once, then four weighted transforms per vertex.
bool RpSkinAtomicDeform(const RpAtomic* atomic, RwV3d* positions, RwV3d* normals) {
  return atomic != nullptr &&
         RpSkinGeometryDeform(atomic->geometry, RpSkinAtomicGetHAnimHierarchy(atomic), positions, normals);
}

bool RpSkinGeometryDeform(const RpGeometry* g, const RpHAnimHierarchy* h, RwV3d* positions, RwV3d* normals) {
  RpSkin* skin = RpSkinGeometryGetSkin(g);
  // The skin's arrays were sized for the vertex count at its creation, so a geometry with a
  // different count must not be used to index them.
  if (skin == nullptr || h == nullptr || skin->numVertices != g->numVertices ||
      g->morphTarget.verts == nullptr)
    return false;
  // Shared by all calls, so two deformations must not overlap. Its size matches the bone limit in
  // RpSkinCreate.
  static RwMatrix bones[256];
  RwInt32 n = skin->numBones < h->numNodes ? skin->numBones : h->numNodes;
  for (RwInt32 b = 0; b < n; ++b)
    RwMatrixMultiply(&bones[b], &skin->skinToBoneMatrices[b], &h->pMatrixArray[b]);
  const RwV3d* verts = g->morphTarget.verts;
  const RwV3d* norms = g->morphTarget.normals;
  for (RwInt32 v = 0; v < g->numVertices; ++v) {
    const RwReal* w = &skin->vertexBoneWeights[v].w0;
    RwV3d p = {0, 0, 0}, q = {0, 0, 0};
    for (RwInt32 k = 0; k < 4; ++k) {
      if (w[k] == 0.0f) continue;
      RwInt32 b = RwInt32((skin->vertexBoneIndices[v] >> (8 * k)) & 0xFF);
      // Bones past the shorter of the two lists have no matrix this time. Their share is dropped
      // and the remaining weights are not scaled up.
      if (b >= n) continue;
      const RwMatrix& m = bones[b];
      const RwV3d& s = verts[v];
      // Each bone moves the bind position on its own and the results are averaged by weight. If
      // two bones with weights 0.75 and 0.25 take x to 2 and 6, the sum is 1.5 + 1.5 = 3.
      p.x += w[k] * (s.x * m.right.x + s.y * m.up.x + s.z * m.at.x + m.pos.x);
      p.y += w[k] * (s.x * m.right.y + s.y * m.up.y + s.z * m.at.y + m.pos.y);
      p.z += w[k] * (s.x * m.right.z + s.y * m.up.z + s.z * m.at.z + m.pos.z);
      if (normals != nullptr && norms != nullptr) {
        const RwV3d& t = norms[v];
        // The sum is not brought back to unit length: two unit normals at right angles, weighted
        // half each, give a length of about 0.71.
        q.x += w[k] * (t.x * m.right.x + t.y * m.up.x + t.z * m.at.x);
        q.y += w[k] * (t.x * m.right.y + t.y * m.up.y + t.z * m.at.y);
        q.z += w[k] * (t.x * m.right.z + t.y * m.up.z + t.z * m.at.z);
      }
    }
    positions[v] = p;
    // A geometry without normals still fills the caller's array, with zero vectors. Both output
    // arrays need room for numVertices entries.
    if (normals != nullptr) normals[v] = q;
  }
  return true;
}

// Writing clumps, lone atomics, geometries, materials and textures in the layout the readers take:
// version 3.7 Structs, frames depth-first (parents first, siblings in order), each geometry once
// in the geometry list (atomic order, level-of-detail geometries after their atomic's own).
#include <cstring>

#include "Platform/RpLODAtomic/RpLODAtomic.h"
#include "Platform/RpWorld/RpWorldList.h"
#include "Platform/RpWorld/RpWorldLocal.h"

namespace {

// Writes scene objects as length-prefixed chunks in one forward pass. Because a header carries its
// length ahead of the body, a size function counts the same fields its writer puts out, and the
// two must be changed together or the reader's budgets no longer match. For a clump, Collect first
// lists the frames and geometries, and their positions become the indices that atomics, lights and
// plugin chunks name. Failures gather in out.ok, and the clump and atomic entry points return null
// when it is false.
constexpr RwUInt32 kTempHint = rwMEMHINTDUR_FUNCTION | rwID_CLUMP;

// Counts the terminating zero and rounds up to a multiple of 4: 3 characters take 4 bytes, 4
// characters take 8.
RwUInt32 StringBody(const RwChar* s) {
  return (RwUInt32(std::strlen(s)) + 1 + 3) & ~3u;
}

void WriteString(RpOut& out, const RwChar* s) {
  RwUInt32 n = StringBody(s), len = RwUInt32(std::strlen(s));
  RpOutHeader(out, rwID_STRING, n);
  RpOutBytes(out, s, len);
  // The padding, terminator included, is 1 to 4 bytes, so four zeros are enough.
  const RwUInt8 zeros[4] = {0, 0, 0, 0};
  RpOutBytes(out, zeros, n - len);
}

// The size functions ending in Body leave out the object's own header; wrapping one in this adds
// it.
RwUInt32 Chunk(RwUInt32 body) {
  return 12 + body;
}

// ===================== Materials and geometries

RwUInt32 MaterialBody(const RpMaterial* m) {
  RwUInt32 n = Chunk(28) + Chunk(RpMaterialPlugins().StreamSize(m));
  // The texture's size already includes its header, so it is added without Chunk.
  return m->texture != nullptr ? n + RpTextureStreamGetSize(m->texture) : n;
}

void WriteMaterial(RpOut& out, const RpMaterial* m) {
  RpOutHeader(out, rwID_MATERIAL, MaterialBody(m));
  RpOutHeader(out, rwID_STRUCT, 28);
  RpOutU32(out, 0);
  RpOutBytes(out, &m->color, 4);
  RpOutU32(out, 0);
  RpOutU32(out, m->texture != nullptr ? 1 : 0);
  RpOutF32(out, m->surfaceProps.ambient);
  RpOutF32(out, m->surfaceProps.specular);
  RpOutF32(out, m->surfaceProps.diffuse);
  if (m->texture != nullptr) RpTextureStreamWrite(out, m->texture);
  RpOutHeader(out, rwID_EXTENSION, RpMaterialPlugins().StreamSize(m));
  // The hooks write straight to the stream, so they are held back after a failure, and what they
  // write must match the StreamSize given in the header.
  if (out.ok && !RpMaterialPlugins().StreamWrite(out.stream, m)) out.ok = false;
}

// -1 for a material's first slot, else the first slot that holds it.
RwInt32 FirstSlot(const RpGeometry* g, RwInt32 i) {
  // For materials A, B, A the slots give -1, -1, 0: the third reuses slot 0 and only two materials
  // are written.
  for (RwInt32 j = 0; j < i; ++j) {
    if (g->materials[j] == g->materials[i]) return j;
  }
  return -1;
}

RwUInt32 MaterialListBody(const RpGeometry* g) {
  RwUInt32 n = Chunk(4 + 4 * RwUInt32(g->numMaterials));
  for (RwInt32 i = 0; i < g->numMaterials; ++i) {
    if (FirstSlot(g, i) < 0) n += Chunk(MaterialBody(g->materials[i]));
  }
  return n;
}

void WriteMaterialList(RpOut& out, const RpGeometry* g) {
  RpOutHeader(out, rwID_MATLIST, MaterialListBody(g));
  RpOutHeader(out, rwID_STRUCT, 4 + 4 * RwUInt32(g->numMaterials));
  RpOutU32(out, RwUInt32(g->numMaterials));
  for (RwInt32 i = 0; i < g->numMaterials; ++i) RpOutU32(out, RwUInt32(FirstSlot(g, i)));
  for (RwInt32 i = 0; i < g->numMaterials; ++i) {
    if (FirstSlot(g, i) < 0) WriteMaterial(out, g->materials[i]);
  }
}

// Four words, then 4 bytes per vertex for prelit colours, 8 per vertex and texture coordinate set,
// and 8 per triangle; after these 24 for the sphere and two words, and 12 per vertex each for
// positions and normals. With 4 vertices, 2 triangles, one set and normals but no prelit colours:
// 16 + 32 + 16 + 24 + 48 + 48 = 184.
RwUInt32 GeometryStruct(const RpGeometry* g) {
  RwUInt32 n = RwUInt32(g->numVertices), t = RwUInt32(g->numTriangles);
  RwUInt32 size = 16 + (g->preLitLum != nullptr ? 4 * n : 0) + 8 * n * RwUInt32(g->numTexCoordSets) + 8 * t;
  return size + 24 + 12 * n + (g->morphTarget.normals != nullptr ? 12 * n : 0);
}

void WriteV3ds(RpOut& out, const RwV3d* v, RwInt32 n) {
  for (RwInt32 i = 0; i < n; ++i) {
    RpOutF32(out, v[i].x);
    RpOutF32(out, v[i].y);
    RpOutF32(out, v[i].z);
  }
}

void WriteGeometryStruct(RpOut& out, const RpGeometry* g) {
  RpOutHeader(out, rwID_STRUCT, GeometryStruct(g));
  // The two flags are rebuilt from the arrays actually present, so they agree with the blocks
  // written below whatever g->flags says.
  RwUInt32 flags = (g->flags & ~(rpGEOMETRYPRELIT | rpGEOMETRYNORMALS)) |
                   (g->preLitLum != nullptr ? RwUInt32(rpGEOMETRYPRELIT) : 0u) |
                   (g->morphTarget.normals != nullptr ? RwUInt32(rpGEOMETRYNORMALS) : 0u);
  // The shift binds tighter than the or, so the set count lands from bit 16 up: 2 sets add
  // 0x20000.
  RpOutU32(out, flags | RwUInt32(g->numTexCoordSets) << 16);
  RpOutU32(out, RwUInt32(g->numTriangles));
  RpOutU32(out, RwUInt32(g->numVertices));
  RpOutU32(out, 1);
  if (g->preLitLum != nullptr) RpOutBytes(out, g->preLitLum, 4u * RwUInt32(g->numVertices));
  for (RwInt32 s = 0; s < g->numTexCoordSets; ++s) {
    for (RwInt32 v = 0; v < g->numVertices; ++v) {
      RpOutF32(out, g->texCoords[s][v].u);
      RpOutF32(out, g->texCoords[s][v].v);
    }
  }
  for (RwInt32 t = 0; t < g->numTriangles; ++t) {
    const RpTriangle& tri = g->triangles[t];
    // The stream order is second vertex, first vertex, material, third vertex: vertices 5, 6, 7
    // with material 2 become 6, 5, 2, 7.
    RwUInt16 s[4] = {tri.vertIndex[1], tri.vertIndex[0], tri.matIndex, tri.vertIndex[2]};
    RwUInt8 b[8];
    // Low byte first whatever the host's byte order: 0x0102 goes out as 02 01.
    for (int i = 0; i < 4; ++i) b[2 * i] = RwUInt8(s[i]), b[2 * i + 1] = RwUInt8(s[i] >> 8);
    RpOutBytes(out, b, 8);
  }
  const RwSphere& sphere = g->morphTarget.boundingSphere;
  RpOutF32(out, sphere.center.x);
  RpOutF32(out, sphere.center.y);
  RpOutF32(out, sphere.center.z);
  RpOutF32(out, sphere.radius);
  RpOutU32(out, 1);
  RpOutU32(out, g->morphTarget.normals != nullptr ? 1 : 0);
  WriteV3ds(out, g->morphTarget.verts, g->numVertices);
  if (g->morphTarget.normals != nullptr) WriteV3ds(out, g->morphTarget.normals, g->numVertices);
}

// ===================== Clumps

struct Lists {
  RpList<RwFrame> frames;
  RpList<RpGeometry> geometries;
  bool ok;
};

// Listing a parent before its children gives it the lower index, the order ReadFrameStruct insists
// on.
void CollectFrames(RwFrame* f, Lists& l) {
  if (!l.frames.Add(f, kTempHint)) l.ok = false;
  for (RwFrame* c = f->child; c != nullptr; c = c->next) CollectFrames(c, l);
}

RwInt32 IndexOf(const RpList<RwFrame>& frames, const RwFrame* f) {
  for (RwInt32 i = 0; i < frames.count; ++i) {
    if (frames.items[i] == f) return i;
  }
  return -1;
}

void AddGeometry(Lists& l, RpGeometry* g) {
  if (g == nullptr) return;
  // Compared by pointer, so atomics sharing a geometry share one entry and one index.
  for (RwInt32 i = 0; i < l.geometries.count; ++i) {
    if (l.geometries.items[i] == g) return;
  }
  if (!l.geometries.Add(g, kTempHint)) l.ok = false;
}

RwInt32 GeometryIndex(const Lists& l, const RpGeometry* g) {
  for (RwInt32 i = 0; i < l.geometries.count; ++i) {
    if (l.geometries.items[i] == g) return i;
  }
  return -1;
}

bool Collect(RpClump* clump, Lists& l) {
  // Emptied before the first early return, so callers can free the lists whatever the result.
  l = {{}, {}, true};
  RwFrame* root = clump->object.frame;
  if (root == nullptr) return false;
  CollectFrames(root, l);
  for (RpAtomic* a = clump->atomics; a != nullptr; a = a->next) {
    // An atomic outside the frame tree or without geometry would have no valid index, so the whole
    // clump is refused before anything is written.
    if (IndexOf(l.frames, a->object.frame) < 0 || a->geometry == nullptr) return false;
    AddGeometry(l, a->geometry);
    // Level geometries are listed too, because the level-of-detail plugin chunk names them by
    // their index in this list.
    for (RwInt32 k = 0; k < RpLODAtomicGetNumLevels(a); ++k) AddGeometry(l, RpLODAtomicGetGeometry(a, k));
  }
  for (RwInt32 i = 0; i < clump->numLights; ++i) {
    if (IndexOf(l.frames, clump->lights[i]->object.frame) < 0) return false;
  }
  return l.ok;
}

RwUInt32 FrameListBody(const Lists& l) {
  RwUInt32 n = Chunk(4 + 56 * RwUInt32(l.frames.count));
  for (RwInt32 i = 0; i < l.frames.count; ++i) n += Chunk(RwFrameStreamGetPluginsSize(l.frames.items[i]));
  return n;
}

void WriteFrameList(RpOut& out, const Lists& l) {
  RpOutHeader(out, rwID_FRAMELIST, FrameListBody(l));
  RpOutHeader(out, rwID_STRUCT, 4 + 56 * RwUInt32(l.frames.count));
  RpOutU32(out, RwUInt32(l.frames.count));
  for (RwInt32 i = 0; i < l.frames.count; ++i) {
    const RwMatrix& m = l.frames.items[i]->modelling;
    WriteV3ds(out, &m.right, 1);
    WriteV3ds(out, &m.up, 1);
    WriteV3ds(out, &m.at, 1);
    WriteV3ds(out, &m.pos, 1);
    // The root is written as -1 even if it hangs from a frame outside the clump; the other frames
    // have their parent in the list.
    RpOutU32(out, RwUInt32(i == 0 ? -1 : IndexOf(l.frames, l.frames.items[i]->parent)));
    RpOutU32(out, 0);
  }
  for (RwInt32 i = 0; i < l.frames.count; ++i) {
    RpOutHeader(out, rwID_EXTENSION, RwFrameStreamGetPluginsSize(l.frames.items[i]));
    if (out.ok && !RwFrameStreamWritePlugins(out.stream, l.frames.items[i])) out.ok = false;
  }
}

RwUInt32 GeometryListBody(const Lists& l) {
  RwUInt32 n = Chunk(4);
  for (RwInt32 i = 0; i < l.geometries.count; ++i) n += Chunk(RpGeometryStreamGetSize(l.geometries.items[i]));
  return n;
}

RwUInt32 AtomicBody(const RpAtomic* a, bool nested) {
  RwUInt32 n = Chunk(16) + Chunk(RpAtomicPlugins().StreamSize(a));
  return nested ? n + Chunk(RpGeometryStreamGetSize(a->geometry)) : n;
}

// When nested, the geometry goes between the Struct and the extension, where
// RpAtomicStreamReadBody looks for it.
void WriteAtomic(RpOut& out, const RpAtomic* a, RwInt32 frame, RwInt32 geometry, bool nested) {
  RpOutHeader(out, rwID_ATOMIC, AtomicBody(a, nested));
  RpOutHeader(out, rwID_STRUCT, 16);
  RpOutU32(out, RwUInt32(frame));
  RpOutU32(out, RwUInt32(geometry));
  RpOutU32(out, a->flags);
  RpOutU32(out, 0);
  if (nested) RpGeometryStreamWrite(out, a->geometry);
  RpOutHeader(out, rwID_EXTENSION, RpAtomicPlugins().StreamSize(a));
  if (out.ok && !RpAtomicPlugins().StreamWrite(out.stream, a)) out.ok = false;
}

// The Struct with the frame index precedes the light chunk and is not part of it; ClumpBody counts
// it separately.
RwUInt32 LightBody(const RpLight* light) {
  return Chunk(24) + Chunk(RpLightPlugins().StreamSize(light));
}

void WriteLight(RpOut& out, const RpLight* light, RwInt32 frame) {
  RpOutHeader(out, rwID_STRUCT, 4);
  RpOutU32(out, RwUInt32(frame));
  RpOutHeader(out, rwID_LIGHT, LightBody(light));
  RpOutHeader(out, rwID_STRUCT, 24);
  RpOutF32(out, light->radius);
  RpOutF32(out, light->color.red);
  RpOutF32(out, light->color.green);
  RpOutF32(out, light->color.blue);
  RpOutF32(out, light->minusCosAngle);
  // Flags are cut to 16 bits so they cannot spill into the type above: type 128 with flags 1 gives
  // 0x00800001.
  RpOutU32(out, (light->flags & 0xFFFFu) | RwUInt32(light->type) << 16);
  RpOutHeader(out, rwID_EXTENSION, RpLightPlugins().StreamSize(light));
  if (out.ok && !RpLightPlugins().StreamWrite(out.stream, light)) out.ok = false;
}

RwUInt32 ClumpBody(RpClump* clump, const Lists& l) {
  RwUInt32 n = Chunk(12) + Chunk(FrameListBody(l)) + Chunk(GeometryListBody(l));
  for (const RpAtomic* a = clump->atomics; a != nullptr; a = a->next) n += Chunk(AtomicBody(a, false));
  for (RwInt32 i = 0; i < clump->numLights; ++i) n += Chunk(4) + Chunk(LightBody(clump->lights[i]));
  return n + Chunk(RpClumpPlugins().StreamSize(clump));
}

void WriteClump(RpOut& out, RpClump* clump, const Lists& l) {
  RpOutHeader(out, rwID_CLUMP, ClumpBody(clump, l));
  RpOutHeader(out, rwID_STRUCT, 12);
  RpOutU32(out, RwUInt32(RpClumpGetNumAtomics(clump)));
  RpOutU32(out, RwUInt32(clump->numLights));
  RpOutU32(out, 0);
  WriteFrameList(out, l);
  RpOutHeader(out, rwID_GEOMETRYLIST, GeometryListBody(l));
  RpOutHeader(out, rwID_STRUCT, 4);
  RpOutU32(out, RwUInt32(l.geometries.count));
  for (RwInt32 i = 0; i < l.geometries.count; ++i) RpGeometryStreamWrite(out, l.geometries.items[i]);
  for (const RpAtomic* a = clump->atomics; a != nullptr; a = a->next)
    WriteAtomic(out, a, IndexOf(l.frames, a->object.frame), GeometryIndex(l, a->geometry), false);
  for (RwInt32 i = 0; i < clump->numLights; ++i)
    WriteLight(out, clump->lights[i], IndexOf(l.frames, clump->lights[i]->object.frame));
  RpOutHeader(out, rwID_EXTENSION, RpClumpPlugins().StreamSize(clump));
  if (out.ok && !RpClumpPlugins().StreamWrite(out.stream, clump)) out.ok = false;
}

}  // namespace

// ===================== Shared pieces

RwUInt32 RpTextureStreamGetSize(const RwTexture* t) {
  // The outer Chunk is the texture's own header. A name of 4 characters and a mask name of 3 give
  // 12 + 16 + 20 + 16 + 12 = 76.
  return Chunk(Chunk(4) + Chunk(StringBody(RwTextureGetName(t))) +
               Chunk(StringBody(RwTextureGetMaskName(t))) + Chunk(0));
}

void RpTextureStreamWrite(RpOut& out, const RwTexture* t) {
  RpOutHeader(out, rwID_TEXTURE, RpTextureStreamGetSize(t) - 12);
  RpOutHeader(out, rwID_STRUCT, 4);
  RpOutU32(out, RwTextureGetFilterAddressing(t));
  WriteString(out, RwTextureGetName(t));
  WriteString(out, RwTextureGetMaskName(t));
  RpOutHeader(out, rwID_EXTENSION, 0);
}

// Unlike the texture's, this size leaves out the chunk's own header, so the sums for lists and
// nested geometry wrap it in Chunk.
RwUInt32 RpGeometryStreamGetSize(const RpGeometry* g) {
  return Chunk(GeometryStruct(g)) + Chunk(MaterialListBody(g)) + Chunk(RpGeometryPlugins().StreamSize(g));
}

void RpGeometryStreamWrite(RpOut& out, const RpGeometry* g) {
  RpOutHeader(out, rwID_GEOMETRY, RpGeometryStreamGetSize(g));
  WriteGeometryStruct(out, g);
  WriteMaterialList(out, g);
  RpOutHeader(out, rwID_EXTENSION, RpGeometryPlugins().StreamSize(g));
  if (out.ok && !RpGeometryPlugins().StreamWrite(out.stream, g)) out.ok = false;
}

// Gives the body without the clump's 12-byte header, and 0 for a null clump or one that Collect
// refuses.
RwUInt32 RpClumpStreamGetSize(RpClump* clump) {
  if (clump == nullptr) return 0;
  Lists l;
  bool ok = Collect(clump, l);
  RwUInt32 n = ok ? ClumpBody(clump, l) : 0;
  l.frames.Free();
  l.geometries.Free();
  return n;
}

// The level-of-detail chunk names geometries by their index in the list being written.
RpClump* RpClumpStreamWrite(RpClump* clump, RwStream* stream) {
  if (clump == nullptr || stream == nullptr) return nullptr;
  Lists l;
  // A refused clump starts with ok false, so nothing reaches the stream.
  RpOut out = {stream, Collect(clump, l)};
  // Plugin hooks reach the geometry list through the context while writing, so the old context is
  // put back before the lists are freed.
  RpReadContext saved = *RpReadContextGet();
  *RpReadContextGet() = {l.geometries.items, l.geometries.count};
  if (out.ok) WriteClump(out, clump, l);
  *RpReadContextGet() = saved;
  l.frames.Free();
  l.geometries.Free();
  return out.ok ? clump : nullptr;
}

RpAtomic* RpAtomicStreamWrite(RpAtomic* atomic, RwStream* stream) {
  if (atomic == nullptr || atomic->geometry == nullptr || stream == nullptr) return nullptr;
  RpOut out = {stream, true};
  RpReadContext saved = *RpReadContextGet();
  *RpReadContextGet() = {nullptr, 0};
  // Both indices are written as 0; the lone atomic reader ignores them and takes the nested
  // geometry.
  WriteAtomic(out, atomic, 0, 0, true);
  *RpReadContextGet() = saved;
  return out.ok ? atomic : nullptr;
}

// The terrain record and the module's renderer side, shared by its files.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"
#include "Source/Transform/Transform.h"

struct RpClump;
struct RpAtomic;
struct RpMaterial;
struct RwStream;

constexpr uint8_t TERRAIN_TYPE_ELEVMAP = 0;
constexpr uint8_t TERRAIN_TYPE_FREEFORM = 1;
constexpr uint32_t TERRAIN_ELEVMAP_HEAD_SIZE = 92;
constexpr uint32_t TERRAIN_FREEFORM_HEAD_SIZE = 68;

struct TerrainElevMapRec_ {
  uint32_t guidMapDiff;  // the land's texture, by its four-character name
  uint32_t guidMapDet;
  uint32_t guidMapWtr;  // the water's texture
  int32_t waterFlag;    // 1: draw the water
  RwRGBA waterColor;
  float waterline;
  RpMaterial* matLandPtr;
  RpMaterial* matWtrPtr;
  RpAtomic* landPtr;
  RpAtomic* waterPtr;
};

struct TerrainFreeformRec_ {
  int32_t atomicQty;
  RpAtomic** rwAtomicPtrArr;  // the sections in clump order
};

struct TerrainRec_ {
  VkeObjHdrRec_ objHdrRec;
  VkeTransformRec_ transformRec;  // bound to the clump's frame
  uint32_t guidState;             // the render-state bundle
  RpClump* rwClumpPtr;
  int32_t type;
  TerrainElevMapRec_ elevMap;
  TerrainFreeformRec_ freeform;
  int32_t sectionFill;  // sections taken from the clump so far
};

// The loaded terrain of that identifier, or null (also for a member of another kind).
TerrainRec_* TerrainGet(uint32_t guid);

// ===================== Renderer side (TerrainSys.Gcn.cpp)

// Reads the chunk header and the clump (which must fill the chunk); null when the header is not a
// clump's, the chunk runs past `left` bytes, or the clump cannot be read. *length is the chunk's.
RpClump* TerrainSysClumpRead(RwStream* stream, uint32_t left, uint32_t* length, const char** fault);
void TerrainSysClumpDestroy(RpClump* clump);
RwFrame* TerrainSysClumpFrame(RpClump* clump);
int32_t TerrainSysAtomicQty(RpClump* clump);
// Visits every atomic in clump order.
void TerrainSysAtomicsVisit(TerrainRec_* terrain, void (*visit)(TerrainRec_* terrain, RpAtomic* atomic));
// Every material of the atomic's geometry that has a texture, with the texture's name.
void TerrainSysTexturedMaterialsVisit(TerrainRec_* terrain, RpAtomic* atomic,
                                      void (*visit)(TerrainRec_*, RpAtomic*, RpMaterial*, const char* name));
void TerrainSysMaterialColorSet(RpMaterial* material, const RwRGBA* color);
bool TerrainSysWorldAdd(RpAtomic* atomic);
void TerrainSysWorldRemove(RpAtomic* atomic);
// The atomic's sphere in the world; null when it has none.
const RwSphere* TerrainSysWorldSphere(RpAtomic* atomic);
// Outside the current camera's frustum (false without a camera).
bool TerrainSysOutside(const RwSphere* sphere);
bool TerrainSysCameraCurrent();
void TerrainSysAtomicDraw(RpAtomic* atomic);
// The atomic's own-space radius, its sphere resynchronised first when stale.
float TerrainSysRadius(RpAtomic* atomic);
bool TerrainSysInstance(RpAtomic* atomic);
// Writes the clump to a renderer file stream opened for writing; false when it cannot open.
bool TerrainSysClumpWrite(RpClump* clump, const char* name);

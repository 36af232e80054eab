// Skinning: per-vertex bone indices and weights and the bones' skin-to-bone matrices on a
// geometry, and the hierarchy that poses a skinned atomic.
//
// A skinned vertex is sum over its four bones of weight x (vertex x skin-to-bone x bone), where
// bone is the hierarchy's world-space matrix of that node; normals alike, without translation.
#pragma once

#include "Platform/RpHAnim/RpHAnim.h"
#include "Platform/RpWorld/RpWorld.h"

constexpr RwUInt32 rwID_SKINPLUGIN = 0x116;

enum RpSkinType { rpNASKINTYPE = 0, rpSKINTYPEGENERIC = 1 };

struct RwMatrixWeights {
  RwReal w0, w1, w2, w3;
};

struct RpSkin {
  RwInt32 numBones;
  RwInt32 numUsedBones;
  RwUInt8* usedBones;
  RwInt32 maxWeightsPerVertex;
  RwInt32 numVertices;
  RwUInt32* vertexBoneIndices;  // four u8 per vertex, bone 0 in the low byte
  RwMatrixWeights* vertexBoneWeights;
  RwMatrix* skinToBoneMatrices;  // numBones, 64 bytes each
  RwInt32 refCount;              // geometries sharing it (clones)
};

RpSkin* RpSkinGeometryGetSkin(const RpGeometry* geometry);
// Gives the geometry a skin of its own (replacing any), zeroed, or null on failure.
RpSkin* RpSkinCreate(RpGeometry* geometry, RwInt32 numBones);
RwInt32 RpSkinGetNumBones(const RpSkin* skin);
const RwUInt32* RpSkinGetVertexBoneIndices(const RpSkin* skin);
const RwMatrixWeights* RpSkinGetVertexBoneWeights(const RpSkin* skin);
const RwMatrix* RpSkinGetSkinToBoneMatrices(const RpSkin* skin);
// The largest bone index a vertex uses, -1 without vertices.
RwInt32 RpSkinGetMaxBoneIndex(const RpSkin* skin);

// Fails when the hierarchy has fewer nodes than the skin uses bones.
RpAtomic* RpSkinAtomicSetHAnimHierarchy(RpAtomic* atomic, RpHAnimHierarchy* hierarchy);
RpHAnimHierarchy* RpSkinAtomicGetHAnimHierarchy(const RpAtomic* atomic);
RpAtomic* RpSkinAtomicSetType(RpAtomic* atomic, RwInt32 type);
RwInt32 RpSkinAtomicGetType(const RpAtomic* atomic);

// Skinned positions and normals of the atomic's geometry in world space (the bones are world
// space); false when the atomic is not posed by a hierarchy. normals may be null.
bool RpSkinAtomicDeform(const RpAtomic* atomic, RwV3d* positions, RwV3d* normals);
// The same for a given skinned geometry (a level of detail of the atomic) and hierarchy.
bool RpSkinGeometryDeform(const RpGeometry* geometry, const RpHAnimHierarchy* hierarchy, RwV3d* positions,
                          RwV3d* normals);

// Records shared inside the rig module.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"
#include "Source/Rig/Rig.h"

constexpr uint32_t RIG_IO_SIZE = 24;
constexpr uint32_t RIG_NODE_IO_SIZE = 56;
// Per node: its record, its hierarchy flags and its hierarchy id.
constexpr uint32_t RIG_NODE_BYTES = RIG_NODE_IO_SIZE + 8;
constexpr int32_t RIG_NAME_SIZE = 32;

struct RigNodeRec_ {
  char name[RIG_NAME_SIZE];  // NUL-terminated only when nameLen is below 32
  int32_t nodeId;
  int32_t parentId;
  RwV3d boneOffset;
  int32_t nodeMirrorId;
  int32_t nameLen;  // 0 to 32
};

struct RigObj_ {
  VkeObjHdrRec_ objHdrRec;
  int32_t nodeQty;
  RwV3d rootScale;
  RigNodeRec_* nodeArr;
  uint32_t* rigFlags;  // the renderer's per-node push and pop flags
  int32_t* nodeIds;    // the hierarchy's node ids
};

// Null unless the identifier names a loaded rig.
RigObj_* RigGet(uint32_t guid);

// ===================== Renderer side (RigSys.Gcn.cpp)

RpHAnimHierarchy* RigSysHierarchyCreate(const RigObj_* rig);

// The node network record, shared by the module's files.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"

constexpr int kNodeNetNameLen = 32;

struct NodeNetNodeRec_ {
  RwV3d pos;
  float radius;
};

struct NodeNetPathRec_ {
  int32_t nodeIndexA;
  int32_t nodeIndexB;
  float length;
};

struct NodeNetClassRec_ {
  char name[kNodeNetNameLen + 1];  // always ends in a zero byte, even for a full field
};

struct NodeNetPoiRec_ {
  char name[kNodeNetNameLen + 1];
  int32_t classIndex;
  int32_t nodeIndex;
  float bias;
  float saveBias;  // the loaded bias, for restoring
};

struct NodeNetObj_ {
  VkeObjHdrRec_ objHdrRec;
  int32_t nodeQty;
  NodeNetNodeRec_* nodeArr;
  int32_t pathQty;
  NodeNetPathRec_* pathArr;
  int32_t classQty;
  NodeNetClassRec_* classArr;  // null when classQty is 0
  int32_t poiQty;
  NodeNetPoiRec_* poiArr;  // null when poiQty is 0
  uint16_t* dataPtr;       // the next-path table: (nodeQty - 1)^2 entries, one when nodeQty is 0
};

// The loaded network of that identifier, or null (also for a member of another kind).
NodeNetObj_* NodeNetGet(uint32_t guid);

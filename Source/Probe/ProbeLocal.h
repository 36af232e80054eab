// Collision meshes inside the probe module: the member record, the shared hit record, the packet of
// the swept tests and the searches the queries are built from.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"
#include "Source/Transform/Transform.h"

struct ProbeTriangleRec_ {
  uint16_t v0, v1, v2;
};

struct ProbeNodeRec_ {
  uint8_t flag;  // bits 0-5 a leaf's triangle count; 0x40 left child, 0x80 right child
  uint8_t extX, extY, extZ;
  int16_t centerX, centerY, centerZ;
  uint16_t leftChildIndex;  // a leaf: its first entry in the node triangle list
  uint16_t rightChildIndex;
};

constexpr uint8_t PROBE_NODE_TRI_MASK = 0x3F;
constexpr uint8_t PROBE_NODE_LEFT = 0x40;
constexpr uint8_t PROBE_NODE_RIGHT = 0x80;
// Deeper trees are refused at load, so every search's recursion is bounded.
constexpr int32_t PROBE_TREE_DEPTH_MAX = 64;

struct ProbeRec_ {
  VkeObjHdrRec_ objHdrRec;
  RwV3d* vertArr;
  RwV3d center;
  RwV3d extent;
  int8_t type;  // 1 triangle mesh with its box tree, 0 box only
  ProbeTriangleRec_* triArr;
  uint16_t* nodeTriArr;
  ProbeNodeRec_* nodeArr;
  int32_t triCnt;
  int32_t nodeCnt;
  int32_t vertCnt;
  int32_t nodeTriCnt;
};

// Flag bits of the hit record.
constexpr uint32_t PROBE_INFO_CACHED = 0x01;
constexpr uint32_t PROBE_INFO_TRI = 0x02;
constexpr uint32_t PROBE_INFO_NORMAL = 0x04;
constexpr uint32_t PROBE_INFO_DIST = 0x08;
constexpr uint32_t PROBE_INFO_FACTOR = 0x10;

struct ProbeInfoRec_ {
  uint32_t guidObj;
  // Looked up again by identifier on every getter, so an unloaded member reads as no hit.
  VkeObjHdrRec_* objPtr;
  VkeTransformRec_* objTransformPtr;
  ProbeRec_* probePtr;
  int32_t triIndex;
  float colFactor;
  RwV3d colNormal;
  float colDistance;
  uint32_t flag;
  VkeLine_ line;
  VkeLine_ originalLine;
  RwSphere sphere;
  RwV3d vel;
  RwV3d velDir;
  uint32_t excludeGuid;
};

extern ProbeInfoRec_ probeInfo;

constexpr int32_t PROBE_COLLIDER_MAX = 256;

struct CollisionPacket_ {
  RwV3d eRadius;
  RwV3d velocity;
  RwV3d normalizedVelocity;
  RwV3d basePoint;
  int32_t foundCollision;
  float nearestDistance;
  RwV3d intersectionPoint;
  RwV3d collisionNormal;
  VkeBBox_ aabb;
  RwV3d finalPosition;
  uint32_t flag;
  int32_t colliderCnt;
  int32_t currentCollider;
  const VkeTransformRec_* colliderTransformArr[PROBE_COLLIDER_MAX];
  const ProbeRec_* colliderProbeArr[PROBE_COLLIDER_MAX];
};

struct Plane_ {
  float equation[4];
  RwV3d origin;
  RwV3d normal;
};

// {====================================================================== meshes

// The member's collision mesh through its transform's guidBvhId: only a loaded member of this
// module counts; null otherwise.
ProbeRec_* ProbeMeshOfMbrGet(VkeObjHdrRec_* hdr);
// A loaded collision mesh by identifier; null for anything else.
ProbeRec_* ProbeMeshGet(uint32_t guid);
// Decodes a node's box from its parent's: the searches' (ext + 1)/255, or the drawing's ext/255.
void ProbeNodeBoxDecode(const ProbeNodeRec_* node, const RwV3d* parentCenter, const RwV3d* parentHalf,
                        RwV3d* center, RwV3d* half);
void ProbeNodeBoxDecodeDrawn(const ProbeNodeRec_* node, const RwV3d* parentCenter, const RwV3d* parentHalf,
                             RwV3d* center, RwV3d* half);

// }======================================================================

// {====================================================================== primitive tests

bool VkiProbeSegAabbCETest(const VkeLine_* seg, const RwV3d* center, const RwV3d* half);
bool ProbeAabbSphereChk(const VkeBBox_* box, const RwSphere* sphere);
uint32_t ProbeCalcOutCode(const RwV3d* min, const RwV3d* max, const RwV3d* p);
bool ProbeSegTriTest(const VkeLine_* seg, const RwV3d* p0, const RwV3d* p1, const RwV3d* p2, float* t);
float ProbePtToTriDistanceSquare(const RwV3d* q, const RwV3d* p0, const RwV3d* p1, const RwV3d* p2);
bool ProbeSphereTriStaticTest(const RwSphere* sphere, const RwV3d* p0, const RwV3d* p1, const RwV3d* p2);
// For a box-only mesh: fills the hit record's factor, distance and face normal; true on a hit.
bool ProbeLineSegAabbTest(const VkeBBox_* box, const VkeLine_* seg, ProbeInfoRec_* info);
void ProbeCalcFaceNormal(const ProbeRec_* mesh, int32_t tri, RwV3d* normal);
void ProbeRotateLineToObjSpace(VkeLine_* out, const VkeLine_* seg, const VkeTransformRec_* tf);

// }======================================================================

// {====================================================================== tree searches

float ProbeSegTest(const ProbeRec_* mesh, int32_t node, const VkeLine_* seg, const RwV3d* parentCenter,
                   const RwV3d* parentHalf, float limit);
void ProbeSegDetailTest(const ProbeRec_* mesh, int32_t node, VkeLine_* seg, const RwV3d* parentCenter,
                        const RwV3d* parentHalf, ProbeInfoRec_* info);
int32_t ProbeSphereStaticFirstTest(const ProbeRec_* mesh, int32_t node, const RwSphere* sphere,
                                   const RwV3d* parentCenter, const RwV3d* parentHalf);

// }======================================================================

// {====================================================================== swept tests

void ProbeCreateAabbFromSweptSphere(VkeBBox_* box, const RwV3d* origin, const RwV3d* radii, const RwV3d* vel);
// Sweeps the packet's unit sphere against one triangle given in radius units.
void ProbeSphereTriTest(CollisionPacket_* packet, const RwV3d* p0, const RwV3d* p1, const RwV3d* p2);
bool GetLowestRoot(float a, float b, float c, float maxR, float* root);

// }======================================================================

// The number of script globals and their names in registration order (null past the last).
constexpr int32_t VKE_PROBE_GLOBAL_QTY = 13;
const char* ProbeGlobalNameGet(int32_t index);

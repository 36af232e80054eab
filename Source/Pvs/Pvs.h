// Visibility sets: nodes (spheres) that divide a scene, the nodes each node sees, and per node a
// sorted list of the placed members it holds; nearest-node searches, the render walk, and walks
// and selections that call scripts for the members seen from a node.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"

void VkiPvsModuleBoot();
void VkiPvsModuleQuit();
void VkiPvsModuleRegister();

// Nodes are valid when 0 <= node < the set's node count; node results use 255 for none, member
// results 0. Operations on a missing set or member, or with an invalid node, change nothing.

// {====================================================================== engine-facing

// Relists a moved member in the nearest node among those its current node sees; the transform
// sync calls it when the member names a visibility set.
void VkiPvsMbrMoved(VkeObjHdrRec_* hdr);
// Unlinks and frees every listing of guid in every node (a terrain lists itself once per section).
void VkiPvsMbrDelAll(uint32_t guidPvs, uint32_t guid);

// }======================================================================

// {====================================================================== script-facing

// Unlinks and frees the first listing of guid in every node; pvsNode is unchanged.
void VkePvsMbrDel(uint32_t guidPvs, uint32_t guid);
// The member's pvsNode; 255 for a missing member.
int32_t VkePvsMbrNodeGet(uint32_t guid);
// The member's loaded visibility set (its guidPvsId through its reference list); 0 for none.
uint32_t VkePvsMbrPvsGet(uint32_t guid);
// Lists a loaded member in the node, before the first listing of equal or higher priority.
void VkePvsNodeMbrAdd(uint32_t guidPvs, int32_t node, uint32_t guid, float priority, int32_t userData);
// Moves the first listing of guid from oldNode to newNode (priority and userData kept) and sets
// the member's pvsNode to newNode.
void VkePvsNodeMbrChg(uint32_t guidPvs, int32_t oldNode, int32_t newNode, uint32_t guid);
// Unlinks and frees the first listing of guid in the node; pvsNode is unchanged.
void VkePvsNodeMbrDel(uint32_t guidPvs, int32_t node, uint32_t guid);
// Stores node into the member's pvsNode; lists nothing.
void VkePvsNodeMbrNodeSet(uint32_t guidPvs, int32_t node, uint32_t guid);
// The node holding pos: the nearest centre among spheres containing it, else the nearest centre.
int32_t VkePvsNodeNearestFind(uint32_t guidPvs, const RwV3d* pos);
// The same over the nodes of node's link row; node itself when the row is empty.
int32_t VkePvsNodeNearestInSetFind(uint32_t guidPvs, int32_t node, const RwV3d* pos);
// Draws the members listed in the nodes the camera's node sees: opaque first, then translucent
// actors from the last seen node back to the first.
void VkePvsRender(uint32_t guidCamera);
int32_t VkePvsRootNodeGet(uint32_t guidPvs);
// Null for a missing set or invalid node.
RwV3d* VkePvsRootNodeSet(uint32_t guidPvs, int32_t node);
RwV3d* VkePvsRootPosGet(uint32_t guidPvs);
int32_t VkePvsRootPosSet(uint32_t guidPvs, const RwV3d* pos);
int32_t VkePvsRootInSetPosSet(uint32_t guidPvs, int32_t node, const RwV3d* pos);

// Walks over the nodes rootNode sees (forward: its row in order, its own list first; backward:
// the row from its last entry), each list up to the first priority above priorityEnd, members of
// priority >= priorityStart of the type rtti (0: any). The script gets "ggii" (member, set, node,
// userData), or "gggii" with the subscriber first.
void VkePvsNodeForAllLinkedFwd(uint32_t guidPvs, int32_t rootNode, float priorityStart, float priorityEnd,
                               uint32_t guidScript, uint32_t guidRtti);
void VkePvsNodeForAllLinkedBwd(uint32_t guidPvs, int32_t rootNode, float priorityStart, float priorityEnd,
                               uint32_t guidScript, uint32_t guidRtti);
// Actors only, inside the view cone of pos looking along orient (fov in degrees).
void VkePvsNodeForAllLinkedVisFwd(uint32_t guidSub, uint32_t guidPvs, int32_t rootNode, float priorityStart,
                                  float priorityEnd, uint32_t guidScript, uint32_t guidRtti, const RwV3d* pos,
                                  const VkeQuat_* orient, float fov);
// Backward; the cone and a clear line of sight, or pos inside the actor's sphere.
void VkePvsNodeForAllLinkedVisBwd(uint32_t guidSub, uint32_t guidPvs, int32_t rootNode, float priorityStart,
                                  float priorityEnd, uint32_t guidScript, uint32_t guidRtti, const RwV3d* pos,
                                  const VkeQuat_* orient, float fov);
// Actors other than the subscriber closer to pos than radius.
void VkePvsNodeForAllLinkedRadiusVisFwd(uint32_t guidSub, uint32_t guidPvs, int32_t rootNode,
                                        float priorityStart, float priorityEnd, uint32_t guidScript,
                                        uint32_t guidRtti, const RwV3d* pos, float radius);
// Selections: one call-out for the best actor in the cone, none when nothing qualifies.
void VkePvsNodeForAllSelectRightVisFwd(uint32_t guidSub, uint32_t guidPvs, int32_t rootNode,
                                       float priorityStart, float priorityEnd, uint32_t guidScript,
                                       uint32_t guidRtti, const RwV3d* pos, const VkeQuat_* orient, float fov,
                                       uint32_t curSelect);
void VkePvsNodeForAllSelectLeftVisFwd(uint32_t guidSub, uint32_t guidPvs, int32_t rootNode,
                                      float priorityStart, float priorityEnd, uint32_t guidScript,
                                      uint32_t guidRtti, const RwV3d* pos, const VkeQuat_* orient, float fov,
                                      uint32_t curSelect);
void VkePvsNodeForAllSelectClosestToEdgeRightVisFwd(uint32_t guidSub, uint32_t guidPvs, int32_t rootNode,
                                                    float priorityStart, float priorityEnd,
                                                    uint32_t guidScript, uint32_t guidRtti, const RwV3d* pos,
                                                    const VkeQuat_* orient, float fov);
void VkePvsNodeForAllSelectClosestToEdgeLeftVisFwd(uint32_t guidSub, uint32_t guidPvs, int32_t rootNode,
                                                   float priorityStart, float priorityEnd,
                                                   uint32_t guidScript, uint32_t guidRtti, const RwV3d* pos,
                                                   const VkeQuat_* orient, float fov);
void VkePvsNodeForAllSelectClosestVisFwd(uint32_t guidSub, uint32_t guidPvs, int32_t rootNode,
                                         float priorityStart, float priorityEnd, uint32_t guidScript,
                                         uint32_t guidRtti, const RwV3d* pos, const VkeQuat_* orient,
                                         float fov, uint32_t curSelect);
void VkePvsNodeForAllSelectRelToAngleVisFwd(uint32_t guidSub, uint32_t guidPvs, int32_t rootNode,
                                            float priorityStart, float priorityEnd, uint32_t guidScript,
                                            uint32_t guidRtti, const RwV3d* pos, const VkeQuat_* orient,
                                            float fov, uint32_t curSelect);

// }======================================================================

// Test hook: replaces the calls the set makes into actors, terrain and the probe queries; null
// restores the real ones. Returns the previous table.
struct PvsOutOps_;
const PvsOutOps_* PvsOutOpsSet(const PvsOutOps_* ops);

// The visibility set's records and the helpers its files share.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"

constexpr uint8_t PVS_ROW_END = 0xFF;  // ends a link row; as a node, none
constexpr int32_t PVS_NODE_QTY_MAX = 255;
constexpr uint32_t PVS_HEAD_SIZE = 12;

struct PvsNodeRec_ {
  RwV3d center;
  float radius;
};

// One listing of a member in one node's list.
struct PvsMbrRec_ {
  PvsMbrRec_* nextMbrPtr;
  PvsMbrRec_* prevMbrPtr;
  uint32_t guidObj;   // 0: removed during a walk, freed when the outermost walk ends
  uint32_t guidRtti;  // the member's type member, copied when listed
  float priority;     // sort key, ascending
  int32_t userData;
};

struct PvsRec_ {
  VkeObjHdrRec_ objHdrRec;
  int32_t nodeQty;
  int32_t rootNode;
  RwV3d rootPos;
  PvsNodeRec_* nodeDataPtr;
  uint8_t* linkDataPtr;     // nodeQty rows of nodeQty + 1 bytes, each ended by PVS_ROW_END
  PvsMbrRec_** mbrListArr;  // per node, the head of its list
  uint32_t serial;          // tells a set apart from a later one at the same identifier
  int32_t deadQty;          // listings marked removed during a walk
  PvsRec_* nextSetPtr;      // every loaded set, for the end-of-walk sweep
};

// The loaded set of that identifier, or null (also for a member of another kind).
PvsRec_* PvsGet(uint32_t guid);
bool PvsNodeValid(const PvsRec_* set, int32_t node);
// Row n of the link table.
const uint8_t* PvsRow(const PvsRec_* set, int32_t node);
// Entries of the row before its end marker.
int32_t PvsRowLen(const PvsRec_* set, int32_t node);

int32_t PvsNodeNearestFind(const PvsRec_* set, const RwV3d* pos);
int32_t PvsNodeNearestInSetFind(const PvsRec_* set, int32_t node, const RwV3d* pos);
// Sorted insertion: before the first record of equal or higher priority.
void PvsNodeMbrAdd(PvsMbrRec_** head, PvsMbrRec_* rec);
// The first live listing of guid in the list, or null.
PvsMbrRec_* PvsNodeMbrFind(PvsMbrRec_* head, uint32_t guid);
// Takes a listing out of its list: unlinked and freed, or, during a walk, marked for the sweep.
void PvsNodeMbrRemove(PvsRec_* set, PvsMbrRec_** head, PvsMbrRec_* rec);
// Lists a registered member with a new record; false (nothing kept) otherwise.
bool PvsNodeMbrList(PvsRec_* set, int32_t node, uint32_t guid, float priority, int32_t userData);
// Moves a listing to another node's list, keeping priority and userData.
void PvsNodeMbrMove(PvsRec_* set, int32_t oldNode, PvsMbrRec_* rec, int32_t newNode);
void PvsMbrDel(PvsRec_* set, uint32_t guid);

// Walks and the calls out they make: a guard counts the walks in progress, and after each call
// out the walker asks whether its set is still the one it started with.
class PvsWalkGuard {
 public:
  explicit PvsWalkGuard(const PvsRec_* set);
  ~PvsWalkGuard();
  PvsWalkGuard(const PvsWalkGuard&) = delete;
  PvsWalkGuard& operator=(const PvsWalkGuard&) = delete;
  // The set, or null once it was destroyed (or replaced) during a call out.
  PvsRec_* Set() const;

 private:
  uint32_t guid_;
  uint32_t serial_;
};
bool PvsWalking();

void PvsRender(uint32_t guidCamera);

// {====================================================================== calls out

// What the set asks other modules; tests swap them to stand in for actors, terrain and lines of
// sight (PvsOutOpsSet in Pvs.h).
struct PvsOutOps_ {
  float (*actorOpacityGet)(uint32_t guid);
  float (*actorRadiusGet)(uint32_t guid);
  void (*actorRender)(uint32_t guid, uint32_t guidPvs, int32_t node, int32_t userData);
  void (*terrainRender)(uint32_t guid, uint32_t guidPvs, int32_t node, int32_t userData);
  uint32_t (*lineSegTest)(const RwV3d* origin, const RwV3d* direction);
};
const PvsOutOps_& PvsOut();

// }======================================================================

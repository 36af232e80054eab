// Visibility sets: the load and unload callbacks of module 27, nearest-node searches, the sorted
// node lists and the guard that keeps walks safe from the scripts they call.
#include "Source/Pvs/Pvs.h"

#include "Base/Log.h"
#include "Source/Common/BeStream.h"
#include "Source/Probe/Probe.h"
#include "Source/Actor/Actor.h"
#include "Source/Pvs/PvsLocal.h"
#include "Source/Shell/ShellMem.h"
#include "Source/Terrain/Terrain.h"
#include "Source/Transform/Transform.h"
#include "Source/V3d/V3d.h"
#include "Source/World/World.h"

namespace {

// Keeps the loaded visibility sets and, per node, a list of members sorted by priority. A set is
// read and checked from the stream, linked into gSets and only then registered with the world,
// from where it is found again by guid. Moving a member searches the nodes linked to its current
// one and shifts its listing. While a PvsWalkGuard lives, removed listings are only marked, and
// the last guard to end unlinks and frees them.
PvsRec_* gSets = nullptr;  // every loaded set
// Each new set takes the next number, which tells a reloaded set from an earlier one with the same
// guid.
uint32_t gSerial = 0;
// Counts nested guards; listings may be freed only at 0.
int32_t gWalkDepth = 0;
int32_t gDeadQty = 0;  // marked listings over all sets

const PvsOutOps_ kPvsOutReal = {VkeActorOpacityGet, VkeActorRadiusGet, VkeActorPvsMbrRender,
                                VkeTerrainPvsMbrRender, VkeProbeLineSegTest};
const PvsOutOps_* gOut = &kPvsOutReal;

// Logs the fault and returns false, so a check can refuse in a single return; PvsCreate turns this
// into its 0.
bool Refuse(uint32_t guid, const char* fault) {
  VkLog(VK_LOG_ERROR, "visibility set %04x: %s\n", guid, fault);
  return false;
}

void ListFree(PvsMbrRec_* rec) {
  while (rec != nullptr) {
    PvsMbrRec_* next = rec->nextMbrPtr;
    VkiShellMemFree(rec);
    rec = next;
  }
}

void SetUnlink(PvsRec_* set) {
  // Walking the links themselves and not the sets makes the first entry no special case.
  for (PvsRec_** p = &gSets; *p != nullptr; p = &(*p)->nextSetPtr) {
    if (*p == set) {
      *p = set->nextSetPtr;
      return;
    }
  }
}

// Nothing reaches a destroyed set's listings (its members' set no longer resolves): they go too.
void PvsFree(PvsRec_* set) {
  // A set refused while its arrays were being allocated may have no lists yet.
  if (set->mbrListArr != nullptr)
    for (int32_t n = 0; n < set->nodeQty; ++n) ListFree(set->mbrListArr[n]);
  // Marked listings were freed with the others and must leave the overall count, or later sweeps
  // would look for them.
  gDeadQty -= set->deadQty;
  SetUnlink(set);
  VkiShellMemFree(set->nodeDataPtr);
  VkiShellMemFree(set->linkDataPtr);
  VkiShellMemFree(set->mbrListArr);
  VkiShellMemFree(set);
}

// Every row holds only node numbers and its end marker within its nodeQty + 1 bytes.
bool RowsCheck(const PvsRec_* set) {
  for (int32_t n = 0; n < set->nodeQty; ++n) {
    const uint8_t* row = PvsRow(set, n);
    int32_t i = 0;
    // With 3 nodes a row has 4 bytes: up to three node numbers and the marker. Four bytes without
    // a marker take i to 4 and the row is refused, which is what lets PvsRow readers run to the
    // marker unbounded.
    while (i <= set->nodeQty && row[i] != PVS_ROW_END) {
      if (row[i] >= set->nodeQty)
        return Refuse(set->objHdrRec.guidObj, "a link row names a node out of range");
      ++i;
    }
    if (i > set->nodeQty) return Refuse(set->objHdrRec.guidObj, "a link row has no end marker");
  }
  return true;
}

bool ArraysRead(BeReader& r, PvsRec_* set) {
  const uint32_t n = static_cast<uint32_t>(set->nodeQty);
  // A set without nodes is valid and keeps its three arrays null.
  if (n == 0) return true;
  set->nodeDataPtr = static_cast<PvsNodeRec_*>(VkiShellMemCalloc(n, sizeof(PvsNodeRec_)));
  set->linkDataPtr = static_cast<uint8_t*>(VkiShellMemCalloc(n, n + 1));
  set->mbrListArr = static_cast<PvsMbrRec_**>(VkiShellMemCalloc(n, sizeof(PvsMbrRec_*)));
  if (set->nodeDataPtr == nullptr || set->linkDataPtr == nullptr || set->mbrListArr == nullptr)
    return Refuse(set->objHdrRec.guidObj, "no memory for its nodes");
  for (uint32_t i = 0; i < n; ++i) {
    set->nodeDataPtr[i].center = r.V3d();
    set->nodeDataPtr[i].radius = r.F32();
  }
  r.U8Array(set->linkDataPtr, size_t(n) * (n + 1));
  if (!r.Ok()) return Refuse(set->objHdrRec.guidObj, "its nodes or link rows are cut short");
  return RowsCheck(set);
}

// Returns the number of bytes the set takes in the stream, or 0 when it is refused.
uint32_t PvsCreate(RwStream* stream) {
  BeStreamReader r(stream);
  const uint32_t guid = r.U32();
  const int32_t rttiId = r.S32();
  const int32_t nodeQty = r.S32();
  if (!r.Ok()) return Refuse(guid, "its head is cut short"), 0;
  if (guid >= VKE_GUID_LIMIT)
    return Refuse(guid, "an identifier of 0x8000 or above, which cannot be registered"), 0;
  // Node numbers are bytes and 255 means none.
  if (nodeQty < 0 || nodeQty > PVS_NODE_QTY_MAX) return Refuse(guid, "a node count outside 0 to 255"), 0;
  // Each node takes 16 bytes for center and radius plus a row of nodeQty + 1 bytes: 2 nodes need
  // 32 + 6 after the head. The count is checked first because a negative one would wrap here, and
  // the size before anything is allocated.
  const uint32_t size = PVS_HEAD_SIZE + 16u * uint32_t(nodeQty) + uint32_t(nodeQty) * uint32_t(nodeQty + 1);
  if (size > VkiWorldMbrIoCbBytesLeftGet()) return Refuse(guid, "its nodes run past the member file"), 0;
  auto* set = static_cast<PvsRec_*>(VkiShellMemCalloc(1, sizeof(PvsRec_)));
  if (set == nullptr) return Refuse(guid, "no memory for its record"), 0;
  set->objHdrRec.module = VKE_MODULE_ID_PVS;
  set->objHdrRec.guidObj = guid;
  set->objHdrRec.guidRtti = VkiWorldMbrIoCbGuidGet(rttiId);
  set->objHdrRec.pvsNode = VKE_PVS_NODE_NONE;
  set->nodeQty = nodeQty;
  set->serial = ++gSerial;
  set->nextSetPtr = gSets;
  gSets = set;
  if (!ArraysRead(r, set)) {
    PvsFree(set);
    return 0;
  }
  // Registered last, so a set that failed to load cannot be found by guid.
  VkiWorldMbrSet(&set->objHdrRec);
  return size;
}

void PvsDestroy(VkeObjHdrRec_* hdr) {
  if (hdr != nullptr) PvsFree(reinterpret_cast<PvsRec_*>(hdr));
}

const VkiWorldMbrIoRec_ kPvsIo = {PvsCreate, PvsDestroy};

// Marked listings are unlinked only once no walk holds a pointer into a list.
void DeadSweep() {
  // Runs with no walk open, so PvsNodeMbrRemove really frees here and lowers both counts, which
  // end the loops early once nothing marked is left.
  for (PvsRec_* set = gSets; set != nullptr && gDeadQty > 0; set = set->nextSetPtr) {
    for (int32_t n = 0; n < set->nodeQty && set->deadQty > 0; ++n) {
      PvsMbrRec_* rec = set->mbrListArr[n];
      while (rec != nullptr) {
        PvsMbrRec_* next = rec->nextMbrPtr;
        if (rec->guidObj == VKE_GUID_NONE) PvsNodeMbrRemove(set, &set->mbrListArr[n], rec);
        rec = next;
      }
    }
  }
}

void Unlink(PvsMbrRec_** head, PvsMbrRec_* rec) {
  if (rec->prevMbrPtr != nullptr)
    rec->prevMbrPtr->nextMbrPtr = rec->nextMbrPtr;
  else
    *head = rec->nextMbrPtr;
  if (rec->nextMbrPtr != nullptr) rec->nextMbrPtr->prevMbrPtr = rec->prevMbrPtr;
  rec->nextMbrPtr = rec->prevMbrPtr = nullptr;
}

}  // namespace

void VkiPvsModuleBoot() {
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_PVS, &kPvsIo);
}

void VkiPvsModuleQuit() {}

const PvsOutOps_& PvsOut() {
  return *gOut;
}

// Returns the table in use before, so a caller can put it back; null selects the real functions.
const PvsOutOps_* PvsOutOpsSet(const PvsOutOps_* ops) {
  const PvsOutOps_* old = gOut;
  gOut = ops != nullptr ? ops : &kPvsOutReal;
  return old;
}

PvsRec_* PvsGet(uint32_t guid) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  // The guid may belong to a member of another module, whose record must not be read as a set.
  if (hdr == nullptr || hdr->module != VKE_MODULE_ID_PVS) return nullptr;
  return reinterpret_cast<PvsRec_*>(hdr);
}

bool PvsNodeValid(const PvsRec_* set, int32_t node) {
  return set != nullptr && node >= 0 && node < set->nodeQty;
}

// Rows lie end to end, nodeQty + 1 bytes each: with 4 nodes, row 2 starts at byte 10. The node
// must be valid.
const uint8_t* PvsRow(const PvsRec_* set, int32_t node) {
  return set->linkDataPtr + size_t(node) * size_t(set->nodeQty + 1);
}

int32_t PvsRowLen(const PvsRec_* set, int32_t node) {
  const uint8_t* row = PvsRow(set, node);
  int32_t i = 0;
  while (row[i] != PVS_ROW_END) ++i;  // the marker was checked at load
  return i;
}

// {====================================================================== nearest nodes

namespace {

// Any node whose sphere holds the position beats every node that does not, whatever their
// distances. With center distances 8 and 3 and radii 10 and 1, the first node wins. Equal
// distances keep the node offered first.
struct Nearest {
  int32_t inside = VKE_PVS_NODE_NONE, outside = VKE_PVS_NODE_NONE;
  float insideDist = 0.0f, outsideDist = 0.0f;

  void Offer(const PvsRec_* set, int32_t node, const RwV3d* pos) {
    const PvsNodeRec_& n = set->nodeDataPtr[node];
    const float d = VkeV3dDistGet(&n.center, pos);
    if (d < n.radius) {
      if (inside == VKE_PVS_NODE_NONE || d < insideDist) inside = node, insideDist = d;
    } else if (outside == VKE_PVS_NODE_NONE || d < outsideDist) {
      outside = node, outsideDist = d;
    }
  }
  int32_t Best() const { return inside != VKE_PVS_NODE_NONE ? inside : outside; }
};

}  // namespace

int32_t PvsNodeNearestFind(const PvsRec_* set, const RwV3d* pos) {
  Nearest best;
  for (int32_t n = 0; n < set->nodeQty; ++n) best.Offer(set, n, pos);
  return best.Best();
}

// Looks only at the nodes in this node's row; an empty row gives the node itself back.
int32_t PvsNodeNearestInSetFind(const PvsRec_* set, int32_t node, const RwV3d* pos) {
  Nearest best;
  const uint8_t* row = PvsRow(set, node);
  for (int32_t i = 0; row[i] != PVS_ROW_END; ++i) best.Offer(set, row[i], pos);
  return best.Best() == VKE_PVS_NODE_NONE ? node : best.Best();
}

// }======================================================================

// {====================================================================== node lists

void PvsNodeMbrAdd(PvsMbrRec_** head, PvsMbrRec_* rec) {
  rec->nextMbrPtr = rec->prevMbrPtr = nullptr;
  PvsMbrRec_* at = *head;
  PvsMbrRec_* last = nullptr;
  while (at != nullptr && at->priority < rec->priority) last = at, at = at->nextMbrPtr;
  // Lists rise by priority, and a new listing goes ahead of those with an equal one: a 2 added to
  // 1, 2, 2 lands right after the 1.
  rec->nextMbrPtr = at;
  rec->prevMbrPtr = last;
  if (last != nullptr)
    last->nextMbrPtr = rec;
  else
    *head = rec;
  if (at != nullptr) at->prevMbrPtr = rec;
}

PvsMbrRec_* PvsNodeMbrFind(PvsMbrRec_* head, uint32_t guid) {
  // Marked listings carry this value, so a search for it would return removed ones.
  if (guid == VKE_GUID_NONE) return nullptr;
  for (PvsMbrRec_* rec = head; rec != nullptr; rec = rec->nextMbrPtr)
    if (rec->guidObj == guid) return rec;
  return nullptr;
}

void PvsNodeMbrRemove(PvsRec_* set, PvsMbrRec_** head, PvsMbrRec_* rec) {
  if (gWalkDepth > 0) {
    // The links stay intact so that a walk standing on this listing can go on. Removing it a
    // second time must not count it twice.
    if (rec->guidObj != VKE_GUID_NONE) {
      rec->guidObj = VKE_GUID_NONE;
      ++set->deadQty;
      ++gDeadQty;
    }
    return;
  }
  if (rec->guidObj == VKE_GUID_NONE) {
    --set->deadQty;
    --gDeadQty;
  }
  Unlink(head, rec);
  VkiShellMemFree(rec);
}

// Does not look for an existing listing, so a second call for the same member adds another one.
bool PvsNodeMbrList(PvsRec_* set, int32_t node, uint32_t guid, float priority, int32_t userData) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  if (!PvsNodeValid(set, node) || hdr == nullptr) return false;
  auto* rec = static_cast<PvsMbrRec_*>(VkiShellMemCalloc(1, sizeof(PvsMbrRec_)));
  if (rec == nullptr) return false;
  rec->guidObj = guid;
  rec->guidRtti = hdr->guidRtti;
  rec->priority = priority;
  rec->userData = userData;
  PvsNodeMbrAdd(&set->mbrListArr[node], rec);
  return true;
}

// During a walk the old record stays in place, marked, and a copy goes to the new list.
void PvsNodeMbrMove(PvsRec_* set, int32_t oldNode, PvsMbrRec_* rec, int32_t newNode) {
  if (gWalkDepth > 0) {
    auto* copy = static_cast<PvsMbrRec_*>(VkiShellMemCalloc(1, sizeof(PvsMbrRec_)));
    if (copy != nullptr) {
      *copy = *rec;
      // The copy has to be made before the removal below, which wipes the guid in the old listing.
      PvsNodeMbrAdd(&set->mbrListArr[newNode], copy);
    }
    PvsNodeMbrRemove(set, &set->mbrListArr[oldNode], rec);
    return;
  }
  Unlink(&set->mbrListArr[oldNode], rec);
  PvsNodeMbrAdd(&set->mbrListArr[newNode], rec);
}

void PvsMbrDel(PvsRec_* set, uint32_t guid) {
  for (int32_t n = 0; n < set->nodeQty; ++n) {
    // Removes at most one listing per node, where VkiPvsMbrDelAll repeats until none is left.
    PvsMbrRec_* rec = PvsNodeMbrFind(set->mbrListArr[n], guid);
    if (rec != nullptr) PvsNodeMbrRemove(set, &set->mbrListArr[n], rec);
  }
}

void VkiPvsMbrDelAll(uint32_t guidPvs, uint32_t guid) {
  PvsRec_* set = PvsGet(guidPvs);
  if (set == nullptr) return;
  for (int32_t n = 0; n < set->nodeQty; ++n) {
    // This ends during a walk too, since a marked listing no longer matches the guid.
    while (PvsMbrRec_* rec = PvsNodeMbrFind(set->mbrListArr[n], guid))
      PvsNodeMbrRemove(set, &set->mbrListArr[n], rec);
  }
}

// A member listed nowhere is not listed by moving; one missing from its recorded node is listed
// afresh where it now is.
void VkiPvsMbrMoved(VkeObjHdrRec_* hdr) {
  VkeTransformRec_* tf = VkiTransformGet(hdr);
  if (tf == nullptr) return;
  PvsRec_* set = PvsGet(VkiWorldMbrRefGuidGet(hdr, hdr->guidPvsId));
  const int32_t n = hdr->pvsNode;
  // Also leaves here when the member has no set, or no node yet: 255 is not below any node count.
  if (!PvsNodeValid(set, n)) return;
  const int32_t to = PvsNodeNearestInSetFind(set, n, &tf->posWs);
  if (to == n) return;
  PvsMbrRec_* rec = PvsNodeMbrFind(set->mbrListArr[n], hdr->guidObj);
  if (rec != nullptr)
    PvsNodeMbrMove(set, n, rec, to);
  else
    PvsNodeMbrList(set, to, hdr->guidObj, hdr->pvsPriority, 0);
  hdr->pvsNode = static_cast<uint8_t>(to);
}

// }======================================================================

// {====================================================================== walk guard

PvsWalkGuard::PvsWalkGuard(const PvsRec_* set) : guid_(set->objHdrRec.guidObj), serial_(set->serial) {
  ++gWalkDepth;
}

PvsWalkGuard::~PvsWalkGuard() {
  // Only the outermost guard sweeps; an inner one ending must leave the listings its outer walk
  // may still stand on.
  if (--gWalkDepth == 0 && gDeadQty > 0) DeadSweep();
}

PvsRec_* PvsWalkGuard::Set() const {
  // Looked up afresh on each call, because a script run during the walk may destroy the set or
  // load another under its guid; the serial detects the latter and null tells the walk to stop.
  PvsRec_* set = PvsGet(guid_);
  return set != nullptr && set->serial == serial_ ? set : nullptr;
}

bool PvsWalking() {
  return gWalkDepth > 0;
}

// }======================================================================

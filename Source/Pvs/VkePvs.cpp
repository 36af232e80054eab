// The visibility set's script-facing operations and its 26 registrations.
#include "Source/Pvs/Pvs.h"
#include "Source/Pvs/PvsLocal.h"
#include "Source/Script/ScriptCallIn.h"
#include "Source/World/World.h"

namespace {

// Root positions handed to scripts are copies, so a script cannot write into a set.
RwV3d gRootPos;

// Overwrites the one shared record on each call, so a pointer obtained from VkePvsRootNodeSet or
// VkePvsRootPosGet shows the set asked about last. Copy the value out before asking about a second
// set. The set is dereferenced unchecked, so callers must rule out null first.
RwV3d* RootPosOut(const PvsRec_* set) {
  gRootPos = set->rootPos;
  return &gRootPos;
}

// Writes node and position together so that the pair keeps describing one root. Nothing is checked
// here: set and pos must be non-null, and the node is stored as given.
void RootSet(PvsRec_* set, int32_t node, const RwV3d* pos) {
  set->rootNode = node;
  set->rootPos = *pos;
}

}  // namespace

void VkePvsMbrDel(uint32_t guidPvs, uint32_t guid) {
  PvsRec_* set = PvsGet(guidPvs);
  if (set != nullptr) PvsMbrDel(set, guid);
}

// Reads the node from the member's own header without consulting a set, so a value written by
// VkePvsNodeMbrNodeSet comes back even if no list holds the member under that node.
int32_t VkePvsMbrNodeGet(uint32_t guid) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  return hdr != nullptr ? hdr->pvsNode : VKE_PVS_NODE_NONE;
}

uint32_t VkePvsMbrPvsGet(uint32_t guid) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  if (hdr == nullptr) return VKE_GUID_NONE;
  // The header holds a reference id, not a guid. It is turned into a guid first, and PvsGet then
  // confirms that the guid still names a set before it is handed out.
  const uint32_t guidPvs = VkiWorldMbrRefGuidGet(hdr, hdr->guidPvsId);
  return PvsGet(guidPvs) != nullptr ? guidPvs : VKE_GUID_NONE;
}

void VkePvsNodeMbrAdd(uint32_t guidPvs, int32_t node, uint32_t guid, float priority, int32_t userData) {
  // The looked-up set and the node are passed on untested, so PvsNodeMbrList receives a null set
  // when the guid names none.
  PvsNodeMbrList(PvsGet(guidPvs), node, guid, priority, userData);
}

void VkePvsNodeMbrChg(uint32_t guidPvs, int32_t oldNode, int32_t newNode, uint32_t guid) {
  PvsRec_* set = PvsGet(guidPvs);
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  // Both nodes are tested before either is used, because oldNode indexes mbrListArr directly
  // below.
  if (hdr == nullptr || !PvsNodeValid(set, oldNode) || !PvsNodeValid(set, newNode)) return;
  PvsMbrRec_* rec = PvsNodeMbrFind(set->mbrListArr[oldNode], guid);
  // A member that is not listed under oldNode is left alone entirely; its header keeps its node as
  // well.
  if (rec == nullptr) return;
  PvsNodeMbrMove(set, oldNode, rec, newNode);
  // The header's copy must follow the record's move, or VkePvsMbrNodeGet would go on reporting
  // oldNode.
  hdr->pvsNode = static_cast<uint8_t>(newNode);
}

void VkePvsNodeMbrDel(uint32_t guidPvs, int32_t node, uint32_t guid) {
  PvsRec_* set = PvsGet(guidPvs);
  if (!PvsNodeValid(set, node)) return;
  PvsMbrRec_* rec = PvsNodeMbrFind(set->mbrListArr[node], guid);
  // The list slot is passed by address so that the removal can change the list's head, not just
  // the records behind it.
  if (rec != nullptr) PvsNodeMbrRemove(set, &set->mbrListArr[node], rec);
}

// The node is stored as given (as a byte), whatever the set.
void VkePvsNodeMbrNodeSet(uint32_t, int32_t node, uint32_t guid) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  // Only the header changes; the record stays in whatever list it is in. The cast keeps the low
  // eight bits, so 300 is stored as 44 (300 - 256).
  if (hdr != nullptr) hdr->pvsNode = static_cast<uint8_t>(node);
}

int32_t VkePvsNodeNearestFind(uint32_t guidPvs, const RwV3d* pos) {
  PvsRec_* set = PvsGet(guidPvs);
  return set != nullptr && pos != nullptr ? PvsNodeNearestFind(set, pos) : VKE_PVS_NODE_NONE;
}

int32_t VkePvsNodeNearestInSetFind(uint32_t guidPvs, int32_t node, const RwV3d* pos) {
  PvsRec_* set = PvsGet(guidPvs);
  return PvsNodeValid(set, node) && pos != nullptr ? PvsNodeNearestInSetFind(set, node, pos)
                                                   : VKE_PVS_NODE_NONE;
}

void VkePvsRender(uint32_t guidCamera) {
  PvsRender(guidCamera);
}

int32_t VkePvsRootNodeGet(uint32_t guidPvs) {
  PvsRec_* set = PvsGet(guidPvs);
  return set != nullptr ? set->rootNode : VKE_PVS_NODE_NONE;
}

RwV3d* VkePvsRootNodeSet(uint32_t guidPvs, int32_t node) {
  PvsRec_* set = PvsGet(guidPvs);
  if (!PvsNodeValid(set, node)) return nullptr;
  // Choosing the node that is already root keeps the exact position, so a root placed off-centre
  // by VkePvsRootPosSet is not snapped back. With root node 4, passing 4 changes nothing, while
  // passing 5 moves the root to the centre of node 5.
  if (node != set->rootNode) RootSet(set, node, &set->nodeDataPtr[node].center);
  return RootPosOut(set);
}

RwV3d* VkePvsRootPosGet(uint32_t guidPvs) {
  PvsRec_* set = PvsGet(guidPvs);
  // Null marks an unknown set, which keeps it distinct from a root lying at the origin.
  return set != nullptr ? RootPosOut(set) : nullptr;
}

int32_t VkePvsRootPosSet(uint32_t guidPvs, const RwV3d* pos) {
  PvsRec_* set = PvsGet(guidPvs);
  if (set == nullptr || pos == nullptr) return VKE_PVS_NODE_NONE;
  const int32_t node = PvsNodeNearestFind(set, pos);
  // The root takes the caller's position itself, not the centre of the node found. When no node is
  // found the old root stays in place, and the caller learns of it from the returned
  // VKE_PVS_NODE_NONE.
  if (node != VKE_PVS_NODE_NONE) RootSet(set, node, pos);
  return node;
}

int32_t VkePvsRootInSetPosSet(uint32_t guidPvs, int32_t node, const RwV3d* pos) {
  PvsRec_* set = PvsGet(guidPvs);
  if (!PvsNodeValid(set, node) || pos == nullptr) return VKE_PVS_NODE_NONE;
  // The search is given the caller's node, not the set's current root, so the result does not
  // depend on where the root was before.
  const int32_t found = PvsNodeNearestInSetFind(set, node, pos);
  RootSet(set, found, pos);
  return found;
}

// In each signature string the letters before '>' give the parameters in order and the letter
// after it the result; no '>' means nothing is returned. Here g is a guid, i an int32_t, f a float
// and v a vector pointer, so "giv>i" fits (uint32_t, int32_t, const RwV3d*) returning int32_t. A
// changed parameter list needs its string changed too.
void VkiPvsModuleRegister() {
  VkiScriptCallInReg(VkePvsMbrDel, "VkgPvsMbrDel", "gg");
  VkiScriptCallInReg(VkePvsMbrNodeGet, "VkgPvsMbrNodeGet", "g>i");
  VkiScriptCallInReg(VkePvsMbrPvsGet, "VkgPvsMbrPvsGet", "g>g");
  VkiScriptCallInReg(VkePvsNodeMbrAdd, "VkgPvsNodeMbrAdd", "gigfi");
  VkiScriptCallInReg(VkePvsNodeMbrChg, "VkgPvsNodeMbrChg", "giig");
  VkiScriptCallInReg(VkePvsNodeMbrDel, "VkgPvsNodeMbrDel", "gig");
  VkiScriptCallInReg(VkePvsNodeMbrNodeSet, "VkgPvsNodeMbrNodeSet", "gig");
  VkiScriptCallInReg(VkePvsNodeNearestFind, "VkgPvsNodeNearestFind", "gv>i");
  VkiScriptCallInReg(VkePvsNodeNearestInSetFind, "VkgPvsNodeNearestInSetFind", "giv>i");
  VkiScriptCallInReg(VkePvsRender, "VkgPvsRender", "g");
  VkiScriptCallInReg(VkePvsRootNodeGet, "VkgPvsRootNodeGet", "g>i");
  VkiScriptCallInReg(VkePvsRootNodeSet, "VkgPvsRootNodeSet", "gi>v");
  VkiScriptCallInReg(VkePvsRootPosGet, "VkgPvsRootPosGet", "g>v");
  VkiScriptCallInReg(VkePvsRootPosSet, "VkgPvsRootPosSet", "gv>i");
  VkiScriptCallInReg(VkePvsRootInSetPosSet, "VkgPvsRootInSetPosSet", "giv>i");
  VkiScriptCallInReg(VkePvsNodeForAllLinkedFwd, "VkgPvsNodeForAllLinkedFwd", "giffgg");
  VkiScriptCallInReg(VkePvsNodeForAllLinkedBwd, "VkgPvsNodeForAllLinkedBwd", "giffgg");
  VkiScriptCallInReg(VkePvsNodeForAllLinkedVisFwd, "VkgPvsNodeForAllLinkedVisFwd", "ggiffggvqf");
  VkiScriptCallInReg(VkePvsNodeForAllLinkedVisBwd, "VkgPvsNodeForAllLinkedVisBwd", "ggiffggvqf");
  // Neighbouring signatures differ by single letters: this one has no q, and some of the select
  // forms below end in an extra g. Check each string against its own function when adding an
  // entry.
  VkiScriptCallInReg(VkePvsNodeForAllLinkedRadiusVisFwd, "VkgPvsNodeForAllLinkedRadiusVisFwd", "ggiffggvf");
  VkiScriptCallInReg(VkePvsNodeForAllSelectRightVisFwd, "VkgPvsNodeForAllSelectRightVisFwd", "ggiffggvqfg");
  VkiScriptCallInReg(VkePvsNodeForAllSelectLeftVisFwd, "VkgPvsNodeForAllSelectLeftVisFwd", "ggiffggvqfg");
  VkiScriptCallInReg(VkePvsNodeForAllSelectClosestToEdgeRightVisFwd,
                     "VkgPvsNodeForAllSelectClosestToEdgeRightVisFwd", "ggiffggvqf");
  VkiScriptCallInReg(VkePvsNodeForAllSelectClosestToEdgeLeftVisFwd,
                     "VkgPvsNodeForAllSelectClosestToEdgeLeftVisFwd", "ggiffggvqf");
  VkiScriptCallInReg(VkePvsNodeForAllSelectClosestVisFwd, "VkgPvsNodeForAllSelectClosestVisFwd",
                     "ggiffggvqfg");
  VkiScriptCallInReg(VkePvsNodeForAllSelectRelToAngleVisFwd, "VkgPvsNodeForAllSelectRelToAngleVisFwd",
                     "ggiffggvqfg");
}

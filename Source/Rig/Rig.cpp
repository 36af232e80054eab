// Rig members: the load and unload callbacks of module 32 and the node look-ups.
#include "Source/Rig/Rig.h"

#include <cstring>

#include "Base/Log.h"
#include "Source/Common/BeStream.h"
#include "Source/Rig/RigLocal.h"
#include "Source/Shell/ShellMem.h"
#include "Source/World/World.h"

namespace {

// Builds a rig from a world member's stream, hands it to the world and frees it when the world
// calls back. The node records, flags and ids are three parallel arrays of nodeQty entries. Each
// look-up finds the rig anew by identifier, and the pointers it returns lead into the rig, so they
// end with it. RigFree also takes a half-built rig, whose missing arrays are null from the zeroed
// allocation.
void RigFree(RigObj_* rig) {
  VkiShellMemFree(rig->nodeArr);
  VkiShellMemFree(rig->nodeIds);
  VkiShellMemFree(rig->rigFlags);
  VkiShellMemFree(rig);
}

// The count comes from the file: it must be sound and its bytes must be there before anything
// is allocated for it.
bool RigNodeQtyFits(int32_t nodeQty) {
  // Tested before the conversion below, which would turn a negative count into a huge one.
  if (nodeQty < 0) return false;
  // Ten nodes need 24 + 64 * 10 = 664 bytes. In 32 bits, 67108864 nodes would make the product
  // wrap to 0 and pass.
  uint64_t need = uint64_t{RIG_IO_SIZE} + uint64_t{RIG_NODE_BYTES} * uint64_t(nodeQty);
  return need <= VkiWorldMbrIoCbBytesLeftGet();
}

// A name filling its whole field has no terminator: its length stops at the field's end.
int32_t RigNameLen(const char* name) {
  const void* end = std::memchr(name, 0, RIG_NAME_SIZE);
  return end != nullptr ? int32_t(static_cast<const char*>(end) - name) : RIG_NAME_SIZE;
}

bool RigNodesRead(BeStreamReader& r, RigObj_* rig) {
  for (int32_t i = 0; i < rig->nodeQty; ++i) {
    RigNodeRec_* node = &rig->nodeArr[i];
    r.Bytes(node->name, RIG_NAME_SIZE);
    node->nodeId = r.S32();
    // The file has the mirror id before the parent id, the reverse of RigNodeRec_, so the fields
    // are read one by one and not as a block.
    node->nodeMirrorId = r.S32();
    node->parentId = r.S32();
    node->boneOffset = r.V3d();
    node->nameLen = RigNameLen(node->name);
  }
  // The flags of all nodes follow the last node record, and then all ids; they are not interleaved
  // with the records.
  for (int32_t i = 0; i < rig->nodeQty; ++i) rig->rigFlags[i] = r.U32();
  for (int32_t i = 0; i < rig->nodeQty; ++i) rig->nodeIds[i] = r.S32();
  return r.Ok();
}

bool RigArraysAlloc(RigObj_* rig) {
  // A rig without nodes is valid. Its arrays stay null, and RigNode's range check keeps them from
  // being indexed.
  if (rig->nodeQty == 0) return true;
  uint32_t qty = uint32_t(rig->nodeQty);
  rig->nodeArr = static_cast<RigNodeRec_*>(VkiShellMemCalloc(qty, sizeof(RigNodeRec_)));
  rig->rigFlags = static_cast<uint32_t*>(VkiShellMemCalloc(qty, sizeof(uint32_t)));
  rig->nodeIds = static_cast<int32_t*>(VkiShellMemCalloc(qty, sizeof(int32_t)));
  return rig->nodeArr != nullptr && rig->rigFlags != nullptr && rig->nodeIds != nullptr;
}

uint32_t RigCreate(RwStream* stream) {
  uint32_t member = VkiWorldMbrCurGuidGet();
  BeStreamReader r(stream);
  uint32_t guidObj = r.U32();
  int32_t rttiId = r.S32();
  RwV3d rootScale = r.V3d();
  int32_t nodeQty = r.S32();
  if (!r.Ok()) {
    VkLog(VK_LOG_ERROR, "rig in member %04x: its %u-byte record is cut short\n", member, RIG_IO_SIZE);
    return 0;
  }
  if (!RigNodeQtyFits(nodeQty)) {
    VkLog(VK_LOG_ERROR, "rig %04x in member %04x: %d nodes do not fit in what its file holds\n", guidObj,
          member, nodeQty);
    return 0;
  }
  auto* rig = static_cast<RigObj_*>(VkiShellMemCalloc(1, sizeof(RigObj_)));
  if (rig == nullptr) return 0;
  rig->objHdrRec.module = VKE_MODULE_ID_RIG;
  rig->objHdrRec.guidObj = guidObj;
  rig->objHdrRec.guidRtti = VkiWorldMbrIoCbGuidGet(rttiId);
  rig->nodeQty = nodeQty;
  rig->rootScale = rootScale;
  // The arrays must exist before the nodes are read into them; the || stops at a failed
  // allocation.
  if (!RigArraysAlloc(rig) || !RigNodesRead(r, rig)) {
    VkLog(VK_LOG_ERROR, "rig %04x in member %04x: its %d nodes cannot be read\n", guidObj, member, nodeQty);
    RigFree(rig);
    return 0;
  }
  // Done last, so the world gets only a completely read rig and the failure paths above can free
  // theirs themselves.
  VkiWorldMbrSet(&rig->objHdrRec);
  // The size of the member's data, 664 for ten nodes; the failure paths return 0 instead.
  return RIG_IO_SIZE + RIG_NODE_BYTES * uint32_t(nodeQty);
}

void RigDestroy(VkeObjHdrRec_* hdr) {
  // The cast back from the header holds only while objHdrRec is the first field of RigObj_.
  if (hdr != nullptr) RigFree(reinterpret_cast<RigObj_*>(hdr));
}

const VkiWorldMbrIoRec_ kRigIo = {RigCreate, RigDestroy};

RigNodeRec_* RigNode(uint32_t guid, int32_t node) {
  RigObj_* rig = RigGet(guid);
  if (rig == nullptr || node < 0 || node >= rig->nodeQty) return nullptr;
  return &rig->nodeArr[node];
}

}  // namespace

RigObj_* RigGet(uint32_t guid) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  // The identifier may belong to another module's member, so the module is tested before the cast.
  if (hdr == nullptr || hdr->module != VKE_MODULE_ID_RIG) return nullptr;
  return reinterpret_cast<RigObj_*>(hdr);
}

void VkiRigModuleBoot() {
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_RIG, &kRigIo);
}

void VkiRigModuleQuit() {}

int32_t VkeRigNodeQtyGet(uint32_t guid) {
  const RigObj_* rig = RigGet(guid);
  return rig != nullptr ? rig->nodeQty : 0;
}

RwV3d* VkeRigRootScaleGet(uint32_t guid) {
  RigObj_* rig = RigGet(guid);
  return rig != nullptr ? &rig->rootScale : nullptr;
}

RwV3d* VkeRigNodeOffsetGet(uint32_t guid, int32_t node) {
  RigNodeRec_* rec = RigNode(guid, node);
  return rec != nullptr ? &rec->boneOffset : nullptr;
}

int32_t VkeRigNodeIdMirrorGet(uint32_t guid, int32_t node) {
  // RigNode gives null both for a missing rig and for a bad index, so the rig is tested apart:
  // index -1 gives 0 without a rig but -1 with one.
  if (RigGet(guid) == nullptr) return 0;
  const RigNodeRec_* rec = RigNode(guid, node);
  return rec != nullptr ? rec->nodeMirrorId : node;
}

RpHAnimHierarchy* VkiRigHierarchyCreate(uint32_t guid) {
  const RigObj_* rig = RigGet(guid);
  return rig != nullptr ? RigSysHierarchyCreate(rig) : nullptr;
}

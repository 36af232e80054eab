// Collision meshes (module 26): the record, its checks at load, the box it files its users by, and
// the lookups through a placed member's guidBvhId.
#include <cstring>

#include "Base/Log.h"
#include "Source/Common/BeStream.h"
#include "Source/Probe/Probe.h"
#include "Source/Probe/ProbeLocal.h"
#include "Source/Shell/ShellMem.h"
#include "Source/World/World.h"

namespace {

// Loads collision meshes from the member stream, checks them once and gives them to the world,
// which holds them until the destroy callback frees them. Boot registers the create and destroy
// pair. Creation reads the head, bounds the counts, then allocates, fills and checks the arrays,
// and only a mesh that passes is published. The lookups go from a placed member through its
// transform to the mesh record, and give null when a step finds nothing.
constexpr uint32_t kHeadSize = 49;

// Also takes a half-built mesh: the record is zeroed when allocated, so arrays not yet reached are
// still null.
void ProbeFree(ProbeRec_* mesh) {
  if (mesh == nullptr) return;
  VkiShellMemFree(mesh->vertArr);
  VkiShellMemFree(mesh->triArr);
  VkiShellMemFree(mesh->nodeTriArr);
  VkiShellMemFree(mesh->nodeArr);
  VkiShellMemFree(mesh);
}

// The constant false lets a check log its fault and fail in one return statement.
bool Refuse(uint32_t guid, const char* fault) {
  VkLog(VK_LOG_ERROR, "collision mesh %04x in member %04x: %s\n", guid, VkiWorldMbrCurGuidGet(), fault);
  return false;
}

// Every index the searches follow stays inside its array, and the tree from node 0 is a tree: a
// node reached twice (a cycle or a shared child) or a chain deeper than the bound is refused.
bool TreeCheck(const ProbeRec_* mesh, uint8_t* seen, int32_t node, int32_t depth) {
  // The root has depth 0, so depths 0 to 63 pass and a node at depth 64 is refused.
  if (depth >= PROBE_TREE_DEPTH_MAX) return Refuse(mesh->objHdrRec.guidObj, "its box tree is too deep");
  if (seen[node]) return Refuse(mesh->objHdrRec.guidObj, "a node of its box tree is reached twice");
  seen[node] = 1;
  const ProbeNodeRec_& n = mesh->nodeArr[node];
  // A nonzero count makes the node a leaf, whatever its child bits say, and leftChildIndex is then
  // a position in nodeTriArr. With a start of 10 and a count of 3, the list needs at least 13
  // entries.
  uint32_t count = n.flag & PROBE_NODE_TRI_MASK;
  if (count != 0) {
    if (uint32_t{n.leftChildIndex} + count > static_cast<uint32_t>(mesh->nodeTriCnt))
      return Refuse(mesh->objHdrRec.guidObj, "a leaf runs past its triangle list");
    return true;
  }
  // A child index is tested only when its bit is set; without the bit the field may hold anything.
  if ((n.flag & PROBE_NODE_LEFT) != 0) {
    if (n.leftChildIndex >= mesh->nodeCnt)
      return Refuse(mesh->objHdrRec.guidObj, "a left child is out of range");
    if (!TreeCheck(mesh, seen, n.leftChildIndex, depth + 1)) return false;
  }
  if ((n.flag & PROBE_NODE_RIGHT) != 0) {
    if (n.rightChildIndex >= mesh->nodeCnt)
      return Refuse(mesh->objHdrRec.guidObj, "a right child is out of range");
    if (!TreeCheck(mesh, seen, n.rightChildIndex, depth + 1)) return false;
  }
  return true;
}

bool MeshCheck(const ProbeRec_* mesh) {
  uint32_t guid = mesh->objHdrRec.guidObj;
  for (int32_t i = 0; i < mesh->triCnt; ++i) {
    const ProbeTriangleRec_& t = mesh->triArr[i];
    if (t.v0 >= mesh->vertCnt || t.v1 >= mesh->vertCnt || t.v2 >= mesh->vertCnt)
      return Refuse(guid, "a triangle names a vertex out of range");
  }
  for (int32_t i = 0; i < mesh->nodeTriCnt; ++i)
    if (mesh->nodeTriArr[i] >= mesh->triCnt)
      return Refuse(guid, "its triangle list names a triangle out of range");
  // Must come before TreeCheck, which reads node 0 without testing that it exists.
  if (mesh->nodeCnt == 0) return Refuse(guid, "a triangle mesh without a box tree");
  auto* seen = static_cast<uint8_t*>(VkiShellMemCalloc(static_cast<uint32_t>(mesh->nodeCnt), 1));
  if (seen == nullptr) return Refuse(guid, "no memory to check its box tree");
  bool ok = TreeCheck(mesh, seen, 0, 0);
  VkiShellMemFree(seen);
  return ok;
}

// Allocates qty records of size bytes; a zero count gives no array.
template <typename T>
bool ArrayAlloc(T** out, int32_t qty) {
  *out = nullptr;
  // Null counts as success here, so callers must look at the result and not at the pointer.
  if (qty == 0) return true;
  *out = static_cast<T*>(VkiShellMemCalloc(static_cast<uint32_t>(qty), sizeof(T)));
  return *out != nullptr;
}

// The order of reads is the stream's layout, and the record sizes must match the sums in
// ProbeCreate: a node is 4 single bytes, 3 centre shorts and 2 index shorts, 14 bytes.
bool ArraysRead(BeReader& r, ProbeRec_* mesh) {
  for (int32_t i = 0; i < mesh->vertCnt; ++i) mesh->vertArr[i] = r.V3d();
  for (int32_t i = 0; i < mesh->triCnt; ++i) {
    ProbeTriangleRec_& t = mesh->triArr[i];
    t.v0 = r.U16();
    t.v1 = r.U16();
    t.v2 = r.U16();
  }
  for (int32_t i = 0; i < mesh->nodeTriCnt; ++i) mesh->nodeTriArr[i] = r.U16();
  for (int32_t i = 0; i < mesh->nodeCnt; ++i) {
    ProbeNodeRec_& n = mesh->nodeArr[i];
    n.flag = r.U8();
    n.extX = r.U8();
    n.extY = r.U8();
    n.extZ = r.U8();
    n.centerX = r.S16();
    n.centerY = r.S16();
    n.centerZ = r.S16();
    n.leftChildIndex = r.U16();
    n.rightChildIndex = r.U16();
  }
  return r.Ok();
}

// Returns the member's size in bytes, or 0 when it is refused or memory runs out.
uint32_t ProbeCreate(RwStream* stream) {
  BeStreamReader r(stream);
  uint8_t type = r.U8();
  uint32_t guid = r.U32();
  int32_t rttiId = r.S32();
  RwV3d center = r.V3d();
  RwV3d extent = r.V3d();
  int32_t vertCnt = r.S32(), triCnt = r.S32(), nodeTriCnt = r.S32(), nodeCnt = r.S32();
  if (!r.Ok()) {
    Refuse(guid, "its head is cut short");
    return 0;
  }
  // The head is 1 + 4 + 4 + 12 + 12 + 4 * 4 = 49 bytes; a mesh of any type but 1 ends there and
  // stays box-only, its counts ignored.
  uint64_t size = kHeadSize;
  if (type == 1) {
    if (vertCnt < 0 || triCnt < 0 || nodeTriCnt < 0 || nodeCnt < 0) {
      Refuse(guid, "a negative count");
      return 0;
    }
    // Summed in 64 bits so that large counts cannot wrap. 8 vertices, 12 triangles, 12 list
    // entries and 3 nodes give 49 + 96 + 72 + 24 + 42 = 283.
    size += 12ull * uint64_t(vertCnt) + 6ull * uint64_t(triCnt) + 2ull * uint64_t(nodeTriCnt) +
            14ull * uint64_t(nodeCnt);
    // Tested before allocating, so a corrupt count is refused without asking for its memory.
    if (size > VkiWorldMbrIoCbBytesLeftGet()) {
      Refuse(guid, "its arrays run past the member file");
      return 0;
    }
  }
  auto* mesh = static_cast<ProbeRec_*>(VkiShellMemCalloc(1, sizeof(ProbeRec_)));
  if (mesh == nullptr) return 0;
  mesh->objHdrRec.module = VKE_MODULE_ID_PROBE;
  mesh->objHdrRec.guidObj = guid;
  mesh->objHdrRec.guidRtti = VkiWorldMbrIoCbGuidGet(rttiId);
  mesh->center = center;
  mesh->extent = extent;
  if (type == 1) {
    mesh->type = 1;
    mesh->vertCnt = vertCnt;
    mesh->triCnt = triCnt;
    mesh->nodeTriCnt = nodeTriCnt;
    mesh->nodeCnt = nodeCnt;
    bool ok = ArrayAlloc(&mesh->vertArr, vertCnt) && ArrayAlloc(&mesh->triArr, triCnt) &&
              ArrayAlloc(&mesh->nodeTriArr, nodeTriCnt) && ArrayAlloc(&mesh->nodeArr, nodeCnt);
    if (!ok) Refuse(guid, "no memory for its arrays");
    if (ok && !ArraysRead(r, mesh)) ok = Refuse(guid, "its arrays are cut short");
    if (ok) ok = MeshCheck(mesh);
    if (!ok) {
      ProbeFree(mesh);
      return 0;
    }
  }
  // Comes last because the failure paths above free the mesh themselves, which must not happen
  // once the world holds it.
  VkiWorldMbrSet(&mesh->objHdrRec);
  return static_cast<uint32_t>(size);
}

// The cast back relies on objHdrRec being the first field of ProbeRec_.
void ProbeDestroy(VkeObjHdrRec_* hdr) {
  ProbeFree(reinterpret_cast<ProbeRec_*>(hdr));
}

const VkiWorldMbrIoRec_ kProbeIo = {ProbeCreate, ProbeDestroy};

}  // namespace

void VkiProbeModuleBoot() {
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_PROBE, &kProbeIo);
}

void VkiProbeModuleQuit() {}

ProbeRec_* ProbeMeshGet(uint32_t guid) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  // The module test guards the cast: a guid can name a member of another kind.
  if (hdr == nullptr || hdr->module != VKE_MODULE_ID_PROBE) return nullptr;
  return reinterpret_cast<ProbeRec_*>(hdr);
}

ProbeRec_* ProbeMeshOfMbrGet(VkeObjHdrRec_* hdr) {
  VkeTransformRec_* tf = VkiTransformGet(hdr);
  if (tf == nullptr) return nullptr;
  return ProbeMeshGet(VkiWorldMbrRefGuidGet(hdr, tf->guidBvhId));
}

// The mesh's stored box: a moved member stays filed where its mesh lies in its own coordinates.
VkeBBox_* VkiProbeAabbGet(VkeObjHdrRec_* hdr, VkeBBox_* box) {
  const ProbeRec_* mesh = ProbeMeshOfMbrGet(hdr);
  if (mesh == nullptr || box == nullptr) return nullptr;
  const RwV3d& c = mesh->center;
  const RwV3d& e = mesh->extent;
  // The extent is a half size: centre 10 and extent 4 give sup 14 and inf 6.
  box->sup = RwV3d{c.x + e.x, c.y + e.y, c.z + e.z};
  box->inf = RwV3d{c.x - e.x, c.y - e.y, c.z - e.z};
  return box;
}

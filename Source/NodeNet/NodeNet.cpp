// Node networks: the load and unload callbacks of module 20.
#include "Source/NodeNet/NodeNet.h"

#include <cstdlib>
#include <cstring>

#include "Base/Log.h"
#include "Source/Common/BeStream.h"
#include "Source/NodeNet/NodeNetLocal.h"
#include "Source/World/World.h"

namespace {

// Loads a node network from its member file and frees it on unload. NodeNetCreate reads a head of
// six 32-bit fields, checks the identifier and counts, then fills the arrays in file order, each
// reader going on where the one before stopped. The object starts zeroed, so a load that fails
// halfway can be undone by the same function that unloads a finished one. The result is the
// record's size in bytes, or 0 on failure.
constexpr uint64_t kHeadSize = 24;

// Byte size of the record after its head, from counts already known to be non-negative; computed
// in 64 bits since (nodeQty - 1)^2 overflows 32 bits above 46341 nodes.
uint64_t BodySize(int64_t nodes, int64_t paths, int64_t classes, int64_t pois) {
  // The table has (nodes - 1)^2 two-byte entries. With 3 nodes, 2 paths, 1 class and 1 point of
  // interest the body is 48 + 24 + 32 + 44 + 8 = 156 bytes. With no nodes the side is -1 and its
  // square 1, so one entry is still counted, as in TableRead.
  int64_t side = nodes - 1;
  return uint64_t(16 * nodes + 12 * paths + 32 * classes + 44 * pois) + uint64_t(2 * side * side);
}

// Names are zero-ended text inside their 32 bytes; a field without a zero byte is cut at 32.
void NameRead(BeReader& r, char* out) {
  // out needs room for one byte more than the name length, for the closing zero.
  r.Bytes(out, kNodeNetNameLen);
  out[kNodeNetNameLen] = '\0';
}

template <typename T>
T* ArrayAlloc(int32_t qty) {
  // An empty array still gets one element, so that null always means the allocation failed.
  return static_cast<T*>(std::calloc(qty > 0 ? static_cast<size_t>(qty) : 1, sizeof(T)));
}

bool NodeInRange(const NodeNetObj_* net, int32_t node) {
  return node >= 0 && node < net->nodeQty;
}

bool NodesRead(BeReader& r, NodeNetObj_* net) {
  net->nodeArr = ArrayAlloc<NodeNetNodeRec_>(net->nodeQty);
  if (net->nodeArr == nullptr) return false;
  for (int32_t i = 0; i < net->nodeQty; ++i) {
    net->nodeArr[i].pos = r.V3d();
    net->nodeArr[i].radius = r.F32();
  }
  return r.Ok();
}

bool PathsRead(BeReader& r, NodeNetObj_* net) {
  net->pathArr = ArrayAlloc<NodeNetPathRec_>(net->pathQty);
  if (net->pathArr == nullptr) return false;
  for (int32_t i = 0; i < net->pathQty; ++i) {
    NodeNetPathRec_& p = net->pathArr[i];
    p.nodeIndexA = r.S32();
    p.nodeIndexB = r.S32();
    p.length = r.F32();
    // The searches read the node array at both ends.
    if (r.Ok() && (!NodeInRange(net, p.nodeIndexA) || !NodeInRange(net, p.nodeIndexB))) {
      VkLog(VK_LOG_ERROR, "node network %04x: path %d names node %d or %d outside its %d nodes\n",
            net->objHdrRec.guidObj, i, p.nodeIndexA, p.nodeIndexB, net->nodeQty);
      return false;
    }
  }
  return r.Ok();
}

bool ClassesRead(BeReader& r, NodeNetObj_* net) {
  // Without classes the array stays null, unlike the node and path arrays, which are allocated
  // even when empty.
  if (net->classQty == 0) return true;
  net->classArr = ArrayAlloc<NodeNetClassRec_>(net->classQty);
  if (net->classArr == nullptr) return false;
  for (int32_t i = 0; i < net->classQty; ++i) NameRead(r, net->classArr[i].name);
  return r.Ok();
}

bool PoisRead(BeReader& r, NodeNetObj_* net) {
  if (net->poiQty == 0) return true;
  net->poiArr = ArrayAlloc<NodeNetPoiRec_>(net->poiQty);
  if (net->poiArr == nullptr) return false;
  for (int32_t i = 0; i < net->poiQty; ++i) {
    NodeNetPoiRec_& p = net->poiArr[i];
    NameRead(r, p.name);
    p.classIndex = r.S32();
    p.nodeIndex = r.S32();
    p.bias = r.F32();
    // Keeps the bias as loaded, apart from the working value.
    p.saveBias = p.bias;
    // After a short read the index means nothing, so it is tested only while the reads succeed;
    // the r.Ok() at the end then fails the load.
    if (r.Ok() && !NodeInRange(net, p.nodeIndex)) {
      VkLog(VK_LOG_ERROR, "node network %04x: point of interest %d names node %d outside its %d nodes\n",
            net->objHdrRec.guidObj, i, p.nodeIndex, net->nodeQty);
      return false;
    }
  }
  return r.Ok();
}

bool TableRead(BeReader& r, NodeNetObj_* net) {
  int64_t side = int64_t{net->nodeQty} - 1;
  size_t entries = static_cast<size_t>(side * side);
  // A single node gives a side of 0 and no entries, hence the minimum of one here.
  net->dataPtr = static_cast<uint16_t*>(std::calloc(entries != 0 ? entries : 1, sizeof(uint16_t)));
  if (net->dataPtr == nullptr) return false;
  r.U16Array(net->dataPtr, entries);
  return r.Ok();
}

void NodeNetDestroy(VkeObjHdrRec_* hdr) {
  if (hdr == nullptr) return;
  // The world knows the object by its header, so the cast relies on the header being at the start
  // of the object.
  NodeNetObj_* net = reinterpret_cast<NodeNetObj_*>(hdr);
  // Arrays a failed load never reached are still null, which free accepts. The object goes last
  // because the pointers are read from it.
  std::free(net->nodeArr);
  std::free(net->pathArr);
  std::free(net->classArr);
  std::free(net->poiArr);
  std::free(net->dataPtr);
  std::free(net);
}

// The world registers nothing at 0x8000 or above: refused before anything is built for it.
bool GuidFits(uint32_t guid) {
  if (guid < VKE_GUID_LIMIT) return true;
  VkLog(VK_LOG_ERROR, "node network %04x: an identifier of 0x8000 or above, which cannot be registered\n",
        guid);
  return false;
}

// The counts are signed and come from the file: none may be negative, and the whole record must
// fit in what is left of the member file before anything is allocated.
bool CountsFit(uint32_t guid, int32_t nodes, int32_t paths, int32_t classes, int32_t pois) {
  // This has to come before BodySize, which expects counts that are not negative.
  if (nodes < 0 || paths < 0 || classes < 0 || pois < 0) {
    VkLog(VK_LOG_ERROR, "node network %04x: negative count (nodes %d, paths %d, classes %d, points %d)\n", guid,
          nodes, paths, classes, pois);
    return false;
  }
  uint64_t body = BodySize(nodes, paths, classes, pois);
  if (body + kHeadSize > VkiWorldMbrIoCbBytesLeftGet()) {
    VkLog(VK_LOG_ERROR, "node network %04x: %llu bytes of record, more than its file holds\n", guid,
          static_cast<unsigned long long>(body + kHeadSize));
    return false;
  }
  return true;
}

uint32_t NodeNetCreate(RwStream* stream) {
  BeStreamReader r(stream);
  uint32_t guid = r.U32();
  int32_t rttiId = r.S32();
  int32_t nodes = r.S32();
  int32_t paths = r.S32();
  int32_t classes = r.S32();
  int32_t pois = r.S32();
  // The order matters: a short head leaves nothing worth checking, and the counts must pass before
  // they size an allocation.
  if (!r.Ok() || !GuidFits(guid) || !CountsFit(guid, nodes, paths, classes, pois)) return 0;
  NodeNetObj_* net = static_cast<NodeNetObj_*>(std::calloc(1, sizeof(NodeNetObj_)));
  if (net == nullptr) return 0;
  net->objHdrRec.module = VKE_MODULE_ID_NODENET;
  net->objHdrRec.guidObj = guid;
  net->objHdrRec.guidRtti = VkiWorldMbrIoCbGuidGet(rttiId);
  net->nodeQty = nodes;
  net->pathQty = paths;
  net->classQty = classes;
  net->poiQty = pois;
  // The sequence is the file's own layout and must not change. Nodes also come first because paths
  // and points of interest are checked against their count, and the chain stops at the first
  // failure.
  if (!NodesRead(r, net) || !PathsRead(r, net) || !ClassesRead(r, net) || !PoisRead(r, net) ||
      !TableRead(r, net)) {
    // The object is not registered yet, so it has to be freed here.
    NodeNetDestroy(&net->objHdrRec);
    return 0;
  }
  // Registered only once complete, so a lookup cannot find a half-read network.
  VkiWorldMbrSet(&net->objHdrRec);
  // The same sum that CountsFit compared with the bytes left in the file.
  return static_cast<uint32_t>(kHeadSize + BodySize(nodes, paths, classes, pois));
}

const VkiWorldMbrIoRec_ kNodeNetIo = {NodeNetCreate, NodeNetDestroy};

}  // namespace

void VkiNodeNetModuleBoot() {
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_NODENET, &kNodeNetIo);
}

void VkiNodeNetModuleQuit() {}

NodeNetObj_* NodeNetGet(uint32_t guid) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  // Identifiers are shared with the members of other modules, so the module has to match before
  // the header is cast.
  if (hdr == nullptr || hdr->module != VKE_MODULE_ID_NODENET) return nullptr;
  return reinterpret_cast<NodeNetObj_*>(hdr);
}

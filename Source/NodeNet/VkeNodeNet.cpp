// Node network queries (routing, names, points of interest, nearest node and path) and their
// 26 script globals.
#include <cmath>
#include <cstring>

#include "Source/NodeNet/NodeNet.h"
#include "Source/NodeNet/NodeNetLocal.h"
#include "Source/Script/ScriptCallIn.h"
#include "Source/Script/ScriptCallOut.h"

namespace {

// Answers queries about a node network by looking its record up with NodeNetGet on every call, so
// no pointer is kept between calls. The simple getters go through three range-checked helpers and
// turn a null into zero. The POI searches walk the whole POI array and measure from the node each
// POI sits on; the variants taking a class name first turn it into a class index, then run the
// index variant. Class, node and path searches start at index 1, because 0 is their answer for
// nothing found. The last function publishes the queries to scripts.
const NodeNetNodeRec_* Node(uint32_t guid, int32_t node) {
  NodeNetObj_* net = NodeNetGet(guid);
  return net != nullptr && node >= 0 && node < net->nodeQty ? &net->nodeArr[node] : nullptr;
}

// Null stands for a missing network as well as for an index outside 0 to pathQty - 1. Path 0
// passes this check even though the nearest-path search skips it.
const NodeNetPathRec_* Path(uint32_t guid, int32_t path) {
  NodeNetObj_* net = NodeNetGet(guid);
  return net != nullptr && path >= 0 && path < net->pathQty ? &net->pathArr[path] : nullptr;
}

// The pointer is writable because the bias setters store through it. The range check also covers
// an empty table: poiArr is null then, and no index is below a poiQty of 0.
NodeNetPoiRec_* Poi(uint32_t guid, int32_t poi) {
  NodeNetObj_* net = NodeNetGet(guid);
  return net != nullptr && poi >= 0 && poi < net->poiQty ? &net->poiArr[poi] : nullptr;
}

// An entry matches when it begins with the given name, compared up to the given name's end and at
// most the field's 32 characters.
bool NameMatch(const char* entry, const char* name) {
  // The length comes from the given name, so "door" matches an entry "door_left" after four equal
  // characters, while "door_left" does not match an entry "door". A name with no characters
  // compares nothing and matches the first entry tried.
  return std::strncmp(entry, name, std::min<size_t>(std::strlen(name), kNodeNetNameLen)) == 0;
}

// Sums the three axis distances instead of taking the straight line: an offset of (3, 4, 0) counts
// as 7, not 5. The best and nearest POI searches both rank by this measure.
float CityBlock(const RwV3d& p, const RwV3d& n) {
  return std::fabs(p.y - n.y) + std::fabs(p.x - n.x) + std::fabs(p.z - n.z);
}

// Tests a cube whose half side is the radius, not a sphere: with radius 3 an offset of (2, 2, 2)
// is inside although it is about 3.46 away. The comparisons are strict, so an offset of exactly
// the radius is outside and a radius of 0 or less contains nothing.
bool InBox(const RwV3d& p, const RwV3d& n, float radius) {
  return std::fabs(p.x - n.x) < radius && std::fabs(p.y - n.y) < radius && std::fabs(p.z - n.z) < radius;
}

const RwV3d& PoiNodePos(const NodeNetObj_* net, const NodeNetPoiRec_& poi) {
  return net->nodeArr[poi.nodeIndex].pos;  // node indices were checked at load
}

// Distance from P to the segment S-E, or -1 when the segment is a point or the perpendicular
// foot falls outside it.
float PtDistToLine(const RwV3d& s, const RwV3d& e, const RwV3d& p) {
  float dx = e.x - s.x, dy = e.y - s.y, dz = e.z - s.z;
  float len = std::sqrt(dx * dx + dy * dy + dz * dz);
  // Two ends at the same position would make the division below a division by zero.
  if (len == 0.0f) return -1.0f;
  // The foot's position as a fraction of the segment: for S (0, 0, 0), E (10, 0, 0) and P (4, 3,
  // 0) it is 40 / 100 = 0.4, which puts the foot at (4, 0, 0) and gives a distance of 3.
  float u = ((p.x - s.x) * dx + (p.y - s.y) * dy + (p.z - s.z) * dz) / (len * len);
  // Both ends belong to the segment, since 0 and 1 pass. In the same example P (12, 3, 0) gives
  // 1.2 and is refused.
  if (u < 0.0f || u > 1.0f) return -1.0f;
  float fx = s.x + u * dx - p.x, fy = s.y + u * dy - p.y, fz = s.z + u * dz - p.z;
  return std::sqrt(fx * fx + fy * fy + fz * fz);
}

int32_t ClassByName(const NodeNetObj_* net, const char* name) {
  // Classes are tried in table order, so when several begin with the name the lowest index wins.
  // Class 0 is left out because its index would read as no match.
  for (int32_t i = 1; i < net->classQty; ++i)
    if (NameMatch(net->classArr[i].name, name)) return i;
  return 0;
}

}  // namespace

// The count includes node 0, which routing and the nearest-node search leave out: with 5 nodes
// those two work on 1 to 4.
int32_t VkeNodeNetNodeQtyGet(uint32_t guid) {
  NodeNetObj_* net = NodeNetGet(guid);
  return net != nullptr ? net->nodeQty : 0;
}

RwV3d* VkeNodeNetNodePosGet(uint32_t guid, int32_t node) {
  const NodeNetNodeRec_* n = Node(guid, node);
  // The pointer leads into the network's own node array, not to a copy. Writing through it moves
  // the node for later searches, and it must not be used after the network is unloaded.
  return n != nullptr ? const_cast<RwV3d*>(&n->pos) : nullptr;
}

float VkeNodeNetNodeRadiusGet(uint32_t guid, int32_t node) {
  const NodeNetNodeRec_* n = Node(guid, node);
  return n != nullptr ? n->radius : 0.0f;
}

int32_t VkeNodeNetPathEndANodeIdGet(uint32_t guid, int32_t path) {
  const NodeNetPathRec_* p = Path(guid, path);
  return p != nullptr ? p->nodeIndexA : 0;
}

int32_t VkeNodeNetPathEndBNodeIdGet(uint32_t guid, int32_t path) {
  const NodeNetPathRec_* p = Path(guid, path);
  return p != nullptr ? p->nodeIndexB : 0;
}

float VkeNodeNetPathLengthGet(uint32_t guid, int32_t path) {
  const NodeNetPathRec_* p = Path(guid, path);
  return p != nullptr ? p->length : 0.0f;
}

int32_t VkeNodeNetPathNextGet(uint32_t guid, int32_t c, int32_t d) {
  NodeNetObj_* net = NodeNetGet(guid);
  // Node 0 has no row or column in the routing table, so both ends must lie in 1 to nodeQty - 1.
  // This check also keeps the table index below from going negative.
  if (net == nullptr || c < 1 || c >= net->nodeQty || d < 1 || d >= net->nodeQty) return 0;
  // Rows are the current node and columns the destination, both shifted down by one: with 5 nodes,
  // c = 2 and d = 4 read entry 1 * 4 + 3 = 7. The 64-bit factor keeps the product from overflowing
  // in a large network.
  int32_t next = net->dataPtr[int64_t{c - 1} * (net->nodeQty - 1) + (d - 1)];
  // Entries are unsigned, so only the upper bound needs a test. An entry past the path table gives
  // 0, and callers can use the result as a path index.
  return next < net->pathQty ? next : 0;
}

int32_t VkeNodeNetClassQtyGet(uint32_t guid) {
  NodeNetObj_* net = NodeNetGet(guid);
  return net != nullptr ? net->classQty : 0;
}

int32_t VkeNodeNetClassIdLookup(uint32_t guid, const char* name) {
  NodeNetObj_* net = NodeNetGet(guid);
  // The name is tested here because the match takes its length at once.
  return net != nullptr && name != nullptr ? ClassByName(net, name) : 0;
}

int32_t VkeNodeNetPoiClassIdGet(uint32_t guid, int32_t poi) {
  const NodeNetPoiRec_* p = Poi(guid, poi);
  return p != nullptr ? p->classIndex : 0;
}

int32_t VkeNodeNetPoiNodeIdGet(uint32_t guid, int32_t poi) {
  const NodeNetPoiRec_* p = Poi(guid, poi);
  return p != nullptr ? p->nodeIndex : 0;
}

float VkeNodeNetPoiBiasGet(uint32_t guid, int32_t poi) {
  const NodeNetPoiRec_* p = Poi(guid, poi);
  return p != nullptr ? p->bias : 0.0f;
}

// Overwrites only the working bias, which the best and strongest searches read from then on;
// saveBias keeps the loaded value for the restore.
void VkeNodeNetPoiBiasSet(uint32_t guid, int32_t poi, float bias) {
  NodeNetPoiRec_* p = Poi(guid, poi);
  if (p != nullptr) p->bias = bias;
}

void VkeNodeNetPoiBiasRestore(uint32_t guid, int32_t poi) {
  NodeNetPoiRec_* p = Poi(guid, poi);
  if (p != nullptr) p->bias = p->saveBias;
}

int32_t VkeNodeNetPoiFindByName(uint32_t guid, const char* name) {
  NodeNetObj_* net = NodeNetGet(guid);
  if (net == nullptr || name == nullptr) return 0;
  for (int32_t i = 0; i < net->poiQty; ++i)
    if (NameMatch(net->poiArr[i].name, name)) return net->poiArr[i].nodeIndex;
  return 0;
}

// Ranks by bias divided by distance, so a strong POI can beat a closer weak one: bias 10 at
// distance 5 scores 2, bias 3 at distance 2 scores 1.5.
int32_t VkeNodeNetPoiFindBestByClassId(uint32_t guid, const RwV3d* pos, int32_t classId) {
  NodeNetObj_* net = NodeNetGet(guid);
  if (net == nullptr || pos == nullptr) return 0;
  int32_t best = 0;
  float bestScore = 0.0f;
  for (int32_t i = 0; i < net->poiQty; ++i) {
    const NodeNetPoiRec_& p = net->poiArr[i];
    if (p.classIndex != classId) continue;
    float dist = CityBlock(*pos, PoiNodePos(net, p));
    // A POI exactly at the position would divide by zero, so it scores its plain bias.
    float score = p.bias / (dist == 0.0f ? 1.0f : dist);
    // The score to beat starts at 0 and the comparison is strict: a POI with a bias of 0 or less
    // is not chosen, and equal scores keep the earlier one.
    if (score > bestScore) {
      bestScore = score;
      best = i;
    }
  }
  return best;
}

int32_t VkeNodeNetPoiFindBestByClassName(uint32_t guid, const RwV3d* pos, const char* className) {
  // A name that matches no class becomes class 0, and the search then looks at the POIs of class
  // 0. The other class-name variants pass their index on in the same way.
  return VkeNodeNetPoiFindBestByClassId(guid, pos, VkeNodeNetClassIdLookup(guid, className));
}

// A best index of 0 counts as nothing found yet, so a POI 0 of the class gives way to any later one.
int32_t VkeNodeNetPoiFindNearestByClassId(uint32_t guid, const RwV3d* pos, int32_t classId) {
  NodeNetObj_* net = NodeNetGet(guid);
  if (net == nullptr || pos == nullptr) return 0;
  int32_t best = 0;
  float bestDist = 0.0f;
  for (int32_t i = 0; i < net->poiQty; ++i) {
    const NodeNetPoiRec_& p = net->poiArr[i];
    if (p.classIndex != classId) continue;
    float dist = CityBlock(*pos, PoiNodePos(net, p));
    // bestDist starts at 0, which no distance can beat, so the test on best lets the first
    // candidate in. Equal distances keep the earlier POI.
    if (best == 0 || dist < bestDist) {
      bestDist = dist;
      best = i;
    }
  }
  return best;
}

int32_t VkeNodeNetPoiFindNearestByClassName(uint32_t guid, const RwV3d* pos, const char* className) {
  return VkeNodeNetPoiFindNearestByClassId(guid, pos, VkeNodeNetClassIdLookup(guid, className));
}

int32_t VkeNodeNetPoiFindStrongestByClassId(uint32_t guid, int32_t classId) {
  NodeNetObj_* net = NodeNetGet(guid);
  if (net == nullptr) return 0;
  int32_t best = 0;
  float bestBias = 0.0f;
  for (int32_t i = 0; i < net->poiQty; ++i) {
    const NodeNetPoiRec_& p = net->poiArr[i];
    // Only a bias above 0 can win, and the earlier of two equal ones stays.
    if (p.classIndex == classId && p.bias > bestBias) {
      bestBias = p.bias;
      best = i;
    }
  }
  return best;
}

int32_t VkeNodeNetPoiFindStrongestByClassName(uint32_t guid, const char* className) {
  return VkeNodeNetPoiFindStrongestByClassId(guid, VkeNodeNetClassIdLookup(guid, className));
}

int32_t VkeNodeNetPoiFindByRadiusAndClassId(uint32_t guid, const RwV3d* pos, float radius, int32_t classId) {
  NodeNetObj_* net = NodeNetGet(guid);
  if (net == nullptr || pos == nullptr) return 0;
  for (int32_t i = 0; i < net->poiQty; ++i) {
    const NodeNetPoiRec_& p = net->poiArr[i];
    // Returns the first POI in table order that lies in the box, which need not be the nearest
    // one.
    if (p.classIndex == classId && InBox(*pos, PoiNodePos(net, p), radius)) return i;
  }
  return 0;
}

int32_t VkeNodeNetPoiFindByRadiusAndClassName(uint32_t guid, const RwV3d* pos, float radius,
                                              const char* className) {
  return VkeNodeNetPoiFindByRadiusAndClassId(guid, pos, radius, VkeNodeNetClassIdLookup(guid, className));
}

// Each call-out runs a script that may unload the network (or load another in its place), so the
// network is looked up again after every call and the walk ends when it is gone.
void VkeNodeNetPoiFindAllByPosAndRadius(uint32_t guid, const RwV3d* pos, float radius, uint32_t guidArg,
                                        uint32_t guidScript) {
  if (pos == nullptr) return;
  RwV3d at = *pos;  // the script may move what pos points into
  NodeNetObj_* net = NodeNetGet(guid);
  for (int32_t i = 0; net != nullptr && i < net->poiQty; ++i) {
    if (!InBox(at, PoiNodePos(net, net->poiArr[i]), radius)) continue;
    VkiScriptCallOut(guidScript, 0, "gi", guidArg, i);
    // Compares the pointer, so a null ends the walk too. This has to come before the loop
    // condition, which would otherwise read poiQty from a freed record.
    if (NodeNetGet(guid) != net) break;
  }
}

int32_t VkeNodeNetWpNodeIdSearchNearest(uint32_t guid, const RwV3d* pos) {
  NodeNetObj_* net = NodeNetGet(guid);
  if (net == nullptr || pos == nullptr) return 0;
  int32_t best = 0;
  float bestDist = 0.0f;
  for (int32_t i = 1; i < net->nodeQty; ++i) {
    const RwV3d& n = net->nodeArr[i].pos;
    float dx = pos->x - n.x, dy = pos->y - n.y, dz = pos->z - n.z;
    // The squared straight-line distance is enough, since squares keep the order of distances and
    // save a root per node.
    float dist = dx * dx + dy * dy + dz * dz;
    if (best == 0 || dist < bestDist) {
      bestDist = dist;
      best = i;
    }
  }
  return best;
}

int32_t VkeNodeNetWpPathIdSearchNearest(uint32_t guid, const RwV3d* pos) {
  NodeNetObj_* net = NodeNetGet(guid);
  if (net == nullptr || pos == nullptr) return 0;
  int32_t best = 0;
  float bestDist = 0.0f;
  for (int32_t i = 1; i < net->pathQty; ++i) {
    const NodeNetPathRec_& p = net->pathArr[i];
    float dist = PtDistToLine(net->nodeArr[p.nodeIndexA].pos, net->nodeArr[p.nodeIndexB].pos, *pos);
    // Only the -1 of PtDistToLine is negative; a position right on the path gives 0 and stays in.
    // A position whose foot falls outside every path therefore gets path 0.
    if (dist < 0.0f) continue;
    if (best == 0 || dist < bestDist) {
      bestDist = dist;
      best = i;
    }
  }
  return best;
}

// In each signature the letters before the > follow the function's parameters in order and the one
// after it is the result; functions returning nothing have no >. The string must be changed
// together with the function it describes.
void VkiNodeNetModuleRegister() {
  VkiScriptCallInReg(VkeNodeNetNodeQtyGet, "VkgNodeNetNodeQtyGet", "g>i");
  VkiScriptCallInReg(VkeNodeNetNodePosGet, "VkgNodeNetNodePosGet", "gi>v");
  VkiScriptCallInReg(VkeNodeNetNodeRadiusGet, "VkgNodeNetNodeRadiusGet", "gi>f");
  VkiScriptCallInReg(VkeNodeNetPathEndANodeIdGet, "VkgNodeNetPathEndANodeIdGet", "gi>i");
  VkiScriptCallInReg(VkeNodeNetPathEndBNodeIdGet, "VkgNodeNetPathEndBNodeIdGet", "gi>i");
  VkiScriptCallInReg(VkeNodeNetPathLengthGet, "VkgNodeNetPathLengthGet", "gi>f");
  VkiScriptCallInReg(VkeNodeNetPathNextGet, "VkgNodeNetPathNextGet", "gii>i");
  VkiScriptCallInReg(VkeNodeNetClassQtyGet, "VkgNodeNetClassQtyGet", "g>i");
  VkiScriptCallInReg(VkeNodeNetClassIdLookup, "VkgNodeNetClassIdLookup", "gs>i");
  VkiScriptCallInReg(VkeNodeNetPoiClassIdGet, "VkgNodeNetPoiClassIdGet", "gi>i");
  VkiScriptCallInReg(VkeNodeNetPoiNodeIdGet, "VkgNodeNetPoiNodeIdGet", "gi>i");
  VkiScriptCallInReg(VkeNodeNetPoiBiasGet, "VkgNodeNetPoiBiasGet", "gi>f");
  VkiScriptCallInReg(VkeNodeNetPoiBiasSet, "VkgNodeNetPoiBiasSet", "gif");
  VkiScriptCallInReg(VkeNodeNetPoiBiasRestore, "VkgNodeNetPoiBiasRestore", "gi");
  VkiScriptCallInReg(VkeNodeNetPoiFindByName, "VkgNodeNetPoiFindByName", "gs>i");
  VkiScriptCallInReg(VkeNodeNetPoiFindBestByClassId, "VkgNodeNetPoiFindBestByClassId", "gvi>i");
  VkiScriptCallInReg(VkeNodeNetPoiFindBestByClassName, "VkgNodeNetPoiFindBestByClassName", "gvs>i");
  VkiScriptCallInReg(VkeNodeNetPoiFindNearestByClassId, "VkgNodeNetPoiFindNearestByClassId", "gvi>i");
  VkiScriptCallInReg(VkeNodeNetPoiFindNearestByClassName, "VkgNodeNetPoiFindNearestByClassName", "gvs>i");
  VkiScriptCallInReg(VkeNodeNetPoiFindStrongestByClassId, "VkgNodeNetPoiFindStrongestByClassId", "gi>i");
  VkiScriptCallInReg(VkeNodeNetPoiFindStrongestByClassName, "VkgNodeNetPoiFindStrongestByClassName", "gs>i");
  // The by-id radius search is registered under a shorter name than its operation's.
  VkiScriptCallInReg(VkeNodeNetPoiFindByRadiusAndClassId, "VkgNodeNetPoiFindRadiusByClassId", "gvfi>i");
  VkiScriptCallInReg(VkeNodeNetPoiFindByRadiusAndClassName, "VkgNodeNetPoiFindByRadiusAndClassName",
                     "gvfs>i");
  VkiScriptCallInReg(VkeNodeNetPoiFindAllByPosAndRadius, "VkgNodeNetPoiFindAllByPosAndRadius", "gvfgg");
  VkiScriptCallInReg(VkeNodeNetWpNodeIdSearchNearest, "VkgNodeNetWpNodeIdSearchNearest", "gv>i");
  VkiScriptCallInReg(VkeNodeNetWpPathIdSearchNearest, "VkgNodeNetWpPathIdSearchNearest", "gv>i");
}

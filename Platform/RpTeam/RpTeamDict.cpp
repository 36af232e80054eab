// The team dictionary: its elements and levels, the kit's copies of their atomics, its chunk and
// the node chunk of a bone-following atomic.
#include "Platform/RpTeam/RpTeam.h"
#include "Platform/RpTeam/RpTeamLocal.h"
#include "Platform/RpWorld/RpChunk.h"
#include "Platform/Rw/RwMemory.h"

#include <algorithm>
#include <vector>

namespace {

// Closed: welded by position, every edge belongs to exactly two triangles.
bool Closed(const RpAtomic* a) {
  const RpGeometry* g = a != nullptr ? a->geometry : nullptr;
  // An empty level, or a mesh without vertices or triangles, does not count as closed.
  if (g == nullptr || g->morphTarget.verts == nullptr || g->numTriangles == 0) return false;
  const RwV3d* v = g->morphTarget.verts;
  // Vertices split for normals or texture coordinates share a position but not an index, which
  // would make a solid mesh look open. Sorting the indices by position brings such duplicates
  // together.
  std::vector<RwInt32> order(size_t(g->numVertices)), weld(size_t(g->numVertices));
  for (RwInt32 i = 0; i < g->numVertices; ++i) order[size_t(i)] = i;
  auto less = [v](RwInt32 x, RwInt32 y) {
    return v[x].x != v[y].x ? v[x].x < v[y].x : v[x].y != v[y].y ? v[x].y < v[y].y : v[x].z < v[y].z;
  };
  std::sort(order.begin(), order.end(), less);
  for (size_t i = 0; i < order.size(); ++i) {
    // Neither position being less than the other means they are equal. Each duplicate takes over
    // its predecessor's result, so a whole run ends up with one index: if 5, 2 and 7 sort next to
    // each other at one point, all three weld to 5.
    bool same = i > 0 && !less(order[i - 1], order[i]) && !less(order[i], order[i - 1]);
    weld[size_t(order[i])] = same ? weld[size_t(order[i - 1])] : order[i];
  }
  std::vector<std::pair<RwInt32, RwInt32>> edges;
  edges.reserve(size_t(g->numTriangles) * 3);
  for (RwInt32 t = 0; t < g->numTriangles; ++t) {
    for (int k = 0; k < 3; ++k) {
      RwUInt16 i = g->triangles[t].vertIndex[k], j = g->triangles[t].vertIndex[(k + 1) % 3];
      // Tested before the index is used on weld; a triangle pointing past the vertices makes the
      // mesh not closed.
      if (i >= g->numVertices || j >= g->numVertices) return false;
      RwInt32 a = weld[i], b = weld[j];
      // An edge whose ends were welded together has no length and is not counted.
      if (a == b) continue;
      // The smaller index goes first, so the edge 3-8 of one triangle equals the edge 8-3 of its
      // neighbour. Winding is therefore not compared.
      edges.emplace_back(a < b ? a : b, a < b ? b : a);
    }
  }
  std::sort(edges.begin(), edges.end());
  // After sorting, equal edges are adjacent and each run is one edge's triangle count. A
  // tetrahedron gives 12 entries in 6 runs of two; a lone triangle gives runs of one and fails.
  for (size_t i = 0; i < edges.size();) {
    size_t j = i;
    while (j < edges.size() && edges[j] == edges[i]) ++j;
    if (j - i != 2) return false;
    i = j;
  }
  // With every edge collapsed there is no surface left, so the answer is false.
  return !edges.empty();
}

struct NodeData {
  RwInt32 nodePlusOne;  // 0 (the zeroed plugin data) means no node
};

// Stays negative until RpTeamPluginRegister succeeds; NodeOf returns null until then.
RwInt32 gNodeOffset = -1;

NodeData* NodeOf(const RpAtomic* a) {
  if (a == nullptr || gNodeOffset < 0) return nullptr;
  return reinterpret_cast<NodeData*>(reinterpret_cast<RwUInt8*>(const_cast<RpAtomic*>(a)) + gNodeOffset);
}

// Lets a clone follow the same bone, which the copies made by RpTeamDictionarySetLODElement depend
// on.
void* NodeCopy(void* dst, const void* src, RwInt32, RwInt32) {
  *NodeOf(static_cast<RpAtomic*>(dst)) = *NodeOf(static_cast<const RpAtomic*>(src));
  return dst;
}

RwStream* NodeRead(RwStream* stream, RwInt32 length, void* object, RwInt32, RwInt32) {
  RpIn in = RpInPlugin(stream, length);
  RwUInt32 node = RpInU32(in);
  // The chunk must be exactly one word. 0x7FFFFFFE is the highest node accepted, because one is
  // added before storing and the sum has to fit a signed 32-bit value.
  if (!in.ok || in.left != 0 || node > 0x7FFFFFFEu) return nullptr;
  NodeOf(static_cast<RpAtomic*>(object))->nodePlusOne = RwInt32(node) + 1;
  return stream;
}

RwInt32 NodeSize(const void* object, RwInt32, RwInt32) {
  // Node 0 is stored as 1 and so takes 4 bytes, while an atomic without a node reports 0.
  return NodeOf(static_cast<const RpAtomic*>(object))->nodePlusOne > 0 ? 4 : 0;
}

RwStream* NodeWrite(RwStream* stream, RwInt32, const void* object, RwInt32, RwInt32) {
  RpOut out = {stream, true};
  // Takes the added one off again, so the file holds the plain node number.
  RpOutU32(out, RwUInt32(NodeOf(static_cast<const RpAtomic*>(object))->nodePlusOne - 1));
  return out.ok ? stream : nullptr;
}

bool LevelOk(RwUInt32 type, RwUInt32 level) {
  return level < rpTEAMELEMENTLODQTY && (type == rpTEAMELEMENTNODE || type == rpTEAMELEMENTSKINNED);
}

// Reads one standalone atomic chunk next in the budget; its reader moves the stream by exactly
// the chunk's length, so the budget is charged with it whole.
RpAtomic* AtomicRead(RpIn& in) {
  RpChunk c;
  RpIn sub;
  if (!RpInEnterType(in, rwID_ATOMIC, &c, &sub)) return nullptr;
  RwUInt32* pos = RpInPosition();
  // The position is noted before the atomic's reader runs and afterwards set to this value plus
  // the chunk's length, whatever that reader did to it.
  RwUInt32 at = *pos;
  RpAtomic* a = RpAtomicStreamReadChunk(in.stream, c.length);
  *pos = at + c.length;
  in.left -= c.length;
  return a;
}

bool BodyRead(RpIn& in, RpTeamDictionary** out) {
  RpChunk sc;
  RpIn sb;
  if (!RpInEnterType(in, rwID_STRUCT, &sc, &sb)) return false;
  // Separate declarators are evaluated in order, so the three words are read as marker, version,
  // count.
  RwUInt32 marker = RpInU32(sb), version = RpInU32(sb), count = RpInU32(sb);
  if (!sb.ok || marker != kRpTeamDictionaryMarker || version != kRpTeamDictionaryVersion) {
    RpReadError("not a team dictionary of this layout", rwID_TEAMDICTIONARY, 0);
    return false;
  }
  // Every element needs its seven type words in what the Struct holds.
  if (count > sb.left / (4 * rpTEAMELEMENTLODQTY)) return false;
  // Handed to the caller at once, before the rest is read. If a later step fails,
  // RpTeamDictionaryStreamRead can then destroy the partly filled dictionary with the atomics it
  // has so far.
  RpTeamDictionary* d = RpTeamDictionaryCreate(count);
  if (d == nullptr) return false;
  *out = d;
  // The types of all elements come first, seven words each, and the atomics follow in the same
  // order. An element with types 2, 0, 0, 0, 0, 1, 0 therefore owns two atomics, for levels 0 and
  // 5.
  for (RwUInt32 e = 0; e < count; ++e) {
    for (RwUInt32 l = 0; l < rpTEAMELEMENTLODQTY; ++l) {
      RwUInt32 type = RpInU32(sb);
      if (type != 0 && !LevelOk(type, l)) return false;
      d->elements[e].type[l] = type;
    }
  }
  if (!RpInLeave(in, sc, sb)) return false;
  for (RwUInt32 e = 0; e < count; ++e) {
    for (RwUInt32 l = 0; l < rpTEAMELEMENTLODQTY; ++l) {
      // An empty level has no atomic chunk, so reading one here would take the next level's.
      if (d->elements[e].type[l] == 0) continue;
      d->elements[e].atomic[l] = AtomicRead(in);
      if (d->elements[e].atomic[l] == nullptr) return false;
      // Not stored in the file: worked out from the mesh on every load, as it is when a level is
      // set.
      d->elements[e].closed[l] = Closed(d->elements[e].atomic[l]) ? 1 : 0;
    }
  }
  // What follows the atomics (the Extension, chunks of later layouts) is skipped by its length.
  while (in.left > 0) {
    RpChunk c;
    RpIn sub;
    if (!RpInEnter(in, &c, &sub) || !RpInLeave(in, c, sub)) return false;
  }
  return true;
}

}  // namespace

bool RpTeamPluginRegister() {
  // The watch must register first; without it the node plugin is not attempted.
  if (!RpTeamWatchRegister()) return false;
  // An existing registration is looked up first, so calling again neither adds the plugin data
  // twice nor its stream functions.
  if (gNodeOffset < 0) gNodeOffset = RpAtomicGetPluginOffset(rwID_TEAMNODEPLUGIN);
  if (gNodeOffset < 0) {
    gNodeOffset = RpAtomicRegisterPlugin(sizeof(NodeData), rwID_TEAMNODEPLUGIN, nullptr, nullptr, NodeCopy);
    if (gNodeOffset >= 0) RpAtomicRegisterPluginStream(rwID_TEAMNODEPLUGIN, NodeRead, NodeWrite, NodeSize);
  }
  return gNodeOffset >= 0;
}

RwInt32 RpTeamAtomicGetNode(const RpAtomic* atomic) {
  NodeData* n = NodeOf(atomic);
  // Undoes the stored offset of one: 6 gives node 5, and zeroed data gives -1.
  return n != nullptr ? n->nodePlusOne - 1 : -1;
}

RpAtomic* RpTeamAtomicSetNode(RpAtomic* atomic, RwInt32 node) {
  NodeData* n = NodeOf(atomic);
  // -1 is allowed and removes the node, as it is stored as 0. The largest signed value is refused
  // because adding one would overflow.
  if (n == nullptr || node < -1 || node == 0x7FFFFFFF) return nullptr;
  n->nodePlusOne = node + 1;
  return atomic;
}

RpTeamDictionary* RpTeamDictionaryCreate(RwUInt32 numElements) {
  auto* d = static_cast<RpTeamDictionary*>(RwMalloc(sizeof(RpTeamDictionary), rwMEMHINTDUR_EVENT));
  if (d == nullptr) return nullptr;
  d->numElements = numElements;
  d->elements = nullptr;
  d->handle = 0;
  if (numElements > 0) {
    // Widened to size_t before multiplying, so the product is not formed in 32 bits where size_t
    // is wider.
    size_t bytes = sizeof(RpTeamDictionaryElement) * size_t(numElements);
    d->elements = static_cast<RpTeamDictionaryElement*>(RwMalloc(bytes, rwMEMHINTDUR_EVENT));
    if (d->elements == nullptr) {
      RwFree(d);
      return nullptr;
    }
    // RwMalloc's memory is not relied on to be zero. Empty levels must hold null atomics, since
    // RpTeamDictionaryDestroy destroys every atomic that is not null.
    for (RwUInt32 e = 0; e < numElements; ++e) d->elements[e] = {};
  }
  // Issued last, when nothing can fail any more, so the failure paths have no handle to release.
  d->handle = RpTeamDictionaryHandle(d);
  return d;
}

RpTeamDictionary* RpTeamDictionaryStreamRead(RwStream* stream, RwUInt32 length) {
  RpBody body;
  if (!RpBodyOpen(stream, length, &body)) {
    RpReadError("team dictionary cut short", rwID_TEAMDICTIONARY, 0);
    return nullptr;
  }
  RpIn in = RpInTop(body.stream, length);
  RpTeamDictionary* d = nullptr;
  bool ok = BodyRead(in, &d);
  // Closed on success and failure alike, before the result is looked at.
  RpBodyClose(&body);
  if (!ok) {
    RpReadError("bad team dictionary", rwID_TEAMDICTIONARY, 0);
    // d is still null if the body failed before a dictionary was made; destroying null only
    // returns FALSE.
    RpTeamDictionaryDestroy(d);
    return nullptr;
  }
  return d;
}

RwBool RpTeamDictionaryDestroy(RpTeamDictionary* dictionary) {
  if (dictionary == nullptr) return FALSE;
  for (RwUInt32 e = 0; e < dictionary->numElements; ++e) {
    for (RpAtomic* a : dictionary->elements[e].atomic) {
      if (a != nullptr) RpAtomicDestroy(a);
    }
  }
  // The handle goes before the memory, so that no team can resolve it to a freed dictionary.
  RpTeamDictionaryHandleRelease(dictionary);
  RwFree(dictionary->elements);
  RwFree(dictionary);
  return TRUE;
}

RpTeamDictionary* RpTeamDictionarySetLODElement(RpTeamDictionary* dictionary, RpAtomic* atomic, RwUInt32 type,
                                                RwUInt32 level, RwUInt32 index) {
  // The type is tested even when the atomic is null, so emptying a level also needs type 1 or 2.
  if (dictionary == nullptr || index >= dictionary->numElements || !LevelOk(type, level)) return nullptr;
  RpTeamDictionaryElement& e = dictionary->elements[index];
  RpAtomic* copy = nullptr;
  if (atomic != nullptr) {
    // Cloning comes before the old atomic is destroyed. A failed clone leaves the level untouched,
    // and the level's own atomic can be passed in.
    copy = RpAtomicClone(atomic);
    if (copy == nullptr) return nullptr;
  }
  if (e.atomic[level] != nullptr) RpAtomicDestroy(e.atomic[level]);
  e.atomic[level] = copy;
  // Type and closed flag follow the copy: a null one gives type 0, and Closed returns false for
  // it. The three arrays thus stay in step.
  e.type[level] = copy != nullptr ? type : 0;
  e.closed[level] = Closed(copy) ? 1 : 0;
  return dictionary;
}

RpAtomic* RpTeamDictionaryGetElement(const RpTeamDictionary* dictionary, RwUInt32 index) {
  return RpTeamDictionaryGetLODElement(dictionary, index, 0);
}

RpAtomic* RpTeamDictionaryGetLODElement(const RpTeamDictionary* dictionary, RwUInt32 index, RwUInt32 level) {
  // Index and level are unsigned, so one upper bound each is enough; a negative number passed in
  // arrives as a large one and is refused.
  if (dictionary == nullptr || index >= dictionary->numElements || level >= rpTEAMELEMENTLODQTY)
    return nullptr;
  return dictionary->elements[index].atomic[level];
}

RwUInt32 RpTeamDictionaryGetLODElementType(const RpTeamDictionary* dictionary, RwUInt32 index,
                                           RwUInt32 level) {
  // 0 is rpNATEAMELEMENTTYPE, so a caller cannot tell an empty level from an index out of range.
  if (dictionary == nullptr || index >= dictionary->numElements || level >= rpTEAMELEMENTLODQTY) return 0;
  return dictionary->elements[index].type[level];
}

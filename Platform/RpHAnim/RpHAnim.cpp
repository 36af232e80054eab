// Hierarchies: creation, frame binding, the matrix walk and the frame plugin data.
#include "Platform/RpHAnim/RpHAnimLocal.h"
#include "Platform/RpWorld/RpWorldList.h"
#include "Platform/Rw/RwHostFail.h"
#include "Platform/Rw/RwMatrix.h"
#include "Platform/Rw/RwMemory.h"

namespace {

// Keeps animation hierarchies and ties them to frame trees through data stored in a frame plugin.
// A hierarchy is created, rooted at a frame by RpHAnimFrameSetHierarchy, then bound node by node
// by RpHAnimHierarchyAttach, which needs that root and the frames' ids. After that
// RpHAnimHierarchyUpdateMatrices turns the interpolator's poses into the matrix array and, if the
// flags ask, into the bound frames. Frames and hierarchies point at each other, so destroying
// either one clears the links held by the other, with gLive as the list to search.
constexpr RwUInt32 kHint = rwMEMHINTDUR_EVENT | rwID_ANIMANIMATION;  // routed with the animations
// Byte offset of RpHAnimFrameData inside a frame; negative until the plugin is registered, which
// makes RpHAnimFrameDataGet return null.
RwInt32 gFrameOffset = -1;
RpList<RpHAnimHierarchy> gLive = {};  // every hierarchy, so a destroyed frame leaves none pointing at it
RpHAnimHierarchyDestroyHook gDestroyHook = nullptr;

// Rounds up to a multiple of 16: 40 becomes 55, and clearing the low four bits gives 48.
size_t Align(size_t n) {
  return (n + 15) & ~size_t(15);
}

// A destroyed frame leaves every hierarchy; the hierarchy it owns goes with it.
void* FrameDestruct(void* object, RwInt32 offset, RwInt32) {
  RwFrame* frame = static_cast<RwFrame*>(object);
  RpHAnimFrameData* d = reinterpret_cast<RpHAnimFrameData*>(static_cast<RwUInt8*>(object) + offset);
  // Ownership must be settled before the loop below, which clears the parentFrame this test relies
  // on.
  RpHAnimHierarchy* owned = d->ownsHierarchy && d->hierarchy != nullptr && d->hierarchy->parentFrame == frame
                                ? d->hierarchy
                                : nullptr;
  for (RwInt32 i = 0; i < gLive.count; ++i) {
    RpHAnimHierarchy* h = gLive.items[i];
    if (h->parentFrame == frame) h->parentFrame = nullptr;
    for (RwInt32 n = 0; n < h->numNodes; ++n) {
      if (h->pNodeInfo[n].pFrame == frame) h->pNodeInfo[n].pFrame = nullptr;
    }
  }
  d->hierarchy = nullptr;
  // Destroyed only after the walk over gLive, since destroying removes an entry from that list.
  // Its parentFrame is null by now, so the destroy leaves this frame's data alone.
  if (owned != nullptr) RpHAnimHierarchyDestroy(owned);
  return object;
}

void* FrameConstruct(void* object, RwInt32 offset, RwInt32) {
  RpHAnimFrameData* d = reinterpret_cast<RpHAnimFrameData*>(static_cast<RwUInt8*>(object) + offset);
  *d = {-1, nullptr, 0};
  return object;
}

// A copied frame keeps its node id; hierarchies are copied by the clump that owns the frames.
void* FrameCopy(void* dst, const void* src, RwInt32 offset, RwInt32) {
  auto* d = reinterpret_cast<RpHAnimFrameData*>(static_cast<RwUInt8*>(dst) + offset);
  auto* s = reinterpret_cast<const RpHAnimFrameData*>(static_cast<const RwUInt8*>(src) + offset);
  // Only the id is taken over. Sharing the pointer and the ownership flag would have two frames
  // destroying one hierarchy.
  d->id = s->id;
  return dst;
}

// Depth first, the starting frame included; with duplicate ids the first one met wins.
RwFrame* FindById(RwFrame* frame, RwInt32 id) {
  if (frame == nullptr) return nullptr;
  if (RpHAnimFrameGetID(frame) == id) return frame;
  for (RwFrame* c = frame->child; c != nullptr; c = c->next) {
    if (RwFrame* f = FindById(c, id)) return f;
  }
  return nullptr;
}

void PoseMatrix(const RpHAnimInterpFrame& f, RwMatrix* m) {
  RtQuatConvertToMatrix(&f.q, m);
  m->pos = f.t;
}

}  // namespace

RwInt32 RpHAnimStreamRegister(RwInt32 frameOffset);

bool RpHAnimPluginRegister() {
  // An offset from an earlier registration is reused, so the plugin and its stream callbacks are
  // registered once.
  if (gFrameOffset < 0) gFrameOffset = RwFrameGetPluginOffset(rwID_HANIMPLUGIN);
  if (gFrameOffset < 0) {
    gFrameOffset = RwFrameRegisterPlugin(sizeof(RpHAnimFrameData), rwID_HANIMPLUGIN, FrameConstruct,
                                         FrameDestruct, FrameCopy);
    if (gFrameOffset >= 0) RpHAnimStreamRegister(gFrameOffset);
  }
  return gFrameOffset >= 0;
}

RpHAnimFrameData* RpHAnimFrameDataGet(const RwFrame* frame) {
  if (frame == nullptr || gFrameOffset < 0) return nullptr;
  return reinterpret_cast<RpHAnimFrameData*>(reinterpret_cast<RwUInt8*>(const_cast<RwFrame*>(frame)) +
                                             gFrameOffset);
}

void RpHAnimFrameOwnHierarchy(RwFrame* frame) {
  if (RpHAnimFrameData* d = RpHAnimFrameDataGet(frame)) d->ownsHierarchy = 1;
}

RpHAnimHierarchy* RpHAnimHierarchyCreate(RwInt32 numNodes, const RwUInt32* nodeFlags, const RwInt32* nodeIDs,
                                         RwInt32 flags, RwInt32 maxKeyFrameSize) {
  if (numNodes <= 0 || numNodes > rpHANIMMAXNODES || RwHostFailCheck("RpHAnimHierarchyCreate"))
    return nullptr;
  // Header, matrices and node infos share one allocation, the matrices starting at a multiple of
  // 16 from its start. One RwFree of the hierarchy therefore releases all three, and neither array
  // may be freed or resized alone.
  size_t matrices = Align(sizeof(RpHAnimHierarchy));
  size_t nodes = matrices + sizeof(RwMatrix) * size_t(numNodes);
  RwUInt8* block =
      static_cast<RwUInt8*>(RwCalloc(1, nodes + sizeof(RpHAnimNodeInfo) * size_t(numNodes), kHint));
  if (block == nullptr) return nullptr;
  RpHAnimHierarchy* h = reinterpret_cast<RpHAnimHierarchy*>(block);
  h->flags = flags;
  h->numNodes = numNodes;
  h->pMatrixArray = reinterpret_cast<RwMatrix*>(block + matrices);
  h->pNodeInfo = reinterpret_cast<RpHAnimNodeInfo*>(block + nodes);
  for (RwInt32 i = 0; i < numNodes; ++i) {
    RwMatrixSetIdentity(&h->pMatrixArray[i]);
    h->pNodeInfo[i] = {nodeIDs != nullptr ? nodeIDs[i] : 0, i,
                       nodeFlags != nullptr ? RwInt32(nodeFlags[i]) : 0, nullptr};
  }
  h->currentAnim = RtAnimInterpolatorCreate(numNodes, maxKeyFrameSize);
  // On failure the hierarchy is not in gLive, where RpHAnimHierarchyDestroy would refuse it, so
  // the parts are released here directly.
  if (h->currentAnim == nullptr || !gLive.Add(h, kHint)) {
    RtAnimInterpolatorDestroy(h->currentAnim);
    RwFree(block);
    return nullptr;
  }
  return h;
}

RpHAnimHierarchy* RpHAnimHierarchyCreateFromHierarchy(const RpHAnimHierarchy* hierarchy, RwInt32 flags,
                                                      RwInt32 maxKeyFrameSize) {
  if (hierarchy == nullptr) return nullptr;
  // Fixed arrays suffice because RpHAnimHierarchyCreate refuses more than rpHANIMMAXNODES nodes.
  RwInt32 ids[rpHANIMMAXNODES];
  RwUInt32 nodeFlags[rpHANIMMAXNODES];
  for (RwInt32 i = 0; i < hierarchy->numNodes; ++i) {
    ids[i] = hierarchy->pNodeInfo[i].nodeID;
    nodeFlags[i] = RwUInt32(hierarchy->pNodeInfo[i].flags);
  }
  return RpHAnimHierarchyCreate(hierarchy->numNodes, nodeFlags, ids, flags, maxKeyFrameSize);
}

RwBool RpHAnimHierarchyDestroy(RpHAnimHierarchy* hierarchy) {
  // Leaving gLive comes first and doubles as the check: a hierarchy not in the list is refused
  // before anything is read from it.
  if (hierarchy == nullptr || !gLive.Remove(hierarchy)) return FALSE;
  // The hook runs while the hierarchy is still intact, so it can look into it.
  if (gDestroyHook != nullptr) gDestroyHook(hierarchy);
  RpHAnimFrameData* d = RpHAnimFrameDataGet(hierarchy->parentFrame);
  // The frame keeps its node id; only a link that still leads to this hierarchy is cleared.
  if (d != nullptr && d->hierarchy == hierarchy) *d = {d->id, nullptr, 0};
  RtAnimInterpolatorDestroy(hierarchy->currentAnim);
  RwFree(hierarchy);
  return TRUE;
}

void RpHAnimHierarchyDestroyHookSet(RpHAnimHierarchyDestroyHook hook) {
  gDestroyHook = hook;
}

RpHAnimHierarchy* RpHAnimHierarchyAttach(RpHAnimHierarchy* hierarchy) {
  if (hierarchy == nullptr) return nullptr;
  // A node without a matching frame, or a hierarchy without a root frame, ends up with null, which
  // the matrix walk skips. Bindings are not refreshed when ids or the root change later; attach
  // again then.
  for (RwInt32 i = 0; i < hierarchy->numNodes; ++i)
    hierarchy->pNodeInfo[i].pFrame = FindById(hierarchy->parentFrame, hierarchy->pNodeInfo[i].nodeID);
  return hierarchy;
}

RpHAnimHierarchy* RpHAnimHierarchyDetach(RpHAnimHierarchy* hierarchy) {
  if (hierarchy == nullptr) return nullptr;
  for (RwInt32 i = 0; i < hierarchy->numNodes; ++i) hierarchy->pNodeInfo[i].pFrame = nullptr;
  return hierarchy;
}

// Node 0 normally is the root frame itself (the root bone carries the hierarchy): its pose then
// replaces the root frame's own matrix, so the walk starts above it.
RwBool RpHAnimHierarchyUpdateMatrices(RpHAnimHierarchy* h) {
  if (h == nullptr || h->currentAnim == nullptr) return FALSE;
  RwMatrix root;
  RwMatrixSetIdentity(&root);
  if (RwFrame* f = h->parentFrame) {
    // The id must also be non-negative, or a root frame without an id (-1) would match a node
    // whose id is -1.
    bool rootIsNode0 = RpHAnimFrameGetID(f) == h->pNodeInfo[0].nodeID && RpHAnimFrameGetID(f) >= 0;
    RwFrame* above = rootIsNode0 ? f->parent : f;
    if (above != nullptr) root = *RwFrameGetLTM(above);
  }
  // Each node pushes at most once, so one slot per possible node is enough.
  RwMatrix stack[rpHANIMMAXNODES];
  RwInt32 sp = 0;
  RwMatrix parent = root, local;
  bool frames = (h->flags & (rpHANIMHIERARCHYUPDATEMODELLINGMATRICES | rpHANIMHIERARCHYUPDATELTMS)) != 0;
  for (RwInt32 i = 0; i < h->numNodes; ++i) {
    const RpHAnimNodeInfo& node = h->pNodeInfo[i];
    PoseMatrix(h->currentAnim->frames[i], &local);
    // The incoming parent is saved before this node's own matrix replaces it, so a later pop
    // returns to this node's siblings. Example with flags none, push, pop, pop: node 1 saves M0,
    // node 2 hangs on M1 and pops M0, node 3 hangs on M0 and finds the stack empty, so the parent
    // falls back to root.
    if (node.flags & rpHANIMPUSHPARENTMATRIX) stack[sp++] = parent;
    RwMatrixMultiply(&h->pMatrixArray[i], &local, &parent);
    if (frames && node.pFrame != nullptr) {
      // The frame receives the pose relative to its parent, not the accumulated matrix. Either
      // update flag leads here.
      node.pFrame->modelling = local;
      RwFrameUpdateObjects(node.pFrame);
    }
    if (node.flags & rpHANIMPOPPARENTMATRIX)
      parent = sp > 0 ? stack[--sp] : root;
    else
      parent = h->pMatrixArray[i];
  }
  return TRUE;
}

RwInt32 RpHAnimIDGetIndex(const RpHAnimHierarchy* hierarchy, RwInt32 id) {
  if (hierarchy == nullptr) return -1;
  for (RwInt32 i = 0; i < hierarchy->numNodes; ++i) {
    if (hierarchy->pNodeInfo[i].nodeID == id) return i;
  }
  return -1;
}

RpHAnimHierarchy* RpHAnimHierarchySetFlags(RpHAnimHierarchy* hierarchy, RwInt32 flags) {
  if (hierarchy == nullptr) return nullptr;
  hierarchy->flags = flags;
  return hierarchy;
}

RwInt32 RpHAnimHierarchyGetFlags(const RpHAnimHierarchy* hierarchy) {
  return hierarchy != nullptr ? hierarchy->flags : 0;
}

RwMatrix* RpHAnimHierarchyGetMatrixArray(RpHAnimHierarchy* hierarchy) {
  return hierarchy != nullptr ? hierarchy->pMatrixArray : nullptr;
}

RwBool RpHAnimFrameSetHierarchy(RwFrame* frame, RpHAnimHierarchy* hierarchy) {
  RpHAnimFrameData* d = RpHAnimFrameDataGet(frame);
  if (d == nullptr) return FALSE;
  // The hierarchy being replaced loses its root but is not destroyed; it stays in gLive and can be
  // rooted elsewhere.
  if (d->hierarchy != nullptr && d->hierarchy != hierarchy && d->hierarchy->parentFrame == frame)
    d->hierarchy->parentFrame = nullptr;
  d->hierarchy = hierarchy;
  // Ownership is dropped on every call, so RpHAnimFrameOwnHierarchy has to come after this one.
  d->ownsHierarchy = 0;
  if (hierarchy != nullptr) hierarchy->parentFrame = frame;
  return TRUE;
}

RpHAnimHierarchy* RpHAnimFrameGetHierarchy(RwFrame* frame) {
  RpHAnimFrameData* d = RpHAnimFrameDataGet(frame);
  return d != nullptr ? d->hierarchy : nullptr;
}

RwBool RpHAnimFrameSetID(RwFrame* frame, RwInt32 id) {
  RpHAnimFrameData* d = RpHAnimFrameDataGet(frame);
  if (d == nullptr) return FALSE;
  d->id = id;
  return TRUE;
}

RwInt32 RpHAnimFrameGetID(const RwFrame* frame) {
  RpHAnimFrameData* d = RpHAnimFrameDataGet(frame);
  return d != nullptr ? d->id : -1;
}

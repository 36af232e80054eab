// Frame trees: linking, lazy world matrices and object notification.
#include "Platform/Rw/RwFrame.h"

#include "Platform/Rw/RwHostFail.h"
#include "Platform/Rw/RwMemory.h"

namespace {

// Keeps frames as trees of plain links: a parent, a first child, a sibling list and a list of
// attached objects. Changes of a modelling matrix or of a parent end in Invalidate, which marks
// the whole subtree stale and syncs its objects; world matrices are computed later, when
// RwFrameGetLTM asks. One plugin registry, shared by the functions here, sets the allocation size
// of a frame and constructs, copies, streams and destroys the data behind it.
constexpr RwUInt32 kFrameHint = rwMEMHINTDUR_EVENT | 0x0E;
// Built on first use, so registration works from other static initialisers, and never deleted, so
// frames can still be destroyed while the program exits.
RwPluginRegistry& Plugins() {
  static RwPluginRegistry* registry = new RwPluginRegistry(sizeof(RwFrame));
  return *registry;
}

void Unlink(RwFrame* child) {
  RwFrame* parent = child->parent;
  if (parent == nullptr) return;
  // Walking the links themselves, not the frames, makes removing the first child and a later one
  // the same case.
  RwFrame** link = &parent->child;
  while (*link != nullptr && *link != child) link = &(*link)->next;
  if (*link == child) *link = child->next;
  child->parent = nullptr;
  child->next = nullptr;
}

// Marks a subtree stale and tells its objects; every change of a modelling matrix ends here.
void Invalidate(RwFrame* frame) {
  // Set before the calls below, so a sync that reads this frame's world matrix gets a recomputed
  // one.
  frame->ltmStale = 1;
  for (RwObjectHasFrame* o = frame->objects; o != nullptr; o = o->next) {
    if (o->sync != nullptr) o->sync(o);
  }
  // Goes into children that are already stale too, because their objects must hear of each change.
  for (RwFrame* c = frame->child; c != nullptr; c = c->next) Invalidate(c);
}

// Used to refuse links that would close a loop, on which Invalidate would recurse without end.
bool IsAncestorOrSelf(const RwFrame* candidate, const RwFrame* frame) {
  for (const RwFrame* f = frame; f != nullptr; f = f->parent) {
    if (f == candidate) return true;
  }
  return false;
}

// Objects are only unlinked: they are not freed, and their sync is not called.
void DetachObjects(RwFrame* frame) {
  while (RwObjectHasFrame* o = frame->objects) {
    frame->objects = o->next;
    o->frame = nullptr;
    o->next = nullptr;
  }
}

}  // namespace

RwFrame* RwFrameCreate() {
  if (RwHostFailCheck("RwFrameCreate")) return nullptr;
  // Zeroed memory gives null links and a stale flag of 0, which holds because both matrices start
  // as the identity.
  RwFrame* f = static_cast<RwFrame*>(RwCalloc(1, Plugins().ObjectSize(), kFrameHint));
  if (f == nullptr) return nullptr;
  if (!Plugins().Construct(f)) {
    RwFree(f);
    return nullptr;
  }
  RwMatrixSetIdentity(&f->modelling);
  RwMatrixSetIdentity(&f->ltm);
  return f;
}

RwBool RwFrameDestroy(RwFrame* frame) {
  if (frame == nullptr) return FALSE;
  Unlink(frame);
  // Unlink moves frame->child on to the next sibling, which ends the loop. Each orphan becomes a
  // root, so its world matrix changes and it is invalidated after the unlinking.
  while (RwFrame* c = frame->child) {
    Unlink(c);
    Invalidate(c);
  }
  DetachObjects(frame);
  // Runs once all links are cut, so plugin destructors see a frame without parent, children or
  // objects.
  Plugins().Destruct(frame);
  RwFree(frame);
  return TRUE;
}

// Works from the leaves up: each recursive call unlinks the first child, so the loop advances and
// no child is orphaned on the way.
RwBool RwFrameDestroyHierarchy(RwFrame* frame) {
  if (frame == nullptr) return FALSE;
  while (frame->child != nullptr) RwFrameDestroyHierarchy(frame->child);
  return RwFrameDestroy(frame);
}

// The copy is a root of its own; root's parent and siblings are not followed.
RwFrame* RwFrameCloneHierarchy(RwFrame* root) {
  if (root == nullptr) return nullptr;
  RwFrame* copy = RwFrameCreate();
  if (copy == nullptr) return nullptr;
  copy->modelling = root->modelling;
  Plugins().Copy(copy, root);
  RwFrame* last = nullptr;
  for (RwFrame* c = root->child; c != nullptr; c = c->next) {
    RwFrame* child = RwFrameCloneHierarchy(c);
    if (child == nullptr) {
      // The children copied so far already hang below copy, so this frees them as well.
      RwFrameDestroyHierarchy(copy);
      return nullptr;
    }
    child->parent = copy;  // appended, so the children keep their order
    (last != nullptr ? last->next : copy->child) = child;
    last = child;
  }
  // The world matrices still hold the identity from RwFrameCreate.
  Invalidate(copy);
  return copy;
}

RwMatrix* RwFrameGetMatrix(RwFrame* frame) {
  return frame != nullptr ? &frame->modelling : nullptr;
}

RwMatrix* RwFrameGetLTM(RwFrame* frame) {
  if (frame == nullptr) return nullptr;
  if (frame->parent == nullptr) {
    frame->ltm = frame->modelling;
  } else if (frame->ltmStale != 0 || frame->parent->ltmStale != 0) {
    // The recursion refreshes stale ancestors first, up to the root, which copies its modelling
    // matrix on each call.
    RwMatrixMultiply(&frame->ltm, &frame->modelling, RwFrameGetLTM(frame->parent));
  }
  // Only this frame's flag is cleared. If A with child B was invalidated and A is read first, B
  // stays marked and is recomputed when it is read.
  frame->ltmStale = 0;
  return &frame->ltm;
}

RwFrame* RwFrameSetIdentity(RwFrame* frame) {
  if (frame == nullptr) return nullptr;
  RwMatrixSetIdentity(&frame->modelling);
  return RwFrameUpdateObjects(frame);
}

RwFrame* RwFrameTransform(RwFrame* frame, const RwMatrix* matrix, RwOpCombineType combine) {
  // A refused matrix operation leaves the modelling matrix as it was, so no object is synced.
  if (frame == nullptr || RwMatrixTransform(&frame->modelling, matrix, combine) == nullptr) return nullptr;
  return RwFrameUpdateObjects(frame);
}

RwFrame* RwFrameTranslate(RwFrame* frame, const RwV3d* v, RwOpCombineType combine) {
  if (frame == nullptr || RwMatrixTranslate(&frame->modelling, v, combine) == nullptr) return nullptr;
  return RwFrameUpdateObjects(frame);
}

RwFrame* RwFrameRotate(RwFrame* frame, const RwV3d* axis, RwReal angle, RwOpCombineType combine) {
  if (frame == nullptr || RwMatrixRotate(&frame->modelling, axis, angle, combine) == nullptr) return nullptr;
  return RwFrameUpdateObjects(frame);
}

RwFrame* RwFrameAddChild(RwFrame* parent, RwFrame* child) {
  if (parent == nullptr || child == nullptr || IsAncestorOrSelf(child, parent)) return nullptr;
  // Lets a child move straight from one parent to another; adding it again to the same parent
  // moves it to the front.
  Unlink(child);
  child->parent = parent;
  child->next = parent->child;
  parent->child = child;
  Invalidate(child);
  return parent;
}

RwFrame* RwFrameRemoveChild(RwFrame* child) {
  if (child == nullptr || child->parent == nullptr) return nullptr;
  Unlink(child);
  Invalidate(child);
  return child;
}

RwFrame* RwFrameGetParent(const RwFrame* frame) {
  return frame != nullptr ? frame->parent : nullptr;
}

RwFrame* RwFrameGetRoot(RwFrame* frame) {
  while (frame != nullptr && frame->parent != nullptr) frame = frame->parent;
  return frame;
}

RwFrame* RwFrameForAllChildren(RwFrame* frame, RwFrameCallBack cb, void* data) {
  if (frame == nullptr || cb == nullptr) return nullptr;
  for (RwFrame* c = frame->child; c != nullptr;) {
    // Read before the call because detaching c clears its next link. The callback may remove c,
    // but not the sibling after it.
    RwFrame* next = c->next;
    if (cb(c, data) == nullptr) break;
    c = next;
  }
  return frame;
}

RwFrame* RwFrameUpdateObjects(RwFrame* frame) {
  if (frame != nullptr) Invalidate(frame);
  return frame;
}

void RwObjectHasFrameSetFrame(RwObjectHasFrame* object, RwFrame* frame) {
  if (object == nullptr) return;
  if (RwFrame* old = object->frame) {
    // Leaves the old frame's list first, since one next link can serve only one list. Setting the
    // same frame again moves the object to the front and syncs it.
    RwObjectHasFrame** link = &old->objects;
    while (*link != nullptr && *link != object) link = &(*link)->next;
    if (*link == object) *link = object->next;
  }
  object->frame = frame;
  object->next = nullptr;
  if (frame == nullptr) return;
  object->next = frame->objects;
  frame->objects = object;
  if (object->sync != nullptr) object->sync(object);
}

RwInt32 RwFrameRegisterPlugin(RwInt32 size, RwUInt32 pluginId, RwPluginObjectConstructor construct,
                              RwPluginObjectDestructor destruct, RwPluginObjectCopy copy) {
  return Plugins().Register(size, pluginId, construct, destruct, copy);
}

RwInt32 RwFrameRegisterPluginStream(RwUInt32 pluginId, RwPluginDataChunkReadCallBack read,
                                    RwPluginDataChunkWriteCallBack write,
                                    RwPluginDataChunkGetSizeCallBack getSize) {
  return Plugins().RegisterStream(pluginId, read, write, getSize);
}

RwInt32 RwFrameGetPluginOffset(RwUInt32 pluginId) {
  return Plugins().OffsetOf(pluginId);
}

RwBool RwFrameStreamReadPlugins(RwStream* stream, RwUInt32 length, RwFrame* frame) {
  // The && binds before the ?:, so a null frame gives FALSE with the stream untouched.
  return frame != nullptr && Plugins().StreamRead(stream, length, frame) ? TRUE : FALSE;
}

RwUInt32 RwFrameStreamGetPluginsSize(const RwFrame* frame) {
  return frame ? Plugins().StreamSize(frame) : 0;
}

RwBool RwFrameStreamWritePlugins(RwStream* stream, const RwFrame* frame) {
  return frame != nullptr && Plugins().StreamWrite(stream, frame) ? TRUE : FALSE;
}

// Clumps: a frame tree with atomics and lights, created, walked, drawn, cloned and destroyed.
#include "Platform/RpHAnim/RpHAnim.h"
#include "Platform/RpHAnim/RpHAnimLocal.h"
#include "Platform/RpSkin/RpSkin.h"
#include "Platform/RpWorld/RpWorldList.h"
#include "Platform/RpWorld/RpWorldLocal.h"
#include "Platform/Rw/RwEngine.h"
#include "Platform/Rw/RwHostFail.h"

namespace {

// Builds, walks, draws, copies and takes apart clumps. A clump owns a linked list of atomics, an
// array of lights and the frame tree under its root. Cloning collects the template's tree and the
// copied tree, parent first, into two parallel lists, so that an index in one names the matching
// frame in the other. Hierarchies are cloned before the atomics, because the skins look them up on
// the mapped frames. A clone that fails part way is released by destroying the copy.
void Collect(RwFrame* frame, RpList<RwFrame>* out, bool* ok) {
  if (!out->Add(frame, rwMEMHINTDUR_FUNCTION | rwID_CLUMP)) *ok = false;
  for (RwFrame* c = frame->child; c != nullptr; c = c->next) Collect(c, out, ok);
}

// Finds the counterpart by position: if the template's frame is entry 3 of from, entry 3 of to is
// returned. A frame outside the template's tree gives null.
RwFrame* Map(const RpList<RwFrame>& from, const RpList<RwFrame>& to, const RwFrame* frame) {
  for (RwInt32 i = 0; i < from.count && i < to.count; ++i) {
    if (from.items[i] == frame) return to.items[i];
  }
  return nullptr;
}

// The clone's frames get hierarchies of their own where the template's had one.
bool CloneHierarchies(const RpList<RwFrame>& from, const RpList<RwFrame>& to) {
  for (RwInt32 i = 0; i < from.count; ++i) {
    RpHAnimHierarchy* h = RpHAnimFrameGetHierarchy(from.items[i]);
    // A hierarchy is copied only at the frame it names as its parent; other frames that refer to
    // it are passed over, which avoids a second copy.
    if (h == nullptr || h->parentFrame != from.items[i]) continue;
    RwInt32 size = h->currentAnim != nullptr ? h->currentAnim->maxKeyFrameSize : rpHANIMSTDKEYFRAMESIZE;
    RpHAnimHierarchy* copy = RpHAnimHierarchyCreateFromHierarchy(h, h->flags, size);
    if (copy == nullptr) return false;
    RtAnimInterpolatorCopy(copy->currentAnim, h->currentAnim);
    RpHAnimFrameSetHierarchy(to.items[i], copy);
    RpHAnimFrameOwnHierarchy(to.items[i]);
    RpHAnimHierarchyAttach(copy);
  }
  return true;
}

// The skinned atomic follows the clone's hierarchy where the template followed the template's.
void RemapSkin(RpAtomic* copy, const RpAtomic* atomic, const RpList<RwFrame>& from,
               const RpList<RwFrame>& to) {
  // Needs CloneHierarchies to have run, since the copy's hierarchy is fetched from the mapped
  // frame. A hierarchy whose parent frame is outside the template's tree leaves the copy's setting
  // as it was.
  RpHAnimHierarchy* h = RpSkinAtomicGetHAnimHierarchy(atomic);
  if (h == nullptr || h->parentFrame == nullptr) return;
  RwFrame* mapped = Map(from, to, h->parentFrame);
  if (mapped != nullptr) RpSkinAtomicSetHAnimHierarchy(copy, RpHAnimFrameGetHierarchy(mapped));
}

// A copy whose geometry shares the vertex data but owns its materials.
RpAtomic* CloneAtomic(RpAtomic* atomic) {
  RpAtomic* a = RpAtomicClone(atomic);
  if (a == nullptr || atomic->geometry == nullptr) return a;
  RpGeometry* own = RpGeometryCloneOwnMaterials(atomic->geometry);
  if (own == nullptr) {
    RpAtomicDestroy(a);
    return nullptr;
  }
  RpAtomicSetGeometry(a, own, 0);
  RpGeometryDestroy(own);  // the atomic holds it
  a->sphereStale = atomic->sphereStale;
  return a;
}

RpLight* CloneLight(const RpLight* light) {
  RpLight* l = RpLightCreate(light->type);
  if (l == nullptr) return nullptr;
  l->color = light->color;
  l->radius = light->radius;
  l->minusCosAngle = light->minusCosAngle;
  l->flags = light->flags;
  RpLightPlugins().Copy(l, light);
  return l;
}

// Grows the array by one slot. When the memory is refused, the clump's pointer and count stay as
// they were and the light still belongs to the caller.
bool AddLight(RpClump* clump, RpLight* light) {
  void* p = RwRealloc(clump->lights, sizeof(RpLight*) * size_t(clump->numLights + 1), kRpHintClump);
  if (p == nullptr) return false;
  clump->lights = static_cast<RpLight**>(p);
  clump->lights[clump->numLights++] = light;
  return true;
}

bool CloneContents(RpClump* copy, const RpClump* clump, const RpList<RwFrame>& from,
                   const RpList<RwFrame>& to) {
  for (RpAtomic* a = clump->atomics; a != nullptr; a = a->next) {
    RpAtomic* c = CloneAtomic(a);
    if (c == nullptr) return false;
    // Joined to the copy at once, so a later failure releases the atomic through RpClumpDestroy.
    RpClumpAddAtomic(copy, c);
    RpAtomicSetFrame(c, Map(from, to, a->object.frame));
    RemapSkin(c, a, from, to);
  }
  for (RwInt32 i = 0; i < clump->numLights; ++i) {
    RpLight* l = CloneLight(clump->lights[i]);
    if (l == nullptr) return false;
    if (!AddLight(copy, l)) {
      RpLightDestroy(l);
      return false;
    }
    RpLightSetFrame(l, Map(from, to, clump->lights[i]->object.frame));
  }
  return true;
}

}  // namespace

bool RpClumpAddLight(RpClump* clump, RpLight* light) {
  return AddLight(clump, light);
}

RpClump* RpClumpCreate() {
  if (RwHostFailCheck("RpClumpCreate")) return nullptr;
  RpClump* c = static_cast<RpClump*>(RwCalloc(1, RpClumpPlugins().ObjectSize(), kRpHintClump));
  if (c == nullptr) return nullptr;
  if (!RpClumpPlugins().Construct(c)) {
    RwFree(c);
    return nullptr;
  }
  return c;
}

// The second argument is ignored. When either creation fails f is null, and RpClumpDestroy accepts
// a null clump.
RpClump* RpClumpCreateSpace(const RwV3d* position, RwReal) {
  if (position == nullptr) return nullptr;
  RpClump* c = RpClumpCreate();
  RwFrame* f = c != nullptr ? RwFrameCreate() : nullptr;
  if (f == nullptr) {
    RpClumpDestroy(c);
    return nullptr;
  }
  RwFrameTranslate(f, position, rwCOMBINEREPLACE);
  RpClumpSetFrame(c, f);
  return c;
}

// The atomics are taken from the head until the list is empty, which relies on RpAtomicDestroy
// unlinking its atomic. The frame tree outlives the atomics and lights that refer to it but is
// destroyed with the clump, so callers must not keep pointers into it.
RwBool RpClumpDestroy(RpClump* clump) {
  if (clump == nullptr) return FALSE;
  RpWorldClumpDetach(clump);
  while (RpAtomic* a = clump->atomics) RpAtomicDestroy(a);
  for (RwInt32 i = 0; i < clump->numLights; ++i) RpLightDestroy(clump->lights[i]);
  RwFree(clump->lights);
  RwFrame* root = clump->object.frame;
  RwObjectHasFrameSetFrame(&clump->object, nullptr);
  if (root != nullptr) RwFrameDestroyHierarchy(root);
  RpClumpPlugins().Destruct(clump);
  RwFree(clump);
  return TRUE;
}

RpClump* RpClumpSetFrame(RpClump* clump, RwFrame* frame) {
  if (clump == nullptr) return nullptr;
  RwObjectHasFrameSetFrame(&clump->object, frame);
  return clump;
}

RwFrame* RpClumpGetFrame(const RpClump* clump) {
  return clump != nullptr ? clump->object.frame : nullptr;
}

// Appends at the tail, so drawing follows the order of adding. An atomic that already belongs to a
// clump, even this one, is taken out first; adding it again moves it to the end.
RpClump* RpClumpAddAtomic(RpClump* clump, RpAtomic* atomic) {
  if (clump == nullptr || atomic == nullptr) return nullptr;
  if (atomic->clump != nullptr) RpClumpRemoveAtomic(atomic->clump, atomic);
  RpAtomic** link = &clump->atomics;
  while (*link != nullptr) link = &(*link)->next;
  *link = atomic;
  atomic->next = nullptr;
  atomic->clump = clump;
  return clump;
}

RpClump* RpClumpRemoveAtomic(RpClump* clump, RpAtomic* atomic) {
  if (clump == nullptr || atomic == nullptr || atomic->clump != clump) return nullptr;
  RpAtomic** link = &clump->atomics;
  while (*link != nullptr && *link != atomic) link = &(*link)->next;
  if (*link == atomic) *link = atomic->next;
  atomic->next = nullptr;
  atomic->clump = nullptr;
  return clump;
}

RwInt32 RpClumpGetNumAtomics(const RpClump* clump) {
  RwInt32 n = 0;
  for (const RpAtomic* a = clump != nullptr ? clump->atomics : nullptr; a != nullptr; a = a->next) ++n;
  return n;
}

// The next atomic is fetched before the callback, so the callback may remove or destroy the one it
// is given, but not the one after it. A null from the callback ends the walk early, and the clump
// is still returned.
RpClump* RpClumpForAllAtomics(RpClump* clump, RpAtomicCallBack cb, void* data) {
  if (clump == nullptr || cb == nullptr) return nullptr;
  for (RpAtomic* a = clump->atomics; a != nullptr;) {
    RpAtomic* next = a->next;
    if (cb(a, data) == nullptr) break;
    a = next;
  }
  return clump;
}

RpClump* RpClumpRender(RpClump* clump) {
  if (clump == nullptr) return nullptr;
  for (RpAtomic* a = clump->atomics; a != nullptr; a = a->next) {
    if (a->flags & rpATOMICRENDER) RpAtomicRender(a);
  }
  return clump;
}

RpClump* RpClumpClone(RpClump* clump) {
  if (clump == nullptr) return nullptr;
  RpClump* copy = RpClumpCreate();
  if (copy == nullptr) return nullptr;
  RpList<RwFrame> from = {}, to = {};
  bool ok = true;
  if (RwFrame* root = clump->object.frame) {
    RwFrame* newRoot = RwFrameCloneHierarchy(root);
    ok = newRoot != nullptr;
    if (ok) {
      // Set before the lists are collected, so that a failure from here on frees the new tree with
      // the copy.
      RpClumpSetFrame(copy, newRoot);
      Collect(root, &from, &ok);
      Collect(newRoot, &to, &ok);
    }
  }
  // A clump without a frame leaves both lists empty: no hierarchies are copied and the contents
  // get null frames.
  ok = ok && CloneHierarchies(from, to) && CloneContents(copy, clump, from, to);
  RpClumpPlugins().Copy(copy, clump);
  from.Free();
  to.Free();
  if (!ok) {
    RpClumpDestroy(copy);
    return nullptr;
  }
  return copy;
}

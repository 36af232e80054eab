// Atomics: frame, geometry, bounding spheres and the render callback.
#include <cmath>

#include "Platform/RpWorld/RpWorldLocal.h"
#include "Platform/Rw/RwEngine.h"
#include "Platform/Rw/RwHostFail.h"
#include "Platform/Rw/RwMatrix.h"

namespace {

// Creates, copies, places and renders atomics, each tying a frame to a shared, reference-counted
// geometry. The local bounding sphere is computed lazily: a new geometry marks it stale, and the
// next world-sphere query refreshes it before transforming it by the frame. Rendering goes through
// a callback that is never null, and only while a camera is current.
RwReal Length(const RwV3d& v) {
  return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

}  // namespace

RpAtomic* RpAtomicCreate() {
  if (RwHostFailCheck("RpAtomicCreate")) return nullptr;
  // Object and plugin data share one zeroed block, so geometry, clump and frame start as null.
  RpAtomic* a = static_cast<RpAtomic*>(RwCalloc(1, RpAtomicPlugins().ObjectSize(), kRpHintAtomic));
  if (a == nullptr) return nullptr;
  if (!RpAtomicPlugins().Construct(a)) {
    RwFree(a);
    return nullptr;
  }
  a->flags = rpATOMICCOLLISIONTEST | rpATOMICRENDER;
  a->renderCallBack = AtomicDefaultRenderCallBack;
  // Makes the first world-sphere query compute the sphere.
  a->sphereStale = 1;
  return a;
}

// The order matters: the atomic leaves its clump, world and frame while still whole, plugin
// destructors run while the geometry is still held, and the memory goes last.
RwBool RpAtomicDestroy(RpAtomic* atomic) {
  if (atomic == nullptr) return FALSE;
  if (atomic->clump != nullptr) RpClumpRemoveAtomic(atomic->clump, atomic);
  RpWorldAtomicDetach(atomic);
  RwObjectHasFrameSetFrame(&atomic->object, nullptr);
  RpAtomicPlugins().Destruct(atomic);
  RpGeometryDestroy(atomic->geometry);
  RwFree(atomic);
  return TRUE;
}

// The clone shares the geometry through a new reference but gets no frame and joins no clump.
RpAtomic* RpAtomicClone(RpAtomic* atomic) {
  if (atomic == nullptr) return nullptr;
  RpAtomic* a = RpAtomicCreate();
  if (a == nullptr) return nullptr;
  a->geometry = RpGeometryAddRef(atomic->geometry);
  a->flags = atomic->flags;
  a->boundingSphere = atomic->boundingSphere;
  a->sphereStale = atomic->sphereStale;
  a->renderCallBack = atomic->renderCallBack;
  // Done last, so plugin copy callbacks see the clone's own fields already set.
  RpAtomicPlugins().Copy(a, atomic);
  return a;
}

RpAtomic* RpAtomicSetFrame(RpAtomic* atomic, RwFrame* frame) {
  if (atomic == nullptr) return nullptr;
  RwObjectHasFrameSetFrame(&atomic->object, frame);
  return atomic;
}

RwFrame* RpAtomicGetFrame(const RpAtomic* atomic) {
  return atomic != nullptr ? atomic->object.frame : nullptr;
}

RpAtomic* RpAtomicSetGeometry(RpAtomic* atomic, RpGeometry* geometry, RwUInt32) {
  if (atomic == nullptr) return nullptr;
  // The new reference is taken before the old one is dropped; otherwise setting the same geometry
  // again could free it when this atomic held the last reference.
  RpGeometryAddRef(geometry);
  RpGeometryDestroy(atomic->geometry);
  atomic->geometry = geometry;
  atomic->sphereStale = 1;
  return atomic;
}

RpGeometry* RpAtomicGetGeometry(const RpAtomic* atomic) {
  return atomic != nullptr ? atomic->geometry : nullptr;
}

RpClump* RpAtomicGetClump(const RpAtomic* atomic) {
  return atomic != nullptr ? atomic->clump : nullptr;
}

RpAtomic* RpAtomicSetFlags(RpAtomic* atomic, RwUInt32 flags) {
  if (atomic == nullptr) return nullptr;
  atomic->flags = flags;
  return atomic;
}

RwUInt32 RpAtomicGetFlags(const RpAtomic* atomic) {
  return atomic != nullptr ? atomic->flags : 0;
}

// Hands out the stored sphere without refreshing it. While it is stale, values written here are
// lost at the next resync.
RwSphere* RpAtomicGetBoundingSphere(RpAtomic* atomic) {
  return atomic != nullptr ? &atomic->boundingSphere : nullptr;
}

RwBool RpAtomicIsBoundingSphereStale(const RpAtomic* atomic) {
  return atomic != nullptr && atomic->sphereStale != 0 ? TRUE : FALSE;
}

// The geometry's morph-target sphere is what the file and the engine state; without one (radius 0)
// it is computed from the vertices.
RpAtomic* _rpAtomicResyncInterpolatedSphere(RpAtomic* atomic) {
  if (atomic == nullptr) return nullptr;
  // Without a geometry the sphere becomes a point at the origin.
  if (atomic->geometry == nullptr) {
    atomic->boundingSphere = {{0, 0, 0}, 0};
  } else {
    const RpMorphTarget& t = atomic->geometry->morphTarget;
    if (t.boundingSphere.radius > 0.0f)
      atomic->boundingSphere = t.boundingSphere;
    else
      RpMorphTargetCalcBoundingSphere(&t, &atomic->boundingSphere);
  }
  atomic->sphereStale = 0;
  return atomic;
}

// Null without a geometry or a frame. The result is stored in the atomic and overwritten by the
// next call.
const RwSphere* RpAtomicGetWorldBoundingSphere(RpAtomic* atomic) {
  if (atomic == nullptr || atomic->geometry == nullptr || atomic->object.frame == nullptr) return nullptr;
  if (atomic->sphereStale) _rpAtomicResyncInterpolatedSphere(atomic);
  const RwMatrix* ltm = RwFrameGetLTM(atomic->object.frame);
  RwV3dTransformPoint(&atomic->worldBoundingSphere.center, &atomic->boundingSphere.center, ltm);
  // The radius grows by the longest axis of the matrix, so uneven scaling does not leave it too
  // small: axis lengths 1, 2 and 3 turn radius 2 into 6.
  RwReal s = Length(ltm->right);
  if (Length(ltm->up) > s) s = Length(ltm->up);
  if (Length(ltm->at) > s) s = Length(ltm->at);
  atomic->worldBoundingSphere.radius = atomic->boundingSphere.radius * s;
  return &atomic->worldBoundingSphere;
}

RpAtomic* RpAtomicSetRenderCallBack(RpAtomic* atomic, RpAtomicCallBackRender cb) {
  if (atomic == nullptr) return nullptr;
  // Null restores the default, which lets RpAtomicRender call without a check.
  atomic->renderCallBack = cb != nullptr ? cb : AtomicDefaultRenderCallBack;
  return atomic;
}

RpAtomicCallBackRender RpAtomicGetRenderCallBack(const RpAtomic* atomic) {
  return atomic != nullptr ? atomic->renderCallBack : nullptr;
}

RpAtomic* RpAtomicRender(RpAtomic* atomic) {
  if (atomic == nullptr || RwEngineInstance->curCamera == nullptr) return nullptr;
  // Returns the atomic passed in, whatever non-null pointer the callback gave. The flags are not
  // tested here.
  return atomic->renderCallBack(atomic) != nullptr ? atomic : nullptr;
}

// Does no work; the atomic comes back as it was, null included.
RpAtomic* RpAtomicInstance(RpAtomic* atomic) {
  return atomic;
}

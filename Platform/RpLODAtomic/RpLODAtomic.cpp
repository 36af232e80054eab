// Level of detail: the atomic's level geometries, the selection callback, the render hook and its
// chunk in the atomic's extension.
#include "Platform/RpLODAtomic/RpLODAtomic.h"

#include "Platform/RpWorld/RpChunk.h"

namespace {

// Stores up to RPLODATOMICMAXLOD geometries with an atomic and draws one of them in place of its
// own. Levels come from RpLODAtomicSetGeometry, called directly or by the stream reader, and each
// stored geometry holds a reference that Destruct gives back. Drawing changes only once
// RpLODAtomicHookRender installs HookedRender, which asks the level callback at each draw and
// records the level used; unhooking restores the saved render callback.
struct LodData {
  RpGeometry* levels[RPLODATOMICMAXLOD];  // one reference each
  RwInt32 numLevels;
  RpLODAtomicLODCallBack callback;
  RpAtomicCallBackRender hooked;  // the callback the hook replaced, null when not hooked
  RwInt32 current;
};

RwInt32 gOffset = -1;

LodData* DataOf(const RpAtomic* a) {
  if (a == nullptr || gOffset < 0) return nullptr;
  return reinterpret_cast<LodData*>(reinterpret_cast<RwUInt8*>(const_cast<RpAtomic*>(a)) + gOffset);
}

void* Destruct(void* object, RwInt32, RwInt32) {
  LodData* d = DataOf(static_cast<RpAtomic*>(object));
  for (RpGeometry*& g : d->levels) {
    RpGeometryDestroy(g);
    g = nullptr;
  }
  return object;
}

void* Copy(void* dst, const void* src, RwInt32, RwInt32) {
  LodData* d = DataOf(static_cast<RpAtomic*>(dst));
  // Release the levels the destination held before they are overwritten; the references for the
  // copied pointers are taken after.
  Destruct(dst, 0, 0);
  *d = *DataOf(static_cast<const RpAtomic*>(src));
  for (RpGeometry* g : d->levels) RpGeometryAddRef(g);
  return dst;
}

// The chosen level, clamped: past the last draws the last; an empty level draws nothing.
RpAtomic* HookedRender(RpAtomic* atomic) {
  LodData* d = DataOf(atomic);
  RwInt32 level = d->callback != nullptr ? d->callback(atomic) : 0;
  if (level < 0) level = 0;
  // Without levels the atomic's own geometry is drawn. This must precede the clamp, which would
  // turn a count of 0 into level -1.
  if (d->numLevels == 0) {
    d->current = 0;
    return RpAtomicRenderGeometry(atomic, atomic->geometry, 0);
  }
  // With 3 levels, a callback answer of 5 becomes 2.
  if (level >= d->numLevels) level = d->numLevels - 1;
  d->current = level;
  if (d->levels[level] == nullptr) return atomic;
  return RpAtomicRenderGeometry(atomic, d->levels[level], level);
}

// Gives -1 for an empty level or a geometry outside the context's list; Read takes -1 as an empty
// level.
RwInt32 IndexIn(const RpReadContext* c, const RpGeometry* g) {
  for (RwInt32 i = 0; g != nullptr && i < c->numGeometries; ++i) {
    if (c->geometries[i] == g) return i;
  }
  return -1;
}

RwStream* Read(RwStream* stream, RwInt32 length, void* object, RwInt32, RwInt32) {
  RpIn in = RpInPlugin(stream, length);
  RpAtomic* atomic = static_cast<RpAtomic*>(object);
  RwInt32 n = RpInS32(in);
  // The count is bounded and must account for exactly the remaining bytes, four per level.
  if (!in.ok || n < 0 || n > RPLODATOMICMAXLOD || in.left != 4u * RwUInt32(n)) return nullptr;
  const RpReadContext* c = RpReadContextGet();
  for (RwInt32 i = 0; i < n; ++i) {
    RwInt32 index = RpInS32(in);
    if (index < -1 || index >= c->numGeometries) return nullptr;
    if (index >= 0) RpLODAtomicSetGeometry(atomic, i, c->geometries[index]);
  }
  // Set explicitly because RpLODAtomicSetGeometry only counts up to the last filled level: indices
  // 2, -1, -1 would leave 1 instead of 3.
  DataOf(atomic)->numLevels = n;
  return in.ok ? stream : nullptr;
}

RwInt32 Size(const void* object, RwInt32, RwInt32) {
  LodData* d = DataOf(static_cast<const RpAtomic*>(object));
  // One count and one index per level: 3 levels take 16 bytes.
  return d->numLevels > 0 ? 4 + 4 * d->numLevels : 0;
}

RwStream* Write(RwStream* stream, RwInt32, const void* object, RwInt32, RwInt32) {
  LodData* d = DataOf(static_cast<const RpAtomic*>(object));
  RpOut out = {stream, true};
  RpOutU32(out, RwUInt32(d->numLevels));
  for (RwInt32 i = 0; i < d->numLevels; ++i)
    RpOutU32(out, RwUInt32(IndexIn(RpReadContextGet(), d->levels[i])));
  return out.ok ? stream : nullptr;
}

}  // namespace

bool RpLODAtomicPluginRegister() {
  if (gOffset < 0) gOffset = RpAtomicGetPluginOffset(rwID_LODATOMICPLUGIN);
  if (gOffset < 0) {
    gOffset = RpAtomicRegisterPlugin(sizeof(LodData), rwID_LODATOMICPLUGIN, nullptr, Destruct, Copy);
    if (gOffset >= 0) RpAtomicRegisterPluginStream(rwID_LODATOMICPLUGIN, Read, Write, Size);
  }
  return gOffset >= 0;
}

RpAtomic* RpLODAtomicSetGeometry(RpAtomic* atomic, RwInt32 level, RpGeometry* geometry) {
  LodData* d = DataOf(atomic);
  if (d == nullptr || level < 0 || level >= RPLODATOMICMAXLOD) return nullptr;
  // The new reference is taken before the old one is released, so setting the same geometry again
  // cannot free it in between.
  RpGeometryAddRef(geometry);
  RpGeometryDestroy(d->levels[level]);
  d->levels[level] = geometry;
  // The count only grows. Filling level 2 first makes it 3, and levels 0 and 1 draw nothing until
  // they are set.
  if (level >= d->numLevels) d->numLevels = level + 1;
  return atomic;
}

RpGeometry* RpLODAtomicGetGeometry(const RpAtomic* atomic, RwInt32 level) {
  LodData* d = DataOf(atomic);
  return d != nullptr && level >= 0 && level < d->numLevels ? d->levels[level] : nullptr;
}

RwInt32 RpLODAtomicGetNumLevels(const RpAtomic* atomic) {
  LodData* d = DataOf(atomic);
  return d != nullptr ? d->numLevels : 0;
}

RpAtomic* RpLODAtomicSetLODCallBack(RpAtomic* atomic, RpLODAtomicLODCallBack callback) {
  LodData* d = DataOf(atomic);
  if (d == nullptr) return nullptr;
  d->callback = callback;
  return atomic;
}

RpAtomic* RpLODAtomicHookRender(RpAtomic* atomic) {
  LodData* d = DataOf(atomic);
  if (d == nullptr) return nullptr;
  // Saved only on the first hook; a second call would otherwise store HookedRender itself and
  // unhooking could not restore the original.
  if (d->hooked == nullptr) d->hooked = RpAtomicGetRenderCallBack(atomic);
  RpAtomicSetRenderCallBack(atomic, HookedRender);
  return atomic;
}

RpAtomic* RpLODAtomicUnHookRender(RpAtomic* atomic) {
  LodData* d = DataOf(atomic);
  if (d == nullptr || d->hooked == nullptr) return nullptr;
  RpAtomicSetRenderCallBack(atomic, d->hooked);
  // Null marks the atomic as unhooked, so a second unhook returns null and a later hook saves the
  // callback afresh.
  d->hooked = nullptr;
  return atomic;
}

// The level picked at the last hooked draw, after clamping; it does not run the callback.
RwInt32 RpLODAtomicGetCurrentLOD(const RpAtomic* atomic) {
  LodData* d = DataOf(atomic);
  return d != nullptr ? d->current : 0;
}

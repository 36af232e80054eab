// Raster creation, views, locks and the handle table.
#include "Platform/Rw/RwRasterLocal.h"

#include <cstring>

#include "Platform/Rw/RwHostFail.h"
#include "Platform/Rw/RwMemory.h"
#include "Platform/Rw/RwPixel.h"
#include "Base/Handle.h"

namespace {

// Creates rasters, carves views out of them and tracks changes to their contents. A raster with
// parentHandle 0 owns its pixels and palette; a view holds its owner's handle plus an offset, and
// reaches storage by resolving that handle at each use. Locks are counted on the raster they were
// taken on, but unlocking stamps the owner with a new value from gRevision. Pixel access elsewhere
// goes through RwRasterPixels and RwRasterPalette, which make this owner step.
constexpr RwUInt32 kRasterHint = rwMEMHINTDUR_EVENT;  // no chunk id: stays on the system heap
constexpr RwInt32 kMaxSide = 8192;
// Never destroyed: rasters still alive when the process ends (the console quit path frees
// nothing) stay reachable, and no exit-time destructor can pull the table from under a late call.
VkHandles<RwRaster>& Handles() {
  static VkHandles<RwRaster>* table = new VkHandles<RwRaster>();
  return *table;
}
// Palette revisions come from one counter, so a handle value issued again never meets a stale
// revision in the rasterizer's palette cache.
RwUInt32 gRevision = 0;  // one counter for palette and pixel revisions: never repeats

RwInt32 DefaultDepth(RwInt32 type, RwInt32 format) {
  if (type == rwRASTERTYPEZBUFFER || type == rwRASTERTYPECAMERA) return 32;
  // The palette flags are tested before the pixel format, since in a palettised raster that format
  // describes the palette entries, not the pixels.
  if (format & rwRASTERFORMATPAL4) return 4;
  if (format & rwRASTERFORMATPAL8) return 8;
  switch (format & rwRASTERFORMATPIXELFORMATMASK) {
    case rwRASTERFORMAT1555:
    case rwRASTERFORMAT565:
    case rwRASTERFORMAT4444:
    case rwRASTERFORMAT555:
    case rwRASTERFORMAT16:
      return 16;
    case rwRASTERFORMATLUM8:
      return 8;
    case rwRASTERFORMAT888:
    case rwRASTERFORMAT24:
      return 24;
    default:
      return 32;
  }
}

// Fills in a pixel format only where the caller gave none, except that a depth buffer gets its
// fixed format. Depth 16 without a format becomes 565; depth 4 or 8 becomes 8888 entries with the
// matching palette flag.
RwInt32 DefaultFormat(RwInt32 type, RwInt32 depth, RwInt32 format) {
  if (type == rwRASTERTYPEZBUFFER) return rwRASTERFORMAT32;
  if ((format & rwRASTERFORMATPIXELFORMATMASK) != 0) return format;
  if (depth == 16) return format | rwRASTERFORMAT565;
  if (depth == 24) return format | rwRASTERFORMAT888;
  if (depth <= 8) return format | rwRASTERFORMAT8888 | (depth == 4 ? rwRASTERFORMATPAL4 : rwRASTERFORMATPAL8);
  return format | rwRASTERFORMAT8888;
}

bool ValidDepth(RwInt32 depth) {
  return depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
}

RwInt32 StrideOf(RwInt32 width, RwInt32 depth) {
  // Two pixels share a byte at depth 4, so an odd width rounds up: 5 pixels take 3 bytes.
  return depth == 4 ? (width + 1) / 2 : width * (depth / 8);
}

bool AllocateStorage(RwRaster* r) {
  size_t bytes = size_t(r->stride) * size_t(r->height);
  // A raster with zero width or height is valid and keeps a null pixel pointer.
  if (bytes != 0) {
    r->pixels = static_cast<RwUInt8*>(RwCalloc(1, bytes, kRasterHint));
    if (r->pixels == nullptr) return false;
  }
  // Depth alone decides whether there is a palette: depth 8 gets 256 entries even if the format
  // carries no palette flag. The format sets the size of each entry.
  RwInt32 entries = RwRasterPaletteEntries(r);
  if (entries == 0) return true;
  r->palette = static_cast<RwUInt8*>(RwCalloc(entries, RwRasterPaletteEntrySize(r->format), kRasterHint));
  return r->palette != nullptr;
}

void FreeStorage(RwRaster* r) {
  RwFree(r->pixels);
  RwFree(r->palette);
  r->pixels = r->palette = nullptr;
}

}  // namespace

RwRaster* RwRasterCreate(RwInt32 width, RwInt32 height, RwInt32 depth, RwInt32 flags) {
  RwInt32 type = flags & rwRASTERTYPEMASK;
  RwInt32 format = flags & rwRASTERFORMATMASK;
  if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide) return nullptr;
  // Depth 0 asks for the default of the type and format. This has to come before the depth check,
  // which rejects 0.
  if (depth == 0) depth = DefaultDepth(type, format);
  if (!ValidDepth(depth) || (type == rwRASTERTYPEZBUFFER && depth != 32)) return nullptr;
  if (RwHostFailCheck("RwRasterCreate")) return nullptr;
  // Zeroed memory matters here: parentHandle 0 makes the raster its own owner, and null storage
  // pointers let a half-built raster be destroyed.
  RwRaster* r = static_cast<RwRaster*>(RwCalloc(1, sizeof(RwRaster), kRasterHint));
  if (r == nullptr) return nullptr;
  r->width = width, r->height = height, r->depth = depth;
  r->stride = StrideOf(width, depth);
  r->type = type;
  r->format = DefaultFormat(type, depth, format);
  r->handle = Handles().Issue(r);
  r->paletteRevision = ++gRevision;
  r->pixelRevision = ++gRevision;
  // With rwRASTERDONTALLOCATE the raster has no storage, so locks return null until
  // RwRasterSubRaster turns it into a view.
  if (r->handle == 0 || ((flags & rwRASTERDONTALLOCATE) == 0 && !AllocateStorage(r))) {
    RwRasterDestroy(r);
    return nullptr;
  }
  return r;
}

RwBool RwRasterDestroy(RwRaster* raster) {
  if (raster == nullptr || RwHostFailCheck("RwRasterDestroy")) return FALSE;
  Handles().Release(raster->handle);
  // A view's own pointers are null, so destroying one leaves its owner's pixels and palette in
  // place.
  FreeStorage(raster);
  RwFree(raster);
  return TRUE;
}

RwRaster* RwRasterSubRaster(RwRaster* sub, RwRaster* parent, RwRect* rect) {
  if (sub == nullptr || parent == nullptr || rect == nullptr || sub == parent) return nullptr;
  RwRaster* owner = RwRasterOwner(parent);
  if (owner == nullptr || rect->w <= 0 || rect->h <= 0 || rect->x < 0 || rect->y < 0) return nullptr;
  // Written as a subtraction so that large rectangle values cannot overflow, as x + w could. In a
  // parent 64 wide, a rectangle 16 wide may start at x 48 at the latest.
  if (rect->x > parent->width - rect->w || rect->y > parent->height - rect->h) return nullptr;
  if (sub->depth != parent->depth || sub->lockCount != 0) return nullptr;
  // The record's own storage goes before it becomes a view; pointers taken from it earlier are
  // dead from here on.
  FreeStorage(sub);
  // Links to the owner, not to the parent given, so a view of a view still resolves in one step.
  sub->parentHandle = owner->handle;
  // Offsets add up to a position in the owner: x 8 within a view at offset 16 gives 24.
  sub->offsetX = parent->offsetX + rect->x;
  sub->offsetY = parent->offsetY + rect->y;
  sub->width = rect->w;
  sub->height = rect->h;
  sub->stride = owner->stride;
  sub->format = owner->format;
  return sub;
}

RwUInt8* RwRasterLock(RwRaster* raster, RwUInt8 level, RwInt32) {
  if (raster == nullptr || level != 0) return nullptr;
  RwUInt8* pixels = RwRasterPixels(raster);
  // Counted only when a pointer is handed out, so a failed lock must not be followed by an unlock.
  if (pixels != nullptr) ++raster->lockCount;
  return pixels;
}

RwRaster* RwRasterUnlock(RwRaster* raster) {
  if (raster == nullptr || raster->lockCount == 0) return nullptr;
  --raster->lockCount;
  // The caller wrote through a raw pointer, so unlocking counts as a change whether or not any
  // byte differs.
  RwRasterPixelsChanged(raster);
  return raster;
}

RwUInt8* RwRasterLockPalette(RwRaster* raster, RwInt32) {
  RwUInt8* palette = RwRasterPalette(raster);
  if (palette != nullptr) ++raster->paletteLockCount;
  return palette;
}

RwRaster* RwRasterUnlockPalette(RwRaster* raster) {
  if (raster == nullptr || raster->paletteLockCount == 0) return nullptr;
  --raster->paletteLockCount;
  // The stamp goes on the owner, whose palette its views share.
  if (RwRaster* owner = RwRasterOwner(raster)) owner->paletteRevision = ++gRevision;
  return raster;
}

RwInt32 RwRasterGetWidth(const RwRaster* r) {
  return r ? r->width : 0;
}
RwInt32 RwRasterGetHeight(const RwRaster* r) {
  return r ? r->height : 0;
}
RwInt32 RwRasterGetDepth(const RwRaster* r) {
  return r ? r->depth : 0;
}
RwInt32 RwRasterGetStride(const RwRaster* r) {
  return r ? r->stride : 0;
}
RwInt32 RwRasterGetFormat(const RwRaster* r) {
  return r ? r->format : 0;
}
RwInt32 RwRasterGetType(const RwRaster* r) {
  return r ? r->type : 0;
}
RwInt32 RwRasterGetOffsetX(const RwRaster* r) {
  return r ? r->offsetX : 0;
}
RwInt32 RwRasterGetOffsetY(const RwRaster* r) {
  return r ? r->offsetY : 0;
}

RwRaster* RwRasterGetParent(const RwRaster* r) {
  if (r == nullptr) return nullptr;
  // A raster without a parent returns itself, which is what lets RwRasterOwner serve both owners
  // and views.
  return r->parentHandle != 0 ? Handles().Resolve(r->parentHandle) : const_cast<RwRaster*>(r);
}

RwUInt32 RwRasterGetHandle(const RwRaster* raster) {
  return raster ? raster->handle : 0;
}
RwRaster* RwRasterFromHandle(RwUInt32 handle) {
  return Handles().Resolve(handle);
}
RwInt32 RwRasterHostLiveCount() {
  return Handles().LiveCount();
}

RwRaster* RwRasterOwner(const RwRaster* raster) {
  return RwRasterGetParent(raster);
}

RwUInt8* RwRasterPixels(const RwRaster* raster) {
  RwRaster* owner = RwRasterOwner(raster);
  if (owner == nullptr || owner->pixels == nullptr || raster->width == 0 || raster->height == 0)
    return nullptr;
  // A view's rectangle always lies inside its owner: RwRasterSubRaster checked it.
  RwInt32 x = raster->offsetX;
  // At depth 4 an odd offset lands on the byte shared with the pixel to its left: x 3 gives byte
  // 1. Callers must pick the nibble from offsetX themselves.
  size_t column = raster->depth == 4 ? size_t(x / 2) : size_t(x) * size_t(raster->depth / 8);
  return owner->pixels + size_t(raster->offsetY) * size_t(owner->stride) + column;
}

RwUInt8* RwRasterPalette(const RwRaster* raster) {
  RwRaster* owner = RwRasterOwner(raster);
  return owner != nullptr ? owner->palette : nullptr;
}

RwInt32 RwRasterPaletteEntries(const RwRaster* raster) {
  if (raster == nullptr || raster->depth > 8) return 0;
  return raster->depth == 4 ? 16 : 256;
}

RwInt32 RwRasterPaletteEntrySize(RwInt32 format) {
  return RwPaletteEntrySize(format);
}

void RwRasterPixelsChanged(const RwRaster* raster) {
  // Taking a fresh number, instead of adding one to the old, keeps revisions distinct between
  // rasters too.
  if (RwRaster* owner = RwRasterOwner(raster)) owner->pixelRevision = ++gRevision;
}

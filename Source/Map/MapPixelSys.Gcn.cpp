// The pixel operations' renderer side: raster and palette locks.
#include "Platform/Rw/RwRaster.h"
#include "Source/Map/MapPixelLocal.h"

// Locks a raster's pixels, and its palette too at depths of 8 bits or less, and gathers the
// addresses and layout in one record that the two unlock calls later work from. A failed palette
// lock gives the pixel lock back, so false leaves nothing locked.
bool MapPixelSysLock(RwRaster* raster, bool write, MapPixelLockRec_* lock) {
  const RwInt32 mode = write ? rwRASTERLOCKREADWRITE : rwRASTERLOCKREAD;
  lock->raster = raster;
  // Stays null for deeper rasters, which makes the palette unlock do nothing for them.
  lock->pal = nullptr;
  lock->depth = RwRasterGetDepth(raster);
  lock->stride = RwRasterGetStride(raster);
  lock->format = RwRasterGetFormat(raster);
  lock->width = RwRasterGetWidth(raster);
  lock->height = RwRasterGetHeight(raster);
  lock->pix = RwRasterLock(raster, 0, mode);
  if (lock->pix == nullptr) return false;
  if (lock->depth <= 8) {
    lock->pal = RwRasterLockPalette(raster, mode);
    if (lock->pal == nullptr) {
      RwRasterUnlock(raster);
      return false;
    }
  }
  return true;
}

void MapPixelSysUnlockRaster(MapPixelLockRec_* lock) {
  RwRasterUnlock(lock->raster);
}

void MapPixelSysUnlockPalette(MapPixelLockRec_* lock) {
  if (lock->pal != nullptr) RwRasterUnlockPalette(lock->raster);
}

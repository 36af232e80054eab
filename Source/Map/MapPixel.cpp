// Map pixel operations: clipping, reading a rectangle into 32-bit cells with palette compaction,
// converting between paletted and direct colour, and writing the cells back, for blit, fill and
// colour swap.
#include "Source/Map/MapPixel.h"

#include <cstdlib>
#include <cstring>

#include "Source/Map/MapLocal.h"
#include "Source/Map/MapPixelLocal.h"

namespace {

// Moves rectangles of texels through a buffer of 32-bit cells, so that two maps may differ in
// depth and encoding. Blit, fill and swap share one path: SideOpen locks a raster and finds its
// usable size, the rectangle is clipped, BufferMake allocates the cells, and MapPixelRectWrite
// stores them, except that a swap on a paletted map rewrites palette entries alone. MapBltInfoRec_
// carries the state between the steps. A cell holds either a direct colour or a compact index into
// palArr. Clipping has to come before allocation and access, because the reading and writing steps
// do not check the rectangle.
constexpr int32_t kPalMax = 256;

bool Paletted(int32_t depth) {
  return depth == 4 || depth == 8;
}

int32_t PaletteSize(int32_t depth) {
  return depth == 4 ? 16 : 256;
}

// ===================== Reading

uint8_t IndexAt(const uint8_t* row, int32_t depth, int32_t x) {
  if (depth == 8) return row[x];
  // Two pixels share a byte, the even one in the high half: 0xA3 holds index 10 at x = 0 and index
  // 3 at x = 1.
  uint8_t b = row[x / 2];
  return (x & 1) == 0 ? static_cast<uint8_t>(b >> 4) : static_cast<uint8_t>(b & 15);
}

// The first time a palette index is seen it gets the next compact index and its colour.
uint8_t Compact(MapBltInfoRec_* info, uint8_t p, int16_t* seen, const uint8_t* pal, int32_t format) {
  // Pixels 9, 2, 9 become 0, 1, 0, with origColConv holding 9 and 2. The count cannot pass 256, as
  // each of the 256 possible indices is added once.
  if (seen[p] < 0) {
    int16_t c = info->palColCnt++;
    seen[p] = c;
    RwRGBA colour = {0, 0, 0, 0};
    MapPixelPalRead(pal, format, p, &colour);
    info->palArr[c] = colour;
    info->origColConv[c] = p;
  }
  return static_cast<uint8_t>(seen[p]);
}

MapBltBuff_ DirectAt(const uint8_t* row, int32_t depth, int32_t format, int32_t x) {
  MapBltBuff_ cell;
  // Clearing the whole cell gives a defined result, all zero, when the depth or the 16-bit
  // encoding is not one that converts.
  cell.col32 = 0;
  if (depth == 16) {
    // 16-bit pixels are stored high byte first, so the word is assembled by hand and does not
    // depend on the processor's byte order.
    MapPixelDecode16(static_cast<uint16_t>((row[2 * x] << 8) | row[2 * x + 1]), format, &cell.rgba);
  } else if (depth == 24) {
    cell.rgba = {row[3 * x], row[3 * x + 1], row[3 * x + 2], 255};
  } else if (depth == 32) {
    std::memcpy(&cell.col32, row + 4 * x, 4);
  }
  return cell;
}

// ===================== Writing

void IndexPut(uint8_t* row, int32_t depth, int32_t x, uint8_t index) {
  if (depth == 8) {
    row[x] = index;
  } else if ((x & 1) == 0) {
    // The other half of the byte belongs to the neighbouring pixel and must survive: putting 7 at
    // x = 0 turns 0xA3 into 0x73.
    row[x / 2] = static_cast<uint8_t>((row[x / 2] & 0x0F) | ((index & 15) << 4));
  } else {
    row[x / 2] = static_cast<uint8_t>((row[x / 2] & 0xF0) | (index & 15));
  }
}

void DirectPut(uint8_t* row, int32_t depth, int32_t format, int32_t x, MapBltBuff_ cell) {
  uint16_t w;
  if (depth == 16) {
    // An encoding that cannot be written leaves the pixel as it was.
    if (MapPixelEncode16(cell.rgba, format, &w)) {
      row[2 * x] = static_cast<uint8_t>(w >> 8);
      row[2 * x + 1] = static_cast<uint8_t>(w);
    }
  } else if (depth == 24) {
    row[3 * x] = cell.rgba.red, row[3 * x + 1] = cell.rgba.green, row[3 * x + 2] = cell.rgba.blue;
  } else if (depth == 32) {
    std::memcpy(row + 4 * x, &cell.col32, 4);
  }
}

// ===================== Clipping

// A negative position shrinks the size and becomes 0, moving the other side's position along.
void ClipLow(int32_t* pos, int32_t* size, int32_t* other) {
  // With pos -3, size 10 and other 5, the result is 0, 7 and 8: the three lost columns are skipped
  // on both sides, so the remaining pixels still line up.
  if (*pos < 0) {
    if (other != nullptr) *other -= *pos;
    *size += *pos;
    *pos = 0;
  }
}

void ClipHigh(int32_t pos, int32_t* size, int32_t limit) {
  // A position beyond the limit gives a negative size, such as 64 - 70 = -6, which the callers
  // reject before they allocate.
  if (pos + *size > limit) *size = limit - pos;
}

bool Inside(int32_t x, int32_t y, int32_t w, int32_t h) {
  return x >= 0 && x < w && y >= 0 && y < h;
}

}  // namespace

void MapPixelRectRead(MapBltInfoRec_* info, const uint8_t* pix, const uint8_t* pal, int32_t depth,
                      int32_t stride, int32_t format, int32_t x, int32_t y) {
  // 16-bit entries leave room for -1 as "not seen" beside all the indices from 0 to 255.
  int16_t seen[kPalMax];
  for (int16_t& s : seen) s = -1;
  info->palColCnt = 0;
  MapBltBuff_* cell = info->buffPtr;
  for (int32_t j = 0; j < info->rectH; ++j) {
    // The row offset is computed in 64 bits so that the product with the stride cannot overflow.
    const uint8_t* row = pix + int64_t{y + j} * stride;
    for (int32_t i = 0; i < info->rectW; ++i, ++cell) {
      if (Paletted(depth)) {
        // The index fills only the first byte of the cell, so the rest is cleared first.
        cell->col32 = 0;
        cell->color = Compact(info, IndexAt(row, depth, x + i), seen, pal, format);
      } else {
        *cell = DirectAt(row, depth, format, x + i);
      }
    }
  }
}

// Paletted pixels take destPalOfs plus their compact index; the compact colours go into the
// palette from destPalOfs upwards, and none past the palette's end.
void MapPixelRectWrite(MapBltInfoRec_* info) {
  const int32_t depth = info->destColDepth;
  const MapBltBuff_* cell = info->buffPtr;
  for (int32_t j = 0; j < info->rectH; ++j) {
    uint8_t* row = info->destPixPtr + int64_t{info->destY + j} * info->destStride;
    for (int32_t i = 0; i < info->rectW; ++i, ++cell) {
      if (Paletted(depth))
        IndexPut(row, depth, info->destX + i, static_cast<uint8_t>(info->destPalOfs + cell->color));
      else
        DirectPut(row, depth, info->destFormat, info->destX + i, *cell);
    }
  }
  // Direct destinations have their colours in the pixels already; only paletted ones go on to
  // store the compact colours.
  if (!Paletted(depth) || info->destPalPtr == nullptr) return;
  for (int32_t k = 0; k < info->palColCnt; ++k) {
    int32_t entry = info->destPalOfs + k;
    // At depth 4 with offset 12, compact colours 0 to 3 fill entries 12 to 15 and later ones are
    // not stored.
    if (entry < PaletteSize(depth))
      MapPixelPalWrite(info->destPalPtr, info->destFormat, entry, info->palArr[k]);
  }
}

// ===================== The operations

namespace {

struct MapPixelSide_ {
  MapPixelLockRec_ lock;
  bool locked;
};

// The frame size of a map, never beyond its raster.
bool SideOpen(uint32_t guid, bool write, MapPixelSide_* side, int32_t* w, int32_t* h) {
  side->locked = false;
  RwRaster* raster = VkiMapRasterGet(guid);
  const RwV2d* size = VkeMapSizeGet(guid);
  if (raster == nullptr || size == nullptr) return false;
  if (!MapPixelSysLock(raster, write, &side->lock)) return false;
  // Set only once the lock is held, so from here on the caller has to unlock.
  side->locked = true;
  *w = static_cast<int32_t>(size->x);
  *h = static_cast<int32_t>(size->y);
  // The map's size and the raster's can differ; taking the smaller keeps later accesses inside the
  // locked pixels.
  if (*w > side->lock.width) *w = side->lock.width;
  if (*h > side->lock.height) *h = side->lock.height;
  return true;
}

bool BufferMake(MapBltInfoRec_* info) {
  // Callers have clipped the rectangle by now, so both sides are positive and no larger than the
  // map.
  info->buffSize = info->rectW * info->rectH;
  info->buffPtr =
      static_cast<MapBltBuff_*>(std::calloc(static_cast<size_t>(info->buffSize), sizeof(MapBltBuff_)));
  return info->buffPtr != nullptr;
}

void DestFrom(MapBltInfoRec_* info, const MapPixelLockRec_& lock) {
  info->destPixPtr = lock.pix;
  info->destPalPtr = lock.pal;
  info->destColDepth = lock.depth;
  info->destStride = lock.stride;
  info->destFormat = lock.format;
}

// Direct colours into a palette of first appearances; past 256 colours the last entry stands in.
void PaletteBuild(MapBltInfoRec_* info) {
  info->palColCnt = 0;
  for (int32_t i = 0; i < info->buffSize; ++i) {
    MapBltBuff_& cell = info->buffPtr[i];
    int32_t k = 0;
    while (k < info->palColCnt && std::memcmp(&info->palArr[k], &cell.rgba, 4) != 0) ++k;
    if (k == info->palColCnt) {
      // The 256th colour gets index 255, the largest a cell's byte can hold; any further new
      // colour shares that entry.
      if (info->palColCnt < kPalMax)
        info->palArr[info->palColCnt++] = cell.rgba;
      else
        k = kPalMax - 1;
    }
    // The index overwrites the colour's own bytes, so this must follow the comparison and the copy
    // into palArr.
    cell.col32 = 0;
    cell.color = static_cast<uint8_t>(k);
  }
}

void PaletteExpand(MapBltInfoRec_* info) {
  // Each index is read before the colour replaces it in the same four bytes. Running this twice
  // would take colour bytes for indices.
  for (int32_t i = 0; i < info->buffSize; ++i) info->buffPtr[i].rgba = info->palArr[info->buffPtr[i].color];
}

bool ClipSingle(int32_t w, int32_t h, RwRect* r) {
  // Low edges go first, since they move the position that the high-edge test then uses. For x = -4
  // and w = 20 on a map 10 wide, w becomes 16 at x = 0 and then 10.
  ClipLow(&r->x, &r->w, nullptr);
  ClipLow(&r->y, &r->h, nullptr);
  ClipHigh(r->x, &r->w, w);
  ClipHigh(r->y, &r->h, h);
  return r->w > 0 && r->h > 0 && Inside(r->x, r->y, w, h);
}

}  // namespace

void MapRectBlt(uint32_t srcGuid, int32_t srcX, int32_t srcY, uint32_t destGuid, const RwRect* rect,
                int32_t palOfs) {
  if (rect == nullptr || MapGet(srcGuid) == nullptr || MapGet(destGuid) == nullptr) return;
  auto* info = static_cast<MapBltInfoRec_*>(std::calloc(1, sizeof(MapBltInfoRec_)));
  if (info == nullptr) return;
  MapPixelSide_ dest, src;
  bool ok = SideOpen(destGuid, true, &dest, &info->destMapW, &info->destMapH) &&
            SideOpen(srcGuid, false, &src, &info->srcMapW, &info->srcMapH);
  if (ok) {
    info->srcX = srcX, info->srcY = srcY, info->destX = rect->x, info->destY = rect->y;
    info->rectW = rect->w, info->rectH = rect->h;
    info->destPalOfs = static_cast<uint8_t>(palOfs);
    // Each clip moves the opposite position too, so the order matters. With srcX -3, destX -5 and
    // width 20, the first gives 0, -2 and 17, and the third gives 2, 0 and 15. Positions can only
    // grow here, so the source stays non-negative. The high edges then trim the width alone.
    ClipLow(&info->srcX, &info->rectW, &info->destX);
    ClipLow(&info->srcY, &info->rectH, &info->destY);
    ClipLow(&info->destX, &info->rectW, &info->srcX);
    ClipLow(&info->destY, &info->rectH, &info->srcY);
    ClipHigh(info->srcX, &info->rectW, info->srcMapW);
    ClipHigh(info->destX, &info->rectW, info->destMapW);
    ClipHigh(info->srcY, &info->rectH, info->srcMapH);
    ClipHigh(info->destY, &info->rectH, info->destMapH);
    ok = info->rectW > 0 && info->rectH > 0 && Inside(info->srcX, info->srcY, info->srcMapW, info->srcMapH) &&
         Inside(info->destX, info->destY, info->destMapW, info->destMapH) && BufferMake(info);
  }
  if (ok) {
    DestFrom(info, dest.lock);
    info->srcPixPtr = src.lock.pix, info->srcPalPtr = src.lock.pal, info->srcColDepth = src.lock.depth;
    info->srcStride = src.lock.stride, info->srcFormat = src.lock.format;
    MapPixelRectRead(info, info->srcPixPtr, info->srcPalPtr, info->srcColDepth, info->srcStride,
                     info->srcFormat, info->srcX, info->srcY);
    // Only mixed pairs need converting. Between two paletted maps the compact indices and palArr
    // carry over as they are, and direct colours pass straight to the encoder.
    if (Paletted(info->srcColDepth) && !Paletted(info->destColDepth)) PaletteExpand(info);
    if (!Paletted(info->srcColDepth) && Paletted(info->destColDepth)) PaletteBuild(info);
    MapPixelRectWrite(info);
  }
  if (dest.locked) MapPixelSysUnlockRaster(&dest.lock);
  if (src.locked) MapPixelSysUnlockRaster(&src.lock);
  if (dest.locked) MapPixelSysUnlockPalette(&dest.lock);
  if (src.locked) MapPixelSysUnlockPalette(&src.lock);
  // The record was zeroed, so the pointer is null when no buffer was made, and free accepts null.
  std::free(info->buffPtr);
  std::free(info);
}

void MapRectColFill(uint32_t guid, const RwRect* rect, const RwRGBA* colour, int32_t palOfs) {
  if (rect == nullptr || colour == nullptr || MapGet(guid) == nullptr) return;
  auto* info = static_cast<MapBltInfoRec_*>(std::calloc(1, sizeof(MapBltInfoRec_)));
  if (info == nullptr) return;
  MapPixelSide_ map;
  // Clipping works on a copy, as the caller's rectangle is const.
  RwRect r = *rect;
  bool ok = SideOpen(guid, true, &map, &info->destMapW, &info->destMapH) &&
            ClipSingle(info->destMapW, info->destMapH, &r);
  if (ok) {
    info->destX = r.x, info->destY = r.y, info->rectW = r.w, info->rectH = r.h;
    info->destPalOfs = static_cast<uint8_t>(palOfs);
    ok = BufferMake(info);
  }
  if (ok) {
    DestFrom(info, map.lock);
    info->palArr[0] = *colour;
    info->palColCnt = 1;  // the calloc'd cells all hold compact index 0
    // A paletted map keeps index 0, so its pixels take the offset itself and the colour goes into
    // that palette entry. A direct map needs the colour in every cell.
    if (!Paletted(info->destColDepth)) PaletteExpand(info);
    MapPixelRectWrite(info);
  }
  // Depends on the lock and not on ok, because clipping or allocation can fail after the raster
  // was locked.
  if (map.locked) {
    MapPixelSysUnlockRaster(&map.lock);
    MapPixelSysUnlockPalette(&map.lock);
  }
  std::free(info->buffPtr);
  std::free(info);
}

void MapRectColSwap(uint32_t guid, const RwRect* rect, bool ignoreAlpha, const MapColSwapRec_* list,
                    int32_t count) {
  if (rect == nullptr || MapGet(guid) == nullptr) return;
  auto* info = static_cast<MapBltInfoRec_*>(std::calloc(1, sizeof(MapBltInfoRec_)));
  if (info == nullptr) return;
  MapPixelSide_ map;
  RwRect r = *rect;
  bool ok = SideOpen(guid, true, &map, &info->destMapW, &info->destMapH) &&
            ClipSingle(info->destMapW, info->destMapH, &r);
  if (ok) {
    info->destX = r.x, info->destY = r.y, info->rectW = r.w, info->rectH = r.h;
    ok = BufferMake(info);
  }
  if (ok) {
    DestFrom(info, map.lock);
    MapPixelRectRead(info, info->destPixPtr, info->destPalPtr, info->destColDepth, info->destStride,
                     info->destFormat, info->destX, info->destY);
    // There is room for 256 pairs, the capacity of the swap list, so count must not be larger.
    uint32_t from[256];
    for (int32_t i = 0; i < count; ++i) {
      RwRGBA c = list[i].from;
      if (ignoreAlpha) c.alpha = 0;
      // Pixels come back from the decoder with rounded channels, so the list colour is rounded
      // alike. In 565, red 200 keeps its top five bits, 25, and widens to 206; an unrounded 200
      // would never match.
      c = MapPixelQuantise(c, info->destFormat);
      std::memcpy(&from[i], &c, 4);
    }
    auto swap = [&](RwRGBA* colour) {
      RwRGBA probe = *colour;
      if (ignoreAlpha) probe.alpha = 0;
      for (int32_t i = 0; i < count; ++i) {
        if (std::memcmp(&from[i], &probe, 4) == 0) {
          *colour = list[i].to;
          // The first match wins and its result is not looked up again, so the pairs A to B and B
          // to A exchange the two colours. The new colour brings its own alpha, even when alpha
          // was ignored in the comparison.
          return;
        }
      }
    };
    if (Paletted(info->destColDepth)) {
      // The palette changes, not the pixels: every pixel of a changed entry changes colour.
      for (int32_t k = 0; k < info->palColCnt; ++k) {
        // Only entries used inside the rectangle were compacted, so others stay as they are;
        // origColConv leads back from the compact index to the real entry.
        swap(&info->palArr[k]);
        if (info->destPalPtr != nullptr)
          MapPixelPalWrite(info->destPalPtr, info->destFormat, info->origColConv[k], info->palArr[k]);
      }
    } else {
      // Unmatched cells keep their colour, and the whole rectangle is then written back.
      for (int32_t i = 0; i < info->buffSize; ++i) swap(&info->buffPtr[i].rgba);
      MapPixelRectWrite(info);
    }
  }
  if (map.locked) {
    MapPixelSysUnlockPalette(&map.lock);
    MapPixelSysUnlockRaster(&map.lock);
  }
  std::free(info->buffPtr);
  std::free(info);
}

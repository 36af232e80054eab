// The frame store behind RwRasterShowRaster: last frame, present count, captures.
#include "Platform/Rw/RwDisplay.h"

#include <cstdio>
#include <cstring>

#include "Platform/Rw/RwCamera.h"
#include "Platform/Rw/RwDisplayLocal.h"
#include "Platform/Rw/RwEngine.h"
#include "Platform/Rw/RwMemory.h"
#include "Platform/Rw/RwPixel.h"
#include "Platform/Rw/RwPng.h"
#include "Platform/Rw/RwRasterLocal.h"

namespace {

// Copies each shown raster into one heap buffer of 8-bit r, g, b, a rows, counts it, writes it as
// PNG when its number matches the requested capture, then hands it to the window layer. The
// buffer, its size and the counters sit in one file-wide store, and readers get the buffer itself,
// not a copy. A pointer from RwHostLastFrame therefore holds only until a present of another size
// or RwHostDisplayShutdown frees it.
constexpr RwUInt32 kFrameHint = rwMEMHINTDUR_GLOBAL;

struct FrameStore {
  RwUInt8* pixels = nullptr;
  RwInt32 width = 0, height = 0;
  int64_t presents = 0;
  int64_t captureAt = 0;
  char capturePath[1024] = "";
};
FrameStore gStore;

// The old buffer is freed before the new one is requested, so a failed allocation leaves a null
// buffer of size 0 x 0. A 640 x 480 frame takes 1,228,800 bytes.
bool Reserve(RwInt32 width, RwInt32 height) {
  if (gStore.pixels != nullptr && gStore.width == width && gStore.height == height) return true;
  RwFree(gStore.pixels);
  gStore.pixels = static_cast<RwUInt8*>(RwMalloc(size_t(width) * size_t(height) * 4, kFrameHint));
  gStore.width = gStore.pixels != nullptr ? width : 0;
  gStore.height = gStore.pixels != nullptr ? height : 0;
  return gStore.pixels != nullptr;
}

void CopyRow(const RwRaster* r, RwInt32 y, RwUInt8* out) {
  // These pixels already lie in the output's byte order. Only width * 4 bytes are taken, since the
  // raster's stride may be longer than its visible row.
  if (r->depth == 32 && (r->format & 0xF00) == 0x500) {
    std::memcpy(out, RwRasterPixels(r) + size_t(y) * r->stride, size_t(r->width) * 4);
    return;
  }
  for (RwInt32 x = 0; x < r->width; ++x) {
    RwRGBA c = RwRasterPixelGet(r, x, y);
    out[x * 4] = c.red, out[x * 4 + 1] = c.green, out[x * 4 + 2] = c.blue, out[x * 4 + 3] = c.alpha;
  }
}

}  // namespace

RwRaster* RwRasterShowRaster(RwRaster* raster, void*, RwUInt32) {
  if (raster == nullptr || RwRasterPixels(raster) == nullptr || !Reserve(raster->width, raster->height)) {
    return nullptr;
  }
  for (RwInt32 y = 0; y < raster->height; ++y)
    CopyRow(raster, y, gStore.pixels + size_t(y) * raster->width * 4);
  ++gStore.presents;
  // The count has already risen, so the first present is number 1 and a captureAt of 0 matches
  // none.
  if (gStore.captureAt != 0 && gStore.presents == gStore.captureAt)
    RwHostLastFramePngWrite(gStore.capturePath);
  // The result is ignored: a headless run still counts as a successful present.
  RwDisplayWindowPresent(gStore.pixels, gStore.width, gStore.height, RwGameCubeGetMinRetraceCount());
  return raster;
}

int64_t RwHostPresentCount() {
  return gStore.presents;
}
void RwHostPresentCountReset() {
  gStore.presents = 0;
}

const RwUInt8* RwHostLastFrame(RwInt32* width, RwInt32* height) {
  if (width != nullptr) *width = gStore.width;
  if (height != nullptr) *height = gStore.height;
  return gStore.pixels;
}

bool RwHostLastFramePngWrite(const char* path) {
  return gStore.pixels != nullptr && RwPngWrite(path, gStore.pixels, gStore.width, gStore.height, 3);
}

void RwHostFrameCaptureSet(int64_t presentIndex, const char* path) {
  gStore.captureAt = path != nullptr ? presentIndex : 0;
  std::snprintf(gStore.capturePath, sizeof gStore.capturePath, "%s", path != nullptr ? path : "");
}

// The present count and a pending capture survive this; only the pixels and the window go.
void RwHostDisplayShutdown() {
  RwDisplayWindowClose();
  RwFree(gStore.pixels);
  gStore.pixels = nullptr;
  gStore.width = gStore.height = 0;
}

RwCamera* RwCameraShowRaster(RwCamera* camera, void* dev, RwUInt32 flags) {
  return RwRasterShowRaster(RwCameraGetRaster(camera), dev, flags) != nullptr ? camera : nullptr;
}

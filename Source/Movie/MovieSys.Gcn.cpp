// The movie's console layer: the codec, the frame rasters and the screen quad.
#include <cstring>

#include "Platform/Bink/Bink.h"
#include "Platform/Rw/RwIm2D.h"
#include "Platform/Rw/RwPixel.h"
#include "Platform/Rw/RwRaster.h"
#include "Source/Audio/Audio.h"
#include "Source/Movie/MovieLocal.h"

// Carries out the movie code's requests through Bink and RenderWare, turning their return codes
// into bools. The sound system has to be set before a video is opened, because the codec uses it
// at open. For each frame the caller waits until it is due, decodes it, copies it into a locked
// raster, unlocks that and steps on, then draws the raster over the screen.
bool MovieSysSoundSystemSet() {
  // Static, since the codec is handed its address, which must stay valid after the return.
  static const BinkAramAllocators kAllocators = {VkiAudioAramAlloc, VkiAudioAramFree};
  return BinkSetSoundSystem(BinkOpenAX, reinterpret_cast<uintptr_t>(&kAllocators)) != 0;
}

BINK* MovieSysOpen(const char* path) {
  return BinkOpen(path, BINKNOFRAMEBUFFERS);
}

void MovieSysClose(BINK* bink) {
  BinkClose(bink);
}

uint32_t MovieSysWidth(const BINK* bink) {
  return bink->Width;
}

uint32_t MovieSysHeight(const BINK* bink) {
  return bink->Height;
}

uint32_t MovieSysFrames(const BINK* bink) {
  return bink->Frames;
}

uint32_t MovieSysFrameNum(const BINK* bink) {
  return bink->FrameNum;
}

bool MovieSysWait(BINK* bink) {
  // Nonzero means the next frame is not due yet, so true tells the caller to leave the current
  // picture alone.
  return BinkWait(bink) != 0;
}

bool MovieSysDoFrame(BINK* bink) {
  return BinkDoFrame(bink) == 0;
}

bool MovieSysCopy(BINK* bink, uint8_t* pixels, int32_t stride, int32_t rows, uint32_t surfaceType) {
  // The cast below would turn a negative count into a huge one: -1 becomes 4294967295 rows.
  if (rows <= 0) return false;
  // BINKCOPYALL copies the whole picture, not just the changed parts: frames alternate between two
  // rasters, so each raster lacks the changes that went into the other. The codec returns 0 for a
  // copy that was made.
  return BinkCopyToBuffer(bink, pixels, stride, static_cast<uint32_t>(rows), 0, 0,
                          surfaceType | BINKCOPYALL) == 0;
}

void MovieSysNextFrame(BINK* bink) {
  BinkNextFrame(bink);
}

void MovieSysGoto(BINK* bink, uint32_t frame) {
  BinkGoto(bink, frame, 0);
}

void MovieSysPause(BINK* bink, bool pause) {
  BinkPause(bink, pause ? 1 : 0);
}

namespace {

// Opaque black in the raster's own encoding, so a raster shown before its first frame is black.
void ClearOpaqueBlack(RwRaster* raster, uint8_t* pixels) {
  // The mask drops the raster's other flag bits and keeps the pixel format.
  const int32_t depth = RwRasterGetDepth(raster), format = RwRasterGetFormat(raster) & 0xF00;
  const size_t bytes = size_t(RwRasterGetStride(raster)) * size_t(RwRasterGetHeight(raster));
  if (depth == 16) {
    const RwUInt16 word = RwPixelEncode16({0, 0, 0, 255}, format);
    // Texels are stored high byte first, so a word of 0x8000 becomes the bytes 80 00. The bound
    // stops before half a texel.
    for (size_t i = 0; i + 1 < bytes; i += 2) {
      pixels[i] = static_cast<uint8_t>(word >> 8);
      pixels[i + 1] = static_cast<uint8_t>(word);
    }
  } else if (depth == 32) {
    // Alpha is the fourth byte, the same one MovieOpaquePass sets.
    for (size_t i = 0; i + 3 < bytes; i += 4)
      pixels[i] = pixels[i + 1] = pixels[i + 2] = 0, pixels[i + 3] = 255;
  } else {
    std::memset(pixels, 0, bytes);
  }
}

}  // namespace

RwRaster* MovieSysRasterCreate(uint32_t width, uint32_t height) {
  RwRaster* r = RwRasterCreate(static_cast<RwInt32>(width), static_cast<RwInt32>(height), 0,
                               rwRASTERTYPETEXTURE | rwRASTERFORMAT565);
  if (r == nullptr) return nullptr;
  uint8_t* pixels = RwRasterLock(r, 0, rwRASTERLOCKWRITE);
  if (pixels == nullptr) {
    RwRasterDestroy(r);
    return nullptr;
  }
  ClearOpaqueBlack(r, pixels);
  RwRasterUnlock(r);
  return r;
}

void MovieSysRasterDestroy(RwRaster* raster) {
  RwRasterDestroy(raster);
}

uint8_t* MovieSysRasterLock(RwRaster* raster) {
  return RwRasterLock(raster, 0, rwRASTERLOCKREADWRITE);
}

bool MovieSysRasterUnlock(RwRaster* raster) {
  return RwRasterUnlock(raster) != nullptr;
}

int32_t MovieSysRasterStride(const RwRaster* raster) {
  return RwRasterGetStride(raster);
}

int32_t MovieSysRasterHeight(const RwRaster* raster) {
  return RwRasterGetHeight(raster);
}

int32_t MovieSysRasterFormat(const RwRaster* raster) {
  // Without the mask, flag bits would keep the value from matching the cases of MovieSurfaceTypeOf
  // and MovieOpaquePass.
  return RwRasterGetFormat(raster) & rwRASTERFORMATPIXELFORMATMASK;
}

uint32_t MovieSysRasterHandle(const RwRaster* raster) {
  return RwRasterGetHandle(raster);
}

float MovieSysNearZ() {
  return RwIm2DGetNearScreenZ();
}

void MovieSysQuadDraw(const RwIm2DVertex* verts) {
  // The strip takes its texture from the current render state, so MovieRender sets the raster
  // before calling this.
  RwIm2DRenderPrimitive(rwPRIMTYPETRISTRIP, verts, MOVIE_VERTS);
}

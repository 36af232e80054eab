// Movies: the load and unload callbacks of module 22, opening and closing the video, and the
// per-frame render that decodes into two rasters in turn and draws the whole screen.
//
// Scripts can run inside any codec call that reads the disc (the disc-error screen presents
// frames and calls out): after each one the member is looked up again and its video compared, so
// a stop or an unload made meanwhile is noticed before anything of the movie is touched.
#include "Source/Movie/Movie.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Base/Log.h"
#include "Source/Common/BeStream.h"
#include "Source/File/File.h"
#include "Source/Movie/MovieLocal.h"
#include "Source/RenderState/RenderState.h"
#include "Source/Shell/Shell.h"
#include "Source/Shell/ShellMem.h"
#include "Source/Shell/ShellScreen.h"
#include "Source/World/World.h"

namespace {

constexpr uint32_t kIoSize = 8;

uint32_t MovieCreate(RwStream* stream) {
  BeStreamReader r(stream);
  const uint32_t guidObj = r.U32();
  const int32_t guidRttiId = r.S32();
  if (!r.Ok()) {
    VkLog(VK_LOG_ERROR, "movie in member %04x: its %u-byte record is cut short\n", VkiWorldMbrCurGuidGet(),
          kIoSize);
    return 0;
  }
  auto* m = static_cast<MovieRec_*>(VkiShellMemCalloc(1, sizeof(MovieRec_)));
  if (m == nullptr) return 0;
  m->objHdrRec.module = VKE_MODULE_ID_MOVIE;
  m->objHdrRec.guidObj = guidObj;
  m->objHdrRec.guidRtti = VkiWorldMbrIoCbGuidGet(guidRttiId);
  VkiWorldMbrSet(&m->objHdrRec);
  return kIoSize;
}

void RastersDestroy(MovieRec_* m) {
  for (RwRaster*& r : m->rwFrameRasterPtrArr) {
    if (r != nullptr) MovieSysRasterDestroy(r);
    r = nullptr;
  }
}

// Closes the video and destroys the rasters, whichever of them exist.
void VideoClose(MovieRec_* m) {
  BINK* b = m->binkPtr;
  m->binkPtr = nullptr;
  if (b != nullptr) MovieSysClose(b);
  RastersDestroy(m);
}

void MovieDestroy(VkeObjHdrRec_* hdr) {
  VideoClose(reinterpret_cast<MovieRec_*>(hdr));
  VkiShellMemFree(hdr);
}

const VkiWorldMbrIoRec_ kMovieIo = {MovieCreate, MovieDestroy};

// True while m is still the loaded movie of guid and still plays `bink`.
bool Still(const MovieRec_* m, uint32_t guid, const BINK* bink) {
  return MovieGet(guid) == m && m->binkPtr == bink;
}

bool RastersMake(MovieRec_* m) {
  const uint32_t w = MovieSysWidth(m->binkPtr), h = MovieSysHeight(m->binkPtr);
  for (RwRaster*& r : m->rwFrameRasterPtrArr) {
    r = MovieSysRasterCreate(w, h);
    if (r == nullptr) return false;
  }
  RwRaster* first = m->rwFrameRasterPtrArr[0];
  if (MovieSysRasterLock(first) == nullptr) return false;
  m->rasterStride = MovieSysRasterStride(first);
  m->rasterHeight = MovieSysRasterHeight(first);
  m->rasterFormat = MovieSysRasterFormat(first);
  m->binkFormat = MovieSurfaceTypeOf(m->rasterFormat, m->binkFormat);
  if (!MovieSysRasterUnlock(first)) return false;
  m->frameNum = 0;
  return true;
}

// Decodes the next due frame into raster frameNum; false when the movie went away meanwhile.
bool MovieRefresh(MovieRec_* m) {
  const uint32_t guid = m->objHdrRec.guidObj;
  BINK* b = m->binkPtr;
  if (MovieSysFrameNum(b) == MovieSysFrames(b) && m->isLooped == 0) return true;
  if (MovieSysWait(b)) return true;
  const bool decoded = MovieSysDoFrame(b);
  if (!Still(m, guid, b)) return false;
  if (!decoded) {
    MovieSysNextFrame(b);
    return true;
  }
  RwRaster* raster = m->rwFrameRasterPtrArr[m->frameNum];
  uint8_t* pixels = MovieSysRasterLock(raster);
  if (pixels == nullptr) return true;
  if (MovieSysCopy(b, pixels, m->rasterStride, m->rasterHeight, m->binkFormat)) {
    // The raster holds stride x height bytes: a video wider than its raster cannot run past it.
    const uint64_t texels = uint64_t{MovieSysWidth(b)} * MovieSysHeight(b);
    const int32_t bpp = m->rasterStride / std::max<uint32_t>(MovieSysWidth(b), 1);
    const uint64_t room = bpp > 0 ? uint64_t(m->rasterStride) * uint64_t(m->rasterHeight) / uint32_t(bpp) : 0;
    MovieOpaquePass(pixels, m->rasterFormat, static_cast<uint32_t>(std::min(texels, room)));
  }
  if (!MovieSysRasterUnlock(raster)) return true;
  m->frameNum ^= 1;
  MovieSysNextFrame(b);
  return true;
}

void QuadBuild(MovieRec_* m) {
  const float w = static_cast<float>(VkeShellScreenWidthGet()),
              h = static_cast<float>(VkeShellScreenHeightGet());
  const float z = MovieSysNearZ();
  const float xy[MOVIE_VERTS][2] = {{0, 0}, {0, h}, {w, 0}, {w, h}};
  const float uv[MOVIE_VERTS][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
  for (int32_t i = 0; i < MOVIE_VERTS; ++i) {
    m->vertArr[i] = {xy[i][0], xy[i][1], z, 255, 255, 255, 255, uv[i][0], uv[i][1]};
  }
}

}  // namespace

void VkiMovieModuleBoot() {
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_MOVIE, &kMovieIo);
}

void VkiMovieModuleQuit() {}

MovieRec_* MovieGet(uint32_t guid) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  if (hdr == nullptr || hdr->module != VKE_MODULE_ID_MOVIE) return nullptr;
  return reinterpret_cast<MovieRec_*>(hdr);
}

// The sub-path, not the full one, goes to the world's read test: the test puts the file root in
// front itself, so a root set by scripts is not doubled.
void MovieSubPathMake(uint32_t guid, char* out, uint32_t size) {
  std::snprintf(out, size, "GCN\\%04X.MED", guid & 0xFFFFu);
}

uint32_t MovieSurfaceTypeOf(int32_t rasterFormat, uint32_t previous) {
  switch (rasterFormat) {
    case 0x100:
      return 8;
    case 0x200:
    case 0x700:
      return 10;
    case 0x300:
      return 7;
    case 0x400:
      return 0x20000;
    case 0x500:
    case 0x900:
      return 3;
    case 0x600:
    case 0x800:
      return 1;
    case 0xA00:
      return 9;
    default:
      return previous;
  }
}

// 16-bit texels are big-endian words, so their bits 12-15 are in the first byte. This renderer
// reads 0x100 and 0x300 rasters as RGB5A3: bit 15 makes a 1555 texel opaque and right, while a
// 4444 frame (which the codec packs as 4444) would show shifted colours. The movie asks for 565,
// which this renderer gives, so only a renderer that changes the format reaches those paths.
void MovieOpaquePass(uint8_t* pixels, int32_t rasterFormat, uint32_t texels) {
  switch (rasterFormat) {
    case 0x100:
      for (uint32_t i = 0; i < texels; ++i) pixels[2 * i] |= 0x80;
      break;
    case 0x300:
      for (uint32_t i = 0; i < texels; ++i) pixels[2 * i] |= 0xF0;
      break;
    case 0x500:
    case 0x900:
      for (uint32_t i = 0; i < texels; ++i) pixels[4 * i + 3] = 0xFF;
      break;
    default:
      break;
  }
}

void MoviePlay(MovieRec_* m) {
  if (m->binkPtr != nullptr || !MovieSysSoundSystemSet()) return;
  const uint32_t guid = m->objHdrRec.guidObj;
  char sub[16], path[256];
  MovieSubPathMake(guid, sub, sizeof sub);
  std::snprintf(path, sizeof path, "%s", VkeFilePathMake(sub));
  BINK* b = MovieSysOpen(path);
  if (!Still(m, guid, nullptr)) {  // a script played or unloaded the movie during the open
    if (b != nullptr) MovieSysClose(b);
    return;
  }
  if (b == nullptr) {
    VkiWorldReadAccessibleChk(sub);
    return;
  }
  m->binkPtr = b;
  if (!RastersMake(m)) {
    VkLog(VK_LOG_ERROR, "movie %04x: no frame rasters for its %ux%u video\n", guid, MovieSysWidth(b),
          MovieSysHeight(b));
    VideoClose(m);  // the restore frame, if any, is kept for the next try
    return;
  }
  if (m->restoreFrame != 0) {
    MovieSysGoto(b, m->restoreFrame);
    if (!Still(m, guid, b)) return;
    if (m->isPaused != 0) MovieSysPause(b, true);
  }
  m->restoreFrame = 0;
  m->restoreMark = 0;
}

void MovieStop(MovieRec_* m) {
  VideoClose(m);
  m->restoreFrame = m->restoreMark;
  m->restoreMark = 0;
}

void MovieRender(MovieRec_* m) {
  const uint32_t guid = m->objHdrRec.guidObj;
  if (VkeShellErrorDiscCheck()) {
    if (m->binkPtr != nullptr && m->restoreMark == 0) {
      m->restoreMark = std::max<uint32_t>(MovieSysFrameNum(m->binkPtr), 1);
      MovieStop(m);
    }
    char sub[16];
    MovieSubPathMake(guid, sub, sizeof sub);
    VkiWorldReadAccessibleChk(sub);
    return;
  }
  if (m->binkPtr == nullptr) {
    if (m->restoreFrame == 0) return;
    MoviePlay(m);
    if (MovieGet(guid) != m || m->binkPtr == nullptr) return;
  }
  if (m->isPaused != 0) return;
  if (!MovieRefresh(m)) return;
  if (MovieGet(guid) != m || m->binkPtr == nullptr) return;
  QuadBuild(m);
  RwRaster* shown = m->rwFrameRasterPtrArr[(m->frameNum - 1u) % 2u];
  VkeRenderStateCurrSet(1, MovieSysRasterHandle(shown));
  MovieSysQuadDraw(m->vertArr);
}

// The movie object and the module's console layer, shared by its files.
#pragma once

#include <cstdint>

#include "Platform/Rw/RwPrimitive.h"
#include "Source/Common/VkeTypes.h"

struct BINK;
struct RwRaster;

constexpr int32_t MOVIE_VERTS = 4;  // a strip: top-left, bottom-left, top-right, bottom-right

struct MovieRec_ {
  VkeObjHdrRec_ objHdrRec;
  int32_t isLooped;
  BINK* binkPtr;                     // the open video; null while stopped
  RwRaster* rwFrameRasterPtrArr[2];  // decoded into alternately
  uint32_t frameNum;                 // the raster the next frame goes into
  int32_t rasterFormat;              // the first raster's pixel format (0x100-0xA00)
  uint32_t binkFormat;               // the codec's surface type that matches it
  int32_t rasterStride;
  int32_t rasterHeight;
  RwIm2DVertex vertArr[MOVIE_VERTS];
  int32_t isPaused;
  uint32_t restoreFrame;  // the frame to reopen at after a disc error, 0 for none (while closed)
  uint32_t restoreMark;   // the frame remembered while open, 0 for none
};

// The loaded movie of that identifier, or null (also for a member of another kind).
MovieRec_* MovieGet(uint32_t guid);
void MoviePlay(MovieRec_* m);
void MovieStop(MovieRec_* m);
void MovieRender(MovieRec_* m);
// The disc sub-path of the member's video, "GCN\XXXX.MED"; the file root goes in front of it.
void MovieSubPathMake(uint32_t guid, char* out, uint32_t size);
// Makes the first `texels` texels of a frame opaque in the raster's pixel format.
void MovieOpaquePass(uint8_t* pixels, int32_t rasterFormat, uint32_t texels);
// The codec's surface type for a raster format; `previous` for a format without one.
uint32_t MovieSurfaceTypeOf(int32_t rasterFormat, uint32_t previous);

// ===================== Console layer (MovieSys.Gcn.cpp)

// The codec's sound goes to the mixer with its memory from the audio module; false on failure.
bool MovieSysSoundSystemSet();
BINK* MovieSysOpen(const char* path);
void MovieSysClose(BINK* bink);
uint32_t MovieSysWidth(const BINK* bink);
uint32_t MovieSysHeight(const BINK* bink);
uint32_t MovieSysFrames(const BINK* bink);
uint32_t MovieSysFrameNum(const BINK* bink);
bool MovieSysWait(BINK* bink);
bool MovieSysDoFrame(BINK* bink);  // true when the frame was decoded
bool MovieSysCopy(BINK* bink, uint8_t* pixels, int32_t stride, int32_t rows, uint32_t surfaceType);
void MovieSysNextFrame(BINK* bink);
void MovieSysGoto(BINK* bink, uint32_t frame);
void MovieSysPause(BINK* bink, bool pause);

// A texture raster of the video's size (565 asked for), cleared to opaque black; null on failure.
RwRaster* MovieSysRasterCreate(uint32_t width, uint32_t height);
void MovieSysRasterDestroy(RwRaster* raster);
uint8_t* MovieSysRasterLock(RwRaster* raster);
bool MovieSysRasterUnlock(RwRaster* raster);
int32_t MovieSysRasterStride(const RwRaster* raster);
int32_t MovieSysRasterHeight(const RwRaster* raster);
int32_t MovieSysRasterFormat(const RwRaster* raster);  // the pixel format, 0x100-0xA00
uint32_t MovieSysRasterHandle(const RwRaster* raster);
float MovieSysNearZ();
void MovieSysQuadDraw(const RwIm2DVertex* verts);

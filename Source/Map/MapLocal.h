// Records shared inside the map module: the loaded map and the renderer side.
#pragma once

#include <cstdint>

#include "Platform/Rw/RwPrimitive.h"
#include "Source/Common/VkeTypes.h"
#include "Source/Map/Map.h"

constexpr uint32_t MAP_IO_SIZE = 28;
constexpr uint32_t MAP_CHUNK_HEADER_SIZE = 12;
constexpr int32_t MAP_QUAD_VERTS = 4;

struct MapObj_ {
  VkeObjHdrRec_ objHdrRec;
  RwTexture* rwTexturePtr;  // null when the dictionary held no texture
  uint32_t rwRaster;        // raster handle: the texture's, or a render-to-map camera's
  RwV2d size;               // one frame, in texels
  int32_t changed;          // 1: rebuild the quad at the next draw
  RwRGBA color;
  RwV2d pos;  // centre, screen pixels
  RwV2d posLeftTop;
  float angle;  // degrees about the centre
  RwV2d scale;
  RwIm2DVertex vertArr[MAP_QUAD_VERTS];  // triangle strip
  int32_t frames;                        // at least 1
  int32_t fps;
  int32_t frame;
  uint32_t guidState;
  int32_t renderEnabled;
  int32_t mapType;
};

// Null unless the identifier names a loaded map.
MapObj_* MapGet(uint32_t guid);
// Destroys a raster the map lets go of, or leaves it to its holders; false when the renderer
// refuses.
bool MapRasterDiscard(uint32_t rasterHandle);

// ===================== Renderer side (MapSys.Gcn.cpp)

bool MapSysDictBoot();
// The chunk header after the record: its body length when it is a texture dictionary.
bool MapSysChunkRead(RwStream* stream, uint32_t* length);
// Reads the dictionary of exactly `length` bytes, moves its textures into the map dictionary and
// gives the map the last one; false on any failure.
bool MapSysDictLoad(MapObj_* map, RwStream* stream, uint32_t length);
void MapSysTextureDestroy(RwTexture* texture);
bool MapSysTextureRasterSet(RwTexture* texture, uint32_t rasterHandle);
uint32_t MapSysTextureRasterHandle(const RwTexture* texture);
RwRaster* MapSysRaster(uint32_t rasterHandle);
uint32_t MapSysRasterHandle(const RwRaster* raster);
bool MapSysRasterDestroy(uint32_t rasterHandle);
int32_t MapSysRasterDepth(uint32_t rasterHandle);
float MapSysNearZ();
void MapSysQuadDraw(const RwIm2DVertex* verts);

// The map module's renderer side: the map dictionary, dictionary chunks, textures, rasters and
// the 2-D strip.
#include "Platform/RtPITexD/RtPITexD.h"
#include "Platform/Rw/RwIm2D.h"
#include "Platform/Rw/RwRaster.h"
#include "Platform/Rw/RwStream.h"
#include "Platform/Rw/RwTexture.h"
#include "Source/Map/MapLocal.h"
#include "Source/Shell/Shell.h"

namespace {

// Shared by all maps: the textures of each loaded map move in here, and a load fails while it is
// null.
RwTexDictionary* mapRwDictPtr = nullptr;

struct MapCacheRec_ {
  MapObj_* map;
  bool moved;  // false once a move failed
};

// The map takes a texture only once it sits in the map dictionary, so a failed move never leaves
// it a texture that the loaded dictionary's destruction frees. The last texture visited wins.
RwTexture* MapCacheAddCb(RwTexture* texture, void* data) {
  auto* cache = static_cast<MapCacheRec_*>(data);
  if (RwTexDictionaryAddTexture(mapRwDictPtr, texture) == nullptr) {
    cache->moved = false;
    // Returning null ends the walk; the textures not yet visited stay in the loaded dictionary and
    // are destroyed with it.
    return nullptr;
  }
  MapObj_* map = cache->map;
  RwRaster* raster = RwTextureGetRaster(texture);
  map->rwTexturePtr = texture;
  map->rwRaster = RwRasterGetHandle(raster);
  if (raster != nullptr) {
    // The size is that of one frame, with frames stacked vertically: a 64 by 256 raster with 4
    // frames gives 64 by 64. The height division is an integer one, and the frame count must be
    // set and nonzero before the load.
    map->size = {static_cast<float>(RwRasterGetWidth(raster)),
                 static_cast<float>(RwRasterGetHeight(raster) / map->frames)};
  }
  return texture;
}

}  // namespace

RwTexDictionary* VkiMapDictGet() {
  return mapRwDictPtr;
}

bool MapSysDictBoot() {
  // A dictionary that is already current is reused; one is created only when there is none.
  mapRwDictPtr = RwTexDictionaryGetCurrent();
  if (mapRwDictPtr == nullptr) mapRwDictPtr = RwTexDictionaryCreate();
  if (mapRwDictPtr == nullptr) {
    VkeShellShutdown();
    return false;
  }
  RwTexDictionarySetCurrent(mapRwDictPtr);
  return true;
}

bool MapSysChunkRead(RwStream* stream, uint32_t* length) {
  RwChunkHeaderInfo info;
  // The length is written only on success, when the stream stands at the start of the chunk's
  // body.
  if (!RwStreamReadChunkHeaderInfo(stream, &info) || info.type != rwID_PITEXDICTIONARY) return false;
  *length = info.length;
  return true;
}

bool MapSysDictLoad(MapObj_* map, RwStream* stream, uint32_t length) {
  if (mapRwDictPtr == nullptr) return false;
  RwTexDictionary* loaded = RtPITexDictionaryStreamReadChunk(stream, length);
  if (loaded == nullptr) return false;
  MapCacheRec_ cache = {map, true};
  RwTexDictionaryForAllTextures(loaded, MapCacheAddCb, &cache);
  // The destroy comes first in the test so that the loaded dictionary goes even after a failed
  // move. An empty dictionary counts as a success and leaves the map without a texture.
  return RwTexDictionaryDestroy(loaded) && cache.moved;
}

void MapSysTextureDestroy(RwTexture* texture) {
  RwTextureDestroy(texture);
}

bool MapSysTextureRasterSet(RwTexture* texture, uint32_t rasterHandle) {
  return RwTextureSetRaster(texture, RwRasterFromHandle(rasterHandle)) != nullptr;
}

uint32_t MapSysTextureRasterHandle(const RwTexture* texture) {
  return MapSysRasterHandle(RwTextureGetRaster(texture));
}

RwRaster* MapSysRaster(uint32_t rasterHandle) {
  return RwRasterFromHandle(rasterHandle);
}

uint32_t MapSysRasterHandle(const RwRaster* raster) {
  return raster != nullptr ? RwRasterGetHandle(raster) : 0;
}

bool MapSysRasterDestroy(uint32_t rasterHandle) {
  RwRaster* raster = RwRasterFromHandle(rasterHandle);
  // A handle that no longer names a raster counts as destroyed, so callers see false only when the
  // destroy itself fails.
  return raster == nullptr || RwRasterDestroy(raster);
}

int32_t MapSysRasterDepth(uint32_t rasterHandle) {
  RwRaster* raster = RwRasterFromHandle(rasterHandle);
  return raster != nullptr ? RwRasterGetDepth(raster) : 0;
}

float MapSysNearZ() {
  return RwIm2DGetNearScreenZ();
}

void MapSysQuadDraw(const RwIm2DVertex* verts) {
  // The strip needs the corner order the quad rebuild writes: top left, bottom left, top right,
  // bottom right.
  RwIm2DRenderPrimitive(rwPRIMTYPETRISTRIP, verts, MAP_QUAD_VERTS);
}

// Map members: the load and unload callbacks of module 17 and the look-ups other modules use.
#include "Source/Map/Map.h"

#include "Source/Common/BeStream.h"
#include "Source/Map/MapLocal.h"
#include "Source/Shell/ShellMem.h"
#include "Source/World/World.h"

namespace {

// Loads map members from the member file, frees them and answers look-ups by identifier.
// VkiMapModuleBoot hands kMapIo to the world module, which ties MapCreate and MapDestroy to this
// module's identifier. MapCreate reads the fixed record, fills a zeroed map, loads the texture
// dictionary behind it and only then enters the map in the world. The look-ups go through MapGet
// and give null or 0 for anything that is not a map.
struct MapIoRec_ {
  uint32_t guidObj;
  int32_t guidRttiId;
  int32_t guidStateId;
  int32_t filterMode;  // not used
  int32_t frames;
  int32_t fps;
  int32_t mapType;
};

// The order of the reads is the record's layout: seven 4-byte fields make up the 28 bytes of
// MAP_IO_SIZE. The unused field must still be read, or the later ones would shift.
bool MapIoRead(RwStream* stream, MapIoRec_* io) {
  BeStreamReader r(stream);
  io->guidObj = r.U32();
  io->guidRttiId = r.S32();
  io->guidStateId = r.S32();
  io->filterMode = r.S32();
  io->frames = r.S32();
  io->fps = r.S32();
  io->mapType = r.S32();
  return r.Ok();
}

void MapInit(MapObj_* map, const MapIoRec_& io) {
  map->objHdrRec.module = VKE_MODULE_ID_MAP;
  map->objHdrRec.guidObj = io.guidObj;
  map->objHdrRec.guidRtti = VkiWorldMbrIoCbGuidGet(io.guidRttiId);
  map->guidState = VkiWorldMbrIoCbGuidGet(io.guidStateId);
  // A stored count of 0 or less becomes 1.
  map->frames = io.frames < 1 ? 1 : io.frames;
  map->fps = io.fps;
  map->mapType = io.mapType;
  map->color = RwRGBA{255, 255, 255, 255};
  map->scale = RwV2d{1.0f, 1.0f};
  map->changed = 1;
  map->renderEnabled = 1;
}

// The texture takes its raster with it. A raster the texture does not have (no texture, or one
// that refused the raster) is the map's alone.
void MapFree(MapObj_* map) {
  uint32_t own = map->rwRaster;
  if (map->rwTexturePtr != nullptr) {
    // The handle must be compared before the texture is destroyed, since the comparison reads the
    // texture.
    if (MapSysTextureRasterHandle(map->rwTexturePtr) == own) own = 0;
    MapSysTextureDestroy(map->rwTexturePtr);
  }
  MapRasterDiscard(own);
  VkiShellMemFree(map);
}

// The embedded chunk must fit in what the member file has left for this record.
bool MapChunkFits(uint32_t length) {
  // The sum is 64-bit because a corrupt length could wrap: 0xFFFFFFF0 plus 40 would be 24 in 32
  // bits and pass.
  uint64_t need = uint64_t{MAP_IO_SIZE} + MAP_CHUNK_HEADER_SIZE + length;
  return need <= VkiWorldMbrIoCbBytesLeftGet();
}

uint32_t MapCreate(RwStream* stream) {
  MapIoRec_ io;
  if (!MapIoRead(stream, &io)) return 0;
  // Zeroed memory leaves the texture null and the raster 0, which MapFree needs if loading stops
  // early.
  auto* map = static_cast<MapObj_*>(VkiShellMemCalloc(1, sizeof(MapObj_)));
  if (map == nullptr) return 0;
  MapInit(map, io);
  uint32_t length = 0;
  if (!MapSysChunkRead(stream, &length) || !MapChunkFits(length) || !MapSysDictLoad(map, stream, length)) {
    MapFree(map);
    return 0;
  }
  VkiWorldMbrSet(&map->objHdrRec);
  // The size consumed, so a 500-byte body gives 540; 0 is kept for failure.
  return MAP_IO_SIZE + MAP_CHUNK_HEADER_SIZE + length;
}

void MapDestroy(VkeObjHdrRec_* hdr) {
  if (hdr != nullptr) MapFree(reinterpret_cast<MapObj_*>(hdr));
}

const VkiWorldMbrIoRec_ kMapIo = {MapCreate, MapDestroy};

}  // namespace

MapObj_* MapGet(uint32_t guid) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  // The module test is what makes the cast valid: the header is the first field of MapObj_, but
  // other modules' members start with one too.
  if (hdr == nullptr || hdr->module != VKE_MODULE_ID_MAP) return nullptr;
  return reinterpret_cast<MapObj_*>(hdr);
}

void VkiMapModuleBoot() {
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_MAP, &kMapIo);
  MapSysDictBoot();
  VkeMapColSwapListReset();
}

void VkiMapModuleQuit() {}

RwTexture* VkiMapTextureGet(uint32_t guid) {
  const MapObj_* map = MapGet(guid);
  return map != nullptr ? map->rwTexturePtr : nullptr;
}

RwRaster* VkiMapRasterGet(uint32_t guid) {
  const MapObj_* map = MapGet(guid);
  return map != nullptr ? MapSysRaster(map->rwRaster) : nullptr;
}

uint32_t VkeMapRasterGet(uint32_t guid) {
  return MapSysRasterHandle(VkiMapRasterGet(guid));
}

RwV2d* VkeMapSizeGet(uint32_t guid) {
  MapObj_* map = MapGet(guid);
  // Points into the map itself, so it must not be used after the map is freed.
  return map != nullptr ? &map->size : nullptr;
}

int32_t VkeMapFrameQtyGet(uint32_t guid) {
  const MapObj_* map = MapGet(guid);
  return map != nullptr ? map->frames : 0;
}

int32_t VkeMapFpsGet(uint32_t guid) {
  const MapObj_* map = MapGet(guid);
  return map != nullptr ? map->fps : 0;
}

int32_t VkeMapDepthGet(uint32_t guid) {
  const MapObj_* map = MapGet(guid);
  return map != nullptr ? MapSysRasterDepth(map->rwRaster) : 0;
}

// Map rasters changing hands: render-to-map cameras replace them, holders keep the old ones alive.
#include "Source/Map/MapLocal.h"
#include "Source/Shell/Shell.h"

namespace {

// A held raster, and whether its map has let go of it (then the last release destroys it).
struct MapRasterHoldRec_ {
  uint32_t handle;
  int32_t count;
  bool retired;
};

constexpr int32_t kMapRasterHoldQty = 256;
MapRasterHoldRec_ gMapRasterHolds[kMapRasterHoldQty];

MapRasterHoldRec_* MapRasterHoldFind(uint32_t handle) {
  for (MapRasterHoldRec_& h : gMapRasterHolds) {
    if (h.count > 0 && h.handle == handle) return &h;
  }
  return nullptr;
}

MapRasterHoldRec_* MapRasterHoldFree() {
  for (MapRasterHoldRec_& h : gMapRasterHolds) {
    if (h.count == 0) return &h;
  }
  return nullptr;
}

}  // namespace

// With the table full the raster goes unheld: a holder then finds its handle dead once the raster
// is replaced and draws untextured.
void VkiMapRasterHold(uint32_t rasterHandle) {
  if (rasterHandle == 0) return;
  MapRasterHoldRec_* h = MapRasterHoldFind(rasterHandle);
  if (h == nullptr && (h = MapRasterHoldFree()) != nullptr) *h = {rasterHandle, 0, false};
  if (h != nullptr) ++h->count;
}

void VkiMapRasterRelease(uint32_t rasterHandle) {
  MapRasterHoldRec_* h = rasterHandle != 0 ? MapRasterHoldFind(rasterHandle) : nullptr;
  if (h == nullptr || --h->count > 0) return;
  if (h->retired) MapSysRasterDestroy(rasterHandle);
  *h = {};
}

bool MapRasterDiscard(uint32_t rasterHandle) {
  if (MapSysRaster(rasterHandle) == nullptr) return true;
  if (MapRasterHoldRec_* h = MapRasterHoldFind(rasterHandle)) {
    h->retired = true;
    return true;
  }
  return MapSysRasterDestroy(rasterHandle);
}

// Setting the raster the map already has destroys nothing. A raster that comes back to a map
// after being let go is the map's again: its holders' last release must not destroy it.
void VkiMapRasterSet(uint32_t guid, RwRaster* raster) {
  MapObj_* map = MapGet(guid);
  if (map == nullptr) return;
  uint32_t handle = MapSysRasterHandle(raster);
  if (handle != map->rwRaster && !MapRasterDiscard(map->rwRaster)) VkeShellShutdown();
  map->rwRaster = handle;
  if (MapRasterHoldRec_* h = handle != 0 ? MapRasterHoldFind(handle) : nullptr) h->retired = false;
  if (map->rwTexturePtr != nullptr && !MapSysTextureRasterSet(map->rwTexturePtr, handle)) VkeShellShutdown();
}

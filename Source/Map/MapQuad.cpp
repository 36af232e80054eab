// The screen quad: rebuilding the cached strip and drawing it whole or by a texel rectangle.
#include "Source/Map/MapLocal.h"
#include "Source/RenderState/RenderState.h"
#include "Source/Trig/Trig.h"

namespace {

void MapQuadRebuild(MapObj_* map) {
  float z = MapSysNearZ();
  RwV2d p1 = {map->size.x * 0.5f * map->scale.x, map->size.y * 0.5f * map->scale.y};
  RwV2d p2 = {p1.x, -p1.y};
  if (map->angle != 0.0f) {
    VkeTrig2dRot(&p1, map->angle);
    VkeTrig2dRot(&p2, map->angle);
  }
  const RwV2d corner[MAP_QUAD_VERTS] = {{map->pos.x - p1.x, map->pos.y - p1.y},
                                        {map->pos.x - p2.x, map->pos.y - p2.y},
                                        {map->pos.x + p2.x, map->pos.y + p2.y},
                                        {map->pos.x + p1.x, map->pos.y + p1.y}};
  for (int32_t i = 0; i < MAP_QUAD_VERTS; ++i) {
    RwIm2DVertex& v = map->vertArr[i];
    v.x = corner[i].x;
    v.y = corner[i].y;
    v.z = z;
    v.r = map->color.red;
    v.g = map->color.green;
    v.b = map->color.blue;
    v.a = map->color.alpha;
  }
  map->changed = 0;
}

// Vertices 0 and 1 form the left edge, 0 and 2 the top edge.
void MapQuadUvSet(MapObj_* map, float u0, float u1, float v0, float v1) {
  const float u[MAP_QUAD_VERTS] = {u0, u0, u1, u1};
  const float v[MAP_QUAD_VERTS] = {v0, v1, v0, v1};
  for (int32_t i = 0; i < MAP_QUAD_VERTS; ++i) {
    map->vertArr[i].u = u[i];
    map->vertArr[i].v = v[i];
  }
}

// A map whose dictionary held no texture (and that no camera gave a raster) has nothing to show
// and draws nothing. A raster handle gone stale under a textured map draws the quad untextured.
MapObj_* MapDrawable(uint32_t guid) {
  MapObj_* map = MapGet(guid);
  if (map == nullptr || map->renderEnabled == 0) return nullptr;
  if (map->rwTexturePtr == nullptr && MapSysRaster(map->rwRaster) == nullptr) return nullptr;
  if (map->changed != 0) MapQuadRebuild(map);
  return map;
}

void MapQuadDraw(const MapObj_* map) {
  VkeRenderStateSet(map->guidState);
  VkeRenderStateCurrSet(1, map->rwRaster);
  MapSysQuadDraw(map->vertArr);
}

}  // namespace

void VkeMapRender(uint32_t guid) {
  MapObj_* map = MapDrawable(guid);
  if (map == nullptr) return;
  float frames = static_cast<float>(map->frames);
  MapQuadUvSet(map, 0.0f, 1.0f, static_cast<float>(map->frame) / frames,
               static_cast<float>(map->frame + 1) / frames);
  MapQuadDraw(map);
}

// The rectangle selects texels of one frame; the quad keeps the map's own place and size.
void VkeMapRectRender(uint32_t guid, const RwRect* rect) {
  MapObj_* map = rect != nullptr ? MapDrawable(guid) : nullptr;
  if (map == nullptr) return;
  float x = static_cast<float>(rect->x), y = static_cast<float>(rect->y);
  float w = static_cast<float>(rect->w), h = static_cast<float>(rect->h);
  MapQuadUvSet(map, x / map->size.x, (x + w) / map->size.x, y / map->size.y, (y + h) / map->size.y);
  MapQuadDraw(map);
}

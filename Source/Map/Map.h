// The map module's interface: map members (a texture and its raster), their screen quad, and the
// raster hand-over with render-to-map cameras.
#pragma once

#include <cstdint>

#include "Platform/Rw/RwTypes.h"

struct RwTexture;
struct RwTexDictionary;

void VkiMapModuleBoot();
void VkiMapModuleQuit();
void VkiMapModuleRegister();

// The dictionary every map texture is moved into (the renderer's current one): renderer chunks
// read later find their textures in it by name.
RwTexDictionary* VkiMapDictGet();

// ===================== Texture and raster (null / 0 unless the member is a loaded map)

RwTexture* VkiMapTextureGet(uint32_t guid);
RwRaster* VkiMapRasterGet(uint32_t guid);
// The current raster as its 32-bit renderer handle, the form render state 1 carries.
uint32_t VkeMapRasterGet(uint32_t guid);
// Replace the map's raster (a render-to-map camera's target). The old raster is destroyed unless
// a holder still has it; then it lives until the last holder lets go. A failed renderer call
// requests shutdown.
void VkiMapRasterSet(uint32_t guid, RwRaster* raster);
// Holders of a map raster (bundles, camera targets) keep it alive across VkiMapRasterSet.
// Handle 0 is ignored.
void VkiMapRasterHold(uint32_t rasterHandle);
void VkiMapRasterRelease(uint32_t rasterHandle);

RwV2d* VkeMapSizeGet(uint32_t guid);
int32_t VkeMapFrameQtyGet(uint32_t guid);
int32_t VkeMapFpsGet(uint32_t guid);

// ===================== Screen quad

void VkeMapRender(uint32_t guid);
void VkeMapRectRender(uint32_t guid, const RwRect* rect);
void VkeMapRenderEnable(uint32_t guid);
void VkeMapRenderDisable(uint32_t guid);
void VkeMapRectFit(uint32_t guid, const RwRect* rect);
RwV2d* VkeMapPosCenterGet(uint32_t guid);
void VkeMapPosCenterSet(uint32_t guid, const RwV2d* pos);
RwV2d* VkeMapPosLeftTopGet(uint32_t guid);
void VkeMapPosLeftTopSet(uint32_t guid, const RwV2d* pos);
RwV2d* VkeMapScaleGet(uint32_t guid);
void VkeMapScaleSet(uint32_t guid, const RwV2d* scale);
float VkeMapAngleGet(uint32_t guid);
void VkeMapAngleSet(uint32_t guid, float angle);
RwRGBA* VkeMapColorGet(uint32_t guid);
void VkeMapColorSet(uint32_t guid, const RwRGBA* color);
int32_t VkeMapFrameGet(uint32_t guid);
void VkeMapFrameSet(uint32_t guid, int32_t frame);
// The raster's bits per pixel; 0 without a raster.
int32_t VkeMapDepthGet(uint32_t guid);

// ===================== Pixel operations (each does nothing when a map is not loaded)

// Copy from (srcX, srcY) of the source map into the rectangle of the destination map; paletted
// destinations get their colours from palette entry palOfs (modulo 256) upwards.
void VkeMapRectBlt(uint32_t srcGuid, int32_t srcX, int32_t srcY, uint32_t destGuid, const RwRect* rect,
                   int32_t palOfs);
void VkeMapRectColFill(uint32_t guid, const RwRect* rect, const RwRGBA* colour, int32_t palOfs);
// Replace the swap list's colours inside the rectangle; ignoreAlpha compares colour only.
void VkeMapRectColSwap(uint32_t guid, const RwRect* rect, bool ignoreAlpha);
// The list holds 256 pairs; a full list ignores further pairs.
void VkeMapColSwapListAdd(const RwRGBA* from, const RwRGBA* to);
void VkeMapColSwapListReset();

// 2-D sprites: a map's frame drawn as a coloured, anchored, rotated and flipped screen quad.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"

void VkiSprite2dModuleBoot();
void VkiSprite2dModuleQuit();
void VkiSprite2dModuleRegister();

// A sprite's size by its record's option: 0 the map's frame size ((0, 0) without the map), 1 the
// screen's width and height in pixels (world units for a 3-D sprite), any other the custom size.
RwV2d VkiSprite2dSizeFromOption(int32_t option, RwV2d custom, uint32_t guidMap);

// A frame's texture coordinates for the strip's four vertices (top-left, bottom-left, top-right,
// bottom-right), as every sprite maps its map: the frames a vertical strip, flips (control bits
// 0x02 horizontal, 0x04 vertical) swapping the ends of the u or v range.
void VkiSprite2dUvCalc(int32_t frame, int32_t frameQty, uint32_t controlFlags, float u[4], float v[4]);

// For a sprite that is not loaded, setters do nothing, number getters give 0 and pointer getters
// null. Setters never compare: each marks what the next draw rebuilds.
float VkeSprite2dAngleGet(uint32_t guid);
void VkeSprite2dAngleSet(uint32_t guid, float angle);
RwRGBA* VkeSprite2dColorGet(uint32_t guid);
void VkeSprite2dColorSet(uint32_t guid, const RwRGBA* color);
int32_t VkeSprite2dFilterModeGet(uint32_t guid);
void VkeSprite2dFlipHorizontalSet(uint32_t guid, bool flip);
void VkeSprite2dFlipVerticalSet(uint32_t guid, bool flip);
int32_t VkeSprite2dFrameGet(uint32_t guid);
void VkeSprite2dFrameSet(uint32_t guid, int32_t frame);
RwV2d* VkeSprite2dHotSpotGet(uint32_t guid);
void VkeSprite2dHotSpotSet(uint32_t guid, const RwV2d* hotSpot);
RwV2d* VkeSprite2dPosGet(uint32_t guid);
void VkeSprite2dPosSet(uint32_t guid, const RwV2d* pos);
RwV2d* VkeSprite2dSizeGet(uint32_t guid);
void VkeSprite2dSizeSet(uint32_t guid, const RwV2d* size);
void VkeSprite2dRectSet(uint32_t guid, const RwRect* rect);
// Size over the map's frame size, per axis, in a static point; (0, 0) without sprite or map.
RwV2d* VkeSprite2dScaleGet(uint32_t guid);
void VkeSprite2dScaleSet(uint32_t guid, const RwV2d* scale);
void VkeSprite2dMapSet(uint32_t guid, uint32_t guidMap);
void VkeSprite2dRender(uint32_t guid);
void VkeSprite2dRenderEnable(uint32_t guid);
void VkeSprite2dRenderDisable(uint32_t guid);

// 3-D sprites: the 2-D sprite's quad placed in the world by the member's transform, drawn with its
// own matrix or as a billboard facing a prepared observer.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"

void VkiSprite3dModuleBoot();
void VkiSprite3dModuleQuit();
void VkiSprite3dModuleRegister();

// For a sprite that is not loaded, setters do nothing, number getters give 0 and pointer getters
// null. Setters never compare: each marks what the next draw rebuilds.
float VkeSprite3dAngleGet(uint32_t guid);
void VkeSprite3dAngleSet(uint32_t guid, float angle);
RwRGBA* VkeSprite3dColorGet(uint32_t guid);
void VkeSprite3dColorSet(uint32_t guid, const RwRGBA* color);
int32_t VkeSprite3dFilterModeGet(uint32_t guid);
void VkeSprite3dFlipHorizontalSet(uint32_t guid, bool flip);
void VkeSprite3dFlipVerticalSet(uint32_t guid, bool flip);
int32_t VkeSprite3dFrameGet(uint32_t guid);
void VkeSprite3dFrameSet(uint32_t guid, int32_t frame);
RwV2d* VkeSprite3dHotSpotGet(uint32_t guid);
void VkeSprite3dHotSpotSet(uint32_t guid, const RwV2d* hotSpot);
RwV2d* VkeSprite3dSizeGet(uint32_t guid);
void VkeSprite3dSizeSet(uint32_t guid, const RwV2d* size);
RwV2d* VkeSprite3dScaleGet(uint32_t guid);
void VkeSprite3dScaleSet(uint32_t guid, const RwV2d* scale);
void VkeSprite3dMapSet(uint32_t guid, uint32_t guidMap);
void VkeSprite3dRender(uint32_t guid);
// Copies the observer's modelling matrix as the orientation every billboard takes; a missing
// observer leaves it as it was.
void VkeSprite3dBillboardPrepare(uint32_t guidObserver);
void VkeSprite3dBillboardRender(uint32_t guid);
void VkeSprite3dRenderEnable(uint32_t guid);
void VkeSprite3dRenderDisable(uint32_t guid);

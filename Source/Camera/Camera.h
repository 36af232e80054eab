// Cameras: placed members that own a render pass into a rectangle of the screen or into a map's
// raster, with a fade overlay, a debug console, picking and world-to-screen.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"

void VkiCameraModuleBoot();
void VkiCameraModuleQuit();
void VkiCameraModuleRegister();

// For a camera that is not loaded, getters give 0, 0.0 or null and setters do nothing.
void VkeCameraRenderBegin(uint32_t guid);
// Draws the fade overlay and the debug console, then ends the pass.
void VkeCameraRenderEnd(uint32_t guid);
void VkeCameraRenderLock(uint32_t guid);
void VkeCameraRenderUnlock(uint32_t guid);
void VkeCameraClear(uint32_t guid, bool image, bool depth);
RwRGBA* VkeCameraColorGet(uint32_t guid);
void VkeCameraColorSet(uint32_t guid, const RwRGBA* color);
float VkeCameraClipNearGet(uint32_t guid);
void VkeCameraClipNearSet(uint32_t guid, float value);
float VkeCameraClipFarGet(uint32_t guid);
void VkeCameraClipFarSet(uint32_t guid, float value);
float VkeCameraAspectRatioGet(uint32_t guid);
void VkeCameraAspectRatioSet(uint32_t guid, float value);
float VkeCameraFovGet(uint32_t guid);
void VkeCameraFovSet(uint32_t guid, float value);
float VkeCameraZoomGet(uint32_t guid);
void VkeCameraZoomSet(uint32_t guid, float value);
int32_t VkeCameraViewConfigGet(uint32_t guid);
void VkeCameraViewConfigSet(uint32_t guid, int32_t config);
RwRect* VkeCameraViewRectGet(uint32_t guid);
void VkeCameraViewRectSet(uint32_t guid, const RwRect* rect);
float VkeCameraViewScaleWidthGet(uint32_t guid);
float VkeCameraViewScaleHeightGet(uint32_t guid);
void VkeCameraFogEnable(uint32_t guid);
void VkeCameraFogDisable(uint32_t guid);
RwRGBA* VkeCameraFogColorGet(uint32_t guid);
void VkeCameraFogColorSet(uint32_t guid, const RwRGBA* color);
float VkeCameraFogStartDistGet(uint32_t guid);
void VkeCameraFogStartDistSet(uint32_t guid, float value);
RwRGBA* VkeCameraFadeColorGet(uint32_t guid);
void VkeCameraFadeColorSet(uint32_t guid, const RwRGBA* color);
float VkeCameraFadeDurGet(uint32_t guid);
void VkeCameraFadeDurSet(uint32_t guid, float seconds);
void VkeCameraFadeIn(uint32_t guid);
void VkeCameraFadeOut(uint32_t guid);
void VkeCameraFadeDisable(uint32_t guid);
// True in fade states 0, 2 and 4, and for a camera that is not loaded.
bool VkeCameraFadeDoneCheck(uint32_t guid);
void VkeCameraFadeInDoneEventSet(uint32_t guid, uint32_t guidEvent);
void VkeCameraFadeOutDoneEventSet(uint32_t guid, uint32_t guidEvent);
uint32_t VkeCameraConsoleGet(uint32_t guid);
void VkeCameraConsoleSet(uint32_t guid, uint32_t guidConsole);
// The unnormalised world direction from the camera through a pixel of its rectangle.
RwV3d* VkeCameraPickV3dGet(uint32_t guid, const RwV2d* pixel);
// A world point as pixels of the camera's rectangle, with the view-space depth.
RwV3d* VkeCameraWsToSsTransform(uint32_t guid, const RwV3d* point);

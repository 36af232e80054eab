// The sky's interface: a clump of dome, sun, clouds and stars drawn around the camera, and the
// time-of-day keys that drive its colours, the sun's circle, the cloud scroll and two lights.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"

void VkiSkyModuleBoot();
void VkiSkyModuleQuit();
void VkiSkyModuleRegister();

// ===================== Script-facing operations
// A missing sky gives 0, 0.0 or null and changes nothing.

// Blends the keys around the game clock's time of day into the lights, the dome, the sun and the
// clouds, and scrolls the clouds by the wind over the game time since the last evolve.
void VkeSkyEvolve(uint32_t guid);
// Follows the camera horizontally at height 0 and draws stars, dome, sun and clouds in that order.
void VkeSkyRender(uint32_t guid);
RwRGBA* VkeSkyColorGet(uint32_t guid);
void VkeSkyColorSet(uint32_t guid, const RwRGBA* color);
RwRGBA* VkeSkyCloudColorGet(uint32_t guid);
void VkeSkyCloudColorSet(uint32_t guid, const RwRGBA* color);
// The members in the sky's reference slots of the two lights, the sun's map and the weather map;
// the setters put another member into the slot (which may load it, and release the one before).
uint32_t VkeSkyLightAmbGet(uint32_t guid);
void VkeSkyLightAmbSet(uint32_t guid, uint32_t light);
uint32_t VkeSkyLightDirGet(uint32_t guid);
void VkeSkyLightDirSet(uint32_t guid, uint32_t light);
uint32_t VkeSkySunMapGet(uint32_t guid);
void VkeSkySunMapSet(uint32_t guid, uint32_t map);
uint32_t VkeSkyWeatherMapGet(uint32_t guid);
void VkeSkyWeatherMapSet(uint32_t guid, uint32_t map);
float VkeSkyWindDirGet(uint32_t guid);
void VkeSkyWindDirSet(uint32_t guid, float degrees);
float VkeSkyWindSpeedGet(uint32_t guid);
// Limited to 0 to 6000; a speed of 0 also forgets the last cloud step.
void VkeSkyWindSpeedSet(uint32_t guid, float speed);

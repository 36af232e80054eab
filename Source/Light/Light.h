// Lights: placed members wrapping one ambient, directional or point light of the renderer world.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"

struct RpLight;

void VkiLightModuleBoot();
void VkiLightModuleQuit();
void VkiLightModuleRegister();

// The renderer light, valid until the member is destroyed (teams keep it); null when the member
// is no loaded light.
RpLight* VkiLightPtrGet(uint32_t guid);

// For a light that is not loaded, getters give 0.0 or null and setters do nothing.
RwRGBA* VkeLightColorGet(uint32_t guid);
// The renderer gets each byte / 255 (the sky sets light colours through this).
void VkeLightColorSet(uint32_t guid, const RwRGBA* color);
void VkeLightEnable(uint32_t guid);
void VkeLightDisable(uint32_t guid);
float VkeLightFalloffEndGet(uint32_t guid);
// Also the renderer light's radius.
void VkeLightFalloffEndSet(uint32_t guid, float value);
float VkeLightFalloffStartGet(uint32_t guid);
void VkeLightFalloffStartSet(uint32_t guid, float value);

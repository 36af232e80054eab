// The light's renderer side: the light and its frame, colour, radius, flags and the world.
#include "Platform/RpWorld/RpWorld.h"
#include "Platform/Rw/RwFrame.h"
#include "Source/Light/LightLocal.h"
#include "Source/World/World.h"

bool LightSysWorldReady() {
  return VkiWorldRwPtrGet() != nullptr;
}

RpLight* LightSysCreate(int32_t type, float radius, RwFrame** frame) {
  *frame = nullptr;
  // On failure nothing is left for the caller to free: the frame pointer is null and a light that
  // got no frame is destroyed here.
  RpLight* light = RpLightCreate(type);
  if (light == nullptr) return nullptr;
  *frame = RwFrameCreate();
  if (*frame == nullptr) {
    RpLightDestroy(light);
    return nullptr;
  }
  RpLightSetFrame(light, *frame);
  RpLightSetRadius(light, radius);
  RpLightSetFlags(light, rpLIGHTLIGHTATOMICS);
  return light;
}

void LightSysDestroy(RpLight* light, RwFrame* frame) {
  if (light != nullptr) {
    // The light is detached first so that it does not refer to the frame when that is destroyed;
    // the frame is freed separately below.
    RpLightSetFrame(light, nullptr);
    RpLightDestroy(light);
  }
  if (frame != nullptr) RwFrameDestroy(frame);
}

bool LightSysWorldAdd(RpLight* light) {
  // The world must exist here; LightCreate checks LightSysWorldReady before it starts.
  return RpWorldAddLight(VkiWorldRwPtrGet(), light) != nullptr;
}

void LightSysWorldRemove(RpLight* light) {
  // Removal is skipped when the renderer world is already gone.
  if (light != nullptr && VkiWorldRwPtrGet() != nullptr) RpWorldRemoveLight(VkiWorldRwPtrGet(), light);
}

void LightSysColorSet(RpLight* light, RwRGBA c) {
  // The float divisor keeps the fraction: 128 gives about 0.502, where integer division would give
  // 0.
  const RwRGBAReal real = {c.red / 255.0f, c.green / 255.0f, c.blue / 255.0f, c.alpha / 255.0f};
  RpLightSetColor(light, &real);
}

void LightSysRadiusSet(RpLight* light, float radius) {
  RpLightSetRadius(light, radius);
}

// 1 lights atomics (not world sectors); 0 lights nothing.
void LightSysEnable(RpLight* light, bool on) {
  RpLightSetFlags(light, on ? rpLIGHTLIGHTATOMICS : 0);
}

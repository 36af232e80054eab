// The light's script-facing operations and its 8 globals.
#include "Source/Light/Light.h"
#include "Source/Light/LightLocal.h"
#include "Source/Script/ScriptCallIn.h"

// Lets scripts read and change a light by identifier, through eight functions that
// VkiLightModuleRegister publishes by name. Each function looks the record up with LightGet and,
// if there is none, does nothing or returns null or 0. Setters store the value in the record and,
// except for the falloff start, pass it on to the renderer light. The colour getter returns a
// pointer into the record, so writing through it does not reach the renderer.
RwRGBA* VkeLightColorGet(uint32_t guid) {
  LightRec_* light = LightGet(guid);
  return light != nullptr ? &light->color : nullptr;
}

void VkeLightColorSet(uint32_t guid, const RwRGBA* color) {
  LightRec_* light = LightGet(guid);
  // Without a renderer light the record stays unchanged too, so a stored colour is one that was
  // also handed on.
  if (light == nullptr || color == nullptr || light->rwLightPtr == nullptr) return;
  light->color = *color;
  LightSysColorSet(light->rwLightPtr, *color);
}

void VkeLightEnable(uint32_t guid) {
  LightRec_* light = LightGet(guid);
  if (light == nullptr) return;
  light->enabled = 1;
  LightSysEnable(light->rwLightPtr, true);
}

void VkeLightDisable(uint32_t guid) {
  LightRec_* light = LightGet(guid);
  if (light == nullptr) return;
  light->enabled = 0;
  LightSysEnable(light->rwLightPtr, false);
}

float VkeLightFalloffEndGet(uint32_t guid) {
  LightRec_* light = LightGet(guid);
  return light != nullptr ? light->falloffEnd : 0.0f;
}

void VkeLightFalloffEndSet(uint32_t guid, float value) {
  LightRec_* light = LightGet(guid);
  if (light == nullptr) return;
  light->falloffEnd = value;
  LightSysRadiusSet(light->rwLightPtr, value);
}

float VkeLightFalloffStartGet(uint32_t guid) {
  LightRec_* light = LightGet(guid);
  return light != nullptr ? light->falloffStart : 0.0f;
}

void VkeLightFalloffStartSet(uint32_t guid, float value) {
  LightRec_* light = LightGet(guid);
  // The start distance lives in the record alone; no renderer call follows, unlike for the falloff
  // end.
  if (light != nullptr) light->falloffStart = value;
}

void VkiLightModuleRegister() {
  // The last string mirrors the C++ signature, arguments first and the result after '>', so the
  // two must change together.
  VkiScriptCallInReg(VkeLightColorGet, "VkgLightColorGet", "g>c");
  VkiScriptCallInReg(VkeLightColorSet, "VkgLightColorSet", "gc");
  VkiScriptCallInReg(VkeLightEnable, "VkgLightEnable", "g");
  VkiScriptCallInReg(VkeLightDisable, "VkgLightDisable", "g");
  VkiScriptCallInReg(VkeLightFalloffEndGet, "VkgLightFalloffEndGet", "g>f");
  VkiScriptCallInReg(VkeLightFalloffEndSet, "VkgLightFalloffEndSet", "gf");
  VkiScriptCallInReg(VkeLightFalloffStartGet, "VkgLightFalloffStartGet", "g>f");
  VkiScriptCallInReg(VkeLightFalloffStartSet, "VkgLightFalloffStartSet", "gf");
}

// The sky's script-facing operations and its 18 globals.
#include "Source/Script/ScriptCallIn.h"
#include "Source/Sky/Sky.h"
#include "Source/Sky/SkyLocal.h"
#include "Source/World/World.h"

namespace {

// Lets scripts read, change, advance and draw a loaded sky by identifier. Every operation looks
// the record up afresh, and for a missing sky it does nothing or gives 0 or null. Colours are kept
// in the record and also pushed to the material found at load, while wind values only go into the
// record. Lights and maps sit in the world's reference slots: the record field passed here as a
// member pointer holds the slot's index, not an identifier, and the world translates it with the
// sky's header.
uint32_t SkyRefGet(uint32_t guid, int32_t SkyRec_::*slot) {
  SkyRec_* sky = SkyGet(guid);
  return sky != nullptr ? VkiWorldMbrRefGuidGet(&sky->objHdrRec, sky->*slot) : 0;
}

void SkyRefSet(uint32_t guid, int32_t SkyRec_::*slot, uint32_t member) {
  SkyRec_* sky = SkyGet(guid);
  if (sky != nullptr) VkiWorldMbrRefGuidSet(&sky->objHdrRec, sky->*slot, member);
}

}  // namespace

void VkeSkyEvolve(uint32_t guid) {
  if (SkyRec_* sky = SkyGet(guid)) SkyEvolve(sky);
}

void VkeSkyRender(uint32_t guid) {
  if (SkyRec_* sky = SkyGet(guid)) SkyRender(sky);
}

// Points into the record itself, so the result holds only while the sky is loaded.
RwRGBA* VkeSkyColorGet(uint32_t guid) {
  SkyRec_* sky = SkyGet(guid);
  return sky != nullptr ? &sky->skyColor : nullptr;
}

// The record is written even when the clump had no untextured material. The classifying at load
// copies in the other direction, from record to material, so both places must agree after a change
// here.
void VkeSkyColorSet(uint32_t guid, const RwRGBA* color) {
  SkyRec_* sky = SkyGet(guid);
  if (sky == nullptr || color == nullptr) return;
  sky->skyColor = *color;
  if (sky->skyMatPtr != nullptr) SkySysMaterialColorSet(sky->skyMatPtr, *color);
}

RwRGBA* VkeSkyCloudColorGet(uint32_t guid) {
  SkyRec_* sky = SkyGet(guid);
  return sky != nullptr ? &sky->cloudColor : nullptr;
}

// Same two-step store as the sky colour, with the cloud material, which exists only if a texture
// matched the cloud map at load.
void VkeSkyCloudColorSet(uint32_t guid, const RwRGBA* color) {
  SkyRec_* sky = SkyGet(guid);
  if (sky == nullptr || color == nullptr) return;
  sky->cloudColor = *color;
  if (sky->cloudMatPtr != nullptr) SkySysMaterialColorSet(sky->cloudMatPtr, *color);
}

uint32_t VkeSkyLightAmbGet(uint32_t guid) {
  return SkyRefGet(guid, &SkyRec_::guidLightAmbId);
}
void VkeSkyLightAmbSet(uint32_t guid, uint32_t light) {
  SkyRefSet(guid, &SkyRec_::guidLightAmbId, light);
}
uint32_t VkeSkyLightDirGet(uint32_t guid) {
  return SkyRefGet(guid, &SkyRec_::guidLightDirId);
}
void VkeSkyLightDirSet(uint32_t guid, uint32_t light) {
  SkyRefSet(guid, &SkyRec_::guidLightDirId, light);
}
// The parts stay as the load found them: a new sun map does not re-classify the atomics.
uint32_t VkeSkySunMapGet(uint32_t guid) {
  return SkyRefGet(guid, &SkyRec_::guidMapSunId);
}
void VkeSkySunMapSet(uint32_t guid, uint32_t map) {
  SkyRefSet(guid, &SkyRec_::guidMapSunId, map);
}
// Slot 0, the sky's first reference, as no record field names a weather map slot of its own.
uint32_t VkeSkyWeatherMapGet(uint32_t guid) {
  return SkyRefGet(guid, &SkyRec_::guidMapWeatherId);
}
void VkeSkyWeatherMapSet(uint32_t guid, uint32_t map) {
  SkyRefSet(guid, &SkyRec_::guidMapWeatherId, map);
}

float VkeSkyWindDirGet(uint32_t guid) {
  SkyRec_* sky = SkyGet(guid);
  return sky != nullptr ? sky->windDir : 0.0f;
}

// Stored as given, with no wrapping into one turn; the current windMove is left alone.
void VkeSkyWindDirSet(uint32_t guid, float degrees) {
  if (SkyRec_* sky = SkyGet(guid)) sky->windDir = degrees;
}

float VkeSkyWindSpeedGet(uint32_t guid) {
  SkyRec_* sky = SkyGet(guid);
  return sky != nullptr ? sky->windSpeed : 0.0f;
}

// Keeps windSpeed between 0 and SKY_WIND_SPEED_MAX: infinity ends at the maximum, and -3 at 0.
void VkeSkyWindSpeedSet(uint32_t guid, float speed) {
  SkyRec_* sky = SkyGet(guid);
  if (sky == nullptr) return;
  if (speed > SKY_WIND_SPEED_MAX) speed = SKY_WIND_SPEED_MAX;
  // Written as a negated comparison because NaN fails both tests, so "speed <= 0" would let it
  // through.
  if (!(speed > 0.0f)) speed = 0.0f;  // NaN too
  sky->windSpeed = speed;
  // A calm sky must also lose the movement already stored, or the old vector would remain beside a
  // speed of 0.
  if (speed == 0.0f) sky->windMove = {0.0f, 0.0f, 0.0f};
}

// Each string restates the bound function's signature and must change with it: arguments first,
// then the result after ">". Here g stands for an identifier, c for a colour pointer and f for a
// float.
void VkiSkyModuleRegister() {
  VkiScriptCallInReg(VkeSkyEvolve, "VkgSkyEvolve", "g");
  VkiScriptCallInReg(VkeSkyRender, "VkgSkyRender", "g");
  VkiScriptCallInReg(VkeSkyColorGet, "VkgSkyColorGet", "g>c");
  VkiScriptCallInReg(VkeSkyColorSet, "VkgSkyColorSet", "gc");
  VkiScriptCallInReg(VkeSkyCloudColorGet, "VkgSkyCloudColorGet", "g>c");
  VkiScriptCallInReg(VkeSkyCloudColorSet, "VkgSkyCloudColorSet", "gc");
  VkiScriptCallInReg(VkeSkyLightAmbGet, "VkgSkyLightAmbGet", "g>g");
  VkiScriptCallInReg(VkeSkyLightAmbSet, "VkgSkyLightAmbSet", "gg");
  VkiScriptCallInReg(VkeSkyLightDirGet, "VkgSkyLightDirGet", "g>g");
  VkiScriptCallInReg(VkeSkyLightDirSet, "VkgSkyLightDirSet", "gg");
  VkiScriptCallInReg(VkeSkySunMapGet, "VkgSkySunMapGet", "g>g");
  VkiScriptCallInReg(VkeSkySunMapSet, "VkgSkySunMapSet", "gg");
  VkiScriptCallInReg(VkeSkyWeatherMapGet, "VkgSkyWeatherMapGet", "g>g");
  VkiScriptCallInReg(VkeSkyWeatherMapSet, "VkgSkyWeatherMapSet", "gg");
  VkiScriptCallInReg(VkeSkyWindDirGet, "VkgSkyWindDirGet", "g>f");
  VkiScriptCallInReg(VkeSkyWindDirSet, "VkgSkyWindDirSet", "gf");
  VkiScriptCallInReg(VkeSkyWindSpeedGet, "VkgSkyWindSpeedGet", "g>f");
  VkiScriptCallInReg(VkeSkyWindSpeedSet, "VkgSkyWindSpeedSet", "gf");
}

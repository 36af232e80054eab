// Lights: type, colour, radius, flags and frame.
#include "Platform/RpWorld/RpWorldLocal.h"
#include "Platform/Rw/RwHostFail.h"

namespace {

// Creates lights, stores their settings and takes them down again. An unknown type is refused
// before anything is allocated, and the setters accept whatever value they are given, returning
// null just for a null argument. Destruction cuts the ties to the world and the frame before the
// plugin data and the memory go.
bool KnownType(RwInt32 type) {
  switch (type) {
    case rpLIGHTDIRECTIONAL:
    case rpLIGHTAMBIENT:
    case rpLIGHTPOINT:
    case rpLIGHTSPOT:
    case rpLIGHTSPOTSOFT:
      return true;
    default:
      return false;
  }
}

}  // namespace

RpLight* RpLightCreate(RwInt32 type) {
  if (!KnownType(type) || RwHostFailCheck("RpLightCreate")) return nullptr;
  RpLight* light = static_cast<RpLight*>(RwCalloc(1, RpLightPlugins().ObjectSize(), kRpHintLight));
  if (light == nullptr) return nullptr;
  if (!RpLightPlugins().Construct(light)) {
    RwFree(light);
    return nullptr;
  }
  // The memory starts cleared, so fields not set here, such as the radius, stay zero until a
  // setter runs.
  light->type = type;
  light->color = {1.0f, 1.0f, 1.0f, 1.0f};
  light->minusCosAngle = 1.0f;
  light->flags = rpLIGHTLIGHTATOMICS | rpLIGHTLIGHTWORLD;
  return light;
}

RwBool RpLightDestroy(RpLight* light) {
  if (light == nullptr) return FALSE;
  // Leaving the world first keeps its light list from holding a freed pointer.
  RpWorldLightDetach(light);
  RwObjectHasFrameSetFrame(&light->object, nullptr);
  RpLightPlugins().Destruct(light);
  RwFree(light);
  return TRUE;
}

RpLight* RpLightSetColor(RpLight* light, const RwRGBAReal* color) {
  if (light == nullptr || color == nullptr) return nullptr;
  light->color = *color;
  return light;
}

const RwRGBAReal* RpLightGetColor(const RpLight* light) {
  return light != nullptr ? &light->color : nullptr;
}

RpLight* RpLightSetRadius(RpLight* light, RwReal radius) {
  if (light == nullptr) return nullptr;
  light->radius = radius;
  return light;
}

RwReal RpLightGetRadius(const RpLight* light) {
  return light != nullptr ? light->radius : 0.0f;
}

RpLight* RpLightSetFrame(RpLight* light, RwFrame* frame) {
  if (light == nullptr) return nullptr;
  RwObjectHasFrameSetFrame(&light->object, frame);
  return light;
}

RwFrame* RpLightGetFrame(const RpLight* light) {
  // The frame is returned without adding a reference.
  return light != nullptr ? light->object.frame : nullptr;
}

RpLight* RpLightSetFlags(RpLight* light, RwUInt32 flags) {
  if (light == nullptr) return nullptr;
  // Replaces the whole set; to change one flag, combine it with RpLightGetFlags first.
  light->flags = flags;
  return light;
}

RwUInt32 RpLightGetFlags(const RpLight* light) {
  return light != nullptr ? light->flags : 0;
}

RwInt32 RpLightGetType(const RpLight* light) {
  return light != nullptr ? light->type : rpNALIGHTTYPE;
}

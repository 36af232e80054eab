// The light record and the module's renderer side, shared by its files.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"
#include "Source/Transform/Transform.h"

struct RpLight;

constexpr uint32_t LIGHT_IO_SIZE = 80;

struct LightRec_ {
  VkeObjHdrRec_ objHdrRec;
  VkeTransformRec_ transformRec;  // its frame is the renderer light's frame
  RpLight* rwLightPtr;
  int32_t type;        // the renderer's: 2 ambient, 1 directional, 0x80 point
  float falloffStart;  // stored for scripts only
  float falloffEnd;    // the radius
  RwRGBA color;
  int32_t enabled;
};

LightRec_* LightGet(uint32_t guid);

bool LightSysWorldReady();
// The renderer light of that type with a new frame, radius set and lighting atomics.
RpLight* LightSysCreate(int32_t type, float radius, RwFrame** frame);
void LightSysDestroy(RpLight* light, RwFrame* frame);
bool LightSysWorldAdd(RpLight* light);
void LightSysWorldRemove(RpLight* light);
void LightSysColorSet(RpLight* light, RwRGBA color);
void LightSysRadiusSet(RpLight* light, float radius);
void LightSysEnable(RpLight* light, bool on);

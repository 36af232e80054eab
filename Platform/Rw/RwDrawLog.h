// A log of drawn primitives that tests switch on: vertices, bound raster, states and camera.
#pragma once

#include "Platform/Rw/RwPrimitive.h"
#include "Platform/Rw/RwRenderState.h"
#include "Platform/Rw/RwTypes.h"

enum RwDrawLogMode_ { RW_DRAWLOG_IM2D = 2, RW_DRAWLOG_IM3D = 3 };

struct RwDrawLogVertex {
  RwReal x, y, z;  // Im2D: screen position and depth; Im3D: the object-space position
  RwRGBA color;
  RwReal u, v;
};

struct RwDrawLogEntry {
  RwDrawLogMode_ mode;
  RwPrimitiveType primType;
  RwInt32 numVertices;        // in drawing order: an indexed primitive is logged expanded
  RwDrawLogVertex* vertices;  // owned by the log
  RwUInt32 raster;            // render state 1 at the draw
  RwUInt32 states[rwRENDERSTATECOUNT];
  const RwCamera* camera;  // the current camera (null outside a pass: nothing was drawn)
  const void* atomic;      // the tag set by the scene plugins (RwHostDrawLogTagSet)
  RwInt32 level;
  RwMatrix matrix;  // Im3D: the transform given to RwIm3DTransform (identity for none)
};

void RwHostDrawLogEnable(RwBool enable);
RwInt32 RwHostDrawLogCount();
const RwDrawLogEntry* RwHostDrawLogGet(RwInt32 index);
void RwHostDrawLogClear();
// Scene plugins tag the primitives they draw with the atomic and level of detail.
void RwHostDrawLogTagSet(const void* atomic, RwInt32 level);

// Stand-in side: called by immediate mode for each primitive when the log is on.
bool RwDrawLogIsOn();
RwDrawLogVertex* RwDrawLogAppend(RwDrawLogMode_ mode, RwPrimitiveType type, RwInt32 numVertices,
                                 const RwMatrix* matrix);

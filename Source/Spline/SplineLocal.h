// The spline record, shared by the module's files.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"

struct SplineRec_ {
  VkeObjHdrRec_ objHdrRec;
  uint32_t type;  // stored, not used: every spline is a polyline
  uint32_t cpCnt;
  RwV3d* cpList;
  uint32_t order;       // always 2
  float* knotVectList;  // knot i = i / (cpCnt - 1), built by accumulation
  float* wList;         // never allocated
  RwV3d* tangentList;   // cp[i + 1] - cp[i]; the last a copy of the one before
};

// The loaded spline of that identifier, or null (also for a member of another kind).
SplineRec_* SplineGet(uint32_t guid);

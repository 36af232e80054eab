// Primitive kinds and the two immediate-mode vertex records.
#pragma once

#include "Platform/Rw/RwTypes.h"

enum RwPrimitiveType {
  rwPRIMTYPENAPRIMTYPE = 0,
  rwPRIMTYPELINELIST = 1,
  rwPRIMTYPEPOLYLINE = 2,
  rwPRIMTYPETRILIST = 3,
  rwPRIMTYPETRISTRIP = 4,
  rwPRIMTYPETRIFAN = 5,
  rwPRIMTYPEPOINTLIST = 6,  // accepted and logged, draws nothing
};

using RwImVertexIndex = RwUInt16;

// 2-D immediate mode: screen pixels (see RwIm2D.h), z in depth-buffer units
// (RwIm2DGetNearScreenZ .. RwIm2DGetFarScreenZ).
struct RwIm2DVertex {
  RwReal x, y, z;
  RwUInt8 r, g, b, a;
  RwReal u, v;
};

// 3-D immediate mode: an object-space vertex, transformed by RwIm3DTransform.
struct RxObjSpace3DVertex {
  RwV3d objVertex;
  RwV3d objNormal;
  RwRGBA color;
  RwReal u, v;
};

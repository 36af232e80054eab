// Row-vector matrices: a point p maps to p.x*right + p.y*up + p.z*at + pos.
#pragma once

#include "Platform/Rw/RwTypes.h"

// How a new transform combines with a matrix's present one.
enum RwOpCombineType {
  rwCOMBINEREPLACE = 0,     // m = t
  rwCOMBINEPRECONCAT = 1,   // m = t . m: t applies first
  rwCOMBINEPOSTCONCAT = 2,  // m = m . t: t applies last
};

// Flag values engine code may store; the maths never reads them.
constexpr RwUInt32 rwMATRIXTYPENORMAL = 0x1;
constexpr RwUInt32 rwMATRIXTYPEORTHOGONAL = 0x2;
constexpr RwUInt32 rwMATRIXTYPEORTHONORMAL = 0x3;
constexpr RwUInt32 rwMATRIXINTERNALIDENTITY = 0x20000;

RwMatrix* RwMatrixCreate();
RwBool RwMatrixDestroy(RwMatrix* matrix);
RwMatrix* RwMatrixSetIdentity(RwMatrix* matrix);
// out = a . b (a applies first); out may alias either input.
RwMatrix* RwMatrixMultiply(RwMatrix* out, const RwMatrix* a, const RwMatrix* b);
RwMatrix* RwMatrixTransform(RwMatrix* matrix, const RwMatrix* transform, RwOpCombineType combine);
RwMatrix* RwMatrixTranslate(RwMatrix* matrix, const RwV3d* translation, RwOpCombineType combine);
// Counter-clockwise by angle degrees looking down the axis (normalised here).
RwMatrix* RwMatrixRotate(RwMatrix* matrix, const RwV3d* axis, RwReal angle, RwOpCombineType combine);
RwMatrix* RwMatrixScale(RwMatrix* matrix, const RwV3d* scale, RwOpCombineType combine);
// General affine inverse; null (out untouched) for a singular matrix. out may alias in.
RwMatrix* RwMatrixInvert(RwMatrix* out, const RwMatrix* in);
RwMatrix* RwMatrixUpdate(RwMatrix* matrix);

RwV3d* RwV3dTransformPoints(RwV3d* out, const RwV3d* in, RwInt32 count, const RwMatrix* matrix);
RwV3d* RwV3dTransformVectors(RwV3d* out, const RwV3d* in, RwInt32 count, const RwMatrix* matrix);
RwV3d* RwV3dTransformPoint(RwV3d* out, const RwV3d* in, const RwMatrix* matrix);

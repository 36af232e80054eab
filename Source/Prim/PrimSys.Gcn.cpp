// The debug-primitive module's renderer side: immediate-mode 3-D and 2-D draws.
#include "Platform/Rw/RwIm2D.h"
#include "Platform/Rw/RwIm3D.h"
#include "Platform/Rw/RwMatrix.h"
#include "Source/Prim/PrimLocal.h"
#include "Source/RenderState/RenderState.h"

// Hands debug vertices to RenderWare's immediate mode, in 3-D or directly in screen space. The 3-D
// path brackets its draw between a transform and RwIm3DEnd, so a failed transform returns before
// any state changes or End is called.
void PrimSys3dDraw(const RxObjSpace3DVertex* verts, int32_t n, RwPrimitiveType type,
                   const RwImVertexIndex* idx, int32_t idxQty, bool untextured) {
  RwMatrix identity;
  RwMatrixSetIdentity(&identity);
  if (RwIm3DTransform(verts, static_cast<RwUInt32>(n), &identity, 0) == nullptr) return;
  if (untextured) VkeRenderStateCurrSet(1, 0);
  if (idx != nullptr)
    RwIm3DRenderIndexedPrimitive(type, idx, idxQty);
  else
    RwIm3DRenderPrimitive(type);
  RwIm3DEnd();
}

void PrimSys2dDraw(const RwIm2DVertex* verts, int32_t n, RwPrimitiveType type, bool untextured) {
  // State 1 is not put back afterwards, so it stays 0 for whatever draws next.
  if (untextured) VkeRenderStateCurrSet(1, 0);
  RwIm2DRenderPrimitive(type, verts, n);
}

float PrimSysNearZ() {
  return RwIm2DGetNearScreenZ();
}

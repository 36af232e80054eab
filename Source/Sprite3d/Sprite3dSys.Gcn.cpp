// The 3-D sprite's renderer side: its frame, the frame's world matrix and the transformed strip.
#include "Platform/Rw/RwFrame.h"
#include "Platform/Rw/RwIm3D.h"
#include "Source/Sprite3d/Sprite3dLocal.h"

RwFrame* Sprite3dSysFrameCreate() {
  return RwFrameCreate();
}

void Sprite3dSysFrameDestroy(RwFrame* frame) {
  if (frame != nullptr) RwFrameDestroy(frame);
}

const RwMatrix* Sprite3dSysWorldMatrix(RwFrame* frame) {
  return frame != nullptr ? RwFrameGetLTM(frame) : nullptr;
}

void Sprite3dSysQuadDraw(const RxObjSpace3DVertex* verts, const RwMatrix* matrix) {
  if (RwIm3DTransform(verts, SPRITE3D_VERTS, matrix,
                      rwIM3D_VERTEXXYZ | rwIM3D_VERTEXRGBA | rwIM3D_VERTEXUV) == nullptr)
    return;
  RwIm3DRenderPrimitive(rwPRIMTYPETRISTRIP);
  RwIm3DEnd();
}

// The 2-D sprite's renderer side: the near-screen depth and the strip.
#include "Platform/Rw/RwIm2D.h"
#include "Source/Sprite2d/Sprite2dLocal.h"

float Sprite2dSysNearZ() {
  return RwIm2DGetNearScreenZ();
}

void Sprite2dSysQuadDraw(const RwIm2DVertex* verts) {
  RwIm2DRenderPrimitive(rwPRIMTYPETRISTRIP, verts, SPRITE2D_VERTS);
}

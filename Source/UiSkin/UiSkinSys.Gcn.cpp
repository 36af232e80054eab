// The skin's renderer side: the near-screen depth and one cell's strip.
#include "Platform/Rw/RwIm2D.h"
#include "Source/UiSkin/UiSkinLocal.h"

float UiSkinSysNearZ() {
  return RwIm2DGetNearScreenZ();
}

void UiSkinSysCellDraw(const RwIm2DVertex* verts) {
  RwIm2DRenderPrimitive(rwPRIMTYPETRISTRIP, verts, UISKIN_VERTS);
}

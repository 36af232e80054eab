// The text module's renderer side: the 2-D depth and the indexed triangle list.
#include "Platform/Rw/RwIm2D.h"
#include "Source/Text/TextLocal.h"

float TextSysNearZ() {
  return RwIm2DGetNearScreenZ();
}

// The result is ignored: a text that cannot be drawn now is tried again at its next draw.
void TextSysDraw(const RwIm2DVertex* verts, int32_t vertCnt, const RwImVertexIndex* indices,
                 int32_t indexCnt) {
  RwIm2DRenderIndexedPrimitive(rwPRIMTYPETRILIST, verts, vertCnt, indices, indexCnt);
}

// Shared inside the debug-primitive module: the renderer side of its draws.
#pragma once

#include <cstdint>

#include "Platform/Rw/RwPrimitive.h"

// Transforms exactly n vertices (identity, no flags) and draws them, through the index list
// when there is one; nothing when the transform fails.
void PrimSys3dDraw(const RxObjSpace3DVertex* verts, int32_t n, RwPrimitiveType type,
                   const RwImVertexIndex* idx, int32_t idxQty, bool untextured);
void PrimSys2dDraw(const RwIm2DVertex* verts, int32_t n, RwPrimitiveType type, bool untextured);
float PrimSysNearZ();

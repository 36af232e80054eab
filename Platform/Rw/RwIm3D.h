// 3-D immediate mode: object-space vertices transformed into the current camera, clipped and drawn.
#pragma once

#include "Platform/Rw/RwPrimitive.h"

enum RwIm3DTransformFlags {
  rwIM3D_VERTEXUV = 0x01,  // use the texture coordinates (without it the primitive is untextured)
  rwIM3D_ALLOPAQUE = 0x02,
  rwIM3D_NOCLIP = 0x04,
  rwIM3D_VERTEXXYZ = 0x08,
  rwIM3D_VERTEXRGBA = 0x10,
};

// Copies and transforms the vertices by ltm (null: identity) into the current camera's view.
// Null outside a camera pass, without the camera's frame, or for bad input.
void* RwIm3DTransform(const RxObjSpace3DVertex* vertices, RwUInt32 numVertices, const RwMatrix* ltm,
                      RwUInt32 flags);
RwBool RwIm3DRenderPrimitive(RwPrimitiveType type);
// Every index is checked against the transformed vertex count.
RwBool RwIm3DRenderIndexedPrimitive(RwPrimitiveType type, const RwImVertexIndex* indices, RwInt32 numIndices);
RwBool RwIm3DEnd();

// 2-D immediate mode: screen-space primitives drawn into the current camera's raster.
//
// Positions are pixels of the raster the camera's raster is a view of (the whole screen for the
// screen's views, so a camera's viewRect covers exactly its view); drawing is clipped to the view.
#pragma once

#include "Platform/Rw/RwPrimitive.h"

// Depth-buffer values of the near and far planes for 2-D vertices.
RwReal RwIm2DGetNearScreenZ();
RwReal RwIm2DGetFarScreenZ();
// Textured by the raster of render state 1, drawn with the states in force. False (nothing drawn)
// outside a camera pass or for bad input; every index is checked against numVertices.
RwBool RwIm2DRenderPrimitive(RwPrimitiveType type, const RwIm2DVertex* vertices, RwInt32 numVertices);
RwBool RwIm2DRenderIndexedPrimitive(RwPrimitiveType type, const RwIm2DVertex* vertices, RwInt32 numVertices,
                                    const RwImVertexIndex* indices, RwInt32 numIndices);

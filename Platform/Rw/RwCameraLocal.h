// Camera record shared by the camera, immediate-mode and rasterizer files.
#pragma once

#include "Platform/Rw/RwCamera.h"
#include "Platform/Rw/RwFrame.h"

struct RwCamera {
  RwObjectHasFrame object;
  RwCameraProjection projection;
  RwV2d viewWindow;
  RwReal nearPlane, farPlane, fogPlane;
  RwUInt32 raster, zRaster;  // raster handles
  RwMatrix viewMatrix;       // filled by RwCameraGetViewMatrix
};

// Closes every open pass (the engine stops).
void RwCameraPassesReset();

// Camera-local coordinates (along right, up, at) to the view convention's p.
RwMatrix RwCameraProjectionMatrix(const RwCamera* camera);

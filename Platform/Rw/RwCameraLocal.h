// What the camera, immediate-mode and rasterizer files share beyond the camera record.
#pragma once

#include "Platform/Rw/RwCamera.h"
#include "Platform/Rw/RwFrame.h"

// Recomputes the world-space frustum planes from the settings and the frame.
void RwCameraFrustumPlanesUpdate(RwCamera* camera);

// Closes every open pass (the engine stops).
void RwCameraPassesReset();

// Camera-local coordinates (along right, up, at) to the view convention's p.
RwMatrix RwCameraProjectionMatrix(const RwCamera* camera);

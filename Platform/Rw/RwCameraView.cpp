// The camera's view matrix and its frustum test, both under the convention of RwCamera.h.
#include <cmath>

#include "Platform/Rw/RwCameraLocal.h"
#include "Platform/Rw/RwMatrix.h"

namespace {

struct Plane {
  RwReal nx, ny, nz, d;  // inside where n . local + d >= 0; n has unit length
};

Plane Make(RwReal nx, RwReal ny, RwReal nz, RwReal d) {
  RwReal len = std::sqrt(nx * nx + ny * ny + nz * nz);
  return {nx / len, ny / len, nz / len, d / len};
}

// The six planes in camera-local coordinates: near, far, then the four sides.
void LocalPlanes(const RwCamera* c, Plane out[6]) {
  RwReal wx = c->viewWindow.x, wy = c->viewWindow.y;
  out[0] = {0, 0, 1, -c->nearPlane};
  out[1] = {0, 0, -1, c->farPlane};
  if (c->projection == rwPARALLEL) {
    out[2] = {1, 0, 0, wx};
    out[3] = {-1, 0, 0, wx};
    out[4] = {0, 1, 0, wy};
    out[5] = {0, -1, 0, wy};
    return;
  }
  out[2] = Make(1, 0, wx, 0);
  out[3] = Make(-1, 0, wx, 0);
  out[4] = Make(0, 1, wy, 0);
  out[5] = Make(0, -1, wy, 0);
}

// The world point in the camera frame's own coordinates (camera frames carry no scale).
bool LocalPoint(const RwCamera* c, const RwV3d& world, RwV3d* local) {
  RwFrame* frame = c->object.frame;
  if (frame == nullptr) return false;
  const RwMatrix* m = RwFrameGetLTM(frame);
  RwMatrix inverse;
  if (RwMatrixInvert(&inverse, m) == nullptr) return false;
  RwV3dTransformPoint(local, &world, &inverse);
  return true;
}

}  // namespace

RwMatrix RwCameraProjectionMatrix(const RwCamera* c) {
  RwMatrix p{};
  p.right.x = -0.5f / c->viewWindow.x;
  p.up.y = -0.5f / c->viewWindow.y;
  p.at.z = 1.0f;
  if (c->projection == rwPARALLEL) {
    p.pos.x = 0.5f;
    p.pos.y = 0.5f;
  } else {
    p.at.x = 0.5f;
    p.at.y = 0.5f;
  }
  return p;
}

const RwMatrix* RwCameraGetViewMatrix(RwCamera* camera) {
  if (camera == nullptr || camera->object.frame == nullptr) return nullptr;
  RwMatrix inverse;
  if (RwMatrixInvert(&inverse, RwFrameGetLTM(camera->object.frame)) == nullptr) return nullptr;
  RwMatrix projection = RwCameraProjectionMatrix(camera);
  RwMatrixMultiply(&camera->viewMatrix, &inverse, &projection);
  camera->viewMatrix.flags = 0;
  return &camera->viewMatrix;
}

RwFrustumTestResult RwCameraFrustumTestSphere(const RwCamera* camera, const RwSphere* sphere) {
  RwV3d local;
  if (camera == nullptr || sphere == nullptr || !LocalPoint(camera, sphere->center, &local)) {
    return rwSPHEREOUTSIDE;
  }
  Plane planes[6];
  LocalPlanes(camera, planes);
  RwFrustumTestResult result = rwSPHEREINSIDE;
  for (const Plane& p : planes) {
    RwReal distance = p.nx * local.x + p.ny * local.y + p.nz * local.z + p.d;
    if (distance < -sphere->radius) return rwSPHEREOUTSIDE;
    if (distance < sphere->radius) result = rwSPHEREBOUNDARY;
  }
  return result;
}

// Local plane n . l + d >= 0 (inside) becomes the world plane N . X <= d + N . pos with the
// outward normal N = -(n through the frame's axes).
void RwCameraFrustumPlanesUpdate(RwCamera* camera) {
  if (camera == nullptr) return;
  RwMatrix m;
  RwMatrixSetIdentity(&m);
  if (camera->object.frame != nullptr) m = *RwFrameGetLTM(camera->object.frame);
  Plane local[6];
  LocalPlanes(camera, local);
  // Far, near, then the sides: local plane 3 bounds +x (its inward normal is -x), 5 bounds +y.
  const int order[6] = {1, 0, 3, 2, 5, 4};
  for (int i = 0; i < 6; ++i) {
    const Plane& p = local[order[i]];
    RwV3d n = {-(p.nx * m.right.x + p.ny * m.up.x + p.nz * m.at.x),
               -(p.nx * m.right.y + p.ny * m.up.y + p.nz * m.at.y),
               -(p.nx * m.right.z + p.ny * m.up.z + p.nz * m.at.z)};
    RwReal len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (len > 0.0f) n = {n.x / len, n.y / len, n.z / len};
    RwReal scale = len > 0.0f ? len : 1.0f;
    camera->frustumPlanes[i].normal = n;
    camera->frustumPlanes[i].distance = p.d / scale + (n.x * m.pos.x + n.y * m.pos.y + n.z * m.pos.z);
  }
}

const RwPlane* RwCameraGetFrustumPlanes(RwCamera* camera) {
  if (camera == nullptr) return nullptr;
  RwCameraFrustumPlanesUpdate(camera);
  return camera->frustumPlanes;
}

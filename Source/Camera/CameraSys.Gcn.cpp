// The camera's renderer side: the renderer camera and its frame, rasters and sub-rasters of the
// screen, the view window and clip planes, passes, clears, the fade strip and view transforms.
#include "Platform/RpWorld/RpWorld.h"
#include "Platform/Rw/RwCamera.h"
#include "Platform/Rw/RwFrame.h"
#include "Platform/Rw/RwIm2D.h"
#include "Platform/Rw/RwMatrix.h"
#include "Platform/Rw/RwRaster.h"
#include "Source/Camera/CameraLocal.h"
#include "Source/Map/Map.h"
#include "Source/Shell/Shell.h"
#include "Source/World/World.h"

namespace {

// Builds the RenderWare camera behind a CameraRec_, gives it something to draw on and runs its
// passes. CameraSysCreate comes first, then CameraSysRastersCreate attaches a colour and depth
// pair; for a screen camera, CameraSysSubRastersSet then maps that pair onto viewRect of the
// screen. The isMapTarget flag decides both the kind of raster made and who destroys the colour
// raster. Drawing goes between CameraSysBeginUpdate and CameraSysEndUpdate, and a camera that
// draws into a texture needs CameraSysTextureFlush afterwards.
constexpr float kNearClip = 50.0f;
// Far over near is 9000 to 1; widening that ratio costs depth-buffer precision at a distance.
constexpr float kFarClip = 450000.0f;

}  // namespace

bool CameraSysWorldReady() {
  return VkiWorldRwPtrGet() != nullptr;
}

RwCamera* CameraSysCreate(RwFrame** frame) {
  *frame = nullptr;
  // Either both objects come back or neither does: if the frame can't be made, the camera is
  // destroyed and *frame stays null.
  RwCamera* camera = RwCameraCreate();
  if (camera == nullptr) return nullptr;
  *frame = RwFrameCreate();
  if (*frame == nullptr) {
    RwCameraDestroy(camera);
    return nullptr;
  }
  RwFrameSetIdentity(*frame);
  RwCameraSetFrame(camera, *frame);
  // Far goes in before near, so that setting near to 50 cannot put it beyond the far plane.
  RwCameraSetFarClipPlane(camera, kFarClip);
  RwCameraSetNearClipPlane(camera, kNearClip);
  return camera;
}

// Rasters and world membership are not handled here, so CameraSysRastersRelease and
// CameraSysWorldRemove belong before this call, while the camera still exists.
void CameraSysDestroy(RwCamera* camera, RwFrame* frame) {
  if (camera != nullptr) {
    // Detached first, so the camera holds no pointer to the frame that is destroyed next.
    RwCameraSetFrame(camera, nullptr);
    RwCameraDestroy(camera);
  }
  if (frame != nullptr) RwFrameDestroy(frame);
}

bool CameraSysParallelSet(RwCamera* camera) {
  return RwCameraSetProjection(camera, rwPARALLEL) != nullptr;
}

// Needs a world: call it only once CameraSysWorldReady answers true.
bool CameraSysWorldAdd(RwCamera* camera) {
  return RpWorldAddCamera(VkiWorldRwPtrGet(), camera) != nullptr;
}

void CameraSysWorldRemove(RwCamera* camera) {
  if (camera != nullptr && VkiWorldRwPtrGet() != nullptr) RpWorldRemoveCamera(VkiWorldRwPtrGet(), camera);
}

bool CameraSysRastersCreate(CameraRec_* camera, uint32_t guidMap, int32_t width, int32_t height) {
  CameraSysRastersRelease(camera);
  RwCamera* cam = camera->rwCameraPtr;
  const bool target = camera->isMapTarget != 0;
  // Width and height count only for a map target. A screen camera gets empty 0 by 0 rasters, which
  // have no area to draw on until CameraSysSubRastersSet ties them to the screen's.
  RwRaster* colour = target ? RwRasterCreate(width, height, 0, rwRASTERTYPECAMERATEXTURE)
                            : RwRasterCreate(0, 0, 0, rwRASTERTYPECAMERA);
  RwRaster* depth = target ? RwRasterCreate(width, height, 0, rwRASTERTYPEZBUFFER)
                           : RwRasterCreate(0, 0, 0, rwRASTERTYPEZBUFFER);
  if (colour == nullptr || depth == nullptr) {
    // Half a pair is no use, so the survivor is destroyed. The camera is then left without
    // rasters, and a map keeps its old one because VkiMapRasterSet has not run.
    if (colour != nullptr) RwRasterDestroy(colour);
    if (depth != nullptr) RwRasterDestroy(depth);
    return false;
  }
  // The map takes the colour raster (its old one goes) and its texture shows what is drawn.
  if (target) VkiMapRasterSet(guidMap, colour);
  RwCameraSetRaster(cam, colour);
  RwCameraSetZRaster(cam, depth);
  return true;
}

// A map target's colour raster belongs to its map.
void CameraSysRastersRelease(CameraRec_* camera) {
  RwCamera* cam = camera->rwCameraPtr;
  if (cam == nullptr) return;
  RwRaster* colour = RwCameraGetRaster(cam);
  RwRaster* depth = RwCameraGetZRaster(cam);
  // Both are detached before either is destroyed, so the camera never points at a freed raster.
  RwCameraSetRaster(cam, nullptr);
  RwCameraSetZRaster(cam, nullptr);
  if (colour != nullptr && camera->isMapTarget == 0) RwRasterDestroy(colour);
  if (depth != nullptr) RwRasterDestroy(depth);
}

bool CameraSysSubRastersSet(CameraRec_* camera) {
  RwCamera* cam = camera->rwCameraPtr;
  RwRaster* screen = VkiShellScreenRasterImageGet();
  RwRaster* colour = RwCameraGetRaster(cam);
  if (screen == nullptr || colour == nullptr) return false;
  RwRect rect = camera->viewRect;
  if (RwRasterSubRaster(colour, screen, &rect) == nullptr) return false;
  RwRaster* screenZ = VkiShellScreenRasterZGet();
  RwRaster* depth = RwCameraGetZRaster(cam);
  if (screenZ == nullptr || depth == nullptr) return false;
  // Loaded afresh because the first call was handed a pointer it may write through; colour and
  // depth must cover the same area.
  rect = camera->viewRect;
  return RwRasterSubRaster(depth, screenZ, &rect) != nullptr;
}

void CameraSysViewWindowSet(RwCamera* camera, float x, float y) {
  // RenderWare takes half extents at distance 1, so x = 1 spans -1 to 1, a 90 degree horizontal
  // view in perspective.
  RwV2d window = {x, y};
  RwCameraSetViewWindow(camera, &window);
}

void CameraSysClipSet(RwCamera* camera, bool nearPlane, float value) {
  if (nearPlane)
    RwCameraSetNearClipPlane(camera, value);
  else
    RwCameraSetFarClipPlane(camera, value);
}

float CameraSysClipGet(const RwCamera* camera, bool nearPlane) {
  return nearPlane ? RwCameraGetNearClipPlane(camera) : RwCameraGetFarClipPlane(camera);
}

// While fog is disabled the fog plane keeps its last value.
void CameraSysBeginUpdate(CameraRec_* camera) {
  // Sent before the pass opens, so the pass starts with this camera's distance.
  if (camera->fogEnabled == 1) RwCameraSetFogDistance(camera->rwCameraPtr, camera->fogStartDist);
  RwCameraBeginUpdate(camera->rwCameraPtr);
}

void CameraSysEndUpdate(CameraRec_* camera) {
  RwCameraEndUpdate(camera->rwCameraPtr);
}

void CameraSysClear(CameraRec_* camera, bool image, bool depth) {
  RwInt32 mode = (image ? rwCAMERACLEARIMAGE : 0) | (depth ? rwCAMERACLEARZ : 0);
  RwRGBA colour = camera->bgColor;
  // With neither flag set, the renderer is not called at all.
  if (mode != 0) RwCameraClear(camera->rwCameraPtr, &colour, mode);
}

void CameraSysTextureFlush(CameraRec_* camera) {
  RwRaster* colour = RwCameraGetRaster(camera->rwCameraPtr);
  // The GameCube draws into its embedded frame buffer; the texture shows the picture only after
  // this copy.
  if (colour != nullptr) RwGameCubeCameraTextureFlush(colour, 0);
}

void CameraSysFadeQuadDraw(const RwRect& rect, RwRGBA c) {
  const float z = RwIm2DGetNearScreenZ();
  const float x = static_cast<float>(rect.x), y = static_cast<float>(rect.y);
  const float w = static_cast<float>(rect.w), h = static_cast<float>(rect.h);
  // Corner order is top left, bottom left, top right, bottom right, so the strip's two triangles
  // share a diagonal and fill the rectangle. The near screen depth puts it in front of the scene.
  // No render state is set here; blending is whatever the caller left in force.
  const RwIm2DVertex strip[4] = {{x, y, z, c.red, c.green, c.blue, c.alpha, 0.0f, 0.0f},
                                 {x, y + h, z, c.red, c.green, c.blue, c.alpha, 0.0f, 1.0f},
                                 {x + w, y, z, c.red, c.green, c.blue, c.alpha, 1.0f, 0.0f},
                                 {x + w, y + h, z, c.red, c.green, c.blue, c.alpha, 1.0f, 1.0f}};
  RwIm2DRenderPrimitive(rwPRIMTYPETRISTRIP, strip, 4);
}

bool CameraSysViewTransform(RwCamera* camera, const RwV3d* in, RwV3d* out, bool inverse) {
  const RwMatrix* view = RwCameraGetViewMatrix(camera);
  if (view == nullptr) return false;
  RwMatrix inv;
  // Inverted into a local, so the camera's own view matrix stays unchanged.
  if (inverse && RwMatrixInvert(&inv, view) == nullptr) return false;
  return RwV3dTransformPoint(out, in, inverse ? &inv : view) != nullptr;
}

// Cameras: the load and unload callbacks of module 4, the view configuration and the view window.
#include "Source/Camera/Camera.h"

#include "Base/Log.h"
#include "Source/Camera/CameraLocal.h"
#include "Source/Common/BeStream.h"
#include "Source/Map/Map.h"
#include "Source/Shell/ShellMem.h"
#include "Source/Shell/ShellScreen.h"
#include "Source/World/World.h"

namespace {

// Loads cameras from the world stream, unloads them and works out where and how wide they look.
// The creation callback reads a whole record into CameraIoRec_, builds the renderer camera, copies
// the fields and then makes the rasters and the view. The view configuration gives a rectangle,
// the rectangle gives the sub-rasters, and rectangle, aspect, fov and zoom give the view window,
// so a change to one must be carried through in that order. The destroy callback also cleans up
// after a load that failed halfway.
struct CameraIoRec_ {
  uint32_t guidObj;
  int32_t guidRttiId;
  VkiSpatialIoRec spatialRec;
  RwRGBA bgColor;
  int32_t viewConfig;
  RwRect viewRect;
  float aspectRatio;
  int32_t fov;
  float zoom;
  int32_t guidStateId;
  RwRGBA fadeColor;
  float fadeDur;
  int32_t guidFadeInEventId;
  int32_t guidFadeOutEventId;
  int32_t projectionModel;
  int32_t guidMapTarget;
};

// The order of the reads is the record's layout in the stream, so fields can't be reordered here.
// Apart from the spatial part, a short record is noticed only by the final Ok().
bool IoRead(RwStream* stream, CameraIoRec_* io) {
  BeStreamReader r(stream);
  io->guidObj = r.U32();
  io->guidRttiId = r.S32();
  if (!VkiSpatialIoRead(r, &io->spatialRec)) return false;
  io->bgColor = r.Rgba();
  io->viewConfig = r.S32();
  // Braces guarantee evaluation from left to right, so the four reads arrive in order; arguments
  // of a function call would not have that guarantee.
  io->viewRect = {r.S32(), r.S32(), r.S32(), r.S32()};
  io->aspectRatio = r.F32();
  io->fov = r.S32();
  io->zoom = r.F32();
  io->guidStateId = r.S32();
  io->fadeColor = r.Rgba();
  io->fadeDur = r.F32();
  io->guidFadeInEventId = r.S32();
  io->guidFadeOutEventId = r.S32();
  io->projectionModel = r.S32();
  io->guidMapTarget = r.S32();
  return r.Ok();
}

// Also runs on a camera whose load failed, so every step must cope with one that never reached the
// world or got its rasters. The cast depends on the header being the record's first member.
void CameraDestroy(VkeObjHdrRec_* hdr) {
  if (hdr == nullptr) return;
  CameraRec_* camera = reinterpret_cast<CameraRec_*>(hdr);
  VkiWorldDbMbrDel(hdr);
  CameraSysWorldRemove(camera->rwCameraPtr);
  CameraSysRastersRelease(camera);
  // The frame is remembered and detached from the transform before it is destroyed with the
  // renderer camera, so the record never points to a dead frame.
  RwFrame* frame = camera->transformRec.rwFramePtr;
  VkiTransformFrameSet(hdr, nullptr);
  CameraSysDestroy(camera->rwCameraPtr, frame);
  VkiShellMemFree(camera);
}

// The rtti and state ids are resolved to guids here. The fade event ids stay as reference slots,
// looked up when the event fires, and the map target is resolved when the rasters are built.
void FieldsCopy(CameraRec_* camera, const CameraIoRec_& io) {
  camera->objHdrRec.guidObj = io.guidObj;
  camera->objHdrRec.guidRtti = VkiWorldMbrIoCbGuidGet(io.guidRttiId);
  VkiTransformSpatialApply(&camera->objHdrRec, &io.spatialRec);
  camera->transformRec.scale = {1.0f, 1.0f, 1.0f};  // a camera's scale is always 1
  camera->bgColor = io.bgColor;
  camera->viewConfig = io.viewConfig;
  camera->viewRect = io.viewRect;
  camera->aspectRatio = io.aspectRatio;
  camera->fov = static_cast<float>(io.fov);
  camera->zoom = io.zoom;
  camera->guidState = VkiWorldMbrIoCbGuidGet(io.guidStateId);
  camera->fadeColor = io.fadeColor;
  camera->fadeDur = io.fadeDur;
  camera->guidFadeInEventId = io.guidFadeInEventId;
  camera->guidFadeOutEventId = io.guidFadeOutEventId;
  camera->projectionModel = io.projectionModel;
  camera->guidMapTarget = io.guidMapTarget;
}

// A map target takes the map's size as its rectangle; a screen camera its view configuration.
bool RastersAndViewBuild(CameraRec_* camera) {
  const uint32_t guidMap = VkiWorldMbrIoCbGuidGet(camera->guidMapTarget);
  camera->isMapTarget = guidMap != 0 ? 1 : 0;
  if (camera->isMapTarget == 0) {
    if (!CameraSysRastersCreate(camera, 0, 0, 0)) return false;
    CameraViewConfigCalc(camera);
    return true;
  }
  const RwV2d* size = VkeMapSizeGet(guidMap);
  if (size == nullptr) return false;
  const int32_t w = static_cast<int32_t>(size->x), h = static_cast<int32_t>(size->y);
  if (!CameraSysRastersCreate(camera, guidMap, w, h)) return false;
  // The view configuration is not applied to a map target; its rectangle starts at the origin and
  // covers the whole map.
  camera->viewRect = {0, 0, w, h};
  CameraViewWindowSet(camera);
  return true;
}

// Returns the record's size on success and 0 on failure.
uint32_t CameraCreate(RwStream* stream) {
  CameraIoRec_ io;
  if (!CameraSysWorldReady()) return 0;
  if (!IoRead(stream, &io)) {
    VkLog(VK_LOG_ERROR, "camera in member %04x: its %u-byte record is cut short\n", VkiWorldMbrCurGuidGet(),
          CAMERA_IO_SIZE);
    return 0;
  }
  // Zeroed memory means fog off, no fade running and console slot 0, none of which the record
  // supplies.
  auto* camera = static_cast<CameraRec_*>(VkiShellMemCalloc(1, sizeof(CameraRec_)));
  if (camera == nullptr) return 0;
  camera->objHdrRec.module = VKE_MODULE_ID_CAMERA;
  RwFrame* frame = nullptr;
  camera->rwCameraPtr = CameraSysCreate(&frame);
  if (camera->rwCameraPtr == nullptr) {
    VkiShellMemFree(camera);
    return 0;
  }
  // Attached before the fields are copied, so the transform already has its frame when the spatial
  // data is applied.
  VkiTransformFrameSet(&camera->objHdrRec, frame);
  FieldsCopy(camera, io);
  // Stops at the first failure. Only projection model 1 asks for a parallel camera, and the
  // renderer's world gets the camera last, once its rasters exist.
  const bool ok = (camera->projectionModel != 1 || CameraSysParallelSet(camera->rwCameraPtr)) &&
                  RastersAndViewBuild(camera) && CameraSysWorldAdd(camera->rwCameraPtr);
  if (!ok) {
    VkLog(VK_LOG_ERROR, "camera %04x: the renderer refused its camera, rasters or map target\n", io.guidObj);
    CameraDestroy(&camera->objHdrRec);
    return 0;
  }
  // Set as the member only after everything succeeded, so a failed load never gets this far.
  VkiWorldMbrSet(&camera->objHdrRec);
  return CAMERA_IO_SIZE;
}

const VkiWorldMbrIoRec_ kCameraIo = {CameraCreate, CameraDestroy};

}  // namespace

void VkiCameraModuleBoot() {
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_CAMERA, &kCameraIo);
}

void VkiCameraModuleQuit() {}

CameraRec_* CameraGet(uint32_t guid) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  // The module check is what makes the cast below valid, since a guid may belong to another kind
  // of member.
  if (hdr == nullptr || hdr->module != VKE_MODULE_ID_CAMERA) return nullptr;
  return reinterpret_cast<CameraRec_*>(hdr);
}

// The long axis of the aspect-corrected rectangle gets zoom x fov / 90, the other its proportion.
// An empty rectangle keeps the previous window rather than dividing by zero.
void CameraViewWindowSet(CameraRec_* camera) {
  const float w = static_cast<float>(camera->viewRect.w) * camera->aspectRatio;
  const float h = static_cast<float>(camera->viewRect.h);
  // Written as negated comparisons so that a NaN aspect ratio is turned away too.
  if (!(w > 0.0f) || !(h > 0.0f)) return;
  // For 640 x 480 with aspect 1, zoom 1 and fov 90, r is 1.333 and s is 1, giving a window of 1 by
  // 0.75. For 320 x 480, r is 0.667 and the window is 0.667 by 1.
  const float r = w / h, s = camera->zoom * camera->fov / 90.0f;
  if (w >= h)
    CameraSysViewWindowSet(camera->rwCameraPtr, s, s / r);
  else
    CameraSysViewWindowSet(camera->rwCameraPtr, r * s, s);
}

// Halves are integer divisions. Configuration 9 limits the position into the screen and the far
// edges to it, with no lower bound on the size (an empty size then fails its sub-raster).
void CameraViewConfigCalc(CameraRec_* camera) {
  const int32_t W = VkeShellScreenWidthGet(), H = VkeShellScreenHeightGet();
  const int32_t w2 = W / 2, h2 = H / 2;
  RwRect& r = camera->viewRect;
  switch (camera->viewConfig) {
    case 0:
      r = {0, 0, W, H};
      break;
    case 1:
      r = {0, 0, w2, H};
      break;
    case 2:
      r = {w2, 0, w2, H};
      break;
    case 3:
      r = {0, 0, W, h2};
      break;
    case 4:
      r = {0, h2, W, h2};
      break;
    case 5:
      r = {0, 0, w2, h2};
      break;
    case 6:
      r = {w2, 0, w2, h2};
      break;
    case 7:
      r = {0, h2, w2, h2};
      break;
    case 8:
      r = {w2, h2, w2, h2};
      break;
    case 9:
      // The position is limited first because the size limits depend on it. On a 640-wide screen,
      // x 600 with width 100 is cut to width 40, while x -10 moves to 0 and keeps its width of
      // 100.
      r.x = r.x < 0 ? 0 : (r.x > W - 1 ? W - 1 : r.x);
      r.y = r.y < 0 ? 0 : (r.y > H - 1 ? H - 1 : r.y);
      if (r.w > W - r.x) r.w = W - r.x;
      if (r.h > H - r.y) r.h = H - r.y;
      break;
    // Other values keep the rectangle as it is, but the sub-rasters are still rebuilt from it.
    default:
      break;
  }
  // If the sub-rasters fail, the previous view window stays.
  if (CameraSysSubRastersSet(camera)) CameraViewWindowSet(camera);
}

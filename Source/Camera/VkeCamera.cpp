// The camera's script-facing operations, picking and world-to-screen, and its 44 registrations.
#include "Source/Camera/Camera.h"
#include "Source/Camera/CameraLocal.h"
#include "Source/Clock/Clock.h"
#include "Source/Script/ScriptCallIn.h"
#include "Source/Shell/ShellScreen.h"
#include "Source/World/World.h"

namespace {

// Lets scripts drive a camera by guid: each operation looks the record up with CameraGet and, when
// there is none, does nothing or answers a neutral value. Most setters only store into the record;
// the view setters also recompute the view, and the clip setters go directly to the renderer. Fog
// values wait in the record until CameraSysBeginUpdate sends them, and a fade is only started
// here, by recording its mode, level and time. VkiCameraModuleRegister binds the operations to
// their script names.
RwV3d gPick;
// Picking and projection each return a pointer to one static vector shared by all cameras, so a
// result must be copied before the same operation is called again.
RwV3d gWsToSs;

// Map-target cameras keep their map's raster: the view setters store the values and recompute
// only the view window, never making the map's raster a view of the screen.
void ViewApply(CameraRec_* camera) {
  if (camera->isMapTarget != 0)
    CameraViewWindowSet(camera);
  else
    CameraViewConfigCalc(camera);
}

// Both directions start from the fade colour's current alpha, not from a fixed 0 or 255. With
// alpha 128, a fade in and a fade out both begin at 128. The start time is read from the game
// clock, so whatever advances the fade must measure against that same clock. Calling this during a
// fade restarts it from the alpha held at that moment.
void FadeStart(CameraRec_* camera, int32_t mode) {
  camera->fadeMode = mode;
  camera->fadeVal = static_cast<float>(camera->fadeColor.alpha);
  camera->fadeStart = *VkiClockTsGameGet();
}

}  // namespace

// No raster is locked and the lookup's result is dropped; the work of the pair is done in
// VkeCameraRenderUnlock.
void VkeCameraRenderLock(uint32_t guid) {
  (void)CameraGet(guid);
}

void VkeCameraRenderUnlock(uint32_t guid) {
  CameraRec_* camera = CameraGet(guid);
  // Only a camera with a map target has a texture to bring up to date. The test reads the map
  // reference itself, whereas ViewApply goes by isMapTarget.
  if (camera != nullptr && VkiWorldMbrRefGuidGet(&camera->objHdrRec, camera->guidMapTarget) != 0)
    CameraSysTextureFlush(camera);
}

void VkeCameraClear(uint32_t guid, bool image, bool depth) {
  CameraRec_* camera = CameraGet(guid);
  if (camera != nullptr) CameraSysClear(camera, image, depth);
}

// Returns the record's own colour, not a copy: writing through the pointer changes what the next
// clear uses, and it must not be kept beyond the camera's life.
RwRGBA* VkeCameraColorGet(uint32_t guid) {
  CameraRec_* camera = CameraGet(guid);
  return camera != nullptr ? &camera->bgColor : nullptr;
}

void VkeCameraColorSet(uint32_t guid, const RwRGBA* color) {
  CameraRec_* camera = CameraGet(guid);
  if (camera != nullptr && color != nullptr) camera->bgColor = *color;
}

// The value is read from the renderer camera, as the record is not used to hold it here; 0 means
// there is no such camera.
float VkeCameraClipNearGet(uint32_t guid) {
  CameraRec_* camera = CameraGet(guid);
  return camera != nullptr ? CameraSysClipGet(camera->rwCameraPtr, true) : 0.0f;
}

// The value is passed on without a range check, so the caller must keep near above 0 and below
// far. When both planes move outward, set far first: going from 50 and 450000 to 500000 and 900000
// the other way round would briefly put near beyond far.
void VkeCameraClipNearSet(uint32_t guid, float value) {
  CameraRec_* camera = CameraGet(guid);
  if (camera != nullptr) CameraSysClipSet(camera->rwCameraPtr, true, value);
}

float VkeCameraClipFarGet(uint32_t guid) {
  CameraRec_* camera = CameraGet(guid);
  return camera != nullptr ? CameraSysClipGet(camera->rwCameraPtr, false) : 0.0f;
}

void VkeCameraClipFarSet(uint32_t guid, float value) {
  CameraRec_* camera = CameraGet(guid);
  if (camera != nullptr) CameraSysClipSet(camera->rwCameraPtr, false, value);
}

// Generates a getter and setter for one view field. The setter stores the value before calling
// CameraViewWindowSet, which works from the record. Only the view window is recomputed, not the
// view rectangle, so these setters need no distinction between map-target and screen cameras.
#define CAMERA_VIEW_FLOAT(Name, field)                    \
  float VkeCamera##Name##Get(uint32_t guid) {             \
    CameraRec_* camera = CameraGet(guid);                 \
    return camera != nullptr ? camera->field : 0.0f;      \
  }                                                       \
  void VkeCamera##Name##Set(uint32_t guid, float value) { \
    CameraRec_* camera = CameraGet(guid);                 \
    if (camera == nullptr) return;                        \
    camera->field = value;                                \
    CameraViewWindowSet(camera);                          \
  }
CAMERA_VIEW_FLOAT(AspectRatio, aspectRatio)
CAMERA_VIEW_FLOAT(Fov, fov)
CAMERA_VIEW_FLOAT(Zoom, zoom)
#undef CAMERA_VIEW_FLOAT

int32_t VkeCameraViewConfigGet(uint32_t guid) {
  // An unknown camera also answers 0, so the result alone can't tell a missing camera from one
  // whose viewConfig is 0.
  CameraRec_* camera = CameraGet(guid);
  return camera != nullptr ? camera->viewConfig : 0;
}

void VkeCameraViewConfigSet(uint32_t guid, int32_t config) {
  CameraRec_* camera = CameraGet(guid);
  if (camera == nullptr) return;
  // Stored first, because ViewApply is given only the record and takes the new value from there.
  camera->viewConfig = config;
  ViewApply(camera);
}

// Gives direct access to the record's rectangle. A change written through the pointer skips
// ViewApply, so use VkeCameraViewRectSet to change the view.
RwRect* VkeCameraViewRectGet(uint32_t guid) {
  CameraRec_* camera = CameraGet(guid);
  return camera != nullptr ? &camera->viewRect : nullptr;
}

void VkeCameraViewRectSet(uint32_t guid, const RwRect* rect) {
  CameraRec_* camera = CameraGet(guid);
  if (camera == nullptr || rect == nullptr) return;
  camera->viewRect = *rect;
  // An explicit rectangle replaces whatever configuration was chosen earlier. Both fields must be
  // in place before ViewApply, which may recompute the view from them.
  camera->viewConfig = 9;
  ViewApply(camera);
}

float VkeCameraViewScaleWidthGet(uint32_t guid) {
  CameraRec_* camera = CameraGet(guid);
  // Both sides are converted before dividing, as integer division would lose the fraction: a view
  // 320 wide on a 640 wide screen gives 0.5, not 0.
  return camera != nullptr
             ? static_cast<float>(camera->viewRect.w) / static_cast<float>(VkeShellScreenWidthGet())
             : 0.0f;
}

float VkeCameraViewScaleHeightGet(uint32_t guid) {
  CameraRec_* camera = CameraGet(guid);
  // Height works the same way, independently of width: 120 lines of 480 give 0.25.
  return camera != nullptr
             ? static_cast<float>(camera->viewRect.h) / static_cast<float>(VkeShellScreenHeightGet())
             : 0.0f;
}

void VkeCameraFogEnable(uint32_t guid) {
  CameraRec_* camera = CameraGet(guid);
  // Only the flag changes here. CameraSysBeginUpdate tests for exactly 1 and sends the stored
  // distance then, so a pass already open is not affected.
  if (camera != nullptr) camera->fogEnabled = 1;
}

void VkeCameraFogDisable(uint32_t guid) {
  CameraRec_* camera = CameraGet(guid);
  if (camera != nullptr) camera->fogEnabled = 0;
}

RwRGBA* VkeCameraFogColorGet(uint32_t guid) {
  CameraRec_* camera = CameraGet(guid);
  return camera != nullptr ? &camera->fogColor : nullptr;
}

void VkeCameraFogColorSet(uint32_t guid, const RwRGBA* color) {
  CameraRec_* camera = CameraGet(guid);
  if (camera != nullptr && color != nullptr) camera->fogColor = *color;
}

float VkeCameraFogStartDistGet(uint32_t guid) {
  CameraRec_* camera = CameraGet(guid);
  return camera != nullptr ? camera->fogStartDist : 0.0f;
}

void VkeCameraFogStartDistSet(uint32_t guid, float value) {
  CameraRec_* camera = CameraGet(guid);
  // Can be set while fog is off; the value stays in the record and reaches the renderer at the
  // first CameraSysBeginUpdate after fog is enabled.
  if (camera != nullptr) camera->fogStartDist = value;
}

RwRGBA* VkeCameraFadeColorGet(uint32_t guid) {
  CameraRec_* camera = CameraGet(guid);
  return camera != nullptr ? &camera->fadeColor : nullptr;
}

void VkeCameraFadeColorSet(uint32_t guid, const RwRGBA* color) {
  CameraRec_* camera = CameraGet(guid);
  // Alpha matters beyond the tint: it is the level FadeStart begins from, and it decides whether a
  // fade in or out starts at all. Set the colour before starting the fade.
  if (camera != nullptr && color != nullptr) camera->fadeColor = *color;
}

float VkeCameraFadeDurGet(uint32_t guid) {
  CameraRec_* camera = CameraGet(guid);
  return camera != nullptr ? camera->fadeDur : 0.0f;
}

void VkeCameraFadeDurSet(uint32_t guid, float seconds) {
  CameraRec_* camera = CameraGet(guid);
  if (camera != nullptr) camera->fadeDur = seconds;
}

void VkeCameraFadeIn(uint32_t guid) {
  CameraRec_* camera = CameraGet(guid);
  // At alpha 0 there is nothing left to fade away, so the request is ignored and the current mode
  // stays as it is.
  if (camera != nullptr && camera->fadeColor.alpha != 0) FadeStart(camera, CAMERA_FADE_IN);
}

void VkeCameraFadeOut(uint32_t guid) {
  CameraRec_* camera = CameraGet(guid);
  // The mirror case: at 255 the colour already covers the view. Alpha 254 still starts a fade, 255
  // does not.
  if (camera != nullptr && camera->fadeColor.alpha < 255) FadeStart(camera, CAMERA_FADE_OUT);
}

void VkeCameraFadeDisable(uint32_t guid) {
  CameraRec_* camera = CameraGet(guid);
  // Stops the fade without touching its level or colour. VkeCameraFadeDoneCheck answers true from
  // then on, though this call itself signals no done event.
  if (camera != nullptr) camera->fadeMode = CAMERA_FADE_NONE;
}

bool VkeCameraFadeDoneCheck(uint32_t guid) {
  CameraRec_* camera = CameraGet(guid);
  // True means that no fade is running, which also holds if none was ever started. A missing
  // camera counts as done, so a script that waits on this does not wait forever for a camera that
  // is gone.
  return camera == nullptr || (camera->fadeMode != CAMERA_FADE_IN && camera->fadeMode != CAMERA_FADE_OUT);
}

void VkeCameraFadeInDoneEventSet(uint32_t guid, uint32_t guidEvent) {
  CameraRec_* camera = CameraGet(guid);
  // References to other objects are stored through the world's member-reference call, together
  // with the camera's header record, and read back by the matching getter. Don't assign the field
  // directly.
  if (camera != nullptr) VkiWorldMbrRefGuidSet(&camera->objHdrRec, camera->guidFadeInEventId, guidEvent);
}

void VkeCameraFadeOutDoneEventSet(uint32_t guid, uint32_t guidEvent) {
  CameraRec_* camera = CameraGet(guid);
  if (camera != nullptr) VkiWorldMbrRefGuidSet(&camera->objHdrRec, camera->guidFadeOutEventId, guidEvent);
}

uint32_t VkeCameraConsoleGet(uint32_t guid) {
  CameraRec_* camera = CameraGet(guid);
  // A result of 0 stands for no camera as well as for no console.
  return camera != nullptr ? VkiWorldMbrRefGuidGet(&camera->objHdrRec, camera->guidConsoleId) : 0;
}

void VkeCameraConsoleSet(uint32_t guid, uint32_t guidConsole) {
  CameraRec_* camera = CameraGet(guid);
  if (camera != nullptr) VkiWorldMbrRefGuidSet(&camera->objHdrRec, camera->guidConsoleId, guidConsole);
}

// The pixel's point at distance 1 of the view, back into the world, less the camera's position.
RwV3d* VkeCameraPickV3dGet(uint32_t guid, const RwV2d* pixel) {
  CameraRec_* camera = CameraGet(guid);
  // The sizes are divisors below, so an empty or negative rectangle is refused.
  if (camera == nullptr || pixel == nullptr || camera->viewRect.w <= 0 || camera->viewRect.h <= 0)
    return nullptr;
  // In view space x and y run from 0 to 1 across the view at depth 1. In a 640 by 480 view, pixel
  // (320, 240) becomes (0.5, 0.5, 1). The rectangle's x and y are not subtracted, so the pixel
  // must be counted from the view's own corner.
  const RwV3d view = {pixel->x / static_cast<float>(camera->viewRect.w),
                      pixel->y / static_cast<float>(camera->viewRect.h), 1.0f};
  RwV3d world;
  if (!CameraSysViewTransform(camera->rwCameraPtr, &view, &world, true)) return nullptr;
  const RwV3d* pos = VkiTransformPosWsGet(&camera->objHdrRec);
  // Subtracting the position turns the point into a direction from the camera. It is not
  // normalised: pixels away from the centre give longer vectors in a perspective view, so
  // normalise it where unit length matters.
  gPick = {world.x - pos->x, world.y - pos->y, world.z - pos->z};
  return &gPick;
}

// Divides by the depth, as given: a point in the camera's plane gives inf or NaN.
RwV3d* VkeCameraWsToSsTransform(uint32_t guid, const RwV3d* point) {
  CameraRec_* camera = CameraGet(guid);
  RwV3d p;
  // The transform stands last in the test because it needs both pointers, and it fills p only when
  // it succeeds.
  if (camera == nullptr || point == nullptr || !CameraSysViewTransform(camera->rwCameraPtr, point, &p, false))
    return nullptr;
  // In a 640 by 480 view, a view-space point (5, 2.5, 10) gives 640 * 5 / 10 = 320 and 480 * 2.5 /
  // 10 = 120, with depth 10 kept in z. The pixel is relative to the view's corner. A point behind
  // the camera still gets plausible x and y, so check that z is positive before using them.
  gWsToSs = {static_cast<float>(camera->viewRect.w) * p.x / p.z,
             static_cast<float>(camera->viewRect.h) * p.y / p.z, p.z};
  return &gWsToSs;
}

// The third string must follow the C++ signature: parameters in order, then the result after '>'.
// VkeCameraPickV3dGet takes a guid and an RwV2d and returns an RwV3d, hence "gp>v". Change it
// together with the function's parameters.
void VkiCameraModuleRegister() {
  VkiScriptCallInReg(VkeCameraRenderBegin, "VkgCameraRenderBegin", "g");
  VkiScriptCallInReg(VkeCameraRenderEnd, "VkgCameraRenderEnd", "g");
  VkiScriptCallInReg(VkeCameraRenderLock, "VkgCameraRenderLock", "g");
  VkiScriptCallInReg(VkeCameraRenderUnlock, "VkgCameraRenderUnlock", "g");
  VkiScriptCallInReg(VkeCameraClear, "VkgCameraClear", "g??");
  VkiScriptCallInReg(VkeCameraColorGet, "VkgCameraColorGet", "g>c");
  VkiScriptCallInReg(VkeCameraColorSet, "VkgCameraColorSet", "gc");
  VkiScriptCallInReg(VkeCameraClipNearGet, "VkgCameraClipNearGet", "g>f");
  VkiScriptCallInReg(VkeCameraClipNearSet, "VkgCameraClipNearSet", "gf");
  VkiScriptCallInReg(VkeCameraClipFarGet, "VkgCameraClipFarGet", "g>f");
  VkiScriptCallInReg(VkeCameraClipFarSet, "VkgCameraClipFarSet", "gf");
  VkiScriptCallInReg(VkeCameraAspectRatioGet, "VkgCameraAspectRatioGet", "g>f");
  VkiScriptCallInReg(VkeCameraAspectRatioSet, "VkgCameraAspectRatioSet", "gf");
  VkiScriptCallInReg(VkeCameraFovGet, "VkgCameraFovGet", "g>f");
  VkiScriptCallInReg(VkeCameraFovSet, "VkgCameraFovSet", "gf");
  VkiScriptCallInReg(VkeCameraZoomGet, "VkgCameraZoomGet", "g>f");
  VkiScriptCallInReg(VkeCameraZoomSet, "VkgCameraZoomSet", "gf");
  VkiScriptCallInReg(VkeCameraViewConfigGet, "VkgCameraViewConfigGet", "g>i");
  VkiScriptCallInReg(VkeCameraViewConfigSet, "VkgCameraViewConfigSet", "gi");
  VkiScriptCallInReg(VkeCameraViewRectGet, "VkgCameraViewRectGet", "g>r");
  VkiScriptCallInReg(VkeCameraViewRectSet, "VkgCameraViewRectSet", "gr");
  VkiScriptCallInReg(VkeCameraViewScaleWidthGet, "VkgCameraViewScaleWidthGet", "g>f");
  VkiScriptCallInReg(VkeCameraViewScaleHeightGet, "VkgCameraViewScaleHeightGet", "g>f");
  VkiScriptCallInReg(VkeCameraFogEnable, "VkgCameraFogEnable", "g");
  VkiScriptCallInReg(VkeCameraFogDisable, "VkgCameraFogDisable", "g");
  VkiScriptCallInReg(VkeCameraFogColorGet, "VkgCameraFogColorGet", "g>c");
  VkiScriptCallInReg(VkeCameraFogColorSet, "VkgCameraFogColorSet", "gc");
  VkiScriptCallInReg(VkeCameraFogStartDistGet, "VkgCameraFogStartDistGet", "g>f");
  VkiScriptCallInReg(VkeCameraFogStartDistSet, "VkgCameraFogStartDistSet", "gf");
  VkiScriptCallInReg(VkeCameraFadeColorGet, "VkgCameraFadeColorGet", "g>c");
  VkiScriptCallInReg(VkeCameraFadeColorSet, "VkgCameraFadeColorSet", "gc");
  VkiScriptCallInReg(VkeCameraFadeDurGet, "VkgCameraFadeDurGet", "g>f");
  VkiScriptCallInReg(VkeCameraFadeDurSet, "VkgCameraFadeDurSet", "gf");
  VkiScriptCallInReg(VkeCameraFadeIn, "VkgCameraFadeIn", "g");
  VkiScriptCallInReg(VkeCameraFadeOut, "VkgCameraFadeOut", "g");
  VkiScriptCallInReg(VkeCameraFadeDisable, "VkgCameraFadeDisable", "g");
  VkiScriptCallInReg(VkeCameraFadeDoneCheck, "VkgCameraFadeDoneCheck", "g>?");
  VkiScriptCallInReg(VkeCameraFadeInDoneEventSet, "VkgCameraFadeInDoneEventSet", "gg");
  VkiScriptCallInReg(VkeCameraFadeOutDoneEventSet, "VkgCameraFadeOutDoneEventSet", "gg");
  VkiScriptCallInReg(VkeCameraConsoleGet, "VkgCameraConsoleGet", "g>g");
  VkiScriptCallInReg(VkeCameraConsoleSet, "VkgCameraConsoleSet", "gg");
  VkiScriptCallInReg(VkeCameraPickV3dGet, "VkgCameraPickV3dGet", "gp>v");
  VkiScriptCallInReg(VkeCameraWsToSsTransform, "VkgCameraWsToSsTransform", "gv>v");
  // Registered a second time, as the game's own table does; the later registration wins.
  VkiScriptCallInReg(VkeCameraViewConfigSet, "VkgCameraViewConfigSet", "gi");
}

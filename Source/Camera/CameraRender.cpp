// The camera's render pass: begin, the fade overlay and debug console of render end, and the end.
#include "Source/Camera/Camera.h"
#include "Source/Camera/CameraLocal.h"
#include "Source/Clock/Clock.h"
#include "Source/Console/Console.h"
#include "Source/Event/Event.h"
#include "Source/RenderState/RenderState.h"
#include "Source/World/World.h"
#include "Base/Saturate.h"

namespace {

// Game seconds since the fade started, at most its duration.
float FadeElapsed(const CameraRec_* camera) {
  float t = VkiClockTsToSecsFloat(VkiClockTsGameDiffAbs(&camera->fadeStart));
  return t < camera->fadeDur ? t : camera->fadeDur;
}

void Draw(CameraRec_* camera) {
  VkeRenderStateSet(camera->guidState);
  CameraSysFadeQuadDraw(camera->viewRect, camera->fadeColor);
}

// The event's subscribers run now and may unload the camera: true when it is still there.
bool EventFire(uint32_t guid, int32_t slot) {
  CameraRec_* camera = CameraGet(guid);
  uint32_t guidEvent = VkiWorldMbrRefGuidGet(&camera->objHdrRec, slot);
  if (guidEvent != 0) VkeEventFire(guidEvent);
  return CameraGet(guid) == camera;
}

// The level follows elapsed game time alone. A duration of 0 or less completes the fade at this
// render end; 255 x (t / duration) reaches 255 exactly when the time is up.
void LevelSet(CameraRec_* camera, bool fadingIn) {
  const float ratio = camera->fadeDur > 0.0f ? FadeElapsed(camera) / camera->fadeDur : 1.0f;
  camera->fadeVal = fadingIn ? 255.0f * (1.0f - ratio) : 255.0f * ratio;
  if (fadingIn && camera->fadeVal <= 0.0f) {
    camera->fadeVal = 0.0f;
    camera->fadeMode = CAMERA_FADE_IN_DONE;
  } else if (!fadingIn && camera->fadeVal >= 255.0f) {
    camera->fadeVal = 255.0f;
    camera->fadeMode = CAMERA_FADE_OUT_DONE;
  }
  camera->fadeColor.alpha = static_cast<uint8_t>(VkSatS32(camera->fadeVal));
}

}  // namespace

bool CameraFadeDraw(uint32_t guid) {
  CameraRec_* camera = CameraGet(guid);
  switch (camera->fadeMode) {
    case CAMERA_FADE_IN:
      LevelSet(camera, true);
      break;
    case CAMERA_FADE_IN_DONE:
      if (!EventFire(guid, camera->guidFadeInEventId)) return false;
      camera->fadeMode = CAMERA_FADE_NONE;
      break;
    case CAMERA_FADE_OUT:
      LevelSet(camera, false);
      break;
    case CAMERA_FADE_OUT_DONE:
      // Fires at every render end until the fade state changes.
      if (!EventFire(guid, camera->guidFadeOutEventId)) return false;
      break;
    default:
      camera->fadeMode = CAMERA_FADE_NONE;
      return true;
  }
  Draw(camera);
  return true;
}

void VkeCameraRenderBegin(uint32_t guid) {
  CameraRec_* camera = CameraGet(guid);
  if (camera == nullptr) return;
  VkiTransformSync(&camera->objHdrRec);
  CameraSysBeginUpdate(camera);
  VkiRenderStateReset();  // the pass starts with no bundle applied
}

// Destroying a camera closes its pass, so one unloaded by a fade event needs nothing more.
void VkeCameraRenderEnd(uint32_t guid) {
  CameraRec_* camera = CameraGet(guid);
  if (camera == nullptr) return;
  if (camera->fadeMode != CAMERA_FADE_NONE && !CameraFadeDraw(guid)) return;
  // The console slot is the first of the reference list, which often holds another kind.
  uint32_t guidConsole = VkiWorldMbrRefGuidGet(&camera->objHdrRec, camera->guidConsoleId);
  VkeObjHdrRec_* console = VkiWorldMbrGet(guidConsole);
  if (console != nullptr && console->module == VKE_MODULE_ID_CONSOLE) VkeConsoleRender(guidConsole);
  CameraSysEndUpdate(camera);
  if (camera->isMapTarget != 0) CameraSysTextureFlush(camera);
}

// The screen camera on the renderer: creation with its rasters, frame and charset, clears, the
// pass, the fade cover, the error console's rows and the present.
#include "Platform/RtCharset/RtCharset.h"
#include "Platform/Rw/RwCamera.h"
#include "Platform/Rw/RwFrame.h"
#include "Platform/Rw/RwIm2D.h"
#include "Platform/Rw/RwRaster.h"
#include "Source/Shell/ShellLocal.h"

namespace {

constexpr RwReal kFarClip = 450000.0f, kNearClip = 50.0f;
constexpr RwRGBA kCharsetInk = {144, 144, 144, 255}, kCharsetPaper = {0, 0, 0, 0};

// (1, 1/r) for a wide screen, (r, 1) for a tall one.
RwV2d ViewWindow(int32_t width, int32_t height) {
  float r = static_cast<float>(width) / static_cast<float>(height);
  return r >= 1.0f ? RwV2d{1.0f, 1.0f / r} : RwV2d{r, 1.0f};
}

bool CameraFrameSet(RwCamera* camera) {
  RwFrame* frame = RwFrameCreate();
  if (frame == nullptr) return false;
  RwFrameSetIdentity(frame);
  RwCameraSetFrame(camera, frame);
  return true;
}

bool CharsetCreate() {
  shell.rwCharsetPtr = RtCharsetCreate(&kCharsetInk, &kCharsetPaper);
  return shell.rwCharsetPtr != nullptr &&
         RtCharsetGetDesc(shell.rwCharsetPtr, &shell.rwCharsetDesc) != nullptr;
}

bool CreateSteps() {
  shell.rwCameraPtr = RwCameraCreate();
  if (shell.rwCameraPtr == nullptr || !ShellScreenRastersCreate()) return false;
  if (!CameraFrameSet(shell.rwCameraPtr)) return false;
  RwCameraSetFarClipPlane(shell.rwCameraPtr, kFarClip);  // far first: near must stay below it
  RwCameraSetNearClipPlane(shell.rwCameraPtr, kNearClip);
  return CharsetCreate();
}

}  // namespace

int32_t ShellScreenCreate() {
  if (CreateSteps()) return 1;
  ShellScreenDestroy();
  VkeShellShutdown();
  return 0;
}

// Idempotent: the references are cleared, so a later destroy or camera check finds nothing. The
// camera's frame goes too (it is the screen's alone).
void ShellScreenDestroy() {
  RwCamera* camera = shell.rwCameraPtr;
  if (camera == nullptr) return;
  if (shell.rwCharsetPtr != nullptr) RtCharsetDestroy(shell.rwCharsetPtr);
  shell.rwCharsetPtr = nullptr;
  ShellScreenRastersDestroy();
  RwFrame* frame = RwCameraGetFrame(camera);
  RwCameraSetFrame(camera, nullptr);
  RwCameraDestroy(camera);
  if (frame != nullptr) RwFrameDestroy(frame);
  shell.rwCameraPtr = nullptr;
}

int32_t ShellScreenRastersCreate() {
  ShellScreenRastersDestroy();
  RwRaster* image = RwRasterCreate(shell.width, shell.height, 0, rwRASTERTYPECAMERA);
  RwRaster* depth =
      image != nullptr ? RwRasterCreate(shell.width, shell.height, 0, rwRASTERTYPEZBUFFER) : nullptr;
  if (depth == nullptr) {
    if (image != nullptr) RwRasterDestroy(image);
    VkeShellShutdown();
    return 0;
  }
  RwCameraSetRaster(shell.rwCameraPtr, image);
  RwCameraSetZRaster(shell.rwCameraPtr, depth);
  RwV2d window = ViewWindow(shell.width, shell.height);
  RwCameraSetViewWindow(shell.rwCameraPtr, &window);
  return 1;
}

void ShellScreenRastersDestroy() {
  RwCamera* camera = shell.rwCameraPtr;
  if (camera == nullptr) return;
  if (RwRaster* image = RwCameraGetRaster(camera); image != nullptr) {
    RwCameraSetRaster(camera, nullptr);
    RwRasterDestroy(image);
  }
  if (RwRaster* depth = RwCameraGetZRaster(camera); depth != nullptr) {
    RwCameraSetZRaster(camera, nullptr);
    RwRasterDestroy(depth);
  }
}

RwRaster* VkiShellScreenRasterImageGet() {
  return shell.rwCameraPtr != nullptr ? RwCameraGetRaster(shell.rwCameraPtr) : nullptr;
}

RwRaster* VkiShellScreenRasterZGet() {
  return shell.rwCameraPtr != nullptr ? RwCameraGetZRaster(shell.rwCameraPtr) : nullptr;
}

bool ShellSysScreenCameraReadyChk() {
  RwCamera* camera = shell.rwCameraPtr;
  return camera != nullptr && RwCameraGetFrame(camera) != nullptr && RwCameraGetRaster(camera) != nullptr;
}

void VkeShellScreenClear(int32_t imageFlag, int32_t zFlag) {
  if (shell.rwCameraPtr == nullptr) return;
  RwInt32 mode = (imageFlag == 1 ? rwCAMERACLEARIMAGE : 0) | (zFlag == 1 ? rwCAMERACLEARZ : 0);
  RwCameraClear(shell.rwCameraPtr, &shell.bgColor, mode);
}

void ShellScreenSysBegin(RwCamera* camera) {
  RwCameraBeginUpdate(camera);
}

void ShellScreenSysEnd(RwCamera* camera) {
  RwCameraEndUpdate(camera);
}

// Corners in strip order: (0, 0), (0, h), (w, 0), (w, h), at the near-screen depth.
void ShellScreenSysCoverDraw(RwRGBA c) {
  RwReal w = static_cast<RwReal>(shell.width), h = static_cast<RwReal>(shell.height);
  RwReal z = RwIm2DGetNearScreenZ();
  const RwIm2DVertex strip[4] = {
      {0, 0, z, c.red, c.green, c.blue, c.alpha, 0, 0},
      {0, h, z, c.red, c.green, c.blue, c.alpha, 0, 1},
      {w, 0, z, c.red, c.green, c.blue, c.alpha, 1, 0},
      {w, h, z, c.red, c.green, c.blue, c.alpha, 1, 1},
  };
  RwIm2DRenderPrimitive(rwPRIMTYPETRISTRIP, strip, 4);
}

// A row whose first byte is zero is empty; rows are drawn one character width in.
void ShellScreenSysConsolePrint() {
  const RtCharsetDesc& desc = shell.rwCharsetDesc;
  for (int32_t r = 0; r < SHELL_ERROR_ROWS; ++r) {
    if (shell.error[r][0] == '\0') continue;
    RtCharsetPrintBuffered(shell.rwCharsetPtr, shell.error[r], desc.width, r * desc.height, TRUE);
  }
  RtCharsetBufferFlush();
}

void ShellScreenSysPresent(RwCamera* camera) {
  if (RwRaster* image = RwCameraGetRaster(camera); image != nullptr) ShellSysRasterShow(image);
}

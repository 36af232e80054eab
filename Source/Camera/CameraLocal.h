// The camera record and the module's renderer side, shared by its files.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"
#include "Source/Transform/Transform.h"

struct RwCamera;
struct RwRaster;

constexpr uint32_t CAMERA_IO_SIZE = 128;

enum CameraFade_ : int32_t {
  CAMERA_FADE_NONE = 0,
  CAMERA_FADE_IN = 1,
  CAMERA_FADE_IN_DONE = 2,
  CAMERA_FADE_OUT = 3,
  CAMERA_FADE_OUT_DONE = 4,
};

struct CameraRec_ {
  VkeObjHdrRec_ objHdrRec;
  VkeTransformRec_ transformRec;  // its frame is the renderer camera's frame
  RwCamera* rwCameraPtr;
  int32_t fogEnabled;
  RwRGBA fogColor;  // kept for scripts; the camera sends no fog colour to the renderer
  float fogStartDist;
  RwRGBA fadeColor;  // its alpha is the overlay's opacity
  RwRGBA bgColor;
  RwRect viewRect;
  int32_t viewConfig;
  float aspectRatio;
  float zoom;
  float fov;  // degrees
  uint32_t guidState;
  int32_t fadeMode;
  int32_t guidFadeInEventId;
  int32_t guidFadeOutEventId;
  float fadeDur;  // seconds
  VkiClockTsRec fadeStart;
  float fadeVal;          // 0 to 255
  int32_t guidConsoleId;  // always 0: the first slot of the reference list
  int32_t projectionModel;
  int32_t guidMapTarget;
  int32_t isMapTarget;
};

// The loaded camera of that identifier, or null (also for a member of another kind).
CameraRec_* CameraGet(uint32_t guid);
// The view window from viewRect, aspect, fov and zoom; nothing for an empty rectangle.
void CameraViewWindowSet(CameraRec_* camera);
// The view rectangle of the configuration, then the sub-rasters of the screen and the window.
void CameraViewConfigCalc(CameraRec_* camera);
// The fade overlay of render end; false when a fired event unloaded the camera.
bool CameraFadeDraw(uint32_t guid);

// ===================== Renderer side (CameraSys.Gcn.cpp)

bool CameraSysWorldReady();
// The renderer camera with a new identity frame, clip planes 50 and 450000.
RwCamera* CameraSysCreate(RwFrame** frame);
void CameraSysDestroy(RwCamera* camera, RwFrame* frame);
bool CameraSysParallelSet(RwCamera* camera);
bool CameraSysWorldAdd(RwCamera* camera);
void CameraSysWorldRemove(RwCamera* camera);
// Rasters: a screen camera's 0 x 0 colour (type 2) and depth (type 1) rasters, or a map target's
// colour raster (type 5) of the map's size, handed to the map, and its depth raster.
bool CameraSysRastersCreate(CameraRec_* camera, uint32_t guidMap, int32_t width, int32_t height);
void CameraSysRastersRelease(CameraRec_* camera);
// The camera's rasters as views of the screen's at viewRect; false when one is missing or fails.
bool CameraSysSubRastersSet(CameraRec_* camera);
void CameraSysViewWindowSet(RwCamera* camera, float x, float y);
void CameraSysClipSet(RwCamera* camera, bool nearPlane, float value);
float CameraSysClipGet(const RwCamera* camera, bool nearPlane);
void CameraSysBeginUpdate(CameraRec_* camera);
void CameraSysEndUpdate(CameraRec_* camera);
void CameraSysClear(CameraRec_* camera, bool image, bool depth);
void CameraSysTextureFlush(CameraRec_* camera);
void CameraSysFadeQuadDraw(const RwRect& rect, RwRGBA color);
// p = point x view matrix, or the inverse view matrix for pick; false when the camera has no view
// matrix or it cannot be inverted.
bool CameraSysViewTransform(RwCamera* camera, const RwV3d* in, RwV3d* out, bool inverse);

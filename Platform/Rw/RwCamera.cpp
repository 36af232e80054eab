// Camera records, their settings and the stack of open update passes.
#include "Platform/Rw/RwCameraLocal.h"

#include <cstring>

#include "Platform/Rw/RwEngine.h"
#include "Platform/Rw/RwHostFail.h"
#include "Platform/Rw/RwMemory.h"
#include "Platform/Rw/RwPixel.h"
#include "Platform/Rw/RwRasterLocal.h"

namespace {

// Creates cameras with plugin data attached, keeps their settings, and tracks which camera is
// being updated. Changes to the frame, view window, clip planes or projection recompute the
// frustum planes, as does a moved frame through FrameSync. RwCameraBeginUpdate puts a camera on
// top of gPasses and RwCameraEndUpdate takes it off, with the top mirrored in
// RwEngineInstance->curCamera. The engine instance must therefore exist before a camera is begun,
// ended or destroyed.
constexpr RwUInt32 kCameraHint = rwMEMHINTDUR_EVENT | 0x05;
constexpr int kMaxPasses = 8;
RwCamera* gPasses[kMaxPasses];
int gPassCount = 0;

RwPluginRegistry& Plugins() {
  // Built on first use and never deleted, so it works during static initialisation and at exit.
  // The size passed in is that of the bare camera record.
  static RwPluginRegistry* registry = new RwPluginRegistry(sizeof(RwCamera));
  return *registry;
}

// Closes the gap in place and keeps the order: removing B from A, B, C leaves A, C with C current.
// A camera that is not listed changes nothing.
void PassRemove(const RwCamera* camera) {
  int kept = 0;
  for (int i = 0; i < gPassCount; ++i) {
    if (gPasses[i] != camera) gPasses[kept++] = gPasses[i];
  }
  gPassCount = kept;
  RwEngineInstance->curCamera = gPassCount > 0 ? gPasses[gPassCount - 1] : nullptr;
}

void ClearImage(RwRaster* r, RwRGBA color) {
  RwUInt8* row = RwRasterPixels(r);
  // Rasters of depth 8 or less hold palette indices, not colours, and are left as they are.
  if (row == nullptr || r->depth <= 8) return;
  for (RwInt32 x = 0; x < r->width; ++x) RwRasterPixelSet(r, x, 0, color);
  // The first row is encoded pixel by pixel and then copied as bytes, which spares encoding the
  // others. At width 640 and depth 16 that is 1280 bytes a row; padding up to the stride is not
  // touched.
  size_t bytes = size_t(r->width) * size_t(r->depth / 8);
  for (RwInt32 y = 1; y < r->height; ++y) std::memcpy(row + size_t(y) * r->stride, row, bytes);
}

void ClearDepth(RwRaster* r) {
  RwUInt8* row = RwRasterPixels(r);
  if (row == nullptr || r->depth != 32) return;
  // Depth is stored as 32-bit floats with 1.0 as the far end. The values go in through memcpy
  // because the row is addressed as bytes.
  const float far = 1.0f;
  for (RwInt32 y = 0; y < r->height; ++y, row += r->stride) {
    for (RwInt32 x = 0; x < r->width; ++x) std::memcpy(row + size_t(x) * 4, &far, 4);
  }
}

// A moved frame (or one above it) brings the world-space planes along.
void FrameSync(RwObjectHasFrame* object) {
  // The cast relies on object being the first member of RwCamera, so it must stay there.
  RwCameraFrustumPlanesUpdate(reinterpret_cast<RwCamera*>(object));
}

}  // namespace

RwCamera* RwCameraCreate() {
  if (RwHostFailCheck("RwCameraCreate")) return nullptr;
  // The block is zeroed, so the frame and both raster handles start out empty. Its size is asked
  // for at each creation and covers the plugins registered by then.
  RwCamera* c = static_cast<RwCamera*>(RwCalloc(1, Plugins().ObjectSize(), kCameraHint));
  if (c == nullptr) return nullptr;
  // Plugin constructors run before the defaults below are set, so they see a zeroed camera and
  // cannot preset these fields.
  if (!Plugins().Construct(c)) {
    RwFree(c);
    return nullptr;
  }
  c->projection = rwPERSPECTIVE;
  c->viewWindow = {1.0f, 1.0f};
  c->nearPlane = 0.05f;
  c->farPlane = 10.0f;
  c->fogPlane = 5.0f;
  c->object.sync = FrameSync;
  RwCameraFrustumPlanesUpdate(c);
  return c;
}

RwBool RwCameraDestroy(RwCamera* camera) {
  if (camera == nullptr) return FALSE;
  // The camera leaves the pass stack first, or curCamera could point at freed memory. The plugins
  // are destructed last, while the record still exists.
  PassRemove(camera);
  RwObjectHasFrameSetFrame(&camera->object, nullptr);
  Plugins().Destruct(camera);
  RwFree(camera);
  return TRUE;
}

RwCamera* RwCameraSetFrame(RwCamera* camera, RwFrame* frame) {
  if (camera == nullptr) return nullptr;
  RwObjectHasFrameSetFrame(&camera->object, frame);
  RwCameraFrustumPlanesUpdate(camera);
  return camera;
}

RwFrame* RwCameraGetFrame(const RwCamera* camera) {
  return camera ? camera->object.frame : nullptr;
}

RwCamera* RwCameraSetRaster(RwCamera* camera, RwRaster* raster) {
  if (camera == nullptr) return nullptr;
  // The camera keeps a handle, not a pointer, and the getter turns it back into a raster on each
  // call. The Z raster works the same way.
  camera->raster = RwRasterGetHandle(raster);
  return camera;
}

RwRaster* RwCameraGetRaster(const RwCamera* camera) {
  return camera ? RwRasterFromHandle(camera->raster) : nullptr;
}

RwCamera* RwCameraSetZRaster(RwCamera* camera, RwRaster* raster) {
  if (camera == nullptr) return nullptr;
  camera->zRaster = RwRasterGetHandle(raster);
  return camera;
}

RwRaster* RwCameraGetZRaster(const RwCamera* camera) {
  return camera ? RwRasterFromHandle(camera->zRaster) : nullptr;
}

RwCamera* RwCameraSetViewWindow(RwCamera* camera, const RwV2d* viewWindow) {
  // Written as !(x > 0) so that NaN is refused along with zero and negative sizes. A refused call
  // leaves the old window in place.
  if (camera == nullptr || viewWindow == nullptr || !(viewWindow->x > 0.0f) || !(viewWindow->y > 0.0f)) {
    return nullptr;
  }
  camera->viewWindow = *viewWindow;
  RwCameraFrustumPlanesUpdate(camera);
  return camera;
}

const RwV2d* RwCameraGetViewWindow(const RwCamera* camera) {
  return camera ? &camera->viewWindow : nullptr;
}

RwCamera* RwCameraSetNearClipPlane(RwCamera* camera, RwReal value) {
  // Refuses NaN too. The value is not compared with the far plane, so the two planes can be set in
  // either order.
  if (camera == nullptr || !(value > 0.0f)) return nullptr;
  camera->nearPlane = value;
  RwCameraFrustumPlanesUpdate(camera);
  return camera;
}

RwReal RwCameraGetNearClipPlane(const RwCamera* camera) {
  return camera ? camera->nearPlane : 0.0f;
}

RwCamera* RwCameraSetFarClipPlane(RwCamera* camera, RwReal value) {
  if (camera == nullptr || !(value > 0.0f)) return nullptr;
  camera->farPlane = value;
  RwCameraFrustumPlanesUpdate(camera);
  return camera;
}

RwReal RwCameraGetFarClipPlane(const RwCamera* camera) {
  return camera ? camera->farPlane : 0.0f;
}

RwCamera* RwCameraSetFogDistance(RwCamera* camera, RwReal distance) {
  if (camera == nullptr) return nullptr;
  // Any distance is accepted, and the frustum planes are not recomputed for it.
  camera->fogPlane = distance;
  return camera;
}

RwReal RwCameraGetFogDistance(const RwCamera* camera) {
  return camera ? camera->fogPlane : 0.0f;
}

RwCamera* RwCameraSetProjection(RwCamera* camera, RwCameraProjection projection) {
  if (camera == nullptr || (projection != rwPERSPECTIVE && projection != rwPARALLEL)) return nullptr;
  if (RwHostFailCheck("RwCameraSetProjection")) return nullptr;
  camera->projection = projection;
  RwCameraFrustumPlanesUpdate(camera);
  return camera;
}

RwCameraProjection RwCameraGetProjection(const RwCamera* camera) {
  return camera ? camera->projection : rwNACAMERAPROJECTION;
}

RwCamera* RwCameraBeginUpdate(RwCamera* camera) {
  if (camera == nullptr) return nullptr;
  // Beginning a camera that is already open moves it to the top instead of listing it twice. Since
  // it is removed before the limit is tested, this works even with eight passes open, while a
  // ninth camera is refused.
  PassRemove(camera);
  if (gPassCount == kMaxPasses) return nullptr;
  gPasses[gPassCount++] = camera;
  RwEngineInstance->curCamera = camera;
  RwCameraFrustumPlanesUpdate(camera);
  return camera;
}

RwCamera* RwCameraEndUpdate(RwCamera* camera) {
  if (camera == nullptr) return nullptr;
  // Passes may end in any order; the camera left on top becomes current, or none if the stack is
  // empty.
  PassRemove(camera);
  return camera;
}

void RwCameraPassesReset() {
  // Drops all open passes at once; the cameras themselves are not touched.
  gPassCount = 0;
  RwEngineInstance->curCamera = nullptr;
}

RwCamera* RwCameraGetCurrentCamera() {
  return RwEngineInstance->curCamera;
}

RwCamera* RwCameraClear(RwCamera* camera, RwRGBA* color, RwInt32 clearMode) {
  if (camera == nullptr) return nullptr;
  RwRaster* image = RwCameraGetRaster(camera);
  RwRaster* depth = RwCameraGetZRaster(camera);
  // A null colour turns off the image clear only. The camera is returned even if nothing was
  // cleared.
  if ((clearMode & rwCAMERACLEARIMAGE) && image != nullptr && color != nullptr) ClearImage(image, *color);
  if ((clearMode & rwCAMERACLEARZ) && depth != nullptr) ClearDepth(depth);
  return camera;
}

RwBool RwGameCubeCameraTextureFlush(RwRaster* raster, RwBool) {
  // No work is done: the result only tells whether a raster was given, and the second argument is
  // ignored.
  return raster != nullptr ? TRUE : FALSE;
}

RwInt32 RwCameraRegisterPlugin(RwInt32 size, RwUInt32 pluginId, RwPluginObjectConstructor construct,
                               RwPluginObjectDestructor destruct, RwPluginObjectCopy copy) {
  return Plugins().Register(size, pluginId, construct, destruct, copy);
}

RwInt32 RwCameraRegisterPluginStream(RwUInt32 pluginId, RwPluginDataChunkReadCallBack read,
                                     RwPluginDataChunkWriteCallBack write,
                                     RwPluginDataChunkGetSizeCallBack getSize) {
  return Plugins().RegisterStream(pluginId, read, write, getSize);
}

RwInt32 RwCameraGetPluginOffset(RwUInt32 pluginId) {
  return Plugins().OffsetOf(pluginId);
}

RwBool RwCameraStreamReadPlugins(RwStream* stream, RwUInt32 length, RwCamera* object) {
  // A null camera gives FALSE before the stream is touched, so none of the chunk has been
  // consumed.
  return object != nullptr && Plugins().StreamRead(stream, length, object) ? TRUE : FALSE;
}

RwUInt32 RwCameraStreamGetPluginsSize(const RwCamera* object) {
  return object ? Plugins().StreamSize(object) : 0;
}

RwBool RwCameraStreamWritePlugins(RwStream* stream, const RwCamera* object) {
  return object != nullptr && Plugins().StreamWrite(stream, object) ? TRUE : FALSE;
}

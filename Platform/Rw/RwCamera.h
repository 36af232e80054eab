// Cameras: frame, colour and depth rasters, view window, clip planes, update passes and frustum tests.
//
// View convention, shared by projection, the view matrix, picking and the frustum test: frames are
// right-handed (right x up = at); a camera looks along its at-axis with up on top, so its right axis
// points to the viewer's left. The view matrix V maps a world point X to p = X . V with
// (p.x / p.z, p.y / p.z) = (0, 0) at the top-left of the camera's raster and (1, 1) at its
// bottom-right, and p.z the depth along the at-axis. The view window (wx, wy) is the half extent of
// the view at distance 1. A parallel camera's view matrix gives (p.x, p.y) in those units directly.
#pragma once

#include "Platform/Rw/RwFrame.h"
#include "Platform/Rw/RwPluginRegistry.h"
#include "Platform/Rw/RwTypes.h"

enum RwCameraProjection { rwNACAMERAPROJECTION = 0, rwPERSPECTIVE = 1, rwPARALLEL = 2 };
enum RwCameraClearMode { rwCAMERACLEARIMAGE = 0x1, rwCAMERACLEARZ = 0x2, rwCAMERACLEARSTENCIL = 0x4 };
enum RwFrustumTestResult { rwSPHEREOUTSIDE = 0, rwSPHEREBOUNDARY = 1, rwSPHEREINSIDE = 2 };
enum RwRasterFlipMode { rwRASTERFLIPDONTWAIT = 0, rwRASTERFLIPWAITVSYNC = 1 };

// A plane {normal, distance}: the points X with normal . X = distance; the normal has unit length.
struct RwPlane {
  RwV3d normal;
  RwReal distance;
};

// The camera's six frustum planes in world space, in this order:
//   0 far, 1 near, 2 and 3 the sides towards the camera's +right and -right axes, 4 and 5 the sides
//   towards its +up and -up axes.
// Normals point out of the frustum: a world point X is inside a plane when
// normal . X - distance <= 0, so a sphere lies wholly beyond plane i when normal . centre -
// distance > radius. The planes are kept current: recomputed when a pass opens, when the view
// window, clip planes, projection or frame change, and whenever the frame (or one above it) is
// updated (RwFrameUpdateObjects). While the near plane is not before the far plane they are those
// two planes as they stand (nothing lies inside both).
enum RwFrustumPlaneIndex {
  rwFRUSTUMPLANEFAR = 0,
  rwFRUSTUMPLANENEAR = 1,
  rwFRUSTUMPLANERIGHT = 2,
  rwFRUSTUMPLANELEFT = 3,
  rwFRUSTUMPLANETOP = 4,
  rwFRUSTUMPLANEBOTTOM = 5,
};

struct RwCamera {
  RwObjectHasFrame object;
  RwCameraProjection projection;
  RwV2d viewWindow;
  RwReal nearPlane, farPlane, fogPlane;
  RwUInt32 raster, zRaster;  // raster handles
  RwMatrix viewMatrix;       // filled by RwCameraGetViewMatrix
  RwPlane frustumPlanes[6];  // world space, the order above; engine code reads them directly
};

// Perspective, no rasters, no frame, view window (1, 1), near 0.05, far 10.
RwCamera* RwCameraCreate();
// Leaves the rasters and the frame; destroying the current camera closes its pass.
RwBool RwCameraDestroy(RwCamera* camera);
RwCamera* RwCameraSetFrame(RwCamera* camera, RwFrame* frame);
RwFrame* RwCameraGetFrame(const RwCamera* camera);
// The camera keeps raster handles: a destroyed raster reads back as null.
RwCamera* RwCameraSetRaster(RwCamera* camera, RwRaster* raster);
RwRaster* RwCameraGetRaster(const RwCamera* camera);
RwCamera* RwCameraSetZRaster(RwCamera* camera, RwRaster* raster);
RwRaster* RwCameraGetZRaster(const RwCamera* camera);
RwCamera* RwCameraSetViewWindow(RwCamera* camera, const RwV2d* viewWindow);
const RwV2d* RwCameraGetViewWindow(const RwCamera* camera);
// Planes must be positive, in either order; while the near plane is not before the far plane the
// camera sees nothing (3-D drawing skips, every sphere is outside).
RwCamera* RwCameraSetNearClipPlane(RwCamera* camera, RwReal value);
RwReal RwCameraGetNearClipPlane(const RwCamera* camera);
RwCamera* RwCameraSetFarClipPlane(RwCamera* camera, RwReal value);
RwReal RwCameraGetFarClipPlane(const RwCamera* camera);
// Where linear fog starts, along the at-axis.
RwCamera* RwCameraSetFogDistance(RwCamera* camera, RwReal distance);
RwReal RwCameraGetFogDistance(const RwCamera* camera);
RwCamera* RwCameraSetProjection(RwCamera* camera, RwCameraProjection projection);
RwCameraProjection RwCameraGetProjection(const RwCamera* camera);

// Opens the camera's pass: it becomes the current camera until its end. A pass opened inside
// another (a present from inside a disc read) hands the current camera back to the outer one.
RwCamera* RwCameraBeginUpdate(RwCamera* camera);
RwCamera* RwCameraEndUpdate(RwCamera* camera);
RwCamera* RwCameraGetCurrentCamera();
// Clears only inside the camera's rasters (a view clears its rectangle alone).
RwCamera* RwCameraClear(RwCamera* camera, RwRGBA* color, RwInt32 clearMode);
RwCamera* RwCameraShowRaster(RwCamera* camera, void* dev, RwUInt32 flags);

// The view matrix of the convention above, from the frame's present world matrix. Null without a
// frame or when the frame's matrix cannot be inverted.
const RwMatrix* RwCameraGetViewMatrix(RwCamera* camera);
// Inside: wholly within all six planes; boundary: crossing one; outside: wholly beyond one.
RwFrustumTestResult RwCameraFrustumTestSphere(const RwCamera* camera, const RwSphere* sphere);
// The six world-space planes above (recomputed first); null for a null camera. Without a frame the
// camera stands at the origin looking along +z.
const RwPlane* RwCameraGetFrustumPlanes(RwCamera* camera);

// Before the first camera exists: size bytes of plugin data in every camera (RwPluginRegistry.h).
RwInt32 RwCameraRegisterPlugin(RwInt32 size, RwUInt32 pluginId, RwPluginObjectConstructor construct,
                               RwPluginObjectDestructor destruct, RwPluginObjectCopy copy);
RwInt32 RwCameraRegisterPluginStream(RwUInt32 pluginId, RwPluginDataChunkReadCallBack read,
                                     RwPluginDataChunkWriteCallBack write,
                                     RwPluginDataChunkGetSizeCallBack getSize);
RwInt32 RwCameraGetPluginOffset(RwUInt32 pluginId);
RwBool RwCameraStreamReadPlugins(RwStream* stream, RwUInt32 length, RwCamera* object);
RwUInt32 RwCameraStreamGetPluginsSize(const RwCamera* object);
RwBool RwCameraStreamWritePlugins(RwStream* stream, const RwCamera* object);

// Makes a camera-texture raster's rendered pixels current for texturing; drawing writes straight
// into the raster on the host, so there is nothing to copy.
RwBool RwGameCubeCameraTextureFlush(RwRaster* raster, RwBool mipmap);

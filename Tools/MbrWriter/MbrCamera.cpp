// Record writers of cameras and lights.
#include "Tools/MbrWriter/MbrCamera.h"

#include "Source/Common/VkeTypes.h"

// Cameras and lights both start with the identifiers and the placement, then append their own
// fields to the same record. The order of the calls is the stored layout, so moving one shifts the
// fields after it.
void MbrCameraRecord(MbrMember& m, const MbrCameraIo& io) {
  MbrBytes& r = m.Record(VKE_MODULE_ID_CAMERA).U32(io.guid).S32(io.rttiId);
  MbrSpatialWrite(r, io.spatial);
  r.Rgba(io.bgColor).S32(io.viewConfig);
  r.S32(io.viewRect.x).S32(io.viewRect.y).S32(io.viewRect.w).S32(io.viewRect.h);
  r.F32(io.aspectRatio).S32(io.fov).F32(io.zoom).S32(io.stateId).Rgba(io.fadeColor).F32(io.fadeDur);
  r.S32(io.fadeInEventId).S32(io.fadeOutEventId).S32(io.projection).S32(io.mapTargetId);
}

// The type and falloff values are stored as given, with no range check.
void MbrLightRecord(MbrMember& m, const MbrLightIo& io) {
  MbrBytes& r = m.Record(VKE_MODULE_ID_LIGHT).U32(io.guid).S32(io.rttiId);
  MbrSpatialWrite(r, io.spatial);
  r.S32(io.type).Rgba(io.color).F32(io.falloffStart).F32(io.falloffEnd);
}

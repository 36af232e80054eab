// Record writers of cameras (module 4) and lights (module 16).
#pragma once

#include <cstdint>

#include "Tools/MbrWriter/MbrSpatial.h"
#include "Tools/MbrWriter/MbrWriter.h"

// Reference indices name entries of the member's reference list; -1 (outside it) means none.
struct MbrCameraIo {
  uint32_t guid = 0;
  int32_t rttiId = -1;
  MbrSpatialIo spatial;
  RwRGBA bgColor = {0, 0, 0, 255};
  int32_t viewConfig = 0;  // 0 to 9; 9 takes viewRect as it is
  RwRect viewRect = {0, 0, 0, 0};
  float aspectRatio = 1.0f;
  int32_t fov = 90;  // degrees
  float zoom = 1.0f;
  int32_t stateId = -1;  // the bundle the fade overlay draws with
  RwRGBA fadeColor = {0, 0, 0, 0};
  float fadeDur = 1.0f;  // seconds
  int32_t fadeInEventId = -1;
  int32_t fadeOutEventId = -1;
  int32_t projection = 0;  // 1 parallel
  int32_t mapTargetId = -1;
};
// The 128-byte record.
void MbrCameraRecord(MbrMember& m, const MbrCameraIo& io);

struct MbrLightIo {
  uint32_t guid = 0;
  int32_t rttiId = -1;
  MbrSpatialIo spatial;
  int32_t type = 0;  // 0 ambient, 1 directional, 2 point
  RwRGBA color = {255, 255, 255, 255};
  float falloffStart = 0.0f;
  float falloffEnd = 0.0f;  // the radius
};
// The 80-byte record.
void MbrLightRecord(MbrMember& m, const MbrLightIo& io);

// Record writers of motions (module 21) and actors (module 1).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Tools/MbrWriter/MbrSpatial.h"
#include "Tools/MbrWriter/MbrWriter.h"

struct MbrMotionEvent {
  float time = 0.0f;
  int32_t scriptId = -1;  // reference index of the script member
};

struct MbrMotionIo {
  uint32_t guid = 0;
  int32_t rttiId = -1;
  std::string name;    // 32 characters fill the field with no terminator
  int32_t rigId = -1;  // reference index of the rig the motion was authored on
  int32_t rigNodeId = 0;
  float priority = 0.0f;
  RwV3d velocity = {0, 0, 0};
  float blendDuration = 0.0f;
  int32_t loopCount = 0;
  int32_t rigOverride = 0;
  std::vector<MbrMotionEvent> events;  // ascending time
  std::optional<int32_t> eventQty;     // unset: the number of events (a test may state another)
};

// The 80-byte record, the 8-byte events, then the animation chunk (12-byte header included).
void MbrMotionRecord(MbrMember& m, const MbrMotionIo& io, const MbrData& animationChunk);

struct MbrActorIo {
  uint32_t guid = 0;
  int32_t rttiId = -1;
  MbrSpatialIo spatial;
  int32_t stateId = -1;  // reference index of the render-state bundle
  int32_t modelId = -1;  // reference index of the model it shows
};

// The 72-byte record.
void MbrActorRecord(MbrMember& m, const MbrActorIo& io);

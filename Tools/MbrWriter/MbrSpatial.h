// The placement block every placed kind's record carries after its identifier and type reference.
#pragma once

#include <cstdint>

#include "Tools/MbrWriter/MbrWriter.h"

constexpr size_t kMbrSpatialSize = 56;

// Reference indices name entries of the member's reference list; -1 (outside it) means none.
struct MbrSpatialIo {
  int32_t parentId = -1;  // reference index of the parent member
  int32_t boneId = 0;     // 0: the parent's frame; else a node of the parent actor's hierarchy
  RwV3d pos{0.0f, 0.0f, 0.0f};
  RwV3d orient{0.0f, 0.0f, 0.0f};  // pitch, yaw, roll in degrees
  RwV3d scale{1.0f, 1.0f, 1.0f};
  int32_t bvhId = -1;  // reference index of the collision mesh
  int32_t pvsId = -1;  // reference index of the visibility set
  float pvsPriority = 0.0f;
};

// Appends the 56 big-endian bytes.
void MbrSpatialWrite(MbrBytes& b, const MbrSpatialIo& io);

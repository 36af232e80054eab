// Record writer of particle emitters (module 24).
#pragma once

#include <cstdint>

#include "Tools/MbrWriter/MbrSpatial.h"
#include "Tools/MbrWriter/MbrWriter.h"

// Reference indices name entries of the member's reference list; -1 (outside it) means none.
// Percent fields are written as given (the loader divides them by 100).
struct MbrParticleIo {
  uint32_t guid = 0;
  int32_t rttiId = -1;
  MbrSpatialIo spatial;
  int32_t stateId = -1;
  int32_t qtyTotal = 16;
  int32_t qtyActive = 16;
  float lifespan = 1.0f;
  float lifespanVary = 0.0f;
  int32_t deathspan = 1;     // 0 one-shot, 1 rebirth, 2 never die, 3 no birth
  int32_t emitAreaType = 0;  // 0 box, 1 cylinder, 2 sphere, 3 script
  int32_t emitScriptId = -1;
  RwV3d emitExtent{0.0f, 0.0f, 0.0f};
  RwV3d emitOffset{0.0f, 0.0f, 0.0f};
  int32_t emitEvolveScriptId = -1;
  int32_t emitPathId = -1;
  RwV3d emitVel{0.0f, 0.0f, 0.0f};
  int32_t emitQty = 1;
  float emitQtyVary = 0.0f;
  float emitDuration = 0.0f;
  float emitDelay = 0.0f;
  float emitDelayVary = 0.0f;
  int32_t srcBlend = 5;   // source alpha
  int32_t destBlend = 6;  // inverse source alpha
  RwRGBA clrBirth = {255, 255, 255, 255};
  RwRGBAReal clrBirthVary = {0.0f, 0.0f, 0.0f, 0.0f};
  RwRGBA clrDeath = {255, 255, 255, 255};
  RwRGBAReal clrDeathVary = {0.0f, 0.0f, 0.0f, 0.0f};
  int32_t clrEvolveScriptId = -1;
  int32_t hasMatrix = 0;
  RwV2d sizeBirth{1.0f, 1.0f};
  RwV2d sizeBirthVary{0.0f, 0.0f};
  RwV2d sizeDeath{1.0f, 1.0f};
  RwV2d sizeDeathVary{0.0f, 0.0f};
  int32_t sizeEvolveScriptId = -1;
  RwV3d velBirth{0.0f, 0.0f, 0.0f};
  RwV3d velBirthVary{0.0f, 0.0f, 0.0f};
  RwV3d velDeath{0.0f, 0.0f, 0.0f};
  RwV3d velDeathVary{0.0f, 0.0f, 0.0f};
  RwV3d sway{0.0f, 0.0f, 0.0f};
  float gravity = 0.0f;  // percent
  float angBirth = 0.0f;
  float angBirthVary = 0.0f;
  float angRotConst = 0.0f;  // percent
  float angRotVary = 0.0f;   // percent
  int32_t posEvolveScriptId = -1;
  int32_t velPathId = -1;
  int32_t followEmitter = 0;
  int32_t velInObjSpace = 0;
  int32_t mapId = 0;  // a stored 0 means no map
};
// The 352-byte record.
void MbrParticleRecord(MbrMember& m, const MbrParticleIo& io);

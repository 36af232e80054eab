// Record writer of skies (module 37): the record, its time-of-day keys and the clump chunk; and
// a generator of a sky clump of four parts (dome, stars, sun, clouds) and of textures for them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Tools/MbrWriter/MbrMap.h"
#include "Tools/MbrWriter/MbrScene.h"
#include "Tools/MbrWriter/MbrWriter.h"

struct MbrSkyKey {
  float time = 0.0f;  // fraction of the day, ascending and distinct
  RwRGBA amb = {0, 0, 0, 255};
  RwRGBA dir = {0, 0, 0, 255};
  RwRGBA sun = {0, 0, 0, 255};
  RwRGBA sky = {0, 0, 0, 255};
  RwRGBA cloud = {0, 0, 0, 255};
};

// Reference indices name entries of the member's reference list; -1 means none.
struct MbrSkyIo {
  uint32_t guid = 0;
  int32_t rttiId = -1;
  int32_t time = 0;
  int32_t lightAmbId = -1, lightDirId = -1;
  int32_t mapSunId = -1, mapCloudId = -1, mapStarId = -1;
  int32_t skyStateId = -1, sunStateId = -1, cloudStateId = -1, starStateId = -1;
  int32_t fogEnabled = 0;
  RwRGBA fogColor = {0, 0, 0, 0};
  int32_t weatherMapId = -1;
  float windDir = 0.0f;    // degrees
  float windSpeed = 0.0f;  // 0 to 6000
  int32_t weatherEffectId = -1;
  std::vector<MbrSkyKey> keys;
  std::optional<int32_t> keyQty;  // unset: the number of keys (a test may state another)
};

// The 76-byte record, the 24-byte keys field by field, then the clump chunk (header included).
void MbrSkyRecord(MbrMember& m, const MbrSkyIo& io, const MbrData& clumpChunk);

// A sky clump: atomic 0 the dome (untextured, brighter towards the horizon), 1 the star dome, 2
// the sun (a quad facing the centre from its own frame, frame 1), 3 the cloud layer (material
// effect 5, above the centre, facing down). Each textured part's texture is named after its map
// member's identifier in 4 hexadecimal digits. None of it is lit: the evolve's colours show as
// they are. An empty texture name leaves that part's material untextured.
MbrRwClump MbrSkyClump(uint32_t guidStarMap, uint32_t guidSunMap, uint32_t guidCloudMap);
// The texture name of a map member: its identifier in 4 lowercase hexadecimal digits.
std::string MbrSkyTextureName(uint32_t guidMap);
// Textures for the parts, named as the clump names them: scattered stars on black, a round sun
// fading at its rim, soft clouds whose alpha is their thickness.
MbrPiTexture MbrSkyStarTexture(uint32_t guidMap);
MbrPiTexture MbrSkySunTexture(uint32_t guidMap);
MbrPiTexture MbrSkyCloudTexture(uint32_t guidMap);

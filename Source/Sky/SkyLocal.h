// The sky record, its keys and the module's renderer side, shared by its files.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"

struct RpAtomic;
struct RpClump;
struct RpMaterial;

constexpr uint32_t SKY_IO_SIZE = 76;
constexpr uint32_t SKY_KEY_SIZE = 24;
constexpr uint32_t SKY_CHUNK_HEADER_SIZE = 12;
constexpr float SKY_WIND_SPEED_MAX = 6000.0f;
constexpr float SKY_WIND_SCALE = 2.5e-6f;  // texture widths per wind unit
constexpr float SKY_SUN_RADIUS = 400.0f;   // times the turned point (0, -100): 40000 from the centre

// One time-of-day key.
struct SkyTimeDefRec_ {
  float time;  // fraction of the day, 0 to below 1, ascending and distinct
  RwRGBA ambColor;
  RwRGBA dirColor;
  RwRGBA sunColor;
  RwRGBA skyColor;
  RwRGBA cloudColor;
};

struct SkyRec_ {
  VkeObjHdrRec_ objHdrRec;
  uint32_t skyGuidState, sunGuidState, cloudGuidState, starGuidState;
  RpClump* rwClumpPtr;
  RwFrame* rwFramePtr;  // the clump's, moved under the camera at each draw
  int32_t time;         // stored only
  // Reference indices, resolved at each use.
  int32_t guidMapSunId, guidMapStarId, guidMapCloudId, guidLightAmbId, guidLightDirId;
  int32_t guidMapWeatherId;  // 0 at load: the sky's first reference slot
  RwRGBA sunColor;           // stays zero: the evolve writes the sun material directly
  RwRGBA ambColor[4];        // not used
  RwRGBA dirColor[4];        // not used
  RpMaterial* sunMatPtr;
  RwMatrix* sunMatrixPtr;  // the modelling matrix of the sun atomic's frame
  RpAtomic* sunAtomicPtr;
  RpAtomic* starAtomicPtr;
  RwRGBA skyColor;
  RpMaterial* skyMatPtr;
  RpAtomic* skyAtomicPtr;
  RwRGBA cloudColor;
  RpMaterial* cloudMatPtr;
  RpAtomic* cloudAtomicPtr;
  RwMatrix* cloudMatrixPtr;  // the sky's own; the cloud material's texture-coordinate transform
  float windDir;             // degrees
  float windSpeed;           // 0 to 6000
  RwV3d windMove;            // the last cloud step
  SkyTimeDefRec_* timeDefArr;
  int32_t timeDefCnt;
  VkiClockTsRec ts;  // game time of the last evolve
};

SkyRec_* SkyGet(uint32_t guid);

// The two keys around a time of day and how far between them it lies (b: 0 at prev, 1 at next).
struct SkyKeyPair_ {
  int32_t prev, next;
  float a;     // time since prev, over midnight when need be
  float span;  // prev to next, likewise
  float b;
};
SkyKeyPair_ SkyKeyPairGet(const SkyTimeDefRec_* keys, int32_t cnt, float tod);
// trunc((1 - b) x prev) + trunc(b x next), kept to its low 8 bits.
uint8_t SkyChannelBlend(uint8_t prev, uint8_t next, float b);
// The game clock's time of day as a fraction of its day.
float SkyTodGet();
void SkyEvolve(SkyRec_* sky);
void SkyRender(SkyRec_* sky);

// ===================== Renderer side (SkySys.Gcn.cpp)

// The chunk after the keys: its body length when it is a clump.
bool SkySysChunkRead(RwStream* stream, uint32_t* length);
// Reads the clump of exactly `length` bytes; false when it cannot be read or has no frame (what
// was made stays on the sky for SkySysFree).
bool SkySysClumpLoad(SkyRec_* sky, RwStream* stream, uint32_t length);
// Finds the parts among the clump's atomics by their materials (the map identifiers of the star,
// sun and cloud slots; 0 names none).
void SkySysClassify(SkyRec_* sky, uint32_t guidStar, uint32_t guidSun, uint32_t guidCloud);
// The cloud matrix, then the clump.
void SkySysFree(SkyRec_* sky);
void SkySysMaterialColorSet(RpMaterial* material, RwRGBA color);
// Turned 360 x tod - 90 degrees about x, then moved to its place on the circle.
void SkySysSunMatrixSet(RwMatrix* matrix, float tod);
void SkySysCloudScroll(RwMatrix* matrix, const RwV3d* move);
// Moves the sky's frame under the current camera at height 0; nothing without one.
void SkySysCameraFollow(RwFrame* frame);
void SkySysAtomicDraw(RpAtomic* atomic);

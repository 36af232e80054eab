// The emitter record and the module's renderer side, shared by its files.
#pragma once

#include <cstdint>

#include "Source/Particle/Particle.h"
#include "Source/Transform/Transform.h"

struct RpClump;
struct RpAtomic;
struct RpMorphTarget;
struct RwTexture;

constexpr uint32_t PARTICLE_IO_SIZE = 352;

// Tank data flags and lockable properties (the tank's own values).
constexpr uint32_t PARTICLE_TANK_POSITION = 0x1;
constexpr uint32_t PARTICLE_TANK_COLOR = 0x2;
constexpr uint32_t PARTICLE_TANK_SIZE = 0x4;
constexpr uint32_t PARTICLE_TANK_MATRIX = 0x8;
constexpr uint32_t PARTICLE_TANK_ROT2D = 0x20;
constexpr uint32_t PARTICLE_TANK_UV2 = 0x80;
constexpr uint32_t PARTICLE_TANK_UV4 = 0x100;
constexpr uint32_t PARTICLE_TANK_CNS_UV2 = 0x80000;
constexpr uint32_t PARTICLE_TANK_CNS_UV4 = 0x100000;
constexpr uint32_t PARTICLE_TANK_ARRAY = 0x01000000;

enum ParticleDeathspan_ : int32_t {
  PARTICLE_DEATHSPAN_ONESHOT = 0,
  PARTICLE_DEATHSPAN_REBIRTH = 1,
  PARTICLE_DEATHSPAN_NEVER = 2,
  PARTICLE_DEATHSPAN_NOBIRTH = 3,
};

struct ParticleEmitAreaRec_ {
  int32_t type;  // 0 box, 1 cylinder, 2 sphere, 3 script
  RwV3d extent;
  RwV3d offset;
};

struct ParticleObj_ {
  VkeObjHdrRec_ objHdrRec;
  VkeTransformRec_ transformRec;  // its frame is the private clump's frame
  uint32_t guidState;
  RpClump* rwClumpPtr;
  RpAtomic* rwAtomicPtr;
  RpMorphTarget* rwMorphZeroPtr;
  VkeParticleCoreRec_* coreArr;
  VkiClockTsRec ts;
  int32_t maxQty;
  int32_t activeQty;
  uint32_t status;
  ParticleEmitAreaRec_ emitArea;
  int32_t emitScriptId;
  int32_t emitEvolveScriptId;
  int32_t emitQty;
  float emitQtyLeft;
  float emitQtyVary;
  float emitQtyTank;
  float emitDur;
  RwV3d emitVel;
  float delay;
  float delayLeft;
  float delayVary;
  int32_t oneshotEmitQty;
  int32_t oneshotKillQty;
  float lifespan;
  float lifespanVary;
  float lifespanInv;
  int32_t deathspan;
  VkeParticleClrRec_ color;
  VkeParticleClrVaryRec_ colorVary;
  VkeParticleClrRec_* colorArr;
  int32_t colorEvolveScriptId;
  int32_t particleHasMatrix;
  VkeParticleMatrixRec_ matrix;
  VkeParticleMatrixRec_ matrixVary;
  VkeParticleMatrixRec_* matrixArr;
  VkeParticleSizeRec_ size;
  VkeParticleSizeRec_ sizeVary;
  VkeParticleSizeRec_* sizeArr;
  int32_t sizeEvolveScriptId;
  VkeParticleVelRec_ vel;
  VkeParticleVelRec_ velVary;
  VkeParticleVelRec_* velArr;
  float gravity;
  RwV3d sway;
  VkeQuat_ rotation;
  int32_t rotateEmitter;
  RwV3d cullPosMin;
  RwV3d cullPosMax;
  int32_t cullEnableFlag;
  VkeParticleRot2dRec_* angRotArr;
  float angBirth;
  float angBirthVary;
  float angRotConst;
  float angRotVary;
  int32_t posEvolveScriptId;
  int32_t followEmitter;
  int32_t velInObjSpace;
  VkeParticleMapCoordsRec_ mapCoords;
  float mapCoordFps;
  int32_t mapCoordUFrames;
  int32_t mapCoordVFrames;
  int32_t guidMapId;
  int32_t blendModeSrc;
  int32_t blendModeDst;
  VkeParticleClrCb_ clrCbPtr;
  VkeParticleMatrixCb_ matrixCbPtr;
  VkeParticlePosCb_ posCbPtr;
  VkeParticleSizeCb_ sizeCbPtr;
  VkeParticleUvCb_ uvCbPtr;
  void* dataPtr;
  // The data flags chosen at load (the tank's format as asked for).
  uint32_t dataFlags;
  // Re-entry guard: scripts run by a step (sub-step, birth position, position, colour and size
  // call-outs) may evolve, draw or unload this emitter. While inStep is set an evolve or draw does
  // nothing; an unload only marks unloadPending, the step stops after the call-out that did it,
  // and the object is freed when the step ends.
  int32_t inStep;
  int32_t unloadPending;
};

// The loaded emitter of that identifier, or null (also for a member of another kind, or one whose
// unload waits for its step to end).
ParticleObj_* ParticleGet(uint32_t guid);
// Chooses the data flags and allocates the side arrays; false when an array cannot be had.
bool ParticleFlagsInit(ParticleObj_* p);
// The reference slot's script member, 0 when none.
uint32_t ParticleScriptGet(ParticleObj_* p, int32_t slot);
// The step and the draw.
void ParticleEvolve(ParticleObj_* p);
void ParticleRender(ParticleObj_* p);
// Frees the object and everything it owns.
void ParticleFree(ParticleObj_* p);
// True while the emitter may go on: not unloaded by a script the step ran.
inline bool ParticleAliveChk(const ParticleObj_* p) {
  return p->unloadPending == 0;
}

// ===================== Renderer side (ParticleSys.Gcn.cpp)

struct ParticleLockRec_ {
  uint8_t* data;  // null when the tank lacks the property
  int32_t stride;
};

// The tank atomic with its own frame and the private clump; false (nothing left) on a failure.
bool ParticleSysCreate(ParticleObj_* p);
// Blend functions, vertex alpha, constant colour (and the material's), map texture, constant
// coordinates and size, live count 0, and the draw sphere.
void ParticleSysTankSetup(ParticleObj_* p, RwTexture* texture);
void ParticleSysDestroy(ParticleObj_* p);
void ParticleSysMaterialTextureSet(ParticleObj_* p, RwTexture* texture);
void ParticleSysLock(ParticleObj_* p, uint32_t property, ParticleLockRec_* lock);
void ParticleSysUnlock(ParticleObj_* p);
int32_t ParticleSysLiveGet(const ParticleObj_* p);
void ParticleSysLiveSet(ParticleObj_* p, int32_t count);
uint32_t ParticleSysFormatGet(const ParticleObj_* p);
RwSphere ParticleSysSphereGet(const ParticleObj_* p);
void ParticleSysSphereSet(ParticleObj_* p, const RwSphere& sphere);
// The camera part of the draw: false when there is no current camera with a frame or the sphere
// lies outside it.
bool ParticleSysVisibleChk(const ParticleObj_* p);
void ParticleSysTankRender(ParticleObj_* p);

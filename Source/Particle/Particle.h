// Particle emitters: placed members that own a particle tank, evolved and drawn by scripts.
#pragma once

#include <cstdint>

#include "Platform/Rw/RwTypes.h"
#include "Source/Common/VkeTypes.h"

void VkiParticleModuleBoot();
void VkiParticleModuleQuit();
void VkiParticleModuleRegister();

// {====================================================================== per-particle records

struct VkeParticleCoreRec_ {
  // Set to 0 at birth and raised by each step's elapsed time. A particle dies once this is
  // strictly greater than the emitter's lifespan, unless the death span is never.
  float age;  // seconds
};

struct VkeParticleClrRec_ {
  RwRGBA birth;
  RwRGBA death;
};

struct VkeParticleClrVaryRec_ {
  RwRGBAReal birth;
  RwRGBAReal death;
};

// Serves both as the emitter's shared size and as one particle's own size. x and y blend
// separately from birth to death over the lifespan.
struct VkeParticleSizeRec_ {
  RwV2d birth;
  RwV2d death;
};

// The position callback multiplies these by the elapsed seconds; the matrix callback adds them
// whole at each call, so there they are distances per step.
struct VkeParticleVelRec_ {
  RwV3d birth;
  RwV3d death;
};

// A newborn gets the emitter's birth matrix in both fields; the default matrix callback reads only
// birth.
struct VkeParticleMatrixRec_ {
  RwMatrix birth;
  RwMatrix death;
};

// Running state, not a birth and death pair: the rotation callback advances angle by velocity and
// copies it to the tank.
struct VkeParticleRot2dRec_ {
  float angle;     // degrees
  float velocity;  // degrees per step
};

struct RwTexCoords;
struct VkeParticleMapCoordsUvRec_ {
  float u, v;
};
// Each set: uv0 top-left, uv1 bottom-left, uv2 top-right, uv3 bottom-right.
struct VkeParticleMapCoordsRec_ {
  VkeParticleMapCoordsUvRec_ birth[4];
  VkeParticleMapCoordsUvRec_ death[4];
};

// }======================================================================

// {====================================================================== callbacks

// Every pointer named "Cur" is the first particle's field in the tank; step by `stride` bytes.
struct VkeParticleClrCbRec_ {
  uint32_t guidParticle;
  int32_t activeCount;
  VkeParticleCoreRec_* corePtr;
  RwRGBA* clrCurPtr;
  // Emitter-wide colours, used for every particle when clrVarPtr is null.
  VkeParticleClrRec_* clrDefPtr;
  // One record per particle, indexed by slot, or null when the emitter keeps no per-particle
  // colours.
  VkeParticleClrRec_* clrVarPtr;
  int32_t stride;
  float lifespan;
  // Multiplied by age to give the blend fraction: with a lifespan of 4 s this is 0.25, and age 3
  // gives 0.75.
  float lifespanInv;
  // Passed through from the emitter for replacement callbacks; the default ones do not read it.
  void* dataPtr;
};

struct VkeParticleMatrixCbRec_ {
  uint32_t guidParticle;
  int32_t activeCount;
  VkeParticleCoreRec_* corePtr;
  RwMatrix* matrixCurPtr;
  VkeParticleMatrixRec_* matrixDefPtr;
  VkeParticleMatrixRec_* matrixVarPtr;
  VkeParticleVelRec_* velDefPtr;
  VkeParticleVelRec_* velVarPtr;
  // The bounding box starts from this point, so the sphere is defined even with no particles.
  RwV3d emitPos;
  // In and out: arrives holding the current bounds, and what the callback leaves here is stored as
  // the emitter's new bounds.
  RwSphere sphere;
  int32_t stride;
  float lifespan;
  float lifespanInv;
  void* dataPtr;
};

struct VkeParticlePosCbRec_ {
  uint32_t guidParticle;
  int32_t activeCount;
  VkeParticleCoreRec_* corePtr;
  RwV3d* posCurPtr;
  VkeParticleVelRec_* velDefPtr;
  VkeParticleVelRec_* velVarPtr;
  int32_t stride;
  float lifespan;
  float lifespanInv;
  // Seconds since the previous step, between 0 and 1; a longer or negative gap arrives as 0.
  float evolveTime;
  RwV3d emitPos;
  // A replacement callback that leaves this alone keeps the old bounds, because the record is
  // filled with them beforehand and stored back afterwards.
  RwSphere sphere;
  void* dataPtr;
};

struct VkeParticleSizeCbRec_ {
  uint32_t guidParticle;
  int32_t activeCount;
  VkeParticleCoreRec_* corePtr;
  RwV2d* sizeCurPtr;
  VkeParticleSizeRec_* sizeDefPtr;
  VkeParticleSizeRec_* sizeVarPtr;
  int32_t stride;
  float lifespan;
  float lifespanInv;
  void* dataPtr;
};

struct VkeParticleUvCbRec_ {
  uint32_t guidParticle;
  int32_t activeCount;
  VkeParticleCoreRec_* corePtr;
  int32_t fourCoords;  // 0: two coordinates per particle, 1: four
  // First of two or four consecutive coordinates for a particle, as fourCoords says; stride leads
  // to the next particle's first one.
  VkeParticleMapCoordsUvRec_* uvCurPtr;
  VkeParticleMapCoordsRec_* uvDefPtr;
  int32_t stride;
  float lifespan;
  float lifespanInv;
  // Used by the default callback only in the two-coordinate case, where fps times age picks the
  // frame; with four it blends the sets in uvDefPtr instead.
  float fps;
  int32_t uFrames;
  int32_t vFrames;
  void* dataPtr;
};

// Carries no age or lifespan, as rotation advances by a fixed amount per step. There is no entry
// for it in VkeParticleCbSetRec_: the default is called directly.
struct VkeParticleRotate2dCbRec_ {
  uint32_t guidParticle;
  int32_t activeCount;
  float* rotCurPtr;
  // Unlike the other Def pointers this is an array with one record per particle, and the callback
  // updates it.
  VkeParticleRot2dRec_* rotDefPtr;
  int32_t stride;
  void* dataPtr;
};

using VkeParticleClrCb_ = void (*)(VkeParticleClrCbRec_*);
using VkeParticleMatrixCb_ = void (*)(VkeParticleMatrixCbRec_*);
using VkeParticlePosCb_ = void (*)(VkeParticlePosCbRec_*);
using VkeParticleSizeCb_ = void (*)(VkeParticleSizeCbRec_*);
using VkeParticleUvCb_ = void (*)(VkeParticleUvCbRec_*);

struct VkeParticleCbSetRec_ {
  VkeParticleClrCb_ clrCbFuncPtr;
  VkeParticleMatrixCb_ matrixCbFuncPtr;  // ignored: the matrix step is not replaceable
  // Not called for emitters whose tank holds matrices; those take the matrix step instead.
  VkeParticlePosCb_ posCbFuncPtr;
  VkeParticleSizeCb_ sizeCbFuncPtr;
  VkeParticleUvCb_ uvCbFuncPtr;
};

// Replaces an emitter's callbacks: a null entry restores the default. For engine and game code;
// not a script global. A missing emitter or a null record changes nothing.
void VkeParticleCbSet(uint32_t guid, const VkeParticleCbSetRec_* rec);

// The default callbacks.
void ParticleCbClrEvolve(VkeParticleClrCbRec_* rec);
void ParticleCbMatrixEvolve(VkeParticleMatrixCbRec_* rec);
void ParticleCbPosEvolve(VkeParticlePosCbRec_* rec);
void ParticleCbSizeEvolve(VkeParticleSizeCbRec_* rec);
void ParticleCbUvEvolve(VkeParticleUvCbRec_* rec);
void ParticleCbRot2dEvolve(VkeParticleRotate2dCbRec_* rec);

// }======================================================================

// {====================================================================== operations

// One evolution step and one draw; nothing for a missing emitter.
void VkeParticleEvolve(uint32_t guid);
void VkeParticleRender(uint32_t guid);
void VkeParticlePvsMbrEvolve(uint32_t guid, uint32_t guidPvs, int32_t node, int32_t userData);
void VkeParticlePvsMbrRender(uint32_t guid, uint32_t guidPvs, int32_t node, int32_t userData);

void VkeParticleStatusActiveSet(uint32_t guid);
void VkeParticleStatusActiveClear(uint32_t guid);
bool VkeParticleStatusActiveCheck(uint32_t guid);
int32_t VkeParticleActiveQtyGet(uint32_t guid);
void VkeParticleActiveQtySet(uint32_t guid, int32_t qty);
int32_t VkeParticleMaxQtyGet(uint32_t guid);
int32_t VkeParticleLiveQtyGet(uint32_t guid);
float VkeParticleLifespanGet(uint32_t guid);
void VkeParticleLifespanSet(uint32_t guid, float value);
float VkeParticleLifespanVaryGet(uint32_t guid);
void VkeParticleLifespanVarySet(uint32_t guid, float value);
int32_t VkeParticleEmitQtyGet(uint32_t guid);
void VkeParticleEmitQtySet(uint32_t guid, int32_t qty);
float VkeParticleEmitQtyVaryGet(uint32_t guid);
void VkeParticleEmitQtyVarySet(uint32_t guid, float value);
float VkeParticleEmitDelayGet(uint32_t guid);
void VkeParticleEmitDelaySet(uint32_t guid, float value);
float VkeParticleEmitDelayVaryGet(uint32_t guid);
void VkeParticleEmitDelayVarySet(uint32_t guid, float value);
RwV3d* VkeParticleEmitExtentGet(uint32_t guid);
void VkeParticleEmitExtentSet(uint32_t guid, const RwV3d* v);
RwV3d* VkeParticleEmitOffsetGet(uint32_t guid);
void VkeParticleEmitOffsetSet(uint32_t guid, const RwV3d* v);
RwV3d* VkeParticleEmitVelGet(uint32_t guid);
void VkeParticleEmitVelSet(uint32_t guid, const RwV3d* v);
RwRGBA* VkeParticleColorBirthGet(uint32_t guid);
void VkeParticleColorBirthSet(uint32_t guid, const RwRGBA* c);
RwRGBA* VkeParticleColorDeathGet(uint32_t guid);
void VkeParticleColorDeathSet(uint32_t guid, const RwRGBA* c);
RwV2d* VkeParticleSizeBirthGet(uint32_t guid);
void VkeParticleSizeBirthSet(uint32_t guid, const RwV2d* s);
RwV2d* VkeParticleSizeDeathGet(uint32_t guid);
void VkeParticleSizeDeathSet(uint32_t guid, const RwV2d* s);
RwV3d* VkeParticleVelBirthGet(uint32_t guid);
void VkeParticleVelBirthSet(uint32_t guid, const RwV3d* v);
RwV3d* VkeParticleVelDeathGet(uint32_t guid);
void VkeParticleVelDeathSet(uint32_t guid, const RwV3d* v);
void VkeParticleVelInEmitterSpaceSet(uint32_t guid, bool on);
void VkeParticleEmitScriptSet(uint32_t guid, uint32_t guidScript);
void VkeParticleColorEvolveScriptSet(uint32_t guid, uint32_t guidScript);
void VkeParticleSizeEvolveScriptSet(uint32_t guid, uint32_t guidScript);
void VkeParticlePosEvolveScriptSet(uint32_t guid, uint32_t guidScript);
uint32_t VkeParticleMapGet(uint32_t guid);
void VkeParticleMapSet(uint32_t guid, uint32_t guidMap);
float VkeParticleRadiusGet(uint32_t guid);
void VkeParticleDeathSpanForeverSet(uint32_t guid);
void VkeParticleDeathSpanRebirthSet(uint32_t guid);
void VkeParticleDeathSpanNeverSet(uint32_t guid);
void VkeParticleDeathSpanNoBirthSet(uint32_t guid);

// }======================================================================

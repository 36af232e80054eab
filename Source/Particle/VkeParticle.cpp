// The emitter's script-facing operations and its 53 registrations.
#include "Source/Clock/Clock.h"
#include "Source/Map/Map.h"
#include "Source/Particle/ParticleLocal.h"
#include "Source/Script/ScriptCallIn.h"
#include "Source/World/World.h"

// Gives scripts their handle on an emitter, addressed by identifier. The operations look the
// emitter up through ParticleGet and, when there is none, do nothing or return zero, false or
// null. Many setters only store into the record, where the value waits for later use; the map
// setter and the deactivation also act on the tank at once. VkiParticleModuleRegister publishes
// the functions to the script system under their script names.
void VkeParticleEvolve(uint32_t guid) {
  ParticleObj_* p = ParticleGet(guid);
  if (p != nullptr) ParticleEvolve(p);
}

// Draws the emitter as it stands: unlike VkeParticlePvsMbrRender, it neither steps it nor syncs
// its transform first.
void VkeParticleRender(uint32_t guid) {
  ParticleObj_* p = ParticleGet(guid);
  if (p != nullptr) ParticleRender(p);
}

// Only the first argument is used; the other three let the function fit the "ggii" call form it is
// registered with.
void VkeParticlePvsMbrEvolve(uint32_t guid, uint32_t, int32_t, int32_t) {
  VkeParticleEvolve(guid);
}

// The step may unload the emitter (a script of its own), so it is looked up again after it.
void VkeParticlePvsMbrRender(uint32_t guid, uint32_t, int32_t, int32_t) {
  VkeParticleEvolve(guid);
  ParticleObj_* p = ParticleGet(guid);
  // inStep still set means the call came from a script run by this emitter's own step. The evolve
  // above then did nothing and the record is half updated, so the draw is left out.
  if (p == nullptr || p->inStep != 0) return;
  VkiTransformSync(&p->objHdrRec);
  ParticleRender(p);
}

// Starts a fresh run: the emission and delay remainders and the one-shot counters go back to zero,
// so nothing carries over from an earlier run. The settings, such as emitQty and delay, and
// activeQty are kept.
void VkeParticleStatusActiveSet(uint32_t guid) {
  ParticleObj_* p = ParticleGet(guid);
  if (p == nullptr) return;
  p->status = 1;
  // The emitter's own time stamp is taken from the object header, replacing the one left by the
  // last run.
  p->ts = p->objHdrRec.ts;
  p->emitQtyLeft = 0.0f;
  p->emitQtyTank = 0.0f;
  p->delayLeft = 0.0f;
  p->oneshotEmitQty = 0;
  p->oneshotKillQty = 0;
}

// Stops the emitter and empties the tank in one go, so particles vanish at once and do not live
// out their lifespan. The run counters are left alone because VkeParticleStatusActiveSet clears
// them on the next start.
void VkeParticleStatusActiveClear(uint32_t guid) {
  ParticleObj_* p = ParticleGet(guid);
  if (p == nullptr) return;
  p->status = 0;
  ParticleSysLiveSet(p, 0);
}

bool VkeParticleStatusActiveCheck(uint32_t guid) {
  ParticleObj_* p = ParticleGet(guid);
  return p != nullptr && p->status != 0;
}

// Reads the count kept in the record, which scripts can set. VkeParticleLiveQtyGet asks the tank
// for its own count instead, and the two can differ: deactivating zeroes the tank's count but not
// this one.
int32_t VkeParticleActiveQtyGet(uint32_t guid) {
  ParticleObj_* p = ParticleGet(guid);
  return p != nullptr ? p->activeQty : 0;
}

void VkeParticleActiveQtySet(uint32_t guid, int32_t qty) {
  ParticleObj_* p = ParticleGet(guid);
  // Capped at maxQty, the number of particles the tank was created for: with maxQty 100, a request
  // for 150 stores 100 and one for 40 stores 40.
  if (p != nullptr) p->activeQty = qty < p->maxQty ? qty : p->maxQty;
}

// There is no matching setter, because the tank's capacity is fixed when ParticleSysCreate makes
// it.
int32_t VkeParticleMaxQtyGet(uint32_t guid) {
  ParticleObj_* p = ParticleGet(guid);
  return p != nullptr ? p->maxQty : 0;
}

int32_t VkeParticleLiveQtyGet(uint32_t guid) {
  ParticleObj_* p = ParticleGet(guid);
  return p != nullptr ? ParticleSysLiveGet(p) : 0;
}

float VkeParticleLifespanGet(uint32_t guid) {
  ParticleObj_* p = ParticleGet(guid);
  return p != nullptr ? p->lifespan : 0.0f;
}

void VkeParticleLifespanSet(uint32_t guid, float value) {
  ParticleObj_* p = ParticleGet(guid);
  if (p == nullptr) return;
  p->lifespan = value;
  // The inverse is stored beside the lifespan and must change with it, so set the lifespan through
  // here. A value of 4 gives 0.25; zero or less would break the division, so it gets 100, the
  // inverse of a lifespan of 0.01.
  p->lifespanInv = value > 0.0f ? 1.0f / value : 100.0f;
}

// The simple fields: a getter giving the default for a missing emitter, a setter storing.
#define VK_PARTICLE_FIELD(Name, Type, field, stored)       \
  Type VkeParticle##Name##Get(uint32_t guid) {             \
    ParticleObj_* p = ParticleGet(guid);                   \
    return p != nullptr ? p->field : Type{};               \
  }                                                        \
  void VkeParticle##Name##Set(uint32_t guid, Type value) { \
    ParticleObj_* p = ParticleGet(guid);                   \
    if (p != nullptr) p->field = stored;                   \
  }

// EmitQtyVary is the one field here that is converted on the way in: it takes a percentage and
// stores a fraction, so 25 becomes 0.25, and its getter returns that stored 0.25. The others are
// stored as given.
VK_PARTICLE_FIELD(LifespanVary, float, lifespanVary, value)
VK_PARTICLE_FIELD(EmitQty, int32_t, emitQty, value)
VK_PARTICLE_FIELD(EmitQtyVary, float, emitQtyVary, value / 100.0f)
VK_PARTICLE_FIELD(EmitDelay, float, delay, value)
VK_PARTICLE_FIELD(EmitDelayVary, float, delayVary, value)

#undef VK_PARTICLE_FIELD

// Compound fields: the getter hands out the field itself; the setter ignores a null value.
#define VK_PARTICLE_COMPOUND(Name, Type, field)                   \
  Type* VkeParticle##Name##Get(uint32_t guid) {                   \
    ParticleObj_* p = ParticleGet(guid);                          \
    return p != nullptr ? &p->field : nullptr;                    \
  }                                                               \
  void VkeParticle##Name##Set(uint32_t guid, const Type* value) { \
    ParticleObj_* p = ParticleGet(guid);                          \
    if (p != nullptr && value != nullptr) p->field = *value;      \
  }

VK_PARTICLE_COMPOUND(EmitExtent, RwV3d, emitArea.extent)
VK_PARTICLE_COMPOUND(EmitOffset, RwV3d, emitArea.offset)
VK_PARTICLE_COMPOUND(EmitVel, RwV3d, emitVel)
VK_PARTICLE_COMPOUND(ColorBirth, RwRGBA, color.birth)
VK_PARTICLE_COMPOUND(ColorDeath, RwRGBA, color.death)
VK_PARTICLE_COMPOUND(SizeBirth, RwV2d, size.birth)
VK_PARTICLE_COMPOUND(SizeDeath, RwV2d, size.death)
VK_PARTICLE_COMPOUND(VelBirth, RwV3d, vel.birth)
VK_PARTICLE_COMPOUND(VelDeath, RwV3d, vel.death)

#undef VK_PARTICLE_COMPOUND

void VkeParticleVelInEmitterSpaceSet(uint32_t guid, bool on) {
  ParticleObj_* p = ParticleGet(guid);
  if (p != nullptr) p->velInObjSpace = on ? 1 : 0;
}

namespace {

// The member pointer picks which script field of the record to use, so one function serves the
// four script setters. That field holds a reference slot, not the script's identifier; the
// identifier is set through the world member's references, and ParticleScriptGet takes such a slot
// to find the script again.
void ScriptSlotSet(uint32_t guid, int32_t ParticleObj_::*slot, uint32_t guidScript) {
  ParticleObj_* p = ParticleGet(guid);
  if (p != nullptr) VkiWorldMbrRefGuidSet(&p->objHdrRec, p->*slot, guidScript);
}

void DeathspanSet(uint32_t guid, int32_t deathspan) {
  ParticleObj_* p = ParticleGet(guid);
  if (p != nullptr) p->deathspan = deathspan;
}

}  // namespace

// Changes only the script reference. The emit area's type is untouched, so this does not switch an
// emitter to the script type (3) by itself.
void VkeParticleEmitScriptSet(uint32_t guid, uint32_t guidScript) {
  ScriptSlotSet(guid, &ParticleObj_::emitScriptId, guidScript);
}

void VkeParticleColorEvolveScriptSet(uint32_t guid, uint32_t guidScript) {
  ScriptSlotSet(guid, &ParticleObj_::colorEvolveScriptId, guidScript);
}

void VkeParticleSizeEvolveScriptSet(uint32_t guid, uint32_t guidScript) {
  ScriptSlotSet(guid, &ParticleObj_::sizeEvolveScriptId, guidScript);
}

void VkeParticlePosEvolveScriptSet(uint32_t guid, uint32_t guidScript) {
  ScriptSlotSet(guid, &ParticleObj_::posEvolveScriptId, guidScript);
}

uint32_t VkeParticleMapGet(uint32_t guid) {
  ParticleObj_* p = ParticleGet(guid);
  // guidMapId is a reference slot despite its name, so the map's identifier has to be looked up
  // through the object header.
  return p != nullptr ? VkiWorldMbrRefGuidGet(&p->objHdrRec, p->guidMapId) : 0;
}

// A map that is not loaded leaves a frame count of 0; the texture-coordinate step counts it as 1.
void VkeParticleMapSet(uint32_t guid, uint32_t guidMap) {
  ParticleObj_* p = ParticleGet(guid);
  if (p == nullptr) return;
  VkiWorldMbrRefGuidSet(&p->objHdrRec, p->guidMapId, guidMap);
  // Only the V frame count follows the new map; mapCoordUFrames keeps its value.
  p->mapCoordVFrames = VkeMapFrameQtyGet(guidMap);
  p->mapCoordFps = static_cast<float>(VkeMapFpsGet(guidMap));
  // The material changes right away, without waiting for a step, and whatever texture the lookup
  // returns is passed on, null included.
  ParticleSysMaterialTextureSet(p, VkiMapTextureGet(guidMap));
}

// The radius is that of the sphere ParticleSysVisibleChk tests, so it is 500 after
// ParticleSysTankSetup until ParticleSysSphereSet stores another.
float VkeParticleRadiusGet(uint32_t guid) {
  ParticleObj_* p = ParticleGet(guid);
  return p != nullptr ? ParticleSysSphereGet(p).radius : 0.0f;
}

// Stores the one-shot value, 0. PARTICLE_DEATHSPAN_NEVER is a separate setting with its own setter
// below.
void VkeParticleDeathSpanForeverSet(uint32_t guid) {
  DeathspanSet(guid, PARTICLE_DEATHSPAN_ONESHOT);
}

void VkeParticleDeathSpanRebirthSet(uint32_t guid) {
  DeathspanSet(guid, PARTICLE_DEATHSPAN_REBIRTH);
}

void VkeParticleDeathSpanNeverSet(uint32_t guid) {
  DeathspanSet(guid, PARTICLE_DEATHSPAN_NEVER);
}

void VkeParticleDeathSpanNoBirthSet(uint32_t guid) {
  DeathspanSet(guid, PARTICLE_DEATHSPAN_NOBIRTH);
}

// The last string describes the call and must agree with the C++ signature: arguments first, then
// the result after ">". Here g is an identifier, i an integer, f a float, ? a bool, v an RwV3d, p
// an RwV2d and c an RwRGBA. So "gf" takes an identifier and a float, and "g>f" takes an identifier
// and returns a float.
void VkiParticleModuleRegister() {
  VkiScriptCallInReg(VkeParticleEvolve, "VkgParticleEvolve", "g");
  VkiScriptCallInReg(VkeParticleRender, "VkgParticleRender", "g");
  VkiScriptCallInReg(VkeParticlePvsMbrEvolve, "VkgParticlePvsMbrEvolve", "ggii");
  VkiScriptCallInReg(VkeParticlePvsMbrRender, "VkgParticlePvsMbrRender", "ggii");
  VkiScriptCallInReg(VkeParticleStatusActiveSet, "VkgParticleStatusActiveSet", "g");
  VkiScriptCallInReg(VkeParticleStatusActiveClear, "VkgParticleStatusActiveClear", "g");
  VkiScriptCallInReg(VkeParticleStatusActiveCheck, "VkgParticleStatusActiveCheck", "g>?");
  VkiScriptCallInReg(VkeParticleActiveQtyGet, "VkgParticleActiveQtyGet", "g>i");
  VkiScriptCallInReg(VkeParticleActiveQtySet, "VkgParticleActiveQtySet", "gi");
  VkiScriptCallInReg(VkeParticleMaxQtyGet, "VkgParticleMaxQtyGet", "g>i");
  VkiScriptCallInReg(VkeParticleLiveQtyGet, "VkgParticleLiveQtyGet", "g>i");
  VkiScriptCallInReg(VkeParticleLifespanGet, "VkgParticleLifespanGet", "g>f");
  VkiScriptCallInReg(VkeParticleLifespanSet, "VkgParticleLifespanSet", "gf");
  // This function and the other plain field accessors come from the VK_PARTICLE_FIELD macro, so a
  // search for their full names finds no definition.
  VkiScriptCallInReg(VkeParticleLifespanVaryGet, "VkgParticleLifespanVaryGet", "g>f");
  VkiScriptCallInReg(VkeParticleLifespanVarySet, "VkgParticleLifespanVarySet", "gf");
  VkiScriptCallInReg(VkeParticleEmitQtyGet, "VkgParticleEmitQtyGet", "g>i");
  VkiScriptCallInReg(VkeParticleEmitQtySet, "VkgParticleEmitQtySet", "gi");
  VkiScriptCallInReg(VkeParticleEmitQtyVaryGet, "VkgParticleEmitQtyVaryGet", "g>f");
  VkiScriptCallInReg(VkeParticleEmitQtyVarySet, "VkgParticleEmitQtyVarySet", "gf");
  VkiScriptCallInReg(VkeParticleEmitDelayGet, "VkgParticleEmitDelayGet", "g>f");
  VkiScriptCallInReg(VkeParticleEmitDelaySet, "VkgParticleEmitDelaySet", "gf");
  VkiScriptCallInReg(VkeParticleEmitDelayVaryGet, "VkgParticleEmitDelayVaryGet", "g>f");
  VkiScriptCallInReg(VkeParticleEmitDelayVarySet, "VkgParticleEmitDelayVarySet", "gf");
  // The v, c and p getters return a pointer into the emitter's record, not a copy. It sees later
  // changes and must not be used once the emitter is freed.
  VkiScriptCallInReg(VkeParticleEmitExtentGet, "VkgParticleEmitExtentGet", "g>v");
  VkiScriptCallInReg(VkeParticleEmitExtentSet, "VkgParticleEmitExtentSet", "gv");
  VkiScriptCallInReg(VkeParticleEmitOffsetGet, "VkgParticleEmitOffsetGet", "g>v");
  VkiScriptCallInReg(VkeParticleEmitOffsetSet, "VkgParticleEmitOffsetSet", "gv");
  VkiScriptCallInReg(VkeParticleEmitVelGet, "VkgParticleEmitVelGet", "g>v");
  VkiScriptCallInReg(VkeParticleEmitVelSet, "VkgParticleEmitVelSet", "gv");
  VkiScriptCallInReg(VkeParticleColorBirthGet, "VkgParticleColorBirthGet", "g>c");
  VkiScriptCallInReg(VkeParticleColorBirthSet, "VkgParticleColorBirthSet", "gc");
  VkiScriptCallInReg(VkeParticleColorDeathGet, "VkgParticleColorDeathGet", "g>c");
  VkiScriptCallInReg(VkeParticleColorDeathSet, "VkgParticleColorDeathSet", "gc");
  VkiScriptCallInReg(VkeParticleSizeBirthGet, "VkgParticleSizeBirthGet", "g>p");
  VkiScriptCallInReg(VkeParticleSizeBirthSet, "VkgParticleSizeBirthSet", "gp");
  VkiScriptCallInReg(VkeParticleSizeDeathGet, "VkgParticleSizeDeathGet", "g>p");
  VkiScriptCallInReg(VkeParticleSizeDeathSet, "VkgParticleSizeDeathSet", "gp");
  VkiScriptCallInReg(VkeParticleVelBirthGet, "VkgParticleVelBirthGet", "g>v");
  VkiScriptCallInReg(VkeParticleVelBirthSet, "VkgParticleVelBirthSet", "gv");
  VkiScriptCallInReg(VkeParticleVelDeathGet, "VkgParticleVelDeathGet", "g>v");
  VkiScriptCallInReg(VkeParticleVelDeathSet, "VkgParticleVelDeathSet", "gv");
  VkiScriptCallInReg(VkeParticleVelInEmitterSpaceSet, "VkgParticleVelInEmitterSpaceSet", "g?");
  VkiScriptCallInReg(VkeParticleEmitScriptSet, "VkgParticleEmitScriptSet", "gg");
  VkiScriptCallInReg(VkeParticleColorEvolveScriptSet, "VkgParticleColorEvolveScriptSet", "gg");
  VkiScriptCallInReg(VkeParticleSizeEvolveScriptSet, "VkgParticleSizeEvolveScriptSet", "gg");
  VkiScriptCallInReg(VkeParticlePosEvolveScriptSet, "VkgParticlePosEvolveScriptSet", "gg");
  VkiScriptCallInReg(VkeParticleMapGet, "VkgParticleMapGet", "g>g");
  VkiScriptCallInReg(VkeParticleMapSet, "VkgParticleMapSet", "gg");
  VkiScriptCallInReg(VkeParticleRadiusGet, "VkgParticleRadiusGet", "g>f");
  VkiScriptCallInReg(VkeParticleDeathSpanForeverSet, "VkgParticleDeathSpanForeverSet", "g");
  VkiScriptCallInReg(VkeParticleDeathSpanRebirthSet, "VkgParticleDeathSpanRebirthSet", "g");
  VkiScriptCallInReg(VkeParticleDeathSpanNeverSet, "VkgParticleDeathSpanNeverSet", "g");
  VkiScriptCallInReg(VkeParticleDeathSpanNoBirthSet, "VkgParticleDeathSpanNoBirthSet", "g");
}

// Record writer of particle emitters.
#include "Tools/MbrWriter/MbrParticle.h"

#include "Source/Common/VkeTypes.h"

namespace {

// Writes a particle emitter as one record: the identifiers, the spatial part, then the emitter's
// own fields. The fields carry no tags or lengths, so their position alone tells a reader which
// value is which, and a call moved or dropped here shifts all that follow. The helpers spell out
// vectors and real colours as plain floats.
void RgbaReal(MbrBytes& r, const RwRGBAReal& c) {
  r.F32(c.red).F32(c.green).F32(c.blue).F32(c.alpha);
}

void V3(MbrBytes& r, const RwV3d& v) {
  r.F32(v.x).F32(v.y).F32(v.z);
}

void V2(MbrBytes& r, const RwV2d& v) {
  r.F32(v.x).F32(v.y);
}

}  // namespace

void MbrParticleRecord(MbrMember& m, const MbrParticleIo& io) {
  MbrBytes& r = m.Record(VKE_MODULE_ID_PARTICLE).U32(io.guid).S32(io.rttiId);
  MbrSpatialWrite(r, io.spatial);
  r.S32(io.stateId).S32(io.qtyTotal).S32(io.qtyActive).F32(io.lifespan).F32(io.lifespanVary);
  r.S32(io.deathspan).S32(io.emitAreaType).S32(io.emitScriptId);
  V3(r, io.emitExtent);
  V3(r, io.emitOffset);
  r.S32(io.emitEvolveScriptId).S32(io.emitPathId);
  V3(r, io.emitVel);
  r.S32(io.emitQty).F32(io.emitQtyVary).F32(io.emitDuration).F32(io.emitDelay).F32(io.emitDelayVary);
  // The birth and death colours go through Rgba, but their variations are four floats each, so the
  // two kinds cannot share a helper.
  r.S32(io.srcBlend).S32(io.destBlend).Rgba(io.clrBirth);
  RgbaReal(r, io.clrBirthVary);
  r.Rgba(io.clrDeath);
  RgbaReal(r, io.clrDeathVary);
  r.S32(io.clrEvolveScriptId).S32(io.hasMatrix);
  V2(r, io.sizeBirth);
  V2(r, io.sizeBirthVary);
  V2(r, io.sizeDeath);
  V2(r, io.sizeDeathVary);
  r.S32(io.sizeEvolveScriptId);
  V3(r, io.velBirth);
  V3(r, io.velBirthVary);
  V3(r, io.velDeath);
  V3(r, io.velDeathVary);
  V3(r, io.sway);
  r.F32(io.gravity).F32(io.angBirth).F32(io.angBirthVary).F32(io.angRotConst).F32(io.angRotVary);
  r.S32(io.posEvolveScriptId).S32(io.velPathId).S32(io.followEmitter).S32(io.velInObjSpace).S32(io.mapId);
}

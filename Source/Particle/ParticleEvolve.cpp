// One evolution step of an emitter: ageing and deaths, bursts and their backlog, the emitter's
// sub-steps, births in the birth area, then the per-particle callbacks; and the draw.
#include <cstring>

#include "Base/Saturate.h"
#include "Source/Clock/Clock.h"
#include "Source/Num/Num.h"
#include "Source/Particle/ParticleLocal.h"
#include "Source/Quat/Quat.h"
#include "Source/RenderState/RenderState.h"
#include "Source/Script/ScriptCallOut.h"
#include "Source/Shell/Shell.h"
#include "Source/V3d/V3d.h"

namespace {

// Steps by bytes, not by sizeof(T), since a particle's other fields can lie between two values of
// the same property. Widening to intptr_t keeps stride times i from overflowing 32 bits on 64-bit
// targets.
template <typename T>
T* At(T* first, int32_t stride, int32_t i) {
  return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(first) + static_cast<intptr_t>(stride) * i);
}

// t is not clamped: 0 gives b, 1 gives d, and a particle older than its lifespan continues past d.
float Lerp(float b, float d, float t) {
  return b + (d - b) * t;
}

struct Box {
  RwV3d min, max;
  explicit Box(const RwV3d& p) : min(p), max(p) {}
  void Add(const RwV3d& p) {
    if (p.x < min.x) min.x = p.x;
    if (p.y < min.y) min.y = p.y;
    if (p.z < min.z) min.z = p.z;
    if (p.x > max.x) max.x = p.x;
    if (p.y > max.y) max.y = p.y;
    if (p.z > max.z) max.z = p.z;
  }
  // The centre is the box's middle and the radius its largest half side: sides of 2, 4 and 6 give
  // a radius of 3.
  RwSphere Sphere() const {
    const RwV3d h = {0.5f * (max.x - min.x), 0.5f * (max.y - min.y), 0.5f * (max.z - min.z)};
    float r = h.x;
    if (h.y > r) r = h.y;
    if (h.z > r) r = h.z;
    return {{min.x + h.x, min.y + h.y, min.z + h.z}, r};
  }
};

// Still the same loaded emitter after a call-out that may have unloaded it.
bool Same(const ParticleObj_* p, uint32_t guid) {
  return ParticleGet(guid) == p;
}

void SubStepScript(ParticleObj_* p, float timestep) {
  const uint32_t script = ParticleScriptGet(p, p->emitEvolveScriptId);
  if (script != 0) VkiScriptCallOut(script, 0, "gf", p->objHdrRec.guidObj, timestep);
}

RwV3d Turned(RwV3d v, const VkeQuat_& q) {
  VkeV3dVectQuatRot(&v, &q);
  return v;
}

// The birth position of slot n; false when the birth script unloaded the emitter.
bool BirthPos(ParticleObj_* p, int32_t n, const RwV3d& e, RwV3d* pos) {
  const RwV3d& x = p->emitArea.extent;
  switch (p->emitArea.type) {
    case 0: {
      // A box centred on e, scaled and turned with the emitter: extent 4, scale 2 and a draw of
      // 0.75 give an offset of 2 before the turn.
      const RwV3d& s = p->transformRec.scale;
      RwV3d d;
      d.x = s.x * x.x * (VkeNumRandRealGet() - 0.5f);
      d.y = s.y * x.y * (VkeNumRandRealGet() - 0.5f);
      d.z = s.z * x.z * (VkeNumRandRealGet() - 0.5f);
      d = Turned(d, p->transformRec.orientWs);
      *pos = {e.x + d.x, e.y + d.y, e.z + d.z};
      if (p->cullEnableFlag != 0 && pos->x > p->cullPosMin.x && pos->x < p->cullPosMax.x &&
          pos->z > p->cullPosMin.z && pos->z < p->cullPosMax.z) {
        *pos = {0.0f, 0.0f, 0.0f};
        // A culled birth still takes its slot. Starting at the full lifespan, it dies on the next
        // step that has any elapsed time, unless the death span is never.
        p->coreArr[n].age = p->lifespan;
      }
      return true;
    }
    case 1:
      pos->x = e.x + x.x * (VkeNumRandRealGet() - 0.5f);
      pos->y = e.y + x.y * (VkeNumRandRealGet() - 0.5f);
      pos->z = e.z + x.z * (VkeNumRandRealGet() - 0.5f);
      return true;
    case 2: {
      // Each axis is weighted by its share of the total extent: 5, 4 and 0.9 give k = 0.1 and, for
      // draws from 0 to 1, full spreads of 2.5, 1.6 and 0.081. The added 0.1 keeps a zero extent
      // from dividing by zero.
      const float k = 1.0f / (x.x + x.y + x.z + 0.1f);
      pos->x = e.x + x.x * (x.x * k * VkeNumRandRealGet() - 0.5f * x.x * k);
      pos->y = e.y + x.y * (x.y * k * VkeNumRandRealGet() - 0.5f * x.y * k);
      pos->z = e.z + x.z * (x.z * k * VkeNumRandRealGet() - 0.5f * x.z * k);
      return true;
    }
    case 3: {
      RwV3d offset = {0.0f, 0.0f, 0.0f};
      const uint32_t script = ParticleScriptGet(p, p->emitScriptId);
      const uint32_t guid = p->objHdrRec.guidObj;
      if (script != 0) {
        VkiScriptCallOut(script, 3, "gi>v", guid, n, &offset);
        if (!Same(p, guid)) return false;
      }
      offset = Turned(offset, p->transformRec.orientWs);
      *pos = {e.x + offset.x, e.y + offset.y, e.z + offset.z};
      return true;
    }
    default:
      // Emit checks the type itself, so the unset pos is not written to the tank and the slot
      // keeps its old contents.
      return true;  // no position written
  }
}

// Gives slot n its own copies of the emitter's settings. An array may be null; the colour, size,
// velocity and matrix callbacks then read the emitter-wide record.
void SideRecordsBirth(ParticleObj_* p, int32_t n) {
  if (p->colorArr != nullptr) p->colorArr[n] = p->color;
  if (p->matrixArr != nullptr) {
    p->matrixArr[n] = {p->matrix.birth, p->matrix.birth};
  } else if (p->sizeArr != nullptr) {
    float* out[4] = {&p->sizeArr[n].birth.x, &p->sizeArr[n].birth.y, &p->sizeArr[n].death.x,
                     &p->sizeArr[n].death.y};
    const float s[4] = {p->size.birth.x, p->size.birth.y, p->size.death.x, p->size.death.y};
    const float v[4] = {p->sizeVary.birth.x, p->sizeVary.birth.y, p->sizeVary.death.x, p->sizeVary.death.y};
    // The vary size is the far end of the range, not an amount: size 2, vary 1 and a draw of 0.25
    // give 1.75. Each component has its own draw.
    for (int k = 0; k < 4; ++k) *out[k] = s[k] - (s[k] - v[k]) * VkeNumRandRealGet();
  }
  if (p->velArr != nullptr) {
    VkeParticleVelRec_& r = p->velArr[n];
    const VkeParticleVelRec_& w = p->vel;
    const VkeParticleVelRec_& v = p->velVary;
    // Here vary is an amount taken off: velocity 3, vary 2 and a draw of 0.5 give 2.
    r.birth.x = w.birth.x - v.birth.x * VkeNumRandRealGet();
    r.birth.y = w.birth.y - v.birth.y * VkeNumRandRealGet();
    r.birth.z = w.birth.z - v.birth.z * VkeNumRandRealGet();
    r.death.x = w.death.x - v.death.x * VkeNumRandRealGet();
    r.death.y = w.death.y - v.death.y * VkeNumRandRealGet();
    r.death.z = w.death.z - v.death.z * VkeNumRandRealGet();
    // Sway counts only as zero or not. Birth and death flip together, so the blend between them
    // keeps its shape and is only mirrored.
    if (p->sway.x != 0.0f && VkeNumRandRealGet() - 0.5f < 0.0f)
      r.birth.x = -r.birth.x, r.death.x = -r.death.x;
    if (p->sway.y != 0.0f && VkeNumRandRealGet() - 0.5f < 0.0f)
      r.birth.y = -r.birth.y, r.death.y = -r.death.y;
    if (p->sway.z != 0.0f && VkeNumRandRealGet() - 0.5f < 0.0f)
      r.birth.z = -r.birth.z, r.death.z = -r.death.z;
    if (p->velInObjSpace != 0) {
      r.birth = Turned(r.birth, p->transformRec.orientWs);
      r.death = Turned(r.death, p->transformRec.orientWs);
    }
  }
  if (p->angRotArr != nullptr) {
    p->angRotArr[n].angle = p->angBirth + p->angBirthVary * VkeNumRandRealGet();
    p->angRotArr[n].velocity = p->angRotConst + p->angRotVary * VkeNumRandRealGet();
  }
}

// The last particle into slot i: its age, tank position and side records. In matrix mode its tank
// matrix moves too, so a particle keeps its place when another dies.
void Remove(ParticleObj_* p, const ParticleLockRec_& birthLock, int32_t i, int32_t last) {
  // Overwrites slot i and leaves slot last as it was; the caller lowers the count. Age and side
  // records must move together, since all are indexed by the same slot.
  p->coreArr[i] = p->coreArr[last];
  if (birthLock.data != nullptr) {
    const size_t size = p->matrixArr != nullptr ? sizeof(RwMatrix) : sizeof(RwV3d);
    std::memmove(birthLock.data + static_cast<size_t>(birthLock.stride) * static_cast<size_t>(i),
                 birthLock.data + static_cast<size_t>(birthLock.stride) * static_cast<size_t>(last), size);
  }
  if (p->colorArr != nullptr) p->colorArr[i] = p->colorArr[last];
  if (p->matrixArr != nullptr)
    p->matrixArr[i] = p->matrixArr[last];
  else if (p->sizeArr != nullptr)
    p->sizeArr[i] = p->sizeArr[last];
  if (p->velArr != nullptr) p->velArr[i] = p->velArr[last];
  if (p->angRotArr != nullptr) p->angRotArr[i] = p->angRotArr[last];
}

// Where births write: the position property, or in matrix mode the matrices, whose position row a
// newborn takes from the birth area.
void BirthLock(ParticleObj_* p, ParticleLockRec_* lock) {
  ParticleSysLock(
      p, p->matrixArr != nullptr || p->particleHasMatrix != 0 ? PARTICLE_TANK_MATRIX : PARTICLE_TANK_POSITION,
      lock);
}

void BirthPosWrite(ParticleObj_* p, const ParticleLockRec_& lock, int32_t n, const RwV3d& pos) {
  if (lock.data == nullptr) return;
  uint8_t* at = lock.data + static_cast<size_t>(lock.stride) * static_cast<size_t>(n);
  if (p->particleHasMatrix != 0) {
    RwMatrix* m = reinterpret_cast<RwMatrix*>(at);
    // Only the position row is set here; the default matrix callback fills right and up later in
    // the step.
    m->pos = pos;
  } else {
    std::memcpy(at, &pos, sizeof pos);
  }
}

// Steps 1 to 13: false when the step ends there.
bool Emit(ParticleObj_* p, float* evolveTimeOut) {
  VkeObjHdrRec_* hdr = &p->objHdrRec;
  const uint32_t guid = hdr->guidObj;
  VkiClockGameTsObjSet(hdr);
  // An inactive emitter returns before p->ts is updated, so the first active step can see a long
  // gap, which the limit below turns into 0.
  if (p->status == 0) return false;
  float evolveTime = VkiClockTsToSecsFloat(VkiClockTsMathSub(&hdr->ts, &p->ts));
  p->ts = hdr->ts;
  // A long gap is dropped, not cut to 1: after 1.5 s nothing ages in this step, and because p->ts
  // is already updated the next step measures normally.
  if (evolveTime > 1.0f || evolveTime < 0.0f) evolveTime = 0.0f;
  *evolveTimeOut = evolveTime;
  int32_t n = ParticleSysLiveGet(p);
  if (p->maxQty < n) {
    VkeShellShutdown();
    return false;
  }
  ParticleLockRec_ lock;
  BirthLock(p, &lock);
  // No increment here: after Remove, slot i holds a particle not yet aged in this step, and the
  // next pass ages it.
  for (int32_t i = 0; i < n;) {
    p->coreArr[i].age += evolveTime;
    if (p->deathspan == PARTICLE_DEATHSPAN_NEVER || !(p->coreArr[i].age > p->lifespan)) {
      ++i;
      continue;
    }
    if (p->deathspan == PARTICLE_DEATHSPAN_ONESHOT) {
      // Deaths are counted until one is left: with activeQty 3 the first two are counted and
      // removed, and the third switches the emitter off.
      if (p->oneshotKillQty < p->activeQty - 1) {
        ++p->oneshotKillQty;
      } else {
        p->status = 0;
        ParticleSysLiveSet(p, 0);
        ParticleSysUnlock(p);
        return false;
      }
    }
    if (i >= n - 1) {
      --n;
      ParticleSysLiveSet(p, n);
      break;
    }
    Remove(p, lock, i, n - 1);
    --n;
  }
  // Two tests in sequence: a burst may start in the same step the last one's payment ends, and
  // with a delay of 0 one starts at every step.
  if (p->emitQtyLeft < 1.0f) p->delayLeft -= evolveTime;
  // emitQtyLeft is what the burst still owes. The delay runs only when less than 1 is owed, and a
  // full emitter holds the next burst back until its count falls below activeQty.
  if (p->delayLeft <= 0.0f && n < p->activeQty) {
    p->emitQtyLeft += static_cast<float>(p->emitQty);
    p->delayLeft = p->delay;
  }
  // emitQtyTank is what may be born now, refilled only when below 1. With emitQty 10 over 2 s, a
  // step of 0.1 s adds 0.5, so about one birth every second step; with no duration the whole
  // backlog is released at once.
  if (p->emitQtyTank < 1.0f && p->emitQtyLeft >= 1.0f) {
    if (p->emitDur > 0.0f)
      p->emitQtyTank += evolveTime * static_cast<float>(p->emitQty) / p->emitDur;
    else
      p->emitQtyTank += p->emitQtyLeft;
  }
  float timestep;
  RwV3d d;
  if (p->emitQtyTank >= 1.0f) {
    // Splits the step among the births so that they spread along the emitter's path: 0.1 s with
    // 4.3 due gives 4 sub-steps of 0.025 s. The move itself is made in the birth loop.
    timestep = evolveTime / VkeNumRealWholeGet(p->emitQtyTank);
    d = {p->emitVel.x * timestep, p->emitVel.y * timestep, p->emitVel.z * timestep};
  } else {
    // No birth is due, so the emitter makes its single move here. A fraction left in the tank
    // shortens it: 0.25 with a step of 0.1 s leaves 0.075 s.
    timestep = p->emitQtyTank > 0.0f ? evolveTime * (1.0f - p->emitQtyTank) : evolveTime;
    d = {p->emitVel.x * timestep, p->emitVel.y * timestep, p->emitVel.z * timestep};
    VkiTransformPosOsChg(hdr, &d);
    SubStepScript(p, timestep);
    // The object outlives its unloading until ParticleEvolve frees it, so unlocking through p is
    // still valid.
    if (!Same(p, guid)) {
      ParticleSysUnlock(p);
      return false;
    }
  }
  if (static_cast<float>(p->maxQty) < p->emitQtyTank) {
    VkeShellShutdown();
    ParticleSysUnlock(p);  // not left locked while the loop winds down
    return false;
  }
  if (p->matrixArr != nullptr) {
    // Refreshed before the births, because SideRecordsBirth copies matrix.birth to each newborn.
    p->matrix.birth = *VkeQuatConvertToMatrix(&p->transformRec.orientWs);
    p->matrix.death = p->matrix.birth;
  }
  // n is captured by reference, so the loop below sees each birth counted; the tank, limits and
  // death span are read anew too, as a script may change them.
  const auto canBirth = [p, &n] {
    return p->emitQtyTank >= 1.0f && n < p->activeQty && n < p->maxQty &&
           p->deathspan != PARTICLE_DEATHSPAN_NOBIRTH;
  };
  if (canBirth()) {
    ParticleSysUnlock(p);
    // The count is raised with the tank unlocked and the lock taken again, so births write through
    // a lock made for the higher count. The 64-bit sum cannot overflow before it is capped at
    // maxQty.
    const int64_t raised = static_cast<int64_t>(n) + VkSatS32(p->emitQtyTank);
    ParticleSysLiveSet(p, raised < p->maxQty ? static_cast<int32_t>(raised) : p->maxQty);
    BirthLock(p, &lock);
  }
  while (canBirth()) {
    // One-shot births are counted apart from the live count, so slots freed by deaths are not
    // filled again once activeQty particles have been born.
    if (p->deathspan == PARTICLE_DEATHSPAN_ONESHOT) {
      if (p->oneshotEmitQty >= p->activeQty) break;
      ++p->oneshotEmitQty;
    }
    // Move, then script, then read the position: the newborn starts where the emitter stands after
    // both.
    VkiTransformPosOsChg(hdr, &d);
    SubStepScript(p, timestep);
    if (!Same(p, guid)) {
      ParticleSysUnlock(p);
      return false;
    }
    // Must come before BirthPos, which may set the age to the lifespan to cull the newborn.
    p->coreArr[n].age = 0.0f;
    const RwV3d e = *VkiTransformPosWsGet(hdr);
    RwV3d pos;
    const bool writes = p->emitArea.type >= 0 && p->emitArea.type <= 3;
    if (!BirthPos(p, n, e, &pos)) {
      ParticleSysUnlock(p);
      return false;
    }
    if (writes) BirthPosWrite(p, lock, n, pos);
    SideRecordsBirth(p, n);
    p->emitQtyLeft -= 1.0f;
    p->emitQtyTank -= 1.0f;
    ++n;
  }
  // Brings the count raised before the loop down to the births really made; activeQty or the
  // one-shot limit can end the loop early.
  ParticleSysLiveSet(p, n);
  ParticleSysUnlock(p);
  return true;
}

RwV3d EmitPos(const ParticleObj_* p) {
  return p->transformRec.rwMatrixPtr != nullptr ? p->transformRec.rwMatrixPtr->pos : p->transformRec.posWs;
}

// Step 14: false when a callback's script unloaded the emitter.
bool Properties(ParticleObj_* p, float evolveTime) {
  const uint32_t guid = p->objHdrRec.guidObj;
  const uint32_t format = ParticleSysFormatGet(p);
  const int32_t n = ParticleSysLiveGet(p);
  ParticleLockRec_ lock;
  // Matrix and position are exclusive here: with a matrix tank the size and 2D rotation steps are
  // not run, while colour and map coordinates still are.
  if (format & PARTICLE_TANK_MATRIX) {
    ParticleSysLock(p, PARTICLE_TANK_MATRIX, &lock);
    VkeParticleMatrixCbRec_ rec = {guid,           n,
                                   p->coreArr,     reinterpret_cast<RwMatrix*>(lock.data),
                                   &p->matrix,     p->matrixArr,
                                   &p->vel,        p->velArr,
                                   EmitPos(p),     ParticleSysSphereGet(p),
                                   lock.stride,    p->lifespan,
                                   p->lifespanInv, p->dataPtr};
    if (lock.data != nullptr) p->matrixCbPtr(&rec);
    ParticleSysUnlock(p);
    // The unlock comes first so that the tank is not left locked; then an unloaded emitter ends
    // the step before its bounds are written.
    if (!Same(p, guid)) return false;
    ParticleSysSphereSet(p, rec.sphere);
  } else if (format & PARTICLE_TANK_POSITION) {
    ParticleSysLock(p, PARTICLE_TANK_POSITION, &lock);
    VkeParticlePosCbRec_ rec = {guid,           n,          p->coreArr,  reinterpret_cast<RwV3d*>(lock.data),
                                &p->vel,        p->velArr,  lock.stride, p->lifespan,
                                p->lifespanInv, evolveTime, EmitPos(p),  ParticleSysSphereGet(p),
                                p->dataPtr};
    if (lock.data != nullptr) p->posCbPtr(&rec);
    ParticleSysUnlock(p);
    if (!Same(p, guid)) return false;
    ParticleSysSphereSet(p, rec.sphere);
    if (format & PARTICLE_TANK_SIZE) {
      ParticleSysLock(p, PARTICLE_TANK_SIZE, &lock);
      VkeParticleSizeCbRec_ s = {guid,           n,          p->coreArr,  reinterpret_cast<RwV2d*>(lock.data),
                                 &p->size,       p->sizeArr, lock.stride, p->lifespan,
                                 p->lifespanInv, p->dataPtr};
      if (lock.data != nullptr) p->sizeCbPtr(&s);
      ParticleSysUnlock(p);
      if (!Same(p, guid)) return false;
    }
    // ParticleCbRot2dEvolve indexes the records with no null test, so the array must exist. It
    // calls no script, so no Same test follows.
    if ((format & PARTICLE_TANK_ROT2D) && p->angRotArr != nullptr) {
      ParticleSysLock(p, PARTICLE_TANK_ROT2D, &lock);
      VkeParticleRotate2dCbRec_ r = {guid,         n,           reinterpret_cast<float*>(lock.data),
                                     p->angRotArr, lock.stride, p->dataPtr};
      if (lock.data != nullptr) ParticleCbRot2dEvolve(&r);
      ParticleSysUnlock(p);
    }
  }
  if (format & PARTICLE_TANK_COLOR) {
    ParticleSysLock(p, PARTICLE_TANK_COLOR, &lock);
    VkeParticleClrCbRec_ rec = {
        guid,           n,           p->coreArr,  reinterpret_cast<RwRGBA*>(lock.data),
        &p->color,      p->colorArr, lock.stride, p->lifespan,
        p->lifespanInv, p->dataPtr};
    if (lock.data != nullptr) p->clrCbPtr(&rec);
    ParticleSysUnlock(p);
    if (!Same(p, guid)) return false;
  }
  if (format & (PARTICLE_TANK_UV2 | PARTICLE_TANK_UV4)) {
    const bool four = (format & PARTICLE_TANK_UV4) != 0;
    ParticleSysLock(p, four ? PARTICLE_TANK_UV4 : PARTICLE_TANK_UV2, &lock);
    VkeParticleUvCbRec_ rec = {guid,
                               n,
                               p->coreArr,
                               four ? 1 : 0,
                               reinterpret_cast<VkeParticleMapCoordsUvRec_*>(lock.data),
                               &p->mapCoords,
                               lock.stride,
                               p->lifespan,
                               p->lifespanInv,
                               p->mapCoordFps,
                               p->mapCoordUFrames,
                               p->mapCoordVFrames,
                               p->dataPtr};
    if (lock.data != nullptr) p->uvCbPtr(&rec);
    ParticleSysUnlock(p);
    if (!Same(p, guid)) return false;
  }
  return true;
}

void Step(ParticleObj_* p) {
  float evolveTime = 0.0f;
  if (!Emit(p, &evolveTime)) return;
  if (!Properties(p, evolveTime)) return;
  VkiTransformSync(&p->objHdrRec);
}

}  // namespace

void ParticleEvolve(ParticleObj_* p) {
  // A script run by the step can ask for another step on the same emitter; that call returns at
  // once.
  if (p->inStep != 0) return;
  p->inStep = 1;
  Step(p);
  p->inStep = 0;
  // An unload during the step is only carried out here, once the step no longer uses p. Callers
  // must not touch p after this call.
  if (p->unloadPending != 0) ParticleFree(p);
}

void ParticleRender(ParticleObj_* p) {
  // During a step the tank may be locked or hold half-updated particles, so a draw asked for by a
  // script is skipped.
  if (p->inStep != 0 || p->status == 0 || !ParticleSysVisibleChk(p)) return;
  VkeRenderStateSet(p->guidState);
  ParticleSysTankRender(p);
}

// {====================================================================== default callbacks

void ParticleCbClrEvolve(VkeParticleClrCbRec_* rec) {
  ParticleObj_* p = ParticleGet(rec->guidParticle);
  const uint32_t script = p != nullptr ? ParticleScriptGet(p, p->colorEvolveScriptId) : 0;
  for (int32_t i = 0; i < rec->activeCount; ++i) {
    const VkeParticleClrRec_& c = rec->clrVarPtr != nullptr ? rec->clrVarPtr[i] : *rec->clrDefPtr;
    RwRGBA* out = At(rec->clrCurPtr, rec->stride, i);
    const float age = rec->corePtr[i].age;
    if (script != 0) {
      // The script works on copies, so the tank is written only if the emitter is still loaded.
      RwRGBA birth = c.birth, result = *out;
      VkiScriptCallOut(script, 4, "gffc>c", rec->guidParticle, rec->lifespan, age, &birth, &result);
      if (!Same(p, rec->guidParticle)) return;
      *out = result;
      continue;
    }
    const float t = rec->lifespanInv * age;
    // Birth 200, death 100 and t 0.25 give 175.
    const auto channel = [t](uint8_t b, uint8_t d) {
      return static_cast<uint8_t>(VkSatS32(Lerp(static_cast<float>(b), static_cast<float>(d), t)) & 0xFF);
    };
    out->red = channel(c.birth.red, c.death.red);
    out->green = channel(c.birth.green, c.death.green);
    out->blue = channel(c.birth.blue, c.death.blue);
    out->alpha = channel(c.birth.alpha, c.death.alpha);
  }
}

void ParticleCbPosEvolve(VkeParticlePosCbRec_* rec) {
  ParticleObj_* p = ParticleGet(rec->guidParticle);
  if (p == nullptr) return;
  Box box(rec->emitPos);
  const uint32_t script = ParticleScriptGet(p, p->posEvolveScriptId);
  const RwV3d wsPos = *VkiTransformPosWsGet(&p->objHdrRec);
  for (int32_t i = 0; i < rec->activeCount; ++i) {
    RwV3d* pos = At(rec->posCurPtr, rec->stride, i);
    const float age = rec->corePtr[i].age;
    // Order of precedence: following the emitter, then a script, then velocity.
    if (p->followEmitter != 0) {
      *pos = wsPos;
    } else if (script != 0) {
      RwV3d cur = *pos, result = *pos;
      VkiScriptCallOut(script, 3, "gffv>v", rec->guidParticle, rec->lifespan, age, &cur, &result);
      if (!Same(p, rec->guidParticle)) return;
      *pos = result;
    } else {
      VkeParticleVelRec_& v = rec->velVarPtr != nullptr ? rec->velVarPtr[i] : *rec->velDefPtr;
      // Written back to the record, so with per-particle records gravity builds up: at 0.5 a death
      // y of 2 is 1.5 after one step and 1 after two. It shows more as age raises t.
      v.death.y -= p->gravity;
      const float t = rec->lifespanInv * age;
      // Birth 4 and death 0 at half the lifespan blend to 2 per second, so a 0.1 s step moves 0.2.
      pos->x += rec->evolveTime * Lerp(v.birth.x, v.death.x, t);
      pos->y += rec->evolveTime * Lerp(v.birth.y, v.death.y, t);
      pos->z += rec->evolveTime * Lerp(v.birth.z, v.death.z, t);
      if (p->rotateEmitter != 0) {
        RwV3d d = Turned({pos->x - wsPos.x, pos->y - wsPos.y, pos->z - wsPos.z}, p->rotation);
        *pos = {wsPos.x + d.x, wsPos.y + d.y, wsPos.z + d.z};
      }
    }
    box.Add(*pos);
  }
  rec->sphere = box.Sphere();
}

void ParticleCbMatrixEvolve(VkeParticleMatrixCbRec_* rec) {
  ParticleObj_* p = ParticleGet(rec->guidParticle);
  if (p == nullptr) return;
  Box box(rec->emitPos);
  const uint32_t script = ParticleScriptGet(p, p->posEvolveScriptId);
  const RwV3d wsPos = *VkiTransformPosWsGet(&p->objHdrRec);
  const float w = p->size.birth.x, h = p->size.birth.y;
  for (int32_t i = 0; i < rec->activeCount; ++i) {
    RwMatrix* m = At(rec->matrixCurPtr, rec->stride, i);
    const float age = rec->corePtr[i].age;
    if (p->followEmitter != 0) {
      m->pos = wsPos;
    } else if (script != 0) {
      RwV3d cur = m->pos, result = m->pos;
      VkiScriptCallOut(script, 3, "gffv>v", rec->guidParticle, rec->lifespan, age, &cur, &result);
      if (!Same(p, rec->guidParticle)) return;
      m->pos = result;
    } else {
      const VkeParticleVelRec_& v = rec->velVarPtr != nullptr ? rec->velVarPtr[i] : *rec->velDefPtr;
      const float t = rec->lifespanInv * age;
      m->pos.x += Lerp(v.birth.x, v.death.x, t);
      m->pos.y += Lerp(v.birth.y, v.death.y, t);
      m->pos.z += Lerp(v.birth.z, v.death.z, t);
    }
    box.Add(m->pos);
    const RwMatrix& b = rec->matrixVarPtr != nullptr ? rec->matrixVarPtr[i].birth : rec->matrixDefPtr->birth;
    const auto scaled = [](const RwV3d& a, float k) { return RwV3d{a.x * k, a.y * k, a.z * k}; };
    // The slot number picks the plane the particle lies in: slot 5 takes case 1, slots 4 and 7 the
    // default. A particle that Remove moves to another slot can change plane.
    switch (i % 4) {
      case 1:
        m->right = scaled(b.up, w);
        m->up = scaled(b.at, h);
        break;
      case 2:
        m->right = scaled(b.right, w);
        m->up = scaled(b.up, w);
        break;
      default:
        // Built from the birth matrix every time, so the scale does not compound from step to
        // step.
        m->right = scaled(b.right, w);
        m->up = scaled(b.at, h);
        break;
    }
  }
  rec->sphere = box.Sphere();
}

void ParticleCbSizeEvolve(VkeParticleSizeCbRec_* rec) {
  ParticleObj_* p = ParticleGet(rec->guidParticle);
  const uint32_t script = p != nullptr ? ParticleScriptGet(p, p->sizeEvolveScriptId) : 0;
  for (int32_t i = 0; i < rec->activeCount; ++i) {
    const VkeParticleSizeRec_& s = rec->sizeVarPtr != nullptr ? rec->sizeVarPtr[i] : *rec->sizeDefPtr;
    RwV2d* out = At(rec->sizeCurPtr, rec->stride, i);
    const float age = rec->corePtr[i].age;
    if (script != 0) {
      RwV2d birth = s.birth, result = *out;
      VkiScriptCallOut(script, 2, "gffp>p", rec->guidParticle, rec->lifespan, age, &birth, &result);
      if (!Same(p, rec->guidParticle)) return;
      *out = result;
      continue;
    }
    const float t = rec->lifespanInv * age;
    out->x = Lerp(s.birth.x, s.death.x, t);
    out->y = Lerp(s.birth.y, s.death.y, t);
  }
}

void ParticleCbUvEvolve(VkeParticleUvCbRec_* rec) {
  const VkeParticleMapCoordsRec_& c = *rec->uvDefPtr;
  // A map that is not loaded gives a frame count of 0: count it as one frame.
  const uint32_t uFrames = rec->uFrames > 0 ? static_cast<uint32_t>(rec->uFrames) : 1u;
  const uint32_t vFrames = rec->vFrames > 0 ? static_cast<uint32_t>(rec->vFrames) : 1u;
  for (int32_t i = 0; i < rec->activeCount; ++i) {
    VkeParticleMapCoordsUvRec_* out = At(rec->uvCurPtr, rec->stride, i);
    const float age = rec->corePtr[i].age;
    if (rec->fourCoords != 0) {
      const float t = rec->lifespanInv * age;
      for (int k = 0; k < 4; ++k) {
        out[k].u = Lerp(c.birth[k].u, c.death[k].u, t);
        out[k].v = Lerp(c.birth[k].v, c.death[k].v, t);
      }
      continue;
    }
    const uint32_t frame = VkSatU32(rec->fps * age);  // negative gives frame 0
    // Both indices advance with the frame and wrap separately: fps 8 at age 0.75 is frame 6, and
    // with 4 by 2 frames u is 2 and v is 0, giving corners (0.5, 0) and (0.75, 0.5).
    const uint32_t u = frame % uFrames, v = frame % vFrames;
    const float uf = static_cast<float>(uFrames), vf = static_cast<float>(vFrames);
    out[0] = {static_cast<float>(u) / uf, static_cast<float>(v) / vf};
    out[1] = {static_cast<float>(u + 1) / uf, static_cast<float>(v + 1) / vf};
  }
}

void ParticleCbRot2dEvolve(VkeParticleRotate2dCbRec_* rec) {
  for (int32_t i = 0; i < rec->activeCount; ++i) {
    VkeParticleRot2dRec_& r = rec->rotDefPtr[i];
    r.angle += r.velocity;
    // One correction is enough while the angle starts in range and the velocity is under a full
    // turn: 350 plus 20 becomes 10, and 10 minus 20 becomes 350.
    if (r.angle >= 360.0f)
      r.angle -= 360.0f;
    else if (r.angle < 0.0f)
      r.angle += 360.0f;
    *At(rec->rotCurPtr, rec->stride, i) = r.angle;
  }
}

// }======================================================================

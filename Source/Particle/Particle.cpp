// Particle emitters: the load and unload callbacks of module 24, the tank's data flags and side
// arrays, and the callback table.
#include <cstring>
#include <limits>

#include "Base/Log.h"
#include "Source/Common/BeStream.h"
#include "Source/Map/Map.h"
#include "Source/Pvs/Pvs.h"
#include "Source/Particle/ParticleLocal.h"
#include "Source/Quat/Quat.h"
#include "Source/Shell/Shell.h"
#include "Source/Shell/ShellMem.h"
#include "Source/World/World.h"

namespace {

// Builds a particle emitter from a stream record and tears it down again. Creation reads the
// record field by field, converts it into the emitter's settings, derives the map rectangles and
// tank flags, creates the renderer's tank, then places the emitter and registers it with the
// world. The order matters, as the flags depend on the settings and rectangles, and registration
// waits until nothing can fail. Destruction undoes the links first and frees the memory last, or
// leaves the freeing to a step still running. Other code reaches an emitter through ParticleGet,
// which hides one waiting to be freed.
struct ParticleIoRec_ {
  uint32_t guidObj;
  int32_t guidRttiId;
  VkiSpatialIoRec spatialRec;
  int32_t guidStateId;
  int32_t qtyTotal;
  int32_t qtyActive;
  float lifespan;
  float lifespanVary;
  int32_t deathspan;
  int32_t emitAreaType;
  int32_t emitScriptId;
  RwV3d emitExtent;
  RwV3d emitOffset;
  int32_t emitEvolveScriptId;
  int32_t emitPathId;
  RwV3d emitVel;
  int32_t emitQty;
  float emitQtyVary;
  float emitDuration;
  float emitDelay;
  float emitDelayVary;
  int32_t emitSrcBlend;
  int32_t emitDestBlend;
  RwRGBA clrBirth;
  RwRGBAReal clrBirthVary;
  RwRGBA clrDeath;
  RwRGBAReal clrDeathVary;
  int32_t clrEvolveScriptId;
  int32_t particleHasMatrix;
  RwV2d sizeBirth;
  RwV2d sizeBirthVary;
  RwV2d sizeDeath;
  RwV2d sizeDeathVary;
  int32_t sizeEvolveScriptId;
  RwV3d velBirth;
  RwV3d velBirthVary;
  RwV3d velDeath;
  RwV3d velDeathVary;
  RwV3d sway;
  float gravity;
  float angBirth;
  float angBirthVary;
  float angRotConst;
  float angRotVary;
  int32_t posEvolveScriptId;
  int32_t velPathId;
  int32_t followEmitter;
  int32_t velInObjSpace;
  int32_t mapId;
};

// Four separate statements fix the order of the reads, which is the order of the values in the
// stream.
RwRGBAReal RgbaReal(BeReader& r) {
  RwRGBAReal c;
  c.red = r.F32();
  c.green = r.F32();
  c.blue = r.F32();
  c.alpha = r.F32();
  return c;
}

// The order of the reads is the record's layout: moving, adding or dropping one shifts every field
// after it. Apart from the spatial part, reads are not tested one by one; the final Ok reports for
// all of them, so the record must not be used when this returns false.
bool IoRead(RwStream* stream, ParticleIoRec_* io) {
  BeStreamReader r(stream);
  io->guidObj = r.U32();
  io->guidRttiId = r.S32();
  if (!VkiSpatialIoRead(r, &io->spatialRec)) return false;
  io->guidStateId = r.S32();
  io->qtyTotal = r.S32();
  io->qtyActive = r.S32();
  io->lifespan = r.F32();
  io->lifespanVary = r.F32();
  io->deathspan = r.S32();
  io->emitAreaType = r.S32();
  io->emitScriptId = r.S32();
  io->emitExtent = r.V3d<RwV3d>();
  io->emitOffset = r.V3d<RwV3d>();
  io->emitEvolveScriptId = r.S32();
  io->emitPathId = r.S32();
  io->emitVel = r.V3d<RwV3d>();
  io->emitQty = r.S32();
  io->emitQtyVary = r.F32();
  io->emitDuration = r.F32();
  io->emitDelay = r.F32();
  io->emitDelayVary = r.F32();
  io->emitSrcBlend = r.S32();
  io->emitDestBlend = r.S32();
  io->clrBirth = r.Rgba<RwRGBA>();
  io->clrBirthVary = RgbaReal(r);
  io->clrDeath = r.Rgba<RwRGBA>();
  io->clrDeathVary = RgbaReal(r);
  io->clrEvolveScriptId = r.S32();
  io->particleHasMatrix = r.S32();
  io->sizeBirth = r.V2d<RwV2d>();
  io->sizeBirthVary = r.V2d<RwV2d>();
  io->sizeDeath = r.V2d<RwV2d>();
  io->sizeDeathVary = r.V2d<RwV2d>();
  io->sizeEvolveScriptId = r.S32();
  io->velBirth = r.V3d<RwV3d>();
  io->velBirthVary = r.V3d<RwV3d>();
  io->velDeath = r.V3d<RwV3d>();
  io->velDeathVary = r.V3d<RwV3d>();
  io->sway = r.V3d<RwV3d>();
  io->gravity = r.F32();
  io->angBirth = r.F32();
  io->angBirthVary = r.F32();
  io->angRotConst = r.F32();
  io->angRotVary = r.F32();
  io->posEvolveScriptId = r.S32();
  io->velPathId = r.S32();
  io->followEmitter = r.S32();
  io->velInObjSpace = r.S32();
  io->mapId = r.S32();
  return r.Ok();
}

// The braces zero everything first, so only the diagonal and the flags need setting and the
// position stays at the origin.
RwMatrix Identity() {
  RwMatrix m{};
  m.right.x = m.up.y = m.at.z = 1.0f;
  m.flags = 0x20003;
  return m;
}

// Variations are stored as percentages and used as fractions: 25 becomes 0.25.
RwRGBAReal Percent(const RwRGBAReal& c) {
  return {c.red / 100.0f, c.green / 100.0f, c.blue / 100.0f, c.alpha / 100.0f};
}

RwV2d Percent(const RwV2d& v) {
  return {v.x / 100.0f, v.y / 100.0f};
}

// Converts the stored units into those the emitter works with. The script, path and map ids are
// copied as stored and not resolved here.
void SettingsCopy(ParticleObj_* p, const ParticleIoRec_& io) {
  // This capacity also sizes every side array, so it has to be set before they are allocated.
  p->maxQty = io.qtyTotal;
  // Births write slot n while n < activeQty: a cap above the capacity would write past the tank.
  p->activeQty = io.qtyActive < io.qtyTotal ? io.qtyActive : io.qtyTotal;
  p->lifespan = io.lifespan;
  p->lifespanVary = io.lifespanVary / 100.0f;
  // A lifespan of 4 gives 0.25. Zero or less has no usable inverse and takes the fixed 100
  // instead.
  p->lifespanInv = io.lifespan > 0.0f ? 1.0f / io.lifespan : 100.0f;
  p->deathspan = io.deathspan;
  // An emitter whose stored active count is 0 or less starts with status 0.
  p->status = io.qtyActive > 0 ? 1u : 0u;
  p->emitArea = {io.emitAreaType, io.emitExtent, io.emitOffset};
  p->emitScriptId = io.emitScriptId;
  p->emitEvolveScriptId = io.emitEvolveScriptId;
  p->emitVel = io.emitVel;
  p->emitQty = io.emitQty;
  p->emitQtyVary = io.emitQtyVary / 100.0f;
  p->emitDur = io.emitDuration;
  p->delay = io.emitDelay;
  p->delayVary = io.emitDelayVary;
  p->color = {io.clrBirth, io.clrDeath};
  p->colorVary = {Percent(io.clrBirthVary), Percent(io.clrDeathVary)};
  p->colorEvolveScriptId = io.clrEvolveScriptId;
  p->particleHasMatrix = io.particleHasMatrix;
  p->matrix = {Identity(), Identity()};
  p->matrixVary = {Identity(), Identity()};
  p->size = {io.sizeBirth, io.sizeDeath};
  p->sizeVary = {Percent(io.sizeBirthVary), Percent(io.sizeDeathVary)};
  p->sizeEvolveScriptId = io.sizeEvolveScriptId;
  p->vel = {io.velBirth, io.velDeath};
  // Unlike the colour and size variations, the velocity variation is copied unscaled and not as a
  // percentage.
  p->velVary = {io.velBirthVary, io.velDeathVary};
  // Gravity is stored in hundredths: 981 becomes 9.81.
  p->gravity = io.gravity / 100.0f;
  p->sway = io.sway;
  const RwV3d zero = {0.0f, 0.0f, 0.0f};
  p->rotation = *VkeQuatConvertFromAxisAngleDeg(&zero, 0.0f);
  p->angBirth = io.angBirth;
  p->angBirthVary = io.angBirthVary;
  p->angRotConst = io.angRotConst / 100.0f;
  p->angRotVary = io.angRotVary / 100.0f;
  p->posEvolveScriptId = io.posEvolveScriptId;
  p->followEmitter = io.followEmitter;
  p->velInObjSpace = io.velInObjSpace;
  p->guidMapId = io.mapId;
  p->blendModeSrc = io.emitSrcBlend;
  p->blendModeDst = io.emitDestBlend;
}

// The birth rectangle is the first frame of a map whose frames are stacked vertically.
void MapCoordsInit(ParticleObj_* p, int32_t storedMapId) {
  // An emitter without a map keeps these values: a single frame that does not advance, with the
  // birth rectangle covering the full range.
  p->mapCoordUFrames = 1;
  p->mapCoordVFrames = 1;
  p->mapCoordFps = 0.0f;
  if (storedMapId != 0) {
    const uint32_t guidMap = VkiWorldMbrIoCbGuidGet(storedMapId);
    p->mapCoordVFrames = VkeMapFrameQtyGet(guidMap);
    p->mapCoordFps = static_cast<float>(VkeMapFpsGet(guidMap));
  }
  // A map that is not loaded has no frames; 1/0 would make the rectangle infinite.
  const float v = 1.0f / static_cast<float>(p->mapCoordVFrames > 0 ? p->mapCoordVFrames : 1);
  VkeParticleMapCoordsRec_& c = p->mapCoords;
  // Corners go (0, 0), (0, v), (1, 0), (1, v), the order Rectangle expects. With 4 frames v is
  // 0.25, so birth covers the first quarter of the map while death covers all of it.
  c.birth[0] = {0, 0}, c.birth[1] = {0, v}, c.birth[2] = {1, 0}, c.birth[3] = {1, v};
  c.death[0] = {0, 0}, c.death[1] = {0, 1}, c.death[2] = {1, 0}, c.death[3] = {1, 1};
}

// One slot record per tank slot, or null when the count times the size does not fit.
void* SideArray(int32_t qty, size_t size) {
  // Dividing the limit by the size avoids the multiplication that could overflow. The cast to
  // unsigned is sound because zero and negative counts have already been refused.
  if (qty <= 0 || static_cast<uint64_t>(qty) > std::numeric_limits<size_t>::max() / size) return nullptr;
  return VkiShellMemCalloc(static_cast<size_t>(qty), size);
}

// True when corners 0 and 1 share u, 2 and 3 share u, 0 and 2 share v, and 1 and 3 share v. Two
// opposite corners then describe the whole shape, which is what lets ParticleFlagsInit pick the
// UV2 flags.
bool Rectangle(const VkeParticleMapCoordsUvRec_* uv) {
  return uv[0].u == uv[1].u && uv[2].u == uv[3].u && uv[0].v == uv[2].v && uv[1].v == uv[3].v;
}

bool NonZero(const RwRGBAReal& c) {
  return c.red != 0.0f || c.green != 0.0f || c.blue != 0.0f || c.alpha != 0.0f;
}

bool NonZero(const RwV2d& v) {
  return v.x != 0.0f || v.y != 0.0f;
}

bool NonZero(const RwV3d& v) {
  return v.x != 0.0f || v.y != 0.0f || v.z != 0.0f;
}

// The links to the world, the visibility set and the frame are cut in every case; only the freeing
// can wait. While it waits, unloadPending makes ParticleGet answer null, so later calls by
// identifier do not reach the emitter.
void ParticleDestroy(VkeObjHdrRec_* hdr) {
  if (hdr == nullptr) return;
  ParticleObj_* p = reinterpret_cast<ParticleObj_*>(hdr);
  VkiWorldDbMbrDel(hdr);
  const uint32_t guidPvs = VkiWorldMbrRefGuidGet(hdr, hdr->guidPvsId);
  if (guidPvs != 0) VkePvsMbrDel(guidPvs, hdr->guidObj);
  VkiTransformFrameSet(hdr, nullptr);
  if (p->inStep != 0) {
    // A script of this emitter's own step unloads it: the step ends first, then frees it.
    p->unloadPending = 1;
    return;
  }
  ParticleFree(p);
}

// Returns the record's size on success and 0 on failure. Failures after the tank is requested go
// through ParticleFree, which releases whatever has been built so far.
uint32_t ParticleCreate(RwStream* stream) {
  ParticleIoRec_ io;
  if (!IoRead(stream, &io)) {
    VkLog(VK_LOG_ERROR, "particle emitter in member %04x: its %u-byte record is cut short\n",
          VkiWorldMbrCurGuidGet(), PARTICLE_IO_SIZE);
    return 0;
  }
  // The capacity becomes an array length, and SideArray refuses 0 and negative counts.
  if (io.qtyTotal <= 0) {
    VkLog(VK_LOG_ERROR, "particle emitter %04x: a capacity of %d particles\n", io.guidObj, io.qtyTotal);
    return 0;
  }
  // Zeroed memory leaves each side array null until a setting calls for it.
  auto* p = static_cast<ParticleObj_*>(VkiShellMemCalloc(1, sizeof(ParticleObj_)));
  if (p == nullptr) return 0;
  p->objHdrRec.module = VKE_MODULE_ID_PARTICLE;
  p->objHdrRec.guidObj = io.guidObj;
  p->objHdrRec.guidRtti = VkiWorldMbrIoCbGuidGet(io.guidRttiId);
  p->guidState = VkiWorldMbrIoCbGuidGet(io.guidStateId);
  SettingsCopy(p, io);
  // Has to run before the flags are worked out, because they compare the birth and death
  // rectangles set here.
  MapCoordsInit(p, io.mapId);
  if (!ParticleFlagsInit(p)) VkeShellShutdown();
  if (!ParticleSysCreate(p)) {
    VkLog(VK_LOG_ERROR, "particle emitter %04x: the renderer refused its tank of %d particles\n", io.guidObj,
          io.qtyTotal);
    ParticleFree(p);
    return 0;
  }
  // guidMapId still holds the id as stored in the record, so it is resolved here. Without a map
  // the tank is set up with no texture.
  const uint32_t guidMap = VkiWorldMbrIoCbGuidGet(p->guidMapId);
  ParticleSysTankSetup(p, guidMap != 0 ? VkiMapTextureGet(guidMap) : nullptr);
  // Every emitter needs this array, unlike the optional ones allocated in ParticleFlagsInit.
  p->coreArr = static_cast<VkeParticleCoreRec_*>(SideArray(p->maxQty, sizeof(VkeParticleCoreRec_)));
  if (p->coreArr == nullptr) {
    VkLog(VK_LOG_ERROR, "particle emitter %04x: no memory for %d particle ages\n", io.guidObj, p->maxQty);
    ParticleFree(p);
    return 0;
  }
  // These are the defaults. VkeParticleCbSet can later replace all of them except the matrix
  // callback.
  p->clrCbPtr = ParticleCbClrEvolve;
  p->matrixCbPtr = ParticleCbMatrixEvolve;
  p->posCbPtr = ParticleCbPosEvolve;
  p->sizeCbPtr = ParticleCbSizeEvolve;
  p->uvCbPtr = ParticleCbUvEvolve;
  // Comes before the visibility lookup below, which reads the emitter's world position.
  VkiTransformSpatialApply(&p->objHdrRec, &io.spatialRec);
  const uint32_t guidPvs = VkiWorldMbrIoCbGuidGet(p->objHdrRec.guidPvsId);
  if (guidPvs != 0) {
    // Not registered yet, so the set lists nothing; the emitter keeps node 255.
    const int32_t node = VkePvsNodeNearestFind(guidPvs, &p->transformRec.posWs);
    VkePvsNodeMbrAdd(guidPvs, node, io.guidObj, p->objHdrRec.pvsPriority, 0);
  }
  // Registration comes after the last failure return, so a refused emitter is never entered.
  VkiWorldMbrSet(&p->objHdrRec);
  return PARTICLE_IO_SIZE;
}

const VkiWorldMbrIoRec_ kParticleIo = {ParticleCreate, ParticleDestroy};

}  // namespace

void VkiParticleModuleBoot() {
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_PARTICLE, &kParticleIo);
}

void VkiParticleModuleQuit() {}

// Gives null for an unknown identifier, for a member of another module and for an emitter waiting
// to be freed. The module test must come before the cast, since the header alone does not tell
// which record it belongs to.
ParticleObj_* ParticleGet(uint32_t guid) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  if (hdr == nullptr || hdr->module != VKE_MODULE_ID_PARTICLE) return nullptr;
  ParticleObj_* p = reinterpret_cast<ParticleObj_*>(hdr);
  return p->unloadPending == 0 ? p : nullptr;
}

uint32_t ParticleScriptGet(ParticleObj_* p, int32_t slot) {
  return VkiWorldMbrRefGuidGet(&p->objHdrRec, slot);
}

// The tank is destroyed while the emitter's record still exists, because ParticleSysDestroy takes
// that record; the record itself goes last.
void ParticleFree(ParticleObj_* p) {
  VkiShellMemFree(p->coreArr);
  VkiShellMemFree(p->sizeArr);
  VkiShellMemFree(p->colorArr);
  VkiShellMemFree(p->matrixArr);
  VkiShellMemFree(p->velArr);
  VkiShellMemFree(p->angRotArr);
  ParticleSysDestroy(p);
  VkiShellMemFree(p);
}

// Chooses the tank's data flags from the settings and allocates the side arrays they need. A
// failed allocation is noted in ok and the work goes on, so the flags are complete even when the
// result is false.
bool ParticleFlagsInit(ParticleObj_* p) {
  uint32_t flags = PARTICLE_TANK_ARRAY;
  bool ok = true;
  // With matrices, the position and size flags are left out and the size variation gets no array.
  if (p->particleHasMatrix != 0) {
    flags |= PARTICLE_TANK_MATRIX;
    p->matrixArr = static_cast<VkeParticleMatrixRec_*>(SideArray(p->maxQty, sizeof(VkeParticleMatrixRec_)));
    if (p->matrixArr != nullptr) {
      // The allocation is zeroed, and a zero matrix would collapse a particle to a point.
      for (int32_t i = 0; i < p->maxQty; ++i) p->matrixArr[i] = {Identity(), Identity()};
    }
    ok = p->matrixArr != nullptr;
  } else {
    flags |= PARTICLE_TANK_POSITION;
    // Sizes that differ between birth and death need per-particle sizes in the tank. The side
    // array is added only when particles also vary from one another; colour below follows the same
    // rule.
    if (p->size.birth.x != p->size.death.x || p->size.birth.y != p->size.death.y) flags |= PARTICLE_TANK_SIZE;
    if (NonZero(p->sizeVary.birth) || NonZero(p->sizeVary.death)) {
      p->sizeArr = static_cast<VkeParticleSizeRec_*>(SideArray(p->maxQty, sizeof(VkeParticleSizeRec_)));
      ok = ok && p->sizeArr != nullptr;
      flags |= PARTICLE_TANK_SIZE;
    }
  }
  if (std::memcmp(&p->color.birth, &p->color.death, sizeof(RwRGBA)) != 0) flags |= PARTICLE_TANK_COLOR;
  if (NonZero(p->colorVary.birth) || NonZero(p->colorVary.death)) {
    p->colorArr = static_cast<VkeParticleClrRec_*>(SideArray(p->maxQty, sizeof(VkeParticleClrRec_)));
    ok = ok && p->colorArr != nullptr;
    flags |= PARTICLE_TANK_COLOR;
  }
  // A velocity variation needs a side array but sets no tank flag.
  if (NonZero(p->velVary.birth) || NonZero(p->velVary.death)) {
    p->velArr = static_cast<VkeParticleVelRec_*>(SideArray(p->maxQty, sizeof(VkeParticleVelRec_)));
    ok = ok && p->velArr != nullptr;
  }
  if (VkiWorldMbrIoCbGuidGet(p->guidMapId) != 0) {
    const VkeParticleMapCoordsRec_& c = p->mapCoords;
    const bool rect = Rectangle(c.birth) && Rectangle(c.death);
    // Equal rectangles can be constant for the tank, differing ones need coordinates per particle.
    // A map with 2 frames has v = 0.5 at birth and 1 at death and gets UV2; with 1 frame both
    // match and it gets CNS_UV2.
    if (std::memcmp(c.birth, c.death, sizeof c.birth) != 0)
      flags |= rect ? PARTICLE_TANK_UV2 : PARTICLE_TANK_UV4;
    else
      flags |= Rectangle(c.birth) ? PARTICLE_TANK_CNS_UV2 : PARTICLE_TANK_CNS_UV4;
  }
  // One nonzero angle setting is enough to need the rotation array and its flag.
  if (p->angBirth != 0.0f || p->angBirthVary != 0.0f || p->angRotConst != 0.0f || p->angRotVary != 0.0f) {
    p->angRotArr = static_cast<VkeParticleRot2dRec_*>(SideArray(p->maxQty, sizeof(VkeParticleRot2dRec_)));
    ok = ok && p->angRotArr != nullptr;
    flags |= PARTICLE_TANK_ROT2D;
  }
  p->dataFlags = flags;
  return ok;
}

void VkeParticleCbSet(uint32_t guid, const VkeParticleCbSetRec_* rec) {
  ParticleObj_* p = ParticleGet(guid);
  if (p == nullptr || rec == nullptr) return;
  // A null entry means the default, not the callback set before, so a record of nulls puts all
  // four back to their defaults.
  p->clrCbPtr = rec->clrCbFuncPtr != nullptr ? rec->clrCbFuncPtr : ParticleCbClrEvolve;
  p->posCbPtr = rec->posCbFuncPtr != nullptr ? rec->posCbFuncPtr : ParticleCbPosEvolve;
  p->sizeCbPtr = rec->sizeCbFuncPtr != nullptr ? rec->sizeCbFuncPtr : ParticleCbSizeEvolve;
  p->uvCbPtr = rec->uvCbFuncPtr != nullptr ? rec->uvCbFuncPtr : ParticleCbUvEvolve;
}

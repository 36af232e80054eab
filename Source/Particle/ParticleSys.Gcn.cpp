// The emitter's renderer side: the particle tank, its frame and clump, locks and the draw.
#include "Platform/RpPTank/RpPTank.h"
#include "Platform/Rw/RwCamera.h"
#include "Platform/Rw/RwFrame.h"
#include "Source/Particle/ParticleLocal.h"

// Wraps the RenderWare particle tank of one emitter, from creation to drawing and teardown.
// ParticleSysCreate makes the atomic, the clump and a frame and keeps the first morph target,
// whose bounding sphere serves as the emitter's draw sphere. ParticleSysTankSetup must come after
// a successful create, since it uses the atomic and morph target without null tests. Tank arrays
// are reached between ParticleSysLock and ParticleSysUnlock, and the live count tells the tank how
// many particles to draw.
bool ParticleSysCreate(ParticleObj_* p) {
  p->rwAtomicPtr = RpPTankAtomicCreate(p->maxQty, p->dataFlags, 0);
  const RwV3d origin = {0.0f, 0.0f, 0.0f};
  // Each creation runs only if the one before it worked, so the single frame test below catches a
  // failure of any of the three.
  p->rwClumpPtr = p->rwAtomicPtr != nullptr ? RpClumpCreateSpace(&origin, 500.0f) : nullptr;
  RwFrame* frame = p->rwClumpPtr != nullptr ? RwFrameCreate() : nullptr;
  if (frame == nullptr) {
    ParticleSysDestroy(p);
    return false;
  }
  // Never moved: tank positions are world positions.
  RpAtomicSetFrame(p->rwAtomicPtr, frame);
  p->rwMorphZeroPtr = RpGeometryGetMorphTarget(RpAtomicGetGeometry(p->rwAtomicPtr), 0);
  // The emitter's transform gets the clump's frame, not the atomic's, so moving the emitter does
  // not by itself move particles already in the tank.
  VkiTransformFrameSet(&p->objHdrRec, RpClumpGetFrame(p->rwClumpPtr));
  return true;
}

void ParticleSysTankSetup(ParticleObj_* p, RwTexture* texture) {
  RpAtomic* a = p->rwAtomicPtr;
  const RwSphere sphere = {{0.0f, 50.0f, 0.0f}, 500.0f};
  RpMorphTargetSetBoundingSphere(p->rwMorphZeroPtr, &sphere);
  RpPTankAtomicSetBlendModes(a, static_cast<RwBlendFunction>(p->blendModeSrc),
                             static_cast<RwBlendFunction>(p->blendModeDst));
  RpPTankAtomicSetVertexAlpha(a, TRUE);
  RpPTankAtomicSetConstantColor(a, &p->color.birth);
  RpMaterial* m = RpPTankAtomicGetMaterial(a);
  if (m != nullptr) {
    RpMaterialSetColor(m, &p->color.birth);
    // A null texture leaves the material's own in place here, while ParticleSysMaterialTextureSet
    // passes null on.
    if (texture != nullptr) RpMaterialSetTexture(m, texture);
  }
  if (p->dataFlags & PARTICLE_TANK_CNS_UV2) {
    const RwTexCoords uv[2] = {{p->mapCoords.birth[0].u, p->mapCoords.birth[0].v},
                               {p->mapCoords.birth[3].u, p->mapCoords.birth[3].v}};
    RpPTankAtomicSetConstantVtx2TexCoords(a, uv);
  }
  RpPTankAtomicSetConstantSize(a, &p->size.birth);
  RpPTankAtomicSetActiveParticlesCount(a, 0);
}

void ParticleSysDestroy(ParticleObj_* p) {
  // The atomic's own frame goes first; the tank then never reaches for it.
  if (p->rwAtomicPtr != nullptr) {
    RwFrame* frame = RpAtomicGetFrame(p->rwAtomicPtr);
    if (frame != nullptr) RwFrameDestroy(frame);
    RpPTankAtomicDestroy(p->rwAtomicPtr);
  }
  if (p->rwClumpPtr != nullptr) RpClumpDestroy(p->rwClumpPtr);
  // Cleared pointers let a second call find nothing to free.
  p->rwAtomicPtr = nullptr;
  p->rwClumpPtr = nullptr;
  p->rwMorphZeroPtr = nullptr;
}

void ParticleSysMaterialTextureSet(ParticleObj_* p, RwTexture* texture) {
  RpMaterial* m = RpPTankAtomicGetMaterial(p->rwAtomicPtr);
  if (m != nullptr) RpMaterialSetTexture(m, texture);
}

void ParticleSysLock(ParticleObj_* p, uint32_t property, ParticleLockRec_* lock) {
  RpPTankLockStruct l = {nullptr, 0};
  // A refused lock is reset to null data and stride 0, so callers can test data alone.
  if (RpPTankAtomicLock(p->rwAtomicPtr, &l, property, rpPTANKLOCKWRITE) == nullptr) l = {nullptr, 0};
  *lock = {l.data, l.stride};
}

void ParticleSysUnlock(ParticleObj_* p) {
  RpPTankAtomicUnlock(p->rwAtomicPtr);
}

int32_t ParticleSysLiveGet(const ParticleObj_* p) {
  return RpPTankAtomicGetActiveParticlesCount(p->rwAtomicPtr);
}

void ParticleSysLiveSet(ParticleObj_* p, int32_t count) {
  RpPTankAtomicSetActiveParticlesCount(p->rwAtomicPtr, count);
}

uint32_t ParticleSysFormatGet(const ParticleObj_* p) {
  return RpPTankAtomicGetDataFormat(p->rwAtomicPtr);
}

RwSphere ParticleSysSphereGet(const ParticleObj_* p) {
  const RwSphere* s =
      p->rwMorphZeroPtr != nullptr ? RpMorphTargetGetBoundingSphere(p->rwMorphZeroPtr) : nullptr;
  return s != nullptr ? *s : RwSphere{{0.0f, 0.0f, 0.0f}, 0.0f};
}

void ParticleSysSphereSet(ParticleObj_* p, const RwSphere& sphere) {
  if (p->rwMorphZeroPtr != nullptr) RpMorphTargetSetBoundingSphere(p->rwMorphZeroPtr, &sphere);
}

bool ParticleSysVisibleChk(const ParticleObj_* p) {
  RwCamera* camera = RwCameraGetCurrentCamera();
  RwFrame* frame = camera != nullptr ? RwCameraGetFrame(camera) : nullptr;
  if (frame == nullptr) return false;
  const RwSphere s = ParticleSysSphereGet(p);
  const RwV3d& c = RwFrameGetMatrix(frame)->pos;
  // Compares one axis at a time, so it accepts a cube around the centre: with radius 500, a camera
  // 400 away on all three axes passes, though it is about 693 away. Such a hit skips the frustum
  // test.
  const auto near = [&s](float a, float b) { return (a > b ? a - b : b - a) < s.radius; };
  if (near(s.center.x, c.x) && near(s.center.y, c.y) && near(s.center.z, c.z)) return true;
  return RwCameraFrustumTestSphere(camera, &s) != rwSPHEREOUTSIDE;
}

void ParticleSysTankRender(ParticleObj_* p) {
  RpAtomicRender(p->rwAtomicPtr);
}

// The terrain's renderer side: the embedded clump, its atomics and materials, the world, culling
// against the current camera, drawing and writing the clump to a file.
#include "Platform/RpWorld/RpWorld.h"
#include "Platform/Rw/RwCamera.h"
#include "Platform/Rw/RwStream.h"
#include "Source/Terrain/TerrainLocal.h"
#include "Source/World/World.h"

RpClump* TerrainSysClumpRead(RwStream* stream, uint32_t left, uint32_t* length, const char** fault) {
  RwChunkHeaderInfo info;
  *length = 0;
  if (!RwStreamReadChunkHeaderInfo(stream, &info)) {
    *fault = "its clump's chunk header is cut short";
    return nullptr;
  }
  *length = info.length;
  if (info.type != rwID_CLUMP) {
    *fault = "its chunk is not a clump";
    return nullptr;
  }
  if (info.length > left) {
    *fault = "its clump runs past the member file";
    return nullptr;
  }
  RpClump* clump = RpClumpStreamReadChunk(stream, info.length);
  if (clump == nullptr) *fault = "its clump cannot be read";
  return clump;
}

void TerrainSysClumpDestroy(RpClump* clump) {
  if (clump != nullptr) RpClumpDestroy(clump);
}

RwFrame* TerrainSysClumpFrame(RpClump* clump) {
  return RpClumpGetFrame(clump);
}

int32_t TerrainSysAtomicQty(RpClump* clump) {
  return RpClumpGetNumAtomics(clump);
}

namespace {

struct Visit {
  TerrainRec_* terrain;
  void (*atomicFn)(TerrainRec_*, RpAtomic*);
  void (*materialFn)(TerrainRec_*, RpAtomic*, RpMaterial*, const char*);
  RpAtomic* atomic;
};

RpAtomic* AtomicCb(RpAtomic* atomic, void* data) {
  auto* v = static_cast<Visit*>(data);
  v->atomicFn(v->terrain, atomic);
  return atomic;
}

// Texture names are read by the four-character rule; the stand-in's names hold at least 32 bytes.
RpMaterial* MaterialCb(RpMaterial* material, void* data) {
  auto* v = static_cast<Visit*>(data);
  RwTexture* texture = RpMaterialGetTexture(material);
  if (texture != nullptr) v->materialFn(v->terrain, v->atomic, material, RwTextureGetName(texture));
  return material;
}

}  // namespace

void TerrainSysAtomicsVisit(TerrainRec_* terrain, void (*visit)(TerrainRec_*, RpAtomic*)) {
  Visit v = {terrain, visit, nullptr, nullptr};
  RpClumpForAllAtomics(terrain->rwClumpPtr, AtomicCb, &v);
}

void TerrainSysTexturedMaterialsVisit(TerrainRec_* terrain, RpAtomic* atomic,
                                      void (*visit)(TerrainRec_*, RpAtomic*, RpMaterial*, const char*)) {
  RpGeometry* geometry = RpAtomicGetGeometry(atomic);
  if (geometry == nullptr) return;
  Visit v = {terrain, nullptr, visit, atomic};
  RpGeometryForAllMaterials(geometry, MaterialCb, &v);
}

void TerrainSysMaterialColorSet(RpMaterial* material, const RwRGBA* color) {
  RpMaterialSetColor(material, color);
}

bool TerrainSysWorldAdd(RpAtomic* atomic) {
  return RpWorldAddAtomic(VkiWorldRwPtrGet(), atomic) != nullptr;
}

void TerrainSysWorldRemove(RpAtomic* atomic) {
  if (atomic != nullptr && RpAtomicGetWorld(atomic) != nullptr)
    RpWorldRemoveAtomic(RpAtomicGetWorld(atomic), atomic);
}

const RwSphere* TerrainSysWorldSphere(RpAtomic* atomic) {
  return RpAtomicGetWorldBoundingSphere(atomic);
}

bool TerrainSysCameraCurrent() {
  return RwCameraGetCurrentCamera() != nullptr;
}

bool TerrainSysOutside(const RwSphere* sphere) {
  const RwCamera* camera = RwCameraGetCurrentCamera();
  return camera != nullptr && RwCameraFrustumTestSphere(camera, sphere) == rwSPHEREOUTSIDE;
}

// Drawn by its render callback, which draws nothing outside a camera pass.
void TerrainSysAtomicDraw(RpAtomic* atomic) {
  RpAtomicCallBackRender cb = RpAtomicGetRenderCallBack(atomic);
  if (cb != nullptr) cb(atomic);
}

float TerrainSysRadius(RpAtomic* atomic) {
  if (RpAtomicIsBoundingSphereStale(atomic)) _rpAtomicResyncInterpolatedSphere(atomic);
  return RpAtomicGetBoundingSphere(atomic)->radius;
}

bool TerrainSysInstance(RpAtomic* atomic) {
  return RpAtomicInstance(atomic) != nullptr;
}

bool TerrainSysClumpWrite(RpClump* clump, const char* name) {
  RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMWRITE, name);
  if (stream == nullptr) return false;
  RpClumpStreamWrite(clump, stream);
  RwStreamClose(stream, nullptr);
  return true;
}

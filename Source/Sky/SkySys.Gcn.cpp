// The sky's renderer side: its clump, the parts found among its atomics, material colours, the
// sun and cloud matrices, following the camera and drawing a part.
#include "Platform/RpMatFX/RpMatFX.h"
#include "Platform/RpWorld/RpWorld.h"
#include "Platform/Rw/RwCamera.h"
#include "Platform/Rw/RwFrame.h"
#include "Platform/Rw/RwMatrix.h"
#include "Platform/Rw/RwStream.h"
#include "Platform/Rw/RwTexture.h"
#include "Source/Sky/SkyLocal.h"
#include "Source/Trig/Trig.h"
#include "Source/World/World.h"

namespace {

struct SkyClassify_ {
  SkyRec_* sky;
  uint32_t guidStar, guidSun, guidCloud;
  RpAtomic* atomic;
  RpMaterial* matrixMat;  // the material the sky's cloud matrix transforms
};

// A later cloud material takes the place of an earlier one: the earlier one lets go of the
// matrix before it is destroyed, so no material is left naming a freed matrix.
void SkyCloudMatrixTake(SkyClassify_* c, RpMaterial* material) {
  if (RpMatFXMaterialGetEffects(material) != rpMATFXEFFECTUVTRANSFORM) return;
  RwMatrix* m = RwMatrixCreate();
  if (m == nullptr) return;
  if (RpMatFXMaterialSetUVTransformMatrices(material, m, nullptr) == nullptr) {
    RwMatrixDestroy(m);
    return;
  }
  SkyRec_* sky = c->sky;
  if (sky->cloudMatrixPtr != nullptr) {
    if (c->matrixMat != material) RpMatFXMaterialSetUVTransformMatrices(c->matrixMat, nullptr, nullptr);
    RwMatrixDestroy(sky->cloudMatrixPtr);
  }
  sky->cloudMatrixPtr = m;
  c->matrixMat = material;
}

// A slot naming no map (0) matches no texture, whatever its name reads as.
RpMaterial* SkyMaterialCb(RpMaterial* material, void* data) {
  auto* c = static_cast<SkyClassify_*>(data);
  SkyRec_* sky = c->sky;
  RwTexture* texture = RpMaterialGetTexture(material);
  if (texture == nullptr) {
    sky->skyAtomicPtr = c->atomic;
    sky->skyMatPtr = material;
    SkySysMaterialColorSet(material, sky->skyColor);
    return material;
  }
  uint32_t guid = VkiWorldObjStrToGuid(RwTextureGetName(texture));
  if (guid == 0) return material;
  if (guid == c->guidStar) {
    sky->starAtomicPtr = c->atomic;
  } else if (guid == c->guidSun) {
    sky->sunAtomicPtr = c->atomic;
    sky->sunMatPtr = material;
    RwFrame* frame = RpAtomicGetFrame(c->atomic);
    sky->sunMatrixPtr = frame != nullptr ? RwFrameGetMatrix(frame) : nullptr;
    SkySysMaterialColorSet(material, sky->sunColor);
  } else if (guid == c->guidCloud) {
    sky->cloudAtomicPtr = c->atomic;
    sky->cloudMatPtr = material;
    SkySysMaterialColorSet(material, sky->cloudColor);
    SkyCloudMatrixTake(c, material);
  }
  return material;
}

RpAtomic* SkyAtomicCb(RpAtomic* atomic, void* data) {
  auto* c = static_cast<SkyClassify_*>(data);
  RpGeometry* g = RpAtomicGetGeometry(atomic);
  if (g == nullptr) return atomic;
  c->atomic = atomic;
  RpGeometryForAllMaterials(g, SkyMaterialCb, c);
  return atomic;
}

}  // namespace

bool SkySysChunkRead(RwStream* stream, uint32_t* length) {
  RwChunkHeaderInfo info;
  if (!RwStreamReadChunkHeaderInfo(stream, &info) || info.type != rwID_CLUMP) return false;
  *length = info.length;
  return true;
}

bool SkySysClumpLoad(SkyRec_* sky, RwStream* stream, uint32_t length) {
  sky->rwClumpPtr = RpClumpStreamReadChunk(stream, length);
  if (sky->rwClumpPtr == nullptr) return false;
  sky->rwFramePtr = RpClumpGetFrame(sky->rwClumpPtr);
  return sky->rwFramePtr != nullptr;
}

void SkySysClassify(SkyRec_* sky, uint32_t guidStar, uint32_t guidSun, uint32_t guidCloud) {
  SkyClassify_ c = {sky, guidStar, guidSun, guidCloud, nullptr, nullptr};
  RpClumpForAllAtomics(sky->rwClumpPtr, SkyAtomicCb, &c);
}

// The cloud material still names the matrix, but it goes with the clump right after.
void SkySysFree(SkyRec_* sky) {
  if (sky->cloudMatrixPtr != nullptr) RwMatrixDestroy(sky->cloudMatrixPtr);
  sky->cloudMatrixPtr = nullptr;
  if (sky->rwClumpPtr != nullptr) RpClumpDestroy(sky->rwClumpPtr);
  sky->rwClumpPtr = nullptr;
}

void SkySysMaterialColorSet(RpMaterial* material, RwRGBA color) {
  RpMaterialSetColor(material, &color);
}

// Written straight into the frame's modelling matrix with no update: the draw's move of the sky
// frame marks the whole clump for its world matrices.
void SkySysSunMatrixSet(RwMatrix* matrix, float tod) {
  const RwV3d xAxis = {1.0f, 0.0f, 0.0f};
  RwMatrixRotate(matrix, &xAxis, 360.0f * tod - 90.0f, rwCOMBINEREPLACE);
  RwV2d p = {0.0f, -100.0f};
  VkeTrig2dRot(&p, 360.0f * tod);
  const RwV3d at = {0.0f, SKY_SUN_RADIUS * p.y, SKY_SUN_RADIUS * p.x};
  RwMatrixTranslate(matrix, &at, rwCOMBINEPOSTCONCAT);
}

void SkySysCloudScroll(RwMatrix* matrix, const RwV3d* move) {
  RwMatrixTranslate(matrix, move, rwCOMBINEPOSTCONCAT);
}

void SkySysCameraFollow(RwFrame* frame) {
  RwCamera* camera = RwCameraGetCurrentCamera();
  RwFrame* cameraFrame = camera != nullptr ? RwCameraGetFrame(camera) : nullptr;
  if (cameraFrame == nullptr || frame == nullptr) return;
  const RwMatrix* c = RwFrameGetLTM(cameraFrame);
  const RwV3d at = {c->pos.x, 0.0f, c->pos.z};
  RwFrameTranslate(frame, &at, rwCOMBINEREPLACE);
}

void SkySysAtomicDraw(RpAtomic* atomic) {
  RpAtomicCallBackRender draw = RpAtomicGetRenderCallBack(atomic);
  if (draw != nullptr && RwCameraGetCurrentCamera() != nullptr) draw(atomic);
}

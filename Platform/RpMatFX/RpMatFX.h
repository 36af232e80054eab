// Material effects: dual texture and UV transform passes, bump and environment maps (which draw as
// their base material on the host).
#pragma once

#include "Platform/RpWorld/RpWorld.h"

constexpr RwUInt32 rwID_MATERIALEFFECTSPLUGIN = 0x120;

enum RpMatFXMaterialFlags {
  rpMATFXEFFECTNULL = 0,
  rpMATFXEFFECTBUMPMAP = 1,
  rpMATFXEFFECTENVMAP = 2,
  rpMATFXEFFECTBUMPENVMAP = 3,
  rpMATFXEFFECTDUAL = 4,
  rpMATFXEFFECTUVTRANSFORM = 5,
  rpMATFXEFFECTDUALUVTRANSFORM = 6,
};

struct RpMatFXMaterial {
  RwInt32 effects;
  RwTexture* dualTexture;  // one reference held
  RwInt32 dualSrcBlend, dualDstBlend;
  const RwMatrix* baseTransform;  // not owned; UV' = (u, v, 0) x M
  const RwMatrix* dualTransform;
  RwReal bumpCoefficient;
  RwTexture* bumpTextures[2];
  RwReal envCoefficient;
  RwInt32 envFrameBufferAlpha;
  RwTexture* envTexture;
};

RpAtomic* RpMatFXAtomicEnableEffects(RpAtomic* atomic);
RwBool RpMatFXAtomicQueryEffects(const RpAtomic* atomic);
RpMaterial* RpMatFXMaterialSetEffects(RpMaterial* material, RwInt32 effects);
RwInt32 RpMatFXMaterialGetEffects(const RpMaterial* material);
RwTexture* RpMatFXMaterialGetDualTexture(const RpMaterial* material);
RpMaterial* RpMatFXMaterialSetDualTexture(RpMaterial* material, RwTexture* texture);
RpMaterial* RpMatFXMaterialSetDualBlendModes(RpMaterial* material, RwInt32 srcBlend, RwInt32 dstBlend);
// Only for UV transform effects (5, 6); the matrices stay the caller's.
RpMaterial* RpMatFXMaterialSetUVTransformMatrices(RpMaterial* material, const RwMatrix* baseTransform,
                                                  const RwMatrix* dualTransform);
const RpMatFXMaterial* RpMatFXMaterialGetData(const RpMaterial* material);

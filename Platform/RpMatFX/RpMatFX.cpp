// Material effects: the per-material effect data and the atomic's effects switch.
#include "Platform/RpMatFX/RpMatFX.h"

namespace {

// Keeps effect settings inside each material and an on/off switch inside each atomic, in plugin
// memory reached by a byte offset. RpMatFXPluginRegister has to run first: until then both offsets
// are negative, the setters return null and the queries report no effect. Texture pointers in the
// material data are counted references, so setting, copying and destroying must each keep the
// count balanced.
RwInt32 gMaterialOffset = -1;
RwInt32 gAtomicOffset = -1;

RpMatFXMaterial* DataOf(const RpMaterial* m) {
  if (m == nullptr || gMaterialOffset < 0) return nullptr;
  return reinterpret_cast<RpMatFXMaterial*>(reinterpret_cast<RwUInt8*>(const_cast<RpMaterial*>(m)) +
                                            gMaterialOffset);
}

RwInt32* EnabledOf(const RpAtomic* a) {
  if (a == nullptr || gAtomicOffset < 0) return nullptr;
  return reinterpret_cast<RwInt32*>(reinterpret_cast<RwUInt8*>(const_cast<RpAtomic*>(a)) + gAtomicOffset);
}

void Release(RwTexture*& t) {
  if (t != nullptr) RwTextureDestroy(t);
  t = nullptr;
}

// Also called by MaterialCopy to empty the target. Release nulls each pointer, so a second run on
// the same material releases nothing twice.
void* MaterialDestruct(void* object, RwInt32, RwInt32) {
  RpMatFXMaterial* d = DataOf(static_cast<RpMaterial*>(object));
  Release(d->dualTexture);
  Release(d->bumpTextures[0]);
  Release(d->bumpTextures[1]);
  Release(d->envTexture);
  return object;
}

// A copy holds its own references; the transform matrices stay the caller's, shared.
void* MaterialCopy(void* dst, const void* src, RwInt32, RwInt32) {
  RpMatFXMaterial* d = DataOf(static_cast<RpMaterial*>(dst));
  // The assignment below overwrites the target's texture pointers, so the references behind them
  // have to be dropped first or they would leak.
  MaterialDestruct(dst, 0, 0);
  *d = *DataOf(static_cast<const RpMaterial*>(src));
  // The struct assignment copied bare pointers. Source and copy each release their textures on
  // destruction, so the copy must take one reference per texture.
  RwTextureAddRef(d->dualTexture);
  RwTextureAddRef(d->bumpTextures[0]);
  RwTextureAddRef(d->bumpTextures[1]);
  RwTextureAddRef(d->envTexture);
  return dst;
}

void* AtomicCopy(void* dst, const void* src, RwInt32, RwInt32) {
  *EnabledOf(static_cast<RpAtomic*>(dst)) = *EnabledOf(static_cast<const RpAtomic*>(src));
  return dst;
}

}  // namespace

RwInt32 RpMatFXStreamRegister();

// Safe to call again: offsets already known are kept, and a plugin that is already registered is
// looked up before a new one is made. False means one of the registrations failed.
bool RpMatFXPluginRegister() {
  if (gMaterialOffset < 0) gMaterialOffset = RpMaterialGetPluginOffset(rwID_MATERIALEFFECTSPLUGIN);
  if (gMaterialOffset < 0) {
    gMaterialOffset = RpMaterialRegisterPlugin(sizeof(RpMatFXMaterial), rwID_MATERIALEFFECTSPLUGIN, nullptr,
                                               MaterialDestruct, MaterialCopy);
    if (gMaterialOffset < 0) return false;
  }
  if (gAtomicOffset < 0) gAtomicOffset = RpAtomicGetPluginOffset(rwID_MATERIALEFFECTSPLUGIN);
  if (gAtomicOffset < 0) {
    gAtomicOffset =
        RpAtomicRegisterPlugin(sizeof(RwInt32), rwID_MATERIALEFFECTSPLUGIN, nullptr, nullptr, AtomicCopy);
    if (gAtomicOffset < 0) return false;
    // Runs only on the call that registers the atomic data, when both plugins exist for the stream
    // callbacks to attach to.
    RpMatFXStreamRegister();
  }
  return true;
}

RpAtomic* RpMatFXAtomicEnableEffects(RpAtomic* atomic) {
  RwInt32* e = EnabledOf(atomic);
  if (e == nullptr) return nullptr;
  *e = 1;
  return atomic;
}

RwBool RpMatFXAtomicQueryEffects(const RpAtomic* atomic) {
  RwInt32* e = EnabledOf(atomic);
  return e != nullptr && *e != 0 ? TRUE : FALSE;
}

RpMaterial* RpMatFXMaterialSetEffects(RpMaterial* material, RwInt32 effects) {
  RpMatFXMaterial* d = DataOf(material);
  // The range check also protects the stream code, which uses the stored effect as an index into a
  // table with entries 0 to 6.
  if (d == nullptr || effects < rpMATFXEFFECTNULL || effects > rpMATFXEFFECTDUALUVTRANSFORM) return nullptr;
  d->effects = effects;
  return material;
}

RwInt32 RpMatFXMaterialGetEffects(const RpMaterial* material) {
  RpMatFXMaterial* d = DataOf(material);
  return d != nullptr ? d->effects : rpMATFXEFFECTNULL;
}

RwTexture* RpMatFXMaterialGetDualTexture(const RpMaterial* material) {
  RpMatFXMaterial* d = DataOf(material);
  return d != nullptr ? d->dualTexture : nullptr;
}

RpMaterial* RpMatFXMaterialSetDualTexture(RpMaterial* material, RwTexture* texture) {
  RpMatFXMaterial* d = DataOf(material);
  if (d == nullptr) return nullptr;
  // The new reference is taken before the old one is released. If the same texture is set again
  // and this material holds its last reference, the reverse order would destroy it.
  RwTextureAddRef(texture);
  Release(d->dualTexture);
  d->dualTexture = texture;
  return material;
}

RpMaterial* RpMatFXMaterialSetDualBlendModes(RpMaterial* material, RwInt32 srcBlend, RwInt32 dstBlend) {
  RpMatFXMaterial* d = DataOf(material);
  if (d == nullptr) return nullptr;
  d->dualSrcBlend = srcBlend;
  d->dualDstBlend = dstBlend;
  return material;
}

// The effect type must be set first: with type 4, for example, the call returns null and stores
// nothing. Only the pointers are kept, so the matrices must outlive their use by the material.
RpMaterial* RpMatFXMaterialSetUVTransformMatrices(RpMaterial* material, const RwMatrix* baseTransform,
                                                  const RwMatrix* dualTransform) {
  RpMatFXMaterial* d = DataOf(material);
  if (d == nullptr || (d->effects != rpMATFXEFFECTUVTRANSFORM && d->effects != rpMATFXEFFECTDUALUVTRANSFORM))
    return nullptr;
  d->baseTransform = baseTransform;
  d->dualTransform = dualTransform;
  return material;
}

const RpMatFXMaterial* RpMatFXMaterialGetData(const RpMaterial* material) {
  return DataOf(material);
}

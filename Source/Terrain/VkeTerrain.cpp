// The terrain's script-facing operations: both draws, the visibility-set callback, radius, water
// colour, writing the clump, and the 6 registrations.
#include <cstdio>

#include "Source/RenderState/RenderState.h"
#include "Source/Script/ScriptCallIn.h"
#include "Source/Terrain/Terrain.h"
#include "Source/Terrain/TerrainLocal.h"
#include "Source/World/World.h"

namespace {

// The land with the render state that is current; the bundle goes out only before the water.
void ElevMapRender(TerrainRec_* t) {
  TerrainElevMapRec_& e = t->elevMap;
  if (e.landPtr != nullptr) TerrainSysAtomicDraw(e.landPtr);
  if (e.waterFlag == 1 && e.waterPtr != nullptr) {
    VkeRenderStateSet(t->guidState);
    TerrainSysAtomicDraw(e.waterPtr);
  }
}

// Sections in order up to the first without a world sphere, each unless the camera cannot see it.
void FreeformRender(TerrainRec_* t) {
  if (!TerrainSysCameraCurrent()) return;
  VkeRenderStateSet(t->guidState);
  for (int32_t i = 0; i < t->freeform.atomicQty; ++i) {
    RpAtomic* section = t->freeform.rwAtomicPtrArr[i];
    const RwSphere* sphere = TerrainSysWorldSphere(section);
    if (sphere == nullptr) break;
    if (!TerrainSysOutside(sphere)) TerrainSysAtomicDraw(section);
  }
}

}  // namespace

void VkeTerrainRender(uint32_t guid) {
  TerrainRec_* t = TerrainGet(guid);
  if (t == nullptr) return;
  VkiTransformSync(&t->objHdrRec);
  if (t->type == TERRAIN_TYPE_ELEVMAP)
    ElevMapRender(t);
  else
    FreeformRender(t);
}

void VkeTerrainPvsMbrRender(uint32_t guid, uint32_t, int32_t, int32_t userData) {
  TerrainRec_* t = TerrainGet(guid);
  if (t == nullptr || userData < 0 || userData >= t->freeform.atomicQty) return;
  VkiTransformSync(&t->objHdrRec);
  VkeRenderStateSet(t->guidState);
  TerrainSysAtomicDraw(t->freeform.rwAtomicPtrArr[userData]);
}

float VkeTerrainRadiusGet(uint32_t guid, int32_t section) {
  TerrainRec_* t = TerrainGet(guid);
  if (t == nullptr) return 0.0f;
  RpAtomic* atomic = nullptr;
  if (t->type == TERRAIN_TYPE_ELEVMAP)
    atomic = t->elevMap.landPtr;
  else if (section >= 0 && section < t->freeform.atomicQty)
    atomic = t->freeform.rwAtomicPtrArr[section];
  return atomic != nullptr ? TerrainSysRadius(atomic) : 0.0f;
}

RwRGBA* VkeTerrainWaterColorGet(uint32_t guid) {
  TerrainRec_* t = TerrainGet(guid);
  return t != nullptr ? &t->elevMap.waterColor : nullptr;
}

void VkeTerrainWaterColorSet(uint32_t guid, const RwRGBA* color) {
  TerrainRec_* t = TerrainGet(guid);
  if (t == nullptr || color == nullptr) return;
  t->elevMap.waterColor = *color;
  if (t->elevMap.matWtrPtr != nullptr) TerrainSysMaterialColorSet(t->elevMap.matWtrPtr, color);
}

// Instancing stops quietly at the first failure and the clump is written all the same. The name
// is made from the identifier alone, so it names no folder.
void VkeTerrainOptimize(uint32_t guid) {
  TerrainRec_* t = TerrainGet(guid);
  if (t == nullptr) return;
  for (int32_t i = 0; i < t->freeform.atomicQty; ++i)
    if (!TerrainSysInstance(t->freeform.rwAtomicPtrArr[i])) break;
  char name[16];
  std::snprintf(name, sizeof name, "0x%.4s.dff", VkeWorldMbrGuidToStr(guid));
  TerrainSysClumpWrite(t->rwClumpPtr, name);
}

void VkiTerrainModuleRegister() {
  VkiScriptCallInReg(VkeTerrainRender, "VkgTerrainRender", "g");
  VkiScriptCallInReg(VkeTerrainPvsMbrRender, "VkgTerrainPvsMbrRender", "ggii");
  VkiScriptCallInReg(VkeTerrainRadiusGet, "VkgTerrainRadiusGet", "gi>f");
  VkiScriptCallInReg(VkeTerrainWaterColorGet, "VkgTerrainWaterColorGet", "g>c");
  VkiScriptCallInReg(VkeTerrainWaterColorSet, "VkgTerrainWaterColorSet", "gc");
  VkiScriptCallInReg(VkeTerrainOptimize, "VkgTerrainOptimize", "g");
}

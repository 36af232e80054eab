// The render-state module's renderer side: the device's state function and the handle tables.
#include "Platform/Rw/RwEngine.h"
#include "Platform/Rw/RwRaster.h"
#include "Platform/Rw/RwRenderState.h"
#include "Source/RenderState/RenderStateLocal.h"

namespace {

// Engine state index to renderer state: 18 and 19 do not exist in the renderer.
RwInt32 RenderStateType(int32_t index) {
  return index < 18 ? index : index + 2;
}

}  // namespace

void RenderStateSysSend(int32_t index, uint32_t value) {
  if (index == RENDERSTATE_RASTER && !RenderStateSysRasterKnown(value)) value = 0;
  if (index == RENDERSTATE_FOG_DENSITY && RwRenderStateFloatSlotResolve(value) == nullptr) return;
  RwEngineInstance->dOpenDevice.fpRenderStateSet(RenderStateType(index), value);
}

bool RenderStateSysRasterKnown(uint32_t handle) {
  return RwRasterFromHandle(handle) != nullptr;
}

bool RenderStateSysDensityGet(uint32_t handle, float* density) {
  const RwReal* slot = RwRenderStateFloatSlotResolve(handle);
  if (slot == nullptr) return false;
  *density = *slot;
  return true;
}

uint32_t RenderStateSysDensitySlotIssue(const float* slot) {
  return RwRenderStateFloatSlotRegister(slot);
}

// The render-state module's renderer side: the device's state function and the handle tables.
#include "Platform/Rw/RwEngine.h"
#include "Platform/Rw/RwRaster.h"
#include "Platform/Rw/RwRenderState.h"
#include "Source/RenderState/RenderStateLocal.h"

namespace {

// Engine state index to renderer state: 18 and 19 do not exist in the renderer.
constexpr RwUInt32 mRenderStateType[RENDERSTATE_QTY] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};

}  // namespace

void RenderStateSysSend(int32_t index, uint32_t value) {
  if (index == RENDERSTATE_RASTER && !RenderStateSysRasterKnown(value)) value = 0;
  if (index == RENDERSTATE_FOG_DENSITY && RwRenderStateFloatSlotResolve(value) == nullptr) return;
  RwEngineInstance->dOpenDevice.fpRenderStateSet(static_cast<RwInt32>(mRenderStateType[index]), value);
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

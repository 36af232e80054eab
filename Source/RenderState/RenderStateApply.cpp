// Applying bundles, immediate sets and stored-value changes, around the last-applied mark.
#include "Source/RenderState/RenderStateLocal.h"
#include "Source/Map/Map.h"

namespace {

// Sends bundles of renderer states and skips a bundle that is already in force. The mark holds the
// identifier of the last bundle applied, and it is cleared by whatever could make the renderer
// differ from that bundle: a reset, an immediate set or a change to the bundle's own values.
// Stored-value changes send nothing themselves; they reach the renderer when the bundle is next
// applied.
uint32_t mRenderStatePreviousObjGuid = 0;
uint32_t mRenderStateValue[RENDERSTATE_QTY];

bool RenderStateIndexValid(int32_t index) {
  return index >= 0 && index < RENDERSTATE_QTY;
}

// Mask bits above the last engine state are ignored.
constexpr uint64_t kRenderStateMaskUsed = (uint64_t{1} << RENDERSTATE_QTY) - 1;

void RenderStateApply(const RenderStateObj_* obj) {
  uint64_t mask = obj->manageStateMask & kRenderStateMaskUsed;
  // Stops once no higher bit is left: mask 6 sends states 1 and 2 and ends at 3. State 0 is never
  // sent from a bundle.
  for (int32_t i = 1; i < RENDERSTATE_QTY && (mask >> i) != 0; ++i) {
    if ((mask >> i) & 1) RenderStateSysSend(i, obj->value[i]);
  }
}

// A new density goes into both slots and the stored handle flips to the other slot, so the
// handle a script holds changes whenever the density does.
bool RenderStateFogChange(RenderStateObj_* obj, uint32_t handle) {
  float density;
  float* first = RenderStateFogDensity(obj->fogSlot[0]);
  // An unchanged density returns before the flip, so the handle stays the same and the mark is
  // kept.
  if (!RenderStateSysDensityGet(handle, &density) || density == *first) return false;
  *first = *RenderStateFogDensity(obj->fogSlot[1]) = density;
  bool wasFirst = obj->value[RENDERSTATE_FOG_DENSITY] == RenderStateFogHandle(obj->fogSlot[0]);
  obj->value[RENDERSTATE_FOG_DENSITY] = RenderStateFogHandle(obj->fogSlot[wasFirst ? 1 : 0]);
  return true;
}

// The bundle's raster is held for as long as the bundle names it.
bool RenderStateRasterChange(RenderStateObj_* obj, uint32_t handle) {
  if (!RenderStateSysRasterKnown(handle)) handle = 0;
  // Returning here keeps holds and releases paired when the same raster is set again.
  if (obj->value[RENDERSTATE_RASTER] == handle) return false;
  VkiMapRasterHold(handle);
  VkiMapRasterRelease(obj->value[RENDERSTATE_RASTER]);
  obj->value[RENDERSTATE_RASTER] = handle;
  return true;
}

bool RenderStateValueChange(RenderStateObj_* obj, int32_t index, uint32_t value) {
  if (index == RENDERSTATE_FOG_DENSITY) return RenderStateFogChange(obj, value);
  if (index == RENDERSTATE_RASTER) return RenderStateRasterChange(obj, value);
  if (obj->value[index] == value) return false;
  obj->value[index] = value;
  return true;
}

}  // namespace

void RenderStateMarkClear() {
  mRenderStatePreviousObjGuid = 0;
}

void VkiRenderStateReset() {
  RenderStateMarkClear();
  for (uint32_t& v : mRenderStateValue) v = RENDERSTATE_VALUE_NONE;
}

void VkeRenderStateSet(uint32_t guid) {
  if (guid == 0 || guid == mRenderStatePreviousObjGuid) return;
  const RenderStateObj_* obj = RenderStateGet(guid);
  if (obj == nullptr) return;
  // Marked only after the look-up succeeds, so a bundle that was not loaded yet can still be
  // applied later.
  mRenderStatePreviousObjGuid = guid;
  RenderStateApply(obj);
}

void VkeRenderStateCurrSet(int32_t index, uint32_t value) {
  if (!RenderStateIndexValid(index)) return;
  if (index == RENDERSTATE_FOG_DENSITY) {
    float ignored;
    if (!RenderStateSysDensityGet(value, &ignored)) return;
  }
  RenderStateSysSend(index, value);
  // The renderer may now differ from the marked bundle, so setting that bundle again must send it
  // in full.
  RenderStateMarkClear();
}

uint32_t VkeRenderStateCurrGet(int32_t index) {
  return RenderStateIndexValid(index) ? mRenderStateValue[index] : RENDERSTATE_VALUE_NONE;
}

uint32_t VkeRenderStateValueGet(uint32_t guid, int32_t index) {
  const RenderStateObj_* obj = RenderStateGet(guid);
  return obj != nullptr && RenderStateIndexValid(index) ? obj->value[index] : 0;
}

void VkeRenderStateValueSet(uint32_t guid, int32_t index, uint32_t value) {
  RenderStateObj_* obj = RenderStateGet(guid);
  if (obj == nullptr || !RenderStateIndexValid(index)) return;
  // Without this, applying the changed bundle again would be skipped as already in force.
  if (RenderStateValueChange(obj, index, value) && guid == mRenderStatePreviousObjGuid)
    RenderStateMarkClear();
}

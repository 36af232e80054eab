// The table of current renderer states and the float-slot handles of state 17.
#include "Platform/Rw/RwRenderState.h"

#include "Base/Handle.h"

namespace {

// Never destroyed, like the raster handles (see RwRaster.cpp).
VkHandles<RwReal>& FloatSlots() {
  static VkHandles<RwReal>* table = new VkHandles<RwReal>();
  return *table;
}

const RwUInt32 kDefaults[rwRENDERSTATECOUNT] = {
    0,  // 0 unused
    0,  // texture raster: none
    rwTEXTUREADDRESSWRAP,
    rwTEXTUREADDRESSWRAP,
    rwTEXTUREADDRESSWRAP,
    1,  // perspective-correct texturing
    1,  // depth test
    rwSHADEMODEGOURAUD,
    1,  // depth write
    rwFILTERLINEAR,
    rwBLENDSRCALPHA,
    rwBLENDINVSRCALPHA,
    0,  // vertex alpha
    0,  // border colour
    0,
    0,
    rwFOGTYPELINEAR,
    0,  // fog off, colour, type, density slot
    0,
    0,  // 18, 19 do not exist
    rwCULLMODECULLNONE,
    0,
    1,
    1,
    1,
    rwALPHATESTFUNCTIONALWAYS,
    0,
    0xFF,
    0xFF,  // stencil: off, keep x3, always, ref, masks
    rwALPHATESTFUNCTIONGREATER,
    0,  // fully transparent pixels are never written
};

RwUInt32 gStates[rwRENDERSTATECOUNT];
// States hold their defaults before any engine start, so drawing in tests needs no set-up.
[[maybe_unused]] const bool gStatesReady = (RwRenderStateReset(), true);

bool Exists(RwInt32 state) {
  return state >= 1 && state < rwRENDERSTATECOUNT && state != 18 && state != 19;
}

}  // namespace

RwBool RwRenderStateSet(RwInt32 state, RwUInt32 value) {
  if (!Exists(state)) return FALSE;
  gStates[state] = value;
  if (state == rwRENDERSTATETEXTUREADDRESS) {  // both directions at once
    gStates[rwRENDERSTATETEXTUREADDRESSU] = value;
    gStates[rwRENDERSTATETEXTUREADDRESSV] = value;
  }
  return TRUE;
}

RwBool RwRenderStateGet(RwInt32 state, RwUInt32* value) {
  if (!Exists(state) || value == nullptr) return FALSE;
  *value = gStates[state];
  return TRUE;
}

void RwRenderStateReset() {
  for (RwInt32 i = 0; i < rwRENDERSTATECOUNT; ++i) gStates[i] = kDefaults[i];
}

const RwUInt32* RwRenderStateTable() {
  return gStates;
}

RwUInt32 RwRenderStateFloatSlotRegister(const RwReal* slot) {
  return FloatSlots().Issue(const_cast<RwReal*>(slot));
}
void RwRenderStateFloatSlotRelease(RwUInt32 handle) {
  FloatSlots().Release(handle);
}
const RwReal* RwRenderStateFloatSlotResolve(RwUInt32 handle) {
  return FloatSlots().Resolve(handle);
}

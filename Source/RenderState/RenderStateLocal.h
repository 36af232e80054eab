// Records shared inside the render-state module: the stored record, the loaded bundle, the
// renderer side.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"
#include "Source/RenderState/RenderState.h"

constexpr uint32_t RENDERSTATE_IO_SIZE = 132;
constexpr int32_t RENDERSTATE_RASTER = 1;
constexpr int32_t RENDERSTATE_FOG_DENSITY = 17;

struct RenderStateObj_ {
  VkeObjHdrRec_ objHdrRec;
  int32_t rasterMapId;  // reference index of the map the raster came from, as stored
  // Fog-density table slots of fogDensity and fogDensity2: both hold the current density and
  // value[17] is the handle of one of them.
  int32_t fogSlot[2];
  uint64_t manageStateMask;
  uint32_t value[RENDERSTATE_QTY];  // [1] a raster handle, [17] a fog-slot handle
};

// ===================== Fog-density table (RenderStateFog.cpp)

// Two free slots, or false when the table is full.
bool RenderStateFogSlotsTake(int32_t slots[2]);
void RenderStateFogSlotsGive(const int32_t slots[2]);
float* RenderStateFogDensity(int32_t slot);
// The slot's renderer handle: issued once and kept for good, so it stays small enough to pass
// through a script's number unchanged.
uint32_t RenderStateFogHandle(int32_t slot);

// Null unless the identifier names a loaded bundle.
RenderStateObj_* RenderStateGet(uint32_t guid);
void RenderStateMarkClear();

// ===================== Renderer side (RenderStateSys.Gcn.cpp)

// Sends one engine state; raster and density handles that resolve to nothing become "no texture"
// and "nothing sent".
void RenderStateSysSend(int32_t index, uint32_t value);
bool RenderStateSysRasterKnown(uint32_t handle);
// The density a handle names; false when it names none.
bool RenderStateSysDensityGet(uint32_t handle, float* density);
uint32_t RenderStateSysDensitySlotIssue(const float* slot);

// The render-state module's interface: bundles of renderer states applied by identifier, and
// immediate single-state access.
#pragma once

#include <cstdint>

// Engine state indices run 0 to 28; 18 to 28 are sent as renderer states 20 to 30.
constexpr int32_t RENDERSTATE_QTY = 29;
// What the current-value query answers: no value recorded.
constexpr uint32_t RENDERSTATE_VALUE_NONE = 0xFFFFFFFFu;

void VkiRenderStateModuleBoot();
void VkiRenderStateModuleQuit();
void VkiRenderStateModuleRegister();

// Forget the last-applied bundle (each camera pass begins with it, so its first bundle goes out
// in full) and clear the current-value table.
void VkiRenderStateReset();

// Apply a bundle; the last one applied, 0 or an unloaded member do nothing.
void VkeRenderStateSet(uint32_t guid);
// Send one state now and forget the last-applied bundle. State 1 takes a raster handle
// (RwRasterGetHandle; an unknown handle means untextured), state 17 a fog-density handle as
// VkeRenderStateValueGet gives it (an unknown one is ignored). Indices outside 0-28 are ignored.
void VkeRenderStateCurrSet(int32_t index, uint32_t value);
// Always RENDERSTATE_VALUE_NONE: callers then leave the state as they found it.
uint32_t VkeRenderStateCurrGet(int32_t index);
// A bundle's stored value; 0 for an unloaded member or an index outside 0-28.
uint32_t VkeRenderStateValueGet(uint32_t guid, int32_t index);
// Change one stored value (state 17: the handle of a density to copy); the last-applied mark is
// cleared when this bundle holds it.
void VkeRenderStateValueSet(uint32_t guid, int32_t index, uint32_t value);

// The engine's table of fog-density slots that bundles keep their densities in.
#include "Source/RenderState/RenderStateLocal.h"

namespace {

// Two slots per bundle; the renderer reads a slot through its handle when it draws.
constexpr int32_t kRenderStateFogSlotQty = 2048;

float gRenderStateFogDensity[kRenderStateFogSlotQty];
uint32_t gRenderStateFogHandle[kRenderStateFogSlotQty];  // 0 until the slot is first used
bool gRenderStateFogUsed[kRenderStateFogSlotQty];

int32_t RenderStateFogSlotFree(int32_t from) {
  for (int32_t i = from; i < kRenderStateFogSlotQty; ++i) {
    if (!gRenderStateFogUsed[i]) return i;
  }
  return -1;
}

}  // namespace

bool RenderStateFogSlotsTake(int32_t slots[2]) {
  slots[0] = RenderStateFogSlotFree(0);
  slots[1] = slots[0] < 0 ? -1 : RenderStateFogSlotFree(slots[0] + 1);
  if (slots[1] < 0) return false;
  for (int32_t k = 0; k < 2; ++k) {
    int32_t i = slots[k];
    gRenderStateFogUsed[i] = true;
    if (gRenderStateFogHandle[i] == 0)
      gRenderStateFogHandle[i] = RenderStateSysDensitySlotIssue(&gRenderStateFogDensity[i]);
  }
  return true;
}

void RenderStateFogSlotsGive(const int32_t slots[2]) {
  for (int32_t k = 0; k < 2; ++k) {
    if (slots[k] >= 0 && slots[k] < kRenderStateFogSlotQty) gRenderStateFogUsed[slots[k]] = false;
  }
}

float* RenderStateFogDensity(int32_t slot) {
  return &gRenderStateFogDensity[slot];
}

uint32_t RenderStateFogHandle(int32_t slot) {
  return gRenderStateFogHandle[slot];
}

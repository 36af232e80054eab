// The world module: owner tag and disc-error code (the member registry arrives with its own work).
#include "Source/World/World.h"

namespace {
uint32_t gCurGuid = 0;
uint32_t gCurModule = 0;
int32_t gLoadErrorCode = GCN_ERROR_NONE;
int32_t gLoadErrorCountdown = 0;
}  // namespace

void VkiWorldModuleBoot() { WorldMbrLoadErrorCodeClear(); }
void VkiWorldModuleQuit() {}

void VkiWorldMbrCurGuidSet(uint32_t guid) { gCurGuid = guid; }
uint32_t VkiWorldMbrCurGuidGet() { return gCurGuid; }
void VkiWorldMbrCurModuleSet(uint32_t module) { gCurModule = module; }
uint32_t VkiWorldMbrCurModuleGet() { return gCurModule; }

void VkeWorldMbrLoad(uint32_t) {}
void VkeWorldMbrUnload(uint32_t) {}
void VkiWorldMbrDestroyAll() {}

void VkiWorldRefresh() {
  if (gLoadErrorCountdown > 0 && --gLoadErrorCountdown == 0) WorldMbrLoadErrorCodeClear();
}
void VkeWorldRefresh() { VkiWorldRefresh(); }

void WorldMbrLoadErrorCodeSet(int32_t code) {
  gLoadErrorCode = code;
  gLoadErrorCountdown = 2;
}

void WorldMbrLoadErrorCodeClear() {
  gLoadErrorCode = GCN_ERROR_NONE;
  gLoadErrorCountdown = 0;
}

int32_t VkiWorldMbrLoadErrorDiscAnyCheck() {
  return gLoadErrorCode != GCN_ERROR_NONE && gLoadErrorCode != GCN_ERROR_BAD_USER_DATA;
}

int32_t VkiWorldMbrLoadErrorDiscFatalCheck() { return gLoadErrorCode == GCN_ERROR_FATAL; }

// The Clock module's boot, refresh and frame-time source: the game clock advances by the frame
// time times its speed, the real clock follows the console calendar.
#include "Source/Clock/Clock.h"

#include "Source/Clock/ClockLocal.h"
#include "Base/Saturate.h"
#include "Source/Shell/Shell.h"

ClockObj_ clockObj;

namespace {

// The game clock's advance for one frame: a NaN product (a speed of 0/0) counts as 0, like any
// product below 0.
uint32_t ClockGameStep(uint32_t frameUsec) {
  const float product = static_cast<float>(frameUsec) * clockObj.cache[CLOCK_CACHE_GAME].ratio.speed;
  return VkSatU32(product);
}

void ClockGameAdvance() {
  ClockCacheRec_& game = clockObj.cache[CLOCK_CACHE_GAME];
  game.ts.usec += ClockGameStep(clockObj.frameTimeGetCbPtr());
  ClockTsToDate(&game.ts, &game.date, &game.ratio);
}

void ClockRealRefresh() {
  ClockCacheRec_& real = clockObj.cache[CLOCK_CACHE_REAL];
  ClockSysCalendarGet(&real.date);
  ClockDateToTs(&real.ts, &real.date, &real.ratio);
  clockObj.realElapsed.usec = ClockSysElapsedUsecGet();
}

}  // namespace

void VkiClockModuleBoot() {
  clockObj = ClockObj_{};
  clockObj.gameClockEnabled = 1;
  for (ClockCacheRec_& cache : clockObj.cache) cache.ratio = kClockRatioDefault;
  clockObj.frameTimeGetCbPtr = ClockSysFrameTimeGet;
  ClockSysModuleBoot();
  VkiClockModuleRefresh();
}

void VkiClockModuleQuit() {}

void VkiClockModuleRefresh() {
  clockObj.gameClockSuspended = (clockObj.gameClockEnabled == 0 || VkeShellErrorDiscCheck() == 1) ? 1 : 0;
  ClockSysModuleRefresh();
  if (clockObj.gameClockSuspended == 0) ClockGameAdvance();
  ClockRealRefresh();
}

void VkeClockModuleRefresh() {
  VkiClockModuleRefresh();
}

void VkiClockModuleTimestepProfile(int32_t frames) {
  clockSysRec.frames = frames;
  clockSysRec.profileTime = 0;
  clockSysRec.timestep = 0;
}

void VkeClockModuleTimestepProfile(int32_t frames) {
  VkiClockModuleTimestepProfile(frames);
}

uint32_t VkiClockFrameTimeGet() {
  return ClockSysFrameTimeGet();
}

void VkiClockFrameTimeGetCallbackSet(VkiClockFrameTimeGetCb source) {
  clockObj.frameTimeGetCbPtr = source != nullptr ? source : ClockSysFrameTimeGet;
}

int32_t VkiClockGameSuspendChk() {
  return clockObj.gameClockSuspended;
}

void VkiClockGameTsObjSet(VkeObjHdrRec_* hdr) {
  if (hdr != nullptr) hdr->ts = clockObj.cache[CLOCK_CACHE_GAME].ts;
}

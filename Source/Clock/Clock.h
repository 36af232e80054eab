// The Clock module's interface: game and real clocks, timestamps, frame time and the profile.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"

void VkiClockModuleBoot();
void VkiClockModuleQuit();
void VkiClockModuleRegister();

// Advance both clocks once (the frame loop, the warm-up and scripts call it).
void VkiClockModuleRefresh();
void VkeClockModuleRefresh();
// Measure the average frame time over the next `frames` presented frames.
void VkiClockModuleTimestepProfile(int32_t frames);
void VkeClockModuleTimestepProfile(int32_t frames);

// The OS-measured frame time in microseconds, never a substituted one. Each call counts as one
// frame of a running profile.
uint32_t VkiClockFrameTimeGet();
using VkiClockFrameTimeGetCb = uint32_t (*)();
// Install the frame-time source; null restores the OS-measured one.
void VkiClockFrameTimeGetCallbackSet(VkiClockFrameTimeGetCb source);
// 1 when the game clock did not advance in the latest refresh.
int32_t VkiClockGameSuspendChk();
void VkiClockGameTsObjSet(VkeObjHdrRec_* hdr);

// ---- timestamps: every result is the module's one scratch record, valid until the next ----
VkiClockTsRec* VkiClockTsGameGet();
// The real clock from the console calendar (30-day months, January = month 0): it can step back
// or jump at a month end, so it seeds numbers but must not time intervals.
VkiClockTsRec* VkiClockTsRealUtcGet();
// Real microseconds since the clock booted, from the monotonic time base, sampled at each
// refresh: the source for real intervals (fades, auto-repeat), which can never run backwards.
VkiClockTsRec* VkiClockTsRealElapsedGet();
VkiClockTsRec* VkiClockTsGameDiff(const VkiClockTsRec* ts);     // game - ts
VkiClockTsRec* VkiClockTsGameDiffAbs(const VkiClockTsRec* ts);  // |ts - game|
VkiClockTsRec* VkiClockTsMathSub(const VkiClockTsRec* a, const VkiClockTsRec* b);
// ts / 1000 truncated, or 0 when that does not fit in 32 bits.
int32_t VkiClockTsToMsInt(const VkiClockTsRec* ts);
// ts in seconds, or 0.0 when the whole seconds do not fit in 32 bits.
float VkiClockTsToSecsFloat(const VkiClockTsRec* ts);

// ---- script-facing: the game calendar ----
VkeClockHmscRec_* VkeClockGameHmscGet();
void VkeClockGameHmscSet(const VkeClockHmscRec_* hmsc);
VkeClockYmdRec_* VkeClockGameYmdGet();
void VkeClockGameYmdSet(const VkeClockYmdRec_* ymd);
// The ratio setters keep the elapsed game time and ignore 0 or a calendar whose year would not
// fit in 64-bit microseconds.
uint32_t VkeClockGameRatioSecsPerMinGet();
void VkeClockGameRatioSecsPerMinSet(uint32_t value);
uint32_t VkeClockGameRatioMinsPerHourGet();
void VkeClockGameRatioMinsPerHourSet(uint32_t value);
uint32_t VkeClockGameRatioHoursPerDayGet();
void VkeClockGameRatioHoursPerDaySet(uint32_t value);
uint32_t VkeClockGameRatioDaysPerMonthGet();
void VkeClockGameRatioDaysPerMonthSet(uint32_t value);
uint32_t VkeClockGameRatioMonthsPerYearGet();
void VkeClockGameRatioMonthsPerYearSet(uint32_t value);
float VkeClockGameSpeedGet();
void VkeClockGameSpeedSet(float speed);
void VkeClockGameSuspend();
void VkeClockGameResume();
void VkeClockGameTsObjSet(uint32_t guid);
float VkeClockGameTsDiffObjGet(uint32_t guid);

// ---- script-facing: the real calendar ----
VkeClockHmscRec_* VkeClockRealUtcHmscGet();
VkeClockYmdRec_* VkeClockRealUtcYmdGet();

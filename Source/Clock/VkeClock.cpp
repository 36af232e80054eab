// The Clock module's script-facing operations and the registration of its 24 globals.
#include "Source/Clock/Clock.h"

#include "Source/Clock/ClockLocal.h"
#include "Source/Script/ScriptCallIn.h"
#include "Source/World/World.h"

namespace {

// Returns the live record by reference, so writes through it change the running game clock.
ClockCacheRec_& ClockGame() {
  return clockObj.cache[CLOCK_CACHE_GAME];
}
// One date shared by the game and real getters: a real time-of-day call overwrites an earlier game
// one. The time and the year-month-day parts are separate fields, so a result of one kind survives
// a call for the other.
VkeClockDateRec_& ClockScratchDate() {
  return clockObj.cache[CLOCK_CACHE_SCRATCH].date;
}

// A script's proportion that would divide by 0 or overflow a year's microseconds is ignored; a
// usable one keeps the elapsed game time (to the centisecond) and rereads the calendar.
void ClockGameRatioSet(uint32_t ClockRatioRec_::*field, uint32_t value) {
  ClockCacheRec_& game = ClockGame();
  // The change is tried on a copy, so a refused value leaves the live proportions untouched; the
  // copy also carries the speed over.
  ClockRatioRec_ next = game.ratio;
  next.*field = value;
  if (!ClockRatioUsable(&next)) return;
  // Must run before the new ratio is stored, because the date's fields only have their meaning
  // under the old one. With 60 minutes per hour, 01:00 is 3600 seconds; read under a new 30 it
  // would shrink to 1800.
  ClockDateToTs(&game.ts, &game.date, &game.ratio);
  game.ratio = next;
  // The same 3600 seconds under 30 minutes per hour now read as 02:00.
  ClockTsToDate(&game.ts, &game.date, &game.ratio);
}

}  // namespace

// ===================== Game calendar

VkeClockHmscRec_* VkeClockGameHmscGet() {
  ClockScratchDate().hmsc = ClockGame().date.hmsc;
  return &ClockScratchDate().hmsc;
}

// Replaces the time of day and keeps the year, month and day. Values are not range-checked: under
// 24-hour days, hour 25 stays in the date until the next advance turns it into hour 1 of the
// following day.
void VkeClockGameHmscSet(const VkeClockHmscRec_* hmsc) {
  if (hmsc == nullptr) return;
  ClockGame().date.hmsc = *hmsc;
  // The timestamp has to follow, since each advance recomputes the date from it and would
  // otherwise undo the change.
  ClockDateToTs(&ClockGame().ts, &ClockGame().date, &ClockGame().ratio);
}

VkeClockYmdRec_* VkeClockGameYmdGet() {
  ClockScratchDate().ymd = ClockGame().date.ymd;
  return &ClockScratchDate().ymd;
}

// Month and day count from 1. With the default proportions, year 1, month 2, day 3 is 13 whole
// months and 2 days, or 392 days.
void VkeClockGameYmdSet(const VkeClockYmdRec_* ymd) {
  if (ymd == nullptr) return;
  ClockGame().date.ymd = *ymd;
  ClockDateToTs(&ClockGame().ts, &ClockGame().date, &ClockGame().ratio);
}

uint32_t VkeClockGameRatioSecsPerMinGet() {
  return ClockGame().ratio.secsPerMin;
}
// The five setters differ only in the member pointer they pass, so they share one check and one
// conversion.
void VkeClockGameRatioSecsPerMinSet(uint32_t value) {
  ClockGameRatioSet(&ClockRatioRec_::secsPerMin, value);
}
uint32_t VkeClockGameRatioMinsPerHourGet() {
  return ClockGame().ratio.minsPerHour;
}
void VkeClockGameRatioMinsPerHourSet(uint32_t value) {
  ClockGameRatioSet(&ClockRatioRec_::minsPerHour, value);
}
uint32_t VkeClockGameRatioHoursPerDayGet() {
  return ClockGame().ratio.hoursPerDay;
}
void VkeClockGameRatioHoursPerDaySet(uint32_t value) {
  ClockGameRatioSet(&ClockRatioRec_::hoursPerDay, value);
}
uint32_t VkeClockGameRatioDaysPerMonthGet() {
  return ClockGame().ratio.daysPerMonth;
}
void VkeClockGameRatioDaysPerMonthSet(uint32_t value) {
  ClockGameRatioSet(&ClockRatioRec_::daysPerMonth, value);
}
uint32_t VkeClockGameRatioMonthsPerYearGet() {
  return ClockGame().ratio.monthsPerYear;
}
void VkeClockGameRatioMonthsPerYearSet(uint32_t value) {
  ClockGameRatioSet(&ClockRatioRec_::monthsPerYear, value);
}

// Stored without checks: a negative speed stands the game clock still, NaN too.
float VkeClockGameSpeedGet() {
  return ClockGame().ratio.speed;
}
// Applies from the next advance and does not rescale time already elapsed. At speed 2, a frame of
// 16667 microseconds adds 33334.
void VkeClockGameSpeedSet(float speed) {
  ClockGame().ratio.speed = speed;
}

// Only sets a flag, which the next module refresh reads; the real clock keeps running. Suspends
// are not counted, so one resume ends any number of them.
void VkeClockGameSuspend() {
  clockObj.gameClockEnabled = 0;
}
void VkeClockGameResume() {
  clockObj.gameClockEnabled = 1;
}

// ===================== Member stamps

void VkeClockGameTsObjSet(uint32_t guid) {
  // An unknown guid is harmless if the lookup gives null, because the stamp function ignores null.
  VkiClockGameTsObjSet(VkiWorldMbrGet(guid));
}

float VkeClockGameTsDiffObjGet(uint32_t guid) {
  const VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  // No member gives 0.0, the same answer as a stamp made at the current game time.
  if (hdr == nullptr) return 0.0f;
  // Game time minus stamp, so 2500000 microseconds give 2.5, and a game clock set back before the
  // stamp gives a negative result. The difference sits in the scratch timestamp and is converted
  // at once.
  return VkiClockTsToSecsFloat(VkiClockTsGameDiff(&hdr->ts));
}

// ===================== Real calendar

VkeClockHmscRec_* VkeClockRealUtcHmscGet() {
  ClockScratchDate().hmsc = clockObj.cache[CLOCK_CACHE_REAL].date.hmsc;
  return &ClockScratchDate().hmsc;
}

// The reading dates from the latest refresh. Its month counts from 0, unlike the game calendar's,
// so January is 0 here.
VkeClockYmdRec_* VkeClockRealUtcYmdGet() {
  ClockScratchDate().ymd = clockObj.cache[CLOCK_CACHE_REAL].date.ymd;
  return &ClockScratchDate().ymd;
}

// ===================== Registration

void VkiClockModuleRegister() {
  // In these signature strings 't' goes with the time-of-day record and 'd' with the
  // year-month-day record.
  VkiScriptCallInReg(VkeClockGameHmscGet, "VkgClockGameHmscGet", ">t");
  VkiScriptCallInReg(VkeClockGameHmscSet, "VkgClockGameHmscSet", "t");
  VkiScriptCallInReg(VkeClockGameYmdGet, "VkgClockGameYmdGet", ">d");
  VkiScriptCallInReg(VkeClockGameYmdSet, "VkgClockGameYmdSet", "d");
  VkiScriptCallInReg(VkeClockGameRatioSecsPerMinGet, "VkgClockGameRatioSecsPerMinGet", ">I");
  VkiScriptCallInReg(VkeClockGameRatioSecsPerMinSet, "VkgClockGameRatioSecsPerMinSet", "I");
  VkiScriptCallInReg(VkeClockGameRatioMinsPerHourGet, "VkgClockGameRatioMinsPerHourGet", ">I");
  VkiScriptCallInReg(VkeClockGameRatioMinsPerHourSet, "VkgClockGameRatioMinsPerHourSet", "I");
  VkiScriptCallInReg(VkeClockGameRatioHoursPerDayGet, "VkgClockGameRatioHoursPerDayGet", ">I");
  VkiScriptCallInReg(VkeClockGameRatioHoursPerDaySet, "VkgClockGameRatioHoursPerDaySet", "I");
  VkiScriptCallInReg(VkeClockGameRatioDaysPerMonthGet, "VkgClockGameRatioDaysPerMonthGet", ">I");
  VkiScriptCallInReg(VkeClockGameRatioDaysPerMonthSet, "VkgClockGameRatioDaysPerMonthSet", "I");
  VkiScriptCallInReg(VkeClockGameRatioMonthsPerYearGet, "VkgClockGameRatioMonthsPerYearGet", ">I");
  VkiScriptCallInReg(VkeClockGameRatioMonthsPerYearSet, "VkgClockGameRatioMonthsPerYearSet", "I");
  VkiScriptCallInReg(VkeClockGameSpeedGet, "VkgClockGameSpeedGet", ">f");
  VkiScriptCallInReg(VkeClockGameSpeedSet, "VkgClockGameSpeedSet", "f");
  VkiScriptCallInReg(VkeClockGameSuspend, "VkgClockGameSuspend", "");
  VkiScriptCallInReg(VkeClockGameResume, "VkgClockGameResume", "");
  VkiScriptCallInReg(VkeClockGameTsObjSet, "VkgClockGameTsObjSet", "g");
  VkiScriptCallInReg(VkeClockGameTsDiffObjGet, "VkgClockGameTsDiffObjGet", "g>f");
  // A full refresh, so a script calling it advances the clocks in addition to the frame loop.
  VkiScriptCallInReg(VkeClockModuleRefresh, "VkgClockModuleRefresh", "");
  VkiScriptCallInReg(VkeClockModuleTimestepProfile, "VkgClockModuleTimestepProfile", "i");
  VkiScriptCallInReg(VkeClockRealUtcHmscGet, "VkgClockRealUtcHmscGet", ">t");
  VkiScriptCallInReg(VkeClockRealUtcYmdGet, "VkgClockRealUtcYmdGet", ">d");
}

// The clock's console layer: time-base stamps, the measured frame time with its profile and
// hitch clamp, and the calendar reading.
#include <algorithm>
#include <limits>

#include "Platform/Os/OsTime.h"
#include "Source/Clock/ClockLocal.h"

ClockSysRec_ clockSysRec;

namespace {

// The average of a finished profile; a sum of 32-bit frame times over any count keeps it within
// 32 unsigned bits, and the stored value saturates at the signed limit.
void ClockSysProfileEnd() {
  const int64_t average = clockSysRec.profileTime / clockSysRec.timestep;
  clockSysRec.timestep =
      static_cast<int32_t>(std::min<int64_t>(average, std::numeric_limits<int32_t>::max()));
  clockSysRec.frames = 0;
}

uint32_t ClockSysProfileFrame(uint32_t d) {
  clockSysRec.profileTime += d;
  clockSysRec.frames -= 1;
  clockSysRec.timestep += 1;
  if (clockSysRec.frames <= 0) ClockSysProfileEnd();
  return d;
}

// A frame over 8 times the average counts as the average (so before any profile, every frame is 0).
uint32_t ClockSysHitchClamp(uint32_t d) {
  const uint64_t limit = 8 * uint64_t{static_cast<uint32_t>(clockSysRec.timestep)};
  return d > limit ? static_cast<uint32_t>(clockSysRec.timestep) : d;
}

}  // namespace

void ClockSysModuleBoot() {
  clockSysRec = ClockSysRec_{};
  clockSysRec.clockSysTime = OSGetTime();
  clockSysRec.clockSysTimeBoot = clockSysRec.clockSysTime;
}

void ClockSysModuleRefresh() {
  clockSysRec.clockSysTimeLast = clockSysRec.clockSysTime;
  clockSysRec.clockSysTime = OSGetTime();
}

// Every call counts as one frame of a running profile, whoever makes it.
uint32_t ClockSysFrameTimeGet() {
  const int64_t delta = OSTicksToMicroseconds(clockSysRec.clockSysTime - clockSysRec.clockSysTimeLast);
  const uint32_t d = static_cast<uint32_t>(delta);
  return clockSysRec.frames != 0 ? ClockSysProfileFrame(d) : ClockSysHitchClamp(d);
}

void ClockSysCalendarGet(VkeClockDateRec_* date) {
  OSCalendarTime td;
  OSTicksToCalendarTime(clockSysRec.clockSysTime, &td);
  date->ymd = {static_cast<uint16_t>(td.year), static_cast<uint8_t>(td.mon), static_cast<uint8_t>(td.mday)};
  date->hmsc = {static_cast<uint8_t>(td.hour), static_cast<uint8_t>(td.min), static_cast<uint8_t>(td.sec),
                static_cast<uint8_t>(td.msec / 10)};
}

int64_t ClockSysElapsedUsecGet() {
  return OSTicksToMicroseconds(clockSysRec.clockSysTime - clockSysRec.clockSysTimeBoot);
}

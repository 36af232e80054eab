// Conversion between time-base ticks and the proleptic Gregorian calendar (no time zones: ticks
// already count local time).
#include "Platform/Os/OsTime.h"

namespace {

constexpr int64_t kUsecPerDay = 86400LL * 1000000;
constexpr int64_t kDaysFrom0000To2000 = 730425;  // days from 0000-03-01 to 2000-01-01

int64_t FloorDiv(int64_t a, int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}
int64_t FloorMod(int64_t a, int64_t b) {
  return a - FloorDiv(a, b) * b;
}

// Days since 0000-03-01 to a civil date, counting in 400-year eras that begin in March so that
// the leap day falls at the end of each year.
int64_t DaysFromCivil(int64_t year, int64_t mon1, int64_t mday) {
  year -= mon1 <= 2;
  const int64_t era = FloorDiv(year, 400);
  const int64_t yoe = year - era * 400;
  const int64_t doy = (153 * (mon1 + (mon1 > 2 ? -3 : 9)) + 2) / 5 + mday - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe;
}

void CivilFromDays(int64_t days, OSCalendarTime* td) {
  const int64_t era = FloorDiv(days, 146097);
  const int64_t doe = days - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t mon1 = mp < 10 ? mp + 3 : mp - 9;
  const int64_t year = yoe + era * 400 + (mon1 <= 2);
  td->mday = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
  td->mon = static_cast<int32_t>(mon1 - 1);
  td->year = static_cast<int32_t>(year);
  td->yday = static_cast<int32_t>(days - DaysFromCivil(year, 1, 1));
  td->wday = static_cast<int32_t>(FloorMod(days + 3, 7));  // 0000-03-01 was a Wednesday
}

}  // namespace

void OSTicksToCalendarTime(OSTime ticks, OSCalendarTime* td) {
  const int64_t usec = FloorDiv(ticks, OS_TICKS_PER_USEC);
  const int64_t days = FloorDiv(usec, kUsecPerDay);
  const int64_t inDay = FloorMod(usec, kUsecPerDay);
  CivilFromDays(days + kDaysFrom0000To2000, td);
  td->usec = static_cast<int32_t>(inDay % 1000);
  td->msec = static_cast<int32_t>(inDay / 1000 % 1000);
  td->sec = static_cast<int32_t>(inDay / 1000000 % 60);
  td->min = static_cast<int32_t>(inDay / 60000000 % 60);
  td->hour = static_cast<int32_t>(inDay / 3600000000LL);
}

OSTime OSHostCalendarToTicks(const OSCalendarTime& td) {
  const int64_t days = DaysFromCivil(td.year, td.mon + 1, td.mday) - kDaysFrom0000To2000;
  const int64_t secs = ((days * 24 + td.hour) * 60 + td.min) * 60 + td.sec;
  return OSMicrosecondsToTicks((secs * 1000 + td.msec) * 1000 + td.usec);
}

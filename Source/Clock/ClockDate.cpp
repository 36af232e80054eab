// Conversions between timestamps and calendar dates under a calendar's proportions.
#include "Source/Clock/ClockLocal.h"

namespace {

constexpr int64_t kUsecPerCentisecond = 10000;

// Microseconds per year, or false when the product leaves the signed 64-bit range.
bool ClockUsecPerYear(const ClockRatioRec_* ratio, int64_t* out) {
  const uint32_t factors[] = {ratio->secsPerMin, ratio->minsPerHour, ratio->hoursPerDay, ratio->daysPerMonth,
                              ratio->monthsPerYear};
  int64_t u = 1000000;
  for (uint32_t f : factors) {
    if (f == 0 || __builtin_mul_overflow(u, static_cast<int64_t>(f), &u)) return false;
  }
  *out = u;
  return true;
}

// Takes one calendar unit off r: the count of whole units (of `per` sub-units each) and the rest.
int64_t ClockTsUnitTake(int64_t* u, uint32_t per, int64_t* r) {
  *u /= per;
  const int64_t n = *r / *u;
  *r -= n * *u;
  return n;
}

}  // namespace

bool ClockRatioUsable(const ClockRatioRec_* ratio) {
  int64_t u;
  return ClockUsecPerYear(ratio, &u);
}

void ClockDateToTs(VkiClockTsRec* ts, const VkeClockDateRec_* date, const ClockRatioRec_* ratio) {
  int64_t n = int64_t{date->ymd.year} * ratio->monthsPerYear + (int64_t{date->ymd.month} - 1);
  n = n * ratio->daysPerMonth + (int64_t{date->ymd.day} - 1);
  n = n * ratio->hoursPerDay + date->hmsc.hour;
  n = n * ratio->minsPerHour + date->hmsc.minute;
  n = n * ratio->secsPerMin + date->hmsc.second;
  n = n * 100 + date->hmsc.centisecond;
  ts->usec = n * kUsecPerCentisecond + 1;
}

// Fields take the low bits of their quotients, as the records are narrow.
void ClockTsToDate(const VkiClockTsRec* ts, VkeClockDateRec_* date, const ClockRatioRec_* ratio) {
  int64_t u;
  if (!ClockUsecPerYear(ratio, &u)) return;
  int64_t r = ts->usec;
  const int64_t year = r / u;
  r -= year * u;
  date->ymd.year = static_cast<uint16_t>(year);
  date->ymd.month = static_cast<uint8_t>(ClockTsUnitTake(&u, ratio->monthsPerYear, &r) + 1);
  date->ymd.day = static_cast<uint8_t>(ClockTsUnitTake(&u, ratio->daysPerMonth, &r) + 1);
  date->hmsc.hour = static_cast<uint8_t>(ClockTsUnitTake(&u, ratio->hoursPerDay, &r));
  date->hmsc.minute = static_cast<uint8_t>(ClockTsUnitTake(&u, ratio->minsPerHour, &r));
  date->hmsc.second = static_cast<uint8_t>(ClockTsUnitTake(&u, ratio->secsPerMin, &r));
  date->hmsc.centisecond = static_cast<uint8_t>(ClockTsUnitTake(&u, 100, &r));
}

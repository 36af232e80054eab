// The time base's two host sources: a deterministic frame-stepped counter and the steady clock.
#include "Platform/Os/OsTime.h"

#include <atomic>
#include <chrono>
#include <ctime>

#include "Platform/Host/Host.h"
#include "Platform/Os/OsTimeBase.h"

namespace {

// Read from the audio alarm thread as well as the main thread.
std::atomic<OSTime> gDeterministic{0};

// Offset from the steady clock to the local wall-clock time, fixed at the first read so the
// source stays monotonic whatever the wall clock does afterwards.
OSTime SteadyEpochOffset(OSTime steadyNow) {
  using namespace std::chrono;
  const int64_t wallUsec = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  const std::time_t wallSecs = static_cast<std::time_t>(wallUsec / 1000000);
  std::tm local{};
  localtime_r(&wallSecs, &local);
  constexpr int64_t kUnixTo2000Secs = 946684800;
  const int64_t localUsec = wallUsec + (static_cast<int64_t>(local.tm_gmtoff) - kUnixTo2000Secs) * 1000000;
  return OSMicrosecondsToTicks(localUsec) - steadyNow;
}

OSTime SteadyTicks() {
  using namespace std::chrono;
  const int64_t ns = duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
  return ns / 1000 * OS_TICKS_PER_USEC + ns % 1000 * OS_TICKS_PER_USEC / 1000;
}

OSTime SteadyGetTime() {
  const OSTime now = SteadyTicks();
  static const OSTime offset = SteadyEpochOffset(now);
  return now + offset;
}

}  // namespace

OSTime OSGetTime() {
  return HostOptionsGet().realClock ? SteadyGetTime() : gDeterministic.load();
}

void OSHostTimeFramePresented() {
  if (!HostOptionsGet().realClock) OSHostTimeAdvance(OSMicrosecondsToTicks(HostOptionsGet().frameStepUsec));
}

void OSHostTimeSet(OSTime ticks) {
  gDeterministic.store(ticks);
  if (!HostOptionsGet().realClock) OSHostTimeBaseRebase(ticks);
}

// The deterministic clock's driver: what fell due runs now, on this thread.
void OSHostTimeAdvance(OSTime ticks) {
  OSTime now = gDeterministic.fetch_add(ticks) + ticks;
  if (!HostOptionsGet().realClock) OSHostTimeBaseTick(now);
}

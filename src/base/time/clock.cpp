/*
 * Reads the system's real-time clock as ticks, and moves the manual monotonic clock forward by
 * steps that must not be negative.
 */
#include "base/time/clock.h"

#include <time.h>

#include "base/error.h"

namespace vuldo {
namespace {

struct timespec RealTime() {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

}  // namespace

std::int64_t SystemWallClock::UtcNow() const {
  const struct timespec now = RealTime();
  return TicksFromUnix(now.tv_sec, now.tv_nsec);
}

DateTimeOffset SystemWallClock::Now() const {
  // One reading serves both the ticks and the offset, so the two belong to the same moment.
  const struct timespec now = RealTime();
  struct tm local {};
  localtime_r(&now.tv_sec, &local);
  return {TicksFromUnix(now.tv_sec, now.tv_nsec), static_cast<std::int32_t>(local.tm_gmtoff / 60)};
}

void ManualMonotonicClock::Advance(std::chrono::nanoseconds step) {
  RequireArgument(step.count() >= 0, "step");
  now_.fetch_add(step.count());
}

}  // namespace vuldo

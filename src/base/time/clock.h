// Clocks, handed in wherever time is read, so that a test or a replay can fix it.
//
// `WallClock` gives the calendar time in ticks (base/time/ticks.h): UTC, and the local time with its offset.
// `MonotonicClock` measures intervals; it never steps back and has no calendar meaning. Each has a real form
// over the system's clocks and a fixed form that moves only when told. All are safe from any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "base/time/ticks.h"

namespace vuldo {

class WallClock {
 public:
  virtual ~WallClock() = default;
  // The current UTC time.
  virtual std::int64_t UtcNow() const = 0;
  // The current UTC time with the local offset in force at that moment.
  virtual DateTimeOffset Now() const = 0;
  std::int64_t LocalNow() const { return Now().LocalTicks(); }
};

class SystemWallClock final : public WallClock {
 public:
  std::int64_t UtcNow() const override;
  // The offset follows the process's time zone (TZ, else the system's).
  DateTimeOffset Now() const override;
};

// Stands at one time, at a fixed offset, until set or advanced.
class FixedWallClock final : public WallClock {
 public:
  explicit FixedWallClock(std::int64_t utc_ticks = UnixEpochTicks, std::int32_t offset_minutes = 0)
      : utc_ticks_(utc_ticks), offset_minutes_(offset_minutes) {}

  std::int64_t UtcNow() const override { return utc_ticks_.load(); }
  DateTimeOffset Now() const override { return {utc_ticks_.load(), offset_minutes_.load()}; }

  void Set(std::int64_t utc_ticks) { utc_ticks_.store(utc_ticks); }
  void SetOffset(std::int32_t offset_minutes) { offset_minutes_.store(offset_minutes); }
  void Advance(std::int64_t ticks) { utc_ticks_.fetch_add(ticks); }

 private:
  std::atomic<std::int64_t> utc_ticks_;
  std::atomic<std::int32_t> offset_minutes_;
};

class MonotonicClock {
 public:
  virtual ~MonotonicClock() = default;
  // Time since an arbitrary fixed start.
  virtual std::chrono::nanoseconds Now() const = 0;
};

class SystemMonotonicClock final : public MonotonicClock {
 public:
  std::chrono::nanoseconds Now() const override {
    return std::chrono::steady_clock::now().time_since_epoch();
  }
};

// Starts at zero and moves only by `Advance`.
class ManualMonotonicClock final : public MonotonicClock {
 public:
  std::chrono::nanoseconds Now() const override { return std::chrono::nanoseconds{now_.load()}; }
  // Fails with an argument error for a negative step.
  void Advance(std::chrono::nanoseconds step);

 private:
  std::atomic<std::int64_t> now_{0};
};

}  // namespace vuldo

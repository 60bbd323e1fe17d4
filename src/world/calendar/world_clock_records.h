// What one advance of the world clock did, and the calendar view of a minute count.
#pragma once

#include <cstdint>
#include <string>

#include "base/json/fields.h"

namespace vuldo {

// A date and time of the game world: years of twelve 30-day months, counted from year 389.
struct VuldoOriginalWorldDateTimeV01 {
  std::int64_t WorldMinutes = 0;
  std::int32_t Year = 0;
  // 0..11.
  std::int32_t MonthIndex = 0;
  std::string MonthName;
  // 1..30.
  std::int32_t DayOfMonth = 1;
  std::int32_t Hour = 0;
  std::int32_t Minute = 0;
  // WorldMinutes / 1440: the day counted from world minute 0.
  std::int64_t AbsoluteDayIndex = 0;

  bool operator==(const VuldoOriginalWorldDateTimeV01&) const = default;
};
VULDO_FIELDS(VuldoOriginalWorldDateTimeV01, WorldMinutes, Year, MonthIndex, MonthName, DayOfMonth, Hour,
             Minute, AbsoluteDayIndex)

struct VuldoOriginalWorldClockStepV01 {
  std::string RuntimeId;
  double ElapsedSeconds = 0;
  double StartingPitTicks = 0;
  double EndingPitTicks = 0;
  std::int64_t StartingWorldMinutes = 0;
  // Equal to the start, or one more.
  std::int64_t EndingWorldMinutes = 0;
  bool MinuteAdvanced = false;
  bool HourChanged = false;
  bool DayChanged = false;
  // The state's clock-minute sequence after the step.
  std::int64_t MinuteSequence = 0;
  // One of the three disposition codes of world_clock.h.
  std::string Disposition;
  std::string AuthorityStatus;

  bool operator==(const VuldoOriginalWorldClockStepV01&) const = default;
};
VULDO_FIELDS(VuldoOriginalWorldClockStepV01, RuntimeId, ElapsedSeconds, StartingPitTicks, EndingPitTicks,
             StartingWorldMinutes, EndingWorldMinutes, MinuteAdvanced, HourChanged, DayChanged,
             MinuteSequence, Disposition, AuthorityStatus)

}  // namespace vuldo

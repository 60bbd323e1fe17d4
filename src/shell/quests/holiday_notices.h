// A settlement's notice on a holiday: the day's holiday announced in the town the player is in, by its
// name, kind, province, ruler and the temple the holiday names. The central province keeps no holidays.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "source/world/world_locations.h"
#include "world/holidays/holiday_definition.h"

namespace vuldo {

struct VuldoNewGameStateV01;
class VuldoPalaceRegistryV01;
struct QuestScene;

struct HolidayNoticeSources {
  const VuldoWorldLocationRegistryV02* Locations = nullptr;
  const VuldoPalaceRegistryV01* Palaces = nullptr;
  const std::vector<VuldoOriginalHolidayDefinitionV01>* Holidays = nullptr;
  // The classic template of a holiday's notice, by its table index.
  std::function<std::string(std::int32_t source_index)> Template;
  // The name of the temple a holiday notice of the map names at a minute.
  std::function<std::string(std::int64_t world_minutes)> TempleName;
};

struct HolidayNotice {
  // Names the day and the holiday: shown once in a game.
  std::string EventId;
  std::string HolidayName;
  std::string Text;
};

// The notice of today's holiday on a settlement map (`map_family` "SETTLEMENT_CITY", "SETTLEMENT_TOWN" or
// "SETTLEMENT_VILLAGE") of the current location; none on another map, on a day without a holiday, for a
// notice already presented, or in a place that is no settlement of the eight outer provinces. Invalid
// operation "HOLIDAY_NOTICE_SETTLEMENT_CLASS_REQUIRED" for a settlement of no settlement class; the
// palace registry's and the resolver's failures pass on.
std::optional<HolidayNotice> HolidayNoticeFor(const VuldoNewGameStateV01& game, std::string_view map_family,
                                              const HolidayNoticeSources& sources);

// A settlement's notice board: the day's holiday announced once the town has been on screen for three frames
// with nothing else shown, once for each day and holiday in a game (the quest state records it, so a saved
// game does not show it again). A notice that cannot be made is reported once on the status line, and not
// tried again on that map.
class HolidayNoticeBoard {
 public:
  explicit HolidayNoticeBoard(const QuestScene& scene) : scene_(scene) {}

  // Each frame of play that no quest presentation took; `text_shown` when a quest or place text is on the
  // view. True when the notice opened and took the frame.
  bool TryOpenSourceHolidayNotice(bool text_shown);

 private:
  const QuestScene& scene_;
  // The map the frames are counted on, and the count.
  std::string map_id_;
  std::int32_t frames_ = 0;
};

}  // namespace vuldo

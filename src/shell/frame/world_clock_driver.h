// World time in play: the clock runs only while the game is in play with no panel open, so every panel
// stops it, and each minute it adds is told to the quests and mirrored into the rest camp.
#pragma once

#include <functional>
#include <optional>

#include "world/calendar/world_clock_records.h"

namespace vuldo {

class GameSession;
class IQuestEvents;

class WorldClockDriver {
 public:
  static constexpr const char* WorldTimeAdvanced = "WorldTimeAdvanced";

  // `quests` may be null; both must outlive the driver.
  WorldClockDriver(GameSession& session, IQuestEvents* quests) : session_(session), quests_(quests) {}

  // The world's own work of each advanced minute (creatures' spell effects, the class's day effects, the
  // weather, the map's look of the time, encounters), after the clock moved and the rest camp was told, and
  // before the quests are told.
  void SetMinuteWork(std::function<void(const VuldoOriginalWorldClockStepV01&)> work) {
    minute_work_ = std::move(work);
  }

  // One step of the clock by the frame's `elapsed_seconds`; none, and nothing changes, without a game, out
  // of play or with a panel open.
  std::optional<VuldoOriginalWorldClockStepV01> AdvanceActiveGameplayClock(double elapsed_seconds,
                                                                           bool panel_open);

 private:
  GameSession& session_;
  IQuestEvents* quests_;
  std::function<void(const VuldoOriginalWorldClockStepV01&)> minute_work_;
};

}  // namespace vuldo

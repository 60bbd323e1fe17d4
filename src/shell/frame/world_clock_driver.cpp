#include "shell/frame/world_clock_driver.h"

#include "newgame/game_state.h"
#include "shell/game_session.h"
#include "shell/session_interfaces.h"
#include "world/calendar/world_clock.h"

namespace vuldo {

std::optional<VuldoOriginalWorldClockStepV01> WorldClockDriver::AdvanceActiveGameplayClock(
    double elapsed_seconds, bool panel_open) {
  VuldoNewGameStateV01* game = session_.game.get();
  if (game == nullptr || session_.ScreenState != VuldoGameStartScreenV01::Gameplay || panel_open)
    return std::nullopt;
  VuldoOriginalWorldClockStepV01 step = VuldoOriginalWorldClockRuntimeV01::AdvanceActiveGameplay(
      game->Universal.WorldMap, game->Rpg, elapsed_seconds);
  if (!step.MinuteAdvanced) return step;
  // The rest camp's clock follows before the world's work, so encounters see the minute that was reached;
  // nothing of that work before the encounters reads the rest camp's clock.
  game->MirrorWorldTimeToRestCamp();
  if (minute_work_) minute_work_(step);
  if (quests_ != nullptr) quests_->Dispatch(WorldTimeAdvanced, "");
  return step;
}

}  // namespace vuldo

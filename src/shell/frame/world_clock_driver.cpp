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
  if (minute_work_) minute_work_(step);
  game->MirrorWorldTimeToRestCamp();
  if (quests_ != nullptr) quests_->Dispatch(WorldTimeAdvanced, "");
  return step;
}

}  // namespace vuldo

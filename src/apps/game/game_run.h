// The run's game as the game program and its development commands share it.
#pragma once

#include <memory>

#include "apps/game/random_play.h"
#include "apps/game/run_game.h"

namespace vuldo {

// The run's game: the shell and the world that it plays, both null until a copy has activated, and the quits
// that random play takes.
struct GameRun {
  engine::Loop& Loop;
  const std::unique_ptr<VuldoReleaseActivation>& Activation;
  VuldoGameStartShellV01* Shell = nullptr;
  std::shared_ptr<VuldoMapWorldSessionV01> World;
  QuitHook Quit;

  GameRunView View() const { return {Loop, Shell, World.get(), Activation.get()}; }
};

}  // namespace vuldo

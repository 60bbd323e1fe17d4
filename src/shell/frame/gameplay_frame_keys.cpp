// The classic option keys of the frame.
#include <fmt/format.h>

#include "frontend/input/input_router.h"
#include "newgame/game_state.h"
#include "shell/frame/gameplay_frame.h"
#include "shell/game_session.h"
#include "source/coordinate_bridge.h"

namespace vuldo {

void GameplayFrame::HandleOriginalOptionHotkeys(const InputRouter& input) {
  if (panels_.AnyOpen()) return;
  // In the shipped game F1 is the classic key of the character sheet.
  if (services_.ProductionProfile && input.BindingDown("F1")) {
    panels_.TogglePanel(PanelId::Character);
    return;
  }
  const VuldoNewGameStateV01* game = services_.Session->game.get();
  if (game != nullptr && input.BindingDown("F2")) {
    const VuldoPlayerStateV01& player = game->Dungeon.Player;
    messages_.AddMessage(fmt::format("Cell position: {}, {}",
                                     player.Position.X / VuldoCoordinateBridgeV01::VuldoUnitsPerCell,
                                     player.Position.Y / VuldoCoordinateBridgeV01::VuldoUnitsPerCell));
  }
}

}  // namespace vuldo

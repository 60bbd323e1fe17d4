/*
 * Turns presses of F1 and F2 into a panel, a message or the guide's flag. The production flag
 * gives F1 to one handler or the other, so a press cannot both open the sheet and flip the guide.
 */
#include "shell/frame/option_keys.h"

#include <fmt/format.h>

#include "frontend/input/input_router.h"
#include "newgame/game_state.h"
#include "shell/game_session.h"
#include "shell/hud/message_log.h"
#include "shell/panels/panel_host.h"
#include "source/coordinate_bridge.h"

namespace vuldo {

void OptionKeys::HandleClassicKeys(const InputRouter& input) {
  if (panels_.AnyOpen()) return;
  // In the shipped game F1 is the classic key of the character sheet.
  if (production_ && input.BindingDown("F1")) {
    panels_.TogglePanel(PanelId::Character);
    // Leaving here keeps F2 in the same frame from adding its message after the sheet's toggle.
    return;
  }
  const VuldoNewGameStateV01* game = session_.game.get();
  // F2 does not depend on the build; without a game it adds nothing.
  if (game != nullptr && input.BindingDown("F2")) {
    const VuldoPlayerStateV01& player = game->Dungeon.Player;
    messages_.AddMessage(fmt::format("Cell position: {}, {}",
                                     player.Position.X / VuldoCoordinateBridgeV01::VuldoUnitsPerCell,
                                     player.Position.Y / VuldoCoordinateBridgeV01::VuldoUnitsPerCell));
  }
}

void OptionKeys::HandleGuideKey(const InputRouter& input) {
  if (input.BindingDown("F1") && !production_) guide_visible_ = !guide_visible_;
}

}  // namespace vuldo

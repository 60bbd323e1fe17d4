// The gameplay shortcuts: Escape and Pause, then the intents that open panels, once per frame in play.
#pragma once

#include <cstdint>
#include <functional>

#include "frontend/input/intents.h"
#include "shell/panels/panel_host.h"

namespace vuldo {

// Nothing while the open panel refuses Escape (the death, the level-up notice, the attribute sheets).
// Escape or Pause goes to the host's Escape first; with no panel open, WorldMap tries the world map and
// ends the step, else Inventory, Spellbook, CharacterSheet, Status, Automap, Journal and Rest toggle their
// panels in that order, so a later press in the same frame replaces an earlier one's panel.
void HandlePanelShortcuts(PanelHost& panels, bool escape_or_pause, std::int64_t frame,
                          const std::function<bool(VuldoInputIntentV01)>& intent_down,
                          const std::function<void()>& try_open_world_map);

}  // namespace vuldo

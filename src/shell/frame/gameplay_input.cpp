#include "shell/frame/gameplay_input.h"

#include <array>
#include <string_view>
#include <utility>

namespace vuldo {

void HandlePanelShortcuts(PanelHost& panels, bool escape_or_pause, std::int64_t frame,
                          const std::function<bool(VuldoInputIntentV01)>& intent_down,
                          const std::function<void()>& try_open_world_map) {
  using Intent = VuldoInputIntentV01;
  if (panels.ActiveRefusesEscape()) return;
  if (escape_or_pause && panels.HandleGameplayEscape(true, frame)) return;
  if (panels.AnyOpen()) return;
  if (intent_down(Intent::WorldMap)) {
    if (try_open_world_map) try_open_world_map();
    return;
  }
  static constexpr std::array<std::pair<Intent, std::string_view>, 7> Shortcuts{{
      {Intent::Inventory, PanelId::Inventory},
      {Intent::Spellbook, PanelId::Spellbook},
      {Intent::CharacterSheet, PanelId::Character},
      {Intent::Status, PanelId::Status},
      {Intent::Automap, PanelId::Automap},
      {Intent::Journal, PanelId::Journal},
      {Intent::Rest, PanelId::Rest},
  }};
  for (const auto& [intent, panel] : Shortcuts)
    if (intent_down(intent)) panels.TogglePanel(panel);
}

}  // namespace vuldo

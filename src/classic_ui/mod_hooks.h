// What the classic screens ask of the mod host: portrait overrides, the HUD banner and the HUD's composing
// event. The shell wires the running host behind this; without one, no mod is active.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vuldo {

class IVuldoClassicModHooksV01 {
 public:
  virtual ~IVuldoClassicModHooksV01() = default;

  // The host's list of active mods is not empty.
  virtual bool HasActiveMods() const = 0;
  // The bytes of an active mod's texture override for the key (compared in upper case), or nothing.
  virtual std::optional<std::vector<std::uint8_t>> TextureOverride(std::string_view asset_key) = 0;
  // The host's interface string for the key, or the fallback.
  virtual std::string UiString(std::string_view key, std::string_view fallback) = 0;
  // Dispatches the HUD's composing event with the player's name as subject and the three parameters, the
  // override text set to `override_text`; returns the override text that the handlers left.
  virtual std::optional<std::string> HudComposing(std::string_view player_name, std::int32_t health,
                                                  std::int32_t maximum_health, std::string_view messages,
                                                  std::optional<std::string> override_text) = 0;
};

}  // namespace vuldo

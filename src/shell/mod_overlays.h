// The rules registry as the active mods patch it: each of its documents passes through the mod host's data
// patches before it is read. Races, classes, spells and artifacts are patched record by record by their
// stable id, each record keeping the members the registry needs; the equipment rules as one document.
// The classic screens reach the same host for portrait textures, the HUD banner and the HUD's event.
#pragma once

#include "classic_ui/mod_hooks.h"
#include "mods/host/host.h"
#include "rules/rpg/registry.h"

namespace vuldo {

// Reads `mods` when called; the host must outlive the overlay.
RuleDocumentOverlay RuleOverlayOf(const VuldoModRuntimeHostV01& mods);

// The classic screens' view of the host. The screens are made before the game that owns the host, so it
// is bound later; until then, and after `Bind(nullptr)`, no mod is active. The host must outlive its binding.
class ModHostClassicHooks final : public IVuldoClassicModHooksV01 {
 public:
  void Bind(VuldoModRuntimeHostV01* host) { host_ = host; }

  bool HasActiveMods() const override;
  std::optional<std::vector<std::uint8_t>> TextureOverride(std::string_view asset_key) override;
  std::string UiString(std::string_view key, std::string_view fallback) override;
  std::optional<std::string> HudComposing(std::string_view player_name, std::int32_t health,
                                          std::int32_t maximum_health, std::string_view messages,
                                          std::optional<std::string> override_text) override;

 private:
  VuldoModRuntimeHostV01* host_ = nullptr;
};

}  // namespace vuldo

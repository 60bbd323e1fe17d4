// The rules registry as the active mods patch it: each of its documents passes through the mod host's data
// patches before it is read. Races, classes, spells and artifacts are patched record by record by their
// stable id, each record keeping the members the registry needs; the equipment rules as one document.
// The classic screens reach the same host for portrait textures, the HUD banner and the HUD's event, and
// dialogue for its event.
#pragma once

#include <memory>

#include "classic_ui/mod_hooks.h"
#include "mods/host/host.h"
#include "rules/rpg/registry.h"

namespace vuldo {

class VuldoContentContext;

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
  // The dialogue event for one resolved text: the text the mods put in its place, or nothing when no mod
  // is active or none gave a text. Set as the content context's dialogue override.
  std::optional<std::string> DialogueResolving(std::string_view player_full_name, std::string_view text);

 private:
  VuldoModRuntimeHostV01* host_ = nullptr;
};

// Every dialogue resolved in `context` from now on passes through the hooks' dialogue event.
void SetDialogueOverride(VuldoContentContext& context, std::shared_ptr<ModHostClassicHooks> hooks);

}  // namespace vuldo

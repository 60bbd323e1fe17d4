/*
 * Stands between the base game's data and the code that reads it, so that active mods can change
 * what is read. One function yields a callable that patches rule documents as they pass through
 * it. The hooks object forwards texture, UI text, HUD and dialogue requests to a host that may not
 * be bound, so each path checks the pointer first and falls back to the caller's own value or to
 * nothing.
 */
#include "shell/mod_overlays.h"

#include <string>
#include <utility>
#include <vector>

#include "base/text/case.h"
#include "population/dialogue/dialogue_resolver.h"

namespace vuldo {

RuleDocumentOverlay RuleOverlayOf(const VuldoModRuntimeHostV01& mods) {
  return [&mods](VuldoRuleDocumentOverlayV01 document, std::string_view text) -> std::string {
    using Domain = VuldoModDomainV01;
    using Keys = std::vector<std::string>;
    // With no active mod the text comes back as it was given and none of the patch calls below
    // runs.
    if (!mods.HasActiveMods()) return std::string(text);
    switch (document) {
      case VuldoRuleDocumentOverlayV01::Races:
        return mods.ApplyRegistryRecordsPatches(Domain::Races, text, "stable_id",
                                                Keys{"original_id", "original_name", "variants"});
      case VuldoRuleDocumentOverlayV01::Classes:
        return mods.ApplyRegistryRecordsPatches(
            Domain::Classes, text, "stable_id",
            Keys{"original_id", "original_name", "full_class_code", "hit_die_table_byte",
                 "magicka_dispatch_table_byte", "experience_threshold_seed_u16", "bit_0x20"});
      case VuldoRuleDocumentOverlayV01::Spells:
        return mods.ApplyRegistryRecordsPatches(
            Domain::Spells, text, "stable_id",
            Keys{"spell_id", "original_name", "target_range_id", "element_id", "stored_point_cost_u16",
                 "behavior_flags_low", "behavior_flags_high", "effect_slots"});
      case VuldoRuleDocumentOverlayV01::Artifacts:
        // Artifacts are patched under the Items domain, not under one of their own.
        return mods.ApplyRegistryRecordsPatches(Domain::Items, text, "stable_id",
                                                Keys{"original_id", "original_name", "artifact_id"});
      case VuldoRuleDocumentOverlayV01::EquipmentRules:
        return mods.ApplyDocumentPatches(Domain::Rules, "EQUIPMENT_RULES", text);
    }
    // The switch has no default, so a compiler with switch warnings on can point at a newly added
    // document kind. At run time an unlisted value leaves the text unpatched.
    return std::string(text);
  };
}

bool ModHostClassicHooks::HasActiveMods() const { return host_ != nullptr && host_->HasActiveMods(); }

std::optional<std::vector<std::uint8_t>> ModHostClassicHooks::TextureOverride(std::string_view asset_key) {
  if (!HasActiveMods()) return std::nullopt;
  // The key is upper-cased before the lookup, so a caller may spell it in either case.
  std::optional<VuldoModAssetOverrideV01> found =
      host_->TryGetAssetOverrideBytes(VuldoModDomainV01::Textures, ToUpper(asset_key));
  if (!found) return std::nullopt;
  return std::move(found->Bytes);
}

std::string ModHostClassicHooks::UiString(std::string_view key, std::string_view fallback) {
  // Only the pointer is checked, not whether mods are active: a bound host is asked even when no
  // mod is.
  if (host_ == nullptr) return std::string(fallback);
  return host_->GetUiString(key, fallback);
}

std::optional<std::string> ModHostClassicHooks::HudComposing(std::string_view player_name,
                                                             std::int32_t health, std::int32_t maximum_health,
                                                             std::string_view messages,
                                                             std::optional<std::string> override_text) {
  if (host_ == nullptr) return override_text;
  return host_
      ->DispatchEvent(VuldoModEventKindV01::HudComposing, player_name,
                      [&](VuldoModEventArgsV01& args) {
                        args.Parameters["health"] = json::Value(health);
                        args.Parameters["maximumHealth"] = json::Value(maximum_health);
                        args.Parameters["messages"] = json::Value(messages);
                        // The caller's text is the starting value, so a dispatch that changes
                        // nothing gives it back. The move takes it out of the parameter, so this
                        // callback can fill one set of arguments only.
                        args.OverrideText = std::move(override_text);
                      })
      .OverrideText;
}

std::optional<std::string> ModHostClassicHooks::DialogueResolving(std::string_view player_full_name,
                                                                  std::string_view text) {
  if (!HasActiveMods()) return std::nullopt;
  std::optional<std::string> replaced =
      host_
          ->DispatchEvent(VuldoModEventKindV01::DialogueResolving, player_full_name,
                          [&](VuldoModEventArgsV01& args) { args.Parameters["text"] = json::Value(text); })
          .OverrideText;
  // An empty replacement counts as none, so an event cannot blank out a line of dialogue.
  if (replaced && replaced->empty()) return std::nullopt;
  return replaced;
}

void SetDialogueOverride(VuldoContentContext& context, std::shared_ptr<ModHostClassicHooks> hooks) {
  // The stored callable shares ownership of the hooks and keeps them alive, but not the host they
  // point to.
  VuldoDialogueOverrideV01::Set(
      context, [hooks = std::move(hooks)](std::string_view player_full_name, std::string_view text) {
        return hooks->DialogueResolving(player_full_name, text);
      });
}

}  // namespace vuldo

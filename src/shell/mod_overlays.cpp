#include "shell/mod_overlays.h"

#include <string>
#include <vector>

namespace vuldo {

RuleDocumentOverlay RuleOverlayOf(const VuldoModRuntimeHostV01& mods) {
  return [&mods](VuldoRuleDocumentOverlayV01 document, std::string_view text) -> std::string {
    using Domain = VuldoModDomainV01;
    using Keys = std::vector<std::string>;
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
        return mods.ApplyRegistryRecordsPatches(Domain::Items, text, "stable_id",
                                                Keys{"original_id", "original_name", "artifact_id"});
      case VuldoRuleDocumentOverlayV01::EquipmentRules:
        return mods.ApplyDocumentPatches(Domain::Rules, "EQUIPMENT_RULES", text);
    }
    return std::string(text);
  };
}

}  // namespace vuldo

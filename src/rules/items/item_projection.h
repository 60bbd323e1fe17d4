// The character's RPG items, gold and artifact set, rebuilt from the item state after every item change, and
// the knight's daily repair.
//
// The projection reuses the RPG item of the same instance id, so what only the RPG rules write (an artifact's
// day token) survives, and an equipped constant-effect item raises its attribute once and gives it back once.
// Gold lives in both states and must agree. A failed projection may leave the RPG state partly rewritten:
// project into working copies.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "rules/items/item_definition.h"
#include "rules/items/item_state.h"
#include "rules/rpg/registry.h"
#include "rules/rpg/rule_state.h"

namespace vuldo {

namespace VuldoItemRpgProjectionV01 {

inline constexpr std::string_view ConstantEffectPrefix = "SOURCE-CONSTANT-EFFECT-";

// "NEGATIVE_GOLD_STATE", "ARTIFACT_ARMOR_SEMANTIC_INVALID:" with the definition id, or an overflow error.
void Project(const VuldoItemRuntimeStateV01& items, const VuldoItemCatalogV01& catalog,
             VuldoGlobalRpgStateV01& rpg);

// The attribute 0..7 a constant effect raises, or none.
std::optional<std::uint8_t> ConstantAttribute(std::string_view magic_effect_id);
// IRON 0 .. EBONY 7, any letter case, or none.
std::optional<std::uint8_t> QualityId(std::string_view quality_id);
// "0x" (any case) and a hexadecimal byte, or none.
std::optional<std::uint8_t> ParseArtifactId(std::string_view artifact_id);
// Sets the explicit effect id, the family and the row index from a magic effect id.
void ApplyMagicIdentity(VuldoRpgItemStateV01& item, std::string_view magic_effect_id);

}  // namespace VuldoItemRpgProjectionV01

namespace VuldoClassDayChangeRuntimeV01 {

// A knight's carried weapons and armour mend by ten points per level for each day boundary crossed; the
// number of items repaired. Negative or backward minutes name "endingMinutes"; a failed repair transaction is
// "KNIGHT_REPAIR_TRANSACTION_FAILED:" with its code, and nothing is written.
std::int32_t ApplyKnightRepair(const VuldoGlobalRpgRegistryV01& registry, VuldoGlobalRpgStateV01& rpg,
                               const VuldoItemCatalogV01& catalog, VuldoItemRuntimeStateV01& items,
                               std::int64_t starting_minutes, std::int64_t ending_minutes);

}  // namespace VuldoClassDayChangeRuntimeV01
}  // namespace vuldo

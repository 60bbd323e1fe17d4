/*
 * Turns rolls and ids into table positions, and finds catalog definitions for magic forms. The two
 * threshold lookups scan from the front for the first bound above the input, so they rely on
 * ascending bounds. They differ past the last bound: `SelectThresholdIndex` raises an error, while
 * `MaterialQualityIndex` returns one further index.
 */
#include "rules/items/loot_tables.h"

#include "base/error.h"
#include "base/text/case.h"

namespace vuldo {

std::int32_t VuldoSourceLootTablesV01::SelectThresholdIndex(
    std::int32_t roll, std::span<const std::int32_t> exclusive_upper_bounds) {
  for (std::size_t i = 0; i < exclusive_upper_bounds.size(); ++i) {
    // A roll equal to a bound belongs to the next step: with bounds 51, 76, 91, 101, roll 50 gives
    // 0 and roll 51 gives 1.
    if (exclusive_upper_bounds[i] > roll) return static_cast<std::int32_t>(i);
  }
  Throw(ErrorKind::InvalidOperation, "SOURCE_THRESHOLD_SELECTION_INVALID");
}

std::int32_t VuldoSourceLootTablesV01::OriginalPotionEffectId(std::int32_t potion_id) {
  RequireOperation(potion_id >= 0 && potion_id < static_cast<std::int32_t>(PotionEffectIds.size()),
                   "SOURCE_POTION_ID_UNSUPPORTED");
  return PotionEffectIds[static_cast<std::size_t>(potion_id)];
}

const VuldoItemDefinitionV01& VuldoSourceLootTablesV01::RequireMagicForm(const VuldoItemCatalogV01& catalog,
                                                                         std::string_view subtype,
                                                                         std::int32_t form_id) {
  const VuldoItemDefinitionV01* found = nullptr;
  int matches = 0;
  for (const auto& definition : catalog.Definitions()) {
    if (definition.Family != VuldoItemFamilyV01::MagicalItem || definition.OriginalItemId != form_id ||
        !EqualsIgnoreCase(definition.Subtype, subtype))
      continue;
    found = &definition;
    ++matches;
  }
  // Counting matches over the whole catalog makes a missing definition and a duplicated one fail
  // alike. The returned reference points at the catalog's own definition.
  RequireOperation(matches == 1, "SOURCE_MAGIC_FORM_DEFINITION_INVALID:{}:{}", subtype, form_id);
  return *found;
}

std::string VuldoSourceLootTablesV01::QualityId(std::size_t material_index) {
  // `at` throws `std::out_of_range` for an index above 7.
  return ToUpper(Materials.at(material_index));
}

std::size_t VuldoSourceLootTablesV01::MaterialQualityIndex(std::int32_t q) {
  for (std::size_t i = 0; i < QualityThresholds.size(); ++i) {
    if (QualityThresholds[i] > q) return i;
  }
  // A q of 98 or more gives 7, which is still a valid index because `Materials` has one entry more
  // than `QualityThresholds`.
  return QualityThresholds.size();
}

}  // namespace vuldo

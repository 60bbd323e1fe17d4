// The small fixed tables of the classic loot rules, and their lookups. The equipment loot compiler offers
// them as its own members.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "rules/items/item_definition.h"

namespace vuldo {

// Keeps the constants that turn random draws into forms, charges, effects, materials and values.
// Many arrays are parallel: one drawn form, row or material index is used to read several of them,
// so entries must be added, removed or reordered together. Threshold arrays hold ascending
// exclusive upper bounds and are searched for the first bound above a roll. The functions below
// add range checks or catalog lookups; the arrays themselves are read directly by the magic item
// generator.
struct VuldoSourceLootTablesV01 {
  static constexpr std::array<std::int32_t, 3> ConditionPercentages = {25, 75, 100};
  // The position is the potion id, so reordering entries changes what existing ids mean.
  static constexpr std::array<std::int32_t, 15> PotionEffectIds = {0,  5,  13, 255, 14, 15, 23, 60,
                                                                   33, 18, 38, 37,  21, 24, 45};
  static constexpr std::array<std::int32_t, 15> PotionValues = {25,  50,  50,  75,  75,  75,  75, 100,
                                                                100, 125, 125, 150, 200, 250, 500};
  static constexpr std::array<std::int32_t, 3> PalaceGoldByDifficulty = {20000, 15000, 10000};
  // The last bound must stay above 100, the highest form roll, or that roll would select nothing
  // and raise an error.
  static constexpr std::array<std::int32_t, 4> MagicFormThresholds = {51, 76, 91, 101};
  // Indexed by form, together with the two charge arrays below. A charged item is worth charges
  // times the effect's value plus this base: form 0 with 10 charges of a 50-point effect gives 10
  // * 50 + 1000 = 1500.
  static constexpr std::array<std::int32_t, 4> ChargedFormBaseValues = {1000, 2500, 5000, 10000};
  static constexpr std::array<std::int32_t, 4> ChargedFormMinimumCharges = {5, 10, 15, 25};
  // Exclusive, so the draw spans maximum minus minimum: form 0 draws modulo 16 - 5 = 11 and gets 5
  // to 15 charges. Each entry must exceed its minimum.
  static constexpr std::array<std::int32_t, 4> ChargedFormMaximumChargesExclusive = {16, 21, 31, 51};
  // Constant-effect items add 500 to this, so form 0 is worth 5500 and its generated value is 5500
  // / 4 * 3 = 4125.
  static constexpr std::array<std::int32_t, 4> ConstantFormBaseValues = {5000, 15000, 25000, 35000};
  // Searched with rolls of 76 to 99: 76..84 give index 0, 85..90 give 1, 91..94 give 2, 95..97
  // give 3, and 98 and 99 give 4. The index also selects the value below and, with 3 added, the
  // material.
  static constexpr std::array<std::int32_t, 5> HighMaterialThresholds = {85, 91, 95, 98, 100};
  static constexpr std::array<std::int32_t, 5> HighMaterialValues = {500, 1250, 2500, 5000, 25000};
  // Order matters: high-material items use positions 3 to 7, "Elven" to "Ebony", by adding 3 to
  // their threshold index.
  static constexpr std::array<std::string_view, 8> Materials = {"Iron",    "Steel",   "Silver",     "Elven",
                                                                "Dwarven", "Mithril", "Adamantium", "Ebony"};
  // Seven bounds separate eight materials: q = 10 gives index 0, q = 11 gives 1 and q = 98 gives
  // 7.
  static constexpr std::array<std::int32_t, 7> QualityThresholds = {11, 60, 76, 86, 92, 96, 98};
  // Rows are drawn modulo 14, so both level arrays need 14 entries. The lowest minimum in each is
  // 7; below that level no row qualifies and the selection ends in its retry error.
  static constexpr std::array<std::int32_t, 14> WeaponEffectMinimumLevels = {11, 9,  8, 10, 11, 9,  10,
                                                                             13, 10, 7, 14, 16, 18, 19};
  static constexpr std::array<std::int32_t, 14> AlternateEffectMinimumLevels = {11, 10, 9, 10, 11, 8,  8,
                                                                                12, 7,  7, 17, 18, 19, 20};
  // One row for each charged effect family 0, 1 and 2, of 15, 9 and 8 entries.
  static constexpr std::array<std::int32_t, 15> ChargedEffectIds0 = {6,  8,  19, 32, 20, 16, 12, 28,
                                                                     29, 35, 39, 40, 42, 30, 37};
  static constexpr std::array<std::int32_t, 9> ChargedEffectIds1 = {0, 1, 7, 13, 18, 22, 27, 31, 34};
  static constexpr std::array<std::int32_t, 8> ChargedEffectIds2 = {2, 3, 4, 9, 13, 21, 33, 45};
  // Each family has a row with minimum level 3, so at a lower level the draw is refused until the
  // retry cap raises an error.
  static constexpr std::array<std::int32_t, 15> ChargedEffectMinimumLevels0 = {3, 3,  7,  7,  7,  7,  9, 9,
                                                                               9, 11, 13, 13, 13, 15, 17};
  static constexpr std::array<std::int32_t, 9> ChargedEffectMinimumLevels1 = {3, 3, 5, 5, 7, 7, 9, 9, 9};
  static constexpr std::array<std::int32_t, 8> ChargedEffectMinimumLevels2 = {3, 3, 3, 5, 5, 7, 11, 18};
  static constexpr std::array<std::int32_t, 15> ChargedEffectValues0 = {
      50, 50, 100, 100, 150, 200, 250, 300, 325, 350, 400, 425, 450, 500, 500};
  static constexpr std::array<std::int32_t, 9> ChargedEffectValues1 = {50,  50,  100, 125, 150,
                                                                       200, 300, 350, 600};
  static constexpr std::array<std::int32_t, 8> ChargedEffectValues2 = {50, 75, 100, 300, 400, 500, 600, 800};
  // Spans let families of different lengths share one lookup by family, then row. The row is drawn
  // from the length of the minimum-level span and then used in the other two, so a family's three
  // arrays must have equal lengths. Family 2, row 7 reads effect 45, minimum level 18 and value
  // 800.
  static constexpr std::array<std::span<const std::int32_t>, 3> ChargedEffectIds = {
      ChargedEffectIds0, ChargedEffectIds1, ChargedEffectIds2};
  static constexpr std::array<std::span<const std::int32_t>, 3> ChargedEffectMinimumLevels = {
      ChargedEffectMinimumLevels0, ChargedEffectMinimumLevels1, ChargedEffectMinimumLevels2};
  static constexpr std::array<std::span<const std::int32_t>, 3> ChargedEffectValues = {
      ChargedEffectValues0, ChargedEffectValues1, ChargedEffectValues2};

  // The first index whose bound is greater than `roll`; none is "SOURCE_THRESHOLD_SELECTION_INVALID".
  static std::int32_t SelectThresholdIndex(std::int32_t roll,
                                           std::span<const std::int32_t> exclusive_upper_bounds);
  // Potion 0..14's effect; any other id is "SOURCE_POTION_ID_UNSUPPORTED".
  static std::int32_t OriginalPotionEffectId(std::int32_t potion_id);
  // The one magical item definition of that subtype (any letter case) and form id.
  static const VuldoItemDefinitionV01& RequireMagicForm(const VuldoItemCatalogV01& catalog,
                                                        std::string_view subtype, std::int32_t form_id);
  // The upper-case material name of a quality index 0..7 ("IRON" .. "EBONY").
  static std::string QualityId(std::size_t material_index);
  // The quality index of q = 1..99.
  static std::size_t MaterialQualityIndex(std::int32_t q);
};

}  // namespace vuldo

// Constructed magic items in their three classic forms: charged, constant-effect and high-material.
//
// The same rules make container and corpse loot, on the loot generator's own random generator, and the mages
// guild's stock, on the character's classic generator with the venue value for the level. A generator here is
// anything with `Draw()`, one 16-bit value, and `Next(n)`, one draw modulo n.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "base/error.h"
#include "base/numbers/checked.h"
#include "rules/items/item_definition.h"
#include "rules/items/item_state.h"
#include "rules/items/loot_tables.h"

namespace vuldo::VuldoMagicItemFormsV01 {

inline constexpr int EffectRetryCap = 200;

// Form 0..3 from one draw: rolls 1..50, 51..75, 76..90 and 91..100.
template <typename Rng>
std::int32_t DrawForm(Rng& rng) {
  const std::int32_t roll = rng.Draw() % 100 + 1;
  return VuldoSourceLootTablesV01::SelectThresholdIndex(roll, VuldoSourceLootTablesV01::MagicFormThresholds);
}

// A row of charged family 0..2 whose minimum level `level` reaches; after 200 refused draws
// "SOURCE_MAGIC_EFFECT_RETRY_CAP_REACHED".
template <typename Rng>
std::int32_t SelectLevelEligibleEffect(std::int32_t family, std::int32_t level, Rng& rng) {
  const auto minimums =
      VuldoSourceLootTablesV01::ChargedEffectMinimumLevels.at(static_cast<std::size_t>(family));
  for (int attempt = 0; attempt < EffectRetryCap; ++attempt) {
    const std::int32_t row = rng.Next(static_cast<std::int32_t>(minimums.size()));
    if (level >= minimums[static_cast<std::size_t>(row)]) return row;
  }
  Throw(ErrorKind::InvalidOperation, "SOURCE_MAGIC_EFFECT_RETRY_CAP_REACHED");
}

// An effect row 0..13 of equipment at `level`: the row's minimum level among `WeaponEffectMinimumLevels`
// (weapons) or `AlternateEffectMinimumLevels` (armour and shields) must not be above it; after 200 refused
// draws "SOURCE_EFFECT_RETRY_CAP_REACHED".
template <typename Rng>
std::int32_t SelectEffectRow(std::int32_t level, Rng& rng, bool weapon) {
  const auto& minimums = weapon ? VuldoSourceLootTablesV01::WeaponEffectMinimumLevels
                                : VuldoSourceLootTablesV01::AlternateEffectMinimumLevels;
  for (int attempt = 0; attempt < EffectRetryCap; ++attempt) {
    const std::int32_t row = rng.Draw() % 14;
    if (level >= minimums[static_cast<std::size_t>(row)]) return row;
  }
  Throw(ErrorKind::InvalidOperation, "SOURCE_EFFECT_RETRY_CAP_REACHED");
}

// The magic effect id of an equipment effect row: "SOURCE-WEAPON-EFFECT-ROW-07", "SOURCE-ALTERNATE-...".
inline std::string EffectRowMagicEffectId(bool weapon, std::int32_t row) {
  return fmt::format("SOURCE-{}-EFFECT-ROW-{:02}", weapon ? "WEAPON" : "ALTERNATE", row);
}

struct VuldoConstructedMagicItemV01 {
  // Its generated value is three quarters of `Value`.
  VuldoItemInstanceV01 Item;
  // The form's value: the guild's asking price.
  std::int32_t Value = 0;
  // The form and effect: "100:{form}:{effect}", "10:{form}:{family}:{row}" or "1000:{form}:{material}".
  std::string CompositeIdentity;
};

// One constructed item with id `item_id` at `level`, or none when a constant effect is drawn below level 7.
template <typename Rng>
std::optional<VuldoConstructedMagicItemV01> GenerateConstructedMagicItem(const VuldoItemCatalogV01& catalog,
                                                                         const std::string& item_id,
                                                                         std::int32_t level, Rng& rng) {
  using Tables = VuldoSourceLootTablesV01;
  VuldoConstructedMagicItemV01 made;
  auto& item = made.Item;
  item.ItemInstanceId = item_id;
  item.Quantity = 1;
  std::int32_t value = 0;
  switch (rng.Draw() % 3) {
    case 1: {
      if (level < 7) return std::nullopt;
      const auto form = DrawForm(rng);
      const std::int32_t effect = rng.Draw() % 8;
      item.ItemDefinitionId = Tables::RequireMagicForm(catalog, "B", form).ItemDefinitionId;
      item.MagicEffectId = fmt::format("SOURCE-CONSTANT-EFFECT-{:02}", effect);
      value = Tables::ConstantFormBaseValues[static_cast<std::size_t>(form)] + 500;
      made.CompositeIdentity = fmt::format("100:{}:{}", form, effect);
      break;
    }
    case 0: {
      const auto form = static_cast<std::size_t>(DrawForm(rng));
      const std::int32_t family = rng.Draw() % 3;
      const std::int32_t row = SelectLevelEligibleEffect(family, level, rng);
      const std::int32_t minimum = Tables::ChargedFormMinimumCharges[form];
      const std::int32_t charges =
          minimum + rng.Next(Tables::ChargedFormMaximumChargesExclusive[form] - minimum);
      const auto family_index = static_cast<std::size_t>(family);
      const auto row_index = static_cast<std::size_t>(row);
      value = CheckedAdd(CheckedMultiply(charges, Tables::ChargedEffectValues[family_index][row_index]),
                         Tables::ChargedFormBaseValues[form]);
      item.ItemDefinitionId =
          Tables::RequireMagicForm(catalog, "A", static_cast<std::int32_t>(form)).ItemDefinitionId;
      item.CurrentCharges = charges;
      item.MaximumCharges = charges;
      item.MagicEffectId = fmt::format("SOURCE-MAGIC-FAMILY-{}-ROW-{:02}-EFFECT-{:03}", family, row,
                                       Tables::ChargedEffectIds[family_index][row_index]);
      made.CompositeIdentity = fmt::format("10:{}:{}:{}", form, family, row);
      break;
    }
    default: {
      const std::int32_t form = rng.Draw() % 4;
      const std::int32_t roll = rng.Draw() % 24 + 76;
      const auto index =
          static_cast<std::size_t>(Tables::SelectThresholdIndex(roll, Tables::HighMaterialThresholds));
      item.ItemDefinitionId = Tables::RequireMagicForm(catalog, "B", form).ItemDefinitionId;
      item.QualityId = Tables::QualityId(index + 3);
      value = Tables::HighMaterialValues[index];
      made.CompositeIdentity = fmt::format("1000:{}:{}", form, index);
      break;
    }
  }
  item.GeneratedValue = value / 4 * 3;
  made.Value = value;
  return made;
}

}  // namespace vuldo::VuldoMagicItemFormsV01

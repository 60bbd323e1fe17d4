/*
 * Fills a container once from the weighted table it names. The table's status decides first
 * whether to roll, keep the existing contents or fail. Rolling uses a generator seeded from the
 * container, so the same seed, table and catalog give the same items. The draws come in a fixed
 * order, the roll count and then each item's entry, quantity and possibly condition, and adding or
 * moving a draw changes the results that follow it.
 */
#include "rules/items/loot_tables_registry.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/error.h"
#include "base/numbers/checked.h"
#include "base/random/rpg_rng.h"

namespace vuldo {

const VuldoLootTableV01& VuldoLootTableRegistryV01::Require(std::string_view id) const {
  const VuldoLootTableV01* found = nullptr;
  for (const auto& table : Tables) {
    if (table.LootTableId != id) continue;
    // The search continues past the first match so that a duplicated id fails instead of the
    // earlier table winning.
    RequireOperation(found == nullptr, "LOOT_TABLE_AMBIGUOUS:{}", id);
    found = &table;
  }
  RequireOperation(found != nullptr, "LOOT_TABLE_NOT_FOUND");
  return *found;
}

std::int32_t VuldoLootCompilerV01::VuldoLootRngV01::Next(std::int32_t bound) {
  RequireOperation(bound >= 1, "RNG_RANGE_INVALID");
  // The unsigned product wraps modulo 2^64. A draw advances the state even for a bound of 1, where
  // the result can only be 0.
  State *= VuldoRpgRngV01::Multiplier;
  return static_cast<std::int32_t>((State >> 16) & 0xFFFF) % bound;
}

const std::vector<VuldoItemInstanceV01>& VuldoLootCompilerV01::Generate(
    VuldoContainerInstanceV01& container) const {
  if (container.LootGenerated) return container.Contents;
  const auto& table = registry_.Require(container.LootTableId);
  const auto finish = [&]() -> const std::vector<VuldoItemInstanceV01>& {
    container.LootGenerated = true;
    // A container that ends up with no contents is marked looted at once.
    container.Looted = container.Contents.empty();
    return container.Contents;
  };
  switch (table.AuthorityStatus) {
    case VuldoLootAuthorityStatusV01::FixedOnly:
      // No generator is created here: the contents already present become the final ones.
      return finish();
    case VuldoLootAuthorityStatusV01::UnresolvedFailClosed:
      // `LootGenerated` stays false, so later calls fail again while the table keeps this status.
      Throw(ErrorKind::InvalidOperation, "LOOT_AUTHORITY_UNRESOLVED_FAIL_CLOSED");
    case VuldoLootAuthorityStatusV01::Accepted:
      break;
  }
  RequireOperation(!table.Entries.empty() && table.RollCountMinimum >= 0 &&
                       table.RollCountMaximum >= table.RollCountMinimum,
                   "LOOT_TABLE_INVALID");
  VuldoLootRngV01 rng(container.LootSeed);
  const std::int32_t rolls =
      table.RollCountMinimum + rng.Next(CheckedAdd(table.RollCountMaximum - table.RollCountMinimum, 1));
  std::int32_t total_weight = 0;
  for (const auto& entry : table.Entries) total_weight = CheckedAdd(total_weight, entry.Weight);

  std::vector<VuldoItemInstanceV01> rolled;
  for (std::int32_t i = 0; i < rolls; ++i) {
    // Subtracting each passed weight walks `d` to its entry. With weights 3, 1 and 2, a draw of 3
    // skips the first entry, becomes 0 and picks the second. A total weight of 0 is rejected by
    // `Next`.
    std::int32_t d = rng.Next(total_weight);
    const VuldoLootEntryV01* chosen = &table.Entries.front();
    for (const auto& entry : table.Entries) {
      if (d < entry.Weight) {
        chosen = &entry;
        break;
      }
      d -= entry.Weight;
    }
    const auto& definition = catalog_.Require(chosen->ItemDefinitionId);
    VuldoItemInstanceV01 item;
    // Ids depend only on the container and the roll number, so generating twice would repeat them;
    // the `LootGenerated` check at the top prevents that.
    item.ItemInstanceId = fmt::format("{}:loot:{}", container.StableInstanceId, i);
    item.ItemDefinitionId = definition.ItemDefinitionId;
    item.Quantity =
        chosen->MinimumQuantity + rng.Next(CheckedAdd(chosen->MaximumQuantity - chosen->MinimumQuantity, 1));
    // Without a positive maximum condition and both percentages, no condition is drawn, so later
    // items see the generator one step earlier.
    if (definition.ConditionMaximum && *definition.ConditionMaximum > 0 && chosen->ConditionPercentMinimum &&
        chosen->ConditionPercentMaximum) {
      const std::int32_t percent =
          *chosen->ConditionPercentMinimum +
          rng.Next(*chosen->ConditionPercentMaximum - *chosen->ConditionPercentMinimum + 1);
      // The product is taken in 64 bits and rounded down, with a floor of 1: a maximum of 30 at 2
      // percent computes 0 and becomes 1.
      item.CurrentCondition = std::max<std::int32_t>(
          1, static_cast<std::int32_t>(std::int64_t{*definition.ConditionMaximum} * percent / 100));
    }
    item.MaximumCondition = definition.ConditionMaximum;
    rolled.push_back(std::move(item));
  }
  for (auto& item : rolled) container.Contents.push_back(std::move(item));
  return finish();
}

}  // namespace vuldo

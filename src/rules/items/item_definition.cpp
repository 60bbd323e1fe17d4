/*
 * Builds the item catalog and answers lookups through an index from definition id to position in
 * the list. Construction accepts any list, even a faulty one; Validate is the separate step that
 * raises an error for the first broken rule, so it should run before the definitions are relied
 * on.
 */
#include "rules/items/item_definition.h"

#include <unordered_set>

#include <fmt/format.h>

#include "base/error.h"
#include "base/text/strings.h"

namespace vuldo {

namespace {

// Both bounds must be present and the minimum may be 0, but equal bounds fail: 0 to 1 passes, 3 to
// 3 does not.
bool HasIncreasingDamageRange(const VuldoItemDefinitionV01& definition) {
  return definition.DamageMinimum && *definition.DamageMinimum >= 0 && definition.DamageMaximum &&
         *definition.DamageMaximum > *definition.DamageMinimum;
}

}  // namespace

VuldoItemCatalogV01::VuldoItemCatalogV01(std::vector<VuldoItemDefinitionV01> definitions,
                                         std::string registry_id)
    : registry_id_(std::move(registry_id)), definitions_(std::move(definitions)) {
  index_.reserve(definitions_.size());
  // Positions rather than pointers are stored, so the index still fits after the catalog is
  // copied.
  for (std::size_t i = 0; i < definitions_.size(); ++i)
    index_.try_emplace(definitions_[i].ItemDefinitionId, i);
}

// The pointers lead into this catalog's own list and are valid only as long as it is.
OrderedMap<std::string, const VuldoItemDefinitionV01*> VuldoItemCatalogV01::ById() const {
  OrderedMap<std::string, const VuldoItemDefinitionV01*> map;
  map.reserve(definitions_.size());
  for (const auto& definition : definitions_) map.insert({definition.ItemDefinitionId, &definition});
  return map;
}

const VuldoItemDefinitionV01* VuldoItemCatalogV01::Find(std::string_view id) const {
  auto found = index_.find(id);
  return found == index_.end() ? nullptr : &definitions_[found->second];
}

const VuldoItemDefinitionV01& VuldoItemCatalogV01::Require(std::string_view id) const {
  const auto* definition = Find(id);
  RequireOperation(definition != nullptr, "Unknown item definition: {}", id);
  return *definition;
}

void VuldoItemCatalogV01::Validate() const {
  if (validated_) return;
  RequireOperation(!definitions_.empty(), "Item registry is empty.");
  for (const auto& definition : definitions_) {
    RequireOperation(!IsBlank(definition.ItemDefinitionId) && !IsBlank(definition.SourceName),
                     "Item registry contains an incomplete identity.");
  }
  // The constructor skips an id it already has, so a repeat leaves the index shorter: three
  // definitions with two sharing an id give an index of 2.
  RequireOperation(index_.size() == definitions_.size(), "Item definition IDs are duplicated.");
  for (const auto& definition : definitions_) {
    RequireOperation(
        definition.MaximumQuantity >= 1 && (definition.Stackable || definition.MaximumQuantity == 1),
        "Item stack rules are inconsistent.");
  }
  for (const auto& definition : definitions_) {
    RequireOperation(definition.Family != VuldoItemFamilyV01::Weapon || HasIncreasingDamageRange(definition),
                     "Weapon combat ranges are incomplete.");
  }
  for (const auto& definition : definitions_) {
    RequireOperation(definition.Family != VuldoItemFamilyV01::Artifact ||
                         definition.EquipmentSlot != VuldoEquipmentSlotV01::WeaponHand ||
                         HasIncreasingDamageRange(definition),
                     "Artifact weapon combat ranges are incomplete.");
  }
  // Category, item id, subtype and material together identify an original item; definitions may
  // share some of the four, but not all.
  std::unordered_set<std::string> originals;
  originals.reserve(definitions_.size());
  for (const auto& definition : definitions_) {
    RequireOperation(
        originals
            .insert(fmt::format("{}:{}:{}:{}", definition.OriginalCategory, definition.OriginalItemId,
                                definition.Subtype, definition.Material))
            .second,
        "Distinct original items were collapsed.");
  }
  // Reached only when every rule held, so a catalog that failed is checked again on the next call.
  validated_ = true;
}

}  // namespace vuldo

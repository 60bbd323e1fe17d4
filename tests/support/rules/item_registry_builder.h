// The item registry and the creature loot profiles of a valid game, made up for tests, and the catalog and
// profile registry they load into.
//
// The records follow the shape of the registry that the game makes from the classic data, with our own names
// and numbers: 33 armour pieces and shields (chain, leather, plate; 7 body pieces and 4 shields each), gold,
// the ruby key, 18 weapons (every third one two-handed, see `WeaponHands`), 15 potions, 8 magic
// forms and 16 artifacts (0x84 to 0x88 fight as weapons 0, 6, 9, 13 and 17). Every weapon and armour piece
// has a price, a minimum level and a maximum condition of at least 1. There are 24 loot profiles, and only
// creature index 23 is off the standard path.
#pragma once

#include <string>
#include <string_view>

#include "base/json/value.h"
#include "rules/items/item_definition.h"
#include "rules/items/item_registry_loader.h"
#include "rules/items/loot_profiles.h"

namespace vuldo::testing {

inline constexpr std::string_view GoldItemId = "VULDO-ITEM-GOLD-V01";
inline constexpr std::string_view RubyKeyItemId = "VULDO-ITEM-KEY-RUBY-V01";

// "VULDO-ITEM-ARMOR-CHAIN-00-V01": material "chain", "leather" or "plate"; index 0..10 (7..10 are shields).
std::string ArmorItemId(std::string_view material, int index);
// "VULDO-ITEM-WEAPON-03-..." for weapon 0..17.
std::string WeaponItemId(int index);
// Hands of weapon 0..17.
int WeaponHands(int index);
std::string PotionItemId(int index);
// List "A" or "B", index 0..3.
std::string MagicItemId(char list, int index);
// Artifact 128..143.
std::string ArtifactItemId(int artifact_id);

class ItemRegistryBuilder {
 public:
  ItemRegistryBuilder();

  json::Value& Document() { return document_; }
  // The record of that definition id; it must be there.
  json::Value& Record(std::string_view item_definition_id);
  json::Value& Records();

  std::string Text() const;
  // A source that answers the item registry's id with `Text()`.
  VuldoItemPrismAdapterV01::RegistrySource Source() const;
  VuldoItemCatalogV01 Build() const;

 private:
  json::Value document_;
};

class LootProfileRegistryBuilder {
 public:
  LootProfileRegistryBuilder();

  json::Value& Document() { return document_; }
  json::Value& Profile(int index);

  std::string Text() const;
  VuldoItemPrismAdapterV01::RegistrySource Source() const;
  VuldoCreatureLootProfileRegistryV01 Build() const;

 private:
  json::Value document_;
};

// Built from the records as made.
const VuldoItemCatalogV01& TestItemCatalog();
const VuldoCreatureLootProfileRegistryV01& TestCreatureLootProfiles();

}  // namespace vuldo::testing

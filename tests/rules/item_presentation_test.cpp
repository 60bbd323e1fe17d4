/*
 * Checks the words shown to the player for items, pickups and enemy hits, and the toggle that
 * equips a selected item. A display name is built from the definition's name, the instance's
 * quality and its magic suffix, with potions named by a rule of their own. Pickup messages reuse
 * that naming when the item is found in the inventory and otherwise fall back to the catalog. The
 * toggle changes the character's items directly and reports the wielded weapon through its result.
 */
#include "rules/items/item_presentation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>

#include "support/rules/item_registry_builder.h"
#include "support/rules/rule_registry_builder.h"

namespace vuldo {
namespace {

namespace presentation = VuldoSourceItemPresentationV01;
namespace rpg_names = VuldoRpgItemPresentationV01;

TEST(ItemPresentation, NamesPotionsQualitiesAndMagic) {
  VuldoItemDefinitionV01 potion{
      .OriginalItemId = 2, .SourceName = "Flask", .Family = VuldoItemFamilyV01::Potion};
  // A potion is named from its original id: neither "Flask" nor the EBONY quality shows up in the
  // result.
  EXPECT_EQ(
      presentation::DisplayName({.QualityId = "EBONY", .MagicEffectId = "SOURCE-CONSTANT-EFFECT-1"}, potion),
      "Potion of Healing");

  // A leading material word is replaced, so "Iron" gives way to "Steel" instead of producing
  // "Steel Iron Dagger". A name without one gets the quality in front, and a blank quality changes
  // nothing.
  EXPECT_EQ(presentation::ApplyKnownQuality("Iron Dagger", "steel"), "Steel Dagger");
  EXPECT_EQ(presentation::ApplyKnownQuality("Dagger", "steel"), "Steel Dagger");
  EXPECT_EQ(presentation::ApplyKnownQuality("Dwarven Mace", "MITHRIL"), "Mithril Mace");
  EXPECT_EQ(presentation::ApplyKnownQuality("Dagger", " "), "Dagger");

  // Identities are read by their numbers, not as whole strings: rows 3 and 03 are the same, a
  // trailing effect part is ignored and letter case does not matter. A missing number, an unlisted
  // row or an unknown pattern gives an empty suffix, not an error.
  const struct {
    const char* identity;
    const char* suffix;
  } suffixes[] = {
      {"SOURCE-MAGIC-FAMILY-1-ROW-3", "of Healing"},
      {"SOURCE-MAGIC-FAMILY-1-ROW-03-EFFECT-013", "of Healing"},
      {"SOURCE-MAGIC-FAMILY-3-ROW-0", ""},
      {"SOURCE-MAGIC-FAMILY--ROW-0", ""},
      {"SOURCE-CONSTANT-EFFECT-7", "of Luck"},
      {"SOURCE-CONSTANT-EFFECT-8", ""},
      {"source-weapon-effect-row-11", "of Life Steal"},
      {"SOURCE-ALTERNATE-EFFECT-ROW-13", "of Regeneration"},
      {"SOURCE-EFFECT-005", ""},
  };
  for (const auto& c : suffixes) EXPECT_EQ(presentation::MagicSuffix(c.identity), c.suffix) << c.identity;

  VuldoItemDefinitionV01 ring{.SourceName = "Ring", .Family = VuldoItemFamilyV01::MagicalItem};
  VuldoItemInstanceV01 item{.MagicEffectId = "SOURCE-CONSTANT-EFFECT-0"};
  EXPECT_EQ(presentation::DisplayName(item, ring), "Ring of Strength");
  // Hiding the suffix does not remove the magic: the item still has a magic identity, but it must
  // not count as identified, or the name would give it away.
  item.Identified = false;
  EXPECT_EQ(presentation::DisplayName(item, ring), "Ring");
  EXPECT_TRUE(presentation::HasMagicIdentity(item, ring));
  EXPECT_FALSE(presentation::IsIdentifiedMagic(item, ring));
}

TEST(ItemPresentation, NamesTheCharactersItemsAndPickups) {
  const auto& registry = testing::TestRuleRegistry();
  VuldoRpgItemStateV01 sword{.ItemId = "sword",
                             .CurrentCondition = 50,
                             .MaximumCondition = 100,
                             .Charges = 3,
                             .Equipped = true,
                             .OriginalCategory = VuldoRpgItemCategoryV01::Weapon,
                             .OriginalTypeId = registry.Weapons[0].OriginalId};
  // The star marks an equipped item, followed by current and maximum condition and then the
  // charges.
  EXPECT_EQ(rpg_names::SourceItemLine(registry, sword),
            "*" + registry.Weapons[0].OriginalName + " 50/100 Ch 3");
  EXPECT_EQ(rpg_names::SourceItemCategory(sword), "Light Weapon");
  VuldoRpgItemStateV01 flask{.OriginalCategory = VuldoRpgItemCategoryV01::PotionOrMiscellaneous};
  EXPECT_EQ(rpg_names::SourceItemDisplayName(registry, flask), "Potion");
  // With a null pointer in place of the character's data there is no weapon to look up, so the
  // name falls back to "Hands" although an id is given.
  EXPECT_EQ(rpg_names::SourceWeaponDisplayName(registry, nullptr, "sword"), "Hands");

  const auto& catalog = testing::TestItemCatalog();
  // The space after the colon must be skipped before the id is looked up, since catalog ids have
  // to match exactly.
  const std::string potion = "PICKED_UP: " + testing::PotionItemId(2);
  EXPECT_EQ(rpg_names::ResolvePickedUpItemDisplayName(potion, &catalog, nullptr), "Potion of Test 2");
  VuldoItemRuntimeStateV01 items;
  items.Inventory.Items.push_back({.ItemInstanceId = "p", .ItemDefinitionId = testing::PotionItemId(2)});
  // The same message now gives the presentation name, because the inventory holds an instance of
  // that definition.
  EXPECT_EQ(rpg_names::ResolvePickedUpItemDisplayName(potion, &catalog, &items), "Potion of Healing");
  // A message with no id, or with one the catalog does not know, gives an empty name, so callers
  // can tell that there is nothing to show.
  EXPECT_EQ(rpg_names::ResolvePickedUpItemDisplayName("PICKED_UP:", &catalog, &items), "");
  EXPECT_EQ(rpg_names::ResolvePickedUpItemDisplayName("PICKED_UP:NOTHING", &catalog, &items), "");
  // The attacker's name as the inspection names it opens the sentence, with a capital: an unnamed person or
  // creature is named in lower case.
  for (const auto& [name, sentence] :
       {std::pair{" ", "Your foe strikes you."}, std::pair{"The rat", "The rat strikes you."},
        std::pair{"person", "Person strikes you."}, std::pair{"creature", "Creature strikes you."},
        std::pair{"\u00e9cuyer", "\u00c9cuyer strikes you."}})
    EXPECT_EQ(rpg_names::EnemyImpactMessageFor(name), sentence) << name;
}

TEST(ItemPresentation, TogglesTheSelectedItemAndTheWieldedWeapon) {
  const auto& registry = testing::TestRuleRegistry();
  VuldoGlobalRpgStateV01 rpg;
  // With no items to select, the toggle returns a default result instead of reading row 0.
  EXPECT_EQ(rpg_names::EquipOrUnequipSelectedItem(registry, rpg, 0, ""),
            rpg_names::VuldoEquipToggleResultV01{});

  rpg.ClassId = registry.Classes[0].OriginalId;
  rpg.Items.push_back({.StableInstanceId = "sword-1",
                       .ItemId = "sword",
                       .CurrentCondition = 50,
                       .MaximumCondition = 100,
                       .OriginalCategory = VuldoRpgItemCategoryV01::Weapon,
                       .OriginalTypeId = registry.Weapons[0].OriginalId});
  // Taken before equipping, as the messages below are expected to use the plain name, without the
  // star or condition of the item line.
  const std::string name = rpg_names::SourceItemDisplayName(registry, rpg.Items[0]);

  // A row past the end picks the last item.
  const auto equipped = rpg_names::EquipOrUnequipSelectedItem(registry, rpg, 7, "");
  // Later steps need the sword equipped, so a failure here ends the test.
  ASSERT_EQ(equipped.Message, name + " equipped.");
  EXPECT_EQ(equipped.EquippedWeaponId, "sword-1");
  EXPECT_TRUE(rpg.Items[0].Equipped);

  // Unequipping another wielded weapon leaves it wielded; unequipping the wielded one clears it.
  const auto other = rpg_names::EquipOrUnequipSelectedItem(registry, rpg, -3, "axe-1");
  EXPECT_EQ(other.Message, name + " unequipped.");
  // An empty optional tells the caller to keep the wielded weapon as it is, whereas the empty
  // string expected at the end means that no weapon is wielded any more. The two must not be
  // merged.
  EXPECT_FALSE(other.EquippedWeaponId.has_value());
  EXPECT_FALSE(rpg.Items[0].Equipped);
  // Equips the sword again, because the next call has to find it equipped in order to unequip it.
  rpg_names::EquipOrUnequipSelectedItem(registry, rpg, 0, "");
  EXPECT_EQ(rpg_names::EquipOrUnequipSelectedItem(registry, rpg, 0, "sword-1").EquippedWeaponId, "");
}

}  // namespace
}  // namespace vuldo

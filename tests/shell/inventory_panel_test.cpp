/*
 * Checks the pure calculations behind the item and status panels, with no renderer or open panel.
 * The mode, armour and place cases pass plain values to static functions and compare the results.
 * The weight cases build a small catalog, put item instances that refer to it by definition id
 * into a runtime state, and hand both to the same weight function.
 */
#include "shell/panels/inventory_panel.h"

#include <gtest/gtest.h>

#include "maps/model/map_ids.h"
#include "rules/items/item_state.h"
#include "shell/panels/character_panels.h"
#include "support/rules/item_registry_builder.h"

namespace vuldo {
namespace {

// The modes form a ring: a step past the spellbook lands on the inventory, and a step back from
// the inventory lands on the spellbook.
TEST(InventoryPanel, ModesCycleThroughTheFourScreens) {
  EXPECT_EQ(InventoryPanel::CycledMode(PanelId::Inventory, 1), PanelId::UseItem);
  EXPECT_EQ(InventoryPanel::CycledMode(PanelId::Drop, 1), PanelId::Spellbook);
  EXPECT_EQ(InventoryPanel::CycledMode(PanelId::Spellbook, 1), PanelId::Inventory);
  EXPECT_EQ(InventoryPanel::CycledMode(PanelId::Inventory, -1), PanelId::Spellbook);
  // Any other mode counts as the inventory.
  EXPECT_EQ(InventoryPanel::CycledMode("ELSEWHERE", 1), PanelId::UseItem);
}

TEST(InventoryPanel, RegionalRatingsTruncateTowardZero) {
  // 10 + (defence + contribution) / -5: -7 / -5 is 1, not 2.
  EXPECT_EQ(InventoryPanel::RegionalRatings(0, {0, 45, 4, -7, 12}),
            (std::vector<std::int32_t>{10, 1, 10, 11, 8}));
  // The sum is taken before the division: (-10 + 3) / -5 gives 1, so 11. Dividing each part alone
  // would give 2 + 0, so 12.
  EXPECT_EQ(InventoryPanel::RegionalRatings(-10, {3}), (std::vector<std::int32_t>{11}));
}

TEST(StatusPanel, WildernessWindowIsNamedAsTheWildernessNearItsPlace) {
  const std::string window = VuldoWildernessProductRuntimeV01::BuildMapId("MIROS", 30, 31);
  EXPECT_EQ(StatusPanel::PlaceText("Miros", window), "the wilderness near Miros");
  // With the unknown-place name, the "near" part is left out rather than showing the placeholder.
  EXPECT_EQ(StatusPanel::PlaceText(std::string(StatusPanel::UnknownPlace), window), "the wilderness");
  EXPECT_EQ(StatusPanel::PlaceText("Miros", "VULDO-MAP-LOCATION-P08-S00"), "Miros");
}

TEST(StatusPanel, CarriedWeightRoundsDownPerItem) {
  testing::ItemRegistryBuilder builder;
  // 300 raw units of 1/256 kg.
  builder.Record(testing::PotionItemId(0)).Set("weight", 300.0 / 256.0);
  builder.Record(testing::PotionItemId(0)).Set("stackable", true);
  builder.Record(testing::PotionItemId(0)).Set("maximum_quantity", 10);
  const VuldoItemCatalogV01 catalog = builder.Build();
  VuldoItemRuntimeStateV01 items;
  for (int i = 0; i < 10; ++i) {
    VuldoItemInstanceV01 potion;
    potion.ItemInstanceId = "P" + std::to_string(i);
    potion.ItemDefinitionId = testing::PotionItemId(0);
    items.Inventory.Items.push_back(potion);
  }
  // Ten items of 300 raw units each weigh 1 kg each, not 11 kg together.
  EXPECT_EQ(StatusPanel::CarriedKilograms(&items, &catalog), 10);
  // The first stack now counts 3 x 1 kg beside nine single potions, hence 12.
  items.Inventory.Items.front().Quantity = 3;
  EXPECT_EQ(StatusPanel::CarriedKilograms(&items, &catalog), 12);
  EXPECT_EQ(StatusPanel::CarriedKilograms(nullptr, &catalog), 0);
}

TEST(StatusPanel, EachStackCountsItsWholeKilogramsRoundedDown) {
  // Raw weights in 1/256 kg and stack sizes, with the whole kilograms that the status counts for the stack:
  // a lone half-kilogram dagger weighs nothing there, as it does for the walking pace.
  const struct {
    double Raw;
    // The weight of one unit is rounded before the quantity multiplies it: 128 x 3 gives 0, though
    // 384 raw units together would make 1 kg.
    std::int32_t Quantity;
    // A negative weight counts as 0 and takes nothing off the total.
    std::int32_t Kilograms;
  } cases[] = {{0, 1, 0},   {1, 1, 0},   {128, 1, 0}, {128, 3, 0}, {255, 1, 0},
               {256, 1, 1}, {300, 3, 3}, {511, 1, 1}, {512, 1, 2}, {-256, 1, 0}};
  for (const auto& c : cases) {
    testing::ItemRegistryBuilder builder;
    // Dividing by 256 is exact in a double, so 255 and 511 stay just under the next whole
    // kilogram.
    builder.Record(testing::WeaponItemId(1)).Set("weight", c.Raw / 256.0);
    const VuldoItemCatalogV01 catalog = builder.Build();
    VuldoItemRuntimeStateV01 items;
    VuldoItemInstanceV01 dagger;
    dagger.ItemInstanceId = "D";
    dagger.ItemDefinitionId = testing::WeaponItemId(1);
    dagger.Quantity = c.Quantity;
    items.Inventory.Items.push_back(dagger);
    EXPECT_EQ(StatusPanel::CarriedKilograms(&items, &catalog), c.Kilograms) << c.Raw << " x " << c.Quantity;
  }
}

}  // namespace
}  // namespace vuldo

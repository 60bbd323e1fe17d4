/*
 * Puts inventory state through item transactions or direct edits, projects it into the character's
 * rule state, and checks what arrives there. The fixture holds one item state and one character
 * that the steps change in turn, and its helper projects after a committed transaction, so later
 * checks depend on earlier steps. The last test goes through the class day change instead, which
 * repairs items in the item state and updates the character's copy in the same call.
 */
#include "rules/items/item_projection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "rules/items/item_persistence.h"
#include "rules/items/item_transactions.h"
#include "rules/rpg/persistence.h"
#include "rules/rpg/rule_math.h"
#include "support/error_matchers.h"
#include "support/rules/item_registry_builder.h"
#include "support/rules/rule_registry_builder.h"

namespace vuldo {
namespace {

namespace projection = VuldoItemRpgProjectionV01;
using testing::TestItemCatalog;

// The name must be one that Character inserted, because the found entry is dereferenced without a
// check.
std::int32_t Percent(const VuldoGlobalRpgStateV01& rpg, const char* name) {
  return VuldoGlobalRpgMathV01::EncodedToPercentUnsigned(rpg.AttributesEncoded.find(name)->second);
}

VuldoGlobalRpgStateV01 Character(std::int32_t strength_percent) {
  VuldoGlobalRpgStateV01 rpg;
  for (const char* name :
       {"Strength", "Intelligence", "Willpower", "Agility", "Speed", "Endurance", "Personality", "Luck"})
    rpg.AttributesEncoded.insert({name, 128});
  // The loop has already stored 128 under Strength, and a plain insert would keep that value.
  rpg.AttributesEncoded.insert_or_assign(
      "Strength",
      static_cast<std::uint8_t>(VuldoGlobalRpgMathV01::PercentToEncodedUnsigned(strength_percent)));
  return rpg;
}

class ItemProjection : public ::testing::Test {
 protected:
  // Commits one transaction, then projects, so rpg matches items on return. A failed ASSERT leaves
  // only this helper, not the test that called it.
  void Run(VuldoItemTransactionKindV01 kind, std::string id, VuldoItemInstanceV01 item = {}) {
    VuldoItemTransactionRequestV01 request{
        .TransactionId = "T" + std::to_string(items.TransactionSequence + 1),
        .Kind = kind,
        .ItemInstanceId = std::move(id)};
    // Equip and Unequip name a stored item by id and pass no instance; the empty id of the default
    // argument tells the two uses apart.
    if (!item.ItemInstanceId.empty()) request.Item = std::move(item);
    ASSERT_TRUE(runtime.Execute(items, request).Committed);
    projection::Project(items, TestItemCatalog(), rpg);
  }

  // Declared before runtime, whose initializer uses it; members are built in declaration order.
  VuldoDefinitionEquipmentPermissionAuthorityV01 permissions;
  VuldoInventoryTransactionRuntimeV01 runtime{TestItemCatalog(), permissions};
  VuldoItemRuntimeStateV01 items;
  VuldoGlobalRpgStateV01 rpg = Character(70);
};

TEST_F(ItemProjection, AConstantEffectRaisesItsAttributeOnceAndGivesItBack) {
  // Form 2 of list B is a ring here: +20.
  VuldoItemInstanceV01 amulet{.ItemInstanceId = "amulet",
                              .ItemDefinitionId = testing::MagicItemId('B', 2),
                              .MagicEffectId = "SOURCE-CONSTANT-EFFECT-00"};
  ASSERT_EQ(TestItemCatalog().Require(amulet.ItemDefinitionId).EquipmentSlot,
            VuldoEquipmentSlotV01::RingLeft);
  Run(VuldoItemTransactionKindV01::Add, "", amulet);
  Run(VuldoItemTransactionKindV01::Equip, "amulet");
  EXPECT_EQ(Percent(rpg, "Strength"), 90);
  ASSERT_EQ(rpg.Items.size(), 1u);
  EXPECT_EQ(rpg.Items[0].EquippedAttributeGainPercent, 20);
  // Projecting unchanged items again must not add the ring's 20 a second time, which would push 90
  // up to the cap of 100.
  projection::Project(items, TestItemCatalog(), rpg);
  EXPECT_EQ(Percent(rpg, "Strength"), 90);

  // A save and load of both states between keeps the gain once.
  auto loaded_items = VuldoItemPersistenceV01::Load(VuldoItemPersistenceV01::Save(items));
  // Both states must be stored: the recorded gain lives with the character's items, the equipped
  // slot with the item state.
  auto loaded_rpg = VuldoGlobalRpgPersistenceV01::Load(VuldoGlobalRpgPersistenceV01::Save(rpg));
  projection::Project(loaded_items, TestItemCatalog(), loaded_rpg);
  EXPECT_EQ(Percent(loaded_rpg, "Strength"), 90);
  items = loaded_items;
  rpg = loaded_rpg;

  Run(VuldoItemTransactionKindV01::Unequip, "amulet");
  EXPECT_EQ(Percent(rpg, "Strength"), 70);
  // Taking the item off clears the record to no value, not to zero.
  EXPECT_FALSE(rpg.Items[0].EquippedAttributeGainPercent.has_value());
}

TEST_F(ItemProjection, AGainStopsAtOneHundredPercent) {
  rpg = Character(90);
  VuldoItemInstanceV01 ring{.ItemInstanceId = "ring",
                            .ItemDefinitionId = testing::MagicItemId('B', 3),
                            .MagicEffectId = "SOURCE-CONSTANT-EFFECT-00"};
  ASSERT_TRUE(TestItemCatalog().Require(ring.ItemDefinitionId).IsEquippable());
  Run(VuldoItemTransactionKindV01::Add, "", ring);
  Run(VuldoItemTransactionKindV01::Equip, "ring");
  EXPECT_EQ(Percent(rpg, "Strength"), 100);
  // Only the part that fitted is recorded, 100 - 90 = 10, so subtracting it leads back to 90.
  EXPECT_EQ(rpg.Items[0].EquippedAttributeGainPercent, 10);
}

TEST_F(ItemProjection, ProjectsGoldConditionMagicAndArtifacts) {
  items.Inventory.Gold = 55;
  VuldoItemInstanceV01 wand{.ItemInstanceId = "wand",
                            .ItemDefinitionId = testing::MagicItemId('A', 0),
                            .CurrentCharges = 7,
                            .MaximumCharges = 9,
                            .MagicEffectId = "SOURCE-MAGIC-FAMILY-1-ROW-03-EFFECT-013"};
  VuldoItemInstanceV01 potion{.ItemInstanceId = "potion", .ItemDefinitionId = testing::PotionItemId(1)};
  VuldoItemInstanceV01 mail{.ItemInstanceId = "mail",
                            .ItemDefinitionId = testing::ArmorItemId("chain", 0),
                            .CurrentCondition = 300,
                            .MaximumCondition = 1000,
                            .QualityId = "mithril"};
  // Written straight into the inventory, without transactions; the projected items are checked in
  // this same order.
  items.Inventory.Items = {wand, potion, mail};
  projection::Project(items, TestItemCatalog(), rpg);
  EXPECT_EQ(rpg.Gold, 55u);
  ASSERT_EQ(rpg.Items.size(), 3u);
  // The id text is split into its parts: family 1, row 03 as 3 and effect 013 as decimal 13.
  EXPECT_EQ(rpg.Items[0].ExplicitMagicEffectId, 13);
  EXPECT_EQ(rpg.Items[0].MagicEffectFamily, "1");
  EXPECT_EQ(rpg.Items[0].MagicEffectRowIndex, 3);
  EXPECT_EQ(rpg.Items[0].Charges, 7);
  // This instance carries no effect text, so the number cannot come from parsing one.
  EXPECT_EQ(rpg.Items[1].ExplicitMagicEffectId, 5);  // potion 1's effect
  EXPECT_EQ(rpg.Items[2].ExplicitQualityId, 5);
  EXPECT_EQ(rpg.Items[2].ArmorRegion, 0);
  EXPECT_EQ(rpg.Items[2].ArmorSubtype, 1);
  EXPECT_EQ(rpg.Items[2].CurrentCondition, 300);

  // The prefix is required: 0x8d is 8 * 16 + 13 = 141, while the bare digits give no value.
  EXPECT_EQ(projection::ParseArtifactId("0x8d"), 141);
  EXPECT_EQ(projection::ParseArtifactId("141"), std::nullopt);
  EXPECT_EQ(projection::QualityId("Unobtainium"), std::nullopt);

  items.Inventory.Gold = -1;
  EXPECT_VULDO_ERROR(projection::Project(items, TestItemCatalog(), rpg), ErrorKind::InvalidOperation,
                     "NEGATIVE_GOLD_STATE");
}

TEST(KnightRepair, MendsTenPointsALevelEachDayForKnightsOnly) {
  const auto& registry = testing::TestRuleRegistry();
  std::int32_t knight = -1;
  std::int32_t other = -1;
  // Finds the class with code 17 and the first class with another code; ClassId takes their
  // OriginalId, not the code.
  for (const auto& definition : registry.Classes) {
    if (definition.FullClassCode == 17)
      knight = definition.OriginalId;
    else if (other < 0)
      other = definition.OriginalId;
  }
  ASSERT_GE(knight, 0);
  VuldoItemRuntimeStateV01 items;
  items.Inventory.Items.push_back({.ItemInstanceId = "sword",
                                   .ItemDefinitionId = testing::WeaponItemId(1),
                                   .CurrentCondition = 900,
                                   .MaximumCondition = 1000});
  VuldoGlobalRpgStateV01 rpg;
  rpg.ClassId = knight;
  rpg.StoredLevel = 2;  // level 3: 30 a day
  // Day boundaries count, not elapsed time: 100 to 1000 stays inside the first 1440, while 1000 to
  // 1500 crosses its end once.
  EXPECT_EQ(
      VuldoClassDayChangeRuntimeV01::ApplyKnightRepair(registry, rpg, TestItemCatalog(), items, 100, 1000),
      0);
  EXPECT_EQ(
      VuldoClassDayChangeRuntimeV01::ApplyKnightRepair(registry, rpg, TestItemCatalog(), items, 1000, 1500),
      1);
  EXPECT_EQ(items.Inventory.Items[0].CurrentCondition, 930);
  // The test never projects here, so this copy comes from the repair call itself.
  EXPECT_EQ(rpg.Items.at(0).CurrentCondition, 930);
  // Four days would add 4 * 30 = 120 to 930, which stops at the maximum of 1000. The result is
  // still 1, so it does not count days.
  EXPECT_EQ(VuldoClassDayChangeRuntimeV01::ApplyKnightRepair(registry, rpg, TestItemCatalog(), items, 1500,
                                                             1500 + 4 * 1440),
            1);
  EXPECT_EQ(items.Inventory.Items[0].CurrentCondition, 1000);

  items.Inventory.Items[0].CurrentCondition = 500;
  rpg.ClassId = other;
  EXPECT_EQ(
      VuldoClassDayChangeRuntimeV01::ApplyKnightRepair(registry, rpg, TestItemCatalog(), items, 0, 10 * 1440),
      0);
  // Time running backwards is an error even for a class that gets no repair.
  EXPECT_VULDO_ERROR(
      VuldoClassDayChangeRuntimeV01::ApplyKnightRepair(registry, rpg, TestItemCatalog(), items, 5, 4),
      ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");
}

}  // namespace
}  // namespace vuldo

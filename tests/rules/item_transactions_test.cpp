/*
 * Runs single item transactions against one in-memory state and checks both the returned result
 * and the state left behind. Requests go through the fixture's helpers, which fill in ids and
 * default amounts, and later steps in a test build on what earlier ones stored. An ordinary
 * refusal comes back as an uncommitted result with a code, while an overflow or an invalid
 * resulting state is raised as an error; where the state is compared afterwards, both leave it as
 * it was. The last tests ask the equipment permission authorities directly, without the runtime.
 */
#include "rules/items/item_transactions.h"

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "rules/items/artifact_acquisition.h"
#include "rules/items/item_persistence.h"
#include "rules/rpg/equipment.h"
#include "support/error_matchers.h"
#include "support/rules/item_registry_builder.h"
#include "support/rules/rule_registry_builder.h"

namespace vuldo {
namespace {

using Kind = VuldoItemTransactionKindV01;
using testing::ArmorItemId;
using testing::ArtifactItemId;
using testing::PotionItemId;
using testing::WeaponItemId;

// Potion 0 stacks to 10 here, so that stacks can be tried.
const VuldoItemCatalogV01& Catalog() {
  // Built on first use and then shared, so references to its definitions stay valid for the whole
  // test run.
  static const VuldoItemCatalogV01 catalog = [] {
    testing::ItemRegistryBuilder builder;
    builder.Record(PotionItemId(0)).Set("stackable", true);
    builder.Record(PotionItemId(0)).Set("maximum_quantity", 10);
    return builder.Build();
  }();
  return catalog;
}

// Leaves condition, charges and quality unset; tests that need them fill them in before adding the
// item.
VuldoItemInstanceV01 Item(std::string id, std::string definition, std::int32_t quantity = 1) {
  VuldoItemInstanceV01 item;
  item.ItemInstanceId = std::move(id);
  item.ItemDefinitionId = std::move(definition);
  item.Quantity = quantity;
  return item;
}

// Starts at full condition, since an item at 0 counts as broken and cannot be equipped.
VuldoItemInstanceV01 Weapon(std::string id, int index) {
  auto item = Item(std::move(id), WeaponItemId(index));
  item.CurrentCondition = 1000;
  item.MaximumCondition = 1000;
  return item;
}

class ItemTransactions : public ::testing::Test {
 protected:
  // Fills in an id when the test gives none, built from the next sequence number. A refusal does
  // not advance the sequence, so the request after it gets the same generated id again. Tests that
  // check derived ids pass their own.
  VuldoItemTransactionResultV01 Run(VuldoItemTransactionRequestV01 request) {
    if (request.TransactionId.empty())
      request.TransactionId = "T:" + std::to_string(state.TransactionSequence + 1);
    return runtime.Execute(state, request);
  }
  VuldoItemTransactionResultV01 Add(VuldoItemInstanceV01 item) {
    return Run({.Kind = Kind::Add, .Item = std::move(item)});
  }
  // An amount left at 0 means the whole stack for transfers and drops. The owner is the container
  // for transfers and the world record for pickups.
  VuldoItemTransactionResultV01 Do(Kind kind, std::string item_id, std::int32_t amount = 0,
                                   std::string owner = {}) {
    return Run({.Kind = kind,
                .ItemInstanceId = std::move(item_id),
                .OwnerInstanceId = std::move(owner),
                .Amount = amount});
  }
  // A refusal must also name no item, so that a caller cannot mistake it for a stored one.
  void ExpectRefused(const VuldoItemTransactionResultV01& result, const std::string& code) {
    EXPECT_FALSE(result.Committed);
    EXPECT_EQ(result.Code, code);
    EXPECT_TRUE(result.ItemInstanceId.empty());
  }
  // The reference points into state.Containers and should be used at once, because adding another
  // container may move the elements.
  VuldoContainerInstanceV01& AddContainer(std::string id) {
    auto& container = state.Containers.emplace_back();
    container.StableInstanceId = std::move(id);
    return container;
  }
  // An empty string stands for a slot with nothing in it, so tests can compare without looking the
  // slot up first.
  std::string Equipped(VuldoEquipmentSlotV01 slot) const {
    const auto& slots = state.Equipment.EquippedInstanceBySlot;
    auto found = slots.find(slot);
    return found == slots.end() ? std::string() : found->second;
  }

  VuldoDefinitionEquipmentPermissionAuthorityV01 permissions;
  // Takes permissions in its initializer, so that member has to stay declared above it.
  VuldoInventoryTransactionRuntimeV01 runtime{Catalog(), permissions};
  VuldoItemRuntimeStateV01 state;
};

TEST_F(ItemTransactions, AFullInventoryRefusesNewItemsButTakesUnitsThatStack) {
  ASSERT_TRUE(Add(Item("potion", PotionItemId(0), 5)).Committed);
  // Potion 1 does not stack, so these 39 items and the first potion stack fill all 40 places.
  for (int i = 1; i < 40; ++i) ASSERT_TRUE(Add(Item("p" + std::to_string(i), PotionItemId(1))).Committed);
  // Comparing the saved form covers the whole stored state at once, not just the item list.
  const auto before = VuldoItemPersistenceV01::Save(state);
  ExpectRefused(Add(Item("one-more", PotionItemId(2))), "INVENTORY_FULL");
  EXPECT_EQ(VuldoItemPersistenceV01::Save(state), before);

  // Needs no new place: 5 + 2 = 7 stays within the maximum of 10. The result names the stack that
  // took the units, and the id \"more\" is not kept.
  const auto stacked = Add(Item("more", PotionItemId(0), 2));
  EXPECT_TRUE(stacked.Committed);
  EXPECT_EQ(stacked.ItemInstanceId, "potion");
  EXPECT_EQ(state.Inventory.Quantity(PotionItemId(0)), 7);
  // 40 adds before and this one make 41; the refused add is not counted.
  EXPECT_EQ(state.TransactionSequence, 41);

  // A container's item is refused as well, and stays in the container.
  AddContainer("chest").Contents.push_back(Weapon("sword", 1));
  ExpectRefused(Do(Kind::TransferFromContainer, "sword", 0, "chest"), "INVENTORY_FULL");
  EXPECT_EQ(state.Containers[0].Contents.size(), 1u);
}

TEST_F(ItemTransactions, AStackThatWouldPassItsMaximumStartsANewOne) {
  ASSERT_TRUE(Add(Item("a", PotionItemId(0), 8)).Committed);
  // 8 + 5 = 13 is over the maximum of 10, so a second stack is made and the result names it.
  const auto result = Add(Item("b", PotionItemId(0), 5));
  EXPECT_EQ(result.ItemInstanceId, "b");
  EXPECT_EQ(state.Inventory.Items.size(), 2u);
  // The id alone decides: it is taken even though the new item has another definition.
  ExpectRefused(Add(Item("a", PotionItemId(3))), "DUPLICATE_INSTANCE_ID");
}

TEST_F(ItemTransactions, GoldIsCountedAndNeverStored) {
  // The result still carries the id of the coins, although no instance with that id is stored
  // afterwards.
  const auto result = Add(Item("coins", std::string(testing::GoldItemId), 100));
  EXPECT_TRUE(result.Committed);
  EXPECT_EQ(result.ItemInstanceId, "coins");
  EXPECT_EQ(state.Inventory.Gold, 100);
  EXPECT_TRUE(state.Inventory.Items.empty());

  // Spending the exact balance is allowed; one more than the balance is refused, and so is a gain
  // of zero.
  EXPECT_TRUE(Run({.Kind = Kind::SpendGold, .Amount = 100}).Committed);
  EXPECT_EQ(state.Inventory.Gold, 0);
  ExpectRefused(Run({.Kind = Kind::SpendGold, .Amount = 1}), "GOLD_TRANSACTION_REJECTED");
  ExpectRefused(Run({.Kind = Kind::GainGold, .Amount = 0}), "GOLD_TRANSACTION_REJECTED");
  // The largest 32-bit signed value, so a gain of 1 cannot be represented. That is raised as an
  // error, unlike the refusals above, and the balance must not wrap or change.
  state.Inventory.Gold = 2147483647;
  EXPECT_VULDO_ERROR(Run({.Kind = Kind::GainGold, .Amount = 1}), ErrorKind::Overflow, "ARITHMETIC_OVERFLOW");
  EXPECT_EQ(state.Inventory.Gold, 2147483647);
}

TEST_F(ItemTransactions, TakingPartOfAContainerStackSplitsItAndTheLastUnitsLootIt) {
  AddContainer("chest").Contents.push_back(Item("stack", PotionItemId(0), 5));
  state.Containers[0].Contents.push_back(Item("gold", std::string(testing::GoldItemId), 30));
  const auto part = Run({.TransactionId = "CONTAINER:0:1",
                         .Kind = Kind::TransferFromContainer,
                         .ItemInstanceId = "stack",
                         .OwnerInstanceId = "chest",
                         .Amount = 3});
  // The units taken get an id made of the source id and the transaction id, because the remaining
  // 5 - 3 = 2 keep the old one. Two splits of one stack therefore need different transaction ids.
  EXPECT_EQ(part.ItemInstanceId, "stack:split:CONTAINER:0:1");
  EXPECT_EQ(state.Containers[0].Contents[0].Quantity, 2);
  // Taking anything opens the container; it counts as looted only once its contents are empty.
  EXPECT_TRUE(state.Containers[0].Opened);
  EXPECT_FALSE(state.Containers[0].Looted);

  // Gold from a container goes to the counter too and takes no place in the inventory.
  EXPECT_TRUE(Do(Kind::TransferFromContainer, "gold", 0, "chest").Committed);
  EXPECT_EQ(state.Inventory.Gold, 30);
  // Amount 0 moves the remaining 2 units, giving 3 + 2 = 5 in one stack.
  const auto rest = Do(Kind::TransferFromContainer, "stack", 0, "chest");
  EXPECT_EQ(rest.ItemInstanceId, "stack:split:CONTAINER:0:1");  // joined the stack taken before
  EXPECT_EQ(state.Inventory.Quantity(PotionItemId(0)), 5);
  EXPECT_TRUE(state.Containers[0].Looted);
  ExpectRefused(Do(Kind::TransferFromContainer, "stack", 0, "chest"), "CONTAINER_ITEM_NOT_FOUND");

  // Only containers of the current map take part.
  AddContainer("elsewhere").MapGenerationId = 9;
  state.Containers.back().Contents.push_back(Item("far", PotionItemId(4)));
  ExpectRefused(Do(Kind::TransferFromContainer, "far", 0, "elsewhere"), "CONTAINER_ITEM_NOT_FOUND");
}

TEST_F(ItemTransactions, DroppingAnEquippedItemWholeUnequipsItAndDropsCollide) {
  ASSERT_TRUE(Add(Weapon("sword", 1)).Committed);
  ASSERT_TRUE(Do(Kind::Equip, "sword").Committed);
  ASSERT_TRUE(Add(Item("potions", PotionItemId(0), 4)).Committed);

  // A partial drop gives the dropped unit its own item id, while the other 3 potions keep theirs.
  const auto part = Run({.TransactionId = "D", .Kind = Kind::Drop, .ItemInstanceId = "potions", .Amount = 1});
  EXPECT_EQ(part.ItemInstanceId, "potions:drop:D");
  // The world record's id is built from the transaction id, so using D again would give DROP:0:D
  // twice. The refusal must come before any lasting change: the sword is still in hand afterwards.
  ExpectRefused(Run({.TransactionId = "D", .Kind = Kind::Drop, .ItemInstanceId = "sword"}),
                "DUPLICATE_WORLD_INSTANCE_ID");
  EXPECT_EQ(Equipped(VuldoEquipmentSlotV01::WeaponHand), "sword");

  // Amount 0 drops the item whole, which also has to empty its slot, or the slot would point to an
  // item no longer carried.
  EXPECT_TRUE(Do(Kind::Drop, "sword").Committed);
  EXPECT_EQ(Equipped(VuldoEquipmentSlotV01::WeaponHand), "");
  ASSERT_EQ(state.WorldItems.size(), 2u);
  EXPECT_EQ(state.WorldItems[0].StableInstanceId, "DROP:0:D");
  EXPECT_EQ(state.WorldItems[0].SourceRecord, "PLAYER_DROP");

  // Picking it up again collects the record.
  const auto picked = Do(Kind::PickupWorldItem, "", 0, state.WorldItems[1].StableInstanceId);
  EXPECT_EQ(picked.ItemInstanceId, "sword");
  EXPECT_TRUE(state.WorldItems[1].Collected);
  ExpectRefused(Do(Kind::PickupWorldItem, "", 0, state.WorldItems[1].StableInstanceId),
                "WORLD_ITEM_NOT_AVAILABLE");
}

TEST_F(ItemTransactions, TwoHandedWeaponsAndShieldsExcludeEachOther) {
  // The test rests on weapon 2 needing both hands, so this is checked before anything is built on
  // it.
  ASSERT_EQ(testing::WeaponHands(2), 2);
  ASSERT_TRUE(Add(Weapon("short", 1)).Committed);
  ASSERT_TRUE(Add(Weapon("great", 2)).Committed);
  auto shield = Item("shield", ArmorItemId("plate", 8));
  shield.CurrentCondition = shield.MaximumCondition = 500;
  ASSERT_TRUE(Add(shield).Committed);
  ASSERT_TRUE(Do(Kind::Equip, "short").Committed);
  ASSERT_TRUE(Do(Kind::Equip, "shield").Committed);

  // Equipping the two-handed weapon clears both the short sword and the shield by itself.
  EXPECT_TRUE(Do(Kind::Equip, "great").Committed);
  EXPECT_EQ(Equipped(VuldoEquipmentSlotV01::WeaponHand), "great");
  EXPECT_EQ(Equipped(VuldoEquipmentSlotV01::Shield), "");
  // The other direction is not symmetric: a shield does not push out a two-handed weapon but is
  // refused, and the weapon stays.
  ExpectRefused(Do(Kind::Equip, "shield"), "TWO_HANDED_WEAPON_CONFLICT");
  EXPECT_EQ(Equipped(VuldoEquipmentSlotV01::WeaponHand), "great");

  ASSERT_TRUE(Add(Item("potion", PotionItemId(3))).Committed);
  // Two ways to the same code: the potion fits no slot, and the weapon is asked into a slot that
  // is not its own.
  ExpectRefused(Do(Kind::Equip, "potion"), "SLOT_NOT_ALLOWED");
  ExpectRefused(Run({.Kind = Kind::Equip, .ItemInstanceId = "short", .Slot = VuldoEquipmentSlotV01::Head}),
                "SLOT_NOT_ALLOWED");
}

TEST_F(ItemTransactions, ConditionBreaksAndRepairsWithinItsMaximum) {
  auto sword = Weapon("sword", 1);
  sword.MaximumCondition = 25000;
  sword.CurrentCondition = 24800;
  ASSERT_TRUE(Add(sword).Committed);
  ASSERT_TRUE(Do(Kind::Equip, "sword").Committed);
  // 24800 + 500 = 25300 is cut to the maximum; the next change would give 25000 - 30000 = -5000
  // and stops at 0. Both commit.
  EXPECT_TRUE(Do(Kind::ModifyCondition, "sword", 500).Committed);
  EXPECT_EQ(state.Inventory.Items[0].CurrentCondition, 25000);
  EXPECT_TRUE(Do(Kind::ModifyCondition, "sword", -30000).Committed);
  EXPECT_EQ(state.Inventory.Items[0].CurrentCondition, 0);
  // Reaching 0 takes the weapon out of its slot within the same transaction.
  EXPECT_EQ(Equipped(VuldoEquipmentSlotV01::WeaponHand), "");
  ExpectRefused(Do(Kind::Equip, "sword"), "ITEM_BROKEN");
  ASSERT_TRUE(Add(Item("potion", PotionItemId(3))).Committed);
  // An item without condition values is refused, not given a condition by the change.
  ExpectRefused(Do(Kind::ModifyCondition, "potion", 1), "ITEM_HAS_NO_CONDITION");
}

TEST_F(ItemTransactions, TheCofferSpendsItsUseStateOnlyDownwards) {
  VuldoArtifactDefinitionV01 coffer{
      .StableId = "coffer", .ArtifactId = 141, .AuthorityStatus = "IMPLEMENTED_EXACT"};
  // The definition and the artifact entry must belong together; both use 141, which is 0x8D as 8 *
  // 16 + 13.
  const auto item = VuldoArtifactAcquisitionRuntimeV01::CreateCanonicalItem(
      &coffer, &Catalog().Require(ArtifactItemId(141)), "reward:ARTIFACT:8D");
  EXPECT_EQ(item.CurrentCondition, 10000);
  // A current value without a maximum marks this item as different from ordinary gear, and the
  // rules below follow from it.
  EXPECT_FALSE(item.MaximumCondition.has_value());
  EXPECT_EQ(item.ArtifactId, "0x8D");
  ASSERT_TRUE(Add(item).Committed);
  EXPECT_TRUE(state.ArtifactIdentities.contains("0x8D"));

  // There is no clamping here: 10000 - 10001 would be -1 and is refused, as is any gain. Spending
  // exactly down to 0 commits.
  ExpectRefused(Do(Kind::ModifyCondition, item.ItemInstanceId, -10001), "ITEM_HAS_NO_CONDITION");
  ExpectRefused(Do(Kind::ModifyCondition, item.ItemInstanceId, 1), "ITEM_HAS_NO_CONDITION");
  EXPECT_TRUE(Do(Kind::ModifyCondition, item.ItemInstanceId, -10000).Committed);
  EXPECT_EQ(state.Inventory.Items[0].CurrentCondition, 0);

  // A new instance id does not help, because the artifact's identity was registered when the first
  // one was added.
  auto second = item;
  second.ItemInstanceId = "another";
  ExpectRefused(Add(second), "DUPLICATE_ARTIFACT_IDENTITY");
}

TEST_F(ItemTransactions, ArtifactItemsFollowTheirDefinitions) {
  VuldoArtifactDefinitionV01 blade{
      .StableId = "blade", .ArtifactId = 133, .AuthorityStatus = "IMPLEMENTED_EXACT"};
  const auto item = VuldoArtifactAcquisitionRuntimeV01::CreateCanonicalItem(
      &blade, &Catalog().Require(ArtifactItemId(133)), "blade-item");
  // Unlike the coffer, this artifact has a maximum and starts at it.
  EXPECT_EQ(item.CurrentCondition, 25000);
  EXPECT_EQ(item.MaximumCondition, 25000);
  EXPECT_EQ(item.ArtifactId, "0x85");
  // The same entry is used again with only its status changed, so the status alone causes the
  // error.
  blade.AuthorityStatus = "PENDING";
  EXPECT_VULDO_ERROR(VuldoArtifactAcquisitionRuntimeV01::CreateCanonicalItem(
                         &blade, &Catalog().Require(ArtifactItemId(133)), "blade-item"),
                     ErrorKind::InvalidData, "ARTIFACT_ACQUISITION_AUTHORITY_MISMATCH");
  // The contribution depends on the artifact id alone; 0 is an ordinary answer for an artifact
  // that gives none.
  EXPECT_EQ(VuldoArtifactAcquisitionRuntimeV01::OriginalAllSlotDefenseContribution(137), 0);
  EXPECT_EQ(VuldoArtifactAcquisitionRuntimeV01::OriginalAllSlotDefenseContribution(141), 0);
  EXPECT_EQ(VuldoArtifactAcquisitionRuntimeV01::OriginalAllSlotDefenseContribution(139), 30);
  EXPECT_EQ(VuldoArtifactAcquisitionRuntimeV01::OriginalAllSlotDefenseContribution(140), 45);
}

TEST_F(ItemTransactions, SplitsMergesAndUsesConsumables) {
  ASSERT_TRUE(Add(Item("stack", PotionItemId(0), 6)).Committed);
  const auto split =
      Run({.TransactionId = "S", .Kind = Kind::SplitQuantity, .ItemInstanceId = "stack", .Amount = 2});
  EXPECT_EQ(split.ItemInstanceId, "stack:split:S");
  // The stack holds 6 - 2 = 4 now, and splitting off all 4 would leave an empty stack behind.
  ExpectRefused(Do(Kind::SplitQuantity, "stack", 4), "SPLIT_NOT_ALLOWED");
  // The first item absorbs the second, which disappears: 4 + 2 = 6 in one stack.
  EXPECT_TRUE(
      Run({.Kind = Kind::MergeQuantity, .ItemInstanceId = "stack", .SecondItemInstanceId = "stack:split:S"})
          .Committed);
  EXPECT_EQ(state.Inventory.Items.size(), 1u);
  EXPECT_EQ(state.Inventory.Items[0].Quantity, 6);

  // Without charges, a use takes one unit of the stack. The ring below has charges, so its use
  // lowers those and the ring itself stays.
  EXPECT_TRUE(Do(Kind::UseConsumable, "stack").Committed);
  EXPECT_EQ(state.Inventory.Items[0].Quantity, 5);
  auto ring = Item("ring", testing::MagicItemId('B', 0));
  ring.CurrentCharges = 1;
  ring.MaximumCharges = 3;
  ASSERT_TRUE(Add(ring).Committed);
  EXPECT_TRUE(Do(Kind::UseConsumable, "ring").Committed);
  // The single charge is spent, so the ring is still carried but cannot be used.
  ExpectRefused(Do(Kind::UseConsumable, "ring"), "ITEM_NOT_USABLE");
  // 0 + 9 is cut to the maximum of 3.
  EXPECT_TRUE(Do(Kind::ModifyCharges, "ring", 9).Committed);
  EXPECT_EQ(state.Inventory.Find("ring")->CurrentCharges, 3);
  ASSERT_TRUE(Add(Weapon("sword", 1)).Committed);
  ExpectRefused(Do(Kind::SplitQuantity, "sword", 1), "SPLIT_NOT_ALLOWED");
  ExpectRefused(Do(Kind::Unequip, "sword"), "ITEM_NOT_EQUIPPED");
}

TEST_F(ItemTransactions, RefusalsLeaveTheStateAndItsSequenceAlone) {
  ASSERT_TRUE(Add(Weapon("sword", 1)).Committed);
  const auto before = VuldoItemPersistenceV01::Save(state);
  // Goes to the runtime directly; an id of blanks only counts as missing.
  ExpectRefused(runtime.Execute(state, {.TransactionId = " ", .Kind = Kind::GainGold, .Amount = 5}),
                "TRANSACTION_ID_REQUIRED");
  // This code is the lookup's own message with the id in it, not a fixed word like the others.
  ExpectRefused(Add(Item("x", "VULDO-ITEM-NOTHING-V01")), "Unknown item definition: VULDO-ITEM-NOTHING-V01");
  ExpectRefused(Do(Kind::Remove, "sword", 2), "ITEM_OR_QUANTITY_NOT_FOUND");
  ExpectRefused(Do(Kind::PickupWorldItem, "", 0, "nothing"), "WORLD_ITEM_NOT_AVAILABLE");
  // A stack above its maximum passes the apply step and fails validation.
  EXPECT_VULDO_ERROR(Add(Item("big", PotionItemId(0), 11)), ErrorKind::InvalidOperation,
                     "ITEM_QUANTITY_INVALID");
  // Covers the refusals and the raised error alike: a stack of 11 must not remain although it
  // passed the apply step.
  EXPECT_EQ(VuldoItemPersistenceV01::Save(state), before);
  EXPECT_EQ(state.TransactionSequence, 1);
}

TEST(EquipmentPermissions, DefinitionListsDecideByClassAndRace) {
  VuldoItemDefinitionV01 definition;
  definition.EquipmentSlot = VuldoEquipmentSlotV01::Head;
  VuldoDefinitionEquipmentPermissionAuthorityV01 authority;
  std::string rejection;
  // With empty lists, and no class or race set on the authority, only the slot decides. An
  // accepted item leaves the rejection text empty.
  EXPECT_TRUE(authority.CanEquip(definition, VuldoEquipmentSlotV01::Head, rejection));
  EXPECT_EQ(rejection, "");
  EXPECT_FALSE(authority.CanEquip(definition, VuldoEquipmentSlotV01::Feet, rejection));
  EXPECT_EQ(rejection, "SLOT_NOT_ALLOWED");

  authority.ClassId = "4";
  authority.RaceId = "2";
  // Pairs one change to the definition with the code it must give. The lambdas capture nothing, so
  // they convert to plain function pointers.
  struct Case {
    void (*change)(VuldoItemDefinitionV01&);
    const char* code;
  };
  const Case cases[] = {
      {[](auto& d) { d.ForbiddenClassIds = {"4"}; }, "CLASS_FORBIDDEN"},
      {[](auto& d) { d.AllowedClassIds = {"5"}; }, "CLASS_NOT_ALLOWED"},
      {[](auto& d) { d.AllowedRaceIds = {"3"}; }, "RACE_NOT_ALLOWED"},
      {[](auto& d) { d.ForbiddenRaceIds = {"2"}; }, "RACE_FORBIDDEN"},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case, so that one list at a time is filled and an earlier case cannot
    // hide the code of a later one.
    auto changed = definition;
    c.change(changed);
    EXPECT_FALSE(authority.CanEquip(changed, VuldoEquipmentSlotV01::Head, rejection));
    EXPECT_EQ(rejection, c.code);
  }
}

TEST(EquipmentPermissions, TheRpgRulesJudgeAProbeOfTheDefinition) {
  const auto& registry = testing::TestRuleRegistry();
  VuldoGlobalRpgStateV01 rpg;
  rpg.ClassId = registry.Classes[0].OriginalId;
  const VuldoAcceptedRpgEquipmentPermissionAuthorityV01 authority(registry, rpg);
  std::string rejection;
  const auto& potion = Catalog().Require(PotionItemId(0));
  EXPECT_FALSE(authority.CanEquip(potion, VuldoEquipmentSlotV01::WeaponHand, rejection));
  EXPECT_EQ(rejection, "SLOT_NOT_ALLOWED");

  const auto& weapon = Catalog().Require(WeaponItemId(0));
  std::string rules_rejection;
  // Built by hand to match what the authority should derive from the definition. Condition 1 of 1
  // makes it an unbroken item, since a definition has no wear of its own.
  VuldoRpgItemStateV01 probe{.ItemId = weapon.ItemDefinitionId,
                             .CurrentCondition = 1,
                             .MaximumCondition = 1,
                             .OriginalCategory = VuldoRpgItemCategoryV01::Weapon,
                             .OriginalTypeId = 0,
                             .Hands = 1};
  // The expected answer comes from the rules, not from a fixed value, so the test holds whether or
  // not the first class may use this weapon. The rejection texts must agree as well.
  const bool expected = VuldoEquipmentRuntimeV01::CanEquip(registry, rpg, probe, rules_rejection);
  EXPECT_EQ(authority.CanEquip(weapon, VuldoEquipmentSlotV01::WeaponHand, rejection), expected);
  EXPECT_EQ(rejection, rules_rejection);

  auto wide = weapon;
  // An item number too large for the probe must raise an error; cutting it down would judge some
  // other weapon type.
  wide.OriginalItemId = 300;
  EXPECT_VULDO_ERROR(authority.CanEquip(wide, VuldoEquipmentSlotV01::WeaponHand, rejection),
                     ErrorKind::Overflow, "ARITHMETIC_OVERFLOW");
}

}  // namespace
}  // namespace vuldo

// The inventory built from the character's items, and the drops that cannot be shown refused before any
// transaction.
#include "gameplay/items/inventory.h"

#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/error_matchers.h"
#include "support/rules/item_registry_builder.h"
#include "support/rules/rule_registry_builder.h"

namespace vuldo {
namespace {

using testing::TestItemCatalog;

// Holds one session and one character that the tests fill before acting. The two counters record
// the callbacks, so a test can check that a change was announced, or that a refusal was not.
class InventoryTest : public ::testing::Test {
 protected:
  InventoryTest() {
    session.State = std::make_shared<VuldoStartingDungeonStateV01>();
    session.State->ItemRuntime.MapGenerationId = 3;
    session.State->ItemRuntime.WorldGenerationId = 3;
    // Points at the shared test catalog without owning it, so resetting the session's pointer
    // deletes nothing.
    session.ItemCatalog =
        std::shared_ptr<const VuldoItemCatalogV01>(std::shared_ptr<void>(), &TestItemCatalog());
    // Takes the names from the rule registry, so the character has a value for each attribute the
    // rules list.
    for (const auto& name : testing::TestRuleRegistry().Attributes) rpg.AttributesEncoded.insert({name, 128});
    rpg.Gold = 250;
  }

  // A new Inventory over the same session. Results live in the session state, so a test may call
  // this repeatedly and still see earlier effects. No EnsureRootIndependentRuntime callback is set
  // here.
  Inventory Make() {
    return Inventory(session, map,
                     {.SynchronizeProductProjection = [this] { ++projections; },
                      .CharacterRebound = [this] { ++rebinds; }});
  }
  // The remaining fields keep their defaults, which is what the plain item below relies on.
  static VuldoRpgItemStateV01 Item(std::string id, std::string definition) {
    VuldoRpgItemStateV01 item;
    item.StableInstanceId = std::move(id);
    item.ItemId = std::move(definition);
    return item;
  }

  Session session;
  std::optional<BoundMap> map;
  VuldoGlobalRpgStateV01 rpg;
  int projections = 0;
  int rebinds = 0;
};

TEST_F(InventoryTest, ACharactersItemBecomesAnInventoryItemByTheTableOfFields) {
  const std::string weapon = testing::WeaponItemId(0);
  // The dereference requires that this weapon has a maximum condition in the catalog.
  const std::int32_t weapon_maximum = *TestItemCatalog().Require(weapon).ConditionMaximum;

  VuldoRpgItemStateV01 plain = Item("a", weapon);
  const VuldoItemInstanceV01 from_plain = Inventory::InventoryItem(plain, TestItemCatalog());
  // No condition of its own: the definition's maximum, both ways; no charges at all.
  EXPECT_EQ(from_plain.CurrentCondition, weapon_maximum);
  EXPECT_EQ(from_plain.MaximumCondition, weapon_maximum);
  EXPECT_EQ(from_plain.CurrentCharges, std::nullopt);
  EXPECT_EQ(from_plain.QualityId, "");
  EXPECT_EQ(from_plain.MagicEffectId, "");
  EXPECT_EQ(from_plain.ArtifactId, "");
  EXPECT_EQ(from_plain.Quantity, 1);

  // A single Charges value of 3 fills both current and maximum charges. Row index 5 is written
  // with two digits as "05", and artifact 10 as two hexadecimal digits, "0x0A".
  VuldoRpgItemStateV01 worn = Item("b", weapon);
  worn.CurrentCondition = 5;
  worn.MaximumCondition = 9;
  worn.Charges = 3;
  worn.ExplicitQualityId = 7;
  worn.MagicEffectRowIndex = 5;
  worn.ArtifactId = 10;
  worn.Identified = false;
  const VuldoItemInstanceV01 from_worn = Inventory::InventoryItem(worn, TestItemCatalog());
  EXPECT_EQ(from_worn.ItemInstanceId, "b");
  EXPECT_EQ(from_worn.CurrentCondition, 5);
  EXPECT_EQ(from_worn.MaximumCondition, 9);
  EXPECT_EQ(from_worn.CurrentCharges, 3);
  EXPECT_EQ(from_worn.MaximumCharges, 3);
  EXPECT_EQ(from_worn.QualityId, "EBONY");
  EXPECT_EQ(from_worn.MagicEffectId, "SOURCE-EFFECT-ROW-05");
  EXPECT_EQ(from_worn.ArtifactId, "0x0A");
  EXPECT_FALSE(from_worn.Identified);

  EXPECT_EQ(Inventory::QualityName(0), "IRON");
  // An id past the known qualities gives an empty name and no error.
  EXPECT_EQ(Inventory::QualityName(8), "");
  // An unknown definition is an error that names the id, because the defaults would have to come
  // from its catalog entry.
  EXPECT_VULDO_ERROR(Inventory::InventoryItem(Item("c", "NO-SUCH-ITEM"), TestItemCatalog()),
                     ErrorKind::InvalidOperation, ::testing::HasSubstr("NO-SUCH-ITEM"));
}

TEST_F(InventoryTest, HydrationMakesTheMissingCatalogFirstAndFailsWithoutOne) {
  // Kept aside before the session's pointer is cleared, so the callback below can put it back.
  const std::shared_ptr<const VuldoItemCatalogV01> catalog = session.ItemCatalog;
  rpg.Items = {Item("first", testing::WeaponItemId(1))};
  session.ItemCatalog = nullptr;
  // Make sets no callback that could supply the catalog, so hydration has to stop with an error.
  EXPECT_VULDO_ERROR(Make().HydrateCanonicalInventory(rpg, 11, 12), ErrorKind::InvalidOperation,
                     "ITEM_CATALOG_REQUIRED");

  int ensured = 0;
  // Counts its calls and fills the gap only if the catalog is missing. Hydration must call it
  // before converting items, since that step needs the definitions.
  Inventory inventory(session, map, {.EnsureRootIndependentRuntime = [&] {
                        ++ensured;
                        if (session.ItemCatalog == nullptr) session.ItemCatalog = catalog;
                      }});
  inventory.HydrateCanonicalInventory(rpg, 11, 12);
  EXPECT_EQ(ensured, 1);
  ASSERT_EQ(session.State->ItemRuntime.Inventory.Items.size(), 1u);
  EXPECT_EQ(session.State->ItemRuntime.Inventory.Items[0].ItemInstanceId, "first");
}

TEST_F(InventoryTest, HydrationRebuildsTheInventoryAndTheLaterItemOfASlotIsWorn) {
  // Both weapons are marked as worn and claim the same slot. Items are taken in list order, so
  // "second" replaces "first" in the slot, while both stay in the inventory.
  VuldoRpgItemStateV01 first = Item("first", testing::WeaponItemId(1));
  first.Equipped = true;
  VuldoRpgItemStateV01 second = Item("second", testing::WeaponItemId(2));
  second.Equipped = true;
  VuldoRpgItemStateV01 artifact = Item("relic", testing::ArtifactItemId(0x8D));
  artifact.ArtifactId = 0x8D;
  rpg.Items = {first, second, artifact};
  VuldoItemRuntimeStateV01& items = session.State->ItemRuntime;
  // Must be gone afterwards: the three items counted below are the character's own, so hydration
  // replaces the list and does not append to it.
  items.Inventory.Items.push_back({.ItemInstanceId = "stale", .ItemDefinitionId = testing::WeaponItemId(3)});

  Make().HydrateCanonicalInventory(rpg, 11, 12);
  // The session keeps the address of the caller's character, not a copy, so that object has to
  // outlive its use by the session.
  EXPECT_EQ(session.Rpg, &rpg);
  EXPECT_EQ(rebinds, 1);
  EXPECT_EQ(items.GameSessionGenerationId, 11);
  EXPECT_EQ(items.CharacterGenerationId, 12);
  EXPECT_EQ(items.Inventory.Gold, 250);
  ASSERT_EQ(items.Inventory.Items.size(), 3u);
  EXPECT_EQ(items.Inventory.Items[0].ItemInstanceId, "first");
  ASSERT_EQ(items.Equipment.EquippedInstanceBySlot.size(), 1u);
  EXPECT_EQ(items.Equipment.EquippedInstanceBySlot.begin()->second, "second");
  // The numeric 0x8D of the item is recorded as the text "0x8D".
  EXPECT_THAT(std::vector<std::string>(items.ArtifactIdentities.begin(), items.ArtifactIdentities.end()),
              ::testing::ElementsAre("0x8D"));

  // A session generation of 0 counts as missing and is refused.
  EXPECT_VULDO_ERROR(Make().HydrateCanonicalInventory(rpg, 0, 12), ErrorKind::InvalidOperation,
                     "LOOT_RUNTIME_GENERATION_REQUIRED");
}

TEST_F(InventoryTest, ALoadKeepsAnInventoryItHasAndRebuildsOnlyAMissingOne) {
  rpg.Items = {Item("sword", testing::WeaponItemId(4))};
  VuldoItemRuntimeStateV01& items = session.State->ItemRuntime;
  // The character carries "sword" instead, so the check below shows that the loaded list is
  // neither replaced nor merged.
  items.Inventory.Items.push_back({.ItemInstanceId = "kept", .ItemDefinitionId = testing::WeaponItemId(3)});
  Make().BindLoadedProductInventory(rpg, 11, 12);
  ASSERT_EQ(items.Inventory.Items.size(), 1u);
  EXPECT_EQ(items.Inventory.Items[0].ItemInstanceId, "kept");
  EXPECT_EQ(projections, 1);

  // An empty list is what counts as missing, and so the next bind rebuilds it from the character.
  items.Inventory.Items.clear();
  Make().BindLoadedProductInventory(rpg, 11, 12);
  ASSERT_EQ(items.Inventory.Items.size(), 1u);
  EXPECT_EQ(items.Inventory.Items[0].ItemInstanceId, "sword");
}

TEST_F(InventoryTest, ADropThatCannotBeShownIsRefusedBeforeAnyTransaction) {
  VuldoItemRuntimeStateV01& items = session.State->ItemRuntime;
  // This number returns in the transaction id further down.
  items.GameSessionGenerationId = 11;
  for (const std::string_view id : {testing::RubyKeyItemId, testing::GoldItemId})
    items.Inventory.Items.push_back({.ItemInstanceId = std::string(id), .ItemDefinitionId = std::string(id)});
  items.Inventory.Items.push_back({.ItemInstanceId = "sword", .ItemDefinitionId = testing::WeaponItemId(4)});
  // A full copy, so the comparison after the refusals covers the whole item runtime and not just
  // the list of items.
  const VuldoItemRuntimeStateV01 before = items;

  Inventory inventory = Make();
  // A key and gold never; a sword not while no map can show it.
  for (const std::string_view id : {testing::RubyKeyItemId, testing::GoldItemId, std::string_view("sword")}) {
    const VuldoItemTransactionResultV01 result =
        inventory.ExecuteProductItemTransaction(VuldoItemTransactionKindV01::Drop, id, 1);
    // A refusal carries the id "NONE" and is not committed.
    EXPECT_EQ(result,
              (VuldoItemTransactionResultV01{"NONE", false, "DROP_PRESENTATION_AUTHORITY_UNRESOLVED", ""}))
        << id;
  }
  EXPECT_EQ(items, before);
  EXPECT_EQ(projections, 0);

  // Any other transaction runs under the product's id and projects what it changed.
  const VuldoItemTransactionResultV01 equip =
      inventory.ExecuteProductItemTransaction(VuldoItemTransactionKindV01::Equip, "sword", 0);
  // Made of the session generation 11, a sequence number and the kind. The number is still 1 after
  // three refused drops, so a refusal uses none up.
  EXPECT_EQ(equip.TransactionId, "PRODUCT:11:1:Equip");
  EXPECT_TRUE(equip.Committed) << equip.Code;
  EXPECT_EQ(projections, 1);
}

}  // namespace
}  // namespace vuldo

/*
 * Checks that the item state survives being saved as JSON and loaded again, and that the shape
 * check refuses states whose parts contradict each other. Save and Load are tested as a pair, by
 * comparing both the state and the text. ValidateShape guards limits and identities across the
 * inventory, containers and world records, and Clone applies the same check. Door key numbering
 * and item stacking are covered at the end, since saved world records may carry a key and items
 * may be merged.
 */
#include "rules/items/item_persistence.h"

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "rules/items/door_keys.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace persistence = VuldoItemPersistenceV01;
using ::testing::HasSubstr;

// Sets only the two ids and leaves the rest at its defaults, so tests can add exactly the fields
// they are about.
VuldoItemInstanceV01 Item(std::string id, std::string definition = "VULDO-ITEM-TEST-V01") {
  VuldoItemInstanceV01 item;
  item.ItemInstanceId = std::move(id);
  item.ItemDefinitionId = std::move(definition);
  return item;
}

TEST(ItemPersistence, WritesANewStateWithEveryMember) {
  const VuldoItemRuntimeStateV01 state;
  const std::string text = persistence::Save(state);
  // The expected fragments include the space after the colon, so a change to the JSON layout fails
  // here as well as a change of value.
  EXPECT_THAT(text, HasSubstr("\"schemaId\": \"VULDO_INVENTORY_PERSISTENCE_V01\""));
  EXPECT_THAT(text, HasSubstr("\"rngState\": 324508639"));
  EXPECT_THAT(text, HasSubstr("\"capacity\": 40"));
  EXPECT_THAT(text, HasSubstr("\"equippedInstanceBySlot\": {}"));
  EXPECT_EQ(persistence::Load(text), state);
}

TEST(ItemPersistence, KeepsFullSeedsNullsAndSlotNamesThroughASaveAndLoad) {
  VuldoItemRuntimeStateV01 state;
  // Above the largest signed 64-bit number, so it must be written and read as unsigned; going
  // through a signed type would turn it into -15.
  state.RngState = 0xFFFFFFFFFFFFFFF1ull;
  state.Inventory.Items.push_back(Item("ring"));
  state.Inventory.Items.back().CurrentCharges = 3;
  state.Inventory.Items.back().MaximumCharges = 5;
  state.Equipment.EquippedInstanceBySlot.insert({VuldoEquipmentSlotV01::RingRight, "ring"});
  VuldoContainerInstanceV01 chest;
  chest.StableInstanceId = "chest";
  chest.Kind = VuldoContainerKindV01::EnemyCorpse;
  // This is 2^63 + 1. A double has no room for the final 1, so a parser that reads numbers as
  // floating point would lose it.
  chest.LootSeed = 0x8000000000000001ull;
  chest.Contents.push_back(Item("inside"));
  state.Containers.push_back(chest);
  state.ArtifactIdentities.insert("0x8D");

  const std::string text = persistence::Save(state);
  // Slots and container kinds are saved by name, so reordering the enums does not change the
  // meaning of a save, but renaming an entry does.
  EXPECT_THAT(text, HasSubstr("\"RingRight\": \"ring\""));
  EXPECT_THAT(text, HasSubstr("\"lootSeed\": 9223372036854775809"));
  EXPECT_THAT(text, HasSubstr("\"rngState\": 18446744073709551601"));
  EXPECT_THAT(text, HasSubstr("\"kind\": \"EnemyCorpse\""));
  EXPECT_THAT(text, HasSubstr("\"currentCondition\": null"));
  const auto loaded = persistence::Load(text);
  EXPECT_EQ(loaded, state);
  // Saving the loaded state must give identical text, which also pins the order in which members
  // and entries are written.
  EXPECT_EQ(persistence::Save(loaded), text);
}

TEST(ItemPersistence, ReadsMissingMembersAsANewState) {
  // Only gold is present, and the other members take the values of a new state, at both the top
  // level and inside the inventory.
  const auto state = persistence::Load("{\"inventory\": {\"gold\": 7}}");
  EXPECT_EQ(state.SchemaId, VuldoItemRuntimeStateV01::CurrentSchemaId);
  EXPECT_EQ(state.Inventory.Capacity, 40);
  EXPECT_EQ(state.Inventory.Gold, 7);
  // A bare null is refused, although an object with missing members is filled in.
  EXPECT_VULDO_ERROR(persistence::Load("null"), ErrorKind::InvalidOperation, "EMPTY_ITEM_SAVE");
}

TEST(ItemPersistence, ShapeCheckRefusesMalformedStates) {
  struct Case {
    const char* name;
    void (*change)(VuldoItemRuntimeStateV01&);
    const char* code;
  };
  // Item ids must be unique across the inventory and containers together, and containers share one
  // set of ids with world records. The capacity must match exactly, so 39 is refused even for an
  // empty inventory.
  const Case cases[] = {
      {"schema", [](auto& s) { s.SchemaId = "OTHER"; }, "ITEM_SCHEMA_MISMATCH"},
      {"capacity 39", [](auto& s) { s.Inventory.Capacity = 39; }, "INVENTORY_CAPACITY_INVALID"},
      {"41 items",
       [](auto& s) {
         for (int i = 0; i < 41; ++i) s.Inventory.Items.push_back(Item("i" + std::to_string(i)));
       },
       "INVENTORY_CAPACITY_INVALID"},
      {"blank item id", [](auto& s) { s.Inventory.Items.push_back(Item(" ")); }, "ITEM_INSTANCE_IDS_INVALID"},
      {"item in a container and the inventory",
       [](auto& s) {
         s.Inventory.Items.push_back(Item("a"));
         s.Containers.emplace_back().StableInstanceId = "c";
         s.Containers.back().Contents.push_back(Item("a"));
       },
       "ITEM_INSTANCE_IDS_INVALID"},
      {"container id of a world record",
       [](auto& s) {
         s.WorldItems.emplace_back().StableInstanceId = "x";
         // Gives the world record a valid item, so that the shared id "x" is its only conflict.
         s.WorldItems.back().Item = Item("w");
         s.Containers.emplace_back().StableInstanceId = "x";
       },
       "WORLD_INSTANCE_IDS_INVALID"},
      {"door key 196",
       [](auto& s) {
         s.WorldItems.emplace_back().StableInstanceId = "key";
         s.WorldItems.back().DoorKeyId = 196;
       },
       "WORLD_DOOR_KEY_RECORD_INVALID"},
      {"door key with an item",
       [](auto& s) {
         s.WorldItems.emplace_back().StableInstanceId = "key";
         s.WorldItems.back().DoorKeyId = 3;
         // A world record holds either a door key or an item. Key 3 is valid by itself; adding the
         // item is what makes the record invalid.
         s.WorldItems.back().Item = Item("k");
       },
       "WORLD_DOOR_KEY_RECORD_INVALID"},
  };
  for (const auto& c : cases) {
    VuldoItemRuntimeStateV01 state;
    c.change(state);
    EXPECT_VULDO_ERROR(persistence::ValidateShape(state), ErrorKind::InvalidOperation, c.code) << c.name;
    // Clone must fail with the same code, so a malformed state cannot spread through copies.
    EXPECT_VULDO_ERROR(state.Clone(), ErrorKind::InvalidOperation, c.code) << c.name;
  }
}

TEST(ItemPersistence, ShapeCheckPassesRecordsThatAreNotLive) {
  VuldoItemRuntimeStateV01 state;
  state.Inventory.Items.push_back(Item("a"));
  auto& collected = state.WorldItems.emplace_back();
  collected.StableInstanceId = "w";
  collected.Item = Item("a");
  // A collected record keeps its old item id as history. Without this flag, "a" would count twice,
  // once here and once in the inventory.
  collected.Collected = true;
  // Adding a record can move the earlier ones in memory, so the collected reference must not be
  // used from here on.
  auto& key = state.WorldItems.emplace_back();
  key.StableInstanceId = "key";
  // Key 0 is a real key, so presence has to be told from the optional itself and not by comparing
  // with zero.
  key.DoorKeyId = 0;
  EXPECT_NO_THROW(persistence::ValidateShape(state));

  // Review-only items may be saved normally; only the stricter save, asked for with the second
  // argument, refuses them.
  state.Inventory.Items.back().ReviewOnly = true;
  EXPECT_NO_THROW(persistence::Save(state));
  EXPECT_VULDO_ERROR(persistence::Save(state, true), ErrorKind::InvalidOperation,
                     "REVIEW_ONLY_ITEM_IN_PRODUCTION");
}

TEST(DoorKeys, AreNumberedFromZeroAndSkip196) {
  // Input counts from 1 and key ids from 0, so 1 gives 0 and 255 gives 254. An input of 0 has no
  // key and throws.
  EXPECT_EQ(VuldoDoorKeyRuntimeV01::ResolveKeyId(1), 0);
  EXPECT_EQ(VuldoDoorKeyRuntimeV01::ResolveKeyId(255), 254);
  EXPECT_VULDO_ERROR(VuldoDoorKeyRuntimeV01::ResolveKeyId(0), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
  // The first pair is spelled out so that the compiler can deduce the element type for the others.
  for (const auto& [key, valid] : {std::pair{0, true}, {254, true}, {196, false}, {255, false}, {-1, false}})
    EXPECT_EQ(VuldoDoorKeyRuntimeV01::IsValidKeyId(key), valid) << key;
}

TEST(ItemInstance, StacksOnlyWithEqualConditionChargesAndFlags) {
  const auto base = Item("a");
  auto other = Item("b");
  // Quantity and instance id may differ between stackable items; they do not describe what kind of
  // item it is.
  other.Quantity = 9;
  EXPECT_TRUE(base.StackCompatible(other));
  other.Identified = false;
  EXPECT_FALSE(base.StackCompatible(other));
  // Starts again from a matching item, so that the next difference is the only one.
  other = Item("b");
  // A condition of 0 is not the same as no condition, so a worn-out item does not merge with one
  // that has none recorded.
  other.CurrentCondition = 0;
  EXPECT_FALSE(base.StackCompatible(other));
  other = Item("b", "VULDO-ITEM-OTHER-V01");
  EXPECT_FALSE(base.StackCompatible(other));
}

}  // namespace
}  // namespace vuldo

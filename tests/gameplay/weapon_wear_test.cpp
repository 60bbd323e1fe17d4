/*
 * Checks how wear on the weapon in hand reaches the records that describe it. The sword stands in
 * the inventory and in the character's item list, and a loss must lower both by the same amount.
 * When it breaks, the player's weapon is sheathed and its view hidden through a callback, while a
 * swing under way runs on in the attack runtime. That runtime has a weapon state of its own, apart
 * from the player's.
 */
#include "gameplay/combat/weapon_wear.h"

#include <gtest/gtest.h>

#include "rules/combat/ai_geometry.h"
#include "rules/items/item_definition.h"
#include "rules/rpg/rule_state.h"

namespace vuldo {
namespace {

VuldoItemDefinitionV01 Sword(std::string material) {
  return VuldoItemDefinitionV01{.ItemDefinitionId = "SWORD",
                                .OriginalItemId = 7,
                                .SourceName = "Longsword",
                                .Family = VuldoItemFamilyV01::Weapon,
                                .Material = std::move(material),
                                .EquipmentSlot = VuldoEquipmentSlotV01::WeaponHand,
                                .Hands = 1,
                                .ConditionMaximum = 1000,
                                .DamageMinimum = 2,
                                .DamageMaximum = 16};
}

// The callback holds this, so an Armoury must stay where it was built; a copy's callback would
// still write to the first one's list. The session and attack are declared before wear because it
// is built from them.
struct Armoury {
  Session session;
  VuldoGlobalRpgStateV01 rpg;
  VuldoPlayerAttackRuntimeV01 attack;
  std::vector<std::string> hidden;
  WeaponWear wear{session, attack, [this](std::string_view id) { hidden.emplace_back(id); }};

  // A steel sword of condition `condition` in the weapon hand, ready.
  explicit Armoury(std::uint16_t condition) {
    session.State = std::make_shared<VuldoStartingDungeonStateV01>();
    session.ItemCatalog =
        std::make_shared<VuldoItemCatalogV01>(std::vector<VuldoItemDefinitionV01>{Sword("steel")});
    session.Rpg = &rpg;
    VuldoItemRuntimeStateV01& items = session.State->ItemRuntime;
    items.GameSessionGenerationId = 5;
    items.Inventory.Items = {VuldoItemInstanceV01{.ItemInstanceId = "sword-1",
                                                  .ItemDefinitionId = "SWORD",
                                                  .Quantity = 1,
                                                  .CurrentCondition = condition,
                                                  .MaximumCondition = 1000}};
    items.Equipment.EquippedInstanceBySlot[VuldoEquipmentSlotV01::WeaponHand] = "sword-1";
    // The character's own record of the same sword, tied to the inventory by the instance id. Both
    // start from the same condition, or the losses compared below would not match.
    VuldoRpgItemStateV01 item;
    item.StableInstanceId = "sword-1";
    item.ItemId = "SWORD";
    item.CurrentCondition = condition;
    item.MaximumCondition = 1000;
    item.Equipped = true;
    rpg.Items.push_back(item);
    session.State->Player.EquippedWeaponId = "SWORD";
    session.State->Player.WeaponState = VuldoWeaponState::ReadyIdle;
  }
  std::int32_t Condition() const { return *session.State->ItemRuntime.Inventory.Items[0].CurrentCondition; }
};

TEST(WeaponWear, ReadsTheMaterialOfAWeapon) {
  struct Case {
    std::optional<std::uint8_t> quality;
    std::string material;
    std::int32_t index;
  };
  // Names match whatever their case, and an unknown or empty one counts as steel, 1. An explicit
  // quality goes before the name: 4 on an iron sword gives 4. The last case shows that 8 does not
  // give an index above 7.
  const Case cases[] = {{{}, "iron", 0},    {{}, "Steel", 1},   {{}, "SILVER", 2},     {{}, "elven", 3},
                        {{}, "dwarven", 4}, {{}, "mithril", 5}, {{}, "adamantium", 6}, {{}, "ebony", 7},
                        {{}, "bronze", 1},  {{}, "", 1},        {4, "iron", 4},        {7, "iron", 7},
                        {8, "ebony", 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.material);
    VuldoRpgItemStateV01 item;
    item.ExplicitQualityId = c.quality;
    const VuldoItemDefinitionV01 definition = Sword(c.material);
    EXPECT_EQ(WeaponWear::ResolveEquippedWeaponMaterialIndex(item, &definition), c.index);
  }
  EXPECT_EQ(WeaponWear::ResolveEquippedWeaponMaterialIndex(VuldoRpgItemStateV01{}, nullptr), 1);
}

TEST(WeaponWear, WearsTheWeaponInHandThroughAnInventoryTransaction) {
  Armoury a(800);
  a.wear.CommitEquippedWeaponConditionLoss(0);
  EXPECT_EQ(a.Condition(), 800);
  a.wear.CommitEquippedWeaponConditionLoss(200);
  // How many points a call with 200 costs is left open. The loss is read from the character's
  // record, and the inventory must have fallen by the same number.
  const std::int32_t lost = 800 - a.rpg.Items[0].CurrentCondition;
  EXPECT_GT(lost, 0);
  EXPECT_EQ(a.Condition(), 800 - lost);
  // Two calls, one transaction: the loss of zero made none.
  EXPECT_EQ(a.session.State->ItemRuntime.TransactionSequence, 1);
  EXPECT_EQ(a.session.State->Player.WeaponState, VuldoWeaponState::ReadyIdle);
  EXPECT_TRUE(a.hidden.empty());
  // Nothing without a character.
  a.session.Rpg = nullptr;
  a.wear.CommitEquippedWeaponConditionLoss(200);
  EXPECT_EQ(a.session.State->ItemRuntime.TransactionSequence, 1);
}

TEST(WeaponWear, ABreakInMidSwingEndsTheSwingSheathed) {
  // With one point left, the first loss of any size breaks the sword.
  Armoury a(1);
  VuldoPlayerStateV01& player = a.session.State->Player;
  VuldoPlayerAttackRequestV01 request;
  request.WeaponDefinitionId = "SWORD";
  // The swing has to be under way before the break, since the test is about what its end does to a
  // sheathed weapon.
  ASSERT_TRUE(a.attack.Request(player, request));
  a.wear.CommitEquippedWeaponConditionLoss(500);
  // The condition stops at zero, however large the loss.
  EXPECT_EQ(a.Condition(), 0);
  EXPECT_EQ(a.session.Status, "WEAPON BROKEN");
  EXPECT_EQ(player.WeaponState, VuldoWeaponState::Sheathed);
  // The callback is given the definition id, not the instance id sword-1.
  EXPECT_EQ(a.hidden, std::vector<std::string>{"SWORD"});
  // The swing goes on to its end and leaves the weapon sheathed, not ready with nothing drawn.
  VuldoOpenCollision open;
  VuldoRuntimeRng rng(1);
  // Twenty ticks of 0.05 make one second, enough for the swing to end. The runtime returns to
  // ReadyIdle but must not copy that to the player, whose weapon is gone.
  for (int i = 0; i < 20; ++i) a.attack.TickMany(player, {}, 0.05, open, rng);
  EXPECT_EQ(a.attack.State, VuldoWeaponState::ReadyIdle);
  EXPECT_EQ(player.WeaponState, VuldoWeaponState::Sheathed);
}

}  // namespace
}  // namespace vuldo

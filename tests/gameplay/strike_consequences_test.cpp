// What a swing does beyond the hit: a bash at a locked door of the sample's starting dungeon, and the
// hammer artifact's fixed wear.
#include "gameplay/combat/strike_consequences.h"

#include <gtest/gtest.h>

#include "gameplay/people/street.h"
#include "rules/items/item_definition.h"
#include "rules/rpg/item_use.h"
#include "sample_dungeon.h"
#include "scene/actors/citizen_runtime.h"
#include "scene/actors/interaction_runtime.h"
#include "scene/actors/population_billboard.h"
#include "scene/actors/population_fixture.h"
#include "scene/builder/door_set.h"
#include "support/rules/item_registry_builder.h"
#include "support/rules/rule_registry_builder.h"

namespace vuldo::testing {
namespace {

// Bashing takes no door argument, so a test chooses its target by where the player stands and
// looks; the helper here sets up that aim.
class StrikeConsequencesTest : public SampleDungeonTest {
 protected:
  // Stands the player before the door's leaf, facing it across its thin side.
  bool FaceDoor(std::int32_t index) {
    const NormalizedMapDoorSet& doors = *controller->GetDoors().DoorSet();
    // The index is not checked, so callers must stay within 0 to the door count. A door without a
    // live collider counts as one that can't be faced.
    const engine::BoxCollider* leaf = doors.Doors()[static_cast<std::size_t>(index)].Collider.Get();
    if (leaf == nullptr) return false;
    const engine::Bounds bounds = leaf->WorldBounds();
    const engine::Vec3 size = bounds.Max - bounds.Min;
    const engine::Vec3 centre = bounds.Center();
    // Both sides are tried because one may be blocked. The offset and yaw go together: at side -1
    // along x the player stands at the lower x and turns 90 degrees to look toward higher x. When
    // neither side works, the player is left at the second spot.
    for (const float side : {-1.0f, 1.0f}) {
      const bool along_x = size.x < size.z;
      const engine::Vec3 offset = along_x ? engine::Vec3{side * 0.9f, 0, 0} : engine::Vec3{0, 0, side * 0.9f};
      player->SetPosition(centre + offset - engine::Vec3{0, 0.46875f, 0});
      const float yaw = along_x ? (side < 0 ? 90.0f : -90.0f) : (side < 0 ? 0.0f : 180.0f);
      player->SetEulerAngles({0, yaw, 0});
      // Standing close is not enough: the sphere sweep of radius 0.12 must meet this very leaf
      // first within 1.6, so a wall or another door in between rejects the side.
      const std::optional<engine::RayHit> hit = controller->View().AimSphere(0.12f, 1.6f, false);
      if (hit && hit->Collider == leaf) return true;
    }
    return false;
  }
};

TEST_F(StrikeConsequencesTest, BareHandsBashALockedDoorOpenAtTheCostOfSomeHealth) {
  AdoptStartingDungeon();
  Session& session = controller->GetSession();
  Doors& doors = controller->GetDoors();
  StrikeConsequences& strikes = *controller->GetStrikeConsequences();
  std::optional<std::int32_t> door;
  // The open check comes first, so the player is moved only for closed doors. The loop ends on the
  // first success, which leaves the player standing in front of the chosen door for the bashes
  // below.
  for (std::int32_t i = 0; i < doors.DoorCount() && !door; ++i)
    if (!doors.RequireDoorState(i).Open && FaceDoor(i)) door = i;
  ASSERT_TRUE(door.has_value());
  // Held by reference, so the loop below sees the door open as soon as a bash changes it. The lock
  // is overwritten to make the test independent of what the map gave this door.
  VuldoDoorStateV01& state = doors.RequireDoorState(*door);
  state.Locked = true;
  state.LockLevel = 1;
  state.RequiredItemId.clear();
  // An unarmed swing of 8 to 12 against the lock.
  VuldoPlayerAttackRuntimeV01& attack = controller->PlayerAttack();
  attack.WeaponDefinitionId = "UNARMED";
  attack.DamageMinimumInclusive = 8;
  attack.DamageMaximumExclusive = 13;
  VuldoPlayerStateV01& player_state = session.RequireState().Player;
  player_state.MaximumHealth = 100;
  player_state.Health = 100;
  std::vector<std::string> heard;
  session.DoorAudioEventHandler = [&](std::string_view text) { heard.emplace_back(text); };

  int bashes = 0;
  const std::uint64_t draws = session.Rng.ConsumptionCount;
  // The cap of 50 turns a door that never gives way into a failed assertion instead of an endless
  // loop.
  while (!state.Open && bashes < 50) {
    // True means the swing met a locked door, not that the door opened; failed bashes return it
    // too.
    ASSERT_TRUE(strikes.TryBashSourceLockedDoorAtImpact());
    ++bashes;
  }
  ASSERT_TRUE(state.Open);
  EXPECT_FALSE(state.Locked);
  EXPECT_TRUE(doors.DoorSet()->IsDoorOpen(*door));
  EXPECT_EQ(session.Status, "DOOR OPEN");
  // Exactly one entry, however many bashes it took: the ones that failed raise no door event.
  EXPECT_EQ(heard, std::vector<std::string>{"DOOR OPEN"});
  // Three draws a bash: damage, recoil, lock.
  EXPECT_EQ(session.Rng.ConsumptionCount, draws + 3 * static_cast<std::uint64_t>(bashes));
  EXPECT_LE(player_state.Health, 100);
  // A bash costs at most one point of health, so after 7 bashes at least 93 must remain.
  EXPECT_GE(player_state.Health, 100 - bashes);
  // An open door is no longer a bash's target.
  EXPECT_FALSE(strikes.TryBashSourceLockedDoorAtImpact());
}

TEST_F(StrikeConsequencesTest, TheHammersLastEightHundredBreakItAndPutItAway) {
  AdoptStartingDungeon();
  Session& session = controller->GetSession();
  VuldoGlobalRpgStateV01 rpg;
  session.Rpg = &rpg;
  // The empty owner makes this pointer refer to the catalog without owning it; nothing is deleted
  // when it goes, so the catalog must outlive its use by the session.
  session.ItemCatalog =
      std::shared_ptr<const VuldoItemCatalogV01>(std::shared_ptr<void>(), &TestItemCatalog());
  const std::string hammer = ArtifactItemId(VuldoEquipmentRuntimeV01::Thrumvald);
  VuldoItemRuntimeStateV01& items = session.RequireState().ItemRuntime;
  // 1600 is two losses of 800: the first leaves 800, the second reaches 0 and breaks the hammer.
  items.Inventory.Items.push_back(VuldoItemInstanceV01{
      .ItemInstanceId = "h", .ItemDefinitionId = hammer, .CurrentCondition = 1600, .MaximumCondition = 2000});
  items.Equipment.EquippedInstanceBySlot[VuldoEquipmentSlotV01::WeaponHand] = "h";
  // The inventory and the character each keep a record of the hammer, joined by the id "h", and
  // both start at the same condition.
  rpg.Items.push_back(VuldoRpgItemStateV01{.StableInstanceId = "h",
                                           .ItemId = hammer,
                                           .CurrentCondition = 1600,
                                           .ArtifactId = VuldoEquipmentRuntimeV01::Thrumvald,
                                           .Equipped = true});
  // The equipment slot names the instance, while the player state names the item definition. Both
  // are set so that the hammer counts as held.
  session.RequireState().Player.EquippedWeaponId = hammer;
  session.RequireState().Player.WeaponState = VuldoWeaponState::ReadyIdle;

  StrikeConsequences& strikes = *controller->GetStrikeConsequences();
  EXPECT_TRUE(strikes.CommitThrumvaldSpecialConditionLoss("h"));
  EXPECT_EQ(items.Inventory.Find("h")->CurrentCondition, 800);
  // False covers both the loss that breaks the hammer and a call with nothing in hand, so the
  // checks that follow tell the two apart.
  EXPECT_FALSE(strikes.CommitThrumvaldSpecialConditionLoss("h"));
  // The character keeps at most the broken remains, worn no more.
  for (const VuldoRpgItemStateV01& item : rpg.Items) {
    EXPECT_TRUE(item.Broken());
    EXPECT_FALSE(item.Equipped);
  }
  // The slot's entry must be gone altogether; one left behind with an empty id would fail.
  EXPECT_EQ(items.Equipment.EquippedInstanceBySlot.count(VuldoEquipmentSlotV01::WeaponHand), 0u);
  EXPECT_EQ(session.RequireState().Player.WeaponState, VuldoWeaponState::Sheathed);
  EXPECT_EQ(session.Status, "WEAPON BROKEN");
  // Not in hand any more: nothing to lose.
  EXPECT_FALSE(strikes.CommitThrumvaldSpecialConditionLoss("h"));
}

TEST_F(StrikeConsequencesTest, KilledCitizensLeaveTheirGoldAndNoGuardComesOutsideATown) {
  AdoptStartingDungeon();
  Session& session = controller->GetSession();
  engine::Node& root = scene.CreateNode("street");
  VuldoCitizenRuntimeV01& first = StreetCitizen(scene, root, "DUNGEON:L000:citizen-1");
  VuldoCitizenRuntimeV01& second = StreetCitizen(scene, root, "DUNGEON:L000:citizen-2");
  session.ItemCatalog =
      std::shared_ptr<const VuldoItemCatalogV01>(std::shared_ptr<void>(), &TestItemCatalog());
  const std::int32_t purse = session.RequireState().ItemRuntime.Inventory.Gold;
  const std::uint64_t draws = session.Rng.ConsumptionCount;
  // A theft's call still pending here ends with the killing: no guards serve a dungeon.
  Street& street = *controller->GetStreet();
  // Gives the queue something to lose, so the comparison with a default state below proves it was
  // cleared.
  street.ArmGuardResponse(GuardResponseCallbackKindV01::NoticedTheft, 1, 1);

  // The second citizen is listed twice but must die, pay and draw only once.
  controller->GetStrikeConsequences()->ApplyLethalCitizenHits({&second, &first, &second});
  EXPECT_EQ(street.GuardQueue(), VuldoGuardQueueStateV01{});
  EXPECT_FALSE(first.IsAlive());
  EXPECT_FALSE(second.IsAlive());
  // The amounts stay recorded on the corpses after the player has received them, which lets the
  // sum be checked against the purse.
  const std::int32_t gold = first.State->CorpseGold + second.State->CorpseGold;
  EXPECT_GE(gold, 2);
  EXPECT_LE(gold, 8);
  // The corpses' gold is the player's.
  EXPECT_EQ(session.RequireState().ItemRuntime.Inventory.Gold, purse + gold);
  // One message reports the sum for both corpses, not one message per citizen.
  EXPECT_EQ(session.Status, "CITIZEN DEFEATED — " + std::to_string(gold) + " GOLD — NO GUARD APPEARED");
  // One draw for each corpse's gold; outside a town no guard is rolled.
  EXPECT_EQ(session.Rng.ConsumptionCount, draws + 2);

  // The dead are not killed again.
  session.Status = "QUIET";
  // The marker status would be overwritten if the dead citizen were processed again.
  controller->GetStrikeConsequences()->ApplyLethalCitizenHits({&first});
  EXPECT_EQ(session.Status, "QUIET");
}

}  // namespace
}  // namespace vuldo::testing

// Touch spells cast, or used from a wand, at a door of the sample's starting dungeon with no creature before
// it: a door is the target of the effects that lock and open, and takes such a spell at once; one that it
// cannot take, or a spell that only hurts, finds no target and costs nothing.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "base/containers/enum_names.h"
#include "gameplay/magic/spellcasting.h"
#include "newgame/universal_state.h"
#include "sample_dungeon.h"
#include "scene/builder/door_set.h"
#include "support/rules/item_registry_builder.h"
#include "support/rules/rule_registry_builder.h"

namespace vuldo::testing {
namespace {

// All touch spells: 18 locks at the caster's level, 19 opens with a chance of 100, 20 opens with a chance
// of 1, 4 hurts.
constexpr int Lock = 18;
constexpr int Open = 19;
constexpr int WeakOpen = 20;
constexpr int Hurt = 4;
// The start room's barred door at cell (4, 23), faced from the cell west of it.
constexpr VuldoPoint2 BeforeTheDoor{3 * 128 + 64, 23 * 128 + 64};
constexpr std::int32_t East = 128;
// The way out at cell (46, 48), faced from the cell north of it.
constexpr VuldoPoint2 BeforeTheWayOut{46 * 128 + 64, 47 * 128 + 64};
constexpr std::int32_t South = 0;

VuldoGlobalRpgRegistryV01 DoorRegistry() {
  RuleRegistryBuilder builder;
  for (const int id : {Lock, Open, WeakOpen, Hurt}) builder.Spell(id).Set("target_range_id", 1);
  builder.SetSpellSlot(Lock, 0, 18, 0, {0, 0, 0, 0, 1, 0});
  builder.SetSpellSlot(Open, 0, 19, 0, {100, 0, 0, 0, 1, 0});
  builder.SetSpellSlot(WeakOpen, 0, 19, 0, {1, 0, 0, 0, 1, 0});
  builder.SetSpellSlot(Hurt, 0, 4, 0, {5, 5, 0, 0, 1, 0});
  return builder.Build();
}

class DoorSpellTest : public SampleDungeonTest {
 protected:
  void BindCharacter() {
    controller->BindUniversalProductState(&registry, &engines);
    for (const auto& name : registry.Attributes) rpg.AttributesEncoded.insert({name, 128});
    rpg.StoredLevel = 4;
    rpg.Derived.MaximumMagicka = 200;
    rpg.Spellbook = {Lock, Open, WeakOpen, Hurt};
    controller->GetSession().Rpg = &rpg;
  }

  VuldoGlobalRpgRegistryV01 registry = DoorRegistry();
  VuldoUniversalEngineStateV01 engines;
  VuldoGlobalRpgStateV01 rpg;
};

TEST_F(DoorSpellTest, ADoorTakesTheLockOrOpenSpellCastOrUsedAtItAndRefusesOneItCannotTake) {
  AdoptStartingDungeon();
  BindCharacter();
  controller->RestorePlayerTransform(BeforeTheDoor, East);
  Doors& doors = controller->GetDoors();
  const std::optional<engine::RayHit> hit = controller->View().AimRay(Spellcasting::TouchReach, false);
  ASSERT_TRUE(hit && hit->Collider != nullptr);
  const std::optional<std::int32_t> door = doors.DoorIndexOf(*hit->Collider);
  ASSERT_TRUE(door.has_value());

  using R = VuldoEffectResolutionV01;
  struct Case {
    const char* Name;
    int Spell;
    bool Locked;
    std::optional<std::int32_t> LockLevel;
    R Resolution;
    bool LockedAfter;
    bool OpenAfter;
    std::optional<std::int32_t> LockLevelAfter;
    // The door's sound, from a door that the spell changed.
    const char* Heard;
    // What the player reads of a cast that the door refused.
    std::string_view Refusal = "";
  };
  // The door opened comes last: its leaf swings out of the view's line.
  const Case cases[] = {
      // The lock holds at the caster's level (stored level 4 + 1).
      {"a lock on a shut door locks it", Lock, false, std::nullopt, R::Applied, true, false, 5,
       "WIZARD_LOCK_APPLIED"},
      {"a lock on a locked door", Lock, true, 3, R::RejectedInvalidTarget, true, false, 3, nullptr,
       "The door is already locked."},
      {"an open on a door not locked", Open, false, std::nullopt, R::RejectedInvalidTarget, false, false,
       std::nullopt, nullptr, "The door is not locked."},
      {"an open on a lock without a level", Open, true, std::nullopt, R::RejectedInvalidTarget, true, false,
       std::nullopt, nullptr, "No spell opens this lock."},
      {"a hurt on a door", Hurt, false, std::nullopt, R::RejectedInvalidTarget, false, false, std::nullopt,
       nullptr},
      {"an open that the lock beats", WeakOpen, true, 30, R::Resisted, true, false, 30, nullptr},
      {"an open on a weak lock opens it", Open, true, 3, R::Applied, false, true, 3, "OPEN_SPELL_DOOR_OPEN"},
  };
  std::vector<std::string> heard;
  controller->GetSession().DoorAudioEventHandler = [&](std::string_view code) { heard.emplace_back(code); };
  Session& session = controller->GetSession();
  session.ItemCatalog =
      std::shared_ptr<const VuldoItemCatalogV01>(std::shared_ptr<void>(), &TestItemCatalog());
  const std::string wand = MagicItemId('A', 0);
  // A wand of the spell, used from the inventory: it pays with a charge, not with magicka.
  const auto use_wand = [&](int spell) {
    session.State->ItemRuntime.Inventory.Items = {VuldoItemInstanceV01{.ItemInstanceId = "wand",
                                                                       .ItemDefinitionId = wand,
                                                                       .CurrentCondition = 100,
                                                                       .MaximumCondition = 100,
                                                                       .CurrentCharges = 3,
                                                                       .MaximumCharges = 10}};
    rpg.Items = {VuldoRpgItemStateV01{.StableInstanceId = "wand",
                                      .ItemId = wand,
                                      .CurrentCondition = 100,
                                      .ExplicitMagicEffectId = spell,
                                      .Charges = 3}};
    const VuldoMagicItemUseResultV01 used = controller->GetSpellcasting().UseProductMagicItem("wand");
    EXPECT_EQ(used.Used, used.RemainingCharges == 2) << used.Telemetry;
    return std::pair{used.Used && used.CastResult ? used.CastResult->Resolution : R::RejectedInvalidTarget,
                     used.Telemetry + (used.CastResult ? ";" + used.CastResult->Telemetry : "")};
  };
  for (const bool by_wand : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (by_wand ? " from a wand" : " cast"));
      heard.clear();
      VuldoDoorStateV01& state = doors.RequireDoorState(*door);
      state.Open = false;
      state.Locked = c.Locked;
      state.LockLevel = c.LockLevel;
      state.RequiredKeyId.reset();
      state.RequiredItemId.clear();
      doors.DoorSet()->SnapDoorState(*door, false);
      rpg.Magicka = 200;
      rpg.PendingDoorSpell.reset();

      R resolution;
      std::string telemetry;
      if (by_wand) {
        std::tie(resolution, telemetry) = use_wand(c.Spell);
      } else {
        const VuldoProductSpellCastOutcomeV02 outcome =
            controller->GetSpellcasting().CastProductSpell(c.Spell);
        resolution = outcome.Resolution;
        telemetry = outcome.Telemetry;
        EXPECT_EQ(rpg.Magicka == 200, c.Resolution == R::RejectedInvalidTarget) << rpg.Magicka;
        EXPECT_EQ(outcome.PlayerText, c.Refusal);
      }
      EXPECT_EQ(EnumName(resolution), EnumName(c.Resolution)) << telemetry;
      EXPECT_EQ(state.Locked, c.LockedAfter);
      EXPECT_EQ(state.Open, c.OpenAfter);
      EXPECT_EQ(state.LockLevel, c.LockLevelAfter);
      EXPECT_EQ(doors.DoorSet()->IsDoorOpen(*door), c.OpenAfter);
      // A spell that reached the door is spent there; none waits for the next door.
      EXPECT_FALSE(rpg.HasPendingDoorSpell());
      EXPECT_EQ(heard, c.Heard ? std::vector<std::string>{c.Heard} : std::vector<std::string>{});
    }
}

// The way out leads to another map: a lock spell cast at it is refused and says that the door cannot be
// locked, and an open spell, or a spell that only hurts, finds no target there.
TEST_F(DoorSpellTest, AtTheWayOutALockSpellReadsThatTheDoorCannotBeLocked) {
  AdoptStartingDungeon();
  BindCharacter();
  controller->RestorePlayerTransform(BeforeTheWayOut, South);
  struct Case {
    int Spell;
    std::string_view Text;
  };
  for (const Case c : {Case{Lock, "This door cannot be locked."}, Case{Open, ""}, Case{Hurt, ""}}) {
    SCOPED_TRACE(c.Spell);
    rpg.Magicka = 200;
    const VuldoProductSpellCastOutcomeV02 outcome = controller->GetSpellcasting().CastProductSpell(c.Spell);
    EXPECT_EQ(outcome.Resolution, VuldoEffectResolutionV01::RejectedInvalidTarget) << outcome.Telemetry;
    EXPECT_EQ(outcome.PlayerText, c.Text);
    EXPECT_EQ(rpg.Magicka, 200);
  }
}

}  // namespace
}  // namespace vuldo::testing

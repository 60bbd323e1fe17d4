// The review save file and the load that hydrates a loaded game's record, without a map.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/files/files.h"
#include "gameplay/controller/playable_controller.h"
#include "rules/play/map_persistence.h"
#include "scene/scene_fixture.h"
#include "support/error_matchers.h"
#include "support/rules/item_registry_builder.h"
#include "support/temp_dir.h"

namespace vuldo::testing {
namespace {

// Drives saving and loading through a real controller that is disabled and reset without
// projecting a map, so the tests alone decide when state changes.
class ReviewSaveTest : public SceneTest {
 protected:
  ReviewSaveTest() {
    controller = &scene.CreateNode("gameplay").AddComponent<VuldoStartingDungeonPlayableController>();
    controller->SetEnabled(false);
    controller->ResetPlayableRuntimeWithoutMapProjection();
  }

  // Fetched anew at each use, because a load puts another record in the session; a reference kept
  // across a load would still point at the old one.
  VuldoStartingDungeonStateV01& State() { return controller->GetSession().RequireState(); }
  ReviewSave& Review() { return controller->GetReviewSave(); }

  // What the shell hands over for a loaded game: the record's text.
  void LoadSavedIn(VuldoWeaponState weapon) {
    // Only the copy gets the weapon state. The live record keeps its own, so what is read after
    // the load must have come through the saved text.
    VuldoStartingDungeonStateV01 saved = State();
    saved.Player.WeaponState = weapon;
    // With no path set, the load can take the record only from LastSave.
    Review().ReviewSavePath.clear();
    Review().LastSave = VuldoStartingDungeonPersistenceV01::Save(saved, false);
    Review().LoadReviewState(false);
  }

  VuldoStartingDungeonPlayableController* controller = nullptr;
};

TEST_F(ReviewSaveTest, ALoadedSwingOrDrawLeavesAWorkingWeapon) {
  struct Case {
    VuldoWeaponState Saved;
    VuldoWeaponState Loaded;
  };
  // Attacking and Recovery would have no running attack to end them; Readying and Sheathing no animation.
  const Case cases[] = {
      {VuldoWeaponState::Attacking, VuldoWeaponState::ReadyIdle},
      {VuldoWeaponState::Recovery, VuldoWeaponState::ReadyIdle},
      {VuldoWeaponState::Readying, VuldoWeaponState::Sheathed},
      {VuldoWeaponState::Sheathing, VuldoWeaponState::Sheathed},
      {VuldoWeaponState::ReadyIdle, VuldoWeaponState::ReadyIdle},
      {VuldoWeaponState::Sheathed, VuldoWeaponState::Sheathed},
  };
  for (const Case& c : cases) {
    LoadSavedIn(c.Saved);
    EXPECT_EQ(State().Player.WeaponState, c.Loaded) << static_cast<int>(c.Saved);
    // The running attack is separate from the record's weapon state: it comes back as ReadyIdle in
    // every case, even when the loaded weapon is sheathed.
    EXPECT_EQ(controller->PlayerAttack().State, VuldoWeaponState::ReadyIdle);
    EXPECT_EQ(controller->GetSession().Status, "FRESH LOAD STATE HYDRATED");
  }
}

TEST_F(ReviewSaveTest, TheLoadedRecordReplacesTheOldOneWithItsGenerator) {
  VuldoStartingDungeonStateV01 saved = State();
  saved.RngState = 0x12345678;
  saved.RngConsumptionCount = 9;
  Review().LastSave = VuldoStartingDungeonPersistenceV01::Save(saved, false);
  // Holding the old record keeps it alive, so the new one cannot land at the same address and make
  // the comparison below misleading.
  const auto before = controller->GetSession().State;
  Review().LoadReviewState(false);
  EXPECT_NE(controller->GetSession().State, before);
  // The session has its own generator, which must take over both the value and the count;
  // otherwise rolls after a load would not continue from the save.
  EXPECT_EQ(controller->GetSession().Rng.State, 0x12345678u);
  EXPECT_EQ(controller->GetSession().Rng.ConsumptionCount, 9u);
}

TEST_F(ReviewSaveTest, SavingWaitsForTheSwingAndWritesTheFile) {
  TempDirectory folder;
  Review().ReviewSavePath = (folder.Path() / "review.json").string();
  // Readying blocks a save just as a swing would, though the message speaks only of attack
  // recovery. The file must not exist afterwards.
  State().Player.WeaponState = VuldoWeaponState::Readying;
  Review().SaveReviewState();
  EXPECT_EQ(controller->GetSession().Status, "SAVE BLOCKED — WAIT FOR ATTACK RECOVERY");
  EXPECT_FALSE(IsFile(Review().ReviewSavePath));

  State().Player.WeaponState = VuldoWeaponState::ReadyIdle;
  State().Player.Health = 37;
  Review().SaveReviewState();
  EXPECT_EQ(controller->GetSession().Status, "REVIEW SAVE WRITTEN — " + Review().ReviewSavePath);
  ASSERT_TRUE(IsFile(Review().ReviewSavePath));

  State().Player.Health = 5;
  // With the text in memory gone and the live health at 5, a health of 37 can only have been read
  // from the file.
  Review().LastSave.clear();
  Review().LoadReviewState(false);
  EXPECT_EQ(State().Player.Health, 37);
}

TEST_F(ReviewSaveTest, NothingToLoadKeepsTheRecord) {
  const auto before = controller->GetSession().State;
  Review().ReviewSavePath.clear();
  Review().LastSave.clear();
  // Both sources are empty, so the load sets the status and leaves the very same record in place.
  Review().LoadReviewState(true);
  EXPECT_EQ(controller->GetSession().Status, "NO REVIEW SAVE");
  EXPECT_EQ(controller->GetSession().State, before);
}

TEST_F(ReviewSaveTest, TheReviewStaffTogglesBackToUnarmed) {
  // The toggle's direction depends on what is held, so the test stops here unless the staff is
  // equipped at the start.
  ASSERT_EQ(State().Player.EquippedWeaponId, "VULDO-ITEM-WEAPON-STAFF-V01");
  controller->ToggleReviewWeaponEquipment();
  EXPECT_EQ(State().Player.EquippedWeaponId, "");
  EXPECT_EQ(controller->GetSession().Status, "REVIEW STAFF UNEQUIPPED — UNARMED FALLBACK");
  controller->ToggleReviewWeaponEquipment();
  EXPECT_EQ(State().Player.EquippedWeaponId, "VULDO-ITEM-WEAPON-STAFF-V01");
  // Taking the staff off and on again must not add a second one to the inventory.
  EXPECT_EQ(State().Player.Quantity("VULDO-ITEM-WEAPON-STAFF-V01"), 1);
  controller->ReviewOnlyLoadoutEnabled = false;
  controller->ToggleReviewWeaponEquipment();
  EXPECT_EQ(controller->GetSession().Status, "REVIEW LOADOUT DISABLED");
}

TEST_F(ReviewSaveTest, TheItemServicesAreMadeOnceFromTheRegistries) {
  EXPECT_FALSE(controller->RootIndependentRuntimeInitialized());
  const ItemRegistryBuilder items;
  const LootProfileRegistryBuilder loot;
  int reads = 0;
  // Answers for the two registries alone and counts every request, including any for another id.
  // The builders are captured by reference and must outlive the calls.
  controller->ItemRegistrySource = [&](std::string_view id) -> std::optional<std::string> {
    ++reads;
    if (id == VuldoItemPrismAdapterV01::ResourceId) return items.Text();
    if (id == VuldoItemPrismAdapterV01::CreatureLootResourceId) return loot.Text();
    return std::nullopt;
  };
  AddMainCamera({0.0f, 0.0f, 0.0f});
  controller->EnsureRootIndependentRuntimeInitialized();
  EXPECT_TRUE(controller->RootIndependentRuntimeInitialized());
  EXPECT_NE(controller->GetSession().ItemCatalog->Find(GoldItemId), nullptr);
  const auto catalog = controller->GetSession().ItemCatalog;
  controller->EnsureRootIndependentRuntimeInitialized();
  EXPECT_EQ(controller->GetSession().ItemCatalog, catalog);
  // One read for each registry: the second call made none and kept the same catalog object, so
  // pointers to its items stay valid.
  EXPECT_EQ(reads, 2);
}

}  // namespace
}  // namespace vuldo::testing

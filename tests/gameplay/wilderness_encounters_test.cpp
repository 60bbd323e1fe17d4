// Encounter creatures placed around the player in the sample's wilderness, where trees and fixtures stand in
// cells that the floor plan leaves open.
#include <array>
#include <set>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/collision/collision_world.h"
#include "gameplay/actors/encounters.h"
#include "gameplay/actors/navigation.h"
#include "sample_dungeon.h"
#include "scene/actors/actor_collision.h"
#include "scene/actors/actor_runtime.h"
#include "scene/actors/population_collision.h"
#include "scene/presentation/prism_coordinate_bridge.h"
#include "support/error_matchers.h"

namespace vuldo::testing {
namespace {

constexpr std::string_view Wilderness = "VULDO-MAP-WILDERNESS-WINDOW-V01:VULDO-LOCATION-P00-S01:BX30:BY31";

class WildernessEncountersTest : public SampleDungeonTest {
 protected:
  void SetUp() override {
    AdoptStartingDungeon();
    Load(Wilderness, false, 2);
    root = controller->Map()->CoordinateRoot();
    ASSERT_NE(root, nullptr);
    navigation.Bind(controller->Map()->Package.get(), controller->Map()->LevelId, nullptr, {});
  }

  const VuldoNormalizedMapPackage& Package() const { return *controller->Map()->Package; }

  // What stands for good within a step probe at the middle of cell `x`, `y` (a trunk, a fixture, a wall),
  // named; bodies that walk and the colliders under `own` are passed over. Empty: a body fits there.
  std::string SolidsAt(std::int32_t x, std::int32_t y, const engine::Node* own = nullptr) {
    const engine::Vec3 centre = VuldoPrismCoordinateBridgeV01::CanonicalCellSubcellToPrismWorld(
        root, x, y, 0.5, 0.5,
        navigation.EncounterSurfaceElevation(Package(), x, y) + PopulationCollisionCenterY);
    std::array<engine::Collider*, 16> found{};
    const std::size_t count = engine::CollisionWorld::Of(scene).OverlapSphere(
        centre, VuldoPrismActorCollisionAdapter::ProbeRadius, found, engine::Triggers::Ignore);
    std::string solids;
    for (std::size_t i = 0; i < count; ++i)
      if (found[i]->Kind() != engine::ColliderKind::Body &&
          (own == nullptr || !found[i]->GetNode().IsDescendantOf(*own)))
        solids += " " + found[i]->GetNode().Name();
    return solids;
  }

  // Stands the player in the middle of cell `x`, `y` and places one encounter of the wilderness there from
  // `seed` (a rest's when `resting`). Tells each creature that stands inside something, with its cell; adds
  // the creatures placed to `placed`. The creatures are slain after, so that every cell and slot is free for
  // the next.
  std::string PlaceAt(std::int32_t x, std::int32_t y, std::uint32_t seed, bool resting,
                      std::int32_t& placed) {
    player->SetPosition(
        VuldoPrismCoordinateBridgeV01::VuldoUnitsToPrismWorld(root, x * 128 + 64, y * 128 + 64, 0.0f));
    Encounters& encounters = *controller->GetEncounters();
    const std::int32_t table = Package().Identity.EncounterEnvironmentProfile.EnvironmentTable0A50;
    VuldoRandEncounterRngV01 rng{seed, 0};
    std::string inside;
    try {
      const auto result = encounters.SpawnSourceEncounter(table, false, rng, resting);
      placed += static_cast<std::int32_t>(result.Placement.Placements.size());
      std::set<std::string> created;
      for (const VuldoActorInstance& actor : result.Materialization.Actors)
        created.insert(actor.StableInstanceId);
      for (const VuldoPopulationActorRuntime* actor : controller->Map()->LiveActors()) {
        if (!created.contains(actor->StableInstanceId())) continue;
        const VuldoPoint2 at = actor->FoundationState()->Position;
        const std::string solids = SolidsAt(at.X >> 7, at.Y >> 7, &actor->GetNode());
        if (!solids.empty()) inside += fmt::format(" {},{}:{}", at.X >> 7, at.Y >> 7, solids);
      }
    } catch (const Error& error) {
      EXPECT_TRUE(error.Message().starts_with("RAND_ENCOUNTER_PLACEMENT_EXHAUSTED_FAIL_CLOSED"))
          << error.Message();
    }
    for (const VuldoActorRuntimeStatePtr& actor : State().Actors) actor->State = VuldoAiState::Dead;
    return inside;
  }

  const engine::Node* root = nullptr;
  Navigation navigation;
};

// Round Mirathek the wilderness's trees stand in open cells. Wherever the player stands, neither the
// creatures that come upon a walk nor those that break a rest stand inside a trunk or a fixture, from which
// they could neither step out nor be struck.
TEST_F(WildernessEncountersTest, NoCreatureBeginsInsideATreeOrAFixture) {
  std::int32_t spots = 0;
  std::int32_t placed = 0;
  for (const VuldoNormalizedCell& cell : Package().TileGrid) {
    if (cell.LevelId != controller->Map()->LevelId || cell.X % 8 != 4 || cell.Y % 8 != 4) continue;
    if (!navigation.EncounterCellAcceptsActor(Package(), cell.X, cell.Y) || !SolidsAt(cell.X, cell.Y).empty())
      continue;
    ++spots;
    for (const bool resting : {false, true})
      EXPECT_EQ(PlaceAt(cell.X, cell.Y, static_cast<std::uint32_t>(spots * 2 + resting), resting, placed), "")
          << "player at " << cell.X << "," << cell.Y << (resting ? ", resting" : "");
  }
  EXPECT_GT(spots, 20);
  EXPECT_GT(placed, 100);
}

}  // namespace
}  // namespace vuldo::testing

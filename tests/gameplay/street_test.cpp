// The street of a sample town bound by the game's map loader: its citizens by day and night, their steps,
// the guards that a crime calls, and what a citizen says when asked.
#include "gameplay/people/street.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "compilers/dialogue/citizen_dialogue_compiler.h"
#include "engine/collision/collision_world.h"
#include "gameplay/combat/strike_consequences.h"
#include "gameplay/controller/map_state_store.h"
#include "gameplay/people/where_is.h"
#include "gameplay/quests/quest_interactions.h"
#include "gameplay/trade/theft.h"
#include "maps/state/terrain_mutations.h"
#include "newgame/universal_state.h"
#include "population/citizens/citizen_authority.h"
#include "population/citizens/guard_response.h"
#include "population/dialogue/conversation.h"
#include "population/dialogue/dialogue_catalog.h"
#include "rules/items/item_transactions.h"
#include "rules/play/map_persistence.h"
#include "sample_dungeon.h"
#include "scene/actors/actor_collision.h"
#include "scene/actors/actor_runtime.h"
#include "scene/actors/citizen_runtime.h"
#include "scene/actors/interaction_runtime.h"
#include "scene/actors/population_collision.h"
#include "scene/actors/population_runtime.h"
#include "scene/builder/prism_generator.h"
#include "scene/presentation/prism_coordinate_bridge.h"
#include "scene/scene_fixture.h"
#include "still_view.h"
#include "support/error_matchers.h"
#include "support/rules/item_registry_builder.h"
#include "support/rules/rule_registry_builder.h"
#include "world/clock_projection_records.h"

namespace vuldo::testing {
namespace {

constexpr std::string_view Town = "VULDO-MAP-LOCATION-P03-S14";
constexpr std::string_view StartingDungeon = "VULDO-MAP-STARTING-DUNGEON-0001";

class StreetTest : public SampleDungeonTest {
 protected:
  void SetDialogueContent() {
    VuldoContentContext& content = sample.Context();
    controller->GetConversation().SetContentSources(
        [&content] {
          const VuldoBytes bytes = VuldoInProcessCitizenDialogueCompilerV01::RequireCanonicalAsset(
              content, VuldoInProcessCitizenDialogueCompilerV01::AssetKey);
          return std::make_shared<const VuldoCitizenDialogueCatalogV01>(
              VuldoCitizenDialogueCatalogV01::LoadCanonical(
                  std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
        },
        [&content](std::int32_t section) {
          return VuldoInProcessCitizenDialogueCompilerV01::RequireDirectionSection(content, section);
        });
  }
};

VuldoWorldClockProjectionV02 At(std::int64_t minutes) {
  VuldoWorldClockProjectionV02 projection;
  projection.WorldMinutes = minutes;
  return projection;
}

// What stands for good within an actor's step probe centred at `centre` (a tree's trunk, a fixture, a
// person), named; bodies that walk and the colliders under `own` are passed over. Empty: a body fits there.
std::string SolidsAt(engine::Scene& scene, engine::Vec3 centre, const engine::Node* own = nullptr) {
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

// Stands the player in the middle of cell `x`, `y`, calls the guards to a theft there and tells what stands
// for good where each guard placed stands, with its cell; empty when every guard stands clear. Fails when no
// guard came.
std::string GuardsInSolids(VuldoStartingDungeonPlayableController& controller, engine::Node& player,
                           std::int32_t x, std::int32_t y) {
  const engine::Node* root = controller.Map()->CoordinateRoot();
  player.SetPosition(
      VuldoPrismCoordinateBridgeV01::VuldoUnitsToPrismWorld(root, x * 128 + 64, y * 128 + 64, 0.0f));
  Street& street = *controller.GetStreet();
  street.ArmGuardResponse(GuardResponseCallbackKindV01::NoticedTheft, x, y);
  street.AdvanceCitizenRuntime(15.0 / 14.0 + 0.001);
  EXPECT_GT(street.ActiveTransientGuardCount(), 0) << controller.GetSession().Status;
  std::string inside;
  for (const VuldoPopulationActorRuntime* actor : controller.Map()->LiveActors()) {
    if (!street.IsTransientGuard(*actor)) continue;
    const VuldoPoint2 at = actor->FoundationState()->Position;
    const std::string solids =
        SolidsAt(player.GetScene(), actor->VuldoToCollisionWorld(at, actor->CollisionProbeWorldY()),
                 &actor->GetNode());
    if (!solids.empty()) inside += fmt::format(" {},{}:{}", at.X >> 7, at.Y >> 7, solids);
  }
  return inside;
}

TEST_F(StreetTest, ATownHasFifteenCitizensByDayAndNoneFromSevenInTheEvening) {
  AdoptStartingDungeon();
  const std::int64_t day = 240 * 1440;
  controller->ApplyWorldClockProjection(At(day + 1139));
  Load(Town, false, 2);
  Street* street = controller->GetStreet();
  ASSERT_NE(street, nullptr);
  EXPECT_TRUE(controller->Map()->Package->Identity.MapFamily.starts_with("SETTLEMENT_"));
  const std::vector<VuldoCitizenRuntimeV01*> citizens = street->Citizens();
  ASSERT_EQ(citizens.size(), 15u);
  EXPECT_EQ(street->TimeBand(), VuldoCitizenTimeBandV01::DaytimeStreet);
  EXPECT_EQ(citizens.front()->StableCitizenId(), std::string(Town) + ":L000:citizen:00");
  EXPECT_EQ(citizens.back()->StableCitizenId(), std::string(Town) + ":L000:citizen:14");
  // The street gathers round the arrival, not round where the camera stood on the map before.
  const VuldoMapPositionV01 arrival = world.RequireCurrent().PlayerPosition;
  for (const VuldoCitizenRuntimeV01* citizen : citizens) {
    EXPECT_LE(std::abs(citizen->State->X - arrival.X), 3072 + 64) << citizen->StableCitizenId();
    EXPECT_LE(std::abs(citizen->State->Y - arrival.Y), 3072 + 64) << citizen->StableCitizenId();
  }
  // The street's draws are the map's: the record and the persistent state both moved on.
  EXPECT_EQ(world.RequireCurrent().RngState, State().RngState);

  controller->ApplyWorldClockProjection(At(day + 1140));
  EXPECT_EQ(street->CitizenCount(), 0);
  EXPECT_EQ(street->TimeBand(), VuldoCitizenTimeBandV01::SuppressedNight);
  controller->ApplyWorldClockProjection(At(day + 1440 + 359));
  EXPECT_EQ(street->CitizenCount(), 0);
  controller->ApplyWorldClockProjection(At(day + 1440 + 360));
  EXPECT_EQ(street->CitizenCount(), 15);
  EXPECT_VULDO_ERROR(controller->ApplyWorldClockProjection(At(-1)), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
}

// Outside Mirathek's gate the wilderness holds the town's streets behind their wall: its seven citizens stand
// where the player can walk to them, none in a street that they could not leave.
TEST_F(StreetTest, TheWildernessCitizensStandWhereThePlayerCanWalk) {
  AdoptStartingDungeon();
  controller->ApplyWorldClockProjection(At(240 * 1440 + 720));
  Load("VULDO-MAP-WILDERNESS-WINDOW-V01:VULDO-LOCATION-P00-S01:BX30:BY31", false, 2);
  Street* street = controller->GetStreet();
  ASSERT_NE(street, nullptr);
  const std::vector<VuldoCitizenRuntimeV01*> citizens = street->Citizens();
  ASSERT_EQ(citizens.size(), 7u);
  const VuldoNormalizedMapPackage& package = *controller->Map()->Package;
  Navigation navigation;
  navigation.Bind(&package, controller->Map()->LevelId, nullptr, {});
  const VuldoMapPositionV01 arrival = world.RequireCurrent().PlayerPosition;
  const CellReach reach = navigation.CitizenReachFrom(package, arrival.X >> 7, arrival.Y >> 7, 24);
  for (const VuldoCitizenRuntimeV01* citizen : citizens)
    EXPECT_TRUE(reach.Contains(citizen->State->X >> 7, citizen->State->Y >> 7))
        << citizen->StableCitizenId() << " at " << (citizen->State->X >> 7) << ","
        << (citizen->State->Y >> 7);
}

// Walking by Mirathek's wall, the player looks out over the wilderness. A passer-by who has walked off out of
// range where the player looks walks on until the player looks away, and nobody new is placed in the view,
// however often passers-by behind the player are replaced.
TEST_F(StreetTest, NoPasserByVanishesOrAppearsInTheView) {
  AdoptStartingDungeon();
  controller->ApplyWorldClockProjection(At(240 * 1440 + 720));
  Load("VULDO-MAP-WILDERNESS-WINDOW-V01:VULDO-LOCATION-P00-S01:BX30:BY31", false, 2);
  Street& street = *controller->GetStreet();
  ASSERT_EQ(street.CitizenCount(), 7);
  const engine::Node& root = *controller->Map()->CoordinateRoot();
  const VuldoPoint2 standing = controller->View().PlayerPoint();
  const auto ahead = [&](float cells) {
    const engine::Node& eye = camera->GetNode();
    const engine::Vec3 forward = glm::normalize(engine::Vec3(eye.Forward().x, 0.0f, eye.Forward().z));
    const auto point = VuldoPrismCoordinateBridgeV01::PrismWorldToVuldoUnits(
        &root, eye.Position() + forward * cells - engine::Vec3(0.0f, 0.4f, 0.0f));
    return VuldoPoint2{point.X, point.Y};
  };
  const auto walk_to = [&](VuldoCitizenRuntimeV01& citizen, VuldoPoint2 to) {
    const VuldoCitizenStateV01& state = *citizen.State;
    citizen.ApplyMovement(
        {.X = to.X, .Y = to.Y, .Angle = state.Angle, .Frame = state.Frame, .Flags = state.Flags}, 0.0f);
  };
  const auto in_view = [&](const VuldoCitizenRuntimeV01& citizen) {
    const engine::Vec3 at = camera->WorldToViewportPoint(citizen.GetNode().Position());
    return at.z > 0.0f && at.x >= 0.0f && at.x <= 1.0f;
  };
  VuldoCitizenRngV01 rng(0x5EED, 0);

  VuldoCitizenRuntimeV01& far = *street.Citizens().front();
  const std::string far_id = far.StableCitizenId();
  const VuldoPoint2 yonder = ahead(28.0f);
  ASSERT_GE(VuldoCitizenAuthorityV01::ApproximateDistance(yonder.X, yonder.Y, standing.X, standing.Y), 3072);
  walk_to(far, yonder);
  ASSERT_TRUE(in_view(far));
  for (std::int32_t pass = 0; pass < 6; ++pass) {
    SCOPED_TRACE(pass);
    // The other six walk off behind the player and are placed anew.
    std::vector<VuldoCitizenRuntimeV01*> citizens = street.Citizens();
    for (std::size_t i = 1; i < citizens.size(); ++i) walk_to(*citizens[i], ahead(-28.0f - i));
    ASSERT_TRUE(street.RematerializeOutOfRangeCitizens(citizens, standing, rng));
    citizens = street.Citizens();
    ASSERT_EQ(citizens.size(), 7u);
    EXPECT_EQ(citizens.front()->State->X, yonder.X) << "gone in view";
    EXPECT_EQ(citizens.front()->State->Y, yonder.Y) << "gone in view";
    for (std::size_t i = 1; i < citizens.size(); ++i)
      EXPECT_FALSE(in_view(*citizens[i])) << citizens[i]->StableCitizenId() << " placed in view";
  }

  // The player turns round: the one far off is out of sight and replaced within range.
  player->SetEulerAngles(player->EulerAngles() + engine::Vec3(0.0f, 180.0f, 0.0f));
  ASSERT_FALSE(in_view(*street.Citizens().front()));
  ASSERT_TRUE(street.RematerializeOutOfRangeCitizens(street.Citizens(), standing, rng));
  const VuldoCitizenRuntimeV01& replaced = *street.Citizens().front();
  EXPECT_EQ(replaced.StableCitizenId(), far_id);
  EXPECT_LT(VuldoCitizenAuthorityV01::ApproximateDistance(replaced.State->X, replaced.State->Y, standing.X,
                                                          standing.Y),
            3072);
}

// A yard walled in all round, beside the town's gate: by day the street fills round the player at the gate
// again and again, as full as ever, and nobody stands in the yard, where the player could see them over the
// wall but never reach them; guards called to a crime by its wall come from outside it.
TEST_F(StreetTest, NoTownCitizenNorGuardStandsInAYardClosedAllRound) {
  namespace Terrain = VuldoTerrainMagicRuntimeV01;
  AdoptStartingDungeon();
  std::int64_t day = 240 * 1440;
  controller->ApplyWorldClockProjection(At(day + 720));
  Load(Town, false, 2);
  Street& street = *controller->GetStreet();
  const VuldoMapPositionV01 arrival = world.RequireCurrent().PlayerPosition;
  const std::int32_t centre_x = (arrival.X >> 7) + 8;
  const std::int32_t centre_y = arrival.Y >> 7;
  for (std::int32_t dy = -4; dy <= 4; ++dy)
    for (std::int32_t dx = -4; dx <= 4; ++dx)
      if (std::max(std::abs(dx), std::abs(dy)) == 4)
        controller->Map()->Persistent->TerrainMutationByKey[Terrain::MutationKey(
            controller->Map()->LevelId, centre_x + dx, centre_y + dy, Terrain::WallLayer)] =
            std::string(Terrain::Present);
  const auto in_yard = [&](const VuldoCitizenRuntimeV01& citizen) {
    return std::abs((citizen.State->X >> 7) - centre_x) < 4 &&
           std::abs((citizen.State->Y >> 7) - centre_y) < 4;
  };
  std::string strays;
  for (std::int32_t street_day = 0; street_day < 12; ++street_day) {
    controller->ApplyWorldClockProjection(At(day + 1140));
    day += 1440;
    controller->ApplyWorldClockProjection(At(day + 720));
    ASSERT_EQ(street.CitizenCount(), 15);
    for (const VuldoCitizenRuntimeV01* citizen : street.Citizens())
      if (in_yard(*citizen)) strays += fmt::format(" {},{}", citizen->State->X >> 7, citizen->State->Y >> 7);
  }
  EXPECT_EQ(strays, "") << "citizens in the yard at";

  // The first cells that a guard may take round a crime on the yard's eastern wall lie inside it.
  street.ArmGuardResponse(GuardResponseCallbackKindV01::NoticedTheft, centre_x + 4, centre_y);
  street.AdvanceCitizenRuntime(15.0 / 14.0 + 0.001);
  ASSERT_TRUE(street.GuardResponseOwnsStreetPopulation());
  ASSERT_FALSE(street.TransientGuardIds().empty()) << controller->GetSession().Status;
  for (const VuldoPopulationActorRuntime* actor : controller->Map()->LiveActors()) {
    if (!street.IsTransientGuard(*actor)) continue;
    const VuldoPoint2 at = actor->FoundationState()->Position;
    EXPECT_FALSE(std::abs((at.X >> 7) - centre_x) < 4 && std::abs((at.Y >> 7) - centre_y) < 4)
        << actor->StableInstanceId() << " in the yard at " << (at.X >> 7) << "," << (at.Y >> 7);
  }
}

// A citizen stands for the player who comes near and the player's body stops at its body. Pressed against
// the player, it steps out of the player's way within about a second, from whichever side the player came
// and wherever in its cell it stood; a player who only stands near it keeps it standing, and one with
// another citizen on either side backs away from the player to step aside further on, never into another's
// place.
TEST_F(StreetTest, ACitizenPressedByThePlayerStepsOutOfTheWay) {
  AdoptStartingDungeon();
  controller->ApplyWorldClockProjection(At(240 * 1440 + 720));
  Load(Town, false, 2);
  Street& street = *controller->GetStreet();
  ASSERT_EQ(street.CitizenCount(), 15);
  const VuldoNormalizedMapPackage& package = *controller->Map()->Package;
  Navigation navigation;
  navigation.Bind(&package, controller->Map()->LevelId, nullptr, {});
  // An open cell of the street near the arrival, its eight neighbours open too.
  const VuldoMapPositionV01 arrival = world.RequireCurrent().PlayerPosition;
  std::optional<std::pair<std::int32_t, std::int32_t>> open;
  for (std::int32_t r = 0; r < 12 && !open; ++r)
    for (std::int32_t y = (arrival.Y >> 7) - r; y <= (arrival.Y >> 7) + r && !open; ++y)
      for (std::int32_t x = (arrival.X >> 7) - r; x <= (arrival.X >> 7) + r && !open; ++x) {
        bool clear = true;
        for (std::int32_t dy = -1; dy <= 1; ++dy)
          for (std::int32_t dx = -1; dx <= 1; ++dx)
            clear = clear && navigation.CitizenCellAcceptsActor(package, x + dx, y + dy);
        if (clear) open.emplace(x, y);
      }
  ASSERT_TRUE(open.has_value());

  struct Case {
    const char* name;
    std::uint16_t angle;
    // The citizen's offset into its cell along X and Y, and the player's offset from the citizen.
    std::int32_t within_x, within_y, player_dx, player_dy;
    bool yields;
    // Another citizen stands in each cell beside it across the player's line.
    bool hemmed = false;
    // A wall fills the cell behind it, away from the player.
    bool wall_behind = false;
    // The player keeps walking on into it; one who stops against it to talk keeps it in front.
    bool walking_on = true;
    // The steps for which the player walks on before standing against it, as one who walked up to talk and
    // let go of the key a moment late.
    std::int32_t walking_steps = 42;
  };
  const Case cases[] = {
      {"met head-on in the middle of its cell", 128, 64, 64, 52, 0, true},
      {"met head-on past the middle of its cell", 128, 100, 64, 52, 0, true},
      {"met head-on walking south", 0, 64, 30, 0, 52, true},
      {"met from the side", 0, 64, 64, 52, 0, true},
      {"met from behind", 384, 64, 64, 52, 0, true},
      {"met head-on past the middle of its cell with a wall behind", 128, 100, 64, 52, 0, true, false, true},
      {"only stood near", 128, 64, 64, 150, 0, false},
      {"walked on into for a second, then stood against", 128, 64, 64, 52, 0, false, false, false, true, 14},
      {"hemmed in by two others", 128, 64, 64, 52, 0, true, true},
      {"stood against without walking on", 128, 64, 64, 52, 0, false, false, false, false},
      {"stood against from the side without walking on", 0, 64, 64, 52, 0, false, false, false, false},
  };
  // Only the citizen met stands near, with the two that hem it in where they do: the others of a busy street
  // would wander into the cells it steps aside to.
  const std::vector<VuldoCitizenRuntimeV01*> everyone = street.Citizens();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t i = 1; i < everyone.size(); ++i) everyone[i]->GetNode().SetActive(c.hemmed && i < 3);
    controller->SetWalkingOn(c.walking_on);
    VuldoCitizenRuntimeV01& citizen = *street.Citizens().front();
    citizen.State->X = open->first * 128 + c.within_x;
    citizen.State->Y = open->second * 128 + c.within_y;
    citizen.State->Angle = c.angle;
    if (c.hemmed)
      for (const std::int32_t side : {-1, 1}) {
        VuldoCitizenRuntimeV01& other = *street.Citizens()[side < 0 ? 1 : 2];
        other.State->X = open->first * 128 + 64;
        other.State->Y = (open->second + side) * 128 + 64;
      }
    const std::string wall = VuldoTerrainMagicRuntimeV01::MutationKey(
        controller->Map()->LevelId, open->first - 1, open->second, VuldoTerrainMagicRuntimeV01::WallLayer);
    if (c.wall_behind)
      controller->Map()->Persistent->TerrainMutationByKey[wall] =
          std::string(VuldoTerrainMagicRuntimeV01::Present);
    const VuldoPoint2 player{citizen.State->X + c.player_dx, citizen.State->Y + c.player_dy};
    // The player walks the last steps up to it.
    controller->RestorePlayerTransform(
        {player.X + (c.player_dx > 0 ? 40 : 0), player.Y + (c.player_dy > 0 ? 40 : 0)}, 0);
    street.AdvanceCitizenRuntime(1.0 / 14.0);
    controller->RestorePlayerTransform(player, 0);
    // Out of the way: off the line along which the player meets it, by more than the two bodies' width.
    const auto aside = [&] {
      return c.player_dx != 0 ? std::abs(citizen.State->Y - player.Y) > 50
                              : std::abs(citizen.State->X - player.X) > 50;
    };
    // It walks its steps of 16 units; a turn near the middle of its cell brings it onto its new line by at
    // most 14 more, never by a jump.
    const VuldoPoint2 met{citizen.State->X, citizen.State->Y};
    std::int32_t steps = 0;
    std::int32_t jump = 0;
    bool shared = false;
    while (!aside() && steps < 42) {
      controller->SetWalkingOn(c.walking_on && steps < c.walking_steps);
      const VuldoPoint2 was{citizen.State->X, citizen.State->Y};
      street.AdvanceCitizenRuntime(1.0 / 14.0);
      jump = std::max(jump, std::abs(citizen.State->X - was.X) + std::abs(citizen.State->Y - was.Y));
      for (std::size_t i = 1; c.hemmed && i < 3; ++i)
        shared = shared || ((street.Citizens()[i]->State->X >> 7) == (citizen.State->X >> 7) &&
                            (street.Citizens()[i]->State->Y >> 7) == (citizen.State->Y >> 7));
      ++steps;
    }
    EXPECT_LE(jump, 30) << "moved this far in one step";
    EXPECT_FALSE(shared) << "it stepped into another's cell";
    controller->Map()->Persistent->TerrainMutationByKey.erase(wall);
    if (c.yields) {
      // Free to step aside, it waits a second and a half first; hemmed in, it backs into the next cell after
      // half a second, and steps aside from there.
      EXPECT_LE(steps, c.hemmed ? 28 : 30) << "held for " << steps << " steps";
      // It stands again once out of the way, still near enough to be asked.
      street.AdvanceCitizenRuntime(2.0);
      EXPECT_LT(VuldoCitizenAuthorityV01::ApproximateDistance(citizen.State->X, citizen.State->Y, player.X,
                                                              player.Y),
                200);
    } else {
      // It stands where the player met it for three seconds.
      EXPECT_EQ(steps, 42);
      EXPECT_EQ(citizen.State->X, met.X);
      EXPECT_EQ(citizen.State->Y, met.Y);
    }
  }
}

// A citizen in a lane one cell wide, walls on both sides, cannot step aside: pressed by the player walking up
// the lane, it backs along the lane away from the player, so that the player walks on behind it rather than
// being held where it stood.
TEST_F(StreetTest, ACitizenInALaneBacksAwayFromThePlayerWalkingUpIt) {
  AdoptStartingDungeon();
  controller->ApplyWorldClockProjection(At(240 * 1440 + 720));
  Load(Town, false, 2);
  Street& street = *controller->GetStreet();
  const std::vector<VuldoCitizenRuntimeV01*> citizens = street.Citizens();
  ASSERT_FALSE(citizens.empty());
  const VuldoNormalizedMapPackage& package = *controller->Map()->Package;
  Navigation navigation;
  navigation.Bind(&package, controller->Map()->LevelId, nullptr, {});
  // Five open cells in a row along X near the arrival, each open to the next; walls made on both sides of
  // them turn the row into a lane.
  constexpr std::int32_t kRow = 5;
  const VuldoMapPositionV01 arrival = world.RequireCurrent().PlayerPosition;
  std::optional<std::pair<std::int32_t, std::int32_t>> row;
  for (std::int32_t r = 0; r < 24 && !row; ++r)
    for (std::int32_t y = (arrival.Y >> 7) - r; y <= (arrival.Y >> 7) + r && !row; ++y)
      for (std::int32_t x = (arrival.X >> 7) - r; x <= (arrival.X >> 7) + r && !row; ++x) {
        bool open = navigation.CitizenCellAcceptsActor(package, x, y);
        for (std::int32_t i = 1; i < kRow && open; ++i)
          open = navigation.CitizenCellAcceptsActor(package, x + i, y) &&
                 navigation.CitizenCanTraverse(package, x + i - 1, y, x + i, y);
        if (open) row.emplace(x, y);
      }
  ASSERT_TRUE(row.has_value());
  for (std::int32_t i = 0; i < kRow; ++i)
    for (const std::int32_t side : {-1, 1})
      controller->Map()->Persistent->TerrainMutationByKey[VuldoTerrainMagicRuntimeV01::MutationKey(
          controller->Map()->LevelId, row->first + i, row->second + side,
          VuldoTerrainMagicRuntimeV01::WallLayer)] = std::string(VuldoTerrainMagicRuntimeV01::Present);
  for (std::size_t i = 1; i < citizens.size(); ++i) citizens[i]->GetNode().SetActive(false);
  controller->SetWalkingOn(true);

  // The citizen walks towards the player, or away, in the lane's fourth cell; the player comes from the east.
  for (const std::uint16_t angle : {std::uint16_t{128}, std::uint16_t{384}}) {
    SCOPED_TRACE(angle);
    VuldoCitizenStateV01& citizen = *citizens.front()->State;
    citizen.X = (row->first + 3) * 128 + 64;
    citizen.Y = row->second * 128 + 64;
    citizen.Angle = angle;
    citizen.Flags = static_cast<std::uint16_t>(citizen.Flags & ~VuldoCitizenAuthorityV01::IdleFlag);
    VuldoPoint2 player{citizen.X + 90, citizen.Y};
    controller->RestorePlayerTransform(player, 0);
    street.AdvanceCitizenRuntime(1.0 / 14.0);
    // The player walks west up the lane at some 170 units a second, stopped by the citizen's body.
    for (std::int32_t step = 0; step < 42; ++step) {
      player.X = std::max(player.X - 12, citizen.X + 50);
      controller->RestorePlayerTransform(player, 0);
      street.AdvanceCitizenRuntime(1.0 / 14.0);
    }
    EXPECT_EQ(citizen.Y, row->second * 128 + 64) << "it left the lane";
    EXPECT_LE(player.X, (row->first + 2) * 128 + 64) << "the player was held at " << player.X;
  }

  // Two in the lane, the second standing a cell behind the first: the first cannot back into the second's
  // cell, so the second backs away first, and the player still walks up the lane.
  ASSERT_GE(citizens.size(), 2u);
  citizens[1]->GetNode().SetActive(true);
  VuldoCitizenStateV01& first = *citizens[0]->State;
  VuldoCitizenStateV01& second = *citizens[1]->State;
  first.X = (row->first + 3) * 128 + 64;
  second.X = (row->first + 2) * 128 + 64;
  first.Y = second.Y = row->second * 128 + 64;
  first.Angle = second.Angle = 128;
  VuldoPoint2 player{first.X + 90, first.Y};
  controller->RestorePlayerTransform(player, 0);
  street.AdvanceCitizenRuntime(1.0 / 14.0);
  for (std::int32_t step = 0; step < 84; ++step) {
    player.X = std::max(player.X - 12, std::max(first.X, second.X) + 50);
    controller->RestorePlayerTransform(player, 0);
    street.AdvanceCitizenRuntime(1.0 / 14.0);
  }
  EXPECT_LE(player.X, (row->first + 2) * 128 + 64) << "the two held the player at " << player.X;
  EXPECT_NE(first.X >> 7, second.X >> 7) << "the two stand in one cell";
}

// Citizens walking up to a standing player along one street: the one behind waits a little way behind the
// one ahead, standing or walking, so that the two never stand on one point and read as one, and after some
// two seconds turns away rather than draw the street into a queue; two that meet head-on pass through each
// other as ever. One walking up to an armed player, whom no citizen stands for, waits so half a cell off.
TEST_F(StreetTest, ACitizenWalkingUpBehindAnotherWaitsBehindIt) {
  AdoptStartingDungeon();
  controller->ApplyWorldClockProjection(At(240 * 1440 + 720));
  Load(Town, false, 2);
  Street& street = *controller->GetStreet();
  const std::vector<VuldoCitizenRuntimeV01*> citizens = street.Citizens();
  ASSERT_EQ(citizens.size(), 15u);
  const VuldoNormalizedMapPackage& package = *controller->Map()->Package;
  Navigation navigation;
  navigation.Bind(&package, controller->Map()->LevelId, nullptr, {});
  // Seven open cells in a row along X near the arrival, each open to the next.
  constexpr std::int32_t kRow = 7;
  const VuldoMapPositionV01 arrival = world.RequireCurrent().PlayerPosition;
  std::optional<std::pair<std::int32_t, std::int32_t>> row;
  for (std::int32_t r = 0; r < 24 && !row; ++r)
    for (std::int32_t y = (arrival.Y >> 7) - r; y <= (arrival.Y >> 7) + r && !row; ++y)
      for (std::int32_t x = (arrival.X >> 7) - r; x <= (arrival.X >> 7) + r && !row; ++x) {
        bool open = navigation.CitizenCellAcceptsActor(package, x, y);
        for (std::int32_t i = 1; i < kRow && open; ++i)
          open = navigation.CitizenCellAcceptsActor(package, x + i, y) &&
                 navigation.CitizenCanTraverse(package, x + i - 1, y, x + i, y);
        if (open) row.emplace(x, y);
      }
  ASSERT_TRUE(row.has_value());
  // Only the citizens of a case walk the street.
  for (std::size_t i = 3; i < citizens.size(); ++i) citizens[i]->GetNode().SetActive(false);

  struct Walker {
    // X into the row, and the heading.
    std::int32_t x;
    std::uint16_t angle;
  };
  struct Case {
    const char* name;
    std::vector<Walker> walkers;
    // The player stands on the row's line this far into it, or across from its middle, out of reach.
    std::int32_t player_x;
    bool head_on = false;
    // The player holds a weapon ready, which no citizen stands for.
    bool armed = false;
  };
  const std::int32_t end = kRow * 128 - 64;
  const Case cases[] = {
      {"the one ahead steps first", {{400, 128}, {320, 128}}, end},
      {"the one behind steps first", {{320, 128}, {400, 128}}, end},
      {"three in a row", {{240, 128}, {400, 128}, {320, 128}}, end},
      {"walking west", {{end - 400, 384}, {end - 320, 384}}, 64},
      {"up to one standing across the street", {{end - 180, 0}, {end - 292, 128}}, end},
      {"head-on", {{64, 128}, {end, 384}}, kRow * 64, true},
      {"up to an armed player", {{64, 128}}, kRow * 64, false, true},
      {"two up to an armed player", {{64, 128}, {end, 384}}, kRow * 64, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int32_t line_y = row->second * 128 + 64;
    const VuldoPoint2 player{row->first * 128 + c.player_x, c.head_on ? line_y + 3 * 128 : line_y};
    controller->RestorePlayerTransform(player, 0);
    State().Player.WeaponState = c.armed ? VuldoWeaponState::ReadyIdle : VuldoWeaponState::Sheathed;
    for (std::size_t i = 0; i < 3; ++i) {
      VuldoCitizenStateV01& state = *citizens[i]->State;
      citizens[i]->GetNode().SetActive(i < c.walkers.size());
      if (i >= c.walkers.size()) continue;
      state.X = row->first * 128 + c.walkers[i].x;
      state.Y = line_y;
      state.Angle = c.walkers[i].angle;
      state.Frame = 0;
      state.Flags = static_cast<std::uint16_t>(state.Flags & ~VuldoCitizenAuthorityV01::IdleFlag);
    }
    // The queue forms within some 1.5 s; the closest two came while it stood, how near each came to the
    // player, and the longest that each waited on one point without standing for the player.
    std::int32_t closest = std::numeric_limits<std::int32_t>::max();
    std::int32_t gap = std::numeric_limits<std::int32_t>::max();
    bool crossed = false;
    std::vector<std::int32_t> nearest(c.walkers.size(), std::numeric_limits<std::int32_t>::max());
    std::vector<std::int32_t> waited(c.walkers.size(), 0);
    std::vector<std::int32_t> waiting(c.walkers.size(), 0);
    for (std::int32_t step = 0; step < 100; ++step) {
      std::vector<VuldoPoint2> was;
      for (std::size_t i = 0; i < c.walkers.size(); ++i)
        was.push_back({citizens[i]->State->X, citizens[i]->State->Y});
      street.AdvanceCitizenRuntime(1.0 / 14.0);
      for (std::size_t i = 0; i < c.walkers.size(); ++i) {
        const VuldoCitizenStateV01& a = *citizens[i]->State;
        nearest[i] = std::min(nearest[i], std::abs(a.X - player.X));
        gap = std::min(gap, VuldoCitizenAuthorityV01::ApproximateDistance(a.X, a.Y, player.X, player.Y));
        const bool stood = (a.Flags & VuldoCitizenAuthorityV01::IdleFlag) != 0;
        waiting[i] = !stood && a.X == was[i].X && a.Y == was[i].Y ? waiting[i] + 1 : 0;
        waited[i] = std::max(waited[i], waiting[i]);
        for (std::size_t j = i + 1; j < c.walkers.size() && step < 42; ++j) {
          const VuldoCitizenStateV01& b = *citizens[j]->State;
          closest = std::min(closest, VuldoCitizenAuthorityV01::ApproximateDistance(a.X, a.Y, b.X, b.Y));
        }
      }
      crossed = crossed || citizens[0]->State->X > citizens[1]->State->X;
    }
    if (c.head_on) {
      EXPECT_TRUE(crossed) << "the two never passed";
    } else {
      EXPECT_GE(closest, 48) << "two citizens came this close";
      // None walks into the player: at half a cell from the eye a citizen is whole in the view.
      EXPECT_GE(gap, 64) << "a citizen came this close to the player";
      for (std::size_t i = 0; i < c.walkers.size(); ++i) {
        SCOPED_TRACE(fmt::format("citizen {}", i));
        // Each walked up to the player or to the one ahead, and waited there at most some two seconds, with
        // a turn or two at a wall after.
        EXPECT_LT(nearest[i], 200 + 2 * 64);
        EXPECT_LE(waited[i], 28 + 3);
      }
    }
  }
}

TEST_F(StreetTest, CitizensWalkOnAFixedStepAndAFrozenWorldHoldsThem) {
  AdoptStartingDungeon();
  controller->ApplyWorldClockProjection(At(240 * 1440 + 720));
  Load(Town, false, 2);
  Street& street = *controller->GetStreet();
  ASSERT_EQ(street.CitizenCount(), 15);
  std::vector<std::pair<std::int32_t, std::int32_t>> before;
  for (const VuldoCitizenRuntimeV01* citizen : street.Citizens())
    before.emplace_back(citizen->State->X, citizen->State->Y);

  // Part of a step waits; a freeze holds it, and resuming starts a fresh step.
  street.AdvanceCitizenRuntime(0.05);
  controller->SetSimulationFrozen(true);
  street.AdvanceCitizenRuntime(1.0);
  EXPECT_FLOAT_EQ(street.Accumulator(), 0.05f);
  controller->SetSimulationFrozen(false);
  EXPECT_EQ(street.Accumulator(), 0.0f);

  // A frame of 0.3 s runs four steps of 1/14 s and keeps the rest.
  street.AdvanceCitizenRuntime(0.3);
  EXPECT_NEAR(street.Accumulator(), 0.3 - 4.0 / 14.0, 1e-5);
  std::int32_t moved = 0;
  const std::vector<VuldoCitizenRuntimeV01*> after = street.Citizens();
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    const std::int32_t dx = std::abs(after[i]->State->X - before[i].first);
    const std::int32_t dy = std::abs(after[i]->State->Y - before[i].second);
    // Four steps of 16 units at most, along one axis; a replaced citizen stands anywhere.
    if (after[i]->State.get() != nullptr && dx + dy > 0 && dx + dy <= 64) ++moved;
  }
  EXPECT_GT(moved, 0);
  EXPECT_EQ(world.RequireCurrent().RngState, State().RngState);
}

TEST_F(StreetTest, ANoticedTheftBringsGuardsAndTheStreetReturnsWhenTheyDie) {
  AdoptStartingDungeon();
  controller->ApplyWorldClockProjection(At(240 * 1440 + 720));
  Load(Town, false, 2);
  Street& street = *controller->GetStreet();
  ASSERT_EQ(street.CitizenCount(), 15);
  EXPECT_TRUE(street.GuardsAnswerTheft());
  const VuldoPoint2 player = controller->View().PlayerPoint();
  street.ArmGuardResponse(GuardResponseCallbackKindV01::NoticedTheft, player.X / 128, player.Y / 128);
  EXPECT_EQ(street.GuardQueue().UpdatesRemaining, 15);

  // Fourteen steps count down; the fifteenth clears the street and places the guards.
  street.AdvanceCitizenRuntime(14.0 / 14.0 + 0.001);
  EXPECT_EQ(street.GuardQueue().UpdatesRemaining, 1);
  EXPECT_EQ(street.CitizenCount(), 15);
  street.AdvanceCitizenRuntime(1.0 / 14.0);
  EXPECT_EQ(street.CitizenCount(), 0);
  EXPECT_TRUE(street.GuardResponseOwnsStreetPopulation());
  ASSERT_FALSE(street.TransientGuardIds().empty());
  EXPECT_TRUE(controller->GetSession().Status.starts_with("CITIZEN GUARD RESPONSE — "))
      << controller->GetSession().Status;
  EXPECT_TRUE(controller->GetSession().Status.ends_with(" HOSTILE GUARDS ADMITTED"))
      << controller->GetSession().Status;
  EXPECT_GT(street.SourceActiveGuardResponseActorCount(), 0);
  const std::string first = *street.TransientGuardIds().begin();
  EXPECT_TRUE(first.starts_with(std::string(Town) + ":L000:citizen-guard:")) << first;
  EXPECT_TRUE(street.IsTransientGuardContainer(first + ":corpse"));
  EXPECT_FALSE(street.IsTransientGuardContainer(first));
  // The guards joined the record, each with a corpse container.
  for (const std::string& id : street.TransientGuardIds()) {
    EXPECT_TRUE(std::any_of(State().Actors.begin(), State().Actors.end(),
                            [&](const auto& actor) { return actor->StableInstanceId == id; }));
    EXPECT_NE(State().ItemRuntime.FindContainer(id + ":corpse"), nullptr);
  }

  // While one guard lives the street stays empty; once all are dead it comes back at the next step.
  for (VuldoPopulationActorRuntime* actor : controller->Map()->LiveActors())
    if (street.IsTransientGuard(*actor)) actor->FoundationState()->State = VuldoAiState::Dead;
  street.AdvanceCitizenRuntime(1.0 / 14.0);
  EXPECT_FALSE(street.GuardResponseOwnsStreetPopulation());
  EXPECT_EQ(street.CitizenCount(), 15);
  EXPECT_EQ(controller->GetSession().Status, Street::StreetRestoredStatus);
}

// A thief caught again while the guards are on their way does not put them off: they come when the first
// call said, as they do for one who is caught once and waits.
TEST_F(StreetTest, ATheftCaughtAgainDoesNotPutTheGuardsOff) {
  AdoptStartingDungeon();
  controller->ApplyWorldClockProjection(At(240 * 1440 + 720));
  Load(Town, false, 2);
  Street& street = *controller->GetStreet();
  Theft& theft = controller->GetTheft();
  ASSERT_TRUE(theft.SubmitNoticedTheft("PICKPOCKET:1:1:first"));
  street.AdvanceCitizenRuntime(7.0 / 14.0 + 0.001);
  ASSERT_TRUE(theft.SubmitNoticedTheft("PICKPOCKET:1:2:second"));
  EXPECT_EQ(street.GuardQueue().UpdatesRemaining, 8);
  street.AdvanceCitizenRuntime(8.0 / 14.0);
  EXPECT_GT(street.ActiveTransientGuardCount(), 0) << controller->GetSession().Status;
}

// Guards come round the crime on free cells, never on the player's own, wherever among the cells tried it
// lies: the cells tried before it are walled, so that the player's cell would be the first free one.
TEST_F(StreetTest, NoGuardStandsInThePlayersCell) {
  namespace Terrain = VuldoTerrainMagicRuntimeV01;
  namespace Guards = VuldoGuardResponseAuthorityV01;
  AdoptStartingDungeon();
  controller->ApplyWorldClockProjection(At(240 * 1440 + 720));
  Load(Town, false, 2);
  Street& street = *controller->GetStreet();
  const VuldoPoint2 player = controller->View().PlayerPoint();
  const std::int32_t player_x = player.X >> 7;
  const std::int32_t player_y = player.Y >> 7;
  auto& mutations = controller->Map()->Persistent->TerrainMutationByKey;
  for (const std::size_t ordinal : {0u, 1u, 3u, 4u}) {
    SCOPED_TRACE(fmt::format("the player's cell is candidate {}", ordinal));
    const auto [dx, dy] = Guards::PlacementOffsets[ordinal];
    const std::int32_t origin_x = player_x - dx;
    const std::int32_t origin_y = player_y - dy;
    std::vector<std::string> walls;
    for (std::size_t before = 0; before < ordinal; ++before)
      walls.push_back(
          Terrain::MutationKey(controller->Map()->LevelId, origin_x + Guards::PlacementOffsets[before].first,
                               origin_y + Guards::PlacementOffsets[before].second, Terrain::WallLayer));
    for (const std::string& wall : walls) mutations[wall] = std::string(Terrain::Present);
    street.ArmGuardResponse(GuardResponseCallbackKindV01::LethalCitizenViolence, origin_x, origin_y);
    street.AdvanceCitizenRuntime(15.0 / 14.0 + 0.001);
    EXPECT_GT(street.ActiveTransientGuardCount(), 0) << controller->GetSession().Status;
    for (const VuldoPopulationActorRuntime* actor : controller->Map()->LiveActors()) {
      if (!street.IsTransientGuard(*actor)) continue;
      const VuldoPoint2 at = actor->FoundationState()->Position;
      EXPECT_FALSE((at.X >> 7) == player_x && (at.Y >> 7) == player_y)
          << actor->StableInstanceId() << " in the player's cell";
    }
    for (const std::string& wall : walls) mutations.erase(wall);
  }
}

// By the town's eastern wall a tree stands at 2,17, the first of the nine cells tried round a theft at 3,18.
// Its floor is open, but the trunk would hold a guard placed there: the guards stand clear of it.
TEST_F(StreetTest, NoGuardStandsInATreesTrunk) {
  AdoptStartingDungeon();
  controller->ApplyWorldClockProjection(At(240 * 1440 + 720));
  Load(Town, false, 2);
  const engine::Node* root = controller->Map()->CoordinateRoot();
  ASSERT_NE(SolidsAt(scene, VuldoPrismCoordinateBridgeV01::CanonicalCellSubcellToPrismWorld(
                                root, 2, 17, 0.5, 0.5, PopulationCollisionCenterY)),
            "")
      << "no tree at 2,17";
  EXPECT_EQ(GuardsInSolids(*controller, *player, 3, 18), "");
}

// The guards are not kept by a save, nor are their corpses, even once the guards are gone from the street; a
// save that kept such a corpse still loads.
TEST_F(StreetTest, NoSaveKeepsTheCorpsesOfGuardsAndOneThatDidStillLoads) {
  AdoptStartingDungeon();
  controller->ApplyWorldClockProjection(At(240 * 1440 + 720));
  Load(Town, false, 2);
  Street& street = *controller->GetStreet();
  const VuldoPoint2 player = controller->View().PlayerPoint();
  street.ArmGuardResponse(GuardResponseCallbackKindV01::NoticedTheft, player.X / 128, player.Y / 128);
  street.AdvanceCitizenRuntime(15.0 / 14.0 + 0.001);
  ASSERT_FALSE(street.TransientGuardIds().empty());
  const std::string corpse = *street.TransientGuardIds().begin() + ":corpse";
  controller->ResetPlayableRuntimeWithoutMapProjection();
  VuldoPersistentMapStateV01& town = world.RequireCurrent();
  controller->CaptureActiveMapState(town);
  for (const auto& [id, text] : town.ContainerStateById)
    EXPECT_EQ(id.find(":citizen-guard:"), std::string::npos) << id;

  Load(StartingDungeon, true, 3);
  VuldoContainerInstanceV01 kept;
  kept.StableInstanceId = corpse;
  world.Maps.at(std::string(Town)).ContainerStateById[corpse] =
      json::Write(kept, MapStateStore::PersistentMapJsonOptions);
  Load(Town, true, 4);
  EXPECT_EQ(world.CurrentMapId, Town);
}

TEST_F(StreetTest, AThiefInADungeonArmsAQueueThatTheFirstStepDisarms) {
  AdoptStartingDungeon();
  Street& street = *controller->GetStreet();
  EXPECT_EQ(street.CitizenCount(), 0);
  EXPECT_EQ(street.TimeBand(), VuldoCitizenTimeBandV01::NotApplicable);
  EXPECT_FALSE(street.GuardsAnswerTheft());
  street.ArmGuardResponse(GuardResponseCallbackKindV01::LethalCitizenViolence, 1, 1);
  EXPECT_EQ(street.PendingGuardResponseAudioEventId(), Street::GuardResponseAudioEvent);
  street.ArmGuardResponse(GuardResponseCallbackKindV01::NoticedTheft, 1, 1);
  EXPECT_EQ(street.PendingGuardResponseAudioEventId(), "");
  street.AdvanceCitizenRuntime(1.0 / 14.0);
  EXPECT_EQ(street.GuardQueue(), VuldoGuardQueueStateV01{});
  EXPECT_TRUE(street.TransientGuardIds().empty());
}

Conversation::WorldFacts TownFacts(std::string map_id) {
  return Conversation::WorldFacts{.PlayerFullName = "Aldo Venn",
                                  .PlayerRaceName = "Vellan",
                                  .CityName = "Sample Town",
                                  .CityType = "town",
                                  .ProvinceName = "Sample Province",
                                  .CitySeed = 1234,
                                  .WeatherByQuarter = std::vector<std::uint8_t>(36, 0),
                                  .SourceMapId = std::move(map_id),
                                  .HomeCityName = "Sample Town",
                                  .RulerTitle = "Lord",
                                  .RulerName = "Ormond"};
}

VuldoPopulationInteractionRuntime* FirstStreetCitizen(const BoundMap& map) {
  std::vector<VuldoPopulationInteractionRuntime*> interactions = map.Interactions();
  for (VuldoPopulationInteractionRuntime* interaction : interactions)
    if (interaction->Kind == VuldoPopulationInteractionKind::CitizenNpc &&
        interaction->StableInstanceId.find(":citizen:") != std::string::npos)
      return interaction;
  return nullptr;
}

std::int32_t IndexOf(const std::vector<std::string>& choices, std::string_view choice) {
  const auto found = std::find(choices.begin(), choices.end(), choice);
  return found == choices.end() ? -1 : static_cast<std::int32_t>(found - choices.begin());
}

// Guards that clear the street end the talk with a citizen who is no longer there.
TEST_F(StreetTest, TheGuardsEndATalkWithACitizenWhoseStreetTheyClear) {
  AdoptStartingDungeon();
  controller->ApplyWorldClockProjection(At(240 * 1440 + 720));
  Load(Town, false, 2);
  SetDialogueContent();
  Conversation& talk = controller->GetConversation();
  talk.BindCitizenDialogueWorldContext(TownFacts(std::string(Town)));
  VuldoPopulationInteractionRuntime* citizen = FirstStreetCitizen(*controller->Map());
  ASSERT_NE(citizen, nullptr);
  Street& street = *controller->GetStreet();
  const VuldoPoint2 player = controller->View().PlayerPoint();
  street.ArmGuardResponse(GuardResponseCallbackKindV01::NoticedTheft, player.X / 128, player.Y / 128);
  ASSERT_TRUE(talk.OpenCitizenDialogue(*citizen));

  street.AdvanceCitizenRuntime(15.0 / 14.0 + 0.001);
  ASSERT_TRUE(street.GuardResponseOwnsStreetPopulation());
  EXPECT_FALSE(talk.IsOpen());
}

TEST_F(StreetTest, AskingACitizenForTheNearestInnMarksTheAutomap) {
  AdoptStartingDungeon();
  controller->ApplyWorldClockProjection(At(240 * 1440 + 720));
  Load(Town, false, 2);
  Conversation& talk = controller->GetConversation();
  VuldoPopulationInteractionRuntime* citizen = FirstStreetCitizen(*controller->Map());
  ASSERT_NE(citizen, nullptr);
  // Without the settlement's facts nobody talks.
  EXPECT_FALSE(talk.OpenCitizenDialogue(*citizen));
  EXPECT_EQ(controller->GetSession().Status, Conversation::AuthorityRequired);

  SetDialogueContent();
  Conversation::WorldFacts bad = TownFacts(std::string(Town));
  bad.WeatherByQuarter.pop_back();
  EXPECT_VULDO_ERROR(talk.BindCitizenDialogueWorldContext(bad), ErrorKind::Argument,
                     "Canonical original weather context is required.");
  EXPECT_FALSE(talk.WorldContext().has_value());
  talk.BindCitizenDialogueWorldContext(TownFacts(std::string(Town)));
  std::vector<VuldoAutomapAnnotationV01> notes;
  talk.BindAutomapAnnotations(&notes);

  ASSERT_TRUE(talk.OpenCitizenDialogue(*citizen));
  EXPECT_EQ(talk.ActiveCitizenConversationStage(), VuldoCitizenConversationStageV01::AskAbout);
  EXPECT_EQ(talk.ActiveCitizenDialogueChoices(),
            (std::vector<std::string>{"Who are you?", "Where is...", "Rumors...", "Exit"}));
  EXPECT_FALSE(talk.ActiveCitizenDialogueName().empty());
  EXPECT_EQ(
      controller->GetSession().Status, "ASK ABOUT — " + [&] {
        std::string upper = talk.ActiveCitizenDialogueName();
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return upper;
      }());
  EXPECT_FALSE(talk.SelectCitizenDialogueChoice(4));

  // The nearest inn: the player steps to its door, and asks again there.
  const auto nearest = std::find_if(talk.WhereIsMenuOptions().begin(), talk.WhereIsMenuOptions().end(),
                                    [](const auto& option) { return option.Label == "Nearest Inn"; });
  ASSERT_NE(nearest, talk.WhereIsMenuOptions().end());
  ASSERT_TRUE(nearest->DirectTarget && nearest->DirectTarget->Resolved());
  const VuldoCitizenWhereIsTargetV01 inn = *nearest->DirectTarget;
  controller->RestorePlayerTransform({inn.TargetCellX * 128 + 64, inn.TargetCellY * 128 + 64}, 0);
  talk.CloseCitizenDialogue();
  ASSERT_TRUE(talk.OpenCitizenDialogue(*citizen));
  ASSERT_TRUE(talk.SelectCitizenDialogueChoice(1));
  EXPECT_EQ(talk.ActiveCitizenDialogue(), "WHERE IS...");
  EXPECT_EQ(talk.ActiveCitizenDialogueChoices().back(), "Back");
  const std::int32_t index = IndexOf(talk.ActiveCitizenDialogueChoices(), "Nearest Inn");
  ASSERT_GE(index, 0);
  VuldoPersistentMapStateV01& persistent = world.RequireCurrent();
  const std::int64_t mutations = persistent.MutationSequence;
  EXPECT_EQ(talk.NamedPlaceAnswers(), 0u);
  ASSERT_TRUE(talk.SelectCitizenDialogueChoice(index));
  EXPECT_EQ(controller->GetSession().Status, "CITIZEN_WHERE_IS_MAP_INSCRIBED");
  EXPECT_EQ(talk.ActiveCitizenConversationStage(), VuldoCitizenConversationStageV01::Response);
  EXPECT_FALSE(talk.ActiveCitizenDialogue().empty());
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].StableId,
            std::string(CitizenWhereIs::DirectionMarkPrefix) + std::string(Town) + ":" + inn.StableTargetId);
  // The automap is told which place was named, for the map to show it.
  EXPECT_EQ(talk.NamedPlaceAnswers(), 1u);
  EXPECT_EQ(talk.LastNamedPlaceMark(), notes[0].StableId);
  EXPECT_EQ(notes[0].Location, (VuldoPoint2{inn.TargetCellX * 128 + 64, inn.TargetCellY * 128 + 64}));
  EXPECT_TRUE(persistent.ExploredCellIds.contains(inn.TargetCellId));
  EXPECT_EQ(persistent.MutationSequence, mutations + 1);
  // The citizen remembers being spoken to.
  const std::vector<VuldoCitizenRuntimeV01*> people = controller->GetStreet()->Citizens();
  EXPECT_TRUE(std::any_of(people.begin(), people.end(), [&](const auto* c) {
    return c->StableCitizenId() == citizen->StableInstanceId && c->State->HasInteracted;
  }));

  // Asked again, no second mark, but the map is told again; "Back" leads to the menu, and out.
  ASSERT_TRUE(talk.SelectCitizenDialogueChoice(0));
  EXPECT_EQ(talk.ActiveCitizenConversationStage(), VuldoCitizenConversationStageV01::AskAbout);
  ASSERT_TRUE(talk.SelectCitizenDialogueChoice(1));
  ASSERT_TRUE(talk.SelectCitizenDialogueChoice(index));
  EXPECT_EQ(notes.size(), 1u);
  EXPECT_EQ(talk.NamedPlaceAnswers(), 2u);
  EXPECT_EQ(talk.LastNamedPlaceMark(), notes[0].StableId);
  // A far place is given by its heading alone, and the map is not told.
  const auto far = std::find_if(
      talk.WhereIsMenuOptions().begin(), talk.WhereIsMenuOptions().end(), [](const auto& option) {
        return option.DirectTarget && option.DirectTarget->Resolved() &&
               option.DirectTarget->ApproximateDistanceCells >=
                   VuldoCitizenConversationAuthorityV01::WhereIsNearDistanceExclusive;
      });
  ASSERT_NE(far, talk.WhereIsMenuOptions().end());
  ASSERT_TRUE(talk.SelectCitizenDialogueChoice(0));
  ASSERT_TRUE(talk.SelectCitizenDialogueChoice(1));
  ASSERT_TRUE(talk.SelectCitizenDialogueChoice(IndexOf(talk.ActiveCitizenDialogueChoices(), far->Label)));
  EXPECT_EQ(controller->GetSession().Status, "CITIZEN_WHERE_IS_DIRECTION_GIVEN");
  EXPECT_EQ(talk.NamedPlaceAnswers(), 2u);
  EXPECT_TRUE(talk.BackCitizenDialogue());
  EXPECT_EQ(talk.ActiveCitizenConversationStage(), VuldoCitizenConversationStageV01::AskAbout);
  EXPECT_FALSE(talk.BackCitizenDialogue());
  EXPECT_FALSE(talk.IsOpen());
}

TEST_F(StreetTest, AKilledCitizensGoldGoesToThePlayer) {
  AdoptStartingDungeon();
  controller->ApplyWorldClockProjection(At(240 * 1440 + 720));
  Load(Town, false, 2);
  Street& street = *controller->GetStreet();
  controller->GetSession().ItemCatalog =
      std::shared_ptr<const VuldoItemCatalogV01>(std::shared_ptr<void>(), &TestItemCatalog());
  VuldoItemRuntimeStateV01& items = State().ItemRuntime;
  const auto before = items.Inventory.Gold;
  street.CommitCitizenCorpseGold("citizen-a", 0);
  EXPECT_EQ(items.Inventory.Gold, before);
  street.CommitCitizenCorpseGold("citizen-a", 3);
  EXPECT_EQ(items.Inventory.Gold, before + 3);

  // A lethal blow hands the corpse's gold over: 1 to 4 pieces, as the status tells.
  VuldoCitizenRuntimeV01* victim = street.Citizens().front();
  controller->GetStrikeConsequences()->ApplyLethalCitizenHits({victim});
  EXPECT_FALSE(victim->IsAlive());
  const auto gained = items.Inventory.Gold - (before + 3);
  EXPECT_GE(gained, 1);
  EXPECT_LE(gained, 4);
  EXPECT_TRUE(controller->GetSession().Status.starts_with(fmt::format("CITIZEN DEFEATED — {} GOLD", gained)))
      << controller->GetSession().Status;
}

VuldoWorldClockProjectionV02 InWeather(std::int64_t minutes, std::int32_t display_code) {
  VuldoWorldClockProjectionV02 projection = At(minutes);
  projection.WeatherPresentation.DisplayCode = display_code;
  return projection;
}

TEST_F(StreetTest, SnowDressesTheWomenForTheColdWithoutMakingTheStreetAnewAndRainDoesNot) {
  AdoptStartingDungeon();
  const std::int64_t noon = 240 * 1440 + 720;
  controller->ApplyWorldClockProjection(At(noon));
  Load(Town, false, 2);
  Street& street = *controller->GetStreet();
  // Who stands in the street and which sprite file each shows.
  const auto dress = [&] {
    std::vector<std::pair<std::string, std::string>> seen;
    for (VuldoCitizenRuntimeV01* citizen : street.Citizens())
      seen.emplace_back(citizen->StableCitizenId(),
                        citizen->GetNode().GetComponent<VuldoPopulationInteractionRuntime>()->SourceRecordId);
    return seen;
  };
  const auto before = dress();
  ASSERT_EQ(before.size(), 15u);
  const auto women = std::count_if(before.begin(), before.end(),
                                   [](const auto& citizen) { return citizen.second.starts_with("FMGEN"); });
  ASSERT_GT(women, 0);

  controller->ApplyWorldClockProjection(InWeather(noon + 1, 129));
  EXPECT_EQ(dress(), before);
  controller->ApplyWorldClockProjection(InWeather(noon + 2, 130));
  const auto snow = dress();
  ASSERT_EQ(snow.size(), before.size());
  for (std::size_t i = 0; i < snow.size(); ++i) {
    SCOPED_TRACE(before[i].first);
    EXPECT_EQ(snow[i].first, before[i].first);
    const bool woman = before[i].second.starts_with("FMGEN");
    EXPECT_EQ(snow[i].second, woman ? "FMGENW01.CFA" : before[i].second);
    if (woman) {
      EXPECT_EQ(street.Citizens()[i]->State->Identity->PresentationSourceAssetId, "FMGENW01.CFA");
    }
  }
  controller->ApplyWorldClockProjection(InWeather(noon + 3, 1));
  EXPECT_EQ(dress(), before);
}

// A village bound without a loader: its package holds the bound level once, twice or not at all.
class StreetLevelTest : public SceneTest {
 protected:
  StreetLevelTest() {
    package->Identity.MapFamily = "SETTLEMENT_VILLAGE";
    map.MapId = "hamlet";
    map.LevelId = "hamlet:L000";
    map.Package = package;
    map.Population = engine::Handle<VuldoPopulationCompilerRuntimeV01>(
        scene.CreateNode("population").AddComponent<VuldoPopulationCompilerRuntimeV01>());
  }

  std::shared_ptr<VuldoNormalizedMapPackage> package = std::make_shared<VuldoNormalizedMapPackage>();
  Session session;
  BoundMap map;
  Navigation navigation;
  StillView view;
  MapStateStore store{session};
  Street street{session, map, navigation, view, store, {}};
};

TEST_F(StreetLevelTest, AVillageWithoutItsOneActiveLevelFailsTheBinding) {
  const VuldoNormalizedLevel level{.LevelId = "hamlet:L000", .Width = 4, .Height = 4};
  const struct {
    std::size_t levels;
    std::string_view failure;
  } cases[] = {{0, "Sequence contains no matching element"},
               {2, "Sequence contains more than one matching element"}};
  for (const auto& c : cases) {
    package->Levels.assign(c.levels, level);
    EXPECT_VULDO_ERROR(street.MaterializeTransientCitizens({256, 256}, nullptr), ErrorKind::InvalidOperation,
                       std::string(c.failure))
        << c.levels << " levels";
  }
  // Its one level with no cell for a citizen leaves the village empty and the binding standing.
  package->Levels.assign(1, level);
  street.MaterializeTransientCitizens({256, 256}, nullptr);
  EXPECT_EQ(street.CitizenCount(), 0);
}

// The innkeeper of one of the town's taverns, loaded with its settlement's building names.
class InnTest : public StreetTest {
 protected:
  void EnterTavern() {
    const auto index = sample.Context().SourceRuntime().SettlementSourceIndex();
    ASSERT_NE(index, nullptr);
    controller->SettlementSourceIndex = [index] { return index; };
    AdoptStartingDungeon();
    controller->ApplyWorldClockProjection(At(240 * 1440 + 720));
    Load(Town, false, 2);
    town = controller->Map()->Package;
    town_state = &world.RequireCurrent();
    const VuldoCitizenBuildingNamesV01 names = ResolveCitizenBuildingNames(index.get(), Town);
    const auto tavern = std::find_if(names.begin(), names.end(), [](const auto& entry) {
      return entry.second.BuildingFamily == "TAVERN";
    });
    ASSERT_NE(tavern, names.end());
    tavern_id = tavern->first;
    Load(tavern_id, false, 3);
    town_state = &world.Maps.at(std::string(Town));
    for (VuldoPopulationInteractionRuntime* interaction : controller->Map()->Interactions())
      if (interaction->Kind == VuldoPopulationInteractionKind::ServiceNpc &&
          interaction->ServiceFamily == VuldoServiceFamilyV01::Inn)
        keeper = interaction;
    ASSERT_NE(keeper, nullptr);
    SetDialogueContent();
    controller->GetConversation().BindCitizenDialogueWorldContext(TownFacts(std::string(Town)));
    for (const auto& name : TestRuleRegistry().Attributes) rpg.AttributesEncoded.insert({name, 128});
    controller->GetSession().Rpg = &rpg;
    controller->GetSession().ItemCatalog =
        std::shared_ptr<const VuldoItemCatalogV01>(std::shared_ptr<void>(), &TestItemCatalog());
    controller->BindUniversalProductState(&TestRuleRegistry(), &engines);
  }

  VuldoGlobalRpgStateV01 rpg;
  VuldoUniversalEngineStateV01 engines;

  std::shared_ptr<const VuldoNormalizedMapPackage> town;
  VuldoPersistentMapStateV01* town_state = nullptr;
  std::string tavern_id;
  VuldoPopulationInteractionRuntime* keeper = nullptr;
};

TEST_F(InnTest, TheInnkeepersRumorsOpenOnlyAtAnOpenInnAndBackLeavesThemWithTheServiceOpen) {
  EnterTavern();
  Conversation& talk = controller->GetConversation();
  EXPECT_FALSE(talk.OpenActiveInnRumors());
  EXPECT_EQ(controller->GetSession().Status, "INN RUMOR AUTHORITY REQUIRED");

  ASSERT_TRUE(controller->GetInteractions().HandleInteraction(*keeper)) << controller->GetSession().Status;
  ASSERT_NE(controller->GetServices().ActiveService(), nullptr);
  ASSERT_TRUE(talk.OpenActiveInnRumors());
  EXPECT_EQ(controller->GetSession().Status, "INN RUMORS READY");
  EXPECT_TRUE(talk.IsInnRumor());
  EXPECT_EQ(talk.ActiveCitizenConversationStage(), VuldoCitizenConversationStageV01::Rumors);
  EXPECT_EQ(talk.ActiveCitizenDialogueChoices(), (std::vector<std::string>{"General", "Work", "Back"}));
  EXPECT_FALSE(talk.ActiveCitizenDialogueName().empty());
  EXPECT_TRUE(talk.WhereIsMenuOptions().empty());

  // A rumor, then back to the rumors, then out; the inn stays open throughout.
  ASSERT_TRUE(talk.SelectCitizenDialogueChoice(0));
  EXPECT_EQ(talk.ActiveCitizenConversationStage(), VuldoCitizenConversationStageV01::Response);
  EXPECT_FALSE(talk.ActiveCitizenDialogue().empty());
  ASSERT_TRUE(talk.SelectCitizenDialogueChoice(0));
  EXPECT_EQ(talk.ActiveCitizenConversationStage(), VuldoCitizenConversationStageV01::Rumors);
  ASSERT_TRUE(talk.SelectCitizenDialogueChoice(1));
  EXPECT_EQ(controller->GetSession().Status, "NO_SOURCE_BACKED_WORK_AVAILABLE");
  EXPECT_TRUE(talk.BackCitizenDialogue());
  EXPECT_EQ(talk.ActiveCitizenConversationStage(), VuldoCitizenConversationStageV01::Rumors);
  ASSERT_TRUE(talk.SelectCitizenDialogueChoice(2));
  EXPECT_FALSE(talk.IsOpen());
  EXPECT_FALSE(talk.IsInnRumor());
  EXPECT_NE(controller->GetServices().ActiveService(), nullptr);
}

// Where an artifact lead waits, the keeper's general rumours are its offer again, while his work rumours
// and the way back to his menu stay as at any inn; without the lead he tells a rumour.
TEST_F(InnTest, AKeeperWithAnArtifactLeadOffersItForGeneralRumorsAndKeepsHisWork) {
  EnterTavern();
  Conversation& talk = controller->GetConversation();
  QuestInteractionHandlers& quests = controller->GetSession().Quests;
  bool lead = true;
  int offers = 0;
  int works = 0;
  quests.QuestInformantRumorHandler = [&] {
    ++offers;
    return lead;
  };
  quests.QuestWorkRumorInteractionHandler = [&](const VuldoQuestRoleProductInteractionV01& interaction) {
    EXPECT_TRUE(interaction.WorkRumorEntry);
    ++works;
    return true;
  };
  ASSERT_TRUE(controller->GetInteractions().HandleInteraction(*keeper)) << controller->GetSession().Status;

  ASSERT_TRUE(talk.OpenActiveInnRumors());
  EXPECT_EQ(talk.ActiveCitizenDialogueChoices(), (std::vector<std::string>{"General", "Work", "Back"}));
  ASSERT_TRUE(talk.SelectCitizenDialogueChoice(0));
  EXPECT_EQ(offers, 1);
  EXPECT_EQ(talk.ActiveCitizenConversationStage(), VuldoCitizenConversationStageV01::Rumors);

  ASSERT_TRUE(talk.OpenActiveInnRumors());
  ASSERT_TRUE(talk.SelectCitizenDialogueChoice(1));
  EXPECT_EQ(works, 1);
  EXPECT_EQ(offers, 1);
  ASSERT_TRUE(talk.OpenActiveInnRumors());
  ASSERT_TRUE(talk.SelectCitizenDialogueChoice(2));
  EXPECT_FALSE(talk.IsOpen());
  EXPECT_NE(controller->GetServices().ActiveService(), nullptr);

  lead = false;
  ASSERT_TRUE(talk.OpenActiveInnRumors());
  ASSERT_TRUE(talk.SelectCitizenDialogueChoice(0));
  EXPECT_EQ(offers, 2);
  EXPECT_EQ(talk.ActiveCitizenConversationStage(), VuldoCitizenConversationStageV01::Response);
  EXPECT_FALSE(talk.ActiveCitizenDialogue().empty());
}

TEST_F(InnTest, InsideTheTavernDirectionsDescribeTheTownFromItsDoor) {
  EnterTavern();
  Conversation& talk = controller->GetConversation();
  EXPECT_VULDO_ERROR(
      talk.BindCitizenDirectionsParentContext(tavern_id, controller->Map()->Package, std::nullopt, nullptr),
      ErrorKind::InvalidOperation, "CITIZEN_DIRECTIONS_PARENT_CONTEXT_MISMATCH");
  EXPECT_VULDO_ERROR(talk.BindCitizenDirectionsParentContext(Town, town, std::nullopt, nullptr),
                     ErrorKind::InvalidOperation, "CITIZEN_DIRECTIONS_PARENT_CONTEXT_MISMATCH");
  EXPECT_FALSE(talk.UsesCitizenDirectionsParent());

  // A patron of the tavern to ask.
  auto& patron = scene.CreateNode("patron").AddComponent<VuldoPopulationInteractionRuntime>();
  patron.Kind = VuldoPopulationInteractionKind::CitizenNpc;
  patron.RuntimeAction = std::string(VuldoCitizenDialogueBridgeV01::RuntimeAction);
  patron.StableInstanceId = tavern_id + ":L000:patron";
  patron.SourceRecordId = "MAN#1";
  const auto ask_nearest_inn = [&]() -> std::optional<VuldoCitizenWhereIsTargetV01> {
    talk.CloseCitizenDialogue();
    if (!talk.OpenCitizenDialogue(patron) || !talk.SelectCitizenDialogueChoice(1)) return std::nullopt;
    const std::int32_t index = IndexOf(talk.ActiveCitizenDialogueChoices(), "Nearest Inn");
    const auto option = std::find_if(talk.WhereIsMenuOptions().begin(), talk.WhereIsMenuOptions().end(),
                                     [](const auto& o) { return o.Label == "Nearest Inn"; });
    if (index < 0 || option == talk.WhereIsMenuOptions().end() || !option->DirectTarget) return std::nullopt;
    if (!talk.SelectCitizenDialogueChoice(index)) return std::nullopt;
    return option->DirectTarget;
  };

  // Without the street outside, every place is for someone outside to name.
  talk.BindCitizenDirectionsParentContext(tavern_id, town, std::nullopt, town_state);
  EXPECT_TRUE(talk.UsesCitizenDirectionsParent());
  EXPECT_EQ(talk.CitizenDirectionsParentFamily(), town->Identity.MapFamily);
  std::vector<VuldoAutomapAnnotationV01> notes;
  talk.BindAutomapAnnotations(&notes);
  ASSERT_TRUE(ask_nearest_inn().has_value());
  EXPECT_EQ(controller->GetSession().Status, "CITIZEN_WHERE_IS_SOURCE_FALLBACK");
  EXPECT_EQ(talk.ActiveCitizenDialogue(), CitizenWhereIs::AskOutside);
  EXPECT_TRUE(notes.empty());

  // From the tavern's own door the nearest inn is this one, and it is marked on the town's map.
  std::optional<VuldoPoint2> door;
  for (const VuldoNormalizedTransition& transition : town->EntrancesAndExits)
    if (transition.BuildingAccess && transition.BuildingAccess->BuildingInstanceId == tavern_id)
      door = VuldoPoint2{transition.X * 128 + 64, transition.Y * 128 + 64};
  ASSERT_TRUE(door.has_value());
  talk.BindCitizenDirectionsParentContext(tavern_id, town, door, town_state);
  const std::int64_t mutations = town_state->MutationSequence;
  const std::optional<VuldoCitizenWhereIsTargetV01> inn = ask_nearest_inn();
  ASSERT_TRUE(inn.has_value());
  EXPECT_EQ(inn->StableTargetId, tavern_id);
  EXPECT_EQ(controller->GetSession().Status, "CITIZEN_WHERE_IS_MAP_INSCRIBED");
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].MapId, Town);
  EXPECT_EQ(notes[0].StableId,
            std::string(CitizenWhereIs::DirectionMarkPrefix) + std::string(Town) + ":" + tavern_id);
  EXPECT_TRUE(town_state->ExploredCellIds.contains(inn->TargetCellId));
  EXPECT_EQ(town_state->MutationSequence, mutations + 1);

  // Forgetting the dialogue context forgets the parent too.
  talk.ClearCitizenDialogueWorldContext();
  EXPECT_FALSE(talk.UsesCitizenDirectionsParent());
  EXPECT_TRUE(talk.CitizenDirectionsParentFamily().empty());
}

TEST_F(InnTest, ATheftNoticedInsideTheTavernBringsTheTownsGuardsOnlyWithTheTownBound) {
  EnterTavern();
  Street& street = *controller->GetStreet();
  const VuldoPoint2 player = controller->View().PlayerPoint();
  EXPECT_FALSE(street.GuardsAnswerTheft());
  street.ArmGuardResponse(GuardResponseCallbackKindV01::NoticedTheft, player.X / 128, player.Y / 128);
  street.AdvanceCitizenRuntime(1.0 / 14.0);
  EXPECT_EQ(street.GuardQueue(), VuldoGuardQueueStateV01{});

  controller->GetConversation().BindCitizenDirectionsParentContext(tavern_id, town, std::nullopt, town_state);
  EXPECT_TRUE(street.GuardsAnswerTheft());
  street.ArmGuardResponse(GuardResponseCallbackKindV01::NoticedTheft, player.X / 128, player.Y / 128);
  street.AdvanceCitizenRuntime(15.0 / 14.0 + 0.001);
  EXPECT_FALSE(street.TransientGuardIds().empty()) << controller->GetSession().Status;
  EXPECT_TRUE(street.GuardResponseOwnsStreetPopulation());
}

// Before the innkeeper, where a room is asked for and sneaked into, his own cell is among the first tried
// round the crime: no guard stands inside him.
TEST_F(InnTest, NoGuardStandsInsideTheInnkeeper) {
  EnterTavern();
  controller->GetConversation().BindCitizenDirectionsParentContext(tavern_id, town, std::nullopt, town_state);
  const std::int32_t x = keeper->SourceCellX;
  const std::int32_t y = keeper->SourceCellY;
  Navigation navigation;
  navigation.Bind(controller->Map()->Package.get(), controller->Map()->LevelId, nullptr, {});
  ASSERT_TRUE(navigation.CitizenCellAcceptsActor(*controller->Map()->Package, x, y + 1));
  ASSERT_TRUE(navigation.CitizenCellAcceptsActor(*controller->Map()->Package, x, y));
  EXPECT_EQ(GuardsInSolids(*controller, *player, x, y + 1), "");
}

}  // namespace
}  // namespace vuldo::testing

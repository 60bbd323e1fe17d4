/*
 * These tests check how an encounter row and a spawn context become actor instances. The context
 * fixes where each actor stands and the generator state the factory starts from; the row fixes
 * what the actors are. Creature rows leave the generator alone, while humanoid rows pass its state
 * from one actor to the next. The last test runs dispatch, selection, placement and the factory in
 * that order on one generator, because each stage starts from the state the stage before it left.
 */
#include <gtest/gtest.h>

#include "encounter_fixture.h"
#include "population/actors/humanoid_combat_profile.h"
#include "population/encounters/encounter_actor_factory.h"
#include "population/encounters/encounter_dispatch.h"
#include "population/encounters/encounter_placement.h"
#include "population/encounters/encounter_selector.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using namespace VuldoEncounterActorFactoryV01;

// Builds a context for the given number of actors. The three lists grow together because the
// factory refuses lists of different lengths. Cells run along x from 10, so actor 1 stands in cell
// (11, 20).
VuldoEncounterSpawnContextV01 Context(std::size_t actors, std::uint32_t prestate = 1000) {
  VuldoEncounterSpawnContextV01 c;
  c.MapId = "castle";
  c.MapLevelIndex = 1;
  c.SpawnEventId = "source-event-0000000007";
  for (std::size_t i = 0; i < actors; ++i) {
    c.Cells.push_back({static_cast<std::int32_t>(10 + i), 20});
    c.SubcellPositions.push_back({0.5f, 0.5f});
    c.Elevations.push_back(0.25f);
  }
  c.SourceRngPrestate = prestate;
  c.RngAuthorityStatus = SelectorAndPlacementRngAuthority;
  return c;
}

// Raises the count to 4, so that contexts of one to four cells fit the row and a fifth cell is one
// too many. The actor id replaces the one the fixture derives from the entity number.
VuldoSourceEncounterDefinitionV02 RatRow() {
  VuldoSourceEncounterDefinitionV02 d = testing::SmallRegistry().Records[0];  // count 1, entity 1
  d.Count = 4;
  d.ResolvedSelectorId = "VULDO-ACTOR-RAT-V01";
  return d;
}

TEST(EncounterFactory, MaterialisesCreatureRowsWithoutDrawing) {
  // The row allows four actors but the context offers two places, and the number of places decides
  // how many are made.
  const auto result = Materialize(RatRow(), Context(2));
  ASSERT_EQ(result.Actors.size(), 2u);
  EXPECT_EQ(result.FactoryId, "VULDO_ENCOUNTER_ACTOR_FACTORY_V01");
  // The state comes back equal to the default prestate of 1000 with no draws counted, so a later
  // user of the generator is not shifted by creature rows.
  EXPECT_EQ(result.ConstructorFullRngPoststate, 1000u);
  EXPECT_EQ(result.ConstructorFullRngConsumptionCount, 0u);
  EXPECT_EQ(result.AuthorityStatus, "SOURCE_ROW_AND_CREATURE_TABLE_EXACT");
  const VuldoActorInstance& second = result.Actors[1];
  // The id joins map, level padded to three digits, spawn event, source row and the actor's
  // zero-based position, so the second actor ends in 001. Both the row and the position are needed
  // to keep ids apart within one event.
  EXPECT_EQ(second.StableInstanceId, "castle:L001:encounter:source-event-0000000007:row:000:actor:001");
  EXPECT_EQ(second.SourceRecordId, "BB_MON_03#row:000");
  EXPECT_EQ(second.Cell, (VuldoPopulationCell{11, 20}));
  EXPECT_EQ(second.Elevation, 0.25f);
  EXPECT_EQ(second.SpawnMode, "RANDOM_ENCOUNTER_REGION");
  EXPECT_EQ(second.ActivationState, "ACTIVE_HOSTILE");
  EXPECT_EQ(second.HostilityFaction, "HOSTILE_CREATURE");
  EXPECT_EQ(second.LootTableReference, std::optional<std::string>("VULDO-CREATURE-LOOT-REF-RAT-V01"));
  EXPECT_EQ(second.PresentationSourceAssetId, "RAT.DFA");
  // A creature leaves both fields unset, whereas every humanoid in the next test carries a
  // prestate.
  EXPECT_FALSE(second.SourceActorLevel || second.CombatGenerationRngPrestate);
  EXPECT_EQ(second.AuthorityProvenance,
            (std::vector<std::string>{"BB_MON_03_ACCEPTED", "ORIGINAL_TABLE_ROW_SELECTION",
                                      "SOURCE_EXACT_SELECTOR_AND_PLACEMENT_RNG_POSTSTATE"}));

  // The VULDO-ACTOR- prefix is replaced by the loot prefix. An id without that prefix is kept
  // whole and still gets -V01 appended, which is why the second result ends in -V02-V01.
  EXPECT_EQ(CreatureLootReference("VULDO-ACTOR-X-V01"), "VULDO-CREATURE-LOOT-REF-X-V01");
  EXPECT_EQ(CreatureLootReference("GHOST-V02"), "VULDO-CREATURE-LOOT-REF-GHOST-V02-V01");
}

TEST(EncounterFactory, ChainsTheGeneratorFromOneHumanoidToTheNext) {
  VuldoSourceEncounterDefinitionV02 row = testing::SmallRegistry().Records[45];  // class 5, level 6
  // Row 45 has a count of 1 + 45 mod 4 = 2, too few for the three places given below.
  row.Count = 3;
  const auto result = Materialize(row, Context(3, 4242));
  ASSERT_EQ(result.Actors.size(), 3u);
  std::uint64_t total = 0;
  // Follows the state the factory should hold before each actor, starting from the context's
  // prestate.
  std::uint32_t state = 4242;
  for (const VuldoActorInstance& actor : result.Actors) {
    EXPECT_EQ(actor.CombatGenerationRngPrestate, state);
    // Generates the same profile independently from the actor's own id and the expected state. Any
    // extra draw between two actors would make the next prestate differ.
    const auto profile = VuldoHumanoidCombatProfileGeneratorV01::Generate(
        actor.StableInstanceId, 5, 6, state, "SOURCE_BB_MON_03_LEVEL_EXACT",
        "VULDO_HUMANOID_COMBAT_GENERATION_PROFILE_V02");
    EXPECT_EQ(actor.CombatGenerationRngPoststate, profile.ConstructorFullRngPoststate);
    EXPECT_EQ(actor.FixedEquipmentItems, profile.GeneratedEquipment);
    EXPECT_EQ(actor.GeneratedGoldAmount, profile.GeneratedGoldAmount);
    EXPECT_EQ(actor.OriginalClassCode, 229);
    EXPECT_EQ(actor.HostilityFaction, "HOSTILE_HUMANOID");
    EXPECT_EQ(actor.LootTableReference, std::optional<std::string>("VULDO-HUMANOID-LOOT-REF-CLASS-005-V01"));
    EXPECT_EQ(actor.FixedEquipmentReferences.size(), actor.FixedEquipmentItems.size());
    EXPECT_TRUE(actor.PresentationSourceAssetId.ends_with(".CFA"));
    // The next actor must start exactly where this profile stopped; restarting from 4242 would
    // fail on the second pass.
    state = profile.ConstructorFullRngPoststate;
    total += profile.ConstructorFullRngConsumptionCount;
  }
  // The batch reports the state after the last actor and the sum of all the actors' draws, not
  // those of the last one alone.
  EXPECT_EQ(result.ConstructorFullRngPoststate, state);
  EXPECT_EQ(result.ConstructorFullRngConsumptionCount, total);
  EXPECT_EQ(result.AuthorityStatus, "SOURCE_ROW_CLASS_LEVEL_GOLD_EQUIPMENT_AND_CONSTRUCTOR_RNG_CONNECTED");
}

TEST(EncounterFactory, RefusesContextsThatDoNotFitTheRow) {
  const std::string placement =
      "Encounter spawn context must provide one topology-approved placement per available source actor slot.";
  // Three cells fit a row of four, so only the missing third elevation can cause the refusal.
  auto short_elevations = Context(3);
  short_elevations.Elevations.pop_back();
  // One place fits the row, which leaves the changed event id as the only fault.
  auto anonymous = Context(1);
  anonymous.SpawnEventId = "";
  const struct {
    const char* Name;
    VuldoEncounterSpawnContextV01 Context;
    std::string Message;
  } cases[] = {
      {"five cells for four", Context(5), placement},
      {"no cells", Context(0), placement},
      {"two elevations for three", short_elevations, placement},
      {"no event", anonymous, "Encounter spawn context identity and RNG authority are required."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_VULDO_ERROR(Materialize(RatRow(), c.Context), ErrorKind::InvalidOperation, c.Message);
  }
}

// Dispatch, selection, placement and the factory on one generator, as the controller runs them.
std::vector<VuldoActorInstance> RestingEncounter(const VuldoAcceptedEncounterRegistryV01& registry,
                                                 std::int32_t stored_level, std::uint32_t seed) {
  VuldoRandEncounterDispatchContextV01 dispatch;
  dispatch.CallbackKind = VuldoRandEncounterCallbackKindV01::Hour;
  dispatch.WorldMinutes = 600;
  dispatch.EnvironmentMode05E6 = 3;
  dispatch.SourceFlag1013 = true;  // resting
  dispatch.SourceClearanceAccepted2A849 = true;
  dispatch.DynamicActorCapacityAvailable = true;
  // One generator serves all the stages below, so reordering them or adding a draw changes every
  // later result.
  VuldoRandEncounterRngV01 rng{seed};
  const auto dispatched = VuldoRandEncounterDispatcherV01::Dispatch(dispatch, rng);
  // An empty result means that no spawn was requested; the seed is then simply passed over by the
  // caller.
  if (!dispatched.SpawnRequested) return {};
  const auto selection =
      VuldoRandEncounterSelectorV01::Select(registry, dispatched.TableIndex, stored_level, true, rng);
  // Placement accepts at most eight actors, hence the cap. The map accepts every cell here and
  // none is occupied beforehand.
  const auto placed = VuldoRandEncounterPlacementV01Runtime::Place(
      std::min(selection.Definition.Count, 8), 1000, 2000, {},
      [](std::int32_t, std::int32_t) { return true; }, rng);
  // Starts with no places and takes the generator's state after placement, which is where the
  // factory must carry on. Building this before the call to Place would hand over a stale state.
  VuldoEncounterSpawnContextV01 context = Context(0, rng.State);
  for (const auto& p : placed.Placements) {
    context.Cells.push_back({p.CellX, p.CellY});
    context.SubcellPositions.push_back({0.5f, 0.5f});
    context.Elevations.push_back(0);
  }
  auto definition = selection.Definition;
  // Every creature row becomes a goblin, replacing the fixture's ids such as
  // VULDO-ACTOR-KIND5-V01. Humanoid rows keep their class id.
  if (definition.SelectorKind == "CREATURE_CLASS") definition.ResolvedSelectorId = "VULDO-ACTOR-GOBLIN-V01";
  return Materialize(definition, context).Actors;
}

TEST(EncounterFactory, TurnsOneGeneratorStateIntoTheSameActorsWhileResting) {
  const VuldoAcceptedEncounterRegistryV01 registry = testing::SmallAcceptedRegistry();
  for (const std::int32_t stored_level : {1, 30}) {
    int spawned = 0;
    // Seeds are odd because the generator multiplies its state by an odd number modulo 2^32, which
    // keeps an odd state odd and so never zero. The search ends after five spawns.
    for (std::uint32_t seed = 1; seed < 4000 && spawned < 5; seed += 2) {
      const auto actors = RestingEncounter(registry, stored_level, seed);
      if (actors.empty()) continue;
      ++spawned;
      // The second run starts a fresh generator from the same seed, so any state kept between runs
      // would show up as a difference.
      EXPECT_EQ(RestingEncounter(registry, stored_level, seed), actors);
    }
    // Without this the test would pass even if no seed had spawned anything to compare.
    EXPECT_EQ(spawned, 5) << stored_level;
  }
}

}  // namespace
}  // namespace vuldo

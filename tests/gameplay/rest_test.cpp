// Resting on the bound map: near creatures, rooms in town, the encounter checks of a rest hour and the
// status line.
#include "gameplay/rest/rest.h"

#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "newgame/universal_state.h"
#include "support/error_matchers.h"
#include "support/rules/rule_registry_builder.h"

namespace vuldo {
namespace {

using Kind = VuldoRandEncounterCallbackKindV01;

// The centre of a classic cell, in classic units.
VuldoPoint2 Centre(std::int32_t x, std::int32_t y) { return {x * 128 + 64, y * 128 + 64}; }

class RecordingEncounters : public RestEncounterSource {
 public:
  bool CanDispatchSourceEncounter() const override { return Possible; }
  std::vector<RestArrival> DispatchSourceEncounter(Kind kind, std::int64_t minutes,
                                                   bool rest_clock) override {
    EXPECT_TRUE(rest_clock);
    Calls.emplace_back(kind, minutes);
    if (kind != SpawnKind || minutes != SpawnAt) return {};
    return Arrivals;
  }

  bool Possible = true;
  Kind SpawnKind = Kind::Minute;
  std::int64_t SpawnAt = -1;
  std::vector<RestArrival> Arrivals = {{"VULDO-ACTOR-RAT-V01", -1, Centre(9, 9)}};
  std::vector<std::pair<Kind, std::int64_t>> Calls;
};

class RestTest : public ::testing::Test {
 protected:
  RestTest() {
    session.State = std::make_shared<VuldoStartingDungeonStateV01>();
    session.State->Player.Position = {1000, 1000};
    session.State->RestCamp.WorldMinutes = 300;
  }

  Rest Make() {
    return Rest(session, map, {.Encounters = [this] { return &encounters; }});
  }
  void Bind(std::string family) {
    auto package = std::make_shared<VuldoNormalizedMapPackage>();
    package->Identity.MapFamily = std::move(family);
    map.emplace();
    map->Package = package;
    map->MapId = "MAP-1";
  }
  void AddActor(VuldoPoint2 position, VuldoAiState state = VuldoAiState::DormantOrIdle,
                std::string template_id = "VULDO-ACTOR-RAT-V01") {
    auto actor = std::make_shared<VuldoActorRuntimeStateV01>();
    actor->Position = position;
    actor->TemplateId = std::move(template_id);
    actor->State = state;
    session.State->Actors.push_back(actor);
  }

  Session session;
  std::optional<BoundMap> map;
  RecordingEncounters encounters;
};

TEST_F(RestTest, ALivingCreatureIsNearBelowEightHundredInTheClassicDistance) {
  struct Case {
    VuldoPoint2 Offset;
    VuldoAiState State;
    bool Near;
  };
  // 700 + 399 / 4 = 799 is near; 700 + 400 / 4 = 800 is not; a corpse at the player's feet is no threat.
  const Case cases[] = {{{700, 399}, VuldoAiState::DormantOrIdle, true},
                        {{-399, -700}, VuldoAiState::Pursue, true},
                        {{700, 400}, VuldoAiState::DormantOrIdle, false},
                        {{0, 0}, VuldoAiState::CorpseOrRemnant, false}};
  for (const Case& c : cases) {
    session.State->Actors.clear();
    AddActor({1000 + c.Offset.X, 1000 + c.Offset.Y}, c.State);
    EXPECT_EQ(Make().HasHostileNearPlayer(), c.Near) << c.Offset.X << "," << c.Offset.Y;
  }
}

TEST_F(RestTest, OnlyTownsAndOwnedInteriorsAskForARoom) {
  VuldoUniversalEngineStateV01 engines;
  struct Case {
    const char* Family;
    bool Engines;
    std::int64_t Minutes;
    bool Refused;
  };
  const Case cases[] = {
      {"DUNGEON_FIXED", true, 300, false},
      {"WILDERNESS", false, 300, false},
      {"LOCATION_OWNED_PALACE_INTERIOR", true, 300, true},
      {"SETTLEMENT_TOWN", true, 300, true},
      // Without a commerce state, or with a clock beyond 32 bits, no room can be shown.
      {"SETTLEMENT_CITY", false, 300, true},
      {"SETTLEMENT_CITY", true, 4294967296, true},
  };
  for (const Case& c : cases) {
    Bind(c.Family);
    session.Engines = c.Engines ? &engines : nullptr;
    session.State->RestCamp.WorldMinutes = c.Minutes;
    EXPECT_EQ(Make().InCityWithoutActiveInnRoom(), c.Refused) << c.Family;
  }
  map.reset();
  EXPECT_FALSE(Make().InCityWithoutActiveInnRoom());
}

TEST_F(RestTest, ARestHourRollsEveryMinuteAndTheHourlyCheckFirstAtTheHour) {
  Rest rest = Make();
  // 05:00 to 06:00: minutes 301..359, then the hour and the minute at 360.
  EXPECT_FALSE(rest.DispatchSourceEncounterAcrossRestHour(300, 360));
  ASSERT_EQ(encounters.Calls.size(), 61u);
  EXPECT_EQ(encounters.Calls.front(), std::pair(Kind::Minute, std::int64_t{301}));
  EXPECT_EQ(encounters.Calls[58], std::pair(Kind::Minute, std::int64_t{359}));
  EXPECT_EQ(encounters.Calls[59], std::pair(Kind::Hour, std::int64_t{360}));
  EXPECT_EQ(encounters.Calls[60], std::pair(Kind::Minute, std::int64_t{360}));

  // A spawn at the hour ends the rest there, without the minute's check.
  encounters.Calls.clear();
  encounters.SpawnKind = Kind::Hour;
  encounters.SpawnAt = 360;
  EXPECT_TRUE(rest.DispatchSourceEncounterAcrossRestHour(300, 360));
  EXPECT_EQ(encounters.Calls.back(), std::pair(Kind::Hour, std::int64_t{360}));

  encounters.Calls.clear();
  encounters.SpawnKind = Kind::Minute;
  encounters.SpawnAt = 302;
  EXPECT_TRUE(rest.DispatchSourceEncounterAcrossRestHour(300, 360));
  EXPECT_EQ(encounters.Calls.size(), 2u);

  EXPECT_VULDO_ERROR(rest.DispatchSourceEncounterAcrossRestHour(std::numeric_limits<std::int64_t>::max(), 0),
                     ErrorKind::Overflow, "REST_MINUTE_OVERFLOW");
}

TEST_F(RestTest, AnEncounterThatBreaksARestSaysWhatCameAndFromWhere) {
  VuldoGlobalRpgStateV01 rpg;
  for (const auto& name : testing::TestRuleRegistry().Attributes)
    rpg.AttributesEncoded.insert_or_assign(name, 128);
  rpg.AttributeRecoveryCeilingsEncoded = rpg.AttributesEncoded;
  rpg.Derived.MaximumHealth = 40;
  rpg.Health = 10;
  Bind("DUNGEON_FIXED");
  // The player and the creatures stand at their cells' centres, the player's cell 7,7; +X is west and +Y
  // south. Every kind and every side that came is named, the nearest first: a line that names one creature
  // of several sent the player the wrong way.
  session.State->Player.Position = Centre(7, 7);
  struct Case {
    std::vector<RestArrival> Arrivals;
    const char* Notice;
  };
  const char* const Rat = "VULDO-ACTOR-RAT-V01";
  const Case cases[] = {
      {{{Rat, -1, Centre(7, 4)}}, "A rat approaches from the north."},
      {{{Rat, -1, Centre(8, 4)}, {Rat, -1, Centre(4, 8)}}, "Rats approach from the north and the east."},
      {{{Rat, -1, Centre(7, 2)}, {Rat, -1, Centre(7, 4)}}, "Rats approach from the north."},
      {{{"VULDO-ACTOR-GOBLIN-V01", -1, Centre(7, 1)}, {Rat, -1, Centre(10, 10)}},
       "A rat and a goblin approach from the southwest and the north."},
      {{{"VULDO-ACTOR-ORC-V01", -1, Centre(7, 3)}, {Rat, -1, Centre(2, 7)}},
       "An orc and a rat approach from the north and the east."},
      {{{"VULDO-ACTOR-GOBLIN-V01", -1, Centre(7, 12)}, {Rat, -1, Centre(7, 4)}, {Rat, -1, Centre(4, 7)}},
       "Rats and a goblin approach from the north, the east and the south."},
      {{{"VULDO-ACTOR-WOLF-V01", -1, Centre(7, 4)},
        {"VULDO-ACTOR-LICH-V01", -1, Centre(10, 7)},
        {"VULDO-ACTOR-WOLF-V01", -1, Centre(7, 3)},
        {"VULDO-ACTOR-LICH-V01", -1, Centre(11, 7)}},
       "Wolves and liches approach from the north and the west."},
      // The villain goes by his own name; a crowd of people is named as folk are.
      {{{"VULDO-ACTOR-KESSOK_MORVEK-V01", -1, Centre(7, 4)},
        {"VULDO-HUMANOID-CLASS-003-V01", -1, Centre(7, 10)},
        {"VULDO-HUMANOID-CLASS-005-V01", -1, Centre(7, 11)}},
       "Kessok Morvek and people approach from the north and the south."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Notice);
    encounters.Arrivals = c.Arrivals;
    encounters.SpawnAt = 330;
    Rest rest = Make();
    VuldoRestCampSequenceV01 sequence =
        rest.BeginRest(testing::TestRuleRegistry(), rpg, VuldoRestModeV02::CampForAWhile, 3, std::nullopt);
    const VuldoRestCampStepV01 step = rest.AdvanceRest(&sequence);
    ASSERT_TRUE(step.Result.has_value());
    EXPECT_EQ(step.Result->Outcome, VuldoRestOutcomeV02::RestInterruptedByRandomEncounter);
    EXPECT_EQ(rest.InterruptionNotice(), c.Notice);

    // The next rest, which nothing breaks, forgets it.
    session.State->RestCamp.WorldMinutes = 300;
    encounters.SpawnAt = -1;
    VuldoRestCampSequenceV01 quiet =
        rest.BeginRest(testing::TestRuleRegistry(), rpg, VuldoRestModeV02::CampForAWhile, 1, std::nullopt);
    EXPECT_TRUE(rest.AdvanceRest(&quiet).Result.has_value());
    EXPECT_EQ(rest.InterruptionNotice(), "");
    session.State->RestCamp.WorldMinutes = 300;
  }
}

TEST_F(RestTest, TheStatusCountsHoursAndEndsWithTheResultsMessage) {
  VuldoGlobalRpgStateV01 rpg;
  for (const auto& name : testing::TestRuleRegistry().Attributes)
    rpg.AttributesEncoded.insert_or_assign(name, 128);
  rpg.AttributeRecoveryCeilingsEncoded = rpg.AttributesEncoded;
  rpg.Derived.MaximumHealth = 40;
  rpg.Health = 10;
  Bind("DUNGEON_FIXED");
  Rest rest = Make();

  VuldoRestCampSequenceV01 sequence =
      rest.BeginRest(testing::TestRuleRegistry(), rpg, VuldoRestModeV02::CampForAWhile, 2, std::nullopt);
  EXPECT_EQ(session.Status, "Resting...");
  const VuldoRestCampStepV01 first = rest.AdvanceRest(&sequence);
  EXPECT_FALSE(first.Result.has_value());
  EXPECT_EQ(session.Status, "1 hour passed...");
  // The hour's encounter checks ran over the rest's own clock.
  ASSERT_FALSE(encounters.Calls.empty());
  EXPECT_EQ(encounters.Calls.front().second, 301);
  const VuldoRestCampStepV01 second = rest.AdvanceRest(&sequence);
  ASSERT_TRUE(second.Result.has_value());
  EXPECT_EQ(session.Status, second.Result->Message);
  EXPECT_FALSE(session.Status.empty());

  EXPECT_VULDO_ERROR(rest.AdvanceRest(nullptr), ErrorKind::Argument, ::testing::_);
}

TEST_F(RestTest, ARestThatBeginsRefusedShowsItsMessageNamesTheFoesAndWithoutEncountersRollsNothing) {
  VuldoGlobalRpgStateV01 rpg;
  rpg.Health = 10;
  Bind("DUNGEON_FIXED");
  // Outside a gate the foes stand among the street's folk: the refusal names them, nearest first, and
  // leaves out the dead.
  AddActor({1100, 1000});
  AddActor({1000, 700}, VuldoAiState::Pursue, "VULDO-ACTOR-GOBLIN-V01");
  AddActor({1000, 1300}, VuldoAiState::CorpseOrRemnant, "VULDO-ACTOR-ORC-V01");
  encounters.Possible = false;
  Rest rest = Make();
  VuldoRestCampSequenceV01 sequence =
      rest.BeginRest(testing::TestRuleRegistry(), rpg, VuldoRestModeV02::CampForAWhile, 2, std::nullopt);
  ASSERT_TRUE(sequence.IsComplete());
  EXPECT_EQ(sequence.Result()->Outcome, VuldoRestOutcomeV02::RestDeniedHostileNearby);
  EXPECT_EQ(session.Status, sequence.Result()->Message);
  EXPECT_EQ(rest.InterruptionNotice(), "A rat and a goblin are nearby to the west and the north.");
  EXPECT_TRUE(encounters.Calls.empty());

  // A refusal for the town's rooms names no creature.
  Bind("SETTLEMENT_TOWN");
  session.State->Actors.clear();
  rest.BeginRest(testing::TestRuleRegistry(), rpg, VuldoRestModeV02::CampForAWhile, 2, std::nullopt);
  EXPECT_EQ(rest.InterruptionNotice(), "");
}

TEST_F(RestTest, AFoeIsNamedOnTheSideItStandsOnAsTheCompassNamesIt) {
  VuldoGlobalRpgStateV01 rpg;
  rpg.Health = 10;
  Bind("DUNGEON_FIXED");
  encounters.Possible = false;
  // The player stands at 1000,1000 in classic units, within cell 7,7 (896 to 1023); +X is west, +Y south.
  // A foe within the player's own cell stands on a side as well; one exactly where the player stands on none.
  struct Case {
    VuldoPoint2 Offset;
    const char* Notice;
  };
  const Case cases[] = {
      {{0, -300}, "A rat is nearby to the north."},       {{0, 300}, "A rat is nearby to the south."},
      {{300, 0}, "A rat is nearby to the west."},         {{-300, 0}, "A rat is nearby to the east."},
      {{200, 200}, "A rat is nearby to the southwest."},  {{-200, -200}, "A rat is nearby to the northeast."},
      {{-200, 200}, "A rat is nearby to the southeast."}, {{200, -200}, "A rat is nearby to the northwest."},
      {{20, 0}, "A rat is nearby to the west."},          {{0, -20}, "A rat is nearby to the north."},
      {{-90, 10}, "A rat is nearby to the east."},        {{0, 0}, "A rat is nearby."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Notice);
    session.State->Actors.clear();
    AddActor({1000 + c.Offset.X, 1000 + c.Offset.Y});
    Rest rest = Make();
    rest.BeginRest(testing::TestRuleRegistry(), rpg, VuldoRestModeV02::CampForAWhile, 2, std::nullopt);
    EXPECT_EQ(rest.InterruptionNotice(), c.Notice);
  }
}

TEST_F(RestTest, SpellEffectsOnCreaturesRefuseNegativeMinutes) {
  EXPECT_VULDO_ERROR(Make().AdvanceActorSpellEffects(-1), ErrorKind::ArgumentOutOfRange, ::testing::_);
}

}  // namespace
}  // namespace vuldo

/*
 * Checks that the dungeon state survives saving and loading, and that invalid states are refused
 * with fixed messages. Most tests take a fresh state from the fixture, change one thing and pass
 * it to Save, Load or Validate. Rat and Loot supply an actor and a loot record that are valid as
 * they stand, so a refusal comes from the change made to them. Further tests cover saves with
 * older key numbering, moving loot records to a new session, and keeping review-only items out of
 * production saves.
 */
#include "rules/play/map_persistence.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "rules/combat/enemy_ai.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace persistence = VuldoStartingDungeonPersistenceV01;
namespace fixture = VuldoStartingDungeonTestFixtureV01;
using ::testing::HasSubstr;

VuldoActorRuntimeStatePtr Rat(std::string id) {
  auto rat = std::make_shared<VuldoActorRuntimeStateV01>();
  rat->StableInstanceId = std::move(id);
  rat->TemplateId = "VULDO-ACTOR-RAT-V01";
  rat->Health = 12;
  rat->MaximumHealth = 12;
  return rat;
}

// Complete on purpose: one definition id per generated item, a non-zero poststate, and generation
// ids of 1, which match the fixture's session. The poststate needs more than 32 bits.
VuldoLootGenerationProvenanceV02 Loot() {
  VuldoLootGenerationProvenanceV02 record;
  record.SpawnInstanceId = fixture::EmptyContainerId;
  record.GeneratingTableId = "VULDO-LOOT-ZONE-3-DUNGEON-V01";
  record.RngPrestate = 5;
  record.RngPoststate = 0x123456789ull;
  record.RngConsumptionCount = 3;
  record.GeneratedItemDefinitionIds = {"GOLD"};
  record.GeneratedItems.push_back({.ItemInstanceId = "LOOT-1", .ItemDefinitionId = "GOLD", .Quantity = 4});
  record.GameSessionGenerationId = 1;
  record.MapGenerationId = 1;
  return record;
}

TEST(MapPersistence, AStateReadsBackEqualWithItsEnumsByNameAndCamelKeys) {
  VuldoStartingDungeonStateV01 state = fixture::Create(false);
  auto rat = Rat("RAT-1");
  rat->State = VuldoAiState::Pain;
  // The value must come back exactly, because the actors are compared for equality; writing too
  // few digits would break that.
  rat->StateSeconds = 0.0714285746216774;
  // The largest unsigned 32-bit value, which a signed 32-bit reading would turn negative. The
  // count below takes 48 bits.
  rat->RngState = 0xFFFFFFFFu;
  rat->RngConsumptionCount = 0xFFFFFFFFFFFFull;
  state.Actors.push_back(rat);
  // CORPSE-B goes in before CORPSE-A. The last check wants identical text after a reload, so the
  // written order must not change on the way through.
  state.RestCamp.RemovedCorpseActorIds.insert("CORPSE-B");
  state.RestCamp.RemovedCorpseActorIds.insert("CORPSE-A");
  state.LootGenerationProvenance.push_back(Loot());

  const std::string text = persistence::Save(state, true);
  EXPECT_THAT(text, HasSubstr("\"schemaId\": \"VULDO_STARTING_DUNGEON_PERSISTENCE_SCHEMA_V01\""));
  EXPECT_THAT(text, HasSubstr("\"state\": \"Pain\""));
  EXPECT_THAT(text, HasSubstr("\"lastOutcome\": \"Cancelled\""));
  EXPECT_THAT(text, HasSubstr("\"sourceBashEligible\": true"));
  // This is 0x123456789 in decimal, above the 32-bit limit of 4294967295, so a narrower field
  // would lose its top digit.
  EXPECT_THAT(text, HasSubstr("\"rngPoststate\": 4886718345"));
  EXPECT_THAT(text, HasSubstr("\"position\": {\n      \"x\": 1472,\n      \"y\": 1856"));

  const VuldoStartingDungeonStateV01 loaded = persistence::Load(text);
  ASSERT_EQ(loaded.Actors.size(), 1u);
  // Compares the actors themselves; the loaded one is a new object, so comparing pointers would
  // fail.
  EXPECT_EQ(*loaded.Actors[0], *rat);
  EXPECT_EQ(loaded.Player, state.Player);
  EXPECT_EQ(loaded.Doors, state.Doors);
  EXPECT_EQ(loaded.ItemRuntime, state.ItemRuntime);
  EXPECT_EQ(loaded.RestCamp, state.RestCamp);
  EXPECT_EQ(loaded.LootGenerationProvenance, state.LootGenerationProvenance);
  // Saving again also covers written members that the comparisons above do not name.
  EXPECT_EQ(persistence::Save(loaded, true), text);
}

TEST(MapPersistence, AFightReplaysTheSameFromASave) {
  VuldoStartingDungeonStateV01 state = fixture::Create(false);
  auto rat = Rat("RAT-1");
  rat->Position = state.Player.Position;
  // The rat starts 300 units away, already pursuing and with its target acquired, so the 60 steps
  // are spent closing in and attacking.
  rat->Position.X += 300;
  rat->State = VuldoAiState::Pursue;
  rat->TargetAcquired = true;
  rat->RngState = 977;
  state.Actors.push_back(rat);
  const std::string text = persistence::Save(state, true);

  // The generator continues from the actor's saved state and draw count. Returning both next to
  // the tick results exposes an extra or missing draw even when the visible fight looks the same.
  const auto replay = [](VuldoStartingDungeonStateV01 loaded) {
    VuldoActorRuntimeStateV01& actor = *loaded.Actors[0];
    VuldoActorProfileV01 profile;
    profile.TemplateId = actor.TemplateId;
    profile.SpeedRaw = 100;
    profile.DamageMinimumInclusive = 1;
    // The upper bound is exclusive, so a hit does 1 to 5 raw damage.
    profile.DamageMaximumExclusive = 6;
    VuldoOpenCollision open;
    VuldoRuntimeRng rng(actor.RngState);
    rng.ConsumptionCount = actor.RngConsumptionCount;
    VuldoEnemyAttackDefenseV01 defense;
    defense.RegionalArmor.assign(7, 0);
    std::vector<VuldoAiTickResult> results;
    for (int step = 0; step < 60; ++step) {
      results.push_back(VuldoDeterministicEnemyAiV01::Tick(actor, profile, loaded.Player.Position,
                                                           VuldoDeterministicEnemyAiV01::StepSeconds, open,
                                                           rng, defense));
    }
    return std::tuple{results, rng.State, rng.ConsumptionCount};
  };
  const auto first = replay(persistence::Load(text));
  EXPECT_EQ(first, replay(persistence::Load(text)));
  // The fight that was never saved must go the same way as the loaded one.
  EXPECT_EQ(first, replay(state));
  const auto& results = std::get<0>(first);
  // Without at least one damaging hit, the comparisons could pass on a fight in which nothing
  // happened.
  EXPECT_TRUE(std::any_of(results.begin(), results.end(),
                          [](const VuldoAiTickResult& r) { return r.RawDamage > 0; }));
}

TEST(MapPersistence, AnOlderSaveGetsItsKeyInventoryVersionFromItsKeys) {
  // Renames the version member instead of cutting it out, which keeps the commas valid. The loader
  // ignores the unknown name and sees no version at all. If the saved spelling changes, find fails
  // and replace throws.
  const auto without_version = [](std::vector<std::int32_t> keys) {
    VuldoStartingDungeonStateV01 state = fixture::Create(false);
    state.Player.DoorKeyInventory = std::move(keys);
    std::string text = persistence::Save(state, false);
    const std::string key = "\"doorKeyInventoryVersion\": 1";
    text.replace(text.find(key), key.size(), "\"olderMember\": 1");
    return text;
  };
  // With no version stored, an empty list is taken as version 1 and a list with keys as version 0.
  // Key 15 is outside the version 0 range, so that save is refused and not read as version 1.
  EXPECT_EQ(persistence::Load(without_version({})).Player.DoorKeyInventoryVersion, 1);
  EXPECT_EQ(persistence::Load(without_version({3, 7})).Player.DoorKeyInventoryVersion, 0);
  EXPECT_VULDO_ERROR(persistence::Load(without_version({3, 15})), ErrorKind::InvalidOperation,
                     "Door-key inventory is invalid.");
}

TEST(MapPersistence, DoorKeysAreCheckedByTheirNumbering) {
  // Version 0 takes keys up to 11 without repeats. Version 1 allows repeats and 254 but refuses
  // 196, and version 2 is unknown. Thirteen keys are too many even in version 1, where thirteen
  // equal keys would otherwise pass.
  const struct {
    std::vector<std::int32_t> Keys;
    std::int32_t Version;
    bool Valid;
  } cases[] = {
      {{196}, 1, false},
      {{0, 0, 254}, 1, true},
      {{3, 3}, 0, false},
      {{11}, 0, true},
      {{12}, 0, false},
      {{1}, 2, false},
      {std::vector<std::int32_t>(13, 1), 1, false},
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Keys.size());
    VuldoStartingDungeonStateV01 state = fixture::Create(false);
    state.Player.DoorKeyInventory = c.Keys;
    state.Player.DoorKeyInventoryVersion = c.Version;
    if (c.Valid) {
      EXPECT_NO_THROW(persistence::Validate(state));
    } else {
      EXPECT_VULDO_ERROR(persistence::Validate(state), ErrorKind::InvalidOperation,
                         "Door-key inventory is invalid.");
    }
  }
}

TEST(MapPersistence, StableIdsMustBePresentAndUniqueAcrossItemsContainersAndActors) {
  // Each call starts from a new fixture state, so one case cannot leak into the next.
  const auto with = [](auto change) {
    VuldoStartingDungeonStateV01 state = fixture::Create(false);
    change(state);
    return state;
  };
  // The ids share one namespace: two actors, an actor and a container, and a container and an item
  // may not use the same one. An id of blanks counts as missing.
  const VuldoStartingDungeonStateV01 refused[] = {
      with([](auto& s) {
        s.Actors = {Rat("A"), Rat("A")};
      }),
      with([](auto& s) { s.Actors = {Rat(fixture::EmptyContainerId)}; }),
      with([](auto& s) { s.Actors = {Rat(" ")}; }),
      with([](auto& s) { s.Containers[0].StableInstanceId = fixture::KeyItemId; }),
  };
  for (const auto& state : refused) {
    EXPECT_VULDO_ERROR(persistence::Validate(state), ErrorKind::InvalidOperation,
                       "Runtime stable IDs are missing or duplicated.");
  }
  // Ids are compared with case, so these two are different.
  EXPECT_NO_THROW(persistence::Validate(with([](auto& s) { s.Actors = {Rat("a"), Rat("A")}; })));
}

TEST(MapPersistence, ChecksRunInOrderWithTheirMessages) {
  const auto with = [](auto change) {
    VuldoStartingDungeonStateV01 state = fixture::Create(false);
    change(state);
    return state;
  };
  // The first case breaks two rules, and the schema message must win; the second breaks just the
  // later rule and shows its own message. Both negative rest counters share one message.
  const struct {
    VuldoStartingDungeonStateV01 State;
    const char* Message;
  } cases[] = {
      {with([](auto& s) {
         s.SchemaId = "OTHER";
         s.RandomLootGenerationEvents = -1;
       }),
       "Persistence schema mismatch."},
      {with([](auto& s) { s.RandomLootGenerationEvents = -1; }), "Random loot generation count is invalid."},
      {with([](auto& s) { s.RestCamp.WorldMinutes = -1; }), "Rest/camp persistence state is invalid."},
      {with([](auto& s) { s.RestCamp.CompletedRestCount = -1; }), "Rest/camp persistence state is invalid."},
      {with([](auto& s) {
         auto rat = Rat("R");
         // A draw count of 5 on a rat whose RngState was never set is contradictory. The same rat
         // with neither value set passes at the end.
         rat->RngConsumptionCount = 5;
         s.Actors.push_back(rat);
       }),
       "Actor RNG state is inconsistent."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    EXPECT_VULDO_ERROR(persistence::Validate(c.State), ErrorKind::InvalidOperation, c.Message);
  }
  EXPECT_NO_THROW(persistence::Validate(with([](auto& s) { s.Actors.push_back(Rat("R")); })));
}

TEST(MapPersistence, LootRecordsMustBeCompleteAndOfTheRunningSession) {
  const auto changed = [](auto change) {
    VuldoLootGenerationProvenanceV02 record = Loot();
    change(record);
    return record;
  };
  // Most entries spoil one field. The repeated item extends both lists so that their lengths still
  // agree, which leaves the duplicate instance id as the reason for refusal. An origin needs both
  // of its ids, and 0 is not accepted as a session.
  const VuldoLootGenerationProvenanceV02 refused[] = {
      changed([](auto& r) { r.SpawnInstanceId = " "; }),
      changed([](auto& r) { r.GeneratingTableId = ""; }),
      changed([](auto& r) { r.RngPoststate = 0; }),
      changed([](auto& r) { r.GeneratedItemDefinitionIds.push_back("MORE"); }),
      changed([](auto& r) { r.GeneratedItems[0].Quantity = 0; }),
      changed([](auto& r) {
        r.GeneratedItems.push_back(r.GeneratedItems[0]);
        r.GeneratedItemDefinitionIds.push_back("GOLD");
      }),
      changed([](auto& r) { r.GameSessionGenerationId = 2; }),
      changed([](auto& r) { r.MapGenerationId = 0; }),
      changed([](auto& r) { r.OriginMapGenerationId = 1; }),
      changed([](auto& r) {
        r.OriginGameSessionGenerationId = 0;
        r.OriginMapGenerationId = 1;
      }),
  };
  for (const auto& record : refused) {
    VuldoStartingDungeonStateV01 state = fixture::Create(false);
    state.LootGenerationProvenance.push_back(record);
    EXPECT_VULDO_ERROR(persistence::Validate(state), ErrorKind::InvalidOperation,
                       "Loot-generation provenance is incomplete or belongs to another session.");
  }
}

TEST(MapPersistence, RebindingKeepsWhereTheLootWasFirstMade) {
  VuldoStartingDungeonStateV01 state = fixture::Create(false);
  state.LootGenerationProvenance.push_back(Loot());
  persistence::RebindLootProvenance(state, 2, 5);
  // A reference into the state, so the checks below see each rebinding without fetching the record
  // again.
  const VuldoLootGenerationProvenanceV02& record = state.LootGenerationProvenance[0];
  EXPECT_EQ(record.OriginGameSessionGenerationId, 1);
  EXPECT_EQ(record.OriginMapGenerationId, 1);
  EXPECT_EQ(record.GameSessionGenerationId, 2);
  EXPECT_EQ(record.MapGenerationId, 5);
  EXPECT_EQ(state.ItemRuntime.GameSessionGenerationId, 2);
  EXPECT_EQ(state.ItemRuntime.MapGenerationId, 5);

  // The first rebinding moved 1 and 1 into the origin fields. The second finds them filled and
  // leaves them, so the origin does not become session 2.
  persistence::RebindLootProvenance(state, 3, 6);
  EXPECT_EQ(record.OriginGameSessionGenerationId, 1);
  EXPECT_EQ(record.MapGenerationId, 6);

  // Map generation 0 is refused before anything is written. Loot records and item runtime must
  // both be untouched, or a failed call would leave them in different sessions.
  const VuldoStartingDungeonStateV01 before = state;
  EXPECT_VULDO_ERROR(persistence::RebindLootProvenance(state, 4, 0), ErrorKind::InvalidOperation,
                     "LOOT_RUNTIME_GENERATION_REQUIRED");
  EXPECT_EQ(state.LootGenerationProvenance, before.LootGenerationProvenance);
  EXPECT_EQ(state.ItemRuntime, before.ItemRuntime);
}

TEST(MapPersistence, AReviewLoadoutNeverEntersAProductionSave) {
  const char* refusal = "Review-only loadout cannot enter an accepted production save.";
  // Save's second argument marks a production save. The review state is refused with it and
  // accepted without it.
  const VuldoStartingDungeonStateV01 review = fixture::Create(true);
  EXPECT_VULDO_ERROR(persistence::Save(review, true), ErrorKind::InvalidOperation, refusal);
  VuldoStartingDungeonStateV01 leaking = fixture::Create(false);
  // The last argument marks the item as review-only. One such item is enough to block the save,
  // even in a state that was not created for review.
  leaking.Player.Add("STAFF", 1, std::nullopt, true);
  EXPECT_VULDO_ERROR(persistence::Save(leaking, true), ErrorKind::InvalidOperation, refusal);
  EXPECT_NO_THROW(persistence::Save(review, false));
}

TEST(MapPersistence, EmptyAndBrokenPayloadsAreRefused) {
  // The text null is valid JSON but holds no state, so it has a message of its own. For broken
  // syntax and a null player, just the error type is checked.
  EXPECT_VULDO_ERROR(persistence::Load("null"), ErrorKind::InvalidOperation, "Save payload was empty.");
  EXPECT_THROW(persistence::Load("{"), Error);
  EXPECT_THROW(persistence::Load("{\"player\": null}"), Error);
  // A missing member keeps its constructor value.
  const VuldoStartingDungeonStateV01 sparse =
      persistence::Load("{\"schemaId\": \"VULDO_STARTING_DUNGEON_PERSISTENCE_SCHEMA_V01\", \"unknown\": 3}");
  EXPECT_EQ(sparse.RngState, VuldoStartingDungeonStateV01::InitialRngState);
  EXPECT_EQ(sparse.Player, VuldoPlayerStateV01{});
}

// Key 1 on a door of lock level 14 comes back as 13. A door can therefore differ after a round
// trip, and the equality in the first test holds because the fixture's doors need no such change.
TEST(MapPersistence, ADoorKeyInTheOldNumberingIsReconciledOnLoad) {
  VuldoStartingDungeonStateV01 state = fixture::Create(false);
  state.Doors[0].LockLevel = 14;
  state.Doors[0].RequiredKeyId = 1;
  const VuldoStartingDungeonStateV01 loaded = persistence::Load(persistence::Save(state, false));
  EXPECT_EQ(loaded.Doors[0].RequiredKeyId, 13);
}

}  // namespace
}  // namespace vuldo

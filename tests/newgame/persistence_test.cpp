/*
 * Saves a played game, loads it again and checks what the save format promises across versions 3
 * to 7. Most tests build one rich state, save it, change the JSON tree by key and load the result,
 * so a test differs from a valid save only where it says so. Loading repairs older versions,
 * refuses unknown ones as incompatible, and rejects a summary that contradicts the embedded state.
 * Saving borrows parts of the state while it writes, so it needs a mutable game and must restore
 * it. The last test covers the separate check that keeps unplayable states out of production.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/json/reader.h"
#include "base/json/serialize.h"
#include "base/random/rpg_rng.h"
#include "maps/model/ids.h"
#include "newgame/persistence.h"
#include "rules/rpg/character_runtime.h"
#include "support/error_matchers.h"
#include "support/rules/rule_registry_builder.h"
#include "world/calendar/world_clock.h"
#include "world/weather/weather.h"

namespace vuldo {
namespace {

namespace Persistence = VuldoGameStartPersistenceV01;

// Saves that are compared as text must share their time, so it is a constant and not a clock
// reading.
const DateTimeOffset kWhen{638500000000000000, 0};

// A played game: a character with a spell, a journal entry, a quest, revealed cells and a note.
VuldoNewGameStateV01 PlayedGame() {
  VuldoNewGameStateV01 game;
  game.CharacterName = "Ilsa Vorn";
  game.PortraitId = "VULDO-PORTRAIT-R02-F-03-V01";
  game.SexVariant = true;
  game.Rpg = VuldoCharacterRuntimeV01::CreateCharacterRpgState(testing::TestRuleRegistry(), 2, 0, true, 77u,
                                                               game.PortraitId);
  game.Rpg.Spellbook = {61, 62};
  game.SelectedSpellId = 61;
  game.Dungeon = VuldoStartingDungeonTestFixtureV01::Create(false);
  game.Dungeon.Player.NoncanonicalTemporaryCharacter = false;
  game.Universal.WorldMap.WorldMinutes = VuldoOriginalWorldClockRuntimeV01::SourceInitialWorldMinutes;
  // The two clocks must start equal, because loading a save of version 5 or later refuses a rest
  // camp time that differs from the world's.
  game.Dungeon.RestCamp.WorldMinutes = game.Universal.WorldMap.WorldMinutes;
  // The generator resumes from the character's stored state and count, the gate draws from it, and
  // both values are written back. The write-back has to come before the weather is initialized,
  // since that call works on the same character and would otherwise start from the position before
  // the gate's draw.
  VuldoRpgRngV01 rng(game.Rpg.RngState, game.Rpg.RngConsumptionCount);
  game.Universal.ShiftGate = VuldoStartingDungeonShiftGateRuntimeV01::Preselect(game.Rpg.RaceId, rng);
  game.Rpg.RngState = rng.State;
  game.Rpg.RngConsumptionCount = rng.ConsumptionCount;
  VuldoOriginalWeatherRuntimeV01::Initialize(game.Universal.WorldMap, game.Rpg);
  game.Journal.Entries.push_back(
      {"J1", VuldoJournalStatusV01::Active, "Find the key \"below\".", 346330, {"Q1"}});
  game.Automap.RevealedCellIds.insert("VULDO-MAP-STARTING-DUNGEON-0001:L000:3:4");
  game.Automap.Zoom = 1.5f;
  // 0.1 has no exact binary form, and this float widened to a double would print as
  // 0.10000000149011612. The round-trip test expects the short text 0.1 instead.
  game.Automap.PanX = 0.1f;
  game.Universal.AutomapAnnotations.push_back(
      {"N1", VuldoStartingDungeonMapId, 0, {3, 4}, "Trapdoor <here> & there"});
  VuldoQuestItemRuntimeStateV01 item;
  item.ItemId = "QUEST-ITEM-1";
  item.QuestId = "Q1";
  // The quest runtime is reached through the game but saved inside the universal state's engines,
  // which is where later tests look for it in the tree.
  game.QuestRuntime().QuestItems["QUEST-ITEM-1"] = item;
  game.QuestRuntime().CompletedTransactionIds.insert("TX-1");
  return game;
}

// Parses the save, lets the callback change the tree, and writes it with the options that saving
// itself uses. Callbacks follow Find without a null check, so the members they name must be
// present in the text.
std::string Edit(const std::string& text, const std::function<void(json::Value&)>& change) {
  auto tree = json::Parse(text);
  change(tree);
  return json::Write(tree, json::Save);
}

TEST(PersistenceTest, SaveLoadSaveGivesTheSameText) {
  auto game = PlayedGame();
  const std::string first = Persistence::Save(game, 42, kWhen);
  auto loaded = Persistence::Load(first);
  EXPECT_EQ(loaded.CharacterName, "Ilsa Vorn");
  EXPECT_EQ(loaded.Journal, game.Journal);
  EXPECT_EQ(loaded.Automap, game.Automap);
  EXPECT_EQ(loaded.Rpg, game.Rpg);
  EXPECT_EQ(loaded.Dungeon.RestCamp.WorldMinutes, 346320);
  // Comparing first and testing the bool keeps a failure from printing two whole saves. The loaded
  // state must be saved with the same number and time as the first, or the texts would differ for
  // that reason alone.
  EXPECT_TRUE(Persistence::Save(loaded, 42, kWhen) == first);

  // Strict escaping, camel case, a float's shortest text, and no mod envelope without mods.
  EXPECT_NE(first.find("\"schemaVersion\": 7"), std::string::npos);
  EXPECT_NE(first.find("\\u003Chere\\u003E \\u0026 there"), std::string::npos);
  EXPECT_NE(first.find("\"panX\": 0.1,"), std::string::npos);
  EXPECT_NE(first.find("\"hudProfile\": \"ClassicVuldo\""), std::string::npos);
  // No capture callback was given and the game holds no mod state, so the member is left out
  // altogether, not written as null.
  EXPECT_EQ(first.find("modState"), std::string::npos);
  EXPECT_EQ(first.find("mouseSensitivity"), std::string::npos);
}

TEST(PersistenceTest, VersionsOutsideThreeToSevenAreIncompatible) {
  auto game = PlayedGame();
  const std::string text = Persistence::Save(game, 0, kWhen);
  // These are the nearest versions on either side of the accepted range.
  for (const int version : {2, 8}) {
    SCOPED_TRACE(version);
    // A newer save may have changed the shape of anything else.
    const auto edited = Edit(text, [&](json::Value& t) {
      t.Set("schemaVersion", json::Value(std::int64_t{version}));
      // A text where an object belongs would fail as a malformed automap if the whole document
      // were read first. The version must therefore be judged before the rest is given a shape,
      // both by the full load and by the lighter inspection.
      t.Set("automap", json::Value(std::string("elsewhere")));
    });
    for (const auto& read : std::initializer_list<std::function<void()>>{
             [&] { Persistence::Load(edited); }, [&] { Persistence::Inspect(edited); }}) {
      try {
        read();
        ADD_FAILURE() << "read a save of version " << version;
      } catch (const Error& error) {
        // The kind alone can't tell an unsupported save from a damaged one, as both are
        // InvalidData. The separate flag carries that difference.
        EXPECT_TRUE(error.IncompatibleData());
        EXPECT_EQ(error.Kind(), ErrorKind::InvalidData);
      }
    }
  }
  const auto bare = Edit(text, [](json::Value& t) {
    auto& members = t.Members();
    std::erase_if(members, [](const json::Member& m) {
      return m.Name == "schemaVersion" || m.Name == "schemaId" || m.Name == "compatibilityStatus";
    });
  });
  // A save that names no version is taken as version 7, and a missing schema id or status is no
  // obstacle to loading.
  EXPECT_EQ(Persistence::Inspect(bare).SchemaVersion, 7);
  EXPECT_EQ(Persistence::Load(bare).CharacterName, "Ilsa Vorn");
  EXPECT_VULDO_ERROR(Persistence::Load("null"), ErrorKind::InvalidData, "Game-start save payload was empty.");
}

TEST(PersistenceTest, OlderVersionsLoadWithTheirRepairs) {
  auto game = PlayedGame();
  const std::string text = Persistence::Save(game, 0, kWhen);
  // Only the number changes; the body keeps its version 7 shape. What differs between the loads
  // below therefore comes from the repairs chosen by version.
  const auto asVersion = [&](int version) {
    return Edit(text, [&](json::Value& t) { t.Set("schemaVersion", json::Value(std::int64_t{version})); });
  };
  // Version 3 starts from a fresh universal state and rebuilds its hands and gains; 4 keeps what it saved.
  const auto v3 = Persistence::Load(asVersion(3));
  EXPECT_TRUE(v3.Universal.AutomapAnnotations.empty());
  // The fresh universal state has no selection to read, so the spell in hand comes from the game's
  // own selected spell, 61.
  EXPECT_EQ(v3.Universal.FirstPerson.SelectedSpellId, std::optional<std::uint8_t>(61));
  EXPECT_EQ(v3.Universal.Audio.Gain(VuldoAudioChannelV01::Music), 0.8f);
  EXPECT_TRUE(v3.Universal.ShiftGate.DestinationPreselected);
  // The saved game had completed TX-1. Version 3 ignores the saved universal state and with it the
  // quest runtime, so the transaction is gone here and present again under version 4.
  EXPECT_TRUE(v3.QuestRuntime().CompletedTransactionIds.empty());
  const auto v4 = Persistence::Load(asVersion(4));
  EXPECT_EQ(v4.Universal.AutomapAnnotations.size(), 1u);
  EXPECT_EQ(v4.QuestRuntime().CompletedTransactionIds.size(), 1u);

  // A version 4 world clock of 0 takes the rest camp's time; version 5 requires the two to agree.
  const auto zeroClock = [&](int version) {
    // Sets the world clock alone to 0 and leaves the rest camp at 346320, so the two disagree.
    return Edit(asVersion(version), [](json::Value& t) {
      t.Find("universal")->Find("worldMap")->Set("worldMinutes", json::Value(std::int64_t{0}));
    });
  };
  EXPECT_EQ(Persistence::Load(zeroClock(4)).Universal.WorldMap.WorldMinutes, 346320);
  EXPECT_THROW(Persistence::Load(zeroClock(5)), Error);

  // A quest state written before the two document values claims no refresh phase, and the accepted
  // artifact quest it holds loses its deadline, as the current policy has it.
  auto withArtifact = PlayedGame();
  VuldoQuestInstanceRuntimeStateV01 artifact;
  artifact.QuestInstanceId = "A1";
  artifact.Family = VuldoQuestFamilyV01::Artifact;
  artifact.Lifecycle = VuldoQuestLifecycleV01::Active;
  // This is the value under test. The other fields fill out an accepted artifact quest, so that
  // loading reaches the deadline policy.
  artifact.DeadlineWorldMinutes = 400000;
  artifact.ArtifactDungeonAllocationVersion = 1;
  artifact.SourceProvinceIndex = 0;
  artifact.ArtifactSecondProvinceIndex = 1;
  artifact.OriginLocationId = artifact.DestinationLocationId = "LOC-1";
  artifact.OriginMapId = artifact.TargetMapId = "MAP-1";
  artifact.GiverRoleId = "INFORMANT";
  artifact.SpeakerName = artifact.RumorSpeakerName = "Oswin Tarr";
  artifact.ArtifactMapItemId = "MAP-ITEM-1";
  artifact.OfferPriceGold = 100;
  artifact.DialogueContext.emplace();
  withArtifact.QuestRuntime().QuestInstances.insert({"A1", artifact});
  const auto oldQuests = Edit(Persistence::Save(withArtifact, 0, kWhen), [](json::Value& t) {
    auto& members = t.Find("universal")->Find("engines")->Find("questRuntime")->Members();
    // With the policy version missing, the quest state counts as older. Loading then sets the
    // version to 1 and clears the deadline of 400000; with the version present, the same quest
    // keeps it.
    std::erase_if(members, [](const json::Member& m) {
      return m.Name == "artifactInformantDeadlinePolicyVersion" ||
             m.Name == "originalGeneratedQuestRefreshPhase";
    });
  });
  auto loaded = Persistence::Load(oldQuests);
  EXPECT_EQ(loaded.QuestRuntime().ArtifactInformantDeadlinePolicyVersion, 1);
  EXPECT_FALSE(loaded.QuestRuntime().QuestInstances.at("A1").DeadlineWorldMinutes.has_value());
  EXPECT_FALSE(loaded.QuestRuntime().OriginalGeneratedQuestRefreshPhase.has_value());
  // A current state keeps the deadline it saved.
  EXPECT_EQ(Persistence::Load(Persistence::Save(withArtifact, 0, kWhen))
                .QuestRuntime()
                .QuestInstances.at("A1")
                .DeadlineWorldMinutes,
            std::optional<std::int64_t>(400000));
  // With no quest state at all the fresh one claims no refresh phase either, but keeps the current policy.
  const auto noQuests = Edit(text, [](json::Value& t) {
    // Here the whole quest state is removed, not just two of its values. The fresh replacement
    // still has to show an absent refresh phase, so old saves without quests and old saves with
    // them agree on that point.
    std::erase_if(t.Find("universal")->Find("engines")->Members(),
                  [](const json::Member& m) { return m.Name == "questRuntime"; });
  });
  const auto fresh = Persistence::Load(noQuests);
  EXPECT_EQ(fresh.QuestRuntime().ArtifactInformantDeadlinePolicyVersion, 1);
  EXPECT_FALSE(fresh.QuestRuntime().OriginalGeneratedQuestRefreshPhase.has_value());
  EXPECT_TRUE(fresh.QuestRuntime().CompletedTransactionIds.empty());
  // An empty portrait becomes the race's first for the saved sex.
  const auto noPortrait = Edit(text, [](json::Value& t) { t.Set("portraitId", json::Value(std::string())); });
  // The saved portrait was number 03 of the same group; the repair falls back to 00 and stays with
  // race 02 and the female set.
  EXPECT_EQ(Persistence::Load(noPortrait).PortraitId, "VULDO-PORTRAIT-R02-F-00-V01");
}

TEST(PersistenceTest, CellListsAreStoredAsRunsAndTheOlderFormStillLoads) {
  auto game = PlayedGame();
  // The size without the town is the baseline, so the limits further down measure just what the
  // cells and the town record add.
  const std::size_t plain = Persistence::Save(game, 0, kWhen).size();
  VuldoPersistentMapStateV01 town;
  town.MapId = "VULDO-MAP-LOCATION-P00-S14";
  town.LocationId = town.MapId;
  town.PackageSha256 = std::string(64, 'a');
  town.PackageCompilerId = "COMPILER";
  town.MapFamily = "SETTLEMENT_TOWN";
  town.GameSessionGenerationId = 1;
  town.WorldGenerationId = 1;
  town.MapGenerationId = 1;
  town.LastLevelId = town.MapId + ":L000";
  town.LastArrivalAnchorId = town.MapId + ":arrival:WORLD_TRAVEL";
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const std::string id = VuldoNormalizedMapImporterV02::CellIdInLevel(town.LastLevelId, x, y);
      town.ExploredCellIds.insert(id);
      // Each cell goes into three collections: the town's explored set, its grade map and the
      // game's own automap. With 64 by 64 cells that makes 12,288 entries. All grades are 21, so a
      // row is not broken up by a change of grade.
      town.AutomapRevealGradeByCellId.insert_or_assign(id, 21);
      game.Automap.RevealedCellIds.insert(id);
    }
  }
  game.Universal.WorldRuntime.Maps.insert_or_assign(town.MapId, town);
  // Taken before saving, because saving moves through the game itself and a copy made later
  // couldn't show a loss.
  const auto before = game;
  const std::string text = Persistence::Save(game, 0, kWhen);
  // Saving lends the state to the document and takes it back whole.
  EXPECT_EQ(game.Automap, before.Automap);
  EXPECT_EQ(game.Universal.WorldRuntime, before.Universal.WorldRuntime);
  // The two comparisons above cover the parts that hold cells. Writing out the whole universal
  // state also catches a change in any other member that gets saved.
  EXPECT_TRUE(json::Write(game.Universal, json::Save) == json::Write(before.Universal, json::Save));
  // 4,096 cells three times over, in 64 runs each.
  EXPECT_LT(text.size() - plain, 40000u);
  const auto loaded = Persistence::Load(text);
  EXPECT_EQ(loaded.Automap, game.Automap);
  EXPECT_EQ(loaded.Universal.WorldRuntime, game.Universal.WorldRuntime);

  // Version 6 wrote every id as a text and the grades as an object.
  const auto older = Edit(text, [&](json::Value& t) {
    t.Set("schemaVersion", json::Value(std::int64_t{6}));
    // Builds the older list form, one string per cell, from the same sets that the current form
    // was written from.
    const auto texts = [](const CellIdSet& ids) {
      json::Value list = json::Value::EmptyArray();
      for (const std::string& id : ids) list.Append(json::Value(id));
      return list;
    };
    t.Find("automap")->Set("revealedCellIds", texts(game.Automap.RevealedCellIds));
    json::Value& stored = *t.Find("universal")->Find("worldRuntime")->Find("maps")->Find(town.MapId);
    stored.Set("exploredCellIds", texts(town.ExploredCellIds));
    json::Value grades = json::Value::EmptyObject();
    // In the older form the cell id is the key and the grade its number, so 4,096 members stand
    // where the current form needs 64 runs.
    for (const auto& [id, grade] : town.AutomapRevealGradeByCellId)
      grades.Add(id, json::Value(std::int64_t{grade}));
    stored.Set("automapRevealGradeByCellId", std::move(grades));
  });
  // Guards the test itself: if the edit had left the runs in place, the sizes would be close and
  // the older form would not have been exercised.
  EXPECT_GT(older.size() - plain, 10 * (text.size() - plain));
  auto old = Persistence::Load(older);
  EXPECT_EQ(old.Automap, game.Automap);
  EXPECT_EQ(old.Universal.WorldRuntime, game.Universal.WorldRuntime);
  // Loading leaves no trace of the older form. Saving again writes the current version with runs,
  // equal to the text of the original game.
  EXPECT_TRUE(Persistence::Save(old, 0, kWhen) == text);
}

TEST(PersistenceTest, SummaryMustAgreeWithTheState) {
  auto game = PlayedGame();
  const std::string text = Persistence::Save(game, 0, kWhen);
  // Each change touches just the copy at the top of the document and leaves the embedded state as
  // it was. The load has to compare the two and refuse, not let either one win silently.
  const std::pair<const char*, json::Value> changes[] = {
      {"locationId", json::Value(std::string("ELSEWHERE"))},
      {"displayLevel", json::Value(std::int64_t{2})},
      {"classId", json::Value(std::int64_t{1})},
      {"controlProfile", json::Value(std::string("Controller"))},
  };
  for (const auto& [key, value] : changes) {
    SCOPED_TRACE(key);
    const auto edited = Edit(text, [&](json::Value& t) { t.Set(key, value); });
    EXPECT_VULDO_ERROR(Persistence::Load(edited), ErrorKind::InvalidData,
                       "Game-start save metadata does not match its embedded authoritative state.");
  }
  const auto status =
      Edit(text, [](json::Value& t) { t.Set("compatibilityStatus", json::Value(std::string("OLD"))); });
  // A foreign status must be flagged as incompatible, unlike the mismatches above, which are plain
  // invalid data. If Inspect accepts the save, the lambda returns false and the check fails.
  EXPECT_TRUE([&] {
    try {
      Persistence::Inspect(status);
    } catch (const Error& error) {
      return error.IncompatibleData();
    }
    return false;
  }());
}

TEST(PersistenceTest, ModDataOutlivesTheLoadAndTheMod) {
  auto game = PlayedGame();
  VuldoModSaveEnvelopeV01 held;
  held.ActiveMods.push_back({"old-mod", "1.0.0", "aa"});
  held.ModData["old-mod"]["k"] = "1";
  game.ModState = held;
  // Stands for a session in which old-mod is no longer active: the captured envelope knows new-mod
  // alone.
  const auto capture = [] {
    VuldoModSaveEnvelopeV01 fresh;
    fresh.ActiveMods.push_back({"new-mod", "2.0.0", "bb"});
    fresh.ModData["new-mod"]["k"] = "2";
    return fresh;
  };
  const auto loaded = Persistence::Load(Persistence::Save(game, 0, kWhen, capture));
  ASSERT_TRUE(loaded.ModState.has_value());
  // The list of active mods is replaced by the captured one, while the data is merged by mod id.
  // The entry of old-mod survives although the mod is gone, so the player can bring it back later
  // without losing its data.
  EXPECT_EQ(loaded.ModState->ActiveMods.size(), 1u);
  EXPECT_EQ(loaded.ModState->ActiveMods[0].Id, "new-mod");
  EXPECT_EQ(loaded.ModState->ModData.at("old-mod").at("k"), "1");
  EXPECT_EQ(loaded.ModState->ModData.at("new-mod").at("k"), "2");

  game.ModState.reset();
  // An envelope with no mods and no data, on top of a game that holds none, counts as nothing to
  // save.
  const auto none = [] { return VuldoModSaveEnvelopeV01{}; };
  EXPECT_EQ(Persistence::Save(game, 0, kWhen, none).find("modState"), std::string::npos);
}

TEST(PersistenceTest, ProductionRefusesUnplayableStates) {
  struct Case {
    const char* name;
    std::function<void(VuldoNewGameStateV01&)> change;
    const char* message;  // null: accepted
  };
  const Case cases[] = {
      {"blank name", [](auto& g) { g.CharacterName = "  "; }, "Production character identity is missing."},
      {"temporary character", [](auto& g) { g.Dungeon.Player.NoncanonicalTemporaryCharacter = true; },
       "Temporary test character leaked into production."},
      {"review loadout", [](auto& g) { g.Dungeon.ReviewOnlyLoadoutEnabled = true; },
       "Review-only loadout leaked into production."},
      {"spell 5 not in the book", [](auto& g) { g.SelectedSpellId = 5; },
       "Selected spell is not present in the authoritative spellbook."},
      {"spell 70", [](auto& g) { g.SelectedSpellId = 70; },
       "Selected spell is not present in the authoritative spellbook."},
      {"custom 130 of two",
       [](auto& g) {
         // Two custom records cover the ids 128 and 129. So 130 is the first id past the end and
         // is refused, while 129 in the next case is the last one accepted.
         g.Rpg.CustomSpellRecordsBase64 = {"", ""};
         g.SelectedSpellId = 130;
       },
       "Selected spell is not present in the authoritative spellbook."},
      {"custom 129 of two",
       [](auto& g) {
         g.Rpg.CustomSpellRecordsBase64 = {"", ""};
         g.SelectedSpellId = 129;
       },
       nullptr},
      {"artifact 141 at 10000",
       [](auto& g) {
         VuldoRpgItemStateV01 ring;
         ring.ArtifactId = 141;
         // For this artifact a condition of 10000 is still allowed; the limit is inclusive, and
         // the next case fails by a single point.
         ring.CurrentCondition = 10000;
         g.Rpg.Items = {ring};
       },
       nullptr},
      {"artifact 141 at 10001",
       [](auto& g) {
         VuldoRpgItemStateV01 ring;
         ring.ArtifactId = 141;
         ring.CurrentCondition = 10001;
         g.Rpg.Items = {ring};
       },
       "Source item condition or magic-quality state is invalid."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new game for each case keeps one change from hiding or causing the result of another.
    auto game = PlayedGame();
    c.change(game);
    if (c.message == nullptr)
      EXPECT_NO_THROW(Persistence::ValidateProduction(game));
    else
      EXPECT_VULDO_ERROR(Persistence::ValidateProduction(game), ErrorKind::InvalidOperation, c.message);
  }
}

}  // namespace
}  // namespace vuldo

/*
 * Pins the starting values of the new-game state, its small transitions and the text form of its
 * universal part. Clock time passes between the universal state and the rest camp by explicit
 * calls, so a caller has to mirror, change and commit in that order. The generation and import
 * tests check that a refused call throws and that accepted values keep their limits. The last test
 * compares written text, so the order and the omission of members are part of what is held fixed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "base/json/serialize.h"
#include "newgame/game_state.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

TEST(GameStateTest, NewGameStandsInTheStartingDungeon) {
  const VuldoNewGameStateV01 game;
  EXPECT_EQ(game.PlayerStableId, "VULDO-PLAYER-NEW-GAME-0001");
  EXPECT_EQ(game.Automap.MapId, "VULDO-MAP-STARTING-DUNGEON-0001");
  EXPECT_EQ(game.Automap.LevelId, "VULDO-MAP-STARTING-DUNGEON-0001:L000");
  EXPECT_EQ(game.Automap.Level, 0);
  EXPECT_EQ(game.Automap.Zoom, 1.0f);
  EXPECT_TRUE(game.Journal.IsEmpty());
  EXPECT_FALSE(game.SelectedSpellId.has_value());
  EXPECT_FALSE(game.Universal.DosLegacy.has_value());
  EXPECT_FALSE(game.Universal.DosImportResume.Pending);
}

// The world clock is copied to the rest camp, the camp adds its hours, and the commit copies the
// result back: 346320 + 8 * 60 = 346800. Neither clock follows the other by itself, so a change to
// the camp's minutes reaches the world only through CommitRestTime.
TEST(GameStateTest, RestTimeMovesBetweenTheTwoClocks) {
  VuldoNewGameStateV01 game;
  game.Universal.WorldMap.WorldMinutes = 346320;
  game.MirrorWorldTimeToRestCamp();
  EXPECT_EQ(game.Dungeon.RestCamp.WorldMinutes, 346320);
  game.Dungeon.RestCamp.WorldMinutes += 8 * 60;
  game.CommitRestTime();
  EXPECT_EQ(game.Universal.WorldMap.WorldMinutes, 346800);
}

TEST(GameStateTest, GenerationsBeginOnlyForNewerGamesAndOwnExactly) {
  VuldoWorldSessionGenerationV03 generation;
  generation.Begin(1, 1);
  generation.Begin(2, 2);
  EXPECT_EQ(generation.WorldInstanceGenerationId, 2);
  EXPECT_EQ(generation.MapInstanceGenerationId, 2);
  // The character number 3 is newer, but game number 2 is already in use, so the call is refused.
  // The check has to come before any assignment: the character generation read afterwards is still
  // 2, not 3.
  EXPECT_VULDO_ERROR(generation.Begin(2, 3), ErrorKind::InvalidOperation,
                     "A fresh world must belong to a newer game and character generation.");
  EXPECT_EQ(generation.CharacterGenerationId, 2);
  EXPECT_TRUE(generation.Owns(2, 2, 2, 2));
  // One number out of four is enough to lose ownership, so work started under an earlier
  // generation can't pass as current.
  EXPECT_FALSE(generation.Owns(2, 2, 2, 1));

  // At the largest 64-bit value there is no next world number. Begin must notice this before it
  // stores the new game number, which is why the session still reads 2 after the throw.
  generation.WorldInstanceGenerationId = std::numeric_limits<std::int64_t>::max();
  EXPECT_VULDO_ERROR(generation.Begin(3, 3), ErrorKind::Overflow, ::testing::_);
  EXPECT_EQ(generation.GameSessionGenerationId, 2);
}

TEST(GameStateTest, ImportResumeValidation) {
  const auto pending = [] {
    VuldoDosImportResumeStateV01 resume;
    resume.Pending = true;
    resume.LocationId = "L";
    resume.MapId = "M";
    // 511 is the highest heading accepted; the case below with 512 is the first one refused.
    resume.FacingHeading512 = 511;
    return resume;
  };
  const auto withReturn = [&] {
    auto resume = pending();
    // The map "M" and the location "L" repeat the values set by pending(), and the level id
    // "OUT:L000" begins with the map id "OUT". A return context that disagrees is refused with an
    // error code of its own.
    resume.ExteriorReturn = VuldoMapReturnContextV01{"M", "OUT", "L", "OUT:L000", "T1", {3, 4}, 0};
    return resume;
  };
  struct Case {
    const char* name;
    std::function<VuldoDosImportResumeStateV01()> make;
    const char* error;  // null: valid
  };
  const Case cases[] = {
      {"not pending, anything goes",
       [] {
         VuldoDosImportResumeStateV01 resume;
         resume.VuldoX = -5;
         return resume;
       },
       nullptr},
      {"facing 511", pending, nullptr},
      {"facing 512",
       [&] {
         auto resume = pending();
         resume.FacingHeading512 = 512;
         return resume;
       },
       "DOS_IMPORT_RESUME_STATE_INVALID"},
      {"blank map",
       [&] {
         auto resume = pending();
         resume.MapId = " ";
         return resume;
       },
       "DOS_IMPORT_RESUME_STATE_INVALID"},
      {"return context", withReturn, nullptr},
      {"return to another map",
       [&] {
         auto resume = withReturn();
         resume.ExteriorReturn->DestinationMapId = "OTHER";
         return resume;
       },
       "DOS_IMPORT_INTERIOR_RETURN_INVALID"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto resume = c.make();
    if (c.error == nullptr)
      EXPECT_NO_THROW(resume.Validate());
    else
      EXPECT_VULDO_ERROR(resume.Validate(), ErrorKind::InvalidData, c.error);
  }

  auto resume = withReturn();
  resume.Complete();
  // Completing drops the pending flag and the way back, but the map that was reached stays
  // readable.
  EXPECT_FALSE(resume.Pending);
  EXPECT_FALSE(resume.ExteriorReturn.has_value());
  EXPECT_EQ(resume.MapId, "M");
}

TEST(GameStateTest, LegacyFileNamesIgnoreCase) {
  VuldoDosLegacyStateV01 legacy;
  legacy.SourceFileSha256["SAVEGAME.00"] = "a";
  // Both spellings reach the same entry, so the second assignment replaces "a" with "b" and the
  // size stays 1.
  legacy.SourceFileSha256["savegame.00"] = "b";
  EXPECT_EQ(legacy.SourceFileSha256.size(), 1u);
}

TEST(GameStateTest, UniversalFormKeepsItsOrderAndSkipsUnsavedState) {
  VuldoPreMapUniversalStateV01 universal;
  const std::string text = json::Write(universal, json::Save);
  // Finds the first place where the quoted key is followed by a colon, so a smaller position means
  // the member was written earlier. A result of npos means the key appears nowhere in the text,
  // nested objects included.
  const auto at = [&](const char* key) { return text.find(std::string("\"") + key + "\":"); };
  EXPECT_LT(at("schemaId"), at("shiftGate"));
  EXPECT_LT(at("dosImportResume"), at("dosLegacy"));
  EXPECT_NE(text.find("\"dosLegacy\": null"), std::string::npos);
  EXPECT_LT(at("questStates"), at("questRuntime"));
  EXPECT_LT(at("questRuntime"), at("cinematicQueue"));
  EXPECT_EQ(at("interactionMode"), std::string::npos);
  EXPECT_EQ(at("theft"), std::string::npos);

  // A null for these three members counts as if it had been left out: the default stays, and the
  // state writes the same text as a fresh one. The world map has no such leniency and its null
  // throws.
  const auto nulls = json::Read<VuldoPreMapUniversalStateV01>(
      R"({"engines":null,"dosImportResume":null,"shiftGate":null})", {.Names = json::KeyCase::Camel});
  EXPECT_EQ(json::Write(nulls, json::Save), text);
  EXPECT_THROW(
      json::Read<VuldoPreMapUniversalStateV01>(R"({"worldMap":null})", {.Names = json::KeyCase::Camel}),
      Error);
}

}  // namespace
}  // namespace vuldo

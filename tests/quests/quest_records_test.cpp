// The quest generator, the quest event's checks and the frozen dialogue tokens.
#include <gtest/gtest.h>

#include <string>

#include "base/error.h"
#include "quests/quest_event.h"
#include "quests/quest_requests.h"
#include "quests/quest_rng.h"

namespace vuldo {
namespace {

// Returns the error's text, or an empty string when the action succeeds, so an expected code of ""
// means that no error may occur. Exceptions of other types are not caught and fail the test.
std::string ErrorOf(const auto& action) {
  try {
    action();
  } catch (const Error& error) {
    return error.what();
  }
  return "";
}

TEST(QuestRng, DrawsTheClassicSequence) {
  VuldoQuestRngV01 rng(1);
  EXPECT_EQ(rng.NextUInt16(), 109);
  // A draw is the upper half of the new state: 7143469 = 109 * 65536 + 45 gives 109, and 0x2652 is
  // 9810. Both steps fit a state multiplied by 7143469 modulo 2^32.
  EXPECT_EQ(rng.State, 7143469u);
  EXPECT_EQ(rng.NextUInt16(), 9810);
  EXPECT_EQ(rng.State, 0x265207E9u);
  EXPECT_EQ(rng.ConsumptionCount, 2u);

  // With nothing added in a step, a state of 0 cannot leave 0, so this seed is accepted but gives
  // no variety.
  VuldoQuestRngV01 zero(0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(zero.NextUInt16(), 0);
  EXPECT_EQ(zero.State, 0u);
}

TEST(QuestRng, RangeDrawFoldsByRemainderAndRefusesAnEmptyRange) {
  VuldoQuestRngV01 rng(1);
  // A range holding one value still uses up a draw. Skipping it would shift every later result of
  // the same seed.
  EXPECT_EQ(rng.NextOriginalRangeExclusive(0, 1), 0);
  EXPECT_EQ(rng.ConsumptionCount, 1u);
  // The second draw is 9810, and 9810 % 14 = 10, so the result is 12.
  EXPECT_EQ(rng.NextOriginalRangeExclusive(2, 16), 2 + 9810 % 14);

  // The range is checked before drawing, so a refused call leaves both the state and the count
  // where they were.
  const std::uint32_t before = rng.State;
  try {
    rng.NextOriginalRangeExclusive(5, 5);
    ADD_FAILURE();
  } catch (const Error& error) {
    EXPECT_EQ(error.Parameter(), "maximumExclusive");
  }
  EXPECT_EQ(rng.State, before);
  EXPECT_EQ(rng.ConsumptionCount, 2u);
  // The counter refuses to pass its 64-bit maximum instead of wrapping to 0.
  EXPECT_THROW(AddQuestRngConsumption(UINT64_MAX, 1), Error);
}

TEST(QuestEvent, ChecksIdentityNumbersAndEachKindsInput) {
  using enum VuldoQuestEventKindV01;
  // Gives an event only its identity and kind, so each case fails on what its kind lacks and not
  // on a missing id.
  const auto event = [](VuldoQuestEventKindV01 kind) {
    VuldoQuestEventV01 e;
    e.EventId = "E";
    e.TransactionId = "T";
    e.Kind = kind;
    return e;
  };
  struct Case {
    VuldoQuestEventV01 Event;
    std::string Code;
  };
  // The negative time is wrong too, which shows that identity is checked before the numbers.
  auto blank = event(PlayerRested);
  blank.EventId = "  ";
  blank.WorldMinutes = -1;
  auto negative = event(PlayerRested);
  negative.DisplayLevel = -1;
  // The roll keeps its default value, which is refused; with 100 and 101 below, this covers both
  // ends of the range.
  auto roll0 = event(RandomEncounterCheck);
  auto roll100 = event(RandomEncounterCheck);
  roll100.IntegerValue = 100;
  auto roll101 = event(RandomEncounterCheck);
  roll101.IntegerValue = 101;
  auto rumor_without_context = event(PlayerRequestedArtifactRumor);
  // The request exists but is left at its defaults, so the check must look inside it and not just
  // at its presence.
  rumor_without_context.ArtifactQuestRequest.emplace();
  auto informant = event(PlayerInteractedWithArtifactInformant);
  // A location id alone does not satisfy the informant check.
  informant.LocationId = "L";
  const Case cases[] = {
      {blank, "QUEST_EVENT_AND_TRANSACTION_IDENTITY_REQUIRED"},
      {negative, "QUEST_EVENT_NUMERIC_STATE_INVALID"},
      {event(PlayerEnteredMap), ""},
      {roll0, "QUEST_RANDOM_ENCOUNTER_ROLL_MUST_BE_1_TO_100"},
      {roll100, ""},
      {roll101, "QUEST_RANDOM_ENCOUNTER_ROLL_MUST_BE_1_TO_100"},
      {event(ArtifactRumorDiscovered), "GENERATED_QUEST_OFFER_REQUIRED"},
      {event(PlayerInteractedWithGeneratedQuestGiver),
       "GENERATED_QUEST_NATURAL_INTERACTION_REQUEST_REQUIRED"},
      {rumor_without_context, "ARTIFACT_RUMOR_NATURAL_CONTEXT_REQUIRED"},
      {informant, "ARTIFACT_INFORMANT_STABLE_LOCATION_REQUIRED"},
      {event(GeneratedQuestStockRefresh), "GENERATED_QUEST_STOCK_REFRESH_CONTEXT_REQUIRED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Code);
    EXPECT_EQ(ErrorOf([&] { c.Event.Validate(); }), c.Code);
  }
}

TEST(QuestEvent, DefaultIdsNameTheKind) {
  // The event id breaks the kind's name into upper-case words, while the transaction id keeps the
  // name as spelled. Its number is the argument plus one, padded to eight digits, so 0 gives
  // 00000001.
  EXPECT_EQ(DefaultQuestEventId(VuldoQuestEventKindV01::PlayerExitedStartingDungeon),
            "EVENT_PLAYER_EXITED_STARTING_DUNGEON");
  EXPECT_EQ(DefaultQuestTransactionId(0, VuldoQuestEventKindV01::RandomEncounterCheck),
            "VULDO-QUEST-TX-00000001-RandomEncounterCheck");
}

TEST(QuestDialogueSnapshot, ResolvesFrozenTokensAndRefusesLeftovers) {
  VuldoQuestDialogueContextSnapshotV01 snapshot;
  snapshot.PlayerFullName = "Aldra Venn";
  snapshot.Values.insert({"%tq", "innkeeper"});
  snapshot.Values.insert({"%fq", "Innkeeper Borl Amsted"});
  snapshot.Values.insert({"%cn", "Town1"});
  // The title held by %tq is cut from the front of %fq regardless of case, leaving "Borl Amsted".
  EXPECT_EQ(snapshot.Resolve("%pcf, see %fq in %cn.", 7), "Aldra, see Borl Amsted in Town1.");
  EXPECT_EQ(snapshot.Resolve("No tokens here.", 0), "No tokens here.");

  // When the name is nothing but the title it is kept, since cutting it would leave a gap in the
  // sentence.
  auto bare_title = snapshot;
  bare_title.Values["%fq"] = "innkeeper";
  EXPECT_EQ(bare_title.Resolve("%fq", 0), "innkeeper");

  // A percent sign that remains after substitution counts as an unresolved token, even when it
  // came from a value.
  auto percent = snapshot;
  percent.Values["%cn"] = "50% off";
  EXPECT_EQ(ErrorOf([&] { percent.Resolve("%cn", 0); }), "UNRESOLVED_RAW_QUEST_DIALOGUE_TOKEN");

  // The gender entry has no matching value. The text contains no token, so the failure shows that
  // Resolve checks the whole snapshot first.
  auto stray_gender = snapshot;
  stray_gender.Genders.insert({"%qf", VuldoCitizenDialogueGenderV01::Female});
  EXPECT_EQ(ErrorOf([&] { stray_gender.Resolve("plain", 0); }), "QUEST_DIALOGUE_CONTEXT_SNAPSHOT_INVALID");

  auto nameless = snapshot;
  nameless.PlayerFullName = " ";
  EXPECT_EQ(ErrorOf([&] { nameless.Validate(); }), "QUEST_DIALOGUE_CONTEXT_SNAPSHOT_INVALID");
}

TEST(QuestDialogueSnapshot, CityTypeNamesEachLocationClass) {
  using enum VuldoWorldLocationClassV02;
  // DungeonOrSpecial has no word of its own kind and reads as "settlement".
  const std::pair<VuldoWorldLocationClassV02, std::string_view> cases[] = {
      {CityState, "city-state"}, {Town, "town"}, {Village, "village"}, {DungeonOrSpecial, "settlement"}};
  for (const auto& [location_class, word] : cases)
    EXPECT_EQ(QuestCityType(location_class), word) << LocationClassName(location_class);
}

}  // namespace
}  // namespace vuldo

/*
 * Follows a character from the questionnaire to a saved game: questions are drawn and scored into
 * a class, a candidate is rolled, bonus points are spent, and the draft is committed, saved and
 * loaded. QuestionnaireDraft() and CommittedGame() take these steps in the order they need, and
 * the tests step in between them. The draft's session random stream links the steps, because
 * Commit refuses a draft whose stream has moved since the roll. Fixed seeds make the runs
 * repeatable. The last tests check the starting kits and the rules they must meet.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "newgame/character_creation.h"
#include "newgame/loadout.h"
#include "newgame/persistence.h"
#include "newgame/portrait.h"
#include "newgame/questionnaire.h"
#include "rules/rpg/recovery_runtime.h"
#include "rules/rpg/rule_math.h"
#include "support/error_matchers.h"
#include "support/newgame/loadout_builder.h"
#include "support/rules/rule_registry_builder.h"

namespace vuldo {
namespace {

namespace Creation = VuldoCharacterCreationRuntimeV01;
namespace Questionnaire = VuldoQuestionnaireRuntimeV01;
using S = VuldoGameStartScreenV01;

const VuldoGlobalRpgRegistryV01& Rules() { return testing::TestRuleRegistry(); }

// Forty questions; answer a scores valor, b learning and c compassion.
std::vector<VuldoQuestionV01> Corpus() {
  std::vector<VuldoQuestionV01> corpus;
  // Counting down puts question 40 at index 0 and question 37 at index 3, so a message that
  // reported the index in place of the original number would be caught.
  for (int n = 40; n >= 1; --n)
    corpus.push_back(
        {n, "Question " + std::to_string(n), {{'a', 'v', "Fight"}, {'b', 'l', "Read"}, {'c', 'c', "Help"}}});
  return corpus;
}

// A row holds the class id, the counts for valor, compassion and learning, and the fallback mark.
// Ten valor answers match class 12. Five valor and five compassion answers match no primary row
// and so reach class 7.
const std::vector<VuldoQuestionnaireClassVectorV01> kClassRows = {
    {12, 10, 0, 0, false}, {3, 0, 10, 0, false},
    {5, 0, 10, 0, false},                        // a later primary row with the same counts never wins
    {7, 5, 5, 0, true},    {9, 0, 10, 0, true},  // a fallback row never beats a primary one
};

TEST(QuestionnaireTest, SelectionNeedsTheExactCorpusAndDrawsTenDistinct) {
  auto broken = Corpus();
  broken[0].OriginalNumber = 39;  // 40 is missing, 39 twice
  VuldoRpgRngV01 rng(5);
  EXPECT_VULDO_ERROR(Questionnaire::SelectQuestions(broken, rng), ErrorKind::InvalidOperation,
                     "Original questionnaire selection requires the exact 40-question corpus.");
  // The corpus is checked before the first draw, so a refused call leaves the caller's stream
  // where it was.
  EXPECT_EQ(rng.ConsumptionCount, 0u);

  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    VuldoRpgRngV01 first(seed), second(seed);
    const auto a = Questionnaire::SelectQuestions(Corpus(), first);
    ASSERT_EQ(a.size(), 10u);
    std::set<int> numbers;
    for (const auto& q : a) numbers.insert(q.OriginalNumber);
    EXPECT_EQ(numbers.size(), 10u);
    // A number that was already drawn costs another draw, so ten is the least a selection can
    // spend and not the exact cost.
    EXPECT_GE(first.ConsumptionCount, 10u);
    EXPECT_EQ(Questionnaire::SelectQuestions(Corpus(), second), a);
  }
  // Some seed among these repeats a number and so spends more than ten draws.
  bool repeated = false;
  for (std::uint32_t seed = 1; seed <= 20 && !repeated; ++seed) {
    VuldoRpgRngV01 rng(seed);
    Questionnaire::SelectQuestions(Corpus(), rng);
    repeated = rng.ConsumptionCount > 10;
  }
  EXPECT_TRUE(repeated);
}

TEST(QuestionnaireTest, ScoreCountsPerPositionAndPrefersPrimaryRows) {
  auto questions = Corpus();
  // Keeps questions 40 down to 31, since a run takes exactly ten and Score needs one answer for
  // each.
  questions.resize(10);
  const std::vector<char> valor(10, 'a');
  EXPECT_EQ(Questionnaire::Score(questions, valor, kClassRows), (VuldoQuestionnaireScoreV01{10, 0, 0, 12}));
  const std::vector<char> caring(10, 'c');
  EXPECT_EQ(Questionnaire::Score(questions, caring, kClassRows).ClassId, 3);
  std::vector<char> mixed{'a', 'a', 'a', 'a', 'a', 'c', 'c', 'c', 'c', 'c'};
  EXPECT_EQ(Questionnaire::Score(questions, mixed, kClassRows), (VuldoQuestionnaireScoreV01{5, 5, 0, 7}));

  // The letter at a position is looked up in that position's question: its classic number is in the message.
  std::vector<char> upper = valor;
  // Answer letters are matched with their case, so A finds nothing where a would. Index 3 is
  // question 37 in the descending corpus.
  upper[3] = 'A';
  EXPECT_VULDO_ERROR(Questionnaire::Score(questions, upper, kClassRows), ErrorKind::InvalidOperation,
                     "Question 37 has no selected answer.");
  EXPECT_VULDO_ERROR(Questionnaire::Score(questions, std::vector<char>(9, 'a'), kClassRows),
                     ErrorKind::InvalidOperation, "Original questionnaire runs require exactly ten answers.");
  // Ten learning answers give a count that no row holds, neither a primary nor a fallback one. The
  // score then fails and does not settle for the nearest class.
  const std::vector<char> learned(10, 'b');
  EXPECT_VULDO_ERROR(Questionnaire::Score(questions, learned, kClassRows), ErrorKind::InvalidOperation,
                     "Questionnaire score has no source-backed class mapping.");
  // The valor answers pick answer 0 of question index 2, so the unknown category is reached.
  // Broken question data is reported as InvalidData, unlike a wrong answer from the caller.
  questions[2].Answers[0].Category = 'x';
  EXPECT_VULDO_ERROR(Questionnaire::Score(questions, valor, kClassRows), ErrorKind::InvalidData,
                     "Questionnaire answer has an unknown score category.");
}

TEST(CharacterCreationTest, NamesCountTrimmedUtf16UnitsAndAllowLettersDigitsSpaces) {
  struct Case {
    std::string name;
    bool valid;
    const char* message;
  };
  // The table below keeps bare pointers into these strings, so they have to outlive it and stay
  // unchanged.
  const std::string length = "Name must contain 1 to 25 characters.";
  const std::string characters = "Name may contain only letters, digits and spaces.";
  // Lengths are tested on both sides of the limit, with 25 accepted and 26 refused. Blanks around
  // a name are trimmed before counting, so four spaces fail as too short. A trailing tab, in
  // contrast, is reported as a forbidden character.
  const Case cases[] = {
      {"  Ann  ", true, ""},
      {std::string(25, 'x'), true, ""},
      {std::string(26, 'x'), false, length.c_str()},
      {"    ", false, length.c_str()},
      {"Ann-Marie", false, characters.c_str()},
      {"Ann\t", false, characters.c_str()},
      {"Émile Ørsted 2", true, ""},
      {"Ωμέγα", true, ""},
      // Twenty-five two-byte letters are twenty-five units.
      {[] {
         std::string s;
         for (int i = 0; i < 25; ++i) s += "é";
         return s;
       }(),
       true, ""},
      // A letter outside the basic plane is two units, neither of them a letter.
      {"A\U00010400", false, characters.c_str()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts with old text because a valid name must also clear the message and not just return
    // true.
    std::string message = "stale";
    EXPECT_EQ(Creation::ValidateName(c.name, message), c.valid);
    EXPECT_EQ(message, c.message);
  }
}

TEST(CharacterCreationTest, PortraitIds) {
  EXPECT_EQ(Creation::PortraitId(7, true, 9), "VULDO-PORTRAIT-R07-F-09-V01");
  EXPECT_EQ(Creation::PortraitId(0, false, 0), "VULDO-PORTRAIT-R00-M-00-V01");
  // Each pair breaks a single bound: races run from 0 to 7 and indexes from 0 to 9.
  for (const auto& [race, index] : {std::pair{8, 0}, std::pair{0, 10}, std::pair{0, -1}, std::pair{-1, 0}})
    EXPECT_VULDO_ERROR(Creation::PortraitId(race, false, index), ErrorKind::ArgumentOutOfRange,
                       "Portrait identity is outside the source-backed race/sex table.");
}

TEST(CharacterCreationTest, ThePortraitIndexIsTheSecondToLastPart) {
  const struct {
    const char* Id;
    // Reading an id never fails here, unlike building one with PortraitId: 12 is cut to 9, and a
    // part that is empty, absent or not a number gives 0.
    int Index;
  } cases[] = {{"VULDO-PORTRAIT-R03-F-07-V01", 7},
               {"VULDO-PORTRAIT-R03-F-12-V01", 9},
               {"5-V01", 5},
               {"VULDO", 0},
               {"VULDO-PORTRAIT-R03-F-face-V01", 0},
               {"VULDO--V01", 0},
               {"", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Id);
    EXPECT_EQ(Creation::PortraitIndex(c.Id), c.Index);
  }
}

TEST(CharacterCreationTest, AdvanceAndBackFollowTheFlow) {
  auto draft = Creation::New(11u);
  EXPECT_EQ(draft.Choice.GenerationSeed, 11u);
  EXPECT_TRUE(Creation::Advance(draft));
  EXPECT_EQ(draft.Screen, S::ClassConfirmation);
  // The first screen could be left without a choice, but this one needs a class and keeps the
  // draft where it is.
  EXPECT_FALSE(Creation::Advance(draft));  // no class yet
  EXPECT_EQ(draft.ValidationMessages,
            (std::vector<std::string>{"Complete the current selection before continuing."}));
  draft.Screen = S::DirectClass;
  EXPECT_FALSE(Creation::Advance(draft));
  // Two refusals in a row still leave one message, so the list is replaced on each attempt and
  // does not grow.
  EXPECT_EQ(draft.ValidationMessages.size(), 1u);

  draft.Choice.ClassId = 4;
  draft.Screen = S::ClassConfirmation;
  EXPECT_TRUE(Creation::Advance(draft));
  EXPECT_EQ(draft.Screen, S::Name);
  draft.Choice.Name = "Bad-Name";
  EXPECT_FALSE(Creation::Advance(draft));
  EXPECT_EQ(draft.ValidationMessages[0], "Complete the current selection before continuing.");

  // Going back withdraws a confirmation, as the choices behind it may change. The player has to
  // confirm again before a commit.
  draft.Confirmed = true;
  EXPECT_TRUE(Creation::Back(draft));
  EXPECT_EQ(draft.Screen, S::ClassConfirmation);
  EXPECT_FALSE(draft.Confirmed);
  for (const S screen : {S::RaceProvinceInformation, S::Portrait}) {
    draft.Screen = screen;
    EXPECT_FALSE(Creation::Back(draft));
  }
  // Advance does not lead out of the confirmation screen, whose way forward is Commit.
  draft.Screen = S::Confirmation;
  EXPECT_FALSE(Creation::Advance(draft));
  EXPECT_EQ(draft.Screen, S::Confirmation);
}

// A draft through the questionnaire: ten valor answers give class 12.
VuldoCharacterCreationDraftV01 QuestionnaireDraft(std::uint32_t seed, std::int32_t race = 2) {
  auto draft = Creation::New(seed);
  // The questions come from a generator of their own with the same seed. The session stream is not
  // touched by them and stands at zero draws when the candidate is rolled.
  VuldoRpgRngV01 questionRng(draft.Choice.GenerationSeed);
  const auto asked = Questionnaire::SelectQuestions(Corpus(), questionRng);
  draft.Choice.ClassId = Questionnaire::Score(asked, std::vector<char>(10, 'a'), kClassRows).ClassId;
  // The blanks are deliberate: the committed game must carry the trimmed name.
  draft.Choice.Name = " Ilsa Vorn ";
  draft.Choice.RaceId = race;
  draft.Choice.SexVariant = true;
  // Has to agree with the race and sex set above, since GenerateCandidate compares them and
  // refuses the draft otherwise.
  draft.Choice.PortraitId = Creation::PortraitId(race, true, 0);
  return draft;
}

std::uint32_t SeedWithPool(std::int32_t at_least) {
  // Returns the first seed that fits, and nothing but a hit ends the loop. The argument must
  // therefore be a pool that the roll can give; the tests ask for 3, 5 and 8.
  for (std::uint32_t seed = 1;; ++seed) {
    auto draft = QuestionnaireDraft(seed);
    Creation::GenerateCandidate(Rules(), draft);
    if (draft.AttributePool >= at_least) return seed;
  }
}

// The first attribute below 100 percent.
std::string Raisable(const VuldoGlobalRpgStateV01& state) {
  // The bound is 90, so at least ten points fit before the attribute reaches 100. If none
  // qualifies, the empty name is returned, which callers have to expect.
  for (const auto& [name, encoded] : state.AttributesEncoded)
    if (VuldoGlobalRpgMathV01::EncodedToPercentUnsigned(encoded) <= 90) return name;
  return {};
}

int Percent(const VuldoGlobalRpgStateV01& state, const std::string& name) {
  return VuldoGlobalRpgMathV01::EncodedToPercentUnsigned(state.AttributesEncoded.at(name));
}

TEST(CharacterCreationTest, CandidateRollChecksIdentityAndIsRepeatable) {
  auto draft = QuestionnaireDraft(3);
  // The draft has the female variant of race 2, and this is the male portrait of the same race, so
  // race and index agree and the sex alone is wrong.
  draft.Choice.PortraitId = Creation::PortraitId(2, false, 0);
  EXPECT_VULDO_ERROR(Creation::GenerateCandidate(Rules(), draft), ErrorKind::InvalidOperation,
                     "Portrait identity does not match the selected race and sex table.");
  // The portrait is still wrong, but the error is now about the name, so the name is checked
  // first. Both refusals come before any draw, as the count of 0 confirms.
  draft.Choice.Name = "";
  EXPECT_VULDO_ERROR(Creation::GenerateCandidate(Rules(), draft), ErrorKind::InvalidOperation,
                     "Name must contain 1 to 25 characters.");
  EXPECT_EQ(draft.SessionRng->ConsumptionCount, 0u);

  auto a = QuestionnaireDraft(3), b = QuestionnaireDraft(3);
  const auto first = Creation::GenerateCandidate(Rules(), a);
  EXPECT_EQ(first, Creation::GenerateCandidate(Rules(), b));
  EXPECT_EQ(a.AttributePool, b.AttributePool);
  EXPECT_GE(a.AttributePool, 0);
  EXPECT_LE(a.AttributePool, 25);
  EXPECT_EQ(first.Health, first.Derived.MaximumHealth);
  // The candidate records the state in which the roll left the session stream. Commit compares the
  // two later.
  EXPECT_EQ(first.RngState, a.SessionRng->State);
  const auto reroll = Creation::GenerateCandidate(Rules(), a);
  EXPECT_NE(reroll.RngState, first.RngState);
  // A reroll goes on along the same stream and does not start over. A roll that took n draws is
  // followed by another n, which makes the count 2n and the state a new one.
  EXPECT_EQ(reroll.RngConsumptionCount, 2 * first.RngConsumptionCount);
}

TEST(CharacterCreationTest, AllocationSpendsAndRefundsBetweenRollAndHundred) {
  auto draft = QuestionnaireDraft(SeedWithPool(3));
  Creation::GenerateCandidate(Rules(), draft);
  // The seed only promises at least 3, so the pool is set to exactly 3. That makes 4 points one
  // too many and 3 points the whole pool.
  draft.AttributePool = 3;
  // A copy, because Allocate changes the candidate in place and the rolled values are the
  // reference for the checks below.
  const auto rolled = *draft.CandidateRpgState;
  const std::string name = Raisable(rolled);
  ASSERT_FALSE(name.empty());
  const int start = Percent(rolled, name);

  EXPECT_FALSE(Creation::Allocate(Rules(), draft, name, 4));
  EXPECT_FALSE(Creation::Allocate(Rules(), draft, name, -1));  // below the roll
  EXPECT_FALSE(Creation::Allocate(Rules(), draft, "Charm", 1));
  EXPECT_FALSE(Creation::Allocate(Rules(), draft, name, 0));
  // An amount above the pool, a value below the roll, an unknown attribute and a zero amount are
  // all refused without leaving a trace in the candidate.
  EXPECT_EQ(*draft.CandidateRpgState, rolled);
  EXPECT_TRUE(Creation::Allocate(Rules(), draft, name, 3));
  EXPECT_EQ(draft.AttributePool, 0);
  EXPECT_EQ(Percent(*draft.CandidateRpgState, name), start + 3);
  // Points already spent can be taken back. From start + 3, two go back to the pool, which then
  // holds 2, and the attribute stands at start + 1.
  EXPECT_TRUE(Creation::Allocate(Rules(), draft, name, -2));
  EXPECT_EQ(draft.AttributePool, 2);
  EXPECT_EQ(Percent(*draft.CandidateRpgState, name), start + 1);
  // The candidate's recorded stream and the session stream stay where the roll left them.
  EXPECT_EQ(draft.CandidateRpgState->RngState, rolled.RngState);
  EXPECT_EQ(draft.SessionRng->ConsumptionCount, rolled.RngConsumptionCount);

  // Bringing the last attribute below 100 up gives the rest of the pool away.
  auto full = QuestionnaireDraft(SeedWithPool(3));
  Creation::GenerateCandidate(Rules(), full);
  auto& attributes = full.CandidateRpgState->AttributesEncoded;
  for (auto& [attribute, encoded] : attributes) encoded = 255;  // 100 percent
  const std::string last = attributes.begin()->first;
  attributes.begin()->second = 253;  // 99 percent
  // The recovery ceilings are raised along with the attributes, so the hand-made candidate does
  // not hold attributes above their ceilings.
  full.CandidateRpgState->AttributeRecoveryCeilingsEncoded = attributes;
  full.AttributePool = 3;
  // One point brings the attribute from 99 to 100. Two points of the 3 remain, but no attribute
  // can take them, so the pool drops to 0.
  EXPECT_TRUE(Creation::Allocate(Rules(), full, last, 1));
  EXPECT_EQ(full.AttributePool, 0);
}

// The maximum health is the roll's: a point to any attribute leaves it, while what follows from the attribute
// (here the fatigue from Strength and Endurance) is derived again.
TEST(CharacterCreationTest, BonusPointsKeepTheRolledMaximumHealth) {
  for (const std::uint32_t seed : {SeedWithPool(8), 11u, 12u, 13u}) {
    SCOPED_TRACE(seed);
    auto draft = QuestionnaireDraft(seed);
    Creation::GenerateCandidate(Rules(), draft);
    // Enough for five points in each of eight attributes, whatever the roll gave, so the pool does
    // not stop the loop early.
    draft.AttributePool = 8 * 5;
    const VuldoGlobalRpgStateV01 rolled = *draft.CandidateRpgState;
    for (const std::string& attribute : Rules().Attributes) {
      SCOPED_TRACE(attribute);
      // Five more points would pass 100 and be refused, which says nothing about health. The
      // attribute is left out.
      if (Percent(*draft.CandidateRpgState, attribute) > 95) continue;
      ASSERT_TRUE(Creation::Allocate(Rules(), draft, attribute, 5));
      EXPECT_EQ(draft.CandidateRpgState->Derived.MaximumHealth, rolled.Derived.MaximumHealth);
      EXPECT_EQ(draft.CandidateRpgState->Health, rolled.Derived.MaximumHealth);
    }
    // The loop raised Strength only if it stood at 95 or lower. Without that raise there would be
    // no reason for the fatigue to grow.
    if (Percent(rolled, "Strength") <= 95) {
      EXPECT_GT(draft.CandidateRpgState->Derived.MaximumFatigueStored, rolled.Derived.MaximumFatigueStored);
    }
  }
}

VuldoNewGameStateV01 CommittedGame(std::uint32_t seed, bool spend_points = true) {
  auto draft = QuestionnaireDraft(seed);
  Creation::GenerateCandidate(Rules(), draft);
  if (spend_points) {
    const std::string name = Raisable(*draft.CandidateRpgState);
    // Spends one point at a time until the pool is empty or the attribute can take no more. Points
    // left after that are dropped by the line that sets the pool to 0.
    while (draft.AttributePool > 0 && Creation::Allocate(Rules(), draft, name, 1)) {
    }
  }
  draft.AttributePool = 0;
  draft.Confirmed = true;
  return VuldoNewGameLoadoutResolverV01::Commit(draft, testing::TestLoadoutRegistry(Rules()), {});
}

TEST(NewGameTest, CommittedGameStartsInTheDungeonWithItsKit) {
  // A fixed time, because it goes into the saved text and a clock reading would spoil the
  // comparison of two saves.
  const DateTimeOffset when{638500000000000000, 0};
  for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE(seed);
    auto game = CommittedGame(seed);
    EXPECT_EQ(game.CharacterName, "Ilsa Vorn");
    EXPECT_EQ(game.Rpg.ClassId, 12);
    EXPECT_EQ(game.Rpg.Experience, 700u);
    EXPECT_GE(game.Rpg.Gold, 50u);
    EXPECT_LE(game.Rpg.Gold, 199u);
    ASSERT_EQ(game.Dungeon.Player.Inventory.size(), 1u);
    // Follows from class 12: StartingWeaponType gives type 3 for classes 12 to 17, and
    // StartingWeaponCondition gives 600 for type 3.
    EXPECT_EQ(game.Dungeon.Player.Inventory[0].ItemId, "VULDO-ITEM-WEAPON-03-BROADSWORD");
    EXPECT_EQ(game.Dungeon.Player.Inventory[0].Condition, std::optional<std::int32_t>(600));
    // The kit's weapon is in the hand, not in the pack.
    EXPECT_EQ(game.Dungeon.Player.EquippedWeaponId, "VULDO-ITEM-WEAPON-03-BROADSWORD");
    ASSERT_EQ(game.Rpg.Items.size(), 1u);
    EXPECT_TRUE(game.Rpg.Items[0].Equipped);
    EXPECT_EQ(game.Universal.FirstPerson.Family, VuldoFirstPersonFamilyV01::Sword);
    EXPECT_EQ(game.Automap.MapId, "VULDO-MAP-STARTING-DUNGEON-0001");
    // The world map and the rest camp keep separate clocks, and both must start at the same
    // minute.
    EXPECT_EQ(game.Universal.WorldMap.WorldMinutes, 346320);
    EXPECT_EQ(game.Dungeon.RestCamp.WorldMinutes, 346320);
    EXPECT_TRUE(game.Universal.ShiftGate.DestinationPreselected);
    EXPECT_TRUE(game.Universal.WorldMap.WeatherInitialized);
    EXPECT_EQ(game.Dungeon.Player.ProfileId, "VULDO_GAME_START_PLAYER_PROFILE_V01");
    // The item runtime takes over the stream where the character left it, so later item draws
    // continue from there.
    EXPECT_EQ(game.Dungeon.ItemRuntime.RngState, game.Rpg.RngState);

    // The same seed and choices give the same save, byte for byte, and it loads.
    auto again = CommittedGame(seed);
    const std::string text = VuldoGameStartPersistenceV01::Save(game, 0, when);
    // Compared with == inside EXPECT_TRUE so that a failure does not print two whole saves.
    EXPECT_TRUE(text == VuldoGameStartPersistenceV01::Save(again, 0, when));
    const auto loaded = VuldoGameStartPersistenceV01::Load(text);
    EXPECT_EQ(loaded.Rpg, game.Rpg);
    // Loot seeds are full 64-bit numbers.
    ASSERT_FALSE(loaded.Dungeon.ItemRuntime.Containers.empty());
    // Above 2 to the power of 53 a double can no longer hold every whole number. A save that
    // passed the seed through one could change it, which the comparison after loading would show.
    EXPECT_GT(game.Dungeon.ItemRuntime.Containers[0].LootSeed, std::uint64_t{1} << 53);
    EXPECT_EQ(loaded.Dungeon.ItemRuntime.Containers[0].LootSeed,
              game.Dungeon.ItemRuntime.Containers[0].LootSeed);
  }
}

// The creation sheet shows the purse before the commit draws it: the same gold, and the peek moves nothing,
// or the commit would refuse the draft as diverged.
TEST(NewGameTest, TheGoldShownBeforeTheCommitIsTheGoldItGives) {
  std::set<std::uint32_t> purses;
  for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE(seed);
    auto draft = QuestionnaireDraft(seed);
    Creation::GenerateCandidate(Rules(), draft);
    // Asked before any points are spent and again afterwards, so the amount must depend on neither
    // the spending nor the earlier call.
    const std::uint32_t shown = VuldoNewGameLoadoutResolverV01::StartingGold(draft);
    const std::string name = Raisable(*draft.CandidateRpgState);
    while (draft.AttributePool > 0 && Creation::Allocate(Rules(), draft, name, 1)) {
    }
    EXPECT_EQ(VuldoNewGameLoadoutResolverV01::StartingGold(draft), shown);
    draft.AttributePool = 0;
    draft.Confirmed = true;
    const auto game =
        VuldoNewGameLoadoutResolverV01::Commit(draft, testing::TestLoadoutRegistry(Rules()), {});
    EXPECT_EQ(game.Rpg.Gold, shown);
    purses.insert(shown);
  }
  // At least two of the five seeds must differ. A fixed purse would pass the other checks.
  EXPECT_GT(purses.size(), 1u);
}

TEST(NewGameTest, PlayedGameSavesLoadsAndSavesToTheSameText) {
  const DateTimeOffset when{638500000000000000, 60};
  auto game = CommittedGame(8);
  // A new game leaves many collections empty, so these entries give the save a journal, a quest,
  // an item, a revealed cell and a note to carry. The accented text also tests the encoding.
  game.Journal.Entries.push_back(
      {"J1", VuldoJournalStatusV01::Completed, "Délivré à Castrel", 346400, {"Q1"}});
  game.Universal.Engines.QuestStates["Q1"] = "COMPLETED";
  game.QuestRuntime().QuestItems["ITEM-1"] = {"ITEM-1", "Q1", "", true, false};
  game.Automap.RevealedCellIds.insert("VULDO-MAP-STARTING-DUNGEON-0001:L000:4:4");
  game.Automap.VisitSequence = 1;
  game.Automap.RecentVisitedLevels.push_back(
      {VuldoStartingDungeonMapId, "VULDO-MAP-STARTING-DUNGEON-0001:L000", 1});
  game.Universal.AutomapAnnotations.push_back({"N1", VuldoStartingDungeonMapId, 0, {4, 4}, "Lever"});
  const std::string first = VuldoGameStartPersistenceV01::Save(game, 3600, when);
  auto loaded = VuldoGameStartPersistenceV01::Load(first);
  EXPECT_EQ(loaded.Rpg.Items.size(), 1u);
  // Both saves get the same 3600 and the same time, so a difference can come only from what
  // loading lost or changed.
  EXPECT_TRUE(VuldoGameStartPersistenceV01::Save(loaded, 3600, when) == first);
}

TEST(NewGameTest, RaisedAttributesSurviveANightsRest) {
  auto game = CommittedGame(SeedWithPool(5));
  const auto raised = game.Rpg.AttributesEncoded;
  // Eight separate hours, as recovery advances step by step. Were it to pull attributes back to
  // the rolled values, the spent points would be gone by morning.
  for (int hour = 0; hour < 8; ++hour) VuldoRecoveryRuntimeV01::Advance(Rules(), game.Rpg, 1, 0);
  EXPECT_EQ(game.Rpg.AttributesEncoded, raised);
}

TEST(NewGameTest, CommitRefusesDraftsThatAreNotReady) {
  const auto loadouts = testing::TestLoadoutRegistry(Rules());
  auto draft = QuestionnaireDraft(4);
  Creation::GenerateCandidate(Rules(), draft);
  draft.AttributePool = 0;
  // The pool is empty and the candidate is rolled, so the missing confirmation alone holds this
  // draft back.
  EXPECT_VULDO_ERROR(VuldoNewGameLoadoutResolverV01::Commit(draft, loadouts, {}), ErrorKind::InvalidOperation,
                     "Character creation is not ready to commit.");
  draft.Confirmed = true;
  // One draw outside the creation steps is enough to move the session stream off the state
  // recorded in the candidate.
  draft.SessionRng->NextUInt16();
  EXPECT_VULDO_ERROR(VuldoNewGameLoadoutResolverV01::Commit(draft, loadouts, {}), ErrorKind::InvalidOperation,
                     "Character creation candidate and canonical session RNG diverged before commit.");
  Creation::GenerateCandidate(Rules(), draft);  // a reroll records the stream anew
  // The reroll brings a new pool, which has to be emptied again. The confirmation stays set and is
  // not repeated.
  draft.AttributePool = 0;
  EXPECT_NO_THROW(VuldoNewGameLoadoutResolverV01::Commit(draft, loadouts, {}));
  // The first commit marked the draft itself, so it cannot produce a second game. Back and
  // Allocate refuse it from then on as well.
  EXPECT_VULDO_ERROR(VuldoNewGameLoadoutResolverV01::Commit(draft, loadouts, {}), ErrorKind::InvalidOperation,
                     "Character creation was already committed.");
  EXPECT_FALSE(Creation::Back(draft));
  EXPECT_FALSE(Creation::Allocate(Rules(), draft, "Strength", 1));
}

TEST(NewGameTest, SpellCastersStartWithTheirTwoSpells) {
  for (const auto& klass : Rules().Classes) {
    SCOPED_TRACE(klass.OriginalId);
    auto draft = QuestionnaireDraft(6);
    // Replaces the class from the questionnaire and has to happen before the roll, because the
    // candidate is generated for the chosen class.
    draft.Choice.ClassId = klass.OriginalId;
    Creation::GenerateCandidate(Rules(), draft);
    draft.AttributePool = 0;
    draft.Confirmed = true;
    const auto game =
        VuldoNewGameLoadoutResolverV01::Commit(draft, testing::TestLoadoutRegistry(Rules()), {});
    if (klass.SpellCapable) {
      EXPECT_EQ(game.Rpg.Spellbook, (std::deque<std::uint8_t>{61, 62}));
      // The first spell of the book becomes the selected one; a class without spells has no
      // selection at all.
      EXPECT_EQ(game.SelectedSpellId, std::optional<std::uint8_t>(61));
    } else {
      EXPECT_TRUE(game.Rpg.Spellbook.empty());
      EXPECT_FALSE(game.SelectedSpellId.has_value());
    }
  }
}

TEST(LoadoutTest, WeaponBandsAndConditions) {
  namespace Authority = VuldoStartingLoadoutAuthorityV01;
  // The pairs are the first and last class of three bands of six, so a limit shifted by one class
  // shows up.
  const std::pair<int, int> bands[] = {{0, 1}, {5, 1}, {6, 2}, {11, 2}, {12, 3}, {17, 3}};
  for (const auto& [klass, type] : bands) EXPECT_EQ(Authority::StartingWeaponType(klass), type) << klass;
  EXPECT_EQ(Authority::StartingWeaponCondition(1), 50);
  EXPECT_EQ(Authority::StartingWeaponCondition(2), 300);
  EXPECT_EQ(Authority::StartingWeaponCondition(3), 600);
  EXPECT_VULDO_ERROR(Authority::StartingWeaponCondition(4), ErrorKind::InvalidOperation,
                     "Unsupported original starting weapon type.");
}

TEST(LoadoutTest, ValidationRefusesKitsThatBreakTheClassicRules) {
  const auto good = testing::TestLoadoutRegistry(Rules());
  ASSERT_EQ(good.Records.size(), Rules().Races.size() * Rules().Classes.size());
  good.Validate(Rules(), true);
  // Finds the first record whose class does or does not cast, so the spell cases do not depend on
  // the order of the registry. It falls back to index 0 if there is no such class.
  const auto casterIndex = [&](bool casts) {
    for (std::size_t i = 0; i < good.Records.size(); ++i)
      if (Rules().Class(good.Records[i].ClassId).SpellCapable == casts) return i;
    return std::size_t{0};
  };
  // The change edits a fresh copy of the good registry, so each row shows one broken rule and the
  // rows do not affect each other.
  struct Case {
    const char* name;
    std::function<void(VuldoStartingLoadoutRegistryV01&)> change;
    std::string message;
  };
  const std::string band = "Starting weapon does not match the accepted original class-band rule.";
  const std::string spells = "Starting spells do not match the frozen class capability and IDs 61/62.";
  // Several breaches share a message: an equipped weapon, a wrong type and a second weapon are all
  // reported as band errors. The kit must list its weapon as not equipped, and the commit is what
  // puts it in the hand. Spells must be 61 and then 62 for a caster, so the reversed pair is
  // refused too.
  const Case cases[] = {
      {"blank vector id", [](auto& r) { r.Records[3].VectorId = " "; },
       "Starting loadout registry has an invalid record."},
      {"no quantity", [](auto& r) { r.Records[3].Items[0].Quantity = 0; },
       "Starting loadout registry has an invalid record."},
      {"duplicate", [](auto& r) { r.Records[4].ClassId = r.Records[3].ClassId; },
       "Starting loadout registry contains duplicate identity vectors."},
      {"unknown race", [](auto& r) { r.Records[0].RaceId = 99; },
       "Starting loadout references an unknown race/class identity."},
      {"spell 64", [](auto& r) { r.Records[0].SpellIds.push_back(64); },
       "Starting loadout references an unknown spell."},
      {"quality", [](auto& r) { r.Records[0].Items[0].ExplicitQualityId = 1; },
       "Random/explicit magic quality is forbidden in production starting loadouts."},
      {"equipped weapon", [](auto& r) { r.Records[0].Items[0].Equipped = true; }, band},
      {"wrong band", [](auto& r) { r.Records[0].Items[0].OriginalTypeId = 3; }, band},
      {"two weapons", [](auto& r) { r.Records[0].Items.push_back(r.Records[0].Items[0]); }, band},
      {"caster spells reversed",
       [&](auto& r) {
         r.Records[casterIndex(true)].SpellIds = {62, 61};
       },
       spells},
      {"non-caster with spells",
       [&](auto& r) {
         r.Records[casterIndex(false)].SpellIds = {61, 62};
       },
       spells},
      {"gold", [](auto& r) { r.Records[0].GoldMaximumExclusive = 201; },
       "Starting resources do not match the accepted original initialization contract."},
      {"coverage", [](auto& r) { r.Records.pop_back(); },
       fmt::format("Starting loadout coverage is {}/{} race/class families.", good.Records.size() - 1,
                   good.Records.size())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto registry = good;
    c.change(registry);
    EXPECT_VULDO_ERROR(registry.Validate(Rules(), true), ErrorKind::InvalidData, c.message);
  }
  // The same registry that fails the coverage case passes with false, so gaps are an error only
  // when full coverage is asked for.
  auto partial = good;
  partial.Records.pop_back();
  EXPECT_NO_THROW(partial.Validate(Rules(), false));
  // Asking for a pair without a record is an error that names the race and class; no substitute
  // kit is given.
  EXPECT_VULDO_ERROR(good.Resolve(9, 0), ErrorKind::InvalidOperation,
                     "No authoritative starting loadout exists for race 9, class 0.");
  EXPECT_VULDO_ERROR(VuldoStartingLoadoutRegistryV01::Read("null"), ErrorKind::InvalidData,
                     "Loadout registry is empty.");
}

}  // namespace
}  // namespace vuldo

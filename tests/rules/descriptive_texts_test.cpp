/*
 * Follows descriptive texts from registry JSON to what a player sees on a cell. A Registry is
 * filled either whole by Load or map by map through a callback, and answers lookups by map, level
 * and cell. The runtime functions combine those answers with a memory of consumed event ids, which
 * decides whether a once-only text or a riddle is still due. The builders below make valid entries
 * that all lie on the same cell, so a case changes only the field it is about.
 */
#include "rules/play/descriptive_texts.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "base/json/serialize.h"
#include "base/memory/lasting_records.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using Registry = VuldoDescriptiveTextRegistryV01;
namespace runtime = VuldoDescriptiveTextRuntimeV01;

// The anchor, source name and 64-character hash are filled in because an entry is checked for more
// than its text; a short hash, for one, makes it invalid.
VuldoDescriptiveTextEntryV01 Plain(std::string event_id, std::string map_id = "MAP-A",
                                   std::int32_t priority = 0) {
  VuldoDescriptiveTextEntryV01 entry;
  entry.EventId = std::move(event_id);
  entry.MapId = std::move(map_id);
  entry.LevelId = "L000";
  entry.X = 3;
  entry.Y = 4;
  entry.SourceAnchorId = "ANCHOR";
  entry.SourceInf = "START.INF";
  entry.SourceInfSha256 = std::string(64, 'a');
  entry.Text = "A cold draught.";
  entry.Priority = priority;
  return entry;
}

// Trigger kind and once policy belong together. Setting the policy alone on a plain entry makes it
// invalid, as the table of combinations further down shows.
VuldoDescriptiveTextEntryV01 Once(std::string event_id) {
  VuldoDescriptiveTextEntryV01 entry = Plain(std::move(event_id));
  entry.TriggerKind = "TILDE_DISPLAY_ONCE";
  entry.OncePolicy = "ONCE_AFTER_SOURCE_TRIGGER_COMMIT";
  return entry;
}

// A riddle needs its answers, both responses and both action ids. The door ids are for the right
// answer and the cell ids for the wrong one.
VuldoDescriptiveTextEntryV01 RiddleEntry(std::string event_id) {
  VuldoDescriptiveTextEntryV01 entry = Plain(std::move(event_id));
  entry.TriggerKind = "RIDDLE_MODAL_UNTIL_CORRECT";
  entry.OncePolicy = "ONCE_AFTER_CORRECT_RIDDLE";
  entry.Presentation = "SOURCE_RIDDLE_INPUT_DIALOG";
  entry.Text = "What walks on no legs?";
  entry.AcceptedAnswers = {"the wind", "a snake"};
  entry.CorrectActionId = 1;
  entry.WrongActionId = 2;
  entry.CorrectResponse = "The door grinds open.";
  entry.WrongResponse = "Nothing happens.";
  entry.CorrectDoorIds = {"DOOR-1"};
  entry.WrongOriginalNoOpCellIds = {"CELL-9"};
  return entry;
}

// A negative product_bound stands for the number of entries, which gives a consistent header.
// Passing another number makes the header disagree with its entries. The doubled braces are how
// fmt writes a single one.
std::string Document(const std::vector<VuldoDescriptiveTextEntryV01>& entries, int product_bound = -1,
                     int package_count = 1) {
  return fmt::format(R"({{"SCHEMA": "VULDO_TRIGGER_TEXT_REGISTRY_V02", "result": "PASS", "compiler_id": )"
                     R"("VULDO_TRIGGER_TEXT_COMPILER_V02", "package_count": {}, "product_bound_count": {}, )"
                     R"("quest_owned_deferred_count": 0, "unresolved_nonquest_count": 0, "entries": {}}})",
                     package_count, product_bound < 0 ? static_cast<int>(entries.size()) : product_bound,
                     json::Write(entries, json::Lines));
}

TEST(DescriptiveTexts, AWholeRegistryChecksItsHeaderEntriesAndIds) {
  EXPECT_EQ(Registry::Load(Document({Plain("E1"), Once("E2"), RiddleEntry("E3")})).Entries().size(), 3u);
  // The header claims three entries and the list holds two.
  EXPECT_VULDO_ERROR(Registry::Load(Document({Plain("E1"), Plain("E2")}, 3)), ErrorKind::InvalidOperation,
                     "DESCRIPTIVE_TEXT_REGISTRY_HEADER_INVALID");
  EXPECT_VULDO_ERROR(Registry::Load(Document({Plain("E1")}, -1, 0)), ErrorKind::InvalidOperation,
                     "DESCRIPTIVE_TEXT_REGISTRY_HEADER_INVALID");
  EXPECT_VULDO_ERROR(Registry::Load(Document({Plain("E1"), Plain("E1")})), ErrorKind::InvalidOperation,
                     "DESCRIPTIVE_TEXT_EVENT_ID_DUPLICATE");
  // The JSON word null parses, but yields no registry, and this has an error code of its own.
  EXPECT_VULDO_ERROR(Registry::Load("null"), ErrorKind::InvalidOperation, "DESCRIPTIVE_TEXT_REGISTRY_EMPTY");
}

TEST(DescriptiveTexts, EntriesMustMatchARowOfTheAcceptedCombinations) {
  // The entry is taken by value, so the shared starting entry stays intact and each invalid row
  // differs from a valid one by a single change.
  const auto changed = [](VuldoDescriptiveTextEntryV01 entry, auto change) {
    change(entry);
    return entry;
  };
  // A control entry shows nothing, so its text must be truly empty and a control value must be
  // present. Even a single space is refused, whereas for a displayed text a single space is
  // refused for being blank.
  VuldoDescriptiveTextEntryV01 control = Plain("C");
  control.TriggerKind = "PLUS_CONTROL_NO_DISPLAY";
  control.Presentation = "NONE";
  control.Text = "";
  control.ControlValue = 3;
  const struct {
    VuldoDescriptiveTextEntryV01 Entry;
    bool Valid;
  } cases[] = {
      {control, true},
      {changed(control, [](auto& e) { e.Text = " "; }), false},
      {changed(control, [](auto& e) { e.ControlValue.reset(); }), false},
      {changed(Plain("P"), [](auto& e) { e.Text = " "; }), false},
      {changed(Plain("P"), [](auto& e) { e.OncePolicy = "ONCE_AFTER_SOURCE_TRIGGER_COMMIT"; }), false},
      {changed(RiddleEntry("R"), [](auto& e) { e.AcceptedAnswers = {"  "}; }), false},
      {changed(RiddleEntry("R"), [](auto& e) { e.WrongResponse = ""; }), false},
      {changed(RiddleEntry("R"), [](auto& e) { e.CorrectActionId.reset(); }), false},
      {changed(Plain("P"), [](auto& e) { e.QuestStateMutation = true; }), false},
      {changed(Plain("P"), [](auto& e) { e.SourceInfSha256 = "abc"; }), false},
      {changed(Plain("P"), [](auto& e) { e.SourceTextId = -1; }), false},
      {changed(Plain("P"), [](auto& e) { e.TriggerKind = "UNKNOWN"; }), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Entry.TriggerKind + ":" + c.Entry.Text);
    EXPECT_EQ(Registry::ValidLoadedEntry(c.Entry), c.Valid);
  }
}

TEST(DescriptiveTexts, ACellAnswersByPriorityThenEventIdAndByKind) {
  const Registry registry =
      Registry::Load(Document({Plain("E9", "MAP-A", 1), Plain("E10", "MAP-A", 1), Plain("E2", "MAP-A", 5),
                               RiddleEntry("R1"), Plain("ELSEWHERE", "MAP-B")}));
  std::vector<std::string> ids;
  for (const auto& entry : registry.At("MAP-A", "L000", 3, 4)) ids.push_back(entry.EventId);
  // The higher priority comes first, so E2 with 5 leads. The tie at 1 is settled by comparing ids
  // as text, where "E10" precedes "E9" because '1' sorts before '9'. The riddle on the same cell
  // is left out and has its own lookup.
  EXPECT_EQ(ids, (std::vector<std::string>{"E2", "E10", "E9"}));
  ASSERT_EQ(registry.RiddlesAt("MAP-A", "L000", 3, 4).size(), 1u);
  EXPECT_EQ(registry.AllAt("MAP-A", "L000", 3, 4).size(), 4u);
  EXPECT_TRUE(registry.At("MAP-A", "L000", 3, 5).empty());
  // Level ids are compared with their letter case.
  EXPECT_TRUE(registry.At("MAP-A", "l000", 3, 4).empty());
}

TEST(DescriptiveTexts, AnOnDemandRegistryResolvesEachMapOnce) {
  std::vector<std::string> asked;
  // The registry is const, yet a lookup may call this function and store what it returns. The
  // callback refers to the local list, which therefore has to outlive the registry.
  const Registry registry = Registry::CreateOnDemand(
      [&](std::string_view map_id) -> std::optional<std::string> {
        asked.emplace_back(map_id);
        if (map_id == "MAP-A") return Document({Plain("E1"), Once("E2")});
        return std::nullopt;
      },
      417, 508);
  EXPECT_EQ(registry.At("MAP-A", "L000", 3, 4).size(), 2u);
  EXPECT_EQ(registry.At("MAP-A", "L000", 3, 4).size(), 2u);
  EXPECT_TRUE(registry.At("MAP-C", "L000", 3, 4).empty());
  EXPECT_TRUE(registry.At("MAP-C", "L000", 3, 4).empty());
  // Two lookups for each map led to one question each. An answer of "no texts" is remembered just
  // like a shard.
  EXPECT_EQ(asked, (std::vector<std::string>{"MAP-A", "MAP-C"}));
  EXPECT_EQ(registry.ProductBoundCount, 508);
  // Validation accepts the announced total of 508 although only two entries have been loaded so
  // far; the whole-registry rule that count and entries agree does not apply here.
  EXPECT_NO_THROW(registry.Validate());
  EXPECT_VULDO_ERROR(Registry::CreateOnDemand(nullptr, 417, 508), ErrorKind::ArgumentNull, ::testing::_);
}

// Each map's shard is kept for good, apart from the passing blocks of its reading.
TEST(DescriptiveTexts, AnOnDemandRegistryKeepsItsShardsInTheLastingPool) {
  if (!LastingRecords::Enabled()) GTEST_SKIP() << "the sanitizers keep their own allocation functions";
  const std::size_t before = LastingRecords::Held();
  {
    const Registry registry = Registry::CreateOnDemand(
        [](std::string_view map_id) -> std::optional<std::string> {
          if (map_id == "MAP-A") return Document({Plain("E1"), Once("E2")});
          return std::nullopt;
        },
        417, 508);
    // Creating the registry takes nothing from the pool; the first lookup does.
    EXPECT_EQ(LastingRecords::Held(), before);
    EXPECT_EQ(registry.At("MAP-A", "L000", 3, 4).size(), 2u);
    const std::size_t with_texts = LastingRecords::Held();
    EXPECT_GT(with_texts, before);
    // A map without texts keeps its entry, under an id too long to lie in the text itself.
    EXPECT_TRUE(registry.At("VULDO-MAP-LOCATION-P00-S15", "L000", 3, 4).empty());
    EXPECT_GT(LastingRecords::Held(), with_texts);
  }
  // The inner block ends the registry's life before this line, and with it everything it held in
  // the pool is given back.
  EXPECT_EQ(LastingRecords::Held(), before);
}

TEST(DescriptiveTexts, AShardOfAnotherMapOrWithKnownIdsStaysUnresolved) {
  int asked = 0;
  const Registry registry = Registry::CreateOnDemand(
      [&](std::string_view map_id) -> std::optional<std::string> {
        ++asked;
        if (map_id == "MAP-A") return Document({Plain("B1", "MAP-B")});
        if (map_id == "MAP-B") return Document({Plain("E1", "MAP-B")});
        return Document({Plain("E1", "MAP-C")});
      },
      417, 508);
  EXPECT_VULDO_ERROR(registry.At("MAP-A", "L000", 3, 4), ErrorKind::InvalidOperation,
                     "DESCRIPTIVE_TEXT_SHARD_MAP_OWNER_MISMATCH:MAP-A");
  EXPECT_THROW(registry.At("MAP-A", "L000", 3, 4), Error);
  // A refused shard is not remembered as an answer, so the second lookup for MAP-A asked again and
  // failed again.
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(registry.At("MAP-B", "L000", 3, 4).size(), 1u);
  // Event ids must be unique across maps, and E1 already came in with MAP-B. The shard is refused
  // before any of it is added, which is why one entry remains below.
  EXPECT_VULDO_ERROR(registry.At("MAP-C", "L000", 3, 4), ErrorKind::InvalidOperation,
                     "DESCRIPTIVE_TEXT_SHARD_EVENT_DUPLICATE:MAP-C");
  EXPECT_EQ(registry.Entries().size(), 1u);
}

// Stands in for the state a map keeps. The memory handed out writes into Consumed, so the fixture
// must stay alive while a memory is in use, and a fresh memory made from it still sees earlier
// commits.
struct MemoryFixture {
  std::string MapId = "MAP-A";
  OrderedSet<std::string> Consumed;
  VuldoDescriptiveTextMemoryV01 Memory() { return {MapId, Consumed}; }
};

TEST(DescriptiveTexts, AOnceOnlyTextIsShownOnceAndRepeatingTextsAlways) {
  const Registry registry = Registry::Load(Document({Plain("REPEAT"), Once("ONCE")}));
  MemoryFixture map;
  EXPECT_EQ(runtime::CommitCellEntry(registry, map.Memory(), "MAP-A", "L000", 3, 4).size(), 2u);
  const auto again = runtime::CommitCellEntry(registry, map.Memory(), "MAP-A", "L000", 3, 4);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].EventId, "REPEAT");
  // Only the once-only id is recorded; the repeating text leaves no trace.
  EXPECT_EQ(map.Consumed, OrderedSet<std::string>{"ONCE"});
}

TEST(DescriptiveTexts, AMemoryOfAnotherMapIsRefusedBeforeAnythingIsRecorded) {
  const Registry registry = Registry::Load(Document({Once("ONCE")}));
  MemoryFixture map;
  map.MapId = "MAP-B";
  EXPECT_VULDO_ERROR(runtime::CommitCellEntry(registry, map.Memory(), "MAP-A", "L000", 3, 4),
                     ErrorKind::InvalidOperation, "DESCRIPTIVE_TEXT_MAP_OWNER_MISMATCH");
  // There is no riddle on this cell, yet the call still fails: the owner of the memory is checked
  // before the lookup could come back empty.
  EXPECT_VULDO_ERROR(runtime::PendingRiddle(registry, map.Memory(), "MAP-A", "L000", 3, 4),
                     ErrorKind::InvalidOperation, "DESCRIPTIVE_TEXT_MAP_OWNER_MISMATCH");
  EXPECT_TRUE(map.Consumed.empty());
}

TEST(DescriptiveTexts, ARiddleNamesItsDoorOnlyOnTheRightAnswer) {
  const Registry registry = Registry::Load(Document({RiddleEntry("RIDDLE")}));
  MemoryFixture map;
  const auto riddle = runtime::PendingRiddle(registry, map.Memory(), "MAP-A", "L000", 3, 4);
  ASSERT_TRUE(riddle.has_value());

  // The answer starts with the accepted "the wind", but a matching beginning is not enough. The
  // result carries no door, and nothing is recorded, so the riddle stays pending.
  const auto wrong = runtime::CommitRiddleAnswer(*riddle, map.Memory(), "the windmill");
  EXPECT_EQ(wrong, (VuldoDescriptiveRiddleResultV02{false, false, "Nothing happens.", {}, {"CELL-9"}}));
  EXPECT_TRUE(map.Consumed.empty());

  const auto right = runtime::CommitRiddleAnswer(*riddle, map.Memory(), "  THE   Wind ");
  EXPECT_EQ(right, (VuldoDescriptiveRiddleResultV02{true, true, "The door grinds open.", {"DOOR-1"}, {}}));
  EXPECT_FALSE(runtime::PendingRiddle(registry, map.Memory(), "MAP-A", "L000", 3, 4).has_value());
  // Answering a solved riddle again, even with the other accepted answer, is still correct and
  // names the door. FirstCorrectCommit is what tells a caller that the answer was already counted.
  const auto again = runtime::CommitRiddleAnswer(*riddle, map.Memory(), "a snake");
  EXPECT_TRUE(again.Correct);
  EXPECT_FALSE(again.FirstCorrectCommit);
  EXPECT_EQ(again.DoorIds, (std::vector<std::string>{"DOOR-1"}));

  EXPECT_VULDO_ERROR(runtime::CommitRiddleAnswer(Plain("P"), map.Memory(), "x"), ErrorKind::InvalidOperation,
                     "DESCRIPTIVE_TEXT_RIDDLE_REQUIRED");
}

TEST(DescriptiveTexts, AnswersAreComparedAsNormalizedWholeAlternatives) {
  const VuldoDescriptiveTextEntryV01 riddle = RiddleEntry("R");
  // Outer white space is dropped, inner runs of spaces and tabs shrink to one space, and letters
  // become lower case.
  EXPECT_EQ(runtime::NormalizeRiddleAnswer("  Two\t  WORDS \n"), "two words");
  EXPECT_EQ(runtime::NormalizeRiddleAnswer(""), "");
  EXPECT_TRUE(runtime::AnswerIsCorrect(riddle, "A  SNAKE"));
  // Normalizing does not remove the space between words, supply a missing article or drop
  // punctuation, so the three near misses stay wrong.
  EXPECT_FALSE(runtime::AnswerIsCorrect(riddle, "asnake"));
  EXPECT_FALSE(runtime::AnswerIsCorrect(riddle, "snake"));
  EXPECT_FALSE(runtime::AnswerIsCorrect(riddle, "the wind."));
  EXPECT_FALSE(runtime::AnswerIsCorrect(riddle, ""));
}

}  // namespace
}  // namespace vuldo

// The descriptive texts of the player's cell: queued once, paged, shown for a time by their length, a
// once-only text recorded in the map's memory and never shown again after that memory is saved and loaded,
// and a registry that cannot be made reported once.
#include "shell/quests/descriptive_texts.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "base/error.h"
#include "base/json/serialize.h"
#include "maps/state/world_state.h"
#include "support/log_capture.h"

namespace vuldo {
namespace {

VuldoDescriptiveTextEntryV01 Entry(std::string event_id, std::string text, bool once) {
  VuldoDescriptiveTextEntryV01 entry;
  entry.EventId = std::move(event_id);
  entry.MapId = "MAP-A";
  entry.LevelId = "L000";
  entry.X = 3;
  entry.Y = 4;
  entry.SourceAnchorId = "ANCHOR";
  entry.SourceInf = "START.INF";
  entry.SourceInfSha256 = std::string(64, 'a');
  entry.Text = std::move(text);
  if (once) {
    entry.TriggerKind = "TILDE_DISPLAY_ONCE";
    entry.OncePolicy = "ONCE_AFTER_SOURCE_TRIGGER_COMMIT";
  }
  return entry;
}

VuldoDescriptiveTextEntryV01 Riddle() {
  VuldoDescriptiveTextEntryV01 entry = Entry("R1", "What walks on no legs?", false);
  entry.X = 5;
  entry.TriggerKind = "RIDDLE_MODAL_UNTIL_CORRECT";
  entry.OncePolicy = "ONCE_AFTER_CORRECT_RIDDLE";
  entry.Presentation = "SOURCE_RIDDLE_INPUT_DIALOG";
  entry.AcceptedAnswers = {"the wind"};
  entry.CorrectActionId = 1;
  entry.WrongActionId = 2;
  entry.CorrectResponse = "The door grinds open.";
  entry.WrongResponse = "Nothing happens.";
  entry.CorrectDoorIds = {"DOOR-1"};
  return entry;
}

// The same text on two cells beside each other.
VuldoDescriptiveTextEntryV01 Air(std::string event_id, std::int32_t x) {
  VuldoDescriptiveTextEntryV01 entry = Entry(std::move(event_id), "Fresh air blows in from the west.", false);
  entry.X = x;
  entry.Y = 10;
  return entry;
}

// Another way, named on a cell beside each of the cells above.
VuldoDescriptiveTextEntryV01 South(std::string event_id, std::int32_t x, std::int32_t y) {
  VuldoDescriptiveTextEntryV01 entry =
      Entry(std::move(event_id), "Fresh air blows in from the south.", false);
  entry.X = x;
  entry.Y = y;
  return entry;
}

VuldoDescriptiveTextRegistryV01 Registry() {
  const std::vector<VuldoDescriptiveTextEntryV01> entries = {
      Entry("E1", "A cold draught rises from below.", true),
      Entry("E2", "Water drips.", false),
      Riddle(),
      Air("A1", 10),
      Air("A2", 11),
      South("S1", 10, 11),
      South("S2", 3, 5)};
  return VuldoDescriptiveTextRegistryV01::Load(
      fmt::format(R"({{"SCHEMA": "VULDO_TRIGGER_TEXT_REGISTRY_V02", "result": "PASS", "compiler_id": )"
                  R"("VULDO_TRIGGER_TEXT_COMPILER_V02", "package_count": 1, "product_bound_count": 7, )"
                  R"("quest_owned_deferred_count": 0, "unresolved_nonquest_count": 0, "entries": {}}})",
                  json::Write(entries, json::Lines)));
}

class DescriptiveTextsTest : public ::testing::Test {
 protected:
  DescriptiveTextsTest() { memory_.MapId = "MAP-A"; }

  DescriptiveTextPresenter Presenter() {
    return DescriptiveTextPresenter(
        {.MakeRegistry =
             [this] {
               ++made_;
               return Registry();
             },
         .Pages = [](std::string_view text) { return std::vector<std::string>{std::string(text)}; },
         .SetStatus = [this](std::string status) { status_ = std::move(status); },
         .OpenRiddle =
             [this](VuldoDescriptiveTextEntryV01 riddle) {
               if (panel_open_) return false;
               riddles_.push_back(riddle.EventId);
               return true;
             },
         .Told = [this](std::string_view page) { told_.emplace_back(page); }});
  }

  VuldoPersistentMapStateV01 memory_;
  bool panel_open_ = false;
  std::vector<std::string> riddles_;
  std::vector<std::string> told_;
  std::string status_;
  int made_ = 0;
};

TEST_F(DescriptiveTextsTest, ACellShowsItsTextsInTurnAndAOnceOnlyTextStaysGoneAfterALoad) {
  DescriptiveTextPresenter texts = Presenter();
  texts.Update("MAP-A", "L000", 2, 4, memory_, 0.0, false);
  EXPECT_EQ(texts.Page(), "");
  texts.Update("MAP-A", "L000", 3, 4, memory_, 1.0, false);
  EXPECT_EQ(texts.Page(), "A cold draught rises from below.");
  EXPECT_EQ(memory_.MutationSequence, 1);
  // Standing on the cell evaluates it once; the page stays its 8 seconds, then the next text shows.
  texts.Update("MAP-A", "L000", 3, 4, memory_, 8.9, false);
  EXPECT_EQ(texts.Page(), "A cold draught rises from below.");
  texts.Update("MAP-A", "L000", 3, 4, memory_, 9.0, false);
  EXPECT_EQ(texts.Page(), "Water drips.");
  texts.Update("MAP-A", "L000", 3, 4, memory_, 17.0, false);
  EXPECT_EQ(texts.Page(), "");
  // Each page is told once, as it shows.
  EXPECT_EQ(told_, (std::vector<std::string>{"A cold draught rises from below.", "Water drips."}));

  // The map's memory saved and loaded: stepping back shows only the repeating text.
  VuldoPersistentMapStateV01 loaded =
      json::Read<VuldoPersistentMapStateV01>(json::Write(memory_, json::Lines));
  DescriptiveTextPresenter after_load = Presenter();
  after_load.Update("MAP-A", "L000", 3, 4, loaded, 20.0, false);
  EXPECT_EQ(after_load.Page(), "Water drips.");
  after_load.Update("MAP-A", "L000", 3, 4, loaded, 28.0, false);
  EXPECT_EQ(after_load.Page(), "");
  EXPECT_EQ(status_, "");
}

TEST_F(DescriptiveTextsTest, AnOpenPanelHoldsTheTextBackAndLeavingTheLevelOrTheMapDropsIt) {
  DescriptiveTextPresenter texts = Presenter();
  texts.Update("MAP-A", "L000", 3, 4, memory_, 0.0, true);
  EXPECT_EQ(texts.Page(), "");
  texts.Update("MAP-A", "L000", 3, 4, memory_, 1.0, false);
  EXPECT_EQ(texts.Page(), "A cold draught rises from below.");
  texts.Update("MAP-A", "L001", 3, 4, memory_, 1.5, false);
  EXPECT_EQ(texts.Page(), "");
  texts.Update("MAP-A", "L000", 3, 4, memory_, 1.6, false);
  VuldoPersistentMapStateV01 other;
  other.MapId = "MAP-B";
  texts.Update("MAP-B", "L000", 3, 4, other, 2.0, false);
  EXPECT_EQ(texts.Page(), "");
  EXPECT_EQ(made_, 1);
}

TEST_F(DescriptiveTextsTest, ATextLeavesWhenThePlayerWalksAwayFromTheCellsThatHoldIt) {
  DescriptiveTextPresenter texts = Presenter();
  // Walked on along its cells and two beyond, the text stays; a third cell beyond takes it away early.
  const std::string air = "Fresh air blows in from the west.";
  texts.Update("MAP-A", "L000", 10, 10, memory_, 0.0, false);
  EXPECT_EQ(texts.Page(), air);
  texts.Update("MAP-A", "L000", 11, 10, memory_, 0.5, false);
  texts.Update("MAP-A", "L000", 13, 12, memory_, 1.0, false);
  EXPECT_EQ(texts.Page(), air);
  texts.Update("MAP-A", "L000", 14, 10, memory_, 1.5, false);
  EXPECT_EQ(texts.Page(), "");
  // Coming back shows it again.
  texts.Update("MAP-A", "L000", 12, 10, memory_, 2.0, false);
  texts.Update("MAP-A", "L000", 11, 10, memory_, 2.5, false);
  EXPECT_EQ(texts.Page(), air);

  // A text queued behind another is dropped with it when the player walks off, and is not shown later.
  texts.Update("MAP-A", "L000", 3, 4, memory_, 3.0, false);
  EXPECT_EQ(texts.Page(), "A cold draught rises from below.");
  texts.Update("MAP-A", "L000", 3, 7, memory_, 3.5, false);
  EXPECT_EQ(texts.Page(), "");
  texts.Update("MAP-A", "L000", 3, 8, memory_, 30.0, false);
  EXPECT_EQ(texts.Page(), "");
}

TEST_F(DescriptiveTextsTest, ARepeatingTextGivesWayToTheTextOfTheCellSteppedOn) {
  DescriptiveTextPresenter texts = Presenter();
  const std::string west = "Fresh air blows in from the west.";
  const std::string south = "Fresh air blows in from the south.";
  texts.Update("MAP-A", "L000", 10, 10, memory_, 0.0, false);
  EXPECT_EQ(texts.Page(), west);
  // A step onto a cell that names another way shows that way at once, and a step back the first again.
  texts.Update("MAP-A", "L000", 10, 11, memory_, 0.5, false);
  EXPECT_EQ(texts.Page(), south);
  texts.Update("MAP-A", "L000", 10, 10, memory_, 1.0, false);
  EXPECT_EQ(texts.Page(), west);
  // A cell with no text of its own leaves the text on screen.
  texts.Update("MAP-A", "L000", 9, 10, memory_, 1.5, false);
  EXPECT_EQ(texts.Page(), west);

  // A once-only text stays its time; the repeating text queued behind it gives way, and the new cell's
  // text follows.
  texts.Update("MAP-A", "L000", 3, 4, memory_, 2.0, false);
  EXPECT_EQ(texts.Page(), "A cold draught rises from below.");
  texts.Update("MAP-A", "L000", 3, 5, memory_, 2.5, false);
  EXPECT_EQ(texts.Page(), "A cold draught rises from below.");
  texts.Update("MAP-A", "L000", 3, 5, memory_, 10.0, false);
  EXPECT_EQ(texts.Page(), south);
  texts.Update("MAP-A", "L000", 3, 5, memory_, 18.0, false);
  EXPECT_EQ(texts.Page(), "");
}

TEST_F(DescriptiveTextsTest, ARegistryThatCannotBeMadeIsReportedOnce) {
  ::vuldo::testing::LogCapture log;
  int tried = 0;
  DescriptiveTextPresenter texts({.MakeRegistry = [&tried]() -> VuldoDescriptiveTextRegistryV01 {
                                    ++tried;
                                    Throw(ErrorKind::InvalidData, "DESCRIPTIVE_SHARD_BROKEN");
                                  },
                                  .Pages = {},
                                  .SetStatus = [this](std::string status) { status_ = std::move(status); }});
  texts.Update("MAP-A", "L000", 3, 4, memory_, 0.0, false);
  EXPECT_EQ(status_, "DESCRIPTIVE TEXT AUTHORITY BLOCKED: DESCRIPTIVE_SHARD_BROKEN");
  texts.Update("MAP-A", "L000", 4, 4, memory_, 1.0, false);
  EXPECT_EQ(tried, 1);
  EXPECT_EQ(log.Messages().size(), 1u);
}

TEST_F(DescriptiveTextsTest, ARiddleOpensOnItsCellUntilItIsSolved) {
  DescriptiveTextPresenter texts = Presenter();
  // A panel already open: the riddle waits, and standing on the cell does not ask again.
  panel_open_ = true;
  texts.Update("MAP-A", "L000", 5, 4, memory_, 0.0, true);
  panel_open_ = false;
  texts.Update("MAP-A", "L000", 5, 4, memory_, 1.0, false);
  EXPECT_TRUE(riddles_.empty());
  // Coming back to the cell poses it.
  texts.Update("MAP-A", "L000", 6, 4, memory_, 2.0, false);
  texts.Update("MAP-A", "L000", 5, 4, memory_, 3.0, false);
  EXPECT_EQ(riddles_, std::vector<std::string>{"R1"});
  EXPECT_EQ(texts.Page(), "");
  // A wrong answer leaves it pending; the right one opens its door and it is never posed again.
  const VuldoDescriptiveTextEntryV01 riddle = Riddle();
  const VuldoDescriptiveRiddleResultV02 wrong = VuldoDescriptiveTextRuntimeV01::CommitRiddleAnswer(
      riddle, {memory_.MapId, memory_.ConsumedDescriptiveEventIds}, "a snake");
  EXPECT_FALSE(wrong.Correct);
  texts.Update("MAP-A", "L000", 6, 4, memory_, 4.0, false);
  texts.Update("MAP-A", "L000", 5, 4, memory_, 5.0, false);
  EXPECT_EQ(riddles_.size(), 2u);
  const VuldoDescriptiveRiddleResultV02 right = VuldoDescriptiveTextRuntimeV01::CommitRiddleAnswer(
      riddle, {memory_.MapId, memory_.ConsumedDescriptiveEventIds}, "  The   Wind ");
  EXPECT_TRUE(right.FirstCorrectCommit);
  EXPECT_EQ(right.DoorIds, std::vector<std::string>{"DOOR-1"});
  texts.Update("MAP-A", "L000", 6, 4, memory_, 6.0, false);
  texts.Update("MAP-A", "L000", 5, 4, memory_, 7.0, false);
  EXPECT_EQ(riddles_.size(), 2u);
}

TEST(DescriptiveTextTimes, APageStaysByItsLength) {
  EXPECT_DOUBLE_EQ(DescriptiveTextPresenter::DisplaySeconds(40), 8.0);
  EXPECT_DOUBLE_EQ(DescriptiveTextPresenter::DisplaySeconds(200), 14.0);
  EXPECT_DOUBLE_EQ(DescriptiveTextPresenter::DisplaySeconds(400), 18.0);
}

}  // namespace
}  // namespace vuldo

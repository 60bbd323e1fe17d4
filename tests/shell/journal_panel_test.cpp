/*
 * Drives the journal panel through a panel host with faked records and menu input, then checks the
 * session adapter that turns a running game's entries into records. In the panel tests an event
 * goes in through Send, the panel turns its page or asks the host to close, and the page index and
 * the host's open state are read back. The page count is handed in with the event, so paging is
 * tested without drawing anything. The adapter's test needs no panel and works on a real session,
 * first without a game and then with one.
 */
#include "shell/panels/journal_panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "newgame/game_state.h"
#include "panel_fakes.h"
#include "shell/game_session.h"
#include "world/calendar/world_clock.h"
#include "world/journal/journal.h"

namespace vuldo {
namespace {

// A record as the journal keeps it, dated at the start of a new game.
std::string Dated(std::string_view text) {
  // Stored records and expected lines both go through this call with the same minute, so
  // comparisons come down to the text inside the record.
  return VuldoOriginalJournalRuntimeV01::SourceRecord(
      text, VuldoOriginalWorldClockRuntimeV01::SourceInitialWorldMinutes);
}

// One object plays both the journal's world and the menu input, which is why the fixture passes it
// to the panel twice.
struct FakeJournal final : IJournalWorld, IPanelMenuInput {
  std::vector<std::string> JournalRecords() const override { return records; }
  std::string CharacterName() const override { return name; }
  // Reading a press also clears it, so one assignment in a test stands for one press. If the flag
  // stayed set, the next event would act on it again.
  bool ConsumeMenuBack() override { return std::exchange(back, false); }
  bool ConsumeMenuConfirm() override { return std::exchange(confirm, false); }
  std::int32_t ConsumeMenuNavigation() override { return std::exchange(vertical, 0); }
  std::int32_t ConsumeMenuHorizontal() override { return 0; }
  bool RawScreenPointerAllowed() const override { return true; }

  std::vector<std::string> records{Dated("%pcn, the guide speaks to you, %pcf.")};
  std::string name = "Aldra Venn";
  bool back = false;
  bool confirm = false;
  std::int32_t vertical = 0;
};

class JournalPanelTest : public ::testing::Test {
 protected:
  // The host and the panel work with host_world and journal, so those two members are declared
  // first: they are built before their users and destroyed after them.
  JournalPanelTest() : host(host_world), panel(std::make_shared<JournalPanel>(journal, journal)) {
    host.Register(std::string(PanelId::Journal), panel);
    // The toggle opens the journal, so the tests start with the panel open on its first page.
    host.TogglePanel(PanelId::Journal);
  }
  void Send(VuldoClassicEventV01 event, std::int32_t pages, bool more = false) {
    // The pass points at the event parameter, which lives just for this call.
    VuldoClassicPassV01 pass{.Event = &event};
    panel->HandleInput(pass, host, pages, more);
  }
  void Key(VuldoClassicKeyV01 key, std::int32_t pages) {
    Send({.Kind = VuldoClassicEventKindV01::KeyDown, .Key = key}, pages);
  }

  testing::FakePanelWorld host_world;
  FakeJournal journal;
  PanelHost host;
  std::shared_ptr<JournalPanel> panel;
};

TEST_F(JournalPanelTest, ShowsThePlayersNameAndKeepsTheStoredTokens) {
  ASSERT_EQ(panel->Lines().size(), 1u);
  // %pcn becomes the whole name and %pcf its first word, so for a name of one word, such as Bo,
  // both read the same.
  EXPECT_EQ(panel->Lines()[0], Dated("Aldra Venn, the guide speaks to you, Aldra."));
  // The tokens must survive in the stored record, because the lines are made from it anew: the
  // changed name below shows up without touching the record.
  EXPECT_EQ(journal.records[0], Dated("%pcn, the guide speaks to you, %pcf."));
  journal.name = "Bo";
  EXPECT_EQ(panel->Lines()[0], Dated("Bo, the guide speaks to you, Bo."));
}

TEST_F(JournalPanelTest, PagesTurnBothWaysAndThePastTheLastCloses) {
  const std::vector<VuldoClassicKeyV01> forward{VuldoClassicKeyV01::Space, VuldoClassicKeyV01::Right,
                                                VuldoClassicKeyV01::PageDown};
  // The page index runs 0 here, then 3 after the three forward keys, 2 after PageUp, 1 and 2 by
  // menu navigation and 3 by the click. Confirming on that last page closes the panel.
  Key(VuldoClassicKeyV01::Left, 4);
  EXPECT_EQ(panel->PageIndex(), 0) << "not below the first page";
  for (const VuldoClassicKeyV01 key : forward) Key(key, 4);
  EXPECT_EQ(panel->PageIndex(), 3);
  Key(VuldoClassicKeyV01::PageUp, 4);
  // Menu navigation is no event of its own. The panel picks it up while handling a repaint, so one
  // has to be sent after the value is set.
  journal.vertical = -1;
  Send({.Kind = VuldoClassicEventKindV01::Repaint}, 4);
  EXPECT_EQ(panel->PageIndex(), 1);
  journal.vertical = 1;
  Send({.Kind = VuldoClassicEventKindV01::Repaint}, 4);
  Send({.Kind = VuldoClassicEventKindV01::MouseDown}, 4, true);
  EXPECT_EQ(panel->PageIndex(), 3);
  EXPECT_TRUE(host.IsOpen(PanelId::Journal));
  journal.confirm = true;
  Send({.Kind = VuldoClassicEventKindV01::Repaint}, 4);
  EXPECT_FALSE(host.AnyOpen());
  // Closing the last open panel must also let the world run on.
  EXPECT_FALSE(host_world.paused);

  // Reopened, it starts on the first page; with one page the first advance closes it.
  host.TogglePanel(PanelId::Journal);
  EXPECT_EQ(panel->PageIndex(), 0);
  Key(VuldoClassicKeyV01::Space, 1);
  EXPECT_FALSE(host.AnyOpen());
}

TEST_F(JournalPanelTest, BackOrARightClickCloses) {
  // Button 1 closes at once although a second page remains, where the click in the paging test,
  // sent with the default button, turned the page.
  Send({.Kind = VuldoClassicEventKindV01::MouseDown, .Button = 1}, 2);
  EXPECT_FALSE(host.AnyOpen());
  host.TogglePanel(PanelId::Journal);
  journal.back = true;
  Send({.Kind = VuldoClassicEventKindV01::Repaint}, 2);
  EXPECT_FALSE(host.AnyOpen());
}

// A running quest's entry reads as written; an ended quest's keeps its place and its text, and a last line
// says how it ended, while the stored entry stays as the quest rules left it.
TEST(SessionJournalWorldTest, ReadsTheRunningGamesEntriesAsClassicRecords) {
  GameSession session;
  // The world is made while the session has no game and is kept when one is set below, so it has
  // to look the game up on each call. Until then it gives no records and an empty name.
  SessionJournalWorld world(session);
  EXPECT_TRUE(world.JournalRecords().empty());
  EXPECT_EQ(world.CharacterName(), "");

  session.game = std::make_shared<VuldoNewGameStateV01>();
  session.game->CharacterName = "Aldra";
  const std::string task = "Take word to %pcf's sister at the Copper Oxcart Inn.";
  using Status = VuldoJournalStatusV01;
  const std::vector<std::pair<Status, std::string>> cases = {{Status::Active, task},
                                                             {Status::Completed, task + "\nDone."},
                                                             {Status::Failed, task + "\nNot done in time."}};
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // The entries are dated 600, 660 and 720, so a swapped order or a wrong time shows in the
    // records.
    const std::int64_t minute = 600 + 60 * static_cast<std::int64_t>(i);
    session.game->Journal.Entries.push_back(
        {.StableId = "Q-" + std::to_string(i), .Status = cases[i].first, .Text = task, .TimeToken = minute});
    // The closing line is expected in the record only, and %pcf is left in place there, as putting
    // in the name is the panel's work.
    expected.push_back(VuldoOriginalJournalRuntimeV01::SourceRecord(cases[i].second, minute));
  }
  EXPECT_EQ(world.JournalRecords(), expected);
  // Guards against the closing line being written back into the entry, where repeated reads could
  // add it again.
  for (const VuldoJournalEntryV01& entry : session.game->Journal.Entries) EXPECT_EQ(entry.Text, task);
  EXPECT_EQ(world.CharacterName(), "Aldra");
}

}  // namespace
}  // namespace vuldo

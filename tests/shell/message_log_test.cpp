#include "shell/hud/message_log.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "gameplay/controller/status_texts.h"
#include "gameplay/people/street.h"

namespace vuldo {
namespace {

using Type = VuldoPlayerMessageTypeV03;

TEST(MessageLog, KeepsTheFiveNewestLinesAndASixthResetsTheScroll) {
  MessageLog log;
  log.ResetForSession(1);
  for (const char* text : {"one", "two", "three", "four", "five"}) log.AddMessage(text);
  log.ScrollUp();
  log.ScrollUp();
  EXPECT_EQ(log.ScrollOffset(), 2);
  log.AddMessage("six");
  EXPECT_EQ(log.Messages(), (std::vector<std::string>{"two", "three", "four", "five", "six"}));
  EXPECT_EQ(log.Expiry().size(), 5u);
  EXPECT_EQ(log.ScrollOffset(), 0);
}

TEST(MessageLog, ScrollingStaysBetweenTheOldestLineAndZero) {
  MessageLog log;
  log.ResetForSession(1);
  log.ScrollUp();
  EXPECT_EQ(log.ScrollOffset(), 0);  // no lines
  log.AddMessage("a");
  log.AddMessage("b");
  for (int i = 0; i < 4; ++i) log.ScrollUp();
  EXPECT_EQ(log.ScrollOffset(), 1);
  for (int i = 0; i < 4; ++i) log.ScrollDown();
  EXPECT_EQ(log.ScrollOffset(), 0);
}

// The box's "Older messages" arrow reaches the lines told after their time in the box is up: from an empty
// box the first step shows the newest lines again, and every further step hides one more of them.
TEST(MessageLog, ScrollingBackShowsTheLinesToldAfterTheirTimeIsUp) {
  MessageLog log;
  log.ResetForSession(1);
  log.BeginFrame(1, 0.0);
  const std::vector<std::string> told{"You have found a key.", "The key unlocks the door.",
                                      "Giant Rat strikes you.", "You have contracted a disease."};
  for (const std::string& line : told) log.AddMessage(line);
  log.Expire(100.0);
  ASSERT_TRUE(log.Messages().empty());
  EXPECT_TRUE(log.ScrolledBackLines().empty());

  const auto first = [&](std::size_t count) {
    return std::vector<std::string>(told.begin(), told.begin() + count);
  };
  log.ScrollUp();
  EXPECT_EQ(log.ScrolledBackLines(), told);
  log.ScrollUp();
  EXPECT_EQ(log.ScrolledBackLines(), first(3));
  for (int i = 0; i < 6; ++i) log.ScrollUp();
  EXPECT_EQ(log.ScrolledBackLines(), first(1));
  for (int i = 0; i < 6; ++i) log.ScrollDown();
  EXPECT_TRUE(log.ScrolledBackLines().empty());

  // A line in the box: the first step up hides it, and the lines whose time is up show above.
  log.AddMessage("Weapon ready.");
  log.ScrollUp();
  EXPECT_EQ(log.ScrolledBackLines(), told);
  // A new game forgets them.
  log.ResetForSession(2);
  log.ScrollUp();
  EXPECT_EQ(log.ScrollOffset(), 0);
  EXPECT_TRUE(log.ScrolledBackLines().empty());
}

// A place's words shown over the view never stand in the box, yet the arrow reaches them among the lines
// told, in the order they came.
TEST(MessageLog, ScrollingBackReachesTheWordsToldOverTheView) {
  MessageLog log;
  log.ResetForSession(1);
  log.BeginFrame(1, 0.0);
  const std::string ledge = "A brass key glints on the ledge.\nThe barred door of this cell is locked.";
  log.Recall(ledge);
  log.Recall("  ");
  EXPECT_TRUE(log.Messages().empty());
  log.ScrollUp();
  EXPECT_EQ(log.ScrolledBackLines(), std::vector<std::string>{ledge});

  log.AddMessage("You have found a key.");
  EXPECT_EQ(log.ScrollOffset(), 0);
  log.Expire(100.0);
  log.ScrollUp();
  EXPECT_EQ(log.ScrolledBackLines(), (std::vector<std::string>{ledge, "You have found a key."}));
}

TEST(MessageLog, ScrollingBackReachesTheNewestLinesToldOnly) {
  MessageLog log;
  log.ResetForSession(1);
  const std::size_t told = MessageLog::HistoryLines + 3;
  for (std::size_t i = 0; i < told; ++i) log.AddMessage(fmt::format("line {}", i));
  for (std::size_t i = 0; i < told; ++i) log.ScrollUp();
  EXPECT_EQ(log.ScrolledBackLines(), std::vector<std::string>{"line 3"});
}

TEST(MessageLog, ATransactionShowsOnceForEachTypeAndOtherSessionsAndBlanksAreRefused) {
  MessageLog log;
  log.ResetForSession(3);
  EXPECT_TRUE(log.AddMessage("A key is required.", Type::RubyRequired, 7));
  EXPECT_FALSE(log.AddMessage("A key is required.", Type::RubyRequired, 7));
  EXPECT_TRUE(log.AddMessage("You have found a key.", Type::RubyAcquired, 7));
  EXPECT_FALSE(log.AddMessage("   "));
  EXPECT_EQ(log.Messages().size(), 2u);
  EXPECT_EQ(log.Events().Events().back().OwningGameSessionGenerationId, 3);
}

TEST(MessageLog, NewTransactionAndEventIdsComeFromOneCounter) {
  MessageLog log;
  log.ResetForSession(1);
  log.BeginFrame(40, 0.0);
  log.AddMessage("first");
  log.AddMessage("given", Type::Item, 99);
  const auto& events = log.Events().Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].OwningActionTransactionId, 1);
  EXPECT_EQ(events[0].MessageEventId, 2);
  EXPECT_EQ(events[1].OwningActionTransactionId, 99);
  EXPECT_EQ(events[1].MessageEventId, 3);
  EXPECT_EQ(events[0].CreationTick, 40);
  EXPECT_EQ(events[0].ExpirationTick, 340);
}

// A status message takes a new transaction, which no message told without one holds already: after
// "Spark Bolt ready." the fists that Q raises and lowers are both told, whatever comes between.
TEST(MessageLog, StatusMessagesAndMessagesWithoutATransactionAreAllShown) {
  MessageLog log;
  log.ResetForSession(1);
  const std::vector<std::pair<std::string, bool>> told{
      {"Spark Bolt ready.", false}, {"Fists ready: no weapon is equipped.", true},
      {"Weapon sheathed.", true},   {"Game saved.", false},
      {"Dagger equipped.", false},  {"Fists ready: no weapon is equipped.", true}};
  for (const auto& [text, from_status] : told) {
    SCOPED_TRACE(text);
    const std::int64_t transaction = from_status ? log.NextStatusTransaction() : 0;
    EXPECT_TRUE(log.AddMessage(text, Type::Item, transaction));
  }
  EXPECT_EQ(log.Events().Events().size(), told.size());
  log.ResetForSession(2);
  log.AddMessage("Spark Bolt ready.");
  EXPECT_TRUE(log.AddMessage("Weapon sheathed.", Type::Item, log.NextStatusTransaction()));
}

// A line stays its own duration, but never less than its reading time: 5 s and 0.045 s a character,
// within 8 to 18 s.
TEST(MessageLog, ALineStaysAtLeastTheTimeToReadIt) {
  const struct {
    std::string text;
    std::optional<std::int64_t> ticks;
    double seconds;
  } cases[] = {
      {"Weapon ready.", std::nullopt, 8.0},         // the default 5 s is too short to read
      {"Critical strike...", 15, 8.0},              // and so are 15 ticks
      {std::string(200, 'x'), std::nullopt, 14.0},  // a long line takes longer
      {std::string(400, 'x'), std::nullopt, 18.0},
      {"Thou hast arrived.", 240, 15.0},  // a longer duration of the caller's stands
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20));
    MessageLog log;
    log.ResetForSession(1);
    log.BeginFrame(1, 10.0);
    ASSERT_TRUE(log.AddMessage(c.text, Type::Item, 0, "SYSTEM", "PLAYER", c.ticks));
    EXPECT_DOUBLE_EQ(log.Expiry().front(), 10.0 + c.seconds);
    log.Expire(10.0 + c.seconds - 0.01);
    EXPECT_EQ(log.Messages().size(), 1u);
    log.Expire(10.0 + c.seconds);
    EXPECT_TRUE(log.Messages().empty());
  }
}

// A new line, a blow or the death, never pushes a line that matters out of the list or the box while that
// line's time is not up: the older blows under it give way, and the newest still shows. In the box of these
// cases a row holds 20 letters and six rows show.
TEST(MessageLog, BlowsGiveWayToTheLinesThatMatterUntilTheyHaveBeenRead) {
  constexpr const char* Killed = "Citizen killed! The guards are coming!";  // two rows
  constexpr const char* Guards = "The guards are here!";
  constexpr const char* Struck = "Guard strikes you.";
  constexpr const char* Strike = "You strike your foe.";
  constexpr const char* Died = "You have died.";
  struct Told {
    const char* text;
    Type type;
    double at;
  };
  const std::vector<Told> crime{{Killed, Type::Item, 0.0},
                                {Guards, Type::Item, 1.1},
                                {Struck, Type::EnemyDamagesPlayer, 1.5},
                                {Struck, Type::EnemyDamagesPlayer, 2.0},
                                {Strike, Type::PlayerHit, 2.3},
                                {Struck, Type::EnemyDamagesPlayer, 2.6}};
  // A theft caught, and the guards' blows one after another: each changes the box, though only one fits.
  constexpr const char* Caught = "You are caught trying to steal!";  // two rows
  const std::vector<Told> theft{{Caught, Type::Item, 0.0},
                                {Guards, Type::Item, 1.1},
                                {Struck, Type::EnemyDamagesPlayer, 1.5},
                                {Struck, Type::EnemyDamagesPlayer, 1.9},
                                {Struck, Type::EnemyDamagesPlayer, 2.3}};
  std::vector<Told> late = crime;
  for (std::size_t i = 2; i < late.size(); ++i) late[i].at += 9.0;
  // The guards' blows, one struck back between them, and the death they bring.
  std::vector<Told> killed_under_guards = crime;
  killed_under_guards.push_back({Died, Type::PlayerDeath, 2.7});
  std::vector<Told> caught_and_killed = theft;
  caught_and_killed.insert(caught_and_killed.begin() + 3, {Strike, Type::PlayerHit, 1.7});
  caught_and_killed.push_back({Died, Type::PlayerDeath, 2.4});
  const struct {
    const char* name;
    bool box;
    std::vector<Told> told;
    std::vector<std::string> shown;
  } cases[] = {
      {"the guards' blows under the crime's lines", true, crime, {Killed, Guards, Strike, Struck}},
      {"blows of the same words in a row share one line",
       true,
       theft,
       {Caught, Guards, "Guard strikes you. (x3)"}},
      {"without a box, within the list's five lines",
       false,
       crime,
       {Killed, Guards, "Guard strikes you. (x2)", Strike, Struck}},
      {"the crime's lines read, the blows stack",
       true,
       late,
       {Killed, Guards, "Guard strikes you. (x2)", Strike, Struck}},
      {"the death under the crime's lines",
       true,
       killed_under_guards,
       {Killed, Guards, Strike, Struck, Died}},
      {"the death under a theft's lines: the oldest blow gives way",
       true,
       caught_and_killed,
       {Caught, Guards, "Guard strikes you. (x2)", Died}},
      {"the newest blow stays under the death, and the box shows what fits",
       true,
       {{"Weapon ready.", Type::Item, 0.0},
        {Killed, Type::Item, 0.5},
        {Guards, Type::Item, 1.5},
        {Struck, Type::EnemyDamagesPlayer, 2.0},
        {Struck, Type::EnemyDamagesPlayer, 2.3},
        {Died, Type::PlayerDeath, 2.5}},
       {"Weapon ready.", Killed, Guards, "Guard strikes you. (x2)", Died}},
      {"the death fills the list: the oldest blow gives way",
       false,
       caught_and_killed,
       {Caught, Guards, Strike, "Guard strikes you. (x2)", Died}},
      {"blows stack while the box has room",
       true,
       {{"Weapon ready.", Type::Item, 0.0},
        {Struck, Type::EnemyDamagesPlayer, 0.5},
        {"You miss your foe.", Type::PlayerMiss, 0.8},
        {Struck, Type::EnemyDamagesPlayer, 1.2}},
       {"Weapon ready.", Struck, "You miss your foe.", Struck}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MessageLog log;
    log.ResetForSession(1);
    if (c.box)
      log.SetBox([](std::string_view line) { return static_cast<std::int32_t>((line.size() + 19) / 20); }, 6);
    std::int64_t frame = 0;
    for (const Told& told : c.told) {
      log.BeginFrame(++frame, 100.0 + told.at);
      ASSERT_TRUE(log.AddMessage(told.text, told.type));
    }
    EXPECT_EQ(log.Messages(), c.shown);
    EXPECT_EQ(log.Expiry().size(), c.shown.size());
  }
}

// Any line told again straight after itself, a refused try as much as a blow, shares one line that counts
// it, in the box and in the lines that scrolling back reaches; a line between, or the same words of another
// kind, starts a new count.
TEST(MessageLog, ALineToldAgainInARowSharesOneLineThatCountsIt) {
  constexpr const char* Refused = "Choose a rest duration.";
  constexpr const char* Struck = "Goblin strikes you.";
  struct Told {
    const char* text;
    Type type;
  };
  const struct {
    const char* name;
    std::vector<Told> told;
    std::vector<std::string> shown;
  } cases[] = {
      {"three refused tries",
       {{Refused, Type::Item}, {Refused, Type::Item}, {Refused, Type::Item}},
       {"Choose a rest duration. (x3)"}},
      {"three blows",
       {{Struck, Type::EnemyDamagesPlayer},
        {Struck, Type::EnemyDamagesPlayer},
        {Struck, Type::EnemyDamagesPlayer}},
       {"Goblin strikes you. (x3)"}},
      {"a line between",
       {{Refused, Type::Item}, {Refused, Type::Item}, {"Weapon ready.", Type::Item}, {Refused, Type::Item}},
       {"Choose a rest duration. (x2)", "Weapon ready.", Refused}},
      {"the same words of another kind",
       {{"A key is required.", Type::Item}, {"A key is required.", Type::RubyRequired}},
       {"A key is required.", "A key is required."}},
      {"a blow of another kind",
       {{"You strike your foe.", Type::PlayerAttack}, {"You strike your foe.", Type::PlayerHit}},
       {"You strike your foe.", "You strike your foe."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MessageLog log;
    log.ResetForSession(1);
    log.BeginFrame(1, 0.0);
    for (const Told& told : c.told) ASSERT_TRUE(log.AddMessage(told.text, told.type));
    EXPECT_EQ(log.Messages(), c.shown);
    EXPECT_EQ(log.Expiry().size(), c.shown.size());
    log.Expire(100.0);
    log.ScrollUp();
    EXPECT_EQ(log.ScrolledBackLines(), c.shown);
  }
}

// A setting turned through several steps, as the walking speed by the wheel, fills one line that shows the
// last step; a line told between them keeps the setting's line before it, and scrolling back finds each once.
TEST(MessageLog, ASettingsLineTakesThePlaceOfItsOwnWhileThatIsTheNewest) {
  const struct {
    const char* name;
    std::vector<std::pair<bool, const char*>> told;  // whether a setting's, and the words
    std::vector<std::string> shown;
  } cases[] = {
      {"three steps",
       {{true, "Speed: 7 of 8."}, {true, "Speed: 6 of 8."}, {true, "Speed: 5 of 8."}},
       {"Speed: 5 of 8."}},
      {"a line between",
       {{true, "Speed: 7 of 8."},
        {false, "Weapon ready."},
        {true, "Speed: 6 of 8."},
        {true, "Speed: 5 of 8."}},
       {"Speed: 7 of 8.", "Weapon ready.", "Speed: 5 of 8."}},
      {"after other lines",
       {{false, "one"}, {false, "two"}, {true, "Speed: 7 of 8."}, {true, "Speed: 8 of 8."}},
       {"one", "two", "Speed: 8 of 8."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MessageLog log;
    log.ResetForSession(1);
    log.BeginFrame(1, 0.0);
    for (const auto& [setting, text] : c.told)
      ASSERT_TRUE(setting ? log.AddSetting(text) : log.AddMessage(text));
    EXPECT_EQ(log.Messages(), c.shown);
    EXPECT_EQ(log.Expiry().size(), c.shown.size());
    log.Expire(100.0);
    log.ScrollUp();
    EXPECT_EQ(log.ScrolledBackLines(), c.shown);
  }
}

// A button's name takes the box's bottom row out of the lines that do not matter: the blows and the lines
// already read give way, the oldest first, never the newest; where the lines that matter need the row, none
// are given, and the name stays off the box. A row holds 20 letters; the box has six rows, five under a name.
TEST(MessageLog, AButtonsNameTakesARowOnlyFromTheLinesThatDoNotMatter) {
  constexpr const char* Killed = "Citizen killed! The guards are coming!";  // two rows
  constexpr const char* Caught = "You are caught trying to steal!";         // two rows
  constexpr const char* Guards = "The guards are here!";
  constexpr const char* Struck = "Guard strikes you.";
  constexpr const char* Strike = "You strike your foe.";
  struct Told {
    const char* text;
    Type type;
    double at;
  };
  const struct {
    const char* name;
    std::vector<Told> told;
    std::optional<std::vector<std::string>> within;
  } cases[] = {
      {"room under the lines",
       {{Guards, Type::Item, 0.0}, {Struck, Type::EnemyDamagesPlayer, 1.0}},
       std::vector<std::string>{Guards, Struck}},
      {"the oldest blow gives way",
       {{Struck, Type::EnemyDamagesPlayer, 0.0},
        {Killed, Type::Item, 0.5},
        {Struck, Type::EnemyDamagesPlayer, 1.0},
        {Strike, Type::PlayerHit, 1.5},
        {Struck, Type::EnemyDamagesPlayer, 2.0}},
       std::vector<std::string>{Killed, Struck, Strike, Struck}},
      {"a blow between the lines that matter",
       {{Killed, Type::Item, 0.0},
        {Struck, Type::EnemyDamagesPlayer, 0.5},
        {Guards, Type::Item, 1.0},
        {Caught, Type::Item, 1.5}},
       std::vector<std::string>{Killed, Guards, Caught}},
      {"a line already read",
       {{Killed, Type::Item, 0.0},
        {Caught, Type::Item, 25.0},
        {"You have contracted a disease.", Type::Item, 25.5}},
       std::vector<std::string>{Caught, "You have contracted a disease."}},
      {"the lines that matter and the newest blow fill the box",
       {{Killed, Type::Item, 0.0},
        {Caught, Type::Item, 0.5},
        {Guards, Type::Item, 0.8},
        {Struck, Type::EnemyDamagesPlayer, 1.0}},
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MessageLog log;
    log.ResetForSession(1);
    log.SetBox([](std::string_view line) { return static_cast<std::int32_t>((line.size() + 19) / 20); }, 6);
    std::int64_t frame = 0;
    for (const Told& told : c.told) {
      log.BeginFrame(++frame, 100.0 + told.at);
      ASSERT_TRUE(log.AddMessage(told.text, told.type));
    }
    EXPECT_EQ(log.LinesWithin(5), c.within);
    EXPECT_EQ(log.LinesWithin(6), log.Messages()) << "the whole box holds every line";
  }
}

// The map left behind takes its blows with it; the lines between them keep their order and their times, and
// the scroll stays within the lines that are left.
TEST(MessageLog, TheBlowsGoAndTheOtherLinesKeepTheirTimes) {
  MessageLog log;
  log.ResetForSession(1);
  const struct {
    const char* text;
    Type type;
  } told[] = {{"The guards are here!", Type::Item},
              {"Guard strikes you.", Type::EnemyDamagesPlayer},
              {"You have found a key.", Type::RubyAcquired},
              {"Critical strike...", Type::PlayerHit},
              {"You miss your foe.", Type::PlayerMiss}};
  std::int64_t frame = 0;
  for (const auto& t : told) {
    ++frame;
    log.BeginFrame(frame, 100.0 + static_cast<double>(frame));
    ASSERT_TRUE(log.AddMessage(t.text, t.type));
  }
  for (int i = 0; i < 4; ++i) log.ScrollUp();
  const std::vector<double> expiry = log.Expiry();
  log.DropBlows();
  EXPECT_EQ(log.Messages(), (std::vector<std::string>{"The guards are here!", "You have found a key."}));
  EXPECT_EQ(log.Expiry(), (std::vector<double>{expiry[0], expiry[2]}));
  EXPECT_EQ(log.ScrollOffset(), 1);
}

TEST(MessageLog, LinesLeaveInOrderWhenTheirTimeIsUp) {
  MessageLog log;
  log.ResetForSession(1);
  log.BeginFrame(1, 10.0);
  log.AddMessage(std::string(200, 'x'));
  log.BeginFrame(2, 11.0);
  log.AddMessage("Critical strike...", Type::PlayerHit, 0, "PLAYER", "ENEMY", 15);
  EXPECT_DOUBLE_EQ(log.Expiry()[1], 19.0);
  log.Expire(20.0);
  EXPECT_EQ(log.Messages().size(), 2u);  // the earlier critical strike waits behind the older line
  log.Expire(24.0);
  EXPECT_TRUE(log.Messages().empty());
}

// A load is told before the loaded game's first frame, which may come long after the last frame of the
// game before it, or after a main menu that ran no frames at all; the line is read in the loaded game.
TEST(MessageLog, ALineToldBeforeTheSessionsFirstFrameCountsFromThatFrame) {
  const struct {
    const char* how;
    double last_frame;  // the real time of the last frame seen before the load, if any
    double first_frame;
  } cases[] = {
      {"from the main menu at start-up", -1.0, 40.0},
      {"from the main menu after a death", 100.0, 160.0},
      {"from the pause menu", 100.0, 103.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    MessageLog log;
    if (c.last_frame >= 0.0) {
      log.ResetForSession(1);
      log.BeginFrame(10, c.last_frame);
    }
    log.ResetForSession(2);
    ASSERT_TRUE(log.AddMessage("Game loaded."));
    log.BeginFrame(11, c.first_frame);
    log.Expire(c.first_frame);
    ASSERT_EQ(log.Messages(), std::vector<std::string>{"Game loaded."});
    log.AddMessage("Weapon ready.");
    EXPECT_DOUBLE_EQ(log.Expiry().front(), c.first_frame + 8.0);
    EXPECT_DOUBLE_EQ(log.Expiry().back(), c.first_frame + 8.0);
    log.Expire(c.first_frame + 8.0);
    EXPECT_TRUE(log.Messages().empty());
  }
}

TEST(MessageLog, AStatusCountsOnlyWhenItChanges) {
  MessageLog log;
  EXPECT_TRUE(log.ObserveStatus("WEAPON READY"));
  EXPECT_FALSE(log.ObserveStatus("WEAPON READY"));
  EXPECT_TRUE(log.ObserveStatus("weapon ready"));
  log.ResetForSession(2);
  EXPECT_TRUE(log.ObserveStatus("weapon ready"));
}

TEST(GameplayMessages, StatusTextsBecomeThePlayersSentences) {
  GameplayMessageNames names;
  names.PickedUpItem = [](std::string_view status) {
    return std::string(status.find("SWORD") != status.npos ? "Iron Longsword" : " ");
  };
  names.LastEnemyImpact = [] { return std::string("Rat"); };
  struct Case {
    const char* status;
    Type type;
    const char* text;
    const char* source;
  };
  const Case cases[] = {
      {"Critical strike...", Type::PlayerHit, "Critical strike...", "PLAYER"},
      {"key_required", Type::RubyRequired, "A key is required.", "SYSTEM"},
      {"door open \u2014 ruby key accepted", Type::RubyUnlocksDoor, "The ruby key unlocks the door.",
       "SYSTEM"},
      {"KEY ACCEPTED \u2014 DOOR OPEN", Type::RubyUnlocksDoor, "The key unlocks the door.", "SYSTEM"},
      {"Key picked up: brass", Type::RubyAcquired, "You have found a key.", "SYSTEM"},
      {"PICKED_UP:RUBY_KEY", Type::RubyAcquired, "You have found a ruby key.", "SYSTEM"},
      {"PICKED_UP:SWORD", Type::Item, "You have picked up Iron Longsword.", "SYSTEM"},
      {"PICKED_UP:THING", Type::Item, "You have picked up an item.", "SYSTEM"},
      {"weapon sheathed", Type::Item, "Weapon sheathed.", "SYSTEM"},
      {"UNARMED HANDS READY", Type::Item, "Fists ready: no weapon is equipped.", "SYSTEM"},
      {"You have died...", Type::PlayerDeath, "You have died.", "SYSTEM"},
      {"lava burns you.", Type::Item, "The lava burns you.", "SYSTEM"},
      {"ENEMY IMPACT \u2014 4 DAMAGE", Type::EnemyDamagesPlayer, "Rat strikes you.", "Rat"},
      {"ENEMY IMPACT \u2014 PLAYER DEAD", Type::PlayerDeath, "You have died.", "Rat"},
      {"PLAYER IMPACT \u2014 3 DAMAGE \u2014 RAT", Type::PlayerHit, "You strike your foe.", "PLAYER"},
      {"PLAYER MISS", Type::PlayerMiss, "You miss your foe.", "PLAYER"},
      {"PLAYER BLOW HARMLESS", Type::PlayerMiss, "Your blow does not harm your foe.", "PLAYER"},
      {"EXPERIENCE GAINED \u2014 25", Type::Item, "You gain 25 experience.", "SYSTEM"},
      {"LEVEL ADVANCED \u2014 2", Type::Item, "You have gained a level.", "SYSTEM"},
      {GameplayStatus::QuestTargetCaptured.data(), Type::Item,
       "You have captured your quarry. Return to the court for your reward.", "SYSTEM"},
      {GameplayStatus::QuestTargetRescued.data(), Type::Item,
       "You have freed the captive. Return to the court for your reward.", "SYSTEM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    const auto message = TrySourceGameplayMessage(c.status, names);
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->Type, c.type);
    EXPECT_EQ(message->Text, c.text);
    EXPECT_EQ(message->SourceActorId, c.source);
  }
  // A killed citizen's line as the strike writes it; the guard is named only when it was called.
  const std::pair<std::string_view, const char*> killings[] = {
      {GameplayStatus::GuardResponseQueued, "Citizen killed! The guards are coming!"},
      {GameplayStatus::GuardQueueBlocked, "You have killed a citizen."},
      {GameplayStatus::NoGuardAppeared, "You have killed a citizen."},
  };
  for (const auto& [answer, text] : killings) {
    const std::string status = fmt::format(fmt::runtime(GameplayStatus::CitizenDefeated), 12, answer);
    SCOPED_TRACE(status);
    const auto message = TrySourceGameplayMessage(status, names);
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->Type, Type::Item);  // the crime's line, not a blow's
    EXPECT_EQ(message->Text, text);
  }
  // The guards told as they come onto the street, as the street writes it; a call that placed none, and the
  // street come back, are not told.
  const std::string admitted = fmt::format(fmt::runtime(GameplayStatus::GuardsAdmitted), 1, 3);
  const auto arrival = TrySourceGameplayMessage(admitted, names);
  ASSERT_TRUE(arrival.has_value()) << admitted;
  EXPECT_EQ(arrival->Text, "The guards are here!");
  for (const std::string_view silent : {Street::PlacementUnavailableStatus, Street::StreetRestoredStatus})
    EXPECT_EQ(TrySourceGameplayMessage(silent, names), std::nullopt) << silent;
  for (const char* silent : {"critical strike...", "DOOR OPEN", "ATTACK HORIZONTAL", "WEAPON READY NOW"})
    EXPECT_EQ(TrySourceGameplayMessage(silent, names), std::nullopt) << silent;
}

// A door or a building's entrance, tried with E or picked in steal mode, as the controller and the theft
// runtime write the outcome into the status line.
TEST(GameplayMessages, EveryTriedLockTellsWhatItDid) {
  const std::string picked_door =
      std::string("LOCKPICK_SUCCESS") + std::string(GameplayStatus::LockpickDoorOpenSuffix);
  const std::pair<std::string, std::optional<std::string_view>> cases[] = {
      {std::string(GameplayStatus::DoorKeyAccepted), "The key unlocks the door."},
      {std::string(GameplayStatus::DoorLocked), "A key is required."},
      {"KEY_REQUIRED", "A key is required."},
      {picked_door, "You pick the lock."},
      {"BUILDING_LOCKPICK_SUCCESS", "You pick the lock."},
      {"LOCKPICK_FAILED_UNNOTICED", "You fail to pick the lock."},
      {"BUILDING_LOCKPICK_FAILED_UNNOTICED", "You fail to pick the lock."},
      {"LOCK_ALREADY_TRIED_THIS_MAP", "You have already tried this lock."},
      {"NOT_LOCKPICKABLE", "This lock cannot be picked."},
      // A door that was not locked opens, or shuts, with no word: the player sees it move.
      {std::string(GameplayStatus::DoorOpen), std::nullopt},
      {std::string(GameplayStatus::DoorClosed), std::nullopt},
  };
  for (const auto& [status, text] : cases) {
    SCOPED_TRACE(status);
    const auto message = TrySourceGameplayMessage(status, GameplayMessageNames{});
    ASSERT_EQ(message.has_value(), text.has_value());
    if (text) {
      EXPECT_EQ(message->Text, *text);
    }
  }
}

// The rules roll whether a failed pick, of a lock or a pocket, was noticed anywhere; only where guards
// answer it was anyone there to catch the player. A pocket picked is told with what it gave.
TEST(GameplayMessages, AFailedPickIsCaughtOnlyWhereGuardsAnswer) {
  const std::tuple<std::string_view, bool, std::string_view> cases[] = {
      {"LOCKPICK_FAILED_NOTICED", true, "Caught picking the lock!"},
      {"BUILDING_LOCKPICK_FAILED_NOTICED", true, "Caught picking the lock!"},
      {"LOCKPICK_FAILED_NOTICED", false, "You fail to pick the lock."},
      {"LOCKPICK_FAILED_UNNOTICED", true, "You fail to pick the lock."},
      {"PICKPOCKET_FAILED_NOTICED", true, "Caught picking a pocket!"},
      {"PICKPOCKET_FAILED_NOTICED", false, "You fail to pick the pocket."},
      {"PICKPOCKET_FAILED_UNNOTICED", true, "You fail to pick the pocket."},
      {"PICKPOCKET_SUCCESS_GOLD_3", true, "You steal 3 gold."},
      {"PICKPOCKET_SUCCESS_NOTHING_USEFUL", true, "You find nothing of value."},
  };
  for (const auto& [status, guarded, text] : cases) {
    SCOPED_TRACE(testing::Message() << status << (guarded ? " where guards answer" : " where none do"));
    GameplayMessageNames names;
    names.GuardsAnswerTheft = [guarded = guarded] { return guarded; };
    const auto message = TrySourceGameplayMessage(status, names);
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->Text, text);
  }
  // Nothing told of the place: nobody answers.
  EXPECT_EQ(TrySourceGameplayMessage("LOCKPICK_FAILED_NOTICED", {})->Text, "You fail to pick the lock.");
  EXPECT_EQ(TrySourceGameplayMessage("PICKPOCKET_FAILED_NOTICED", {})->Text, "You fail to pick the pocket.");
}

TEST(GameplayMessages, AnUnnamedAttackerIsTheEnemy) {
  const auto message = TrySourceGameplayMessage("ENEMY IMPACT \u2014 2 DAMAGE", GameplayMessageNames{});
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(message->SourceActorId, "ENEMY");
  EXPECT_EQ(message->Text, "Your foe strikes you.");
}

}  // namespace
}  // namespace vuldo

// What the player is told during play: the game's message events and the HUD's list of recent lines.
//
// Every message goes through `AddMessage`: the event is offered to the game's message queue, and when the
// queue takes it the text joins the list, which keeps the five newest lines, each for a limited time: its
// own duration, but never less than the time to read it, so that a hint or a blow can still be read when
// the eye comes back from the fight. A new line, a blow or any other, never pushes a line that matters,
// such as "The guards are here!", out of the list or the message box before that line's time is up: the
// older blows give way instead. So a death under the guards is told with its crime, and the newest blow
// still shows. Lines of the same words and kind in a row share one line that counts them, blows as in
// "Guard strikes you. (x3)" and refused tries as in "Choose a rest duration. (x3)", so every one changes
// the box; the "x" tells the count from a figure of harm.
// The frame holds the lines while a panel is open, so that a line told under a screen over the play (a save,
// a loot list, a shop) is still there when the screen closes. A map left behind takes its fight with it: its
// blows leave the list, and every other line, such as a kill, a key found or the arrival's own, keeps its
// time. The gameplay runtime reports the world in terse status texts; `TrySourceGameplayMessage` turns the
// ones meant for the player into sentences. Messages belong to one game session; the log is reset with it.
//
// The box's arrows scroll back through the lines told, also those whose time in the box is up: each step up
// hides one more of the newest lines. From a box that stands empty, the first step shows the newest lines
// told again. The words told over the view, a place's or a quest's, join the lines told as they show.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "classic_ui/hud/hud_projection.h"

namespace vuldo {

// A message born from a status text.
struct GameplayMessage {
  VuldoPlayerMessageTypeV03 Type = VuldoPlayerMessageTypeV03::Item;
  std::string Text;
  std::string SourceActorId = "SYSTEM";
  std::string TargetActorId = "PLAYER";

  bool operator==(const GameplayMessage&) const = default;
};

// The names and the facts of the place that some status texts need, asked only when such a text comes.
struct GameplayMessageNames {
  // The item name of a "PICKED_UP" status; blank when unknown.
  std::function<std::string(std::string_view status)> PickedUpItem;
  // The display name of the creature that hit the player last; blank when unknown.
  std::function<std::string()> LastEnemyImpact;
  // Whether guards answer a theft noticed where the player stands; no when unset. A lock whose failed pick
  // was noticed where nobody answers it reads as one that failed unseen.
  std::function<bool()> GuardsAnswerTheft;
};

// The player's sentence for a status text, or none when the status is not meant for the player.
std::optional<GameplayMessage> TrySourceGameplayMessage(std::string_view status,
                                                        const GameplayMessageNames& names);

class MessageLog {
 public:
  static constexpr std::size_t MaximumLines = 5;
  static constexpr std::int64_t DefaultDurationTicks = 300;
  static constexpr double SecondsPerTick = 0.0625;
  static constexpr double DefaultSeconds = 5.0;
  // A line stays at least its reading time within these bounds, however short its own duration.
  static constexpr double LeastReadingSeconds = 8.0;
  static constexpr double MostReadingSeconds = 18.0;

  // The frame and the real time since start-up that new messages are stamped with. Lines told before the
  // session's first frame, such as the load's own, count their time from this one.
  void BeginFrame(std::int64_t frame, double real_time);
  // A new or loaded game: no lines, no events, counters back to 0, messages now of `session_id`. The clock
  // is unknown until the session's first frame, however long the world took to build.
  void ResetForSession(std::int64_t session_id);

  // Offers the message to the queue; true when it was shown. Transaction 0 takes a new transaction id.
  bool AddMessage(std::string_view text, VuldoPlayerMessageTypeV03 type = VuldoPlayerMessageTypeV03::Item,
                  std::int64_t transaction = 0, std::string_view source = "SYSTEM",
                  std::string_view target = "PLAYER",
                  std::optional<std::int64_t> duration_ticks = std::nullopt);
  // A setting changed during play, such as the walking speed, told as an Item line. While the line that this
  // told last is still the newest, the new one takes its place, so that a wheel turned through several steps
  // fills one line and pushes nothing else out. True when it was shown.
  bool AddSetting(std::string_view text);
  // Removes the oldest lines while their time is up at `real_time`; lines leave in the order they came.
  void Expire(double real_time);
  // Keeps every line `seconds` longer: the time that a panel over the play stood before the list.
  void Hold(double seconds);
  // The message box that shows the lines: how many of its rows a line fills, and how many rows it has. Until
  // it is known, only the count of lines limits the list.
  void SetBox(std::function<std::int32_t(std::string_view line)> rows_of, std::int32_t rows);
  bool HasBox() const { return static_cast<bool>(box_rows_of_); }
  // A blow given or taken, which gives way to the lines that matter.
  static bool IsBlow(VuldoPlayerMessageTypeV03 type);
  // Every blow leaves the list and the lines told, as when the player left the map; the other lines keep
  // their order and times.
  void DropBlows();
  // The lines for a box that keeps only `rows` of its rows, as while a button's name takes its bottom row:
  // the lines that do not matter (blows, and lines whose time is up) give way, the oldest first, but never
  // the newest line. None when the lines that are left fill more rows; all of them without a box.
  std::optional<std::vector<std::string>> LinesWithin(std::int32_t rows) const;

  // The lines told that scrolling back reaches, the newest last.
  static constexpr std::size_t HistoryLines = 20;
  // Words told over the view, such as a place's or a quest's: they join the lines told that scrolling back
  // reaches, though the box did not show them. Blank words are not kept.
  void Recall(std::string_view text);
  // The HUD list's scrolling: up never past the oldest line told, down never below 0.
  void ScrollUp();
  void ScrollDown();
  // The lines that the box shows while scrolled back: the lines told, without as many of the newest as the
  // scroll hides. Empty while not scrolled back.
  std::vector<std::string> ScrolledBackLines() const;

  // A status text of the gameplay runtime; true when it differs from the one seen last.
  bool ObserveStatus(std::string_view status);
  // A new transaction for a status message that belongs to no interaction. It comes from the counter that
  // gives messages without a transaction theirs: a counter of its own would hand out the ids 1, 2, 3 that
  // those messages already hold, and the queue takes a transaction only once for each type, so a status
  // message would vanish after, say, "Spark Bolt ready." had taken id 1.
  std::int64_t NextStatusTransaction() { return ++event_sequence_; }

  const std::vector<std::string>& Messages() const { return messages_; }
  const std::vector<double>& Expiry() const { return expiry_; }
  std::int32_t ScrollOffset() const { return scroll_offset_; }
  const VuldoPlayerMessageQueueV03& Events() const { return events_; }
  std::int64_t SessionId() const { return session_id_; }

 private:
  // The lines from `from` on are more than the list keeps, or fill more rows than the box has.
  bool Overflows(std::size_t from) const;
  // A line that is no blow and whose time is not up.
  bool Matters(std::size_t index) const;
  // Makes room under the lines that matter for the line just told, out of the blows told before it.
  void GiveWayToLinesThatMatter();
  void EraseLine(std::size_t index);
  // Keeps a line told, dropping the oldest past `HistoryLines`.
  void Remember(std::string text, bool blow);
  // The farthest scroll: the one that shows the oldest line told alone.
  std::int32_t MostScroll() const;
  // How many of the newest lines told the scroll hides.
  std::int32_t HiddenByScroll() const;

  std::vector<std::string> messages_;
  std::vector<double> expiry_;
  // The kind of each line, its words and how many lines of that kind and words in a row told them.
  std::vector<VuldoPlayerMessageTypeV03> kinds_;
  std::vector<std::string> words_;
  std::vector<std::int32_t> times_;
  // The lines told, with whether each is a blow; a map left behind takes its blows from here too.
  std::vector<std::string> history_;
  std::vector<bool> history_blow_;
  std::function<std::int32_t(std::string_view)> box_rows_of_;
  std::int32_t box_rows_ = 0;
  VuldoPlayerMessageQueueV03 events_;
  std::int64_t event_sequence_ = 0;
  std::string last_status_;
  // The line that `AddSetting` told last.
  std::string setting_line_;
  std::int32_t scroll_offset_ = 0;
  std::int64_t session_id_ = 0;
  std::int64_t frame_ = 0;
  double real_time_ = 0.0;
  // Whether `real_time_` belongs to this session; before that, expiries hold durations only.
  bool clock_known_ = false;
};

}  // namespace vuldo

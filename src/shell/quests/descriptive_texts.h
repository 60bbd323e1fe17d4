// The texts that classic maps bind to cells: as the player steps on such a cell, its texts are queued, paged
// for the classic view and shown one page at a time, each for a time that grows with its length. A once-only
// text is recorded in the map's memory as it fires, so a saved game never shows it again.
//
// A text speaks of the cells that hold it: it leaves the screen, with its pages still to come, once the
// player stands farther than `PlaceReachCells` from the last of them that they stepped on, and a text queued
// on a cell left as far behind is dropped unshown. A repeating text also gives way, on screen or queued, as
// soon as the player steps on a cell that holds other texts and not it: it is shown again on its own cells,
// and the place the player stands on speaks at once. A once-only text is never cut short so.
//
// The registry is made on first need; a failure blocks the texts for the life of the shell and says so once.
// Leaving a map or a level drops what it queued. The clock is real time, which runs while the world is
// paused.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/play/descriptive_texts.h"

namespace vuldo {

struct VuldoPersistentMapStateV01;

class DescriptiveTextPresenter {
 public:
  static constexpr std::string_view BlockedPrefix = "DESCRIPTIVE TEXT AUTHORITY BLOCKED: ";

  struct Services {
    // Makes the registry; a failure passes on.
    std::function<VuldoDescriptiveTextRegistryV01()> MakeRegistry;
    // The pages of a text in the classic view.
    std::function<std::vector<std::string>(std::string_view text)> Pages;
    // The status line.
    std::function<void(std::string status)> SetStatus;
    // Opens the RIDDLE panel with a riddle of the player's cell; false when a panel is open, and the riddle
    // then waits until the player comes back to its cell.
    std::function<bool(VuldoDescriptiveTextEntryV01 riddle)> OpenRiddle;
    // Each page as it shows, for the lines told that the message box scrolls back to.
    std::function<void(std::string_view page)> Told;
  };

  explicit DescriptiveTextPresenter(Services services) : services_(std::move(services)) {}

  // Seconds a descriptive page stays: 5 plus 0.045 a character, within 8 to 18.
  static double DisplaySeconds(std::size_t characters);

  // Once a frame of play: the page due to leave goes, the player's cell is evaluated when it changed (its
  // riddle, still unsolved, opens over the world), and the next page shows when none does. `memory` is the
  // current map's; `blocked` holds the next page back (a panel or a quest text on screen).
  void Update(std::string_view map_id, std::string_view level_id, std::int32_t cell_x, std::int32_t cell_y,
              VuldoPersistentMapStateV01& memory, double now, bool blocked);
  void Expire(double now);
  // Drops the queues, the page and the cell (a new map or session).
  void Reset();

  const std::string& Page() const { return page_; }

 private:
  bool TryEnsureRegistry();
  // Drops the texts of places farther than `PlaceReachCells` from the player's cell: the page on screen
  // with its pages to come, and those queued.
  void LeavePlacesBehind(std::int32_t cell_x, std::int32_t cell_y);
  // Drops the repeating texts, on screen or queued, that the cell just stepped on does not hold, when it
  // holds any.
  void GiveWayTo(const std::vector<VuldoDescriptiveTextEntryV01>& entries);

  Services services_;
  std::optional<VuldoDescriptiveTextRegistryV01> registry_;
  std::string blocker_;
  std::string last_map_id_;
  std::string last_level_id_;
  std::string last_cell_;
  std::deque<VuldoDescriptiveTextEntryV01> queue_;
  std::deque<std::string> pages_;
  std::string block_;
  // The text on screen shows again when its cell is stepped on anew.
  bool block_repeats_ = false;
  std::string page_;
  double expires_at_ = 0.0;
  // The cell that the text on screen speaks of.
  std::int32_t place_x_ = 0;
  std::int32_t place_y_ = 0;
};

}  // namespace vuldo

/*
 * Shows the texts bound to map cells one page at a time, driven by Update in each frame of play. A
 * step onto another cell puts its texts in queue_; when the screen is free, the front text becomes
 * block_, is split into pages_, and the first of those moves to page_ with a time to leave. A text
 * is dropped as a whole, so block_ has to stay set until its last page has gone.
 */
#include "shell/quests/descriptive_texts.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

#include "base/error.h"
#include "base/log/log.h"
#include "maps/state/world_state.h"
#include "shell/hud/reading_time.h"

namespace vuldo {

double DescriptiveTextPresenter::DisplaySeconds(std::size_t characters) {
  return TextReadingSeconds(characters, 8.0, 18.0);
}

// The registry is made, has failed before (blocker_ is set and no new attempt follows), or is not
// yet tried. Reset touches neither field, so a failure outlasts a change of map.
bool DescriptiveTextPresenter::TryEnsureRegistry() {
  if (registry_) return true;
  if (!blocker_.empty()) return false;
  try {
    RequireOperation(static_cast<bool>(services_.MakeRegistry), "DESCRIPTIVE_TEXT_REGISTRY_UNAVAILABLE");
    registry_.emplace(services_.MakeRegistry());
    return true;
  } catch (const Error& failure) {
    blocker_ = failure.Message();
    const std::string text = std::string(BlockedPrefix) + blocker_;
    if (services_.SetStatus) services_.SetStatus(text);
    LogError(text + "\n" + failure.what());
    return false;
  }
}

void DescriptiveTextPresenter::Reset() {
  queue_.clear();
  pages_.clear();
  block_.clear();
  page_.clear();
  expires_at_ = 0.0;
  // The empty cell and map id make the next Update evaluate the player's cell even if it is the
  // same one. last_level_id_ can stay, as the empty map id alone already differs.
  last_cell_.clear();
  last_map_id_.clear();
}

void DescriptiveTextPresenter::LeavePlacesBehind(std::int32_t cell_x, std::int32_t cell_y) {
  using VuldoDescriptiveTextRuntimeV01::PlaceReachCells;
  // Each axis is measured on its own, and a distance of exactly PlaceReachCells is still near:
  // with a reach of 3, offsets of (3, 3) would be near and (4, 0) far.
  const auto far = [&](std::int32_t x, std::int32_t y) {
    return std::abs(x - cell_x) > PlaceReachCells || std::abs(y - cell_y) > PlaceReachCells;
  };
  std::erase_if(queue_, [&](const VuldoDescriptiveTextEntryV01& held) { return far(held.X, held.Y); });
  if (block_.empty() || !far(place_x_, place_y_)) return;
  pages_.clear();
  page_.clear();
  block_.clear();
  expires_at_ = 0.0;
}

void DescriptiveTextPresenter::GiveWayTo(const std::vector<VuldoDescriptiveTextEntryV01>& entries) {
  if (entries.empty()) return;
  // Texts are matched by their wording, so the same text on a neighbouring cell counts as held and
  // stays on screen or in the queue.
  const auto held = [&](const std::string& text) {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const VuldoDescriptiveTextEntryV01& entry) { return entry.Text == text; });
  };
  std::erase_if(queue_, [&](const VuldoDescriptiveTextEntryV01& queued) {
    return !VuldoDescriptiveTextRuntimeV01::PersistsOnEntry(queued) && !held(queued.Text);
  });
  if (block_.empty() || !block_repeats_ || held(block_)) return;
  pages_.clear();
  page_.clear();
  block_.clear();
  expires_at_ = 0.0;
}

void DescriptiveTextPresenter::Expire(double now) {
  if (page_.empty() || now < expires_at_) return;
  page_.clear();
  expires_at_ = 0.0;
  if (pages_.empty()) block_.clear();
}

void DescriptiveTextPresenter::Update(std::string_view map_id, std::string_view level_id, std::int32_t cell_x,
                                      std::int32_t cell_y, VuldoPersistentMapStateV01& memory, double now,
                                      bool blocked) {
  Expire(now);
  if (map_id.empty() || level_id.empty()) return;
  // Texts of the map or level left behind never show on the new one.
  if (map_id != last_map_id_ || level_id != last_level_id_) {
    Reset();
    last_map_id_ = std::string(map_id);
    last_level_id_ = std::string(level_id);
  }
  const std::string cell = fmt::format("{}|{}|{}|{}", map_id, level_id, cell_x, cell_y);
  if (cell != last_cell_ && TryEnsureRegistry()) {
    last_cell_ = cell;
    const std::vector<VuldoDescriptiveTextEntryV01> entries = VuldoDescriptiveTextRuntimeV01::CommitCellEntry(
        *registry_, {memory.MapId, memory.ConsumedDescriptiveEventIds}, map_id, level_id, cell_x, cell_y);
    GiveWayTo(entries);
    bool persisted = false;
    for (const VuldoDescriptiveTextEntryV01& entry : entries) {
      persisted = persisted || VuldoDescriptiveTextRuntimeV01::PersistsOnEntry(entry);
      // A text on screen or queued that this cell holds too now speaks of this cell.
      if (!block_.empty() && entry.Text == block_) {
        place_x_ = entry.X;
        place_y_ = entry.Y;
        continue;
      }
      const auto queued =
          std::find_if(queue_.begin(), queue_.end(),
                       [&](const VuldoDescriptiveTextEntryV01& held) { return held.Text == entry.Text; });
      if (queued == queue_.end()) {
        queue_.push_back(entry);
      } else {
        queued->X = entry.X;
        queued->Y = entry.Y;
      }
    }
    // Only once-only texts change the saved memory, and the sequence moves by one for a cell entry
    // however many of them fire.
    if (persisted) ++memory.MutationSequence;
    // Must follow the loop above: a text that this cell shares with a distant one has just been
    // given this cell's position, and would be dropped as far away if the check ran first.
    LeavePlacesBehind(cell_x, cell_y);
    const std::optional<VuldoDescriptiveTextEntryV01> riddle = VuldoDescriptiveTextRuntimeV01::PendingRiddle(
        *registry_, {memory.MapId, memory.ConsumedDescriptiveEventIds}, map_id, level_id, cell_x, cell_y);
    // The riddle's panel holds the texts back while it is open.
    if (riddle && services_.OpenRiddle && services_.OpenRiddle(*riddle)) return;
  }
  // `blocked` holds back only the next page; one already on screen still leaves on time through
  // Expire.
  if (blocked || !page_.empty()) return;
  // A text that yields no pages is passed over, and the next in the queue is tried in the same
  // frame.
  while (pages_.empty()) {
    if (queue_.empty()) return;
    const VuldoDescriptiveTextEntryV01 entry = std::move(queue_.front());
    queue_.pop_front();
    block_ = entry.Text;
    block_repeats_ = !VuldoDescriptiveTextRuntimeV01::PersistsOnEntry(entry);
    place_x_ = entry.X;
    place_y_ = entry.Y;
    if (services_.Pages && !entry.Text.empty())
      for (std::string& page : services_.Pages(entry.Text)) pages_.push_back(std::move(page));
  }
  page_ = std::move(pages_.front());
  pages_.pop_front();
  expires_at_ = now + DisplaySeconds(page_.size());
  if (services_.Told) services_.Told(page_);
}

}  // namespace vuldo

// The enhanced HUD's quick menu: three tabs (items, magic, favourites) of entries, one selection a tab,
// rebuilt at most every 0.25 s, and a selection that follows its entry when the lists change.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "classic_ui/hud/enhanced_hud.h"

namespace vuldo {

class EnhancedQuickMenu {
 public:
  static constexpr double RefreshSeconds = 0.25;
  static constexpr std::int32_t ItemsTab = 0;
  static constexpr std::int32_t MagicTab = 1;
  static constexpr std::int32_t FavoritesTab = 2;

  // A game other than the last one (by serial number) starts from tab 0 with empty lists.
  void ObserveGame(std::int64_t game);
  // Whether the lists are due to be rebuilt at `now` (unscaled seconds).
  bool RefreshDue(double now) const { return now >= refresh_at_; }
  // The new items and spells; the favourites tab is the favourite items, then the favourite spells. Each
  // tab's selection stays on the same entry (item and spell id) when it is still there, else in range.
  void Rebuild(std::vector<VuldoEnhancedHudEntryV01> items, std::vector<VuldoEnhancedHudEntryV01> spells,
               double now);
  // The next rebuild happens at once.
  void ForceRefresh() { refresh_at_ = 0.0; }

  std::int32_t Tab() const { return tab_; }
  // Tabs wrap: 3 is 0, -1 is 2.
  void SelectTab(std::int32_t tab);
  std::int32_t Selection() const { return selection_[static_cast<std::size_t>(tab_)]; }
  // The current tab's selection moved by `step`, within its entries.
  void MoveSelection(std::int32_t step);
  void Select(std::int32_t index);
  const std::vector<VuldoEnhancedHudEntryV01>& Entries() const {
    return entries_[static_cast<std::size_t>(tab_)];
  }
  const std::vector<VuldoEnhancedHudEntryV01>& Entries(std::int32_t tab) const {
    return entries_[static_cast<std::size_t>(tab)];
  }
  // The entry at the current tab's selection, none when the tab is empty.
  const VuldoEnhancedHudEntryV01* SelectedEntry() const;
  // The index of visible row `row` (0..3) on the selection's page of three.
  std::int32_t RowIndex(std::int32_t row) const { return Selection() - Selection() % 3 + row; }

  // Keyboard activation at most once a frame; true when `frame` may activate.
  bool TakeConfirmFrame(std::int64_t frame);

 private:
  std::array<std::vector<VuldoEnhancedHudEntryV01>, 3> entries_;
  std::array<std::int32_t, 3> selection_{};
  std::int32_t tab_ = 0;
  double refresh_at_ = 0.0;
  std::int64_t confirm_frame_ = -1;
  std::optional<std::int64_t> game_;
};

}  // namespace vuldo

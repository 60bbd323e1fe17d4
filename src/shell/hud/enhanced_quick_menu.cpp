/*
 * Holds the entry lists and selections behind a three-tab menu. The caller reports the current
 * game, asks whether a refresh is due and hands in new lists; Rebuild derives the third list and
 * carries the selections over. Navigation then works on the current tab, with indices clamped to
 * its list.
 */
#include "shell/hud/enhanced_quick_menu.h"

#include <algorithm>
#include <utility>

namespace vuldo {
namespace {

// An empty list is answered first, because std::clamp must not get an upper bound of -1 under a
// lower bound of 0.
std::int32_t Clamp(std::int32_t index, std::size_t count) {
  return count == 0 ? 0 : std::clamp(index, 0, static_cast<std::int32_t>(count) - 1);
}

bool SameEntry(const VuldoEnhancedHudEntryV01& a, const VuldoEnhancedHudEntryV01& b) {
  return a.ItemInstanceId == b.ItemInstanceId && a.SpellId == b.SpellId;
}

}  // namespace

// game_ starts empty, so the first call resets too. A zero refresh time makes the lists due at
// once.
void EnhancedQuickMenu::ObserveGame(std::int64_t game) {
  if (game_ == game) return;
  game_ = game;
  tab_ = ItemsTab;
  selection_ = {};
  for (auto& entries : entries_) entries.clear();
  refresh_at_ = 0.0;
}

void EnhancedQuickMenu::Rebuild(std::vector<VuldoEnhancedHudEntryV01> items,
                                std::vector<VuldoEnhancedHudEntryV01> spells, double now) {
  // Favourites are copied out before the two lists are moved from below.
  std::vector<VuldoEnhancedHudEntryV01> favorites;
  for (const auto* list : {&items, &spells})
    for (const VuldoEnhancedHudEntryV01& entry : *list)
      if (entry.Favorite) favorites.push_back(entry);
  std::array<std::vector<VuldoEnhancedHudEntryV01>, 3> fresh{std::move(items), std::move(spells),
                                                             std::move(favorites)};
  for (std::size_t tab = 0; tab < fresh.size(); ++tab) {
    std::int32_t& selection = selection_[tab];
    const std::vector<VuldoEnhancedHudEntryV01>& old = entries_[tab];
    // The search must run before the old list is replaced, since `selected` refers into it. An
    // entry that went from index 4 to 2 takes the selection to 2; if it is gone and three entries
    // remain, 4 is clamped to 2.
    if (selection >= 0 && static_cast<std::size_t>(selection) < old.size()) {
      const VuldoEnhancedHudEntryV01& selected = old[static_cast<std::size_t>(selection)];
      const auto found =
          std::find_if(fresh[tab].begin(), fresh[tab].end(),
                       [&](const VuldoEnhancedHudEntryV01& e) { return SameEntry(e, selected); });
      if (found != fresh[tab].end()) selection = static_cast<std::int32_t>(found - fresh[tab].begin());
    }
    entries_[tab] = std::move(fresh[tab]);
    selection = Clamp(selection, entries_[tab].size());
  }
  refresh_at_ = now + RefreshSeconds;
}

// The remainder keeps the sign in C++, hence the added 3: -4 gives -1, then 2.
void EnhancedQuickMenu::SelectTab(std::int32_t tab) { tab_ = ((tab % 3) + 3) % 3; }

void EnhancedQuickMenu::MoveSelection(std::int32_t step) { Select(Selection() + step); }

void EnhancedQuickMenu::Select(std::int32_t index) {
  selection_[static_cast<std::size_t>(tab_)] = Clamp(index, Entries().size());
}

// The pointer leads into the stored list, so it must not be kept across Rebuild or a change of
// game.
const VuldoEnhancedHudEntryV01* EnhancedQuickMenu::SelectedEntry() const {
  const std::vector<VuldoEnhancedHudEntryV01>& entries = Entries();
  const std::int32_t selection = Selection();
  if (selection < 0 || static_cast<std::size_t>(selection) >= entries.size()) return nullptr;
  return &entries[static_cast<std::size_t>(selection)];
}

bool EnhancedQuickMenu::TakeConfirmFrame(std::int64_t frame) {
  if (frame == confirm_frame_) return false;
  confirm_frame_ = frame;
  return true;
}

}  // namespace vuldo

/*
 * Shows the quest journal page by page. SessionJournalWorld turns the session's entries into text
 * records, JournalPanel::Lines resolves the player tokens in them and caches the result, and Draw
 * splits the lines into pages, paints the current one and passes the page count to HandleInput.
 * The page index is the panel's place in the book: it returns to 0 on opening and is clamped on a
 * draw that finds pages.
 */
#include "shell/panels/journal_panel.h"

#include <algorithm>
#include <string_view>

#include "classic_ui/renderer.h"
#include "classic_ui/screens/panel_screens.h"
#include "newgame/game_state.h"
#include "quests/player_tokens.h"
#include "shell/game_session.h"
#include "shell/panels/panel_host.h"
#include "world/journal/journal.h"

namespace vuldo {
namespace {

// The line that closes the entry of a quest that has ended; none while it runs.
std::string_view EndingLine(VuldoJournalStatusV01 status) {
  switch (status) {
    case VuldoJournalStatusV01::Completed:
      return "Done.";
    case VuldoJournalStatusV01::Failed:
      return "Not done in time.";
    case VuldoJournalStatusV01::Active:
      break;
  }
  // Reached for Active and for a status the switch does not list; the empty view tells
  // JournalRecords to leave the entry as it is.
  return {};
}

}  // namespace

std::vector<std::string> SessionJournalWorld::JournalRecords() const {
  std::vector<std::string> records;
  if (!session_.game) return records;
  for (const VuldoJournalEntryV01& entry : session_.game->Journal.Entries) {
    const std::string_view ending = EndingLine(entry.Status);
    if (ending.empty()) {
      records.push_back(VuldoOriginalJournalRuntimeV01::SourceRecord(entry));
      continue;
    }
    // Works on a copy, because the records are asked for on each draw: appending to the stored
    // entry would add another ending line every time.
    VuldoJournalEntryV01 ended = entry;
    ended.Text += "\n";
    ended.Text += ending;
    records.push_back(VuldoOriginalJournalRuntimeV01::SourceRecord(ended));
  }
  return records;
}

std::string SessionJournalWorld::CharacterName() const {
  return session_.game ? session_.game->CharacterName : std::string();
}

void JournalPanel::OnToggled(PanelTransition transition) {
  if (transition == PanelTransition::Opened) page_index_ = 0;
}

// Arriving from another panel also starts at the first page.
void JournalPanel::OnSwitched(PanelTransition transition) {
  if (transition == PanelTransition::Opened) page_index_ = 0;
}

// Fetches the records each time but resolves the tokens again only when a record or the name has
// changed. The name counts because it goes into the resolved text. The reference stays valid, but
// its contents change with the next refresh.
const std::vector<std::string>& JournalPanel::Lines() {
  std::vector<std::string> records = world_.JournalRecords();
  std::string name = world_.CharacterName();
  if (!cached_ || records != records_ || name != name_) {
    records_ = std::move(records);
    name_ = std::move(name);
    lines_.clear();
    for (const std::string& record : records_) lines_.push_back(ResolvePlayerTokens(record, name_));
    cached_ = true;
  }
  return lines_;
}

void JournalPanel::Draw(PanelDrawContext& context) {
  if (context.Renderer == nullptr) return;
  VuldoClassicPanelScreensV01 screens(context.Renderer->Screens());
  const std::vector<std::string>& lines = Lines();
  const auto pages = screens.SourceJournalPages(lines);
  const std::int32_t count = static_cast<std::int32_t>(pages.size());
  // Entries may have gone since the last pass: index 4 with three pages left becomes 2.
  if (count > 0) page_index_ = std::clamp(page_index_, 0, count - 1);
  if (context.Pass.IsRenderEvent()) screens.ComposeJournal(lines, page_index_);
  VuldoClassicPointV01 point;
  // The pointer is asked for only after a left press, and `point` is read only once TryPointer has
  // filled it.
  const bool more = context.Pass.Event != nullptr && context.Pass.Event->IsMouseDown(0) &&
                    context.Renderer->TryPointer(point) &&
                    VuldoClassicPanelScreensV01::JournalMoreRectangle.Contains(point);
  HandleInput(context.Pass, context.Host, count, more);
}

void JournalPanel::HandleInput(const VuldoClassicPassV01& pass, PanelHost& host, std::int32_t page_count,
                               bool more_pressed) {
  VuldoClassicEventV01* event = pass.Event;
  if (event != nullptr && event->IsMouseDown(1) && menu_.RawScreenPointerAllowed()) {
    event->Used = true;
    host.TogglePanel(PanelId::Journal);
    return;
  }
  if (menu_.ConsumeMenuBack()) {
    host.TogglePanel(PanelId::Journal);
    return;
  }
  // Read once into a variable, since reading consumes it and both directions are tested below.
  const std::int32_t step = menu_.ConsumeMenuNavigation();
  if (IsKeyDown(event, VuldoClassicKeyV01::Left) || IsKeyDown(event, VuldoClassicKeyV01::PageUp) ||
      step < 0) {
    // Going back from the first page stays there and does not close the journal.
    page_index_ = std::max(0, page_index_ - 1);
    return;
  }
  if (menu_.ConsumeMenuConfirm() || IsKeyDown(event, VuldoClassicKeyV01::Space) ||
      IsKeyDown(event, VuldoClassicKeyV01::Right) || IsKeyDown(event, VuldoClassicKeyV01::PageDown) ||
      step > 0 || more_pressed) {
    // Going on from the last page closes the journal: with three pages, index 2 gives 3 >= 3,
    // while index 1 moves to 2. With no pages, 0 + 1 >= 0 closes it as well.
    if (page_index_ + 1 >= page_count)
      host.TogglePanel(PanelId::Journal);
    else
      ++page_index_;
  }
}

}  // namespace vuldo

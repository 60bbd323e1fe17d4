/*
 * Draws a conversation with a citizen and turns keys, menu input and mouse presses into choices,
 * page turns and steps back. Each call of Draw takes a fresh copy of the conversation, clamps the
 * shared row and page to it, composes the picture on render events, works out what a press hit,
 * and hands that to HandleInput. HandleInput changes the conversation through world_, then resets
 * the shared presentation and restores a remembered row; that order matters, because the reset
 * puts the row at 0. The menus left behind are kept in left_ until the conversation or the panel
 * ends.
 */
#include "shell/panels/citizen_dialogue_panel.h"

#include <algorithm>
#include <iterator>

#include <fmt/format.h>

#include "base/containers/enum_names.h"
#include "base/text/strings.h"
#include "classic_ui/renderer.h"
#include "classic_ui/screens/dialogue_screens.h"
#include "shell/panels/panel_host.h"
#include "shell/panels/quest_dialogue_panel.h"

namespace vuldo {

// Both conditions matter: when another panel is active after the choice, it must not be closed
// just because the conversation has ended.
bool ShouldCloseCitizenPanelAfterSelection(std::string_view panel, VuldoCitizenConversationStageV01 stage) {
  return panel == PanelId::Dialogue && stage == VuldoCitizenConversationStageV01::None;
}

// Runs after each choice or step back, before MarkRowAfterLeaving. Clearing the key and restarting
// the time makes the new text open afresh instead of inheriting the progress of the old one.
void CitizenDialoguePanel::ResetPresentation(PanelHost& host, double now) {
  PanelSharedState& shared = host.Shared();
  shared.SelectedInventoryRow = 0;
  shared.SourceDialoguePage = 0;
  shared.SourceQuestDialogueChoicesVisible = false;
  shared.SourceDialoguePresentationKey.clear();
  shared.SourceDialoguePresentationStarted = now;
}

// Reads the conversation again after the choice, since the view that HandleInput holds is a copy
// from before it. A conversation that has vanished counts as stage None.
void CitizenDialoguePanel::AfterSelection(PanelHost& host, double now, LeftMenu from) {
  ResetPresentation(host, now);
  const std::optional<CitizenConversationView> after = world_.Conversation();
  const VuldoCitizenConversationStageV01 stage =
      after ? after->Stage : VuldoCitizenConversationStageV01::None;
  if (ShouldCloseCitizenPanelAfterSelection(host.ActivePanel(), stage)) {
    host.CloseSourcePanel();
    return;
  }
  MarkRowAfterLeaving(host, std::move(from));
}

// Expects the row to be 0 already, so a menu that is not remembered needs no write here. For
// example, with Main at row 2 and WhereIs at row 4 in left_, going back from an answer to WhereIs
// marks row 4 and leaves only Main remembered; going back once more marks row 2 and empties the
// list.
void CitizenDialoguePanel::MarkRowAfterLeaving(PanelHost& host, LeftMenu from) {
  const std::optional<CitizenConversationView> now = world_.Conversation();
  if (!now || now->Stage == VuldoCitizenConversationStageV01::None) {
    // Remembered rows belong to one conversation; keeping them could mark a row in a later one
    // with the same choices.
    left_.clear();
    return;
  }
  // A menu is recognised by its stage and its exact choices, because one stage can show different
  // lists. A changed text alone does not make it a different menu.
  const auto is_shown = [&](const LeftMenu& menu) {
    return menu.Stage == now->Stage && menu.Choices == now->Choices;
  };
  // A choice that changed nothing keeps its row.
  if (is_shown(from)) {
    host.Shared().SelectedInventoryRow = from.Row;
    return;
  }
  // The search runs from the newest menu, so the nearest earlier visit wins when the same menu was
  // left more than once.
  for (auto menu = left_.rbegin(); menu != left_.rend(); ++menu) {
    if (!is_shown(*menu)) continue;
    host.Shared().SelectedInventoryRow = menu->Row;
    // The base of a reverse iterator lies one past its element, so std::prev gives the matched
    // menu itself. It is erased with everything newer, since it is now shown and will be added
    // again when the player leaves it.
    left_.erase(std::prev(menu.base()), left_.end());
    return;
  }
  // An answer has no row to come back to.
  if (from.Stage != VuldoCitizenConversationStageV01::Response) left_.push_back(std::move(from));
}

void CitizenDialoguePanel::CloseSourceCitizenDialoguePanel(PanelHost& host) {
  left_.clear();
  if (ended_)
    ended_(host);
  else
    host.CloseSourcePanel();
}

void CitizenDialoguePanel::Draw(PanelDrawContext& context) {
  PanelHost& host = context.Host;
  const std::optional<CitizenConversationView> view = world_.Conversation();
  VuldoClassicGameStartRendererV01* renderer = context.Renderer;
  // Without text, name or renderer there is nothing to show or click, so the panel ends here
  // rather than staying open and invisible.
  if (!view || IsBlank(view->Text) || IsBlank(view->CitizenName) || renderer == nullptr) {
    CloseSourceCitizenDialoguePanel(host);
    return;
  }
  PanelSharedState& shared = host.Shared();
  const auto choice_count = static_cast<std::int32_t>(view->Choices.size());
  // The list can be shorter than in the last call. The inner max keeps the upper bound at 0 for an
  // empty list, as std::clamp needs a lower bound that is not above the upper one.
  shared.SelectedInventoryRow = std::clamp(shared.SelectedInventoryRow, 0, std::max(0, choice_count - 1));
  VuldoClassicDialogueScreensV01 screens(renderer->Screens().Boxes());
  const bool response = view->Stage == VuldoCitizenConversationStageV01::Response;
  // Only answers are split into pages; a menu's text is always one page. The fallback below
  // guarantees at least one page, which the clamp and the indexing rely on.
  std::vector<std::string> pages =
      response ? screens.SourceDialoguePages(view->Text) : std::vector<std::string>{view->Text};
  if (pages.empty()) pages.push_back(view->Text);
  const auto page_count = static_cast<std::int32_t>(pages.size());
  shared.SourceDialoguePage = std::clamp(shared.SourceDialoguePage, 0, page_count - 1);
  const std::string& page = pages[static_cast<std::size_t>(shared.SourceDialoguePage)];
  if (context.Pass.IsRenderEvent()) {
    // The key changes with the stage, the page number or the page's text, but not with the marked
    // row, so moving through the choices keeps the same key.
    const std::string key =
        fmt::format("CITIZEN|{}|{}|{}", EnumName(view->Stage), shared.SourceDialoguePage, page);
    const float progress =
        SourceDialogueOpenProgress(shared, key, context.Pass.RealTime, world_.Pixelation());
    screens.ComposeCitizenDialogue(view->CitizenName, page, view->Stage, view->Choices,
                                   shared.SelectedInventoryRow, progress);
  }
  std::int32_t pointer_choice = -1;
  std::int32_t paging = 0;
  VuldoClassicPointV01 point;
  const bool pressed = TryConsumeSourcePointer(context, point);
  // Over an answer a press anywhere continues, so only menus need to know what was hit.
  if (pressed && !response) {
    const VuldoNativeRectV01 row = screens.CitizenDialoguePageRectangle(page, view->Choices);
    // The paging row is tested before the choices and has no width when absent. With X 100 and
    // Width 50 the middle is 125: a press at 124 pages back, one at 125 pages forward.
    if (row.Width > 0 && row.Contains(point)) {
      paging = point.X < row.X + row.Width / 2 ? -1 : 1;
    } else {
      for (std::int32_t k = 0; k < choice_count; ++k)
        if (screens.CitizenDialogueChoiceRectangle(page, view->Choices, k, shared.SelectedInventoryRow)
                .Contains(point))
          pointer_choice = k;
    }
  }
  HandleInput(context.Pass, host, *view, page_count, pointer_choice, paging, pressed);
}

void CitizenDialoguePanel::OnClosed() {
  pointer_.Reset();
  left_.clear();
}

bool CitizenDialoguePanel::OwnsEscape() const {
  const std::optional<CitizenConversationView> view = world_.Conversation();
  return view && (view->Stage == VuldoCitizenConversationStageV01::WhereIs ||
                  view->Stage == VuldoCitizenConversationStageV01::Rumors ||
                  view->Stage == VuldoCitizenConversationStageV01::Response);
}

// One call performs at most one action that leaves the menu or turns a page. Back comes first,
// then continuing an answer; on a menu, confirm comes before paging and paging before a clicked
// choice. Moving the marked row by keys happens before those last three.
void CitizenDialoguePanel::HandleInput(const VuldoClassicPassV01& pass, PanelHost& host,
                                       const CitizenConversationView& view, std::int32_t page_count,
                                       std::int32_t pointer_choice, std::int32_t paging, bool pressed) {
  PanelSharedState& shared = host.Shared();
  pointer_.Track(view.Stage == VuldoCitizenConversationStageV01::Response, pass.MouseX, pass.MouseY);
  // Taken before anything moves the conversation or resets the row, as it is what
  // MarkRowAfterLeaving compares with and remembers.
  LeftMenu from{view.Stage, view.Choices, shared.SelectedInventoryRow};
  VuldoClassicEventV01* event = pass.Event;
  const bool secondary = event != nullptr && !event->Used && event->IsMouseDown(1);
  // The menu's back is consumed first, so when it arrives together with a right press both count
  // as one step and none is left over for the next call.
  if (menu_.ConsumeMenuBack() || secondary) {
    if (secondary) event->Used = true;
    const bool went_back = world_.BackCitizenDialogue();
    ResetPresentation(host, pass.RealTime);
    if (went_back)
      MarkRowAfterLeaving(host, std::move(from));
    else
      CloseSourceCitizenDialoguePanel(host);
    return;
  }
  const auto choice_count = static_cast<std::int32_t>(view.Choices.size());
  const bool confirm = menu_.ConsumeMenuConfirm();
  if (view.Stage == VuldoCitizenConversationStageV01::Response) {
    if (!confirm && !pressed) return;
    // Page numbers start at 0: with 3 pages, pages 0 and 1 advance and page 2 goes on to the
    // choice below.
    if (shared.SourceDialoguePage + 1 < page_count) {
      ++shared.SourceDialoguePage;
      shared.SourceDialoguePresentationKey.clear();
      shared.SourceDialoguePresentationStarted = pass.RealTime;
      return;
    }
    // An answer's first choice is what continues the conversation. Without choices nothing is
    // selected, and AfterSelection only looks at where the conversation stands.
    if (choice_count > 0) world_.SelectCitizenDialogueChoice(0);
    AfterSelection(host, pass.RealTime, std::move(from));
    return;
  }
  if (const std::int32_t step = menu_.ConsumeMenuNavigation(); step != 0)
    shared.SelectedInventoryRow =
        std::clamp(shared.SelectedInventoryRow + step, 0, std::max(0, choice_count - 1));
  // Left and right turn the pages as the paging row's halves do.
  if (const std::int32_t step = menu_.ConsumeMenuHorizontal();
      step != 0 && paging == 0 && choice_count >= VuldoClassicDialogueScreensV01::CitizenDialoguePagedChoices)
    paging = step;
  if (confirm && choice_count > 0) {
    world_.SelectCitizenDialogueChoice(shared.SelectedInventoryRow);
    AfterSelection(host, pass.RealTime, std::move(from));
  } else if (paging != 0 && choice_count > 0) {
    // Finds the first row of the current group of 6 before moving. From row 8 it is 6: forward
    // gives 12, cut to 9 in a list of 10, and back gives 0.
    const std::int32_t first = shared.SelectedInventoryRow - shared.SelectedInventoryRow % PageStep;
    shared.SelectedInventoryRow = std::clamp(first + paging * PageStep, 0, choice_count - 1);
  } else if (pointer_choice >= 0) {
    // The row clicked is the one left from.
    from.Row = pointer_choice;
    world_.SelectCitizenDialogueChoice(pointer_choice);
    AfterSelection(host, pass.RealTime, std::move(from));
  }
}

}  // namespace vuldo

/*
 * Shows a quest dialogue page by page, then its choices, and reports the chosen one through the
 * hooks. `OpenQuestDialogue` stores the request and opens the panel; each `Draw` clamps the shared
 * page and row, composes on render events and passes the press to `HandleInput`. That either turns
 * the page, reveals the choices or ends in `CommitQuestDialogueChoice`, which closes the panel
 * before it commits. The page, the selected row and the visibility of the choices live in the
 * host's shared state, so the host's own resets affect them too.
 */
#include "shell/panels/quest_dialogue_panel.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "classic_ui/renderer.h"
#include "classic_ui/screens/dialogue_screens.h"
#include "gameplay/controller/status_texts.h"
#include "quests/player_tokens.h"
#include "shell/panels/panel_host.h"

namespace vuldo {

float SourceDialogueOpenProgress(PanelSharedState& shared, std::string_view key, double now,
                                 bool pixelation) {
  // Without pixelation the box is fully open at once, and the stored key and start time are left
  // alone.
  if (!pixelation) return 1.0f;
  // A key not seen last time starts the animation over: progress is 0 in this call, 0.5 after half
  // of `OpenSeconds`, and stays at 1 once the whole has passed.
  if (shared.SourceDialoguePresentationKey != key) {
    shared.SourceDialoguePresentationKey = std::string(key);
    shared.SourceDialoguePresentationStarted = now;
  }
  const double progress = (now - shared.SourceDialoguePresentationStarted) / QuestDialoguePanel::OpenSeconds;
  return static_cast<float>(std::clamp(progress, 0.0, 1.0));
}

void QuestDialoguePanel::OpenQuestDialogue(PanelHost& host, VuldoQuestDialogueRequestV01 request) {
  request_ = std::move(request);
  // No frame has confirmed yet, so the new dialogue does not inherit the last confirm of the
  // previous one.
  confirm_frame_ = -1;
  PanelSharedState& shared = host.Shared();
  shared.SelectedInventoryRow = 0;
  shared.SourceDialoguePage = 0;
  shared.SourceQuestDialogueChoicesVisible = false;
  // An empty key matches none that `Draw` builds, so the opening animation plays even if the same
  // page is shown again.
  shared.SourceDialoguePresentationKey.clear();
  host.SetPanelDirect(PanelId::QuestDialogue);
}

void QuestDialoguePanel::CommitQuestDialogueChoice(PanelHost& host, VuldoQuestDialogueChoiceV01 choice) {
  if (!request_) return;
  // The request is moved out and cleared first, so the hook still has it whatever the close
  // resets, and a second commit finds nothing to do.
  const VuldoQuestDialogueRequestV01 request = std::move(*request_);
  request_.reset();
  // Closing comes before the hook; the other way round, a panel that the hook opened would be
  // closed again at once.
  host.CloseSourcePanel();
  const std::string code = hooks_.CommitChoice ? hooks_.CommitChoice(request, choice) : std::string();
  // An empty code, which is also what a missing hook gives, leaves the status line untouched.
  if (!code.empty() && hooks_.SetStatus)
    hooks_.SetStatus(std::string(GameplayStatus::QuestDialoguePrefix) + code);
  if (code == GameplayStatus::QuestAccepted && hooks_.Tell) hooks_.Tell(AcceptedMessage);
}

void QuestDialoguePanel::Draw(PanelDrawContext& context) {
  VuldoClassicGameStartRendererV01* renderer = context.Renderer;
  PanelHost& host = context.Host;
  if (!request_ || renderer == nullptr) {
    // Without a request or a renderer there is nothing to show, and closing also resumes the
    // world.
    request_.reset();
    host.CloseSourcePanel();
    return;
  }
  PanelSharedState& shared = host.Shared();
  const std::vector<std::string>& choices = request_->Choices;
  const auto choice_count = static_cast<std::int32_t>(choices.size());
  // Three choices allow rows 0 to 2. With none, the inner maximum turns -1 into 0, which keeps the
  // bounds of the clamp in order.
  shared.SelectedInventoryRow = std::clamp(shared.SelectedInventoryRow, 0, std::max(0, choice_count - 1));
  VuldoClassicDialogueScreensV01 screens(renderer->Screens().Boxes());
  const std::string text = ResolvePlayerTokens(request_->Text, hooks_.PlayerName ? hooks_.PlayerName() : "");
  std::vector<std::string> pages = screens.SourceDialoguePages(text);
  // At least one page must exist, or the clamp below would get an upper bound of -1 and the page
  // lookup would fail.
  if (pages.empty()) pages.push_back(text);
  const auto page_count = static_cast<std::int32_t>(pages.size());
  shared.SourceDialoguePage = std::clamp(shared.SourceDialoguePage, 0, page_count - 1);
  if (context.Pass.IsRenderEvent()) {
    const std::string& page = pages[static_cast<std::size_t>(shared.SourceDialoguePage)];
    const bool shown = shared.SourceQuestDialogueChoicesVisible;
    // The key covers the event, the page number, its text and whether choices are shown, so a
    // change in any of them replays the opening.
    const std::string key = fmt::format("QUEST|{}|{}|{}|{}", request_->EventId, shared.SourceDialoguePage,
                                        shown ? "True" : "False", page);
    const float progress = SourceDialogueOpenProgress(shared, key, context.Pass.RealTime,
                                                      hooks_.Pixelation && hooks_.Pixelation());
    screens.ComposeQuestDialogue(request_->SpeakerName, page, choices, shared.SelectedInventoryRow, shown,
                                 progress);
  }
  std::int32_t pointer_choice = -1;
  VuldoClassicPointV01 point;
  const bool pressed = TryConsumeSourcePointer(context, point);
  const std::string& page = pages[static_cast<std::size_t>(shared.SourceDialoguePage)];
  // Choices are tested even while they are hidden; `HandleInput` ignores the result until they are
  // visible. A press outside them leaves -1.
  if (pressed)
    for (std::int32_t k = 0; k < choice_count; ++k)
      if (screens.QuestDialogueChoiceRectangle(page, choices, k).Contains(point)) pointer_choice = k;
  // This has to come last: a commit or a dismissal clears `request_`, and `choices` then refers to
  // a destroyed list.
  HandleInput(context.Pass, host, page_count, pointer_choice, pressed);
}

void QuestDialoguePanel::HandleInput(const VuldoClassicPassV01& pass, PanelHost& host,
                                     std::int32_t page_count, std::int32_t pointer_choice, bool pressed) {
  namespace binding = VuldoGeneratedQuestProductBindingV01;
  if (!request_) return;
  PanelSharedState& shared = host.Shared();
  pointer_.Track(!shared.SourceQuestDialogueChoicesVisible, pass.MouseX, pass.MouseY);
  VuldoClassicEventV01* event = pass.Event;
  const bool secondary = event != nullptr && !event->Used && event->IsMouseDown(1);
  // An unused press of button 1 counts as Back. Either way the call ends here, so a confirm in the
  // same pass is not read.
  if (menu_.ConsumeMenuBack() || secondary) {
    if (secondary) event->Used = true;
    const VuldoQuestDialogueChoiceV01 back = binding::BackChoice(*request_);
    // A dialogue with a back choice commits it like any other; without one, it is dismissed and no
    // hook runs.
    if (back != VuldoQuestDialogueChoiceV01::None) {
      CommitQuestDialogueChoice(host, back);
    } else {
      request_.reset();
      host.CloseSourcePanel();
    }
    return;
  }
  bool confirm = false;
  // The frame is compared first, so when several passes run in one frame, one confirm cannot turn
  // a page in the first and choose an answer in the next.
  if (confirm_frame_ != pass.Frame && menu_.ConsumeMenuConfirm()) {
    confirm = true;
    confirm_frame_ = pass.Frame;
  }
  const auto choice_count = static_cast<std::int32_t>(request_->Choices.size());
  if (!shared.SourceQuestDialogueChoicesVisible) {
    // While the choices are hidden, a press anywhere turns the page, just as confirm does.
    if (!confirm && !pressed) return;
    // With three pages, the first two confirms lead from page 0 to page 2. The third commits a
    // sole choice directly, or reveals the choices when there are several.
    if (shared.SourceDialoguePage + 1 < page_count) {
      ++shared.SourceDialoguePage;
    } else if (choice_count == 1) {
      CommitQuestDialogueChoice(host, binding::ChoiceAt(*request_, 0));
      return;
    } else {
      shared.SourceQuestDialogueChoicesVisible = true;
      shared.SelectedInventoryRow = 0;
    }
    shared.SourceDialoguePresentationKey.clear();
    shared.SourceDialoguePresentationStarted = pass.RealTime;
    // Returning here keeps the press that revealed the choices from also picking one of them.
    return;
  }
  // Steps stop at the ends instead of wrapping: up from row 0 stays at row 0.
  if (const std::int32_t step = menu_.ConsumeMenuNavigation(); step != 0)
    shared.SelectedInventoryRow =
        std::clamp(shared.SelectedInventoryRow + step, 0, std::max(0, choice_count - 1));
  // Confirm takes the highlighted row and wins over a pointer press in the same pass. The pointer
  // commits the choice it hit without highlighting it first.
  if (confirm && choice_count > 0) {
    CommitQuestDialogueChoice(host, binding::ChoiceAt(*request_, shared.SelectedInventoryRow));
  } else if (pointer_choice >= 0) {
    CommitQuestDialogueChoice(host, binding::ChoiceAt(*request_, pointer_choice));
  }
}

}  // namespace vuldo

/*
 * Shows a notice one page at a time and closes after the last. ShowSourceBuildingNotice stores the
 * first page as the current text and queues the rest in the host's shared state; HandleInput then
 * moves the front of that queue into the current text with each dismissal. The frame number stored
 * with each page separates the input that opened it from the input that dismisses it.
 */
#include "shell/panels/entry_notice_panel.h"

#include "base/error.h"
#include "base/text/strings.h"
#include "classic_ui/hud/classic_hud.h"
#include "classic_ui/renderer.h"
#include "shell/panels/panel_host.h"

namespace vuldo {

void EntryNoticePanel::ShowSourceBuildingNotice(PanelHost& host, std::string_view text) {
  RequireArgument(!IsBlank(text), "text", "A source building notice requires text.");
  std::vector<std::string> pages = hooks_.Pages ? hooks_.Pages(text) : std::vector<std::string>{};
  // Covers both a missing hook and one that returns nothing; front() and begin() + 1 below need at
  // least one page.
  if (pages.empty()) pages.emplace_back(text);
  PanelSharedState& shared = host.Shared();
  shared.SourceBuildingNoticeText = pages.front();
  // Pages A, B and C become the current text A and the queue B, C.
  shared.SourceBuildingNoticePages.assign(pages.begin() + 1, pages.end());
  shared.SourceBuildingNoticeOpenedFrame = static_cast<std::int32_t>(host.Frame());
  host.SwitchSourcePanel(PanelId::EntryNotice);
  if (hooks_.PauseWorld) hooks_.PauseWorld();
}

// Composes before handling input, so a page dismissed in this call is not replaced halfway through
// it.
void EntryNoticePanel::Draw(PanelDrawContext& context) {
  VuldoClassicGameStartRendererV01* renderer = context.Renderer;
  const PanelSharedState& shared = context.Host.Shared();
  if (renderer != nullptr && context.Pass.IsRenderEvent() && !IsBlank(shared.SourceBuildingNoticeText))
    renderer->Hud().ComposeStatusPopUp(shared.SourceBuildingNoticeText);
  VuldoClassicPointV01 point;
  const bool on_screen = renderer != nullptr && renderer->TryPointer(point);
  HandleInput(context.Pass, context.Host, on_screen);
}

bool EntryNoticePanel::HandleInput(const VuldoClassicPassV01& pass, PanelHost& host, bool pointer_on_screen) {
  PanelSharedState& shared = host.Shared();
  // Runs before the early returns, so mouse movement counts even in the frame that ignores
  // presses.
  pointer_.Track(true, pass.MouseX, pass.MouseY);
  if (pass.Frame == shared.SourceBuildingNoticeOpenedFrame) return false;
  VuldoClassicEventV01* event = pass.Event;
  const bool key = event != nullptr && event->Kind == VuldoClassicEventKindV01::KeyDown;
  // A left press must lie on the classic screen, while a right press counts anywhere.
  const bool press = event != nullptr && !event->Used &&
                     ((event->IsMouseDown(0) && pointer_on_screen) || event->IsMouseDown(1));
  // The menu inputs are consumed only when no key or press already dismisses the page, and back
  // only when there was no confirm.
  if (!key && !press && !menu_.ConsumeMenuConfirm() && !menu_.ConsumeMenuBack()) return false;
  if (key || press) event->Used = true;
  if (shared.SourceBuildingNoticePages.empty()) {
    host.CloseSourcePanel();
    return true;
  }
  shared.SourceBuildingNoticeText = shared.SourceBuildingNoticePages.front();
  shared.SourceBuildingNoticePages.erase(shared.SourceBuildingNoticePages.begin());
  // Stamped anew, so the rest of this frame's calls cannot dismiss the page just brought up.
  shared.SourceBuildingNoticeOpenedFrame = static_cast<std::int32_t>(pass.Frame);
  if (hooks_.EnterInputState) hooks_.EnterInputState();
  return true;
}

}  // namespace vuldo

// The ENTRYNOTICE panel: a notice in the classic status pop-up, page by page, over the paused world: the
// notices at building entrances and transitions, the lines shown on arrival, a settlement's holiday.
//
// The pages live in the host's shared record. A page ignores input in the frame in which it appeared, and
// each next page begins a new input state, so that one held press dismisses one page only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/panels/panel.h"
#include "shell/panels/panel_menu_input.h"

namespace vuldo {

class EntryNoticePanel final : public IPanel {
 public:
  // Splits a notice into the pages of the status pop-up.
  using Paginate = std::function<std::vector<std::string>(std::string_view text)>;

  struct Hooks {
    Paginate Pages;
    // Begins a new classic input state.
    std::function<void()> EnterInputState;
    std::function<void()> PauseWorld;
  };

  // `menu` must outlive the panel.
  EntryNoticePanel(IPanelMenuInput& menu, Hooks hooks) : menu_(menu), hooks_(std::move(hooks)) {}

  // Opens the notice with its first page; the world pauses. An argument error "A source building notice
  // requires text." ("text") for a blank text, which opens nothing.
  void ShowSourceBuildingNotice(PanelHost& host, std::string_view text);

  void Draw(PanelDrawContext& context) override;
  PanelPresentation Presentation() const override { return PanelPresentation::GameplayOverlay; }
  // The pop-up comes up where the pointer rests and a press anywhere continues: the pointer keeps out of it
  // until the mouse moves.
  bool PointerShown() const override { return pointer_.Shown(); }
  void OnClosed() override { pointer_.Reset(); }

  // The input of one interface call: whether it dismissed the shown page.
  bool HandleInput(const VuldoClassicPassV01& pass, PanelHost& host, bool pointer_on_screen);

 private:
  IPanelMenuInput& menu_;
  Hooks hooks_;
  RestingPointer pointer_;
};

}  // namespace vuldo

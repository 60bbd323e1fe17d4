// The STORYINTRO panel: the introduction of a story location on arrival, its picture, title and lore.
//
// The travel flow decides when it opens and with what; the panel shows it until confirm, back, Space or
// the Continue corner dismisses it, and then tells the travel flow, which shows the arrival messages it held
// back for the introduction. The world is paused meanwhile.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "base/geometry/native_rect.h"
#include "shell/panels/panel.h"
#include "shell/panels/panel_menu_input.h"

namespace vuldo {

// A story location's introduction: the stage's main location name as the title, the classic picture shown,
// and the lore with its player tokens still in it.
struct StoryLocationIntro {
  std::string Title;
  std::string ImageSource;
  std::string Lore;

  bool operator==(const StoryLocationIntro&) const = default;
};

class StoryIntroPanel final : public IPanel {
 public:
  // The corner that dismisses the introduction.
  static constexpr VuldoNativeRectV01 ContinueRectangle{272, 183, 43, 13};

  struct Hooks {
    // The running character's name, empty without a game.
    std::function<std::string()> PlayerName;
    // The introduction was dismissed (or could not be shown): the held-back arrival messages follow.
    std::function<void()> IntroDismissed;
  };

  // `menu` must outlive the panel.
  StoryIntroPanel(IPanelMenuInput& menu, Hooks hooks) : menu_(menu), hooks_(std::move(hooks)) {}

  // Opens STORYINTRO over the paused world with `intro`.
  void ShowStoryLocationIntro(PanelHost& host, StoryLocationIntro intro);

  void Draw(PanelDrawContext& context) override;
  PanelPresentation Presentation() const override { return PanelPresentation::FullScreen; }
  void OnClosed() override { intro_.reset(); }

  // The input of one interface call: whether it dismissed the introduction; `corner_pressed` is a primary
  // press in the Continue corner.
  bool HandleInput(const VuldoClassicPassV01& pass, bool corner_pressed);
  const std::optional<StoryLocationIntro>& Intro() const { return intro_; }

 private:
  void Dismiss(PanelHost& host);

  IPanelMenuInput& menu_;
  Hooks hooks_;
  std::optional<StoryLocationIntro> intro_;
};

}  // namespace vuldo

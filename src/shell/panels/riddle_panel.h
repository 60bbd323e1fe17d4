// The RIDDLE panel: a riddle of a map cell with a typed answer. The riddle's text pages end on an answer
// line; a committed answer shows the right or the wrong response, opens the doors that the riddle names,
// and then closes the panel (right) or returns to the answer line with an empty answer (wrong). Escape
// leaves the riddle unanswered; the panel keeps it from the gameplay Escape.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "rules/play/descriptive_texts.h"
#include "shell/panels/panel.h"
#include "shell/panels/panel_menu_input.h"

namespace vuldo {

class RiddlePanel final : public IPanel {
 public:
  static constexpr std::size_t MaximumAnswerLength = 80;
  static constexpr std::string_view Speaker = "RIDDLE";
  static constexpr std::string_view ContinueChoice = "Continue";

  struct Hooks {
    // Whether the classic screen's pixelation is on.
    std::function<bool()> Pixelation;
    // The riddle rules take the answer and the named doors open; none without a game or a map.
    std::function<std::optional<VuldoDescriptiveRiddleResultV02>(const VuldoDescriptiveTextEntryV01& riddle,
                                                                 std::string_view answer)>
        CommitAnswer;
  };

  // `menu` must outlive the panel.
  RiddlePanel(IPanelMenuInput& menu, Hooks hooks) : menu_(menu), hooks_(std::move(hooks)) {}

  // Opens RIDDLE with `riddle` over the paused world.
  void ShowDescriptiveRiddle(PanelHost& host, VuldoDescriptiveTextEntryV01 riddle);
  void CommitSourceRiddleAnswer(PanelHost& host, double now);

  void Draw(PanelDrawContext& context) override;
  PanelPresentation Presentation() const override { return PanelPresentation::GameplayOverlay; }
  void OnClosed() override { Reset(); }
  bool OwnsEscape() const override { return riddle_.has_value(); }
  // The riddle is read and answered by keys: the pointer keeps out of its text until the mouse moves.
  bool PointerShown() const override { return pointer_.Shown(); }

  // The input of one interface call over the shown text's `page_count` pages; `pressed` is a primary press.
  void HandleInput(const VuldoClassicPassV01& pass, PanelHost& host, std::int32_t page_count, bool pressed);
  // The text shown now: the response after an answer, else the riddle.
  const std::string& ShownText() const;
  bool OnAnswerLine(const PanelSharedState& shared, std::int32_t page_count) const;
  const std::optional<VuldoDescriptiveTextEntryV01>& Riddle() const { return riddle_; }
  const std::string& Answer() const { return answer_; }
  const std::string& Response() const { return response_; }

 private:
  void Reset();
  void Close(PanelHost& host);
  // The answer's length in characters.
  std::size_t CharacterCount() const;

  IPanelMenuInput& menu_;
  Hooks hooks_;
  std::optional<VuldoDescriptiveTextEntryV01> riddle_;
  std::string answer_;
  std::string response_;
  bool correct_ = false;
  // The riddle text's page count, for the return to its answer line after a wrong answer.
  std::int32_t riddle_pages_ = 1;
  RestingPointer pointer_;
};

}  // namespace vuldo

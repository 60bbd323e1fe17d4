// The RIDDLE panel: a riddle of a map cell with a typed answer. The riddle's text pages end on an answer
// line; a committed answer shows the right or the wrong response, opens the doors that the riddle names,
// and then closes the panel (right) or returns to the answer line with an empty answer (wrong). Escape
// leaves the riddle unanswered; the panel keeps it from the gameplay Escape. With the game's text field the
// answer is typed into it, by the keys or on its on-screen keyboard, which a press on the answer line brings
// up; its submit commits the answer and its cancel leaves the riddle.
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

class VuldoTextEntryV01;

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
    // The game's text field, which takes the answer; without one the panel takes the keys itself.
    VuldoTextEntryV01* TextEntry = nullptr;
  };

  // `menu` must outlive the panel.
  RiddlePanel(IPanelMenuInput& menu, Hooks hooks) : menu_(menu), hooks_(std::move(hooks)) {}

  // Opens RIDDLE with `riddle` over the paused world.
  void ShowDescriptiveRiddle(PanelHost& host, VuldoDescriptiveTextEntryV01 riddle);
  void CommitSourceRiddleAnswer(PanelHost& host, double now);

  void Draw(PanelDrawContext& context) override;
  PanelPresentation Presentation() const override { return PanelPresentation::GameplayOverlay; }
  void OnClosed() override;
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
  // The text field while it takes the answer, else null.
  VuldoTextEntryV01* AnswerField() const;
  // Opens the text field on an empty answer, its keyboard up when it was up for the last answer.
  void BeginAnswerEntry();

  IPanelMenuInput& menu_;
  Hooks hooks_;
  std::optional<VuldoDescriptiveTextEntryV01> riddle_;
  std::string answer_;
  std::string response_;
  bool correct_ = false;
  // The riddle text's page count, for the return to its answer line after a wrong answer.
  std::int32_t riddle_pages_ = 1;
  // The text field handed the answer over, or was left, to be taken in the panel's next call.
  bool answer_submitted_ = false;
  bool leave_requested_ = false;
  // Whether the on-screen keyboard was up for the answer.
  bool keyboard_was_shown_ = false;
  // The frame in which the field's answer was committed: its Return confirms nothing more in that frame.
  std::int64_t answer_frame_ = -1;
  RestingPointer pointer_;
};

}  // namespace vuldo

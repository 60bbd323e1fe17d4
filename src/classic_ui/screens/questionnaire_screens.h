// The first screens of character creation: how the class is to be chosen, the questionnaire's instructions,
// each question on a scrolling parchment with its answers and scroll bar, the class it leads to, and the
// alphabetical class list of a direct choice.
//
// The shell owns the question, the scroll line, the selection and each dialog's opening; these operations
// draw that state and say which answer or scroll target lies under a logical point. The question's layout
// is computed afresh by every call from the question, VULDOFNT and the scroll line. Main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "classic_ui/color.h"
#include "classic_ui/screen_context.h"
#include "source/maps/questionnaire.h"

namespace vuldo {

class VuldoClassicQuestionnaireScreensV01 {
 public:
  static constexpr VuldoNativeRectV01 ClassMethodParchment{69, 61, 180, 120};
  static constexpr VuldoNativeRectV01 QuestionnaireInstructionParchment{0, 60, 320, 80};
  static constexpr VuldoNativeRectV01 QuestionnaireParchment{0, 100, 320, 100};
  // Its bottom edge is 192 and its right edge 302.
  static constexpr VuldoNativeRectV01 QuestionnaireTextRectangle{18, 110, 284, 82};
  // The three hit areas of the scroll bar, stacked without gaps.
  static constexpr VuldoNativeRectV01 QuestionnaireScrollUpRectangle{302, 104, 18, 15};
  static constexpr VuldoNativeRectV01 QuestionnaireScrollTrackRectangle{302, 119, 18, 65};
  static constexpr VuldoNativeRectV01 QuestionnaireScrollDownRectangle{302, 184, 18, 16};
  static constexpr VuldoNativeRectV01 QuestionnaireScrollUpVisualRectangle{306, 108, 8, 8};
  static constexpr VuldoNativeRectV01 QuestionnaireScrollTrackVisualRectangle{308, 119, 4, 65};
  static constexpr VuldoNativeRectV01 QuestionnaireScrollDownVisualRectangle{306, 184, 8, 8};
  static constexpr VuldoNativeRectV01 ClassResultParchment{55, 47, 210, 153};
  // The class list's arrows, beside its first and last rows, each shown while more names lie that way; the
  // hit areas hold them with a little room.
  static constexpr VuldoNativeRectV01 DirectClassUpVisualRectangle{240, 47, 8, 8};
  static constexpr VuldoNativeRectV01 DirectClassDownVisualRectangle{240, 103, 8, 8};
  static constexpr VuldoNativeRectV01 DirectClassUpRectangle{240, 44, 10, 12};
  static constexpr VuldoNativeRectV01 DirectClassDownRectangle{240, 100, 10, 12};
  static constexpr std::int32_t DirectClassRows = 6;
  static constexpr VuldoColor32 ParchmentText = VuldoClassicInks::ParchmentText;
  static constexpr VuldoColor32 ParchmentHoverOutline = VuldoClassicInks::ParchmentHoverOutline;
  static constexpr VuldoColor32 ParchmentListText{85, 44, 20, 255};
  static constexpr VuldoColor32 SheetChoice = VuldoClassicInks::SheetChoice;
  // What the questionnaire asks of the player, five lines centred on the instruction parchment.
  static constexpr std::string_view InstructionLines[] = {
      "Ten questions now stand before thee,", "and thine answers shall choose the path",
      "that fate lays out for thee.", "Roll each question with the bar at its side,",
      "and answer with a click or the keys A, B or C."};

  explicit VuldoClassicQuestionnaireScreensV01(VuldoClassicScreenContextV01& context) : context_(context) {}

  void ComposeClassMethod(float open_progress);
  void ComposeQuestionnaireInstructions(float open_progress);
  // The hovered answer is outlined; −1 outlines nothing.
  void ComposeQuestion(const VuldoQuestionV01& question, std::int32_t scroll_line,
                       std::int32_t hovered_answer, float open_progress);
  void ComposeQuestion(const VuldoQuestionV01& question, float open_progress) {
    ComposeQuestion(question, 0, -1, open_progress);
  }
  // The answer under the point, or −1.
  std::int32_t QuestionnaireAnswerAt(const VuldoQuestionV01& question, std::int32_t scroll_line,
                                     VuldoClassicPointV01 point) const;
  std::int32_t QuestionnaireAnswerAt(const VuldoQuestionV01& question, VuldoClassicPointV01 point) const {
    return QuestionnaireAnswerAt(question, 0, point);
  }
  std::int32_t QuestionnaireMaximumScrollLine(const VuldoQuestionV01& question) const;
  // The scroll line nearest to the current one that shows the answer: its last line at the bottom when it is
  // below, its first at the top when it is above or taller than the window.
  std::int32_t QuestionnaireScrollForAnswer(const VuldoQuestionV01& question, std::int32_t answer_index,
                                            std::int32_t current_scroll_line) const;
  static std::int32_t QuestionnaireVisibleLineCount(const VuldoClassicBitmapFontV01& font);
  // True and the target line on the scroll bar; false and the clamped current line elsewhere.
  static bool TryQuestionnaireScrollTargetAt(VuldoClassicPointV01 point, std::int32_t current_scroll_line,
                                             std::int32_t maximum_scroll_line, std::int32_t& target);
  // −1 on the class list's up arrow, +1 on its down arrow, else 0; an arrow that is not shown answers 0.
  static std::int32_t DirectClassScrollDeltaAt(VuldoClassicPointV01 point, std::int32_t class_count,
                                               std::int32_t first_visible);

  // The shell hit-tests through `QuestionnaireAnswerAt` and `TryQuestionnaireScrollTargetAt`; these four
  // answer the same areas for tests and tools.
  // One rectangle an answer, holding all its visible lines; empty for an answer out of view.
  std::vector<VuldoNativeRectV01> QuestionnaireAnswerHitRegions(const VuldoQuestionV01& question,
                                                                std::int32_t scroll_line) const;
  std::vector<VuldoNativeRectV01> QuestionnaireAnswerHitRegions(const VuldoQuestionV01& question) const {
    return QuestionnaireAnswerHitRegions(question, 0);
  }
  bool IsQuestionnaireAnswerVisible(const VuldoQuestionV01& question, std::int32_t answer_index,
                                    std::int32_t scroll_line) const;
  // −1 on the up arrow, +1 on the down arrow, else 0.
  static std::int32_t QuestionnaireScrollDeltaAt(VuldoClassicPointV01 point);
  VuldoNativeRectV01 QuestionnaireScrollbarThumbRectangle(const VuldoQuestionV01& question,
                                                          std::int32_t scroll_line) const;

  // One pixel wider than the track on each side; fills the track when nothing scrolls.
  static VuldoNativeRectV01 QuestionnaireScrollbarThumbRectangle(std::int32_t scroll_line,
                                                                 std::int32_t maximum_scroll_line,
                                                                 std::int32_t visible_line_count);
  // Over the question at its first line, or over STARTGAM without one.
  void ComposeClassResult(std::string_view class_name, const VuldoQuestionV01* background_question,
                          float open_progress);
  void ComposeClassResultWithoutBackground(std::string_view class_name, float open_progress) {
    ComposeClassResult(class_name, nullptr, open_progress);
  }
  // At most six names from `first_visible`; the list always opens dithered.
  void ComposeDirectClass(std::span<const std::string> class_names, std::int32_t first_visible,
                          std::int32_t selected, float open_progress);

 private:
  struct Line {
    std::string Text;
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t Answer = -1;
    std::int32_t Width = 0;
  };
  struct Layout {
    std::vector<Line> Source;
    std::vector<Line> Visible;
    std::vector<std::pair<std::int32_t, VuldoNativeRectV01>> HitRegions;
    std::int32_t MaximumScrollLine = 0;
    std::int32_t VisibleCount = 1;
  };

  const VuldoClassicBitmapFontV01& Font() const { return context_.Font("VULDOFNT"); }
  Layout BuildLayout(const VuldoQuestionV01& question, std::int32_t scroll_line) const;
  void DrawScrollBar(std::int32_t scroll_line, std::int32_t maximum_scroll_line, std::int32_t visible_count);
  void DrawCenteredLines(std::span<const std::pair<std::string, std::int32_t>> lines, std::int32_t center_x);

  VuldoClassicScreenContextV01& context_;
};

}  // namespace vuldo

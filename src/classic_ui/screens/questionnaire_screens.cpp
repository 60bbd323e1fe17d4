/*
 * Draws the class-choosing screens over the STARTGAM background and works out what a pointer hits
 * on them. Question text takes one path: prompt and answers are wrapped into lines tagged with
 * their answer, BuildLayout clamps the scroll and places the lines that fit, and drawing, hit
 * tests and visibility checks read that layout. The layout is rebuilt on every call, so a hit test
 * must get the same question and scroll line as the drawing did. Scroll position, hover and
 * selection belong to the caller, who passes them in and gets new values back.
 */
#include "classic_ui/screens/questionnaire_screens.h"

#include <algorithm>
#include <cmath>

#include <fmt/core.h>

#include "base/text/article.h"

namespace vuldo {
namespace {

using Screens = VuldoClassicQuestionnaireScreensV01;
// The text window in canvas pixels: y 110 to 192 and x 18 to 302, so lines centre on x 160.
// Wrapping, placing and the clipping of hit regions share these bounds.
constexpr std::int32_t kTextTop = 110;
constexpr std::int32_t kTextBottom = 192;
constexpr std::int32_t kTextLeft = 18;
constexpr std::int32_t kTextWidth = 284;
// Also the thumb's greatest height. The thumb travels over y 119 to 183.
constexpr std::int32_t kTrackHeight = 65;

// Rounds by the current floating-point mode, by default halves to even: 2.5 gives 2 and 7.5 gives
// 8.
std::int32_t Nearest(float value) { return static_cast<std::int32_t>(std::nearbyint(value)); }

// Each paragraph of the question with the answer it belongs to (−1 for the prompt), wrapped.
std::vector<std::pair<std::string, std::int32_t>> WrappedParagraphs(const VuldoClassicBitmapFontV01& font,
                                                                    const VuldoQuestionV01& question) {
  std::vector<std::pair<std::string, std::int32_t>> paragraphs = {{question.Prompt, -1}};
  for (std::size_t i = 0; i < question.Answers.size(); ++i) {
    const VuldoQuestionAnswerV01& answer = question.Answers[i];
    // The tag is the answer's position in Answers, not its printed label, so callers can index
    // with it.
    paragraphs.emplace_back(fmt::format("{}) {}", answer.Label, answer.Text), static_cast<std::int32_t>(i));
  }
  std::vector<std::pair<std::string, std::int32_t>> lines;
  for (const auto& [text, answer] : paragraphs) {
    std::vector<std::string> wrapped = VuldoClassicLogicalCanvasV01::WrappedLines(font, text, kTextWidth);
    // A paragraph that wraps to nothing still takes one blank row, so its tag stays in the line
    // list.
    if (wrapped.empty()) wrapped.emplace_back();
    for (std::string& line : wrapped) lines.emplace_back(std::move(line), answer);
  }
  return lines;
}

// The smallest rectangle that covers both, with any gap between them included.
VuldoNativeRectV01 Union(const VuldoNativeRectV01& a, const VuldoNativeRectV01& b) {
  const std::int32_t left = std::min(a.X, b.X);
  const std::int32_t top = std::min(a.Y, b.Y);
  return {left, top, std::max(a.XMax(), b.XMax()) - left, std::max(a.YMax(), b.YMax()) - top};
}

}  // namespace

Screens::Layout Screens::BuildLayout(const VuldoQuestionV01& question, std::int32_t scroll_line) const {
  const VuldoClassicBitmapFontV01& font = Font();
  Layout layout;
  for (auto& [text, answer] : WrappedParagraphs(font, question)) {
    const std::int32_t width = font.Measure(text);
    layout.Source.push_back({std::move(text), kTextLeft + (kTextWidth - width) / 2, 0, answer, width});
  }
  layout.VisibleCount = QuestionnaireVisibleLineCount(font);
  layout.MaximumScrollLine =
      std::max(0, static_cast<std::int32_t>(layout.Source.size()) - layout.VisibleCount);
  const std::int32_t first = std::clamp(scroll_line, 0, layout.MaximumScrollLine);
  for (std::int32_t i = 0;
       i < layout.VisibleCount && first + i < static_cast<std::int32_t>(layout.Source.size()); ++i) {
    Line line = layout.Source[static_cast<std::size_t>(first + i)];
    line.Y = kTextTop + i * font.LineHeight();
    // Prompt lines are tagged -1 and blank lines have nothing to click, so neither gets a region.
    // A region reaches two pixels past the text on both sides but stays inside the window: the
    // line at x 110, 100 wide, is hit from x 108 over 104 pixels. An answer wrapped over several
    // lines gets one region for each.
    if (line.Answer >= 0 && !line.Text.empty()) {
      const std::int32_t left = std::max(kTextLeft, line.X - 2);
      const std::int32_t right = std::min(kTextLeft + kTextWidth, line.X + line.Width + 2);
      layout.HitRegions.emplace_back(
          line.Answer, VuldoNativeRectV01{left, line.Y, std::max(1, right - left), font.Height()});
    }
    layout.Visible.push_back(std::move(line));
  }
  return layout;
}

// Counts the rows whose full font height ends by y 192. A font 7 high with a line height of 8 has
// rows at 110 to 182, which makes 10. The line height must be positive or the loop would not
// advance; a font too tall for the window still counts one row.
std::int32_t Screens::QuestionnaireVisibleLineCount(const VuldoClassicBitmapFontV01& font) {
  std::int32_t count = 0;
  for (std::int32_t y = kTextTop; y + font.Height() <= kTextBottom; y += font.LineHeight()) ++count;
  return std::max(1, count);
}

// Each line brings its own y, so callers space headings and choices freely; only the centre x is
// shared.
void Screens::DrawCenteredLines(std::span<const std::pair<std::string, std::int32_t>> lines,
                                std::int32_t center_x) {
  const VuldoClassicBitmapFontV01& font = context_.Font("FONT_A");
  for (const auto& [text, y] : lines)
    context_.Canvas().DrawCenteredText(font, text, center_x, y, ParchmentText, false);
}

void Screens::ComposeClassMethod(float open_progress) {
  context_.ComposeSource("STARTGAM");
  context_.Boxes().DrawDitheredParchment(ClassMethodParchment, open_progress, [&] {
    const std::pair<std::string, std::int32_t> lines[] = {
        {"How do you wish", 71}, {"to select your class?", 83}, {"Generate", 115}, {"Select", 155}};
    DrawCenteredLines(lines, 159);
  });
}

void Screens::ComposeQuestionnaireInstructions(float open_progress) {
  context_.ComposeSource("STARTGAM");
  // Rows follow the font's line height from y 67, unlike the fixed rows of the class-method sheet,
  // so another font would move them.
  context_.Boxes().DrawDitheredParchment(QuestionnaireInstructionParchment, open_progress, [&] {
    const std::int32_t step = context_.Font("FONT_A").LineHeight();
    std::vector<std::pair<std::string, std::int32_t>> lines;
    for (std::size_t i = 0; i < std::size(InstructionLines); ++i)
      lines.emplace_back(std::string(InstructionLines[i]), 67 + step * static_cast<std::int32_t>(i));
    DrawCenteredLines(lines, 159);
  });
}

void Screens::ComposeQuestion(const VuldoQuestionV01& question, std::int32_t scroll_line,
                              std::int32_t hovered_answer, float open_progress) {
  context_.ComposeSource("STARTGAM");
  context_.Boxes().DrawDitheredParchment(QuestionnaireParchment, open_progress, [&] {
    const Layout layout = BuildLayout(question, scroll_line);
    const VuldoClassicBitmapFontV01& font = Font();
    VuldoClassicLogicalCanvasV01& canvas = context_.Canvas();
    // The chosen answer's letters take the red themselves. Red drawn round the dark letters, a pixel each
    // way, filled their thin strokes' gaps once the screen was scaled up, and the line could not be read.
    for (const Line& line : layout.Visible) {
      // Prompt lines are tagged -1 too, so without the first test a hover of -1, meaning none,
      // would redden the whole prompt. The wrapped lines of a hovered answer change together.
      const bool hovered = hovered_answer >= 0 && line.Answer == hovered_answer;
      canvas.DrawText(font, line.Text, line.X, line.Y, hovered ? ParchmentHoverOutline : ParchmentText,
                      false);
    }
    // BuildLayout clamps only its own copy of the scroll; the raw value is clamped again here so
    // the thumb agrees with the text.
    DrawScrollBar(std::clamp(scroll_line, 0, layout.MaximumScrollLine), layout.MaximumScrollLine,
                  layout.VisibleCount);
  });
}

// Later fills cover earlier ones: track, groove, thumb, then the thumb's border. Without the
// UPDOWN picture the bar is still drawn, only lacking its arrows.
void Screens::DrawScrollBar(std::int32_t scroll_line, std::int32_t maximum_scroll_line,
                            std::int32_t visible_count) {
  VuldoClassicLogicalCanvasV01& canvas = context_.Canvas();
  const VuldoClassicPicture arrows = context_.Resources().First("UPDOWN");
  if (arrows) canvas.BlitRegion(arrows, {0, 0, 8, 8}, 306, 108, true);
  canvas.FillRect(QuestionnaireScrollTrackVisualRectangle, ParchmentText);
  canvas.FillRect({309, 120, 2, 63}, ParchmentListText);
  const VuldoNativeRectV01 thumb =
      QuestionnaireScrollbarThumbRectangle(scroll_line, maximum_scroll_line, visible_count);
  canvas.FillRect(thumb, SheetChoice);
  context_.Boxes().DrawBorder(thumb, ParchmentText);
  if (arrows) canvas.BlitRegion(arrows, {0, 8, 8, 8}, 306, 184, true);
}

std::int32_t Screens::QuestionnaireAnswerAt(const VuldoQuestionV01& question, std::int32_t scroll_line,
                                            VuldoClassicPointV01 point) const {
  // The loop binds to a member of the temporary layout, which keeps the whole layout alive until
  // the loop ends.
  for (const auto& [answer, rect] : BuildLayout(question, scroll_line).HitRegions)
    if (rect.Contains(point)) return answer;
  return -1;
}

std::vector<VuldoNativeRectV01> Screens::QuestionnaireAnswerHitRegions(const VuldoQuestionV01& question,
                                                                       std::int32_t scroll_line) const {
  // One entry for each answer, by index. An answer with no line in view keeps its initial
  // rectangle, so the result alone does not tell which answers are visible.
  std::vector<VuldoNativeRectV01> regions(question.Answers.size());
  std::vector<bool> seen(question.Answers.size(), false);
  for (const auto& [answer, rect] : BuildLayout(question, scroll_line).HitRegions) {
    const auto index = static_cast<std::size_t>(answer);
    // The first region replaces the initial rectangle instead of being joined to it, which would
    // stretch the result to take that one in.
    regions[index] = seen[index] ? Union(regions[index], rect) : rect;
    seen[index] = true;
  }
  return regions;
}

std::int32_t Screens::QuestionnaireMaximumScrollLine(const VuldoQuestionV01& question) const {
  return BuildLayout(question, 0).MaximumScrollLine;
}

// One line in view is enough, even if the rest of the answer is scrolled away. An index of -1 asks
// about the prompt.
bool Screens::IsQuestionnaireAnswerVisible(const VuldoQuestionV01& question, std::int32_t answer_index,
                                           std::int32_t scroll_line) const {
  const Layout layout = BuildLayout(question, scroll_line);
  return std::any_of(layout.Visible.begin(), layout.Visible.end(),
                     [&](const Line& line) { return line.Answer == answer_index; });
}

// Moves the view as little as needed to show the answer, and leaves it alone when the answer is
// already in full view. An index that matches no line returns the current scroll, clamped.
std::int32_t Screens::QuestionnaireScrollForAnswer(const VuldoQuestionV01& question,
                                                   std::int32_t answer_index,
                                                   std::int32_t current_scroll_line) const {
  const auto lines = WrappedParagraphs(Font(), question);
  const std::int32_t visible = QuestionnaireVisibleLineCount(Font());
  const std::int32_t maximum = std::max(0, static_cast<std::int32_t>(lines.size()) - visible);
  std::int32_t first = -1;
  std::int32_t last = -1;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].second != answer_index) continue;
    if (first < 0) first = static_cast<std::int32_t>(i);
    last = static_cast<std::int32_t>(i);
  }
  const std::int32_t current = std::clamp(current_scroll_line, 0, maximum);
  if (first < 0) return current;
  std::int32_t scroll = last < current + visible ? current : last - visible + 1;
  if (first < scroll) scroll = first;
  return std::clamp(scroll, 0, maximum);
}

// Knows nothing of the limits: it gives -1 or 1 even at the end of the text, so the caller must
// clamp the sum.
std::int32_t Screens::QuestionnaireScrollDeltaAt(VuldoClassicPointV01 point) {
  if (QuestionnaireScrollUpRectangle.Contains(point)) return -1;
  if (QuestionnaireScrollDownRectangle.Contains(point)) return 1;
  return 0;
}

bool Screens::TryQuestionnaireScrollTargetAt(VuldoClassicPointV01 point, std::int32_t current_scroll_line,
                                             std::int32_t maximum_scroll_line, std::int32_t& target) {
  const std::int32_t maximum = std::max(0, maximum_scroll_line);
  const std::int32_t current = std::clamp(current_scroll_line, 0, maximum);
  if (QuestionnaireScrollUpRectangle.Contains(point)) {
    target = std::max(0, current - 1);
  } else if (QuestionnaireScrollDownRectangle.Contains(point)) {
    target = std::min(maximum, current + 1);
  } else if (QuestionnaireScrollTrackRectangle.Contains(point)) {
    if (maximum == 0) {
      target = 0;
    } else {
      const float t = std::clamp(static_cast<float>(point.Y - 119) / 64.0f, 0.0f, 1.0f);
      target = std::clamp(Nearest(t * static_cast<float>(maximum)), 0, maximum);
    }
  } else {
    target = current;
    return false;
  }
  return true;
}

VuldoNativeRectV01 Screens::QuestionnaireScrollbarThumbRectangle(const VuldoQuestionV01& question,
                                                                 std::int32_t scroll_line) const {
  return QuestionnaireScrollbarThumbRectangle(scroll_line, QuestionnaireMaximumScrollLine(question),
                                              QuestionnaireVisibleLineCount(Font()));
}

VuldoNativeRectV01 Screens::QuestionnaireScrollbarThumbRectangle(std::int32_t scroll_line,
                                                                 std::int32_t maximum_scroll_line,
                                                                 std::int32_t visible_line_count) {
  const std::int32_t maximum = std::max(0, maximum_scroll_line);
  std::int32_t height = kTrackHeight;
  std::int32_t offset = 0;
  if (maximum > 0) {
    const auto n = static_cast<float>(visible_line_count);
    const float share = n / static_cast<float>(std::max(1, visible_line_count + maximum));
    // At least 6 pixels high, so a long text still leaves a thumb that can be seen.
    height = std::clamp(std::max(6, Nearest(share * static_cast<float>(kTrackHeight))), 1, kTrackHeight);
    offset = Nearest(static_cast<float>(std::clamp(scroll_line, 0, maximum)) / static_cast<float>(maximum) *
                     static_cast<float>(kTrackHeight - height));
  }
  return {307, 119 + offset, 6, height};
}

void Screens::ComposeClassResult(std::string_view class_name, const VuldoQuestionV01* background_question,
                                 float open_progress) {
  if (background_question) {
    // The question is drawn fully open, from its first line and with no hover, whatever its scroll
    // was before. It composes STARTGAM itself, so only the other branch does so.
    ComposeQuestion(*background_question, 0, -1, 1.0f);
  } else {
    context_.ComposeSource("STARTGAM");
  }
  context_.Boxes().DrawDitheredParchment(ClassResultParchment, open_progress, [&] {
    const std::pair<std::string, std::int32_t> lines[] = {
        {"Thou wouldst survive", 54},
        // "an" before a vowel: a fixed "a" would misread before a class name such as "Oathblade".
        {fmt::format("longest as {} {}.", IndefiniteArticle(class_name), class_name), 66},
        {"Wilt thou accept this", 78},
        {"as thy destiny?", 90},
        {"Yes", 125},
        {"No", 165}};
    DrawCenteredLines(lines, 159);
  });
}

// Respects the ends of the list, unlike the questionnaire's delta: with 18 classes and six rows,
// down works up to first row 11 and gives 0 at 12, where the last class already shows.
std::int32_t Screens::DirectClassScrollDeltaAt(VuldoClassicPointV01 point, std::int32_t class_count,
                                               std::int32_t first_visible) {
  // With the first row past the end nothing of the list shows, its arrows neither.
  if (first_visible < 0 || first_visible >= class_count) return 0;
  if (first_visible > 0 && DirectClassUpRectangle.Contains(point)) return -1;
  if (first_visible + DirectClassRows < class_count && DirectClassDownRectangle.Contains(point)) return 1;
  return 0;
}

void Screens::ComposeDirectClass(std::span<const std::string> class_names, std::int32_t first_visible,
                                 std::int32_t selected, float open_progress) {
  context_.ComposeSource("STARTGAM");
  VuldoClassicLogicalCanvasV01& canvas = context_.Canvas();
  // Taken after the background and before the panel, because the closing reveal needs the screen
  // as it was without the list.
  const std::vector<VuldoColor32> underlay = canvas.Snapshot();
  if (const VuldoClassicPicture panel = context_.Resources().First("POPUP2"))
    context_.Compositor().DrawCharacterCreationPaletteAsset(panel, 55, 9, true);
  canvas.DrawText(context_.Font("FONT_C"), "Choose thy class...", 89, 32, {211, 211, 211, 255}, true);
  const VuldoClassicBitmapFontV01& font = context_.Font("FONT_A");
  const auto count = static_cast<std::int32_t>(class_names.size());
  for (std::int32_t i = 0; i < DirectClassRows; ++i) {
    const std::int32_t index = first_visible + i;
    // A negative first row stops the loop at once and leaves the list blank, in line with the
    // scroll test, which then gives 0.
    if (index < 0 || index >= count) break;
    // The chosen name's yellow is too pale to read on parchment alone: it casts the canvas's black shadow,
    // which sets it off as the title is set off.
    const bool chosen = index == selected;
    const VuldoColor32 color = chosen ? VuldoColor32{255, 207, 0, 255} : ParchmentListText;
    canvas.DrawText(font, class_names[static_cast<std::size_t>(index)], 84, 45 + 11 * i, color, chosen);
  }
  // Six rows of eighteen: the arrows tell that the list goes on, and which way.
  if (const VuldoClassicPicture arrows = context_.Resources().First("UPDOWN")) {
    // Asks the hit test about the arrow's own corner, so an arrow shows just when pressing it
    // would scroll. The two cannot drift apart if the rule changes.
    if (DirectClassScrollDeltaAt({DirectClassUpRectangle.X, DirectClassUpRectangle.Y}, count, first_visible))
      canvas.BlitRegion(arrows, {0, 0, 8, 8}, DirectClassUpVisualRectangle.X, DirectClassUpVisualRectangle.Y,
                        true);
    if (DirectClassScrollDeltaAt({DirectClassDownRectangle.X, DirectClassDownRectangle.Y}, count,
                                 first_visible))
      canvas.BlitRegion(arrows, {0, 8, 8, 8}, DirectClassDownVisualRectangle.X,
                        DirectClassDownVisualRectangle.Y, true);
  }
  // The panel and its text were drawn in full; this blends them with the snapshot by
  // open_progress. Only the given region takes part, so anything drawn outside it would appear at
  // once.
  canvas.DitherRevealFrom(underlay, context_.Compositor().DitherThresholds(), open_progress,
                          {55, 9, 200, 123});
}

}  // namespace vuldo

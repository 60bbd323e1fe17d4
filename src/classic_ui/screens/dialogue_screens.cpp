/*
 * Measures, places and draws the dialogue boxes on the shared canvas that `boxes_` reaches, the
 * only state held here. Text is measured first, its size decides a rectangle, and the drawing code
 * asks the same rectangle functions that a caller can use for hit tests, so both stay in step when
 * a layout rule changes. The Compose calls clear the canvas and then draw a whole frame, while the
 * Overlay and Draw calls add to what is already there. Long menus are cut into pages worked out
 * afresh from the count and the selection, and long texts are cut into pages beforehand by
 * wrapping.
 */
#include "classic_ui/screens/dialogue_screens.h"

#include <algorithm>

#include <fmt/core.h>

#include "base/error.h"
#include "base/text/strings.h"
#include "classic_ui/hud/classic_hud.h"

namespace vuldo {
namespace {

using Screens = VuldoClassicDialogueScreensV01;
constexpr std::int32_t kRow = Screens::DialogueMenuRowHeight;
constexpr VuldoColor32 kSheetText = VuldoClassicDialogBoxesV01::SheetText;
constexpr VuldoColor32 kSheetChoice = VuldoClassicDialogBoxesV01::SheetChoice;

bool HasChoices(std::span<const std::string> choices) { return !choices.empty(); }

// An offer's page and its choices: two pixels between them, and the page no higher than this.
constexpr std::int32_t QuestChoiceGap = 2;
constexpr std::int32_t QuestDialogueTop = 2;

// 160 and 100 are half of the screen's width and height. Halving drops a remainder, so an odd size
// sits half a pixel off centre; the menu code therefore evens its widths. A box of 80×72 lands at
// 120, 64.
VuldoNativeRectV01 Centered(std::int32_t width, std::int32_t height) {
  return {160 - width / 2, 100 - height / 2, width, height};
}

// Wraps the whole text once and then cuts the list of lines into equal groups, so a page break can
// only fall between wrapped lines.
std::vector<std::string> Paginate(const VuldoClassicBitmapFontV01& font, std::string_view text,
                                  std::int32_t width, std::int32_t box_height) {
  const std::vector<std::string> lines = VuldoClassicLogicalCanvasV01::WrappedLines(font, text, width);
  // The last line needs only its glyph height, not a full line advance, hence the + 1 after the
  // division. With a glyph height of 7 and a line height of 8, a box of 92 holds 85 / 8 + 1 = 11
  // lines. The inner maximum prevents a division by zero; the outer one keeps the loop below
  // moving forward when the box is lower than one line.
  const std::int32_t per_page =
      std::max(1, (box_height - font.Height()) / std::max(1, font.LineHeight()) + 1);
  std::vector<std::string> pages;
  // With 11 lines a page, 25 lines give pages of 11, 11 and 3.
  for (std::size_t first = 0; first < lines.size(); first += static_cast<std::size_t>(per_page)) {
    const std::size_t end = std::min(lines.size(), first + static_cast<std::size_t>(per_page));
    // The wrapped breaks are kept as newlines, so a page carries its own line structure to whoever
    // draws it.
    pages.push_back(Join(std::span(lines).subspan(first, end - first), "\n"));
  }
  // At least one page is returned even if wrapping yields no lines, so a caller can show the first
  // page without a check.
  if (pages.empty()) pages.emplace_back();
  return pages;
}

}  // namespace

const VuldoClassicBitmapFontV01& Screens::Font() const { return boxes_.Compositor().Font("VULDOFNT"); }

// The row is counted from the top of the box, title included, so a titled menu passes the choice's
// place plus one. The glyph is centred in the row's height: with a font 7 high, row 2 puts it at
// menu.Y + 48 + 8.
void Screens::DrawSelectionMarker(const VuldoNativeRectV01& menu, std::int32_t row) {
  boxes_.Compositor().Canvas().DrawText(
      Font(), ">", menu.X + 8, menu.Y + kRow * row + (kRow - Font().Height()) / 2, kSheetChoice, true);
}

void Screens::ComposeServiceMenu(std::string_view title, std::span<const std::string> choices,
                                 std::int32_t selected, float open_progress) {
  // Checked here as well as in the overlay because the clear comes between: a refused call must
  // leave the previous frame on the canvas.
  RequireArgument(!IsBlank(title) && HasChoices(choices), "choices",
                  "A source service menu requires a title and choices.");
  // Cleared to transparent, not the modal colour: the menu shows over the play view, as a citizen's does.
  boxes_.Compositor().Canvas().Clear(Transparent);
  OverlayServiceMenu(title, choices, selected, open_progress);
}

void Screens::OverlayServiceMenu(std::string_view title, std::span<const std::string> choices,
                                 std::int32_t selected, float open_progress) {
  RequireArgument(!IsBlank(title) && HasChoices(choices), "choices",
                  "A source service menu requires a title and choices.");
  DrawCitizenDialogueMenu(title, choices, selected, open_progress);
}

// Must forward to the citizen rectangle as long as the drawing forwards to the citizen menu;
// otherwise clicks and visible rows would part.
VuldoNativeRectV01 Screens::ServiceMenuChoiceRectangle(std::string_view title,
                                                       std::span<const std::string> choices,
                                                       std::int32_t index, std::int32_t selected) const {
  return CitizenDialogueChoiceRectangle(title, choices, index, selected);
}

// Selection shows by text colour alone, without the marker that menu rows get. The pattern is
// drawn first because it fills the rectangle under the text.
void Screens::DrawServicePurchaseChoice(const VuldoNativeRectV01& rect, std::string_view text, bool selected,
                                        const VuldoClassicBitmapFontV01& font) {
  boxes_.DrawSourceDarkPattern(rect);
  boxes_.Compositor().Canvas().DrawCenteredText(font, text, rect.X + rect.Width / 2,
                                                rect.Y + (rect.Height - font.Height()) / 2,
                                                selected ? kSheetChoice : kSheetText, true);
}

void Screens::OverlayServicePurchaseConfirmation(std::string_view prompt, bool accept_selected) {
  RequireArgument(!IsBlank(prompt), "sourcePrompt", "Source purchase prompt is required.");
  // Each carriage return becomes a line break of its own, so "\r\n" yields two. Breaks at the end
  // are then dropped, so that they add no empty lines to the centred prompt.
  std::string text = ReplaceAll(prompt, "\r", "\n");
  while (!text.empty() && text.back() == '\n') text.pop_back();
  boxes_.DrawSourceDarkPattern(ServicePurchaseConfirmationRectangle);
  // The text area lies 8 pixels inside the panel and ends at y 104, four above the buttons at 108.
  // Both buttons lie within the panel, so they have to be drawn after it.
  boxes_.Compositor().Canvas().DrawWrappedCentered(Font(), text, {54, 66, 212, 38}, kSheetChoice, true);
  DrawServicePurchaseChoice(ServicePurchaseYesRectangle, "Yes", accept_selected, Font());
  DrawServicePurchaseChoice(ServicePurchaseNoRectangle, "No", !accept_selected, Font());
}

void Screens::OverlayServiceCounterOffer(std::string_view prompt, std::string_view entered_offer) {
  RequireArgument(!IsBlank(prompt), "sourcePrompt", "Source counter-offer prompt is required.");
  VuldoClassicLogicalCanvasV01& canvas = boxes_.Compositor().Canvas();
  boxes_.DrawSourceDarkPattern(ServicePurchaseConfirmationRectangle);
  canvas.DrawCenteredText(Font(), prompt, 160, 75, kSheetChoice, true);
  // The underscore stands for the caret and is shown even when nothing has been entered. Because
  // the line is centred with it, the text shifts as characters are added.
  canvas.DrawCenteredText(Font(), std::string(entered_offer) + "_", 160, 100, kSheetText, true);
}

// The title counts towards the width and the rows only when it is shown. Three choices with a
// title make four rows, 96 pixels high, starting at y 52.
VuldoNativeRectV01 Screens::SourceDialogueMenuBounds(std::string_view title,
                                                     std::span<const std::string> choices,
                                                     bool include_title) const {
  RequireArgument(HasChoices(choices), "choices", "Dialogue choices are required.");
  std::int32_t width = 0;
  for (const std::string& choice : choices) width = std::max(width, Font().Measure(choice));
  if (include_title) width = std::max(width, Font().Measure(title));
  // The widest line gets 68 pixels of side room, within 80 to 300. A widest line of 101 gives 169,
  // evened to 170 so that centring is exact. Both limits are even, so the rounding cannot push the
  // width past 300.
  width = std::min(width + 68, 300);
  if (width <= 80) width = 80;
  if (width % 2 != 0) ++width;
  const auto rows = static_cast<std::int32_t>(choices.size()) + (include_title ? 1 : 0);
  return Centered(width, kRow * rows);
}

// Integer division followed by multiplication finds the start of the page holding the selection:
// of 14 choices with 9 selected, 9 / 6 * 6 = 6. A selection past the end is taken as the last
// choice, and a negative one shows the first page.
std::int32_t Screens::CitizenDialogueFirstVisibleChoice(std::int32_t choice_count, std::int32_t selected) {
  if (choice_count < 8 || selected < 0) return 0;
  return std::min(selected, choice_count - 1) / CitizenDialoguePageSize * CitizenDialoguePageSize;
}

// A last page may be short: 14 choices starting from 12 leave 2. Below eight choices all of them
// show, and a count below zero gives none.
std::int32_t Screens::CitizenDialogueVisibleChoiceCount(std::int32_t choice_count, std::int32_t selected) {
  const std::int32_t first = CitizenDialogueFirstVisibleChoice(choice_count, selected);
  return std::min(choice_count < 8 ? 7 : CitizenDialoguePageSize, std::max(0, choice_count - first));
}

// Seven unpaged choices with a title, and six paged ones with a title and a paging row, both make
// eight rows: 192 pixels, starting at y 4. That is the tallest this menu gets, so it fits the
// 200-pixel screen. The height follows from the total count, not the current page, so the box
// stays put while paging.
VuldoNativeRectV01 Screens::CitizenDialogueViewportRectangle(std::int32_t width, std::int32_t choice_count) {
  const bool paged = choice_count >= 8;
  const std::int32_t clamped = std::clamp(width, paged ? 180 : 80, 300);
  const std::int32_t rows = 1 + std::min(choice_count, paged ? CitizenDialoguePageSize : 7) + (paged ? 1 : 0);
  return Centered(clamped, kRow * rows);
}

// Only the width of the unpaged bounds is used; their height grows with every choice. Since all
// choices are measured, not just the visible ones, turning a page does not change the width.
VuldoNativeRectV01 Screens::CitizenDialogueMenuBounds(std::string_view title,
                                                      std::span<const std::string> choices) const {
  return CitizenDialogueViewportRectangle(SourceDialogueMenuBounds(title, choices, true).Width,
                                          static_cast<std::int32_t>(choices.size()));
}

VuldoNativeRectV01 Screens::CitizenDialogueChoiceRectangle(std::string_view title,
                                                           std::span<const std::string> choices,
                                                           std::int32_t index, std::int32_t selected) const {
  const auto count = static_cast<std::int32_t>(choices.size());
  const std::int32_t first = CitizenDialogueFirstVisibleChoice(count, selected);
  const std::int32_t visible = CitizenDialogueVisibleChoiceCount(count, selected);
  // This test precedes the bounds, which refuse an empty list, so a menu without choices gives an
  // empty rectangle instead of an error. Negative indexes end here too.
  if (index < first || index >= first + visible) return {};
  const VuldoNativeRectV01 menu = CitizenDialogueMenuBounds(title, choices);
  // The first row belongs to the title. With 14 choices and 7 selected the page starts at 6, so
  // choice 8 sits at menu.Y + 24 + 48.
  return {menu.X, menu.Y + kRow + kRow * (index - first), menu.Width, kRow};
}

VuldoNativeRectV01 Screens::CitizenDialoguePageRectangle(std::string_view title,
                                                         std::span<const std::string> choices) const {
  if (choices.size() < 8) return {};
  const VuldoNativeRectV01 menu = CitizenDialogueMenuBounds(title, choices);
  // The paging row is the last of eight, the same place where the drawing puts row
  // `CitizenDialoguePageSize + 1`: with the menu at y 4, both give 172.
  return {menu.X, menu.YMax() - kRow, menu.Width, kRow};
}

// Rows are numbered within the page, while `first + i` is the place in the full list. A selection
// that is negative or past the end matches no row and gets no marker.
void Screens::DrawCitizenDialogueMenu(std::string_view title, std::span<const std::string> choices,
                                      std::int32_t selected, float open_progress) {
  const VuldoNativeRectV01 menu = CitizenDialogueMenuBounds(title, choices);
  const auto count = static_cast<std::int32_t>(choices.size());
  const std::int32_t first = CitizenDialogueFirstVisibleChoice(count, selected);
  const std::int32_t visible = CitizenDialogueVisibleChoiceCount(count, selected);
  boxes_.DrawDitheredLayer(menu, open_progress, [&] {
    boxes_.DrawSourceDialogueRow(menu, 0, title, Font());
    for (std::int32_t i = 0; i < visible; ++i) {
      boxes_.DrawSourceDialogueRow(menu, i + 1, choices[static_cast<std::size_t>(first + i)], Font());
      if (first + i == selected) DrawSelectionMarker(menu, i + 1);
    }
    // Leaves only the drawing callback, not the method.
    if (count < 8) return;
    // The last page may be short: its empty rows stay dark, so the box keeps its height.
    for (std::int32_t row = visible + 1; row <= CitizenDialoguePageSize; ++row)
      boxes_.DrawSourceDialogueRow(menu, row, "", Font());
    // The range is shown counting from one: 14 choices with 9 selected read "<  7-12 / 14  >".
    boxes_.DrawSourceDialogueRow(menu, CitizenDialoguePageSize + 1,
                                 fmt::format("<  {}-{} / {}  >", first + 1, first + visible, count), Font());
  });
}

void Screens::DrawSourceDialogueMenu(std::string_view title, std::span<const std::string> choices,
                                     std::int32_t selected, bool include_title, float open_progress) {
  DrawMenuRows(SourceDialogueMenuBounds(title, choices, include_title), title, choices, selected,
               include_title, open_progress);
}

// Takes its box from the caller, so one routine serves both the centred menu and the quest choices
// placed under an answer. The box must be tall enough for every row, since nothing is paged here.
void Screens::DrawMenuRows(const VuldoNativeRectV01& menu, std::string_view title,
                           std::span<const std::string> choices, std::int32_t selected, bool include_title,
                           float open_progress) {
  boxes_.DrawDitheredLayer(menu, open_progress, [&] {
    const std::int32_t offset = include_title ? 1 : 0;
    if (include_title) boxes_.DrawSourceDialogueRow(menu, 0, title, Font());
    for (std::size_t i = 0; i < choices.size(); ++i) {
      const auto row = static_cast<std::int32_t>(i) + offset;
      boxes_.DrawSourceDialogueRow(menu, row, choices[i], Font());
      if (static_cast<std::int32_t>(i) == selected) DrawSelectionMarker(menu, row);
    }
  });
}

void Screens::ComposeCitizenDialogue(std::string_view citizen_name, std::string_view text,
                                     VuldoCitizenConversationStageV01 stage,
                                     std::span<const std::string> choices, std::int32_t selected,
                                     float open_progress) {
  RequireArgument(!IsBlank(citizen_name), "citizenName", "Citizen name is required.");
  RequireArgument(!IsBlank(text), "text", "Dialogue text is required.");
  RequireInRange(stage != VuldoCitizenConversationStageV01::None, "stage");
  boxes_.Compositor().Canvas().Clear(Transparent);
  // In the Response stage the choices and the selection are not read, so they may be empty.
  if (stage == VuldoCitizenConversationStageV01::Response) {
    DrawSourceDialogueResponse(text, open_progress);
  } else {
    DrawCitizenDialogueMenu(text, choices, selected, open_progress);
  }
}

VuldoNativeRectV01 Screens::SourceDialogueResponseBounds(std::string_view text) const {
  RequireArgument(!IsBlank(text), "text", "Dialogue text is required.");
  const std::int32_t lines = std::max(
      1, VuldoClassicLogicalCanvasV01::WrappedLineCount(Font(), text, DialogueResponseTextRectangle.Width));
  // The 12 covers the 6-pixel margins above and below that `DrawAnswerBox` leaves. Three lines of
  // 8 give 36, placed at y 56; one line gives 20, raised to 32. The box grows evenly around y 74,
  // the middle of the response panel, and at 104 it fills that panel.
  const std::int32_t height = std::clamp(lines * std::max(1, Font().LineHeight()) + 12, 32, 104);
  return {36, 22 + 104 / 2 - height / 2, 248, height};
}

void Screens::DrawSourceDialogueResponse(std::string_view text, float open_progress) {
  DrawAnswerBox(SourceDialogueResponseBounds(text), text, open_progress);
}

void Screens::DrawAnswerBox(const VuldoNativeRectV01& bounds, std::string_view text, float open_progress) {
  boxes_.DrawDitheredLayer(bounds, open_progress, [&] {
    boxes_.DrawSourceDarkPattern(bounds);
    // At full size this inset gives exactly `DialogueResponseTextRectangle`, the area for which
    // `SourceDialoguePages` cuts its pages. Changing the margin means changing both.
    boxes_.Compositor().Canvas().DrawWrapped(
        Font(), text, {bounds.X + 6, bounds.Y + 6, bounds.Width - 12, bounds.Height - 12}, kSheetChoice,
        true);
  });
}

VuldoNativeRectV01 Screens::QuestDialogueAnswerRectangle(std::string_view text,
                                                         std::span<const std::string> choices) const {
  VuldoNativeRectV01 answer = SourceDialogueResponseBounds(text);
  const std::int32_t together =
      answer.Height + QuestChoiceGap + kRow * static_cast<std::int32_t>(choices.size());
  // Moves the box up so that answer, gap and choices share its former centre. An answer 36 high at
  // y 56 with two choices makes 86 together, so it moves to 31. A full 104 with three choices
  // makes 178 and would start at -15, so it is held at 2.
  answer.Y = std::max(QuestDialogueTop, answer.Y + answer.Height / 2 - together / 2);
  return answer;
}

// Only the horizontal placement comes from the menu bounds; the vertical one hangs from the answer
// box. The index is not checked, so the caller keeps it within the choices.
VuldoNativeRectV01 Screens::QuestDialogueChoiceRectangle(std::string_view text,
                                                         std::span<const std::string> choices,
                                                         std::int32_t index) const {
  const VuldoNativeRectV01 menu = SourceDialogueMenuBounds("", choices, false);
  const VuldoNativeRectV01 answer = QuestDialogueAnswerRectangle(text, choices);
  return {menu.X, answer.Y + answer.Height + QuestChoiceGap + kRow * index, menu.Width, kRow};
}

void Screens::ComposeQuestDialogue(std::string_view speaker_name, std::string_view text,
                                   std::span<const std::string> choices, std::int32_t selected,
                                   bool show_choices, float open_progress) {
  RequireArgument(!IsBlank(speaker_name) && !IsBlank(text) && HasChoices(choices), "choices",
                  "Quest dialogue requires a speaker, source text, and choices.");
  boxes_.Compositor().Canvas().Clear(Transparent);
  if (show_choices) {
    // The first choice's rectangle is stretched over all rows, so the drawn rows coincide with the
    // hit rectangles.
    const VuldoNativeRectV01 first = QuestDialogueChoiceRectangle(text, choices, 0);
    const VuldoNativeRectV01 menu{first.X, first.Y, first.Width,
                                  kRow * static_cast<std::int32_t>(choices.size())};
    // Fixed at 1.0 so that the progress animates the menu alone. The page stands higher here than
    // in the other branch, which centres it without choices.
    DrawAnswerBox(QuestDialogueAnswerRectangle(text, choices), text, 1.0f);
    DrawMenuRows(menu, "", choices, selected, false, open_progress);
  } else {
    DrawSourceDialogueResponse(text, open_progress);
  }
}

std::vector<std::string> Screens::SourceDialoguePages(std::string_view text) const {
  RequireArgument(!IsBlank(text), "text", "Dialogue text is required.");
  return Paginate(Font(), text, DialogueResponseTextRectangle.Width, DialogueResponseTextRectangle.Height);
}

std::vector<std::string> Screens::SourceDescriptiveTextPages(std::string_view text) const {
  RequireArgument(!IsBlank(text), "text", "Descriptive text is required.");
  // Pages that fit the view's descriptive text box of the HUD.
  namespace layout = VuldoClassicHudLayoutV01;
  // The same font has to be used for wrapping and for the line count, and it is not the one `Font`
  // returns.
  return Paginate(boxes_.Compositor().Font(layout::DescriptiveViewportTextFontId), text,
                  layout::DescriptiveViewportTextRectangle.Width,
                  layout::DescriptiveViewportTextRectangle.Height);
}

}  // namespace vuldo

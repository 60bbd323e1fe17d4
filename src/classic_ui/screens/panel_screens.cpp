/*
 * Draws the logbook, save and load, resting, pause, quest cinematic, death and loading pictures
 * onto the logical canvas that the shared screen context owns, and gathers the picture frames
 * which the gameplay panels need beforehand. The compose methods take what they show as arguments
 * and draw in paint order: background or clear first, then boxes, then text, with a fade last. The
 * logbook is paged anew at each composition, and the row steps that decide its page breaks also
 * place its lines. The death screens build on the quest cinematic, which they call before fading.
 */
#include "classic_ui/screens/panel_screens.h"

#include <algorithm>
#include <cmath>

#include "base/error.h"
#include "base/text/strings.h"
#include "classic_ui/cinematics/cinematic_screens.h"
#include "classic_ui/screens/basic_screens.h"

namespace vuldo {
namespace {

using Screens = VuldoClassicPanelScreensV01;

// Tells a date heading from ordinary text by an '&' among the first three characters, and drops
// the marker with whatever precedes it: " &Morning" becomes the heading "Morning". An '&' from the
// fourth character on stays in the text as written.
VuldoSourceJournalLineV01 JournalLine(std::string line) {
  const std::size_t marker = std::string_view(line).substr(0, 3).find('&');
  if (marker == std::string_view::npos) return {std::move(line), false};
  return {line.substr(marker + 1), true};
}

// How far a line's top lies below the top of the line above it on its page. A date heading stands one
// blank row below the entry before it and one above its own text; the lines of an entry follow row by row.
std::int32_t RowStep(const VuldoSourceJournalLineV01& above, const VuldoSourceJournalLineV01& line) {
  // Either line being a heading is enough, so two headings in succession also stand 16 apart. A
  // heading with two lines of text under it puts its tops at 0, 16 and 24.
  return above.Special || line.Special ? 16 : 8;
}

}  // namespace

// Works in two passes: all entries are first wrapped into one run of lines, then that run is cut
// into pages, so a page may hold several entries and an entry may cross pages. No entries give no
// pages, a case that the caller has to handle.
std::vector<VuldoSourceJournalPageV01> Screens::SourceJournalPages(
    std::span<const std::string> entries) const {
  const VuldoClassicBitmapFontV01& font = context_.Font("VULDOFNT");
  std::vector<VuldoSourceJournalLineV01> lines;
  // Whether each line is the last of an entry that has more than one.
  std::vector<bool> closes;
  for (const std::string& entry : entries) {
    std::string text = entry;
    // The closing " *" has to go before the stars are replaced, or it would turn into a line break
    // at the entry's end. "Go north.*Done. *" becomes two lines, "Go north." and "Done.".
    if (text.ends_with(" *")) text.resize(text.size() - 2);
    text = ReplaceAll(ReplaceAll(text, "\r", ""), "*", "\n");
    const std::size_t entry_first = lines.size();
    for (std::string& line :
         VuldoClassicLogicalCanvasV01::WrappedLines(font, text, JournalTextRectangle.Width))
      lines.push_back(JournalLine(std::move(line)));
    // Keeps `closes` index for index with `lines`. An entry of a single line stays false, since no
    // line of its own stands above it to take along, and so it may begin a page.
    closes.resize(lines.size(), false);
    if (lines.size() - entry_first > 1) closes.back() = true;
  }
  // A page holds at most 13 lines, and only those whose glyphs end inside its text rectangle. An entry's
  // last line, such as the "Done." under a finished errand, never begins a page alone: the line above it
  // goes along. A date heading never ends a page: it moves over with the entry that it heads.
  std::vector<VuldoSourceJournalPageV01> pages;
  // The loop has no step of its own: `first` moves to `end`, which starts one past `first` and is
  // never drawn back to it, so each page takes at least one line and the loop ends.
  for (std::size_t first = 0; first < lines.size();) {
    std::size_t end = first + 1;
    // `top` is the offset of line `end` from the page's top; the first line is at 0 and is taken
    // without a height test. Headings cost 16 instead of 8, so a page with headings can fill
    // before it reaches its limit of lines.
    for (std::int32_t top = 0; end < lines.size() && end - first < JournalRowsPerPage; ++end) {
      top += RowStep(lines[end - 1], lines[end]);
      if (top + font.Height() > JournalTextRectangle.Height) break;
    }
    if (end < lines.size() && end - first > 1 && closes[end]) --end;
    while (end < lines.size() && end - first > 1 && lines[end - 1].Special) --end;
    pages.push_back({{lines.begin() + static_cast<std::ptrdiff_t>(first),
                      lines.begin() + static_cast<std::ptrdiff_t>(end)},
                     end < lines.size()});
    first = end;
  }
  return pages;
}

void Screens::ComposeJournal(std::span<const std::string> entries, std::int32_t page_index) {
  context_.ComposeSource("LOGBOOK");
  const VuldoClassicBitmapFontV01& font = context_.Font("VULDOFNT");
  VuldoClassicLogicalCanvasV01& canvas = context_.Canvas();
  const std::vector<VuldoSourceJournalPageV01> pages = SourceJournalPages(entries);
  // Must return before the page is chosen: without pages the upper bound of the clamp would be -1,
  // below its lower bound, and there would be nothing to index.
  if (pages.empty()) {
    canvas.DrawCenteredText(font, "Your logbook is empty.", 160, 100, Palette(JournalEmptyTextPaletteIndex),
                            false);
    return;
  }
  // An index outside the book shows the nearest page: with three pages, -1 gives the first and 7
  // the last.
  const VuldoSourceJournalPageV01& page =
      pages[static_cast<std::size_t>(std::clamp(page_index, 0, static_cast<std::int32_t>(pages.size()) - 1))];
  std::int32_t y = JournalTextRectangle.Y;
  for (std::size_t row = 0; row < page.Lines.size(); ++row) {
    const VuldoSourceJournalLineV01& line = page.Lines[row];
    // The same step as in the paging, so lines that were found to fit there also fit here. The
    // first row has no line above it and stands at the rectangle's top.
    if (row > 0) y += RowStep(page.Lines[row - 1], line);
    canvas.DrawText(font, line.Text, JournalTextRectangle.X, y,
                    Palette(line.Special ? JournalSpecialTextPaletteIndex : JournalTextPaletteIndex), false);
  }
  if (page.HasMore) canvas.DrawText(font, "More...", 270, 170, Palette(JournalMoreTextPaletteIndex), false);
}

VuldoNativeRectV01 Screens::SaveSlotRectangle(std::int32_t slot) {
  RequireInRange(slot >= 0 && slot < SaveSlotCount, "slot");
  return {2, 2 + SaveSlotStepY * slot, 316, 13};
}

// Only the button's X and Width are used; the vertical extent comes from the labels' glyphs. With
// ink from row 1 and `bottom` at 9, the frame starts 4 pixels above the label's top and is 18
// high.
VuldoNativeRectV01 Screens::SaveLoadFrameRectangle(const VuldoNativeRectV01& button) const {
  // The rows that the foot's labels ink, from the top of their tallest glyph to the foot of their shadow, so
  // that every frame along the foot stands alike round them.
  const VuldoClassicBitmapFontV01& font = context_.Font("VULDOFNT");
  // Starts inverted, with the top at the font's height and the bottom at 0, so that the first
  // inked pixel sets both and a font without ink for these labels can be recognised afterwards.
  std::int32_t top = font.Height();
  std::int32_t bottom = 0;
  for (const std::string_view label : {"Yes", "No", "Save", "Load", "Delete", "Exit"})
    for (const char32_t ch : DecodeCharacters(label))
      for (std::int32_t row = 0; row < font.Height(); ++row)
        for (std::int32_t column = 0; column < font.RasterWidth(ch); ++column)
          if (font.Pixel(ch, column, row)) {
            top = std::min(top, row);
            // One row past the glyph's pixel because `bottom` is exclusive, and one more for the
            // shadow below it.
            bottom = std::max(bottom, row + 2);
          }
  // No ink was found, so the full glyph height and a row of shadow stand in, which keeps the
  // frame's height positive.
  if (bottom <= top) {
    top = 0;
    bottom = font.Height() + 1;
  }
  constexpr std::int32_t Clear = 4;
  return {button.X + 3, SaveLoadFootLabelY + top - Clear - 1, button.Width - 6, bottom - top + 2 * Clear + 2};
}

void Screens::DrawSaveLoadKeys(std::string_view text) {
  context_.Canvas().DrawCenteredText(context_.Font("VULDOFNT"), text, SaveSlotCenterX, SaveLoadKeysY,
                                     SheetText, true);
}

// The slot rows are drawn in each state; only what follows them changes. A pending deletion wins
// over a pending overwrite, and the four actions appear only when neither is pending. A selected
// slot outside the drawn rows highlights none.
void Screens::ComposeSaveLoad(std::span<const std::string> slot_labels, std::int32_t selected_slot,
                              bool overwrite_pending, bool delete_pending, std::string_view delete_entry,
                              bool delete_rejected) {
  context_.ComposeSource("LOADSAVE");
  const VuldoClassicBitmapFontV01& font = context_.Font("VULDOFNT");
  VuldoClassicLogicalCanvasV01& canvas = context_.Canvas();
  VuldoClassicDialogBoxesV01& boxes = context_.Boxes();
  // Each label is centred on x 160 in its slot's row, and cut at its end only when wider than the row's
  // 310 pixels of text.
  const std::int32_t h = font.Height();
  // Fewer labels than slots leave the remaining rows empty, and surplus labels are ignored.
  const std::int32_t slots =
      std::min<std::int32_t>(SaveSlotCount, static_cast<std::int32_t>(slot_labels.size()));
  for (std::int32_t k = 0; k < slots; ++k) {
    const std::string& label = slot_labels[static_cast<std::size_t>(k)];
    const std::int32_t width = std::min(font.Measure(label), VuldoClassicBasicScreensV01::SaveSlotLabelWidth);
    boxes.DrawClippedText(
        font, label,
        {SaveSlotCenterX - width / 2, SaveSlotFirstCenterY + SaveSlotStepY * k - h / 2, width, h},
        k == selected_slot ? SheetChoice : SheetText, true);
  }
  if (delete_pending) {
    VuldoClassicBasicScreensV01::DrawDeleteConfirmation(context_, delete_entry, delete_rejected);
    return;
  }
  if (overwrite_pending) {
    boxes.DrawClippedText(font, "Overwrite?", {10, SaveLoadFootLabelY, 90, 10}, SheetChoice, true);
    canvas.DrawCenteredText(font, "Yes", 157, SaveLoadFootLabelY, SheetChoice, true);
    canvas.DrawCenteredText(font, "No", 265, SaveLoadFootLabelY, SheetChoice, true);
    return;
  }
  const std::pair<std::string_view, std::int32_t> actions[] = {
      {"Save", 40}, {"Load", 120}, {"Delete", 200}, {"Exit", 280}};
  for (const auto& [label, x] : actions)
    canvas.DrawCenteredText(font, label, x, SaveLoadFootLabelY, SheetChoice, true);
}

// Builds a raised edge by overpainting, so the order of the fills matters. The first fill shows at
// the end only as the left column and the outer top and bottom rows. For x 0 and width 10, the
// face takes columns 1 to 7, the right shade column 8 and the bright edge column 9 over the full
// height.
void Screens::DrawRestCampRow(const VuldoNativeRectV01& rect, std::string_view text) {
  VuldoClassicLogicalCanvasV01& canvas = context_.Canvas();
  const auto [x, y, w, h] = rect;
  const std::int32_t right = x + w;
  canvas.FillRect(rect, Palette(RestCampBottomPaletteIndex));
  canvas.FillRect({x + 1, y + 1, w - 3, h - 2}, Palette(RestCampFillPaletteIndex));
  canvas.FillRect({x + 1, y + 1, w - 3, 1}, Palette(RestCampTopPaletteIndex));
  canvas.FillRect({right - 2, y + 1, 1, h - 2}, Palette(RestCampRightPaletteIndex));
  canvas.FillRect({right - 1, y, 1, h}, Palette(RestCampRightBrightPaletteIndex));
  const VuldoClassicBitmapFontV01& font = context_.Font(RestCampFontId);
  canvas.DrawCenteredPackedText(font, text, x + w / 2, y + (h - font.Height()) / 2, SheetChoice, true);
}

void Screens::ComposeRestCampOptions() {
  context_.Canvas().Clear(VuldoClassicScreenContextV01::Transparent);
  DrawRestCampRow(RestCampHeaderRectangle, RestCampHeaderText);
  DrawRestCampRow(RestCampForAWhileRectangle, RestCampForAWhileText);
  DrawRestCampRow(RestUntilFullyHealedRectangle, RestUntilFullyHealedText);
}

void Screens::ComposeRestDurationEntry(std::string_view entered_hours) {
  context_.Canvas().Clear(VuldoClassicScreenContextV01::Transparent);
  context_.Boxes().DrawSourceDarkPattern(RestDurationModalRectangle);
  const VuldoClassicBitmapFontV01& font = context_.Font("VULDOFNT");
  context_.Canvas().DrawText(font, "How many hours do you wish to rest?", 56, 65, SheetChoice, true);
  context_.Canvas().DrawText(font, std::string(entered_hours) + "_", 250, 73, SheetChoice, true);
}

void Screens::ComposePause(std::int32_t sound_value, std::int32_t music_value) {
  VuldoClassicLogicalCanvasV01& canvas = context_.Canvas();
  // The options band over the play view: where the picture is empty the world shows through.
  canvas.Clear(VuldoClassicScreenContextV01::Transparent);
  // Without the picture the values and the settings button are still drawn, over a transparent
  // canvas.
  if (const VuldoClassicPicture options = context_.Resources().First("OP")) canvas.Blit(options, 0, 0, false);
  const VuldoClassicBitmapFontV01& font = context_.Font("VULDOFNT");
  const auto draw_value = [&](std::int32_t value, const VuldoNativeRectV01& rect) {
    const std::string text = std::to_string(std::clamp(value, 0, 100));
    // The text is centred in its box, and a font taller than the box starts at the box's top
    // instead of above it.
    canvas.DrawText(font, text, rect.X + (rect.Width - font.Measure(text)) / 2,
                    rect.Y + std::max(0, (rect.Height - font.Height()) / 2), SheetChoice, true);
  };
  draw_value(sound_value, PauseSoundValueRectangle);
  draw_value(music_value, PauseMusicValueRectangle);
  context_.Boxes().DrawSourceDarkPattern(PauseSettingsButtonRectangle);
  const VuldoNativeRectV01& button = PauseSettingsButtonRectangle;
  // In the default rounding mode a half goes to the even neighbour: X 10 with width 5 gives 12.5
  // and so 12, while X 11 gives 13.5 and so 14.
  const auto center =
      static_cast<std::int32_t>(std::nearbyint(static_cast<float>(button.X) + button.Width / 2.0f));
  canvas.DrawCenteredText(font, "SETTINGS", center,
                          button.Y + std::max(1, (button.Height - font.Height()) / 2), SheetChoice, true);
}

void Screens::ComposeQuestCinematic(std::string_view image_family, std::int32_t frame,
                                    std::string_view subtitle, const VuldoColor32& subtitle_color) {
  context_.ComposeFrame(image_family, frame);
  VuldoClassicCinematicScreensV01(context_).DrawSourceCinematicSubtitle(subtitle, subtitle_color);
}

// The fade comes after the subtitle, so it darkens the words together with the picture. Zero or
// less leaves the canvas untouched, and values above 1 count as 1.
void Screens::ComposeSourceDeath(std::string_view image_family, std::int32_t frame, std::string_view subtitle,
                                 const VuldoColor32& subtitle_color, float fade_to_black) {
  ComposeQuestCinematic(image_family, frame, subtitle, subtitle_color);
  if (fade_to_black > 0.0f) context_.Canvas().FadeToBlack(std::clamp(fade_to_black, 0.0f, 1.0f));
}

void Screens::ComposeEarlyDungeonDeath(std::int32_t frame, std::string_view subtitle, float fade_to_black) {
  ComposeSourceDeath("VISION", frame, subtitle, EarlyDeathSubtitleColor, fade_to_black);
}

void Screens::ComposePreparing(std::string_view text) {
  context_.ComposeBlack();
  context_.Canvas().DrawCenteredText(context_.Font("VULDOFNT"), text, 160, 96, SheetChoice, true);
}

// An empty list means that the panel name is not known here. The paper doll matters only to the
// four panels that show the equipment picture; when it is null they get their backgrounds alone.
// The portrait index is held to 0 to 9, while the frame indices of the layers are passed on as
// given.
std::vector<VuldoClassicUiResourcesV01::FrameKey> Screens::GameplayPanelFrames(
    std::string_view panel_name, const VuldoPaperDollCompositionV01* paper_doll) {
  using Key = VuldoClassicUiResourcesV01::FrameKey;
  if (panel_name == "AUTOMAP") return {Key{"AUTOMAP", 0}};
  if (panel_name == "PAUSE") return {Key{"OP", 0}};
  if (panel_name == "SPELLMAKER") return {Key{"SPELLMKR", 0}, Key{"CHARSPEL", 0}};
  if (panel_name != "INVENTORY" && panel_name != "USEITEM" && panel_name != "DROP" &&
      panel_name != "SPELLBOOK")
    return {};
  std::vector<Key> frames = {{"EQUIP", 0}};
  if (panel_name == "SPELLBOOK") frames.emplace_back("CHARSPEL", 0);
  if (paper_doll) {
    const bool female = paper_doll->Female;
    frames.emplace_back(PaperDollBodySource(female, paper_doll->RaceId), 0);
    frames.emplace_back(std::string(PaperDollPantsSource(female)), 0);
    frames.emplace_back(std::string(PaperDollShirtSource(female)), 0);
    frames.emplace_back(PaperDollHeadSource(female, paper_doll->RaceId),
                        std::clamp(paper_doll->PortraitIndex, 0, 9));
    for (const VuldoPaperDollLayerV01& layer : paper_doll->Layers)
      frames.emplace_back(layer.SourceName, layer.FrameIndex);
  }
  return frames;
}

// A panel without listed frames counts as ready at once. For the automap the palette has to be
// ready too, provided that a callback was given; other panels never call it.
bool Screens::TryPrepareGameplayPanel(std::string_view panel_name,
                                      const VuldoPaperDollCompositionV01* paper_doll,
                                      const std::function<bool()>& automap_palette_ready) {
  const std::vector<VuldoClassicUiResourcesV01::FrameKey> frames =
      GameplayPanelFrames(panel_name, paper_doll);
  if (frames.empty()) return true;
  const bool pictures_ready = context_.Resources().TryPrepareFrames(frames);
  if (panel_name != "AUTOMAP" || !automap_palette_ready) return pictures_ready;
  // Called before the results are combined, because a callback placed behind `&&` would be skipped
  // while the pictures are still unready. This way both preparations are asked for in the same
  // call.
  const bool palette_ready = automap_palette_ready();
  return pictures_ready && palette_ready;
}

}  // namespace vuldo

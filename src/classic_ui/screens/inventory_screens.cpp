/*
 * Paints the equipment screen and the loot pop-up onto the canvas of the shared screen context,
 * each step drawing over the one before. The overload taking plain strings and the service entry
 * both end in the ComposeInventory that takes styled lines, so a change there reaches every list
 * mode. That method lays down the doll and the panel first, then the header texts, the ratings,
 * the visible rows and last the detail box. The loot pop-up takes its own path, with its own
 * picture, font and row spacing. Which rows are visible comes from the layout functions, so
 * drawing and hit-testing must keep using the same ones.
 */
#include "classic_ui/screens/inventory_screens.h"

#include <algorithm>

#include "base/error.h"
#include "base/text/strings.h"
#include "classic_ui/screens/dialog_boxes.h"
#include "classic_ui/screens/stat_fields.h"

namespace vuldo {
namespace {

namespace layout = VuldoClassicInventoryLayoutV01;
using Screens = VuldoClassicInventoryScreensV01;

// INVENTORY, DROP and USEITEM share the last message, as does a mode that matches none of the
// tests.
std::string_view EmptyListMessage(std::string_view mode) {
  if (mode == "SPELLBOOK") return "No spells known";
  if (mode == "CONTAINER") return "Nothing here";
  if (mode == "SERVICE") return "Nothing available";
  return "Nothing carried";
}

}  // namespace

void Screens::ComposeInventory(std::span<const std::string> items, std::int32_t selected_row,
                               std::string_view mode, std::string_view selected_detail,
                               const VuldoPaperDollCompositionV01* paper_doll,
                               std::optional<std::int32_t> player_level, std::optional<std::uint32_t> gold,
                               std::string_view character_name,
                               const std::vector<std::int32_t>* regional_ratings) {
  // The vector owns copies of the names and lives until this call returns, so the span that the
  // other overload receives stays valid while it draws.
  std::vector<VuldoClassicInventoryLineV02> lines;
  lines.reserve(items.size());
  for (const std::string& item : items) lines.emplace_back(item, layout::SheetText);
  ComposeInventory(lines, selected_row, mode, selected_detail, paper_doll, player_level, gold, character_name,
                   regional_ratings);
}

void Screens::ComposeInventory(std::span<const VuldoClassicInventoryLineV02> lines, std::int32_t selected_row,
                               std::string_view mode, std::string_view selected_detail,
                               const VuldoPaperDollCompositionV01* paper_doll,
                               std::optional<std::int32_t> player_level, std::optional<std::uint32_t> gold,
                               std::string_view character_name,
                               const std::vector<std::int32_t>* regional_ratings) {
  VuldoClassicLogicalCanvasV01& canvas = context_.Canvas();
  VuldoClassicDialogBoxesV01& boxes = context_.Boxes();
  const VuldoClassicBitmapFontV01& font = context_.Font("VULDOFNT");
  // The doll begins by blackening the canvas, so it has to come before everything else; the EQUIP
  // panel is then laid over it.
  if (paper_doll) {
    ComposePaperDoll(*paper_doll);
    if (const VuldoClassicPicture equip = context_.Resources().First("EQUIP"))
      canvas.Blit(equip, 0, 0, false);
  } else {
    context_.ComposeSource("EQUIP");
  }
  // The screen's "Spells" and "Drop" buttons belong to the inventory; a trade's list takes only "Exit", so
  // they are covered with the ground between the buttons, and "Exit" stands alone in the panel's foot.
  if (mode == "SERVICE") {
    // The ground colour is read back from the canvas, so the panel must already be drawn. Exit's
    // face is {4, 181, 49, 15}, which puts the sample on row 181 + 15 / 2 = 188.
    const VuldoNativeRectV01 exit = layout::InventoryFootButtonFace(layout::InventoryExitButtonRectangle);
    const VuldoColor32 ground = canvas.LogicalPixel(exit.XMax(), exit.Y + exit.Height / 2);
    // Only the faces, {61, 181, 49, 15} and {118, 181, 49, 15}, are painted over; filling the
    // whole targets would wipe the frame and tray round them.
    for (const VuldoNativeRectV01& button :
         {layout::InventorySpellsButtonRectangle, layout::InventoryThirdButtonRectangle})
      canvas.FillRect(layout::InventoryFootButtonFace(button), ground);
  }
  // A trade and the spellbook write every row in the sheet's light grey, which a light ground under the list
  // hides: their list gets the dark ground of the screen's panels, on which that grey reads as it does in the
  // detail box below.
  if (mode == "SERVICE" || mode == "SPELLBOOK")
    canvas.FillRect(layout::InventoryListRectangle, layout::EnhancedPanelBackground);

  const std::string_view name = Trim(character_name);
  if (!name.empty()) boxes.DrawClippedText(font, name, {10, 8, 150, 9}, layout::SheetChoice, true);
  // The tests here and for the gold ask whether a value was given, not whether it is zero, so a
  // level or purse of 0 is still printed.
  if (player_level)
    boxes.DrawClippedText(font, std::to_string(*player_level), {133, 23, 29, 9}, layout::SheetChoice, true);
  if (gold)
    boxes.DrawClippedText(font, "Gold " + std::to_string(*gold), {10, 23, 88, 9}, layout::SheetChoice, true);

  // With fewer than seven ratings neither the numbers nor their caption appear; entries past the
  // seventh are ignored, as the loop runs over the positions.
  if (regional_ratings && regional_ratings->size() >= 7) {
    // Without a doll the figure's sex is unknown here, and the male positions serve.
    const auto& positions = paper_doll && paper_doll->Female ? layout::FemaleRegionalArmorRatingPositions
                                                             : layout::MaleRegionalArmorRatingPositions;
    for (std::size_t i = 0; i < positions.size(); ++i)
      canvas.DrawText(font, FormatSignedStatValue((*regional_ratings)[i]), positions[i].X, positions[i].Y,
                      layout::SheetChoice, true);
    canvas.DrawCenteredText(font, layout::ArmorRatingCaption, layout::ArmorRatingCaptionCentreX,
                            layout::ArmorRatingCaptionY, layout::SheetChoice, true);
  }

  const auto count = static_cast<std::int32_t>(lines.size());
  // An empty list has to leave here: the fallback for a blank detail further down needs a real
  // row. Outside a service the given detail is not drawn in this case.
  if (count == 0) {
    canvas.DrawCenteredText(font, EmptyListMessage(mode), 85, 76, layout::SheetText, true);
    if (mode == "SERVICE") DrawServiceDetail(selected_detail);
    return;
  }
  // With 20 rows and row 10 selected, first is 7, rows 7 to 13 are shown, and the selected one
  // stands fourth at y 56 + 30 = 86.
  const std::int32_t first = layout::InventoryFirstVisibleRow(selected_row, count);
  for (std::int32_t i = 0; i < layout::InventoryVisibleRows && first + i < count; ++i) {
    const VuldoClassicInventoryLineV02& line = lines[static_cast<std::size_t>(first + i)];
    const std::int32_t y = 56 + 10 * i;
    // A selection outside the list matches no row, so the rows are drawn without a marker.
    if (first + i == selected_row) boxes.DrawClippedText(font, ">", {4, y, 6, 9}, layout::SheetChoice, true);
    // ListRowText has already cut the text to its column, so the box can be exactly as wide as
    // what is left.
    const std::string text = ListRowText(font, line);
    boxes.DrawClippedText(font, text, {10, y, font.Measure(text), 9}, line.Color, true);
    if (!IsBlank(line.RightText)) DrawRightAligned(font, line.RightText, {123, y, 37, 9}, line.Color, true);
  }

  std::string detail(selected_detail);
  // The fallback uses the row's full text, so a name cut short in the list can be read further
  // here. The range check guards the indexing and applies only to a blank detail: a selection of
  // -1 passes when the caller supplies a text.
  if (IsBlank(detail)) {
    RequireInRange(selected_row >= 0 && selected_row < count, "selectedRow");
    detail = lines[static_cast<std::size_t>(selected_row)].Text;
  }
  if (mode == "SERVICE") {
    DrawServiceDetail(detail);
    return;
  }
  // The pieces are views into this string, so it must stay a named local while they are drawn.
  // Dropping every carriage return turns a CR LF pair into one line break.
  const std::string plain = ReplaceAll(detail, "\r", "");
  const std::vector<std::string_view> pieces = Split(plain, '\n');
  // Lines stand at y 147, 156 and 165, which fills the box. They are clipped rather than wrapped,
  // and a fourth line is dropped.
  for (std::size_t k = 0; k < pieces.size() && k < 3; ++k)
    boxes.DrawClippedText(font, pieces[k], {10, 147 + 9 * static_cast<std::int32_t>(k), 150, 9},
                          layout::SheetText, true);
}

// If a right text measures 20 and a blank 4, the left text gets 150 - 20 - 4 = 126 pixels. At 40
// the sum gives 106 and the floor of 112 applies; from x 10 that ends at 122, just short of the
// right column at 123.
std::string Screens::ListRowText(const VuldoClassicBitmapFontV01& font,
                                 const VuldoClassicInventoryLineV02& line) {
  // A figure cut short reads as another figure: a piece's row cuts its name instead, any other row loses
  // whole words.
  const std::int32_t width =
      IsBlank(line.RightText) ? 150 : std::max(112, 150 - font.Measure(line.RightText) - font.Measure(" "));
  return ClipListRow(font, line.Text, line.Figures, width);
}

void Screens::ComposeServiceInventory(std::span<const VuldoClassicInventoryLineV02> lines,
                                      std::int32_t selected_row, std::string_view selected_detail,
                                      std::uint32_t available_gold,
                                      std::optional<std::int32_t> player_level) {
  // The null doll and null ratings switch off those parts of the shared drawing, while the gold is
  // always passed and so is printed even at 0.
  ComposeInventory(lines, selected_row, "SERVICE", selected_detail, nullptr, player_level, available_gold, "",
                   nullptr);
}

void Screens::ComposePaperDoll(const VuldoPaperDollCompositionV01& paper_doll) {
  VuldoClassicLogicalCanvasV01& canvas = context_.Canvas();
  VuldoClassicUiResourcesV01& resources = context_.Resources();
  const bool female = paper_doll.Female;
  // Out-of-range ids are pulled to the nearest valid one instead of failing: race 9 becomes 7 and
  // portrait -1 becomes 0.
  const std::int32_t race = std::clamp(paper_doll.RaceId, 0, 7);
  const std::int32_t portrait = std::clamp(paper_doll.PortraitIndex, 0, 9);
  context_.ComposeBlack();
  // A picture that is null is skipped, so a missing garment or layer leaves the rest of the doll
  // standing.
  const auto blit = [&](const VuldoClassicPicture& picture, VuldoClassicPointV01 at) {
    if (picture) canvas.Blit(picture, at.X, at.Y, false);
  };
  blit(resources.First(PaperDollBodySource(female, race)), {0, 0});
  blit(resources.First(PaperDollPantsSource(female)), {0, 0});
  blit(resources.First(PaperDollShirtSource(female)), {0, 0});
  // The frame and its origin must be asked for with the same clamped values, since the head is
  // placed by its own origin while the other pieces all go to (0, 0).
  blit(resources.HeadFrame(female, race, portrait),
       VuldoClassicUiResourcesV01::HeadOrigin(female, race, portrait));
  for (const VuldoPaperDollLayerV01& layer : paper_doll.Layers)
    blit(context_.FrameOrNull(layer.SourceName, layer.FrameIndex), {0, 0});
}

void Screens::DrawServiceDetail(std::string_view detail) {
  if (!context_.Canvas().IsRenderEvent() || IsBlank(detail)) return;
  // The pairs are replaced first; the other way round, each CR LF would become two line breaks.
  const std::string text = ReplaceAll(ReplaceAll(detail, "\r\n", "\n"), "\r", "\n");
  const VuldoClassicBitmapFontV01* font = &context_.Font("VULDOFNT");
  const std::int32_t lines = VuldoClassicLogicalCanvasV01::WrappedLineCount(*font, text, 150);
  if (font->Height() + std::max(0, lines - 1) * font->LineHeight() > 27) font = &context_.Font("TEENYFNT");
  context_.Canvas().DrawWrapped(*font, text, {10, 147, 150, 27}, layout::SheetText, true);
}

void Screens::DrawRightAligned(const VuldoClassicBitmapFontV01& font, std::string_view text,
                               const VuldoNativeRectV01& rect, const VuldoColor32& color, bool shadow) {
  context_.Boxes().DrawClippedText(font, text, rect, color, shadow, true);
}

void Screens::ComposeInventoryFavoriteToggle(bool favorite, bool available) {
  // No keyboard target: the toggle's key is F, and a confirm belongs to the list's selected row.
  const VuldoNativeRectV01& button = layout::InventoryFavoriteButtonRectangle;
  VuldoClassicLogicalCanvasV01& canvas = context_.Canvas();
  // The border is a full fill that the inner fill, inset by one pixel on each side, covers except
  // for its frame.
  canvas.FillRect(button, layout::EnhancedPanelBorder);
  canvas.FillRect({button.X + 1, button.Y + 1, button.Width - 2, button.Height - 2},
                  layout::EnhancedPanelBackground);
  // The label names what the key will do, not the present state, so a favourite reads "F:
  // Unfavorite".
  canvas.DrawCenteredText(context_.Font("TEENYFNT"), favorite ? "F: Unfavorite" : "F: Favorite",
                          button.X + button.Width / 2, button.Y + 3,
                          available ? layout::SheetText : layout::EnhancedPanelBorder, false);
}

void Screens::ComposeLootPopup(std::span<const VuldoClassicInventoryLineV02> lines,
                               std::int32_t selected_row) {
  // Checked before the canvas is cleared, so a failure leaves the previous picture in place.
  if (loot_popup_indices_.empty()) Throw(ErrorKind::ArgumentNull, "ARGUMENT_NULL", "lootPopupIndices");
  VuldoClassicLogicalCanvasV01& canvas = context_.Canvas();
  canvas.Clear(VuldoClassicScreenContextV01::Transparent);
  const VuldoNativeRectV01& popup = layout::LootPopupRectangle;
  context_.Compositor().DrawDefaultPaletteIndexed(loot_popup_indices_, popup.Width, popup.Height, 12, popup.X,
                                                  popup.Y, popup, false);
  const VuldoClassicBitmapFontV01& font = context_.Font("TEENYFNT");
  const auto count = static_cast<std::int32_t>(lines.size());
  if (count == 0) {
    canvas.DrawCenteredText(font, "Nothing here", 85 + 163 / 2, 58, layout::LootText, true);
    return;
  }
  // Clamping is valid only after the empty case has returned, since a count of 0 would give an
  // upper bound of -1. Unlike the equipment list, an out-of-range selection still marks the
  // nearest row.
  const std::int32_t selected = std::clamp(selected_row, 0, count - 1);
  const std::int32_t first = layout::LootFirstVisibleRow(selected, count);
  for (std::int32_t i = 0; i < layout::LootVisibleRows && first + i < count; ++i) {
    // Seven rows of 9 pixels fill the list's 63 exactly, the last one starting at y 88.
    const std::int32_t y = 34 + layout::LootRowHeight * i;
    if (first + i == selected)
      context_.Boxes().DrawClippedText(font, ">", {78, y, 7, font.Height()}, layout::LootText, true);
    context_.Boxes().DrawClippedText(font, lines[static_cast<std::size_t>(first + i)].Text,
                                     {85, y, 163, font.Height()},
                                     lines[static_cast<std::size_t>(first + i)].Color, true);
  }
}

}  // namespace vuldo

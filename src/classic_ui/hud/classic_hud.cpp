/*
 * Composes the gameplay HUD into the shared logical canvas from one input value and maps pointer
 * positions to its buttons. ComposeHud first records which overlays the input shows; the overlay
 * boxes, the projection rectangles and the current water texture are then read from those fields,
 * so they describe the last input given. Liquid frames have to be set before an input shows water.
 * While no mod is active, an unchanged input on an untouched canvas is not drawn again. The
 * message history is measured with the same text that is drawn, so that the rows counted match the
 * rows shown.
 */
#include "classic_ui/hud/classic_hud.h"

#include <algorithm>
#include <cmath>

#include "base/error.h"
#include "base/numbers/rounding.h"
#include "base/text/strings.h"
#include "classic_ui/hud/hud_projection.h"
#include "classic_ui/screens/dialog_boxes.h"

namespace vuldo {
namespace {

namespace layout = VuldoClassicHudLayoutV01;

// The null test comes before the size is read, so a missing frame fails the check instead of being
// dereferenced. An empty list fails too.
bool AreViewportFrames(const std::vector<VuldoClassicPicture>& frames) {
  return frames.size() == 5 &&
         std::all_of(frames.begin(), frames.end(), [](const VuldoClassicPicture& frame) {
           return frame && frame->Width == 320 && frame->Height == 100;
         });
}

}  // namespace

VuldoClassicHudV01::VuldoClassicHudV01(VuldoClassicScreenInputV01& input,
                                       std::shared_ptr<IVuldoClassicModHooksV01> mods)
    : input_(input), mods_(std::move(mods)) {}

void VuldoClassicHudV01::SetLiquidFrames(std::vector<VuldoClassicPicture> water,
                                         std::vector<VuldoClassicPicture> lava) {
  // Only the water is checked here, and before either list is stored, so a refused call leaves
  // both as they were. The lava may be empty until ComposeHud is asked to show it, where it gets
  // the same check.
  RequireOperation(AreViewportFrames(water),
                   "WATERANI.RCI requires five source 320x100 first-person viewport frames.");
  water_ = std::move(water);
  lava_ = std::move(lava);
}

VuldoClassicPicture VuldoClassicHudV01::CurrentWaterPresentationTexture() const {
  const auto& frames = ActiveLiquidFrames();
  // The index is -1 after an input without water, which gives null. The upper bound is tested
  // again because the frames can be replaced after ComposeHud stored the index.
  if (current_water_frame_ < 0 || current_water_frame_ >= static_cast<std::int32_t>(frames.size()))
    return nullptr;
  return frames[static_cast<std::size_t>(current_water_frame_)];
}

void VuldoClassicHudV01::DrawClipped(const VuldoClassicBitmapFontV01& font, std::string_view text,
                                     const VuldoNativeRectV01& rect, const VuldoColor32& color) {
  input_.Canvas().DrawText(font, ClipTextToWidth(font, text, rect.Width), rect.X, rect.Y, color, true);
}

// Depends on descriptive_visible_, so ComposeHud sets that flag before anything asks for the box.
// Drawing and projection both take the rectangle from here, which keeps the drawn place and the
// projected place the same.
const VuldoNativeRectV01& VuldoClassicHudV01::RestElapsedRectangle() const {
  return descriptive_visible_ ? layout::RestElapsedBelowDescriptionRectangle
                              : layout::RestElapsedTextRectangle;
}

// Switches on the same flag as the rest box, so the description's appearance moves both at once.
const VuldoNativeRectV01& VuldoClassicHudV01::DiagnosticRectangle() const {
  return descriptive_visible_ ? layout::OriginalDiagnosticAboveDescriptionRectangle
                              : layout::OriginalDiagnosticRectangle;
}

// The words over the 3D view, each on its dark band: the diagnostic read-out, the view's description and the
// rest's hours.
void VuldoClassicHudV01::DrawViewTexts(const VuldoClassicHudInputV01& hud) {
  VuldoClassicCompositorV01& compositor = input_.Compositor();
  VuldoClassicLogicalCanvasV01& canvas = compositor.Canvas();
  const VuldoClassicBitmapFontV01& teeny = compositor.Font("TEENYFNT");
  if (diagnostic_visible_) {
    const VuldoNativeRectV01& box = DiagnosticRectangle();
    canvas.FillRect(box, Transparent);
    canvas.DrawWrappedOnBacking(teeny, hud.DiagnosticText, box, SheetChoice, DiagnosticTextBacking, false);
  }
  if (descriptive_visible_) {
    canvas.FillRect(layout::DescriptiveViewportTextRectangle, Transparent);
    canvas.DrawWrappedOnBacking(teeny, hud.DescriptiveViewportText, layout::DescriptiveViewportTextRectangle,
                                compositor.DefaultPaletteColor(layout::DescriptiveViewportTextPaletteIndex),
                                ViewportTextBacking, true);
  }
  if (rest_elapsed_visible_) {
    const VuldoClassicBitmapFontV01& font = compositor.Font(layout::RestElapsedTextFontId);
    const VuldoNativeRectV01& box = RestElapsedRectangle();
    const VuldoClassicPointV01 at = CenteredInRectangle(font, hud.RestElapsedText, box);
    canvas.FillRect(box, Transparent);
    // The backing has to go down before the letters or it would cover them.
    // DrawCenteredInRectangle works out the same position again from the same font, text and box,
    // so the words land exactly on their band.
    canvas.BackText(font, hud.RestElapsedText, at.X, at.Y, box, ViewportTextBacking);
    DrawCenteredInRectangle(font, hud.RestElapsedText, box,
                            compositor.DefaultPaletteColor(layout::RestElapsedTextPaletteIndex), true);
  }
}

void VuldoClassicHudV01::ComposeHud(const VuldoClassicHudInputV01& hud) {
  VuldoClassicCompositorV01& compositor = input_.Compositor();
  VuldoClassicLogicalCanvasV01& canvas = compositor.Canvas();
  VuldoClassicUiResourcesV01& resources = input_.Resources();

  // These fields are updated before the early return below, so the projection rectangles and the
  // water texture follow the new input even when nothing is redrawn. Lava counts only together
  // with the water flag: an input with lava alone shows neither.
  water_visible_ = hud.WaterPresentationActive;
  // Cleared before the checks, so a refused frame number or a bad lava list leaves no earlier
  // frame behind and CurrentWaterPresentationTexture gives null.
  current_water_frame_ = -1;
  lava_visible_ = hud.LavaPresentationActive && hud.WaterPresentationActive;
  if (hud.WaterPresentationActive) {
    if (lava_visible_)
      RequireOperation(AreViewportFrames(lava_),
                       "LAVAANI.RCI requires five source 320x100 first-person viewport frames.");
    // With five frames, 0 to 4 pass and 5 is refused. The number is not wrapped here, so the
    // caller has to cycle it.
    RequireInRange(hud.WaterPresentationFrame >= 0 &&
                       hud.WaterPresentationFrame < static_cast<std::int32_t>(ActiveLiquidFrames().size()),
                   "waterPresentationFrame");
    current_water_frame_ = hud.WaterPresentationFrame;
  }
  compass_visible_ = hud.CompassVisible;
  diagnostic_visible_ = !IsBlank(hud.DiagnosticText);
  descriptive_visible_ = !IsBlank(hud.DescriptiveViewportText);
  rest_elapsed_visible_ = !IsBlank(hud.RestElapsedText);
  // Without a mod's hooks, what follows draws from the input and the constant pictures alone, over a cleared
  // canvas: it draws nothing outside a render event, and nothing new where the canvas shows this input.
  const bool hooked = mods_ && mods_->HasActiveMods();
  // Equal input alone is not enough: the canvas is shared, so its revision must also be the one
  // this HUD left behind. With active mods nothing is skipped, because a hook may answer
  // differently for the same input.
  if (!hooked && (!canvas.IsRenderEvent() ||
                  (composed_ && composed_revision_ == canvas.Revision() && *composed_ == hud)))
    return;
  // Forgotten before the first stroke and stored again only at the end, so an error halfway
  // through cannot leave a partly drawn canvas that passes for a finished one.
  composed_.reset();
  // Over the view the canvas is clear, not black. Its words and the compass are laid over the view as pieces
  // of it, and at a scale that is not whole a piece's edge pixels take in the texel beside them: a clear one
  // darkens nothing there, a black one would draw a hair-thin dark line along the piece.
  canvas.Clear(Black);
  canvas.FillRect(layout::HudWorldRectangle, Transparent);

  const VuldoClassicPicture bar = resources.First("P1");
  // The bar starts at row 147, the same row from which TryGameplayHudPointer begins to accept the
  // pointer.
  canvas.Blit(bar, 0, 147, false);
  if (hud.StealModeActive) {
    // The tile goes back exactly where it sits in the bar: column 147, and row 4 of the bar, which
    // is canvas row 147 + 4 = 151. If the bar moves, both destination numbers have to follow.
    canvas.BlitHudTileWithStaticBackground(
        bar, {147, 4, 29, 22}, 147, 151,
        compositor.DefaultPaletteColor(layout::HudStealActiveGoldPaletteIndex));
  }
  // The count is tested first because clamping to an upper limit of -1 would be undefined. A
  // source with only three pictures shows its last one, frame 2, when frame 4 is asked for.
  if (const std::int32_t count = resources.FrameCount("STATUS"); count > 0) {
    const std::int32_t frame =
        std::clamp(SourceStatusFrame(hud.Health, hud.MaximumHealth, hud.GameplayStatus), 0, count - 1);
    canvas.Blit(resources.Frame("STATUS", frame), 14, 166, false);
  }
  // The head is centred in a field 40 wide and stands on the bottom of one 29 high: a 30×25 head
  // goes to (14 + 5, 166 + 4) = (19, 170). A head taller than 29 starts at row 166 and reaches
  // further down. It is drawn after the status picture, so it lies over it.
  if (const VuldoClassicPicture head = resources.HudHeadFrame(hud.Female, hud.RaceId, hud.PortraitIndex))
    canvas.Blit(head, 14 + (40 - head->Width) / 2, 166 + std::max(0, 29 - head->Height), false);
  DrawClipped(compositor.Font("CHARFNT"), hud.PlayerName, layout::PlayerNameRectangle, SheetChoice);

  // The registry is a constant table: checking it once is checking it for every composition.
  static const bool registry_valid = (VuldoVitalChannelRegistryV03::Validate(), true);
  (void)registry_valid;
  // Stored fatigue units go in unconverted, because the meter uses only the ratio and both values
  // are in the same unit.
  DrawMeter(layout::HudFatigueRectangle, hud.FatigueStored, hud.MaximumFatigueStored,
            compositor.DefaultPaletteColor(26));
  DrawMeter(layout::HudHealthRectangle, hud.Health, hud.MaximumHealth, compositor.DefaultPaletteColor(159));
  DrawMeter(layout::HudMagickaRectangle, hud.Magicka, hud.MaximumMagicka,
            compositor.DefaultPaletteColor(223));

  if (compass_visible_) compositor.DrawHudCompass(hud.FacingHeading);

  // The tooltip is written on the message box's bottom line; while it shows, the history ends above it, so
  // that it never hides the newest message's last words.
  const VuldoNativeRectV01& message_box =
      IsBlank(hud.Tooltip) ? layout::HudMessageRectangle : layout::HudMessageAboveTooltipRectangle;
  // The box that limits the selection must be the one the text is drawn in below; otherwise the
  // chosen rows would not fit it.
  std::string visible = SelectHudMessageHistory(hud.Messages, hud.MessageScrollOffset, message_box.Height);
  if (hooked) {
    const std::string banner = mods_->UiString("hud.banner", "");
    // The hook is told the history text and gets a blank banner as absent. Its answer is used only
    // when the history is blank, so a mod can fill an empty message box but not replace messages.
    const std::optional<std::string> override_text =
        mods_->HudComposing(hud.PlayerName, hud.Health, hud.MaximumHealth, visible,
                            IsBlank(banner) ? std::nullopt : std::optional<std::string>(banner));
    if (override_text && !IsBlank(*override_text) && IsBlank(visible)) visible = *override_text;
  }
  const VuldoClassicBitmapFontV01& teeny = compositor.Font("TEENYFNT");
  if (!visible.empty()) canvas.DrawWrapped(teeny, visible, message_box, SheetText, true);
  if (!IsBlank(hud.Tooltip)) DrawClipped(teeny, hud.Tooltip, layout::TooltipRectangle, SheetChoice);

  DrawViewTexts(hud);
  // The revision is read after the last drawing call, so it covers this composition's own changes.
  // A composition made with mods is not remembered, so the first one after they are switched off
  // is drawn afresh.
  if (!hooked && canvas.IsRenderEvent()) {
    composed_ = hud;
    composed_revision_ = canvas.Revision();
  }
}

// Clears the whole canvas, so a HUD composed there is gone afterwards. With a widest line of 100,
// a font height of 7, a line height of 8 and three lines, the box is 112 wide and 7 + 16 + 12 = 35
// high, placed at (104, 56).
VuldoNativeRectV01 VuldoClassicHudV01::ComposeStatusPopUp(std::string_view text) {
  RequireArgument(!IsBlank(text), "text", "Source status pop-up text is required.");
  std::string plain(text);
  // Carriage returns are dropped before the split, so "\r\n" and "\n" break lines alike.
  std::erase(plain, '\r');
  std::vector<std::string> lines;
  // Empty lines are kept: "a\n\nb" gives three lines, and a trailing break adds an empty last one
  // that still counts towards the height. At least one line is pushed, so the size minus one below
  // cannot wrap around.
  for (std::size_t start = 0;;) {
    const std::size_t end = plain.find('\n', start);
    lines.push_back(plain.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  VuldoClassicCompositorV01& compositor = input_.Compositor();
  const VuldoClassicBitmapFontV01& font = compositor.Font("VULDOFNT");
  std::int32_t widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, font.Measure(line));
  const std::int32_t width = widest + 12;
  const std::int32_t height =
      font.Height() + font.LineHeight() * static_cast<std::int32_t>(lines.size() - 1) + 12;
  compositor.Canvas().Clear(Transparent);
  const VuldoNativeRectV01 rect{160 - width / 2, 73 - height / 2, width, height};
  VuldoClassicDialogBoxesV01(compositor).DrawSourceDarkPattern(rect);
  // Starts from the rectangle's own top with half of the 12 pixels of padding. Halving the height
  // in the same way in both places keeps the text in step with the box when the height is odd.
  std::int32_t y = 73 - height / 2 + 6;
  for (const std::string& line : lines) {
    compositor.Canvas().DrawCenteredText(font, line, 160, y, StatusPopUpText, true);
    y += font.LineHeight();
  }
  return rect;
}

// Reads the flags of the last ComposeHud call; a status pop-up does not change them. The water
// comes first in the list, ahead of the boxes for the words.
std::vector<VuldoNativeRectV01> VuldoClassicHudV01::HudViewportProjectionRectangles() const {
  std::vector<VuldoNativeRectV01> rects;
  if (water_visible_) rects.push_back(layout::WaterViewportRectangle);
  if (descriptive_visible_) rects.push_back(layout::DescriptiveViewportTextRectangle);
  if (rest_elapsed_visible_) rects.push_back(RestElapsedRectangle());
  if (diagnostic_visible_) rects.push_back(DiagnosticRectangle());
  return rects;
}

// The same text boxes in the same order, but without the water rectangle, even while water is
// visible.
std::vector<VuldoNativeRectV01> VuldoClassicHudV01::ModernMinimalViewportProjectionRectangles() const {
  std::vector<VuldoNativeRectV01> rects;
  if (descriptive_visible_) rects.push_back(layout::DescriptiveViewportTextRectangle);
  if (rest_elapsed_visible_) rects.push_back(RestElapsedRectangle());
  if (diagnostic_visible_) rects.push_back(DiagnosticRectangle());
  return rects;
}

bool VuldoClassicHudV01::TryGameplayHudPointer(const VuldoGameplayPresentationGeometryV01& geometry,
                                               VuldoClassicPointV01& point) const {
  // Every refusal leaves (-1, -1), whichever pointer is in use, so a caller that ignores the
  // result does not hit a button with an old position.
  point = {-1, -1};
  if (input_.VirtualPointerActive()) {
    const VuldoClassicPointV01 pointer = input_.VirtualPointer();
    if (pointer.Y < 147) return false;
    point = {std::clamp(pointer.X, 0, 319), std::min(pointer.Y, 199)};
    return true;
  }
  VuldoLogicalPointV01 logical;
  // The row is compared before rounding, so 146.9 is still above the bar and is refused. A pointer
  // at (200.7, 150.2) becomes (200, 150); flooring and clamping keep the result a valid canvas
  // pixel, up to column 319 and row 199.
  if (!geometry.TryClientToClassicLogical(input_.Pass().MouseX, input_.Pass().MouseY, logical) ||
      logical.Y < 147.0f)
    return false;
  point = {std::clamp(static_cast<std::int32_t>(std::floor(logical.X)), 0, 319),
           std::clamp(static_cast<std::int32_t>(std::floor(logical.Y)), 0, 199)};
  return true;
}

VuldoClassicHudActionV01 VuldoClassicHudV01::HudActionAt(VuldoClassicPointV01 point) {
  const std::pair<VuldoNativeRectV01, VuldoClassicHudActionV01> buttons[] = {
      {layout::HudCharacterButton, VuldoClassicHudActionV01::Character},
      {layout::HudWeaponButton, VuldoClassicHudActionV01::ReadySheath},
      {layout::HudAutomapButton, VuldoClassicHudActionV01::Automap},
      {layout::HudStealButton, VuldoClassicHudActionV01::Steal},
      {layout::HudStatusButton, VuldoClassicHudActionV01::Status},
      {layout::HudSpellbookButton, VuldoClassicHudActionV01::Spellbook},
      {layout::HudJournalButton, VuldoClassicHudActionV01::Journal},
      {layout::HudInventoryButton, VuldoClassicHudActionV01::Inventory},
      {layout::HudRestButton, VuldoClassicHudActionV01::Rest},
      {layout::HudMessageScrollUpButton, VuldoClassicHudActionV01::MessageScrollUp},
      {layout::HudMessageScrollDownButton, VuldoClassicHudActionV01::MessageScrollDown},
  };
  // The table's order decides when buttons overlap: the first rectangle that holds the point wins.
  for (const auto& [rect, action] : buttons)
    if (rect.Normalized().Contains(point)) return action;
  return VuldoClassicHudActionV01::None;
}

// Gives -1 away from both rectangles, so the result has to be tested before it serves as an option
// number.
std::int32_t VuldoClassicHudV01::RestCampOptionAt(VuldoClassicPointV01 point) {
  if (layout::RestCampForAWhileRectangle.Contains(point)) return 0;
  if (layout::RestUntilFullyHealedRectangle.Contains(point)) return 1;
  return -1;
}

bool VuldoClassicHudV01::HasCause(const std::optional<VuldoClassicHudStatusV01>& status,
                                  std::uint8_t subtype) {
  // An absent status has no causes; testing it first keeps the list from being read through an
  // empty optional.
  return status && std::find(status->CauseSubtypes.begin(), status->CauseSubtypes.end(), subtype) !=
                       status->CauseSubtypes.end();
}

std::int32_t VuldoClassicHudV01::SourceStatusFrame(std::int32_t health, std::int32_t maximum_health,
                                                   const std::optional<VuldoClassicHudStatusV01>& status) {
  // The tests run from highest priority to lowest, and low health beats any status. The limit is a
  // whole-number division: a maximum of 55 gives 5, so health 5 shows frame 3 and health 6 goes on
  // to the causes. A maximum below 1 skips this test instead of reading as nearly dead. With
  // causes 0 and 1 both present, 1 wins.
  if (maximum_health >= 1 && health <= maximum_health / 10) return 3;
  if (HasCause(status, 1)) return 2;
  if (HasCause(status, 0)) return 1;
  if (status && status->Intoxicated) return 4;
  return 0;
}

namespace {

// Whether `word` is the count of a line that lines of the same words share, as "(x3)".
bool IsCount(std::string_view word) {
  // The length test guarantees at least one digit: "(x)" has three characters and fails, "(x12)"
  // passes. Without it, the digit test would accept an empty range.
  return word.size() > 3 && word.starts_with("(x") && word.back() == ')' &&
         std::all_of(word.begin() + 2, word.end() - 1, [](char c) { return c >= '0' && c <= '9'; });
}

// A classic line break inside a message ("inscribed\rin your spellbook.\r") would join its words in the
// narrow box; it reads as a space there, and the box wraps the message itself. A count that would wrap onto
// a row of its own, where it reads like a damage figure, takes the last word of the line with it.
std::string MessageBoxText(const VuldoClassicBitmapFontV01& font, std::string_view message) {
  // The pair is replaced before the single '\r', so it becomes one space; the other way round, its
  // '\n' would survive as a forced break. A '\n' standing alone is kept.
  std::string text = ReplaceAll(message, "\r\n", " ");
  std::replace(text.begin(), text.end(), '\r', ' ');
  // When the text holds nothing but spaces, the search gives npos, and npos + 1 is 0, so the whole
  // text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  const std::size_t count_at = text.rfind(' ');
  if (count_at == std::string::npos || !IsCount(std::string_view(text).substr(count_at + 1))) return text;
  const std::vector<std::string> rows =
      VuldoClassicLogicalCanvasV01::WrappedLines(font, text, layout::HudMessageRectangle.Width);
  // Changes the text only when the count stands alone on the last row. If "You find gold (x3)"
  // wraps as "You find gold" and "(x3)", the space before "gold" becomes a break and the rows read
  // "You find" and "gold (x3)". With no earlier space to break at, the text stays as it is.
  if (rows.size() < 2 || rows.back() != std::string_view(text).substr(count_at + 1)) return text;
  if (const std::size_t word_at = text.rfind(' ', count_at - 1); word_at != std::string::npos)
    text[word_at] = '\n';
  return text;
}

}  // namespace

std::int32_t VuldoClassicHudV01::MessageBoxRows(std::int32_t box_height) const {
  const VuldoClassicBitmapFontV01& font = input_.Compositor().Font("TEENYFNT");
  // The last row needs only the font's height, not a full line height. A box of 30 with font
  // height 5 and line height 6 gives 25 / 6 = 4, plus 1, so 5 rows, which take 29 pixels. The
  // limits keep a zero line height from dividing and give even a very low box one row.
  return std::max(1, (box_height - font.Height()) / std::max(1, font.LineHeight()) + 1);
}

std::int32_t VuldoClassicHudV01::MessageRows(std::string_view message) const {
  const VuldoClassicBitmapFontV01& font = input_.Compositor().Font("TEENYFNT");
  // Counts the rewritten text, the same that SelectHudMessageHistory joins for drawing; counting
  // the raw message could miss the break put in before a count. An empty message still takes one
  // row.
  return std::max(1, VuldoClassicLogicalCanvasV01::WrappedLineCount(font, MessageBoxText(font, message),
                                                                    layout::HudMessageRectangle.Width));
}

std::string VuldoClassicHudV01::SelectHudMessageHistory(const std::vector<std::string>& messages,
                                                        std::int32_t scroll_offset,
                                                        std::int32_t box_height) const {
  if (messages.empty()) return {};
  const std::int32_t max_lines = MessageBoxRows(box_height);
  const std::int32_t count = static_cast<std::int32_t>(messages.size());
  // The offset skips the newest messages: of 10 messages with offset 3, the search starts at the
  // seventh, index 6. A negative offset counts as 0, and one past the end stops at the oldest
  // message instead of showing nothing.
  const std::int32_t last = std::clamp(count - std::max(0, scroll_offset), 1, count);
  std::vector<std::string> included;
  std::int32_t total = 0;
  for (std::int32_t i = last - 1; i >= 0; --i) {
    const std::string& message = messages[static_cast<std::size_t>(i)];
    const std::int32_t lines = MessageRows(message);
    // Messages are taken whole, newest first. With 5 rows and messages of 2 rows each, two are
    // taken, and the third would make 6, so it ends the search. The first is taken even when it is
    // longer than the box; otherwise a long message would leave the box empty.
    if (!included.empty() && total + lines > max_lines) break;
    // The loop walks back in time, so each older message goes in front and the joined text reads
    // from oldest to newest.
    included.insert(included.begin(), MessageBoxText(input_.Compositor().Font("TEENYFNT"), message));
    total += lines;
    if (total >= max_lines) break;
  }
  return Join(included, "\n");
}

// Fills from the bottom up over a black rectangle, so the missing part shows as black. A maximum
// below 1 gives an empty meter without dividing, and values outside 0 to the maximum are held to
// an empty or a full one.
void VuldoClassicHudV01::DrawMeter(const VuldoNativeRectV01& rect, std::int32_t current, std::int32_t maximum,
                                   const VuldoColor32& color) {
  VuldoClassicLogicalCanvasV01& canvas = input_.Canvas();
  canvas.FillRect(rect, Black);
  float ratio = maximum < 1 ? 0.0f : static_cast<float>(current) / static_cast<float>(maximum);
  if (ratio < 0.0f) ratio = 0.0f;
  if (ratio > 1.0f) ratio = 1.0f;
  // A tie goes to the even number of rows: half of a height of 31 is 15.5 and fills 16, while half
  // of 33 is 16.5 and also fills 16.
  const std::int32_t filled =
      static_cast<std::int32_t>(RoundHalfToEven(ratio * static_cast<float>(rect.Height)));
  const std::int32_t n = std::min(filled, rect.Height);
  // The filled part ends at the rectangle's bottom: with Y 160, height 30 and n 10, it covers rows
  // 180 to 189.
  if (n > 0) canvas.FillRect({rect.X, rect.Y + rect.Height - n, rect.Width, n}, color);
}

void VuldoClassicHudV01::DrawCenteredInRectangle(const VuldoClassicBitmapFontV01& font, std::string_view text,
                                                 const VuldoNativeRectV01& rect, const VuldoColor32& color,
                                                 bool shadow) {
  const VuldoClassicPointV01 at = CenteredInRectangle(font, text, rect);
  input_.Canvas().DrawText(font, text, at.X, at.Y, color, shadow);
}

VuldoClassicPointV01 VuldoClassicHudV01::CenteredInRectangle(const VuldoClassicBitmapFontV01& font,
                                                             std::string_view text,
                                                             const VuldoNativeRectV01& rect) {
  // Text wider than the rectangle is not clipped; it starts to the left of it and spills over both
  // sides. In a width of 40, a text of 46 begins 3 pixels before the edge.
  return {rect.X + (rect.Width - font.Measure(text)) / 2, rect.Y + (rect.Height - font.Height()) / 2};
}

std::int32_t VuldoClassicHudV01::FatigueDisplay(std::int32_t stored) {
  return VuldoFatiguePresentationV01::ToDisplay(stored);
}

float VuldoClassicHudV01::HealthRatio(std::int32_t current, std::int32_t maximum) {
  // Tested before the division, so a character without a maximum reads as empty. Health above the
  // maximum, such as 120 of 100, gives 1, the same limits that DrawMeter applies.
  if (maximum < 1) return 0.0f;
  return std::clamp(static_cast<float>(current) / static_cast<float>(maximum), 0.0f, 1.0f);
}

}  // namespace vuldo

/*
 * Draws the spell sheet, the spellmaker and its effect editor onto the shared logical canvas, and
 * answers where their controls lie. Each full screen lays its source picture first and then writes
 * over it, while the editor and the "Details" button paint over what the canvas already holds. The
 * values shown come in as arguments; between calls this code keeps just the parsed description
 * templates. The static rectangle functions give both the drawing here and a caller's hit test the
 * same coordinates, so a change to one moves the picture and the target together.
 */
#include "classic_ui/screens/spell_screens.h"

#include <algorithm>

#include <fmt/core.h>

#include "base/containers/enum_names.h"
#include "base/text/strings.h"
#include "classic_ui/screens/dialogue_screens.h"
#include "classic_ui/screens/inventory_layout.h"
#include "rules/rpg/spellmaker/pricing.h"

namespace vuldo {
namespace {

using Screens = VuldoClassicSpellScreensV01;

// The pair "\r\n" must be replaced before a lone "\r". The other way round, "\r\n" would turn into
// "\n\n" and show an empty line.
std::string Lines(std::string_view text) { return ReplaceAll(ReplaceAll(text, "\r\n", "\n"), "\r", "\n"); }

}  // namespace

void Screens::Clipped(std::string_view font, std::string_view text, const VuldoNativeRectV01& rect) {
  context_.Boxes().DrawClippedText(context_.Font(font), text, rect, ParchmentText, false);
}

void Screens::Wrapped(std::string_view font, std::string_view text, const VuldoNativeRectV01& rect) {
  context_.Canvas().DrawWrapped(context_.Font(font), text, rect, ParchmentText, false);
}

// A value outside the listed ones gives an empty label, so the sheet's target line stays blank.
std::string_view Screens::TargetLabel(std::uint8_t target) {
  switch (target) {
    case 0:
      return "Caster";
    case 1:
      return "Touch";
    case 2:
      return "1 Target at Range";
    case 3:
      return "Area around Caster";
    case 4:
      return "Area at Range";
    case 255:
      return "Terrain";
    default:
      return "";
  }
}

// The cast comes first and the check second: a number that names no listed element is shown as its
// decimal digits.
std::string Screens::ElementLabel(std::uint8_t element) {
  const auto value = static_cast<VuldoSpellElementV01>(element);
  return IsListed(value) ? EnumToString(value) : std::to_string(element);
}

// The separator is added together with the subtype, so an effect without one ends in no stray " -
// ".
std::string Screens::EffectTitle(const VuldoGlobalRpgRegistryV01& registry,
                                 const VuldoSpellEffectSlotV01& slot) {
  std::string title = registry.Effect(slot.EffectId).OriginalName;
  const std::string& subtype = VuldoSpellbookPresentationV01::EffectSubtype(registry, slot).OriginalName;
  if (!subtype.empty()) title += " - " + subtype;
  return title;
}

// The templates depend on neither registry nor spell, so one parse serves every later call on this
// object.
std::string Screens::SpellEffectDescription(const VuldoGlobalRpgRegistryV01& registry,
                                            const VuldoSpellDefinitionV01& spell,
                                            const VuldoSpellEffectSlotV01& slot) {
  if (!spell_effect_templates_)
    spell_effect_templates_ =
        VuldoSpellbookPresentationV01::ParseEffectTemplates(context_.Resources().SpellDescriptionText());
  return VuldoSpellbookPresentationV01::DescribeEffect(registry, spell, slot, *spell_effect_templates_);
}

// The picture has to be composed before any text, since it is the ground the texts are written on.
void Screens::ComposeSpellEffectSheet(const VuldoGlobalRpgRegistryV01& registry, std::string_view player_name,
                                      std::int32_t player_level, std::uint32_t gold,
                                      const VuldoSpellDefinitionV01& spell, std::int32_t point_cost,
                                      std::int32_t page) {
  context_.ComposeSource("CHARSPEL");
  Clipped("VULDOFNT", player_name, {46, 23, 148, 9});
  Clipped("VULDOFNT", std::to_string(player_level), {43, 34, 50, 9});
  Clipped("TEENYFNT", std::to_string(gold), {247, 23, 61, 9});
  // The service cost is worked out from the spell's stored point cost alone, with the other
  // members left at their defaults. `point_cost` plays no part in it and is drawn separately
  // below.
  VuldoCustomSpellSpecificationV01 custom;
  custom.StoredPointCost = spell.StoredPointCost;
  Clipped("TEENYFNT", std::to_string(VuldoSpellmakerRuntimeV01::CalculateCustomSpellServiceCost(custom)),
          {261, 34, 47, 9});
  // The name is measured before it is drawn: up to 130 it keeps VULDOFNT, from 131 on it changes
  // to TEENYFNT.
  const bool big_name = context_.Font("VULDOFNT").Measure(spell.OriginalName) < 131;
  Clipped(big_name ? "VULDOFNT" : "TEENYFNT", spell.OriginalName, {73, 48, 128, 9});
  Clipped("TEENYFNT", TargetLabel(static_cast<std::uint8_t>(spell.Target)), {56, 60, 140, 9});
  Clipped("TEENYFNT", ElementLabel(static_cast<std::uint8_t>(spell.Element)), {244, 49, 64, 9});
  Clipped("TEENYFNT", std::to_string(point_cost), {261, 60, 47, 9});

  // Inactive slots are dropped first, so page numbers and list numbers count active effects, not
  // slot positions. The pointers refer into `spell.Effects` and are used within this call only.
  std::vector<const VuldoSpellEffectSlotV01*> active;
  for (const VuldoSpellEffectSlotV01& slot : spell.Effects)
    if (slot.Active()) active.push_back(&slot);
  const auto count = static_cast<std::int32_t>(active.size());
  const auto show_effect = [&](const VuldoSpellEffectSlotV01& slot) {
    Wrapped("VULDOFNT", EffectTitle(registry, slot), {18, 85, 286, 21});
    Wrapped("TEENYFNT", SpellEffectDescription(registry, spell, slot), {18, 109, 286, 59});
  };
  // A single effect fills the sheet whatever the page is; with no active effect this part of the
  // sheet stays as the picture has it.
  if (count == 1) show_effect(*active[0]);
  if (count >= 2) {
    // One page for each effect and one for the overview. The remainder of a negative number is
    // negative in C++, so the page count is added before the second remainder: with three effects
    // there are four pages, page −1 becomes 3, the last effect, and page 4 becomes 0.
    const std::int32_t pages = count + 1;
    const std::int32_t shown = ((page % pages) + pages) % pages;
    if (shown == 0) {
      // Two effects stand 44 apart, at 91 and 135; three stand 29 apart, at 91, 120 and 149. From
      // four on the floor of 24 holds, which leaves room for a title and a short description.
      const std::int32_t step = std::max(24, 88 / count);
      for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t top = 91 + step * i;
        Clipped("TEENYFNT",
                fmt::format("{}. {}", i + 1, EffectTitle(registry, *active[static_cast<std::size_t>(i)])),
                {18, top - 8, 286, 8});
        // The title ends where its description starts. A height of step − 9 keeps the description
        // one pixel clear of the next title: at a step of 29 it ends at top + 20 and that title
        // begins at top + 21.
        Wrapped("TEENYFNT", SpellEffectDescription(registry, spell, *active[static_cast<std::size_t>(i)]),
                {22, top, 282, std::max(14, step - 9)});
      }
      Clipped("TEENYFNT", fmt::format("ALL ({})", count), {254, 73, 50, 8});
    } else {
      // Page 0 is the overview, so page 1 belongs to index 0.
      show_effect(*active[static_cast<std::size_t>(shown - 1)]);
      Clipped("TEENYFNT", fmt::format("EFFECT {}/{}", shown, count), {242, 73, 62, 8});
    }
  }
  // Only spells numbered 128 and up are offered for deletion. The text's centre, 159, is the
  // middle of the rectangle, 124 + 70 / 2.
  if (spell.OriginalId >= 128) {
    context_.Boxes().DrawBorder(SpellbookDeleteRectangle, ParchmentHoverOutline);
    context_.Canvas().DrawCenteredText(context_.Font("TEENYFNT"), "Delete Spell", 159, 175, ParchmentText,
                                       false);
  }
}

// The equipment screen must already be on the canvas, because the button's new ground is copied
// from its pixels.
void Screens::ComposeSpellbookDetailsButton() {
  // The spellbook lists its spells on the equipment screen, whose third button drops an item. "Details" takes
  // that button's face, which lies inside its target with the panel's frame and the buttons' tray round it:
  // the face keeps its edge, and its ground is laid again over its word from the strip inside its left edge,
  // which the centred word leaves clear. So the button looks like the two beside it.
  VuldoClassicLogicalCanvasV01& canvas = context_.Canvas();
  const VuldoNativeRectV01 face =
      VuldoClassicInventoryLayoutV01::InventoryFootButtonFace(SpellbookDetailsRectangle);
  constexpr std::int32_t Strip = 4;
  const std::int32_t left = face.X + 1;
  // Writing starts right of the strip, so the four source columns are never overwritten and each
  // row repeats its own pattern: left + 4 takes left + 0, left + 9 takes left + 1. The bounds
  // leave out the face's one-pixel edge.
  for (std::int32_t y = face.Y + 1; y < face.YMax() - 1; ++y)
    for (std::int32_t x = left + Strip; x < face.XMax() - 1; ++x)
      canvas.SetLogicalPixel(x, y, canvas.LogicalPixel(left + (x - left) % Strip, y));
  canvas.DrawCenteredText(context_.Font("VULDOFNT"), "Details", 142, 186, SheetChoice, true);
}

// Names, details and labels arrive as finished text; unlike the spell sheet, this screen looks
// nothing up in a registry.
void Screens::ComposeSpellmaker(std::string_view player_name, std::int32_t player_level, std::uint32_t gold,
                                std::string_view spell_name, std::string_view target_text,
                                std::string_view element_text, std::uint32_t price, std::int32_t point_cost,
                                std::span<const std::string> effect_names,
                                std::span<const std::string> effect_details, std::int32_t selected_control,
                                bool entering_name, std::string_view status_text) {
  context_.ComposeSource("SPELLMKR");
  Clipped("VULDOFNT", player_name, {45, 23, 148, 9});
  Clipped("VULDOFNT", std::to_string(player_level), {46, 33, 40, 9});
  Clipped("TEENYFNT", std::to_string(gold), {240, 24, 65, 9});
  Clipped("TEENYFNT", std::to_string(price), {250, 34, 55, 9});
  // The underscore marks the typing position. It is measured with the name, so the font can change
  // while the player types.
  const std::string name = std::string(spell_name) + (entering_name ? "_" : "");
  Clipped(context_.Font("VULDOFNT").Measure(name) < 132 ? "VULDOFNT" : "TEENYFNT", name, {69, 48, 131, 9});
  Clipped("TEENYFNT", target_text, {50, 60, 145, 9});
  Clipped("TEENYFNT", element_text, {244, 49, 62, 9});
  Clipped("TEENYFNT", std::to_string(point_cost), {260, 60, 45, 9});
  if (effect_names.empty()) Wrapped("TEENYFNT", "Choose Effects to add an effect.", {19, 87, 282, 20});
  for (std::size_t i = 0; i < effect_names.size() && i < 3; ++i) {
    // Effect rows are controls 7 to 9, so text and outline share one rectangle. The first has its
    // top at 81, its name at 83 and its detail at 92.
    const std::int32_t top = SpellmakerControlRectangle(7 + static_cast<std::int32_t>(i)).Y;
    // The two spans may differ in length, so the index is checked before the detail is read.
    RequireInRange(i < effect_details.size(), "effectDetails");
    Clipped("VULDOFNT", effect_names[i], {20, top + 2, 282, 9});
    Wrapped("TEENYFNT", effect_details[i], {20, top + 11, 282, 15});
  }
  // A negative control means that nothing is outlined.
  if (selected_control >= 0)
    context_.Boxes().DrawBorder(SpellmakerControlRectangle(selected_control), ParchmentHoverOutline);
  Wrapped("TEENYFNT", Lines(status_text), {18, 166, 286, 18});
}

// The dialogue screens' own button painter is borrowed for each call, so these buttons look like
// the choices there.
void Screens::DrawButton(const VuldoNativeRectV01& rect, std::string_view text, bool lit,
                         std::string_view font) {
  VuldoClassicDialogueScreensV01(context_.Boxes())
      .DrawServicePurchaseChoice(rect, text, lit, context_.Font(font));
}

// `selected_row` counts in the whole list, while the rectangles count from the first visible row;
// the loop keeps both numbers, `row` and `i`.
void Screens::OverlaySpellmakerEditor(std::span<const std::string> row_texts, std::int32_t selected_row,
                                      std::string_view detail_text) {
  VuldoClassicLogicalCanvasV01& canvas = context_.Canvas();
  const VuldoClassicBitmapFontV01& teeny = context_.Font("TEENYFNT");
  context_.Boxes().DrawSourceDarkPattern({12, 18, 296, 180});
  canvas.DrawCenteredText(context_.Font("VULDOFNT"), "EDIT EFFECTS", 160, 27, SheetChoice, true);
  const auto count = static_cast<std::int32_t>(row_texts.size());
  const std::int32_t first = SpellmakerEditorStart(selected_row, count);
  for (std::int32_t i = 0; i < SpellmakerEditorVisibleRows && first + i < count; ++i) {
    const std::int32_t row = first + i;
    const std::int32_t y = 44 + 13 * i;
    const bool selected = row == selected_row;
    context_.Boxes().DrawClippedText(teeny, row_texts[static_cast<std::size_t>(row)], {24, y + 2, 232, 9},
                                     selected ? SheetChoice : SheetText, false);
    DrawButton(SpellmakerEditorAdjustRectangle(i, false), "-", selected, "TEENYFNT");
    DrawButton(SpellmakerEditorAdjustRectangle(i, true), "+", selected, "TEENYFNT");
  }
  // An arrow is lit while rows lie hidden that way. With 12 rows and the window at 3, 3 + 9 is not
  // below 12, so the down arrow is dark and the up arrow lit.
  DrawButton(SpellmakerEditorUpRectangle, "^", first > 0, "TEENYFNT");
  DrawButton(SpellmakerEditorDownRectangle, "v", first + SpellmakerEditorVisibleRows < count, "TEENYFNT");
  canvas.DrawWrapped(teeny, Lines(detail_text), {24, 164, 272, 15}, SheetText, false);
  canvas.DrawText(teeny, "UP/DOWN SELECT; LEFT/RIGHT CHANGE", 24, 184, SheetText, false);
  DrawButton(SpellmakerEditorDoneRectangle, "Done", true, "VULDOFNT");
}

// Controls 0 to 6 have fixed places. Controls 7 to 9 are the effect rows, 27 high and touching:
// their tops are 81, 108 and 135.
VuldoNativeRectV01 Screens::SpellmakerControlRectangle(std::int32_t control) {
  static constexpr VuldoNativeRectV01 kControls[] = {{67, 46, 134, 12}, {16, 57, 180, 12}, {201, 46, 106, 12},
                                                     {16, 68, 41, 11},  {9, 186, 46, 13},  {201, 186, 45, 13},
                                                     {286, 186, 21, 13}};
  if (control >= 0 && control <= 6) return kControls[control];
  if (control >= 7 && control <= 9) return {16, 27 * control - 108, 290, 27};
  return {};
}

// Keeps the selection on the fifth visible row where the list allows it. Of 20 rows, selecting 10
// starts at 6, and selecting 19 would start at 15 but is held at 11. The inner maximum keeps the
// upper bound from falling below 0 in a short list, which `std::clamp` does not permit.
std::int32_t Screens::SpellmakerEditorStart(std::int32_t selected_row, std::int32_t row_count) {
  return std::clamp(selected_row - 4, 0, std::max(0, row_count - SpellmakerEditorVisibleRows));
}

// The row spans x 24 to 287 and so includes both of its adjust buttons; a hit test has to try
// those first to tell them from the row.
VuldoNativeRectV01 Screens::SpellmakerEditorRowRectangle(std::int32_t visible_row) {
  return {24, 44 + 13 * visible_row, 264, 12};
}

VuldoNativeRectV01 Screens::SpellmakerEditorAdjustRectangle(std::int32_t visible_row, bool increase) {
  return {increase ? 275 : 259, 44 + 13 * visible_row, 12, 11};
}

}  // namespace vuldo

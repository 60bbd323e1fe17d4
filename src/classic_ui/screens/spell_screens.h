// The screens of magic: the spell sheet over CHARSPEL with a spell's target, element, costs and effects,
// paged effect by effect; the "Details" button of the spellbook list; the spellmaker over SPELLMKR with the
// spell being made; and the effect editor over it.
//
// The spellbook and spellmaker panels own the selections and the spell under construction; the rules give
// the names, descriptions and prices. The parsed effect description templates are kept after their first
// use; a parse that fails keeps nothing, so the next call parses again. Sheet texts are clipped and drawn in
// `ParchmentText` without shadow unless said otherwise. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "classic_ui/color.h"
#include "classic_ui/screen_context.h"
#include "rules/rpg/registry.h"
#include "rules/rpg/spellbook_texts.h"

namespace vuldo {

class VuldoClassicSpellScreensV01 {
 public:
  // The "Details" button's target; its face lies inside, as the equipment screen's buttons' faces do.
  static constexpr VuldoNativeRectV01 SpellbookDetailsRectangle{114, 180, 57, 20};
  static constexpr VuldoNativeRectV01 SpellbookDeleteRectangle{124, 174, 70, 10};
  static constexpr VuldoNativeRectV01 SpellbookNextRectangle{6, 184, 67, 16};
  static constexpr VuldoNativeRectV01 SpellbookPreviousRectangle{92, 184, 80, 16};
  static constexpr VuldoNativeRectV01 SpellbookPageRectangle{201, 184, 73, 16};
  static constexpr VuldoNativeRectV01 SpellbookExitRectangle{282, 184, 38, 16};
  static constexpr std::int32_t SpellmakerEditorVisibleRows = 9;
  static constexpr VuldoNativeRectV01 SpellmakerEditorUpRectangle{292, 44, 12, 12};
  static constexpr VuldoNativeRectV01 SpellmakerEditorDownRectangle{292, 148, 12, 12};
  static constexpr VuldoNativeRectV01 SpellmakerEditorDoneRectangle{220, 181, 74, 13};
  static constexpr VuldoColor32 ParchmentText = VuldoClassicInks::ParchmentText;
  static constexpr VuldoColor32 ParchmentHoverOutline = VuldoClassicInks::ParchmentHoverOutline;
  static constexpr VuldoColor32 SheetText = VuldoClassicInks::SheetText;
  static constexpr VuldoColor32 SheetChoice = VuldoClassicInks::SheetChoice;

  explicit VuldoClassicSpellScreensV01(VuldoClassicScreenContextV01& context) : context_(context) {}

  // With two or more active effects, page 0 (counted modulo effects + 1) is the overview and page p shows
  // effect p − 1.
  void ComposeSpellEffectSheet(const VuldoGlobalRpgRegistryV01& registry, std::string_view player_name,
                               std::int32_t player_level, std::uint32_t gold,
                               const VuldoSpellDefinitionV01& spell, std::int32_t point_cost,
                               std::int32_t page);
  std::string SpellEffectDescription(const VuldoGlobalRpgRegistryV01& registry,
                                     const VuldoSpellDefinitionV01& spell,
                                     const VuldoSpellEffectSlotV01& slot);
  // Over the equipment screen's third button in the spellbook: its face, inside `SpellbookDetailsRectangle`,
  // says "Details" in place of the picture's word.
  void ComposeSpellbookDetailsButton();
  // At most three effects have a place; every name needs its detail.
  void ComposeSpellmaker(std::string_view player_name, std::int32_t player_level, std::uint32_t gold,
                         std::string_view spell_name, std::string_view target_text,
                         std::string_view element_text, std::uint32_t price, std::int32_t point_cost,
                         std::span<const std::string> effect_names,
                         std::span<const std::string> effect_details, std::int32_t selected_control,
                         bool entering_name, std::string_view status_text);
  void OverlaySpellmakerEditor(std::span<const std::string> row_texts, std::int32_t selected_row,
                               std::string_view detail_text);

  // "Caster", "Touch", "1 Target at Range", "Area around Caster", "Area at Range", "Terrain", or empty.
  static std::string_view TargetLabel(std::uint8_t target);
  // The element's name, or its number.
  static std::string ElementLabel(std::uint8_t element);
  // The effect's name, followed by " - " and its subtype's when that has one.
  static std::string EffectTitle(const VuldoGlobalRpgRegistryV01& registry,
                                 const VuldoSpellEffectSlotV01& slot);
  // Controls 0 to 9 of the spellmaker; empty for any other.
  static VuldoNativeRectV01 SpellmakerControlRectangle(std::int32_t control);
  static std::int32_t SpellmakerEditorStart(std::int32_t selected_row, std::int32_t row_count);
  static VuldoNativeRectV01 SpellmakerEditorRowRectangle(std::int32_t visible_row);
  static VuldoNativeRectV01 SpellmakerEditorAdjustRectangle(std::int32_t visible_row, bool increase);

 private:
  void Clipped(std::string_view font, std::string_view text, const VuldoNativeRectV01& rect);
  void Wrapped(std::string_view font, std::string_view text, const VuldoNativeRectV01& rect);
  void DrawButton(const VuldoNativeRectV01& rect, std::string_view text, bool lit, std::string_view font);

  VuldoClassicScreenContextV01& context_;
  std::optional<VuldoSpellbookPresentationV01::EffectTemplates> spell_effect_templates_;
};

}  // namespace vuldo

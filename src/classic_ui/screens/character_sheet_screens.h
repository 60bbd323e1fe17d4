// The character sheets drawn over CHARSTAT: the in-game status panel with its 22 fixed fields, the body and
// head behind the sheet, and a plain text sheet. Every value of the in-game sheet is placed by its field,
// drawn in CHARFNT, and recorded in a trace for inspection, emptied at the start of each composition. The
// field table is checked before the first composition draws anything.
//
// Values come from the character's rule state and the rules registry, whose lookups fail for an unknown race
// or class. Main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "classic_ui/color.h"
#include "classic_ui/screen_context.h"
#include "classic_ui/screens/character_sheet_fields.h"
#include "classic_ui/screens/paper_doll.h"
#include "rules/rpg/registry.h"
#include "rules/rpg/rule_state.h"

namespace vuldo {

class VuldoClassicCharacterSheetScreensV01 {
 public:
  static constexpr VuldoColor32 SheetText = VuldoClassicInks::SheetText;

  explicit VuldoClassicCharacterSheetScreensV01(VuldoClassicScreenContextV01& context) : context_(context) {}

  void ComposeInGameCharacterStatus(std::string_view name, bool female, std::int32_t race_id,
                                    std::int32_t portrait_index, const VuldoGlobalRpgStateV01& state,
                                    const VuldoGlobalRpgRegistryV01& registry,
                                    const VuldoPaperDollCompositionV01* paper_doll);
  // The body of the race on black, CHARSTAT keyed by its top-left pixel over it, then the head.
  void ComposeCharacterComposite(bool female, std::int32_t race_id, std::int32_t portrait_index);
  // CHARSTAT with the name, the race and class text and the first 15 value texts, one a line from y 48.
  void ComposeCharacterStatus(std::string_view name, std::string_view race_and_class,
                              std::span<const std::string> value_texts);

  const std::vector<VuldoInGameCharacterSheetDrawTraceV01>& LastInGameCharacterSheetDrawTrace() const {
    return trace_;
  }

  // The creation sheet's value rectangles of the nine derived fields.
  static VuldoNativeRectV01 CharacterDamageValueRectangle();
  static VuldoNativeRectV01 CharacterMaxHitsValueRectangle();
  static VuldoNativeRectV01 CharacterSpellPointsValueRectangle();
  static VuldoNativeRectV01 CharacterMagicDefenseValueRectangle();
  static VuldoNativeRectV01 CharacterToHitValueRectangle();
  static VuldoNativeRectV01 CharacterToDefendValueRectangle();
  static VuldoNativeRectV01 CharacterHealthHealValueRectangle();
  static VuldoNativeRectV01 CharacterHealModifierValueRectangle();
  static VuldoNativeRectV01 CharacterCharismaValueRectangle();

 private:
  void DrawSheetField(VuldoInGameCharacterSheetFieldIdV01 field_id, const std::string& text);

  VuldoClassicScreenContextV01& context_;
  std::vector<VuldoInGameCharacterSheetDrawTraceV01> trace_;
};

// The encoded byte of an attribute by its name; key-not-found "CHARACTER_ATTRIBUTE_MISSING:" and the name
// when the state lacks it.
std::int32_t RequireEncodedAttribute(const VuldoGlobalRpgStateV01& state, std::string_view attribute);

}  // namespace vuldo

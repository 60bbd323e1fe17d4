// The character creation sheet: CHARSTAT over the character's body and head (or a paper doll), with name,
// race and class, the eight attributes and nine derived values of a creation draft, the bonus points and the
// status lines. Each value is checked against its fixed field before it is drawn, and recorded in a trace of
// what was drawn. Also the portrait index of a portrait id, and the three dark instruction boxes that the
// shell lays over the sheet during creation.
//
// A value in another font than its field's, or wider than its field, stops the drawing with an error: the
// sample's fonts must fit the classic fields. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "classic_ui/color.h"
#include "classic_ui/screen_context.h"
#include "classic_ui/screens/character_sheet_fields.h"
#include "classic_ui/screens/paper_doll.h"
#include "classic_ui/screens/stat_fields.h"
#include "newgame/character_creation.h"
#include "rules/rpg/registry.h"

namespace vuldo {

class VuldoClassicCreationSheetScreensV01 {
 public:
  static constexpr VuldoColor32 SheetText = VuldoClassicInks::SheetText;
  static constexpr VuldoColor32 SheetChoice = VuldoClassicInks::SheetChoice;
  static constexpr VuldoNativeRectV01 StatisticsInstructionRectangle{36, 62, 248, 76};
  static constexpr VuldoNativeRectV01 StatisticsInstructionTextRectangle{46, 73, 228, 52};
  static constexpr VuldoNativeRectV01 StatisticsChoiceRectangle{55, 63, 210, 75};
  static constexpr VuldoNativeRectV01 AppearanceInstructionsRectangle{25, 53, 270, 94};
  // What the player is told before choosing a face, four lines centred in VULDOFNT: the face step changes
  // the face with a click on it or an arrow key, and takes Done or Return.
  static constexpr std::string_view AppearanceInstructionLines[] = {
      "Now choose how thou wilt appear.", "Click thy face or press an arrow", "to change it; when content,",
      "choose Done or press Return."};

  static constexpr VuldoClassicPointV01 BonusPicturePosition{45, 109};
  static constexpr VuldoClassicPointV01 BonusPointsPosition{92, 113};
  // The five status lines, each right-aligned in its box: health, fatigue, gold, experience, level.
  static constexpr VuldoNativeRectV01 StatusLineRectangles[] = {
      {39, 127, 43, 8}, {39, 135, 43, 8}, {39, 143, 43, 8}, {39, 158, 43, 8}, {39, 167, 43, 8}};
  // Why Done did not close the sheet, shown for a while beside Done and clear of the attributes and the
  // points, so that the player reads what is left while placing it.
  static constexpr std::string_view PointsLeftRefusal = "You must distribute all your bonus points.";
  static constexpr VuldoNativeRectV01 DoneRefusalRectangle{40, 178, 140, 17};
  static constexpr double DoneRefusalSeconds = 2.5;

  explicit VuldoClassicCreationSheetScreensV01(VuldoClassicScreenContextV01& context) : context_(context) {}

  // The whole sheet of the draft: the background (the paper doll under CHARSTAT, else the body, CHARSTAT
  // and the head of the choice's sex, race clamped to 0..7 and portrait), the three names, and, once a
  // candidate was rolled, the values, the arrow block beside `active_row` (clamped to 0..7) when
  // `show_arrows`, the bonus points and the status lines. An attribute override shows its values (0 for an
  // attribute it lacks) in place of the candidate's; a field override replaces the text of the fields it
  // names. Both field tables are checked before any value is drawn; a value that does not fit its field
  // stops the composition there, with what was drawn before it kept.
  void ComposeCharacterSheet(const VuldoCharacterCreationDraftV01& draft,
                             const VuldoGlobalRpgRegistryV01& registry, bool show_arrows,
                             std::int32_t active_row,
                             const std::map<VuldoAttributeIdV01, std::int32_t>* attribute_override = nullptr,
                             const std::map<VuldoStatScreenFieldIdV01, std::string>* field_override = nullptr,
                             const VuldoPaperDollCompositionV01* paper_doll = nullptr);

  // Invalid operation "<field> requested <font>, expected <font>." for a font other than the field's, and
  // "<field> text '<text>' (<w>px) exceeds its fixed <width>px source rectangle." for a text too wide.
  void DrawStatField(const VuldoClassicBitmapFontV01& font, std::string_view text,
                     const VuldoStatScreenFieldV01& field);
  // A dark box with the caller's text wrapped and centred in it.
  void DrawStatisticsInstruction(std::string_view text, float open_progress);
  // The keep-or-reroll box.
  void DrawStatisticsChoice(float open_progress);
  void DrawAppearanceInstructions(float open_progress);
  // The Done control is part of the sheet's picture: nothing to draw.
  void DrawDoneControl() {}
  // A refusal of Done, wrapped and centred in `DoneRefusalRectangle`.
  void DrawDoneRefusal(std::string_view text);
  // The sheet's keys, in the refusal's place while no refusal shows, in the sheet's plain ink.
  void DrawDoneKeys(std::string_view text);

  const std::vector<VuldoStatScreenDrawTraceV01>& LastStatDrawTrace() const { return trace_; }

 private:
  VuldoClassicScreenContextV01& context_;
  std::vector<VuldoStatScreenDrawTraceV01> trace_;
};

}  // namespace vuldo

// The fixed table of the in-game character sheet: the 22 values drawn over CHARSTAT in CHARFNT, each with its
// native rectangle, alignment and number format, and the trace records that both character sheets leave of
// what they drew.
//
// The table is built once and read-only; `Validate` runs before every composition, so a broken table stops
// the sheet before anything is drawn.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/containers/enum_names.h"
#include "base/geometry/native_rect.h"
#include "classic_ui/screens/stat_fields.h"

namespace vuldo {

// The stat fields (ids 0 to 16), then the lower block.
enum class VuldoInGameCharacterSheetFieldIdV01 : std::int32_t {
  VULDO_STAT_SHEET_FIELDS,
  Health,
  Fatigue,
  Gold,
  Experience,
  Level,
};
VULDO_STAT_SHEET_ENUM(VuldoInGameCharacterSheetFieldIdV01, VULDO_STAT_SHEET_FIELDS, Health, Fatigue, Gold,
                      Experience, Level)

// Both sheets align a value to the left or the right edge of its rectangle.
using VuldoInGameCharacterSheetTextAlignmentV01 = VuldoStatScreenTextAlignmentV01;

using VuldoInGameCharacterSheetNativeRectV01 = VuldoNativeRectV01;

struct VuldoInGameCharacterSheetFieldV01 {
  VuldoInGameCharacterSheetFieldIdV01 FieldId = VuldoInGameCharacterSheetFieldIdV01::AttributeStrength;
  // The rule value shown, in words; not read by the drawing.
  std::string SemanticSource;
  VuldoInGameCharacterSheetNativeRectV01 ValueRectangle;
  // "0..100", "0", "0/0" or "+#;-#;0"; not read by the drawing.
  std::string Formatting;
  std::int32_t SourceDrawOrder = 0;
  VuldoInGameCharacterSheetTextAlignmentV01 HorizontalAlignment =
      VuldoInGameCharacterSheetTextAlignmentV01::Right;

  bool operator==(const VuldoInGameCharacterSheetFieldV01&) const = default;
};

namespace VuldoInGameCharacterSheetFieldRegistryV01 {

inline constexpr std::string_view SourceFontId = "CHARFNT";

// The 22 fields, in field id order.
std::span<const VuldoInGameCharacterSheetFieldV01> Fields();
// Invalid operation "IN_GAME_CHARACTER_SHEET_FIELD_NOT_UNIQUE:" with the id unless exactly one matches.
const VuldoInGameCharacterSheetFieldV01& ById(VuldoInGameCharacterSheetFieldIdV01 field_id);
// Invalid data when the table no longer has 22 distinct fields of 8 rows and at least 16 columns.
void Validate();
void ValidateFields(std::span<const VuldoInGameCharacterSheetFieldV01> fields);

}  // namespace VuldoInGameCharacterSheetFieldRegistryV01

// One value drawn by the in-game sheet.
struct VuldoInGameCharacterSheetDrawTraceV01 {
  VuldoInGameCharacterSheetFieldIdV01 FieldId = VuldoInGameCharacterSheetFieldIdV01::AttributeStrength;
  std::string FormattedText;
  VuldoNativeRectV01 ValueRectangle;
  // Where the text starts: the left edge, or the right edge less the clipped width.
  VuldoClassicPointV01 DrawOrigin;
  // In CHARFNT, before clipping.
  std::int32_t MeasuredWidth = 0;

  bool operator==(const VuldoInGameCharacterSheetDrawTraceV01&) const = default;
};

// One value drawn by the creation sheet.
struct VuldoStatScreenDrawTraceV01 {
  VuldoStatScreenFieldIdV01 FieldId = VuldoStatScreenFieldIdV01::AttributeStrength;
  std::string FormattedText;
  std::string BitmapFont;
  VuldoNativeRectV01 ValueRectangle;
  VuldoClassicPointV01 DrawOrigin;
  std::int32_t MeasuredWidth = 0;
  // What the text covers: origin, measured width and the font's glyph height.
  VuldoNativeRectV01 OccupiedBounds;

  bool operator==(const VuldoStatScreenDrawTraceV01&) const = default;
};

}  // namespace vuldo

// The fixed layout of the character statistics sheet drawn over CHARSTAT: where each of its seventeen
// dynamic values goes, in which font and number format, which parts of an attribute row select or adjust it,
// and how an encoded attribute byte becomes the signed percentage a derived field shows.
//
// The tables are built once and read-only. `Validate` checks that they still agree with the sheet image's
// rules; the creation sheet runs it before every composition, and the shell before it handles attribute
// input. Pure; safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/containers/enum_names.h"
#include "base/geometry/native_rect.h"
#include "rules/rpg/attributes.h"

namespace vuldo {

// The seventeen values that both character sheets show, in the order of their field tables: each sheet's
// field ids begin with them, numbered from 0.
#define VULDO_STAT_SHEET_FIELDS                                                                   \
  AttributeStrength, AttributeIntelligence, AttributeWillpower, AttributeAgility, AttributeSpeed, \
      AttributeEndurance, AttributePersonality, AttributeLuck, DerivedDamage, DerivedMaxHits,     \
      DerivedSpellPoints, DerivedMagicDefense, DerivedToHit, DerivedToDefend, DerivedHealthHeal,  \
      DerivedHealModifier, DerivedCharisma
// `VULDO_ENUM` names its values as they are written, so a list given by its macro's name is spelled out here
// first.
#define VULDO_STAT_SHEET_ENUM(Type, ...) VULDO_ENUM(Type, __VA_ARGS__)

enum class VuldoStatScreenFieldIdV01 : std::int32_t { VULDO_STAT_SHEET_FIELDS };
VULDO_STAT_SHEET_ENUM(VuldoStatScreenFieldIdV01, VULDO_STAT_SHEET_FIELDS)

enum class VuldoStatScreenTextAlignmentV01 : std::int32_t { Left = 0, Right = 1 };
VULDO_ENUM(VuldoStatScreenTextAlignmentV01, Left, Right)

// One dynamic value of the sheet. Its value rectangle's left edge is where the text starts.
struct VuldoStatScreenFieldV01 {
  VuldoStatScreenFieldIdV01 FieldId = VuldoStatScreenFieldIdV01::AttributeStrength;
  // Absent for derived fields.
  std::optional<VuldoAttributeIdV01> AttributeId;
  // Where the value comes from, in words ("Strength", "CurrentMagicka/MaximumMagicka").
  std::string SemanticSource;
  // The label printed on the sheet beside the value ("Str", "Max Hits").
  std::string SourceLabel;
  VuldoNativeRectV01 LabelRectangle;
  VuldoNativeRectV01 ValueRectangle;
  // The baseline row of the value's glyphs: the value rectangle's Y + 5. Placement uses the rectangle's top.
  std::int32_t SourceBaseline = 0;
  VuldoStatScreenTextAlignmentV01 HorizontalAlignment = VuldoStatScreenTextAlignmentV01::Left;
  // "0..100", "0", "0/0" or "+#;-#;0".
  std::string AllowedFormatting;
  bool Signed = false;
  // The widest text, in pixels, that a valid value can produce.
  std::int32_t MaximumSourceValidGlyphWidth = 0;
  std::string SourceBitmapFont;
  VuldoNativeRectV01 ClippingRectangle;
  std::int32_t SourceDrawOrder = 0;

  bool operator==(const VuldoStatScreenFieldV01&) const = default;
};

namespace VuldoStatScreenFixedFieldRegistryV01 {

inline constexpr std::string_view SourceFontId = "CHARFNT";

// The seventeen fields, in field id order.
std::span<const VuldoStatScreenFieldV01> Fields();
// Invalid operation "STAT_SCREEN_FIELD_NOT_UNIQUE:" with the id unless exactly one field matches.
const VuldoStatScreenFieldV01& ById(VuldoStatScreenFieldIdV01 field_id);
const VuldoStatScreenFieldV01& ByAttribute(VuldoAttributeIdV01 attribute_id);
// Invalid data, with the sentence of the first broken rule, when the table no longer fits the sheet.
void Validate();
// The same checks on any table, so that a broken one can be shown to fail.
void ValidateFields(std::span<const VuldoStatScreenFieldV01> fields);

}  // namespace VuldoStatScreenFixedFieldRegistryV01

// One attribute row, the unit that the player selects and adjusts.
struct VuldoAttributeNativeRowV03 {
  VuldoAttributeIdV01 AttributeId = VuldoAttributeIdV01::Strength;
  // The attribute's name ("Strength" ... "Luck").
  std::string StableId;
  std::string SourceLabel;
  // 0 to 7, top to bottom.
  std::int32_t SourceRowIndex = 0;
  // The only area that selects the row.
  VuldoNativeRectV01 LabelRectangle;
  VuldoNativeRectV01 ValueRectangle;
  // The upper half of the row's 8×16 arrow block.
  VuldoNativeRectV01 PlusControlRectangle;
  std::optional<VuldoNativeRectV01> MinusControlRectangle;
  std::int32_t GlyphBaseline = 0;

  bool operator==(const VuldoAttributeNativeRowV03&) const = default;
};

// The rows take their label, value and baseline from the attribute's stat field, so the two tables cannot
// drift apart. The raise control of row i + 1 covers the lower control of row i; only the active row is
// ever hit-tested.
namespace VuldoAttributeNativeRowRegistryV03 {

std::span<const VuldoAttributeNativeRowV03> Rows();
// Invalid operation "ATTRIBUTE_NATIVE_ROW_NOT_UNIQUE:" with the id unless exactly one row matches.
const VuldoAttributeNativeRowV03& ById(VuldoAttributeIdV01 attribute_id);
// Argument-out-of-range naming "row" outside 0..7.
const VuldoAttributeNativeRowV03& ByRow(std::int32_t row);
// The row whose label holds the point, or -1.
std::int32_t SelectableRowAt(std::int32_t x, std::int32_t y);
// +1 on the active row's raise control, -1 on its lower control, else 0.
std::int32_t AdjustmentDeltaAt(std::int32_t active_row, std::int32_t x, std::int32_t y);
// Invalid data, with the sentence of the first broken rule; `attribute_order` is the rules registry's list
// of attribute ids.
void Validate(std::span<const std::string> attribute_order);
void ValidateRows(std::span<const VuldoAttributeNativeRowV03> rows,
                  std::span<const std::string> attribute_order);

}  // namespace VuldoAttributeNativeRowRegistryV03

// Encoded attribute bytes (0..255) to the whole numbers that the derived fields show. A signed byte is the
// low 8 bits of the difference read as two's complement, so the difference wraps modulo 256.
namespace VuldoDerivedStatPresentationV05 {

// Falls as willpower rises: 64 gives +25, 128 gives 0, 200 gives -28.
std::int32_t MagicDefense(std::int32_t encoded_willpower);
// 0 gives -50, 128 gives 0, 255 gives +50.
std::int32_t ToHit(std::int32_t encoded_agility);
std::int32_t ToDefend(std::int32_t encoded_agility);
// (endurance - 116) / 25 toward zero.
std::int32_t HealModifier(std::int32_t encoded_endurance);
// Centred on 116.
std::int32_t Charisma(std::int32_t encoded_personality);

}  // namespace VuldoDerivedStatPresentationV05

// "+#;-#;0": a plus sign before a positive value, a minus sign before a negative one, and a bare "0".
std::string FormatSignedStatValue(std::int64_t value);

}  // namespace vuldo

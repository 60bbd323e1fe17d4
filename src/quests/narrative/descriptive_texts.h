// The descriptive texts and riddles of one map, filled in from the text section of the map's classic INF
// files and written as the map's trigger text document ("VULDO_TRIGGER_TEXT_REGISTRY_V02").
//
// The descriptive blueprint says which text record of which INF file stands on which trigger anchor of the
// map; this fills each entry with the record's text, riddle answers and responses after checking the record's
// label, trigger kind and values against the blueprint, and the blueprint's anchors and doors against the
// map's package. Pure: the INF bytes come from a reader, the document goes out as a tree, and the caller
// checks its count and hash.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/value.h"
#include "quests/narrative/narrative_products.h"
#include "source/archive/inf_key.h"

namespace vuldo {

struct VuldoNormalizedMapPackage;

inline constexpr std::string_view DescriptiveDocumentSchema = "VULDO_TRIGGER_TEXT_REGISTRY_V02";
inline constexpr std::string_view DescriptiveCompilerId = "VULDO_TRIGGER_TEXT_COMPILER_V02";
inline constexpr std::string_view DescriptiveOutOfRangeDisposition =
    "ORIGINAL_MALFORMED_TEXT_SELECTOR_FAIL_CLOSED";

inline constexpr std::string_view InfTriggerEmpty = "EMPTY_NO_DISPLAY";
inline constexpr std::string_view InfTriggerPlus123 = "PLUS_123_DISPLAY_ONCE";
inline constexpr std::string_view InfTriggerPlusControl = "PLUS_CONTROL_NO_DISPLAY";
inline constexpr std::string_view InfTriggerTilde = "TILDE_DISPLAY_ONCE";
inline constexpr std::string_view InfTriggerRiddle = "RIDDLE_MODAL_UNTIL_CORRECT";
inline constexpr std::string_view InfTriggerPlain = "PLAIN_DISPLAY_REPEAT";
inline constexpr std::string_view InfTriggerOutOfRange = "ORIGINAL_OUT_OF_RANGE_NO_DISPLAY";

// One text record of an INF file's "@TEXT" section.
struct InfTextRecord {
  // Among the file's text records, from 0.
  std::int32_t Ordinal = 0;
  // The number after "*TEXT"; -1 for a record made for an ordinal outside the file.
  std::int32_t Label = 0;
  std::string TriggerKind{InfTriggerPlain};
  // Lines joined with line feeds.
  std::string Text;
  std::vector<std::string> AcceptedAnswers;
  std::string CorrectResponse;
  std::string WrongResponse;
  std::optional<std::int32_t> CorrectActionId;
  std::optional<std::int32_t> WrongActionId;
  std::optional<std::int32_t> ControlValue;

  bool operator==(const InfTextRecord&) const = default;
};

// An INF member's bytes as the session gives them, checked against the expected digest.
using VuldoInfMemberReaderV01 =
    std::function<std::vector<std::uint8_t>(std::string_view member, std::string_view expected_sha256)>;

namespace VuldoDescriptiveTextDecoderV01 {

// The text records of an INF file. Bytes that start neither with "@" nor with "*BOXCAP " are unscrambled with
// `key` first. Invalid data "NARRATIVE_INF_HEADER_INVALID:<member>",
// "NARRATIVE_INF_RIDDLE_LAYOUT_INVALID:<member>:<ordinal>" and
// "NARRATIVE_INF_RIDDLE_REQUIRED_SECTION_MISSING:<member>:<ordinal>".
std::vector<InfTextRecord> ParseInf(std::span<const std::uint8_t> bytes, std::string_view member,
                                    const VuldoInfKey& key);

// One record from its lines, blank lines at both ends already removed.
InfTextRecord ParseInfRecord(std::int32_t ordinal, std::int32_t label, const std::vector<std::string>& lines,
                             std::string_view member);

// The blueprint's entries against the map's package: invalid data "DESCRIPTIVE_MAP_IDENTITY_MISMATCH:<map>",
// "DESCRIPTIVE_MAP_ANCHOR_MISMATCH:<anchor>" and "DESCRIPTIVE_MAP_DOOR_MISSING:<door>".
void ValidateMapAuthority(std::string_view map_id, const std::vector<json::Value>& entries,
                          const VuldoNarrativeMapAuthorityV01& authority);

// The filled entries of one blueprint map (`map_id`, `entries`), each INF member read and parsed once.
// Invalid data "DESCRIPTIVE_SOURCE_ORDINAL_INVALID:<member>:<ordinal>", "DESCRIPTIVE_TEXT_LABEL_CHANGED",
// "DESCRIPTIVE_TRIGGER_KIND_CHANGED", "DESCRIPTIVE_CONTROL_VALUE_CHANGED",
// "DESCRIPTIVE_CORRECT_ACTION_CHANGED" and "DESCRIPTIVE_WRONG_ACTION_CHANGED"; the map authority is not
// checked here.
json::Value FillEntries(const json::Value& blueprint_map, const VuldoInfMemberReaderV01& read,
                        const VuldoInfKey& key);

// What a map's package says that its descriptive texts are checked against: the map id, the trigger anchors
// and the door ids.
VuldoNarrativeMapAuthorityV01 MapAuthority(const VuldoNormalizedMapPackage& package);

// The map's document around its filled entries.
json::Value MapDocument(json::Value entries, std::int32_t package_count);

}  // namespace VuldoDescriptiveTextDecoderV01
}  // namespace vuldo

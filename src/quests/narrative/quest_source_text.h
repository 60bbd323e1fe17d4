// The quest registry document made from its template: the classic texts of five files put in place of the
// placeholders of the quest blueprint's `quest_core_blueprint`.
//
// A placeholder is an object whose only member is "$vuldo_source_text", an object naming where the text lies:
// `kind` "TEMPLATE" (with `section`, `ordinal` and an optional `projection`, "RAW" or "QUEST_ENTRY"),
// "KSKTEMP", "DUNGEON_DESCRIPTION" (with `name`), "ARTFACT1" or "ARTFACT2" (with `ordinal`). Everything here
// is pure: the files come in as bytes, the document goes out as a tree, and the caller checks its hash. The
// release builder and the runtime both call it, so they make the same bytes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/value.h"

namespace vuldo {

inline constexpr std::string_view QuestPlaceholderMember = "$vuldo_source_text";
inline constexpr std::array<std::string_view, 5> QuestSourceNames = {
    "TEMPLATE.DAT", "KSKTEMP.DAT", "DUNGEON.TXT", "ARTFACT1.DAT", "ARTFACT2.DAT"};
// DUNGEON.TXT describes the eight main dungeons of the campaign.
inline constexpr std::size_t QuestDungeonDescriptionCount = 8;
inline constexpr std::string_view QuestLogicalRecordSchema = "VULDO_DIRECT_SOURCE_QUEST_LOGICAL_RECORD_V01";

struct VuldoQuestSourceTextV01 {
  // Four-digit section number to its entries.
  std::map<std::string, std::vector<std::string>> Template;
  std::string Ksktemp;
  std::map<std::string, std::string> DungeonDescriptions;
  std::vector<std::string> Artfact1;
  std::vector<std::string> Artfact2;

  bool operator==(const VuldoQuestSourceTextV01&) const = default;
};

// The bytes of one source file, read through the session and checked against its expected digest.
using VuldoQuestSourceReaderV01 =
    std::function<std::vector<std::uint8_t>(std::string_view name, std::string_view expected_sha256)>;

namespace VuldoQuestSourceTextParserV01 {

// Line breaks made spaces, runs of white space one space, both ends trimmed.
std::string NormalizeText(std::string_view text);

// DUNGEON.TXT: dungeon name to its trimmed, non-empty lines. Blocks are separated by a line holding only "#".
// Invalid data "QUEST_DUNGEON_DESCRIPTION_DUPLICATE:<name>", and "QUEST_DUNGEON_DESCRIPTION_COUNT_CHANGED"
// unless there are eight.
std::map<std::string, std::vector<std::string>> ParseDungeonDescriptionLines(
    std::span<const std::uint8_t> bytes);

// TEMPLATE.DAT's sections by decimal number. Invalid data "QUEST_TEMPLATE_DUPLICATE_SECTION:<number>", and
// "QUEST_TEMPLATE_SECTION_COUNT_CHANGED:<count>" unless there are `expected_sections`.
std::map<std::string, std::vector<std::string>> ParseTemplate(std::span<const std::uint8_t> bytes,
                                                              std::int32_t expected_sections);

// An ARTFACT file: its NUL-separated texts, carriage returns dropped, normalized, empty ones dropped.
std::vector<std::string> ParseArtifactTexts(std::span<const std::uint8_t> bytes);

// Reads the five files that `quest_core_blueprint.sources` lists (other names are skipped) and parses them.
// Invalid data "QUEST_SOURCE_SIZE_CHANGED:<name>" for a length other than `source_bytes`,
// "QUEST_SOURCE_DUPLICATE:<name>" for a name listed twice, "QUEST_SOURCE_SET_INCOMPLETE" unless all five are
// read; the reader's and the parsers' errors pass on.
VuldoQuestSourceTextV01 Load(const json::Value& quest_core_blueprint, const VuldoQuestSourceReaderV01& read,
                             std::int32_t expected_template_sections);

// The text of one placeholder specification. Invalid data "QUEST_SOURCE_TEXT_KIND_MISSING",
// "QUEST_SOURCE_TEXT_KIND_UNKNOWN:<kind>", "QUEST_TEMPLATE_BINDING_INVALID:<section>:<ordinal>",
// "QUEST_TEMPLATE_PROJECTION_UNKNOWN:<projection>", "QUEST_ENTRY_PROJECTION_INVALID:<section>"; key-not-found
// "QUEST_DUNGEON_DESCRIPTION_MISSING:<name>" and index-out-of-range
// "QUEST_ARTIFACT_TEXT_MISSING:<kind>:<ordinal>".
std::string Resolve(const json::Value& specification, const VuldoQuestSourceTextV01& text);

// Replaces every placeholder in the tree, depth first. An object with a second member beside
// "$vuldo_source_text" is no placeholder.
void ExpandQuestNode(json::Value& node, const VuldoQuestSourceTextV01& text);

// The value that an RFC 6901 pointer designates; the empty pointer is the root. Invalid data
// "QUEST_JSON_POINTER_INVALID:<pointer>" without a leading "/", "QUEST_JSON_POINTER_NOT_CONTAINER:<pointer>"
// through a value that is neither object nor array, key-not-found "QUEST_JSON_POINTER_MISSING:<pointer>".
const json::Value& ResolvePointer(const json::Value& root, std::string_view pointer);

// The logical record document of one `logical_routes` element: the record expanded, with its canonical hash.
json::Value LogicalRecordDocument(std::string_view narrative_key, std::string_view record_pointer,
                                  const json::Value& expanded_record);

}  // namespace VuldoQuestSourceTextParserV01
}  // namespace vuldo

/*
 * Turns the bytes of five classic files into lists and maps of text and puts those texts into a
 * JSON tree. Load fetches the files through the caller's reader, checks their lengths and hands
 * them to the parser for their format; the result then goes to Resolve, which picks the text for
 * one specification, and to ExpandQuestNode, which calls Resolve for the placeholders it meets.
 * ResolvePointer and LogicalRecordDocument serve single records: a record must be expanded before
 * it is wrapped, because its hash is taken as it stands. Nothing is kept between calls.
 */
#include "quests/narrative/quest_source_text.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <set>

#include "base/error.h"
#include "base/text/strings.h"
#include "quests/narrative/narrative_json.h"
#include "source/cp437.h"
#include "source/world/template_sections.h"

namespace vuldo::VuldoQuestSourceTextParserV01 {
namespace {

namespace njson = VuldoNarrativeJsonV01;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool IsAsciiSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// An inline record number ("#0042", "#0042b") and the white space after it, at the start of an entry.
std::optional<std::size_t> InlineRecordNumberLength(std::string_view entry) {
  if (entry.size() < 5 || entry[0] != '#') return std::nullopt;
  for (std::size_t i = 1; i <= 4; ++i)
    if (!IsDigit(entry[i])) return std::nullopt;
  std::size_t position = 5;
  if (position < entry.size() && IsAsciiLetter(entry[position])) ++position;
  const std::size_t spaces_start = position;
  while (position < entry.size() && IsAsciiSpace(entry[position])) ++position;
  // White space must follow: "#0042b Text" gives 7, while "#0042Text" gives nothing, since one
  // letter is taken and no space comes after it.
  if (position == spaces_start) return std::nullopt;
  return position;
}

std::string ProjectQuestEntry(const std::string& entry, const std::string& section) {
  std::string_view rest = entry;
  if (const auto length = InlineRecordNumberLength(rest)) rest.remove_prefix(*length);
  rest = Trim(rest);
  // A mark still in front means that the number was malformed or a second one follows, so the
  // entry is refused instead of letting a number into the text.
  RequireData(!rest.empty() && rest.front() != '#', "QUEST_ENTRY_PROJECTION_INVALID:{}", section);
  return std::string(rest);
}

// A missing member and one that is no string both read as empty, which leaves it to the caller's
// own lookup or comparison to reject it.
std::string SpecString(const json::Value& specification, std::string_view name) {
  const json::Value* member = specification.Find(name);
  return member != nullptr && member->IsString() ? member->AsString() : std::string();
}

const std::string& ArtifactText(const std::vector<std::string>& list, std::string_view kind,
                                std::int32_t ordinal) {
  // Ordinals start at 0 and count the texts kept by ParseArtifactTexts, so a change in what it
  // drops would shift them.
  Require(ordinal >= 0 && static_cast<std::size_t>(ordinal) < list.size(), ErrorKind::IndexOutOfRange,
          "QUEST_ARTIFACT_TEXT_MISSING:{}:{}", kind, ordinal);
  return list[static_cast<std::size_t>(ordinal)];
}

bool IsPlaceholder(const json::Value& node) {
  return node.IsObject() && node.Members().size() == 1 && node.Members()[0].Name == QuestPlaceholderMember &&
         node.Members()[0].Value.IsObject();
}

std::string DecodePointerToken(std::string_view token) {
  // The order matters: "~01" must become "~1", but undoing "~0" first would make it "~1" and then
  // "/".
  return ReplaceAll(ReplaceAll(token, "~1", "/"), "~0", "~");
}

}  // namespace

// The qualified name reaches the shared function; unqualified, the call would find this one and
// recurse without end.
std::string NormalizeText(std::string_view text) { return vuldo::NormalizeText(text); }

std::map<std::string, std::vector<std::string>> ParseDungeonDescriptionLines(
    std::span<const std::uint8_t> bytes) {
  // Carriage returns go first, or "\r\n#\r\n" would not match the separator below.
  const std::string text = ReplaceAll(DecodeCp437(bytes), "\r", "");
  std::map<std::string, std::vector<std::string>> dungeons;
  for (const std::string_view block : Split(text, std::string_view("\n#\n"))) {
    std::vector<std::string> lines;
    for (const std::string_view line : Split(block, '\n')) {
      const std::string_view trimmed = Trim(line);
      if (!trimmed.empty()) lines.emplace_back(trimmed);
    }
    // A block of blank lines, such as one after a closing separator, is no dungeon and must not
    // fill one of the expected places.
    if (lines.empty()) continue;
    std::string name = lines.front();
    lines.erase(lines.begin());
    // The name is copied into the map, not moved, because the error text still needs it; emplace
    // keeps an earlier entry and reports the clash through `second`.
    RequireData(dungeons.emplace(name, std::move(lines)).second, "QUEST_DUNGEON_DESCRIPTION_DUPLICATE:{}",
                name);
  }
  RequireData(dungeons.size() == QuestDungeonDescriptionCount, "QUEST_DUNGEON_DESCRIPTION_COUNT_CHANGED");
  return dungeons;
}

std::map<std::string, std::vector<std::string>> ParseTemplate(std::span<const std::uint8_t> bytes,
                                                              std::int32_t expected_sections) {
  const VuldoTemplateSections parsed = ParseTemplateFile(bytes, VuldoTemplateMarkerDigits::Decimal);
  std::map<std::string, std::vector<std::string>> sections;
  for (const VuldoTemplateSection& section : parsed.Sections) {
    RequireData(sections.emplace(section.Label, section.Items).second, "QUEST_TEMPLATE_DUPLICATE_SECTION:{}",
                section.Label);
  }
  RequireData(sections.size() == static_cast<std::size_t>(expected_sections),
              "QUEST_TEMPLATE_SECTION_COUNT_CHANGED:{}", sections.size());
  return sections;
}

std::vector<std::string> ParseArtifactTexts(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> kept;
  kept.reserve(bytes.size());
  for (const std::uint8_t byte : bytes)
    if (byte != 0x0D) kept.push_back(byte);
  std::vector<std::string> texts;
  std::size_t start = 0;
  // The loop goes one step past the end so that a last text without a closing NUL is taken too:
  // for A, NUL, B it cuts at 1 and again at 3. The bound is tested before the byte is read.
  for (std::size_t i = 0; i <= kept.size(); ++i) {
    if (i < kept.size() && kept[i] != 0) continue;
    std::string text = NormalizeText(DecodeCp437(std::span(kept).subspan(start, i - start)));
    if (!text.empty()) texts.push_back(std::move(text));
    start = i + 1;
  }
  return texts;
}

VuldoQuestSourceTextV01 Load(const json::Value& quest_core_blueprint, const VuldoQuestSourceReaderV01& read,
                             std::int32_t expected_template_sections) {
  std::map<std::string, std::vector<std::uint8_t>> files;
  for (const json::Value& source : njson::RequireArray(quest_core_blueprint, "sources")) {
    const std::string name = njson::RequireString(source, "source_name");
    // Skipped before the reader is called, so a source outside the list costs no read and needs no
    // digest here.
    if (std::find(QuestSourceNames.begin(), QuestSourceNames.end(), name) == QuestSourceNames.end()) continue;
    RequireData(!files.contains(name), "QUEST_SOURCE_DUPLICATE:{}", name);
    std::vector<std::uint8_t> bytes = read(name, njson::RequireString(source, "source_sha256"));
    RequireData(njson::RequireInteger(source, "source_bytes") == static_cast<std::int64_t>(bytes.size()),
                "QUEST_SOURCE_SIZE_CHANGED:{}", name);
    files.emplace(name, std::move(bytes));
  }
  // Names outside the list were skipped and repeats refused, so an equal count proves that the
  // five are present and the `at` calls below find them.
  RequireData(files.size() == QuestSourceNames.size(), "QUEST_SOURCE_SET_INCOMPLETE");

  VuldoQuestSourceTextV01 text;
  text.Template = ParseTemplate(files.at("TEMPLATE.DAT"), expected_template_sections);
  text.Ksktemp = NormalizeText(DecodeCp437(files.at("KSKTEMP.DAT")));
  // The lines become one paragraph; the dungeon's name stays the key and is not part of its text.
  for (const auto& [name, lines] : ParseDungeonDescriptionLines(files.at("DUNGEON.TXT")))
    text.DungeonDescriptions.emplace(name, NormalizeText(Join(lines, " ")));
  text.Artfact1 = ParseArtifactTexts(files.at("ARTFACT1.DAT"));
  text.Artfact2 = ParseArtifactTexts(files.at("ARTFACT2.DAT"));
  return text;
}

std::string Resolve(const json::Value& specification, const VuldoQuestSourceTextV01& text) {
  const json::Value* kind_member = specification.Find("kind");
  RequireData(kind_member != nullptr && !kind_member->IsNull(), "QUEST_SOURCE_TEXT_KIND_MISSING");
  const std::string kind =
      kind_member->IsString() ? kind_member->AsString() : std::string(kind_member->NumberText());
  if (kind == "TEMPLATE") {
    const std::int32_t ordinal = njson::RequireInteger(specification, "ordinal");
    const std::string section = SpecString(specification, "section");
    const auto found = text.Template.find(section);
    RequireData(found != text.Template.end() && ordinal >= 0 &&
                    static_cast<std::size_t>(ordinal) < found->second.size(),
                "QUEST_TEMPLATE_BINDING_INVALID:{}:{}", section, ordinal);
    const std::string& entry = found->second[static_cast<std::size_t>(ordinal)];
    const json::Value* projection_member = specification.Find("projection");
    // An absent projection means RAW, but one that is present and not a string reads as empty and
    // is refused below.
    const std::string projection =
        projection_member == nullptr ? "RAW" : SpecString(specification, "projection");
    if (projection == "RAW") return entry;
    RequireData(projection == "QUEST_ENTRY", "QUEST_TEMPLATE_PROJECTION_UNKNOWN:{}", projection);
    return ProjectQuestEntry(entry, section);
  }
  if (kind == "KSKTEMP") return text.Ksktemp;
  if (kind == "DUNGEON_DESCRIPTION") {
    const std::string name = SpecString(specification, "name");
    const auto found = text.DungeonDescriptions.find(name);
    Require(found != text.DungeonDescriptions.end(), ErrorKind::KeyNotFound,
            "QUEST_DUNGEON_DESCRIPTION_MISSING:{}", name);
    return found->second;
  }
  if (kind == "ARTFACT1")
    return ArtifactText(text.Artfact1, kind, njson::RequireInteger(specification, "ordinal"));
  if (kind == "ARTFACT2")
    return ArtifactText(text.Artfact2, kind, njson::RequireInteger(specification, "ordinal"));
  Throw(ErrorKind::InvalidData, "QUEST_SOURCE_TEXT_KIND_UNKNOWN:" + kind);
}

void ExpandQuestNode(json::Value& node, const VuldoQuestSourceTextV01& text) {
  if (IsPlaceholder(node)) {
    // Resolve returns a new string before the assignment, so the specification inside this node is
    // read before it is overwritten. The text put in is not itself searched for placeholders.
    node = json::Value(Resolve(node.Members()[0].Value, text));
    return;
  }
  if (node.IsObject()) {
    for (json::Member& member : node.Members())
      if (!member.Value.IsNull()) ExpandQuestNode(member.Value, text);
  } else if (node.IsArray()) {
    for (json::Value& element : node.Items()) ExpandQuestNode(element, text);
  }
}

const json::Value& ResolvePointer(const json::Value& root, std::string_view pointer) {
  if (pointer.empty()) return root;
  RequireData(pointer.front() == '/', "QUEST_JSON_POINTER_INVALID:{}", pointer);
  const json::Value* node = &root;
  const std::vector<std::string_view> tokens = Split(pointer.substr(1), '/');
  for (const std::string_view raw : tokens) {
    const std::string token = DecodePointerToken(raw);
    if (node->IsObject()) {
      node = node->Find(token);
    } else if (node->IsArray()) {
      std::size_t index = 0;
      const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), index);
      // The whole token has to be digits: "12x" stops early and "-" gives no number, so both end
      // as a missing value.
      const bool valid = error == std::errc() && end == token.data() + token.size() && !token.empty();
      node = valid && index < node->Items().size() ? &node->Items()[index] : nullptr;
    } else {
      Throw(ErrorKind::InvalidData, "QUEST_JSON_POINTER_NOT_CONTAINER:" + std::string(pointer));
    }
    // Tested after each step, so the next token is not looked up through a null pointer.
    Require(node != nullptr, ErrorKind::KeyNotFound, "QUEST_JSON_POINTER_MISSING:{}", pointer);
  }
  return *node;
}

json::Value LogicalRecordDocument(std::string_view narrative_key, std::string_view record_pointer,
                                  const json::Value& expanded_record) {
  json::Value document = json::Value::EmptyObject();
  document.Add("schema_id", QuestLogicalRecordSchema);
  document.Add("result", "PASS");
  document.Add("narrative_key", narrative_key);
  document.Add("record_pointer", record_pointer);
  // The hash covers the record alone, not the members around it.
  document.Add("record_sha256", njson::CanonicalSha256(expanded_record));
  document.Add("record", expanded_record);
  return document;
}

}  // namespace vuldo::VuldoQuestSourceTextParserV01

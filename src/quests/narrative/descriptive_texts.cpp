/*
 * Turns INF bytes into text records and completes a blueprint map's entries with them. ParseInf
 * cuts the "@TEXT" section at its "*TEXT" labels and hands each block to ParseInfRecord, where the
 * first line decides the kind of record; riddles go on to ParseRiddle. FillEntries picks records
 * by ordinal, compares them with what the blueprint says of them and copies the texts in.
 * MapAuthority and ValidateMapAuthority check anchors and doors as a separate step, and
 * MapDocument wraps the filled entries. A failed check throws, so a partly filled result is not
 * returned.
 */
#include "quests/narrative/descriptive_texts.h"

#include <charconv>
#include <map>

#include "base/error.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "maps/model/package.h"
#include "quests/narrative/narrative_json.h"

namespace vuldo::VuldoDescriptiveTextDecoderV01 {
namespace {

namespace njson = VuldoNarrativeJsonV01;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\r' || c == '\n'; }

std::optional<std::int32_t> ParseNumber(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  // from_chars would accept a leading minus sign, so everything but digits is refused beforehand.
  for (const char c : digits)
    if (!IsDigit(c)) return std::nullopt;
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // A number too large for 32 bits, such as 2147483648, counts as no number at all, not as a
  // clipped one.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// "^\*TEXT\s+([0-9]+)$", ignoring case, on a trimmed line.
std::optional<std::int32_t> TextLabel(std::string_view t) {
  if (!StartsWithIgnoreCase(t, "*TEXT")) return std::nullopt;
  std::string_view rest = t.substr(5);
  // At least one white space must follow the word: "*TEXT 12" gives 12, while "*TEXT12" is an
  // ordinary line.
  if (rest.empty() || !IsSpace(rest.front())) return std::nullopt;
  return ParseNumber(TrimStart(rest));
}

// "^\^([0-9]+)\s+([0-9]+)$" on a trimmed line.
std::optional<std::pair<std::int32_t, std::int32_t>> RiddleActions(std::string_view t) {
  if (t.empty() || t.front() != '^') return std::nullopt;
  const std::string_view rest = t.substr(1);
  std::size_t digits = 0;
  while (digits < rest.size() && IsDigit(rest[digits])) ++digits;
  std::size_t spaces = digits;
  while (spaces < rest.size() && IsSpace(rest[spaces])) ++spaces;
  // For "^12 7" the digits end at 2 and the spaces at 3, which gives 12 and 7. Without a first
  // number or a gap the line is no riddle.
  if (digits == 0 || spaces == digits) return std::nullopt;
  const auto correct = ParseNumber(rest.substr(0, digits));
  const auto wrong = ParseNumber(rest.substr(spaces));
  if (!correct || !wrong) return std::nullopt;
  return std::pair{*correct, *wrong};
}

bool IsBlankLine(const std::string& line) { return IsBlank(line); }

// The lines with blank lines removed from both ends, joined with line feeds.
std::string Block(const std::vector<std::string>& lines) {
  // Blank lines in the middle stay. Lines that are all blank leave an empty range, because `last`
  // never moves below `first`.
  std::size_t first = 0;
  std::size_t last = lines.size();
  while (first < last && IsBlankLine(lines[first])) ++first;
  while (last > first && IsBlankLine(lines[last - 1])) --last;
  return Join(std::vector<std::string>(lines.begin() + first, lines.begin() + last), "\n");
}

// Takes the lines by value so that ParseInf can move its buffer in; only the ends are trimmed.
std::vector<std::string> WithoutBlankEnds(std::vector<std::string> lines) {
  while (!lines.empty() && IsBlankLine(lines.back())) lines.pop_back();
  std::size_t first = 0;
  while (first < lines.size() && IsBlankLine(lines[first])) ++first;
  lines.erase(lines.begin(), lines.begin() + first);
  return lines;
}

// Reads the lines after the "^" line with a small state machine: the prompt, the answers, then the
// responses behind the "`CORRECT" and "`WRONG" markers. The sections are collected apart and must
// all turn out non-empty.
void ParseRiddle(InfTextRecord& record, const std::vector<std::string>& lines, std::string_view member) {
  enum class State { Prompt, Answers, Correct, Wrong };
  State state = State::Prompt;
  std::vector<std::string> prompt;
  std::vector<std::string> correct;
  std::vector<std::string> wrong;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::string_view t = Trim(line);
    // Only a colon in the first column, before either response marker, makes an answer; inside a
    // response such a line is ordinary text. The answer is stored as written after the colon,
    // without trimming.
    if (!line.empty() && line.front() == ':' && (state == State::Prompt || state == State::Answers)) {
      record.AcceptedAnswers.push_back(line.substr(1));
      state = State::Answers;
    } else if (EqualsIgnoreCase(t, "`CORRECT")) {
      state = State::Correct;
    } else if (EqualsIgnoreCase(t, "`WRONG")) {
      state = State::Wrong;
    } else if (state == State::Prompt) {
      prompt.push_back(line);
    } else if (state == State::Correct) {
      correct.push_back(line);
    } else if (state == State::Wrong) {
      wrong.push_back(line);
    } else {
      // Only the Answers state gets here: between the last answer and the next marker nothing but
      // blank lines may stand.
      RequireData(IsBlankLine(line), "NARRATIVE_INF_RIDDLE_LAYOUT_INVALID:{}:{}", member, record.Ordinal);
    }
  }
  record.Text = Block(prompt);
  record.CorrectResponse = Block(correct);
  record.WrongResponse = Block(wrong);
  RequireData(!record.Text.empty() && !record.AcceptedAnswers.empty() && !record.CorrectResponse.empty() &&
                  !record.WrongResponse.empty(),
              "NARRATIVE_INF_RIDDLE_REQUIRED_SECTION_MISSING:{}:{}", member, record.Ordinal);
}

bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

std::string AsciiText(std::span<const std::uint8_t> bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (const std::uint8_t byte : bytes) {
    // Dropping carriage returns lets files with CR LF line ends be split at line feeds alone.
    if (byte == '\r') continue;
    // Bytes above 0x7F become '?', so the text that comes out is pure ASCII.
    text.push_back(byte > 0x7F ? '?' : static_cast<char>(byte));
  }
  return text;
}

// A member that must exist, read with the blueprint's own property access.
const json::Value& Member(const json::Value& object, std::string_view name) {
  // Something that is not an object counts as missing the member, with the same KeyNotFound error.
  const json::Value* member = object.IsObject() ? object.Find(name) : nullptr;
  Require(member != nullptr, ErrorKind::KeyNotFound, "DESCRIPTIVE_BLUEPRINT_MEMBER_MISSING:{}", name);
  return *member;
}

// The member must be present either way: a number equal to `value`, or an explicit null when there
// is no value. A missing member fails even when nothing was expected.
void RequireOptionalValue(const json::Value& entry, std::string_view name,
                          const std::optional<std::int32_t>& value, std::string_view code) {
  const json::Value* member = entry.Find(name);
  const bool same =
      member != nullptr && (value ? member->IsNumber() && member->AsInt64() == *value : member->IsNull());
  RequireData(same, "{}", code);
}

InfTextRecord OutOfRangeRecord(std::int32_t ordinal) {
  return {.Ordinal = ordinal, .Label = -1, .TriggerKind = std::string(InfTriggerOutOfRange)};
}

json::Value StringArray(const std::vector<std::string>& texts) {
  json::Value array = json::Value::EmptyArray();
  for (const std::string& text : texts) array.Append(text);
  return array;
}

}  // namespace

InfTextRecord ParseInfRecord(std::int32_t ordinal, std::int32_t label, const std::vector<std::string>& lines,
                             std::string_view member) {
  // TriggerKind starts as plain, which the last branch below relies on: it sets only the text.
  InfTextRecord record{.Ordinal = ordinal, .Label = label};
  if (lines.empty()) {
    record.TriggerKind = InfTriggerEmpty;
    return record;
  }
  const std::string_view t = Trim(lines.front());
  // Only digits may follow the plus sign. "+123" is the kind shown once and "+5" a control record,
  // while "+5 gold" falls through to plain text.
  if (!t.empty() && t.front() == '+' && ParseNumber(t.substr(1))) {
    record.ControlValue = *ParseNumber(t.substr(1));
    record.Text = Block(std::vector<std::string>(lines.begin() + 1, lines.end()));
    record.TriggerKind = *record.ControlValue == 123 ? InfTriggerPlus123 : InfTriggerPlusControl;
  } else if (!t.empty() && t.front() == '~') {
    std::vector<std::string> rest = lines;
    // Text may begin on the tilde's own line, so only the part up to and including the tilde is
    // cut away.
    rest.front() = rest.front().substr(rest.front().find('~') + 1);
    record.TriggerKind = InfTriggerTilde;
    record.Text = Block(rest);
  } else if (const auto actions = RiddleActions(t)) {
    record.TriggerKind = InfTriggerRiddle;
    record.CorrectActionId = actions->first;
    record.WrongActionId = actions->second;
    ParseRiddle(record, lines, member);
  } else {
    record.Text = Block(lines);
  }
  return record;
}

std::vector<InfTextRecord> ParseInf(std::span<const std::uint8_t> bytes, std::string_view member,
                                    const VuldoInfKey& key) {
  // The scramble works in place, so it gets a copy and the caller's bytes stay as they are.
  std::vector<std::uint8_t> plain(bytes.begin(), bytes.end());
  if (!plain.empty() && !StartsWith(plain, "@") && !StartsWith(plain, "*BOXCAP "))
    ApplyInfScramble(plain, key);
  const std::string text = AsciiText(plain);
  // Tested after the unscrambling, so bytes that do not turn into a known header are refused here.
  // A "*BOXCAP " start counts only together with a line that begins with "@WALLS".
  const bool header = text.starts_with("@") || (text.starts_with("*BOXCAP ") && Contains(text, "\n@WALLS"));
  RequireData(header, "NARRATIVE_INF_HEADER_INVALID:{}", member);

  std::vector<InfTextRecord> records;
  bool in_text = false;
  std::optional<std::int32_t> open_label;
  std::vector<std::string> open_lines;
  // Ends the open record, if there is one. Its ordinal is the number of records before it, not its
  // label: "*TEXT 5" followed by "*TEXT 2" gives ordinals 0 and 1. A label without lines still
  // makes a record, so later ordinals do not shift.
  const auto close = [&] {
    if (!open_label) return;
    records.push_back(ParseInfRecord(static_cast<std::int32_t>(records.size()), *open_label,
                                     WithoutBlankEnds(std::move(open_lines)), member));
    open_label.reset();
    // A moved-from vector has no promised content, so it is cleared before the next record uses
    // it.
    open_lines.clear();
  };
  for (const std::string_view line : Split(text, '\n')) {
    const std::string_view t = Trim(line);
    // Any "@" line ends the open record, and only one starting with "@TEXT" turns the reading of
    // labels on again.
    if (t.starts_with("@")) {
      close();
      in_text = StartsWithIgnoreCase(t, "@TEXT");
    } else if (const auto label = in_text ? TextLabel(t) : std::nullopt) {
      close();
      open_label = label;
    } else if (in_text && open_label) {
      // Lines between "@TEXT" and the first label belong to no record and are dropped.
      open_lines.emplace_back(line);
    }
  }
  // The last record has no label after it to close it.
  close();
  return records;
}

void ValidateMapAuthority(std::string_view map_id, const std::vector<json::Value>& entries,
                          const VuldoNarrativeMapAuthorityV01& authority) {
  RequireData(EqualsIgnoreCase(authority.MapId, map_id), "DESCRIPTIVE_MAP_IDENTITY_MISMATCH:{}", map_id);
  // Should an anchor id occur twice, emplace keeps the first one.
  std::map<std::string, const VuldoNarrativeMapAnchorAuthorityV01*, std::less<>> anchors;
  for (const VuldoNarrativeMapAnchorAuthorityV01& anchor : authority.TriggerAnchors)
    anchors.emplace(anchor.AnchorId, &anchor);
  for (const json::Value& entry : entries) {
    const std::string anchor_id = njson::RequireString(entry, "source_anchor_id");
    const auto found = anchors.find(anchor_id);
    // The id alone does not suffice: cell and level must agree too, so an anchor that moved is
    // refused.
    const bool matches = found != anchors.end() && found->second->X == Member(entry, "x").AsInt64() &&
                         found->second->Y == Member(entry, "y").AsInt64() &&
                         found->second->LevelId == njson::RequireString(entry, "level_id");
    RequireData(matches, "DESCRIPTIVE_MAP_ANCHOR_MISMATCH:{}", anchor_id);
    for (const std::string_view doors : {"correct_door_ids", "wrong_door_ids"}) {
      for (const json::Value& door : Member(entry, doors).Items()) {
        const std::string door_id = door.IsString() ? door.AsString() : std::string();
        RequireData(authority.ContainsDoorId(door_id), "DESCRIPTIVE_MAP_DOOR_MISSING:{}", door_id);
      }
    }
  }
}

json::Value FillEntries(const json::Value& blueprint_map, const VuldoInfMemberReaderV01& read,
                        const VuldoInfKey& key) {
  // Lives for this call only; entries that name the same INF, in whatever letter case, share one
  // read and one parse.
  SortedIgnoreCaseMap<std::vector<InfTextRecord>> parsed;
  json::Value filled = json::Value::EmptyArray();
  for (const json::Value& entry : Member(blueprint_map, "entries").Items()) {
    const std::string member = njson::RequireString(entry, "source_inf");
    const std::string member_sha256 = njson::RequireString(entry, "source_inf_sha256");
    auto records = parsed.find(member);
    if (records == parsed.end())
      records = parsed.emplace(member, ParseInf(read(member, member_sha256), member, key)).first;

    const std::int64_t ordinal = Member(entry, "source_text_ordinal").AsInt64();
    const json::Value& label = Member(entry, "source_text_label");
    InfTextRecord record;
    // The sign is tested before the cast, since a negative ordinal would turn into a huge index.
    if (ordinal < 0 || static_cast<std::size_t>(ordinal) >= records->second.size()) {
      // An ordinal outside the file passes only when the blueprint marks the entry as such and
      // gives it no label.
      RequireData(
          njson::OptionalString(entry, "disposition") == DescriptiveOutOfRangeDisposition && label.IsNull(),
          "DESCRIPTIVE_SOURCE_ORDINAL_INVALID:{}:{}", member, ordinal);
      record = OutOfRangeRecord(static_cast<std::int32_t>(ordinal));
    } else {
      record = records->second[static_cast<std::size_t>(ordinal)];
    }
    // A label that is not a number is not compared; a numeric one must match the record found by
    // ordinal, which catches records that were inserted or reordered.
    RequireData(!label.IsNumber() || label.AsInt64() == record.Label, "DESCRIPTIVE_TEXT_LABEL_CHANGED");
    const json::Value* kind = entry.Find("trigger_kind");
    RequireData(kind != nullptr && kind->IsString() && kind->AsString() == record.TriggerKind,
                "DESCRIPTIVE_TRIGGER_KIND_CHANGED");
    RequireOptionalValue(entry, "control_value", record.ControlValue, "DESCRIPTIVE_CONTROL_VALUE_CHANGED");
    RequireOptionalValue(entry, "correct_action_id", record.CorrectActionId,
                         "DESCRIPTIVE_CORRECT_ACTION_CHANGED");
    RequireOptionalValue(entry, "wrong_action_id", record.WrongActionId, "DESCRIPTIVE_WRONG_ACTION_CHANGED");

    json::Value out = json::Value::EmptyObject();
    // "source_text_fields" does not go into the document; the other members are copied before the
    // texts are set.
    for (const json::Member& kept : entry.Members())
      if (kept.Name != "source_text_fields") out.Add(kept.Name, kept.Value);
    out.Set("text", record.Text);
    out.Set("accepted_answers", StringArray(record.AcceptedAnswers));
    out.Set("correct_response", record.CorrectResponse);
    out.Set("wrong_response", record.WrongResponse);
    filled.Append(std::move(out));
  }
  return filled;
}

VuldoNarrativeMapAuthorityV01 MapAuthority(const VuldoNormalizedMapPackage& package) {
  std::vector<VuldoNarrativeMapAnchorAuthorityV01> anchors;
  for (const VuldoNormalizedAnchor& anchor : package.TriggerAnchors)
    anchors.push_back({anchor.AnchorId, anchor.LevelId, anchor.X, anchor.Y});
  std::vector<std::string> doors;
  for (const VuldoNormalizedDoor& door : package.DoorDescriptors) doors.push_back(door.DoorId);
  return VuldoNarrativeMapAuthorityV01(package.Identity.MapId, std::move(anchors), std::move(doors));
}

json::Value MapDocument(json::Value entries, std::int32_t package_count) {
  json::Value document = json::Value::EmptyObject();
  document.Add("schema", DescriptiveDocumentSchema);
  document.Add("result", "PASS");
  document.Add("compiler_id", DescriptiveCompilerId);
  document.Add("package_count", package_count);
  // Counted before the entries are moved into the document below.
  document.Add("product_bound_count", static_cast<std::int64_t>(entries.Items().size()));
  document.Add("quest_owned_deferred_count", 0);
  document.Add("unresolved_nonquest_count", 0);
  document.Add("entries", std::move(entries));
  return document;
}

}  // namespace vuldo::VuldoDescriptiveTextDecoderV01

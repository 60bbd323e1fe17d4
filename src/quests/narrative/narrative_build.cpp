/*
 * Builds the narrative index, the descriptive and quest blueprints and the speech timing, with a
 * profile of their digests and counts. Build takes the descriptive maps first, then speech, then
 * the quests, and each adds its sealed routes to one shared array. DescriptiveMaps derives a
 * blueprint from a map package, which FillEntries then fills and checks; BuildSpeech measures and
 * hashes the clips; BuildQuest checks and completes the quest core and hashes its expanded text.
 * Texts go into the hashes, while the blueprints keep the references to them. A failed check
 * throws and ends the whole build.
 */
#include "quests/narrative/narrative_build.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <fmt/core.h>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/json/reader.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "maps/model/package.h"
#include "quests/narrative/descriptive_texts.h"
#include "quests/narrative/narrative_json.h"
#include "quests/narrative/narrative_routes.h"
#include "quests/narrative/quest_anchors.h"
#include "quests/narrative/quest_source_text.h"
#include "quests/narrative/speech_sections.h"
#include "rules/play/descriptive_texts.h"
#include "source/codecs/flic_format.h"
#include "source/codecs/flic_indexed.h"

namespace vuldo::VuldoNarrativeBuilderV01 {
namespace {

namespace njson = VuldoNarrativeJsonV01;
namespace descriptive = VuldoDescriptiveTextDecoderV01;
namespace speech = VuldoSpeechSectionDecoderV01;
namespace quest = VuldoQuestSourceTextParserV01;

json::Value Strings(const std::vector<std::string>& texts) {
  json::Value array = json::Value::EmptyArray();
  for (const std::string& text : texts) array.Append(text);
  return array;
}

// An absent value is written as an explicit null, because FillEntries refuses an entry where the
// member is missing.
json::Value OptionalInt(const std::optional<std::int32_t>& value) {
  return value ? json::Value(*value) : json::Value(nullptr);
}

// How the descriptive text registry shows each kind of record.
struct KindRow {
  std::string_view Kind;
  std::string_view OncePolicy;
  std::string_view Presentation;
  std::string_view Disposition;
};
// InfTriggerEmpty has no row, because BlueprintMap passes such records over before Entry looks one
// up.
constexpr KindRow KindRows[] = {
    {InfTriggerPlain, "REPEAT_ON_CELL_REENTRY", "VIEWPORT_SOURCE_PALETTE_TEXT",
     "PRODUCT_BOUND_ORIGINAL_TRIGGER"},
    {InfTriggerTilde, "ONCE_AFTER_SOURCE_TRIGGER_COMMIT", "VIEWPORT_SOURCE_PALETTE_TEXT",
     "PRODUCT_BOUND_ORIGINAL_TRIGGER"},
    {InfTriggerPlus123, "ONCE_AFTER_SOURCE_TRIGGER_COMMIT", "VIEWPORT_SOURCE_PALETTE_TEXT",
     "PRODUCT_BOUND_ORIGINAL_TRIGGER"},
    {InfTriggerPlusControl, "REPEAT_ON_CELL_REENTRY", "NONE", "PRODUCT_BOUND_ORIGINAL_TRIGGER"},
    {InfTriggerOutOfRange, "REPEAT_ON_CELL_REENTRY", "NONE", DescriptiveOutOfRangeDisposition},
    {InfTriggerRiddle, "ONCE_AFTER_CORRECT_RIDDLE", "SOURCE_RIDDLE_INPUT_DIALOG",
     "PRODUCT_BOUND_ORIGINAL_TRIGGER"},
};

// Gives null for a kind without a row. Entry dereferences the result directly, so a new kind that
// reaches Entry needs a row here first.
const KindRow* RowOf(std::string_view kind) {
  for (const KindRow& row : KindRows)
    if (row.Kind == kind) return &row;
  return nullptr;
}

// What a riddle's action does: the doors on the target cell that the action names, or that cell as one that
// changes nothing.
struct ActionCells {
  std::vector<std::string> DoorIds;
  std::vector<std::string> NoOpCellIds;
};

ActionCells CellsOfAction(const VuldoNormalizedMapPackage& package, const std::string& level_id,
                          const std::optional<std::int32_t>& action) {
  ActionCells cells;
  // Records that are no riddles carry no action, and both lists stay empty.
  if (!action) return cells;
  for (const VuldoNormalizedInteraction& target : package.InteractionDescriptors) {
    // The action's number is matched with the target's source ordinal, and only on the anchor's
    // own level, since other levels may use the same number.
    if (target.Kind != "TRIGGER_TARGET" || target.LevelId != level_id ||
        target.OriginalSourceOrdinal != action)
      continue;
    bool door = false;
    for (const VuldoNormalizedDoor& candidate : package.DoorDescriptors) {
      // Doors are found by cell, so a cell with two doors contributes both ids.
      if (candidate.LevelId != level_id || candidate.X != target.X || candidate.Y != target.Y) continue;
      cells.DoorIds.push_back(candidate.DoorId);
      door = true;
    }
    // A target without a door is recorded by its cell: level "L1", X 3 and Y 7 give "L1:3:7". The
    // action is thus seen to exist and to move no door.
    if (!door)
      cells.NoOpCellIds.push_back(level_id + ":" + std::to_string(target.X) + ":" + std::to_string(target.Y));
  }
  return cells;
}

// A parsed INF file with the digest of its raw bytes. Entry writes the digest into the blueprint,
// and ReadChecked later holds the member against it.
struct InfFile {
  std::string Sha256;
  std::vector<InfTextRecord> Records;
};

// Derives blueprint maps from packages and keeps the parsed INF files for all maps of one build.
// It holds only a reference to the inputs, so they must outlive it.
class DescriptiveMaps {
 public:
  explicit DescriptiveMaps(const VuldoNarrativeBuildInputsV01& inputs) : inputs_(inputs) {}

  // The blueprint map of a package, or none when no trigger of it binds a text that is shown.
  std::optional<json::Value> BlueprintMap(const VuldoNormalizedMapPackage& package) {
    json::Value entries = json::Value::EmptyArray();
    std::int32_t trigger_index = -1;
    for (const VuldoNormalizedAnchor& anchor : package.TriggerAnchors) {
      // Counted before any anchor is skipped, so the index stays the anchor's position in the
      // package: if the first of three anchors has no selector, the second still gets 1.
      ++trigger_index;
      if (!anchor.SourceTriggerCallbackASelector) continue;
      const std::string inf_name = InfOf(package, anchor.LevelId);
      const InfFile* inf = inf_name.empty() ? nullptr : Read(inf_name);
      // An anchor whose level names no INF, or whose INF cannot be read, is left out without an
      // error.
      if (inf == nullptr) continue;
      const std::int32_t ordinal = *anchor.SourceTriggerCallbackASelector;
      const bool inside = ordinal >= 0 && static_cast<std::size_t>(ordinal) < inf->Records.size();
      // A selector outside the file is not dropped: it becomes a record of its own kind, with the
      // ordinal as asked for and label -1, which FillEntries accepts only in this form.
      InfTextRecord record =
          inside ? inf->Records[static_cast<std::size_t>(ordinal)]
                 : InfTextRecord{
                       .Ordinal = ordinal, .Label = -1, .TriggerKind = std::string(InfTriggerOutOfRange)};
      if (record.TriggerKind == InfTriggerEmpty) continue;
      // A control record that has text is left out, while one without text is kept.
      if (record.TriggerKind == InfTriggerPlusControl && !record.Text.empty()) continue;
      entries.Append(Entry(package, anchor, trigger_index, inf_name, *inf, record));
    }
    if (entries.Items().empty()) return std::nullopt;
    json::Value map = json::Value::EmptyObject();
    map.Add("map_id", package.Identity.MapId);
    map.Add("entries", std::move(entries));
    return map;
  }

  // Reads the member afresh and not from the parsed files, so the bytes that FillEntries decodes
  // are held against the digest in the entry. A member that can no longer be read fails in the
  // same way as one that changed.
  std::vector<std::uint8_t> ReadChecked(std::string_view member, std::string_view sha256) const {
    const std::optional<std::vector<std::uint8_t>> bytes = inputs_.ReadMember(member);
    RequireData(bytes && EqualsIgnoreCase(Sha256HexLower(*bytes), sha256),
                "NARRATIVE_SOURCE_MEMBER_HASH_CHANGED:{}", member);
    return *bytes;
  }

 private:
  // A level without an INF name and an unknown level both give an empty name, which BlueprintMap
  // takes as no file.
  static std::string InfOf(const VuldoNormalizedMapPackage& package, const std::string& level_id) {
    for (const VuldoNormalizedLevel& level : package.Levels)
      if (level.LevelId == level_id) return level.SourceInfoName.value_or("");
    return {};
  }

  const InfFile* Read(const std::string& name) {
    if (const auto found = files_.find(name); found != files_.end()) return &found->second;
    const std::optional<std::vector<std::uint8_t>> bytes = inputs_.ReadMember(name);
    // A failed read is not remembered, so the next anchor that names this file tries again.
    if (!bytes) return nullptr;
    InfFile file{Sha256HexLower(*bytes), descriptive::ParseInf(*bytes, name, inputs_.InfKey)};
    // The pointer stays valid while more files are added, because std::map does not move its
    // elements; a vector would break the callers here.
    return &files_.emplace(name, std::move(file)).first->second;
  }

  static json::Value Entry(const VuldoNormalizedMapPackage& package, const VuldoNormalizedAnchor& anchor,
                           std::int32_t trigger_index, const std::string& inf_name, const InfFile& inf,
                           const InfTextRecord& record) {
    const KindRow& row = *RowOf(record.TriggerKind);
    const ActionCells correct = CellsOfAction(package, anchor.LevelId, record.CorrectActionId);
    const ActionCells wrong = CellsOfAction(package, anchor.LevelId, record.WrongActionId);
    json::Value entry = json::Value::EmptyObject();
    entry.Add("event_id", "descriptive:" + package.Identity.MapId + ":" + anchor.AnchorId);
    entry.Add("map_id", package.Identity.MapId);
    entry.Add("map_family", package.Identity.MapFamily);
    entry.Add("level_id", anchor.LevelId);
    entry.Add("x", anchor.X);
    entry.Add("y", anchor.Y);
    entry.Add("source_anchor_id", anchor.AnchorId);
    entry.Add("source_inf", inf_name);
    entry.Add("source_inf_sha256", inf.Sha256);
    // The id falls back to the ordinal when there is no label: label -1 and ordinal 40 give id 40
    // and a null label.
    entry.Add("source_text_id", record.Label >= 0 ? record.Label : record.Ordinal);
    entry.Add("source_text_label", record.Label >= 0 ? json::Value(record.Label) : json::Value(nullptr));
    entry.Add("source_text_ordinal", record.Ordinal);
    entry.Add("source_trigger_record_index", trigger_index);
    entry.Add("trigger_kind", record.TriggerKind);
    entry.Add("control_value", OptionalInt(record.ControlValue));
    entry.Add("correct_action_id", OptionalInt(record.CorrectActionId));
    entry.Add("wrong_action_id", OptionalInt(record.WrongActionId));
    entry.Add("correct_door_ids", Strings(correct.DoorIds));
    entry.Add("wrong_door_ids", Strings(wrong.DoorIds));
    entry.Add("correct_door_source_words", json::Value::EmptyArray());
    entry.Add("wrong_door_source_words", json::Value::EmptyArray());
    entry.Add("correct_original_no_op_cell_ids", Strings(correct.NoOpCellIds));
    entry.Add("wrong_original_no_op_cell_ids", Strings(wrong.NoOpCellIds));
    entry.Add("once_policy", row.OncePolicy);
    entry.Add("priority", 0);
    entry.Add("presentation", row.Presentation);
    entry.Add("quest_state_mutation", false);
    entry.Add("disposition", row.Disposition);
    return entry;
  }

  const VuldoNarrativeBuildInputsV01& inputs_;
  std::map<std::string, InfFile> files_;
};

json::Value Route(std::string_view kind, std::string_view key, std::string_view artifact) {
  json::Value route = json::Value::EmptyObject();
  route.Add("narrative_kind", kind);
  route.Add("narrative_key", key);
  route.Add("artifact_relative_path", artifact);
  return route;
}

// Seals a route with its hash and adds it to the index.
void AddRoute(json::Value& routes, json::Value route) {
  // The hash covers the members present at this moment, so a route must be complete before it
  // comes here.
  route.Add("route_sha256", RouteSha256(route));
  routes.Append(std::move(route));
}

const json::Value& SectionMember(const json::Value& section, std::string_view name) {
  const json::Value* member = section.Find(name);
  RequireData(member != nullptr, "NARRATIVE_SECTION_INVALID:{}", name);
  return *member;
}

std::string SectionString(const json::Value& object, std::string_view name) {
  const json::Value* member = object.Find(name);
  // A blank string is refused just like a missing member or one of another type.
  RequireData(member != nullptr && member->IsString() && !IsBlank(member->AsString()),
              "NARRATIVE_SECTION_INVALID:{}", name);
  return member->AsString();
}

json::Value Number(double value) { return json::Value(value); }

struct SpeechBuild {
  json::Value Timing = json::Value::EmptyObject();
  std::int32_t Sections = 0;
};

// The speech timing document, and one route per speech row with its clips.
SpeechBuild BuildSpeech(const VuldoNarrativeBuildInputsV01& inputs, const json::Value* rows,
                        json::Value& routes) {
  SpeechBuild build;
  json::Value sections = json::Value::EmptyArray();
  // Without a speech section the timing document is still made, with an empty list of sections and
  // no routes.
  if (rows != nullptr) {
    RequireData(rows->IsObject(), "NARRATIVE_SECTION_INVALID:speech");
    const std::string folder = SectionString(*rows, "folder");
    // One plain folder name: the description is outside input and must not lead anywhere else.
    const bool plain = std::all_of(folder.begin(), folder.end(), [](char c) {
      return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
             c == '-';
    });
    // Checked before the folder is listed. An empty name cannot reach this point, since
    // SectionString has refused it.
    RequireData(plain, "NARRATIVE_SECTION_INVALID:speech.folder");
    const json::Value& list = SectionMember(*rows, "sections");
    RequireData(list.IsArray(), "NARRATIVE_SECTION_INVALID:speech.sections");
    // Listed once for all sections; each section then picks its clips by name.
    const std::vector<std::string> files = inputs.ListFolder(folder);
    for (const json::Value& row : list.Items()) {
      const std::string section_id = SectionString(row, "section_id");
      // The route is also kept as a struct, because SectionObject needs it with its clips to work
      // out the section's hash.
      VuldoNarrativeRouteV01 route{.Kind = std::string(NarrativeKindSpeechSection),
                                   .Key = section_id,
                                   .FilmSourceName = SectionString(row, "film"),
                                   .MusicSourceName = SectionString(row, "music"),
                                   .Speaker = SectionString(row, "speaker")};
      json::Value timing_clips = json::Value::EmptyArray();
      json::Value clip_routes = json::Value::EmptyArray();
      for (const std::string& file : files) {
        // Without a slash find_last_of gives npos, and adding 1 wraps to 0, so the whole name is
        // kept.
        const std::string name = file.substr(file.find_last_of('/') + 1);
        // The underscore keeps section "S1" from taking the clips of "S10". Letter case does not
        // matter, in the prefix or the extension.
        if (!StartsWithIgnoreCase(name, section_id + "_") || !EndsWithIgnoreCase(name, ".VOC")) continue;
        // The four characters cut off are ".VOC", tested just above; upper case gives one spelling
        // however the file is written.
        const std::string clip_name = ToUpper(name.substr(0, name.size() - 4));
        const std::optional<std::vector<std::uint8_t>> voc = inputs.ReadMember(file);
        RequireData(voc.has_value(), "NARRATIVE_SPEECH_CLIP_UNREADABLE:{}", file);
        const VuldoDecodedVocV01 decoded = speech::DecodeVoc(*voc, clip_name);
        const std::vector<std::uint8_t> wav = speech::WriteMonoPcm16Wav(decoded.SampleRate, decoded.Samples);
        // Samples divided by the clip's own rate: 22050 samples at 11025 per second last 2.0
        // seconds. The double cast avoids a whole-number division.
        const double seconds = static_cast<double>(decoded.Samples.size()) / decoded.SampleRate;
        // The length at the decoded rate is rounded to whole samples. The decoded duration below
        // is worked out from this rounded count, so it can differ slightly from the source
        // duration.
        const auto decoded_samples =
            static_cast<std::int64_t>(std::llround(seconds * SpeechDecodedSampleRate));
        // Both forms are hashed: the file as it was read and the WAV made from it. The route entry
        // takes its digests back from this record.
        route.Clips.push_back({clip_name, clip_name, file, Sha256HexLower(*voc), Sha256HexLower(wav)});

        json::Value timing = json::Value::EmptyObject();
        timing.Add("clip_name", clip_name);
        timing.Add("decoded_duration_seconds",
                   Number(static_cast<double>(decoded_samples) / SpeechDecodedSampleRate));
        timing.Add("decoded_sample_count", decoded_samples);
        timing.Add("source_duration_seconds", Number(seconds));
        timing_clips.Append(std::move(timing));

        json::Value clip = json::Value::EmptyObject();
        clip.Add("clip_name", clip_name);
        clip.Add("asset_key", clip_name);
        clip.Add("source_member", file);
        clip.Add("source_sha256", route.Clips.back().SourceSha256);
        clip.Add("decoded_sha256", route.Clips.back().DecodedSha256);
        clip_routes.Append(std::move(clip));
      }
      // A section keeps its route when the copy lacks its clips, even all of them: the speech registry then
      // refuses the section, and the game says so and plays the step silent with its text.
      json::Value timing_section = json::Value::EmptyObject();
      timing_section.Add("section_id", section_id);
      timing_section.Add("clips", std::move(timing_clips));
      // The decoder reads the timing back from the document, so the hash is taken over the parsed form.
      const json::Value reparsed = json::Parse(njson::Compact(timing_section, false));
      // SectionObject takes a whole timing document, so this section is wrapped alone in one of
      // its own; the section's hash then does not depend on the other sections.
      json::Value one = json::Value::EmptyObject();
      json::Value only = json::Value::EmptyArray();
      only.Append(reparsed);
      one.Add("sections", std::move(only));
      sections.Append(reparsed);

      json::Value entry = Route(NarrativeKindSpeechSection, section_id, "speech/" + section_id + ".json");
      entry.Add("expected_clip_count", static_cast<std::int64_t>(route.Clips.size()));
      entry.Add("expected_section_sha256", njson::CanonicalSha256(speech::SectionObject(route, one)));
      entry.Add("clips", std::move(clip_routes));
      entry.Add("film_source_name", route.FilmSourceName);
      entry.Add("music_source_name", route.MusicSourceName);
      entry.Add("speaker", route.Speaker);
      AddRoute(routes, std::move(entry));
      ++build.Sections;
    }
  }
  build.Timing.Add("schema_id", "VULDO_NARRATIVE_SPEECH_TIMING_V01");
  build.Timing.Add("sections", std::move(sections));
  return build;
}

// The arrays of the quest registry whose elements each get a logical route.
constexpr std::string_view LogicalArrays[] = {
    "/main_campaign/stages", "/palace_quest_families", "/tavern_work_quest_families", "/artifact_quests",
    "/cinematics",           "/template_sections"};

struct QuestBuild {
  json::Value Blueprint = json::Value::EmptyObject();
  std::int32_t LogicalRecords = 0;
};

// Gives an empty array when the member is missing or no array, so callers can loop without
// testing. The static empty vector is what makes returning a reference possible; otherwise the
// reference points into `object`, which must live as long as it is used.
const std::vector<json::Value>& ArrayAt(const json::Value& object, std::string_view name) {
  static const std::vector<json::Value> none;
  const json::Value* member = object.IsObject() ? object.Find(name) : nullptr;
  return member != nullptr && member->IsArray() ? member->Items() : none;
}

bool HasBranch(const json::Value& family, std::string_view branch) {
  const json::Value* branches = family.Find("dialogue_branches");
  return branches != nullptr && branches->IsObject() && branches->Find(branch) != nullptr;
}

// What the quest rules need of the families and the spoken cinematics and the registry's own checks miss.
bool IsAsciiAlphanumeric(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Throws on the first stage, family or spoken cinematic that breaks a rule. The film comparison at
// the end needs the speech section and is left out without one.
void RefuseWhatTheRulesCannotPlay(const json::Value& core, const json::Value* speech,
                                  const std::vector<std::string>& settlements) {
  static const json::Value none;
  const json::Value* campaign = core.Find("main_campaign");
  for (const json::Value& stage : ArrayAt(campaign != nullptr ? *campaign : none, "stages")) {
    const std::string city = njson::OptionalString(stage, "giver_city");
    const bool named = std::find(settlements.begin(), settlements.end(), city) != settlements.end();
    // The name must match a settlement letter for letter, and its first and last characters must
    // be ASCII letters or digits; a name with a space or full stop at either end fails even if it
    // is in the list.
    const bool clean = !city.empty() && IsAsciiAlphanumeric(city.front()) && IsAsciiAlphanumeric(city.back());
    const json::Value* number = stage.Find("stage_number");
    RequireData(named && clean, "NARRATIVE_GIVER_CITY_INVALID:{}:{}",
                number != nullptr && number->IsNumber() ? number->NumberText() : std::string_view("?"), city);
  }
  for (const std::string_view array : {"palace_quest_families", "tavern_work_quest_families"}) {
    const bool palace = array == "palace_quest_families";
    for (const json::Value& family : ArrayAt(core, array)) {
      const json::Value* active = family.Find("active_original_family");
      // Only families marked active are held to the branch rules; a flag that is missing or not a
      // boolean counts as inactive.
      if (active == nullptr || !active->IsBool() || !active->AsBool()) continue;
      const std::string id = njson::OptionalString(family, "family_id");
      const json::Value* type = family.Find("source_type_index");
      // A missing type becomes -1, which matches neither of the typed rules below, so only the
      // DECLINE branch is demanded.
      const std::int64_t type_index = type != nullptr && type->IsInteger() ? type->AsInt64() : -1;
      RequireData(HasBranch(family, "DECLINE"), "NARRATIVE_FAMILY_BRANCH_MISSING:{}:DECLINE", id);
      RequireData(type_index != 1 || HasBranch(family, "ITEM_PICKUP"),
                  "NARRATIVE_FAMILY_BRANCH_MISSING:{}:ITEM_PICKUP", id);
      // For palace families of type 0 either NO_OFFER or PREFACE is enough, though the error names
      // only the first.
      RequireData(!palace || type_index != 0 || HasBranch(family, "NO_OFFER") || HasBranch(family, "PREFACE"),
                  "NARRATIVE_FAMILY_BRANCH_MISSING:{}:NO_OFFER", id);
    }
  }
  if (speech == nullptr) return;
  // Keyed without regard to letter case, so a sequence may spell a section id differently from its
  // speech row.
  std::map<std::string, std::string, IgnoreCaseLess> films;
  for (const json::Value& row : ArrayAt(*speech, "sections"))
    films[njson::OptionalString(row, "section_id")] = njson::OptionalString(row, "film");
  std::map<std::string, std::string> sources;
  for (const json::Value& film : ArrayAt(core, "cinematics"))
    sources[njson::OptionalString(film, "cinematic_id")] = njson::OptionalString(film, "source_name");
  for (const json::Value& sequence : ArrayAt(core, "cinematic_sequences")) {
    const std::vector<json::Value>& ids = ArrayAt(sequence, "cinematic_ids");
    const std::vector<json::Value>& sections = ArrayAt(sequence, "speech_section_ids");
    // Cinematic and section belong together by position. Where one list is longer, its tail has no
    // partner and is passed over.
    for (std::size_t i = 0; i < std::min(ids.size(), sections.size()); ++i) {
      const std::string section = sections[i].IsString() ? sections[i].AsString() : std::string();
      const auto film = films.find(section);
      // A section without a speech row has no film to compare with.
      if (film == films.end()) continue;
      const auto source = ids[i].IsString() ? sources.find(ids[i].AsString()) : sources.end();
      const std::string name = source == sources.end() ? std::string() : source->second;
      // The name is compared up to its first dot, so "SCENE.FLC" matches the film "scene". Without
      // a dot find gives npos and the whole name is used.
      RequireData(EqualsIgnoreCase(name.substr(0, name.find('.')), film->second),
                  "NARRATIVE_SPEECH_FILM_MISMATCH:{}:{}:{}", section, film->second, name);
    }
  }
}

// Puts the lowest byte first: 0x12 0xAF read as two bytes gives 0xAF12. It does no range check, so
// the caller must make sure that `at` + `size` lies within the bytes, and `size` may be 4 at most.
std::uint32_t LittleEndian(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < size; ++i) value |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
  return value;
}

// The cinematics' measurements, from their films in the copy: digest, length, frames declared and decoded,
// size, colour depth and frame delay.
void MeasureFilms(json::Value& blueprint, const VuldoNarrativeBuildInputsV01& inputs) {
  json::Value* films = blueprint.Find("cinematics");
  if (films == nullptr || !films->IsArray()) return;
  for (json::Value& film : films->Items()) {
    const std::string name = njson::OptionalString(film, "source_name");
    // A cinematic without a source name stays unmeasured, while a named film that cannot be read
    // stops the build.
    if (name.empty()) continue;
    const std::optional<std::vector<std::uint8_t>> bytes = inputs.ReadMember(name);
    RequireData(bytes.has_value(), "NARRATIVE_FILM_MISSING:{}", name);
    // Decoded before the header is read by offset, so the reads below come after the decoder has
    // dealt with the film. Its frame count is stored beside the declared one, as the two may
    // differ.
    const std::size_t decoded = VuldoRuntimeVisualCodecsV01::DecodeFlic(*bytes).size();
    const bool fli = LittleEndian(*bytes, 4, 2) == flic::MagicFli;
    // A FLI film counts its delay in seventieths of a second, a FLC film in milliseconds.
    const std::uint32_t speed = fli ? LittleEndian(*bytes, 16, 2) : LittleEndian(*bytes, 16, 4);
    film.Set("source_sha256", Sha256HexLower(*bytes));
    film.Set("source_bytes", static_cast<std::int64_t>(bytes->size()));
    film.Set("source_declared_frame_count", static_cast<std::int64_t>(LittleEndian(*bytes, 6, 2)));
    film.Set("decoded_frame_count", static_cast<std::int64_t>(decoded));
    film.Set("width", static_cast<std::int64_t>(LittleEndian(*bytes, 8, 2)));
    film.Set("height", static_cast<std::int64_t>(LittleEndian(*bytes, 10, 2)));
    film.Set("color_depth", static_cast<std::int64_t>(LittleEndian(*bytes, 12, 2)));
    // Adding 35, half of 70, rounds to the nearest millisecond: a FLI delay of 6 gives 6035 / 70 =
    // 86, where plain division would give 85.
    film.Set("source_frame_delay_milliseconds",
             static_cast<std::int64_t>(fli ? (speed * 1000 + 35) / 70 : speed));
  }
}

// Each stage's main and support dungeons: their names, location and map ids, and the classic maps they come
// from, all from the story bindings of its province.
void FillStageLocations(json::Value& blueprint, const std::vector<ReleaseDescriptionStoryDungeon>& dungeons) {
  json::Value* campaign = blueprint.Find("main_campaign");
  json::Value* stages = campaign != nullptr && campaign->IsObject() ? campaign->Find("stages") : nullptr;
  if (stages == nullptr || !stages->IsArray()) return;
  for (json::Value& stage : stages->Items()) {
    const json::Value* province = stage.Find("province_index");
    // A stage without a whole-number province is left as it is; once the province is known, both
    // dungeons must be found.
    if (province == nullptr || !province->IsInteger()) continue;
    const std::int64_t p = province->AsInt64();
    // Slot 32 holds a province's main dungeon and slot 33 its support dungeon; the prefix becomes
    // the start of the member names.
    for (const auto& [prefix, slot] : {std::pair{"main", 32}, std::pair{"support", 33}}) {
      const auto row = std::find_if(
          dungeons.begin(), dungeons.end(),
          [&](const ReleaseDescriptionStoryDungeon& d) { return d.Province == p && d.Slot == slot; });
      RequireData(row != dungeons.end(), "NARRATIVE_STORY_DUNGEON_MISSING:{}:{}", p, slot);
      const std::string key = prefix;
      stage.Set(key + "_location_name", row->Name);
      // The numbers are padded to two digits: province 3 and slot 32 give
      // "VULDO-LOCATION-P03-S32".
      stage.Set(key + "_location_id", fmt::format("VULDO-LOCATION-P{:02}-S{:02}", p, slot));
      stage.Set(key + "_map_id", fmt::format("VULDO-MAP-LOCATION-P{:02}-S{:02}", p, slot));
      const std::string alias = ToUpper(row->Alias);
      // The alias may come with or without its extension; either way the stored name is in upper
      // case and ends in ".MIF" once.
      stage.Set(key + "_source_map_id", EndsWithIgnoreCase(alias, ".MIF") ? alias : alias + ".MIF");
    }
  }
}

// Each artifact quest's artifact name, from the copy's table of artifacts 128 to 143.
void FillArtifactNames(json::Value& blueprint, const std::vector<std::string>& names) {
  json::Value* artifacts = blueprint.Find("artifact_quests");
  if (artifacts == nullptr || !artifacts->IsArray()) return;
  for (json::Value& artifact : artifacts->Items()) {
    const json::Value* id = artifact.Find("artifact_id");
    // Artifact 130 takes name 2. A missing id becomes -1, so the range check below refuses it
    // together with ids that lie outside the table.
    const std::int64_t index = id != nullptr && id->IsInteger() ? id->AsInt64() - 128 : -1;
    RequireData(index >= 0 && static_cast<std::size_t>(index) < names.size(),
                "NARRATIVE_ARTIFACT_NAME_MISSING:{}", njson::OptionalString(artifact, "quest_id"));
    artifact.Set("artifact_name", names[static_cast<std::size_t>(index)]);
  }
}

QuestBuild BuildQuest(const VuldoNarrativeBuildInputsV01& inputs, const json::Value* core,
                      const json::Value* speech, json::Value& routes) {
  QuestBuild build;
  json::Value logical = json::Value::EmptyArray();
  // Without a quest core both members are still written, as an empty list and a null, and no quest
  // routes are added.
  if (core == nullptr) {
    build.Blueprint.Add("logical_routes", std::move(logical));
    build.Blueprint.Add("quest_core_blueprint", nullptr);
    return build;
  }
  RequireData(core->IsObject(), "NARRATIVE_SECTION_INVALID:quest_core_blueprint");
  // Runs on the section as given, before anything is filled in, so bad input stops the build
  // before any film is decoded.
  RefuseWhatTheRulesCannotPlay(*core, speech, inputs.SettlementNames);
  // A copy, because the fill steps write into it while the caller's section is const.
  json::Value blueprint = *core;
  FillStageLocations(blueprint, inputs.StoryDungeons);
  VuldoQuestAnchorBuilderV01::FillStageAnchors(blueprint, inputs.DescriptiveMaps);
  FillArtifactNames(blueprint, inputs.ArtifactNames);
  MeasureFilms(blueprint, inputs);
  json::Value sources = json::Value::EmptyArray();
  for (const std::string_view name : QuestSourceNames) {
    const std::optional<std::vector<std::uint8_t>> bytes = inputs.ReadMember(name);
    // A source that the copy lacks is left out of the list without an error here.
    if (!bytes) continue;
    json::Value source = json::Value::EmptyObject();
    source.Add("source_name", name);
    source.Add("source_sha256", Sha256HexLower(*bytes));
    source.Add("source_bytes", static_cast<std::int64_t>(bytes->size()));
    sources.Append(std::move(source));
  }
  // Must be set before Load, which is given this blueprint along with a reader that checks
  // digests.
  blueprint.Set("sources", std::move(sources));
  const auto read = [&](std::string_view name, std::string_view sha256) {
    const std::optional<std::vector<std::uint8_t>> bytes = inputs.ReadMember(name);
    // The member is read a second time, so its bytes are held against the digest asked for before
    // they are parsed.
    RequireData(bytes && EqualsIgnoreCase(Sha256HexLower(*bytes), sha256),
                "NARRATIVE_SOURCE_MEMBER_HASH_CHANGED:{}", name);
    return *bytes;
  };
  const VuldoQuestSourceTextV01 text = quest::Load(blueprint, read, inputs.TemplateSectionCount);
  // Texts are expanded in a copy that serves only for the hash. The blueprint that goes into the
  // result keeps its unexpanded form.
  json::Value expanded = blueprint;
  quest::ExpandQuestNode(expanded, text);

  json::Value core_route = Route(NarrativeKindQuestCore, NarrativeQuestCoreKey, "quests/r50.json");
  core_route.Add("expected_registry_normalized_sha256", njson::CanonicalSha256(expanded));
  AddRoute(routes, std::move(core_route));

  for (const std::string_view array : LogicalArrays) {
    const json::Value* items = nullptr;
    // ResolvePointer throws for a path that does not exist; an absent array just means no routes
    // of that sort.
    try {
      items = &quest::ResolvePointer(blueprint, array);
    } catch (const Error&) {
      continue;
    }
    if (!items->IsArray()) continue;
    for (std::size_t i = 0; i < items->Items().size(); ++i) {
      const std::string pointer = std::string(array) + "/" + std::to_string(i);
      // The slash in front is dropped and the others become colons: "/main_campaign/stages/2"
      // gives "MAIN_CAMPAIGN:STAGES:2", and the file "quests/main_campaign-stages-2.json".
      const std::string key = ToUpper(ReplaceAll(pointer.substr(1), "/", ":"));
      // Taken from the unexpanded blueprint and expanded alone, so the hash stands for this one
      // record with its texts.
      json::Value record = quest::ResolvePointer(blueprint, pointer);
      quest::ExpandQuestNode(record, text);
      const std::string hash = njson::CanonicalSha256(record);
      json::Value element = json::Value::EmptyObject();
      element.Add("narrative_key", key);
      element.Add("record_pointer", pointer);
      element.Add("record_sha256", hash);
      logical.Append(std::move(element));
      json::Value route =
          Route(NarrativeKindQuestLogical, key, "quests/" + ToLower(ReplaceAll(key, ":", "-")) + ".json");
      // The same hash stands in the blueprint's logical route and in the index, so the two can be
      // compared.
      route.Add("expected_entries_sha256", hash);
      AddRoute(routes, std::move(route));
      ++build.LogicalRecords;
    }
  }
  build.Blueprint.Add("logical_routes", std::move(logical));
  // Moved only now, since the loop above still reads records from it.
  build.Blueprint.Add("quest_core_blueprint", std::move(blueprint));
  return build;
}

}  // namespace

// Leaves out the path, so moving an artifact does not change its route's identity, and the hash
// itself, so working it out again on a sealed route gives the same value.
std::string RouteSha256(const json::Value& route) {
  json::Value identity = json::Value::EmptyObject();
  for (const json::Member& member : route.Members())
    if (member.Name != "route_sha256" && member.Name != "artifact_relative_path")
      identity.Add(member.Name, member.Value);
  return njson::CanonicalSha256(identity);
}

VuldoNarrativeBuildV01 Build(const VuldoNarrativeBuildInputsV01& inputs) {
  // No section at all is allowed and means neither speech nor quests; the descriptive maps are
  // built regardless.
  const json::Value* section = inputs.Section ? &*inputs.Section : nullptr;
  RequireData(section == nullptr || section->IsObject(), "NARRATIVE_SECTION_INVALID:narrative");
  json::Value routes = json::Value::EmptyArray();

  DescriptiveMaps maps(inputs);
  json::Value blueprint_maps = json::Value::EmptyArray();
  std::int32_t entry_count = 0;
  // Packages are taken in the order given, which decides the order of routes and blueprint maps
  // and so the digests at the end.
  for (const std::shared_ptr<const VuldoNormalizedMapPackage>& package : inputs.DescriptiveMaps) {
    std::optional<json::Value> map = maps.BlueprintMap(*package);
    if (!map) continue;
    const auto read = [&](std::string_view member, std::string_view sha256) {
      return maps.ReadChecked(member, sha256);
    };
    // Although the blueprint was derived just before, it is filled through the same path as a
    // stored one, so an entry that FillEntries would refuse is found here.
    json::Value entries = descriptive::FillEntries(*map, read, inputs.InfKey);
    // Checks the blueprint's entries, not the filled ones. The member can be dereferenced because
    // BlueprintMap adds it to each map it returns.
    descriptive::ValidateMapAuthority(package->Identity.MapId, map->Find("entries")->Items(),
                                      descriptive::MapAuthority(*package));
    // Count and hash are taken before the entries are moved into the document below.
    const std::int64_t count = static_cast<std::int64_t>(entries.Items().size());
    const std::string hash = njson::CanonicalSha256(entries);
    // The registry's own checks: a map that it would refuse must not ship.
    VuldoDescriptiveTextRegistryV01::Load(
        njson::Pretty(descriptive::MapDocument(std::move(entries), inputs.PackageCount)));
    json::Value route = Route(NarrativeKindDescriptiveMap, package->Identity.MapId,
                              "descriptive/" + ToLower(package->Identity.MapId) + ".json");
    route.Add("expected_entry_count", count);
    route.Add("expected_entries_sha256", hash);
    AddRoute(routes, std::move(route));
    entry_count += static_cast<std::int32_t>(count);
    // Moved last, because the checks above still read the map.
    blueprint_maps.Append(std::move(*map));
  }

  // Speech routes go in before quest routes; swapping the two calls would change the index text
  // and its digest.
  const SpeechBuild speech_build =
      BuildSpeech(inputs, section ? section->Find(NarrativeSpeechSectionKey) : nullptr, routes);
  const QuestBuild quest_build =
      BuildQuest(inputs, section ? section->Find(NarrativeQuestCoreSectionKey) : nullptr,
                 section ? section->Find(NarrativeSpeechSectionKey) : nullptr, routes);

  json::Value index = json::Value::EmptyObject();
  index.Add("schema_id", NarrativeIndexSchema);
  index.Add("version", NarrativeIndexVersion);
  // Counted before the routes are moved into the index; the map count below is taken early for the
  // same reason.
  const auto route_count = static_cast<std::int32_t>(routes.Items().size());
  index.Add("routes", std::move(routes));
  json::Value descriptive_blueprint = json::Value::EmptyObject();
  descriptive_blueprint.Add("schema_id", "VULDO_DESCRIPTIVE_TEXT_BINDING_BLUEPRINT_V01");
  const auto map_count = static_cast<std::int32_t>(blueprint_maps.Items().size());
  descriptive_blueprint.Add("maps", std::move(blueprint_maps));
  json::Value quest_blueprint = quest_build.Blueprint;
  quest_blueprint.Add("schema_id", "VULDO_QUEST_NARRATIVE_SOURCE_BLUEPRINT_V01");

  VuldoNarrativeBuildV01 build{
      .Index = njson::Pretty(index),
      .DescriptiveBlueprint = njson::Pretty(descriptive_blueprint),
      .QuestBlueprint = njson::Pretty(quest_blueprint),
      .SpeechTiming = njson::Pretty(speech_build.Timing),
  };
  // The digests are taken over the printed texts stored just above, so they hold only for these
  // exact bytes; printing with another layout would change them.
  build.Profile = {
      .IndexSha256 = Sha256HexLower(build.Index),
      .DescriptiveBlueprintSha256 = Sha256HexLower(build.DescriptiveBlueprint),
      .QuestBlueprintSha256 = Sha256HexLower(build.QuestBlueprint),
      .SpeechTimingSha256 = Sha256HexLower(build.SpeechTiming),
      .RouteCount = route_count,
      .DescriptiveMapCount = map_count,
      .SpeechSectionCount = speech_build.Sections,
      .LogicalRecordCount = quest_build.LogicalRecords,
      .TemplateSectionCount = inputs.TemplateSectionCount,
      .DescriptivePackageCount = inputs.PackageCount,
      .DescriptiveEntryCount = entry_count,
  };
  return build;
}

}  // namespace vuldo::VuldoNarrativeBuilderV01

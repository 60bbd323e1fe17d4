/*
 * Validates speech documents and serves sections from them, in two modes that share one document
 * and one static table of section ids and clip counts. Load parses a full text and checks it
 * before handing the registry out. CreateOnDemand fills in the header alone, and TrySection then
 * pulls one shard per missing section through EnsureSection, which matches it against the table
 * and the facade's digests. The mutex covers the document and the set of loaded ids; it is taken
 * in the public members, so the private helpers expect it held, except in Load, where nobody else
 * has the registry yet.
 */
#include "audio/speech/speech_registry.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numeric>

#include "base/error.h"
#include "base/json/serialize.h"
#include "base/text/strings.h"

namespace vuldo {
namespace {

using Clip = VuldoOriginalSpeechClipDefinitionV01;
using SectionRecord = VuldoOriginalSpeechSectionDefinitionV01;
using DocumentRecord = VuldoOriginalSpeechRegistryDocumentV01;
using Registry = VuldoOriginalSpeechRegistryV01;

constexpr std::string_view Speakers[] = {"ILVRA_VELLAMOR", "KESSOK_MORVEK", "DROMAR_VARNHOLT"};

// An empty result means the id is outside the table, which callers use as the test for a known
// section.
std::optional<std::int32_t> RequiredClips(std::string_view section_id) {
  for (const VuldoSpeechSectionClipCount& entry : Registry::RequiredClipCounts())
    if (entry.SectionId == section_id) return entry.Clips;
  return std::nullopt;
}

// A SHA-256 digest written in hex has 64 characters; the length is what is tested.
bool IsDigest(const std::string& digest) { return digest.size() == 64; }

// The part of the header that the whole registry, the facade and a shard have in common. The
// counts are left to the callers because they differ: 25 and 173 for the first two, 1 and the
// section's own clip count for a shard.
bool HeaderConstantsHold(const DocumentRecord& document) {
  return document.SchemaId == VuldoSpeechSchemaId && document.Result == "PASS" &&
         document.CompilerId == VuldoSpeechCompilerId && IsDigest(document.SourceProgramSha256) &&
         IsDigest(document.TemplateDatSha256);
}

bool ClipInvalid(const SectionRecord& section, const Clip& clip) {
  if (IsBlank(clip.ClipName)) return true;
  if (clip.SourceName != clip.ClipName + ".VOC") return true;
  if (!clip.ClipName.starts_with(section.SectionId + "_")) return true;
  if (clip.ResourceName != std::string(VuldoSpeechResourcePrefix) + clip.ClipName) return true;
  if (!IsDigest(clip.SourceSha256) || !IsDigest(clip.DecodedSha256)) return true;
  // Written as negated comparisons so that a NaN duration is rejected too; a plain "<= 0" would
  // let it through.
  if (!(clip.SourceDurationSeconds > 0) || !(clip.DecodedDurationSeconds > 0)) return true;
  if (clip.DecodedSampleCount <= 0 || clip.DecodedSampleRate != VuldoSpeechSampleRate ||
      clip.DecodedChannels != 1)
    return true;
  // The stated duration has to follow from the sample count: 22050 samples at 11025 Hz give 2.0 s,
  // so 2.000001 passes and 2.000003 does not.
  const double by_samples = static_cast<double>(clip.DecodedSampleCount) / VuldoSpeechSampleRate;
  return !(std::abs(clip.DecodedDurationSeconds - by_samples) <= Registry::DurationToleranceSeconds);
}

// The cue sums of every section agree with its decoded duration; a cue name failure keeps its own code.
bool CueSumsHold(const std::vector<SectionRecord>& sections) {
  for (const SectionRecord& section : sections) {
    // This call also checks the clip names and throws its own code on a bad one, so a false result
    // here means only an empty section or a sum out of tolerance.
    const std::vector<double> cues = section.SourceCueDurationsSeconds();
    if (cues.empty()) return false;
    const double sum = std::accumulate(cues.begin(), cues.end(), 0.0);
    if (!(std::abs(sum - section.DecodedDurationSeconds()) <= Registry::DurationToleranceSeconds))
      return false;
  }
  return true;
}

// Reading into an optional lets a JSON null arrive as no value, which is reported with the
// caller's code.
DocumentRecord Parse(std::string_view json, std::string_view empty_code) {
  json::ReadOptions options;
  options.IgnoreCase = true;
  std::optional<DocumentRecord> read = json::Read<std::optional<DocumentRecord>>(json, options);
  RequireData(read.has_value(), "{}", empty_code);
  return std::move(*read);
}

}  // namespace

double SectionRecord::DecodedDurationSeconds() const {
  double sum = 0;
  for (const Clip& clip : Clips) sum += clip.DecodedDurationSeconds;
  return sum;
}

std::vector<double> SectionRecord::SourceCueDurationsSeconds() const {
  std::vector<std::pair<std::string, double>> cues;
  // The underscore belongs to the prefix, so a section "140" could not claim a clip "1400_01A".
  const std::string prefix = SectionId + "_";
  for (const Clip& clip : Clips) {
    RequireData(clip.ClipName.starts_with(prefix), "ORIGINAL_SPEECH_CUE_PREFIX_INVALID:{}", clip.ClipName);
    const std::string_view rest = std::string_view(clip.ClipName).substr(prefix.size());
    std::size_t digits = 0;
    while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits]))) ++digits;
    // For "1400_03B" the rest is "03B": two digits and one letter, so it passes. "1400_03" fails
    // on size, and the size test also keeps back() from being called on an empty rest.
    const bool half = rest.size() == digits + 1 && (rest.back() == 'A' || rest.back() == 'B');
    RequireData(digits > 0 && half, "ORIGINAL_SPEECH_CUE_ID_INVALID:{}", clip.ClipName);
    const std::string cue(rest.substr(0, digits));
    // Only neighbouring clips are merged: "03A" of 2.0 s followed by "03B" of 1.5 s gives one cue
    // of 3.5 s. Cue numbers compare as text, so "3" and "03" are different cues.
    if (!cues.empty() && cues.back().first == cue)
      cues.back().second += clip.DecodedDurationSeconds;
    else
      cues.emplace_back(cue, clip.DecodedDurationSeconds);
  }
  std::set<std::string> seen;
  // A cue that returns after another, as in 01, 02, 01, has made a second entry above, and its
  // repeated number fails here.
  for (const auto& [cue, duration] : cues)
    RequireData(seen.insert(cue).second, "ORIGINAL_SPEECH_CUE_ORDER_INVALID:{}", SectionId);
  std::vector<double> durations;
  durations.reserve(cues.size());
  for (const auto& entry : cues) durations.push_back(entry.second);
  return durations;
}

std::vector<double> SectionRecord::ResolveSubtitleCueDurations(std::int32_t subtitle_page_count) const {
  RequireInRange(subtitle_page_count >= 1, "subtitlePageCount");
  std::vector<double> cues = SourceCueDurationsSeconds();
  const auto pages = static_cast<std::size_t>(subtitle_page_count);
  if (cues.size() == pages) return cues;
  if (cues.size() > pages) {
    // Cues of 2, 3, 4, 1 and 2 s on three pages become 2, 3 and 7 s. The total is kept, so the
    // last page stays up until the speech ends.
    const double rest = std::accumulate(cues.begin() + static_cast<std::ptrdiff_t>(pages), cues.end(), 0.0);
    cues.resize(pages);
    cues.back() += rest;
    return cues;
  }
  // More pages than cues: the player's name goes in before paging, so a long one adds pages that the
  // speech has no cue for. Every page then stays up for an equal share of the speech.
  const double total = std::accumulate(cues.begin(), cues.end(), 0.0);
  // Cues of 4 and 6 s on four pages give 2.5 s each.
  return std::vector<double>(pages, total / static_cast<double>(pages));
}

std::size_t SectionRecord::CueIndexAt(const std::vector<double>& cue_durations, double elapsed_seconds) {
  RequireArgument(!cue_durations.empty(), "cueDurations", "At least one source cue duration is required.");
  if (elapsed_seconds < 0) return 0;
  double sum = 0;
  for (std::size_t index = 0; index < cue_durations.size(); ++index) {
    sum += cue_durations[index];
    // The comparison is strict, so a boundary belongs to the next cue: with durations 2 and 3, 1.9
    // s is index 0 and 2.0 s is index 1.
    if (elapsed_seconds < sum) return index;
  }
  return cue_durations.size() - 1;
}

const std::vector<VuldoSpeechSectionClipCount>& Registry::RequiredClipCounts() {
  // The ids ascend and all have four digits, so sorting them as text gives this same order. The
  // rows must add up to RequiredSectionCount and RequiredClipCount; change them together, or no
  // whole registry can pass.
  static const std::vector<VuldoSpeechSectionClipCount> table = {
      {"1294", 8}, {"1295", 10}, {"1296", 9}, {"1297", 9},  {"1298", 9}, {"1299", 7}, {"1300", 6},
      {"1301", 7}, {"1302", 23}, {"1392", 7}, {"1393", 4},  {"1394", 4}, {"1395", 5}, {"1396", 4},
      {"1397", 3}, {"1398", 5},  {"1399", 5}, {"1400", 21}, {"1402", 3}, {"1403", 4}, {"1404", 1},
      {"1405", 1}, {"1407", 4},  {"1447", 6}, {"1500", 8}};
  return table;
}

// No resolver is set, which is what marks the registry as whole: OnDemand stays false and
// EnsureSection returns at once.
std::unique_ptr<Registry> Registry::Load(std::string_view json) {
  auto registry = std::make_unique<Registry>();
  registry->document_ = Parse(json, "ORIGINAL_SPEECH_REGISTRY_EMPTY");
  registry->ValidateWhole();
  return registry;
}

std::unique_ptr<Registry> Registry::CreateOnDemand(ShardResolver resolver, std::string source_program_sha256,
                                                   std::string template_dat_sha256) {
  Require(static_cast<bool>(resolver), ErrorKind::ArgumentNull, "sectionShardResolver");
  auto registry = std::make_unique<Registry>();
  registry->resolver_ = std::move(resolver);
  DocumentRecord& document = registry->document_;
  document.SchemaId = VuldoSpeechSchemaId;
  document.Result = "PASS";
  document.CompilerId = VuldoSpeechCompilerId;
  // The digests are taken as given. Each shard must carry the same two, so a wrong one shows up
  // when the first section is loaded.
  document.SourceProgramSha256 = std::move(source_program_sha256);
  document.TemplateDatSha256 = std::move(template_dat_sha256);
  // The header states the full totals even while no section is held; ValidateFacade expects them
  // that way.
  document.SectionCount = RequiredSectionCount;
  document.ClipCount = RequiredClipCount;
  return registry;
}

std::string Registry::NormalizeSectionId(std::string_view section_id) {
  const std::string_view trimmed = Trim(section_id);
  // With no colon, find returns npos and substr keeps everything. " 1400:2 " becomes "1400"; a
  // space just before the colon would stay and make the id unknown.
  return std::string(trimmed.substr(0, trimmed.find(':')));
}

// Cue numbers and halves are not examined here; CueSumsHold covers them.
bool Registry::InvalidSection(const SectionRecord& section) {
  const std::optional<std::int32_t> clips = RequiredClips(section.SectionId);
  if (!clips || static_cast<std::size_t>(*clips) != section.Clips.size()) return true;
  if (std::find(std::begin(Speakers), std::end(Speakers), section.Speaker) == std::end(Speakers)) return true;
  if (IsBlank(section.FilmSourceName) || IsBlank(section.MusicSourceName)) return true;
  return std::any_of(section.Clips.begin(), section.Clips.end(),
                     [&](const Clip& clip) { return ClipInvalid(section, clip); });
}

void Registry::Validate() const {
  // The mutex is not recursive. The two validators leave locking to their caller because
  // EnsureSection runs ValidateFacade with it already held.
  const std::lock_guard guard(lock_);
  if (OnDemand())
    ValidateFacade();
  else
    ValidateWhole();
}

void Registry::ValidateWhole() const {
  const DocumentRecord& document = document_;
  RequireData(HeaderConstantsHold(document) && document.SectionCount == RequiredSectionCount &&
                  document.ClipCount == RequiredClipCount &&
                  document.Sections.size() == static_cast<std::size_t>(RequiredSectionCount),
              "ORIGINAL_SPEECH_REGISTRY_HEADER_INVALID");
  // ClipCount is only what the document claims, so the clips are counted as well.
  std::size_t clips = 0;
  for (const SectionRecord& section : document.Sections) clips += section.Clips.size();
  RequireData(clips == static_cast<std::size_t>(RequiredClipCount),
              "ORIGINAL_SPEECH_REGISTRY_HEADER_INVALID");
  const auto& table = RequiredClipCounts();
  // The header check has already fixed the number of sections, which keeps this indexing in range.
  for (std::size_t index = 0; index < table.size(); ++index)
    RequireData(document.Sections[index].SectionId == table[index].SectionId,
                "ORIGINAL_SPEECH_SECTION_ORDER_INVALID");
  RequireData(std::none_of(document.Sections.begin(), document.Sections.end(), InvalidSection),
              "ORIGINAL_SPEECH_SECTION_OR_CLIP_INVALID");
  RequireData(CueSumsHold(document.Sections), "ORIGINAL_SPEECH_CUE_DURATION_INVALID");
  std::set<std::string> names;
  std::set<std::string> resources;
  for (const SectionRecord& section : document.Sections)
    for (const Clip& clip : section.Clips)
      RequireData(names.insert(clip.ClipName).second && resources.insert(clip.ResourceName).second,
                  "ORIGINAL_SPEECH_CLIP_IDENTITY_DUPLICATE");
}

void Registry::ValidateFacade() const {
  const DocumentRecord& document = document_;
  bool valid = HeaderConstantsHold(document) && document.SectionCount == RequiredSectionCount &&
               document.ClipCount == RequiredClipCount &&
               document.Sections.size() <= static_cast<std::size_t>(RequiredSectionCount) &&
               std::none_of(document.Sections.begin(), document.Sections.end(), InvalidSection);
  // Cue sums are worked out only if all earlier checks held, so a cue name error with its own code
  // cannot mask a broken header or section.
  valid = valid && CueSumsHold(document.Sections);
  std::set<std::string> ids;
  std::set<std::string> names;
  std::size_t clips = 0;
  for (const SectionRecord& section : document.Sections) {
    valid = valid && ids.insert(section.SectionId).second && loaded_.contains(section.SectionId);
    clips += section.Clips.size();
    for (const Clip& clip : section.Clips) names.insert(clip.ClipName);
  }
  // Fewer distinct names than clips means that a name occurs twice.
  RequireData(valid && names.size() == clips, "ORIGINAL_SPEECH_LAZY_FACADE_INVALID");
}

void Registry::EnsureSection(const std::string& section_id) {
  if (!OnDemand()) return;
  const std::optional<std::int32_t> clips = RequiredClips(section_id);
  RequireData(clips.has_value(), "ORIGINAL_SPEECH_SECTION_UNBOUND:{}", section_id);
  if (loaded_.contains(section_id)) return;

  // The resolver runs with the mutex held, so it must not call back into this registry's locking
  // members, or it would deadlock.
  DocumentRecord shard = Parse(resolver_(section_id), "ORIGINAL_SPEECH_SECTION_SHARD_EMPTY");
  // Equal digests tie the shard to the same program and data file as the facade, so sections of
  // different copies cannot mix.
  const bool valid =
      HeaderConstantsHold(shard) && shard.SourceProgramSha256 == document_.SourceProgramSha256 &&
      shard.TemplateDatSha256 == document_.TemplateDatSha256 && shard.SectionCount == 1 &&
      shard.ClipCount == *clips && shard.Sections.size() == 1 &&
      shard.Sections.front().SectionId == section_id && !InvalidSection(shard.Sections.front());
  RequireData(valid, "ORIGINAL_SPEECH_SECTION_SHARD_INVALID:{}", section_id);

  document_.Sections.push_back(std::move(shard.Sections.front()));
  std::sort(document_.Sections.begin(), document_.Sections.end(),
            [](const SectionRecord& a, const SectionRecord& b) { return a.SectionId < b.SectionId; });
  // Has to come before ValidateFacade, which requires every held section's id to be in this set.
  loaded_.insert(section_id);
  ValidateFacade();
}

SectionRecord Registry::Section(std::string_view section_id) {
  std::optional<SectionRecord> section = TrySection(section_id);
  // The message carries the id as the caller passed it, not the normalized one.
  RequireData(section.has_value(), "ORIGINAL_SPEECH_SECTION_UNBOUND:{}", section_id);
  return std::move(*section);
}

std::optional<SectionRecord> Registry::TrySection(std::string_view section_id) {
  const std::string id = NormalizeSectionId(section_id);
  // The table never changes, so this test needs no lock, and an unknown id returns without waiting
  // for a load in progress.
  if (!RequiredClips(id)) return std::nullopt;
  const std::lock_guard guard(lock_);
  EnsureSection(id);
  for (const SectionRecord& section : document_.Sections)
    if (section.SectionId == id) return section;
  return std::nullopt;
}

DocumentRecord Registry::Document() const {
  // The copy is made under the lock, so a section loaded meanwhile cannot change it halfway.
  const std::lock_guard guard(lock_);
  return document_;
}

}  // namespace vuldo

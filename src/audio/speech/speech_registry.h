// The speech registry: the classic game's spoken narration as 25 sections of 173 clips, and the subtitle
// timing that follows from the clip names.
//
// A clip is named by its section, an underscore, a cue number and a half ("1400_03B"); the clips of one cue
// make one subtitle cue, whose length is the sum of theirs. One document shape serves three forms: the whole
// registry (every section, in the table's order), the on-demand facade (empty at first; each section is read
// from a one-section shard when it is first asked for, then kept, sorted by section id), and the shard
// itself. Keys match ignoring case, unknown keys are ignored, and section ids compare ordinally.
//
// Every data failure is an invalid-data error whose message is its code, some with ":" and the id or clip
// name. Free of the engine: the quest rules and the voice queue both read it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"

namespace vuldo {

inline constexpr std::string_view VuldoSpeechSchemaId = "VULDO_ORIGINAL_SPEECH_REGISTRY_V01";
inline constexpr std::string_view VuldoSpeechCompilerId = "VULDO_ORIGINAL_SPEECH_COMPILER_V01";
inline constexpr std::string_view VuldoSpeechResourcePrefix = "VuldoClassicAudio/";
inline constexpr std::int32_t VuldoSpeechSampleRate = 11025;

struct VuldoOriginalSpeechClipDefinitionV01 {
  std::string ClipName;
  // The clip name and ".VOC".
  std::string SourceName;
  std::string SourceSha256;
  std::string DecodedSha256;
  // "VuldoClassicAudio/" and the clip name.
  std::string ResourceName;
  double SourceDurationSeconds = 0;
  double DecodedDurationSeconds = 0;
  std::int32_t DecodedSampleCount = 0;
  std::int32_t DecodedSampleRate = 0;
  std::int32_t DecodedChannels = 0;

  bool operator==(const VuldoOriginalSpeechClipDefinitionV01&) const = default;
};
VULDO_FIELDS(VuldoOriginalSpeechClipDefinitionV01, ClipName, SourceName, SourceSha256, DecodedSha256,
             ResourceName, SourceDurationSeconds, DecodedDurationSeconds, DecodedSampleCount,
             DecodedSampleRate, DecodedChannels)

struct VuldoOriginalSpeechSectionDefinitionV01 {
  std::string SectionId;
  // "ILVRA_VELLAMOR", "KESSOK_MORVEK" or "DROMAR_VARNHOLT".
  std::string Speaker;
  std::string FilmSourceName;
  std::string MusicSourceName;
  std::vector<VuldoOriginalSpeechClipDefinitionV01> Clips;

  bool operator==(const VuldoOriginalSpeechSectionDefinitionV01&) const = default;

  // The sum of the clips' decoded durations.
  double DecodedDurationSeconds() const;
  // One duration a cue, in clip order. Fails "ORIGINAL_SPEECH_CUE_PREFIX_INVALID:<clip>" for a clip of
  // another section, "ORIGINAL_SPEECH_CUE_ID_INVALID:<clip>" for a name that is not digits and "A" or "B"
  // after the prefix, and "ORIGINAL_SPEECH_CUE_ORDER_INVALID:<section>" for a cue that comes back after
  // another.
  std::vector<double> SourceCueDurationsSeconds() const;
  // The cue durations fitted to `subtitle_page_count` pages (at least 1): as they are for as many pages as
  // cues; for fewer pages the cues left over join the last page; for more pages than cues (a long player's
  // name can make them) the section's whole duration shared equally among the pages.
  std::vector<double> ResolveSubtitleCueDurations(std::int32_t subtitle_page_count) const;
  // The index of the cue that plays `elapsed_seconds` in: the first whose running sum exceeds it; the last
  // one past the end, 0 before the start. An empty list is an argument error.
  static std::size_t CueIndexAt(const std::vector<double>& cue_durations, double elapsed_seconds);
};
VULDO_FIELDS(VuldoOriginalSpeechSectionDefinitionV01, SectionId, Speaker, FilmSourceName, MusicSourceName,
             Clips)

// The document as it is read and written.
struct VuldoOriginalSpeechRegistryDocumentV01 {
  std::string SchemaId;
  std::string Result;
  std::string CompilerId;
  std::string SourceProgramSha256;
  std::string TemplateDatSha256;
  std::int32_t SectionCount = 0;
  std::int32_t ClipCount = 0;
  std::vector<VuldoOriginalSpeechSectionDefinitionV01> Sections;

  bool operator==(const VuldoOriginalSpeechRegistryDocumentV01&) const = default;
};
VULDO_FIELDS(VuldoOriginalSpeechRegistryDocumentV01, SchemaId, Result, CompilerId, SourceProgramSha256,
             TemplateDatSha256, SectionCount, ClipCount, Sections)

struct VuldoSpeechSectionClipCount {
  std::string_view SectionId;
  std::int32_t Clips = 0;
};

class VuldoOriginalSpeechRegistryV01 {
 public:
  static constexpr std::int32_t RequiredSectionCount = 25;
  static constexpr std::int32_t RequiredClipCount = 173;
  static constexpr double DurationToleranceSeconds = 0.000002;
  // The 25 sections in their required order, with their clip counts.
  static const std::vector<VuldoSpeechSectionClipCount>& RequiredClipCounts();

  // The JSON text of one section's shard, by section id.
  using ShardResolver = std::function<std::string(const std::string& section_id)>;

  // A whole registry from its text, validated. "ORIGINAL_SPEECH_REGISTRY_EMPTY" for a `null` document.
  static std::unique_ptr<VuldoOriginalSpeechRegistryV01> Load(std::string_view json);
  // The empty facade, whose sections come from `resolver`; its header carries the copy's two pinned digests
  // (of the unpacked executable and of TEMPLATE.DAT). An empty resolver is an argument-null error.
  static std::unique_ptr<VuldoOriginalSpeechRegistryV01> CreateOnDemand(ShardResolver resolver,
                                                                        std::string source_program_sha256,
                                                                        std::string template_dat_sha256);

  // A missing id is empty; trimmed, then cut before its first ":".
  static std::string NormalizeSectionId(std::string_view section_id);
  // True when the section breaks a rule: its id and clip count from the table, speaker, names, and every
  // clip's name, resource, digests, durations and layout.
  static bool InvalidSection(const VuldoOriginalSpeechSectionDefinitionV01& section);

  // The whole registry: "ORIGINAL_SPEECH_REGISTRY_HEADER_INVALID", "ORIGINAL_SPEECH_SECTION_ORDER_INVALID",
  // "ORIGINAL_SPEECH_SECTION_OR_CLIP_INVALID", "ORIGINAL_SPEECH_CUE_DURATION_INVALID" or
  // "ORIGINAL_SPEECH_CLIP_IDENTITY_DUPLICATE", the first that applies; the facade:
  // "ORIGINAL_SPEECH_LAZY_FACADE_INVALID". A cue failure keeps its own code.
  void Validate() const;

  // The section, its shard loaded first in the facade. "ORIGINAL_SPEECH_SECTION_UNBOUND:<id>" for an id
  // outside the table or without a section; shard failures propagate.
  // A copy, since a later load re-sorts the facade's list.
  VuldoOriginalSpeechSectionDefinitionV01 Section(std::string_view section_id);
  // Nothing, without asking the resolver, for an id outside the table; otherwise as `Section`, nothing when
  // the section is not found.
  std::optional<VuldoOriginalSpeechSectionDefinitionV01> TrySection(std::string_view section_id);

  bool OnDemand() const { return static_cast<bool>(resolver_); }
  // The header and the sections loaded so far.
  VuldoOriginalSpeechRegistryDocumentV01 Document() const;

 private:
  void EnsureSection(const std::string& section_id);
  void ValidateWhole() const;
  void ValidateFacade() const;

  VuldoOriginalSpeechRegistryDocumentV01 document_;
  ShardResolver resolver_;
  std::set<std::string> loaded_;
  mutable std::mutex lock_;
};

}  // namespace vuldo

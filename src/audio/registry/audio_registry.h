// The audio registry: every classic sound and music file the game plays, with the decoded product that the
// player hears, and four indexes over them: the music of each music context, the sound list of each map-info
// (INF) file as a sound table, which map levels use which table, and sounds placed on single cells.
//
// One JSON shape serves two documents. The complete registry carries everything. The lazy metadata carries
// the assets and music contexts only; a registry loaded from it holds a resolver of its complete form and is
// completed on demand, without a caller ever waiting: the table and trigger lookups answer as "pending"
// until the resolver's task has finished and its result was accepted.
//
// The system reads these documents and never writes them. Keys match ignoring case, unknown keys are
// ignored, and every comparison is ordinal unless a lookup says otherwise. Every failure is an
// invalid-operation error whose message is its code ("ORIGINAL_AUDIO_ASSET_INVALID"); nothing is partly
// accepted. An accepted registry is not changed afterwards, except for its completion, which a lock guards.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"
#include "base/workers/task.h"

namespace vuldo {

inline constexpr std::string_view VuldoAudioChannelMusic = "MUSIC";
inline constexpr std::string_view VuldoAudioChannelSoundEffects = "SOUND_EFFECTS_OR_AMBIENCE";
inline constexpr std::string_view VuldoAudioLoopPolicyNone = "NO_SOURCE_LOOP_METADATA";
inline constexpr std::string_view VuldoAudioLoopPolicyMarked = "XMIDI_CC116_CC117_RUNTIME_LOOP";
inline constexpr std::string_view VuldoAudioDispositionNonquest = "PRODUCT_BOUND_NONQUEST";
inline constexpr std::string_view VuldoAudioDispositionQuest = "PRODUCT_BOUND_QUEST";
inline constexpr std::string_view VuldoAudioDispositionDeferred = "QUEST_CINEMATIC_DEFERRED";
inline constexpr std::string_view VuldoAudioTableBound = "PRODUCT_MAP_LEVEL_BOUND";
inline constexpr std::string_view VuldoAudioTableAuditRequired =
    "SOURCE_RECORD_INVENTORIED_EXECUTABLE_REACHABILITY_AUDIT_REQUIRED";
// Every resource name is this prefix and a name.
inline constexpr std::string_view VuldoAudioResourcePrefix = "VuldoOriginalAudio/";

// One classic audio file and its decoded product.
struct VuldoOriginalAudioAssetV01 {
  // Upper case with extension ("OPENDOOR.VOC"); the asset's identity.
  std::string SourceName;
  std::string SourceSha256;
  std::string DecodedSha256;
  std::string DecodedName;
  std::int64_t DecodedLength = 0;
  double DecodedDurationSeconds = 0;
  std::string SourceLoopPolicy;
  std::optional<double> SourceLoopStartSeconds;
  std::optional<double> SourceLoopEndSeconds;
  std::string ResourceName;
  std::string Channel;
  // Descriptive only; never validated.
  std::string ContextOrEvent;
  std::string Disposition;
  // The decoder that makes the product; the lazy metadata carries it, for the audio routes.
  std::string Decoder;

  bool operator==(const VuldoOriginalAudioAssetV01&) const = default;
};
VULDO_FIELDS(VuldoOriginalAudioAssetV01, SourceName, SourceSha256, DecodedSha256, DecodedName, DecodedLength,
             DecodedDurationSeconds, SourceLoopPolicy, SourceLoopStartSeconds, SourceLoopEndSeconds,
             ResourceName, Channel, ContextOrEvent, Disposition, VULDO_FIELD(Decoder, json::OmitEmpty))

struct VuldoOriginalAudioMusicContextV01 {
  std::string ContextId;
  // The source name of a music asset, and that asset's resource name.
  std::string SourceAudio;
  std::string ResourceName;

  bool operator==(const VuldoOriginalAudioMusicContextV01&) const = default;
};
VULDO_FIELDS(VuldoOriginalAudioMusicContextV01, ContextId, SourceAudio, ResourceName)

struct VuldoOriginalAudioSoundSelectorV01 {
  // The sound's number in the INF's sound list, 0 to 255.
  std::int32_t Selector = 0;
  std::string SourceAudio;
  std::string ResourceName;

  bool operator==(const VuldoOriginalAudioSoundSelectorV01&) const = default;
};
VULDO_FIELDS(VuldoOriginalAudioSoundSelectorV01, Selector, SourceAudio, ResourceName)

// The sound list of one classic INF file.
struct VuldoOriginalAudioSoundTableV01 {
  // Upper case; the table's identity.
  std::string SourceInf;
  std::string SourceInfSha256;
  std::string ProductBindingDisposition;
  std::vector<VuldoOriginalAudioSoundSelectorV01> Selectors;

  bool operator==(const VuldoOriginalAudioSoundTableV01&) const = default;
};
VULDO_FIELDS(VuldoOriginalAudioSoundTableV01, SourceInf, SourceInfSha256, ProductBindingDisposition,
             Selectors)

struct VuldoOriginalAudioMapSoundTableBindingV01 {
  std::string MapId;
  std::string MapFamily;
  std::string LevelId;
  std::string SourceInf;
  std::string SourceInfSha256;

  bool operator==(const VuldoOriginalAudioMapSoundTableBindingV01&) const = default;
};
VULDO_FIELDS(VuldoOriginalAudioMapSoundTableBindingV01, MapId, MapFamily, LevelId, SourceInf, SourceInfSha256)

// A sound placed on one cell of a map level.
struct VuldoOriginalAudioTriggerBindingV01 {
  // Unique; also the sound event id when it plays.
  std::string EventId;
  std::string MapId;
  std::string MapFamily;
  std::string LevelId;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::string SourceAnchorId;
  std::string SourceInf;
  std::string SourceInfSha256;
  std::int32_t SourceSelector = 0;
  std::string SourceAudio;
  std::string ResourceName;
  std::string Disposition;

  bool operator==(const VuldoOriginalAudioTriggerBindingV01&) const = default;
};
VULDO_FIELDS(VuldoOriginalAudioTriggerBindingV01, EventId, MapId, MapFamily, LevelId, X, Y, SourceAnchorId,
             SourceInf, SourceInfSha256, SourceSelector, SourceAudio, ResourceName, Disposition)

class VuldoOriginalAudioRegistryV01;
using VuldoAudioRegistryProduct = std::shared_ptr<const VuldoOriginalAudioRegistryV01>;
// Starts the build of the complete registry; called at most once per lazy registry.
using VuldoAudioRegistryResolver = std::function<Task<VuldoAudioRegistryProduct>()>;
// The same, as a function that builds it directly; each call then runs on a worker task.
using VuldoAudioRegistryBuilder = std::function<VuldoAudioRegistryProduct()>;

class VuldoOriginalAudioRegistryV01 {
 public:
  static constexpr std::string_view RequiredSchema = "VULDO_ORIGINAL_AUDIO_REGISTRY_V01";
  static constexpr std::string_view RequiredCompiler = "VULDO_ORIGINAL_AUDIO_COMPILER_V01";
  static constexpr std::string_view LazyMetadataSchema = "QUORVANE_0_9_0_ORIGINAL_AUDIO_LAZY_METADATA_V01";
  static constexpr std::string_view LazyMetadataCompiler =
      "QUORVANE_ORIGINAL_AUDIO_LAZY_METADATA_COMPILER_V01";

  std::string Schema;
  std::string Result;
  std::string CompilerId;
  std::string GlobalQdaSha256;
  std::int32_t KnownSourceAudioCount = 0;
  std::int32_t SourceXmiCount = 0;
  std::int32_t SourceVocCount = 0;
  std::int32_t DecodedAssetCount = 0;
  std::int32_t ImportedAssetCount = 0;
  std::int32_t ProductBoundNonquestAssetCount = 0;
  std::int32_t ProductBoundQuestAssetCount = 0;
  std::int32_t QuestCinematicDeferredAssetCount = 0;
  std::int32_t MusicContextCount = 0;
  std::int32_t PackageCount = 0;
  std::int32_t SourceSoundTableCount = 0;
  std::int32_t ActiveSourceSoundTableCount = 0;
  std::int32_t SourceSoundTableReachabilityAuditRequiredCount = 0;
  std::int32_t MapSoundTableBindingCount = 0;
  std::int32_t ProductTriggerBindingCount = 0;
  std::int32_t QuestTriggerDeferredCount = 0;
  std::int32_t UnresolvedNonquestBindingCount = 0;
  std::string PostDownloadIntegrity;
  std::vector<VuldoOriginalAudioAssetV01> Assets;
  std::vector<VuldoOriginalAudioMusicContextV01> MusicContexts;
  std::vector<VuldoOriginalAudioSoundTableV01> SoundTables;
  std::vector<VuldoOriginalAudioMapSoundTableBindingV01> MapSoundTableBindings;
  std::vector<VuldoOriginalAudioTriggerBindingV01> TriggerBindings;

  // A validated complete registry. "ORIGINAL_AUDIO_REGISTRY_EMPTY" for the literal null.
  static std::shared_ptr<const VuldoOriginalAudioRegistryV01> Load(std::string_view json);
  // A validated lazy registry that completes itself through `complete_resolver`. An empty resolver is an
  // argument-null error for "completeResolver", raised before the text is read;
  // "ORIGINAL_AUDIO_LAZY_METADATA_EMPTY" for the literal null.
  static std::shared_ptr<const VuldoOriginalAudioRegistryV01> LoadLazyMetadata(
      std::string_view json, VuldoAudioRegistryResolver complete_resolver);
  static std::shared_ptr<const VuldoOriginalAudioRegistryV01> LoadLazyMetadata(
      std::string_view json, VuldoAudioRegistryBuilder complete_builder);

  // The checks of a complete registry, or of lazy metadata when this registry has a resolver.
  void Validate() const;
  void ValidateLazyMetadata() const;
  bool IsLazyStructural() const;

  // The resource name of a music context, or of an asset. Invalid operation when there is none.
  const std::string& ResourceForContext(std::string_view context_id) const;
  const std::string& ResourceForSource(std::string_view source_name) const;
  // The asset of a source name, or null.
  const VuldoOriginalAudioAssetV01* FindAsset(std::string_view source_name) const;

  // Completion. A registry without a resolver is its own complete form. The first call starts the
  // resolver's task; while it runs the result is null. A failed task, or a result that fails acceptance,
  // raises its error at this and every later call. The complete form lives as long as this registry.
  const VuldoOriginalAudioRegistryV01* TryCompleteRegistry() const;
  // "ORIGINAL_AUDIO_COMPLETE_REGISTRY_PENDING" while pending.
  const VuldoOriginalAudioRegistryV01& RequireCompleteRegistry() const;

  // The table bound to a map level. "ORIGINAL_AUDIO_MAP_SOUND_TABLE_UNBOUND:<map>:<level>" when unbound.
  const VuldoOriginalAudioSoundTableV01& SoundTableFor(std::string_view map_id,
                                                       std::string_view level_id) const;

  struct BoundTable {
    const VuldoOriginalAudioMapSoundTableBindingV01* Binding = nullptr;
    const VuldoOriginalAudioSoundTableV01* Table = nullptr;
  };
  // Whether a binding exists; empty while pending. Ids compare exactly.
  std::optional<BoundTable> TrySoundTableFor(std::string_view map_id, std::string_view level_id) const;
  // The first table whose INF name equals `source_inf` ignoring case; null when blank, absent or pending.
  const VuldoOriginalAudioSoundTableV01* TrySoundTableForSourceInf(std::string_view source_inf) const;
  // The resource of a selector of that level's table, or of an INF's table; empty on any miss.
  std::optional<std::string> TryResourceForSelector(std::string_view map_id, std::string_view level_id,
                                                    std::int32_t selector) const;
  std::optional<std::string> TryResourceForSourceInfSelector(std::string_view source_inf,
                                                             std::int32_t selector) const;
  // The trigger bindings of one cell, ordered by event id; empty while pending.
  std::optional<std::vector<VuldoOriginalAudioTriggerBindingV01>> TryAt(std::string_view map_id,
                                                                        std::string_view level_id,
                                                                        std::int32_t x, std::int32_t y) const;
  std::vector<VuldoOriginalAudioTriggerBindingV01> At(std::string_view map_id, std::string_view level_id,
                                                      std::int32_t x, std::int32_t y) const;

 private:
  struct Completion;
  std::shared_ptr<Completion> completion_;
};
VULDO_FIELDS(VuldoOriginalAudioRegistryV01, Schema, Result, CompilerId, GlobalQdaSha256,
             KnownSourceAudioCount, SourceXmiCount, SourceVocCount, DecodedAssetCount, ImportedAssetCount,
             ProductBoundNonquestAssetCount, ProductBoundQuestAssetCount, QuestCinematicDeferredAssetCount,
             MusicContextCount, PackageCount, SourceSoundTableCount, ActiveSourceSoundTableCount,
             SourceSoundTableReachabilityAuditRequiredCount, MapSoundTableBindingCount,
             ProductTriggerBindingCount, QuestTriggerDeferredCount, UnresolvedNonquestBindingCount,
             PostDownloadIntegrity, Assets, MusicContexts, SoundTables, MapSoundTableBindings,
             TriggerBindings)

}  // namespace vuldo

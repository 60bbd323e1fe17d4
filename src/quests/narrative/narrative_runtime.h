// The in-process narrative runtime: rebuilds the narrative content of the player's copy on demand.
//
// It ships no classic text. The release pack holds four read-only documents (the route index and three
// blueprints) that say which classic file and record belongs to every piece of content and which hash the
// result must have. Each request reads the classic bytes through the source session, decodes them with the
// pure decoders of this folder, checks the result against its route's hash, and writes it as a
// content-addressed artifact in the on-demand cache. The content service keeps every product in memory and
// runs at most one decode per content key.
//
// The runtime is immutable after construction but for its decode counters and the artifacts it writes, and
// any thread may use it. Failures are invalid-data errors with the codes quoted below; a failed decode writes
// nothing and counts nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/value.h"
#include "content/service/content_service.h"
#include "quests/narrative/narrative_products.h"
#include "quests/narrative/narrative_routes.h"
#include "source/archive/inf_key.h"
#include "source/release_profile.h"

namespace vuldo {

inline constexpr std::string_view NarrativeIndexFileName = "VULDO_ON_DEMAND_NARRATIVE_INDEX_V01.json";
inline constexpr std::string_view NarrativeDescriptiveBlueprintFileName =
    "VULDO_DESCRIPTIVE_TEXT_BINDING_BLUEPRINT_V01.json";
inline constexpr std::string_view NarrativeQuestBlueprintFileName =
    "VULDO_QUEST_NARRATIVE_SOURCE_BLUEPRINT_V01.json";
inline constexpr std::string_view NarrativeSpeechTimingFileName = "VULDO_NARRATIVE_SPEECH_TIMING_V01.json";
// Below the install root, where the release pack puts them.
inline constexpr std::string_view NarrativeDocumentsFolder = "Runtime/hydrator-runtime/manifests";

using VuldoNarrativeMapAuthorityResolverV01 =
    std::function<VuldoNarrativeMapAuthorityV01(std::string_view map_id)>;

// What the runtime checks its documents and decodes against, all measured by the release builder.
struct VuldoNarrativePinsV01 {
  std::string IndexSha256;
  std::string DescriptiveBlueprintSha256;
  std::string QuestBlueprintSha256;
  std::string SpeechTimingSha256;
  std::int32_t RouteCount = 0;
  std::int32_t DescriptiveMapCount = 0;
  std::int32_t SpeechSectionCount = 0;
  std::int32_t LogicalRecordCount = 0;
  std::int32_t TemplateSectionCount = 0;
  std::int32_t DescriptivePackageCount = 0;
  VuldoInfKey InfKey{};
  // The unpacked executable's and TEMPLATE.DAT's digests, stated by every speech shard.
  std::string SourceProgramSha256;
  std::string TemplateDatSha256;

  bool operator==(const VuldoNarrativePinsV01&) const = default;
};

// The pins of a release profile. Invalid operation "NARRATIVE_PROFILE_MISSING:<member>" for an absent one;
// the two digests of the speech shards may be absent when the copy has no speech sections.
VuldoNarrativePinsV01 NarrativePins(const ReleaseProfile& profile);

// The paths of the four shipped documents.
struct VuldoNarrativeDocumentPathsV01 {
  std::string Index;
  std::string DescriptiveBlueprint;
  std::string QuestBlueprint;
  std::string SpeechTiming;
};

class VuldoInProcessNarrativeRuntimeV01 {
 public:
  static constexpr std::string_view ProviderId = "VULDO_IN_PROCESS_NARRATIVE_RUNTIME_V01";

  // Argument-null for a null `service`, an empty `cacheRoot` or no `mapAuthorityResolver`. The cache folder
  // is made when missing. Invalid data "<LABEL>_IDENTITY_MISMATCH" for a document whose digest is not its pin
  // (NARRATIVE_INDEX, DESCRIPTIVE_BLUEPRINT, QUEST_BLUEPRINT, SPEECH_TIMING, checked in that order), the
  // route table's errors (narrative_routes.h), and "NARRATIVE_CONTENT_METADATA_COUNTS_CHANGED" when the
  // blueprints or the routes of a kind do not number what the pins say.
  VuldoInProcessNarrativeRuntimeV01(std::shared_ptr<IVuldoRuntimeContentService> service,
                                    std::string cache_root, const VuldoNarrativeDocumentPathsV01& documents,
                                    VuldoNarrativeMapAuthorityResolverV01 map_authority_resolver,
                                    VuldoNarrativePinsV01 pins);
  VuldoInProcessNarrativeRuntimeV01(const VuldoInProcessNarrativeRuntimeV01&) = delete;
  VuldoInProcessNarrativeRuntimeV01& operator=(const VuldoInProcessNarrativeRuntimeV01&) = delete;

  // Whether the map has descriptive texts; checks the session first.
  bool HasDescriptiveMap(std::string_view map_id) const;
  // Whether the copy has the quest registry (its description had a narrative section).
  bool HasQuestCore() const;
  // Whether the copy has any spoken section (its description's narrative section had speech).
  bool HasSpeech() const;

  // Each normalizes its key (narrative_routes.h) and fails with
  // "NARRATIVE_CONTENT_ROUTE_UNOWNED:<kind>:<key>" when no route has it.
  VuldoNarrativeArtifactProductV01 RequireDescriptiveMap(std::string_view map_id) const;
  VuldoNarrativeArtifactProductV01 RequireSpeechSection(std::string_view section_id) const;
  VuldoNarrativeArtifactProductV01 RequireQuestCore() const;
  VuldoNarrativeArtifactProductV01 RequireQuestRecord(std::string_view logical_key) const;
  // "NARRATIVE_SPEECH_CLIP_UNOWNED:<clip>" when no section has the clip; invalid operation when two have it.
  std::shared_ptr<const VuldoNarrativeSpeechClipProductV01> RequireSpeechClip(
      std::string_view clip_name) const;

  // The text helpers that other readers share: code page 437 text, and DUNGEON.TXT's lines by dungeon name.
  static std::string DecodeCp437(std::span<const std::uint8_t> bytes);
  static std::map<std::string, std::vector<std::string>> ParseDungeonDescriptionLines(
      std::span<const std::uint8_t> bytes);

  IVuldoRuntimeContentService& ContentService() const { return *service_; }
  const VuldoNarrativeRouteTableV01& Routes() const { return routes_; }
  std::int32_t DescriptiveDecodeCount() const { return descriptive_decodes_.load(std::memory_order_acquire); }
  std::int32_t QuestCoreDecodeCount() const { return quest_core_decodes_.load(std::memory_order_acquire); }
  std::int32_t QuestRecordDecodeCount() const {
    return quest_record_decodes_.load(std::memory_order_acquire);
  }
  std::int32_t SpeechSectionDecodeCount() const {
    return speech_section_decodes_.load(std::memory_order_acquire);
  }
  std::int32_t SpeechClipDecodeCount() const { return speech_clip_decodes_.load(std::memory_order_acquire); }

  // The decodes, each over the session and one route; the decoders that the content service runs call them.
  VuldoNarrativeArtifactProductV01 DecodeDescriptive(const IVuldoSourceSession& session,
                                                     const VuldoNarrativeRouteV01& route) const;
  VuldoNarrativeArtifactProductV01 DecodeSpeechSection(const IVuldoSourceSession& session,
                                                       const VuldoNarrativeRouteV01& route) const;
  VuldoNarrativeArtifactProductV01 DecodeQuestCore(const IVuldoSourceSession& session,
                                                   const VuldoNarrativeRouteV01& route) const;
  VuldoNarrativeArtifactProductV01 DecodeQuestRecord(const IVuldoSourceSession& session,
                                                     const VuldoNarrativeRouteV01& route) const;
  VuldoNarrativeSpeechClipProductV01 DecodeSpeechClip(const IVuldoSourceSession& session,
                                                      const VuldoNarrativeRouteV01& route,
                                                      std::string_view clip_name) const;

 private:
  class ArtifactDecoder;
  class SpeechClipDecoder;

  const VuldoNarrativeRouteV01& RequireRoute(std::string_view kind, std::string_view key) const;
  VuldoNarrativeArtifactProductV01 RequireArtifact(std::string_view kind, std::string_view key) const;
  VuldoNarrativeArtifactProductV01 MaterializeJson(const IVuldoSourceSession& session,
                                                   const VuldoNarrativeRouteV01& route,
                                                   const json::Value& payload) const;
  std::vector<std::uint8_t> ReadSessionMember(const IVuldoSourceSession& session, std::string_view member,
                                              std::string_view expected_sha256) const;
  std::vector<std::uint8_t> ReadNestedSourceMember(const IVuldoSourceSession& session,
                                                   std::string_view member,
                                                   std::string_view expected_sha256) const;
  std::string SafeCachePath(std::string_view identity, std::string_view suffix) const;
  void AtomicWrite(const std::string& path, std::span<const std::uint8_t> bytes) const;

  std::shared_ptr<IVuldoRuntimeContentService> service_;
  std::string cache_root_;
  VuldoNarrativeMapAuthorityResolverV01 map_authority_resolver_;
  VuldoNarrativePinsV01 pins_;
  json::Value descriptive_blueprint_;
  json::Value quest_blueprint_;
  json::Value speech_timing_;
  VuldoNarrativeRouteTableV01 routes_;
  mutable std::atomic<std::int32_t> descriptive_decodes_{0};
  mutable std::atomic<std::int32_t> quest_core_decodes_{0};
  mutable std::atomic<std::int32_t> quest_record_decodes_{0};
  mutable std::atomic<std::int32_t> speech_section_decodes_{0};
  mutable std::atomic<std::int32_t> speech_clip_decodes_{0};
};

}  // namespace vuldo

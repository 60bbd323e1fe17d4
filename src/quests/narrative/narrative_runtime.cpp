/*
 * Decodes narrative content from the player's copy on request, proves it against expected hashes
 * and writes it to the on-demand cache. The constructor loads four pinned documents, and every
 * later request works from them. A request finds its route, wraps it in a decoder and passes it to
 * the content service, which calls back into one of the Decode methods. Those read source bytes by
 * hash, assemble the result, compare it with the route's expectations where these cover it, and
 * write it through AtomicWrite. The routes and blueprints are only read after construction, while
 * decode counters are updated atomically.
 */
#include "quests/narrative/narrative_runtime.h"

#include <filesystem>

#include "base/error.h"
#include "base/files/files.h"
#include "base/files/relative_path.h"
#include "base/hash/sha256.h"
#include "base/ids/guid.h"
#include "base/json/reader.h"
#include "base/text/case.h"
#include "base/text/hex.h"
#include "content/runtime/content_roots.h"
#include "quests/narrative/descriptive_texts.h"
#include "quests/narrative/narrative_json.h"
#include "quests/narrative/quest_source_text.h"
#include "quests/narrative/speech_sections.h"
#include "source/archive/source_session.h"
#include "source/cp437.h"

namespace vuldo {
namespace {

namespace njson = VuldoNarrativeJsonV01;
namespace routes = VuldoNarrativeRoutesV01;

// 256 << 20 is 268,435,456 bytes, the limit for each metadata document.
constexpr std::uint64_t DocumentMaxBytes = std::uint64_t{256} << 20;
// 64 << 20 is 67,108,864 bytes, the limit for one file read by ReadNestedSourceMember.
constexpr std::uint64_t NestedMemberMaxBytes = std::uint64_t{64} << 20;
constexpr std::string_view CacheNamespace = "n";

// The actual digest is appended to the label, so the error shows what was found. Letter case in
// the expected digest does not matter here.
void RequireHash(std::span<const std::uint8_t> bytes, std::string_view expected, std::string_view label) {
  const std::string actual = Sha256HexLower(bytes);
  RequireData(EqualsIgnoreCase(actual, expected), "{}:{}", label, actual);
}

// Every document's digest is checked before any of them is read.
void RequirePinned(const std::string& path, std::string_view pin, std::string_view label) {
  // The comparison with the pin is exact, unlike RequireHash, so pins have to be lower-case hex. A
  // missing file gives the same error as a changed one.
  RequireData(IsFile(path) && Sha256FileHexLower(path) == pin, "{}_IDENTITY_MISMATCH", label);
}

json::Value ReadDocument(const std::string& path) {
  return json::Parse(ReadFileText(path, DocumentMaxBytes));
}

// Returns -1 when the member is missing or no array, which keeps that case apart from an empty
// array: with a pinned count of 0, an empty list passes and a missing one fails.
std::int32_t ArraySize(const json::Value& root, std::string_view name) {
  const json::Value* member = root.IsObject() ? root.Find(name) : nullptr;
  return member != nullptr && member->IsArray() ? static_cast<std::int32_t>(member->Items().size()) : -1;
}

template <typename T>
const T& Pinned(const std::optional<T>& value, std::string_view member) {
  // The error names the first pin that is absent. The returned reference points into the profile,
  // and NarrativePins copies the value out.
  RequireOperation(value.has_value(), "NARRATIVE_PROFILE_MISSING:{}", member);
  return *value;
}

}  // namespace

// Collects everything that the runtime is checked against from the release profile. Three values
// may be absent: the template section count becomes 0, and the program and template digests become
// empty text. Any other absent value stops the build with an error that names it.
VuldoNarrativePinsV01 NarrativePins(const ReleaseProfile& profile) {
  const ReleaseProfileNarrative& narrative = profile.Narrative;
  return {
      .IndexSha256 = Pinned(narrative.IndexSha256, "index_sha256"),
      .DescriptiveBlueprintSha256 =
          Pinned(narrative.DescriptiveBlueprintSha256, "descriptive_blueprint_sha256"),
      .QuestBlueprintSha256 = Pinned(narrative.QuestBlueprintSha256, "quest_blueprint_sha256"),
      .SpeechTimingSha256 = Pinned(narrative.SpeechTimingSha256, "speech_timing_sha256"),
      .RouteCount = Pinned(narrative.RouteCount, "route_count"),
      .DescriptiveMapCount = Pinned(narrative.DescriptiveMapCount, "descriptive_map_count"),
      .SpeechSectionCount = Pinned(narrative.SpeechSectionCount, "speech_section_count"),
      .LogicalRecordCount = Pinned(narrative.LogicalRecordCount, "logical_record_count"),
      .TemplateSectionCount = narrative.TemplateSectionCount.value_or(0),
      .DescriptivePackageCount = Pinned(narrative.DescriptivePackageCount, "descriptive_package_count"),
      .InfKey = Pinned(profile.Inf.Key, "inf.key"),
      .SourceProgramSha256 = profile.Executable.UnpackedSha256.value_or(""),
      .TemplateDatSha256 = profile.Compilers.TemplateDatSha256.value_or(""),
  };
}

// The decoder of one JSON artifact route; the content service runs it at most once per key.
class VuldoInProcessNarrativeRuntimeV01::ArtifactDecoder final
    : public IVuldoContentDecoder<VuldoNarrativeArtifactProductV01> {
 public:
  using Decode_ = VuldoNarrativeArtifactProductV01 (VuldoInProcessNarrativeRuntimeV01::*)(
      const IVuldoSourceSession&, const VuldoNarrativeRouteV01&) const;

  // Binds one route to one Decode method of the runtime. Runtime and route are held by reference,
  // so both must be alive whenever Decode runs; the route is an element of the runtime's own
  // table, which stays unchanged after construction. The identity joins provider, label and route
  // hash, so a route with another hash gets another decoder identity.
  ArtifactDecoder(const VuldoInProcessNarrativeRuntimeV01& runtime, const VuldoNarrativeRouteV01& route,
                  std::string_view label, Decode_ decode)
      : runtime_(runtime),
        route_(route),
        identity_(std::string(ProviderId) + ":" + std::string(label) + ":" + route.RouteSha256),
        decode_(decode) {}

  std::string Identity() const override { return identity_; }
  std::shared_ptr<const VuldoNarrativeArtifactProductV01> Decode(const IVuldoSourceSession& session,
                                                                 const VuldoContentKey&) const override {
    // The stored member pointer selects the Decode method, which lets one class serve all four
    // artifact kinds. The content key is not needed because the route was bound at construction.
    return std::make_shared<const VuldoNarrativeArtifactProductV01>((runtime_.*decode_)(session, route_));
  }
  std::int64_t MeasureBytes(const VuldoNarrativeArtifactProductV01& value) const override {
    // Only the JSON text is counted; the path, hashes and names beside it are left out of the
    // size.
    return static_cast<std::int64_t>(value.CanonicalJson.size());
  }

 private:
  const VuldoInProcessNarrativeRuntimeV01& runtime_;
  const VuldoNarrativeRouteV01& route_;
  std::string identity_;
  Decode_ decode_;
};

// Decodes a single clip of a speech section. The clips of a section share its route hash, so the
// clip name is part of the identity; without it, two clips of one section would have the same
// identity. As in ArtifactDecoder, the runtime and route are references that must stay alive
// during Decode.
class VuldoInProcessNarrativeRuntimeV01::SpeechClipDecoder final
    : public IVuldoContentDecoder<VuldoNarrativeSpeechClipProductV01> {
 public:
  SpeechClipDecoder(const VuldoInProcessNarrativeRuntimeV01& runtime, const VuldoNarrativeRouteV01& route,
                    std::string clip_name)
      : runtime_(runtime),
        route_(route),
        clip_name_(std::move(clip_name)),
        identity_(std::string(ProviderId) + ":SPEECH_CLIP:" + route.RouteSha256 + ":" + clip_name_) {}

  std::string Identity() const override { return identity_; }
  std::shared_ptr<const VuldoNarrativeSpeechClipProductV01> Decode(const IVuldoSourceSession& session,
                                                                   const VuldoContentKey&) const override {
    return std::make_shared<const VuldoNarrativeSpeechClipProductV01>(
        runtime_.DecodeSpeechClip(session, route_, clip_name_));
  }
  std::int64_t MeasureBytes(const VuldoNarrativeSpeechClipProductV01& value) const override {
    // Each sample counts as two bytes, so 22,050 samples measure 44,100 bytes.
    return 2 * static_cast<std::int64_t>(value.Samples.size());
  }

 private:
  const VuldoInProcessNarrativeRuntimeV01& runtime_;
  const VuldoNarrativeRouteV01& route_;
  std::string clip_name_;
  std::string identity_;
};

// Builds a runtime that is ready for requests, or throws. Arguments are checked first, then the
// cache folder is made, then all documents are matched with their pins, and only then are they
// parsed and counted. A failure in the later steps can therefore leave the cache folder behind,
// but no runtime.
VuldoInProcessNarrativeRuntimeV01::VuldoInProcessNarrativeRuntimeV01(
    std::shared_ptr<IVuldoRuntimeContentService> service, std::string cache_root,
    const VuldoNarrativeDocumentPathsV01& documents,
    VuldoNarrativeMapAuthorityResolverV01 map_authority_resolver, VuldoNarrativePinsV01 pins)
    : service_(std::move(service)),
      map_authority_resolver_(std::move(map_authority_resolver)),
      pins_(std::move(pins)) {
  if (!service_) Throw(ErrorKind::ArgumentNull, "service", "service");
  if (IsBlank(cache_root)) Throw(ErrorKind::ArgumentNull, "cacheRoot", "cacheRoot");
  if (!map_authority_resolver_)
    Throw(ErrorKind::ArgumentNull, "mapAuthorityResolver", "mapAuthorityResolver");
  // The stored root is the full form, because SafeCachePath and AtomicWrite both pass it on as the
  // base for artifact paths.
  cache_root_ = FullPathText(cache_root);
  CreateFolders(cache_root_);

  RequirePinned(documents.Index, pins_.IndexSha256, "NARRATIVE_INDEX");
  RequirePinned(documents.DescriptiveBlueprint, pins_.DescriptiveBlueprintSha256, "DESCRIPTIVE_BLUEPRINT");
  RequirePinned(documents.QuestBlueprint, pins_.QuestBlueprintSha256, "QUEST_BLUEPRINT");
  RequirePinned(documents.SpeechTiming, pins_.SpeechTimingSha256, "SPEECH_TIMING");
  // The route reader also checks the total number of routes, so the counts below only have to deal
  // with the separate kinds.
  routes_ = routes::ReadRouteTable(ReadDocument(documents.Index), pins_.RouteCount);
  descriptive_blueprint_ = ReadDocument(documents.DescriptiveBlueprint);
  quest_blueprint_ = ReadDocument(documents.QuestBlueprint);
  speech_timing_ = ReadDocument(documents.SpeechTiming);

  // Each pinned count is compared twice, once with a blueprint or timing document and once with
  // the index. With 12 pinned maps, 12 blueprint maps but 11 map routes still fail. Quest core
  // routes are not counted here; HasQuestCore looks for that route by key.
  const bool counts =
      ArraySize(descriptive_blueprint_, "maps") == pins_.DescriptiveMapCount &&
      ArraySize(quest_blueprint_, "logical_routes") == pins_.LogicalRecordCount &&
      ArraySize(speech_timing_, "sections") == pins_.SpeechSectionCount &&
      routes::CountRoutes(routes_, NarrativeKindDescriptiveMap) == pins_.DescriptiveMapCount &&
      routes::CountRoutes(routes_, NarrativeKindSpeechSection) == pins_.SpeechSectionCount &&
      routes::CountRoutes(routes_, NarrativeKindQuestLogical) == pins_.LogicalRecordCount;
  RequireData(counts, "NARRATIVE_CONTENT_METADATA_COUNTS_CHANGED");
}

std::string VuldoInProcessNarrativeRuntimeV01::DecodeCp437(std::span<const std::uint8_t> bytes) {
  // The namespace qualifier is needed: without it the name would resolve to this member function,
  // which would call itself.
  return vuldo::DecodeCp437(bytes);
}

std::map<std::string, std::vector<std::string>>
VuldoInProcessNarrativeRuntimeV01::ParseDungeonDescriptionLines(std::span<const std::uint8_t> bytes) {
  return VuldoQuestSourceTextParserV01::ParseDungeonDescriptionLines(bytes);
}

bool VuldoInProcessNarrativeRuntimeV01::HasDescriptiveMap(std::string_view map_id) const {
  // Although only the table is consulted, the session is checked first, so a stale session raises
  // an error and does not yield an answer.
  service_->SourceSession().VerifyStillValid();
  return routes_.contains(routes::RouteKey(NarrativeKindDescriptiveMap, routes::NormalizeKey(map_id)));
}

bool VuldoInProcessNarrativeRuntimeV01::HasQuestCore() const {
  return routes_.contains(routes::RouteKey(NarrativeKindQuestCore, NarrativeQuestCoreKey));
}

bool VuldoInProcessNarrativeRuntimeV01::HasSpeech() const {
  return routes::CountRoutes(routes_, NarrativeKindSpeechSection) > 0;
}

const VuldoNarrativeRouteV01& VuldoInProcessNarrativeRuntimeV01::RequireRoute(std::string_view kind,
                                                                              std::string_view key) const {
  // The key must already be normalized where it comes from a caller. The reference returned below
  // stays valid as long as the runtime, which is what lets decoders keep it.
  const auto found = routes_.find(routes::RouteKey(kind, key));
  RequireData(found != routes_.end(), "NARRATIVE_CONTENT_ROUTE_UNOWNED:{}:{}", kind, key);
  return found->second;
}

// Common path of the four JSON artifact requests. It normalizes the key, finds the route, picks
// the Decode method that fits the kind, and asks the content service for the product. The decoding
// happens inside that service call, through the decoder's Decode.
VuldoNarrativeArtifactProductV01 VuldoInProcessNarrativeRuntimeV01::RequireArtifact(
    std::string_view kind, std::string_view key) const {
  const std::string normalized = routes::NormalizeKey(key);
  const VuldoNarrativeRouteV01& route = RequireRoute(kind, normalized);
  std::shared_ptr<const ArtifactDecoder> decoder;
  if (kind == NarrativeKindDescriptiveMap) {
    decoder = std::make_shared<ArtifactDecoder>(*this, route, "DESCRIPTIVE",
                                                &VuldoInProcessNarrativeRuntimeV01::DecodeDescriptive);
  } else if (kind == NarrativeKindSpeechSection) {
    decoder = std::make_shared<ArtifactDecoder>(*this, route, "SPEECH_SECTION",
                                                &VuldoInProcessNarrativeRuntimeV01::DecodeSpeechSection);
  } else if (kind == NarrativeKindQuestCore) {
    decoder = std::make_shared<ArtifactDecoder>(*this, route, "QUEST_CORE",
                                                &VuldoInProcessNarrativeRuntimeV01::DecodeQuestCore);
  } else {
    // Every kind not matched above ends up here. Among the callers in this class that is only the
    // logical quest kind, so a new kind needs its own branch before this one.
    decoder = std::make_shared<ArtifactDecoder>(*this, route, "QUEST_RECORD",
                                                &VuldoInProcessNarrativeRuntimeV01::DecodeQuestRecord);
  }
  service_->SourceSession().VerifyStillValid();
  // The content key uses the spelling of the index, not the caller's, so requests that differ only
  // in letter case or outer spaces share one product. The route hash is part of the key as well,
  // which separates products of differing routes.
  const VuldoContentRequest<VuldoNarrativeArtifactProductV01> request(
      VuldoContentKey(VuldoContentKind::Presentation, "NARRATIVE:" + route.Kind + ":" + route.Key,
                      route.RouteSha256),
      decoder);
  // The product is copied out of the shared pointer, so the caller's value does not depend on how
  // long the service keeps its own.
  return *service_->Require(request);
}

VuldoNarrativeArtifactProductV01 VuldoInProcessNarrativeRuntimeV01::RequireDescriptiveMap(
    std::string_view map_id) const {
  return RequireArtifact(NarrativeKindDescriptiveMap, map_id);
}

VuldoNarrativeArtifactProductV01 VuldoInProcessNarrativeRuntimeV01::RequireSpeechSection(
    std::string_view section_id) const {
  return RequireArtifact(NarrativeKindSpeechSection, section_id);
}

VuldoNarrativeArtifactProductV01 VuldoInProcessNarrativeRuntimeV01::RequireQuestCore() const {
  return RequireArtifact(NarrativeKindQuestCore, NarrativeQuestCoreKey);
}

VuldoNarrativeArtifactProductV01 VuldoInProcessNarrativeRuntimeV01::RequireQuestRecord(
    std::string_view logical_key) const {
  return RequireArtifact(NarrativeKindQuestLogical, logical_key);
}

// Clips have no routes of their own, so the owning section is found by searching the clip lists of
// all speech routes.
std::shared_ptr<const VuldoNarrativeSpeechClipProductV01>
VuldoInProcessNarrativeRuntimeV01::RequireSpeechClip(std::string_view clip_name) const {
  const std::string name = ToUpper(routes::NormalizeKey(clip_name));
  const VuldoNarrativeRouteV01* owner = nullptr;
  for (const auto& [key, route] : routes_) {
    if (route.Kind != NarrativeKindSpeechSection) continue;
    for (const VuldoNarrativeSpeechClipRouteV01& clip : route.Clips) {
      if (!EqualsIgnoreCase(clip.ClipName, name)) continue;
      // The search goes on after a match so that a second one is noticed. A name listed in two
      // sections, or twice in one section, is an error, because no rule says which entry should
      // win.
      RequireOperation(owner == nullptr, "NARRATIVE_SPEECH_CLIP_AMBIGUOUS:{}", name);
      owner = &route;
    }
  }
  RequireData(owner != nullptr, "NARRATIVE_SPEECH_CLIP_UNOWNED:{}", name);
  service_->SourceSession().VerifyStillValid();
  // The name is in upper case by now, so different spellings of one clip lead to the same content
  // key.
  const VuldoContentRequest<VuldoNarrativeSpeechClipProductV01> request(
      VuldoContentKey(VuldoContentKind::Presentation, "NARRATIVE:SPEECH_CLIP:" + name, owner->RouteSha256),
      std::make_shared<const SpeechClipDecoder>(*this, *owner, name));
  return service_->Require(request);
}

// Rebuilds the texts of one map: find its blueprint, check it with the map's authority, fill the
// entries from the source, verify count and hash, then wrap and write the document.
VuldoNarrativeArtifactProductV01 VuldoInProcessNarrativeRuntimeV01::DecodeDescriptive(
    const IVuldoSourceSession& session, const VuldoNarrativeRouteV01& route) const {
  session.VerifyStillValid();
  const json::Value* map = nullptr;
  for (const json::Value& candidate : njson::RequireArray(descriptive_blueprint_, "maps")) {
    // A candidate without a string map_id reads as empty text, which cannot match because a
    // route's key is never blank.
    if (EqualsIgnoreCase(njson::OptionalString(candidate, "map_id"), route.Key)) map = &candidate;
  }
  RequireData(map != nullptr, "DESCRIPTIVE_BLUEPRINT_MAP_MISSING:{}", route.Key);
  // The authority check precedes the filling of entries, so a failure there is reported before
  // this method reads any source member. The resolver itself may fail when no map provider is
  // active.
  VuldoDescriptiveTextDecoderV01::ValidateMapAuthority(route.Key, njson::RequireArray(*map, "entries"),
                                                       map_authority_resolver_(route.Key));
  // Source bytes reach the decoder only through this callback, which ties each read to a digest.
  const auto read = [&](std::string_view member, std::string_view sha256) {
    return ReadSessionMember(session, member, sha256);
  };
  json::Value entries = VuldoDescriptiveTextDecoderV01::FillEntries(*map, read, pins_.InfKey);
  RequireData(entries.Items().size() == static_cast<std::size_t>(route.ExpectedCount),
              "DESCRIPTIVE_ENTRY_COUNT_CHANGED:{}", route.Key);
  // The expected hash covers the entries alone. It has to be taken before they are moved into the
  // document, whose wrapper also carries the package count.
  const std::string hash = njson::CanonicalSha256(entries);
  RequireData(EqualsIgnoreCase(hash, route.ExpectedHash), "DESCRIPTIVE_ENTRY_HASH_CHANGED:{}:{}", route.Key,
              hash);
  const json::Value document =
      VuldoDescriptiveTextDecoderV01::MapDocument(std::move(entries), pins_.DescriptivePackageCount);
  // Counts decodes that passed their checks, not requests: a product that the service already
  // holds does not raise it. The count goes up before the artifact is written.
  descriptive_decodes_.fetch_add(1, std::memory_order_acq_rel);
  // Decoding takes time, so the session is checked again; if it has become invalid meanwhile,
  // nothing is written for it.
  session.VerifyStillValid();
  return MaterializeJson(session, route, document);
}

// Builds the registry shard of one speech section from its route and the timing document. Audio is
// not decoded here; that waits for DecodeSpeechClip.
VuldoNarrativeArtifactProductV01 VuldoInProcessNarrativeRuntimeV01::DecodeSpeechSection(
    const IVuldoSourceSession& session, const VuldoNarrativeRouteV01& route) const {
  session.VerifyStillValid();
  json::Value section = VuldoSpeechSectionDecoderV01::SectionObject(
      route, speech_timing_, [&](const VuldoNarrativeSpeechClipRouteV01& clip) {
        // The bytes are dropped on purpose. The call is made for its checks: it throws when the
        // clip's file is missing, changes while being read or has another hash.
        ReadNestedSourceMember(session, clip.SourceMember, clip.SourceSha256);
      });
  RequireData(route.Clips.size() == static_cast<std::size_t>(route.ExpectedCount),
              "SPEECH_SECTION_CLIP_COUNT_CHANGED:{}", route.Key);
  // As with map entries, the hash is taken over the bare section before it is moved into the
  // shard, so the program and template digests added there are not part of it.
  const std::string hash = njson::CanonicalSha256(section);
  RequireData(EqualsIgnoreCase(hash, route.ExpectedHash), "SPEECH_SECTION_HASH_CHANGED:{}:{}", route.Key,
              hash);
  const json::Value document = VuldoSpeechSectionDecoderV01::ShardDocument(
      std::move(section), static_cast<std::int32_t>(route.Clips.size()), pins_.SourceProgramSha256,
      pins_.TemplateDatSha256);
  speech_section_decodes_.fetch_add(1, std::memory_order_acq_rel);
  session.VerifyStillValid();
  return MaterializeJson(session, route, document);
}

// Produces the whole quest registry by copying the core blueprint and filling in the text loaded
// from the source. The result is itself the artifact, without a wrapper, so here the expected hash
// covers the entire document.
VuldoNarrativeArtifactProductV01 VuldoInProcessNarrativeRuntimeV01::DecodeQuestCore(
    const IVuldoSourceSession& session, const VuldoNarrativeRouteV01& route) const {
  session.VerifyStillValid();
  const json::Value& blueprint = njson::RequireMember(quest_blueprint_, "quest_core_blueprint");
  const auto read = [&](std::string_view member, std::string_view sha256) {
    return ReadSessionMember(session, member, sha256);
  };
  const VuldoQuestSourceTextV01 text =
      VuldoQuestSourceTextParserV01::Load(blueprint, read, pins_.TemplateSectionCount);
  // Expansion changes the tree in place. The blueprint is shared with other decodes, so the work
  // is done on a copy.
  json::Value document = blueprint;
  VuldoQuestSourceTextParserV01::ExpandQuestNode(document, text);
  const std::string hash = njson::CanonicalSha256(document);
  RequireData(EqualsIgnoreCase(hash, route.ExpectedHash), "QUEST_CORE_HASH_CHANGED:{}", hash);
  quest_core_decodes_.fetch_add(1, std::memory_order_acq_rel);
  session.VerifyStillValid();
  return MaterializeJson(session, route, document);
}

// Produces one quest record. The logical route supplies a pointer into the core blueprint, the
// node found there is copied and expanded, and the outcome must match hashes from two documents
// before it is wrapped and written.
VuldoNarrativeArtifactProductV01 VuldoInProcessNarrativeRuntimeV01::DecodeQuestRecord(
    const IVuldoSourceSession& session, const VuldoNarrativeRouteV01& route) const {
  session.VerifyStillValid();
  const json::Value* element = nullptr;
  for (const json::Value& candidate : njson::RequireArray(quest_blueprint_, "logical_routes")) {
    // This comparison is exact, so the index and the quest blueprint must spell the key alike,
    // even though the route table ignores letter case.
    if (njson::OptionalString(candidate, "narrative_key") != route.Key) continue;
    RequireData(element == nullptr, "QUEST_LOGICAL_BLUEPRINT_DUPLICATE:{}", route.Key);
    element = &candidate;
  }
  RequireData(element != nullptr, "QUEST_LOGICAL_BLUEPRINT_MISSING:{}", route.Key);
  // The element is known to be an object here: for any other kind OptionalString gives empty text,
  // which never equals a route's key.
  const json::Value* pointer = element->Find("record_pointer");
  RequireData(pointer != nullptr && pointer->IsString(), "NARRATIVE_METADATA_STRING_REQUIRED:record_pointer");
  const json::Value& blueprint = njson::RequireMember(quest_blueprint_, "quest_core_blueprint");
  // The pointer is resolved from the core blueprint, not from the root of the quest document, and
  // before any expansion.
  const json::Value& pointed = VuldoQuestSourceTextParserV01::ResolvePointer(blueprint, pointer->AsString());
  const auto read = [&](std::string_view member, std::string_view sha256) {
    return ReadSessionMember(session, member, sha256);
  };
  // The source text is loaded for the whole core blueprint, even though only one record is
  // expanded with it.
  const VuldoQuestSourceTextV01 text =
      VuldoQuestSourceTextParserV01::Load(blueprint, read, pins_.TemplateSectionCount);
  json::Value record = pointed;
  VuldoQuestSourceTextParserV01::ExpandQuestNode(record, text);
  const std::string hash = njson::CanonicalSha256(record);
  // The quest blueprint's record_sha256 and the index must both agree with the result. A hash that
  // equals record_sha256 but is absent from the route's list is refused, and so is every hash when
  // that list is empty.
  const bool accepted =
      EqualsIgnoreCase(hash, njson::RequireString(*element, "record_sha256")) &&
      std::any_of(route.ExpectedHashes.begin(), route.ExpectedHashes.end(),
                  [&](const std::string& expected) { return EqualsIgnoreCase(expected, hash); });
  RequireData(accepted, "QUEST_LOGICAL_RECORD_HASH_CHANGED:{}:{}", route.Key, hash);
  const json::Value document =
      VuldoQuestSourceTextParserV01::LogicalRecordDocument(route.Key, pointer->AsString(), record);
  quest_record_decodes_.fetch_add(1, std::memory_order_acq_rel);
  session.VerifyStillValid();
  return MaterializeJson(session, route, document);
}

// Decodes one clip to samples and also stores them as a mono 16-bit WAV file in the cache. The
// source file is read and hashed again here, independently of any earlier section decode.
VuldoNarrativeSpeechClipProductV01 VuldoInProcessNarrativeRuntimeV01::DecodeSpeechClip(
    const IVuldoSourceSession& session, const VuldoNarrativeRouteV01& route,
    std::string_view clip_name) const {
  session.VerifyStillValid();
  const auto clip = std::find_if(
      route.Clips.begin(), route.Clips.end(),
      [&](const VuldoNarrativeSpeechClipRouteV01& c) { return EqualsIgnoreCase(c.ClipName, clip_name); });
  RequireOperation(clip != route.Clips.end(), "NARRATIVE_SPEECH_CLIP_UNOWNED:{}", clip_name);
  const std::vector<std::uint8_t> voc =
      ReadNestedSourceMember(session, clip->SourceMember, clip->SourceSha256);
  VuldoDecodedVocV01 decoded = VuldoSpeechSectionDecoderV01::DecodeVoc(voc, clip->ClipName);
  const std::vector<std::uint8_t> wav =
      VuldoSpeechSectionDecoderV01::WriteMonoPcm16Wav(decoded.SampleRate, decoded.Samples);
  // The asset key is needed in the identity because all clips of a section share the route hash;
  // without it they would be written to the same path.
  const std::string path = SafeCachePath("SPEECH_CLIP\n" + route.RouteSha256 + "\n" + clip->AssetKey, ".w");
  AtomicWrite(path, wav);
  // This digest is of the complete WAV file, header included, so it is a different value from
  // AcceptedDecodedSha256, which is carried over from the index.
  std::string materialized = Sha256HexLower(wav);
  speech_clip_decodes_.fetch_add(1, std::memory_order_acq_rel);
  session.VerifyStillValid();
  return {
      .ClipName = clip->ClipName,
      .RouteSha256 = route.RouteSha256,
      .SourceSessionIdentity = session.Identity(),
      .SampleRate = decoded.SampleRate,
      .Samples = std::move(decoded.Samples),
      .WavPath = path,
      .SourceSha256 = clip->SourceSha256,
      .AcceptedDecodedSha256 = clip->DecodedSha256,
      .MaterializedSha256 = std::move(materialized),
  };
}

// Last step of the four JSON decoders: it fixes the text, derives the cache path, writes the file
// and returns a product that holds the same text.
VuldoNarrativeArtifactProductV01 VuldoInProcessNarrativeRuntimeV01::MaterializeJson(
    const IVuldoSourceSession& session, const VuldoNarrativeRouteV01& route,
    const json::Value& payload) const {
  std::string text = njson::Pretty(payload);
  // The path depends on the route's identity, not on the content, so decoding the same route again
  // leads to the same file. Line feeds keep neighbouring fields from running together.
  const std::string identity =
      route.Kind + "\n" + route.Key + "\n" + route.RouteSha256 + "\n" + route.ArtifactRelativePath;
  const std::string path = SafeCachePath(identity, ".j");
  // A view of the text's own storage. It must be used for writing and hashing before the text is
  // moved into the product below.
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  AtomicWrite(path, bytes);
  std::string content_sha256 = Sha256HexLower(bytes);
  return {
      .NarrativeKind = route.Kind,
      .NarrativeKey = route.Key,
      .RouteSha256 = route.RouteSha256,
      .SourceSessionIdentity = session.Identity(),
      .ArtifactPath = path,
      .CanonicalJson = std::move(text),
      .ContentSha256 = std::move(content_sha256),
  };
}

std::vector<std::uint8_t> VuldoInProcessNarrativeRuntimeV01::ReadSessionMember(
    const IVuldoSourceSession& session, std::string_view member, std::string_view expected_sha256) const {
  session.VerifyStillValid();
  const VuldoSourceSlice slice = session.Open(member);
  // The bytes are copied out of the slice, so the result stands on its own and the digest is taken
  // over exactly what is returned.
  std::vector<std::uint8_t> bytes(slice.Memory.begin(), slice.Memory.end());
  RequireHash(bytes, expected_sha256, "NARRATIVE_SOURCE_MEMBER_HASH_CHANGED:" + std::string(member));
  session.VerifyStillValid();
  return bytes;
}

// Reads a file below the session's root directly from disk and accepts it only if its path, type,
// stability and hash all hold. The session is checked at both ends, so bytes are not returned for
// one that became invalid during the read.
std::vector<std::uint8_t> VuldoInProcessNarrativeRuntimeV01::ReadNestedSourceMember(
    const IVuldoSourceSession& session, std::string_view member, std::string_view expected_sha256) const {
  namespace fs = std::filesystem;
  session.VerifyStillValid();
  RequireData(IsPlainRelativePath(member), "NARRATIVE_NESTED_SOURCE_PATH_INVALID:{}", member);

  const fs::path root = FullPath(session.RootPath());
  const fs::path full = FullPath(root / fs::path(std::string(member)));
  // The closing slash makes the prefix test respect folder names: with root "/copy", the path
  // "/copy2/a.voc" would pass a test against "/copy" but fails against "/copy/".
  const std::string root_text = root.string() + "/";
  RequireData(StartsWithIgnoreCase(full.string(), root_text), "NARRATIVE_NESTED_SOURCE_ESCAPES_ROOT:{}",
              member);

  std::error_code error;
  // The status is that of the entry itself, not of a link's target, so a symbolic link in the
  // file's place is reported as missing.
  const fs::file_status status = fs::symlink_status(full, error);
  if (error || !fs::is_regular_file(status))
    Throw(ErrorKind::FileNotFound, "NARRATIVE_NESTED_SOURCE_MISSING", full.string());
  // Size and write time are noted before reading, to be compared with the state afterwards.
  const std::uintmax_t length = fs::file_size(full);
  const fs::file_time_type written = fs::last_write_time(full);
  std::vector<std::uint8_t> bytes = ReadFileBytes(full, NestedMemberMaxBytes);
  // The error code is tested after each call because the next one overwrites it. A file of 5,000
  // bytes that grows to 5,100 during the read is reported as mutated here, before its hash is
  // looked at.
  const bool unchanged = fs::is_regular_file(fs::symlink_status(full, error)) && !error &&
                         fs::file_size(full, error) == length && !error &&
                         fs::last_write_time(full, error) == written && !error && bytes.size() == length;
  RequireData(unchanged, "NARRATIVE_NESTED_SOURCE_MUTATED:{}", member);
  // Reached only with a stable read, so a failure here means that the content differs from what
  // the index expects.
  RequireHash(bytes, expected_sha256, "NARRATIVE_NESTED_SOURCE_HASH_CHANGED:" + std::string(member));
  session.VerifyStillValid();
  return bytes;
}

std::string VuldoInProcessNarrativeRuntimeV01::SafeCachePath(std::string_view identity,
                                                             std::string_view suffix) const {
  // The file name is derived from the identity text, so equal identities must be built from the
  // same fields in the same order to find the same artifact.
  return VuldoRuntimeContentRootV01::ResolveAddressedArtifact(cache_root_, CacheNamespace, identity, suffix);
}

// Puts bytes at a cache path so that the target is replaced by a finished file and never filled
// piece by piece. The content goes to a partial file first and takes the target's name by a
// rename.
void VuldoInProcessNarrativeRuntimeV01::AtomicWrite(const std::string& path,
                                                    std::span<const std::uint8_t> bytes) const {
  const std::filesystem::path target(path);
  RequireData(target.has_parent_path(), "NARRATIVE_CACHE_PARENT_MISSING");
  // The parent is checked against the cache root before anything is read or written at the path.
  VuldoRuntimeContentRootV01::RequireAddressedArtifactParent(cache_root_, path);
  // A file that already holds these bytes is left alone, so repeated decodes do not rewrite it.
  // One with other content is replaced.
  if (IsFile(target) && Sha256FileHexLower(target) == Sha256HexLower(bytes)) return;
  // The random part gives each writer its own partial file. It lies beside the target, so the
  // rename stays within one folder.
  const std::string partial = path + ".partial-" + RandomIdSource().NewId().ToHex();
  try {
    CreateFileExclusive(partial, bytes);
    RenameReplacing(partial, target);
  } catch (...) {
    // A failed create or rename must not leave its partial file in the cache; the first error is
    // then passed on to the caller.
    RemoveFile(partial);
    throw;
  }
  RemoveFile(partial);
}

}  // namespace vuldo

/*
 * Builds a per-session index of settlement exteriors and interiors, and turns the package of one
 * interior into that of another made from the same MIF. GetOrBuild runs Build once for a session
 * and shares the result; the constructor then maps ids to pointers into the catalogs the index
 * owns, so those catalogs must stay unchanged. For packages, Describe pairs a template instance
 * with a target, and Materialize swaps the identities in the JSON text, promotes a palace ruler to
 * an NPC and checks the outcome. Nothing is returned from Materialize unless the rewritten package
 * still reads back to the same canonical text.
 */
#include "maps/settlements/interior_packages.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <mutex>
#include <set>
#include <vector>

#include <fmt/core.h>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/text/case.h"
#include "base/text/ordinal.h"
#include "base/text/strings.h"
#include "maps/model/canonical_json.h"
#include "maps/model/encounter_environment.h"
#include "maps/providers/source_catalog_builder.h"
#include "maps/settlements/interior_compiler.h"
#include "maps/settlements/location_catalog.h"
#include "maps/settlements/location_compiler.h"
#include "maps/state/destinations.h"
#include "source/archive/source_session.h"
#include "source/world/city_data_decoder.h"

namespace vuldo {

// Starts from a copy of the template's record and overwrites what belongs to the instance: ids,
// family, encounter profile, transitions and start anchor. Fields not assigned here keep the
// template's values.
VuldoWorldMapSourceRecordV01 VuldoSettlementSourceIndexV01::BuildInteriorDescriptor(
    const VuldoWorldMapSourceRecordV01& template_record, const VuldoSettlementInteriorInstanceV01& instance,
    std::span<const VuldoFixedMapLevelTransitionRuntimeMarkerV01> stair_markers) {
  // The record and the instance must name the same source before they are mixed. Ids and hashes
  // are compared exactly, the MIF name without regard to case.
  RequireData(template_record.SourceRecordId == instance.SourceRecordId &&
                  EqualsIgnoreCase(template_record.MifName, instance.SourceMifName) &&
                  template_record.MifSha256 == instance.SourceMifSha256,
              "SETTLEMENT_INTERIOR_SOURCE_IDENTITY_MISMATCH");
  namespace Interiors = VuldoSettlementInteriorInstanceCompilerV01;
  auto record = template_record;
  // Interiors that share a template would otherwise share a record id; the map id at the end tells
  // them apart.
  record.SourceRecordId = template_record.SourceRecordId + ":INSTANCE:" + instance.InteriorMapId;
  record.MapId = instance.InteriorMapId;
  record.LocationId = instance.InteriorLocationId;
  record.DisplayName = instance.InteriorFamily + " \u2014 " + instance.ParentLocationId;
  record.MapFamily = Interiors::IsPalaceFamily(instance.InteriorFamily) ? "LOCATION_OWNED_PALACE_INTERIOR"
                                                                        : "LOCATION_OWNED_SERVICE_INTERIOR";
  record.EncounterEnvironmentProfile = VuldoNormalizedEncounterEnvironmentProfilesV01::InteriorMode4(
      Interiors::ResolveEncounterInteriorSubtype(instance.InteriorFamily), false, false);
  record.SourceKind = "FIXED_MAP";
  record.SourceDisposition = "SOURCE_ACTIVE_REQUIRED";
  record.PackageVersion = "V02_LOCATION_OWNED_SETTLEMENT_INTERIOR";
  record.LocationBindingDisposition = "SOURCE_LOCATION_OWNED_INTERIOR_INSTANCE";

  const auto& back = instance.ReturnBinding;
  // Built from the return binding, so the exit cell and destination are the ones the interior
  // compiler resolved.
  VuldoNormalizedTransitionRule exit;
  exit.SourceAssetId = back.SourceAssetId;
  exit.Kind = "INTERIOR_EXIT";
  exit.DestinationId = back.DestinationId;
  exit.Authority = back.Authority;
  exit.LevelIndex = back.LevelIndex;
  exit.X = back.X;
  exit.Y = back.Y;
  exit.ActivationPolicy = "CONTACT_INTERACT";
  // Assigned and not appended, so rules and kinds copied from the template are dropped and the
  // exit comes first.
  record.TransitionRules = {exit};
  record.RequiredTransitionKinds = {"INTERIOR_EXIT"};
  bool stairs = false;
  for (const auto& marker : stair_markers) {
    // Markers with another disposition are left out without an error and do not affect the
    // certification.
    if (marker.Disposition != VuldoFixedMapLevelTransitionCompilerV01::ValidDisposition) continue;
    VuldoNormalizedTransitionRule rule = VuldoFixedMapLevelTransitionCompilerV01::LevelChangeRule(marker);
    // Kinds are listed once while rules are not: two valid stairs of one kind add two rules but a
    // single required kind.
    if (std::ranges::find(record.RequiredTransitionKinds, rule.Kind) == record.RequiredTransitionKinds.end())
      record.RequiredTransitionKinds.push_back(rule.Kind);
    record.TransitionRules.push_back(std::move(rule));
    stairs = true;
  }
  record.RequirePlayerStart = true;
  // The certification text depends on whether at least one stair rule was added, not on whether
  // markers were passed in.
  record.TransitionCertification = stairs ? "PASS_SOURCE_RETURN_AND_EXECUTABLE_BACKED_INTERFLOOR_TRANSITIONS"
                                          : "PASS_SOURCE_RETURN_SURFACE_AND_RUNTIME_PARENT_ENTRY_POSITION";
  // Must be the same id that the instance gives as its arrival anchor, since Materialize later
  // looks for that anchor in the package.
  record.PlayerStartAnchorId = instance.EntryArrivalAnchorId;
  record.AllowImplicitSingleLevelAsConcreteLocation = false;
  record.PreservePlayerStartSubcell = true;
  return record;
}

// Wraps one descriptor in a catalog of its own. The three counts are set by hand to match the
// single record, and the catalog is validated before it is handed out.
VuldoWorldMapSourceCatalogV01 VuldoSettlementSourceIndexV01::BuildSingleRecordCatalog(
    std::string_view global_qda_sha256, const VuldoWorldMapSourceRecordV01& descriptor) {
  VuldoWorldMapSourceCatalogV01 catalog;
  catalog.Schema = VuldoWorldMapSourceCatalogBuilderV01::SchemaId;
  catalog.Result = "PASS";
  catalog.CatalogBuilderId = VuldoSettlementInteriorInstanceCompilerV01::ProductionCatalogBuilderId;
  catalog.GlobalQdaSha256 = global_qda_sha256;
  catalog.SourceRecordCount = 1;
  catalog.FixedMapCount = 1;
  catalog.FamilyCount = 1;
  catalog.Records = {descriptor};
  catalog.Validate();
  return catalog;
}

VuldoNormalizedMapImportRequestV02 VuldoSettlementSourceIndexV01::BuildImportRequest(
    const VuldoWorldMapSourceCatalogV01& catalog, const VuldoWorldMapSourceRecordV01& descriptor,
    const std::filesystem::path& source_root, const VuldoSettlementLocationPlanV01* plan) {
  // The catalog's request already carries every field of the descriptor; an exterior adds its distant land.
  auto request = VuldoWorldMapSourceCatalogBuilderV01::ToImportRequest(catalog, descriptor, source_root);
  // A null plan leaves the request as the catalog builder made it.
  if (plan != nullptr) request.DistantLandProfile = plan->DistantLand;
  return request;
}

namespace {

// Shared by the whole process and atomic, because builds for different sessions can run at the
// same time.
std::atomic<std::int32_t> completed_world_builds{0};

// Keeps the address of the value, so what is indexed must not move afterwards. A repeated key is
// an error: emplace would otherwise keep the first entry and hide the second.
template <class Map, class Value>
void Index(Map& map, const std::string& key, const Value* value) {
  RequireData(map.emplace(key, value).second, "SETTLEMENT_SOURCE_INDEX_DUPLICATE_KEY:{}", key);
}

}  // namespace

// Compiles in order of dependence: source catalog, city data, settlements, then exteriors and
// interiors, which both need the settlements. Checks run before the index is created, so a failure
// leaves no partial index.
std::shared_ptr<const VuldoSettlementSourceIndexV01> VuldoSettlementSourceIndexV01::Build(
    const IVuldoSourceSession& source, const ReleaseProfile& profile) {
  RequireData(source.Validation().IsValid(), "SETTLEMENT_SOURCE_SESSION_NOT_VALIDATED");
  source.VerifyStillValid();
  const auto started = std::chrono::steady_clock::now();
  auto source_catalog = VuldoWorldMapSourceCatalogBuilderV01::Build(std::filesystem::path(source.RootPath()));
  source_catalog.Validate();
  // The catalog is read from the root folder and not through the session object, so this confirms
  // that both refer to the same archive.
  RequireData(EqualsIgnoreCase(source_catalog.GlobalQdaSha256, source.GlobalQdaSha256()),
              "SETTLEMENT_SOURCE_INDEX_GLOBAL_QDA_IDENTITY_MISMATCH");
  const auto city_data = VuldoSourceSessionMapReadV01::OpenBlob(source, "CITYDATA.65");
  const auto registry = VuldoCityData65DecoderV01::Decode(city_data.View(), Sha256HexLower(city_data.View()));
  VuldoCityData65DecoderV01::Validate(registry);
  const std::filesystem::path root(source.RootPath());
  auto settlements =
      VuldoSettlementLocationCompilerV01::BuildCatalog(root, registry, source_catalog, profile);
  auto exteriors = VuldoSettlementLocationCompilerV01::BuildProductionMapCatalog(settlements, source_catalog);
  auto interiors =
      VuldoSettlementInteriorInstanceCompilerV01::BuildCatalog(root, settlements, source_catalog, profile);
  // The catalogs above are read from the folder over some time; this second check catches a source
  // that changed meanwhile.
  source.VerifyStillValid();
  // The optional interior count is tested before it is dereferenced, and the short circuit of &&
  // relies on that order. A profile without the count therefore fails with this error.
  RequireData(settlements.ActivePlanCount == VuldoSettlementLocationCompilerV01::SettlementCount &&
                  exteriors.Records.size() ==
                      static_cast<std::size_t>(VuldoSettlementLocationCompilerV01::SettlementCount) &&
                  profile.World.Interiors.has_value() &&
                  interiors.InteriorInstances.size() == static_cast<std::size_t>(*profile.World.Interiors),
              "SETTLEMENT_SOURCE_INDEX_DENOMINATOR_MISMATCH");
  VuldoSettlementSourceIndexMetricsV01 metrics;
  // Ordinals start at 1. The increment comes after the checks above, so a build that fails in one
  // of them takes no number.
  metrics.BuildOrdinal = ++completed_world_builds;
  metrics.BuildElapsedMilliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
          .count();
  // The counts are read here because the catalogs are moved from in the return statement.
  metrics.ExteriorCount = settlements.ActivePlanCount;
  metrics.InteriorCount = static_cast<std::int32_t>(interiors.InteriorInstances.size());
  // MeasureWorldTotals sets TemplatesInUse on every call, so the optional holds a value here.
  metrics.SourceTemplateCount =
      *VuldoSettlementInteriorInstanceCompilerV01::MeasureWorldTotals(interiors).TemplatesInUse;
  return std::make_shared<const VuldoSettlementSourceIndexV01>(
      source.Identity(), ToLower(source.GlobalQdaSha256()), std::move(source_catalog), std::move(exteriors),
      std::move(settlements), std::move(interiors), metrics);
}

namespace {

// The sessions' indexes, each a build that the first request runs and the others wait for.
class SessionIndexes {
 public:
  using IndexPtr = std::shared_ptr<const VuldoSettlementSourceIndexV01>;

  // The session's build, and whether this caller must run it.
  std::pair<std::shared_future<IndexPtr>, std::shared_ptr<std::promise<IndexPtr>>> Claim(
      const std::shared_ptr<const IVuldoSourceSession>& source) {
    // Guards just the table. The build itself runs after the lock is released, so a long build for
    // one session does not hold up requests for another.
    const std::lock_guard lock(sync_);
    // Drops entries whose session is gone, and with them this table's hold on their indexes.
    // Callers that still have an index keep it alive.
    std::erase_if(entries_, [](const Entry& entry) { return entry.Session.expired(); });
    for (const Entry& entry : entries_)
      if (entry.Session.lock() == source) return {entry.Index, nullptr};
    auto promise = std::make_shared<std::promise<IndexPtr>>();
    // The entry goes in before the build starts, so a second request arriving meanwhile finds the
    // future and waits on it.
    entries_.push_back({source, promise->get_future().share()});
    // The future is copied from the entry while the lock is still held. A caller that receives a
    // promise must fulfil it, since others may be waiting.
    return {entries_.back().Index, std::move(promise)};
  }

 private:
  struct Entry {
    // Weak, so the table does not keep a session alive.
    std::weak_ptr<const IVuldoSourceSession> Session;
    // Shared, so that any number of callers can wait on it and read the same result.
    std::shared_future<IndexPtr> Index;
  };
  // Guards entries_, which Claim both reads and changes.
  std::mutex sync_;
  std::vector<Entry> entries_;
};

SessionIndexes& Indexes() {
  // Created on first use; the language makes that initialisation happen once even when threads
  // race for it.
  static SessionIndexes indexes;
  return indexes;
}

}  // namespace

// Returns the session's index, building it if this is the first request. The profile takes effect
// just for the call that runs the build; later calls for the same session get the existing index
// whatever profile they pass.
std::shared_ptr<const VuldoSettlementSourceIndexV01> VuldoSettlementSourceIndexV01::GetOrBuild(
    const std::shared_ptr<const IVuldoSourceSession>& source, const ReleaseProfile& profile) {
  if (source == nullptr) Throw(ErrorKind::ArgumentNull, "ARGUMENT_NULL", "source");
  RequireData(source->Validation().IsValid(), "SETTLEMENT_SOURCE_SESSION_NOT_VALIDATED");
  auto [index, build] = Indexes().Claim(source);
  if (build != nullptr) {
    try {
      // Runs in the calling thread, so the first caller pays for the whole build.
      build->set_value(Build(*source, profile));
    } catch (...) {
      // Passes the failure to those waiting as well. The entry stays in the table, so later
      // requests for the same live session rethrow this exception and do not build again.
      build->set_exception(std::current_exception());
    }
  }
  // Blocks until the build has ended, then returns the shared index or rethrows the stored
  // exception. The builder itself comes through here too, so it sees its own failure in the same
  // way.
  return index.get();
}

// Counts for the whole process, over all sessions.
std::int32_t VuldoSettlementSourceIndexV01::CompletedBuildCount() { return completed_world_builds.load(); }

// The catalogs are moved into members first and the maps are filled from those members, because
// the parameters are empty shells by then. Taking addresses from the parameters would index
// moved-from data.
VuldoSettlementSourceIndexV01::VuldoSettlementSourceIndexV01(
    std::string identity, std::string global_qda_sha256, VuldoWorldMapSourceCatalogV01 source_catalog,
    VuldoWorldMapSourceCatalogV01 exterior_catalog, VuldoSettlementLocationCatalogV01 settlement_catalog,
    VuldoSettlementInteriorInstanceCatalogV01 interior_catalog, VuldoSettlementSourceIndexMetricsV01 metrics)
    : source_session_identity_(std::move(identity)),
      global_qda_sha256_(std::move(global_qda_sha256)),
      source_catalog_(std::move(source_catalog)),
      exterior_catalog_(std::move(exterior_catalog)),
      settlement_catalog_(std::move(settlement_catalog)),
      interior_catalog_(std::move(interior_catalog)),
      metrics_(metrics) {
  for (const auto& plan : settlement_catalog_.Plans) Index(exterior_plans_, plan.MapId, &plan);
  for (const auto& record : exterior_catalog_.Records) Index(exterior_descriptors_, record.MapId, &record);
  for (const auto& instance : interior_catalog_.InteriorInstances) {
    Index(interior_instances_, instance.InteriorMapId, &instance);
    // Interiors made from one MIF share one template entry: the instance with the smallest map id.
    // If an instance ending in 2 comes first and one ending in 1 follows, the second replaces it,
    // so the choice does not depend on catalog order.
    auto [slot, added] = templates_by_mif_.emplace(instance.SourceMifName, &instance);
    if (!added && instance.InteriorMapId < slot->second->InteriorMapId) slot->second = &instance;
  }
  for (const auto& record : source_catalog_.Records)
    Index(source_records_by_id_, record.SourceRecordId, &record);
}

// Returns null for an id that is no settlement exterior. The pointer belongs to the index and is
// valid while the index lives.
const VuldoSettlementLocationPlanV01* VuldoSettlementSourceIndexV01::TryGetExterior(
    std::string_view map_id) const {
  const auto found = exterior_plans_.find(map_id);
  return found == exterior_plans_.end() ? nullptr : found->second;
}

// As for exteriors, null means the id is not a settlement interior.
const VuldoSettlementInteriorInstanceV01* VuldoSettlementSourceIndexV01::TryGetInterior(
    std::string_view map_id) const {
  const auto found = interior_instances_.find(map_id);
  return found == interior_instances_.end() ? nullptr : found->second;
}

// For callers that already expect an exterior: an unknown id is an operation error here, where
// TryGetExterior gives null.
const VuldoSettlementLocationPlanV01& VuldoSettlementSourceIndexV01::RequireExterior(
    std::string_view map_id) const {
  const auto* plan = TryGetExterior(map_id);
  RequireOperation(plan != nullptr, "SETTLEMENT_EXTERIOR_MAP_ID_NOT_OWNED:{}", map_id);
  return *plan;
}

// Gives the source record of the exterior, where RequireExterior gives its plan; both are keyed by
// the same kind of map id but kept in separate maps with separate errors.
const VuldoWorldMapSourceRecordV01& VuldoSettlementSourceIndexV01::RequireExteriorDescriptor(
    std::string_view map_id) const {
  const auto found = exterior_descriptors_.find(map_id);
  RequireOperation(found != exterior_descriptors_.end(), "SETTLEMENT_EXTERIOR_DESCRIPTOR_NOT_OWNED:{}",
                   map_id);
  return *found->second;
}

const VuldoSettlementInteriorInstanceV01& VuldoSettlementSourceIndexV01::RequireInterior(
    std::string_view map_id) const {
  const auto* instance = TryGetInterior(map_id);
  RequireOperation(instance != nullptr, "SETTLEMENT_INTERIOR_MAP_ID_NOT_OWNED:{}", map_id);
  return *instance;
}

// Returns the instance that stands for the given one's MIF, which may be the given instance itself
// when it has the smallest map id.
const VuldoSettlementInteriorInstanceV01& VuldoSettlementSourceIndexV01::RequireTemplate(
    const VuldoSettlementInteriorInstanceV01& instance) const {
  const auto found = templates_by_mif_.find(instance.SourceMifName);
  RequireData(found != templates_by_mif_.end(), "SETTLEMENT_INTERIOR_TEMPLATE_NOT_INDEXED:{}",
              instance.SourceMifName);
  return *found->second;
}

// Finds records of the source catalog by their own id. Descriptor ids made by
// BuildInteriorDescriptor, with their instance suffix, are not entered here.
const VuldoWorldMapSourceRecordV01& VuldoSettlementSourceIndexV01::RequireSourceRecord(
    std::string_view source_record_id) const {
  const auto found = source_records_by_id_.find(source_record_id);
  RequireData(found != source_records_by_id_.end(), "SETTLEMENT_SOURCE_RECORD_NOT_INDEXED:{}",
              source_record_id);
  return *found->second;
}

namespace VuldoSettlementInteriorPackageMaterializerV01 {
namespace {

// Decides by the file name's stem in upper case, so "palace2.mif" becomes "PALACE2" and matches.
// The variant number after the prefix is ignored.
bool IsPalaceSource(std::string_view mif_name) {
  const auto stem = ToUpper(std::filesystem::path(std::string(mif_name)).stem().string());
  return stem.starts_with("PALACE") || stem.starts_with("TOWNPAL") || stem.starts_with("VILPAL");
}

// Recognises a ruler stored as a quest anchor by its source record prefix. An anchor with an
// entity index is excluded even if its source record matches.
bool IsLegacyRuler(const VuldoNormalizedAnchor& anchor) {
  return !anchor.OriginalEntityIndex.has_value() &&
         (StartsWithIgnoreCase(anchor.SourceRecordId, "KING.IMG#flat:0") ||
          StartsWithIgnoreCase(anchor.SourceRecordId, "QUEEN.IMG#flat:1"));
}

// Ordinal order, the same that SortedIds uses, so the anchors in a package and the ids in its
// manifest line up.
void SortById(std::vector<VuldoNormalizedAnchor>& anchors) {
  std::ranges::sort(anchors,
                    [](const auto& a, const auto& b) { return CompareOrdinal(a.AnchorId, b.AnchorId) < 0; });
}

std::vector<std::string> SortedIds(const std::vector<VuldoNormalizedAnchor>& anchors) {
  std::vector<std::string> ids;
  for (const auto& anchor : anchors) ids.push_back(anchor.AnchorId);
  std::ranges::sort(ids, OrdinalLess{});
  return ids;
}

}  // namespace

// Collects what Materialize needs to turn the template's package into the target's. It makes sure
// that the two instances differ in identity alone.
VuldoSettlementInteriorPackageMaterializationDescriptorV01 Describe(
    const VuldoSettlementInteriorInstanceV01& template_instance,
    const VuldoSettlementInteriorInstanceV01& target, std::string_view source_primary_record_id) {
  const auto& a = template_instance.ReturnBinding;
  const auto& b = target.ReturnBinding;
  // Materialize replaces ids in text and moves nothing, so the starting level, exit cell, exit
  // asset and source must already be equal. An exit at another cell would stay where the template
  // has it.
  const bool compatible = EqualsIgnoreCase(template_instance.SourceMifName, target.SourceMifName) &&
                          template_instance.SourceMifSha256 == target.SourceMifSha256 &&
                          template_instance.StartingLevelIndex == target.StartingLevelIndex &&
                          a.LevelIndex == b.LevelIndex && a.X == b.X && a.Y == b.Y &&
                          EqualsIgnoreCase(a.SourceAssetId, b.SourceAssetId) &&
                          a.ActivationMode == "CONTACT_INTERACT" && b.ActivationMode == "CONTACT_INTERACT";
  RequireData(compatible, "SETTLEMENT_INTERIOR_TEMPLATE_INSTANCE_INCOMPATIBLE");
  VuldoSettlementInteriorPackageMaterializationDescriptorV01 descriptor;
  descriptor.TemplateMapId = template_instance.InteriorMapId;
  descriptor.TemplateLocationId = template_instance.InteriorLocationId;
  descriptor.TemplateParentMapId = template_instance.ParentMapId;
  descriptor.TemplateParentLocationId = template_instance.ParentLocationId;
  descriptor.TargetMapId = target.InteriorMapId;
  descriptor.TargetLocationId = target.InteriorLocationId;
  descriptor.TargetParentMapId = target.ParentMapId;
  descriptor.TargetParentLocationId = target.ParentLocationId;
  descriptor.SourceMifName = target.SourceMifName;
  descriptor.SourceMifSha256 = target.SourceMifSha256;
  // Taken from the caller, as the instances carry no id in this form; Materialize checks that it
  // fits the MIF name.
  descriptor.SourcePrimaryRecordId = source_primary_record_id;
  descriptor.StartingLevelIndex = target.StartingLevelIndex;
  descriptor.TargetEntryArrivalAnchorId = target.EntryArrivalAnchorId;
  descriptor.TargetReturnTransitionId = b.TransitionId;
  descriptor.TargetReturnDestinationId = b.DestinationId;
  return descriptor;
}

namespace {

// Moves the ruler of a palace from the quest anchors to the NPC anchors and brings the manifest
// into line. Packages of other interiors pass through unchanged.
std::pair<VuldoNormalizedMapPackage, VuldoMapPackageManifestV01> PromoteRuler(
    VuldoNormalizedMapPackage package, VuldoMapPackageManifestV01 manifest,
    const VuldoSettlementInteriorPackageMaterializationDescriptorV01& descriptor) {
  if (!IsPalaceSource(descriptor.SourceMifName)) return {std::move(package), std::move(manifest)};
  const auto rulers =
      std::ranges::count_if(package.NpcAnchors, [](const auto& a) { return a.Role == PalaceRulerRole; });
  const auto legacy = std::ranges::count_if(package.QuestAnchors, IsLegacyRuler);
  // Already promoted, so a second pass changes nothing.
  if (rulers == 1 && legacy == 0) return {std::move(package), std::move(manifest)};
  // What remains is accepted in one form, with no NPC ruler and one legacy anchor. For instance,
  // one of each would give the palace two rulers after promotion.
  RequireData(rulers == 0 && legacy == 1, "PALACE_RULER_ANCHOR_CARDINALITY_INVALID:{}:npc={}:legacy={}",
              descriptor.TargetMapId, rulers, legacy);

  const auto found = std::ranges::find_if(package.QuestAnchors, IsLegacyRuler);
  // Copied before the erase, which invalidates the iterator.
  auto ruler = *found;
  package.QuestAnchors.erase(found);
  // The id names the kind of anchor, so it changes with the move: an id ending in
  // ":anchor:decor_or_runtime:3" then ends in ":anchor:npc:3".
  ruler.AnchorId = ReplaceAll(ruler.AnchorId, ":anchor:decor_or_runtime:", ":anchor:npc:");
  ruler.Role = PalaceRulerRole;
  ruler.Family = "NPC_CITIZENNPC";
  ruler.EntityTemplateId = "VULDO-ENTITY-PALACE-RULER-NPC-V01";
  ruler.ImportDisposition = "GENERATED_EXACT";
  // The fixture and display settings describe a piece of decor and are cleared, as the anchor is
  // now an NPC.
  ruler.FixtureEligible = false;
  ruler.FixtureFamilyId.reset();
  ruler.AttachmentMode.reset();
  ruler.BillboardMode.reset();
  ruler.CollisionMode.reset();
  // Appended, so the authority recorded for the original anchor stays readable.
  ruler.Authority +=
      "; source palace interior flat zero plus destination ruler seed/gender; original ruler has no "
      "INF *ITEM entity index";
  package.NpcAnchors.push_back(std::move(ruler));
  // The ruler was added at the end under a new id, so the NPC list has to be put back in order
  // before the manifest copies its ids.
  SortById(package.NpcAnchors);
  SortById(package.QuestAnchors);

  // Monsters and NPCs count together: 4 monsters and no other NPC give 5 once the ruler is added.
  // The quest count drops by one in turn.
  manifest.StructuralCounts["population_anchors"] =
      static_cast<std::int32_t>(package.MonsterSpawnAnchors.size() + package.NpcAnchors.size());
  manifest.StructuralCounts["quest_anchors"] = static_cast<std::int32_t>(package.QuestAnchors.size());
  // A set, because several anchors can come from one source record and the manifest lists each
  // reference once, in ordinal order.
  std::set<std::string, OrdinalLess> references;
  for (const auto& anchor : package.MonsterSpawnAnchors) references.insert(anchor.SourceRecordId);
  for (const auto& anchor : package.NpcAnchors) references.insert(anchor.SourceRecordId);
  manifest.PopulationReferences = {references.begin(), references.end()};
  manifest.QuestAnchors = SortedIds(package.QuestAnchors);
  manifest.NpcRoleAnchors = SortedIds(package.NpcAnchors);
  return {std::move(package), std::move(manifest)};
}

// Used on both the package and the manifest, which must each name one primary map with the
// expected id and hash.
bool HasExactPrimary(const std::vector<VuldoNormalizedSourceRecord>& records,
                     const VuldoSettlementInteriorPackageMaterializationDescriptorV01& descriptor) {
  const VuldoNormalizedSourceRecord* primary = nullptr;
  int count = 0;
  for (const auto& record : records) {
    if (record.Role != "PRIMARY_MAP") continue;
    primary = &record;
    ++count;
  }
  // The count is tested first, which keeps a null primary from being dereferenced when there is no
  // such record.
  return count == 1 && EqualsIgnoreCase(primary->SourceId, descriptor.SourcePrimaryRecordId) &&
         primary->Sha256 == descriptor.SourceMifSha256;
}

// Checks form alone: required texts are not blank, the hash has 64 characters, and the ids fit
// together. Whether they match the template is checked later against the package.
bool ValidDescriptor(const VuldoSettlementInteriorPackageMaterializationDescriptorV01& d) {
  for (const auto* text : {&d.TemplateMapId, &d.TemplateLocationId, &d.TemplateParentMapId,
                           &d.TemplateParentLocationId, &d.TargetMapId, &d.TargetLocationId,
                           &d.TargetParentMapId, &d.TargetParentLocationId, &d.SourceMifName})
    if (IsBlank(*text)) return false;
  const auto& primary = d.SourcePrimaryRecordId;
  // The primary record may name the MIF inside GLOBAL.QDA or as a file of its own; no other form
  // is accepted. The arrival anchor and return transition must start with the target map id and a
  // colon, so a descriptor cannot pair a target with another map's ids.
  return d.Schema == VuldoSettlementInteriorPackageMaterializationSchema && d.SourceMifSha256.size() == 64 &&
         (EqualsIgnoreCase(primary, "VULDO_ORIGINAL/GLOBAL.QDA#" + d.SourceMifName) ||
          EqualsIgnoreCase(primary, "VULDO_ORIGINAL/" + d.SourceMifName)) &&
         d.StartingLevelIndex >= 0 && d.TargetEntryArrivalAnchorId.starts_with(d.TargetMapId + ":") &&
         d.TargetReturnTransitionId.starts_with(d.TargetMapId + ":");
}

// Every template id in the text replaced by the target's, the longest first.
std::string ReplaceIdentities(std::string text,
                              const std::vector<std::pair<std::string, std::string>>& pairs) {
  // Each replacement works on the result of the one before, so the order of the pairs matters.
  for (const auto& [from, to] : pairs) text = ReplaceAll(text, from, to);
  return text;
}

std::string Hex4(std::string_view text, std::size_t index) {
  // Code units of UTF-16; the texts are ASCII apart from escapes, which the canonical writer makes ASCII too.
  if (index >= text.size()) return "EOF";
  // The cast keeps a byte above 0x7F from being widened as a negative number. The letter A gives
  // "0041".
  return fmt::format("{:04X}", static_cast<unsigned char>(text[index]));
}

// Describes the first difference between two texts for an error message, with lengths and hashes
// in place of the full content.
std::string Mismatch(std::string_view label, std::string_view input, std::string_view canonical) {
  const auto shorter = std::min(input.size(), canonical.size());
  // Stops at the first differing byte: "abc" and "abd" give 2. If one text is the start of the
  // other, the index is the shorter length and the code on that side reads EOF.
  std::size_t index = 0;
  while (index < shorter && input[index] == canonical[index]) ++index;
  return fmt::format(
      "{0}_INPUT_LENGTH={1};{0}_CANONICAL_LENGTH={2};{0}_FIRST_DIFFERENCE={3};{0}_INPUT_CODE={4};"
      "{0}_CANONICAL_CODE={5};{0}_INPUT_SHA256={6};{0}_CANONICAL_SHA256={7}",
      label, input.size(), canonical.size(), index, Hex4(input, index), Hex4(canonical, index),
      Sha256HexLower(input), Sha256HexLower(canonical));
}

}  // namespace

std::pair<VuldoNormalizedMapPackage, VuldoMapPackageManifestV01> PromotePalaceRulerForDirectRuntime(
    VuldoNormalizedMapPackage package, VuldoMapPackageManifestV01 manifest,
    const VuldoSettlementInteriorInstanceV01& target, std::string_view source_primary_record_id) {
  // The target serves as its own template, so the comparisons between the two hold and what
  // Describe really tests is the activation mode of the return.
  return PromoteRuler(std::move(package), std::move(manifest),
                      Describe(target, target, source_primary_record_id));
}

// Works on text first and on parsed data second: check the template, replace the ids, read the
// result back, promote the ruler, serialise, then verify the target's identity, its return and a
// round trip. Any failed step throws, so the caller gets a complete payload or none.
VuldoSettlementInteriorMaterializedPayloadV01 Materialize(
    std::string_view template_package_json, std::string_view template_manifest_json,
    const VuldoSettlementInteriorPackageMaterializationDescriptorV01& d) {
  RequireArgument(!IsBlank(template_package_json) && !IsBlank(template_manifest_json), "templatePackageJson",
                  "Template package and manifest JSON are required.");
  RequireData(ValidDescriptor(d), "SETTLEMENT_INTERIOR_MATERIALIZATION_DESCRIPTOR_INVALID");
  const auto destination =
      VuldoMapTransitionDestinationRuntimeV01::ParseRuntimeReturn(d.TargetReturnDestinationId);
  // The destination id encodes both maps, and both must be the target's. Otherwise the exit could
  // lead to the parent of another interior.
  RequireData(destination.ParentMapId == d.TargetParentMapId && destination.InteriorMapId == d.TargetMapId,
              "SETTLEMENT_INTERIOR_MATERIALIZATION_RETURN_INVALID");

  // A text of JSON null holds no template; any other text that is no object fails in the reader.
  RequireData(Trim(template_package_json) != "null", "SETTLEMENT_INTERIOR_TEMPLATE_PACKAGE_NULL");
  RequireData(Trim(template_manifest_json) != "null", "SETTLEMENT_INTERIOR_TEMPLATE_MANIFEST_NULL");
  const auto template_package = VuldoNormalizedMapImporterV02::ReadPackage(template_package_json);
  const auto template_manifest = VuldoMapPackageCompilerV02::ReadManifest(template_manifest_json);
  // Confirms that the supplied texts really are the template the descriptor speaks of. Without
  // this, ids that do not occur in the text would be replaced nowhere and the fault would show up
  // much later.
  RequireData(template_package.Identity.MapId == d.TemplateMapId &&
                  template_manifest.MapId == d.TemplateMapId &&
                  template_manifest.LocationId == d.TemplateLocationId &&
                  HasExactPrimary(template_package.SourceRecords, d) &&
                  HasExactPrimary(template_manifest.SourceRecords, d),
              "SETTLEMENT_INTERIOR_TEMPLATE_SOURCE_IDENTITY_MISMATCH");

  std::vector<std::pair<std::string, std::string>> pairs = {
      {d.TemplateMapId, d.TargetMapId},
      {d.TemplateLocationId, d.TargetLocationId},
      {d.TemplateParentMapId, d.TargetParentMapId},
      {d.TemplateParentLocationId, d.TargetParentLocationId}};
  // Two interiors of one settlement share their parent ids. Such pairs need no replacement, and
  // keeping them would make the stale check below fail on ids that are rightly present.
  std::erase_if(pairs, [](const auto& pair) { return pair.first == pair.second; });
  // Longest first, since one id can be part of another. If "A:1" became "B:1" before "A:1:X" was
  // handled, the longer id would no longer be found and would end up half replaced.
  std::ranges::stable_sort(pairs,
                           [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  const auto package_text = ReplaceIdentities(std::string(template_package_json), pairs);
  const auto manifest_text = ReplaceIdentities(std::string(template_manifest_json), pairs);
  for (const auto* from :
       {&d.TemplateMapId, &d.TemplateLocationId, &d.TemplateParentMapId, &d.TemplateParentLocationId}) {
    // Skips ids whose pair was removed because template and target share them.
    if (std::ranges::none_of(pairs, [&](const auto& pair) { return pair.first == *from; })) continue;
    // Searches the raw text, so a leftover template id is caught in any field, including ones the
    // readers do not look at here.
    RequireData(
        package_text.find(*from) == std::string::npos && manifest_text.find(*from) == std::string::npos,
        "SETTLEMENT_INTERIOR_STALE_TEMPLATE_IDENTITY:{}", *from);
  }

  // Promotion comes after the ids are replaced, so the ruler's new anchor id already carries the
  // target's map id.
  auto [package, manifest] = PromoteRuler(VuldoNormalizedMapImporterV02::ReadPackage(package_text),
                                          VuldoMapPackageCompilerV02::ReadManifest(manifest_text), d);
  // Serialised after promotion; these two texts are what gets verified, hashed and returned.
  const auto package_json = VuldoNormalizedMapImporterV02::SerializeCanonical(package);
  const auto manifest_json = VuldoProductionMapPackageStoreCompilerV01::SerializeCanonical(manifest);

  const auto starting =
      std::ranges::count_if(package.Levels, [](const auto& level) { return level.IsStartingLevel; });
  // Several starting levels are an operation error, while none at all fails the identity check
  // below as invalid data.
  RequireOperation(starting <= 1, "SETTLEMENT_INTERIOR_MATERIALIZED_STARTING_LEVEL_NOT_UNIQUE");
  bool identity = package.Identity.MapId == d.TargetMapId && manifest.MapId == d.TargetMapId &&
                  manifest.LocationId == d.TargetLocationId && starting == 1;
  for (const auto& level : package.Levels) {
    // Level ids are built from the map id followed by ":L", so this shows that the replacement
    // reached every level.
    identity = identity && level.LevelId.starts_with(d.TargetMapId + ":L");
    if (level.IsStartingLevel) identity = identity && level.LevelIndex == d.StartingLevelIndex;
  }
  // The entrance sends the player to this anchor, so it must exist in the package under the
  // target's id.
  identity = identity && std::ranges::any_of(package.PlayerStartAnchors, [&](const auto& a) {
               return a.AnchorId == d.TargetEntryArrivalAnchorId;
             });
  RequireData(identity, "SETTLEMENT_INTERIOR_MATERIALIZED_PACKAGE_IDENTITY_MISMATCH");

  const auto& transitions = package.LevelTransitions();
  const auto exits =
      std::ranges::count_if(transitions, [](const auto& t) { return t.Kind == "INTERIOR_EXIT"; });
  RequireOperation(exits <= 1, "SETTLEMENT_INTERIOR_MATERIALIZED_RETURN_NOT_UNIQUE");
  RequireData(exits == 1, "SETTLEMENT_INTERIOR_MATERIALIZED_RETURN_MISSING");
  // Dereferenced without a test because the count above is exactly 1.
  const auto& exit =
      *std::ranges::find_if(transitions, [](const auto& t) { return t.Kind == "INTERIOR_EXIT"; });
  bool returns = exit.TransitionId == d.TargetReturnTransitionId &&
                 exit.DestinationId == d.TargetReturnDestinationId &&
                 exit.ActivationPolicy == "CONTACT_INTERACT";
  // Covers stairs as well as the exit: no transition may still belong to another map. The
  // manifest's list is checked in the same way.
  for (const auto& transition : transitions)
    returns = returns && transition.TransitionId.starts_with(d.TargetMapId + ":");
  for (const auto& id : manifest.TransitionIds) returns = returns && id.starts_with(d.TargetMapId + ":");
  RequireData(returns, "SETTLEMENT_INTERIOR_MATERIALIZED_RETURN_IDENTITY_MISMATCH");

  const auto package_again = VuldoNormalizedMapImporterV02::SerializeCanonical(
      VuldoNormalizedMapImporterV02::ReadPackage(package_json));
  const auto manifest_again = VuldoProductionMapPackageStoreCompilerV01::SerializeCanonical(
      VuldoMapPackageCompilerV02::ReadManifest(manifest_json));
  // Reading and writing the result again must reproduce it byte for byte; otherwise the hashes
  // below would not hold for a package that is loaded and saved once more.
  RequireData(package_again == package_json && manifest_again == manifest_json,
              "SETTLEMENT_INTERIOR_MATERIALIZATION_NOT_CANONICAL:{}:{}",
              Mismatch("PACKAGE", package_json, package_again),
              Mismatch("MANIFEST", manifest_json, manifest_again));

  VuldoSettlementInteriorMaterializedPayloadV01 payload;
  payload.PackageJson = package_json;
  payload.ManifestJson = manifest_json;
  // Computed from the very strings placed in the payload, so text and hash belong together.
  payload.PackageSha256 = Sha256HexLower(package_json);
  payload.ManifestSha256 = Sha256HexLower(manifest_json);
  // Level ids keep the order of the package, while the arrival anchors are sorted ordinally.
  for (const auto& level : package.Levels) payload.LevelIds.push_back(level.LevelId);
  for (const auto& anchor : package.PlayerStartAnchors) payload.ArrivalAnchorIds.push_back(anchor.AnchorId);
  std::ranges::sort(payload.ArrivalAnchorIds, OrdinalLess{});
  return payload;
}

}  // namespace VuldoSettlementInteriorPackageMaterializerV01
}  // namespace vuldo

/*
 * Decodes the world registry once, then compiles a settlement's slice when it is asked for and
 * serves later lookups from a small cache. A map id is parsed into a province and slot, checked
 * against the set of active locations, and turned into the parent map id under which the slice is
 * cached. SliceFor alone fills that cache; the lookups go through it and then pick or copy their
 * part of the slice. The active set is fixed after construction, while the cache map and its use
 * order change together under one mutex.
 */
#include "maps/settlements/exact_source_index.h"

#include <chrono>

#include <fmt/core.h>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "maps/model/map_ids.h"
#include "maps/providers/source_catalog_builder.h"
#include "maps/settlements/interior_compiler.h"
#include "maps/settlements/location_catalog.h"
#include "source/archive/source_session.h"
#include "source/world/city_data_decoder.h"

namespace vuldo {
namespace {

std::atomic<std::int32_t> completed_index_builds{0};

// Reads exactly `count` ASCII digits from `at`, so "07" gives 7. Success also proves that the text
// reaches that far, which callers rely on when they cut off the rest. On failure `value` may hold
// a partial number.
bool Digits(std::string_view text, std::size_t at, std::size_t count, std::int32_t& value) {
  if (at + count > text.size()) return false;
  value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

std::string ParentMapId(std::int32_t province, std::int32_t slot) {
  return VuldoCityData65DecoderV01::DestinationMapId(province, slot);
}

}  // namespace

namespace VuldoSettlementInteriorInstanceCompilerV01 {

// For "VULDO-MAP-INTERIOR-P03-S07-L000-X012-Y045" the tail is "-L000-X012-Y045", and the parts are
// province 3, slot 7, X 12 and Y 45. A palace id returns early and leaves X and Y at -1.
std::optional<InteriorMapIdParts> TryParseInteriorMapId(std::string_view id) {
  constexpr std::string_view prefix = "VULDO-MAP-INTERIOR-P";
  InteriorMapIdParts parts;
  if (!id.starts_with(prefix) || !Digits(id, prefix.size(), 2, parts.Province)) return std::nullopt;
  const auto rest = id.substr(prefix.size() + 2);
  if (!rest.starts_with("-S") || !Digits(rest, 2, 2, parts.Slot)) return std::nullopt;
  const auto tail = rest.substr(4);
  if (tail == "-PALACE") {
    parts.Palace = true;
    return parts;
  }
  std::int32_t level = 0;
  // Three groups of five characters make the 15. Testing the size first keeps the later substr
  // calls in range. The level must be digits but is not returned, so ids that differ only there
  // give equal parts.
  if (tail.size() != 15 || !tail.starts_with("-L") || !Digits(tail, 2, 3, level) ||
      tail.substr(5, 2) != "-X" || !Digits(tail, 7, 3, parts.X) || tail.substr(10, 2) != "-Y" ||
      !Digits(tail, 12, 3, parts.Y))
    return std::nullopt;
  return parts;
}

}  // namespace VuldoSettlementInteriorInstanceCompilerV01

void VuldoSettlementExactLocationSliceV01::Validate(const IVuldoSourceSession& source) const {
  source.VerifyStillValid();
  const auto& qda = source.GlobalQdaSha256();
  // All three digests must be the session's, in either letter case, while identities must match
  // exactly. Plan, descriptor and interior slice must name the same map, so parts of two
  // settlements cannot pass as one slice.
  const bool ok = Schema == SchemaId && SourceSessionIdentity == source.Identity() &&
                  EqualsIgnoreCase(GlobalQdaSha256, qda) && Plan.MapId == ExteriorDescriptor.MapId &&
                  Plan.MapId == InteriorSlice.ParentMapId &&
                  EqualsIgnoreCase(SelectedSourceCatalog.GlobalQdaSha256, qda) &&
                  InteriorSlice.SourceSessionIdentity == source.Identity() &&
                  EqualsIgnoreCase(InteriorSlice.GlobalQdaSha256, qda);
  RequireOperation(ok, "SETTLEMENT_EXACT_LOCATION_SLICE_IDENTITY_INVALID");
  InteriorSlice.Validate(Plan);
}

std::shared_ptr<VuldoSettlementExactSourceIndexV01> VuldoSettlementExactSourceIndexV01::Build(
    std::shared_ptr<const IVuldoSourceSession> source, ReleaseProfile profile) {
  if (!source) Throw(ErrorKind::ArgumentNull, "ARGUMENT_NULL", "source");
  source->VerifyStillValid();
  const auto started = std::chrono::steady_clock::now();
  const auto blob = VuldoSourceSessionMapReadV01::OpenBlob(*source, "CITYDATA.65");
  auto registry = VuldoCityData65DecoderV01::Decode(blob.View(), Sha256HexLower(blob.View()));
  // A second check, so that a registry read while the session became invalid is not indexed.
  source->VerifyStillValid();
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
          .count();
  ++completed_index_builds;
  return std::make_shared<VuldoSettlementExactSourceIndexV01>(std::move(source), std::move(profile),
                                                              std::move(registry), elapsed);
}

VuldoSettlementExactSourceIndexV01::VuldoSettlementExactSourceIndexV01(
    std::shared_ptr<const IVuldoSourceSession> source, ReleaseProfile profile,
    VuldoWorldLocationRegistryV02 registry, std::int64_t build_milliseconds)
    : source_(std::move(source)),
      profile_(std::move(profile)),
      world_registry_(std::move(registry)),
      build_milliseconds_(build_milliseconds) {
  // The map stores pointers into world_registry_.Locations, so that container must not change
  // after this loop. The mutex member keeps the index from being copied or moved, which would
  // leave them pointing into the old object. Slot 31 is still taken; 32 is skipped.
  for (const auto& location : world_registry_.Locations) {
    if (!location.Active() || location.IsBootstrapLocation || location.SourceSlot < 0 ||
        location.SourceSlot > 31)
      continue;
    // Two locations with one province and slot would share a parent map id, and so a cache entry;
    // the whole index is refused instead.
    RequireData(active_locations_.emplace(Key{location.ProvinceIndex, location.SourceSlot}, &location).second,
                "SETTLEMENT_EXACT_LOCATION_DUPLICATED:{}", location.LocationId);
  }
}

std::int32_t VuldoSettlementExactSourceIndexV01::CompletedBuildCount() {
  return completed_index_builds.load();
}

const std::string& VuldoSettlementExactSourceIndexV01::SourceSessionIdentity() const {
  return source_->Identity();
}
const std::string& VuldoSettlementExactSourceIndexV01::GlobalQdaSha256() const {
  return source_->GlobalQdaSha256();
}

// Entries still being built and entries whose build failed count too.
std::int32_t VuldoSettlementExactSourceIndexV01::CachedParentCount() const {
  const std::lock_guard lock(cache_sync_);
  return static_cast<std::int32_t>(parent_slices_.size());
}

std::int32_t VuldoSettlementExactSourceIndexV01::CachedInteriorRouteCount() const {
  const std::lock_guard lock(cache_sync_);
  std::int32_t routes = 0;
  for (const auto& [id, future] : parent_slices_) {
    // A zero wait only asks whether the result is there. Calling get on an unfinished build would
    // block with the lock held and stall other slice requests.
    if (future.wait_for(std::chrono::seconds(0)) != std::future_status::ready) continue;
    try {
      routes += static_cast<std::int32_t>(future.get()->InteriorSlice.InteriorInstances.size());
    } catch (const Error&) {
      // A failed build counts nothing.
    }
  }
  return routes;
}

// The values follow the field order of the struct. Each cache count takes the non-recursive mutex
// itself, so this method must not hold it, and the two counts may describe different moments.
VuldoSettlementExactSourceIndexMetricsV01 VuldoSettlementExactSourceIndexV01::Metrics() const {
  return {build_milliseconds_,
          0,
          0,
          ActiveLocationCount(),
          CachedParentCount(),
          CachedInteriorRouteCount(),
          CompletedParentBuildCount()};
}

bool VuldoSettlementExactSourceIndexV01::CanProvideExterior(std::string_view map_id) const {
  const auto parsed = VuldoWorldDungeonLocationCompilerV01::TryParseWorldBoundMapId(map_id);
  return parsed && IsActive({parsed->ProvinceIndex, parsed->SourceSlot});
}

// Only province and slot are looked up: true means that the settlement is active, not that it has
// an interior at this X and Y.
bool VuldoSettlementExactSourceIndexV01::CanProvideInterior(std::string_view map_id) const {
  const auto parsed = VuldoSettlementInteriorInstanceCompilerV01::TryParseInteriorMapId(map_id);
  return parsed && IsActive({parsed->Province, parsed->Slot});
}

std::shared_ptr<const VuldoSettlementExactLocationSliceV01>
VuldoSettlementExactSourceIndexV01::RequireLocationSlice(std::string_view parent_map_id) const {
  const auto parsed = VuldoWorldDungeonLocationCompilerV01::TryParseWorldBoundMapId(parent_map_id);
  Require(parsed && IsActive({parsed->ProvinceIndex, parsed->SourceSlot}), ErrorKind::KeyNotFound,
          "SETTLEMENT_PARENT_NOT_FOUND:{}", parent_map_id);
  return SliceFor({parsed->ProvinceIndex, parsed->SourceSlot});
}

// Finds or creates the cache entry under the lock, then waits on its future without it. `promise`
// is set only in the request that inserted the entry, which makes that request the builder. Cache
// hits also pass both session checks.
std::shared_ptr<const VuldoSettlementExactLocationSliceV01> VuldoSettlementExactSourceIndexV01::SliceFor(
    Key key) const {
  source_->VerifyStillValid();
  const auto parent = ParentMapId(key.Province, key.Slot);
  SliceFuture future;
  std::optional<std::promise<std::shared_ptr<const VuldoSettlementExactLocationSliceV01>>> promise;
  {
    const std::lock_guard lock(cache_sync_);
    auto found = parent_slices_.find(parent);
    if (found == parent_slices_.end()) {
      promise.emplace();
      found = parent_slices_.emplace(parent, promise->get_future().share()).first;
    }
    // Copied under the lock, so a later eviction, even during the build, takes nothing from this
    // request.
    future = found->second;
    // Moves the parent to the back, the most recently used end. With A and B cached, a request for
    // A gives the order B, A; one for C gives B, A, C, and the loop drops B. Each cached id must
    // be in the list, or the loop would find nothing to erase.
    parent_lru_.remove(parent);
    parent_lru_.push_back(parent);
    while (parent_slices_.size() > static_cast<std::size_t>(MaxCachedParents)) {
      const auto oldest = parent_lru_.front();
      parent_lru_.pop_front();
      if (oldest != parent) parent_slices_.erase(oldest);
    }
  }
  // The first request builds outside the lock; the others wait for its result.
  if (promise) {
    try {
      promise->set_value(BuildLocationSlice(key));
    } catch (...) {
      // An exception that escaped here would destroy the promise unfulfilled, and waiting requests
      // would see a broken promise instead of the real error. The builder gets the stored error
      // from the get below.
      promise->set_exception(std::current_exception());
    }
  }
  auto slice = future.get();
  source_->VerifyStillValid();
  return slice;
}

// The steps follow their dependencies: the plan step is handed the catalog that the descriptor
// step then reads, and the interiors are compiled from the plan. Other requests see the slice only
// once it is returned whole.
std::shared_ptr<const VuldoSettlementExactLocationSliceV01>
VuldoSettlementExactSourceIndexV01::BuildLocationSlice(Key key) const {
  const auto parent = ParentMapId(key.Province, key.Slot);
  auto slice = std::make_shared<VuldoSettlementExactLocationSliceV01>();
  slice->Schema = VuldoSettlementExactLocationSliceV01::SchemaId;
  slice->SourceSessionIdentity = source_->Identity();
  slice->GlobalQdaSha256 = source_->GlobalQdaSha256();
  slice->Plan = VuldoSettlementLocationCompilerV01::BuildPlanFromSession(
      *source_, world_registry_, key.Province, key.Slot, profile_, slice->SelectedSourceCatalog);
  // The slice is cached under `parent`, so a plan with another id would be served for the wrong
  // map.
  RequireOperation(slice->Plan.MapId == parent, "SETTLEMENT_PARENT_PLAN_ID_MISMATCH:{}:{}", parent,
                   slice->Plan.MapId);
  slice->ExteriorDescriptor = VuldoSettlementLocationCompilerV01::BuildProductionMapDescriptor(
      slice->Plan, slice->SelectedSourceCatalog);
  slice->InteriorSlice = VuldoSettlementInteriorInstanceCompilerV01::BuildLocationSliceFromSession(
      *source_, slice->Plan, profile_, std::nullopt);
  // Validation comes before the count, so a build that throws is not counted. A settlement built
  // again after eviction counts again.
  slice->Validate(*source_);
  ++completed_parent_builds_;
  return slice;
}

std::shared_ptr<const VuldoSettlementExactLocationSliceV01>
VuldoSettlementExactSourceIndexV01::SliceForExterior(std::string_view map_id) const {
  const auto parsed = VuldoWorldDungeonLocationCompilerV01::TryParseWorldBoundMapId(map_id);
  Require(parsed && IsActive({parsed->ProvinceIndex, parsed->SourceSlot}), ErrorKind::KeyNotFound,
          "SETTLEMENT_MAP_ID_NOT_FOUND:{}", map_id);
  return SliceFor({parsed->ProvinceIndex, parsed->SourceSlot});
}

// X and Y play no part here: an id with P03-S07 leads to the slice of province 3, slot 7, which is
// built even if that interior turns out not to exist.
std::shared_ptr<const VuldoSettlementExactLocationSliceV01>
VuldoSettlementExactSourceIndexV01::SliceForInterior(std::string_view map_id) const {
  const auto parsed = VuldoSettlementInteriorInstanceCompilerV01::TryParseInteriorMapId(map_id);
  Require(parsed && IsActive({parsed->Province, parsed->Slot}), ErrorKind::KeyNotFound,
          "SETTLEMENT_MAP_ID_NOT_FOUND:{}", map_id);
  return SliceFor({parsed->Province, parsed->Slot});
}

VuldoSettlementLocationPlanV01 VuldoSettlementExactSourceIndexV01::RequireExterior(
    std::string_view map_id) const {
  const auto slice = SliceForExterior(map_id);
  Require(slice->Plan.MapId == map_id, ErrorKind::KeyNotFound, "SETTLEMENT_EXTERIOR_NOT_FOUND:{}", map_id);
  return slice->Plan;
}

std::optional<VuldoSettlementLocationPlanV01> VuldoSettlementExactSourceIndexV01::TryGetExterior(
    std::string_view map_id) const {
  // Only an id outside the active settlements gives nullopt; a failed build or an invalid session
  // still throws.
  if (!CanProvideExterior(map_id)) return std::nullopt;
  return RequireExterior(map_id);
}

VuldoWorldMapSourceRecordV01 VuldoSettlementExactSourceIndexV01::RequireExteriorDescriptor(
    std::string_view map_id) const {
  return SliceForExterior(map_id)->ExteriorDescriptor;
}

// Takes the exterior's id, not an interior's, and returns the whole slice.
std::shared_ptr<const VuldoSettlementExactLocationSliceV01>
VuldoSettlementExactSourceIndexV01::RequireInteriorSlice(std::string_view map_id) const {
  return SliceForExterior(map_id);
}

std::shared_ptr<const VuldoSettlementCompositeResultV01> VuldoSettlementExactSourceIndexV01::RequireComposite(
    std::string_view map_id) const {
  auto slice = SliceForExterior(map_id);
  // The address is taken before `slice` is moved from. The returned pointer aims at the composite
  // but owns the whole slice, so a caller that keeps it also keeps the plan, catalog and interiors
  // in memory.
  const auto* composite = &slice->InteriorSlice.Composite;
  return {std::move(slice), composite};
}

std::map<std::string, VuldoSettlementBuildingNameBindingV01>
VuldoSettlementExactSourceIndexV01::RequireBuildingNames(std::string_view map_id) const {
  const auto slice = SliceForExterior(map_id);
  return VuldoSettlementBuildingNameAuthorityV01::BuildBindings(slice->Plan,
                                                                slice->InteriorSlice.MenuSurfaces);
}

VuldoSettlementInteriorInstanceV01 VuldoSettlementExactSourceIndexV01::RequireInterior(
    std::string_view interior_map_id) const {
  const auto found = TryGetInteriorIn(SliceForInterior(interior_map_id), interior_map_id);
  Require(found.has_value(), ErrorKind::KeyNotFound, "SETTLEMENT_INTERIOR_NOT_FOUND:{}", interior_map_id);
  return *found;
}

std::optional<VuldoSettlementInteriorInstanceV01> VuldoSettlementExactSourceIndexV01::TryGetInterior(
    std::string_view interior_map_id) const {
  if (!CanProvideInterior(interior_map_id)) return std::nullopt;
  return TryGetInteriorIn(SliceForInterior(interior_map_id), interior_map_id);
}

std::optional<VuldoSettlementInteriorInstanceV01> VuldoSettlementExactSourceIndexV01::TryGetInteriorIn(
    const std::shared_ptr<const VuldoSettlementExactLocationSliceV01>& slice,
    std::string_view interior_map_id) {
  const VuldoSettlementInteriorInstanceV01* found = nullptr;
  // The scan goes on after a match, because a second instance with the same id is an error rather
  // than a choice.
  for (const auto& instance : slice->InteriorSlice.InteriorInstances) {
    if (instance.InteriorMapId != interior_map_id) continue;
    RequireOperation(found == nullptr, "SETTLEMENT_INTERIOR_NOT_UNIQUE:{}", interior_map_id);
    found = &instance;
  }
  if (found == nullptr) return std::nullopt;
  return *found;
}

VuldoWorldMapSourceRecordV01 VuldoSettlementExactSourceIndexV01::RequireSourceRecord(
    const VuldoSettlementInteriorInstanceV01& instance) const {
  // Goes by the instance's parent id, so a settlement evicted since the instance was obtained is
  // built again here.
  const auto slice = RequireLocationSlice(instance.ParentMapId);
  for (const auto& record : slice->InteriorSlice.SourceRecords)
    if (record.SourceRecordId == instance.SourceRecordId) return record;
  Throw(ErrorKind::KeyNotFound,
        fmt::format("SETTLEMENT_SOURCE_RECORD_NOT_FOUND:{}", instance.SourceRecordId));
}

VuldoWorldMapSourceCatalogV01 VuldoSettlementExactSourceIndexV01::BuildSingleRecordCatalog(
    const VuldoWorldMapSourceRecordV01& record) const {
  VuldoWorldMapSourceCatalogV01 catalog;
  catalog.Schema = VuldoWorldMapSourceCatalogBuilderV01::SchemaId;
  catalog.Result = "PASS";
  catalog.CatalogBuilderId = "VULDO_SETTLEMENT_EXACT_SOURCE_INDEX_V01";
  catalog.GlobalQdaSha256 = source_->GlobalQdaSha256();
  catalog.SourceRecordCount = 1;
  catalog.FixedMapCount = record.SourceDisposition == "FIXED" ? 1 : 0;
  catalog.TemplateCount = record.SourceDisposition == "TEMPLATE" ? 1 : 0;
  catalog.FamilyCount = 1;
  catalog.Records = {record};
  return catalog;
}

VuldoNormalizedMapImportRequestV02 VuldoSettlementExactSourceIndexV01::BuildImportRequest(
    const VuldoWorldMapSourceCatalogV01& source_catalog, const VuldoWorldMapSourceRecordV01& record,
    const std::filesystem::path& vuldo_directory, const VuldoSettlementLocationPlanV01* plan) {
  RequireArgument(!IsBlank(vuldo_directory.string()), "vuldoDirectory",
                  "Vuldo directory cannot be empty or whitespace.");
  VuldoNormalizedMapImportRequestV02 request;
  request.VuldoDirectory = vuldo_directory.string();
  request.MapId = record.MapId;
  request.DisplayName = record.DisplayName;
  request.PackageVersion = record.PackageVersion;
  request.MifName = record.MifName;
  // The map file's digest comes from the record but the global one from the catalog, so the two
  // arguments must belong together.
  request.ExpectedMifSha256 = record.MifSha256;
  request.ExpectedGlobalQdaSha256 = source_catalog.GlobalQdaSha256;
  request.InfSources = record.InfSources;
  request.EntityClassification = record.EntityClassification;
  request.TransitionRules = record.TransitionRules;
  request.SourceKind = record.SourceKind;
  request.MapFamily = record.MapFamily;
  request.LootTableReference = record.LootTableReference;
  request.EncounterEnvironmentProfile = record.EncounterEnvironmentProfile;
  request.RequirePlayerStart = record.RequirePlayerStart;
  request.RequiredTransitionKinds = record.RequiredTransitionKinds;
  request.PlayerStartAnchorId = record.PlayerStartAnchorId;
  request.PreservePlayerStartSubcell = record.PreservePlayerStartSubcell;
  request.PlayerStartFacingAuthority = record.PlayerStartFacingAuthority;
  request.PlayerStartFacingCertification = record.PlayerStartFacingCertification;
  request.AllowImplicitSingleLevelAsConcreteLocation = record.AllowImplicitSingleLevelAsConcreteLocation;
  request.AdditionalUnresolvedFields = record.AdditionalUnresolvedFields;
  request.TransitionCertification = record.TransitionCertification;
  // Without a plan the profile keeps the request's default.
  if (plan != nullptr) request.DistantLandProfile = plan->DistantLand;
  request.DataBoundary = "USER_OWNED_VULDO_SOURCE_RUNTIME";
  return request;
}

}  // namespace vuldo

// The run-time door to the settlements of one validated copy: which locations are active settlements,
// whether a map id names one of their exteriors or interiors, and, built only when a settlement is first
// asked for, its location slice (plan, selected source catalog, exterior descriptor and interior slice).
//
// The object that holds the session owns its index; nothing here keys anything by address or keeps a
// session alive. Only the two most recently used slices are kept. A slice is built once (concurrent
// requests share the build), validated when it is built, and handed out as a shared pointer, so a caller
// keeps its slice when it is evicted. A build that failed keeps its failure until the slice is evicted.
// Every lookup checks that the session is still valid. Safe for concurrent use.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <future>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "maps/model/import_request.h"
#include "maps/providers/source_catalog.h"
#include "maps/settlements/building_names.h"
#include "maps/settlements/interior_records.h"
#include "maps/settlements/location_plan.h"
#include "source/release_profile.h"
#include "source/world/world_locations.h"

namespace vuldo {

class IVuldoSourceSession;

// One settlement as the index holds it. Held in memory only.
struct VuldoSettlementExactLocationSliceV01 {
  static constexpr std::string_view SchemaId = "VULDO_SETTLEMENT_EXACT_LOCATION_SLICE_V01";

  std::string Schema;
  std::string SourceSessionIdentity;
  std::string GlobalQdaSha256;
  VuldoSettlementLocationPlanV01 Plan;
  VuldoWorldMapSourceCatalogV01 SelectedSourceCatalog;
  VuldoWorldMapSourceRecordV01 ExteriorDescriptor;
  VuldoSettlementLocationInteriorSliceV01 InteriorSlice;

  bool operator==(const VuldoSettlementExactLocationSliceV01&) const = default;

  // Against the session it was read through; invalid operation
  // "SETTLEMENT_EXACT_LOCATION_SLICE_IDENTITY_INVALID", then the interior slice's own checks.
  void Validate(const IVuldoSourceSession& source) const;
};

struct VuldoSettlementExactSourceIndexMetricsV01 {
  std::int64_t IndexBuildElapsedMilliseconds = 0;
  // There is no managed heap to measure: both are 0.
  std::int64_t ManagedBytesBefore = 0;
  std::int64_t ManagedBytesAfter = 0;
  std::int32_t ActiveLocationCount = 0;
  std::int32_t CachedParentCount = 0;
  std::int32_t CachedInteriorRouteCount = 0;
  std::int32_t CompletedParentBuildCount = 0;

  bool operator==(const VuldoSettlementExactSourceIndexMetricsV01&) const = default;
};

class VuldoSettlementExactSourceIndexV01 {
 public:
  static constexpr std::int32_t MaxCachedParents = 2;

  // Reads and decodes CITYDATA.65 through the session; nothing else. The profile supplies the digests that
  // plans and compositions check.
  static std::shared_ptr<VuldoSettlementExactSourceIndexV01> Build(
      std::shared_ptr<const IVuldoSourceSession> source, ReleaseProfile profile);
  // Indexes built in this process.
  static std::int32_t CompletedBuildCount();

  const std::string& SourceSessionIdentity() const;
  const std::string& GlobalQdaSha256() const;
  const VuldoWorldLocationRegistryV02& WorldRegistry() const { return world_registry_; }
  std::int32_t ActiveLocationCount() const { return static_cast<std::int32_t>(active_locations_.size()); }
  std::int32_t CompletedParentBuildCount() const { return completed_parent_builds_.load(); }
  std::int32_t CachedParentCount() const;
  // The interiors of the slices already built.
  std::int32_t CachedInteriorRouteCount() const;
  VuldoSettlementExactSourceIndexMetricsV01 Metrics() const;

  bool CanProvideExterior(std::string_view map_id) const;
  bool CanProvideInterior(std::string_view map_id) const;

  // The slice of an exterior (parent) map id; key not found "SETTLEMENT_PARENT_NOT_FOUND:<id>" for an id
  // that is no active settlement's.
  std::shared_ptr<const VuldoSettlementExactLocationSliceV01> RequireLocationSlice(
      std::string_view parent_map_id) const;
  // Lookups by exterior map id; key not found "SETTLEMENT_MAP_ID_NOT_FOUND:<id>" for an id that is none.
  // Key not found "SETTLEMENT_EXTERIOR_NOT_FOUND:<id>" when the slice's plan is another map's.
  VuldoSettlementLocationPlanV01 RequireExterior(std::string_view map_id) const;
  std::optional<VuldoSettlementLocationPlanV01> TryGetExterior(std::string_view map_id) const;
  VuldoWorldMapSourceRecordV01 RequireExteriorDescriptor(std::string_view map_id) const;
  std::shared_ptr<const VuldoSettlementExactLocationSliceV01> RequireInteriorSlice(
      std::string_view map_id) const;
  // The composed exterior, held by the slice that the pointer shares.
  std::shared_ptr<const VuldoSettlementCompositeResultV01> RequireComposite(std::string_view map_id) const;
  // The names of the settlement's taverns, stores and temples by surface binding id, for its exterior id.
  std::map<std::string, VuldoSettlementBuildingNameBindingV01> RequireBuildingNames(
      std::string_view map_id) const;
  // By interior map id; key not found "SETTLEMENT_INTERIOR_NOT_FOUND:<id>" when the settlement has no such
  // interior.
  VuldoSettlementInteriorInstanceV01 RequireInterior(std::string_view interior_map_id) const;
  std::optional<VuldoSettlementInteriorInstanceV01> TryGetInterior(std::string_view interior_map_id) const;
  // The template record of an interior; key not found "SETTLEMENT_SOURCE_RECORD_NOT_FOUND:<id>".
  VuldoWorldMapSourceRecordV01 RequireSourceRecord(const VuldoSettlementInteriorInstanceV01& instance) const;

  // A one-record catalog over this session, not validated.
  VuldoWorldMapSourceCatalogV01 BuildSingleRecordCatalog(const VuldoWorldMapSourceRecordV01& record) const;
  // Argument error "Vuldo directory cannot be empty or whitespace." ("vuldoDirectory") for a blank folder. An
  // exterior's request carries the plan's distant land; an interior has no plan (null). The map providers
  // use the whole-world index's request instead, which checks the catalog and writes the tool's boundary.
  static VuldoNormalizedMapImportRequestV02 BuildImportRequest(
      const VuldoWorldMapSourceCatalogV01& source_catalog, const VuldoWorldMapSourceRecordV01& source_record,
      const std::filesystem::path& vuldo_directory, const VuldoSettlementLocationPlanV01* plan);

  VuldoSettlementExactSourceIndexV01(std::shared_ptr<const IVuldoSourceSession> source,
                                     ReleaseProfile profile, VuldoWorldLocationRegistryV02 registry,
                                     std::int64_t build_milliseconds);

 private:
  using SliceFuture = std::shared_future<std::shared_ptr<const VuldoSettlementExactLocationSliceV01>>;

  struct Key {
    std::int32_t Province = -1;
    std::int32_t Slot = -1;
    auto operator<=>(const Key&) const = default;
  };
  bool IsActive(Key key) const { return active_locations_.contains(key); }
  std::shared_ptr<const VuldoSettlementExactLocationSliceV01> SliceFor(Key key) const;
  std::shared_ptr<const VuldoSettlementExactLocationSliceV01> SliceForExterior(std::string_view map_id) const;
  std::shared_ptr<const VuldoSettlementExactLocationSliceV01> SliceForInterior(std::string_view map_id) const;
  std::shared_ptr<const VuldoSettlementExactLocationSliceV01> BuildLocationSlice(Key key) const;
  static std::optional<VuldoSettlementInteriorInstanceV01> TryGetInteriorIn(
      const std::shared_ptr<const VuldoSettlementExactLocationSliceV01>& slice,
      std::string_view interior_map_id);

  std::shared_ptr<const IVuldoSourceSession> source_;
  ReleaseProfile profile_;
  VuldoWorldLocationRegistryV02 world_registry_;
  std::map<Key, const VuldoWorldLocationDefinitionV02*> active_locations_;
  std::int64_t build_milliseconds_ = 0;

  mutable std::mutex cache_sync_;
  mutable std::map<std::string, SliceFuture> parent_slices_;
  mutable std::list<std::string> parent_lru_;
  mutable std::atomic<std::int32_t> completed_parent_builds_{0};
};

namespace VuldoSettlementInteriorInstanceCompilerV01 {

struct InteriorMapIdParts {
  std::int32_t Province = -1;
  std::int32_t Slot = -1;
  bool Palace = false;
  std::int32_t X = -1;
  std::int32_t Y = -1;
};
// "VULDO-MAP-INTERIOR-P<pp>-S<ss>" and "-L000-X<xxx>-Y<yyy>" (any three digits) or "-PALACE", exactly.
std::optional<InteriorMapIdParts> TryParseInteriorMapId(std::string_view map_id);

}  // namespace VuldoSettlementInteriorInstanceCompilerV01
}  // namespace vuldo

// The developer rooms' catalog as a validated, read-only index: assets by id or alias, exhibits, families,
// zones and pages by key, and the assets of a family, zone, page or status in the rooms' exhibit order (by
// sort key, then exhibit id).
//
// Construction checks the catalog's inner consistency (the two-level family hierarchy, references between
// records, page bounds, aliases) and fails on the first fault with an invalid-data error; nothing is indexed
// in part. All keys compare exactly.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/dev_rooms/catalog_records.h"

namespace vuldo::dev_room_catalog {

// The exhibit view of an asset.
struct DevRoomExhibitRecord {
  std::string AssetId;
  std::string ExhibitId;
  std::string Family;
  std::string FamilyId;
  std::string Zone;
  std::string Page;
  std::string SortKey;
  std::string DisplayName;
  std::string PrimaryDisposition;
  bool PlaceholderRequired = false;
  std::string PlaceholderClass;
  std::vector<std::string> BlockerSummary;
  std::vector<std::string> ValidationRequirements;

  static DevRoomExhibitRecord FromAsset(const DevRoomAssetRecord& asset);
  bool operator==(const DevRoomExhibitRecord&) const = default;
};

class DevRoomCatalogIndex {
 public:
  static constexpr std::array<std::string_view, 6> RequiredGroupIds = {
      "FAM-ACTOR", "FAM-ANIMATION", "FAM-AUDIO", "FAM-DATA", "FAM-ENV", "FAM-ITEM"};
  // The family whose quest items block the first dungeon.
  static constexpr const char* QuestItemFamilyId = "FAM-ITEM-QUEST";

  // The rooms' exhibit order: by sort key, then by exhibit id.
  static bool StableComparer(const DevRoomAssetRecord* a, const DevRoomAssetRecord* b);

  explicit DevRoomCatalogIndex(DevRoomCatalogDocument document);

  const DevRoomCatalogDocument& Document() const { return document_; }
  // Each sorted by its key.
  const std::vector<const DevRoomAssetRecord*>& Assets() const { return assets_; }
  const std::vector<const DevRoomExhibitRecord*>& Exhibits() const { return exhibits_; }
  const std::vector<const DevRoomFamilyRecord*>& Families() const { return families_; }
  const std::vector<const DevRoomFamilyRecord*>& LeafFamilies() const { return leaf_families_; }
  const std::vector<const DevRoomFamilyRecord*>& GroupFamilies() const { return group_families_; }
  const std::vector<const DevRoomZoneRecord*>& Zones() const { return zones_; }
  const std::vector<const DevRoomPageRecord*>& Pages() const { return pages_; }

  // Key-not-found errors for unknown keys.
  const DevRoomAssetRecord& GetRequiredAsset(const std::string& asset_id) const;
  const DevRoomExhibitRecord& GetRequiredExhibit(const std::string& exhibit_id) const;
  const DevRoomPageRecord& GetRequiredPage(const std::string& page_key) const;
  const DevRoomFamilyRecord& GetRequiredFamily(const std::string& family_id) const;
  // An asset id first, then an alias.
  const DevRoomAssetRecord* TryResolveAssetOrAlias(const std::string& stable_id) const;

  // In exhibit order. A family matches by its name or its id.
  std::vector<const DevRoomAssetRecord*> EnumerateFamily(const std::string& family) const;
  std::vector<const DevRoomAssetRecord*> EnumerateZone(const std::string& zone) const;
  std::vector<const DevRoomAssetRecord*> EnumeratePage(const std::string& page_key) const;
  std::vector<const DevRoomAssetRecord*> EnumerateStatus(bool placeholder_required) const;
  // One bounded page of a page's assets; the page's own size when none is given. Argument errors for a size
  // outside 1..256 or a negative index.
  std::vector<const DevRoomAssetRecord*> GetBoundedPage(
      const std::string& page_key, std::int32_t bounded_page_index,
      std::optional<std::int32_t> page_size = std::nullopt) const;

 private:
  void IndexFamilies();
  enum class VisitMark : std::uint8_t { Unvisited, UnderVisit, Finished };

  void ValidateFamilyHierarchy() const;
  // The cycle walk: a family under visit met again is a cycle.
  void VisitFamily(const DevRoomFamilyRecord& family, std::map<std::string, VisitMark>& marks) const;
  void IndexZonesAndPages();
  void IndexAssets();
  void ValidateTotals() const;
  void BuildLists();
  template <typename Keep>
  std::vector<const DevRoomAssetRecord*> Filter(const Keep& keep) const;

  DevRoomCatalogDocument document_;
  std::map<std::string, const DevRoomAssetRecord*> asset_map_;
  std::vector<std::pair<std::string, std::string>> alias_order_;
  std::map<std::string, std::string> alias_map_;
  std::vector<DevRoomExhibitRecord> exhibit_records_;
  std::map<std::string, std::size_t> exhibit_map_;
  std::map<std::string, const DevRoomFamilyRecord*> family_map_;
  std::map<std::string, const DevRoomZoneRecord*> zone_map_;
  std::map<std::string, const DevRoomPageRecord*> page_map_;
  std::vector<const DevRoomAssetRecord*> assets_;
  std::vector<const DevRoomAssetRecord*> stable_order_;
  std::vector<const DevRoomExhibitRecord*> exhibits_;
  std::vector<const DevRoomFamilyRecord*> families_;
  std::vector<const DevRoomFamilyRecord*> leaf_families_;
  std::vector<const DevRoomFamilyRecord*> group_families_;
  std::vector<const DevRoomZoneRecord*> zones_;
  std::vector<const DevRoomPageRecord*> pages_;
};

}  // namespace vuldo::dev_room_catalog

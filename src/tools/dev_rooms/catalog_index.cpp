/*
 * Turns a loaded catalog document into a checked, read-only index. The constructor builds maps by
 * ID, checks every link between families, zones, pages and assets as it goes, compares the
 * declared counts with the real ones, and then sorts the lists that the enumerations use. The maps
 * and lists mostly hold pointers into document_ and exhibit_records_, so neither may change once
 * indexing is over. Broken input ends the construction with an invalid data error, except that a
 * missing quest item family is reported as a key that was not found. After that, lookups read the
 * maps, and filters walk one fixed order of the assets.
 */
#include "tools/dev_rooms/catalog_index.h"

#include <algorithm>
#include <limits>
#include <set>

#include "base/error.h"
#include "base/text/strings.h"

namespace vuldo::dev_room_catalog {
namespace {

constexpr const char* Group = "GROUP";
constexpr const char* Leaf = "LEAF";

// A value that is absent and one that is blank count the same, so a family may state "no parent"
// either way.
bool IsBlankText(const std::optional<std::string>& text) { return !text || IsBlank(std::string_view(*text)); }

void RequireNonEmpty(std::string_view value, std::string_view label) {
  RequireData(!IsBlank(value), "Dev Room {} must be non-empty.", label);
}

// Serves the maps whose values are pointers: the result is a copy of the pointer, or null for an
// unknown key. exhibit_map_ holds positions instead, so it is searched by hand.
template <typename Map>
auto Lookup(const Map& map, const std::string& key) -> decltype(map.begin()->second) {
  const auto found = map.find(key);
  return found == map.end() ? nullptr : found->second;
}

// Sorts pointers and leaves the records where they are, so the result holds only while the vector
// neither grows nor goes away. Records with equal keys keep their document order.
template <typename Record, typename Key>
std::vector<const Record*> SortedBy(const std::vector<Record>& records, Key key) {
  std::vector<const Record*> sorted;
  for (const Record& record : records) sorted.push_back(&record);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&](const Record* a, const Record* b) { return key(*a) < key(*b); });
  return sorted;
}

}  // namespace

// The values are matched by position, so their order here must follow the record's own; two
// strings swapped by mistake would still compile.
DevRoomExhibitRecord DevRoomExhibitRecord::FromAsset(const DevRoomAssetRecord& asset) {
  return {asset.AssetId,
          asset.ExhibitId,
          asset.Family,
          asset.FamilyId,
          asset.Zone,
          asset.Page,
          asset.SortKey,
          asset.DisplayName,
          asset.PrimaryDisposition,
          asset.PlaceholderRequired,
          asset.PlaceholderClass,
          asset.BlockerSummary,
          asset.ValidationRequirements};
}

// The order of the steps matters: pages need families and zones, assets need all three, the totals
// need every asset, and the lists need the finished exhibit records. Pointers are taken only after
// the document has moved into document_.
DevRoomCatalogIndex::DevRoomCatalogIndex(DevRoomCatalogDocument document) : document_(std::move(document)) {
  IndexFamilies();
  ValidateFamilyHierarchy();
  IndexZonesAndPages();
  IndexAssets();
  ValidateTotals();
  BuildLists();
}

// The node type must match one of the two constants exactly, so "leaf" is refused. Later steps
// rely on this and treat whatever is not LEAF as GROUP.
void DevRoomCatalogIndex::IndexFamilies() {
  for (const DevRoomFamilyRecord& family : document_.Families) {
    RequireNonEmpty(family.FamilyId, "family ID");
    RequireNonEmpty(family.NodeType, "family node type");
    RequireData(family.NodeType == Group || family.NodeType == Leaf,
                "Family '{}' has unknown node type '{}'.", family.FamilyId, family.NodeType);
    RequireData(family_map_.emplace(family.FamilyId, &family).second, "Duplicate Dev Room family ID '{}'.",
                family.FamilyId);
  }
}

void DevRoomCatalogIndex::ValidateFamilyHierarchy() const {
  std::set<std::string, std::less<>> groups;
  for (const DevRoomFamilyRecord& family : document_.Families)
    if (family.NodeType == Group) groups.insert(family.FamilyId);
  // The set yields its IDs in ascending order, so RequiredGroupIds must be listed in that order
  // too. Both ends are passed, so a group too many or too few also fails.
  RequireData(std::equal(groups.begin(), groups.end(), RequiredGroupIds.begin(), RequiredGroupIds.end()),
              "V01.1 GROUP family identity set differs from the corrected contract.");

  for (const DevRoomFamilyRecord& family : document_.Families) {
    const std::string& id = family.FamilyId;
    if (family.NodeType == Leaf) {
      // The blank check has to come before the parent is read from the optional below.
      RequireData(family.ExhibitGeneration && !IsBlankText(family.ParentFamily),
                  "LEAF family '{}' lacks its generating parent relationship.", id);
      const DevRoomFamilyRecord* parent = Lookup(family_map_, *family.ParentFamily);
      const bool listed =
          parent != nullptr && std::find(parent->ChildFamilyIds.begin(), parent->ChildFamilyIds.end(), id) !=
                                   parent->ChildFamilyIds.end();
      // The link must hold from both sides: the leaf names its parent, and that parent is a GROUP
      // that lists the leaf among its children.
      RequireData(parent != nullptr && parent->NodeType == Group && listed,
                  "LEAF family '{}' has a dangling or asymmetric parent link.", id);
      continue;
    }
    RequireData(IsBlankText(family.ParentFamily) && !family.ExhibitGeneration,
                "GROUP family '{}' must be organizational-only.", id);
    for (const std::string& child : family.ChildFamilyIds) {
      const DevRoomFamilyRecord* found = Lookup(family_map_, child);
      RequireData(found != nullptr, "GROUP family '{}' references missing child '{}'.", id, child);
      // This also keeps a leaf from being shared: if groups A and B both list it and its parent is
      // A, the check fails for B.
      RequireData(found->NodeType == Leaf && found->ParentFamily == id,
                  "GROUP family '{}' has invalid child '{}'.", id, child);
    }
  }

  // Parents are GROUP families and GROUP families have none, so a walk up ends within two steps unless the
  // links go round.
  std::map<std::string, VisitMark> marks;
  for (const DevRoomFamilyRecord& family : document_.Families) VisitFamily(family, marks);
}

void DevRoomCatalogIndex::VisitFamily(const DevRoomFamilyRecord& family,
                                      std::map<std::string, VisitMark>& marks) const {
  // A family not met before gets the zero value of VisitMark here, so that value must be neither
  // UnderVisit nor Finished.
  VisitMark& mark = marks[family.FamilyId];
  if (mark == VisitMark::Finished) return;
  RequireData(mark != VisitMark::UnderVisit, "Family hierarchy cycle detected at '{}'.", family.FamilyId);
  mark = VisitMark::UnderVisit;
  if (!IsBlankText(family.ParentFamily))
    if (const DevRoomFamilyRecord* parent = Lookup(family_map_, *family.ParentFamily))
      VisitFamily(*parent, marks);
  marks[family.FamilyId] = VisitMark::Finished;
}

void DevRoomCatalogIndex::IndexZonesAndPages() {
  for (const DevRoomZoneRecord& zone : document_.Zones) {
    RequireNonEmpty(zone.Zone, "zone ID");
    RequireData(zone_map_.emplace(zone.Zone, &zone).second, "Duplicate Dev Room zone ID '{}'.", zone.Zone);
  }
  for (const DevRoomPageRecord& page : document_.Pages) {
    const std::string& key = page.PageKey;
    RequireNonEmpty(key, "page key");
    RequireData(page_map_.emplace(key, &page).second, "Duplicate Dev Room page key '{}'.", key);
    const DevRoomFamilyRecord* family = Lookup(family_map_, page.FamilyId);
    RequireData(family != nullptr, "Page '{}' references missing family '{}'.", key, page.FamilyId);
    RequireData(family->NodeType == Leaf, "GROUP family '{}' must not generate page '{}'.", page.FamilyId,
                key);
    RequireData(zone_map_.contains(page.Zone), "Page '{}' references missing zone '{}'.", key, page.Zone);
    // Compares only the two counts stored in the page; ValidateTotals later compares them with the
    // assets really present.
    RequireData(page.AssetCount == page.DeclaredAssetCount, "Page '{}' asset counts disagree.", key);
    // Must come before the page count is worked out, since a bound of zero would divide by zero
    // there.
    RequireData(page.BoundedPageSize >= 1 && page.BoundedPageSize <= 256, "Page '{}' has invalid bound {}.",
                key, page.BoundedPageSize);
    RequireData(page.BoundedPageSize == page.RecommendedPageSize,
                "Page '{}' does not honor its recommended page size.", key);
    // Division rounded up, with at least one page. With a bound of 64, 256 assets give 319 / 64 =
    // 4 pages, 257 give 320 / 64 = 5, and 0 give 63 / 64 = 0, raised to 1.
    const std::int32_t expected =
        std::max<std::int32_t>(1, (page.AssetCount + page.BoundedPageSize - 1) / page.BoundedPageSize);
    RequireData(page.BoundedPageCount == expected, "Page '{}' bounded page count is {}, expected {}.", key,
                page.BoundedPageCount, expected);
    // Works in one direction only: a page marked as intentionally empty needs zero assets and a
    // reason, while an empty page without the mark passes.
    RequireData(!page.IntentionalEmptyPage || (page.AssetCount == 0 && !IsBlankText(page.EmptyPageReason)),
                "Intentional empty page '{}' lacks its required empty-page state.", key);
  }
}

void DevRoomCatalogIndex::IndexAssets() {
  exhibit_records_.reserve(document_.Assets.size());
  for (const DevRoomAssetRecord& asset : document_.Assets) {
    const std::string& exhibit = asset.ExhibitId;
    RequireNonEmpty(asset.AssetId, "asset ID");
    RequireNonEmpty(exhibit, "exhibit ID");
    RequireData(asset_map_.emplace(asset.AssetId, &asset).second, "Duplicate active Dev Room asset ID '{}'.",
                asset.AssetId);
    exhibit_records_.push_back(DevRoomExhibitRecord::FromAsset(asset));
    // Stores the position of the record just appended, so the append must come first. A position
    // stays right even if the vector moves its records.
    RequireData(exhibit_map_.emplace(exhibit, exhibit_records_.size() - 1).second,
                "Duplicate active Dev Room exhibit ID '{}'.", exhibit);
    const DevRoomFamilyRecord* family = Lookup(family_map_, asset.FamilyId);
    RequireData(family != nullptr, "Exhibit '{}' references missing family '{}'.", exhibit, asset.FamilyId);
    RequireData(family->NodeType == Leaf && family->ExhibitGeneration,
                "Exhibit '{}' references non-generating family '{}'.", exhibit, asset.FamilyId);
    const std::string family_parent = family->ParentFamily.value_or("");
    RequireData(asset.ParentGroupId == family_parent,
                "Exhibit '{}' parent GROUP '{}' differs from family hierarchy '{}'.", exhibit,
                asset.ParentGroupId, family_parent);
    RequireData(zone_map_.contains(asset.Zone), "Exhibit '{}' references missing zone '{}'.", exhibit,
                asset.Zone);
    const DevRoomPageRecord* page = Lookup(page_map_, asset.Page);
    RequireData(page != nullptr, "Exhibit '{}' references missing page '{}'.", exhibit, asset.Page);
    RequireData(page->FamilyId == asset.FamilyId, "Exhibit '{}' family/page assignment differs.", exhibit);
    RequireData(!asset.CandidatePathPromoted, "Unqualified same-name path candidate was promoted for '{}'.",
                asset.AssetId);
    for (const std::string& alias : asset.Aliases) {
      RequireNonEmpty(alias, "alias");
      const DevRoomAssetRecord* other = Lookup(asset_map_, alias);
      // An asset may use its own ID as an alias. Only the assets read so far are in the map, so a
      // clash with a later one is left to ValidateTotals.
      RequireData(other == nullptr || other == &asset, "Alias '{}' collides with an active asset ID.", alias);
      // Aliases are unique across the whole catalog, so one asset listing the same alias twice is
      // refused as well.
      RequireData(alias_map_.emplace(alias, asset.AssetId).second, "Duplicate active Dev Room alias '{}'.",
                  alias);
      alias_order_.emplace_back(alias, asset.AssetId);
    }
  }
}

void DevRoomCatalogIndex::ValidateTotals() const {
  // Repeats the alias check now that all assets are known. If asset A has the alias "b" and an
  // asset with the ID "b" follows it, IndexAssets lets that pass and this loop refuses it.
  for (const auto& [alias, owner] : alias_order_) {
    const DevRoomAssetRecord* other = Lookup(asset_map_, alias);
    RequireData(other == nullptr || other->AssetId == owner, "Alias '{}' collides with an active asset ID.",
                alias);
  }
  std::map<std::string, std::int32_t> per_page;
  for (const DevRoomAssetRecord& asset : document_.Assets) ++per_page[asset.Page];
  for (const DevRoomPageRecord& page : document_.Pages) {
    // A page without assets has no entry in per_page and counts as 0, which is valid if it
    // declares 0.
    const std::int32_t found = per_page.contains(page.PageKey) ? per_page.at(page.PageKey) : 0;
    RequireData(found == page.AssetCount, "Page '{}' declares {} assets but catalog contains {}.",
                page.PageKey, page.AssetCount, found);
  }
  for (const DevRoomPageRecord& page : document_.Pages)
    RequireData(family_map_.at(page.FamilyId)->NodeType != Group, "GROUP family generated a page.");
  for (const DevRoomAssetRecord& asset : document_.Assets)
    RequireData(family_map_.at(asset.FamilyId)->NodeType != Group, "GROUP family generated an exhibit.");
  // The catalog must contain this family, and it must still block the first dungeon and not be
  // marked COVERED; otherwise no index is built.
  const DevRoomFamilyRecord& quest = GetRequiredFamily(QuestItemFamilyId);
  RequireData(quest.BlocksFirstDungeon && quest.CoverageStatus != "COVERED",
              "Corrected quest_items first-dungeon blocking state was not retained.");
}

// Exhibit IDs are unique, so they settle equal sort keys and the order is the same however the
// document lists its assets.
bool DevRoomCatalogIndex::StableComparer(const DevRoomAssetRecord* a, const DevRoomAssetRecord* b) {
  return std::tie(a->SortKey, a->ExhibitId) < std::tie(b->SortKey, b->ExhibitId);
}

void DevRoomCatalogIndex::BuildLists() {
  assets_ =
      SortedBy(document_.Assets, [](const DevRoomAssetRecord& a) -> const std::string& { return a.AssetId; });
  stable_order_ = assets_;
  std::stable_sort(stable_order_.begin(), stable_order_.end(), &StableComparer);
  // These pointers lead into exhibit_records_, so this may run only after IndexAssets has appended
  // the last record.
  exhibits_ = SortedBy(exhibit_records_,
                       [](const DevRoomExhibitRecord& e) -> const std::string& { return e.ExhibitId; });
  const auto by_id = [](const DevRoomFamilyRecord& f) -> const std::string& { return f.FamilyId; };
  families_ = SortedBy(document_.Families, by_id);
  // families_ is already sorted, so the leaf and group lists come out in ID order without a sort
  // of their own.
  for (const DevRoomFamilyRecord* family : families_)
    (family->NodeType == Leaf ? leaf_families_ : group_families_).push_back(family);
  zones_ = SortedBy(document_.Zones, [](const DevRoomZoneRecord& z) -> const std::string& { return z.Zone; });
  pages_ =
      SortedBy(document_.Pages, [](const DevRoomPageRecord& p) -> const std::string& { return p.PageKey; });
}

// Accepts asset IDs only; an alias is an error here and has to go through TryResolveAssetOrAlias.
const DevRoomAssetRecord& DevRoomCatalogIndex::GetRequiredAsset(const std::string& asset_id) const {
  const DevRoomAssetRecord* found = Lookup(asset_map_, asset_id);
  Require(found != nullptr, ErrorKind::KeyNotFound, "Unknown Dev Room asset ID '{}'.", asset_id);
  return *found;
}

const DevRoomExhibitRecord& DevRoomCatalogIndex::GetRequiredExhibit(const std::string& exhibit_id) const {
  const auto found = exhibit_map_.find(exhibit_id);
  Require(found != exhibit_map_.end(), ErrorKind::KeyNotFound, "Unknown Dev Room exhibit ID '{}'.",
          exhibit_id);
  return exhibit_records_[found->second];
}

const DevRoomPageRecord& DevRoomCatalogIndex::GetRequiredPage(const std::string& page_key) const {
  const DevRoomPageRecord* found = Lookup(page_map_, page_key);
  Require(found != nullptr, ErrorKind::KeyNotFound, "Unknown Dev Room page '{}'.", page_key);
  return *found;
}

// Needs only family_map_, which is why ValidateTotals can call it before the lists are built.
const DevRoomFamilyRecord& DevRoomCatalogIndex::GetRequiredFamily(const std::string& family_id) const {
  const DevRoomFamilyRecord* found = Lookup(family_map_, family_id);
  Require(found != nullptr, ErrorKind::KeyNotFound, "Unknown Dev Room family '{}'.", family_id);
  return *found;
}

// Tries the asset ID first, then follows the alias to its owner's ID and looks that up. An unknown
// name gives null instead of an error.
const DevRoomAssetRecord* DevRoomCatalogIndex::TryResolveAssetOrAlias(const std::string& stable_id) const {
  if (const DevRoomAssetRecord* asset = Lookup(asset_map_, stable_id)) return asset;
  const auto alias = alias_map_.find(stable_id);
  return alias == alias_map_.end() ? nullptr : Lookup(asset_map_, alias->second);
}

// Walks stable_order_, so each enumeration returns its assets by sort key, then exhibit ID. Every
// call scans all assets, and no match gives an empty list.
template <typename Keep>
std::vector<const DevRoomAssetRecord*> DevRoomCatalogIndex::Filter(const Keep& keep) const {
  std::vector<const DevRoomAssetRecord*> found;
  for (const DevRoomAssetRecord* asset : stable_order_)
    if (keep(*asset)) found.push_back(asset);
  return found;
}

// Accepts either the family name or the family ID; an asset that matches both still appears once.
std::vector<const DevRoomAssetRecord*> DevRoomCatalogIndex::EnumerateFamily(const std::string& family) const {
  return Filter([&](const DevRoomAssetRecord& a) { return a.Family == family || a.FamilyId == family; });
}

std::vector<const DevRoomAssetRecord*> DevRoomCatalogIndex::EnumerateZone(const std::string& zone) const {
  return Filter([&](const DevRoomAssetRecord& a) { return a.Zone == zone; });
}

std::vector<const DevRoomAssetRecord*> DevRoomCatalogIndex::EnumeratePage(const std::string& page_key) const {
  return Filter([&](const DevRoomAssetRecord& a) { return a.Page == page_key; });
}

std::vector<const DevRoomAssetRecord*> DevRoomCatalogIndex::EnumerateStatus(bool placeholder_required) const {
  return Filter([&](const DevRoomAssetRecord& a) { return a.PlaceholderRequired == placeholder_required; });
}

// Returns one slice of a page, counted from index 0. Without a size the page's own bound applies
// and an unknown page is an error; with a size given the page is not looked up, so an unknown one
// gives an empty list.
std::vector<const DevRoomAssetRecord*> DevRoomCatalogIndex::GetBoundedPage(
    const std::string& page_key, std::int32_t bounded_page_index,
    std::optional<std::int32_t> page_size) const {
  const std::int32_t size = page_size ? *page_size : GetRequiredPage(page_key).BoundedPageSize;
  RequireInRange(size >= 1 && size <= 256, "pageSize");
  RequireInRange(bounded_page_index >= 0, "boundedPageIndex");
  const std::vector<const DevRoomAssetRecord*> all = EnumeratePage(page_key);
  // Multiplied in 64 bits, because the largest index times 256 does not fit in 32.
  const std::int64_t skip = std::int64_t{bounded_page_index} * size;
  // Comes before the check for the end of the list, so a huge index is an error and not an empty
  // slice. At size 256, index 8388607 still passes and 8388608 gives 2147483648, one too many.
  Require(skip <= std::numeric_limits<std::int32_t>::max(), ErrorKind::Overflow,
          "DEV_ROOM_BOUNDED_PAGE_OFFSET_OVERFLOW:{} x {}", bounded_page_index, size);
  if (skip >= static_cast<std::int64_t>(all.size())) return {};
  const auto first = all.begin() + skip;
  // The last slice may be short: with 10 assets and size 4, index 2 skips 8 and returns the
  // remaining 2, while index 3 skips 12 and has already returned empty above.
  return {first, first + std::min<std::int64_t>(size, all.end() - first)};
}

}  // namespace vuldo::dev_room_catalog

/*
 * Lets a developer browse an index of maps by filter, page and selection, and ask the shell to
 * load one at a chosen level and arrival. The index is parsed, checked against the package catalog
 * beside it and then kept. Filter changes only mark the query dirty, and RefreshQuery later
 * rebuilds the page from the index. Selecting an entry fetches its product from the map provider,
 * compares the two, and derives the arrivals and detail lines that loading and display use. Bind
 * must come before Open, and the level and arrival indexes must stay within the lists of the
 * current product.
 */
#include "tools/world_graph/atlas_review_controller.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include <fmt/core.h>

#include "base/error.h"
#include "base/files/files.h"
#include "base/text/case.h"
#include "base/text/number_format.h"
#include "base/text/strings.h"
#include "maps/providers/package_store.h"
#include "shell/world/atlas_review.h"
#include "source/coordinate_bridge.h"

namespace vuldo {
namespace {

namespace Runtime = VuldoAtlasReviewRuntimeV01;
using Filter = VuldoAtlasReviewExceptionFilterV01;

// 1 GiB, the size limit passed along when the index file is read.
constexpr std::uint64_t kMaxIndexBytes = std::uint64_t{1} << 30;

// The empty string put in front stands for no filter. It also means the list has at least one
// element, which CycleChoice needs because it divides by the size.
std::vector<std::string> WithAll(std::vector<std::string> options) {
  options.insert(options.begin(), std::string());
  return options;
}

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
  return ToUpper(text).find(ToUpper(part)) != std::string::npos;
}

// The details pane's lines for an entry and the package and manifest that the game serves for it.
std::vector<std::string> DescribeSelection(const VuldoAtlasReviewEntryV01& entry,
                                           const VuldoRuntimeMapProductV01& product) {
  const VuldoNormalizedMapPackage& package = product.Package;
  const VuldoMapPackageManifestV01& manifest = product.Manifest;
  std::vector<std::string> palettes;
  for (const VuldoNormalizedSurfaceBinding& binding : package.SurfaceBindings)
    palettes.push_back(binding.PaletteId);
  for (const VuldoNormalizedDoor& door : package.DoorDescriptors) palettes.push_back(door.PaletteId);
  // Sorted first because unique drops only neighbouring duplicates. The cut to 12 comes after
  // that, so repeated palettes do not use up places.
  std::ranges::sort(palettes);
  palettes.erase(std::unique(palettes.begin(), palettes.end()), palettes.end());
  if (palettes.size() > 12) palettes.resize(12);
  std::vector<std::string> textures;
  for (const VuldoNormalizedSurfaceBinding& binding : package.SurfaceBindings)
    textures.push_back(binding.TextureIdentity);
  std::ranges::sort(textures);
  // Only the count is wanted, so the leftover tail is not erased: A, A, B gives 2.
  const auto distinct_textures = std::unique(textures.begin(), textures.end()) - textures.begin();
  // Population adds monster and NPC anchors together. Containers, items and loot are counted from
  // the manifest, the other figures from the package.
  return {
      entry.MapId,
      "Location: " + entry.LocationId,
      "Province / class: " + entry.ProvinceId + " / " + entry.LocationClass,
      "Family / source kind: " + entry.MapFamily + " / " + entry.SourceKind,
      "Source: " + package.Provenance.PrimarySource,
      "Template: " + (entry.SourceTemplate.empty() ? std::string("DIRECT") : entry.SourceTemplate),
      fmt::format("Disposition / exceptions: {} / {}", entry.ValidationDisposition, entry.ExceptionCount),
      "Palette(s): " + Join(palettes, ", "),
      fmt::format("Texture identities: {}", distinct_textures),
      fmt::format("Population {} • containers {} • fixed items {} • loot refs {}",
                  package.MonsterSpawnAnchors.size() + package.NpcAnchors.size(),
                  manifest.ContainerReferences.size(), manifest.FixedItemReferences.size(),
                  manifest.LootReferences.size()),
      fmt::format("Transitions {} • automap levels {} • cells {} • doors {}",
                  package.LevelTransitions().size(), package.AutomapTopology.size(),
                  FormatGrouped(static_cast<std::int64_t>(package.CellRegistry().size())),
                  package.DoorDescriptors.size()),
  };
}

}  // namespace

VuldoAtlasReviewControllerV01::VuldoAtlasReviewControllerV01(bool development_gate_open,
                                                             std::filesystem::path application_data_path)
    : gate_open_(development_gate_open), application_data_path_(std::move(application_data_path)) {}

void VuldoAtlasReviewControllerV01::Bind(IAtlasReview* shell,
                                         std::shared_ptr<const IVuldoRuntimeMapProviderV01> maps) {
  // Only the shell is refused when null. A null map provider is accepted here and turned down
  // later by Open and Select. The shell is held as a plain pointer, so it must outlive its use by
  // this controller.
  if (shell == nullptr) Throw(ErrorKind::ArgumentNull, "ARGUMENT_NULL", "shell");
  shell_ = shell;
  maps_ = std::move(maps);
}

std::int32_t VuldoAtlasReviewControllerV01::EntryCount() const {
  return index_ ? index_->Index().EntryCount : 0;
}

std::filesystem::path VuldoAtlasReviewControllerV01::ResolvedIndexPath() const {
  // CompareWithStore looks for the catalog in the folder of this path, so an override moves the
  // place of both files.
  if (IsBlank(IndexPathOverride)) return FullPath(application_data_path_ / IndexDirectory / IndexFilename);
  return FullPath(IndexPathOverride);
}

void VuldoAtlasReviewControllerV01::HandleKeys(bool f10_pressed, bool escape_pressed) {
  // With the gate closed the keys do nothing, whereas a direct call to Open throws.
  if (!gate_open_) return;
  // F10 is tested first, so pressing both keys toggles the window once: a closed window opens and
  // an open one closes.
  if (f10_pressed) {
    if (is_open_) {
      Close();
    } else {
      Open();
    }
  } else if (is_open_ && escape_pressed) {
    Close();
  }
}

void VuldoAtlasReviewControllerV01::Open() {
  RequireOperation(gate_open_, "ATLAS_REVIEW_DEVELOPMENT_BUILD_REQUIRED");
  RequireOperation(shell_ != nullptr && maps_ != nullptr, "ATLAS_REVIEW_PRODUCT_BINDING_REQUIRED");
  // Runs before the open flag is set, so a missing or mismatched index leaves the window closed.
  LoadIndexIfNeeded();
  is_open_ = true;
  try {
    shell_->SetAtlasReviewInterfaceOpen(true);
  } catch (const Error& error) {
    // Outside play the window stays open for browsing and the shell denies its loads.
    if (error.Message() != "ATLAS_REVIEW_GAMEPLAY_STATE_REQUIRED") throw;
  }
  last_status_ = fmt::format("ATLAS REVIEW READY — {} MAPS", FormatGrouped(EntryCount()));
}

void VuldoAtlasReviewControllerV01::Close() {
  // A second close neither calls the shell again nor changes the status line.
  if (!is_open_) return;
  is_open_ = false;
  if (shell_ != nullptr) shell_->SetAtlasReviewInterfaceOpen(false);
  last_status_ = "ATLAS REVIEW CLOSED";
}

void VuldoAtlasReviewControllerV01::CloseForSessionBoundary() {
  // Unlike Close, this does not call the shell or set a status. The index, the filters and the
  // page survive, while all that came from the selected map's product is dropped.
  is_open_ = false;
  selected_.reset();
  product_.reset();
  arrivals_.clear();
  detail_lines_.clear();
}

void VuldoAtlasReviewControllerV01::LoadIndexIfNeeded() {
  // A kept index is not read from disk again, so changes to the file go unnoticed by later
  // openings.
  if (index_) return;
  const std::filesystem::path path = ResolvedIndexPath();
  if (!IsFile(path)) Throw(ErrorKind::FileNotFound, "ATLAS_REVIEW_INDEX_MISSING", path.string());
  Runtime::CheckedIndex index = Runtime::ParseAndValidate(ReadFileText(path, kMaxIndexBytes));
  // Kept only once it matches its catalog, so that every later opening checks it again.
  CompareWithStore(index);
  Keep(std::move(index));
}

void VuldoAtlasReviewControllerV01::InitializeIndexForTests(std::string_view index_json,
                                                            bool compare_with_store) {
  // Replaces any index already kept. The comparison still reads the catalog from the folder of
  // ResolvedIndexPath, although the index itself comes from the argument.
  Runtime::CheckedIndex index = Runtime::ParseAndValidate(index_json);
  if (compare_with_store) CompareWithStore(index);
  Keep(std::move(index));
  last_status_ = fmt::format("ATLAS REVIEW TEST INDEX READY — {} MAPS", FormatGrouped(EntryCount()));
}

void VuldoAtlasReviewControllerV01::Keep(Runtime::CheckedIndex index) {
  index_ = std::move(index);
  provinces_ = WithAll(Runtime::ProvinceOptions(*index_));
  location_classes_ = WithAll(Runtime::LocationClassOptions(*index_));
  map_families_ = WithAll(Runtime::MapFamilyOptions(*index_));
  validation_dispositions_ = WithAll(Runtime::ValidationDispositionOptions(*index_));
  // RefreshQuery returns early on a clean query, so the mark is what forces a new page. It starts
  // at page 0 because the old page number belonged to the previous index.
  MarkDirty(0);
  RefreshQuery();
}

void VuldoAtlasReviewControllerV01::CompareWithStore(const Runtime::CheckedIndex& checked) const {
  // The catalog of the store the index was compiled from lies beside the index.
  const std::filesystem::path catalog_path =
      ResolvedIndexPath().parent_path() / VuldoProductionMapPackageStoreV01::CatalogFileName;
  RequireOperation(IsFile(catalog_path), "ATLAS_REVIEW_PACKAGE_STORE_REQUIRED");
  const VuldoProductionMapPackageCatalogV01 catalog =
      VuldoProductionMapPackageStoreV01::LoadCatalog(catalog_path);
  const VuldoAtlasReviewIndexV01& index = checked.Index();
  // The extra one is the bootstrap entry, which the index lists and the catalog does not: 3
  // catalog entries need an EntryCount of 4.
  RequireOperation(static_cast<std::size_t>(index.EntryCount) == catalog.Entries.size() + 1,
                   "ATLAS_REVIEW_PRODUCT_DENOMINATOR_MISMATCH");
  // Takes its list by value, so sorting leaves the index and the catalog as they were. Arrival ids
  // may thus differ in order, but LevelIds must match in order too.
  auto sorted = [](std::vector<std::string> ids) {
    std::ranges::sort(ids);
    return ids;
  };
  // Keys and pointers refer into the checked index, which outlives this map. The bootstrap entry
  // is left out and checked by itself below.
  std::unordered_map<std::string_view, const VuldoAtlasReviewEntryV01*> stored_entries;
  for (const VuldoAtlasReviewEntryV01& entry : index.Entries) {
    if (!entry.Bootstrap) stored_entries.emplace(entry.MapId, &entry);
  }
  for (const VuldoProductionMapPackageCatalogEntryV01& stored : catalog.Entries) {
    const auto found = stored_entries.find(stored.MapId);
    // An id that the index lacks becomes a null pointer, and so fails with the same error as an
    // entry whose fields differ.
    const VuldoAtlasReviewEntryV01* it = found == stored_entries.end() ? nullptr : found->second;
    const bool same = it != nullptr && it->LocationId == stored.LocationId &&
                      it->LevelIds == stored.LevelIds &&
                      sorted(it->ArrivalAnchorIds) == sorted(stored.ArrivalAnchorIds);
    RequireOperation(same, "ATLAS_REVIEW_PRODUCT_IDENTITY_MISMATCH:{}", stored.MapId);
  }
  const auto bootstrap = std::ranges::find_if(
      index.Entries, [](const VuldoAtlasReviewEntryV01& entry) { return entry.Bootstrap; });
  RequireOperation(
      bootstrap != index.Entries.end() && bootstrap->MapId == VuldoAtlasReviewIndexFormatV01::BootstrapMapId,
      "ATLAS_REVIEW_BOOTSTRAP_MISMATCH");
}

void VuldoAtlasReviewControllerV01::MarkDirty(std::int32_t page_index) {
  // Nothing is queried here, so several filter changes in a row cost one query at the next
  // RefreshQuery.
  page_index_ = page_index;
  query_dirty_ = true;
}

void VuldoAtlasReviewControllerV01::RefreshQuery() {
  if (!query_dirty_ || !index_) return;
  page_ = Runtime::Query(*index_, query_, page_index_, PageSize);
  query_dirty_ = false;
  // Takes back the page number from the result, so the two agree even if the query settled on
  // another page than the one asked for.
  page_index_ = page_->PageIndex;
}

// Callers pass references into page_ or the index, so nothing in here may refresh the query or
// replace the index while the entry is in use.
void VuldoAtlasReviewControllerV01::Select(const VuldoAtlasReviewEntryV01& entry) {
  RequireOperation(maps_ != nullptr, "ATLAS_REVIEW_MAP_LOADER_REQUIRED");
  selected_ = entry;
  // A failed selection keeps no part of the one before, so nothing loads another map's level.
  product_.reset();
  arrivals_.clear();
  detail_lines_.clear();
  VuldoRuntimeMapProductPtr product = maps_->Require(entry.MapId);
  if (entry.Bootstrap) {
    // The starting dungeon is the one map whose product keeps the texts that it ships as.
    RequireOperation(!product->CanonicalPackageJson.empty(), "ATLAS_REVIEW_BOOTSTRAP_PACKAGE_REQUIRED");
    RequireOperation(!product->CanonicalManifestJson.empty(), "ATLAS_REVIEW_BOOTSTRAP_MANIFEST_REQUIRED");
  }
  product_ = std::move(product);
  const VuldoNormalizedMapPackage& package = product_->Package;
  const VuldoMapPackageManifestV01& manifest = product_->Manifest;
  // Guards against an index and a provider that disagree about the map. The number of exception
  // dispositions in the manifest must equal the count in the index as well.
  const bool same = package.Identity.MapId == entry.MapId && manifest.LocationId == entry.LocationId &&
                    manifest.MapFamily == entry.MapFamily &&
                    package.Identity.SourceKind == entry.SourceKind &&
                    static_cast<std::int64_t>(manifest.ExceptionDispositions.size()) == entry.ExceptionCount;
  RequireOperation(same, "ATLAS_REVIEW_SELECTED_PACKAGE_IDENTITY_MISMATCH:{}", entry.MapId);
  const auto levels = static_cast<std::int32_t>(package.Levels.size());
  // The level index carries over from the previous map and is pulled into range: index 4 on a map
  // with 2 levels becomes 1. With no levels it becomes 0, and RefreshArrivals then throws.
  selected_level_index_ = std::clamp(selected_level_index_, 0, std::max(levels - 1, 0));
  RefreshArrivals();
  detail_lines_ = DescribeSelection(entry, *product_);
  last_status_ = "SELECTED — " + entry.MapId;
}

std::string VuldoAtlasReviewControllerV01::SelectedLevelId() const {
  // The index needs no range check here, because Select clamps it and ChangeLevel wraps it.
  if (!product_ || product_->Package->Levels.empty()) return {};
  return product_->Package->Levels[static_cast<std::size_t>(selected_level_index_)].LevelId;
}

std::string VuldoAtlasReviewControllerV01::SelectedArrivalId() const {
  if (arrivals_.empty()) return {};
  return arrivals_[static_cast<std::size_t>(selected_arrival_index_)].ArrivalId;
}

void VuldoAtlasReviewControllerV01::RefreshArrivals() {
  // Cleared before anything can throw, so a failure leaves no arrivals from another level and
  // LoadSelectedMap refuses to run.
  arrivals_.clear();
  if (!product_) return;
  const VuldoNormalizedMapPackage& package = product_->Package;
  RequireOperation(!package.Levels.empty(), "ATLAS_REVIEW_PACKAGE_HAS_NO_LEVEL:{}", package.Identity.MapId);
  const std::string& level_id = package.Levels[static_cast<std::size_t>(selected_level_index_)].LevelId;
  for (const VuldoNormalizedAnchor& anchor : package.PlayerStartAnchors) {
    // A start anchor is passed on by id alone, without an explicit point.
    if (anchor.LevelId == level_id) arrivals_.push_back({anchor.AnchorId, std::nullopt});
  }
  // A level without a start anchor gets one made-up arrival, the first cell that can be walked on,
  // whether freely or once a door is open.
  if (arrivals_.empty()) {
    const VuldoNormalizedCell* first = nullptr;
    for (const VuldoNormalizedCell& cell : package.TileGrid) {
      if (cell.LevelId != level_id || cell.Solid ||
          !(cell.WalkableWithoutDoors || cell.WalkableWhenDoorOpen)) {
        continue;
      }
      // Compares by row first and then by column, so the choice does not depend on the order of
      // TileGrid: x 9, y 2 comes before x 1, y 3.
      if (first == nullptr || std::pair(cell.Y, cell.X) < std::pair(first->Y, first->X)) first = &cell;
    }
    RequireOperation(first != nullptr, "ATLAS_REVIEW_LEVEL_HAS_NO_ARRIVAL:{}", level_id);
    // The id here names a cell and not an anchor, so the centre of the cell goes along as the
    // explicit point.
    arrivals_.push_back(
        {first->CellId,
         VuldoMapPositionV01{VuldoCoordinateBridgeV01::CanonicalCellCenterToVuldoUnits(first->X),
                             VuldoCoordinateBridgeV01::CanonicalCellCenterToVuldoUnits(first->Y)}});
  }
  // The list has at least one arrival by now, so the upper bound is 0 or more. An index of 3 left
  // from a longer list becomes 0 when there is one arrival.
  selected_arrival_index_ =
      std::clamp(selected_arrival_index_, 0, static_cast<std::int32_t>(arrivals_.size()) - 1);
}

bool VuldoAtlasReviewControllerV01::LoadSelectedMap() {
  // Non-empty arrivals also mean that RefreshArrivals found a level, so both lookups below stay in
  // range.
  if (!is_open_ || shell_ == nullptr || !selected_ || !product_ || arrivals_.empty()) {
    last_status_ = "SELECT A LOADABLE MAP FIRST";
    return false;
  }
  const ArrivalChoice& arrival = arrivals_[static_cast<std::size_t>(selected_arrival_index_)];
  const std::string& level_id =
      product_->Package->Levels[static_cast<std::size_t>(selected_level_index_)].LevelId;
  std::string status;
  const bool loaded = shell_->TryLoadAtlasReviewMap(selected_->MapId, level_id, arrival.ArrivalId,
                                                    arrival.ExplicitPoint, status);
  // The shell's text is shown after a success as well as after a refusal.
  last_status_ = std::move(status);
  return loaded;
}

bool VuldoAtlasReviewControllerV01::SelectMap(std::string_view map_id) {
  // Lets a map be selected by id without the window having been opened, though Select still needs
  // a map provider.
  LoadIndexIfNeeded();
  const auto& entries = index_->Index().Entries;
  const auto it = std::ranges::find_if(entries, [&](const auto& entry) { return entry.MapId == map_id; });
  // An unknown id leaves the current selection as it was.
  if (it == entries.end()) {
    last_status_ = fmt::format("MAP NOT FOUND — {}", map_id);
    return false;
  }
  Select(*it);
  return true;
}

void VuldoAtlasReviewControllerV01::ChangePage(std::int32_t step) {
  // Pending filter changes are applied first, so the step and the page limit refer to the current
  // results.
  RefreshQuery();
  if (!page_) return;
  // Stops at the first and last page instead of wrapping. The new page is fetched at the next
  // refresh.
  MarkDirty(std::clamp(page_->PageIndex + step, 0, page_->TotalPages - 1));
}

void VuldoAtlasReviewControllerV01::MoveSelection(std::int32_t step) {
  RefreshQuery();
  if (!page_ || page_->TotalEntries == 0) return;
  // Stays -1 when the selected map is not on this page, so a step of +1 then lands on the first
  // entry.
  std::int32_t position = -1;
  if (selected_) {
    for (std::size_t i = 0; i < page_->Entries.size(); ++i) {
      if (page_->Entries[i].MapId == selected_->MapId) position = static_cast<std::int32_t>(i);
    }
  }
  std::int32_t target = position + step;
  // Crossing an edge goes to the nearest entry of the neighbouring page, whatever the size of the
  // step. On a page of 10, position 9 with step +1 gives 10 and so entry 0 of the next page. The
  // refresh is immediate because the lines after it read the new page.
  if (target < 0 && page_->PageIndex > 0) {
    MarkDirty(page_->PageIndex - 1);
    RefreshQuery();
    target = static_cast<std::int32_t>(page_->Entries.size()) - 1;
  } else if (target >= static_cast<std::int32_t>(page_->Entries.size()) &&
             page_->PageIndex + 1 < page_->TotalPages) {
    MarkDirty(page_->PageIndex + 1);
    RefreshQuery();
    target = 0;
  }
  if (page_->Entries.empty()) return;
  // On the first or last page there is nowhere further to go, so the entry at the edge is selected
  // again.
  target = std::clamp(target, 0, static_cast<std::int32_t>(page_->Entries.size()) - 1);
  Select(page_->Entries[static_cast<std::size_t>(target)]);
}

void VuldoAtlasReviewControllerV01::SelectRandom() {
  RefreshQuery();
  if (!page_ || page_->TotalEntries == 0) return;
  // Unsigned arithmetic wraps, and the next state depends only on the last one, so the same
  // starting state gives the same sequence of picks.
  random_state_ = random_state_ * 1664525u + 1013904223u;
  // A position among all filtered entries, split into a page and a place on it. With 50 entries a
  // page, 123 would be page 2, place 23, both counted from 0.
  const std::uint32_t r = random_state_ % static_cast<std::uint32_t>(page_->TotalEntries);
  MarkDirty(static_cast<std::int32_t>(r / PageSize));
  RefreshQuery();
  Select(page_->Entries[r % PageSize]);
}

void VuldoAtlasReviewControllerV01::SelectNextException() {
  // The exception filter stays set afterwards, while the other filters and the search text still
  // narrow the result.
  query_.ExceptionFilter = Filter::WithExceptions;
  MarkDirty(0);
  RefreshQuery();
  if (!page_ || page_->Entries.empty()) {
    last_status_ = "NO EXCEPTION ENTRIES IN CURRENT FILTER";
    return;
  }
  // The query restarts at page 0, so this is the first match and does not depend on the current
  // selection.
  Select(page_->Entries.front());
}

void VuldoAtlasReviewControllerV01::SelectBlockingOrReview() {
  LoadIndexIfNeeded();
  // Walks the whole index in its own order, so the filters do not hide a match, and the page shown
  // is left alone.
  for (const VuldoAtlasReviewEntryV01& entry : index_->Index().Entries) {
    if (ContainsIgnoringCase(entry.ValidationDisposition, "BLOCKING") ||
        ContainsIgnoringCase(entry.ValidationDisposition, "HUMAN_REVIEW")) {
      Select(entry);
      return;
    }
  }
  last_status_ = "NO BLOCKING OR HUMAN-REVIEW-REQUIRED MAPS";
}

void VuldoAtlasReviewControllerV01::ChangeLevel(std::int32_t step) {
  if (!product_ || product_->Package->Levels.empty()) return;
  const auto count = static_cast<std::int32_t>(product_->Package->Levels.size());
  // The remainder of a negative number is negative in C++, hence the added count: from level 0 of
  // 3, step -1 gives -1, then 2, the last level.
  selected_level_index_ = ((selected_level_index_ + step) % count + count) % count;
  // The old arrival index belonged to the other level's list, so it goes back to the first before
  // the list is rebuilt.
  selected_arrival_index_ = 0;
  RefreshArrivals();
}

void VuldoAtlasReviewControllerV01::ChangeArrival(std::int32_t step) {
  // Also keeps the count below from being zero, which could not be divided by.
  if (arrivals_.empty()) return;
  const auto count = static_cast<std::int32_t>(arrivals_.size());
  selected_arrival_index_ = ((selected_arrival_index_ + step) % count + count) % count;
}

void VuldoAtlasReviewControllerV01::ClearFilters() {
  // Drops the search text along with the filters. The page on view changes at the next refresh.
  query_ = VuldoAtlasReviewQueryV01{};
  MarkDirty(0);
}

// Keeps the filters and the search text, and only returns to the first page and forces a new
// query.
void VuldoAtlasReviewControllerV01::ResetQuery() { MarkDirty(0); }

const std::vector<std::string>& VuldoAtlasReviewControllerV01::Choices(Choice choice) const {
  switch (choice) {
    case Choice::Province:
      return provinces_;
    case Choice::LocationClass:
      return location_classes_;
    case Choice::MapFamily:
      return map_families_;
    case Choice::ValidationDisposition:
      // Leaves the switch for the return below, so every path returns a list. FilterOf has the
      // same shape, and the two must pair each choice with the matching field.
      break;
  }
  return validation_dispositions_;
}

// Hands out a writable reference into the query, so whoever changes it must call MarkDirty.
std::string& VuldoAtlasReviewControllerV01::FilterOf(Choice choice) {
  switch (choice) {
    case Choice::Province:
      return query_.ProvinceId;
    case Choice::LocationClass:
      return query_.LocationClass;
    case Choice::MapFamily:
      return query_.MapFamily;
    case Choice::ValidationDisposition:
      break;
  }
  return query_.ValidationDisposition;
}

void VuldoAtlasReviewControllerV01::CycleChoice(Choice choice) {
  const std::vector<std::string>& values = Choices(choice);
  std::string& current = FilterOf(choice);
  const auto it = std::ranges::find(values, current);
  // A value that is not in the list counts as position 0, so the next one is the first real
  // option.
  const std::size_t position = it == values.end() ? 0 : static_cast<std::size_t>(it - values.begin());
  // The empty entry takes its turn in the cycle: with options A and B the filter goes from none to
  // A, to B, and back to none.
  current = values[(position + 1) % values.size()];
  MarkDirty(0);
}

void VuldoAtlasReviewControllerV01::CycleExceptionFilter() {
  // Relies on the filter's values being 0, 1 and 2. A fourth value would need a new divisor here.
  query_.ExceptionFilter = static_cast<Filter>((static_cast<std::int32_t>(query_.ExceptionFilter) + 1) % 3);
  MarkDirty(0);
}

void VuldoAtlasReviewControllerV01::SetSearch(std::string_view text) {
  // Setting the same text again must not mark the query dirty, or it would send the user back to
  // the first page.
  if (query_.Search == text) return;
  query_.Search = text;
  MarkDirty(0);
}

}  // namespace vuldo

/*
 * Builds a package's lookup index on first use and answers queries from it: cells, walls and
 * floors by level and coordinates, other records by id. The package keeps the index in a slot
 * whose copies start empty. The index holds list positions and pointers into that package's own
 * lists, so those lists must not change or move once it is built. The entrance approaches and the
 * id and edge checks cost more and are worked out separately, each on its first request.
 */
#include "maps/model/package.h"

#include <atomic>
#include <mutex>
#include <unordered_set>

#include "base/error.h"
#include "maps/model/package_index.h"

namespace vuldo {

namespace detail {

// The flag and the index it guards live together on the heap, because a std::once_flag can be
// neither copied nor reset. A fresh start therefore means a new State.
struct PackageIndexSlot::State {
  std::once_flag Built;
  std::unique_ptr<VuldoNormalizedMapPackageIndex> Index;
};

namespace {
std::uint64_t NextSerial() {
  // Counting starts at 1. Relaxed order is enough, since the serial only has to be unique and
  // publishes no other data.
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

PackageIndexSlot::PackageIndexSlot() : serial_(NextSerial()), state_(std::make_shared<State>()) {}
// The source is ignored on purpose: its index refers to the source package's lists, and sharing it
// would make the copy answer with another package's records.
PackageIndexSlot::PackageIndexSlot(const PackageIndexSlot&) : PackageIndexSlot() {}
// Assignment replaces the package's records, so the index built from the old ones is let go and a
// new serial is taken. References obtained from Index() before it must not be used afterwards.
// Self-assignment resets the slot too.
PackageIndexSlot& PackageIndexSlot::operator=(const PackageIndexSlot&) {
  serial_ = NextSerial();
  state_ = std::make_shared<State>();
  return *this;
}
PackageIndexSlot::~PackageIndexSlot() = default;

}  // namespace detail

const VuldoNormalizedMapPackageIndex& VuldoNormalizedMapPackage::Index() const {
  auto& state = index_.Shared();
  // Threads that arrive together wait for one build and then share it. If the constructor throws,
  // the flag stays unset and the next call tries again.
  std::call_once(state.Built, [&] { state.Index = std::make_unique<VuldoNormalizedMapPackageIndex>(*this); });
  return *state.Index;
}

namespace {

// The bytes that the index's maps take for `records` entries: a node and a bucket each, rounded up.
std::size_t EntryBytes(std::size_t records) { return records * 48 + 1024; }

// Since emplace keeps an existing entry, the first record in list order wins when two have the
// same id; the later one cannot be found by id.
template <class Record, class Id, class Index>
void IndexIds(const std::vector<Record>& records, Id id, Index& out) {
  out.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) out.emplace(records[i].*id, static_cast<std::int32_t>(i));
}

// The index stores positions, so `records` must be the same list it was filled from. An unknown id
// gives null.
template <class Record, class Index>
const Record* Find(const std::vector<Record>& records, const Index& index, std::string_view id) {
  const auto found = index.find(id);
  return found == index.end() ? nullptr : &records[static_cast<std::size_t>(found->second)];
}

}  // namespace

// Cells are numbered row by row: with a width of 128, (5, 2) is slot 2 * 128 + 5 = 261. The
// numbers depend on Width, so it must be final before any slot is filled.
std::int32_t VuldoNormalizedMapPackageIndex::LevelGrid::Slot(std::int32_t x, std::int32_t y) const {
  if (x < 0 || y < 0 || x >= Width || y >= Height) return -1;
  return y * Width + x;
}

namespace {

std::size_t AnchorCount(const VuldoNormalizedMapPackage& package) {
  return package.PlayerStartAnchors.size() + package.MonsterSpawnAnchors.size() + package.NpcAnchors.size() +
         package.ItemAnchors.size() + package.LootAnchors.size() + package.QuestAnchors.size() +
         package.TriggerAnchors.size();
}

}  // namespace

// Works in a fixed order: measure each level's grid, allocate it, place the cells, then the
// surfaces, and last fill the id maps. The record count sizes the storage of the map entries, so
// 1000 records ask for 49,024 bytes.
VuldoNormalizedMapPackageIndex::VuldoNormalizedMapPackageIndex(const VuldoNormalizedMapPackage& package)
    : package_(package),
      entries_(EntryBytes(package.Levels.size() + package.TileGrid.size() + package.DoorDescriptors.size() +
                          package.EntrancesAndExits.size() + package.TopologyGraph.Regions.size() +
                          AnchorCount(package))) {
  const auto& cells = package.TileGrid;
  for (const auto& cell : cells) {
    // A negative coordinate would make Slot return -1, which turns into a huge index when cast
    // below.
    RequireData(cell.X >= 0 && cell.Y >= 0, "MAP_PACKAGE_CELL_OUTSIDE_GRID:{}", cell.CellId);
    auto& grid = grids_[cell.LevelId];
    // The size is the largest coordinate plus one, so a cell at x = 127 makes the level at least
    // 128 wide. A level without cells gets no grid.
    grid.Width = std::max(grid.Width, cell.X + 1);
    grid.Height = std::max(grid.Height, cell.Y + 1);
  }
  for (auto& [level, grid] : grids_) {
    const auto size = static_cast<std::size_t>(grid.Width) * static_cast<std::size_t>(grid.Height);
    // -1 marks an empty slot, because 0 is the position of a real record.
    grid.Cells.assign(size, -1);
    grid.Walls.assign(size, -1);
    grid.Floors.assign(size, -1);
  }
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // Neither the find nor the slot can fail here: the first pass made a grid for this level and
    // widened it to hold this cell.
    auto& grid = grids_.find(cells[i].LevelId)->second;
    auto& slot = grid.Cells[static_cast<std::size_t>(grid.Slot(cells[i].X, cells[i].Y))];
    RequireData(slot < 0, "MAP_PACKAGE_DUPLICATE_CELL:{}", cells[i].CellId);
    slot = static_cast<std::int32_t>(i);
  }
  // Fills one layer of the grids, chosen by member pointer. A surface on a level without cells or
  // outside its grid is passed over silently, but a second one on the same slot is a data error.
  const auto place = [&](const std::vector<VuldoNormalizedSurfaceDescriptor>& surfaces,
                         std::vector<std::int32_t> LevelGrid::*layer, bool walls) {
    for (std::size_t i = 0; i < surfaces.size(); ++i) {
      const auto& surface = surfaces[i];
      // An upper wall can stand over the same cell as an ordinary wall. Leaving it out keeps the
      // slot for the ordinary one and avoids a false duplicate, so WallAt never returns an upper
      // wall.
      if (walls && surface.Role == "UPPER_WALL") continue;
      const auto grid = grids_.find(surface.LevelId);
      if (grid == grids_.end()) continue;
      const std::int32_t at = grid->second.Slot(surface.X, surface.Y);
      if (at < 0) continue;
      auto& slot = (grid->second.*layer)[static_cast<std::size_t>(at)];
      RequireData(slot < 0, "MAP_PACKAGE_DUPLICATE_SURFACE:{}", surface.SurfaceId);
      slot = static_cast<std::int32_t>(i);
    }
  };
  place(package.WallDescriptors, &LevelGrid::Walls, true);
  place(package.FloorDescriptors, &LevelGrid::Floors, false);

  IndexIds(package.Levels, &VuldoNormalizedLevel::LevelId, levels_);
  IndexIds(cells, &VuldoNormalizedCell::CellId, cells_);
  IndexIds(package.DoorDescriptors, &VuldoNormalizedDoor::DoorId, doors_);
  IndexIds(package.EntrancesAndExits, &VuldoNormalizedTransition::TransitionId, transitions_);
  IndexIds(package.TopologyGraph.Regions, &VuldoNormalizedRegion::RegionId, regions_);
  anchors_.reserve(AnchorCount(package));
  // Anchors are spread over seven lists, so a single position would not tell which one is meant;
  // pointers are stored instead. For an id used twice, the earlier list in this order wins.
  for (const auto* list :
       {&package.PlayerStartAnchors, &package.MonsterSpawnAnchors, &package.NpcAnchors, &package.ItemAnchors,
        &package.LootAnchors, &package.QuestAnchors, &package.TriggerAnchors}) {
    for (const auto& anchor : *list) anchors_.emplace(anchor.AnchorId, &anchor);
  }
}

const VuldoNormalizedMapPackageIndex::LevelGrid* VuldoNormalizedMapPackageIndex::Grid(
    std::string_view level_id) const {
  const auto found = grids_.find(level_id);
  return found == grids_.end() ? nullptr : &found->second;
}

// Null covers three cases alike: a level without cells, coordinates outside its grid, and a gap
// inside the grid where no cell was given.
const VuldoNormalizedCell* VuldoNormalizedMapPackageIndex::CellAt(std::string_view level_id, std::int32_t x,
                                                                  std::int32_t y) const {
  const LevelGrid* grid = Grid(level_id);
  const std::int32_t at = grid ? grid->Slot(x, y) : -1;
  if (at < 0) return nullptr;
  const std::int32_t cell = grid->Cells[static_cast<std::size_t>(at)];
  return cell < 0 ? nullptr : &package_.TileGrid[static_cast<std::size_t>(cell)];
}

const VuldoNormalizedSurfaceDescriptor* VuldoNormalizedMapPackageIndex::WallAt(std::string_view level_id,
                                                                               std::int32_t x,
                                                                               std::int32_t y) const {
  const LevelGrid* grid = Grid(level_id);
  const std::int32_t at = grid ? grid->Slot(x, y) : -1;
  if (at < 0) return nullptr;
  const std::int32_t wall = grid->Walls[static_cast<std::size_t>(at)];
  return wall < 0 ? nullptr : &package_.WallDescriptors[static_cast<std::size_t>(wall)];
}

const VuldoNormalizedSurfaceDescriptor* VuldoNormalizedMapPackageIndex::FloorAt(std::string_view level_id,
                                                                                std::int32_t x,
                                                                                std::int32_t y) const {
  const LevelGrid* grid = Grid(level_id);
  const std::int32_t at = grid ? grid->Slot(x, y) : -1;
  if (at < 0) return nullptr;
  const std::int32_t floor = grid->Floors[static_cast<std::size_t>(at)];
  return floor < 0 ? nullptr : &package_.FloorDescriptors[static_cast<std::size_t>(floor)];
}

// The longer side of the grid: 128 by 96 gives 128. A level without cells gives 0.
std::int32_t VuldoNormalizedMapPackageIndex::ScanLimit(std::string_view level_id) const {
  const LevelGrid* grid = Grid(level_id);
  return grid ? std::max(grid->Width, grid->Height) : 0;
}

const VuldoNormalizedLevel* VuldoNormalizedMapPackageIndex::FindLevel(std::string_view level_id) const {
  return Find(package_.Levels, levels_, level_id);
}
const VuldoNormalizedCell* VuldoNormalizedMapPackageIndex::FindCell(std::string_view cell_id) const {
  return Find(package_.TileGrid, cells_, cell_id);
}
const VuldoNormalizedDoor* VuldoNormalizedMapPackageIndex::FindDoor(std::string_view door_id) const {
  return Find(package_.DoorDescriptors, doors_, door_id);
}
const VuldoNormalizedTransition* VuldoNormalizedMapPackageIndex::FindTransition(
    std::string_view transition_id) const {
  return Find(package_.EntrancesAndExits, transitions_, transition_id);
}
const VuldoNormalizedAnchor* VuldoNormalizedMapPackageIndex::FindAnchor(std::string_view anchor_id) const {
  const auto found = anchors_.find(anchor_id);
  return found == anchors_.end() ? nullptr : found->second;
}
const VuldoBuildingEntranceApproachesV01& VuldoNormalizedMapPackageIndex::EntranceApproaches() const {
  // Runs once, on the first request, and later calls return the same object. ResolveAll must not
  // ask for these approaches itself, since entering the same once flag again from inside would
  // never finish.
  std::call_once(approaches_built_, [&] {
    approaches_ = std::make_unique<const VuldoBuildingEntranceApproachesV01>(
        VuldoBuildingEntranceApproachResolverV01::ResolveAll(package_));
  });
  return *approaches_;
}

const VuldoNormalizedMapPackageIndex::Checks& VuldoNormalizedMapPackageIndex::PackageChecks() const {
  std::call_once(checks_built_, [&] {
    auto checks = std::make_unique<Checks>();
    // The views point at the package's own strings, and the set lives only as long as this pass.
    std::unordered_set<std::string_view> ids;
    const std::size_t count = package_.FloorDescriptors.size() + package_.WallDescriptors.size() +
                              package_.CeilingDescriptors.size() + package_.DoorDescriptors.size() +
                              package_.EntrancesAndExits.size();
    ids.reserve(count);
    for (const auto& floor : package_.FloorDescriptors) ids.insert(floor.SurfaceId);
    for (const auto& wall : package_.WallDescriptors) ids.insert(wall.SurfaceId);
    for (const auto& ceiling : package_.CeilingDescriptors) ids.insert(ceiling.SurfaceId);
    for (const auto& door : package_.DoorDescriptors) ids.insert(door.DoorId);
    for (const auto& transition : package_.EntrancesAndExits) ids.insert(transition.TransitionId);
    // A repeated id is inserted only once, so 10 records with one repeat leave 9 ids and fail the
    // test. All five lists share one set, so a door and a wall with the same id clash too. Cells,
    // regions and anchors take no part.
    checks->StableIdsUnique = ids.size() == count;
    for (const VuldoNormalizedTopologyEdge& edge : package_.TopologyGraph.Edges) {
      const VuldoNormalizedCell* from = FindCell(edge.FromCellId);
      const VuldoNormalizedCell* to = FindCell(edge.ToCellId);
      // An edge counts only when both ends are known cells.
      if (from == nullptr || to == nullptr) continue;
      ++checks->EdgesBetweenCells;
      // An edge between two levels is in the total but under neither level, so the level counts
      // may add up to less than the total.
      if (from->LevelId == to->LevelId) ++checks->EdgesWithinLevel[from->LevelId];
    }
    // Stored only when complete, so an exception on the way leaves nothing half-filled behind.
    checks_ = std::move(checks);
  });
  return *checks_;
}

bool VuldoNormalizedMapPackageIndex::StableIdsUnique() const { return PackageChecks().StableIdsUnique; }

std::int32_t VuldoNormalizedMapPackageIndex::TopologyEdgesBetweenCells(
    std::optional<std::string_view> level_id) const {
  const Checks& checks = PackageChecks();
  // Without a level the answer is the total, including edges that cross levels. A level with no
  // inner edges, or an unknown one, gives 0.
  if (!level_id) return checks.EdgesBetweenCells;
  const auto found = checks.EdgesWithinLevel.find(*level_id);
  return found == checks.EdgesWithinLevel.end() ? 0 : found->second;
}

const VuldoNormalizedRegion* VuldoNormalizedMapPackageIndex::FindRegion(std::string_view region_id) const {
  return Find(package_.TopologyGraph.Regions, regions_, region_id);
}

}  // namespace vuldo

/*
 * Projects the terrain changes of a persistent map state onto the built scene by showing, hiding
 * or copying walls and floors, masking triangles of the merged floor and choosing the chasm
 * context round the viewer. It works through indexes from names and cells to scene objects and
 * package surfaces, rebuilt when the generated root or the package changes. A commit carries one
 * new change through the rules to the scene, while a full application returns to the package look
 * and replays the level's changes. Both keep a copy of the terrain state, which must be taken
 * after the indexes are ensured, since rebuilding them discards it.
 */
#include "scene/builder/terrain_presenter.h"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>
#include <cmath>

#include "base/error.h"
#include "engine/collision/collision_world.h"
#include "engine/platform/memory.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "maps/model/package_index.h"
#include "maps/state/terrain_projection.h"
#include "scene/builder/batched_floors.h"
#include "scene/builder/prism_generator.h"
#include "scene/builder/surface_finish.h"
#include "scene/builder/surface_materials.h"
#include "scene/builder/terrain_names.h"
#include "scene/presentation/weather_surface.h"
#include "scene/presentation/wet_traversal.h"
#include "source/floor_word.h"

namespace vuldo {
namespace {

namespace Names = MapSceneTerrainNames;
namespace Terrain = VuldoTerrainMagicRuntimeV01;

bool IsChasmKind(std::string_view kind) {
  return kind == "DryChasm" || kind == "WetChasm" || kind == "LavaChasm";
}
// Both kind and role must match. Wall descriptors with another role share walls_by_cell_, but are
// neither switched by SetSourceWalls nor taken as the prototype of a created wall.
bool IsPlainWall(const VuldoNormalizedSurfaceDescriptor& wall) {
  return wall.Kind == "Wall" && wall.Role == "WALL";
}

// Takes null because callers pass the result of Indexed, which finds nothing on cells where the
// dynamic object was not made.
void Deactivate(engine::Node* node) {
  if (node != nullptr) node->SetActive(false);
}

}  // namespace

const VuldoNormalizedMapPackage& NormalizedMapTerrainPresenter::RequirePackage() const {
  const auto& package = generator_.LoadedPackage();
  RequireOperation(package != nullptr, "TERRAIN_MAGIC_PACKAGE_MISSING");
  return *package;
}

// The generated level wins. Without one the package must hold exactly one level, for with none or
// several the choice would be ambiguous and the call fails.
std::string NormalizedMapTerrainPresenter::ActiveTerrainLevelId(
    const VuldoNormalizedMapPackage& package) const {
  if (!generator_.GeneratedLevelId().empty()) return generator_.GeneratedLevelId();
  RequireOperation(package.Levels.size() == 1, "TERRAIN_MAGIC_ACTIVE_LEVEL_REQUIRED");
  return package.Levels.front().LevelId;
}

// Returns the presenter to its state before any index was built, including the shown state, the
// mask and the chasm context. Callers that need the shown state must therefore set it after
// EnsureTerrainMutationIndexes.
void NormalizedMapTerrainPresenter::ClearTerrainMutationIndexes() {
  // The indexes of a large map hold a record for each of its objects: they are let go of on a worker.
  struct Indexes {
    decltype(object_by_name_) ObjectByName;
    decltype(descriptor_by_name_) DescriptorByName;
    decltype(walls_by_cell_) WallsByCell;
    decltype(floors_by_cell_) FloorsByCell;
    decltype(effective_floors_) EffectiveFloors;
    decltype(source_floor_words_) SourceFloorWords;
  };
  if (!object_by_name_.empty() || !descriptor_by_name_.empty()) {
    auto indexes = std::make_shared<Indexes>(
        Indexes{std::move(object_by_name_), std::move(descriptor_by_name_), std::move(walls_by_cell_),
                std::move(floors_by_cell_), std::move(effective_floors_), std::move(source_floor_words_)});
    engine::ReleaseOnWorker(std::move(indexes));
  }
  // The containers may have been moved from just above, which leaves their contents unspecified,
  // so they are cleared explicitly before being filled again.
  object_by_name_.clear();
  descriptor_by_name_.clear();
  walls_by_cell_.clear();
  floors_by_cell_.clear();
  wall_prototype_by_level_.clear();
  floor_prototype_by_level_.clear();
  source_floor_words_.clear();
  floor_word_overrides_.clear();
  effective_floors_.clear();
  projected_floor_cells_.clear();
  projected_wall_cells_.clear();
  projected_side_cells_.clear();
  typed_floors_.clear();
  // These bindings were put into the generator's shared context for the old indexes, so they are
  // taken out there before the list that names them is emptied.
  for (const VuldoNormalizedSurfaceBinding& binding : made_bindings_)
    generator_.Context().SurfaceBindingById.erase(binding.SurfaceBindingId);
  made_bindings_.clear();
  // Every build makes a new merged floor that shows all its triangles.
  batch_original_triangles_.reset();
  batch_blocked_.clear();
  batch_mask_dirty_ = false;
  shown_state_.reset();
  override_sequence_ = -1;
  view_sequence_ = -1;
  chasm_selector_ = 1;
  view_valid_ = false;
  index_root_ = nullptr;
  index_package_serial_ = 0;
}

// Reads nothing but its arguments, so the result can be prepared ahead and handed to
// EnsureTerrainMutationIndexes, which accepts it by package serial and level. The indexes hold
// pointers to the package's descriptors, so the package must outlive them.
NormalizedMapTerrainPresenter::PackageIndexes NormalizedMapTerrainPresenter::MakePackageIndexes(
    const VuldoNormalizedMapPackage& package, std::string level_id) {
  PackageIndexes made;
  made.PackageSerial = package.Serial();
  made.LevelId = std::move(level_id);
  const auto add = [&](const VuldoNormalizedSurfaceDescriptor& surface, SurfacesByCell& by_cell) {
    // Walls and floors go into one map, so an id shared by a wall and a floor fails just as one
    // shared by two walls does.
    RequireOperation(made.DescriptorByName.try_emplace(surface.SurfaceId.View(), &surface).second,
                     "TERRAIN_MAGIC_DUPLICATE_SURFACE_ID:{}", surface.SurfaceId);
    by_cell.Add(surface);
  };
  made.DescriptorByName.reserve(package.WallDescriptors.size() + package.FloorDescriptors.size());
  made.WallsByCell.Reserve(package.WallDescriptors.size());
  made.FloorsByCell.Reserve(package.FloorDescriptors.size());
  for (const auto& wall : package.WallDescriptors) add(wall, made.WallsByCell);
  for (const auto& floor : package.FloorDescriptors) add(floor, made.FloorsByCell);
  // At searches the sorted keys, so a lookup before this step would find nothing.
  made.WallsByCell.Sort();
  made.FloorsByCell.Sort();

  // The grids span the level's floors and its cells, so that a typed floor on any cell of the level fits.
  std::optional<std::pair<Cell, Cell>> corners;
  // Widens the rectangle to take in one more cell: after (2, 5) and (7, 1) the corners are (2, 1)
  // and (7, 5). A level without floors or cells leaves no corners, and its grids stay empty.
  const auto span = [&](std::int32_t x, std::int32_t y) {
    if (!corners) corners = {{x, y}, {x, y}};
    auto& [low, high] = *corners;
    low = {std::min(low.first, x), std::min(low.second, y)};
    high = {std::max(high.first, x), std::max(high.second, y)};
  };
  for (const auto& floor : package.FloorDescriptors)
    if (floor.LevelId == made.LevelId) span(floor.X, floor.Y);
  for (const auto& cell : package.CellRegistry())
    if (cell.LevelId == made.LevelId) span(cell.X, cell.Y);
  if (corners) {
    made.EffectiveFloors = MapSceneFloorsByCell(corners->first, corners->second);
    made.SourceFloorWords = MapSceneCellGrid<std::uint16_t>(corners->first, corners->second);
  }
  for (const auto& floor : package.FloorDescriptors)
    if (floor.LevelId == made.LevelId) made.EffectiveFloors.Set(floor.X, floor.Y, &floor);
  // A cell without a FLOR word ("NONE") has no package word to compare with.
  for (const auto& cell : package.CellRegistry())
    if (cell.LevelId == made.LevelId && cell.FloorWord != "NONE")
      made.SourceFloorWords.Set(cell.X, cell.Y,
                                Terrain::SourceFloorWord(package, made.LevelId, cell.X, cell.Y));
  return made;
}

// Returns true only when the indexes were rebuilt by this call; false means either that they were
// current or that there is no generated root. Prepared indexes are moved out of `made`, so they
// serve for one build only.
bool NormalizedMapTerrainPresenter::EnsureTerrainMutationIndexes(const VuldoNormalizedMapPackage& package,
                                                                 PackageIndexes* made) {
  engine::Node* root = generator_.GeneratedRoot();
  if (root == nullptr) return false;
  // Both must match: a new build of the same package has another root, and the descriptor pointers
  // belong to one particular package.
  if (index_root_.Get() == root && index_package_serial_ == package.Serial()) return false;
  ClearTerrainMutationIndexes();

  const std::string level = ActiveTerrainLevelId(package);
  PackageIndexes own;
  // Prepared indexes for another package or level would point at the wrong descriptors, so they
  // are passed over and made afresh here.
  if (made == nullptr || made->PackageSerial != package.Serial() || made->LevelId != level) {
    own = MakePackageIndexes(package, level);
    made = &own;
  }
  descriptor_by_name_ = std::move(made->DescriptorByName);
  walls_by_cell_ = std::move(made->WallsByCell);
  floors_by_cell_ = std::move(made->FloorsByCell);

  // The root first, then every object below it, inactive ones too. Objects under a terrain group (its box,
  // water edges and bank colliders) are reached through the group.
  const std::string terrain_prefix = std::string(Names::Prefix) + ":";
  std::vector<engine::Node*> pending{root};
  while (!pending.empty()) {
    engine::Node* node = pending.back();
    pending.pop_back();
    const std::string& name = node->Name();
    const bool terrain = name.starts_with(terrain_prefix);
    // Of the terrain objects only the groups and single objects looked up by name later are
    // indexed. "...:FLOOR:SURFACE" and "...:FLOOR_SUPPORT" do not end in one of these layers and
    // are left out.
    const bool indexable_terrain =
        !terrain || name.ends_with(":FLOOR") || name.ends_with(":WALL") || name.ends_with(":CHASM_SIDES");
    // An object outside terrain magic is indexed when it bears a surface id or a chasm wall name.
    // Other objects are skipped, so that their names may repeat without raising the duplicate
    // error.
    const bool known = terrain || descriptor_by_name_.contains(std::string_view(name)) ||
                       name.find(":chasm-wall:") != std::string::npos ||
                       name.starts_with(MapSurfaceFinish::ChasmSourceWallLayerNamePrefix);
    if (indexable_terrain && known) RegisterTerrainRuntimeObject(*node);
    // The children go on the stack last first, so that the first is taken next.
    const std::size_t first = pending.size();
    for (engine::Node* child = node->FirstChild(); child != nullptr; child = child->NextSibling())
      pending.push_back(child);
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first), pending.end());
  }

  // The first plain wall of each level, in package order, that has an object in the scene becomes
  // the model for created walls. This must follow the walk above, because Indexed answers from
  // what the walk registered.
  for (const auto& wall : package.WallDescriptors)
    if (!wall_prototype_by_level_.contains(wall.LevelId) && IsPlainWall(wall) && Indexed(wall.SurfaceId))
      wall_prototype_by_level_.emplace(wall.LevelId, &wall);
  // Chasm floors are passed over, so that a created floor is not copied from a chasm.
  for (const auto& floor : package.FloorDescriptors)
    if (!floor_prototype_by_level_.contains(floor.LevelId) && !IsChasmKind(floor.Kind) &&
        Indexed(floor.SurfaceId))
      floor_prototype_by_level_.emplace(floor.LevelId, &floor);

  effective_floors_ = std::move(made->EffectiveFloors);
  source_floor_words_ = std::move(made->SourceFloorWords);

  // The root and serial are recorded last. If a step above throws, index_root_ is still null from
  // the clearing, and the next call builds everything again instead of trusting half an index.
  index_root_ = engine::Handle<engine::Node>(*root);
  index_package_serial_ = package.Serial();
  ++index_build_count_;
  return true;
}

// Registering the same object twice changes nothing, and a name whose former object is gone passes
// to the new one. Two live objects of one name fail, since a lookup by name could then switch the
// wrong one.
void NormalizedMapTerrainPresenter::RegisterTerrainRuntimeObject(engine::Node& object) {
  auto [it, added] = object_by_name_.try_emplace(object.Name(), engine::Handle<engine::Node>(object));
  if (added || it->second.Get() == &object) return;
  RequireOperation(it->second.Get() == nullptr, "TERRAIN_MAGIC_DUPLICATE_RUNTIME_OBJECT:{}", object.Name());
  it->second = engine::Handle<engine::Node>(object);
}

// Null both for a name that was not indexed and for an object that has since been destroyed, so
// callers need only one test.
engine::Node* NormalizedMapTerrainPresenter::Indexed(std::string_view name) const {
  const auto it = object_by_name_.find(std::string(name));
  return it == object_by_name_.end() ? nullptr : it->second.Get();
}

// Keeps the pointer, not a copy, so the descriptor must live as long as the entry. A cell outside
// the grid made for the level is an error, not a silent loss.
void NormalizedMapTerrainPresenter::SetEffectiveFloor(std::string_view level_id, std::int32_t x,
                                                      std::int32_t y,
                                                      const VuldoNormalizedSurfaceDescriptor& floor) {
  RequireOperation(effective_floors_.Set(x, y, &floor), "TERRAIN_MAGIC_CELL_OUTSIDE_LEVEL:{}:{}:{}", level_id,
                   x, y);
}

// May rebuild the indexes first, so a lookup after a new build does not answer with objects of the
// old one.
engine::Node* NormalizedMapTerrainPresenter::FindGeneratedObject(std::string_view name) {
  if (generator_.GeneratedRoot() == nullptr || generator_.LoadedPackage() == nullptr) return nullptr;
  EnsureTerrainMutationIndexes(*generator_.LoadedPackage());
  return Indexed(name);
}

void NormalizedMapTerrainPresenter::SurfacesByCell::Add(const VuldoNormalizedSurfaceDescriptor& surface) {
  added_.emplace_back(Key{surface.LevelId.View(), surface.X, surface.Y}, &surface);
}

// To be called once after the last Add: the keys and surfaces are rebuilt from the added entries
// alone, so a second call without new ones would empty the index. The stable sort keeps package
// order within a cell, on which FirstIndexedCellObject relies.
void NormalizedMapTerrainPresenter::SurfacesByCell::Sort() {
  std::stable_sort(added_.begin(), added_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  keys_.clear();
  surfaces_.clear();
  keys_.reserve(added_.size());
  surfaces_.reserve(added_.size());
  for (const auto& [key, surface] : added_) {
    keys_.push_back(key);
    surfaces_.push_back(surface);
  }
  added_ = {};
}

// keys_ and surfaces_ run in parallel, so a range of one is the same range of the other. With keys
// (A,1,2), (A,1,2), (A,1,3), asking for (A,1,2) gives positions 0 to 2 and a span of two surfaces;
// an absent cell gives an empty span. The span views surfaces_ and ends with the next Sort or
// clear.
NormalizedMapTerrainPresenter::Descriptors NormalizedMapTerrainPresenter::SurfacesByCell::At(
    const CellKey& key) const {
  const auto& [level, x, y] = key;
  const auto [first, last] = std::equal_range(keys_.begin(), keys_.end(), Key{level, x, y});
  return Descriptors(surfaces_).subspan(static_cast<std::size_t>(first - keys_.begin()),
                                        static_cast<std::size_t>(last - first));
}

void NormalizedMapTerrainPresenter::SurfacesByCell::clear() {
  added_.clear();
  keys_.clear();
  surfaces_.clear();
}

// Passes over surfaces that have no object of their own and returns the first one that has, or
// null.
engine::Node* NormalizedMapTerrainPresenter::FirstIndexedCellObject(const SurfacesByCell& index,
                                                                    const CellKey& key) {
  for (const auto* surface : TerrainDescriptorsAt(index, key))
    if (engine::Node* node = Indexed(surface->SurfaceId)) return node;
  return nullptr;
}

// Null when the level has no suitable surface standing in the scene; the callers turn that into a
// rejection or a failure.
const VuldoNormalizedSurfaceDescriptor* NormalizedMapTerrainPresenter::TerrainPrototype(
    const VuldoNormalizedMapPackage& package, std::string_view level_id, bool wall) {
  EnsureTerrainMutationIndexes(package);
  const auto& prototypes = wall ? wall_prototype_by_level_ : floor_prototype_by_level_;
  const auto it = prototypes.find(level_id);
  return it == prototypes.end() ? nullptr : it->second;
}

engine::Vec3 NormalizedMapTerrainPresenter::TerrainCellLocalPosition(const VuldoNormalizedMapPackage& package,
                                                                     std::string_view level_id,
                                                                     std::int32_t x, std::int32_t y,
                                                                     float height) {
  EnsureTerrainMutationIndexes(package);
  const CellKey key{std::string(level_id), x, y};
  engine::Node* anchor = FirstIndexedCellObject(walls_by_cell_, key);
  if (anchor == nullptr) anchor = FirstIndexedCellObject(floors_by_cell_, key);
  if (anchor == nullptr) return {static_cast<float>(x), height, static_cast<float>(y)};
  return {anchor->LocalPosition().x, height, anchor->LocalPosition().z};
}

// Goes through the hits in the order the raycast lists them and lets the first one below the map's
// root decide. The cell comes from a terrain name, else from a surface id, else from the hit point
// itself.
std::optional<VuldoCoordinateBridgeCellV01> NormalizedMapTerrainPresenter::TryResolveTerrainSelection(
    const engine::Ray& ray, float max_distance, VuldoTerrainMutationKindV01) {
  engine::Node* root = generator_.GeneratedRoot();
  if (root == nullptr || generator_.LoadedPackage() == nullptr) return std::nullopt;
  EnsureTerrainMutationIndexes(*generator_.LoadedPackage());

  std::vector<engine::RayHit> hits;
  engine::CollisionWorld::Of(root->GetScene()).RaycastAll(ray, max_distance, engine::Triggers::Include, hits);
  for (const engine::RayHit& hit : hits) {
    engine::Node& object = hit.Collider->GetNode();
    if (!object.IsDescendantOf(*root)) continue;
    // Walks up from the struck object, because the name that gives the cell may belong to a
    // parent: the box "...:FLOOR:SURFACE" gives none, but its group "...:FLOOR" does.
    for (engine::Node* node = &object; node != nullptr && node != root; node = node->Parent())
      if (const auto cell = Names::TryParseTerrainDynamicCell(node->Name())) return cell;
    for (engine::Node* node = &object; node != nullptr && node != root; node = node->Parent())
      if (const auto it = descriptor_by_name_.find(std::string_view(node->Name()));
          it != descriptor_by_name_.end())
        return VuldoCoordinateBridgeCellV01{it->second->X, it->second->Y};
    // Reached by objects that name no single surface, such as a merged floor. Cells are centred on
    // whole coordinates, so half a unit is added before rounding down: 2.4 gives 2, 2.5 gives 3
    // and -0.6 gives -1.
    const engine::Vec3 local = root->InverseTransformPoint(hit.Point);
    return VuldoCoordinateBridgeCellV01{static_cast<std::int32_t>(std::floor(local.x + 0.5f)),
                                        static_cast<std::int32_t>(std::floor(local.z + 0.5f))};
  }
  return std::nullopt;
}

// Checks the owner first, then lets Terrain::CommitSelection decide and change the state. The
// scene is updated inside its callback, so that a failure while presenting still passes through
// the rules and undoes the commit. A wrong level or map throws, whereas a missing wall prototype
// is an ordinary rejection.
VuldoTerrainMagicCommitResultV01 NormalizedMapTerrainPresenter::CommitTerrainMutation(
    VuldoTerrainMagicPendingOperationV01& pending, VuldoPersistentMapStateV01& state, std::int32_t x,
    std::int32_t y, std::optional<engine::Vec3> eye_position, std::optional<engine::Vec3> feet_position) {
  const VuldoNormalizedMapPackage& package = RequirePackage();
  const std::string level = ActiveTerrainLevelId(package);
  RequireOperation(pending.LevelId == level, "TERRAIN_MAGIC_ACTIVE_LEVEL_MISMATCH");
  // A prototype is needed only where the package has no wall to show again. Testing it here
  // rejects the operation before the state is touched, instead of failing later in
  // ApplyTerrainMutationPresentation.
  if (pending.Kind() == VuldoTerrainMutationKindV01::CreateWall &&
      !Terrain::SourceWallPresent(package, level, x, y) && TerrainPrototype(package, level, true) == nullptr)
    return Terrain::Rejected(pending, x, y, "TERRAIN_MAGIC_PRESENTATION_PROTOTYPE_MISSING");
  RequireOperation(state.MapId == package.Identity.MapId, "TERRAIN_MAGIC_MAP_OWNER_MISMATCH");
  EnsureTerrainMutationIndexes(package);
  // Must follow the line above, which clears the shown state when it rebuilds, and precede the
  // context update, which does nothing without one.
  RememberShownState(state);
  // Brings chasm_selector_ up to date with where the player stands now, as the commit below passes
  // it to the rules.
  if (eye_position && feet_position) UpdateTerrainTypeContext(*eye_position, *feet_position);

  try {
    const VuldoTerrainMagicCommitResultV01 result = Terrain::CommitSelection(
        package, state, pending, x, y, chasm_selector_,
        [&](const VuldoTerrainMagicCommitResultV01& accepted) {
          ApplyTerrainMutationPresentation(accepted.LevelId, accepted.X, accepted.Y, accepted.WallPresent,
                                           accepted.FloorPresent, accepted.FloorWord);
          // ApplyBatchedTerrainFloorMask compares the shown state with the package, so the
          // accepted change has to be in the copy before the mask is made.
          RememberShownState(state);
          ApplyBatchedTerrainFloorMask();
          view_valid_ = false;
          override_sequence_ = -1;
        });
    // Taken once more, because the copy made in the callback holds only what the state contained
    // at that moment.
    RememberShownState(state);
    return result;
  } catch (...) {
    // The rules have put the entries back; rebuild the scene from them before the failure goes on.
    ApplyPersistentTerrainMutations(state);
    throw;
  }
}

void NormalizedMapTerrainPresenter::RememberShownState(const VuldoPersistentMapStateV01& state) {
  // Only the terrain is read back: the rest of the state (a settlement's explored cells among it) is not
  // copied.
  VuldoPersistentMapStateV01 shown;
  shown.MapId = state.MapId;
  shown.TerrainMutationByKey = state.TerrainMutationByKey;
  shown.MutationSequence = state.MutationSequence;
  shown_state_ = std::move(shown);
}

void NormalizedMapTerrainPresenter::SetDynamic(std::string_view name, bool active) {
  if (engine::Node* node = Indexed(name)) node->SetActive(active);
}

void NormalizedMapTerrainPresenter::SetSourceWalls(const CellKey& key, bool active) {
  for (const auto* wall : TerrainDescriptorsAt(walls_by_cell_, key))
    if (IsPlainWall(*wall))
      if (engine::Node* node = Indexed(wall->SurfaceId)) node->SetActive(active);
}

// Covers the cell and the four that share an edge with it; diagonal cells have no side in common.
// Once this floor changes, sides left out between neighbours may come into view.
void NormalizedMapTerrainPresenter::RestoreFloorSides(const CellKey& key) {
  const auto& [level, x, y] = key;
  const std::pair<std::int32_t, std::int32_t> cells[] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (const auto& [dx, dy] : cells)
    for (const auto* floor : TerrainDescriptorsAt(floors_by_cell_, {level, x + dx, y + dy}))
      if (engine::Node* node = Indexed(floor->SurfaceId)) generator_.Meshes().RestoreBoxSides(*node);
}

// The copy stands under the prototype's own parent, so local positions mean the same for both. It
// is renamed before being registered, since the name is its key, and activated because the
// prototype itself may be hidden by a change at that time. Only its height is kept from the
// prototype.
engine::Node& NormalizedMapTerrainPresenter::CopyPrototype(const VuldoNormalizedSurfaceDescriptor& prototype,
                                                           const CellKey& key, std::string_view layer) {
  engine::Node* source = Indexed(prototype.SurfaceId);
  RequireOperation(source != nullptr, "TERRAIN_MAGIC_PROTOTYPE_OBJECT_MISSING:{}", prototype.SurfaceId);
  const auto& [level, x, y] = key;
  engine::Node& copy = source->GetScene().Copy(*source, source->Parent());
  copy.SetName(Names::TerrainDynamicName(level, x, y, layer));
  // Elsewhere, the prototype's neighbours do not stand round the copy.
  generator_.Meshes().RestoreBoxSides(copy);
  copy.SetActive(true);
  RegisterTerrainRuntimeObject(copy);
  copy.SetLocalPosition(TerrainCellLocalPosition(RequirePackage(), level, x, y, copy.LocalPosition().y));
  return copy;
}

// Shows one cell's change; an empty optional leaves that part of the cell as it is. A floor word
// takes precedence over floor_present, and a floor created where the package has none is treated
// as a typed floor of word 0.
void NormalizedMapTerrainPresenter::ApplyTerrainMutationPresentation(
    std::string_view level_id, std::int32_t x, std::int32_t y, std::optional<bool> wall_present,
    std::optional<bool> floor_present, std::optional<std::uint16_t> floor_word) {
  const VuldoNormalizedMapPackage& package = RequirePackage();
  EnsureTerrainMutationIndexes(package);
  const CellKey key{std::string(level_id), x, y};
  engine::Node* root = generator_.GeneratedRoot();
  auto* traversal = root != nullptr ? root->GetComponent<VuldoWetChasmTraversalRuntime>() : nullptr;

  if (wall_present) {
    // Noted before anything is switched, so that ShowPackageLook also undoes a change that failed
    // halfway.
    projected_wall_cells_.insert(key);
    SetSourceWalls(key, *wall_present);
    const std::string name = Names::TerrainDynamicName(level_id, x, y, Names::WallLayer);
    const auto& walls = TerrainDescriptorsAt(walls_by_cell_, key);
    // True only where a wall is wanted and the package has no plain wall to show. With a package
    // wall on the cell, or with the wall removed, an earlier copy is hidden instead.
    const bool created = *wall_present && std::none_of(walls.begin(), walls.end(),
                                                       [](const auto* w) { return IsPlainWall(*w); });
    engine::Node* made = Indexed(name);
    if (created && made == nullptr) {
      const VuldoNormalizedSurfaceDescriptor* prototype = TerrainPrototype(package, level_id, true);
      RequireOperation(prototype != nullptr, "TERRAIN_MAGIC_WALL_PROTOTYPE_MISSING");
      made = &CopyPrototype(*prototype, key, Names::WallLayer);
    }
    if (made != nullptr) made->SetActive(created);
    if (traversal != nullptr) traversal->ProjectRemovedWall(x, y, !*wall_present);
  }

  // Has to come before the floor is switched below, while the neighbouring boxes may still lack
  // the sides facing this cell.
  if (floor_word || floor_present) RestoreFloorSides(key);
  if (floor_word) {
    ApplyTypedTerrainFloor(level_id, x, y, *floor_word);
  } else if (floor_present && *floor_present && !Terrain::SourceFloorPresent(package, level_id, x, y)) {
    ApplyTypedTerrainFloor(level_id, x, y, 0);
  } else if (floor_present) {
    projected_floor_cells_.insert(key);
    const auto& floors = TerrainDescriptorsAt(floors_by_cell_, key);
    // Tells a cell with a real floor from one that holds only chasm surfaces or nothing. Only the
    // former can be shown again from the package; the latter needs a copy of the prototype.
    const bool source =
        std::any_of(floors.begin(), floors.end(), [](const auto* f) { return !IsChasmKind(f->Kind); });
    // A removed floor hides every surface of the cell, chasm surfaces included. A present one
    // shows the ordinary floors and keeps the chasm surfaces hidden.
    for (const auto* floor : floors)
      if (engine::Node* node = Indexed(floor->SurfaceId))
        node->SetActive(source && *floor_present && !IsChasmKind(floor->Kind));
    const std::string name = Names::TerrainDynamicName(level_id, x, y, Names::FloorLayer);
    const bool made_floor = *floor_present && !source;
    engine::Node* made = Indexed(name);
    if (made_floor && made == nullptr) {
      const VuldoNormalizedSurfaceDescriptor* prototype = TerrainPrototype(package, level_id, false);
      RequireOperation(prototype != nullptr, "TERRAIN_MAGIC_FLOOR_PROTOTYPE_MISSING");
      made = &CopyPrototype(*prototype, key, Names::FloorLayer);
    }
    if (made != nullptr) made->SetActive(made_floor);
    if (traversal != nullptr) {
      // Stays empty unless a created floor stands here, which withdraws any support projected
      // earlier. Otherwise it is the elevation scaled to scene units: 2 at 0.25 units each gives
      // 0.5.
      std::optional<float> top;
      if (made_floor)
        top = static_cast<float>(RequireCreatedFloorSupport(level_id, x, y).first.FloorElevationVuldoUnits) *
              traversal->RequiredProfile().PrismUnitsPerOriginalVerticalUnit;
      traversal->ProjectCreatedFloorSupport(x, y, top);
    }
  }

  TextureCreatedWall(key);
}

// Gives a created wall the material of the floor now in effect on its cell. It therefore runs
// after the floor part of a change, and also runs when only the floor changed, so that a standing
// wall follows it.
void NormalizedMapTerrainPresenter::TextureCreatedWall(const CellKey& key) {
  const auto& [level, x, y] = key;
  engine::Node* wall = Indexed(Names::TerrainDynamicName(level, x, y, Names::WallLayer));
  if (wall == nullptr || !wall->ActiveSelf()) return;
  const auto* const* floor_at = effective_floors_.Find(x, y);
  RequireOperation(floor_at != nullptr, "TERRAIN_MAGIC_CREATED_WALL_FLOOR_MISSING:{}", wall->Name());
  const VuldoNormalizedSurfaceDescriptor& floor = **floor_at;
  const std::shared_ptr<engine::Material> material = RequireTypedFloorMaterial(floor);
  auto* renderer = wall->GetComponent<engine::Renderer>();
  if (renderer == nullptr) return;
  if (auto* weather = wall->GetComponent<VuldoWeatherSurfaceRuntimeV01>())
    weather->SetTargetRenderer(renderer);
  const std::size_t slots = renderer->Materials().size();
  renderer->SetMaterials(std::vector<std::shared_ptr<engine::Material>>(slots, material));
  // Each material slot is bound separately under the floor's binding, so a copy with several slots
  // does not keep the prototype's binding on some of them.
  for (std::size_t i = 0; i < slots; ++i)
    generator_.Finish().BindWeatherSurface(*wall, floor.SurfaceBindingId, static_cast<std::int32_t>(i),
                                           false);
}

// Undoes only the cells noted as projected, so the cost follows the number of changes and not the
// size of the map. Created objects are hidden, not destroyed, and are found by name when the same
// cell changes again.
void NormalizedMapTerrainPresenter::ShowPackageLook() {
  engine::Node* root = generator_.GeneratedRoot();
  auto* traversal = root != nullptr ? root->GetComponent<VuldoWetChasmTraversalRuntime>() : nullptr;
  for (const CellKey& key : projected_wall_cells_) {
    const auto& [level, x, y] = key;
    SetSourceWalls(key, true);
    Deactivate(Indexed(Names::TerrainDynamicName(level, x, y, Names::WallLayer)));
    if (traversal != nullptr) traversal->ProjectRemovedWall(x, y, false);
  }
  for (const CellKey& key : projected_floor_cells_) {
    const auto& [level, x, y] = key;
    SetSourceFloorPresentation(level, x, y, true);
    Deactivate(Indexed(Names::TerrainDynamicName(level, x, y, Names::FloorLayer)));
  }
  for (const CellKey& key : projected_side_cells_) {
    const auto& [level, x, y] = key;
    SetSourceChasmSides(level, x, y, true);
    Deactivate(Indexed(Names::TerrainDynamicName(level, x, y, Names::ChasmSidesLayer)));
  }
  // effective_floors_ goes back to the package's descriptors as well; otherwise a wall created
  // later would take its material from a typed floor that is no longer shown. The cell set must
  // not be cleared before this.
  for (const CellKey& key : projected_floor_cells_) {
    const auto& [level, x, y] = key;
    SetEffectiveFloor(level, x, y, RequireSourceFloor(level, x, y));
  }
  typed_floors_.clear();
  projected_wall_cells_.clear();
  projected_floor_cells_.clear();
  projected_side_cells_.clear();
  if (traversal != nullptr) traversal->ResetCreatedFloorSupport();
}

// Starts from the package look, so the result depends on the given state and not on what was shown
// before. This also makes it the way back after a failed commit.
void NormalizedMapTerrainPresenter::ApplyPersistentTerrainMutations(const VuldoPersistentMapStateV01& state) {
  const VuldoNormalizedMapPackage& package = RequirePackage();
  const std::string level = ActiveTerrainLevelId(package);
  RequireOperation(state.MapId == package.Identity.MapId, "TERRAIN_MAGIC_MAP_OWNER_MISMATCH");
  EnsureTerrainMutationIndexes(package);
  RememberShownState(state);
  ShowPackageLook();
  for (const VuldoTerrainMutationProjectionV01& change : Terrain::Mutations(state, level))
    ApplyTerrainMutationPresentation(level, change.X, change.Y, change.WallPresent, change.FloorPresent,
                                     change.FloorWord);
  ApplyBatchedTerrainFloorMask();
  view_valid_ = false;
  override_sequence_ = -1;
}

// Returns the scene to the package look and forgets the state. ApplyBatchedTerrainFloorMask does
// nothing without a shown state, so the merged floor is restored here directly.
void NormalizedMapTerrainPresenter::ResetTerrain() {
  if (generator_.GeneratedRoot() == nullptr || generator_.LoadedPackage() == nullptr) return;
  EnsureTerrainMutationIndexes(*generator_.LoadedPackage());
  ShowPackageLook();
  shown_state_.reset();
  // With no state shown every merged floor triangle comes back.
  engine::MeshCollider* collider = generator_.BatchedWildernessFloorCollider();
  const auto& batch = generator_.Context().BatchedFloors;
  // The original triangles are kept only once a mask has been made. Without them the mesh was not
  // changed, and there is nothing to put back.
  if (collider != nullptr && batch.Mesh != nullptr && batch_original_triangles_) {
    collider->SetMesh(nullptr);
    for (std::size_t i = 0; i < batch_original_triangles_->size(); ++i)
      batch.Mesh->SetSubmesh(i, engine::Topology::Triangles, (*batch_original_triangles_)[i]);
    collider->SetMesh(batch.Mesh);
    if (batch.Visual != nullptr)
      BatchedWildernessFloors::DrawTileByTile(*batch.Visual, *batch.Mesh, *batch_original_triangles_,
                                              batch.Owners);
    batch_blocked_.clear();
  }
  view_valid_ = false;
  override_sequence_ = -1;
}

// Removes from the merged floor the triangles of cells whose floor differs from the package, in
// the drawn tiles and in the collider alike. Nothing is done in a build without a merged floor or
// before a state is shown.
void NormalizedMapTerrainPresenter::ApplyBatchedTerrainFloorMask() {
  engine::MeshCollider* collider = generator_.BatchedWildernessFloorCollider();
  const MapSceneBatchedFloors& batch = generator_.Context().BatchedFloors;
  if (collider == nullptr || !shown_state_ || batch.Mesh == nullptr) return;
  RequireOperation(collider->GetMesh() == batch.Mesh && !batch.Owners.empty(),
                   "TERRAIN_BATCH_MESH_OWNER_MISMATCH");

  std::set<Cell> blocked;
  const std::string level = ActiveTerrainLevelId(RequirePackage());
  for (const VuldoTerrainMutationProjectionV01& change : Terrain::Mutations(*shown_state_, level)) {
    const std::uint16_t* source = source_floor_words_.Find(change.X, change.Y);
    if (source == nullptr) continue;
    // A change back to the package's own word or presence does not count as a difference, so the
    // merged floor shows that cell again. With source word 7, a change to 7 leaves the cell in and
    // a change to 9 takes it out.
    const bool differs =
        change.FloorWord ? *change.FloorWord != *source
                         : change.FloorPresent && *change.FloorPresent != Terrain::FloorWordPresent(*source);
    if (differs) blocked.insert({change.X, change.Y});
  }
  // The mesh is rebuilt only when the set of cells changed or an earlier rebuild did not finish.
  // With no cell blocked yet, this returns before the original triangles are even copied.
  if (!batch_mask_dirty_ && blocked == batch_blocked_) return;

  // Copied from the mesh while it is still whole. Each later mask is cut from this copy and not
  // from the mesh, which is how cells once removed can come back.
  if (!batch_original_triangles_) {
    std::vector<std::vector<std::uint32_t>> original;
    for (std::size_t i = 0; i < batch.Mesh->SubmeshCount(); ++i)
      original.push_back(batch.Mesh->GetSubmesh(i).Indexes);
    batch_original_triangles_ = std::move(original);
  }
  std::vector<std::vector<std::uint32_t>> masked;
  std::vector<std::vector<VuldoCoordinateBridgeCellV01>> masked_owners;
  for (std::size_t i = 0; i < batch_original_triangles_->size(); ++i) {
    const std::vector<std::uint32_t>& all = (*batch_original_triangles_)[i];
    // Each triangle takes three indexes and has one owning cell, so nine indexes need three
    // owners. A mismatch would remove triangles of the wrong cells.
    RequireOperation(i < batch.Owners.size() && all.size() / 3 == batch.Owners[i].size(),
                     "TERRAIN_BATCH_TRIANGLE_OWNERSHIP_INVALID");
    std::vector<std::uint32_t> kept;
    std::vector<VuldoCoordinateBridgeCellV01>& kept_owners = masked_owners.emplace_back();
    for (std::size_t t = 0; t < batch.Owners[i].size(); ++t) {
      const VuldoCoordinateBridgeCellV01 owner = batch.Owners[i][t];
      if (blocked.contains({owner.X, owner.Y})) continue;
      // Triangle t occupies indexes 3t to 3t + 2, so triangle 2 copies indexes 6, 7 and 8. Its
      // owner is kept in step for the tile drawing.
      kept.insert(kept.end(), all.begin() + static_cast<std::ptrdiff_t>(3 * t),
                  all.begin() + static_cast<std::ptrdiff_t>(3 * t + 3));
      kept_owners.push_back(owner);
    }
    masked.push_back(std::move(kept));
  }

  // Has to run before the submeshes are set, because that loop moves the index lists out of
  // `masked`.
  if (batch.Visual != nullptr)
    BatchedWildernessFloors::DrawTileByTile(*batch.Visual, *batch.Mesh, masked, masked_owners);
  // Stays set if a submesh below fails, so the next call rebuilds the mesh even when the blocked
  // cells are the same.
  batch_mask_dirty_ = true;
  // The collider lets go of the mesh while its submeshes change and gets it back afterwards, also
  // on failure, so that the check of mesh ownership above still holds next time.
  collider->SetMesh(nullptr);
  try {
    for (std::size_t i = 0; i < masked.size(); ++i)
      batch.Mesh->SetSubmesh(i, engine::Topology::Triangles, std::move(masked[i]));
  } catch (...) {
    collider->SetMesh(batch.Mesh);
    throw;
  }
  collider->SetMesh(batch.Mesh);
  batch_blocked_ = std::move(blocked);
  batch_mask_dirty_ = false;
}

// Chooses the chasm selector from the floor words round the player's feet. The result is cached by
// cell, radius and mutation sequence, so a call that finds these unchanged costs little.
void NormalizedMapTerrainPresenter::UpdateTerrainTypeContext(engine::Vec3 eye_position,
                                                             engine::Vec3 feet_position) {
  engine::Node* root = generator_.GeneratedRoot();
  const auto& package = generator_.LoadedPackage();
  if (root == nullptr || package == nullptr || !shown_state_) return;
  // A rebuild has just cleared shown_state_, which is read below, so there is nothing to work from
  // until a state is applied again.
  if (EnsureTerrainMutationIndexes(*package)) return;

  const engine::Vec3 feet = root->InverseTransformPoint(feet_position);
  const VuldoCoordinateBridgeCellV01 cell = VuldoCoordinateBridgeV01::PrismMapLocalToCell(feet.x, feet.z);
  // The eye's height in the map's own space decides the reach: below zero 5, otherwise 20. The
  // cell comes from the feet, not the eye.
  const std::int32_t radius = root->InverseTransformPoint(eye_position).y < 0.0f ? 5 : 20;
  const std::int64_t sequence = shown_state_->MutationSequence;
  if (view_valid_ && view_cell_ == Cell{cell.X, cell.Y} && view_radius_ == radius &&
      view_sequence_ == sequence)
    return;

  const std::string level = ActiveTerrainLevelId(*package);
  // Overrides depend on the state alone, so walking to another cell reuses them. The value -1
  // marks them as stale after a change or reset.
  if (sequence != override_sequence_) {
    floor_word_overrides_.clear();
    for (const VuldoTerrainMutationProjectionV01& change : Terrain::Mutations(*shown_state_, level)) {
      if (change.FloorWord)
        floor_word_overrides_[{change.X, change.Y}] = *change.FloorWord;
      else if (change.FloorPresent && *change.FloorPresent)
        floor_word_overrides_[{change.X, change.Y}] = 0;
    }
    override_sequence_ = sequence;
  }
  const std::string& family = package->Identity.MapFamily;
  const bool outdoor = family.starts_with("SETTLEMENT_") || family.find("WILDERNESS") != std::string::npos;
  const VuldoNormalizedLevel* built = package->Index().FindLevel(level);
  RequireOperation(built != nullptr, "TERRAIN_MAGIC_ACTIVE_LEVEL_REQUIRED");
  // The present selector goes in as well as coming out, so the outcome can depend on the one
  // before. This is why clearing the cache and resetting the selector are separate matters.
  chasm_selector_ = Terrain::SelectOriginalChasmContext(
      cell.X, cell.Y, radius, built->Width, built->Height, chasm_selector_, outdoor,
      [&](std::int32_t x, std::int32_t y) -> std::uint16_t {
        // Changed cells come first, then the package's word, and 0 for a cell that has neither.
        if (const auto it = floor_word_overrides_.find({x, y}); it != floor_word_overrides_.end())
          return it->second;
        if (const std::uint16_t* word = source_floor_words_.Find(x, y)) return *word;
        return 0;
      });
  view_cell_ = {cell.X, cell.Y};
  view_radius_ = radius;
  view_sequence_ = sequence;
  view_valid_ = true;
}

// Drops the cached view and overrides, so the next update computes afresh, starting from the
// selector set here. The indexes and the shown state are left alone.
void NormalizedMapTerrainPresenter::ResetTerrainTypeContext(bool restored) {
  view_valid_ = false;
  override_sequence_ = -1;
  chasm_selector_ = restored ? 255 : 1;
}

}  // namespace vuldo

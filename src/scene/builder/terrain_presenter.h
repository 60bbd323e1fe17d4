// Terrain magic on a built map: the scene shows the walls and floors that the map state's terrain entries
// change, picks the cell a ray points at, commits a pick through the terrain rules and updates that cell, and
// keeps the classic chasm selector up to date as the player moves.
//
// Indexes from cells and names to package surfaces and scene objects are built on the first terrain call
// after each build. A destroyed source wall is hidden and shown again when the wall comes back; a wall made
// on open ground is a copy of the level's first plain wall, textured like the cell's floor. Every cell whose
// wall or floor was changed is remembered, so that re-applying a map state (after a load, a rollback or a
// failed commit) and resetting the map first return each of them to the package's look, whatever the earlier
// state did to it. Changed cells lose their merged wilderness floor triangles.
//
// A cell given a floor word other than the package's shows a typed floor: a box for the word's kind (a floor
// with that word's texture, or a dry, wet or lava chasm) at the classic heights, with the water edges, chasm
// walls and bank colliders its neighbours need; the neighbouring typed floors and package chasm walls are
// rebuilt with it, and the wet-chasm traversal learns the new ground.
//
// Failures are invalid operations with upper snake codes. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "base/containers/ordered_map.h"
#include "engine/render/material.h"
#include "engine/scene/handle.h"
#include "engine/scene/math.h"
#include "engine/scene/node.h"
#include "maps/model/package.h"
#include "maps/state/terrain_magic.h"
#include "maps/state/world_state.h"
#include "scene/builder/build_hooks.h"
#include "scene/builder/level_rules.h"
#include "source/coordinate_bridge.h"

namespace vuldo {

class NormalizedMapPrismGenerator;

class NormalizedMapTerrainPresenter final : public MapSceneTerrainSteps {
 public:
  // The farthest a pick reaches, in cells.
  static constexpr float SelectionDistance = 12.0f;

  explicit NormalizedMapTerrainPresenter(NormalizedMapPrismGenerator& generator) : generator_(generator) {}

  void ClearTerrainMutationIndexes() override;
  void ResetTerrain() override;

  // The builder's requested level, else the package's only level; "TERRAIN_MAGIC_ACTIVE_LEVEL_REQUIRED".
  std::string ActiveTerrainLevelId(const VuldoNormalizedMapPackage& package) const;

  using CellKey = std::tuple<std::string, std::int32_t, std::int32_t>;
  using Cell = std::pair<std::int32_t, std::int32_t>;
  using Descriptors = std::span<const VuldoNormalizedSurfaceDescriptor* const>;
  // The surfaces at each cell of a package, every level's, each cell's in the order added. They lie in two
  // lists sorted by cell, so that a map's tens of thousands of surfaces take two blocks, not a few each; the
  // level ids are the package's own.
  class SurfacesByCell {
   public:
    void Reserve(std::size_t surfaces) { added_.reserve(surfaces); }
    void Add(const VuldoNormalizedSurfaceDescriptor& surface);
    // Sorts what was added; `At` finds nothing before.
    void Sort();
    // Empty where the cell has none.
    Descriptors At(const CellKey& key) const;
    void clear();

   private:
    using Key = std::tuple<std::string_view, std::int32_t, std::int32_t>;
    std::vector<std::pair<Key, const VuldoNormalizedSurfaceDescriptor*>> added_;
    std::vector<Key> keys_;
    std::vector<const VuldoNormalizedSurfaceDescriptor*> surfaces_;
  };
  // The part of the indexes that comes from the package alone, for its active level. It reads nothing but
  // the package, so any thread may make it while the package lives; it points into the package.
  struct PackageIndexes {
    std::uint64_t PackageSerial = 0;
    std::string LevelId;
    // In a few blocks, where a hash table took a node for each surface.
    OrderedMap<std::string_view, const VuldoNormalizedSurfaceDescriptor*> DescriptorByName;
    SurfacesByCell WallsByCell;
    SurfacesByCell FloorsByCell;
    // The active level's floor of each cell, and the word of each cell that has one: grids over the
    // rectangle of the level's floors and cells.
    MapSceneFloorsByCell EffectiveFloors;
    MapSceneCellGrid<std::uint16_t> SourceFloorWords;
  };
  // Fails as the indexes would: "TERRAIN_MAGIC_DUPLICATE_SURFACE_ID:<id>", or the package's floor words.
  static PackageIndexes MakePackageIndexes(const VuldoNormalizedMapPackage& package, std::string level_id);

  // Builds the indexes for the current root and package unless they are built already; true when it built.
  // Package indexes made ahead for this package and its active level are taken instead of made again.
  bool EnsureTerrainMutationIndexes(const VuldoNormalizedMapPackage& package, PackageIndexes* made = nullptr);
  std::int32_t TerrainRuntimeIndexBuildCount() const { return index_build_count_; }
  // The named objects that terrain changes can reach.
  std::int32_t TerrainRuntimeIndexedObjectCount() const {
    return static_cast<std::int32_t>(object_by_name_.size());
  }

  // The cell that the first hit under the generated root names, or its nearest cell centre; none without a
  // hit there. `kind` does not change the choice.
  std::optional<VuldoCoordinateBridgeCellV01> TryResolveTerrainSelection(const engine::Ray& ray,
                                                                         float max_distance,
                                                                         VuldoTerrainMutationKindV01 kind);
  VuldoTerrainMagicCommitResultV01 CommitTerrainMutation(
      VuldoTerrainMagicPendingOperationV01& pending, VuldoPersistentMapStateV01& state, std::int32_t x,
      std::int32_t y, std::optional<engine::Vec3> eye_position = std::nullopt,
      std::optional<engine::Vec3> feet_position = std::nullopt);
  // Shows the package's look again and then every stored change of the active level.
  void ApplyPersistentTerrainMutations(const VuldoPersistentMapStateV01& state);
  void ApplyTerrainMutationPresentation(std::string_view level_id, std::int32_t x, std::int32_t y,
                                        std::optional<bool> wall_present, std::optional<bool> floor_present,
                                        std::optional<std::uint16_t> floor_word);
  void ApplyBatchedTerrainFloorMask();

  void UpdateTerrainTypeContext(engine::Vec3 eye_position, engine::Vec3 feet_position);
  // 255 after a restored load, so that a floor destroyed before any chasm came near becomes 0x0B00; else 1.
  void ResetTerrainTypeContext(bool restored);
  std::uint8_t TerrainChasmSelector() const { return chasm_selector_; }

  // Null without a root or package; else the indexed object of that name.
  engine::Node* FindGeneratedObject(std::string_view name);
  // "TERRAIN_MAGIC_DUPLICATE_RUNTIME_OBJECT:<name>" for another object of an indexed name.
  void RegisterTerrainRuntimeObject(engine::Node& object);
  // The level's first plain wall (kind "Wall", role "WALL") or first non-chasm floor that has an object.
  const VuldoNormalizedSurfaceDescriptor* TerrainPrototype(const VuldoNormalizedMapPackage& package,
                                                           std::string_view level_id, bool wall);
  engine::Vec3 TerrainCellLocalPosition(const VuldoNormalizedMapPackage& package, std::string_view level_id,
                                        std::int32_t x, std::int32_t y, float height);

  // Typed floors.

  void ApplyTypedTerrainFloor(std::string_view level_id, std::int32_t x, std::int32_t y, std::uint16_t word);
  VuldoNormalizedSurfaceDescriptor TypedFloorDescriptor(std::string_view level_id, std::int32_t x,
                                                        std::int32_t y, std::uint16_t word);
  void RebuildTypedFloorGeometry(std::string_view level_id, std::int32_t x, std::int32_t y);
  // A floor's own material: the catalog's liquid or chasm material, a material made for a magic floor word,
  // or its binding's.
  std::shared_ptr<engine::Material> RequireTypedFloorMaterial(const VuldoNormalizedSurfaceDescriptor& floor);
  void RefreshSourceChasmSides(std::string_view level_id, std::int32_t x, std::int32_t y);
  void SetSourceFloorPresentation(std::string_view level_id, std::int32_t x, std::int32_t y, bool active);
  void SetSourceChasmSides(std::string_view level_id, std::int32_t x, std::int32_t y, bool active);
  // The cell's one package floor of role "FLOOR"; "TERRAIN_SOURCE_FLOOR_REQUIRED:<level>:<x>:<y>" otherwise.
  const VuldoNormalizedSurfaceDescriptor& RequireSourceFloor(std::string_view level_id, std::int32_t x,
                                                             std::int32_t y) const;
  // The emptied and active group of that name under the generated root.
  engine::Node& TerrainGroup(std::string_view level_id, std::int32_t x, std::int32_t y,
                             std::string_view layer);
  static void ClearTerrainChildren(engine::Node& group);
  // The typed floor of a cell whose box stands active in the scene.
  std::optional<std::pair<VuldoNormalizedSurfaceDescriptor, engine::Node*>> TryGetTypedFloorSupport(
      std::string_view level_id, std::int32_t x, std::int32_t y) const;
  std::pair<VuldoNormalizedSurfaceDescriptor, engine::Node*> RequireCreatedFloorSupport(
      std::string_view level_id, std::int32_t x, std::int32_t y);

 private:
  const VuldoNormalizedMapPackage& RequirePackage() const;
  // The descriptors of a cell in a by-cell index; empty when it has none.
  static Descriptors TerrainDescriptorsAt(const SurfacesByCell& index, const CellKey& key) {
    return index.At(key);
  }
  engine::Node* FirstIndexedCellObject(const SurfacesByCell& index, const CellKey& key);
  engine::Node* Indexed(std::string_view name) const;
  // "TERRAIN_MAGIC_CELL_OUTSIDE_LEVEL:<level>:<x>:<y>" for a cell beyond the level's floors and cells.
  void SetEffectiveFloor(std::string_view level_id, std::int32_t x, std::int32_t y,
                         const VuldoNormalizedSurfaceDescriptor& floor);
  void SetSourceWalls(const CellKey& key, bool active);
  // The source floors of the cell and of its four neighbours draw all their sides: a floor changed or gone
  // lays open the sides that lay inside it.
  void RestoreFloorSides(const CellKey& key);
  void SetDynamic(std::string_view name, bool active);
  engine::Node& CopyPrototype(const VuldoNormalizedSurfaceDescriptor& prototype, const CellKey& key,
                              std::string_view layer);
  void TextureCreatedWall(const CellKey& key);
  void ShowPackageLook();
  void RememberShownState(const VuldoPersistentMapStateV01& state);

  NormalizedMapPrismGenerator& generator_;

  std::unordered_map<std::string, engine::Handle<engine::Node>> object_by_name_;
  decltype(PackageIndexes::DescriptorByName) descriptor_by_name_;
  decltype(PackageIndexes::WallsByCell) walls_by_cell_;
  decltype(PackageIndexes::FloorsByCell) floors_by_cell_;
  std::map<std::string, const VuldoNormalizedSurfaceDescriptor*, std::less<>> wall_prototype_by_level_;
  std::map<std::string, const VuldoNormalizedSurfaceDescriptor*, std::less<>> floor_prototype_by_level_;
  decltype(PackageIndexes::SourceFloorWords) source_floor_words_;
  std::map<Cell, std::uint16_t> floor_word_overrides_;
  decltype(PackageIndexes::EffectiveFloors) effective_floors_;
  // The cells whose floor or wall presentation was changed since the package's look.
  std::set<CellKey> projected_floor_cells_;
  std::set<CellKey> projected_wall_cells_;
  std::set<CellKey> projected_side_cells_;
  struct TypedFloor {
    VuldoNormalizedSurfaceDescriptor Descriptor;
    engine::Handle<engine::Node> Box;
  };
  // Map nodes keep their place, so `effective_floors_` may point at these descriptors.
  std::map<CellKey, TypedFloor, std::less<>> typed_floors_;
  // Bindings made for floor words that the package does not bind; `SurfaceBindingById` points into them.
  std::deque<VuldoNormalizedSurfaceBinding> made_bindings_;

  std::optional<std::vector<std::vector<std::uint32_t>>> batch_original_triangles_;
  std::set<Cell> batch_blocked_;
  bool batch_mask_dirty_ = false;

  // The terrain of the map state whose changes are shown: the caller's state may be replaced by a rollback or
  // a new game, so no reference to it is kept.
  std::optional<VuldoPersistentMapStateV01> shown_state_;
  std::uint8_t chasm_selector_ = 1;
  bool view_valid_ = false;
  Cell view_cell_{0, 0};
  std::int32_t view_radius_ = 0;
  std::int64_t view_sequence_ = -1;
  std::int64_t override_sequence_ = -1;

  engine::Handle<engine::Node> index_root_;
  std::uint64_t index_package_serial_ = 0;
  std::int32_t index_build_count_ = 0;
};

}  // namespace vuldo

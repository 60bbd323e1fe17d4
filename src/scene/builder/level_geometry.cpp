/*
 * Turns the descriptors of one level into scene nodes, a step at a time. The nested Sequence
 * gathers all it needs when it is constructed: sizes, the level's own floors and walls, grids
 * keyed by cell, and shared materials. Each call of Next then builds one piece, going through
 * floors, walls, ceiling and barriers in that order. The heights and spans come from
 * MapLevelRules, while meshes, materials and finish come from the helpers held by the owning
 * MapLevelGeometry. Cells are one scene unit wide and centred on whole numbers, and a descriptor's
 * Y becomes the scene's z.
 */
#include "scene/builder/level_geometry.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/text/strings.h"
#include "engine/collision/collider.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "maps/import/surface_rules.h"
#include "scene/builder/batched_floors.h"
#include "scene/builder/level_rules.h"
#include "scene/builder/transition_set.h"
#include "scene/presentation/presentation_compiler_v02.h"

namespace vuldo {
namespace {

using engine::Vec3;

// Missing text and blank text count alike as "not given", so callers may dereference the optional
// after a true result.
bool NotBlank(const std::optional<std::string>& text) { return text.has_value() && !IsBlank(*text); }

// Converts whole source units to scene height. At 1/128 per unit, 320 units give 2.5.
float Units(std::int32_t vuldo_units, float vertical_unit) {
  return static_cast<float>(vuldo_units) * vertical_unit;
}

}  // namespace

// Holds references to the owner, package, level and level node, and pointers to descriptors inside
// the package. All of them have to stay in place until the last call of Next.
class MapLevelGeometry::Sequence final : public MapSceneWorkSequence {
 public:
  Sequence(MapLevelGeometry& owner, const VuldoNormalizedMapPackage& package,
           const VuldoNormalizedLevel& level, engine::Node& level_object)
      : owner_(owner),
        context_(owner.context_),
        package_(package),
        level_(level),
        level_object_(level_object),
        family_(package.Identity.MapFamily) {
    // Comes after the initializer list because it reads package_, level_, context_ and family_.
    // Its checks on the input therefore run before anything of the level is built here.
    FixLevelValues();
  }

  // Returns true after a unit of work and false once nothing is left. The loop lets an empty phase
  // fall through to the next one, so a level without floors spends its first call on a wall rather
  // than on nothing. Further calls after the end keep returning false.
  bool Next() override {
    while (true) {
      switch (phase_) {
        case Phase::Floors:
          // When a batch exists it builds the floors in place of BuildFloor. next_ is not touched
          // on this path, so it is still 0 when the walls begin.
          if (batched_ != nullptr) {
            if (batched_->Next()) return true;
            batched_.reset();
            phase_ = Phase::Walls;
            break;
          }
          if (next_ < floors_.size()) {
            BuildFloor(*floors_[next_++]);
            return true;
          }
          phase_ = Phase::Walls;
          // Floors and walls share this index. Without the reset, a level with 100 floors would
          // skip its first 100 walls.
          next_ = 0;
          break;
        case Phase::Walls:
          if (next_ < walls_.size()) {
            BuildWall(*walls_[next_++]);
            return true;
          }
          phase_ = Phase::Ceiling;
          break;
        case Phase::Ceiling:
          // The phase moves on before the build, since there is at most one ceiling and the next
          // call must not come back here.
          phase_ = Phase::Barriers;
          // The ceiling of an outdoor dungeon gets no box, yet its height has already been taken
          // into ceiling_height_ and still sets how tall the walls are.
          if (context_.PhysicalCeilings && ceiling_ != nullptr && !ceiling_->OutdoorDungeon) {
            BuildCeiling(*ceiling_);
            return true;
          }
          break;
        case Phase::Barriers:
          phase_ = Phase::Done;
          // Settlements get all four barriers as one unit of work. Other map families go straight
          // on to Done within the same call.
          if (MapLevelRules::IsSettlementMapFamily(family_)) {
            CreateSettlementPerimeterBarriers(level_object_, level_);
            return true;
          }
          break;
        case Phase::Done:
          return false;
      }
    }
  }

 private:
  // Listed in build order. Next moves forward through them and never back.
  enum class Phase { Floors, Walls, Ceiling, Barriers, Done };

  // Fills every field the build steps read. The order matters: the vertical unit is needed for the
  // ceiling height, the list of floors for the bounds of the grids, and the grids and materials
  // for the batched floors at the end.
  void FixLevelValues() {
    const VuldoMapPresentationProfileV01* profile = context_.Profile;
    // Without a profile, 128 source units make one scene unit (1 / 128 = 0.0078125).
    vertical_unit_ = profile != nullptr ? profile->PrismUnitsPerOriginalVerticalUnit : 0.0078125f;
    floor_thickness_ = profile != nullptr ? profile->FloorThickness : 0.1f;
    ceiling_thickness_ = profile != nullptr ? profile->CeilingThickness : 0.1f;
    wall_thickness_ = profile != nullptr ? profile->WallThickness : 1.0f;

    int ceilings = 0;
    for (const VuldoNormalizedCeilingDescriptor& ceiling : package_.CeilingDescriptors) {
      // The package describes all its levels together, so each list is filtered by level here and
      // in the loops below.
      if (ceiling.LevelId != level_.LevelId) continue;
      ++ceilings;
      ceiling_ = &ceiling;
      outdoor_dungeon_ = outdoor_dungeon_ || ceiling.OutdoorDungeon;
    }
    // Checked after the loop, so ceiling_ is not used while it may be the last of several. No
    // ceiling at all is allowed and leaves ceiling_ null.
    RequireOperation(ceilings <= 1, "Level '{}' has multiple normalized ceiling owners.", level_.LevelId);
    // The level's own ceiling descriptor goes before the profile, and the profile before the fixed
    // 2.5. A descriptor of 384 units at 1/128 gives 3.0.
    ceiling_height_ = ceilings == 1 ? Units(ceiling_->HeightVuldoUnits, vertical_unit_)
                                    : (profile != nullptr ? profile->FloorToCeilingHeight : 2.5f);
    // Walls are as tall as this value and edge colliders are divided by it, so zero or less cannot
    // be built.
    RequireOperation(ceiling_height_ > 0.0f, "Level '{}' has a non-positive ceiling height.", level_.LevelId);

    for (const VuldoNormalizedSurfaceDescriptor& floor : package_.FloorDescriptors)
      if (floor.LevelId == level_.LevelId) floors_.push_back(&floor);
    // Both corners belong to the rectangle, so a high corner below the low one stands for a level
    // without floors. Otherwise both start at the first floor and grow from there, which keeps 0,0
    // out of the bounds when no floor lies near it.
    std::pair<std::int32_t, std::int32_t> low{0, 0}, high{-1, -1};
    if (!floors_.empty()) low = high = {floors_.front()->X, floors_.front()->Y};
    for (const VuldoNormalizedSurfaceDescriptor* floor : floors_) {
      low = {std::min(low.first, floor->X), std::min(low.second, floor->Y)};
      high = {std::max(high.first, floor->X), std::max(high.second, floor->Y)};
    }
    // Solid cells are asked only where a floor lies, so the floors' rectangle holds all that are asked.
    floor_elevations_ = MapSceneElevations(low, high);
    solid_cells_ = MapSceneCellGrid<bool>(low, high);
    floor_by_cell_ = MapSceneFloorsByCell(low, high);
    for (const VuldoNormalizedSurfaceDescriptor* floor : floors_) {
      // One floor per cell is a rule the rest relies on: a neighbour is looked up by cell, and a
      // second floor there would make its height ambiguous.
      Require(floor_by_cell_.Emplace(floor->X, floor->Y, floor), ErrorKind::Argument,
              "MAP_SCENE_DUPLICATE_FLOOR_CELL:{}:{}:{}", level_.LevelId, floor->X, floor->Y);
      // Stores the top as it is shown, with any raise for liquids already in it. Spans of floors
      // and walls compare these values, not the raw elevations.
      floor_elevations_.Emplace(floor->X, floor->Y,
                                MapLevelRules::ResolveFloorPresentationTop(*floor, vertical_unit_, family_));
    }
    for (const VuldoNormalizedSurfaceDescriptor& wall : package_.WallDescriptors)
      if (wall.LevelId == level_.LevelId) walls_.push_back(&wall);
    for (const VuldoNormalizedCell& cell : package_.CellRegistry())
      if (cell.LevelId == level_.LevelId && cell.Solid) solid_cells_.Emplace(cell.X, cell.Y, true);

    const VuldoPresentationAssetCatalogV01* catalog = context_.Catalog();
    // Water falls back to the wet chasm material of the options. Lava and dry chasm have no such
    // fallback and stay null without a catalog; BuildFloor tests for null lava before using it.
    water_material_ = catalog != nullptr && catalog->WaterMaterial != nullptr
                          ? catalog->WaterMaterial
                          : context_.Options.WetChasmMaterial;
    if (catalog != nullptr) {
      lava_material_ = catalog->LavaMaterial;
      dry_chasm_material_ = catalog->DryChasmMaterial;
    }

    // Stays last, because the batch is handed the floors, grids, thickness and materials filled
    // above. If no batch is made, batched_ stays null and Next builds the floors one by one.
    if (BatchedWildernessFloors::ShouldBatchWildernessFloors(package_, context_.Options.DevelopmentHost)) {
      batched_floors_ =
          std::make_unique<BatchedWildernessFloors>(context_, owner_.materials_, owner_.finish_);
      batched_ = batched_floors_->BuildBatchedWildernessFloorsIncrementally(
          level_object_, floors_, floor_by_cell_, floor_elevations_, solid_cells_, floor_thickness_,
          vertical_unit_, water_material_, dry_chasm_material_);
    }
  }

  // Builds the box of one cell's floor. Liquid and chasm are separate questions: liquid depends on
  // LiquidFamilyId and chasm on Kind, so a floor can be both, either or neither, and each finish
  // below tests the one it needs.
  void BuildFloor(const VuldoNormalizedSurfaceDescriptor& floor) {
    MapSurfaceMaterials& materials = owner_.materials_;
    const bool liquid = NotBlank(floor.LiquidFamilyId);
    const bool chasm = VuldoNormalizedMapImporterV02::IsChasmKind(floor.Kind);
    const bool dry_chasm = floor.Kind == "DryChasm";
    const bool lava = floor.Kind == "LavaChasm";
    // The lookup of the floor's own top finds an entry, since FixLevelValues entered every floor
    // of floors_. The neighbours' tops decide how deep the box goes.
    const MapSceneSpan span = MapLevelRules::ResolveFloorSpan(
        floor, *floor_elevations_.Find(floor.X, floor.Y), floor_elevations_,
        solid_cells_.Contains(floor.X, floor.Y), floor_thickness_, vertical_unit_);

    // Lava is asked first because it may carry a liquid family too and would otherwise turn into
    // water. When no lava material is set, it falls to the branches below: the water material if
    // it is liquid, the material of its own binding if not. A dry chasm takes the catalog's
    // material when a compiler is present.
    std::shared_ptr<engine::Material> material;
    if (lava && lava_material_ != nullptr)
      material = materials.ResolvePresentationOverrideMaterial(lava_material_);
    else if (!liquid)
      material = context_.Compiler != nullptr && dry_chasm
                     ? materials.ResolvePresentationOverrideMaterial(dry_chasm_material_)
                     : materials.ResolveMaterial(floor.SurfaceBindingId, context_.Options.FloorMaterial);
    else
      material = materials.ResolvePresentationOverrideMaterial(water_material_);

    // The box fills its cell from X - 0.5 to X + 0.5, and likewise along z, so neighbouring floors
    // meet without a gap.
    engine::Node& box =
        owner_.meshes_.CreateBox(level_object_, floor.SurfaceId, material, true, nullptr,
                                 {static_cast<float>(floor.X), span.Centre(), static_cast<float>(floor.Y)},
                                 {1.0f, span.Height(), 1.0f});
    // Liquids and chasms keep all their sides. SidesInsideNeighbours reasons about plain floors
    // alone, and it also refuses liquid and chasm neighbours as cover.
    if (!liquid && !chasm) owner_.meshes_.RemoveBoxSides(box, SidesInsideNeighbours(floor, span));
    // Lava with a liquid family is kept out, so it does not get the finish of water.
    if (liquid && !lava) MapSurfaceFinish::ConfigureWaterSurface(box, floor_thickness_);
    if (chasm)
      owner_.finish_.CreateChasmBoundaryWalls(
          level_object_, floor, floor_by_cell_, vertical_unit_, material,
          materials.ResolveChasmWallLayerMaterial(floor.SurfaceBindingId, context_.Options.FloorMaterial,
                                                  liquid));
    else
      owner_.finish_.BindWeatherSurface(box, floor.SurfaceBindingId, 1, false);
  }

  // The sides of a plain floor's box that lie inside the box of a plain, opaque neighbour at least as high
  // and as deep: no eye sees them. Bit 0 the -x side, then +x, -z and +z.
  unsigned SidesInsideNeighbours(const VuldoNormalizedSurfaceDescriptor& floor, const MapSceneSpan& span) {
    // With 1/128 units and a thickness of 0.1, a floor at 0 without lower neighbours spans
    // -0.015625 to 0. A neighbour at 0.5 whose lowest neighbour is 0 spans -0.1 to 0.5. It covers
    // the low floor's side, so that bit is set. Asked the other way round, the low floor does not
    // reach 0.5 and the high floor keeps its side, which is the visible step.
    unsigned sides = 0;
    const std::pair<std::int32_t, std::int32_t> steps[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (unsigned side = 0; side < 4; ++side) {
      const auto* const* found =
          floor_by_cell_.Find(floor.X + steps[side].first, floor.Y + steps[side].second);
      // At the rim of the floors nothing covers the side, so it stays.
      if (found == nullptr) continue;
      const VuldoNormalizedSurfaceDescriptor& next = **found;
      if (NotBlank(next.LiquidFamilyId) || VuldoNormalizedMapImporterV02::IsChasmKind(next.Kind)) continue;
      const VuldoNormalizedSurfaceBinding* binding = context_.FindBinding(next.SurfaceBindingId);
      // A neighbour whose binding is unknown counts as see-through: keeping a hidden side costs a
      // little drawing, while dropping a visible one leaves a hole.
      if (binding == nullptr || binding->TransparencyMode != OpaqueTransparencyMode) continue;
      // Must use the same inputs as BuildFloor, so that the span compared here is that of the box
      // really built for the neighbour.
      const MapSceneSpan around = MapLevelRules::ResolveFloorSpan(
          next, *floor_elevations_.Find(next.X, next.Y), floor_elevations_,
          solid_cells_.Contains(next.X, next.Y), floor_thickness_, vertical_unit_);
      // Equal spans count as covered, so two level floors both drop the side they share.
      if (around.Bottom <= span.Bottom && around.Top >= span.Top) sides |= 1u << side;
    }
    return sides;
  }

  // The role is tested before the kind, so an upper wall becomes a stack whatever its Kind says.
  // Transparent walls and kinds not named here end up in BuildFullWall.
  void BuildWall(const VuldoNormalizedSurfaceDescriptor& wall) {
    if (wall.Role == "UPPER_WALL")
      BuildUpperStack(wall);
    else if (wall.Kind == "Raised")
      BuildRaised(wall);
    else if (wall.Kind == "Edge")
      BuildEdge(wall);
    else if (wall.Kind == "Diagonal")
      BuildDiagonal(wall);
    else
      BuildFullWall(wall);
  }

  std::shared_ptr<engine::Material> WallMaterialOf(std::string_view binding_id) {
    return owner_.materials_.ResolveMaterial(binding_id, context_.Options.WallMaterial);
  }

  // Stacks blocks of one ceiling height each above the ground storey, under a group node that
  // carries the SurfaceId. With a ceiling height of 2.5, tier 1 is centred at 2.5 + 1.25 = 3.75
  // and fills 2.5 to 5.0; a second block ends at 7.5.
  void BuildUpperStack(const VuldoNormalizedSurfaceDescriptor& wall) {
    // An empty base tier compares unequal to 1 and fails here too, so both optionals can be
    // dereferenced below. The count has to be 1 to 4.
    RequireOperation(wall.UpperBlockBaseTier == 1 && wall.UpperBlockCount.has_value() &&
                         *wall.UpperBlockCount >= 1 && *wall.UpperBlockCount <= 4,
                     "MAP2 upper stack '{}' is missing exact source tier metrics.", wall.SurfaceId);
    engine::Node& group = level_object_.GetScene().CreateNode(wall.SurfaceId, &level_object_);
    const std::shared_ptr<engine::Material> material = WallMaterialOf(wall.SurfaceBindingId);
    for (std::int32_t i = 0; i < *wall.UpperBlockCount; ++i) {
      const std::int32_t tier = i + *wall.UpperBlockBaseTier;
      MapSceneMeshes::CreateMap2UpperSideWallBlock(
          group, fmt::format("{}:tier:{:02}", wall.SurfaceId, tier),
          {static_cast<float>(wall.X), ceiling_height_ * static_cast<float>(tier) + ceiling_height_ / 2.0f,
           static_cast<float>(wall.Y)},
          {wall_thickness_, ceiling_height_, wall_thickness_}, material);
    }
  }

  // Builds a platform or table as a box with separate materials for sides, top and bottom. Its
  // height comes from the descriptor's own offset and size, not from the ceiling.
  void BuildRaised(const VuldoNormalizedSurfaceDescriptor& wall) {
    MapSurfaceMaterials& materials = owner_.materials_;
    const MapSceneSpan span = MapLevelRules::ResolveRaisedSpan(wall, floor_thickness_, vertical_unit_);
    const VuldoNormalizedSurfaceBinding* binding = context_.FindBinding(wall.SurfaceBindingId);
    const bool table = binding != nullptr &&
                       VuldoNormalizedMapImporterV02::IsSourceTableCutoutAsset(binding->TextureIdentity);
    // value_or returns a temporary, and binding it to this reference keeps it alive to the end of
    // the method, where top_id is used once more.
    const std::string& top_id = wall.TopSurfaceBindingId.value_or(wall.SurfaceBindingId);

    std::shared_ptr<engine::Material> sides, bottom;
    // A table's sides take the cut-out mode, so the gaps in its picture stay open. The test for
    // table includes binding != nullptr, which is why TextureIdentity can be read here.
    if (table) {
      sides = materials.ResolveMaterial(wall.SurfaceBindingId, context_.Options.WallMaterial,
                                        std::string_view(binding->TextureIdentity), CutoutTransparencyMode);
      bottom = sides;
    } else {
      sides = WallMaterialOf(wall.SurfaceBindingId);
      bottom = WallMaterialOf(wall.BottomSurfaceBindingId.value_or(wall.SurfaceBindingId));
    }
    const std::shared_ptr<engine::Material> top = WallMaterialOf(top_id);
    engine::Node& box =
        owner_.meshes_.CreateBox(level_object_, wall.SurfaceId, sides, wall.ColliderEnabled, top,
                                 {static_cast<float>(wall.X), span.Centre(), static_cast<float>(wall.Y)},
                                 {wall_thickness_, span.Height(), wall_thickness_}, bottom);
    if (MapLevelRules::IsHedgeSurfaceBinding(binding, false)) owner_.meshes_.InsetHedgeTopSurface(box);
    if (table) {
      owner_.meshes_.RemoveTableBottom(box);
      // A table blocks from the floor up to the ceiling, whatever its own height.
      if (auto* collider = box.GetComponent<engine::BoxCollider>()) {
        // Both results are in the box's local units, that is, in multiples of the table's height,
        // because the collider scales with its node. Width and depth are kept.
        const auto [height, centre_y] = MapLevelRules::ResolveTableColliderStretch(span, ceiling_height_);
        collider->SetSize({collider->Size().x, height, collider->Size().z});
        collider->SetCenter({collider->Center().x, centre_y, collider->Center().z});
      }
    }
    // Sides and top may have different bindings, so each is bound on its own: index 0 with the
    // wall's binding, index 1 with the top's.
    owner_.finish_.BindWeatherSurface(box, wall.SurfaceBindingId, 0, false);
    owner_.finish_.BindWeatherSurface(box, top_id, 1, false);
  }

  // Builds a flat vertical plane one ceiling height tall, starting at the descriptor's vertical
  // offset. Shop signs and palace facades begin as the same plane and are then moved or scaled, so
  // the order of the steps below matters.
  void BuildEdge(const VuldoNormalizedSurfaceDescriptor& wall) {
    RequireOperation(NotBlank(wall.SourceFacing) && wall.EdgeVerticalOffsetVuldoUnits.has_value(),
                     "Edge '{}' is missing source facing or height.", wall.SurfaceId);
    float base = Units(*wall.EdgeVerticalOffsetVuldoUnits, vertical_unit_);
    const VuldoNormalizedSurfaceBinding* binding = context_.FindBinding(wall.SurfaceBindingId);
    const bool facade = MapLevelRules::IsPalaceFacadeBinding(binding);
    // A sign has to pass all the tests: no collider, a settlement or wilderness map, and a known
    // sign picture. A colliding edge with the same picture stays an ordinary edge.
    const bool sign =
        !wall.ColliderEnabled &&
        (MapLevelRules::IsSettlementMapFamily(family_) || family_ == MapLevelRules::WildernessMapFamily) &&
        binding != nullptr && MapLevelRules::IsMountedShopSignAsset(binding->SourceAssetId);
    // Has to come before the plane is created, since base sets the height of its centre.
    if (sign) base = MapLevelRules::MountShopSignBottom(base, vertical_unit_);
    // A sign gets the opposite depth bias of other edges.
    const float bias =
        sign ? -MapLevelRules::SourceForegroundDepthBias : MapLevelRules::SourceForegroundDepthBias;
    engine::Node& plane = owner_.meshes_.CreateVerticalSurfacePlane(
        level_object_, wall.SurfaceId,
        {static_cast<float>(wall.X), base + ceiling_height_ / 2.0f, static_cast<float>(wall.Y)},
        ceiling_height_, *wall.SourceFacing, WallMaterialOf(wall.SurfaceBindingId), wall.ColliderEnabled,
        false, bias, facade);
    if (sign) {
      const Vec3 scale = plane.LocalScale();
      // The overlap is added once for each end, hence twice, and the plane grows evenly about its
      // centre.
      plane.SetLocalScale({scale.x + 2.0f * MapLevelRules::ShopSignWallOverlap, scale.y, scale.z});
    }
    if (facade) {
      // Width and height grow by the same factor and the depth stays, so the picture keeps its
      // proportions.
      const Vec3 scale = plane.LocalScale() * Vec3(MapLevelRules::PalaceFacadePresentationScale,
                                                   MapLevelRules::PalaceFacadePresentationScale, 1.0f);
      plane.SetLocalScale(scale);
      const MapScenePairOffset pair =
          MapLevelRules::ResolvePalaceFacadePairOffset(package_, wall, context_.SurfaceBindingById);
      // These bounds belong to the mesh and do not include the node's scale, which is why min_y is
      // multiplied by scale.y below.
      const engine::Bounds& bounds = plane.GetComponent<engine::Renderer>()->GetMesh()->GetBounds();
      const float min_y = bounds.Center().y - bounds.Extents().y;
      const Vec3 position = plane.LocalPosition();
      // Puts the lower edge of the scaled plane at height 0, whatever base was: with min_y = -0.5
      // and scale.y = 3 the node goes to y = 1.5. The pair offset moves this half one unit away
      // from its partner, which makes room for the larger width.
      plane.SetLocalPosition({position.x + static_cast<float>(pair.X), -min_y * scale.y,
                              position.z + static_cast<float>(pair.Z)});
    }
    owner_.finish_.BindWeatherSurface(plane, wall.SurfaceBindingId, 0, facade);
    // Changes nothing for an edge without a collider or one whose base is at or below the floor.
    ExtendRaisedSolidEdgeColliderToFloor(plane, base, ceiling_height_);
  }

  // The handedness takes the place of a facing and is checked first, because it is dereferenced
  // below. The plane runs from the floor to the ceiling, so its collider needs no extension
  // downwards as an edge's may.
  void BuildDiagonal(const VuldoNormalizedSurfaceDescriptor& wall) {
    RequireOperation(wall.SourceHandedness == "RightDiagonal" || wall.SourceHandedness == "LeftDiagonal",
                     "Diagonal '{}' is missing source handedness.", wall.SurfaceId);
    engine::Node& plane = owner_.meshes_.CreateVerticalSurfacePlane(
        level_object_, wall.SurfaceId,
        {static_cast<float>(wall.X), ceiling_height_ / 2.0f, static_cast<float>(wall.Y)}, ceiling_height_,
        *wall.SourceHandedness, WallMaterialOf(wall.SurfaceBindingId), wall.ColliderEnabled, true, 0.0f,
        false);
    owner_.finish_.BindWeatherSurface(plane, wall.SurfaceBindingId, 0, false);
  }

  // Builds a wall from its foot to the ceiling. The foot is at 0, lower beside a sunken floor, or
  // where the descriptor puts it.
  void BuildFullWall(const VuldoNormalizedSurfaceDescriptor& wall) {
    const MapSceneSpan span =
        MapLevelRules::ResolveWallSpan(wall, floor_elevations_, ceiling_height_, vertical_unit_);
    const std::shared_ptr<engine::Material> material = WallMaterialOf(wall.SurfaceBindingId);
    engine::Node& box =
        owner_.meshes_.CreateBox(level_object_, wall.SurfaceId, material, wall.ColliderEnabled, nullptr,
                                 {static_cast<float>(wall.X), span.Centre(), static_cast<float>(wall.Y)},
                                 {wall_thickness_, span.Height(), wall_thickness_});
    if (wall.Kind == "TransparentWall") owner_.meshes_.SeparateTransparentWallRenderFaces(box);
    // In an outdoor dungeon a transparent wall may also count as a hedge by its foliage texture.
    // Solid walls there are judged by the hedge name alone.
    if (MapLevelRules::IsHedgeSurfaceBinding(context_.FindBinding(wall.SurfaceBindingId),
                                             outdoor_dungeon_ && wall.Kind == "TransparentWall"))
      owner_.meshes_.InsetHedgeTopSurface(box);
    MapSceneTransitionSteps* gates = owner_.pieces_.Transitions.get();
    // Goes before CloseBox, which looks at the mesh and materials the box has at that moment and
    // accepts the mesh of paired gates as well.
    if (gates != nullptr) gates->ConfigurePairedSettlementGatePresentation(package_, box, wall, material);
    // Walls one can walk or see through are left out, because their inner faces can come into
    // view.
    if (wall.ColliderEnabled && wall.Kind != "TransparentWall") CloseBox(box);
    owner_.finish_.BindWeatherSurface(box, wall.SurfaceBindingId, 0, false);
    if (gates != nullptr) gates->BindWildernessGate(package_, box, wall);
  }

  // A solid, opaque wall is a closed box that blocks the player, so no eye sees its faces from inside: they
  // draw toward the outside alone. Seen nearly edge-on from below, a top drawn from inside can hold the
  // software renderer's frame for seconds under a door's or gate's anisotropic filtering. A hedge's top is
  // set into the box, and a cut-out face shows the box's inside through its holes, so both draw both faces.
  void CloseBox(engine::Node& box) {
    auto& renderer = *box.GetComponent<engine::Renderer>();
    const VuldoPresentationAssetCatalogV01* catalog = context_.Catalog();
    // Other meshes are left as they are: what follows holds for a plain closed box, and these two
    // are the ones known to be that.
    const std::shared_ptr<engine::Mesh>& mesh = renderer.GetMesh();
    const bool box_mesh = mesh == NormalizedMapTransitionSet::PairedGateFaceBoxMesh() ||
                          (catalog != nullptr && mesh == catalog->UvStableBoxMesh);
    const engine::Vec3 scale = box.LocalScale();
    // A negative scale would mirror the box and turn its outside faces inward, and a zero scale
    // leaves it without a volume.
    if (mesh == nullptr || !box_mesh || scale.x <= 0.0f || scale.y <= 0.0f || scale.z <= 0.0f) return;
    // Works on a copy of the list and tests every face before changing any. A single missing,
    // cut-out or transparent face leaves the whole box as it was, neither closed nor an occluder.
    std::vector<std::shared_ptr<engine::Material>> faces = renderer.Materials();
    for (const auto& face : faces)
      if (face == nullptr || face->Queue() >= engine::kCutOutQueue) return;
    for (auto& face : faces) face = owner_.materials_.ClosedBoxMaterial(face);
    renderer.SetMaterials(std::move(faces));
    // Its opaque sides hide what lies behind them from the street.
    renderer.SetOccluder(true);
  }

  // Lays one box over the whole level. Cells are centred on whole numbers, so a width of 64 covers
  // -0.5 to 63.5 with its centre at 31.5. The underside lies exactly at the ceiling height and the
  // thickness goes upwards.
  void BuildCeiling(const VuldoNormalizedCeilingDescriptor& ceiling) {
    const float width = static_cast<float>(level_.Width);
    const float depth = static_cast<float>(level_.Height);
    engine::Node& box = owner_.meshes_.CreateBox(
        level_object_, ceiling.SurfaceId, owner_.materials_.ResolveCeilingMaterial(ceiling), true, nullptr,
        {width / 2.0f - 0.5f, ceiling_height_ + ceiling_thickness_ / 2.0f, depth / 2.0f - 0.5f},
        {width, ceiling_thickness_, depth});
    MapSceneMeshes::ApplyCeilingCellRepeat(box, level_.Width, level_.Height);
  }

  // Members are initialized in the order they are declared, and context_ is taken from owner_, so
  // owner_ has to stay ahead of it.
  MapLevelGeometry& owner_;
  MapSceneBuildContext& context_;
  const VuldoNormalizedMapPackage& package_;
  const VuldoNormalizedLevel& level_;
  engine::Node& level_object_;
  std::string family_;

  float vertical_unit_ = 0.0f;
  float floor_thickness_ = 0.0f;
  float ceiling_thickness_ = 0.0f;
  float wall_thickness_ = 0.0f;
  float ceiling_height_ = 0.0f;
  bool outdoor_dungeon_ = false;
  // Null when the level has no ceiling descriptor. Like the pointers in the two lists below, it
  // points into the package and owns nothing.
  const VuldoNormalizedCeilingDescriptor* ceiling_ = nullptr;
  std::vector<const VuldoNormalizedSurfaceDescriptor*> floors_;
  std::vector<const VuldoNormalizedSurfaceDescriptor*> walls_;
  MapSceneFloorsByCell floor_by_cell_;
  MapSceneElevations floor_elevations_;
  MapSceneCellGrid<bool> solid_cells_;
  std::shared_ptr<engine::Material> water_material_;
  std::shared_ptr<engine::Material> lava_material_;
  std::shared_ptr<engine::Material> dry_chasm_material_;
  // Declared before batched_ so that it is destroyed after it: the sequence in batched_ was made
  // by this object.
  std::unique_ptr<BatchedWildernessFloors> batched_floors_;
  std::unique_ptr<MapSceneWorkSequence> batched_;

  Phase phase_ = Phase::Floors;
  // Index of the next entry in floors_ or walls_, depending on the phase.
  std::size_t next_ = 0;
};

// Keeps references, so all five arguments must outlive this object. The transitions are read from
// pieces_ while walls are built, so they may be installed after this constructor has run.
MapLevelGeometry::MapLevelGeometry(MapSceneBuildContext& context, MapSurfaceMaterials& materials,
                                   MapSceneMeshes& meshes, MapSurfaceFinish& finish,
                                   const MapSceneBuildPieces& pieces)
    : context_(context), materials_(materials), meshes_(meshes), finish_(finish), pieces_(pieces) {}

// The sequence refers back to this object, which must therefore outlive it. Bad ceilings and
// duplicate floors are reported by this call, not by the first Next.
std::unique_ptr<MapSceneWorkSequence> MapLevelGeometry::BuildLevelIncrementally(
    const VuldoNormalizedMapPackage& package, const VuldoNormalizedLevel& level, engine::Node& level_object) {
  return std::make_unique<Sequence>(*this, package, level, level_object);
}

// Places four box colliders around the level, under one group node that is returned. Each centre
// lies half a thickness outside the rim: for a width of 64 the inner faces are at -0.5 and 63.5.
// The centres are at height 0, so half of each box is below the floor.
engine::Node& MapLevelGeometry::CreateSettlementPerimeterBarriers(engine::Node& level_object,
                                                                  const VuldoNormalizedLevel& level) {
  const std::string prefix(MapLevelRules::SettlementPerimeterBarrierRootName);
  engine::Node& group = level_object.GetScene().CreateNode(prefix + ":" + level.LevelId, &level_object);
  const float w = static_cast<float>(level.Width);
  const float h = static_cast<float>(level.Height);
  constexpr float t = MapLevelRules::SettlementPerimeterBarrierThickness;
  constexpr float tall = MapLevelRules::SettlementPerimeterBarrierHeight;
  const struct {
    std::string_view Side;
    Vec3 Position;
    Vec3 Size;
  } sides[] = {
      {"WEST", {-0.5f - t / 2.0f, 0.0f, (h - 1.0f) / 2.0f}, {t, tall, h}},
      {"EAST", {w - 0.5f + t / 2.0f, 0.0f, (h - 1.0f) / 2.0f}, {t, tall, h}},
      {"SOUTH", {(w - 1.0f) / 2.0f, 0.0f, -0.5f - t / 2.0f}, {w, tall, t}},
      {"NORTH", {(w - 1.0f) / 2.0f, 0.0f, h - 0.5f + t / 2.0f}, {w, tall, t}},
  };
  for (const auto& side : sides) {
    engine::Node& barrier = level_object.GetScene().CreateNode(prefix + ":" + std::string(side.Side), &group);
    barrier.SetLocalPosition(side.Position);
    barrier.AddComponent<engine::BoxCollider>().SetSize(side.Size);
  }
  return group;
}

// Works in the plane's local units, where 1 is the wall height. With base 0.5 and height 2.5, a
// collider of size 1 grows to 1.2 and its centre moves to -0.1. In the scene it now covers 0 to
// 3.0 instead of 0.5 to 3.0, so the top stays in place. Call it once per edge, since each call
// adds to the size.
void MapLevelGeometry::ExtendRaisedSolidEdgeColliderToFloor(engine::Node& edge, float wall_base,
                                                            float wall_height) {
  auto* collider = edge.GetComponent<engine::BoxCollider>();
  // An edge that starts at or below the floor already reaches it, and a height of zero could not
  // be divided by.
  if (collider == nullptr || wall_height <= 0.0f || wall_base <= 0.0f) return;
  const Vec3 centre = collider->Center();
  collider->SetCenter({centre.x, -0.5f * wall_base / wall_height, centre.z});
  const Vec3 size = collider->Size();
  collider->SetSize({size.x, size.y + wall_base / wall_height, size.z});
}

}  // namespace vuldo

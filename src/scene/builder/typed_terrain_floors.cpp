// The typed floors of the terrain presenter: what a cell shows once magic gave it a floor word of its own.
#include <algorithm>
#include <charconv>

#include <fmt/format.h>

#include "base/error.h"
#include "engine/collision/collider.h"
#include "engine/scene/scene.h"
#include "maps/import/surface_rules.h"
#include "maps/state/terrain_mutations.h"
#include "maps/state/terrain_projection.h"
#include "scene/builder/level_rules.h"
#include "scene/builder/prism_generator.h"
#include "scene/builder/scene_meshes.h"
#include "scene/builder/surface_finish.h"
#include "scene/builder/surface_materials.h"
#include "scene/builder/terrain_names.h"
#include "scene/builder/terrain_presenter.h"
#include "scene/presentation/animated_surface.h"
#include "scene/presentation/presentation_assets.h"
#include "scene/presentation/presentation_compiler.h"
#include "scene/presentation/wet_traversal.h"

namespace vuldo {
namespace {

namespace Names = MapSceneTerrainNames;
namespace Terrain = VuldoTerrainMagicRuntimeV01;

// These become the endings of wall object names in SetSourceChasmSides, so their spelling must
// match the names given when the walls were generated.
constexpr std::string_view kFacings[] = {"NegativeX", "PositiveX", "NegativeZ", "PositiveZ"};
// The four sides of a cell, in the order every neighbour walk takes them.
constexpr std::pair<std::int32_t, std::int32_t> kSides[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

// The match is exact. Callers treat every other kind as ordinary floor when choosing materials and
// walls.
bool IsChasmKind(std::string_view kind) {
  return kind == "DryChasm" || kind == "WetChasm" || kind == "LavaChasm";
}

// A source word with every "0x" taken out, read as hexadecimal; blanks around it are allowed.
std::optional<std::uint16_t> ReadSourceWord(std::string_view text) {
  // " 0x01A3" is reduced to "01A3" and read as 419. Blanks are dropped wherever they stand, so "01
  // A3" reads the same.
  std::string digits;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
      ++i;
      continue;
    }
    if (text[i] != ' ' && text[i] != '\t') digits += text[i];
  }
  std::uint16_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  // Text that is empty, holds a character that is not a hexadecimal digit, or exceeds 16 bits,
  // such as "12345", gives no value instead of a partial one.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// Pads to four digits, so 0x1A becomes "001A" and each word has a single spelling in ids and
// source words.
std::string UpperHex(std::uint16_t word) { return fmt::format("{:04X}", word); }

// Accepts null because a name looked up through Indexed may have no object yet.
void Deactivate(engine::Node* node) {
  if (node != nullptr) node->SetActive(false);
}

}  // namespace

// Demands exactly one descriptor with the role FLOOR; none or two raise an error, so callers need
// not choose between candidates. The result refers to the indexed descriptor and is not a copy.
const VuldoNormalizedSurfaceDescriptor& NormalizedMapTerrainPresenter::RequireSourceFloor(
    std::string_view level_id, std::int32_t x, std::int32_t y) const {
  const VuldoNormalizedSurfaceDescriptor* found = nullptr;
  std::size_t count = 0;
  for (const auto* floor : TerrainDescriptorsAt(floors_by_cell_, CellKey{std::string(level_id), x, y}))
    if (floor->Role == "FLOOR") {
      found = floor;
      ++count;
    }
  RequireOperation(count == 1, "TERRAIN_SOURCE_FLOOR_REQUIRED:{}:{}:{}", level_id, x, y);
  return *found;
}

void NormalizedMapTerrainPresenter::SetSourceChasmSides(std::string_view level_id, std::int32_t x,
                                                        std::int32_t y, bool active) {
  for (const auto* floor : TerrainDescriptorsAt(floors_by_cell_, CellKey{std::string(level_id), x, y}))
    for (std::string_view facing : kFacings) {
      // Each side has two objects to switch: for surface "s1" facing NegativeX, one is named
      // "s1:chasm-wall:NegativeX" and the other is the wall layer prefix followed by
      // "s1:NegativeX".
      SetDynamic(floor->SurfaceId + ":chasm-wall:" + std::string(facing), active);
      SetDynamic(std::string(MapSurfaceFinish::ChasmSourceWallLayerNamePrefix) + floor->SurfaceId + ":" +
                     std::string(facing),
                 active);
    }
}

// Switches the generated nodes of the cell and their chasm sides together. ApplyTypedTerrainFloor
// follows it with RefreshSourceChasmSides, which may hide those sides again in favour of rebuilt
// ones.
void NormalizedMapTerrainPresenter::SetSourceFloorPresentation(std::string_view level_id, std::int32_t x,
                                                               std::int32_t y, bool active) {
  for (const auto* floor : TerrainDescriptorsAt(floors_by_cell_, CellKey{std::string(level_id), x, y}))
    if (engine::Node* node = Indexed(floor->SurfaceId)) node->SetActive(active);
  SetSourceChasmSides(level_id, x, y, active);
}

void NormalizedMapTerrainPresenter::ClearTerrainChildren(engine::Node& group) {
  // The children are gathered first because destroying a node while following its sibling links
  // could break the walk.
  std::vector<engine::Node*> children;
  for (engine::Node* child = group.FirstChild(); child != nullptr; child = child->NextSibling())
    children.push_back(child);
  for (engine::Node* child : children) {
    // Deactivating first takes the child out of view and collision at once, whenever the scene
    // actually frees it.
    child->SetActive(false);
    group.GetScene().Destroy(*child);
  }
}

// Hands back an active, empty group for one cell and layer, reusing the node when the name is
// already indexed. Earlier children are destroyed, so pointers to them must not be kept across a
// call.
engine::Node& NormalizedMapTerrainPresenter::TerrainGroup(std::string_view level_id, std::int32_t x,
                                                          std::int32_t y, std::string_view layer) {
  const std::string name = Names::TerrainDynamicName(level_id, x, y, layer);
  engine::Node* group = Indexed(name);
  // A copied prototype floor of an earlier state stands in the way of a group: it goes.
  if (group != nullptr && group->GetComponent<engine::Collider>() != nullptr) {
    // The groups made here carry no collider themselves, their children do; a collider on the node
    // itself therefore marks a copied floor.
    group->SetActive(false);
    // The name must leave the index before the node is destroyed, so that no lookup finds the old
    // object and the new group can take the name.
    object_by_name_.erase(name);
    group->GetScene().Destroy(*group);
    group = nullptr;
  }
  if (group == nullptr) {
    engine::Node* root = generator_.GeneratedRoot();
    RequireOperation(root != nullptr, "TERRAIN_MAGIC_PACKAGE_MISSING");
    group = &root->GetScene().CreateNode(name, root);
    // Registration lets the next call find this group by name instead of creating a second one.
    RegisterTerrainRuntimeObject(*group);
  }
  ClearTerrainChildren(*group);
  group->SetActive(true);
  return *group;
}

// Chasms take their material from the presentation catalog. Other floors first try the material
// made for their exact word, then fall back to their surface binding.
std::shared_ptr<engine::Material> NormalizedMapTerrainPresenter::RequireTypedFloorMaterial(
    const VuldoNormalizedSurfaceDescriptor& floor) {
  const MapSceneBuildContext& context = generator_.Context();
  RequireOperation(context.Compiler != nullptr, "TERRAIN_PRESENTATION_COMPILER_REQUIRED");
  MapSurfaceMaterials& materials = generator_.Materials();
  std::shared_ptr<engine::Material> material;
  if (IsChasmKind(floor.Kind)) {
    const VuldoPresentationAssetCatalogV01& assets = context.Compiler->RequiredAssets();
    material =
        materials.ResolvePresentationOverrideMaterial(floor.Kind == "WetChasm"    ? assets.WaterMaterial
                                                      : floor.Kind == "LavaChasm" ? assets.LavaMaterial
                                                                                  : assets.DryChasmMaterial);
  } else {
    std::optional<std::uint16_t> word;
    if (floor.OriginalSourceWord.size() > 2) {
      std::uint16_t value = 0;
      // Skips the two characters of "0x", as TypedFloorDescriptor writes them: "0x01A3" leaves
      // "01A3". A word that is too short or not fully hexadecimal leads to the binding fallback,
      // not to an error.
      const std::string_view digits = std::string_view(floor.OriginalSourceWord).substr(2);
      const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
      if (error == std::errc() && end == digits.data() + digits.size()) word = value;
    }
    // The end iterator stands for both an unreadable word and a word without a made material, so
    // one test below covers the two cases.
    const auto made = word ? context.TerrainFloorMaterials.find(std::pair{std::string(floor.LevelId), *word})
                           : context.TerrainFloorMaterials.end();
    material = made != context.TerrainFloorMaterials.end()
                   ? made->second.Material
                   : materials.ResolveMaterial(floor.SurfaceBindingId, generator_.Options.FloorMaterial,
                                               std::nullopt, std::nullopt, false);
  }
  RequireOperation(material != nullptr, "TERRAIN_FLOOR_MATERIAL_REQUIRED");
  return material;
}

// Builds the descriptor of a changed cell from its source floor. For a plain floor it finds a
// package binding or makes one; other kinds keep the source binding, which the chasm walls also
// use.
VuldoNormalizedSurfaceDescriptor NormalizedMapTerrainPresenter::TypedFloorDescriptor(
    std::string_view level_id, std::int32_t x, std::int32_t y, std::uint16_t word) {
  const VuldoNormalizedMapPackage& package = RequirePackage();
  const VuldoNormalizedSurfaceDescriptor& source = RequireSourceFloor(level_id, x, y);
  const std::string kind(Terrain::FloorKind(word));
  std::string binding_id = source.SurfaceBindingId;
  if (kind == "Floor") {
    const auto bound =
        std::find_if(package.SurfaceBindings.begin(), package.SurfaceBindings.end(), [&](const auto& b) {
          const auto bound_word = ReadSourceWord(b.SourceWord);
          // Only the high byte has to agree: 0x0312 matches a binding with 0x0300, since both give
          // 0x03. The first match in package order wins, and bindings with unreadable words are
          // passed over.
          return b.LevelId == level_id && b.Role == "FLOOR" && bound_word &&
                 (*bound_word >> 8) == (word >> 8);
        });
    if (bound != package.SurfaceBindings.end()) {
      binding_id = bound->SurfaceBindingId;
    } else {
      MapSceneBuildContext& context = generator_.Context();
      // The key holds the full word although bindings match on the high byte, so 0x0312 and 0x0345
      // get separate materials.
      const auto key = std::pair{std::string(level_id), word};
      auto made = context.TerrainFloorMaterials.find(key);
      if (made == context.TerrainFloorMaterials.end()) {
        VuldoHydratedMapAssetSessionV01* assets =
            context.Compiler != nullptr ? context.Compiler->AssetSession() : nullptr;
        // The asset session is needed only to make a new material; one already stored for this
        // level and word is reused without it.
        RequireOperation(assets != nullptr, "TERRAIN_PRESENTATION_COMPILER_REQUIRED");
        made = context.TerrainFloorMaterials
                   .emplace(key, assets->CreateTerrainFloorMaterial(package, level_id, word))
                   .first;
      }
      // The made binding is registered like a package binding, so lookups by surface binding id
      // can find its texture identity.
      VuldoNormalizedSurfaceBinding binding;
      binding.SurfaceBindingId = std::string(MapSurfaceMaterials::TerrainFloorBindingPrefix) +
                                 std::string(level_id) + ":" + UpperHex(word);
      binding.LevelId = std::string(level_id);
      binding.Role = "FLOOR";
      binding.SourceLayer = "FLOR";
      binding.SourceWord = "0x" + UpperHex(word);
      binding.SourceAssetId = made->second.TextureIdentity;
      binding.TextureIdentity = made->second.TextureIdentity;
      binding.Authority = "VALIDATED_SOURCE_INF_FLOOR_WORD";
      context.SurfaceBindingById.erase(binding.SurfaceBindingId);
      // The index stores a pointer to this element, so made_bindings_ must keep its elements in
      // place while it grows.
      const VuldoNormalizedSurfaceBinding& kept = made_bindings_.emplace_back(std::move(binding));
      context.SurfaceBindingById[kept.SurfaceBindingId] = &kept;
      binding_id = kept.SurfaceBindingId;
    }
  }

  // Starting from a copy keeps the cell, level, role and other fields that are not replaced below.
  VuldoNormalizedSurfaceDescriptor typed = source;
  // The suffix keeps the surface id apart from the group's name, which is the same dynamic name
  // without it; the box and its group would otherwise share one name.
  typed.SurfaceId =
      Names::TerrainDynamicName(level_id, x, y, Names::FloorLayer) + std::string(Names::SurfaceSuffix);
  typed.Kind = kind;
  typed.OriginalSourceWord = "0x" + UpperHex(word);
  typed.SurfaceBindingId = binding_id;
  // Dry and lava chasms both fall through to "HAZARD_OR_NONWALKABLE"; a wet chasm can be crossed
  // and is kept apart.
  typed.Collision = kind == "Floor"      ? "WALKABLE"
                    : kind == "WetChasm" ? "TRAVERSABLE_HAZARD"
                                         : "HAZARD_OR_NONWALKABLE";
  // Elevation, liquid and animation values describe the source floor and would be wrong for the
  // new kind. They are reset before the chasm normalisation, which works from the new kind.
  typed.FloorElevationVuldoUnits = 0;
  typed.LiquidFamilyId.reset();
  typed.SurfaceAnimationFamilyId.reset();
  typed.LiquidSurfaceElevationVuldoUnits.reset();
  typed.LiquidBottomElevationVuldoUnits.reset();
  typed.PresentationFlags.clear();
  return VuldoNormalizedMapImporterV02::NormalizeChasmDescriptor(package.Identity.MapFamily,
                                                                 std::move(typed));
}

// Makes one cell show a floor word. The source word brings the generated floor back; another word
// hides it and builds typed geometry. Either way the effective floor is updated before any
// geometry is rebuilt, because walls and depths are computed from it.
void NormalizedMapTerrainPresenter::ApplyTypedTerrainFloor(std::string_view level_id, std::int32_t x,
                                                           std::int32_t y, std::uint16_t word) {
  const CellKey key{std::string(level_id), x, y};
  // A cell without a recorded source word is refused, as there would be nothing to compare with or
  // return to.
  const std::uint16_t* source_word = source_floor_words_.Find(x, y);
  RequireOperation(source_word != nullptr, "TERRAIN_MAGIC_SOURCE_FLOOR_WORD_MISSING:{}:{}:{}", level_id, x,
                   y);
  engine::Node* root = generator_.GeneratedRoot();
  // May be null: returning to the source floor needs no traversal runtime, and
  // RebuildTypedFloorGeometry adds one when a typed floor first needs it.
  auto* traversal = root != nullptr ? root->GetComponent<VuldoWetChasmTraversalRuntime>() : nullptr;

  projected_floor_cells_.insert(key);
  if (word == *source_word) {
    // The effective table holds pointers to descriptors, so it is turned back to the source before
    // the typed descriptor is erased.
    SetEffectiveFloor(level_id, x, y, RequireSourceFloor(level_id, x, y));
    typed_floors_.erase(key);
    SetSourceFloorPresentation(level_id, x, y, true);
    // The group is hidden, not destroyed; TerrainGroup empties and reactivates it if the cell is
    // changed again.
    Deactivate(Indexed(Names::TerrainDynamicName(level_id, x, y, Names::FloorLayer)));
    if (traversal != nullptr) traversal->RemoveTypedFloorProjection(x, y);
    if (typed_floors_.contains(key)) RebuildTypedFloorGeometry(level_id, x, y);
    RefreshSourceChasmSides(level_id, x, y);
  } else {
    TypedFloor& typed = typed_floors_[key];
    typed.Descriptor = TypedFloorDescriptor(level_id, x, y, word);
    // The former box is about to be destroyed with its group. Clearing the handle makes
    // TryGetTypedFloorSupport report no support until the new box exists.
    typed.Box = nullptr;
    SetEffectiveFloor(level_id, x, y, typed.Descriptor);
    SetSourceFloorPresentation(level_id, x, y, false);
    RebuildTypedFloorGeometry(level_id, x, y);
    RefreshSourceChasmSides(level_id, x, y);
  }
  // Neighbours depend on this cell for their depth, banks and boundary walls. The four sides
  // suffice because the geometry looks at no diagonals, and the rebuilds do not spread further.
  for (const auto& [dx, dy] : kSides) {
    if (typed_floors_.contains(CellKey{std::string(level_id), x + dx, y + dy}))
      RebuildTypedFloorGeometry(level_id, x + dx, y + dy);
    RefreshSourceChasmSides(level_id, x + dx, y + dy);
  }
}

// Rebuilds everything below a typed cell's group from its stored descriptor and the effective
// floors around it. The cell must already be in typed_floors_.
void NormalizedMapTerrainPresenter::RebuildTypedFloorGeometry(std::string_view level_id, std::int32_t x,
                                                              std::int32_t y) {
  const auto typed_it = typed_floors_.find(CellKey{std::string(level_id), x, y});
  RequireOperation(typed_it != typed_floors_.end(), "TERRAIN_TYPED_FLOOR_MISSING:{}:{}:{}", level_id, x, y);
  TypedFloor& typed = typed_it->second;
  const VuldoNormalizedSurfaceDescriptor& floor = typed.Descriptor;
  MapSceneBuildContext& context = generator_.Context();
  RequireOperation(context.Compiler != nullptr, "TERRAIN_PRESENTATION_COMPILER_REQUIRED");
  const VuldoMapPresentationProfileV01& profile = context.Compiler->RequiredProfile();
  const float unit = profile.PrismUnitsPerOriginalVerticalUnit;
  const float thickness = profile.FloorThickness;
  // Resolved before TerrainGroup clears the old children, so a missing material raises while the
  // previous geometry still stands.
  const std::shared_ptr<engine::Material> material = RequireTypedFloorMaterial(floor);
  const VuldoNormalizedMapPackage& package = RequirePackage();
  engine::Node& group = TerrainGroup(level_id, x, y, Names::FloorLayer);

  // A declared liquid bottom takes precedence; otherwise the box reaches two vertical units below
  // the floor. With a unit of 0.5 and elevation 0 that gives -1.0.
  float bottom = floor.LiquidBottomElevationVuldoUnits
                     ? unit * static_cast<float>(*floor.LiquidBottomElevationVuldoUnits)
                     : unit * static_cast<float>(floor.FloorElevationVuldoUnits - 2);
  // A plain floor is deepened below its lowest neighbour so that no gap opens beside a chasm. With
  // a unit of 0.5, a thickness of 0.1 and a neighbour at -4, the bottom moves from -1.0 to -2.1;
  // higher neighbours do not raise it.
  if (floor.Kind == "Floor")
    for (const auto& [dx, dy] : kSides)
      if (const auto* const* side = effective_floors_.Find(x + dx, y + dy))
        bottom = std::min(bottom, unit * static_cast<float>((*side)->FloorElevationVuldoUnits) - thickness);
  const float top = MapLevelRules::ResolveFloorPresentationTop(floor, unit, package.Identity.MapFamily);

  // The box is one unit wide, centred on the cell, with map Y on scene Z. A bottom of -2.1 and a
  // top of 0 give a centre of -1.05 and a height of 2.1.
  engine::Node& box = generator_.Meshes().CreateBox(
      group, floor.SurfaceId, material, true, nullptr,
      {static_cast<float>(x), (bottom + top) / 2.0f, static_cast<float>(y)}, {1.0f, top - bottom, 1.0f});
  typed.Box = engine::Handle<engine::Node>(box);
  MapSurfaceFinish& finish = generator_.Finish();
  if (floor.Kind == "WetChasm") MapSurfaceFinish::ConfigureWaterSurface(box, thickness);
  if (floor.Kind == "Floor")
    finish.CreateTerrainWaterEdgeWalls(group, floor, effective_floors_, unit, material);

  // The floor's own elevation, which can differ from the presentation top used for the box; banks
  // and traversal work from this value.
  const float elevation = unit * static_cast<float>(floor.FloorElevationVuldoUnits);
  if (IsChasmKind(floor.Kind)) {
    // The walls take their look from the floor that was here originally, so a new chasm is lined
    // with the surface it was cut into.
    const VuldoNormalizedSurfaceDescriptor& source = RequireSourceFloor(level_id, x, y);
    finish.CreateChasmBoundaryWalls(
        group, floor, effective_floors_, unit, material,
        generator_.Materials().ResolveChasmWallLayerMaterial(
            source.SurfaceBindingId, generator_.Options.FloorMaterial, floor.Kind == "WetChasm"));
    // Adds colliders without a mesh below neighbouring source floors, so the sides of the chasm
    // are solid. Typed plain floors are skipped because their own boxes already reach below this
    // cell.
    for (const auto& [dx, dy] : kSides) {
      const auto* const* side = effective_floors_.Find(x + dx, y + dy);
      if (side == nullptr || (*side)->Kind != "Floor" ||
          typed_floors_.contains(CellKey{std::string(level_id), x + dx, y + dy}))
        continue;
      const float height = unit * static_cast<float>((*side)->FloorElevationVuldoUnits);
      // A neighbour level with the chasm floor or below it would give a collider of zero or
      // negative height.
      if (height <= elevation) continue;
      // The bank stands at the neighbour's position but belongs to this cell's group, so it
      // disappears when this chasm is rebuilt.
      engine::Node& bank = group.GetScene().CreateNode(
          Names::TerrainDynamicName(level_id, x + dx, y + dy, Names::FloorSupportLayer), &group);
      auto& collider = bank.AddComponent<engine::BoxCollider>();
      // With the chasm at -2.0 and the neighbour at 0, the centre lies at -1.0 and the height is
      // 2.0.
      collider.SetCenter(
          {static_cast<float>(x + dx), (elevation + height) / 2.0f, static_cast<float>(y + dy)});
      collider.SetSize({1.0f, height - elevation, 1.0f});
    }
  } else {
    finish.BindWeatherSurface(box, floor.SurfaceBindingId, 1, false);
  }

  engine::Node& root = *generator_.GeneratedRoot();
  auto* traversal = root.GetComponent<VuldoWetChasmTraversalRuntime>();
  // Levels may begin without a traversal runtime, so it is added with the first typed floor and
  // must then catch up with wall changes that are already shown.
  if (traversal == nullptr) {
    traversal = &root.AddComponent<VuldoWetChasmTraversalRuntime>();
    traversal->Configure(package, profile, level_id, true);
    if (shown_state_)
      for (const VuldoTerrainMutationProjectionV01& change : Terrain::Mutations(*shown_state_, level_id))
        if (change.WallPresent) traversal->ProjectRemovedWall(change.X, change.Y, !*change.WallPresent);
  }
  // Follows the set-up above, so that a runtime added just now also learns of this floor.
  traversal->ProjectTypedFloor(x, y, floor.Kind, elevation);

  // Only liquids move, so a dry chasm and a plain floor need no animation.
  if (floor.Kind == "WetChasm" || floor.Kind == "LavaChasm") {
    const std::string_view resource = floor.Kind == "WetChasm"
                                          ? VuldoAnimatedSurfaceRuntime::WaterResourceIdentity
                                          : VuldoAnimatedSurfaceRuntime::LavaResourceIdentity;
    std::vector<VuldoAnimatedSurfaceRuntime*> animations;
    root.GetComponents(animations);
    // The root can carry several animation runtimes; matching the resource identity keeps water
    // surfaces from joining the lava animation and the reverse.
    const auto same = std::find_if(animations.begin(), animations.end(),
                                   [&](const auto* a) { return a->ResourceIdentity() == resource; });
    // A running animation takes in the rebuilt group; a new one is attached only when none exists
    // for this liquid.
    if (same != animations.end())
      (*same)->AdoptGeneratedSurface(group);
    else if (floor.Kind == "WetChasm")
      context.Compiler->AttachWetAnimation(root);
    else
      context.Compiler->AttachLavaAnimation(root);
  }
}

// Replaces the generated side walls of a source chasm with walls fitted to the floors now around
// it. It is called for a changed cell and its four neighbours.
void NormalizedMapTerrainPresenter::RefreshSourceChasmSides(std::string_view level_id, std::int32_t x,
                                                            std::int32_t y) {
  const auto* const* effective = effective_floors_.Find(x, y);
  // Neighbour walks can step off the map. Returning here keeps RequireSourceFloor from raising for
  // a cell that has no floor.
  if (effective == nullptr) return;
  const VuldoNormalizedSurfaceDescriptor& source = RequireSourceFloor(level_id, x, y);
  if (!IsChasmKind(source.Kind)) return;
  const CellKey key{std::string(level_id), x, y};
  // Both the generated sides and the last rebuilt ones are hidden before the decision below, so an
  // early return leaves no stale walls. This also overrides the sides that
  // SetSourceFloorPresentation has just shown.
  SetSourceChasmSides(level_id, x, y, false);
  projected_side_cells_.insert(key);
  Deactivate(Indexed(Names::TerrainDynamicName(level_id, x, y, Names::ChasmSidesLayer)));
  // A typed cell gets its walls from RebuildTypedFloorGeometry, and a chasm that was filled in
  // needs none.
  if (typed_floors_.contains(key) || !IsChasmKind((*effective)->Kind)) return;

  engine::Node& group = TerrainGroup(level_id, x, y, Names::ChasmSidesLayer);
  // The material first: it refuses a map without a presentation compiler, whose profile is read next.
  const std::shared_ptr<engine::Material> material = RequireTypedFloorMaterial(**effective);
  const VuldoMapPresentationProfileV01& profile = generator_.Context().Compiler->RequiredProfile();
  generator_.Finish().CreateChasmBoundaryWalls(
      group, **effective, effective_floors_, profile.PrismUnitsPerOriginalVerticalUnit, material,
      generator_.Materials().ResolveChasmWallLayerMaterial(
          source.SurfaceBindingId, generator_.Options.FloorMaterial, (*effective)->Kind == "WetChasm"));
}

// Gives the descriptor as a copy and the box as a pointer that the scene owns, so the node should
// not be held across a rebuild.
std::optional<std::pair<VuldoNormalizedSurfaceDescriptor, engine::Node*>>
NormalizedMapTerrainPresenter::TryGetTypedFloorSupport(std::string_view level_id, std::int32_t x,
                                                       std::int32_t y) const {
  const auto typed = typed_floors_.find(CellKey{std::string(level_id), x, y});
  if (typed == typed_floors_.end()) return std::nullopt;
  engine::Node* box = typed->second.Box.Get();
  // The box may have been destroyed or hidden along with a parent; neither can carry anything, so
  // both count as no support.
  if (box == nullptr || !box->ActiveInHierarchy()) return std::nullopt;
  return std::pair{typed->second.Descriptor, box};
}

// Prefers a typed floor; failing that, it expects a floor copied from the level's prototype under
// the cell's dynamic name. Asking for a level other than the active one raises an error.
std::pair<VuldoNormalizedSurfaceDescriptor, engine::Node*>
NormalizedMapTerrainPresenter::RequireCreatedFloorSupport(std::string_view level_id, std::int32_t x,
                                                          std::int32_t y) {
  const VuldoNormalizedMapPackage& package = RequirePackage();
  RequireOperation(level_id == ActiveTerrainLevelId(package), "TERRAIN_MAGIC_ACTIVE_LEVEL_MISMATCH");
  if (auto typed = TryGetTypedFloorSupport(level_id, x, y)) return *typed;
  const VuldoNormalizedSurfaceDescriptor* prototype = TerrainPrototype(package, level_id, false);
  RequireOperation(prototype != nullptr, "TERRAIN_MAGIC_FLOOR_PROTOTYPE_MISSING");
  const std::string name = Names::TerrainDynamicName(level_id, x, y, Names::FloorLayer);
  engine::Node* made = Indexed(name);
  RequireOperation(made != nullptr, "TERRAIN_MAGIC_CREATED_FLOOR_MISSING:{}", name);
  // The support takes the prototype's kind, elevation and material binding; just the id and the
  // cell are replaced to describe the copied floor.
  VuldoNormalizedSurfaceDescriptor support = *prototype;
  support.SurfaceId = name;
  support.X = x;
  support.Y = y;
  return {support, made};
}

}  // namespace vuldo

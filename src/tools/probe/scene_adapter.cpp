/*
 * Turns each level's placeholder boxes into scene objects and appends objects for that level's
 * spawn, transition and item markers. Build first indexes the navigation plans by level and the
 * material bindings by a five-part key, then walks the scene plans in order, so finding a match
 * takes a map lookup instead of a scan. Both indexes hold plain pointers into the caller's lists
 * and end with the call, while the objects get their own copies of the strings. ToSummary later
 * compares Kind with the literal names set here, so a kind it counts must be renamed in both
 * places.
 */
#include "tools/probe/scene_adapter.h"

#include <cmath>
#include <set>
#include <tuple>

#include <fmt/core.h>

#include "base/text/strings.h"

namespace vuldo {
namespace {

// Level, source layer, source kind, source value and role, compared exactly.
using MaterialLookupKey = std::tuple<std::int32_t, std::string, std::string, std::string, std::string>;
using MaterialLookup = std::map<MaterialLookupKey, const VuldoMaterialBindingMetadata*>;

// The map keeps the address of each binding, so the plans must outlive it and must not change
// while it is in use. try_emplace leaves an existing entry alone: if two bindings have the same
// key, the earlier one in plan order wins.
MaterialLookup BuildMaterialLookup(const std::vector<VuldoMaterialBindingPlanMetadata>& plans) {
  MaterialLookup lookup;
  for (const VuldoMaterialBindingPlanMetadata& plan : plans)
    for (const VuldoMaterialBindingMetadata& binding : plan.Bindings)
      lookup.try_emplace(MaterialLookupKey{binding.LevelIndex, binding.SourceLayer, binding.SourceKind,
                                           binding.SourceValueHex, binding.Role},
                         &binding);
  return lookup;
}

// Gives the scene kind and an extra component; an empty second view means there is none. The match
// is exact and case-sensitive, and a name outside the table becomes UnknownPrimitive instead of
// failing. The views point at string literals, so they stay valid after the return.
std::pair<std::string_view, std::string_view> ObjectKind(std::string_view primitive_kind) {
  if (primitive_kind == "FloorTile") return {"StaticFloor", {}};
  if (primitive_kind == "WallBlock") return {"StaticWall", {}};
  if (primitive_kind == "RaisedBlock") return {"RaisedPlatform", {}};
  if (primitive_kind == "DiagonalWallBlock") return {"DiagonalWall", {}};
  if (primitive_kind == "TransparentWallBlock") return {"TransparentWall", {}};
  if (primitive_kind == "EdgeBlock") return {"EdgeWall", {}};
  if (primitive_kind == "CeilingBlock") return {"StaticCeiling", {}};
  if (primitive_kind == "ChasmTile") return {"ChasmSurface", "TraversalHazard"};
  if (primitive_kind == "DoorBlock") return {"Door", "DoorInteraction"};
  if (primitive_kind == "EntityMarker") return {"EntityPlaceholder", "EntitySpawnIntent"};
  return {"UnknownPrimitive", {}};
}

VuldoPrismSceneObjectMetadata FromPrimitive(std::int32_t level_index,
                                            const PlaceholderPrimitiveMetadata& primitive,
                                            const MaterialLookup& lookup) {
  const VuldoMaterialBindingMetadata* binding = nullptr;
  // Without a source value or a role the search is skipped, and the box ends up as it does when
  // nothing is found: no material key and no resolution mode.
  if (!IsBlank(primitive.SourceValueHex) && !IsBlank(primitive.MaterialRole)) {
    const auto found = lookup.find(MaterialLookupKey{level_index, primitive.SourceLayer, primitive.SourceKind,
                                                     primitive.SourceValueHex, primitive.MaterialRole});
    if (found != lookup.end()) binding = found->second;
  }
  const auto [kind, extra] = ObjectKind(primitive.Kind);
  // Object equality compares this list in order. A DoorBlock gets Transform, MeshIntent,
  // ColliderIntent, DoorInteraction; an EntityMarker has no collider and gets Transform,
  // MeshIntent, EntitySpawnIntent. An UnknownPrimitive still gets a collider.
  std::vector<std::string> components = {"Transform", "MeshIntent"};
  if (kind != "EntityPlaceholder") components.emplace_back("ColliderIntent");
  if (!extra.empty()) components.emplace_back(extra);
  // The id holds no running counter, so adding or reordering other boxes does not change it. The
  // role is copied from the box even when no binding was found.
  return {.Id = fmt::format("primitive:v1:level:{}:source:{}:kind:{}:cell:{}:{}:{}", level_index,
                            primitive.SourceLayer, primitive.Kind, primitive.X, primitive.Y, primitive.Z),
          .Kind = std::string(kind),
          .X = primitive.X,
          .Y = primitive.Y,
          .Z = primitive.Z,
          .Width = primitive.Width,
          .Height = primitive.Height,
          .Depth = primitive.Depth,
          .Source = primitive.SourceLayer,
          .ComponentKinds = std::move(components),
          .MaterialKey = binding != nullptr ? std::optional<std::string>(binding->Key) : std::nullopt,
          .MaterialRole = primitive.MaterialRole,
          .MaterialResolutionMode =
              binding != nullptr ? std::optional<std::string>(binding->ResolutionMode) : std::nullopt};
}

// Appends to the list, so it has to run after the boxes are in it. Markers leave the three
// material fields unset, which keeps them out of the material counts in ToSummary.
void AddMarkers(const VuldoNavigationPlanMetadata& navigation,
                std::vector<VuldoPrismSceneObjectMetadata>& objects) {
  for (const VuldoSpawnMarkerMetadata& spawn : navigation.SpawnMarkers) {
    if (!spawn.IsSet) continue;
    // The position is fractional, and floor picks the cell that contains it: 12.75 becomes 12 and
    // -0.25 becomes -1, where a bare cast would give 0.
    objects.push_back({.Id = fmt::format("spawn:v1:level:{}:index:{}:raw:{}:{}", spawn.LevelIndex,
                                         spawn.StartPointIndex, spawn.RawX, spawn.RawY),
                       .Kind = "PlayerSpawn",
                       .X = static_cast<std::int32_t>(std::floor(spawn.PrismX)),
                       .Y = 0,
                       .Z = static_cast<std::int32_t>(std::floor(spawn.PrismZ)),
                       .Width = 0.5,
                       .Height = 1.8,
                       .Depth = 0.5,
                       .Source = "MIF start point",
                       .ComponentKinds = {"Transform", "PlayerSpawn"}});
  }
  for (const VuldoTransitionMarkerMetadata& transition : navigation.TransitionMarkers) {
    // Other transition kinds get no object. The two that pass become LevelUpTransition and
    // LevelDownTransition, the exact names ToSummary looks for. The marker's Y is a grid row, so
    // it goes into Z.
    if (transition.Kind != "LevelUp" && transition.Kind != "LevelDown") continue;
    objects.push_back({.Id = fmt::format("transition:v1:level:{}:kind:{}:cell:{}:{}", transition.LevelIndex,
                                         transition.Kind, transition.X, transition.Y),
                       .Kind = transition.Kind + "Transition",
                       .X = transition.X,
                       .Y = 0,
                       .Z = transition.Y,
                       .Width = 1.0,
                       .Height = 0.2,
                       .Depth = 1.0,
                       .Source = transition.SourceLayer,
                       .ComponentKinds = {"Transform", "LevelTransition"}});
  }
  for (const VuldoItemMarkerMetadata& item : navigation.ItemMarkers)
    objects.push_back({.Id = fmt::format("item:v1:level:{}:item:{}:flat:{}:cell:{}:{}", item.LevelIndex,
                                         item.ItemId, item.FlatIndex, item.X, item.Y),
                       .Kind = "ItemSpawn",
                       .X = item.X,
                       .Y = 0,
                       .Z = item.Y,
                       .Width = 0.35,
                       .Height = 0.35,
                       .Depth = 0.35,
                       .Source = "INF item marker",
                       .ComponentKinds = {"Transform", "ItemSpawn"}});
}

// The inner call needs its vuldo:: prefix. Without it, lookup would stop at this overload, turn
// the string back into an optional and recurse without end.
bool IsBlank(const std::optional<std::string>& text) { return !text || vuldo::IsBlank(*text); }

}  // namespace

namespace VuldoPrismSceneAdapter {

std::vector<VuldoPrismSceneAdapterPlanMetadata> Build(
    const std::vector<VuldoPlaceholderScenePlanMetadata>& scene_plans,
    const std::vector<VuldoNavigationPlanMetadata>& navigation_plans,
    const std::vector<VuldoMaterialBindingPlanMetadata>& material_binding_plans) {
  std::map<std::int32_t, const VuldoNavigationPlanMetadata*> navigation_by_level;
  for (const VuldoNavigationPlanMetadata& plan : navigation_plans)
    navigation_by_level.try_emplace(plan.LevelIndex, &plan);
  const MaterialLookup lookup = BuildMaterialLookup(material_binding_plans);
  std::vector<VuldoPrismSceneAdapterPlanMetadata> plans;
  plans.reserve(scene_plans.size());
  for (const VuldoPlaceholderScenePlanMetadata& scene_plan : scene_plans) {
    std::vector<VuldoPrismSceneObjectMetadata> objects;
    objects.reserve(scene_plan.Primitives.size());
    for (const PlaceholderPrimitiveMetadata& primitive : scene_plan.Primitives)
      objects.push_back(FromPrimitive(scene_plan.LevelIndex, primitive, lookup));
    const auto navigation = navigation_by_level.find(scene_plan.LevelIndex);
    // A level with no navigation plan keeps just its boxes. Two scene plans for the same level
    // would both get its markers.
    if (navigation != navigation_by_level.end()) AddMarkers(*navigation->second, objects);
    // The vector is moved into the plan's shared list, so its elements are not copied and it must
    // not be read after this.
    plans.push_back({scene_plan.LevelIndex, std::move(objects)});
  }
  return plans;
}

}  // namespace VuldoPrismSceneAdapter

// Kinds without a counter of their own still enter SceneObjectKindCounts, so the values of that
// map add up to SceneObjectCount.
VuldoPrismSceneAdapterSummaryMetadata VuldoPrismSceneAdapterPlanMetadata::ToSummary() const {
  VuldoPrismSceneAdapterSummaryMetadata summary{
      .LevelIndex = LevelIndex,
      .DeterministicIdScheme = "scene-object-v1",
      .SceneObjectCount = static_cast<std::int32_t>(SceneObjects.size())};
  std::set<std::string> material_keys;
  for (const VuldoPrismSceneObjectMetadata& object : SceneObjects) {
    const std::string& kind = object.Kind;
    summary.PlayerSpawnObjectCount += kind == "PlayerSpawn" ? 1 : 0;
    summary.DoorObjectCount += kind == "Door" ? 1 : 0;
    summary.LevelTransitionObjectCount +=
        kind == "LevelUpTransition" || kind == "LevelDownTransition" ? 1 : 0;
    summary.ItemSpawnObjectCount += kind == "ItemSpawn" ? 1 : 0;
    ++summary.SceneObjectKindCounts[kind];
    for (const std::string& component : object.ComponentKinds) ++summary.ComponentKindCounts[component];
    // Three objects with keys a, a and b give 3 assigned and 2 distinct. An object without a key
    // can still have its role counted below, so the role counts may add up to more than the
    // assigned count.
    if (!IsBlank(object.MaterialKey)) {
      ++summary.MaterialAssignedObjectCount;
      material_keys.insert(*object.MaterialKey);
    }
    if (!IsBlank(object.MaterialRole)) ++summary.MaterialRoleCounts[*object.MaterialRole];
    if (!IsBlank(object.MaterialResolutionMode))
      ++summary.MaterialResolutionModeCounts[*object.MaterialResolutionMode];
  }
  summary.DistinctMaterialKeyCount = static_cast<std::int32_t>(material_keys.size());
  return summary;
}

}  // namespace vuldo

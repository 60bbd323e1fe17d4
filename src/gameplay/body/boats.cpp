/*
 * Hands a boat back and forth between the map root, where it stands as a fixture, and the player,
 * who holds it detached and hidden through boarded_boat_. TryBoardBoat takes it, ExitBoat puts it
 * back, and both record the change in the route states. RebindBoatFixtures replays those states
 * onto a newly generated map. After a load it must run before ExitBoat can do anything, since the
 * constructor restores the flag but not the boat. Adding or removing a fixture under a root ends
 * in RefreshBoatBatch, so the root's batch follows its fixtures.
 */
#include "gameplay/body/boats.h"

#include <set>
#include <vector>

#include "base/error.h"
#include "base/text/case.h"
#include "base/text/ordinal.h"
#include "engine/collision/collision_world.h"
#include "engine/render/renderer.h"
#include "engine/scene/mesh.h"
#include "engine/scene/scene.h"
#include "gameplay/body/boat_keys.h"
#include "scene/builder/prism_generator.h"
#include "scene/presentation/fixture_billboards.h"
#include "scene/presentation/prism_coordinate_bridge.h"

namespace vuldo {

namespace {

namespace Keys = VuldoBoatKeysV01;
namespace Bridge = VuldoPrismCoordinateBridgeV01;

constexpr float kLineOfSightTolerance = 0.1f;
constexpr float kSideViewGrowth = 1.0f / 22.0f;

// Inactive fixtures are included, because a boat hidden by one rebind must still be found by the
// next.
std::vector<VuldoFixtureBillboardRuntime*> FixturesUnder(engine::Node& root) {
  std::vector<VuldoFixtureBillboardRuntime*> fixtures;
  root.GetComponentsInChildren(fixtures, engine::Inactive::Include);
  return fixtures;
}

std::string MapIdOf(const NormalizedMapPrismGenerator& generator) {
  const auto& package = generator.LoadedPackage();
  return package != nullptr ? package->Identity.MapId : std::string();
}

// The first code reports a missing generator or compiler, the second a compiler without a
// catalogue; callers may pass the same code twice.
const VuldoPresentationAssetCatalogV01& RequiredCatalog(NormalizedMapPrismGenerator* generator,
                                                        std::string_view compiler_code,
                                                        std::string_view catalog_code) {
  const VuldoMapPresentationCompilerV01* compiler =
      generator != nullptr ? generator->PresentationCompiler.Get() : nullptr;
  RequireOperation(compiler != nullptr, "{}", compiler_code);
  RequireOperation(compiler->AssetCatalog != nullptr, "{}", catalog_code);
  return *compiler->AssetCatalog;
}

// Falls back to 1/128 without a profile, which turns a fixture height of 64 into 0.5.
float VerticalUnit(const NormalizedMapPrismGenerator& generator) {
  const VuldoMapPresentationProfileV01* profile = generator.Context().Profile;
  return profile != nullptr ? profile->PrismUnitsPerOriginalVerticalUnit : 1.0f / 128.0f;
}

}  // namespace

VuldoPlayerBoatsV01::VuldoPlayerBoatsV01(engine::Node& rig, VuldoTextStateMapV01* route_states)
    : rig_(rig), route_states_(route_states) {
  const std::string* on_boat = RouteState(Keys::PlayerOnBoat);
  on_boat_ = on_boat != nullptr && EqualsIgnoreCase(*on_boat, Keys::True);
}

VuldoFixtureBillboardRuntime* VuldoPlayerBoatsV01::BoardedBoat() const { return boarded_boat_.Get(); }

bool VuldoPlayerBoatsV01::IsSourceBoat(const VuldoFixtureBillboardRuntime& fixture) {
  return Keys::IsSourceBoatRecord(fixture.SourceRecordId);
}

// The result points at the stored text itself, so it must not be used after its key is removed.
// Null means either no dictionary or no such key.
const std::string* VuldoPlayerBoatsV01::RouteState(std::string_view key) const {
  if (route_states_ == nullptr) return nullptr;
  const auto found = route_states_->find(std::string(key));
  return found != route_states_->end() ? &found->second : nullptr;
}

void VuldoPlayerBoatsV01::SetRouteState(std::string_view key, std::string value) {
  if (route_states_ != nullptr) route_states_->insert_or_assign(std::string(key), std::move(value));
}

void VuldoPlayerBoatsV01::RemoveRouteState(std::string_view key) {
  if (route_states_ != nullptr) route_states_->erase(std::string(key));
}

// The height is passed through unchanged; only the horizontal place is moved to the middle of the
// cell the rig stands in.
engine::Vec3 VuldoPlayerBoatsV01::PlayerCellCentreLocal(const engine::Node& root, float local_height) const {
  const auto cell = Bridge::PrismWorldToCell(&root, rig_.Position());
  return Bridge::CanonicalCellSubcellToPrismMapLocal(cell.X, cell.Y, 0.5, 0.5, local_height);
}

std::optional<std::string> VuldoPlayerBoatsV01::TryBoardBoat(NormalizedMapPrismGenerator* generator,
                                                             bool map_has_water, engine::Vec3 origin,
                                                             engine::Vec3 direction) {
  engine::Node* root = generator != nullptr ? generator->GeneratedRoot() : nullptr;
  if (root == nullptr || !map_has_water) return std::nullopt;
  const std::string map_id = MapIdOf(*generator);
  if (map_id.empty()) return std::nullopt;

  engine::CollisionWorld& world = engine::CollisionWorld::Of(rig_.GetScene());
  std::vector<engine::RayHit> hits;
  VuldoFixtureBillboardRuntime* best = nullptr;
  float best_distance = BoardingRange;
  bool found = false;
  for (VuldoFixtureBillboardRuntime* fixture : FixturesUnder(*root)) {
    if (!IsSourceBoat(*fixture) || !fixture->GetNode().ActiveInHierarchy()) continue;
    const engine::Node& boat = fixture->GetNode();
    const engine::Vec3 delta = boat.Position() - origin;
    const float distance = glm::length(delta);
    // The lower limit keeps the division below away from zero when the eye is at the boat's
    // position.
    if (distance < 0.001f || distance > BoardingRange) continue;
    // Skips the ray cast for a boat that cannot win; of two equally near boats the first in the
    // list stays chosen.
    if (found && distance >= best_distance) continue;
    const engine::Vec3 toward = delta / distance;
    // With a unit view direction, 0.5 admits boats up to 60 degrees off the line of sight.
    if (glm::dot(direction, toward) < 0.5f) continue;
    hits.clear();
    world.RaycastAll(engine::Ray{origin, toward}, distance, engine::Triggers::Include, hits);
    bool blocked = false;
    for (const engine::RayHit& hit : hits) {
      // Leaving the loop here counts on the hits coming nearest first; in another order a nearer
      // wall could be missed.
      if (hit.Distance >= distance - kLineOfSightTolerance) break;
      const engine::Node& node = hit.Collider->GetNode();
      // Triggers, the player's own colliders and the boat's own colliders do not hide the boat.
      if (hit.Collider->IsTrigger() || node.IsDescendantOf(rig_) || node.IsDescendantOf(boat)) continue;
      blocked = true;
      break;
    }
    if (blocked) continue;
    best = fixture;
    best_distance = distance;
    found = true;
  }
  if (best == nullptr) return std::nullopt;

  const std::string anchor = best->StableFixtureId;
  on_boat_ = true;
  if (route_states_ != nullptr) {
    const std::string origin_key = Keys::BoatOriginMapKey(anchor);
    // Written at the first boarding and then kept, because it names the map whose own flat must
    // stay hidden while the boat is elsewhere.
    if (RouteState(origin_key) == nullptr) SetRouteState(origin_key, map_id);
    // A position left under this map would make the next rebind here put the boat back on show
    // while the player carries it.
    RemoveRouteState(Keys::BoatPositionKey(map_id, anchor));
    RemoveRouteState(Keys::BoatSideKey(map_id, anchor));
    SetRouteState(Keys::PlayerOnBoat, std::string(Keys::True));
    SetRouteState(Keys::PlayerBoatMap, map_id);
    SetRouteState(Keys::PlayerBoatAnchor, anchor);
  }
  TakeBoatFixtureOwnership(*generator, *best, *root, map_id);
  return anchor;
}

// Switches the picture first, then detaches the boat and hides it. The batch is refreshed last,
// once the boat is no longer under the root, so the new list leaves it out.
void VuldoPlayerBoatsV01::TakeBoatFixtureOwnership(NormalizedMapPrismGenerator& generator,
                                                   VuldoFixtureBillboardRuntime& fixture, engine::Node& root,
                                                   std::string_view map_id) {
  ApplyDisembarkedBoatAppearance(&generator, fixture);
  fixture.BatchOwned = false;
  fixture.SetEnabled(true);
  fixture.GetNode().SetParent(nullptr, engine::KeepPose::World);
  fixture.GetNode().SetActive(false);
  boarded_boat_ = engine::Handle<VuldoFixtureBillboardRuntime>(fixture);
  boarded_boat_map_id_ = std::string(map_id);
  RefreshBoatBatch(root);
}

// Safe to repeat on the same boat: the source record id stays quarter-view after the switch, so
// the material comparison is what tells that the picture has already changed and stops a second
// growth.
void VuldoPlayerBoatsV01::ApplyDisembarkedBoatAppearance(NormalizedMapPrismGenerator* generator,
                                                         VuldoFixtureBillboardRuntime& fixture) {
  if (!Keys::IsQuarterViewBoatRecord(fixture.SourceRecordId)) return;
  const VuldoPresentationAssetCatalogV01& catalog = RequiredCatalog(
      generator, "BOAT_SIDE_PRESENTATION_CATALOG_REQUIRED", "BOAT_SIDE_PRESENTATION_CATALOG_REQUIRED");
  const VuldoPresentationMaterialEntryV01& entry =
      catalog.ResolveMaterial(SideFrameIdentity, CutoutTransparency);
  RequireOperation(entry.Material != nullptr, "BOAT_SIDE_PRESENTATION_MATERIAL_REQUIRED");
  engine::Renderer* renderer = fixture.FixtureRenderer();
  RequireOperation(renderer != nullptr, "BOAT_FIXTURE_RENDERER_REQUIRED");
  if (renderer->GetMaterial() == entry.Material) return;
  renderer->SetMaterials({entry.Material});
  engine::Node& facing = fixture.FacingTransform();
  engine::Vec3 scale = facing.LocalScale();
  // The quad grows about its centre, so half the growth is given back as height. A scale of 2.2
  // grows by 0.1 to 2.3 and the node rises by 0.05.
  const float growth = scale.y * kSideViewGrowth;
  scale.y += growth;
  facing.SetLocalScale(scale);
  engine::Node& node = fixture.GetNode();
  node.SetLocalPosition(node.LocalPosition() + engine::kUp * (growth * 0.5f));
}

void VuldoPlayerBoatsV01::ExitBoat(NormalizedMapPrismGenerator* generator) {
  VuldoFixtureBillboardRuntime* boat = boarded_boat_.Get();
  if (boat == nullptr) return;
  // Comes before any state changes: if the presentation is missing, the error leaves the player
  // still on the boat with the keys intact.
  ApplyDisembarkedBoatAppearance(generator, *boat);
  on_boat_ = false;
  RemoveRouteState(Keys::PlayerOnBoat);
  RemoveRouteState(Keys::PlayerBoatMap);
  RemoveRouteState(Keys::PlayerBoatAnchor);

  engine::Node& node = boat->GetNode();
  engine::Node* root = generator != nullptr ? generator->GeneratedRoot() : nullptr;
  if (root != nullptr) {
    node.SetParent(root, engine::KeepPose::World);
    // The boat must already be under the root, so that its local height is measured in the map's
    // frame; that height is kept and only the horizontal place changes.
    node.SetLocalPosition(PlayerCellCentreLocal(*root, node.LocalPosition().y));
  } else {
    const engine::Vec3 at = rig_.Position();
    node.SetPosition({at.x, node.Position().y, at.z});
  }
  if (route_states_ != nullptr) {
    const std::string& anchor = boat->StableFixtureId;
    // Stored under the map the boat was last bound to, which RebindBoatFixtures moves along with
    // the player. The position is read after the node has been placed, so it is the final one.
    SetRouteState(Keys::BoatSideKey(boarded_boat_map_id_, anchor), std::string(Keys::True));
    SetRouteState(Keys::BoatPositionKey(boarded_boat_map_id_, anchor),
                  Keys::EncodeBoatPosition(node.LocalPosition()));
  }
  node.SetActive(true);
  if (root != nullptr) RefreshBoatBatch(*root);
  boarded_boat_ = nullptr;
  boarded_boat_map_id_.clear();
}

// Works in three passes: restore or hide the map's own boats, make boats that were left here but
// belong to other maps, then settle the carried boat. A boat boarded on M1 and left on M2 has a
// position key for M2 only, so M1 hides its own flat and M2 makes a new one.
std::optional<std::vector<VuldoFixtureBillboardRuntime*>> VuldoPlayerBoatsV01::RebindBoatFixtures(
    NormalizedMapPrismGenerator* generator) {
  VuldoFixtureBillboardRuntime* carried = on_boat_ ? boarded_boat_.Get() : nullptr;
  if (!on_boat_) boarded_boat_ = nullptr;
  engine::Node* root = generator != nullptr ? generator->GeneratedRoot() : nullptr;
  if (root == nullptr) return std::nullopt;
  const std::string map_id = MapIdOf(*generator);
  if (map_id.empty()) return std::nullopt;

  // A boat still carried from the last map is detached, so it is not in this list.
  std::vector<VuldoFixtureBillboardRuntime*> fixtures = FixturesUnder(*root);
  // A boat made under the root or taken out of it changes what lies there.
  bool reshaped = false;
  // Hands the list over by move, so it may be called only on the way out.
  const auto standing = [&]() -> std::optional<std::vector<VuldoFixtureBillboardRuntime*>> {
    if (reshaped) return std::nullopt;
    return std::move(fixtures);
  };
  std::set<std::string, std::less<>> present;
  // Anchors that already have a fixture here, shown or hidden; the second pass makes no double for
  // them.
  for (const VuldoFixtureBillboardRuntime* fixture : fixtures)
    if (IsSourceBoat(*fixture)) present.insert(fixture->StableFixtureId);
  const std::string* anchor_state = RouteState(Keys::PlayerBoatAnchor);
  const std::string anchor = anchor_state != nullptr ? *anchor_state : std::string();
  const std::string* boat_map = RouteState(Keys::PlayerBoatMap);

  for (VuldoFixtureBillboardRuntime* fixture : fixtures) {
    if (!IsSourceBoat(*fixture)) continue;
    const std::string& id = fixture->StableFixtureId;
    const std::string* side = RouteState(Keys::BoatSideKey(map_id, id));
    if (side != nullptr && EqualsIgnoreCase(*side, Keys::True))
      ApplyDisembarkedBoatAppearance(generator, *fixture);
    bool placed = false;
    if (const std::string* text = RouteState(Keys::BoatPositionKey(map_id, id))) {
      // Text that does not decode counts as no position, and the flat may then be hidden below.
      if (const auto position = Keys::TryDecodeBoatPosition(*text)) {
        fixture->GetNode().SetLocalPosition(*position);
        fixture->GetNode().SetActive(true);
        placed = true;
      }
    }
    // The case after a load: the flag says a boat is carried but no fixture is held yet. The map's
    // own flat becomes that boat, and the hiding step is skipped for it.
    if (on_boat_ && carried == nullptr && boat_map != nullptr && *boat_map == map_id && anchor == id) {
      TakeBoatFixtureOwnership(*generator, *fixture, *root, map_id);
      reshaped = true;
      carried = fixture;
      continue;
    }
    const std::string* origin = RouteState(Keys::BoatOriginMapKey(id));
    // A boat first boarded here with no position here has gone elsewhere, or is the one being
    // carried, so its flat must not show.
    if (origin != nullptr && *origin == map_id && !placed) fixture->GetNode().SetActive(false);
  }

  if (route_states_ != nullptr) {
    const std::string prefix = std::string(Keys::PositionPrefix) + map_id + ":";
    std::vector<std::pair<std::string, engine::Vec3>> left_here;
    for (const auto& [key, value] : *route_states_) {
      // The length test drops a key that has the prefix but no anchor after it.
      if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) continue;
      std::string left_anchor = key.substr(prefix.size());
      if (present.contains(left_anchor)) continue;
      if (const auto position = Keys::TryDecodeBoatPosition(value))
        left_here.emplace_back(left_anchor, *position);
    }
    for (auto& [left_anchor, position] : left_here) {
      if (present.contains(left_anchor)) continue;
      CreatePersistedBoatFixture(*generator, *root, left_anchor, position);
      reshaped = true;
      present.insert(left_anchor);
    }
  }

  if (!on_boat_) return standing();
  // Neither a held fixture nor a flat of this map matches the saved anchor, so a boat is made at
  // the player's cell and at once detached and hidden.
  if (carried == nullptr && !anchor.empty()) {
    VuldoFixtureBillboardRuntime& made = CreatePersistedBoatFixture(*generator, *root, anchor, std::nullopt);
    TakeBoatFixtureOwnership(*generator, made, *root, map_id);
    reshaped = true;
  } else if (carried != nullptr) {
    // The carried boat now counts as belonging to this map, so that ExitBoat saves its position
    // under the right map id.
    boarded_boat_ = engine::Handle<VuldoFixtureBillboardRuntime>(*carried);
    boarded_boat_map_id_ = map_id;
    SetRouteState(Keys::PlayerBoatMap, map_id);
  }
  return standing();
}

// All needed presentation is resolved before the node is created, so a missing entry leaves no
// half-made boat under the root.
VuldoFixtureBillboardRuntime& VuldoPlayerBoatsV01::CreatePersistedBoatFixture(
    NormalizedMapPrismGenerator& generator, engine::Node& root, std::string_view anchor_id,
    std::optional<engine::Vec3> local_position) {
  const VuldoPresentationAssetCatalogV01& catalog = RequiredCatalog(
      &generator, "BOAT_PRESENTATION_COMPILER_REQUIRED", "BOAT_PRESENTATION_CATALOG_REQUIRED");
  const VuldoPresentationFixtureEntryV01* entry =
      catalog.TryResolveFixture(SideRecordId, generator.GeneratedLevelId());
  RequireOperation(entry != nullptr, "BOAT_SIDE_FIXTURE_REQUIRED");
  const VuldoPresentationMaterialEntryV01& material =
      catalog.ResolveMaterial(entry->TextureIdentity, CutoutTransparency);
  RequireOperation(material.Material != nullptr, "BOAT_SIDE_PRESENTATION_MATERIAL_REQUIRED");

  const float v = VerticalUnit(generator);
  engine::Node& quad = rig_.GetScene().CreateNode(std::string(anchor_id), &root);
  const engine::Vec3 scale{static_cast<float>(entry->WidthPixels) * v,
                           static_cast<float>(entry->HeightPixels) * v, 1.0f};
  quad.SetLocalScale(scale);
  // A given position is used as it is. Otherwise the centre sits half the height above zero,
  // lowered by the entry's offset: with v = 1/128, height 64 and offset 16 the result is 0.25 -
  // 0.125 = 0.125.
  quad.SetLocalPosition(
      local_position
          ? *local_position
          : PlayerCellCentreLocal(root, scale.y * 0.5f - v * static_cast<float>(entry->YOffsetVuldoUnits)));
  auto& renderer = quad.AddComponent<engine::Renderer>();
  renderer.SetMesh(engine::Mesh::UnitQuad());
  renderer.SetMaterials({material.Material});
  if (entry->SourceCollider) quad.AddComponent<engine::BoxCollider>().SetSize({1.0f, 1.0f, 0.1f});
  auto& fixture = quad.AddComponent<VuldoFixtureBillboardRuntime>();
  fixture.StableFixtureId = std::string(anchor_id);
  // The side-view id keeps the fixture recognised as a boat and makes
  // ApplyDisembarkedBoatAppearance leave it alone.
  fixture.SourceRecordId = std::string(SideRecordId);
  RefreshBoatBatch(root);
  return fixture;
}

void VuldoPlayerBoatsV01::RefreshBoatBatch(engine::Node& root) {
  // An existing batch is given the new list in place; a root without one gets its batch here.
  if (auto* batch = root.GetComponent<VuldoFixtureBillboardBatchRuntime>()) {
    std::vector<VuldoFixtureBillboardRuntime*> fixtures = FixturesUnder(root);
    batch->Configure(fixtures);
  } else {
    VuldoFixtureBillboardBatchRuntime::ConfigureForRoot(root);
  }
}

// Unlike ExitBoat, this saves no position. The boat is destroyed explicitly because it hangs under
// no map root that would take it along.
void VuldoPlayerBoatsV01::ResetForSessionBoundary() {
  if (VuldoFixtureBillboardRuntime* boat = boarded_boat_.Get()) rig_.GetScene().Destroy(boat->GetNode());
  boarded_boat_ = nullptr;
  boarded_boat_map_id_.clear();
  on_boat_ = false;
  RemoveRouteState(Keys::PlayerOnBoat);
  RemoveRouteState(Keys::PlayerBoatAnchor);
  RemoveRouteState(Keys::PlayerBoatMap);
}

}  // namespace vuldo

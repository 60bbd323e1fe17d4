/*
 * Moves the player's node onto the floor of one map cell after proving that a collider holds that
 * spot. PlaceOnSupportedFloor runs a fixed chain: choose the floor, find its collider, compute the
 * target, check that the collider carries it, then stand the player there. The node is not touched
 * before the last step, so an earlier refusal leaves the player in place. ArrivalFloor carries the
 * choice down the chain, so that height, collider and error text refer to the same surface. TurnTo
 * is separate and changes the heading alone.
 */
#include "scene/loader/player_placer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/error.h"
#include "engine/collision/body.h"
#include "maps/import/surface_rules.h"
#include "maps/state/terrain_projection.h"
#include "scene/presentation/prism_coordinate_bridge.h"

namespace vuldo {
namespace {

namespace Rules = VuldoPlayerPlacementRulesV01;

// Re-enables the body however the move ends.
class BodyPause {
 public:
  // A body that was already disabled is neither switched here nor enabled at the end.
  explicit BodyPause(engine::Body& body) : body_(body), was_enabled_(body.Enabled()) {
    if (was_enabled_) body_.SetEnabled(false);
  }
  ~BodyPause() {
    if (was_enabled_) body_.SetEnabled(true);
  }
  // A copy would enable the body again when it ended, while the first pause was still meant to
  // hold.
  BodyPause(const BodyPause&) = delete;
  BodyPause& operator=(const BodyPause&) = delete;

 private:
  engine::Body& body_;
  bool was_enabled_;
};

// The floor an arrival stands on: the cell's support, the floor it gives (a raised support, or the source
// floor unless magic typed or made one, which stands in its own box) and how its collider is found.
struct ArrivalFloor {
  VuldoArrivalCellSupportV01 Support;
  // Held by value, because a terrain floor is returned by value from the lookup and leaves nothing
  // lasting to point to.
  VuldoNormalizedSurfaceDescriptor Floor;
  // Null when the collider is to be found by surface name or is the batched one.
  engine::Node* TerrainNode = nullptr;
  // The wilderness's one collider for all its plain floors.
  bool Batched = false;
};

ArrivalFloor ResolveArrivalFloor(const VuldoPlacementMapV01& map, std::string_view level_id,
                                 VuldoMapPositionV01 point, bool allow_partial_edge,
                                 const VuldoPersistentMapStateV01* saved) {
  ArrivalFloor arrival{Rules::ResolveArrivalCell(*map.Package, level_id, point, allow_partial_edge, saved),
                       {}};
  const VuldoArrivalCellSupportV01& support = arrival.Support;
  arrival.Floor = support.RaisedSupport != nullptr ? *support.RaisedSupport : *support.SourceFloor;
  // A raised block wins over any terrain floor in the same cell, so the lookups are skipped for
  // it.
  if (support.RaisedSupport == nullptr) {
    std::optional<std::pair<VuldoNormalizedSurfaceDescriptor, engine::Node*>> terrain;
    if (map.TypedFloor) terrain = map.TypedFloor(level_id, support.CellX, support.CellY);
    // A created floor is sought only over a chasm, and only when no typed floor was found. The
    // saved mutations must first show a floor present at this very cell, since the lookup then
    // requires one.
    if (!terrain && saved != nullptr && map.CreatedFloor &&
        VuldoNormalizedMapImporterV02::IsChasmKind(arrival.Floor.Kind)) {
      for (const VuldoTerrainMutationProjectionV01& mutation :
           VuldoTerrainMagicRuntimeV01::Mutations(*saved, level_id))
        if (mutation.X == support.CellX && mutation.Y == support.CellY && mutation.FloorPresent == true)
          terrain = map.CreatedFloor(level_id, support.CellX, support.CellY);
    }
    if (terrain) {
      arrival.Floor = std::move(terrain->first);
      arrival.TerrainNode = terrain->second;
    }
  }
  // Judges the floor finally chosen, so a source floor that a terrain floor has replaced is not
  // held against the arrival.
  Rules::RequireUsableFloor(arrival.Floor, support.ThroughWall);
  // Raised blocks and terrain floors have boxes of their own even on a map with batched floors.
  arrival.Batched =
      support.RaisedSupport == nullptr && arrival.TerrainNode == nullptr && map.UsesBatchedFloors;
  return arrival;
}

const engine::Collider& ArrivalFloorCollider(const VuldoPlacementMapV01& map, const ArrivalFloor& arrival) {
  const std::string& surface = arrival.Floor.SurfaceId;
  const engine::Collider* collider = nullptr;
  if (arrival.TerrainNode != nullptr) {
    collider = arrival.TerrainNode->GetComponent<engine::BoxCollider>();
    RequireOperation(collider != nullptr, "PLAYER_ARRIVAL_FLOOR_COLLIDER_MISSING:{}", surface);
  } else if (arrival.Batched) {
    collider = map.BatchedFloorCollider;
    RequireOperation(collider != nullptr, "PLAYER_ARRIVAL_BATCHED_WILDERNESS_COLLIDER_MISSING");
  } else {
    // One walk of the map: an arrival looks up a single name, which costs less than indexing them all.
    engine::Node* node = map.GeneratedRoot->FindDescendant(surface);
    RequireOperation(node != nullptr, "PLAYER_ARRIVAL_GENERATED_FLOOR_MISSING:{}", surface);
    collider = node->GetComponent<engine::BoxCollider>();
    RequireOperation(collider != nullptr, "PLAYER_ARRIVAL_FLOOR_COLLIDER_MISSING:{}", surface);
  }
  // Applies to all three ways of finding the collider: one that is inactive, disabled or a trigger
  // is refused even if it lies in the right place.
  RequireOperation(collider->GetNode().ActiveInHierarchy() && collider->Enabled() && !collider->IsTrigger(),
                   "PLAYER_ARRIVAL_FLOOR_COLLIDER_INACTIVE:{}", surface);
  return *collider;
}

engine::Vec3 ArrivalTarget(const VuldoPlacementMapV01& map, const ArrivalFloor& arrival,
                           const engine::Collider& collider, VuldoMapPositionV01 point) {
  engine::Node& root = *map.GeneratedRoot;
  float height = Rules::SupportHeight(map.VerticalUnit, map.FloorThickness, arrival.Floor,
                                      arrival.Support.RaisedSupport, false);
  // The batched collider is left out because its bounds span many floors, so their top says
  // nothing about this one.
  if (!arrival.Batched && arrival.Support.RaisedSupport == nullptr &&
      arrival.Floor.Kind == Rules::WetChasmKind) {
    // A wet chasm's collider lies at the liquid bottom, below the floor elevation by more than the
    // tolerance: the player stands on what carries them.
    const engine::Bounds bounds = collider.WorldBounds();
    // The top of the bounds is in world space, while the height passed on below is local to the
    // map root.
    height = root.InverseTransformPoint(engine::Vec3{bounds.Center().x, bounds.Max.y, bounds.Center().z}).y;
  }
  // The point's own X and Y are kept, so the player is not moved to the middle of the cell.
  return VuldoPrismCoordinateBridgeV01::VuldoUnitsToPrismWorld(&root, point.X, point.Y, height);
}

void RequireFloorCarries(const VuldoPlacementMapV01& map, const ArrivalFloor& arrival,
                         const engine::Collider& collider, engine::Vec3 target) {
  // A floor with its own box can be checked by bounds alone; the batched collider needs a ray to
  // find the surface at this spot.
  if (!arrival.Batched) {
    const engine::Bounds bounds = collider.WorldBounds();
    RequireOperation(Rules::BoxCarries(bounds.Center(), bounds.Extents(), target),
                     "PLAYER_ARRIVAL_FLOOR_SUPPORT_MISMATCH:{}", arrival.Floor.SurfaceId);
    return;
  }
  engine::Vec3 up = map.GeneratedRoot->TransformDirection(engine::Vec3{0.0f, 1.0f, 0.0f});
  const float length = std::sqrt(up.x * up.x + up.y * up.y + up.z * up.z);
  // Unit length makes the ray's distances below true world lengths; a direction too short to
  // divide by falls back to world up.
  up = length > 0.00001f ? up / length : engine::Vec3{0.0f, 1.0f, 0.0f};
  // Starting 0.25 above and reaching 0.5, the ray covers a quarter unit on both sides of the
  // target. The hit must still lie within the tolerance, so a face found 0.1 above the target is
  // refused.
  const engine::Ray ray{target + up * 0.25f, -up};
  const auto hit = collider.Raycast(ray, 0.5f);
  const auto distance = [](engine::Vec3 a, engine::Vec3 b) {
    const engine::Vec3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  };
  RequireOperation(hit && distance(hit->Point, target) <= Rules::Tolerance,
                   "PLAYER_ARRIVAL_BATCHED_FLOOR_SUPPORT_MISMATCH:{}", arrival.Floor.SurfaceId);
}

// Sets the player at `target` and, with the body enabled, lets it settle onto the floor; a body that lands
// off the target within its probe is set there once more.
void StandPlayer(engine::Node& player, engine::Vec3 target, std::string_view surface) {
  engine::Body* body = player.GetComponent<engine::Body>();
  RequireOperation(body != nullptr, "PLAYER_ARRIVAL_CHARACTER_CONTROLLER_REQUIRED");
  // Read before the pause, as it decides whether the player settles at all. A disabled body is
  // placed without any move.
  const bool enabled = body->Enabled();
  {
    // The pause ends with this block, so the body is enabled again in time for the downward move.
    const BodyPause pause(*body);
    player.SetPosition(target);
  }

  float probe = 0.0f;
  if (enabled) {
    // The probe must exceed the smallest move the body makes. With a skin of 0.08 and a minimum of
    // 0.001 it is 0.08; with no skin it is 0.002.
    probe = std::max(body->Skin(), engine::Body::MinMoveDistance() + Rules::Tolerance);
    const engine::CollisionFlags flags = body->Move(engine::Vec3{0.0f, -probe, 0.0f});
    RequireOperation(engine::Has(flags, engine::CollisionFlags::Below) && body->IsGrounded(),
                     "PLAYER_ARRIVAL_CHARACTER_CONTROLLER_NOT_GROUNDED:{}", surface);
  }
  // Height alone is compared, since the settling move goes straight down.
  const float delta = std::fabs(player.Position().y - target.y);
  if (delta <= Rules::Tolerance) return;
  // With a probe of 0.08, landing 0.05 off is corrected below, while 0.09 off is refused. A
  // disabled body made no move that could explain a difference, so it gets no correction.
  RequireOperation(enabled && delta <= probe + Rules::Tolerance,
                   "PLAYER_ARRIVAL_POSITION_COMMIT_MISMATCH:{};delta={:.6f};probe={:.6f}", surface, delta,
                   probe);
  {
    // No second downward move follows, so the player ends at the target height and not at the
    // settled one.
    const BodyPause pause(*body);
    player.SetPosition(target);
  }
  RequireOperation(std::fabs(player.Position().y - target.y) <= Rules::Tolerance,
                   "PLAYER_ARRIVAL_POSITION_RECOMMIT_MISMATCH:{}", surface);
}

}  // namespace

void VuldoPlayerPlacerV01::PlaceOnSupportedFloor(const VuldoPlacementMapV01& map, std::string_view level_id,
                                                 VuldoMapPositionV01 point, bool allow_partial_edge,
                                                 const VuldoPersistentMapStateV01* saved) {
  engine::Node* player = PlayerRoot.Get();
  // These three are checked first because the steps below dereference them without asking again.
  RequireOperation(player != nullptr, "PLAYER_PLACEMENT_ROOT_REQUIRED");
  RequireOperation(map.GeneratedRoot != nullptr, "PLAYER_PLACEMENT_MAP_ROOT_REQUIRED");
  RequireOperation(map.Package != nullptr, "PLAYER_PLACEMENT_PACKAGE_REQUIRED");

  const ArrivalFloor arrival = ResolveArrivalFloor(map, level_id, point, allow_partial_edge, saved);
  const engine::Collider& collider = ArrivalFloorCollider(map, arrival);
  const engine::Vec3 target = ArrivalTarget(map, arrival, collider, point);
  RequireFloorCarries(map, arrival, collider, target);
  StandPlayer(*player, target, arrival.Floor.SurfaceId);
}

std::int32_t VuldoPlayerPlacerV01::TurnTo(std::int32_t heading) {
  engine::Node* player = PlayerRoot.Get();
  RequireOperation(player != nullptr, "PLAYER_PLACEMENT_ROOT_REQUIRED");
  const engine::Vec3 angles = player->EulerAngles();
  // Pitch and roll are kept; only the yaw is replaced.
  player->SetEulerAngles(engine::Vec3{angles.x, Rules::HeadingYawDegrees(heading), angles.z});
  // The result is always in 0 to 511 and may differ from the argument: 600 gives a yaw of 421.875
  // degrees, which reads back as 88.
  return Rules::HeadingOfYaw(player->EulerAngles().y);
}

}  // namespace vuldo

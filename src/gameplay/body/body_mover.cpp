/*
 * Moves the player's body and adds rules that the body's own Move does not apply: flats that block
 * a point, distance to creatures, and room for the capsule when dry. MoveWithClearance first sets
 * the point mode, then trims the motion against flats and creatures, moves, and takes the whole
 * move back if the end position fails. The flats come from RebindSourceFlatColliders, which must
 * run again for each map because the cell index is built only there. CommitSourceRaisedSupportStep
 * is a separate lift onto a raised surface and uses the same capsule test.
 */
#include "gameplay/body/body_mover.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/collision/collision_world.h"
#include "gameplay/body/boat_keys.h"
#include "rules/movement/movement.h"
#include "scene/presentation/fixture_billboards.h"
#include "scene/presentation/prism_coordinate_bridge.h"
#include "scene/presentation/wet_traversal.h"

namespace vuldo {

namespace {

// Compared with squared lengths for motion, where it means about 0.0003 units, but with a plain
// distance for creatures.
constexpr float kMotionEpsilon = 1e-7f;
constexpr float kSamplesPerCell = 32.0f;

engine::Vec3 Horizontal(engine::Vec3 v) { return {v.x, 0.0f, v.z}; }
float SquaredLength(engine::Vec3 v) { return glm::dot(v, v); }

// Restores the body's step offset however the move ends.
class StepOffsetGuard {
 public:
  explicit StepOffsetGuard(engine::Body& body) : body_(body), offset_(body.StepOffset()) {}
  ~StepOffsetGuard() { body_.SetStepOffset(offset_); }
  StepOffsetGuard(const StepOffsetGuard&) = delete;
  StepOffsetGuard& operator=(const StepOffsetGuard&) = delete;

 private:
  engine::Body& body_;
  float offset_;
};

}  // namespace

VuldoPlayerBodyMoverV01::VuldoPlayerBodyMoverV01(engine::Node& rig, engine::Body& body,
                                                 const VuldoPlayerDryBodyV01& dry_body)
    : rig_(rig), body_(body), dry_(dry_body) {}

// Packs x into the high half and y into the low half. The cast through 32 unsigned bits stops a
// negative y from spilling into x: (1, -1) gives 0x00000001FFFFFFFF.
std::uint64_t VuldoPlayerBodyMoverV01::CellKey(std::int32_t x, std::int32_t y) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
}

// Colliders the body ignores do not block, so in point mode the flats drop out of the capsule test
// as well.
bool VuldoPlayerBodyMoverV01::Blocks(const engine::Collider& collider) const {
  if (&collider == &body_) return false;
  if (collider.GetNode().IsDescendantOf(rig_)) return false;
  return !body_.IsIgnored(collider);
}

// Tests the capsule as it would stand at the rig's place plus the offset, without moving anything.
bool VuldoPlayerBodyMoverV01::RaisedSupportCapsuleIsClear(engine::Vec3 offset, bool use_dry_body) {
  const engine::Vec3 scale = rig_.LossyScale();
  const float horizontal_scale = std::max(std::abs(scale.x), std::abs(scale.z));
  const float vertical_scale = std::abs(scale.y);
  const float height = use_dry_body ? dry_.Height : body_.Height();
  const float radius = use_dry_body ? dry_.Radius : body_.Radius();
  const engine::Vec3 centre_local = use_dry_body ? dry_.Center : body_.Center();
  const float skin = use_dry_body ? dry_.SkinWidth : body_.Skin();
  const float r = horizontal_scale * radius;
  const float half_height = vertical_scale * height * 0.5f;
  // Shrunk by the skin so that mere contact with floor or wall is not an overlap. At scale 1 with
  // height 1.8, radius 0.3 and skin 0.03, the segment reaches 0.6 each way and the test radius is
  // 0.27, so the capsule ends 0.03 short of the full half height.
  const float test_radius = std::max(0.001f, r - horizontal_scale * skin);
  const engine::Vec3 centre = rig_.TransformPoint(centre_local) + offset;
  const engine::Vec3 segment = rig_.Up() * (std::max(r, half_height) - r);
  const std::size_t count =
      engine::CollisionWorld::Of(rig_.GetScene())
          .OverlapCapsule(centre - segment, centre + segment, test_radius, hits_, engine::Triggers::Ignore);
  // A full buffer may have left overlaps out, so the place counts as blocked.
  if (count >= ClearanceSlots) return false;
  for (std::size_t i = 0; i < count; ++i)
    if (Blocks(*hits_[i])) return false;
  return true;
}

// The body is switched off while the rig is placed, and one that was already off stays off.
void VuldoPlayerBodyMoverV01::Teleport(engine::Vec3 position) {
  const bool was_enabled = body_.Enabled();
  if (was_enabled) body_.SetEnabled(false);
  rig_.SetPosition(position);
  if (was_enabled) body_.SetEnabled(true);
}

VuldoClearanceMoveV01 VuldoPlayerBodyMoverV01::MoveWithClearance(engine::Vec3 motion, bool dry,
                                                                 bool levitating,
                                                                 std::span<const engine::Vec3> creatures,
                                                                 float seconds) {
  // Must come first: SourceFlatBlocksPoint finds nothing while the point mode is off.
  SetSourceFlatPointMode(dry || levitating);
  const engine::Vec3 start = rig_.Position();
  // A player who stands where a flat blocks, as one placed there, walks out: the flats hold the point only
  // once it has left their ground, as a body is never held inside what it started in.
  const bool on_flat = SourceFlatBlocksPoint(start);
  // Creatures are handled after the flats and may push the motion back towards one; the check
  // after the move catches that.
  const engine::Vec3 resolved = KeepClearOfCreatures(
      start, on_flat ? motion : ResolveSourceFlatMotion(start, motion), creatures, seconds);
  // A body that already overlaps something at the start is exempt from the later capsule check;
  // otherwise each move out of the overlap would be undone.
  const bool start_clear = dry && RaisedSupportCapsuleIsClear(engine::Vec3{0.0f}, false);

  StepOffsetGuard guard(body_);
  const float step = body_.StepOffset();
  const engine::Vec3 resolved_horizontal = Horizontal(resolved);
  // Stepping up needs headroom both here and at the destination. Without it the step offset is
  // zero for this one move, and the guard restores it on return.
  if (dry && step > 0.0f && SquaredLength(resolved_horizontal) > kMotionEpsilon) {
    const engine::Vec3 raised = engine::kUp * step;
    if (!RaisedSupportCapsuleIsClear(raised, false) ||
        !RaisedSupportCapsuleIsClear(resolved_horizontal + raised, false))
      body_.SetStepOffset(0.0f);
  }

  VuldoClearanceMoveV01 result;
  result.Flags = body_.Move(resolved);
  const bool stands = (!dry || !start_clear || RaisedSupportCapsuleIsClear(engine::Vec3{0.0f}, false)) &&
                      (on_flat || !SourceFlatBlocksPoint(rig_.Position()));
  if (stands) {
    // Flats and creatures stop the motion before the body meets anything, so the side contact has
    // to be reported by hand.
    if (resolved.x != motion.x || resolved.z != motion.z)
      result.Flags = result.Flags | engine::CollisionFlags::Sides;
    return result;
  }
  // Takes back the vertical part too, not only the step that failed.
  Teleport(start);
  result.Undone = true;
  result.Flags = result.Flags | engine::CollisionFlags::Sides;
  return result;
}

// Distances are taken from the start position, while each creature acts on the motion already
// changed by those before it. The vertical part passes through untouched.
engine::Vec3 VuldoPlayerBodyMoverV01::KeepClearOfCreatures(engine::Vec3 start, engine::Vec3 motion,
                                                           std::span<const engine::Vec3> creatures,
                                                           float seconds) {
  engine::Vec3 planar = Horizontal(motion);
  for (const engine::Vec3 creature : creatures) {
    const engine::Vec3 away = Horizontal(start - creature);
    const float distance = std::sqrt(SquaredLength(away));
    // At zero distance there is no direction to push in, so such a creature is passed over.
    if (distance <= kMotionEpsilon || distance >= CreatureStandOff) continue;
    const engine::Vec3 outward = away / distance;
    const float outwards = glm::dot(planar, outward);
    // With a push-past share of 0.25, a step of 0.4 towards the creature loses 0.3 and keeps 0.1.
    if (outwards < 0.0f) {
      // Pressing in: only a share of the step towards it is taken; the step across its front is kept.
      planar -= outward * (outwards * (1.0f - CreaturePushPastShare));
    } else {
      // The drift outwards never goes past the stand-off distance, and motion already going out
      // counts towards it: with an ease of 0.02 and 0.01 already outward, 0.01 is added.
      const float ease = std::min(CreatureStandOff - distance, CreatureEaseSpeed * seconds);
      if (outwards < ease) planar += outward * (ease - outwards);
    }
  }
  return {planar.x, motion.y, planar.z};
}

// Lifts the rig straight up to the surface ahead and returns true; the horizontal motion is only
// used for testing and is not carried out here.
bool VuldoPlayerBodyMoverV01::CommitSourceRaisedSupportStep(VuldoWetChasmTraversalRuntime& runtime,
                                                            engine::Vec3 motion) {
  if (SquaredLength(motion) <= kMotionEpsilon) return false;
  const engine::Vec3 position = rig_.Position();
  // Looks ahead by the motion plus the body's radius and skin, so the edge is found before the
  // capsule presses against it.
  const engine::Vec3 probe = position + motion + engine::Normalized(motion) * (body_.Radius() + body_.Skin());
  const auto surface = runtime.TryGetRaisedSurfaceWorldYAt(probe);
  if (!surface) return false;
  const float rise = *surface - position.y;
  if (rise <= 1e-6f || rise > MaximumRaisedStep) return false;
  const engine::Vec3 up = engine::kUp * rise;
  // The capsule must fit both straight above the present place and at the destination on the new
  // height.
  if (!RaisedSupportCapsuleIsClear(up, false) || !RaisedSupportCapsuleIsClear(motion + up, false))
    return false;
  Teleport({position.x, *surface, position.z});
  return true;
}

void VuldoPlayerBodyMoverV01::RebindSourceFlatColliders(engine::Node* root) {
  std::vector<VuldoFixtureBillboardRuntime*> fixtures;
  if (root != nullptr) root->GetComponentsInChildren(fixtures, engine::Inactive::Include);
  RebindSourceFlatColliders(root, fixtures);
}

void VuldoPlayerBodyMoverV01::RebindSourceFlatColliders(
    engine::Node* root, std::span<VuldoFixtureBillboardRuntime* const> fixtures) {
  // Has to run while the old list is still there, since it gives the old flats their ignore
  // settings back. The next move turns the mode on again if it is needed.
  SetSourceFlatPointMode(false);
  cells_.clear();
  flats_.clear();
  root_ = root != nullptr ? engine::Handle<engine::Node>(*root) : engine::Handle<engine::Node>();
  if (root != nullptr) {
    for (VuldoFixtureBillboardRuntime* fixture : fixtures) {
      if (fixture->SourcePlayerPointCollider.Get() == nullptr) continue;
      // Boats are left out of the index, so the point test does not stop the player at one.
      if (VuldoBoatKeysV01::IsSourceBoatRecord(fixture->SourceRecordId)) continue;
      const auto cell = VuldoPrismCoordinateBridgeV01::PrismWorldToCell(root, fixture->GetNode().Position());
      // The index is the place the flat takes in the next line, so the two lines must keep this
      // order. The cell is fixed here and does not follow a flat that moves later.
      cells_[CellKey(cell.X, cell.Y)].push_back(flats_.size());
      flats_.emplace_back(*fixture);
    }
  }
  previous_ignores_.assign(flats_.size(), false);
}

void VuldoPlayerBodyMoverV01::SetSourceFlatPointMode(bool enabled) {
  // Without this return, a second switch-on would save the mover's own ignore setting as the
  // earlier one, and switching off would never restore the real one.
  if (enabled == point_mode_) return;
  for (std::size_t i = 0; i < flats_.size(); ++i) {
    const VuldoFixtureBillboardRuntime* flat = flats_[i].Get();
    const engine::Collider* collider = flat != nullptr ? flat->SourcePlayerPointCollider.Get() : nullptr;
    if (collider == nullptr) continue;
    if (enabled) {
      previous_ignores_[i] = body_.IsIgnored(*collider);
      body_.SetIgnored(*collider, true);
    } else {
      body_.SetIgnored(*collider, previous_ignores_[i]);
    }
  }
  point_mode_ = enabled;
}

bool VuldoPlayerBodyMoverV01::SourceFlatBlocksPoint(engine::Vec3 world_point) const {
  return BlockingSourceFlatCell(world_point).has_value();
}

// Returns the cell of the blocking flat, which may differ from the cell the point lies in.
std::optional<VuldoCoordinateBridgeCellV01> VuldoPlayerBodyMoverV01::BlockingSourceFlatCell(
    engine::Vec3 world_point) const {
  const engine::Node* root = root_.Get();
  if (!point_mode_ || root == nullptr) return std::nullopt;
  const auto units = VuldoPrismCoordinateBridgeV01::PrismWorldToVuldoUnits(root, world_point);
  const auto cell = VuldoPrismCoordinateBridgeV01::VuldoUnitsToCell(units.X, units.Y);
  // The neighbours are searched too, because a flat's blocked area reaches a little over the edge
  // of its cell.
  for (std::int32_t y = cell.Y - 1; y <= cell.Y + 1; ++y) {
    for (std::int32_t x = cell.X - 1; x <= cell.X + 1; ++x) {
      const auto found = cells_.find(CellKey(x, y));
      if (found == cells_.end()) continue;
      if (!VuldoPlayerMovementRuntimeV02::SourceFlatBlocksPlayerPoint(x, y, units.X, units.Y)) continue;
      for (const std::size_t index : found->second) {
        const VuldoFixtureBillboardRuntime* flat = flats_[index].Get();
        // The index is not rebuilt when flats change, so a flat that is gone, hidden or has its
        // collider off is passed over here.
        if (flat == nullptr || !flat->GetNode().ActiveInHierarchy()) continue;
        const engine::Collider* collider = flat->SourcePlayerPointCollider.Get();
        if (collider != nullptr && collider->Enabled() && collider->GetNode().ActiveInHierarchy())
          return VuldoCoordinateBridgeCellV01{x, y};
      }
    }
  }
  return std::nullopt;
}

// Samples lie at most 1/32 of a map unit apart along the larger axis: 0.1 gives 3.2, rounded up to
// 4. The minimum of 1 keeps callers from dividing by zero.
int VuldoPlayerBodyMoverV01::SourceFlatSamples(engine::Vec3 local_planar) {
  const float major = std::max(std::abs(local_planar.x), std::abs(local_planar.z));
  return std::max(1, static_cast<int>(std::ceil(major * kSamplesPerCell)));
}

// Gives the share of the motion up to the last clear sample. With 4 samples and the third blocked
// it is 0.5; with the first blocked it is 0. The start itself is not tested.
float VuldoPlayerBodyMoverV01::SourceFlatClearFraction(engine::Vec3 start, engine::Vec3 planar) const {
  const engine::Node* root = root_.Get();
  if (!point_mode_ || root == nullptr || cells_.empty()) return 1.0f;
  const int samples = SourceFlatSamples(root->InverseTransformVector(planar));
  for (int i = 1; i <= samples; ++i) {
    const engine::Vec3 point = start + planar * (static_cast<float>(i) / static_cast<float>(samples));
    if (SourceFlatBlocksPoint(point)) return static_cast<float>(i - 1) / static_cast<float>(samples);
  }
  return 1.0f;
}

// Picks a fallback along one map axis, then prefers a slide along the flat's face if there is one.
// For a motion of (0.3, 0.1) with x blocked at once and z free, the fallback is (0, 0.1).
engine::Vec3 VuldoPlayerBodyMoverV01::ResolveSourceFlatMotion(engine::Vec3 start, engine::Vec3 motion) const {
  const engine::Vec3 horizontal = Horizontal(motion);
  const float clear = SourceFlatClearFraction(start, horizontal);
  if (clear >= 1.0f) return motion;
  const bool along_x = std::abs(horizontal.x) >= std::abs(horizontal.z);
  const engine::Vec3 major = along_x ? engine::Vec3{horizontal.x, 0, 0} : engine::Vec3{0, 0, horizontal.z};
  const engine::Vec3 minor = along_x ? engine::Vec3{0, 0, horizontal.z} : engine::Vec3{horizontal.x, 0, 0};
  const float fm = SourceFlatClearFraction(start, major);
  engine::Vec3 result{0.0f};
  // A wholly free axis wins over a partly free one, and the larger axis is asked first in both
  // rounds.
  if (SquaredLength(minor) > 0.0f) {
    const float fn = SourceFlatClearFraction(start, minor);
    if (fm >= 1.0f)
      result = major;
    else if (fn >= 1.0f)
      result = minor;
    else if (fm > 0.0f)
      result = major * fm;
    else
      result = minor * fn;
  } else if (fm >= 1.0f) {
    result = major;
  } else if (fm > 0.0f) {
    result = major * fm;
  }
  const engine::Vec3 slide = SlideRoundSourceFlat(start, horizontal, clear);
  if (SquaredLength(slide) > 0.0f) result = slide;
  return {result.x, motion.y, result.z};
}

// Called only when the clear share is below 1, which implies a bound root, so the root is used
// without a check. A zero result means no slide, and the caller keeps its fallback.
engine::Vec3 VuldoPlayerBodyMoverV01::SlideRoundSourceFlat(engine::Vec3 start, engine::Vec3 planar,
                                                           float clear) const {
  const engine::Node* root = root_.Get();
  const engine::Vec3 local = root->InverseTransformVector(planar);
  const float samples = static_cast<float>(SourceFlatSamples(local));
  // One sample past the clear share is the first blocked one: 0.5 with 4 samples gives 0.75.
  const engine::Vec3 blocked_point = start + planar * std::min(1.0f, clear + 1.0f / samples);
  const auto flat = BlockingSourceFlatCell(blocked_point);
  if (!flat) return engine::Vec3{0.0f};
  // The face met, as its outward normal in the map's axes. Within the flat's own cell the area is a diamond
  // whose faces lie at 45 degrees; the small blocks just over the cell's edge, in line with the flat, are
  // met on a face square to that line.
  const auto units = VuldoPrismCoordinateBridgeV01::PrismWorldToVuldoUnits(root, blocked_point);
  const auto cell = VuldoPrismCoordinateBridgeV01::VuldoUnitsToCell(units.X, units.Y);
  engine::Vec3 normal{static_cast<float>(cell.X - flat->X), 0.0f, static_cast<float>(cell.Y - flat->Y)};
  if (glm::dot(local, normal) > 0.0f) normal = -normal;
  if (cell.X == flat->X && cell.Y == flat->Y) {
    // The sub-cell runs from 0 to 15 and repeats every 128 units; the lower half faces -1, the
    // upper +1. Unit 40 is sub-cell 5 and gives -1, unit 200 is sub-cell 9 and gives +1.
    const auto side = [](std::int32_t unit) { return ((unit >> 3) & 15) < 8 ? -1.0f : 1.0f; };
    normal = engine::Vec3{side(units.X), 0.0f, side(units.Y)};
  }
  normal = engine::Normalized(normal);
  const float pressed = glm::dot(local, normal);
  // Motion along the face or away from it has nothing to turn aside.
  if (pressed >= 0.0f) return engine::Vec3{0.0f};
  // The motion's part along the face, walked a map axis at a time, the one that leads off the face first:
  // the face is a staircase of sub-cells, and the second part then follows its steps up to the face.
  const engine::Vec3 along = local - normal * pressed;
  // A motion of (0.2, 0) against the normal (-0.71, 0.71) leaves (0.1, 0.1) along the face. Its x
  // part leads into the face, so the two are swapped and z is walked first.
  engine::Vec3 first{along.x, 0.0f, 0.0f};
  engine::Vec3 second{0.0f, 0.0f, along.z};
  if (glm::dot(first, normal) < 0.0f) std::swap(first, second);
  engine::Vec3 slide = root->TransformVector(first);
  slide *= SourceFlatClearFraction(start, slide);
  const engine::Vec3 rest = root->TransformVector(second);
  // Measured from where the first part ended, so each leg is cut short at its own first blocked
  // sample.
  slide += rest * SourceFlatClearFraction(start + slide, rest);
  return Horizontal(slide);
}

}  // namespace vuldo

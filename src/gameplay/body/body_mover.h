// Moving the player's body without ending inside geometry, stepping up onto raised platforms of up to a
// quarter of a cell, and the classic game's obstruction by flats.
//
// Classic flats (the upright pictures of a map) may carry a point collider. While the classic point test is
// in force (whenever the player is dry or levitating) the body ignores those colliders, and the motion is
// instead clipped where the classic sub-cell rule says a flat blocks the player's point; while swimming the
// flats' colliders stop the body like any other.
//
// The mover works on the rig's node and body, which outlive it, and on the dry body that the adapter took at
// its construction. The flat index belongs to one map and is rebuilt when the map root changes. Nothing is
// reported: a capsule that overlaps 32 colliders or more counts as blocked. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/collision/body.h"
#include "engine/scene/handle.h"
#include "engine/scene/math.h"
#include "engine/scene/node.h"
#include "source/coordinate_bridge.h"

namespace vuldo {

class VuldoFixtureBillboardRuntime;
class VuldoWetChasmTraversalRuntime;

// The player's body out of water, and the eye's place on the rig.
struct VuldoPlayerDryBodyV01 {
  float Height = 0.0f;
  float Radius = 0.0f;
  engine::Vec3 Center{0.0f};
  float StepOffset = 0.0f;
  float SkinWidth = 0.0f;
  engine::Vec3 CameraLocalPosition{0.0f};

  bool operator==(const VuldoPlayerDryBodyV01&) const = default;
};

// What a clearance move did: the body's collision flags, with "sides" added when the move was clipped or
// undone.
struct VuldoClearanceMoveV01 {
  engine::CollisionFlags Flags = engine::CollisionFlags::None;
  // The body was put back where it started.
  bool Undone = false;
};

class VuldoPlayerBodyMoverV01 {
 public:
  static constexpr std::size_t ClearanceSlots = 32;
  static constexpr float MaximumRaisedStep = 0.250001f;

  VuldoPlayerBodyMoverV01(engine::Node& rig, engine::Body& body, const VuldoPlayerDryBodyV01& dry_body);

  // Whether the body's capsule, displaced by `offset`, overlaps nothing solid: the dry body's shape when
  // asked, else the body's current one.
  bool RaisedSupportCapsuleIsClear(engine::Vec3 offset, bool use_dry_body);
  // Moves the body by `motion` with flat clipping, a step offset of 0 where the step would meet something,
  // and an undo when a dry body would end inside geometry or on a flat's point; within the room of any of
  // `creatures` the step of `seconds` is slowed and eased as `KeepClearOfCreatures` says. A body whose point
  // already stands where a flat blocks moves free of the flats, so that it can walk out.
  VuldoClearanceMoveV01 MoveWithClearance(engine::Vec3 motion, bool dry, bool levitating,
                                          std::span<const engine::Vec3> creatures = {}, float seconds = 0.0f);
  // Lifts the rig onto a raised top just ahead of the horizontal `motion`, at most a quarter cell up.
  bool CommitSourceRaisedSupportStep(VuldoWetChasmTraversalRuntime& runtime, engine::Vec3 motion);

  // The flats under `root` (inactive ones included) that have a point collider and are not boats, filed by
  // cell; none without a root. Leaves point mode first.
  void RebindSourceFlatColliders(engine::Node* root);
  // The same, from `fixtures`: every fixture under `root`, in hierarchy order, found already.
  void RebindSourceFlatColliders(engine::Node* root, std::span<VuldoFixtureBillboardRuntime* const> fixtures);
  // Ignores the flats' colliders in the body's moves while on, putting back the flags it found when left.
  void SetSourceFlatPointMode(bool enabled);
  bool SourceFlatPointMode() const { return point_mode_; }
  std::size_t SourceFlatCount() const { return flats_.size(); }

  bool SourceFlatBlocksPoint(engine::Vec3 world_point) const;
  // The part of the horizontal motion from `start` that stays clear, sampled every 1/32 of a cell.
  float SourceFlatClearFraction(engine::Vec3 start, engine::Vec3 planar) const;
  // A blocked diagonal slides along its major axis when that is free, else along the minor axis, else goes
  // as far as the major axis allows. A move at a slant to the face of the flat's area that it meets slides
  // along that face instead, keeping the motion's part along it: the player walks round a tree as round a
  // wall's corner, and only a move square to the face stops. The vertical part is kept.
  engine::Vec3 ResolveSourceFlatMotion(engine::Vec3 start, engine::Vec3 motion) const;

  // Puts the rig at `position` with the body disabled around it.
  void Teleport(engine::Vec3 position);

  // The room, centre to centre across the floor, that a living hostile creature keeps about itself: far
  // enough that a creature as low as a rat shows above the interface, near enough for a blow of either
  // side to reach.
  static constexpr float CreatureStandOff = 0.6f;
  // The share of a step towards a creature that is taken within its room: the player shoves past it
  // slowly, as in a corridor, rather than being stopped.
  static constexpr float CreaturePushPastShare = 0.5f;
  // How fast, in cells a second, a player who does not press towards a creature within its room is eased
  // back out to its edge.
  static constexpr float CreatureEaseSpeed = 0.75f;
  // The horizontal part of `motion` from `start`, a step of `seconds`, within the room of each creature (a
  // world position): a step towards it keeps only the push-past share of its approach, and any other step
  // leads out at least at the ease speed, no further than the room's edge; the vertical part is kept.
  static engine::Vec3 KeepClearOfCreatures(engine::Vec3 start, engine::Vec3 motion,
                                           std::span<const engine::Vec3> creatures, float seconds);

 private:
  static std::uint64_t CellKey(std::int32_t x, std::int32_t y);
  // Samples of a horizontal motion in the map's axes: one every 1/32 of a cell along its major axis.
  static int SourceFlatSamples(engine::Vec3 local_planar);
  // The cell of a flat that blocks the point, if any.
  std::optional<VuldoCoordinateBridgeCellV01> BlockingSourceFlatCell(engine::Vec3 world_point) const;
  // The horizontal `planar` from `start`, whose clear part is `clear`, slid along the face of the flat's
  // area that it meets; none when square to it.
  engine::Vec3 SlideRoundSourceFlat(engine::Vec3 start, engine::Vec3 planar, float clear) const;
  bool Blocks(const engine::Collider& collider) const;

  engine::Node& rig_;
  engine::Body& body_;
  const VuldoPlayerDryBodyV01& dry_;
  std::array<engine::Collider*, ClearanceSlots> hits_{};
  engine::Handle<engine::Node> root_;
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> cells_;
  std::vector<engine::Handle<VuldoFixtureBillboardRuntime>> flats_;
  std::vector<bool> previous_ignores_;
  bool point_mode_ = false;
};

}  // namespace vuldo

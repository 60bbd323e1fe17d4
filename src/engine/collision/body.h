// Bodies: upright capsules that walk, slide and step, for the player, creatures and citizens.
//
// The node's origin is at the feet; the capsule has a height, a radius and a centre in the node's space, all
// changeable at run time, and is scaled as a capsule collider is. A swimmer is a sphere (a height of twice
// the radius or less) whose centre rides far above the origin. The skin is only the depth that callers
// tolerate; it does not enlarge the shape.
//
// `Move` sweeps the capsule continuously and slides along what it meets. It applies no gravity, ignores
// triggers and bodies' own subtrees, and reports the flags sides, above and below; grounded means "below" in
// the last move. A move that meets nothing lands on exactly start + motion, however small. The body rests on
// level tops exactly and comes to rest within 0.001 of anything else; it never snaps to the ground and is
// never pushed out of what it started inside: every motion that does not deepen such an overlap is allowed.
// Seams between floor boxes or triangles, a row of walls and a wall that it climbs along give no "sides".
// A box's outside corner met nearly squarely, at its upright edge, turns at least a quarter of the motion
// aside, so that the body slides off it rather than resting balanced on it; a face, an inside corner, a
// capsule or another body met squarely still stops it.
//
// Stepping: when the motion is blocked sideways, the body tries to lift by the step offset (less under a
// ceiling), move, and come down onto a top no higher than the step offset above its feet. The round bottom of
// the capsule climbs nothing by itself, an offset of 0 climbs nothing, and a body whose centre is past a
// ledge slides off it.
//
// Bodies block each other. A body can ignore a collider in its moves (queries still see it); the flags
// survive disabling. "Disable, place, enable" is a teleport and keeps the ignore flags, the grounded flag and
// the trigger overlaps.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/collision/collider.h"

namespace vuldo::engine {

enum class CollisionFlags : std::uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };

constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool Has(CollisionFlags flags, CollisionFlags flag) {
  return (static_cast<std::uint8_t>(flags) & static_cast<std::uint8_t>(flag)) != 0;
}

class Body final : public Collider {
 public:
  Body();

  float Height() const { return height_; }
  void SetHeight(float height);
  float Radius() const { return radius_; }
  void SetRadius(float radius);
  float StepOffset() const { return step_offset_; }
  void SetStepOffset(float offset);
  float Skin() const { return skin_; }
  void SetSkin(float skin);
  // Any motion moves the body, however short.
  static constexpr float MinMoveDistance() { return 0.0f; }

  // Moves the body's node by `motion` as far as it can go. Moving a body that is not live is an
  // invalid-operation error.
  CollisionFlags Move(Vec3 motion);
  CollisionFlags LastFlags() const { return flags_; }
  bool IsGrounded() const { return Has(flags_, CollisionFlags::Below); }

  void SetIgnored(const Collider& other, bool ignored);
  bool IsIgnored(const Collider& other) const;
  // The triggers it overlapped at the last trigger phase, by serial number.
  void CurrentTriggers(std::vector<Collider*>& out) const;

 protected:
  void OnDestroyed() override;
  std::unique_ptr<Component> Copy() const override;

 private:
  friend class CollisionWorld;

  float height_ = 2.0f;
  float radius_ = 0.5f;
  float step_offset_ = 0.25f;
  float skin_ = 0.01f;
  CollisionFlags flags_ = CollisionFlags::None;
  std::unordered_set<std::uint64_t> ignored_;
};

}  // namespace vuldo::engine

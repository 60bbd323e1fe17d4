#include "engine/collision/body.h"

#include <algorithm>
#include <cmath>

#include "base/error.h"
#include "engine/collision/collision_world.h"
#include "engine/scene/node.h"

namespace vuldo::engine {
namespace {

using geometry::QueryShape;

// How far short of a wall a body stops, well within the 0.001 that callers allow.
constexpr double kWallGap = 0.0001;
// Slides in one move; each meets one more surface.
constexpr int kSlides = 8;
// Motion shorter than this is no motion.
constexpr double kNoMotion = 1e-12;
// A normal within this of level meets a body across; one whose motion meets it within 30 degrees of square
// meets it nearly squarely.
constexpr double kLevel = 1e-6;
constexpr double kSquarely = 0.866;
// How far aside, as a share of the radius, a body feels for whether a surface falls away; how much the
// normal there must lean that way to say it does; and the least share of the motion that then goes aside.
constexpr double kProbe = 0.1;
constexpr double kFallsAway = 0.05;
constexpr double kNudge = 0.25;

CollisionFlags FlagOf(DVec3 normal) {
  if (normal.y > 0.5) return CollisionFlags::Below;
  if (normal.y < -0.5) return CollisionFlags::Above;
  return CollisionFlags::Sides;
}

double Horizontal(DVec3 v) { return std::hypot(v.x, v.z); }

// One try at a motion from some feet position: where it ends, what it met, and the straight pieces it went.
struct Attempt {
  DVec3 Feet{0.0};
  CollisionFlags Flags = CollisionFlags::None;
  bool Met = false;
  std::vector<std::pair<DVec3, DVec3>> Pieces;
};

}  // namespace

class BodyMover {
 public:
  BodyMover(CollisionWorld& world, const Body& body) : world_(world), body_(body) {}

  QueryShape Shape(DVec3 feet) const { return world_.BodyShape(body_, feet); }
  // Feet height below the bottom of the capsule.
  double BottomOffset(DVec3 feet) const {
    const QueryShape s = Shape(feet);
    return s.Center.y - s.HalfLength - s.Radius - feet.y;
  }

  // Sweeps and slides `motion` from `feet`.
  Attempt Slide(DVec3 feet, DVec3 motion) {
    Attempt attempt{feet};
    DVec3 remaining = motion;
    DVec3 planes[3];
    int plane_count = 0;
    for (int slide = 0; slide < kSlides && glm::length(remaining) > kNoMotion; ++slide) {
      const QueryShape shape = Shape(attempt.Feet);
      const Collider* met = nullptr;
      const auto hit = world_.SweepBody(body_, shape, remaining, &met);
      if (!hit) {
        attempt.Pieces.emplace_back(attempt.Feet, attempt.Feet + remaining);
        attempt.Feet += remaining;
        break;
      }
      attempt.Met = true;
      const DVec3 n = hit->At.Normal;
      const double approach = -glm::dot(remaining, n);
      double t = hit->Time;
      DVec3 reached = attempt.Feet + remaining * t;
      if (hit->At.SurfaceY && n.y > 0.9999999 && remaining.y < 0.0) {
        // Landing on a level top: exactly on it.
        reached.y = *hit->At.SurfaceY - BottomOffset(attempt.Feet);
      } else if (t > 0.0 && approach > 0.0) {
        t = std::max(0.0, t - kWallGap / approach);
        reached = attempt.Feet + remaining * t;
      }
      attempt.Pieces.emplace_back(attempt.Feet, reached);
      attempt.Feet = reached;
      attempt.Flags = attempt.Flags | FlagOf(n);
      remaining *= 1.0 - t;
      const DVec3 pressed = remaining;
      remaining = Clip(remaining, n, planes, plane_count);
      if (met->Kind() == ColliderKind::Box) remaining = OffTheCorner(attempt.Feet, pressed, remaining, n);
      // Sliding never lifts a body that was not rising: the round bottom climbs nothing by itself.
      if (motion.y <= 0.0 && remaining.y > 0.0) remaining.y = 0.0;
    }
    return attempt;
  }

  // A body that meets an outside corner, a box's upright edge, squarely at its middle would come to rest on
  // it, balanced, and one a little off the middle would creep round it. Met nearly squarely, such a corner
  // turns at least a quarter of the motion aside, so that the body slides off it. A capsule, as a person
  // stands, and another body still stop it, as one walks into them. `pressed` is what was left of the motion
  // at the contact of normal `n`, `clipped` what the slide keeps of it. A face met squarely still stops the
  // body: only where the surface falls away to one side does the motion turn that way, to the side that the
  // slide already leans to, or else to its left.
  DVec3 OffTheCorner(DVec3 feet, DVec3 pressed, DVec3 clipped, DVec3 n) {
    const DVec3 across{pressed.x, 0.0, pressed.z};
    const double length = glm::length(across);
    if (length <= kNoMotion || std::abs(n.y) > kLevel) return clipped;
    if (-glm::dot(across, n) < length * kSquarely) return clipped;
    const DVec3 left = Normalized(DVec3(-n.z, 0.0, n.x));
    const double lean = glm::dot(clipped, left);
    const double radius = Shape(feet).Radius;
    for (const double side : {lean < 0.0 ? -1.0 : 1.0, lean < 0.0 ? 1.0 : -1.0}) {
      if (lean != 0.0 && side * lean < 0.0) break;
      const DVec3 aside = left * side;
      const auto probe =
          world_.SweepBody(body_, Shape(feet + aside * (radius * kProbe)), -n * (radius * kProbe));
      if (probe && glm::dot(probe->At.Normal, aside) < kFallsAway) continue;
      return clipped + aside * std::max(0.0, length * kNudge - glm::dot(clipped, aside));
    }
    return clipped;
  }

  // Lift, move, come down: only onto a level top at most `step` above the feet. A body that would come down
  // on the top's edge, its centre short of the top, is carried on by its radius first, since otherwise it
  // would slide back off.
  std::optional<Attempt> Step(DVec3 start, DVec3 motion, double step) {
    const DVec3 across{motion.x, 0.0, motion.z};
    double lift = step;
    if (const auto ceiling = world_.SweepBody(body_, Shape(start), DVec3(0.0, step, 0.0))) {
      lift = ceiling->Time * step - kWallGap;
    }
    if (lift <= kNoMotion) return std::nullopt;
    const DVec3 lifted = start + DVec3(0.0, lift, 0.0);
    const double drop = lift + std::max(0.0, -motion.y);
    Attempt result = Slide(lifted, across);
    result.Pieces.insert(result.Pieces.begin(), {start, lifted});
    auto landing = Drop(result.Feet, drop);
    if (!landing || !landing->second) {
      const DVec3 ahead = across / glm::length(across) * (Shape(start).Radius + 2.0 * kWallGap);
      const Attempt more = Slide(result.Feet, ahead);
      result.Pieces.insert(result.Pieces.end(), more.Pieces.begin(), more.Pieces.end());
      result.Flags = result.Flags | more.Flags;
      result.Feet = more.Feet;
      landing = Drop(result.Feet, drop);
    }
    if (!landing || !landing->second) return std::nullopt;
    const DVec3 landed = landing->first;
    if (landed.y - start.y > step + 1e-6 || landed.y < start.y - 1e-6) return std::nullopt;
    result.Pieces.emplace_back(result.Feet, landed);
    result.Feet = landed;
    result.Met = true;
    result.Flags = result.Flags | CollisionFlags::Below;
    return result;
  }

  // Where a body let down from `feet` by at most `drop` comes to rest, and whether on a level top.
  std::optional<std::pair<DVec3, bool>> Drop(DVec3 feet, double drop) {
    const auto floor = world_.SweepBody(body_, Shape(feet), DVec3(0.0, -drop, 0.0));
    if (!floor || floor->At.Normal.y <= 0.5) return std::nullopt;
    DVec3 landed = feet + DVec3(0.0, -drop * floor->Time, 0.0);
    if (floor->At.SurfaceY) landed.y = *floor->At.SurfaceY - BottomOffset(feet);
    return std::pair{landed, floor->At.SurfaceY.has_value()};
  }

 private:
  // Takes out of `v` what would go into the surface of normal `n`, and into those met before.
  static DVec3 Clip(DVec3 v, DVec3 n, DVec3 (&planes)[3], int& count) {
    const double into = glm::dot(v, n);
    if (into < 0.0) v -= n * into;
    for (int i = 0; i < count; ++i) {
      if (glm::dot(v, planes[i]) >= -kNoMotion) continue;
      const DVec3 crease = glm::cross(n, planes[i]);
      const double length = glm::length(crease);
      if (length < 1e-9) return DVec3(0.0);
      const DVec3 along = crease / length;
      v = along * glm::dot(v, along);
    }
    if (count < 3) {
      planes[count++] = n;
    } else {
      planes[0] = planes[1];
      planes[1] = planes[2];
      planes[2] = n;
    }
    return v;
  }

  CollisionWorld& world_;
  const Body& body_;
};

Body::Body() : Collider(ColliderKind::Body) { SetCenter({0.0f, 1.0f, 0.0f}); }

void Body::SetHeight(float height) {
  RequireInRange(height >= 0.0f, "height");
  height_ = height;
  ShapeChanged();
}

void Body::SetRadius(float radius) {
  RequireInRange(radius >= 0.0f, "radius");
  radius_ = radius;
  ShapeChanged();
}

void Body::SetStepOffset(float offset) {
  RequireInRange(offset >= 0.0f, "offset");
  step_offset_ = offset;
}

void Body::SetSkin(float skin) {
  RequireInRange(skin >= 0.0f, "skin");
  skin_ = skin;
}

CollisionFlags Body::Move(Vec3 motion) {
  RequireOperation(IsLive() && World() != nullptr, "BODY_NOT_LIVE:{}", GetNode().Name());
  CollisionWorld& world = *World();
  world.Refresh();
  Node& node = GetNode();
  const Vec3 start = node.Position();
  world.NotePlaced(*this, start);

  BodyMover mover(world, *this);
  const DVec3 from(start);
  const DVec3 delta(motion);
  Attempt result = mover.Slide(from, delta);
  const double step = step_offset_ * std::abs(node.LossyScale().y);
  // Blocked across, by a wall or by the edge of something low: perhaps a step.
  if (step > 0.0 && Horizontal(delta) > kNoMotion &&
      Horizontal(result.Feet - from) < Horizontal(delta) - 1e-6) {
    if (auto stepped = mover.Step(from, delta, step);
        stepped && Horizontal(stepped->Feet - from) > Horizontal(result.Feet - from) + 1e-6) {
      result = std::move(*stepped);
    }
  }

  // A move that met nothing lands on exactly start + motion.
  const Vec3 end = result.Met ? Vec3(result.Feet) : start + motion;
  for (const auto& [a, b] : result.Pieces) world.NoteSweptTriggers(*this, mover.Shape(a), b - a);
  node.SetPosition(end);
  // Where a move left it; a position other than this at the next move or trigger phase means it was placed.
  world.RecordOf(*this).Position = node.Position();
  flags_ = result.Flags;
  return flags_;
}

void Body::SetIgnored(const Collider& other, bool ignored) {
  if (ignored) {
    ignored_.insert(other.Serial());
  } else {
    ignored_.erase(other.Serial());
  }
}

bool Body::IsIgnored(const Collider& other) const { return ignored_.contains(other.Serial()); }

void Body::CurrentTriggers(std::vector<Collider*>& out) const {
  if (const CollisionWorld* world = GetScene().FindSystem<CollisionWorld>()) world->ListTriggers(*this, out);
}

void Body::OnDestroyed() {
  if (CollisionWorld* world = GetScene().FindSystem<CollisionWorld>()) world->ForgetBody(*this);
}

std::unique_ptr<Component> Body::Copy() const {
  auto copy = std::make_unique<Body>(*this);
  copy->ignored_.clear();
  copy->flags_ = CollisionFlags::None;
  return copy;
}

}  // namespace vuldo::engine

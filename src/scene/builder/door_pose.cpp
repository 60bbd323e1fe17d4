/*
 * Works out where a door leaf stands at a given opening, using functions that share no state.
 * PoseAt and StandaloneOpenPose choose the calculation by door type: a swing goes through Swung,
 * the three shrinking types through Shrunk, and a type that neither handles ends in Unsupported.
 * Both start from the closed pose, so a result does not depend on the pose before it. The two
 * direction functions supply the signs that PoseAt takes.
 */
#include "scene/builder/door_pose.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "base/error.h"
#include "base/text/case.h"

namespace vuldo::VuldoDoorPoseRulesV01 {
namespace {

VuldoDoorVectorV01 Plus(VuldoDoorVectorV01 a, VuldoDoorVectorV01 b) {
  return {a.X + b.X, a.Y + b.Y, a.Z + b.Z};
}
VuldoDoorVectorV01 Minus(VuldoDoorVectorV01 a, VuldoDoorVectorV01 b) {
  return {a.X - b.X, a.Y - b.Y, a.Z - b.Z};
}
VuldoDoorVectorV01 Times(VuldoDoorVectorV01 v, float k) { return {v.X * k, v.Y * k, v.Z * k}; }
float Dot(VuldoDoorVectorV01 a, VuldoDoorVectorV01 b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }

// Where the leaf's centre goes when it turns by `degrees` about the hinge at `hinge` from the centre.
VuldoDoorVectorV01 SwingDisplacement(VuldoDoorVectorV01 hinge, float degrees) {
  // Turning the centre about the hinge puts it at hinge + Yawed(-hinge), which is this difference.
  // For a hinge at (-0.5, 0, 0) and 90 degrees, Yawed gives (0, 0, 0.5), so the centre moves by
  // (-0.5, 0, -0.5).
  return Minus(hinge, Yawed(hinge, degrees));
}

[[noreturn]] void Unsupported(std::string_view door_type) {
  Throw(ErrorKind::InvalidOperation, std::string(UnsupportedTypePrefix) + std::string(door_type));
}

// The leaf's own x axis (its width) in the parent's space.
VuldoDoorVectorV01 WidthAxis(const VuldoDoorPoseV01& closed) {
  // With a closed yaw of 90 this is (0, 0, -1), so a positive slide in an east-west passage heads
  // toward -z.
  return Yawed({1.0f, 0.0f, 0.0f}, closed.YawDegrees);
}

VuldoDoorPoseV01 Swung(const VuldoDoorPoseV01& closed, VuldoDoorVectorV01 hinge, float degrees) {
  VuldoDoorPoseV01 pose = closed;
  pose.YawDegrees = closed.YawDegrees + degrees;
  // The hinge offset is already in the parent's space, so it is turned by the added angle alone,
  // not by the closed yaw as well.
  pose.Position = Plus(closed.Position, SwingDisplacement(hinge, degrees));
  return pose;
}

// The sliding, raising and splitting poses at an opening already clamped to [0, 1].
std::optional<VuldoDoorPoseV01> Shrunk(std::string_view door_type, const VuldoDoorPoseV01& closed,
                                       const VuldoDoorLeafDimensionsV01& leaf, float progress,
                                       float slide_offset_sign) {
  // Falls evenly from 1 to the visible fraction: with 0.1 visible, half open gives 0.55 and fully
  // open 0.1.
  const float k = 1.0f + progress * (leaf.VisibleFraction - 1.0f);
  VuldoDoorPoseV01 pose = closed;
  if (EqualsIgnoreCase(door_type, Sliding)) {
    pose.Scale.X = k * closed.Scale.X;
    // Moving the centre by half the lost width holds the edge on the sign's side in place. With
    // width 1 and k at 0.1 the centre moves 0.45, and the remaining half width of 0.05 ends at the
    // old edge, 0.5.
    pose.Position =
        Plus(closed.Position, Times(WidthAxis(closed), (1.0f - k) * slide_offset_sign * leaf.Width / 2.0f));
    return pose;
  }
  if (EqualsIgnoreCase(door_type, Raising)) {
    pose.Scale.Y = k * closed.Scale.Y;
    pose.Position = Plus(closed.Position, {0.0f, (1.0f - k) * leaf.Height / 2.0f, 0.0f});
    return pose;
  }
  if (EqualsIgnoreCase(door_type, SplittingFallback)) {
    pose.Scale.X = k * closed.Scale.X;
    return pose;
  }
  return std::nullopt;
}

}  // namespace

bool IsEastWestPassage(std::string_view orientation) {
  return orientation == "PASSAGE_EAST_WEST" || orientation == "PASSAGE_EAST_WEST_SOURCE_ISOLATED";
}

float ClosedYawDegrees(std::string_view orientation) { return IsEastWestPassage(orientation) ? 90.0f : 0.0f; }

VuldoDoorVectorV01 Yawed(VuldoDoorVectorV01 v, float degrees) {
  const double radians = static_cast<double>(degrees) * std::numbers::pi / 180.0;
  const auto c = static_cast<float>(std::cos(radians));
  const auto s = static_cast<float>(std::sin(radians));
  return {v.X * c + v.Z * s, v.Y, v.Z * c - v.X * s};
}

VuldoDoorVectorV01 HingeOffset(bool east_west, float width) {
  // Both offsets are the leaf's own negative x end: (-W/2, 0, 0) turned by the closed yaw of 90 is
  // (0, 0, W/2).
  return east_west ? VuldoDoorVectorV01{0.0f, 0.0f, width / 2.0f}
                   : VuldoDoorVectorV01{-width / 2.0f, 0.0f, 0.0f};
}

float SwingDirectionAwayFrom(bool east_west, const VuldoDoorLeafDimensionsV01& leaf,
                             VuldoDoorVectorV01 closed_position, VuldoDoorVectorV01 opener) {
  const VuldoDoorVectorV01 hinge = HingeOffset(east_west, leaf.Width);
  const VuldoDoorVectorV01 toward_opener = Minus(opener, closed_position);
  // The smaller product marks the open centre that lies farther from the opener. With width 1, a
  // swing of -90 and an opener 1 along +z in a north-south passage, the products are 0.5 and -0.5,
  // so the result is -1.
  const float positive = Dot(toward_opener, SwingDisplacement(hinge, leaf.SwingDegrees));
  const float negative = Dot(toward_opener, SwingDisplacement(hinge, -leaf.SwingDegrees));
  return positive <= negative ? 1.0f : -1.0f;
}

float SlideDirectionFrom(bool east_west, VuldoDoorVectorV01 closed_position, VuldoDoorVectorV01 opener) {
  const VuldoDoorVectorV01 axis =
      east_west ? VuldoDoorVectorV01{1.0f, 0.0f, 0.0f} : VuldoDoorVectorV01{0.0f, 0.0f, 1.0f};
  // The axis runs through the passage, not along the leaf. The leaf slides to the left of an
  // opener facing it: from the south the sign is -1 and it moves toward -x.
  return Dot(axis, Minus(opener, closed_position)) >= 0.0f ? -1.0f : 1.0f;
}

VuldoDoorPoseV01 PoseAt(std::string_view door_type, bool east_west, const VuldoDoorPoseV01& closed,
                        const std::optional<VuldoDoorLeafDimensionsV01>& leaf, float progress,
                        float swing_direction, float slide_direction) {
  // Stands before the checks below, so a door of an unknown type or without dimensions can still
  // be posed closed.
  if (progress <= 0.0f) return closed;
  if (!leaf) Unsupported(door_type);
  if (EqualsIgnoreCase(door_type, Swinging))
    return Swung(closed, HingeOffset(east_west, leaf->Width),
                 leaf->SwingDegrees * swing_direction * progress);
  const float clamped = std::clamp(progress, 0.0f, 1.0f);
  if (auto pose = Shrunk(door_type, closed, *leaf, clamped, slide_direction)) return *pose;
  Unsupported(door_type);
}

VuldoDoorPoseV01 StandaloneOpenPose(std::string_view door_type, bool east_west,
                                    const VuldoDoorPoseV01& closed,
                                    const std::optional<VuldoDoorLeafDimensionsV01>& leaf) {
  if (!leaf) Unsupported(door_type);
  if (EqualsIgnoreCase(door_type, Swinging)) {
    // In an east-west passage this is the jamb opposite the one HingeOffset gives, so the open
    // pose differs from PoseAt's there.
    const VuldoDoorVectorV01 hinge =
        east_west ? VuldoDoorVectorV01{0.0f, 0.0f, -leaf->Width / 2.0f} : HingeOffset(false, leaf->Width);
    return Swung(closed, hinge, leaf->SwingDegrees);
  }
  if (auto pose = Shrunk(door_type, closed, *leaf, 1.0f, -1.0f)) return *pose;
  Unsupported(door_type);
}

float StepToward(float progress, float target, float step) {
  // Returning the target itself makes the last step land exactly: 0.9 moved toward 1 by 0.2 gives
  // 1, not 1.1.
  if (std::abs(target - progress) <= step) return target;
  return progress < target ? progress + step : progress - step;
}

}  // namespace vuldo::VuldoDoorPoseRulesV01

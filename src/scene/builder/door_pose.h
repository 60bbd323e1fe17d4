// Door leaves: how a leaf stands at an opening between closed (0) and fully open (1), and to which side it
// opens from where the opener stands.
//
// Pure arithmetic in the space of the leaves' parent: x east, y up, z south, one unit a cell, and a positive
// yaw turns +z toward +x. A leaf's closed pose is a position, a yaw about the vertical axis and a scale;
// every other pose is derived from it, the door's type and the leaf's dimensions:
//   "Swinging"           turns about a hinge on one jamb, by the swing angle times the direction;
//   "Sliding"            narrows to the visible fraction of its width while one edge stays in place;
//   "Raising"            shortens to the visible fraction of its height while its top edge stays in place;
//   "SplittingFallback"  narrows in place.
// Types compare ignoring case. Posing any other type above 0, or any type without dimensions (a map built
// without a presentation compiler), fails with "UNSUPPORTED_VULDO_DOOR_TYPE:" and the type (invalid
// operation).
#pragma once

#include <optional>
#include <string_view>

namespace vuldo {

struct VuldoDoorVectorV01 {
  float X = 0.0f;
  float Y = 0.0f;
  float Z = 0.0f;

  bool operator==(const VuldoDoorVectorV01&) const = default;
};

struct VuldoDoorPoseV01 {
  VuldoDoorVectorV01 Position;
  // About the vertical axis, in degrees.
  float YawDegrees = 0.0f;
  VuldoDoorVectorV01 Scale{1.0f, 1.0f, 1.0f};

  bool operator==(const VuldoDoorPoseV01&) const = default;
};

// The figures of a leaf, from the presentation profile.
struct VuldoDoorLeafDimensionsV01 {
  float Width = 1.0f;
  float Height = 0.78125f;
  float SwingDegrees = -89.7f;
  // Of the width (sliding, splitting) or height (raising) that stays in view at full opening.
  float VisibleFraction = 0.1f;
};

namespace VuldoDoorPoseRulesV01 {

inline constexpr std::string_view Swinging = "Swinging";
inline constexpr std::string_view Sliding = "Sliding";
inline constexpr std::string_view Raising = "Raising";
inline constexpr std::string_view SplittingFallback = "SplittingFallback";
inline constexpr std::string_view UnsupportedTypePrefix = "UNSUPPORTED_VULDO_DOOR_TYPE:";

// "PASSAGE_EAST_WEST" and "PASSAGE_EAST_WEST_SOURCE_ISOLATED" (exact); every other orientation counts as a
// north-south passage.
bool IsEastWestPassage(std::string_view orientation);
// A leaf in an east-west passage is turned a quarter about the vertical axis.
float ClosedYawDegrees(std::string_view orientation);

// The turn of `v` by `degrees` about the vertical axis.
VuldoDoorVectorV01 Yawed(VuldoDoorVectorV01 v, float degrees);

// From the leaf's closed centre to its hinge: W/2 along +z in an east-west passage, along -x otherwise.
VuldoDoorVectorV01 HingeOffset(bool east_west, float width);

// +1 or -1: the sign of the swing that takes the leaf away from `opener` (both in the parent's space); an
// exact tie gives +1.
float SwingDirectionAwayFrom(bool east_west, const VuldoDoorLeafDimensionsV01& leaf,
                             VuldoDoorVectorV01 closed_position, VuldoDoorVectorV01 opener);
// +1 or -1: the sign of the slide; -1 when the opener stands on the positive side of the slide axis (x in an
// east-west passage, z otherwise) or on it.
float SlideDirectionFrom(bool east_west, VuldoDoorVectorV01 closed_position, VuldoDoorVectorV01 opener);

// The leaf's pose at `progress`. At 0 or below it is the closed pose, whatever the type. Progress above 1
// is clamped except for a swing.
VuldoDoorPoseV01 PoseAt(std::string_view door_type, bool east_west, const VuldoDoorPoseV01& closed,
                        const std::optional<VuldoDoorLeafDimensionsV01>& leaf, float progress,
                        float swing_direction, float slide_direction);

// The fully open pose of a leaf shown without animation by an authored door component: it always swings by
// +`SwingDegrees` about a hinge W/2 along -z in an east-west passage (along -x otherwise), and a sliding leaf
// moves toward the negative end of its own x axis.
VuldoDoorPoseV01 StandaloneOpenPose(std::string_view door_type, bool east_west,
                                    const VuldoDoorPoseV01& closed,
                                    const std::optional<VuldoDoorLeafDimensionsV01>& leaf);

// `progress` moved toward `target` by at most `step`.
float StepToward(float progress, float target, float step);

}  // namespace VuldoDoorPoseRulesV01
}  // namespace vuldo

// Which frame a population actor shows, at 12 frames a second: a creature's walk, attack and death frames
// by its rules state, and where a humanoid's body, weapon and shield pieces sit on one another in the
// classic frame space. Pure.
#pragma once

#include <cstdint>

#include "rules/combat/actor_state.h"
#include "scene/actors/sprite_directions.h"

namespace vuldo::VuldoActorAnimationV01 {

inline constexpr float FramesPerSecond = 12.0f;
// A humanoid's flat corpse completes its death after one frame's time.
inline constexpr float HumanDeathSeconds = 1.0f / 12.0f;

struct SpriteFrame {
  std::int32_t Frame = 0;
  std::int32_t FileDirection = 1;
  bool Mirrored = false;
  // A dead actor whose death frames have all been shown.
  bool DeathComplete = false;

  bool operator==(const SpriteFrame&) const = default;
};

// A creature's frame. `moved` is whether its last rules step moved it; `animation_time` counts from the
// last change of state; `view` is the direction from where the camera stands; `death_frames` is the number
// of frames of file direction 6; `last_death_frame` is the frame a corpse keeps showing.
SpriteFrame ForCreature(VuldoAiState state, bool moved, float animation_time, std::int32_t attack_frame,
                        VuldoSpriteViewDirectionV01::Projection view, std::int32_t death_frames,
                        std::int32_t last_death_frame);

// The walk frame 0..5: stepping while pursuing with a committed move, standing otherwise.
std::int32_t HumanoidWalkFrame(VuldoAiState state, bool moved, float animation_time);
// The attack frame 0..2 of the rules' attack frame 8..10.
std::int32_t HumanoidAttackFrame(std::int32_t attack_frame);

// How far a creature's picture leaps at the player during its attack, in cells: the blow lands from up to
// 1.34 cells, where a low creature looks farther off, so its picture comes forward through the wind-up,
// furthest at the impact, and falls back in the recovery.
inline constexpr float CreatureLungeCells = 0.5f;
// The nearest to the eye that the leap brings the picture, in cells across the floor: a little more than
// the creature's and the player's bodies side by side.
inline constexpr float CreatureLungeNearestCells = 0.4f;
// A held picture grows by as much as it is held deeper than where the creature looks, at most this much,
// so that a creature at the feet looks as big as it would there.
inline constexpr float CreaturePictureLargestGrowth = 2.0f;
// The share of the leap for the rules' attack frame 8..12 while attacking; 0 in any other state.
float CreatureLungeShare(VuldoAiState state, std::int32_t attack_frame);

// How deep into the view, at the least, a creature's picture stands: where the floor meets the bottom of a
// level view from the eye, 0.47 over the floor, 60 degrees high. A creature nearer, at the player's feet or
// close beside them, would show only its back under the interface, or nothing, while it bites; its
// picture is drawn this deep along the line from the eye, so it shows whole. The rules' position and the
// body stay where they are.
inline constexpr float CreaturePictureNearestDepth = 0.82f;
// Far to a side, out of the view, the held picture stands at most this far from the eye, so that it comes
// in at the view's edge as the eye turns to it.
inline constexpr float CreaturePictureFarthestHold = 1.4f;
// The deepest that the held picture goes when the eye looks up: beyond it the floor is out of the view
// whatever stands there.
inline constexpr float CreaturePictureDeepestHold = 2.0f;
// Where the floor meets the bottom of the view for an eye `eye_over_floor` above the creature's floor, a
// view `view_height_degrees` high and looking `pitch_up_degrees` above the level (negative: down), in
// cells across the floor: `CreaturePictureNearestDepth` for a level eye or one looking down, deeper the
// more the eye looks up, at most `CreaturePictureDeepestHold`.
float CreaturePictureNearestDepthFor(float eye_over_floor, float view_height_degrees, float pitch_up_degrees);
// Where a creature's picture stands, in cells across the floor from the eye: `distance` is the creature's
// own, `ahead` the cosine of its bearing from the line of sight (1 straight ahead, 0 abeam), `lunge_share`
// the share of its leap. A living or dying creature (`held`) stands no shallower in the view than
// `nearest_depth` (see `CreaturePictureNearestDepthFor`); a corpse lies where it fell.
float CreaturePictureDistance(float distance, float ahead, float lunge_share, bool held,
                              float nearest_depth = CreaturePictureNearestDepth);
// How much bigger than its frames the picture of `CreaturePictureDistance` is drawn: the depth it is held
// at over the depth of the creature with its leap, 1 for a picture that is not held deeper, at most
// `CreaturePictureLargestGrowth`. Its feet stay on the floor.
float CreaturePictureGrowth(float distance, float ahead, float lunge_share, bool held,
                            float nearest_depth = CreaturePictureNearestDepth);

// A humanoid piece against its anchor, in world units: across (negated when mirrored) between the centres
// of the two frames with their offsets, and up between their bottoms, squashed like every animated sprite.
float ComponentHorizontalOffset(std::int32_t frame_width, std::int32_t component_x_offset,
                                std::int32_t anchor_width, std::int32_t anchor_x_offset, bool mirrored);
float ComponentVerticalOffset(std::int32_t frame_height, std::int32_t component_y_offset,
                              std::int32_t anchor_height, std::int32_t anchor_y_offset);

}  // namespace vuldo::VuldoActorAnimationV01

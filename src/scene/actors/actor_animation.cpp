/*
 * Turns an actor's rules state into sprite frames, and works out where a creature's picture stands
 * and how big it is drawn. Attack frames follow the rules' own counter, while walk and death
 * frames follow the animation time. No state is kept between calls. CreaturePictureGrowth repeats
 * the calculation of CreaturePictureDistance, so both need the same arguments for size and place
 * to agree.
 */
#include "scene/actors/actor_animation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vuldo::VuldoActorAnimationV01 {
namespace {

std::int32_t FramesSince(float animation_time) {
  return static_cast<std::int32_t>(std::floor(animation_time * FramesPerSecond));
}

// The creature's depth with the share of its leap.
float Leapt(float distance, float lunge_share) {
  // The leap stops at the nearest distance: at 0.6 cells a full share moves the picture only 0.2,
  // and a creature already within 0.4 stays put.
  return distance -
         lunge_share * std::min(CreatureLungeCells, std::max(0.0f, distance - CreatureLungeNearestCells));
}

}  // namespace

SpriteFrame ForCreature(VuldoAiState state, bool moved, float animation_time, std::int32_t attack_frame,
                        VuldoSpriteViewDirectionV01::Projection view, std::int32_t death_frames,
                        std::int32_t last_death_frame) {
  if (IsAttacking(state)) return {std::clamp(attack_frame, 8, 11), 1, false, false};
  if (state == VuldoAiState::Dead) {
    const std::int32_t count = std::max(1, death_frames);
    const std::int32_t elapsed = FramesSince(animation_time);
    // The last frame must also stay up for its full time: with 4 frames it appears at 0.25 s, but
    // the death completes at 0.333 s.
    const bool complete =
        elapsed >= count - 1 && animation_time >= static_cast<float>(count) / FramesPerSecond;
    return {std::min(elapsed, count - 1), 6, false, complete};
  }
  if (state == VuldoAiState::CorpseOrRemnant || state == VuldoAiState::Removed)
    return {last_death_frame, 6, false, false};
  const std::int32_t frame = state == VuldoAiState::Pursue && moved ? FramesSince(animation_time) % 6 : 0;
  return {frame, view.FileDirection, view.Mirrored && view.FileDirection != 1 && view.FileDirection != 6,
          false};
}

std::int32_t HumanoidWalkFrame(VuldoAiState state, bool moved, float animation_time) {
  if (state != VuldoAiState::Pursue || !moved) return 0;
  return FramesSince(animation_time) % 6;
}

std::int32_t HumanoidAttackFrame(std::int32_t attack_frame) { return std::clamp(attack_frame - 8, 0, 2); }

float CreatureLungeShare(VuldoAiState state, std::int32_t attack_frame) {
  if (!IsAttacking(state)) return 0.0f;
  constexpr float Shares[] = {0.35f, 0.7f, 1.0f, 0.6f, 0.3f};
  return Shares[std::clamp(attack_frame - 8, 0, 4)];
}

float CreaturePictureNearestDepthFor(float eye_over_floor, float view_height_degrees,
                                     float pitch_up_degrees) {
  // The angle from level down to the view's bottom edge: 60 degrees high and pitched up 10 leaves
  // 20, so an eye at 0.47 gives a depth of about 1.29.
  const float below = (view_height_degrees / 2.0f - pitch_up_degrees) * std::numbers::pi_v<float> / 180.0f;
  // Looking up by the view's half height or more, the bottom of the view never meets the floor.
  if (below <= 0.0f) return CreaturePictureDeepestHold;
  const float depth = std::max(0.0f, eye_over_floor) / std::tan(below);
  return std::clamp(depth, CreaturePictureNearestDepth, CreaturePictureDeepestHold);
}

float CreaturePictureDistance(float distance, float ahead, float lunge_share, bool held,
                              float nearest_depth) {
  const float leapt = Leapt(distance, lunge_share);
  if (!held) return leapt;
  // Dividing by the cosine turns depth into distance along the bearing: 0.82 at 0.8 gives 1.025.
  // The 0.01 floor covers bearings abeam or behind, where the cap then decides.
  const float hold =
      std::min(std::max(CreaturePictureFarthestHold, nearest_depth), nearest_depth / std::max(ahead, 0.01f));
  return std::max(leapt, hold);
}

float CreaturePictureGrowth(float distance, float ahead, float lunge_share, bool held, float nearest_depth) {
  if (!held) return 1.0f;
  const float shown = CreaturePictureDistance(distance, ahead, lunge_share, held, nearest_depth);
  const float leapt = Leapt(distance, lunge_share);
  // Comparing by product first also catches a leapt distance of 0, which would otherwise be a
  // divisor below.
  if (leapt * CreaturePictureLargestGrowth <= shown) return CreaturePictureLargestGrowth;
  return std::max(1.0f, shown / leapt);
}

float ComponentHorizontalOffset(std::int32_t frame_width, std::int32_t component_x_offset,
                                std::int32_t anchor_width, std::int32_t anchor_x_offset, bool mirrored) {
  const float offset = ((static_cast<float>(frame_width) / 2 + static_cast<float>(component_x_offset)) -
                        (static_cast<float>(anchor_width) / 2 + static_cast<float>(anchor_x_offset))) /
                       128.0f;
  return mirrored ? -offset : offset;
}

float ComponentVerticalOffset(std::int32_t frame_height, std::int32_t component_y_offset,
                              std::int32_t anchor_height, std::int32_t anchor_y_offset) {
  // Offsets count downwards, so a piece whose bottom is at 68 against an anchor's 100 sits 32
  // pixels higher, 0.25 before the scale.
  return static_cast<float>((anchor_y_offset + anchor_height) - (component_y_offset + frame_height)) /
         128.0f * VuldoPopulationVisualGeometryV01::SourceAnimatedVerticalScale;
}

}  // namespace vuldo::VuldoActorAnimationV01

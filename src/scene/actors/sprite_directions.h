// The arithmetic shared by every population sprite: how big a classic frame stands in the world, which of
// the classic file directions shows a sprite from where the viewer stands, and which frame a fixed
// character's idle loop shows.
//
// One world unit is one classic cell, 128 classic pixels. Animated sprites were drawn for a squashed screen
// and stand at 0.78125 of their pixel height. Headings are classic angles (512 a turn). Angles are in
// degrees, single precision, and sectors round half to even, so that a viewer exactly on a sector boundary
// sees the same direction every time.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vuldo {

namespace VuldoPopulationVisualGeometryV01 {

inline constexpr float SourceAnimatedVerticalScale = 0.78125f;

float Width(std::int32_t texel_width, float world_scale);
// Unsquashed: items, containers, flats.
float StaticHeight(std::int32_t texel_height, float world_scale);
float AnimatedHeight(std::int32_t texel_height, float world_scale);
float AnimatedVerticalOffset(float value);

}  // namespace VuldoPopulationVisualGeometryV01

// Which file direction shows a sprite: the view around it is cut into eight 45-degree sectors, the first
// centred on its facing; sectors 5 to 7 reuse directions 4 to 2 mirrored.
namespace VuldoSpriteViewDirectionV01 {

inline constexpr std::array<std::int32_t, 8> FileDirections{1, 2, 3, 4, 5, 4, 3, 2};
inline constexpr float DegreesPerSourceAngleUnit = 0.703125f;
// Squared horizontal distance under which the viewer stands on the sprite and no direction is chosen.
inline constexpr float MinimumSquaredViewDistance = 0.000001f;
// How far past a sector's edge the view must go before a citizen turns to the next one.
inline constexpr float SectorBoundaryHysteresisDegrees = 4.0f;

struct Projection {
  std::int32_t FileDirection = 1;
  bool Mirrored = false;

  bool operator==(const Projection&) const = default;
};

// The angle from the facing (x, z) to the direction (x, z) about the up axis, positive clockwise seen from
// above (from +z towards +x); 0 when either is of zero length.
float SignedAngleDegrees(float from_x, float from_z, float to_x, float to_z);
// The view angle in [0, 360]: where the viewer (`to_viewer` x, z) stands, measured from the facing of a
// sprite with this classic heading.
float ViewAngleDegrees(std::int32_t source_heading, float to_viewer_x, float to_viewer_z);
// The sector 0..7 of a view angle.
std::int32_t Sector(float view_angle_degrees);
Projection ForSector(std::int32_t sector);
// Whether a sprite showing `current_sector` keeps it for this view angle: while the view stays within 22.5
// degrees plus the hysteresis of that sector's centre.
bool KeepsSector(float view_angle_degrees, std::int32_t current_sector);
// The direction without hysteresis; direction 1 unmirrored when the viewer stands on the sprite.
Projection ProjectSourceDirection(std::int32_t source_heading, float sprite_x, float sprite_z, float viewer_x,
                                  float viewer_z);

}  // namespace VuldoSpriteViewDirectionV01

// The idle loops of the few fixed characters that move: a jester, a wizard, two priests and a smith. They
// run at 12 frames a second from start-up, so every such character with the same frame count shows the same
// frame at once.
namespace VuldoFixedNpcAnimationSourcesV01 {

inline constexpr std::int32_t SourceFramesPerSecond = 12;
inline constexpr std::int32_t JesterFrameCount = 13;
inline constexpr std::int32_t WizardFrameCount = 11;

// The classic file is the part of the source record id before the first "#", any case.
bool Supports(std::string_view source_record_id);
// 0 for an unsupported source.
std::int32_t ExpectedFrameCount(std::string_view source_record_id);
// The wizard keeps its full pixel height; the others stand squashed like every animated sprite.
bool UsesFixedSpriteHeight(std::string_view source_record_id);
// floor(seconds x 12), not below 0.
std::int64_t SourceTick(double seconds_since_start);
// Argument errors "sourceTick" for a negative tick and "frameCount" for a count below 1.
std::int32_t FrameAtSourceTick(std::int64_t source_tick, std::int32_t frame_count);

}  // namespace VuldoFixedNpcAnimationSourcesV01
}  // namespace vuldo

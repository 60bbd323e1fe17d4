/*
 * Converts classic sprite measures to world units, chooses which of eight directional views a
 * viewer sees, and times the looping frames of a few fixed figures. For a view, the heading and
 * the offset to the viewer become an angle, the angle a 45-degree sector, and the sector a file
 * direction with a flag. No state is kept here, so a caller that wants a steady view must remember
 * the current sector and pass it to KeepsSector.
 */
#include "scene/actors/sprite_directions.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "base/error.h"
#include "base/numbers/rounding.h"
#include "base/text/case.h"

namespace vuldo {
namespace VuldoPopulationVisualGeometryV01 {

// 128 texels make one world unit at scale 1, so 64 texels at scale 2 are also one unit wide.
float Width(std::int32_t texel_width, float world_scale) {
  return static_cast<float>(texel_width) / 128.0f * world_scale;
}

float StaticHeight(std::int32_t texel_height, float world_scale) {
  return static_cast<float>(texel_height) / 128.0f * world_scale;
}

float AnimatedHeight(std::int32_t texel_height, float world_scale) {
  return StaticHeight(texel_height, world_scale) * SourceAnimatedVerticalScale;
}

// Uses the same factor as AnimatedHeight, so offset and height stay in proportion.
float AnimatedVerticalOffset(float value) { return value * SourceAnimatedVerticalScale; }

}  // namespace VuldoPopulationVisualGeometryV01

namespace VuldoSpriteViewDirectionV01 {

// The angle is positive when turning from +Z towards +X: from (0, 1) to (1, 0) gives 90. The
// vectors need not be normalised, as their lengths cancel in atan2, but a nearly zero one has no
// direction and yields 0.
float SignedAngleDegrees(float from_x, float from_z, float to_x, float to_z) {
  constexpr float Degenerate = 1e-15f;
  if (from_x * from_x + from_z * from_z < Degenerate || to_x * to_x + to_z * to_z < Degenerate) return 0;
  const float cross = from_z * to_x - from_x * to_z;
  const float dot = from_x * to_x + from_z * to_z;
  return std::atan2(cross, dot) * (180.0f / std::numbers::pi_v<float>);
}

// Heading 0 faces +Z. Adding 360 before the remainder makes negative angles positive, so -90
// becomes 270.
float ViewAngleDegrees(std::int32_t source_heading, float to_viewer_x, float to_viewer_z) {
  const float heading =
      static_cast<float>(source_heading) * DegreesPerSourceAngleUnit * (std::numbers::pi_v<float> / 180.0f);
  const float angle = SignedAngleDegrees(std::sin(heading), std::cos(heading), to_viewer_x, to_viewer_z);
  return std::clamp(std::fmod(angle + 360.0f, 360.0f), 0.0f, 360.0f);
}

// Sectors are centred on multiples of 45 degrees. At 350 the quotient rounds to 8, which the mask
// wraps to 0; an exact half goes to the even sector, so 22.5 gives 0 and 67.5 gives 2.
std::int32_t Sector(float view_angle_degrees) {
  return static_cast<std::int32_t>(RoundHalfToEven(view_angle_degrees / 45.0f)) & 7;
}

Projection ForSector(std::int32_t sector) {
  const std::int32_t index = sector & 7;
  return {FileDirections[static_cast<std::size_t>(index)], index >= 5};
}

// Measures the distance to the sector's centre the short way round: for sector 0, an angle of 350
// counts as -10 and is kept. The margin beyond 22.5 stops the view from flickering at a border. A
// negative sector is never kept.
bool KeepsSector(float view_angle_degrees, std::int32_t current_sector) {
  if (current_sector < 0) return false;
  float from_centre = std::fmod(view_angle_degrees - static_cast<float>(current_sector) * 45.0f, 360.0f);
  if (from_centre < 0) from_centre += 360.0f;
  if (from_centre > 180.0f) from_centre -= 360.0f;
  return std::abs(from_centre) <= 22.5f + SectorBoundaryHysteresisDegrees;
}

Projection ProjectSourceDirection(std::int32_t source_heading, float sprite_x, float sprite_z, float viewer_x,
                                  float viewer_z) {
  const float dx = viewer_x - sprite_x;
  const float dz = viewer_z - sprite_z;
  // With the viewer almost on top of the sprite the direction means nothing, so the default
  // projection is returned.
  if (dx * dx + dz * dz < MinimumSquaredViewDistance) return {};
  return ForSector(Sector(ViewAngleDegrees(source_heading, dx, dz)));
}

}  // namespace VuldoSpriteViewDirectionV01

namespace VuldoFixedNpcAnimationSourcesV01 {
namespace {

struct Source {
  std::string_view File;
  std::int32_t Frames;
  bool FixedHeight;
};

constexpr std::array<Source, 5> Sources{{
    {"JSTER1.DFA", JesterFrameCount, false},
    {"WIZZ1.DFA", WizardFrameCount, true},
    {"PREST1.DFA", 8, false},
    {"PREST2.DFA", 7, false},
    {"SMITH.DFA", 10, false},
}};

// Only the part before '#' counts, in any letter case, so "smith.dfa#3" finds SMITH.DFA; an id
// without '#' is compared whole.
const Source* Find(std::string_view source_record_id) {
  const std::string_view file = source_record_id.substr(0, source_record_id.find('#'));
  for (const Source& source : Sources) {
    if (EqualsIgnoreCase(source.File, file)) return &source;
  }
  return nullptr;
}

}  // namespace

bool Supports(std::string_view source_record_id) { return Find(source_record_id) != nullptr; }

// An unknown source gives 0, which FrameAtSourceTick rejects as a frame count.
std::int32_t ExpectedFrameCount(std::string_view source_record_id) {
  const Source* source = Find(source_record_id);
  return source ? source->Frames : 0;
}

bool UsesFixedSpriteHeight(std::string_view source_record_id) {
  const Source* source = Find(source_record_id);
  return source && source->FixedHeight;
}

// Times before the start are held at tick 0, because FrameAtSourceTick refuses negative ticks.
std::int64_t SourceTick(double seconds_since_start) {
  return std::max<std::int64_t>(
      0, static_cast<std::int64_t>(std::floor(seconds_since_start * SourceFramesPerSecond)));
}

// The frames loop: tick 17 of an 8-frame source shows frame 1.
std::int32_t FrameAtSourceTick(std::int64_t source_tick, std::int32_t frame_count) {
  RequireInRange(source_tick >= 0, "sourceTick");
  RequireInRange(frame_count >= 1, "frameCount");
  return static_cast<std::int32_t>(source_tick % frame_count);
}

}  // namespace VuldoFixedNpcAnimationSourcesV01
}  // namespace vuldo

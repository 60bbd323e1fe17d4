// The ground and hedges of the settlements and the wilderness. The name tells the climate (no prefix
// temperate, `T_` mountain, `TZ` desert), the weather (`N` fair, `R` rain, `S` snow) and the kind of
// ground; every tile repeats seamlessly.

#include <algorithm>
#include <string>
#include <string_view>

#include "sample/maps/settlement_kit.h"
#include "sample/pictures/kit.h"
#include "sample/pictures/painters.h"

namespace vuldo {
namespace {

enum class Ground { Grass, Road, Field, Grate, Bridge, Hedge, Walk, Paving };

Ground GroundOf(std::string_view stem) {
  if (stem.find("ROAD") != std::string_view::npos) return Ground::Road;
  if (stem.find("FIELD") != std::string_view::npos) return Ground::Field;
  if (stem.find("GRATE") != std::string_view::npos) return Ground::Grate;
  if (stem.find("BRIDG") != std::string_view::npos) return Ground::Bridge;
  if (stem.find("HEDGE") != std::string_view::npos) return Ground::Hedge;
  if (stem.find("SDWLK") != std::string_view::npos) return Ground::Walk;
  RequireArgument(stem.find("GRASS") != std::string_view::npos, "entry");
  return Ground::Grass;
}

// The hedge's light at (x, y) of its 64 × 64 tile: two offset layers of small leaves, one to each 8 × 8 cell,
// each leaf lit on its upper side and darker towards its rim, over the deep shade between them. Up close
// the leaves and the gaps read as a hedge and not as a lawn. The leaves' places repeat every 64 pixels.
std::int32_t HedgeLevel(std::int32_t x, std::int32_t y, std::int32_t noise) {
  constexpr std::int32_t Cell = 8;
  constexpr std::int32_t Across = 4;
  constexpr std::int32_t Down = 3;
  std::int32_t level = 18 + noise / 12;
  for (const std::int32_t layer : {0, 1}) {
    const std::int32_t offset = layer * Cell / 2;
    const std::int32_t cell_x = (x - offset + Cell) / Cell - 1;
    const std::int32_t cell_y = (y - offset + Cell) / Cell - 1;
    for (std::int32_t gy = cell_y - 1; gy <= cell_y + 1; ++gy) {
      for (std::int32_t gx = cell_x - 1; gx <= cell_x + 1; ++gx) {
        const std::int32_t hx = (gx % 8 + 8) % 8;
        const std::int32_t hy = (gy % 8 + 8) % 8;
        const std::uint32_t salt = 40 + static_cast<std::uint32_t>(layer);
        const std::int32_t dx = x - (gx * Cell + offset + Cell / 2 + KitHash(hx, hy, salt) % 5 - 2);
        const std::int32_t dy = y - (gy * Cell + offset + Cell / 2 + KitHash(hy, hx, salt + 2) % 3 - 1);
        const std::int32_t reach = dx * dx * Down * Down + dy * dy * Across * Across;
        if (reach > Across * Across * Down * Down) continue;
        // Lit from above and a little from the left; the rim falls into shade.
        const std::int32_t rim = reach * 40 / (Across * Across * Down * Down);
        level = 120 - dy * 22 - dx * 6 - rim + KitHash(hx, hy, salt + 4) / 6 + noise / 6;
      }
    }
  }
  return level;
}

}  // namespace

SamplePainting PaintOutdoorGround(SamplePaintInput& input) {
  const std::string_view name = input.Entry.Name;
  const bool mountain = name.starts_with("T_");
  const bool desert = name.starts_with("TZ");
  const std::string_view stem = name.substr(mountain || desert ? 2 : 0);
  const char weather = stem.front();
  // A climate without a sidewalk paves its squares and door fronts with its GRATE picture, which is then
  // flagstones in every weather and no grate.
  const std::string_view prefix = name.substr(0, mountain || desert ? 2 : 0);
  const char climate = mountain ? 'M' : desert ? 'D' : 'T';
  const std::string fair = std::string(prefix) + 'N' + std::string(stem.substr(1));
  const bool paves = fair == SampleSettlement::GroundPictures(climate)[SampleSettlement::Ground::Paving];
  const Ground ground = paves && GroundOf(stem) == Ground::Grate ? Ground::Paving : GroundOf(stem);
  const TilingTexture texture(input.Random, 64, 16);
  // The living ground of the climate: green grass, darker upland turf strewn with stones, or sand.
  const SampleRamp land = desert ? SampleRamp::Sand : SampleRamp::Leaf;
  const std::int32_t wet = weather == 'R' ? -30 : 0;
  PictureCanvas canvas(64, 64, 0, true);
  for (std::int32_t y = 0; y < 64; ++y) {
    for (std::int32_t x = 0; x < 64; ++x) {
      const std::int32_t noise = texture.At(x, y);
      SampleRamp ramp = land;
      std::int32_t level = 90 + noise / 3 + wet;
      switch (ground) {
        case Ground::Grass:
          if (!mountain) break;
          // Short turf, and here and there a grey stone breaking through it.
          level = 60 + noise / 3 + wet;
          if (noise > 190) {
            ramp = SampleRamp::Stone;
            level = 110 + noise / 4 + wet;
          }
          break;
        case Ground::Field:
          // Furrows across the tile.
          ramp = desert ? SampleRamp::Sand : SampleRamp::Wood;
          level = (y % 8 < 3 ? 70 : 120) + noise / 5 + wet;
          break;
        case Ground::Road:
        case Ground::Walk: {
          ramp = desert ? SampleRamp::Sand : SampleRamp::Stone;
          // Set stones with dark joints, running bond; a road's are larger.
          const std::int32_t size = ground == Ground::Road ? 16 : 8;
          const std::int32_t shifted = x + (y / size % 2) * size / 2;
          const bool joint = y % size == 0 || shifted % size == 0;
          level = joint ? 50 : 130 + noise / 4 + wet;
          break;
        }
        case Ground::Paving: {
          // Square flagstones in straight rows, each of its own tone, with narrow joints that stay lighter
          // than a road's so that a wide square reads as stone and not as a dark net.
          ramp = SampleRamp::Stone;
          const std::int32_t tone = texture.At(x / 16 * 16 + 8, y / 16 * 16 + 8);
          const bool joint = x % 16 == 0 || y % 16 == 0;
          level = joint ? 85 : 120 + tone / 4 + noise / 8 + wet;
          break;
        }
        case Ground::Grate:
          ramp = SampleRamp::Ink;
          level = (x % 8 < 2 || y % 8 < 2) ? 170 : 20;
          break;
        case Ground::Bridge:
          // Planks along the way, with dark gaps.
          ramp = SampleRamp::Wood;
          level = x % 16 == 0 ? 40 : 120 + noise / 4 + wet - (x % 16 == 15 ? 30 : 0);
          break;
        case Ground::Hedge:
          ramp = SampleRamp::Leaf;
          level = HedgeLevel(x, y, noise) + wet;
          break;
      }
      if (weather == 'S' && (ground == Ground::Hedge ? noise > 150 : noise > 80)) {
        ramp = SampleRamp::Pale;
        level = 190 + noise / 5;
      }
      canvas.SetShade(x, y, ramp, std::clamp(level, 0, 255));
    }
  }
  SamplePainting painting;
  painting.Frames.push_back(canvas.Picture());
  return painting;
}

}  // namespace vuldo

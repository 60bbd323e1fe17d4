// What a fight shows in the world: the arrow in flight, seen end on as it spins with its three feathers
// about the shaft, and the splash of blood of a hit, which bursts, throws its drops out and falls. Both are
// written with a few colours a file.

#include <algorithm>
#include <array>
#include <string_view>

#include "sample/pictures/kit.h"
#include "sample/pictures/painters.h"

namespace vuldo {
namespace {

// Frame `frame` of `frames` of the arrow: the feathers turn by a third of a turn over the six frames, so
// that the loop joins, since the three feathers look alike.
IndexedPictureToWrite FlyingArrow(std::int32_t size, std::int32_t frame, std::int32_t frames) {
  PictureCanvas canvas(size, size);
  const std::int32_t centre = size / 2;
  const std::int32_t reach = size / 2 - 3;
  for (std::int32_t feather = 0; feather < 3; ++feather) {
    const std::int32_t angle = feather * 128 / 3 + frame * 128 / 3 / frames;
    const std::int32_t x = centre + KitCosine(angle) * reach / 256;
    const std::int32_t y = centre - KitSine(angle) * reach / 256;
    // A vane: a wedge from the shaft out to its tip, lit on the upper side.
    for (std::int32_t t = 0; t <= 3; ++t) {
      const std::int32_t ox = (KitCosine(angle + 32) * t) / 256;
      const std::int32_t oy = -(KitSine(angle + 32) * t) / 256;
      canvas.Line(centre + ox / 2, centre + oy / 2, x + ox, y + oy,
                  RampIndex(SampleRamp::Blood, y + oy < centre ? 12 : 9));
    }
    canvas.Line(centre, centre, x, y, RampIndex(SampleRamp::Pale, 13));
  }
  // The shaft's end and its dark nock in the middle.
  canvas.ShadeEllipse(centre - 2, centre - 2, 5, 5, SampleRamp::Wood, 170);
  canvas.Set(centre, centre, RampIndex(SampleRamp::Ink, 2));
  canvas.Outline(RampIndex(SampleRamp::Ink, 1));
  return canvas.Picture();
}

// The drops of a splash: the way each flies and how fast, as a fixed table.
struct Drop {
  std::int32_t Angle;
  std::int32_t Speed;
  std::int32_t Size;
};

constexpr std::array<Drop, 14> Drops = {{
    {4, 9, 3},
    {13, 7, 2},
    {22, 10, 3},
    {30, 6, 2},
    {39, 9, 2},
    {50, 8, 3},
    {60, 10, 2},
    {70, 7, 3},
    {79, 9, 2},
    {88, 6, 2},
    {97, 10, 3},
    {106, 8, 2},
    {115, 9, 3},
    {124, 7, 2},
}};

// The spikes of a splash's blot: where each points, in 128ths of a turn, and how far it reaches past the
// blot's edge at the burst's height, in pixels.
struct Spike {
  std::int32_t Angle;
  std::int32_t Reach;
};

constexpr std::array<Spike, 9> Spikes = {
    {{3, 9}, {17, 6}, {31, 10}, {45, 5}, {58, 8}, {73, 7}, {86, 10}, {101, 6}, {115, 9}}};

// Frame `frame` of five: a flat blot bursts into spikes, throws its drops out along streaks and lets them
// fall, while the blot darkens and shrinks. Wet blood is flat, so nothing is shaded as a ball: the edge is
// dark and the middle holds a few glints.
IndexedPictureToWrite BloodSplash(std::int32_t width, std::int32_t height, std::int32_t frame) {
  PictureCanvas canvas(width, height);
  const std::int32_t cx = width / 2;
  const std::int32_t cy = height / 2 - 2;
  constexpr std::array<std::int32_t, 5> Core = {6, 9, 10, 8, 5};
  constexpr std::array<std::int32_t, 5> Burst = {4, 8, 7, 4, 1};
  constexpr std::array<std::int32_t, 5> Light = {200, 180, 160, 130, 105};
  const std::int32_t core = Core[static_cast<std::size_t>(frame)];
  const std::int32_t burst = Burst[static_cast<std::size_t>(frame)];
  const std::int32_t light = Light[static_cast<std::size_t>(frame)];
  // The blot, ray by ray: its edge wavers, and near a spike it runs out to a point.
  for (std::int32_t ray = 0; ray < 256; ++ray) {
    const std::int32_t angle = ray / 2;
    std::int32_t reach = core * 256 + (KitHash(ray / 9, frame, 61) - 128) * core / 2;
    for (const Spike& spike : Spikes) {
      const std::int32_t off = std::abs(((angle - spike.Angle) % 128 + 192) % 128 - 64);
      if (off < 4) reach = std::max(reach, core * 256 + spike.Reach * burst * (4 - off) * 64 / 10);
    }
    for (std::int32_t t = 0; t * 256 <= reach; ++t) {
      const std::int32_t x =
          cx + (KitCosine(angle) * t + (ray % 2) * KitCosine(angle + 1) * t) / (256 * (1 + ray % 2));
      const std::int32_t y =
          cy - (KitSine(angle) * t + (ray % 2) * KitSine(angle + 1) * t) / (256 * (1 + ray % 2));
      const bool edge = (t + 2) * 256 > reach;
      canvas.SetShade(x, y, SampleRamp::Blood,
                      edge ? light - 70 : light - 25 + (t * 256 * 20) / std::max(1, reach));
    }
  }
  // A few glints in the wet middle.
  for (std::int32_t g = 0; g < 3; ++g)
    canvas.SetShade(cx - core / 3 + g * 2, cy - core / 3 + (g % 2), SampleRamp::Blood, light + 45);
  // The drops, each with a thin streak back towards the blot.
  for (const Drop& drop : Drops) {
    const std::int32_t travel = drop.Speed * (frame + 1) * 2 / 3 + core;
    const std::int32_t x = cx + KitCosine(drop.Angle) * travel / 256;
    // The drops fall faster each frame.
    const std::int32_t y = cy - KitSine(drop.Angle) * travel / 256 + frame * frame;
    const std::int32_t back = std::max(2, drop.Speed / 2);
    if (frame > 0)
      canvas.Line(x, y, x - KitCosine(drop.Angle) * back / 256, y + KitSine(drop.Angle) * back / 256 - frame,
                  RampIndex(SampleRamp::Blood, std::clamp((light - 50) / 16, 0, 15)));
    const std::int32_t size = std::max(1, drop.Size - frame / 2);
    canvas.FillEllipse(x - size / 2, y - size / 2, size + 1, size + 1,
                       RampIndex(SampleRamp::Blood, std::clamp((light - 20) / 16, 0, 15)));
  }
  return canvas.Picture();
}

}  // namespace

SamplePainting PaintCombatEffects(SamplePaintInput& input) {
  const SamplePictureEntry& entry = input.Entry;
  const std::string_view name = entry.Name;
  SamplePainting painting;
  for (std::int32_t frame = 0; frame < entry.Frames; ++frame) {
    if (name == "ARROW02.CFA") {
      RequireArgument(entry.Width == entry.Height, "entry");
      painting.Frames.push_back(FlyingArrow(entry.Width, frame, entry.Frames));
    }
    if (name == "BLOODEXP.CFA") {
      RequireArgument(entry.Frames == 5, "entry");
      painting.Frames.push_back(BloodSplash(entry.Width, entry.Height, frame));
    }
  }
  RequireArgument(!painting.Frames.empty(), "entry");
  return painting;
}

}  // namespace vuldo

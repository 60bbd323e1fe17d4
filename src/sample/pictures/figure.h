// Jointed figures: a creature or person built of rounded limbs between joints, posed once a frame in three
// dimensions and drawn from any of the five angles that the game shows (front, front-right, right,
// back-right, back), lit from the upper left and outlined.
//
// Units are pixels. x runs to the figure's left-right, y up from the ground, z forward, towards a viewer who
// sees the front.
#pragma once

#include <vector>

#include "sample/pictures/kit.h"

namespace vuldo {

struct FigurePoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t Z = 0;
};

// A rounded limb from joint `From` to joint `To`, `Radius` thick at the first and `EndRadius` at the second.
struct FigureLimb {
  int From = 0;
  int To = 0;
  std::int32_t Radius = 2;
  std::int32_t EndRadius = 2;
  SampleRamp Ramp = SampleRamp::Stone;
  // The ramp level at the limb's lit side, 0 to 15; shading steps down from it.
  std::int32_t Level = 10;
};

struct FigurePose {
  std::vector<FigurePoint> Joints;
};

struct FigureDrawing {
  // Limbs, and a figure's shading: how many ramp steps it uses, from its level down.
  std::vector<FigureLimb> Limbs;
  std::int32_t ShadeSteps = 4;
  std::uint8_t OutlineIndex = RampIndex(SampleRamp::Ink, 1);
};

// Turns the pose by `angle` (128 a turn) in the plane of two of its axes, `from` towards `to`, then sets it
// on the ground: x towards y rolls a figure onto its side, y towards z tips it over backwards.
void TurnAndGround(FigurePose& pose, std::int32_t angle, std::int32_t FigurePoint::*from,
                   std::int32_t FigurePoint::*to);

// Draws the pose seen from `view` (0 front, 1 front-right, 2 right, 3 back-right, 4 back) on a canvas of the
// given size, with its lowest pixel on the bottom row and its root centred.
IndexedPictureToWrite DrawFigure(const FigureDrawing& drawing, const FigurePose& pose, int view,
                                 std::int32_t width, std::int32_t height);

}  // namespace vuldo

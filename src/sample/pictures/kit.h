// The drawing kit of the sample pictures: a canvas of palette indexes and the few ways in which every
// picture is drawn, so that all of them share one hand.
//
// Shading works on a ramp and a level of 0 to 255 (16 a ramp step); what falls between two steps is
// spread by a 4 × 4 ordered dither. Noise is integer value noise that tiles at the canvas's size. All of it
// is integer arithmetic, so a seed gives the same bytes on every machine. Drawing outside the canvas is
// left out, or wraps on a tiling canvas.
#pragma once

#include <cstdint>
#include <vector>

#include "encoders/still_writers.h"
#include "sample/pictures/master_palette.h"
#include "sample/sample_random.h"

namespace vuldo {

// Sine and cosine of `angle`, 128 to a full turn, scaled to 256.
std::int32_t KitSine(std::int32_t angle);
// The threshold of the 4 × 4 ordered dither at (x, y), 0 to 15.
std::int32_t KitDither(std::int32_t x, std::int32_t y);
// A hash of a point and a salt, 0 to 255: grain that needs no random stream, the same in every picture.
std::int32_t KitHash(std::int32_t x, std::int32_t y, std::uint32_t salt);
std::int32_t KitCosine(std::int32_t angle);

// A rectangle of a picture: the place of a button, a field or a panel.
struct PictureRect {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
};

class PictureCanvas {
 public:
  PictureCanvas(std::int32_t width, std::int32_t height, std::uint8_t fill = 0, bool tiling = false);

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  bool Contains(std::int32_t x, std::int32_t y) const;
  std::uint8_t At(std::int32_t x, std::int32_t y) const;
  void Set(std::int32_t x, std::int32_t y, std::uint8_t index);
  // The index of level `level` (0 to 255) on `ramp` at (x, y), dithered.
  static std::uint8_t Shade(std::int32_t x, std::int32_t y, SampleRamp ramp, std::int32_t level);
  void SetShade(std::int32_t x, std::int32_t y, SampleRamp ramp, std::int32_t level);

  void FillRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::uint8_t index);
  void ShadeRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, SampleRamp ramp,
                 std::int32_t level);
  // A raised (or, with `sunken`, sunken) frame `thickness` wide inside the rectangle, lit from the upper
  // left.
  void Bevel(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, SampleRamp ramp,
             std::int32_t thickness, bool sunken = false);
  void Line(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::uint8_t index);
  // A filled ellipse inside the rectangle.
  void FillEllipse(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                   std::uint8_t index);
  // A filled polygon through `points` (x, y pairs), by the even-odd rule on the pixels' centres.
  void FillPolygon(const std::vector<std::int32_t>& points, std::uint8_t index);
  // A filled ellipse shaded as a ball lit from the upper left, `level` (0 to 255) at its middle.
  void ShadeEllipse(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, SampleRamp ramp,
                    std::int32_t level);
  // Draws `index` round every drawn pixel (not 0) that touches an empty one: the outline of a sprite.
  void Outline(std::uint8_t index);
  // Draws the picture's pixels that are not 0 with its top-left corner at (x, y).
  void Stamp(const IndexedPictureToWrite& picture, std::int32_t x, std::int32_t y);

  IndexedPictureToWrite Picture() const;

 private:
  std::int32_t width_;
  std::int32_t height_;
  bool tiling_;
  std::vector<std::uint8_t> pixels_;
};

// Value noise from 0 to 255 that repeats every `period` pixels in both directions (a divisor of 64), with
// `cell` pixels between its lattice points.
class TilingNoise {
 public:
  TilingNoise(SampleRandom& random, std::int32_t period, std::int32_t cell);
  std::int32_t At(std::int32_t x, std::int32_t y) const;

 private:
  std::int32_t period_;
  std::int32_t cell_;
  std::int32_t lattice_;
  std::vector<std::int32_t> values_;
};

// Several octaves of tiling noise, from coarse to fine, weighted by half each step.
class TilingTexture {
 public:
  TilingTexture(SampleRandom& random, std::int32_t period, std::int32_t coarsest_cell);
  std::int32_t At(std::int32_t x, std::int32_t y) const;

 private:
  std::vector<TilingNoise> octaves_;
};

}  // namespace vuldo

/*
 * Turns shapes and shade levels into palette indexes held in one array of bytes. Each drawing
 * method ends in Set, which alone decides whether a point outside the canvas wraps or is dropped;
 * shaded ones pass through Shade first to pick a dithered step. Later drawing covers earlier, and
 * index 0 means empty to Outline and Stamp, so an outline belongs after the shapes it surrounds.
 * The noise classes take their random numbers while being built and are only read afterwards.
 */
#include "sample/pictures/kit.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "base/error.h"

namespace vuldo {
namespace {

// Each threshold from 0 to 15 occurs once, with neighbours far apart, so a partial step is spread
// over the 4 × 4 cell and does not clump.
constexpr std::array<std::int32_t, 16> Bayer = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};

// The remainder of a negative value is negative or 0 in C++, hence the second one: -1 with a
// period of 64 gives -1, then 63.
std::int32_t Wrap(std::int32_t value, std::int32_t period) { return ((value % period) + period) % period; }

// A smooth step from 0 to 256 over `t` from 0 to 256.
std::int32_t Ease(std::int32_t t) { return t * t * (768 - 2 * t) / 65536; }

// A quarter of a sine wave in 33 steps, scaled to 256.
constexpr std::array<std::int32_t, 33> QuarterSine = {0,   13,  25,  38,  50,  62,  74,  86,  98,  109, 121,
                                                      132, 142, 152, 162, 172, 181, 190, 198, 206, 213, 220,
                                                      226, 231, 237, 241, 245, 248, 251, 253, 255, 256, 256};

}  // namespace

std::int32_t KitDither(std::int32_t x, std::int32_t y) { return Bayer[(y & 3) * 4 + (x & 3)]; }

// The arithmetic is unsigned so that overflow wraps and negative coordinates are well defined. The
// shifts fold high bits into the low byte, the only part returned.
std::int32_t KitHash(std::int32_t x, std::int32_t y, std::uint32_t salt) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    salt * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<std::int32_t>((h ^ (h >> 16)) & 255u);
}

// Folds the turn onto the quarter table, read backwards in the second and fourth quarters: 40
// reads entry 24 and gives 237, 112 reads entry 16 and gives -181. The 33rd entry serves the peaks
// at 32 and 96.
std::int32_t KitSine(std::int32_t angle) {
  angle = Wrap(angle, 128);
  if (angle < 32) return QuarterSine[angle];
  if (angle < 64) return QuarterSine[64 - angle];
  if (angle < 96) return -QuarterSine[angle - 64];
  return -QuarterSine[128 - angle];
}

std::int32_t KitCosine(std::int32_t angle) { return KitSine(angle + 32); }

PictureCanvas::PictureCanvas(std::int32_t width, std::int32_t height, std::uint8_t fill, bool tiling)
    : width_(width), height_(height), tiling_(tiling) {
  RequireArgument(width > 0 && height > 0, "width");
  pixels_.assign(static_cast<std::size_t>(width * height), fill);
}

bool PictureCanvas::Contains(std::int32_t x, std::int32_t y) const {
  return x >= 0 && y >= 0 && x < width_ && y < height_;
}

std::uint8_t PictureCanvas::At(std::int32_t x, std::int32_t y) const {
  if (tiling_) return pixels_[Wrap(y, height_) * width_ + Wrap(x, width_)];
  return Contains(x, y) ? pixels_[y * width_ + x] : 0;
}

void PictureCanvas::Set(std::int32_t x, std::int32_t y, std::uint8_t index) {
  if (tiling_) {
    pixels_[Wrap(y, height_) * width_ + Wrap(x, width_)] = index;
  } else if (Contains(x, y)) {
    pixels_[y * width_ + x] = index;
  }
}

// Level 150 is step 9 with 6 left over, so the six pixels of a cell with thresholds 0 to 5 get
// step 10 and the other ten step 9. The clamp lets callers add light to a level without checking
// its range.
std::uint8_t PictureCanvas::Shade(std::int32_t x, std::int32_t y, SampleRamp ramp, std::int32_t level) {
  level = std::clamp(level, 0, 255);
  std::int32_t step = level / 16;
  if (level % 16 > Bayer[(y & 3) * 4 + (x & 3)]) ++step;
  // The dither lifts level 255 to step 16 at fifteen pixels of sixteen; the cap holds them on the
  // ramp's last step.
  step = std::min(step, SampleRampLength - 1);
  std::uint8_t index = RampIndex(ramp, step);
  // Index 0 is transparent: the darkest ink is its neighbour.
  return index == 0 ? RampIndex(SampleRamp::Ink, 1) : index;
}

void PictureCanvas::SetShade(std::int32_t x, std::int32_t y, SampleRamp ramp, std::int32_t level) {
  Set(x, y, Shade(x, y, ramp, level));
}

void PictureCanvas::FillRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                             std::uint8_t index) {
  for (std::int32_t row = y; row < y + height; ++row) {
    for (std::int32_t column = x; column < x + width; ++column) Set(column, row, index);
  }
}

void PictureCanvas::ShadeRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                              SampleRamp ramp, std::int32_t level) {
  for (std::int32_t row = y; row < y + height; ++row) {
    for (std::int32_t column = x; column < x + width; ++column) SetShade(column, row, ramp, level);
  }
}

void PictureCanvas::Bevel(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                          SampleRamp ramp, std::int32_t thickness, bool sunken) {
  const std::uint8_t light = RampIndex(ramp, sunken ? 3 : 13);
  const std::uint8_t dark = RampIndex(ramp, sunken ? 13 : 3);
  for (std::int32_t t = 0; t < thickness; ++t) {
    for (std::int32_t column = x + t; column < x + width - t; ++column) {
      Set(column, y + t, light);
      Set(column, y + height - 1 - t, dark);
    }
    // The sides come second and so own the corners: the lower left takes the left side's index,
    // the upper right the right side's.
    for (std::int32_t row = y + t; row < y + height - t; ++row) {
      Set(x + t, row, light);
      Set(x + width - 1 - t, row, dark);
    }
  }
}

void PictureCanvas::Line(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                         std::uint8_t index) {
  const std::int32_t dx = std::abs(x1 - x0);
  const std::int32_t dy = -std::abs(y1 - y0);
  const std::int32_t sx = x0 < x1 ? 1 : -1;
  const std::int32_t sy = y0 < y1 ? 1 : -1;
  std::int32_t error = dx + dy;
  while (true) {
    Set(x0, y0, index);
    if (x0 == x1 && y0 == y1) return;
    // Both tests use the error from before this step, so one pass may move in x, in y or in both.
    // From (0, 0) to (3, 1) the line sets (0, 0), (1, 0), (2, 1) and (3, 1).
    const std::int32_t twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x0 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

void PictureCanvas::FillEllipse(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                                std::uint8_t index) {
  // Twice the coordinates, so that even sizes centre between pixels.
  const std::int64_t cx = 2 * x + width - 1;
  const std::int64_t cy = 2 * y + height - 1;
  // In doubled coordinates the radii are the width and the height themselves. The products need 64
  // bits: 320² × 200² is over 4 billion. A 4 × 4 ellipse loses just its four corners.
  const std::int64_t rx = width;
  const std::int64_t ry = height;
  for (std::int32_t row = y; row < y + height; ++row) {
    for (std::int32_t column = x; column < x + width; ++column) {
      const std::int64_t dx = 2 * column - cx;
      const std::int64_t dy = 2 * row - cy;
      if (dx * dx * ry * ry + dy * dy * rx * rx <= rx * rx * ry * ry) Set(column, row, index);
    }
  }
}

void PictureCanvas::FillPolygon(const std::vector<std::int32_t>& points, std::uint8_t index) {
  const std::size_t corners = points.size() / 2;
  if (corners < 3) return;
  std::int32_t top = points[1];
  std::int32_t bottom = points[1];
  for (std::size_t i = 0; i < corners; ++i) {
    top = std::min(top, points[2 * i + 1]);
    bottom = std::max(bottom, points[2 * i + 1]);
  }
  std::vector<std::int32_t> crossings;
  // Rows are cut to the canvas even when it tiles, so a polygon does not wrap from top to bottom;
  // columns still go through Set and do.
  for (std::int32_t row = std::max(top, 0); row <= std::min(bottom, height_ - 1); ++row) {
    crossings.clear();
    // Twice the coordinates: the row's centre lies at 2 row + 1.
    const std::int64_t centre = 2 * row + 1;
    for (std::size_t i = 0; i < corners; ++i) {
      const std::int64_t x0 = 2 * points[2 * i];
      const std::int64_t y0 = 2 * points[2 * i + 1];
      const std::int64_t x1 = 2 * points[(2 * i + 2) % points.size()];
      const std::int64_t y1 = 2 * points[(2 * i + 3) % points.size()];
      // Corners are even here and the centre is odd, so no corner lies on the line and a crossing
      // is counted once. A level edge has both ends on one side and is skipped, which keeps the
      // division below from meeting 0.
      if ((y0 <= centre) == (y1 <= centre)) continue;
      crossings.push_back(static_cast<std::int32_t>((x0 + (centre - y0) * (x1 - x0) / (y1 - y0)) / 2));
    }
    std::sort(crossings.begin(), crossings.end());
    // Sorted crossings pair up as entry and exit, the exit column left out: a square from 0 to 4
    // fills columns 0 to 3, and squares side by side do not overlap.
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
      for (std::int32_t column = crossings[i]; column < crossings[i + 1]; ++column) Set(column, row, index);
    }
  }
}

void PictureCanvas::ShadeEllipse(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                                 SampleRamp ramp, std::int32_t level) {
  const std::int64_t cx = 2 * x + width - 1;
  const std::int64_t cy = 2 * y + height - 1;
  const std::int64_t rx = width;
  const std::int64_t ry = height;
  for (std::int32_t row = y; row < y + height; ++row) {
    for (std::int32_t column = x; column < x + width; ++column) {
      const std::int64_t dx = 2 * column - cx;
      const std::int64_t dy = 2 * row - cy;
      if (dx * dx * ry * ry + dy * dy * rx * rx > rx * rx * ry * ry) continue;
      // From +48 on the upper left to -48 on the lower right.
      const auto light = static_cast<std::int32_t>(-(dx * 48 / rx + dy * 48 / ry));
      SetShade(column, row, ramp, level + light);
    }
  }
}

void PictureCanvas::Outline(std::uint8_t index) {
  // The copy keeps new outline pixels from counting as drawn, or the outline would spread on
  // across the empty canvas. Neighbours beyond the edge count as empty, so a shape touching the
  // border gets no line there.
  const std::vector<std::uint8_t> before = pixels_;
  const auto drawn = [&](std::int32_t x, std::int32_t y) {
    return Contains(x, y) && before[y * width_ + x] != 0;
  };
  for (std::int32_t y = 0; y < height_; ++y) {
    for (std::int32_t x = 0; x < width_; ++x) {
      if (drawn(x, y)) continue;
      if (drawn(x - 1, y) || drawn(x + 1, y) || drawn(x, y - 1) || drawn(x, y + 1)) Set(x, y, index);
    }
  }
}

void PictureCanvas::Stamp(const IndexedPictureToWrite& picture, std::int32_t x, std::int32_t y) {
  for (std::int32_t row = 0; row < picture.Height; ++row) {
    for (std::int32_t column = 0; column < picture.Width; ++column) {
      const std::uint8_t index = picture.Indices[static_cast<std::size_t>(row * picture.Width + column)];
      if (index != 0) Set(x + column, y + row, index);
    }
  }
}

IndexedPictureToWrite PictureCanvas::Picture() const {
  return IndexedPictureToWrite{.Width = width_, .Height = height_, .Indices = pixels_};
}

TilingNoise::TilingNoise(SampleRandom& random, std::int32_t period, std::int32_t cell)
    : period_(period), cell_(cell), lattice_(period / cell) {
  // The cell must divide the period, so that the lattice closes on itself: a period of 64 with
  // cells of 16 has 4 points a side, and point 4 is point 0 again.
  RequireArgument(cell > 0 && period % cell == 0, "cell");
  values_.resize(static_cast<std::size_t>(lattice_ * lattice_));
  for (std::int32_t& value : values_) value = static_cast<std::int32_t>(random.Below(256));
}

std::int32_t TilingNoise::At(std::int32_t x, std::int32_t y) const {
  x = Wrap(x, period_);
  y = Wrap(y, period_);
  const std::int32_t gx = x / cell_;
  const std::int32_t gy = y / cell_;
  const std::int32_t fx = Ease((x % cell_) * 256 / cell_);
  const std::int32_t fy = Ease((y % cell_) * 256 / cell_);
  const auto value = [&](std::int32_t ix, std::int32_t iy) {
    return values_[Wrap(iy, lattice_) * lattice_ + Wrap(ix, lattice_)];
  };
  const std::int32_t top = value(gx, gy) * (256 - fx) + value(gx + 1, gy) * fx;
  const std::int32_t bottom = value(gx, gy + 1) * (256 - fx) + value(gx + 1, gy + 1) * fx;
  // Each of the two blends scales by 256, so dividing once by 65536 brings the result back to 0 to
  // 255 and rounds only here.
  return (top * (256 - fy) + bottom * fy) / 65536;
}

// Cells halve down to 2, so 16 gives octaves of 16, 8, 4 and 2, each taking its own numbers from
// the random stream. A coarsest cell below 2 gives none.
TilingTexture::TilingTexture(SampleRandom& random, std::int32_t period, std::int32_t coarsest_cell) {
  for (std::int32_t cell = coarsest_cell; cell >= 2; cell /= 2) octaves_.emplace_back(random, period, cell);
}

// Four octaves weigh 256, 128, 64 and 32, or 480 together: 200 from the coarsest and 100 from the
// others give 73600 / 480 = 153. With no octaves the result is the middle value, 128, and nothing
// is divided by 0.
std::int32_t TilingTexture::At(std::int32_t x, std::int32_t y) const {
  std::int32_t sum = 0;
  std::int32_t weight = 0;
  std::int32_t w = 256;
  for (const TilingNoise& octave : octaves_) {
    sum += octave.At(x, y) * w;
    weight += w;
    w /= 2;
  }
  return weight == 0 ? 128 : sum / weight;
}

}  // namespace vuldo

// The room-and-corridor carver of the generated maps: a grid of open and solid cells, into which rooms and
// corridors two cells wide are cut, and from which every cell cut off from a given cell is filled again.
#pragma once

#include <vector>

namespace vuldo {

struct SampleRect {
  int X0 = 0;
  int Y0 = 0;
  int X1 = 0;
  int Y1 = 0;
};

class SampleCarver {
 public:
  SampleCarver(int width, int height)
      : width_(width), height_(height), open_(static_cast<std::size_t>(width * height), false) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Open(int x, int y) const { return Inside(x, y) && open_[Index(x, y)]; }
  // Opens the cells of `r` that lie inside the grid (corners included).
  void Carve(const SampleRect& r);
  void Fill(int x, int y) {
    if (Inside(x, y)) open_[Index(x, y)] = false;
  }
  // A corridor two cells wide from (x0, y0) to (x1, y1), first along x, then along y.
  void Corridor(int x0, int y0, int x1, int y1);
  // Fills every open cell that cannot be reached from (x, y) in steps along x or y.
  void KeepJoinedTo(int x, int y);

 private:
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y * width_ + x); }

  int width_;
  int height_;
  std::vector<bool> open_;
};

}  // namespace vuldo

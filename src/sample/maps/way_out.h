// The way out of a level as a draught feels it, which the draughts' texts name: the fewest steps from each
// cell to the way out, over open cells, a step straight or aslant past no corner; and from a cell, the
// heading of the way's next straight leg, which a player walks at once, and which faces no door off the way.
//
// Cells are those of the level's art: +x is west and +y south. Headings are named as the townsfolk, the
// compass and the automap name them.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace vuldo {

class WayOut {
 public:
  // The way to `exit_x, exit_y` over the cells of a `width` by `height` level for which `open` holds, floor
  // or a door; the way out itself is open. `door` holds for the open cells that a player sees as doors:
  // they hide what lies beyond them, and no heading is named toward one in sight that the way does not pass.
  WayOut(int width, int height, std::function<bool(int x, int y)> open, int exit_x, int exit_y,
         std::function<bool(int x, int y)> door = {});

  // The way out is reached from `x, y`.
  bool Leads(int x, int y) const;

  // The heading, 0 to 7 as the townsfolk name one, that the draught names from `x, y`, a cell that leads:
  // that of the farthest cell of the way on that is in a straight line of open floor, or, where the line's
  // heading is walled at the first step or a door off the way lies in sight that way, the nearest heading
  // whose step is open and leads nearer and that faces no such door. A door off the way is one that the
  // way from `x, y` does not pass: one who walks the named heading is not led to the door to a dead end
  // beyond the way's turn, nor back to the door they came in by.
  std::int32_t Heading(int x, int y) const;

  // The headings that a draught may name from `x, y`, a cell that leads, 0 to 7 in order: each one's step is
  // open and leads nearer, aslant by both of its halves, and faces no door off the
  // way. A room's draught names one of them wherever it
  // can, so that the room reads one way on rather than the heading of each cell's next leg.
  std::vector<std::int32_t> Headings(int x, int y) const;

  // The step to the next cell that a heading names.
  struct Step {
    int X = 0;
    int Y = 0;
  };
  static Step StepOf(std::int32_t heading);

 private:
  // The farthest cell of the way on from a cell that is in a straight line of open floor, and the doors
  // that the way passes, by their index.
  struct Sighting {
    int FarX = 0;
    int FarY = 0;
    std::vector<int> DoorsOnTheWay;
  };
  Sighting Sight(int x, int y) const;
  bool LeadsOn(int x, int y, std::int32_t heading) const;
  int At(int x, int y) const { return y * width_ + x; }
  bool Open(int x, int y) const;
  bool IsDoor(int x, int y) const;
  bool CanStep(int x, int y, Step step) const;
  bool InSight(int x0, int y0, int x1, int y1) const;
  bool Sees(int x0, int y0, int door_x, int door_y) const;
  bool FacesDoorOff(int x, int y, std::int32_t heading, const std::vector<int>& doors_on_the_way) const;

  int width_;
  int height_;
  std::function<bool(int, int)> open_;
  std::function<bool(int, int)> door_;
  int exit_x_;
  int exit_y_;
  std::vector<int> cost_;
  // The doors that the way out reaches, by their index.
  std::vector<int> doors_;
};

}  // namespace vuldo

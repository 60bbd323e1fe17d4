// How the automap draws one cell.
#pragma once

#include <cstdint>

#include "base/containers/enum_names.h"

namespace vuldo {

enum class VuldoAutomapCellVisualV02 : std::int32_t {
  Walkable = 0,
  Wall = 1,
  Water = 2,
  DryChasm = 3,
  LavaChasm = 4,
  Raised = 5,
  TransparentWall = 6,
  Edge = 7,
  DoorClosed = 8,
  DoorOpen = 9,
  Transition = 10,
  TransitionUp = 11,
  TransitionDown = 12,
  TransitionEnter = 13,
  TransitionExit = 14,
};
VULDO_ENUM(VuldoAutomapCellVisualV02, Walkable, Wall, Water, DryChasm, LavaChasm, Raised, TransparentWall,
           Edge, DoorClosed, DoorOpen, Transition, TransitionUp, TransitionDown, TransitionEnter,
           TransitionExit)

}  // namespace vuldo

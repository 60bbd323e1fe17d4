// How the automap draws one cell.
#pragma once

#include <cstdint>
#include <string_view>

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

// The look of a transition of a kind: stairs up or down, an entrance, a way out, or another.
constexpr VuldoAutomapCellVisualV02 VuldoAutomapTransitionLook(std::string_view kind) {
  using V = VuldoAutomapCellVisualV02;
  if (kind == "LEVEL_UP") return V::TransitionUp;
  if (kind == "LEVEL_DOWN") return V::TransitionDown;
  if (kind == "INTERIOR_ENTER") return V::TransitionEnter;
  if (kind == "INTERIOR_EXIT" || kind == "DUNGEON_EXIT" || kind == "WORLD_EXIT") return V::TransitionExit;
  return V::Transition;
}

}  // namespace vuldo

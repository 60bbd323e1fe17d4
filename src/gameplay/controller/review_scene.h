// The standalone review scene, which runs the controller without the shell: its keys, read once a frame,
// and its overlay of the runtime's banner, the keys, the status line, and on request the carried stacks and
// the combat telemetry, drawn in a repaint of the interface pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/input/input_state.h"
#include "engine/interface/painter.h"
#include "rules/combat/attack_families.h"
#include "rules/play/map_state.h"

namespace vuldo {

class VuldoStartingDungeonPlayableController;

// 1 to 6 choose the attack family (the highest pressed wins), Q readies or sheathes, E uses what is aimed
// at, the right mouse button attacks; with the review presentation X equips or removes the review staff, I
// and F11 show the stacks and the telemetry, F2 saves and F3 loads the review file.
void ApplyReviewKeys(const engine::InputState& input, VuldoStartingDungeonPlayableController& controller);

struct ReviewOverlayView {
  // None draws only the banner, keys and status.
  const VuldoStartingDungeonStateV01* State = nullptr;
  std::string Status;
  VuldoAttackFamilyV02 SelectedAttackFamily = VuldoAttackFamilyV02::ForwardThrust;
  bool InventoryVisible = false;
  bool CombatTelemetryVisible = false;
  std::uint32_t RngState = 0;
  std::uint64_t RngConsumptionCount = 0;
  std::size_t ActorCount = 0;
  float ScreenWidth = 0;
};

void DrawReviewOverlay(engine::Painter& painter, const ReviewOverlayView& view);

}  // namespace vuldo

// A world and a menu input for driving panels by themselves, with no game behind them.
//
// The world is always in play, never resting, and keeps only whether it was last paused. The menu gives each
// intent that a test set once, as the input router gives it once a frame.
#pragma once

#include <cstdint>
#include <utility>

#include "shell/panels/panel_host.h"
#include "shell/panels/panel_menu_input.h"

namespace vuldo::testing {

struct FakePanelWorld final : IPanelHostWorld {
  void ApplySimulationPause(bool value) override { paused = value; }
  void EnterClassicInputState() override {}
  void EnterAttackBoundary() override {}
  void CloseRuntimeInteractions() override {}
  void ResetSessionPrompts() override {}
  bool CancelPendingDoorSpell() override { return false; }
  bool InGameplay() const override { return true; }
  bool RestRunning() const override { return false; }
  void RestartSourceDialogueReveal() override {}

  bool paused = false;
};

struct FakeMenu final : IPanelMenuInput {
  bool ConsumeMenuBack() override { return std::exchange(back, false); }
  bool ConsumeMenuConfirm() override { return std::exchange(confirm, false); }
  std::int32_t ConsumeMenuNavigation() override { return std::exchange(vertical, 0); }
  std::int32_t ConsumeMenuHorizontal() override { return std::exchange(horizontal, 0); }
  bool RawScreenPointerAllowed() const override { return true; }

  bool back = false, confirm = false;
  std::int32_t vertical = 0, horizontal = 0;
};

}  // namespace vuldo::testing

// A development overlay for looking at a generated population: F7 freezes and resumes the actors, F8 puts
// everything back as generated, F9 labels the actors with their stable ids, F10 toggles the encounter
// overlay flag, and E uses what the camera looks at when no game drives the scene.
//
// It stands on the population's own object and acts on what lies below it. In place of the game it takes
// two callbacks, set at creation: one told when the simulation freezes or resumes, one that resets the game's
// own state. Only development scenes create it; the game never does. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/input/input_state.h"
#include "engine/scene/component.h"

namespace vuldo {

class VuldoPopulationReviewRuntime : public engine::Component {
 public:
  using SetFrozenCallback = std::function<void(bool frozen)>;
  using ResetCallback = std::function<void()>;

  static constexpr std::string_view FrozenStatus = "SAFE INSPECTION — ACTOR SIMULATION FROZEN";
  static constexpr std::string_view ActiveStatus = "VANILLA ACTOR SIMULATION ACTIVE";
  static constexpr std::string_view ResetFrozenStatus = "POPULATION RESET — SIMULATION FROZEN";
  static constexpr std::string_view ResetActiveStatus = "POPULATION RESET — SIMULATION ACTIVE";
  static constexpr float InteractionReach = 1.5f;

  // `input` must outlive the component. With no callbacks the scene has no game, and E uses objects here.
  explicit VuldoPopulationReviewRuntime(const engine::InputState& input, SetFrozenCallback set_frozen = {},
                                        ResetCallback reset = {});

  bool SimulationFrozen = true;
  bool StableLabelsVisible = false;
  bool EncounterOverlayVisible = false;
  std::string Status = std::string(FrozenStatus);

  // Every actor below, inactive ones too, and the game.
  void SetFrozen(bool frozen);
  // Every actor and usable object below back to its generated state, still frozen or not as now, and the
  // game's own reset.
  void ResetAll();
  // Uses the usable object that the main camera looks at within 1.5; its last result becomes the status.
  // False without a camera, a hit or an object.
  bool TryInteract();

 protected:
  void OnUpdate() override;
  void OnInterfacePass() override;

 private:
  bool GameBound() const { return set_frozen_ || reset_; }

  const engine::InputState& input_;
  SetFrozenCallback set_frozen_;
  ResetCallback reset_;
};

}  // namespace vuldo

// The player's attacks in play: an explicit swing of one direction, a swing chosen from the held movement,
// and the hybrid step that picks between them from the attack keys. Each attack is one transaction of the
// attack button's edge tracker, so that a press held across a pause or a panel never swings.
#pragma once

#include <cstdint>
#include <string>

#include "frontend/input/attack_input.h"
#include "rules/combat/attack_families.h"

namespace vuldo {

class SimulationGate;
class VuldoStartingDungeonPlayableController;

// The attack keys of one frame: the four direction keys and the centre attack's press and hold.
struct AttackKeys {
  bool LeftToRight = false;
  bool RightToLeft = false;
  bool HighToLow = false;
  bool LowToHigh = false;
  bool CenterPressed = false;
  bool CenterHeld = false;
};

class PlayerActions {
 public:
  // Both outlive the actions.
  PlayerActions(SimulationGate& gate, VuldoStartingDungeonPlayableController& controller)
      : gate_(gate), controller_(controller) {}

  // A press and release in one frame: a new edge boundary, a transaction for the equipped weapon, cancelled
  // when the runtime refuses the swing.
  void BeginExplicitPlayerAttack(VuldoAttackFamilyV02 family, std::int64_t frame);
  // A transaction from the centre attack's edge; the direction from the movement (-1..1, y forward).
  void TryBeginPlayerAttack(float horizontal, float vertical, const AttackKeys& keys, std::int64_t frame);
  // Left-to-right, right-to-left, high-to-low and low-to-high keys, in that order, else the movement's.
  void TryBeginHybridAttack(float horizontal, float vertical, const AttackKeys& keys, std::int64_t frame);
  // Each frame with the runtime running: the edge sees the centre attack's hold, and a released swing that
  // has left its attack and recovery is completed.
  void ObserveAttackEdge(bool center_held, std::int64_t frame);
  // A new game or load.
  void ResetForSession();

 private:
  std::string EquippedWeaponId() const;
  bool BeginAttack(VuldoAttackFamilyV02 family);

  SimulationGate& gate_;
  VuldoStartingDungeonPlayableController& controller_;
  VuldoModernAttackSelectionRuntimeV01 selection_;
  std::string selection_weapon_id_;
};

}  // namespace vuldo

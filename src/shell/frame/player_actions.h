// The player's verbs in play: the attacks (an explicit swing of one direction, a swing chosen from the held
// movement, and the hybrid step that picks between them from the attack keys), interaction and inspection of
// what the player aims at, steal mode, readying and casting spells, and drawing or sheathing the weapon.
//
// Each attack is one transaction of the attack button's edge tracker, so that a press held across a pause or
// a panel never swings. Every sentence for the player goes to the messages as an item message from the
// system to the player.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/scene/math.h"

#include "frontend/input/attack_input.h"
#include "rules/combat/attack_families.h"
#include "rules/rpg/results.h"

namespace vuldo {

class Conversation;
class GameSession;
class Interactions;
class MessageLog;
class PanelHost;
class PlayerCombat;
class Services;
class SimulationGate;
class Spellcasting;
struct BoundMap;
struct Session;
class VuldoGameStartGameplayAdapterV06;
class VuldoPlayerAimV01;
struct VuldoGlobalRpgRegistryV01;

// The attack keys of one frame: the four direction keys and the centre attack's press and hold.
struct AttackKeys {
  bool LeftToRight = false;
  bool RightToLeft = false;
  bool HighToLow = false;
  bool LowToHigh = false;
  bool CenterPressed = false;
  bool CenterHeld = false;
};

// "Not enough spell points..." for a cast without the magicka, "{spell} restores {n} health." for an applied
// cast that gave the caster `health_gained` points back, else "{spell}: {outcome}." with the outcome in
// words: "Spark Bolt: No target.", "Vigor: Applied.".
std::string SpellCastPlayerFeedback(std::string_view spell_name, VuldoEffectResolutionV01 resolution,
                                    std::int32_t health_gained = 0);
// Where a cast spell's missile landed, in words that name the creature it met (`creature`, with its article
// as `DefiniteName` gives it, blank when unknown): "Spark Bolt strikes the goblin.", "Spark Bolt hits no
// one.", "The goblin resists Spark Bolt."; an `area` missile bursts over its targets or over no one. Any
// other resolution reads as at the cast.
std::string SpellLandingPlayerFeedback(std::string_view spell_name, VuldoEffectResolutionV01 resolution,
                                       std::string_view creature, bool area);

class PlayerActions {
 public:
  static constexpr std::string_view NoKnownSpells = "You know no spells.";
  static constexpr std::string_view BoatExitHint = "Press Jump to exit the boat.";
  static constexpr std::string_view NothingInReach = "No entrance or object is within reach.";

  // What the verbs beyond the attacks reach; any may be absent, and then those verbs do nothing.
  struct World {
    GameSession* Session = nullptr;
    MessageLog* Messages = nullptr;
    PanelHost* Panels = nullptr;
    std::function<VuldoPlayerAimV01*()> Aim;
    std::function<VuldoGameStartGameplayAdapterV06*()> Adapter;
    std::function<const VuldoGlobalRpgRegistryV01*()> Registry;
    // The mouse in pixels, bottom-left origin, where a waiting terrain spell is aimed without a position.
    std::function<engine::Vec2()> MousePosition;
    // Whether the centre attack is held now, for the attack edge's new boundary.
    std::function<bool()> AttackInputHeld;
  };

  // The gameplay runtime's collaborators that the verbs use; each outlives the actions.
  struct Runtime {
    const Session& Record;
    Spellcasting& Spells;
    Interactions& Uses;
    Services& Venues;
    Conversation& Talk;
    // The bound map and its combat come and go with each map; null unbound.
    std::function<const BoundMap*()> Map;
    std::function<PlayerCombat*()> Combat;
  };

  // The gate outlives the actions.
  PlayerActions(SimulationGate& gate, Runtime runtime);
  PlayerActions(SimulationGate& gate, Runtime runtime, World world);

  // Closes the open container, venue and conversation, then interacts with what the ray through `screen`
  // (pixels, bottom-left origin), or the view's centre, meets: a container opens CONTAINER, a venue SERVICE,
  // a citizen DIALOGUE; a boat tells how to leave it; a miss in the wilderness is told. Whether a target was
  // met. A waiting terrain spell is aimed instead: through `screen`, else at the pointer while it is free, or
  // along the view while the pointer turns the view (`pointer_free` false), where the player cannot see it.
  bool TryProductInteraction(std::optional<engine::Vec2> screen = std::nullopt, bool pointer_free = true);
  // The sentence about the first thing on the ray becomes the status line and a message.
  void TryProductInspection(std::optional<engine::Vec2> screen = std::nullopt);
  // Normal and steal interaction; the status line tells which.
  void ToggleStealMode();
  // Draws or sheathes the weapon, or puts a readied spell away and readies the weapon.
  void ToggleReadyOrDismissSpell();
  // The spell in hand becomes `spell_id`, in the game and in the first-person record.
  void ReadySelectedSpell(std::uint8_t spell_id, bool play_ready_frame);
  // A prepared terrain or door spell is cancelled and the hand gives way to the equipped weapon, ready.
  void PutAwaySpell();
  // Readies the selected known spell (the first known when the selection is no longer known) and casts it;
  // "You know no spells." without one; nothing for an offensive spell while wet. Its words are the one place
  // that names the selected spell, so nothing else resolves that name.
  void CastSelectedSpell();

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

  void Tell(std::string_view text) const;

  SimulationGate& gate_;
  const Session& session_;
  Spellcasting& spells_;
  Interactions& interactions_;
  Services& services_;
  Conversation& conversation_;
  std::function<const BoundMap*()> map_;
  std::function<PlayerCombat*()> combat_;
  World world_;
  VuldoModernAttackSelectionRuntimeV01 selection_;
  std::string selection_weapon_id_;
};

}  // namespace vuldo

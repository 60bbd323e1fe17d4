/*
 * Carries out the player's attacks, interactions, inspections and spell verbs against the running
 * session. An attack opens a transaction on the edge tracker that `gate_` owns, asks the current
 * map's combat for the swing, and is closed later by `ObserveAttackEdge`, or at once when combat
 * refuses. The spell verbs write the game's first-person record and start a new boundary on that
 * same edge, so spells and swings share its state. Interaction goes through the aim object and
 * then opens the panel for whatever became active. Text for the player goes through `Tell`, and
 * several verbs also set the session's status line.
 */
#include "shell/frame/player_actions.h"

#include <fmt/format.h>

#include "base/containers/enum_names.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "gameplay/body/aim.h"
#include "gameplay/combat/player_combat.h"
#include "gameplay/controller/bound_map.h"
#include "gameplay/controller/session.h"
#include "gameplay/interactions/interactions.h"
#include "gameplay/magic/spellcasting.h"
#include "gameplay/people/conversation.h"
#include "gameplay/trade/services.h"
#include "maps/model/package.h"
#include "newgame/game_state.h"
#include "rules/play/first_person.h"
#include "rules/rpg/spellmaker/custom_spells.h"
#include "shell/frame/simulation_gate.h"
#include "shell/game_session.h"
#include "shell/hud/message_log.h"
#include "shell/panels/panel_host.h"

namespace vuldo {

// `runtime` is taken by value, but its reference members bind these fields to the objects behind
// it, not to the parameter. Only the two callables are moved out of it.
PlayerActions::PlayerActions(SimulationGate& gate, Runtime runtime, World world)
    : gate_(gate),
      session_(runtime.Record),
      spells_(runtime.Spells),
      interactions_(runtime.Uses),
      services_(runtime.Venues),
      conversation_(runtime.Talk),
      map_(std::move(runtime.Map)),
      combat_(std::move(runtime.Combat)),
      world_(std::move(world)) {}

// With an empty `World` the attack methods still work, while interaction, inspection, steal mode
// and the spell verbs return early on a null session or aim.
PlayerActions::PlayerActions(SimulationGate& gate, Runtime runtime)
    : PlayerActions(gate, std::move(runtime), World{}) {}

// Empty without a session state, so callers can pass the result on without checking first.
std::string PlayerActions::EquippedWeaponId() const {
  return session_.HasState() ? session_.RequireState().Player.EquippedWeaponId : std::string();
}

bool PlayerActions::BeginAttack(VuldoAttackFamilyV02 family) {
  // Asked for on each call because the combat changes with the map. A null combat counts as a
  // refusal, just like a false from combat itself.
  PlayerCombat* combat = combat_();
  return combat != nullptr && combat->BeginAttack(family);
}

void PlayerActions::BeginExplicitPlayerAttack(VuldoAttackFamilyV02 family, std::int64_t frame) {
  VuldoAttackInputEdgeV03& edge = gate_.AttackEdge();
  // A direction key reports no hold of its own, so the edge starts from an unheld boundary and is
  // then given a press and a release with the same frame number.
  edge.EnterBoundary(false);
  const VuldoPlayerAttackTransactionV03* begun = edge.TryBegin(true, true, frame, EquippedWeaponId());
  edge.Observe(false, frame);
  // `begun` is tested first, so combat is never asked for a swing the edge did not open. Either
  // refusal ends the transaction as cancelled.
  if (begun == nullptr || !BeginAttack(family)) edge.Complete(true);
}

void PlayerActions::TryBeginPlayerAttack(float horizontal, float vertical, const AttackKeys& keys,
                                         std::int64_t frame) {
  VuldoAttackInputEdgeV03& edge = gate_.AttackEdge();
  const std::string weapon = EquippedWeaponId();
  // Without a new transaction the remembered selection stays untouched, so holding the button does
  // not advance it.
  if (edge.TryBegin(keys.CenterPressed, keys.CenterHeld, frame, weapon) == nullptr) return;
  // The selection's memory belongs to one weapon. The id is compared only when a press is
  // accepted, so switching away and back between two swings keeps the memory.
  if (weapon != selection_weapon_id_) {
    selection_.Reset();
    selection_weapon_id_ = weapon;
  }
  // `Select` runs before combat is asked, so even a swing that combat refuses has passed through
  // the selection.
  if (!BeginAttack(selection_.Select(horizontal, vertical))) edge.Complete(true);
}

void PlayerActions::TryBeginHybridAttack(float horizontal, float vertical, const AttackKeys& keys,
                                         std::int64_t frame) {
  using Family = VuldoAttackFamilyV02;
  // The first key in this order wins: with `HighToLow` and `LeftToRight` both set, the swing is
  // `HorizontalLeft`. The four key swings bypass `selection_`.
  if (keys.LeftToRight) {
    BeginExplicitPlayerAttack(Family::HorizontalLeft, frame);
  } else if (keys.RightToLeft) {
    BeginExplicitPlayerAttack(Family::HorizontalRight, frame);
  } else if (keys.HighToLow) {
    BeginExplicitPlayerAttack(Family::VerticalChop, frame);
  } else if (keys.LowToHigh) {
    BeginExplicitPlayerAttack(Family::DiagonalDownRight, frame);
  } else {
    TryBeginPlayerAttack(horizontal, vertical, keys, frame);
  }
}

void PlayerActions::ObserveAttackEdge(bool center_held, std::int64_t frame) {
  VuldoAttackInputEdgeV03& edge = gate_.AttackEdge();
  // Observed before `Active` is read, so a release in this frame already counts below.
  edge.Observe(center_held, frame);
  const auto& active = edge.Active();
  if (!active || active->ReleaseTick <= 0 || active->Completed || active->Cancelled) return;
  if (!session_.HasState()) return;
  const VuldoWeaponState state = session_.RequireState().Player.WeaponState;
  // The transaction outlives the button: released while the weapon is `Attacking` or in `Recovery`
  // it stays open, and the first later call that finds another state completes it as not
  // cancelled.
  if (state != VuldoWeaponState::Attacking && state != VuldoWeaponState::Recovery) edge.Complete(false);
}

void PlayerActions::ResetForSession() {
  // Both are cleared together. A first swing with an empty weapon id equals the cleared id and
  // skips the reset in `TryBeginPlayerAttack`, so the selection must be fresh already.
  selection_.Reset();
  selection_weapon_id_.clear();
}

}  // namespace vuldo

namespace vuldo {

void PlayerActions::Tell(std::string_view text) const {
  if (world_.Messages != nullptr) world_.Messages->AddMessage(text);
}

bool PlayerActions::TryProductInteraction(std::optional<engine::Vec2> screen, bool pointer_free) {
  VuldoPlayerAimV01* aim = world_.Aim ? world_.Aim() : nullptr;
  if (aim == nullptr || world_.Session == nullptr || world_.Session->game == nullptr) return false;
  const VuldoNewGameStateV01& game = *world_.Session->game;
  // A terrain spell waiting for its surface is aimed here instead.
  if (spells_.PendingTerrainMagic()) {
    std::string message;
    std::optional<engine::Vec2> at = screen;
    if (!at && pointer_free) at = world_.MousePosition ? world_.MousePosition() : engine::Vec2{0.0f};
    spells_.TryApplyPendingTerrainMagic(at, message);
    if (!IsBlank(message)) Tell(message);
    // False even when the spell was applied, since no target was interacted with. The open
    // container, service and conversation are left alone on this path.
    return false;
  }
  // Must come before `TryInteract`: the panel below is chosen by what is active afterwards,
  // container first. A container left open would win over a service that was just opened.
  interactions_.CloseActiveContainer();
  services_.CloseActiveService();
  conversation_.CloseCitizenDialogue();
  const std::int64_t transaction = aim->InteractionTransactionCount();
  const bool steal = game.Universal.Engines.InteractionMode.Mode == VuldoInteractionModeV01::Steal;
  if (aim->TryInteract(steal, screen)) {
    if (world_.Panels != nullptr) {
      if (interactions_.ActiveContainer() != nullptr)
        world_.Panels->TogglePanel(PanelId::Container);
      else if (services_.ActiveService() != nullptr)
        world_.Panels->TogglePanel(PanelId::Service);
      else if (conversation_.IsOpen())
        world_.Panels->TogglePanel(PanelId::Dialogue);
    }
    if (aim->LastInteractionTargetKind() == "BOAT") Tell(BoatExitHint);
    return true;
  }
  const BoundMap* map = map_();
  // A false from `TryInteract` is not enough for the notice. The count must also be unchanged, so
  // an attempt that was counted but failed is not reported as nothing in reach.
  if (aim->InteractionTransactionCount() == transaction && map != nullptr && map->Package != nullptr &&
      map->Package->Identity.MapFamily.starts_with("WILDERNESS")) {
    world_.Session->Status = "NO INTERACTION TARGET IN REACH";
    Tell(NothingInReach);
  }
  return false;
}

void PlayerActions::TryProductInspection(std::optional<engine::Vec2> screen) {
  VuldoPlayerAimV01* aim = world_.Aim ? world_.Aim() : nullptr;
  if (aim == nullptr || !aim->TryInspect(screen)) return;
  if (world_.Session != nullptr) world_.Session->Status = aim->LastInspectionMessage();
  Tell(aim->LastInspectionMessage());
}

void PlayerActions::ToggleStealMode() {
  if (world_.Session == nullptr || world_.Session->game == nullptr) return;
  // The toggled mode is stored in the game, where `TryProductInteraction` reads it at the next
  // interaction.
  const bool steal = world_.Session->game->Universal.Engines.InteractionMode.ToggleSteal();
  world_.Session->Status = steal ? "STEAL MODE ACTIVE" : "STEAL MODE INACTIVE";
}

void PlayerActions::ToggleReadyOrDismissSpell() {
  if (world_.Session == nullptr || world_.Session->game == nullptr) return;
  VuldoFirstPersonSessionStateV01& hands = world_.Session->game->Universal.FirstPerson;
  // Both sources are needed: `ReadySelectedSpell` without the ready frame marks only the hand
  // record and does not start the spell presentation.
  const bool spell_in_hand = spells_.SpellPresentationActive() ||
                             hands.Action == VuldoFirstPersonActionV01::SpellReady ||
                             hands.Action == VuldoFirstPersonActionV01::SpellCast;
  if (!spell_in_hand) {
    if (PlayerCombat* combat = combat_()) combat->ToggleReady();
    return;
  }
  // The spell goes away and the weapon comes up.
  PutAwaySpell();
  // The button's current hold is handed to the new boundary, so a press that began with the spell
  // in hand is not taken for a fresh swing. Without the callback it counts as not held.
  gate_.AttackEdge().EnterBoundary(world_.AttackInputHeld && world_.AttackInputHeld());
}

void PlayerActions::PutAwaySpell() {
  if (world_.Session == nullptr || world_.Session->game == nullptr) return;
  VuldoFirstPersonSessionStateV01& hands = world_.Session->game->Universal.FirstPerson;
  spells_.CancelPendingWorldSpell();
  spells_.ExitSpellPresentationAndReadyWeapon();
  // Written after the spell runtime has left its presentation, so these values stand. The selected
  // spell id is kept, and a later cast uses the same spell.
  hands.Family = VuldoFirstPersonEquipmentResolverV01::Resolve(EquippedWeaponId());
  hands.Action = VuldoFirstPersonActionV01::Ready;
}

void PlayerActions::ReadySelectedSpell(std::uint8_t spell_id, bool play_ready_frame) {
  if (world_.Session == nullptr || world_.Session->game == nullptr) return;
  VuldoNewGameStateV01& game = *world_.Session->game;
  // The selection is kept twice: `CastSelectedSpell` reads the game's id, while the first-person
  // record carries its own copy. Change both together.
  game.SelectedSpellId = spell_id;
  VuldoFirstPersonSessionStateV01& hands = game.Universal.FirstPerson;
  hands.SelectedSpellId = spell_id;
  hands.Family = VuldoFirstPersonFamilyV01::Spell;
  hands.Action = VuldoFirstPersonActionV01::SpellReady;
  gate_.AttackEdge().EnterBoundary(world_.AttackInputHeld && world_.AttackInputHeld());
  // Readied from the spellbook or the quick menu, the weapon is put away for the hand; a cast shows its own.
  if (play_ready_frame && session_.HasState()) spells_.EnterSpellReadyPresentation();
}

void PlayerActions::CastSelectedSpell() {
  if (world_.Session == nullptr) return;
  VuldoNewGameStateV01* game = world_.Session->game.get();
  const VuldoGlobalRpgRegistryV01* registry = world_.Registry ? world_.Registry() : nullptr;
  const std::vector<VuldoSpellDefinitionV01> known =
      game != nullptr && registry != nullptr ? VuldoSpellmakerRuntimeV01::KnownSpells(*registry, game->Rpg)
                                             : std::vector<VuldoSpellDefinitionV01>{};
  // A missing game or registry also gives an empty list and the same message, which is why `game`
  // needs no null check below.
  if (known.empty()) {
    Tell(NoKnownSpells);
    return;
  }
  // With known ids 4, 9 and 12, a selection of 9 casts 9, while a selection of 7 falls back to 4.
  // The pointer refers into `known`, which must outlive its use.
  const VuldoSpellDefinitionV01* spell = &known.front();
  if (game->SelectedSpellId)
    for (const VuldoSpellDefinitionV01& candidate : known)
      if (candidate.OriginalId == *game->SelectedSpellId) spell = &candidate;
  const bool offensive =
      spell->Target != VuldoSpellTargetV01::Caster && spell->Target != VuldoSpellTargetV01::DestroySentinel;
  // Returns before readying, so the selection and the hand stay as they were.
  if (offensive && game->Dungeon.Player.Wet) return;
  const auto id = static_cast<std::uint8_t>(spell->OriginalId);
  ReadySelectedSpell(id, false);
  VuldoFirstPersonSessionStateV01& hands = game->Universal.FirstPerson;
  // Replaces the `SpellReady` just set, before the cast runs. A cast that is not accepted goes
  // back to `SpellReady`, so the spell stays in hand.
  hands.Action = VuldoFirstPersonActionV01::SpellCast;
  // Taken before the cast to measure healing: 40 before and 52 after gives a gain of 12. A loss or
  // no change falls through to the plain outcome wording.
  const std::int32_t health_before = game->Rpg.Health;
  const VuldoProductSpellCastOutcomeV02 outcome = spells_.CastProductSpell(spell->OriginalId);
  if (!outcome.Accepted()) hands.Action = VuldoFirstPersonActionV01::SpellReady;
  // The cast changed the character's vitals; the runtime's player follows.
  game->Dungeon.Player.Health = game->Rpg.Health;
  game->Dungeon.Player.Magicka = game->Rpg.Magicka;
  const std::string feedback =
      outcome.PlayerText.empty()
          ? SpellCastPlayerFeedback(spell->OriginalName, outcome.Resolution, game->Rpg.Health - health_before)
          : fmt::format("{}: {}", spell->OriginalName, outcome.PlayerText);
  // A missile's words wait for where it lands: one that misses must not read as applied.
  if (!outcome.InFlight()) Tell(feedback);
  // Set for missiles in flight too, unlike the message. Only a lack of magicka repeats the
  // player's sentence; other results show the resolution's enum name.
  world_.Session->Status =
      outcome.Resolution == VuldoEffectResolutionV01::RejectedNoMagicka
          ? feedback
          : fmt::format("SPELL {} — {}", ToUpper(spell->OriginalName), EnumName(outcome.Resolution));
}

std::string SpellCastPlayerFeedback(std::string_view spell_name, VuldoEffectResolutionV01 resolution,
                                    std::int32_t health_gained) {
  using Resolution = VuldoEffectResolutionV01;
  if (resolution == Resolution::RejectedNoMagicka) return "Not enough spell points...";
  // A healing spell says how much it gave back.
  if (resolution == Resolution::Applied && health_gained > 0)
    return fmt::format("{} restores {} health.", spell_name, health_gained);
  // The player reads what happened in words, not the resolution's name.
  std::string_view outcome = "Failed";
  // A resolution without a case keeps "Failed", so a newly added one reads "Vigor: Failed." until
  // it gets its own words.
  switch (resolution) {
    case Resolution::Applied:
      outcome = "Applied";
      break;
    case Resolution::RejectedSilenced:
      outcome = "Silenced";
      break;
    case Resolution::RejectedInvalidTarget:
      outcome = "No target";
      break;
    case Resolution::RejectedImmune:
      outcome = "Immune";
      break;
    case Resolution::Resisted:
      outcome = "Resisted";
      break;
    case Resolution::Reflected:
      outcome = "Reflected";
      break;
    case Resolution::Absorbed:
      outcome = "Absorbed";
      break;
    default:
      break;
  }
  return fmt::format("{}: {}.", spell_name, outcome);
}

std::string SpellLandingPlayerFeedback(std::string_view spell_name, VuldoEffectResolutionV01 resolution,
                                       std::string_view creature, bool area) {
  using Resolution = VuldoEffectResolutionV01;
  // Area results are settled before `creature` is looked at, so its name never appears in them.
  if (area) {
    if (resolution == Resolution::Applied) return fmt::format("{} bursts over its targets.", spell_name);
    if (resolution == Resolution::RejectedInvalidTarget)
      return fmt::format("{} bursts over no one.", spell_name);
    return SpellCastPlayerFeedback(spell_name, resolution);
  }
  // The name is needed in two forms: "the goblin" inside a sentence and "The goblin" at its start.
  // A blank name gives "your foe" and "Your foe".
  const std::string object = IsBlank(creature) ? std::string("your foe") : std::string(creature);
  const std::string subject = UpperFirst(object);
  switch (resolution) {
    case Resolution::Applied:
      return fmt::format("{} strikes {}.", spell_name, object);
    case Resolution::RejectedInvalidTarget:
      return fmt::format("{} hits no one.", spell_name);
    case Resolution::Resisted:
      return fmt::format("{} resists {}.", subject, spell_name);
    case Resolution::RejectedImmune:
      return fmt::format("{} is immune to {}.", subject, spell_name);
    case Resolution::Reflected:
      return fmt::format("{} turns {} back.", subject, spell_name);
    case Resolution::Absorbed:
      return fmt::format("{} absorbs {}.", subject, spell_name);
    default:
      // No health gain is passed, so the healing sentence cannot come from a landing.
      return SpellCastPlayerFeedback(spell_name, resolution);
  }
}

}  // namespace vuldo

// The street of the bound map: its wandering citizens and the town guard that a crime calls.
//
// Cities and towns have citizens by day, villages at any hour, wilderness windows always; the street is made
// when a map is bound and again when the world clock crosses into another time band, and is never saved: it
// is drawn again from the map's one generator every time. Citizens stand only where the player can walk to
// them, walk on a fixed step of 1/14 s, turn at walls inside their cell's turn window, stand for the player
// who comes near but step out of the way of one who walks on against them, and are replaced once they
// wander out of range of the player, never before the player's eyes.
//
// The street answers the guard alarm: an armed queue counts down 15 citizen steps, then clears the street and
// places up to three hostile guards around the crime, on free cells from which they can walk to the player,
// never on the player's own nor in a tree, a solid fixture or a keeper that stands in an open cell; once none
// of them is alive and present, the street comes back around the player. Placement can run out in
// ordinary play (a tight map, a player far off the map, a crime behind a wall): that is logged and the
// street stays empty rather than failing the frame. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/containers/ordered_set.h"
#include "gameplay/actors/navigation.h"
#include "gameplay/controller/bound_map.h"
#include "gameplay/controller/map_state_store.h"
#include "gameplay/controller/player_view.h"
#include "gameplay/controller/session.h"
#include "gameplay/people/guard_alarm.h"
#include "population/citizens/citizen_authority.h"
#include "population/citizens/citizen_records.h"
#include "population/citizens/guard_records.h"

namespace vuldo {

struct VuldoWorldClockProjectionV02;
class VuldoPopulationActorRuntime;

class Street : public GuardAlarm {
 public:
  static constexpr float CitizenSimulationTickSeconds = 1.0f / 14.0f;
  static constexpr std::string_view GuardResponseAudioEvent = "CITIZEN_GUARD_RESPONSE";
  static constexpr std::string_view PlacementUnavailableStatus =
      "CITIZEN GUARD RESPONSE — SOURCE PLACEMENT UNAVAILABLE";
  static constexpr std::string_view StreetRestoredStatus =
      "CITIZEN GUARD RESPONSE COMPLETE — STREET POPULATION RESTORED";

  struct Hooks {
    // Rebuilds the roster and binds new actors to the game, after actors were made or removed.
    std::function<void()> RefreshActors;
    // Living encounter creatures of the bound map.
    std::function<std::int32_t()> LiveDynamicEncounterActorCount;
    // The map family whose guards answer a noticed theft: the parent settlement's inside one of its
    // buildings; empty takes the bound package's own.
    std::function<std::string()> TheftGuardFamily;
    // After the player's gold changed.
    std::function<void()> SynchronizeProductProjection;
    // Ends a talk with a citizen, whose street the guards clear.
    std::function<void()> CloseCitizenDialogue;
  };

  Street(Session& session, BoundMap& map, Navigation& navigation, const PlayerView& view,
         const MapStateStore& store, Hooks hooks);

  // Generates the street of the active level around `player`; a wilderness hand-off keeps the citizens of
  // the window the player came from where they fit.
  void MaterializeTransientCitizens(VuldoPoint2 player, const std::vector<VuldoCitizenStateV01>* handoff);
  // The citizen steps of a frame, the guard response among them.
  void AdvanceCitizenRuntime(double elapsed_seconds);
  // One replacement pass of `citizens` (the street's, as `Citizens` lists them) out of range of `player`,
  // drawing from `rng`; true when it replaced any.
  bool RematerializeOutOfRangeCitizens(const std::vector<VuldoCitizenRuntimeV01*>& citizens,
                                       VuldoPoint2 player, VuldoCitizenRngV01& rng);
  // The clock and weather of the world; a new time band makes the street anew, and snow that begins or
  // ends within a band dresses the citizens again. Argument out of range for a negative minute.
  void ApplyWorldClockProjection(const VuldoWorldClockProjectionV02& projection);
  // Each citizen's living sprite family for its sex, the map's climate and the weather now: snow dresses
  // women for the cold. Nothing without a population and its catalog.
  void RebindCitizenPresentationFamilies();
  // A resumed world on a built map starts a fresh citizen step.
  void SetSimulationFrozen(bool frozen);
  // The citizens as they would stand in the window that the player steps into, under its ids; none unless
  // it is an orthogonal neighbour of this window.
  std::vector<VuldoCitizenStateV01> CaptureWildernessCitizenHandoff(
      std::string_view destination_map_id, std::int32_t destination_level_index) const;
  // The gold of a killed citizen's corpse goes to the player; below 1 nothing. "ITEM_CATALOG_REQUIRED"
  // without a catalog, "CITIZEN_CORPSE_GOLD_TRANSACTION_FAILED:" and the code when the gold is refused.
  void CommitCitizenCorpseGold(std::string_view citizen_id, std::int32_t amount);

  // The coordinate along the heading lies 50 to 78 units into its cell.
  static bool CitizenCollisionTurnWindow(const VuldoCitizenStateV01& citizen);
  // The point one cell ahead of the centre of the citizen's cell along its heading, the other axis the
  // preview's. Argument out of range ("angle") for a heading that is not cardinal.
  static VuldoPoint2 CitizenForwardCollisionProbe(const VuldoCitizenStateV01& citizen,
                                                  const VuldoCitizenMovementDecisionV01& preview);
  // The point's cell refuses citizens, or the step into it from the citizen's cell cannot be made.
  bool CitizenDestinationBlocked(const VuldoCitizenStateV01& citizen, VuldoPoint2 point);

  // The guard alarm.
  std::int32_t SourceActiveGuardResponseActorCount() const override;
  void ArmGuardResponse(GuardResponseCallbackKindV01 kind, std::int32_t origin_cell_x,
                        std::int32_t origin_cell_y) override;
  bool GuardResponseQueued() const override { return guard_queue_.CallbackArmed; }
  void DropGuardResponse() override;
  // Whether guards answer a theft noticed here: those of the settlement the player stands in, or of the one
  // whose building it is. In a dungeon or the wilderness nobody does, and no one saw it.
  bool GuardsAnswerTheft() const;
  // One guard step: counts the queue down, and at its end clears the street and places the guards.
  void AdvanceGuardResponse(VuldoCitizenRngV01& rng);
  // Brings the street back once the batch's guards are all gone.
  void RestoreStreetPopulationAfterGuardBatchIfComplete(VuldoPoint2 player, VuldoCitizenRngV01& rng);
  // Removes encounter creatures, guards and citizens, and hands the street to the guard response.
  // "GUARD_RESPONSE_COMPLETE_MAP_BINDING_REQUIRED" without a population or persistent state.
  void ClearSourceStreetAndActorSlotsForGuardBatch();
  bool IsTransientGuard(const VuldoPopulationActorRuntime& actor) const;
  bool IsTransientGuardContainer(std::string_view container_id) const;

  // The live citizens, ordered by stable id.
  std::vector<VuldoCitizenRuntimeV01*> Citizens() const;
  std::int32_t CitizenCount() const { return static_cast<std::int32_t>(Citizens().size()); }
  VuldoCitizenTimeBandV01 TimeBand() const { return time_band_; }
  const VuldoGuardQueueStateV01& GuardQueue() const { return guard_queue_; }
  bool GuardResponseOwnsStreetPopulation() const { return owns_street_; }
  // What the armed batch will sound when its guards arrive: the response to a killing, or nothing.
  std::string_view PendingGuardResponseAudioEventId() const {
    return callback_kind_ == GuardResponseCallbackKindV01::LethalCitizenViolence ? GuardResponseAudioEvent
                                                                                 : std::string_view();
  }
  const OrderedSet<std::string>& TransientGuardIds() const { return guard_ids_; }
  // The guards of the batch that are alive and present.
  std::int32_t ActiveTransientGuardCount() const;
  float Accumulator() const { return accumulator_; }

 private:
  VuldoCitizenPoolRequestV01 PoolRequest(VuldoCitizenGenerationModeV01 mode, VuldoPoint2 player);
  // The map family whose guards answer the armed call: for a noticed theft the settlement's of the building
  // the player is in, else the bound map's own. Empty without a bound package.
  std::string GuardFamily(GuardResponseCallbackKindV01 kind) const;
  // Whether a citizen standing at the point (in units) would show in the camera's view, however small: any
  // corner of a box round its sprite lies within the viewport. Walls and hills are not asked.
  bool InPlayerSight(std::int32_t x, std::int32_t y) const;
  // How long a citizen has stood pressed by the player walking on, and the steps it may still take out of the
  // way of a player who met it along X or along Y; and how long it has waited behind another citizen.
  struct Yield {
    std::int32_t Held = 0;
    std::int32_t Steps = 0;
    bool MetAlongX = false;
    std::int32_t Queued = 0;
  };

  // One step of `citizen`, one of the `street` that steps now.
  void MoveCitizen(VuldoCitizenRuntimeV01& citizen, const std::vector<VuldoCitizenRuntimeV01*>& street,
                   VuldoPoint2 player, VuldoCitizenControlV01 control, VuldoCitizenRngV01& rng);
  // After `citizen` (at `state`) has made its `decision`: one stepping aside stops once out of the player's
  // way; one standing counts the steps that the player walking on has pressed it, and begins to give way
  // once pressed long enough.
  void UpdateYield(Yield& yield, const VuldoCitizenStateV01& state, const VuldoCitizenRuntimeV01& citizen,
                   const std::vector<VuldoCitizenRuntimeV01*>& street, VuldoPoint2 player,
                   const VuldoCitizenMovementDecisionV01& decision);
  // The heading out of the way of the player that `citizen` (the state of `self`) stands against: across the
  // line the player came along, onto a cell that is free and that no other citizen of the street holds,
  // backing first along its own line to where it may turn. Hemmed in on both sides, one on the player's line
  // backs along it away from the player; none when that way is shut too.
  std::optional<std::uint16_t> AsideHeading(const VuldoCitizenStateV01& citizen,
                                            const VuldoCitizenRuntimeV01& self,
                                            const std::vector<VuldoCitizenRuntimeV01*>& street,
                                            VuldoPoint2 player, bool met_along_x);
  // Whether the cell next to the one of `citizen` (the state of `self`) along `heading` lets it in and no
  // other citizen of the street holds it.
  bool CellAheadOpen(const VuldoCitizenStateV01& citizen, const VuldoCitizenRuntimeV01& self,
                     const std::vector<VuldoCitizenRuntimeV01*>& street, std::uint16_t heading);
  // A hemmed-in `citizen` (the state of `self`) hands its yield to the citizens of the street standing in the
  // cells it could step into: the one behind it on the player's line and those to either side.
  void PassYieldOn(const VuldoCitizenStateV01& citizen, const VuldoCitizenRuntimeV01& self,
                   const std::vector<VuldoCitizenRuntimeV01*>& street, VuldoPoint2 player, bool met_along_x);
  void EmitGuardResponseAudioEvent();
  void PlaceGuardBatch(std::string_view family, VuldoCitizenRngV01& rng);
  void WriteGenerator(const VuldoCitizenRngV01& rng);

  Session& session_;
  BoundMap& map_;
  Navigation& navigation_;
  const PlayerView& view_;
  const MapStateStore& store_;
  Hooks hooks_;

  VuldoCitizenTimeBandV01 time_band_ = VuldoCitizenTimeBandV01::NotApplicable;
  float accumulator_ = 0;
  std::vector<VuldoCitizenStateV01> scratch_;
  VuldoGuardQueueStateV01 guard_queue_;
  GuardResponseCallbackKindV01 callback_kind_ = GuardResponseCallbackKindV01::None;
  std::int32_t origin_cell_x_ = 0;
  std::int32_t origin_cell_y_ = 0;
  bool owns_street_ = false;
  OrderedSet<std::string> guard_ids_;
  // By pool ordinal.
  std::array<Yield, VuldoCitizenAuthorityV01::CitizenPoolCapacity> yields_{};
  // The player's point at the last citizen step that saw it move, and that move.
  VuldoPoint2 last_player_{};
  VuldoPoint2 travel_{};
};

}  // namespace vuldo

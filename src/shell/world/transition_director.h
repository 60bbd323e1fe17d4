// The map transitions of the running game: doors into buildings and out of them, stairs between levels, a
// story dungeon's exit to the world map, the starting dungeon's one gate to the home town, the main quest's
// return from the final palace and the development review loads.
//
// The director is the map loader's transition sink. When the player touches a transition, it decides
// whether the activation is taken (the player's own collider, the current map and level, no panel, the
// building's opening hours and locks), locks input and runs the transition as a routine over two frames:
// the first shows "Preparing game", the second loads and commits the destination through the map router and
// gives gameplay back; a building of a settlement walked into is named in the messages as the town's map
// names it. A door whose other side is ready (a building of a settlement walked into, or the street built
// while the player was inside) shows the view as it stands in the first frame instead of the caption. A
// failure is told to the player ("That passage cannot be entered."), the transition is armed again and the
// old map stays (the loader rolls its own phases back). The closing step runs as a scope guard, also when the
// routine is stopped. The routine ends with the director, and its closing step then hands nothing back.
//
// Every handler copies what it reads of the transition before the load, which destroys it. A session change
// between the two frames ends the routine without touching the new session. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/routine.h"
#include "engine/scene/routine_keeper.h"
#include "maps/state/destinations.h"
#include "scene/builder/transition_runtime.h"
#include "scene/loader/load_result.h"
#include "shell/world/atlas_review.h"

namespace vuldo {

namespace engine {
class Component;
}
class DevRoomOperatorController;
class GameSession;
class Lockpicks;
class PlayerPlacing;
class StreetAhead;
class IQuestEvents;
class IShellAudio;
class IWorldFlowHost;
class MapRouter;
struct MapLoadOrder;
class VuldoProductionMapLoaderV01;
class VuldoSettlementExactSourceIndexV01;
class VuldoWorldLocationRegistryV02;
struct VuldoNewGameStateV01;

class TransitionDirector final : public IVuldoMapTransitionActivationSinkV01, public IAtlasReview {
 public:
  static constexpr std::string_view PassageRefused = "That passage cannot be entered.";
  static constexpr std::string_view EndingReturnFailedMessage =
      "Returning to Castrel City could not be completed. Please reload your save.";
  static constexpr std::string_view EndingReturnMarker = "VULDO-MAIN-QUEST-ENDING-RETURN-V01";

  // The line that names a building on walking into it: its name as its door bears it, as a sentence.
  static std::string BuildingEnteredMessage(std::string_view building_name);

  // What the director reaches; every member outlives it.
  struct Services {
    GameSession* Session = nullptr;
    VuldoProductionMapLoaderV01* Loader = nullptr;
    MapRouter* Router = nullptr;
    // The running game's player; no passage is taken without one.
    PlayerPlacing* Player = nullptr;
    // The lock of a refused building is rolled for the character the runtime holds.
    Lockpicks* Locks = nullptr;
    // The bound map's id, which a traced shift gate checks after its commit.
    std::function<std::string()> BoundMapId;
    // The settlement index of the copy, unset or null without one: an interior's settlement.
    std::function<std::shared_ptr<const VuldoSettlementExactSourceIndexV01>()> Settlements;
    DevRoomOperatorController* Rig = nullptr;
    IWorldFlowHost* Host = nullptr;
    // Never null: a shell without quests or sound lends do-nothing ones.
    IQuestEvents* Quests = nullptr;
    IShellAudio* Audio = nullptr;
    // The world's locations, for the starting dungeon's gate.
    const VuldoWorldLocationRegistryV02* Locations = nullptr;
    // The classic notice of a palace closed for the night.
    std::function<std::string()> PalaceClosedNotice;
    // The component that runs the routines.
    engine::Component* RoutineOwner = nullptr;
    // The development build: the atlas review and the arrival are allowed.
    bool Development = false;
    // Opens the story intro of a main-quest location when it has one, for the development arrival.
    std::function<void(std::string_view location_id)> TryBeginStoryLocationIntro;
    // The name that the town's map gives the building the player stands in, once the citizens' context is
    // bound to it; none outside a settlement's building or for one that bears no name.
    std::function<std::optional<std::string>()> BuildingName;
    // The name that the town's map gives the building of an interior map id; none where it has no name.
    std::function<std::optional<std::string>(std::string_view building_id)> BuildingNameOf;
    // Builds the street out of sight while the player is in one of its buildings; may be null.
    StreetAhead* Street = nullptr;
  };

  explicit TransitionDirector(Services services);

  // --- The sink ---
  bool IsMapTransitionEntrant(const engine::Collider& collider) override;
  bool TryActivateMapTransition(VuldoMapTransitionRuntimeV01& transition,
                                const engine::Collider& collider) override;

  // --- Shared operations of the world flow ---
  // "CLOSED", "LOCKED", "KEY REQUIRED", "ENTRY RESTRICTED" and the two refusals of an access outcome;
  // "BUILDING_ACCESS_MESSAGE_OUTCOME_INVALID:" and the outcome for any other.
  static std::string ProjectBuildingAccessMessage(const VuldoBuildingAccessDecisionV01& decision);
  // What the player is told at the door of a building closed by its hours: the building's name when it is
  // known ("The Mages Guild is closed." where its name is its family's word), and its opening hours in the
  // clock's words ("6:00 in the morning"); "Closed." for a binding without hours. A store's closed day of the
  // year says it is closed today.
  static std::string ClosedBuildingMessage(const VuldoBuildingAccessBindingV01& binding,
                                           const VuldoBuildingAccessDecisionV01& decision,
                                           std::optional<std::string_view> building_name);
  // "{level}:cell:{x:02}:{y:02}"; "INTERIOR_TRANSITION_CELL_INVALID" for a blank level or a negative cell.
  static std::string TransitionCellId(std::string_view level_id, std::int32_t x, std::int32_t y);
  // The same from the last two fields of a transition id of that level ("{level}:transition:..."):
  // "INTERIOR_TRANSITION_ID_INVALID" for an id of another level or without two fields after the kind,
  // "INTERIOR_TRANSITION_COORDINATES_INVALID" when those fields are not cell numbers.
  static std::string TransitionCellId(std::string_view level_id, std::string_view transition_id);
  // The same from a position in classic units; "INTERIOR_RETURN_SOURCE_POSITION_INVALID" for a blank level
  // or a negative coordinate.
  static std::string SourceCellId(std::string_view level_id, VuldoMapPositionV01 position);
  // The heading in 512 steps of a yaw in degrees, rounded half to even and masked.
  static std::int32_t HeadingOfYaw(float yaw_degrees);
  // Whether the transition is one of the capital's doors into the final palace for this campaign.
  bool IsFinalCastrelPalaceEntrance(const VuldoMapTransitionRuntimeV01& transition) const;

  // --- The main quest's ending ---
  bool MainQuestEndingReturnRequired() const;
  // Polled each frame of play by the quest presentations; true when the frame belongs to the return.
  bool TryBeginMainQuestEndingReturn();

  // --- IAtlasReview ---
  void SetAtlasReviewInterfaceOpen(bool open) override;
  bool AtlasReviewInterfaceOpen() const override { return atlas_review_open_; }
  bool TryLoadAtlasReviewMap(std::string_view map_id, std::optional<std::string_view> level_id,
                             std::optional<std::string_view> arrival_id,
                             std::optional<VuldoMapPositionV01> explicit_point, std::string& result) override;
  bool TryArriveAtMap(std::string_view map_id, std::string& result) override;

  // A new or loaded game: no return failure remembered, the review closed.
  void ResetForSession();
  // The session ends: a door's or the ending's routine still waiting is stopped and hands nothing back.
  void StopRoutines() { routines_.StopAll(); }
  bool RoutineRunning() const { return routines_.Running(); }

  // The handlers, each run inside the routine's second step; each throws an invalid-operation error and
  // leaves the old map on failure.
  void ActivateInteriorEnter(VuldoMapTransitionRuntimeV01& transition, bool lockpick_authorized);
  void ActivateFinalCastrelPalaceEnter(VuldoMapTransitionRuntimeV01& transition);
  void ActivateInteriorExit(VuldoMapTransitionRuntimeV01& transition);
  void FaceAwayFromLoadedInteriorExit();
  void ActivateLevelTransition(VuldoMapTransitionRuntimeV01& transition);
  void ActivateFixedStoryDungeonExit(VuldoMapTransitionRuntimeV01& transition);
  void ActivateStartingDungeonShiftGate(std::string_view transition_id);

 private:
  engine::Routine ActivateMapTransition(engine::Handle<VuldoMapTransitionRuntimeV01> transition,
                                        std::int64_t expected_session, std::int64_t expected_character,
                                        bool lockpick_authorized);
  engine::Routine ReturnFromMainQuestEnding(std::uint64_t expected_game);
  void RunEndingReturn();
  // The development loads' shared part: the current map captured, the map loaded and checked, the world's
  // current location set (for an `arrival`, also to an interior's settlement) and the player's state
  // brought in step with it.
  VuldoProductionMapLoadResultPrismV01 LoadForDevelopment(const MapLoadOrder& order, bool arrival);
  // The world location a development arrival stands at: the map's own, or the settlement of an interior;
  // empty for a map that is neither.
  std::string ArrivalLocationOf(const VuldoProductionMapLoadResultPrismV01& result) const;
  bool IsCurrentTransition(const VuldoMapTransitionRuntimeV01& transition) const;
  // Whether the transition's other side is ready, so that its first frame shows the view as it stands.
  bool KeepsView(const VuldoMapTransitionRuntimeV01& transition);
  void ClearDepartedMapDescriptiveText();
  VuldoNewGameStateV01& Game() const;
  // The world map state's serial of the running game, 0 without one.
  std::uint64_t GameSerial() const;

  Services services_;
  // The game for which the ending return failed: it is not tried again for that game.
  std::uint64_t failed_ending_return_game_ = 0;
  bool atlas_review_open_ = false;
  std::int64_t accepted_transition_sequence_ = 0;
  // The transitions' routines, stopped before the director goes; last, so that they end first.
  engine::RoutineKeeper routines_;
};

}  // namespace vuldo

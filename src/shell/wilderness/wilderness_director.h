// The wilderness in the running game: the city gates between a settlement and its wilderness, and the
// walk from one wilderness window into the next.
//
// The director is the map loader's wilderness-gate sink. A settlement's gate is taken only once the window
// behind it is compiled and its scene prepared; until then the status says "PREPARING THE WILDERNESS", and
// the activation waits and fires by itself while the player stays at the gate. A gate runs as a routine: one
// frame later it commits the prepared window, stores the way back (the settlement, the level, the point and
// the facing the player left) and hands gameplay back; the return gate loads the settlement and stands the
// player where they left it, or at the settlement's arrival when the window holds no way back. The routine
// ends with the director, and then hands nothing back.
//
// Past a shift line (a quarter of the window from its edge) the player moves into the neighbouring window
// within one frame, without a loading screen, once that window's scene is prepared; the way back follows
// from window to window. At the outer edge of the grid no shift is planned, and the player is held inside
// the window's outermost cells.
//
// Each frame of play it drives its collaborators in order: the texture prewarm, the far streaming, the
// release of the windows left behind, the queueing of the neighbours, the compile, the scene preparation and
// the waiting gate; after the player's movement, the window shift. It also gives the map router the
// wilderness windows (a saved game loads in one) and the interiors behind wilderness entrances. Main thread
// only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/geometry/point2.h"
#include "engine/scene/handle.h"
#include "engine/scene/routine.h"
#include "engine/scene/routine_keeper.h"
#include "maps/providers/runtime_map_product.h"
#include "maps/state/destinations.h"
#include "maps/state/load_plan.h"
#include "maps/wilderness/gate_geometry.h"
#include "maps/wilderness/interior_compiler.h"
#include "scene/builder/wilderness_gate.h"
#include "scene/loader/load_result.h"
#include "shell/wilderness/wilderness_predictor.h"
#include "shell/wilderness/wilderness_scene_preparer.h"
#include "shell/wilderness/wilderness_streamer.h"
#include "shell/wilderness/wilderness_window_cache.h"
#include "shell/world/map_router.h"

namespace vuldo {

namespace engine {
class Component;
class Collider;
}  // namespace engine
class DevRoomOperatorController;
class GameSession;
class IVuldoRuntimeMapProviderV01;
class IVuldoSourceSession;
class IQuestEvents;
class IShellAudio;
class IWorldFlowHost;
class MapRouter;
class PlayerPlacing;
class StreetAhead;
class VuldoHydratedMapAssetSessionV01;
class VuldoOriginalTravelTerrainV01;
class VuldoProductionMapLoaderV01;
class VuldoWorldLocationRegistryV02;
class WorkerPool;
struct VuldoNewGameStateV01;
struct VuldoWildernessExpectedDigestsV01;
struct VuldoWorldRuntimeStateV01;

class WildernessDirector final : public IVuldoWildernessGateActivationSinkV01, public IWildernessWindows {
 public:
  static constexpr std::string_view Preparing = "PREPARING THE WILDERNESS";
  static constexpr std::string_view RouteRefused = "That route cannot be entered.";
  static constexpr std::string_view RouteBlocked = "The wilderness route is blocked.";
  // How far from the gate the player may stand while a gate activation waits.
  static constexpr float PendingGateReach = 1.9300001f;
  static constexpr std::int32_t WildernessSeamArrivalInsetVuldoUnits = 64;

  // What the director reaches; every member outlives it.
  struct Services {
    GameSession* Session = nullptr;
    VuldoProductionMapLoaderV01* Loader = nullptr;
    MapRouter* Router = nullptr;
    PlayerPlacing* Player = nullptr;
    DevRoomOperatorController* Rig = nullptr;
    IWorldFlowHost* Host = nullptr;
    // Never null: a shell without quests or sound lends do-nothing ones.
    IQuestEvents* Quests = nullptr;
    IShellAudio* Audio = nullptr;
    const VuldoWorldLocationRegistryV02* Locations = nullptr;
    const VuldoOriginalTravelTerrainV01* Terrain = nullptr;
    VuldoHydratedMapAssetSessionV01* Assets = nullptr;
    // The component that runs the routines.
    engine::Component* RoutineOwner = nullptr;
    // The session of the player's data that windows, interiors and the far wilderness are read through;
    // null while none is active.
    std::shared_ptr<const IVuldoSourceSession> Source;
    std::shared_ptr<const VuldoWildernessExpectedDigestsV01> Digests;
    // The registered maps (settlements and their interiors).
    std::shared_ptr<const IVuldoRuntimeMapProviderV01> Provider;
    // The digest of the wilderness presentation requirements of the build.
    std::string RequirementsDigest;
    WorkerPool* Pool = nullptr;
    // Builds the town out of sight while the player stays in the window behind its gate; none builds nothing.
    StreetAhead* Street = nullptr;
  };

  explicit WildernessDirector(Services services);
  ~WildernessDirector() override;
  WildernessDirector(const WildernessDirector&) = delete;
  WildernessDirector& operator=(const WildernessDirector&) = delete;

  // --- The sink ---
  bool IsWildernessGateEntrant(const engine::Collider& collider) override;
  bool TryActivateWildernessGate(VuldoWildernessGateRuntimeV01& gate,
                                 const engine::Collider& collider) override;

  // --- The frame steps of play ---
  // Before the player's movement: textures, streaming, neighbours, compile, scene preparation, the waiting
  // gate. Errors of the candidates are recorded; the others leave the frame.
  void FrameBeforeInput();
  // After the player's movement, with no panel open: true when a shift was started this frame. A frame that
  // stepped a scene preparation leaves the shift to the next, which prepares nothing before it.
  bool TryBeginWildernessWindowShift();

  // --- For transitions and saves ---
  // The window, compiling it within the call when it must.
  WildernessWindowPtr RequireWildernessWindow(std::string_view location_id, std::int32_t block_x,
                                              std::int32_t block_y);
  void StartWildernessRuntimePreparation(const WildernessWindowPtr& window);
  // The interior behind a wilderness entrance, compiled from the window that the world's way back names;
  // none for a map id that no stored way back leads from a window to.
  std::optional<VuldoWildernessInteriorRuntimeMapV01> CompileInteriorFromReturnContext(
      std::string_view map_id, const VuldoWorldRuntimeStateV01& world);
  // IWildernessWindows, for the interiors behind wilderness entrances.
  const VuldoWildernessRuntimeWindowV01& RequireWildernessWindow(std::string_view map_id) override;
  void StartWildernessRuntimePreparation(std::string_view map_id) override;
  // Before the settlement or dungeon of a location is loaded, only that location's windows stay, as many as
  // its settlement keeps. A worker frees the others; the load waits for it unless its map was built ahead.
  void ReleaseBeforeLoad(std::string_view map_id) override;
  // Loads a compiled window through the loader, committing its scene when one was prepared for it: the map
  // router's route for window map ids.
  VuldoProductionMapLoadResultPrismV01 LoadWindow(const VuldoWildernessRuntimeWindowV01& window,
                                                  VuldoWorldRuntimeStateV01& world,
                                                  const VuldoProductionMapLoadRequestV01& request,
                                                  bool require_complete_bindings);
  // The upper-case file name of the package's one primary map record.
  static std::string PrimaryMifName(const VuldoNormalizedMapPackage& package);

  // --- The arithmetic of a shift ---
  // The wrapped position pushed at least 64 units past each shift line that the shift crossed.
  static VuldoMapPositionV01 CollisionSafeWildernessArrival(const VuldoWildernessWindowShiftV01& shift);
  // The position held inside the outermost cells of a window, on each axis where the next block would lie
  // off the grid.
  static VuldoMapPositionV01 HoldInsideGrid(std::string_view window_map_id, VuldoMapPositionV01 position);
  // "RESULT" must be "PASS" for the expected map, with no unload residue, else
  // "WILDERNESS_WINDOW_LOAD_POSTCONDITION_FAILED".
  static void RequireWildernessLoadResult(const VuldoProductionMapLoadResultPrismV01& result,
                                          std::string_view expected_map_id);

  // The session ends: a gate's routine still waiting for its next frame (a quick load may be taken in the
  // frame in which a gate opens) is stopped and hands nothing back.
  void StopRoutines() { routines_.StopAll(); }
  bool RoutineRunning() const { return routines_.Running(); }
  // A new or loaded session begins: everything forgotten.
  void ResetWildernessWindowPreparationForSession();

  // Diagnostics.
  WildernessWindowCache& Windows() { return *windows_; }
  WildernessScenePreparer& Scenes() { return *scenes_; }
  WildernessStreamer& Streamer() { return *streamer_; }
  WildernessPredictor& Predictor() { return predictor_; }
  // This frame's step built a window's scene out of sight, so the frame's share of such work is spent.
  bool PreparedThisFrame() const { return prepared_this_frame_; }
  const std::string& PendingGateDestination() const { return pending_.DestinationMapId; }
  std::int64_t AcceptedTransitionSequence() const { return accepted_transition_sequence_; }

 private:
  struct PendingGate {
    engine::Handle<VuldoWildernessGateRuntimeV01> Gate;
    engine::Handle<engine::Collider> Entrant;
    std::string MapId;
    std::string LevelId;
    std::string DestinationMapId;
    std::int64_t SessionId = 0;
    std::int64_t CharacterId = 0;
  };
  // What the settlement gate routine carries from its first step to its second.
  struct GateCopy {
    std::string GateId;
    std::string MapId;
    std::string LevelId;
    std::int32_t SourceX = 0;
    std::int32_t SourceY = 0;
    VuldoWildernessGateDirectionV01 Direction = VuldoWildernessGateDirectionV01::SettlementToWilderness;
  };

  // Gates.
  bool TryPrepareSettlementGateDestination(const VuldoWildernessGateRuntimeV01& gate,
                                           std::string& destination);
  void RememberPendingSettlementGateActivation(VuldoWildernessGateRuntimeV01& gate,
                                               const engine::Collider& entrant, std::string_view destination);
  void ClearPendingSettlementGateActivation();
  void AdvancePendingSettlementGateActivation();
  engine::Routine ActivateWildernessGate(GateCopy gate, std::int64_t expected_session,
                                         std::int64_t expected_character);
  engine::Routine ActivateSettlementToWilderness(GateCopy gate, std::string& window_map_id);
  void ActivateWildernessToSettlement(const GateCopy& gate);
  void ActivateUnvisitedWildernessSettlement(const GateCopy& gate, VuldoWorldRuntimeStateV01& world);
  void CompleteWildernessLoad(std::string_view map_id, std::int32_t facing, std::string status);
  void HandBackGameplay(std::int64_t expected_session, std::int64_t expected_character);
  // Shifts.
  void ActivateWildernessWindowShift(const VuldoWildernessWindowShiftV01& shift,
                                     std::int64_t expected_session, std::int64_t expected_character);
  // Lets go of the windows of a location that the player has left, and of all but those behind the nearest
  // gates while the player is in the settlement.
  void ReleaseWildernessLeftBehind();
  // Prediction.
  void QueueWildernessPrewarmCandidates();
  std::string ResolvePreferredWildernessRuntimeMapId();
  std::vector<std::string> ResolvePredictiveWildernessRuntimeMapIds();
  std::optional<std::string> ResolvePreferredSettlementWildernessRuntimeMapId(std::string_view location_id,
                                                                              VuldoPoint2 position);
  // The compile authority of a location.
  std::shared_ptr<const WildernessWindowCompileAuthority> BuildAuthority(std::string_view location_id);
  std::string FailureIdentity() const;
  // A registered map's product: "MAP_PACKAGE_NOT_REGISTERED:" and the id when the provider has none.
  VuldoRuntimeMapProductPtr RequireRegisteredProduct(std::string_view map_id) const;
  // Whether a wall of the settlement's starting level at the cell shows a city gate.
  static bool IsBoundSettlementGateWall(const VuldoNormalizedMapPackage& settlement, std::int32_t x,
                                        std::int32_t y);

  bool Ready() const;
  VuldoNewGameStateV01& Game() const;
  std::int32_t PlayerFacing() const;
  void AddMessage(std::string_view text);

  Services services_;
  std::unique_ptr<WildernessWindowCache> windows_;
  std::unique_ptr<WildernessScenePreparer> scenes_;
  std::unique_ptr<WildernessStreamer> streamer_;
  WildernessPredictor predictor_;
  PendingGate pending_;
  // The window last handed out by reference, kept alive while its holder reads it.
  WildernessWindowPtr required_;
  std::int64_t accepted_transition_sequence_ = 0;
  // Whether this frame stepped a scene preparation, and whether a shift waits for the next frame.
  bool prepared_this_frame_ = false;
  bool shift_waiting_ = false;
  // The gates' routines, stopped before the director goes; last, so that they end first.
  engine::RoutineKeeper routines_;
};

}  // namespace vuldo

// The audio of play: each frame the map being played is projected into the audio runtime, and the gameplay
// controller's statuses become sounds.
//
// A frame binds the level's sound table, projects the music context (place, time, weather, combat and the
// open panel), sounds the cell the player entered, the steps and the water, and the creatures' voices. Each
// is asked of the runtime only when what it depends on changed, except the steps, the water, the creature
// voice refresh and the walk over the creatures, which run every frame.
//
// Combat music holds for 2 s of unscaled time past the last frame with a hostile creature near, and a change
// of game, map or level drops the hold. The first frame on a level prepares every creature's voice and plays
// nothing; later, a creature whose simulation advanced may vocalize by a draw of the handed-in generator, and
// one that dies plays its death voice and the body's fall, even behind a panel.
//
// Failures are handed to the latch and the frame goes on. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "audio/runtime/audio_runtime.h"
#include "base/random/rpg_rng.h"
#include "rules/combat/actor_state.h"
#include "shell/session_interfaces.h"
#include "world/clock_projection_records.h"

namespace vuldo {

class VuldoNewGameStateV01;
struct BoundMap;
class Doors;
class EnemyEffects;
class PlayerCombat;
class PlayerView;
class Rest;
struct Session;
struct VuldoPoint2;

class WorldAudio {
 public:
  static constexpr double CombatHoldSeconds = 2.0;
  // How far a creature may be from the listener, in classic units, and still be the voice candidate.
  static constexpr std::int32_t VocalCandidateDistance = 799;

  // `latch` logs a projection failure once: (prefix kind, text) with `event` true for event failures.
  using Latch = std::function<void(bool event, const std::string& text)>;

  // What the audio reads of the gameplay runtime. Unbound, the world makes no sound but its statuses' own.
  struct Runtime {
    const Session* Record = nullptr;
    const PlayerView* View = nullptr;
    // Whether a hostile creature is near the player.
    const Rest* Hostiles = nullptr;
    // The word of the door opened last.
    const Doors* Doorways = nullptr;
    // Whether a creature's last blow rang on armour.
    const EnemyEffects* Enemies = nullptr;
    // The bound map and the player's blows on it, each null while none is bound.
    std::function<const BoundMap*()> Map;
    std::function<const PlayerCombat*()> Combat;
    // Whether the runtime runs.
    std::function<bool()> Enabled;
  };

  WorldAudio(VuldoOriginalAudioProductRuntimeV01& runtime, std::function<double()> unscaled, Latch latch,
             VuldoRpgRngV01 draws);

  void Bind(Runtime world) { world_ = std::move(world); }
  // The in-game projection of one frame, after the sound of the runtime's status when it changed.
  void Project(GameSession& session, IWorldSession& world, std::string_view panel);
  // The combat flag held for 2 s; a new game, map or level drops the hold.
  bool StabilizeMusicCombat(bool hostile, const VuldoNewGameStateV01* game, const std::string& map_id,
                            const std::string& level_id);
  void ProjectCreatures(GameSession& session, std::string_view panel, const BoundMap& map);
  void ProjectStatus(std::string_view status, GameSession& session);
  // True when the event's sound plays or waits for its clip; a failure is latched.
  bool PlayEvent(const std::string& event_id);

  // Every field back to its first value.
  void ResetForSession();
  // At a transition: the departed map's sounds stop, and all is forgotten but the update sequences and the
  // combat hold.
  void MapLoaded();

 private:
  static constexpr std::int64_t NoMinutes = std::numeric_limits<std::int64_t>::min();
  static constexpr std::int32_t NoInt = std::numeric_limits<std::int32_t>::min();

  void ProjectFrame(GameSession& session, IWorldSession& world, std::string_view panel);
  // The level's sound table, bound again when the level changed; the level must be in the package.
  void ProjectSoundTable(const BoundMap& map);
  // The world clock's look at the player's place, with its terrain's weather, projected again when the minute
  // or the place changed.
  void ProjectClock(VuldoNewGameStateV01& game, const IWorldSession& world);
  // The music's place, time, weather, combat and open panel, when any of them changed.
  void ProjectMusicContext(const BoundMap& map, bool hostile, std::string_view panel);
  // The cell the player entered, with its sound triggers.
  void ProjectCell(const BoundMap& map, VuldoPoint2 player);
  // The steps on the ground, the splash into water and the swimming, every frame.
  void ProjectBody(IWorldSession& world, const BoundMap& map, VuldoPoint2 player, std::string_view panel);
  void ForgetMap();

  VuldoOriginalAudioProductRuntimeV01& runtime_;
  std::function<double()> unscaled_;
  Latch latch_;
  VuldoRpgRngV01 draws_;
  Runtime world_;

  // The gameplay controller's status that last sounded.
  std::string status_;
  std::map<std::string, VuldoAiState> actor_states_;
  std::map<std::string, std::int64_t> actor_sequences_;
  std::string actor_map_identity_;
  std::string sound_table_map_;
  std::string sound_table_level_;
  std::string context_map_;
  std::string context_family_;
  std::string context_name_;
  std::string context_location_;
  std::int64_t context_minutes_ = NoMinutes;
  std::int32_t context_weather_ = NoInt;
  bool context_hostile_ = false;
  std::string context_panel_;
  const VuldoNewGameStateV01* combat_game_ = nullptr;
  std::string combat_map_;
  std::string combat_level_;
  double combat_hold_until_ = 0.0;
  std::optional<VuldoWorldClockProjectionV02> clock_;
  std::string clock_location_;
  std::int64_t clock_minutes_ = NoMinutes;
  std::string cell_map_;
  std::string cell_level_;
  std::int32_t cell_x_ = NoInt;
  std::int32_t cell_y_ = NoInt;
  // The binding of the map last projected.
  std::uint64_t bound_epoch_ = 0;
  bool was_wet_ = false;
  bool wet_sampled_ = false;
};

}  // namespace vuldo

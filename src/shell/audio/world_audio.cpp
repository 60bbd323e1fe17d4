/*
 * Projects the played map into sound by comparing each frame's inputs with the values last sent
 * and calling the audio runtime where they differ. Project sounds a changed status first, then
 * ProjectFrame finds the bound map, drops the remembered values when the map's epoch is new, and
 * runs the steps in a fixed order. That order matters: the music context reads the clock projected
 * just before it, and the cell step does nothing until a sound table is active. Most remembered
 * values are written after the runtime has accepted a call, so a refused or failed call is tried
 * again on the next frame.
 */
#include "shell/audio/world_audio.h"

#include <fmt/format.h>

#include <set>
#include <vector>

#include "audio/registry/creature_audio.h"
#include "audio/registry/music_context.h"
#include "base/error.h"
#include "base/text/strings.h"
#include "engine/collision/body.h"
#include "gameplay/body/player_rig.h"
#include "gameplay/combat/enemy_effects.h"
#include "gameplay/combat/player_combat.h"
#include "gameplay/controller/bound_map.h"
#include "gameplay/controller/player_view.h"
#include "gameplay/controller/session.h"
#include "gameplay/controller/status_texts.h"
#include "gameplay/interactions/doors.h"
#include "gameplay/rest/rest.h"
#include "newgame/game_state.h"
#include "rules/combat/ai_geometry.h"
#include "rules/play/first_person.h"
#include "scene/actors/actor_runtime.h"
#include "source/coordinate_bridge.h"
#include "world/clock_projection.h"

namespace vuldo {

namespace Status = GameplayStatus;
namespace {

// The kind goes in front of the message, so that failures of different kinds with the same message
// remain different texts for the latch.
std::string FailureText(const Error& failure) {
  return fmt::format("{}:{}", ErrorKindName(failure.Kind()), failure.Message());
}

// The creatures that count: there, active and enabled, with a stable id.
std::vector<VuldoPopulationActorRuntime*> CountedCreatures(const BoundMap& map) {
  // Whoever walks this list may dereference each actor and its FoundationState without a test and
  // use the id as a map key, because the filters below have dropped null, stateless and blank-id
  // actors.
  std::vector<VuldoPopulationActorRuntime*> counted;
  for (VuldoPopulationActorRuntime* actor : map.LiveActors()) {
    if (actor == nullptr || !actor->Enabled() || !actor->GetNode().ActiveInHierarchy()) continue;
    if (IsBlank(actor->StableInstanceId()) || actor->FoundationState() == nullptr) continue;
    counted.push_back(actor);
  }
  return counted;
}

// The returned handle captures an engine handle and not the actor itself, and looks the creature
// up on each call. A voice that outlasts the frame therefore follows the creature's present
// position and state, and gets nullopt once the creature or its state is gone.
VuldoCreatureHandleV01 HandleOf(VuldoPopulationActorRuntime& actor) {
  return [handle = engine::Handle<VuldoPopulationActorRuntime>(
              actor)]() -> std::optional<VuldoCreatureVoiceSubjectV01> {
    VuldoPopulationActorRuntime* live = handle.Get();
    if (live == nullptr || live->FoundationState() == nullptr) return std::nullopt;
    const VuldoActorRuntimeStateV01& state = *live->FoundationState();
    VuldoCreatureVoiceSubjectV01 subject;
    subject.StableId = live->StableInstanceId();
    subject.Instance = live->Serial();
    subject.TemplateId = live->Simulation.ActorTemplateId;
    subject.State = state.State;
    subject.Position = state.Position;
    subject.ScenePosition = live->GetNode().Position();
    // A disabled or hidden creature still yields a subject, with Active false; only a missing
    // actor or state yields nullopt.
    subject.Active = live->Enabled() && live->GetNode().ActiveInHierarchy();
    return subject;
  };
}

}  // namespace

// The runtime is held by reference and must outlive this object. The generator is taken by value,
// so vocalization draws advance the member and not the caller's object.
WorldAudio::WorldAudio(VuldoOriginalAudioProductRuntimeV01& runtime, std::function<double()> unscaled,
                       Latch latch, VuldoRpgRngV01 draws)
    : runtime_(runtime), unscaled_(std::move(unscaled)), latch_(std::move(latch)), draws_(draws) {}

// Statuses are compared as text with the last one seen, so the same status on consecutive frames
// sounds once. Without a record the status counts as empty.
void WorldAudio::Project(GameSession& session, IWorldSession& world, std::string_view panel) {
  if (!runtime_.RegistryBound()) return;
  const std::string status = world_.Record != nullptr ? world_.Record->Status : std::string();
  if (status != status_) {
    // Recorded before the filter below, so a skipped status counts as seen too: a locked door, a
    // blow and the same locked door again sound the lock twice.
    status_ = status;
    // Blows and doors sound through their own callbacks.
    const bool own =
        status.starts_with(Status::AttackPrefix) || status.starts_with(Status::PlayerImpactPrefix) ||
        status.starts_with(Status::EnemyImpactPrefix) ||
        status.find(Status::DoorOpenPrefix) != std::string::npos || status == "OPEN_SPELL_DOOR_OPEN" ||
        status == "WIZARD_LOCK_APPLIED" || status == Status::DoorClosed;
    if (!own) ProjectStatus(status, session);
  }
  // An Error thrown by one step ends the rest of this frame's projection and goes to the latch as
  // a projection failure; the next frame starts again from the first step.
  try {
    ProjectFrame(session, world, panel);
  } catch (const Error& failure) {
    latch_(false, FailureText(failure));
  }
}

void WorldAudio::ProjectFrame(GameSession& session, IWorldSession& world, std::string_view panel) {
  VuldoNewGameStateV01* game = session.game.get();
  const BoundMap* bound = world_.Map ? world_.Map() : nullptr;
  // No game or no bound map is an ordinary state and stays silent, without a word to the latch.
  if (game == nullptr || bound == nullptr) return;
  const BoundMap& map = *bound;
  // Blank ids are refused here because ForgetMap empties the remembered ids: a blank one would
  // match them and pass for a map already projected.
  if (map.Package == nullptr || IsBlank(map.MapId) || IsBlank(map.LevelId)) return;
  // Every bind is a map that has loaded: its sound table, music context, cell and creatures are new.
  if (map.Epoch != bound_epoch_) {
    // ForgetMap leaves bound_epoch_ alone, hence the assignment after it. Comparing epochs and not
    // ids lets the same map, bound again, start afresh.
    ForgetMap();
    bound_epoch_ = map.Epoch;
  }
  ProjectSoundTable(map);
  // Must run before ProjectMusicContext, which dereferences clock_ without a test.
  ProjectClock(*game, world);
  const bool hostile =
      StabilizeMusicCombat(world_.Hostiles->HasHostileNearPlayer(), game, map.MapId, map.LevelId);
  ProjectMusicContext(map, hostile, panel);
  const VuldoPoint2 player = world_.View->PlayerPoint();
  ProjectCell(map, player);
  ProjectBody(world, map, player, panel);
  ProjectCreatures(session, panel, map);
}

void WorldAudio::ProjectSoundTable(const BoundMap& map) {
  const VuldoNormalizedLevel* level = nullptr;
  for (const VuldoNormalizedLevel& candidate : map.Package->Levels)
    if (candidate.LevelId == map.LevelId) level = &candidate;
  // This check stands outside the try block and runs even when the table is already bound, so a
  // missing level ends the frame's projection, while a failure to bind the table is latched below
  // and lets the clock and music go on.
  RequireOperation(level != nullptr, "ORIGINAL_AUDIO_LEVEL_MISSING:{}:{}", map.MapId, map.LevelId);
  if (map.MapId == sound_table_map_ && map.LevelId == sound_table_level_) return;
  try {
    // The ids are remembered only on success. After a false result or a failure they still differ,
    // so the binding is tried again on the next frame.
    if (runtime_.Sounds().TryProjectSoundTable(map.MapId, map.LevelId, level->SourceInfoName.value_or(""))) {
      sound_table_map_ = map.MapId;
      sound_table_level_ = map.LevelId;
    }
  } catch (const Error& failure) {
    latch_(false, "SOUND_TABLE:" + FailureText(failure));
  }
}

void WorldAudio::ProjectClock(VuldoNewGameStateV01& game, const IWorldSession& world) {
  const VuldoWorldMapRuntimeStateV01& world_map = game.Universal.WorldMap;
  // An empty clock_, as ForgetMap leaves it, forces a projection even if the minute and the place
  // are unchanged.
  if (!clock_ || world_map.WorldMinutes != clock_minutes_ || world_map.CurrentLocationId != clock_location_) {
    const VuldoWorldLocationRegistryV02* locations = world.Locations();
    VuldoWorldClockProjectionV02 projection;
    if (locations != nullptr) {
      projection = game.ProjectClock(*locations, world.Terrain());
    } else {
      // A session without the world's locations knows the hour but not the place's weather.
      projection = VuldoWorldClockProductProjectionV02::Project(game.Universal.Engines.ProductRouteStates,
                                                                world_map.WorldMinutes);
      // The product projection is given no place, so the location is filled in by hand.
      projection.LocationId = world_map.CurrentLocationId;
    }
    // Stored with its two keys after the projection has succeeded; if it throws, the old clock and
    // keys stay together and the next frame tries again.
    clock_ = std::move(projection);
    clock_minutes_ = world_map.WorldMinutes;
    clock_location_ = world_map.CurrentLocationId;
  }
  RequireOperation(clock_.has_value(), "ORIGINAL_AUDIO_CLOCK_PROJECTION_REQUIRED");
}

void WorldAudio::ProjectMusicContext(const BoundMap& map, bool hostile, std::string_view panel) {
  const VuldoNormalizedMapPackage& package = *map.Package;
  const VuldoOriginalWeatherVisualV01 weather = clock_->WeatherPresentation.Visual;
  // Compared as an integer so that NoInt can stand for "nothing projected yet".
  const std::int32_t weather_code = static_cast<std::int32_t>(weather);
  if (map.MapId == context_map_ && package.Identity.MapFamily == context_family_ &&
      package.Identity.DisplayName == context_name_ && clock_location_ == context_location_ &&
      clock_minutes_ == context_minutes_ && weather_code == context_weather_ && hostile == context_hostile_ &&
      panel == context_panel_)
    return;
  VuldoOriginalAudioContextV01 context;
  context.MapId = map.MapId;
  context.MapFamily = package.Identity.MapFamily;
  context.DisplayName = package.Identity.DisplayName;
  context.LocationId = clock_location_;
  context.WorldMinutes = clock_minutes_;
  context.WeatherVisual = weather;
  context.HostileCombat = hostile;
  context.ProductPanel = std::string(panel);
  runtime_.Music().ProjectContext(context);
  // Remembered after ProjectContext has returned, so a context that failed is sent again on the
  // next frame.
  context_map_ = context.MapId;
  context_family_ = context.MapFamily;
  context_name_ = context.DisplayName;
  context_location_ = context.LocationId;
  context_minutes_ = context.WorldMinutes;
  context_weather_ = weather_code;
  context_hostile_ = hostile;
  context_panel_ = context.ProductPanel;
}

void WorldAudio::ProjectCell(const BoundMap& map, VuldoPoint2 player) {
  VuldoOriginalSoundPlayerV01& sounds = runtime_.Sounds();
  const std::int32_t cell_x = VuldoCoordinateBridgeV01::VuldoUnitsToCell(player.X);
  const std::int32_t cell_y = VuldoCoordinateBridgeV01::VuldoUnitsToCell(player.Y);
  // With no active sound table the cell is not remembered either, so the cell the player stands in
  // is still entered once a table is there.
  if (sounds.ActiveSoundTableSourceInf().empty() ||
      (map.MapId == cell_map_ && map.LevelId == cell_level_ && cell_x == cell_x_ && cell_y == cell_y_))
    return;
  std::vector<VuldoSoundTriggerAnchorV01> triggers;
  for (const VuldoNormalizedAnchor& anchor : map.Package->TriggerAnchors) {
    if (anchor.LevelId != map.LevelId || anchor.X != cell_x || anchor.Y != cell_y) continue;
    // Anchors without a selector are left out, but EnterCell is called even when no trigger
    // remains.
    if (!anchor.SourceTriggerCallbackBSelector) continue;
    triggers.push_back(
        {anchor.AnchorId, anchor.LevelId, anchor.X, anchor.Y, anchor.SourceTriggerCallbackBSelector});
  }
  // A false result leaves the old cell in place, and the same cell is offered again on the next
  // frame.
  if (sounds.EnterCell(map.MapId, map.LevelId, cell_x, cell_y, triggers)) {
    cell_map_ = map.MapId;
    cell_level_ = map.LevelId;
    cell_x_ = cell_x;
    cell_y_ = cell_y;
  }
}

void WorldAudio::ProjectBody(IWorldSession& world, const BoundMap& map, VuldoPoint2 player,
                             std::string_view panel) {
  VuldoOriginalSoundPlayerV01& sounds = runtime_.Sounds();
  const Session& play = *world_.Record;
  const bool wet = play.HasState() && play.State->Player.Wet;
  const bool runs = panel.empty() && world_.Enabled() && !play.SimulationFrozen;
  const DevRoomOperatorController* rig = world.Rig();
  const engine::Body* body = rig != nullptr ? rig->CharacterController() : nullptr;
  // The tests run from left to right, so IsGrounded is asked only of a body that exists, and a wet
  // player takes no steps.
  const bool grounded = runs && body != nullptr && !wet && body->IsGrounded();
  sounds.ProjectFootstep(map.MapId, map.LevelId, player, grounded);

  // The first frame after ForgetMap only samples: a player who arrives in water makes no splash,
  // while one sampled dry and then wet does.
  if (wet && !was_wet_ && wet_sampled_) PlayEvent("WATER_SPLASH");
  was_wet_ = wet;
  wet_sampled_ = true;
  sounds.ProjectSwimming(map.MapId, map.LevelId, player, wet && runs);
}

bool WorldAudio::StabilizeMusicCombat(bool hostile, const VuldoNewGameStateV01* game,
                                      const std::string& map_id, const std::string& level_id) {
  // The game pointer serves as an identity and is not dereferenced. A change sets the hold to 0.0,
  // so combat on the old map does not colour the new one's music.
  if (game != combat_game_ || map_id != combat_map_ || level_id != combat_level_) {
    combat_game_ = game;
    combat_map_ = map_id;
    combat_level_ = level_id;
    combat_hold_until_ = 0.0;
  }
  const double now = unscaled_();
  if (hostile) {
    // A hostile creature last seen at 10.0 holds the flag until 12.0: at 11.9 the result is still
    // true, at 12.0 it is false.
    combat_hold_until_ = now + CombatHoldSeconds;
    return true;
  }
  return now < combat_hold_until_;
}

void WorldAudio::ProjectCreatures(GameSession& session, std::string_view panel, const BoundMap& map) {
  namespace creatures = VuldoOriginalCreatureAudioAuthorityV01;
  VuldoCreatureVoicesV01& voices = runtime_.Voices();
  const std::vector<VuldoPopulationActorRuntime*> counted = CountedCreatures(map);
  const std::string key = map.MapId + "|" + map.LevelId;
  // A new level takes only a baseline of states and sequences, so creatures already dead on
  // arrival do not sound as if they had just died.
  if (key != actor_map_identity_) {
    voices.ClearCreatureVocalizations();
    actor_states_.clear();
    actor_sequences_.clear();
    for (VuldoPopulationActorRuntime* actor : counted) {
      voices.PrepareCreatureVocalization(actor->Simulation.ActorTemplateId);
      actor_states_[actor->StableInstanceId()] = actor->FoundationState()->State;
      actor_sequences_[actor->StableInstanceId()] =
          static_cast<std::int64_t>(actor->SourceSimulationUpdateSequence());
    }
    // Set last, so that if preparing a voice throws, the whole baseline is taken again on the next
    // frame.
    actor_map_identity_ = key;
    return;
  }

  std::set<std::string> active;
  for (VuldoPopulationActorRuntime* actor : counted) active.insert(actor->StableInstanceId());
  // Ids are gathered first and erased afterwards, because erasing a map's element inside its own
  // range loop would invalidate the iterator. The second loop skips ids held in actor_states_,
  // which the first has already judged.
  std::vector<std::string> stale;
  for (const auto& [id, state] : actor_states_)
    if (!active.contains(id)) stale.push_back(id);
  for (const auto& [id, sequence] : actor_sequences_)
    if (!active.contains(id) && !actor_states_.contains(id)) stale.push_back(id);
  for (const std::string& id : stale) {
    voices.StopCreatureVocalization(id);
    actor_states_.erase(id);
    actor_sequences_.erase(id);
  }

  // Suppression holds back only the idle voices. States and sequences are still recorded below, so
  // a death behind a panel is noticed.
  const bool suppressed = session.ScreenState != VuldoGameStartScreenV01::Gameplay || !panel.empty() ||
                          world_.Record->SimulationFrozen;
  const VuldoPoint2 listener = world_.View->PlayerPoint();
  voices.RefreshCreatureVoices(listener);

  VuldoPopulationActorRuntime* candidate = nullptr;
  bool candidate_advanced = false;
  for (VuldoPopulationActorRuntime* actor : counted) {
    const std::string& id = actor->StableInstanceId();
    const VuldoActorRuntimeStateV01& state = *actor->FoundationState();
    const auto sequence = static_cast<std::int64_t>(actor->SourceSimulationUpdateSequence());
    const auto recorded = actor_sequences_.find(id);
    // A creature without a recorded sequence has not advanced: a recorded 41 followed by 42
    // counts, a first sight of 42 does not.
    const bool advanced = recorded != actor_sequences_.end() && sequence > recorded->second;
    actor_sequences_[id] = sequence;
    const std::string& template_id = actor->Simulation.ActorTemplateId;
    const bool vocal = creatures::TrySourceFor(template_id).has_value();
    if (!suppressed && IsAliveState(state.State) && !state.SimulationFrozen && !actor->SimulationFrozen &&
        vocal &&
        VuldoOriginalAiMath::ApproximateDistance(state.Position, listener) <= VocalCandidateDistance) {
      voices.PrepareCreatureVocalization(template_id);
      // Each match replaces the one before, so the last eligible creature in the list is the
      // frame's single candidate, and its own advance decides, whatever the earlier ones did. A
      // distance of 799 still qualifies, 800 does not.
      candidate = actor;
      candidate_advanced = advanced;
    }
    const auto previous = actor_states_.find(id);
    if (previous != actor_states_.end() &&
        creatures::EmitsOnSourceRemovalTransition(previous->second, state.State)) {
      if (vocal) voices.PlayCreatureVocalization(HandleOf(*actor), listener, true);
      // Outside the voice test, so a creature without a voice still falls audibly.
      PlayEvent("ACTOR_BODY_FALL");
    }
    // Written after the comparison; earlier, it would hide the transition from the test above.
    actor_states_[id] = state.State;
  }
  // The tests short-circuit, so a number is drawn only when the candidate's simulation advanced:
  // at most one draw a frame, and none on idle frames.
  if (candidate != nullptr && candidate_advanced && creatures::EmitsOnSourceActorUpdate(draws_.NextUInt16()))
    voices.PlayCreatureVocalization(HandleOf(*candidate), listener, false);
}

void WorldAudio::ProjectStatus(std::string_view status, GameSession& session) {
  // Project has checked the registry already, but this method can also be called directly.
  if (!runtime_.RegistryBound() || IsBlank(status)) return;
  VuldoOriginalSoundPlayerV01& sounds = runtime_.Sounds();
  const bool opened =
      status.find(Status::DoorOpenPrefix) != std::string_view::npos || status == "OPEN_SPELL_DOOR_OPEN";
  if (opened || status == Status::DoorClosed) {
    const std::string word = world_.Doorways != nullptr ? world_.Doorways->LastOpenedDoorSourceWord() : "";
    // Without doors or a source word there is no telling which door sound to play, so the door
    // stays silent.
    if (word.empty()) return;
    try {
      if (opened)
        sounds.PlayDoorOpen(word);
      else
        sounds.PlayDoorClose(word);
    } catch (const Error& failure) {
      latch_(true, (opened ? "DOOR_OPEN:" : "DOOR_CLOSE:") + failure.Message());
    }
    return;
  }
  const PlayerCombat* combat = world_.Combat ? world_.Combat() : nullptr;
  std::string event;
  // The first match wins, so the order of the branches counts. Some look for their text at the
  // start of the status and others anywhere inside it.
  if (status == "WIZARD_LOCK_APPLIED") {
    event = "INVALID_OR_LOCKED";
  } else if (status.starts_with(Status::AttackPrefix)) {
    bool bow = false;
    if (world_.Record != nullptr && world_.Record->HasState())
      bow = VuldoFirstPersonEquipmentResolverV01::Resolve(world_.Record->State->Player.EquippedWeaponId) ==
            VuldoFirstPersonFamilyV01::Bow;
    event = bow ? "PLAYER_ARROW_RELEASE" : "PLAYER_WEAPON_SWING";
  } else if (status.starts_with(Status::PlayerImpactPrefix)) {
    // A ranged impact outranks the armour flag, and with no combat bound the plain hit is played.
    if (combat != nullptr && combat->LastPlayerImpactWasRanged)
      event = "ARROW_IMPACT";
    else if (combat != nullptr && combat->LastPlayerImpactUsesWeaponOrArmorSound)
      event = "WEAPON_OR_ARMOR_IMPACT";
    else
      event = "ENEMY_HIT";
  } else if (status.starts_with(Status::EnemyImpactPrefix)) {
    const bool armour = world_.Enemies != nullptr && world_.Enemies->LastEnemyImpactUsesWeaponOrArmorSound;
    event = armour ? "WEAPON_OR_ARMOR_IMPACT" : "PLAYER_HIT";
  } else if (status.starts_with(Status::PlayerDeadPrefix)) {
    // Without a game the male cry is played.
    event = session.game != nullptr && session.game->SexVariant ? "PLAYER_DEATH_FEMALE" : "PLAYER_DEATH_MALE";
  } else if (status.find(Status::DefeatedPrefix) != std::string_view::npos) {
    event = "ACTOR_BODY_FALL";
  } else if (status.starts_with(Status::DoorLocked)) {
    event = "INVALID_OR_LOCKED";
  } else if (status.find("NOTICED") != std::string_view::npos) {
    event = "THEFT_NOTICED";
  } else if (status.starts_with(Status::WeaponBroken)) {
    event = "WEAPON_OR_ARMOR_IMPACT";
  }
  // A status that matches no branch leaves the event empty and makes no sound.
  if (!event.empty()) PlayEvent(event);
}

bool WorldAudio::PlayEvent(const std::string& event_id) {
  if (!runtime_.RegistryBound()) return false;
  try {
    return runtime_.Sounds().PlaySemanticEvent(event_id);
  } catch (const Error& failure) {
    // The failure ends here, so the calling step goes on; the event id in the text keeps the
    // failures of different events apart.
    latch_(true, event_id + ":" + failure.Message());
    return false;
  }
}

void WorldAudio::ForgetMap() {
  // The empty identity sends the next ProjectCreatures down its baseline path, which also clears
  // the sequences kept here.
  actor_map_identity_.clear();
  actor_states_.clear();
  sound_table_map_.clear();
  sound_table_level_.clear();
  context_map_.clear();
  context_family_.clear();
  context_name_.clear();
  context_location_.clear();
  // The smallest integer stands for "none yet", so that the next comparison finds a difference.
  context_minutes_ = NoMinutes;
  context_weather_ = NoInt;
  context_hostile_ = false;
  context_panel_.clear();
  clock_.reset();
  clock_location_.clear();
  clock_minutes_ = NoMinutes;
  cell_map_.clear();
  cell_level_.clear();
  cell_x_ = NoInt;
  cell_y_ = NoInt;
  was_wet_ = false;
  wet_sampled_ = false;
}

// The bound runtime, the latch and the generator are not touched: the next session keeps them, and
// draws continue where they stopped.
void WorldAudio::ResetForSession() {
  ForgetMap();
  status_.clear();
  actor_sequences_.clear();
  combat_game_ = nullptr;
  combat_map_.clear();
  combat_level_.clear();
  combat_hold_until_ = 0.0;
  bound_epoch_ = 0;
}

void WorldAudio::MapLoaded() {
  runtime_.ClearTransientSoundEffectsForTransition();
  // status_ is kept, so a status that stays unchanged across the transition does not sound a
  // second time.
  ForgetMap();
}

}  // namespace vuldo

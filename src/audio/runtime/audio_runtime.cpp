/*
 * One object ties the music, sound and voice players to a shared mixer, clip requests and
 * registry. `Bind` checks a registry, hands it to the three players and fills two queues of clips
 * to prepare. `Update` then drives the players once per frame in a fixed order and spends idle
 * frames on those queues. Callbacks between the players pass through this object, as does the end
 * of their use in `Shutdown`.
 */
#include "audio/runtime/audio_runtime.h"

#include <algorithm>

#include <fmt/format.h>

#include "audio/content/audio_provider.h"
#include "audio/registry/creature_audio.h"
#include "audio/registry/pregame_audio.h"
#include "audio/registry/semantic_events.h"
#include "base/error.h"
#include "base/log/log.h"

namespace vuldo {
namespace {

using Runtime = VuldoOriginalAudioProductRuntimeV01;
namespace Events = VuldoOriginalAudioSemanticEventV01;

constexpr std::string_view LevelUpFanfare = "FANFARE1.VOC";

// The services keep plain pointers to the mixer and the requests, so both must outlive the player
// that receives them.
VuldoMusicPlayerServicesV01 MusicServices(engine::Mixer& mixer, VuldoAudioClipRequestsV01& requests,
                                          std::function<double()> real) {
  VuldoMusicPlayerServicesV01 services;
  services.Mixer = &mixer;
  services.Clips = &requests;
  services.RealClock = std::move(real);
  services.MidiAsset = [](const std::string& key) {
    return VuldoRuntimeAudioContentProviderV01::TryGetMidiAsset(key);
  };
  return services;
}

}  // namespace

// The callbacks capture `this` and read the other player when called, not when created. That lets
// music and sounds refer to each other, but neither may call them before both are constructed.
Runtime::VuldoOriginalAudioProductRuntimeV01(engine::Mixer& mixer, VuldoAudioRuntimeClocksV01 clocks,
                                             VuldoAudioClipCacheV01::ShippedClips shipped)
    : mixer_(mixer),
      clocks_(std::move(clocks)),
      cache_(std::move(shipped)),
      requests_(cache_),
      music_([this] {
        VuldoMusicPlayerServicesV01 services = MusicServices(mixer_, requests_, clocks_.Real);
        services.SoundTableInf = [this] {
          return sounds_.ActiveSoundTableSourceInf().empty() ? sounds_.ActiveSourceInfoName()
                                                             : sounds_.ActiveSoundTableSourceInf();
        };
        services.QueuePrewarm = [this](const std::string& resource) { QueueCombatPreparation(resource); };
        return services;
      }()),
      sounds_({.Mixer = &mixer_,
               .Clips = &requests_,
               .UnscaledClock = clocks_.Unscaled,
               .ContextMapFamily = [this] { return music_.ActiveContextMapFamily(); },
               .SnowExterior = [this] { return music_.IsSnowExterior(); },
               .QueuePrewarm = [this](const std::string& resource) { QueueCombatPreparation(resource); }}),
      voices_(mixer_, requests_, clocks_.Unscaled, sounds_) {}

Runtime::~VuldoOriginalAudioProductRuntimeV01() { Shutdown(); }

// All checks come before the first change, so a registry that fails them leaves the earlier
// binding in place. A lazy structural registry skips the event checks.
void Runtime::Bind(std::shared_ptr<const VuldoOriginalAudioRegistryV01> registry) {
  RequireArgument(registry != nullptr, "source");
  registry->Validate();
  if (!registry->IsLazyStructural()) Events::Validate(*registry);
  VuldoOriginalPregameAudioAuthorityV01::Validate(*registry);

  voices_.Bind(registry);
  music_.Bind(registry);
  sounds_.Bind(registry);
  // The pointer is moved only after the players have their copies; the code below must use
  // `registry_`.
  registry_ = std::move(registry);
  requests_.Clear();

  // Names queued for an earlier registry are dropped, including one in progress. Two contexts with
  // the same piece give one queue entry, since only the first insertion succeeds.
  music_queue_.clear();
  music_identities_.clear();
  active_music_.clear();
  for (const VuldoOriginalAudioMusicContextV01& context : registry_->MusicContexts)
    if (music_identities_.insert(context.ResourceName).second) music_queue_.push_back(context.ResourceName);

  combat_queue_.clear();
  combat_identities_.clear();
  active_combat_.clear();
  // Combat events without a direct source are passed over here, as their file depends on a sound
  // table.
  for (std::string_view event : VuldoOriginalSoundPlayerV01::CombatEvents())
    if (const std::optional<std::string_view> file = Events::TryDirectSourceFor(event))
      QueueCombatPreparation(registry_->ResourceForSource(*file));
  for (const auto& [actor, file] : VuldoOriginalCreatureAudioAuthorityV01::Bindings())
    QueueCombatPreparation(registry_->ResourceForSource(file));
}

// An identity stays in the set after its clip is prepared, so a repeated request for the same
// resource does nothing until the next `Bind`.
void Runtime::QueueCombatPreparation(const std::string& resource) {
  if (combat_identities_.insert(resource).second) combat_queue_.push_back(resource);
}

void Runtime::ApplyGains(float music, float sound, float footsteps) {
  music_gain_ = std::clamp(music, 0.0f, 1.0f);
  sound_gain_ = std::clamp(sound, 0.0f, 1.0f);
  music_.SetGain(music_gain_);
  sounds_.SetGain(sound_gain_);
  sounds_.SetFootstepsVolume(footsteps);
  voices_.SetGain(sound_gain_);
}

void Runtime::ConfigureMusicOutput(VuldoMusicOutputModeV01 mode, const std::string& device_id) {
  music_.ConfigureMusicOutput(mode, device_id);
}

void Runtime::ProjectListenerCamera(engine::Vec3 position, engine::Quat rotation) {
  mixer_.SetListener(position, rotation);
}

void Runtime::SetApplicationFocus(bool has_focus) {
  // Both flags are stored because each setter sends the pair: regaining focus while paused still
  // reports the pause.
  has_focus_ = has_focus;
  music_.ApplySuspension(has_focus_, paused_);
}

void Runtime::SetApplicationPaused(bool paused) {
  paused_ = paused;
  music_.ApplySuspension(has_focus_, paused_);
}

void Runtime::ClearTransientSoundEffects() {
  voices_.ClearCreatureVocalizations();
  sounds_.ClearTransient();
}

void Runtime::ClearTransientSoundEffectsForTransition() {
  // Read before the clearing below, so the id survives whatever that does to the player's state.
  last_transition_event_ = sounds_.LastSoundEventId();
  ClearTransientSoundEffects();
  ++transition_clears_;
}

void Runtime::ResetTransient() {
  ClearTransientSoundEffects();
  last_transition_event_.clear();
  sounds_.ResetTable();
  music_.ResetContext();
}

// Transient state is reset while the players still have their registry; they are unbound
// afterwards. With `registry_` empty, later frames prepare no clips. The destructor calls this
// too, so it must bear being run twice.
void Runtime::Shutdown() {
  ResetTransient();
  requests_.Clear();
  registry_.reset();
  music_.Bind(nullptr);
  sounds_.Bind(nullptr);
  voices_.Bind(nullptr);
}

// An `Error` ends the rest of this frame's step but not the next frame's; other exceptions pass
// through. Each distinct text is logged once, so a failure repeated on every frame gives one log
// line.
void Runtime::RunStep(void (Runtime::*step)()) {
  try {
    (this->*step)();
  } catch (const Error& failure) {
    const std::string text = fmt::format("ORIGINAL_AUDIO_FRAME_STEP_FAILED:{}:{}",
                                         ErrorKindName(failure.Kind()), failure.Message());
    if (logged_failures_.insert(text).second) LogError(text);
  }
}

void Runtime::Update() { RunStep(&Runtime::UpdateFrame); }

void Runtime::UpdateFrame() {
  music_.UpdateMidi();
  // The fanfare waits until a sound table is active and music has started. The request is repeated
  // each frame until `Prewarm` returns true, then the flag stops it.
  if (!fanfare_prepared_ && registry_ && !sounds_.ActiveSoundTableMapId().empty() &&
      music_.MusicPlaybackStartedForProjection()) {
    if (requests_.Prewarm(registry_->ResourceForSource(LevelUpFanfare), "LEVEL_UP_PREPARE"))
      fanfare_prepared_ = true;
  }
  sounds_.RetrySoundTable();
  music_.PumpPendingMusic();
  music_.UpdateSettlementJingle();
  voices_.RefreshCreatureVoices(voices_.Listener());
  sounds_.PumpPendingSounds();
  // Preparation yields to music the player is waiting for: with playback desired but not yet
  // started, nothing is prewarmed. It goes on once the piece has started, or when none is wanted.
  if (!music_.Pending() && (!music_.PlaybackDesired() || music_.MusicPlaybackStartedForProjection()))
    PrewarmStep();
  music_.PumpDesiredMusicPlayback();
}

void Runtime::PrewarmStep() {
  if (!registry_) return;
  // One call works on at most one clip. A name taken from the queue stays active until `Prewarm`
  // returns true, so an unfinished clip is tried again next time and not lost.
  if (active_combat_.empty() && !combat_queue_.empty()) {
    active_combat_ = combat_queue_.front();
    combat_queue_.pop_front();
  }
  if (!active_combat_.empty()) {
    if (requests_.Prewarm(active_combat_, "COMBAT_PREPARE")) active_combat_.clear();
    // Music gets no turn while combat clips remain: with two queued, at least two calls pass
    // before the first piece.
    return;
  }
  // With MIDI output the music queue is left as it is, and is taken up again if the mode changes.
  if (music_.UseMidiOutput()) return;
  if (active_music_.empty() && !music_queue_.empty()) {
    active_music_ = music_queue_.front();
    music_queue_.pop_front();
  }
  if (active_music_.empty()) return;
  if (requests_.Prewarm(active_music_, "MUSIC_CONTEXT_PREWARM")) {
    music_identities_.erase(active_music_);
    active_music_.clear();
  }
}

void Runtime::LateUpdate() { voices_.FollowCreatures(); }

}  // namespace vuldo

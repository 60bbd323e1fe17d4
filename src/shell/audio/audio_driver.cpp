/*
 * Translates the shell's screens, inputs and frame steps into calls on three parts that share one
 * mixer: the audio runtime, the voice queue and the world audio. A registry must be loaded before
 * pregame cues or the confirm sound are heard. Small pieces of remembered state, such as the last
 * cue, the last confirm frame and the logged failures, keep repeated calls from repeating their
 * effect, and a session reset clears them. Play counts are read back from the runtime to report
 * what sounded last.
 */
#include "shell/audio/audio_driver.h"

#include <utility>

#include "audio/midi/midi_output.h"
#include "audio/registry/pregame_audio.h"
#include "base/error.h"
#include "base/log/log.h"
#include "frontend/input/intents.h"
#include "gameplay/controller/session.h"
#include "shell/audio/world_audio.h"

namespace vuldo {
namespace {

using Screen = VuldoGameStartScreenV01;
using Phase = VuldoSourceVoiceQueueV01::SourceVoicePhase;

}  // namespace

// The mixer is checked while `services_` is initialised, because `runtime_` dereferences it next.
// The members are declared in that order, and the voice and world objects, which use the runtime,
// are destroyed before it.
AudioDriver::AudioDriver(AudioDriverServices services)
    : services_([&] {
        RequireArgument(services.Mixer != nullptr, "mixer");
        return std::move(services);
      }()),
      runtime_(*services_.Mixer, services_.Clocks, services_.ShippedClips) {
  // A copy, since `services_.Voice` is still needed later for the vision's cue durations. The
  // hooks below capture `this`, which holds because the driver can be neither copied nor moved.
  VuldoSourceVoiceHooksV01 hooks = services_.Voice;
  // The voice's clips without a direct source: the copy's files where the on-demand store has them, else
  // those shipped with the app.
  hooks.LoadShippedClip = [this](const std::string& resource_name) {
    bool materializing = false;
    return runtime_.ClipCache().LoadAudioClip(resource_name, materializing);
  };
  // Read at each call, so a gain changed later reaches the voice queue without a rebind.
  hooks.Volume = [this] { return effects_gain_; };
  hooks.Status = [this](const std::string& message) {
    if (services_.Status) services_.Status(message);
  };
  voice_ = std::make_unique<VuldoSourceVoiceQueueV01>(*services_.Mixer, std::move(hooks));
  world_ = std::make_unique<WorldAudio>(
      runtime_, services_.Clocks.Unscaled,
      [this](bool event, const std::string& text) {
        Latch(event ? EventFailurePrefix : ProjectionFailurePrefix, text);
      },
      services_.Draws);
}

AudioDriver::~AudioDriver() = default;

// The set holds the text without its prefix, and insertion reports whether the text is new, so a
// failure repeated every frame costs one log line.
void AudioDriver::Latch(std::string_view prefix, const std::string& text) {
  if (latches_.insert(text).second) LogError(std::string(prefix) + text);
}

void AudioDriver::LoadAuthority() {
  RequireOperation(static_cast<bool>(services_.Registry), "ORIGINAL_AUDIO_REGISTRY_SOURCE_REQUIRED");
  // The source runs before the bind, so if it throws, the bound registry and the current cue stay
  // as they were.
  runtime_.Bind(services_.Registry());
  // A registry bound again plays the screen's cue again.
  cue_identity_.clear();
}

// May be called every frame with the same state: the cue's identity, not the state, decides
// whether anything happens. Two screens with the same owner let the music run on, and all silent
// cues share "PREGAME:SILENT".
void AudioDriver::PlayPregameCue(Screen state) {
  if (!runtime_.RegistryBound()) return;
  if (state == Screen::Gameplay || state == Screen::Settings) {
    cue_identity_.clear();
    return;
  }
  const VuldoOriginalPregameAudioCueV01& cue = VuldoOriginalPregameAudioAuthorityV01::CueFor(state);
  std::string identity = cue.IsSilent() ? "PREGAME:SILENT" : "PREGAME:" + cue.OwnerId;
  if (identity == cue_identity_) return;
  // Remembered before the attempt, so a cue that fails is not tried again each frame.
  cue_identity_ = std::move(identity);
  try {
    // Silence stops the music, a cue with a context is projected by that context, and otherwise
    // the owner and source name pick the piece.
    if (cue.IsSilent())
      runtime_.Music().StopStateOwnedMusic();
    else if (!cue.ContextId.empty())
      runtime_.Music().ProjectMusicContext(cue.ContextId);
    else
      runtime_.Music().ProjectSourceMusic(cue.OwnerId, cue.SourceName);
  } catch (const Error& failure) {
    Latch(ProjectionFailurePrefix,
          "PREGAME:" + std::string(ErrorKindName(failure.Kind())) + ":" + failure.Message());
  }
}

void AudioDriver::PlayMenuSound(std::int32_t intent, Screen state, std::int64_t frame) {
  if (!runtime_.RegistryBound()) return;
  if (intent != static_cast<std::int32_t>(VuldoInputIntentV01::MenuConfirm)) return;
  // Several confirms within one frame give one sound.
  if (state != Screen::Gameplay || frame == confirm_frame_) return;
  confirm_frame_ = frame;
  world_->PlayEvent("UI_CONFIRM");
}

bool AudioDriver::StartVisionVoice(std::function<void()> first_scheduled) {
  const VuldoVoiceScheduleResultV01 result = voice_->ScheduleIlvraVoice(
      [this, first_scheduled = std::move(first_scheduled)](std::int64_t generation) {
        // The callback may arrive after the voice was stopped or started anew. The generation and
        // the phase are compared so that only the speech now playing starts the vision's
        // presentation.
        if (generation == voice_->Generation() && voice_->Phase() == Phase::Playing && first_scheduled)
          first_scheduled();
      });
  // The speech's section has said once why it cannot be had; the vision then shows without a voice.
  if (!result.Scheduled && services_.Status) services_.Status(result.Reason);
  return result.Scheduled;
}

void AudioDriver::StopVoice() { voice_->StopIlvraVoice(); }

bool AudioDriver::VoiceFailed() const { return voice_->Phase() == Phase::Failed; }

double AudioDriver::VoiceElapsedSeconds() const { return voice_->IlvraPresentationElapsedSeconds(); }

double AudioDriver::VoiceSequenceSeconds() const { return voice_->SequenceSeconds(); }

// Gives an empty list when there is no section source or the section is not available, so callers
// must handle having no durations.
std::vector<double> AudioDriver::VisionCueDurations(std::int32_t pages) {
  if (!services_.Voice.Section) return {};
  const std::optional<VuldoOriginalSpeechSectionDefinitionV01> section =
      services_.Voice.Section(std::string(VuldoSourceVoiceQueueV01::VisionSectionId));
  if (!section) return {};
  return section->ResolveSubtitleCueDurations(pages);
}

// The runtime takes the gains first; the music and effects gains are then read back from it, so
// the buses and the voice hook use its values, not the raw arguments.
void AudioDriver::ApplyGains(float music, float effects, float footsteps) {
  runtime_.ApplyGains(music, effects, footsteps);
  effects_gain_ = runtime_.SoundGain();
  // Every source in the scene: music on its bus, everything else, the voices too, on the effects bus.
  services_.Mixer->SetBusVolume(engine::AudioBus::Music, runtime_.MusicGain());
  services_.Mixer->SetBusVolume(engine::AudioBus::Effects, effects_gain_);
}

void AudioDriver::ConfigureMusicOutput(VuldoMusicOutputModeV01 mode, const std::string& device_id) {
  runtime_.ConfigureMusicOutput(mode, device_id);
}

std::vector<std::string> AudioDriver::MidiDevices() const {
  std::vector<std::string> ids;
  for (const VuldoMidiOutputDeviceV01& device : VuldoMidiOutputRuntimeV01::EnumerateDevices())
    ids.push_back(device.DeviceId);
  return ids;
}

std::string AudioDriver::MidiDisplayName(std::string_view device_id) const {
  return VuldoMidiOutputRuntimeV01::DisplayName(device_id);
}

// Compares the runtime's running counts with those seen last time. With sounds going from 5 to 7
// and voices from 2 to 3, the total grows by 3. If both changed, the voice's event is kept as the
// last sound. Calling it again with nothing new adds nothing.
void AudioDriver::NoteWhatPlays() {
  VuldoOriginalMusicPlayerV01& music = runtime_.Music();
  playing_music_ = music.MusicIsPlaying() ? music.ActiveMusicResource() : std::string();
  const std::int32_t sounds = runtime_.Sounds().SoundPlayCount();
  const std::int32_t voices = runtime_.Voices().PlayCount();
  if (sounds != sounds_seen_) last_sound_ = runtime_.Sounds().LastSoundEventId();
  if (voices != voices_seen_) last_sound_ = runtime_.Voices().LastSoundEventId();
  sound_count_ += (sounds - sounds_seen_) + (voices - voices_seen_);
  sounds_seen_ = sounds;
  voices_seen_ = voices;
}

void AudioDriver::BindWorld(WorldAudio::Runtime world) { world_->Bind(std::move(world)); }

void AudioDriver::PumpVoice() { voice_->PumpSourceVoiceQueue(); }

void AudioDriver::ProjectWorld(GameSession& session, IWorldSession& world, std::string_view panel) {
  world_->Project(session, world, panel);
  NoteWhatPlays();
}

// Takes no note itself; a sound started here is counted at the next note, at the latest in
// `Update`.
void AudioDriver::ProjectStatus(std::string_view status, GameSession& session) {
  world_->ProjectStatus(status, session);
}

void AudioDriver::PlaySemanticSound(std::string_view event) {
  world_->PlayEvent(std::string(event));
  NoteWhatPlays();
}

bool AudioDriver::PlayLevelUpFanfare() {
  const bool started = world_->PlayEvent("LEVEL_UP");
  NoteWhatPlays();
  return started;
}

void AudioDriver::Update() {
  runtime_.Update();
  NoteWhatPlays();
}

void AudioDriver::LateUpdate() { runtime_.LateUpdate(); }

void AudioDriver::ProjectListener(engine::Vec3 position, engine::Quat rotation) {
  runtime_.ProjectListenerCamera(position, rotation);
}

// The voice is stopped before the runtime and the world audio are reset. Clearing the latches lets
// a failure be logged again in the next session, and clearing the cue lets the next pregame screen
// apply its own. The seen counts stay, as they are compared with the runtime's.
void AudioDriver::ResetForSession() {
  voice_->StopIlvraVoice();
  runtime_.ResetTransient();
  world_->ResetForSession();
  latches_.clear();
  cue_identity_.clear();
  // The last sound was the game that ended; the count goes on.
  last_sound_.clear();
  // Back to the starting value, so a confirm is not swallowed because its frame number equals one
  // from the earlier session.
  confirm_frame_ = -1;
}

void AudioDriver::ClearTransientSounds() { world_->MapLoaded(); }

void AudioDriver::SetApplicationPaused(bool paused) {
  runtime_.SetApplicationPaused(paused);
  // The runtime is told every time, the voice queue only when its pause state really changes.
  if (paused != voice_->ApplicationPaused()) voice_->SetApplicationPaused(paused);
}

void AudioDriver::SetApplicationFocus(bool has_focus) { runtime_.SetApplicationFocus(has_focus); }

void AudioDriver::Shutdown() {
  runtime_.Shutdown();
  voice_->StopIlvraVoice();
}

// The handlers keep references to `audio` and `session`, so both must outlive their use by `play`.
// Calling this again replaces the handlers.
void ConnectControllerAudio(IShellAudio& audio, Session& play, GameSession& session) {
  const auto event = [&audio](std::string_view id) { audio.PlaySemanticSound(id); };
  play.SpellAudioEventHandler = event;
  play.GuardResponseAudioEventHandler = event;
  play.CombatAudioEventHandler = event;
  // A door hands over a status, not an event id, and the status needs the session to be turned
  // into a sound.
  play.DoorAudioEventHandler = [&audio, &session](std::string_view status) {
    audio.ProjectStatus(status, session);
  };
}

}  // namespace vuldo

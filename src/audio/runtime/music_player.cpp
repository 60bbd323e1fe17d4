/*
 * Turns requests for music into one playing piece, on a mixer source or on the MIDI output. A
 * request waits in `pending_` until PumpPendingMusic gets its file or clip and commits it. A
 * looping clip is then scanned on a worker for silence and low volume, and
 * PumpDesiredMusicPlayback starts it once the scan is done. `desired_` means that a looping piece
 * should be sounding and `started_` that it has begun, so a started piece found silent is
 * restarted. When MIDI fails, the current music becomes a pending request again and is played as a
 * clip.
 */
#include "audio/runtime/music_player.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "audio/registry/pregame_audio.h"
#include "base/error.h"
#include "base/log/log.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "base/workers/worker_pool.h"

namespace vuldo {
namespace {

using Player = VuldoOriginalMusicPlayerV01;
namespace Context = VuldoOriginalAudioContextRuntimeV01;
namespace Pregame = VuldoOriginalPregameAudioAuthorityV01;

// As a 16-bit sample this is 65.5, so a magnitude of 66 is the first that counts as sound.
constexpr double AudibleThreshold = 0.002;
constexpr double LeadInMinimumSeconds = 2.0;
constexpr double LeadInTailSeconds = 1.0;
constexpr double LeadInKeptSeconds = 0.1;
constexpr double QuietFloor = 0.004;
constexpr double QuietCeiling = 0.15;
constexpr double QuietTarget = 0.3;
constexpr double QuietMaximumFactor = 4.0;
constexpr double RaisedLimit = 0.95;

}  // namespace

// Finds where to start a piece with a long silent opening, and makes a louder copy of a quiet one.
// A null or empty clip comes back unchanged with offset 0.
VuldoPreparedMusicClipV01 PrepareAudibleMusicClip(std::shared_ptr<engine::AudioClip> clip) {
  VuldoPreparedMusicClipV01 prepared{0, clip};
  if (!clip || clip->Samples().empty()) return prepared;
  const std::span<const std::int16_t> samples = clip->Samples();
  double peak = 0;
  std::optional<std::size_t> first;
  for (std::size_t index = 0; index < samples.size(); ++index) {
    const double value = std::abs(samples[index] / 32768.0);
    peak = std::max(peak, value);
    if (!first && value >= AudibleThreshold) first = index;
  }
  if (first && *first >= 1) {
    // `first` indexes interleaved samples, so it is divided by the channels to get frames. In
    // stereo at 44100 Hz, index 220500 is frame 110250, or 2.5 s, and playback starts at 2.4 s.
    const auto frames = static_cast<double>(*first / static_cast<std::size_t>(clip->Channels()));
    const double time = frames / std::max(1, clip->Frequency());
    // Short openings are left as they are, and so is a piece whose first sound comes within its
    // last second.
    if (time > LeadInMinimumSeconds && time < clip->Length() - LeadInTailSeconds)
      prepared.StartOffsetSeconds = static_cast<float>(std::max(0.0, time - LeadInKeptSeconds));
  }
  // A peak of 0.1 is raised by 3 to 0.3, while one of 0.05 would need 6, is held to 4 and reaches
  // 0.2. A peak at or below the floor counts as silence and is not amplified.
  if (peak > QuietFloor && peak < QuietCeiling) {
    const double factor = std::min(QuietMaximumFactor, QuietTarget / peak);
    std::vector<std::int16_t> raised(samples.size());
    for (std::size_t index = 0; index < samples.size(); ++index) {
      const double value = std::clamp(samples[index] / 32768.0 * factor, -RaisedLimit, RaisedLimit);
      raised[index] = static_cast<std::int16_t>(std::lround(value * 32768.0));
    }
    // A new clip is made because the given one is shared with the cache. It has the same frames
    // and rate, so the start offset holds for both.
    prepared.Clip = std::make_shared<engine::AudioClip>(clip->Name(), clip->Channels(), clip->Frequency(),
                                                        std::move(raised));
  }
  return prepared;
}

Player::VuldoOriginalMusicPlayerV01(VuldoMusicPlayerServicesV01 services) : services_(std::move(services)) {}

Player::~VuldoOriginalMusicPlayerV01() {
  if (source_) source_->Stop();
}

// A waiting request names a resource of the old registry, so it is dropped; music already playing
// goes on.
void Player::Bind(std::shared_ptr<const VuldoOriginalAudioRegistryV01> registry) {
  registry_ = std::move(registry);
  pending_.reset();
}

const VuldoOriginalAudioRegistryV01& Player::RequireRegistry() const {
  RequireOperation(registry_ != nullptr, "ORIGINAL_AUDIO_REGISTRY_REQUIRED");
  return *registry_;
}

// The result refers into the bound registry, so it must not be kept across a Bind.
const VuldoOriginalAudioAssetV01& Player::AssetForResource(const std::string& resource) const {
  for (const VuldoOriginalAudioAssetV01& asset : RequireRegistry().Assets)
    if (asset.ResourceName == resource) return asset;
  Throw(ErrorKind::InvalidOperation, "ORIGINAL_AUDIO_ASSET_MISSING:" + resource);
}

// The registry's source name decides, not the resource name; a resource that the registry doesn't
// list throws.
bool Player::IsXmiResource(const std::string& resource) const {
  return EndsWithIgnoreCase(AssetForResource(resource).SourceName, ".XMI");
}

// The key has the ".wav" ending although the path it leads to is played as MIDI: both forms of a
// piece share one key.
std::string Player::MidiAssetKey(std::string_view resource) {
  const std::string name = ReplaceAll(resource, "\\", "/");
  RequireOperation(name.starts_with(VuldoAudioResourcePrefix), "MIDI_RESOURCE_UNSUPPORTED:{}", resource);
  std::string rest = name.substr(VuldoAudioResourcePrefix.size());
  if (!EndsWithIgnoreCase(rest, ".wav")) rest += ".wav";
  return "GameStart/ClassicOriginal/Resources/VuldoOriginalAudio/" + rest;
}

bool Player::IsExteriorMapFamily(std::string_view map_family) {
  return map_family.starts_with("SETTLEMENT_") || map_family == "WILDERNESS_COMPOSITION_BASE";
}

bool Player::IsSnowExterior() const {
  if (context_weather_ == VuldoOriginalWeatherVisualV01::Snow ||
      context_weather_ == VuldoOriginalWeatherVisualV01::SnowCoveredOvercast)
    return true;
  // When the weather doesn't settle it, the name of the sound table in use does, by its ending or
  // its first two letters.
  const std::string inf = services_.SoundTableInf ? services_.SoundTableInf() : std::string();
  if (inf.empty()) return false;
  return EndsWithIgnoreCase(inf, "S.INF") || StartsWithIgnoreCase(inf, "MW") ||
         StartsWithIgnoreCase(inf, "MC");
}

bool Player::MusicIsPlaying() const {
  if (UseMidiOutput() && midi_) return midi_->IsPlaying();
  return source_ && source_->IsPlaying();
}

void Player::EnsureMusicSource() {
  if (!source_) source_ = services_.Mixer->CreateSource(engine::AudioBus::Music);
}

// Forgets the piece, the waiting request and the jingle, but keeps the source and the MIDI output
// for the next piece. The map id stays too, so projecting the same map again doesn't bring its
// jingle back.
void Player::StopMusic() {
  pending_.reset();
  ambient_after_jingle_.clear();
  source_loop_active_ = desired_ = started_ = jingle_active_ = false;
  if (midi_) midi_->Stop();
  if (source_) source_->Stop();
  committed_clip_.reset();
  active_context_.clear();
  active_resource_.clear();
  active_policy_.clear();
  loop_start_ = loop_end_ = 0;
}

// Describes the present music as a request that can be played again from its start. A waiting
// request goes first, as it is what was asked for last. Must be called before StopMusic, which
// clears the fields it reads.
std::optional<Player::PendingMusicRequest> Player::Continuation(std::string diagnostic) const {
  if (pending_) return pending_;
  if (active_resource_.empty()) return std::nullopt;
  return PendingMusicRequest{active_context_, active_resource_, std::move(diagnostic),
                             active_policy_ == VuldoAudioLoopPolicyCinematic, last_cinematic_source_};
}

void Player::ConfigureMusicOutput(VuldoMusicOutputModeV01 mode, const std::string& device_id) {
  // Repeating the same settings does nothing, except in MIDI mode after a fallback, where it tries
  // the device again.
  if (mode == mode_ && device_id == device_id_ &&
      (mode == VuldoMusicOutputModeV01::Pcm || !midi_fallback_active_))
    return;
  std::optional<PendingMusicRequest> continuation = Continuation("MUSIC_OUTPUT_CHANGED");
  StopMusic();
  device_id_ = device_id;
  mode_ = mode;
  // Clearing both flags lets a new device failure be logged again.
  midi_fallback_active_ = midi_fallback_reported_ = false;
  if (mode == VuldoMusicOutputModeV01::Midi) {
    try {
      if (!midi_) midi_ = std::make_unique<VuldoMidiOutputRuntimeV01>();
      midi_->Configure(device_id);
      midi_->SetGain(gain_);
      midi_->SetSuspended(!has_focus_ || paused_, Now());
    } catch (const Error& failure) {
      ActivateMidiFallback(failure);
    }
  }
  // Set after StopMusic, which would have dropped it, and after the device is configured. The
  // music resumes when PumpPendingMusic next runs.
  pending_ = std::move(continuation);
}

// Marks MIDI as failed until ConfigureMusicOutput clears the mark. The warning is logged once per
// configuration, however many calls fail.
void Player::ActivateMidiFallback(const Error& failure) {
  midi_fallback_active_ = true;
  if (midi_) {
    try {
      midi_->Stop();
    } catch (const Error&) {
      // The device is what failed; there is nothing left to silence on it.
    }
  }
  if (midi_fallback_reported_) return;
  midi_fallback_reported_ = true;
  LogWarning(fmt::format("MIDI_OUTPUT_UNAVAILABLE_PCM_FALLBACK:{}:{}", ErrorKindName(failure.Kind()),
                         failure.Message()));
}

void Player::UpdateMidi() {
  if (!UseMidiOutput() || !midi_) return;
  try {
    midi_->Update(Now());
  } catch (const Error& failure) {
    std::optional<PendingMusicRequest> continuation = Continuation("MIDI_RUNTIME_PCM_FALLBACK");
    ActivateMidiFallback(failure);
    // With `desired_` still set, a new request for the same resource would be taken as already
    // playing and would clear the waiting one.
    desired_ = started_ = false;
    pending_ = std::move(continuation);
  }
}

void Player::ProjectContext(const VuldoOriginalAudioContextV01& context) {
  // Leaves the music and the remembered map as they are while this panel shows.
  if (context.ProductPanel == "DEATH") return;
  RequireRegistry();
  const std::string context_id = Context::ResolveMusicContext(context);
  // Compared before the new map id is stored below. IsSnowExterior, on the other hand, reads the
  // stored weather, so it has to come after.
  const bool new_map = !EqualsIgnoreCase(context.MapId, context_map_id_);
  const std::string jingle = Context::ResolveSettlementJingleContext(context);
  context_map_id_ = context.MapId;
  context_map_family_ = context.MapFamily;
  context_weather_ = context.WeatherVisual;

  if (new_map && IsExteriorMapFamily(context.MapFamily) && services_.QueuePrewarm) {
    const bool snow = IsSnowExterior();
    for (const char* file :
         snow ? std::array{"SNOWL.VOC", "SNOWR.VOC"} : std::array{"MUDSTE.VOC", "MUDSTEP.VOC"})
      if (const VuldoOriginalAudioAssetV01* asset = registry_->FindAsset(file))
        services_.QueuePrewarm(asset->ResourceName);
  }

  std::string chosen = context_id;
  // On a new map with a jingle, the jingle plays first and the context's own music is put aside in
  // `ambient_after_jingle_`. Clearing `prepared_continuation_` makes that music be prepared
  // afresh.
  if (new_map && !jingle.empty()) {
    jingle_active_ = true;
    ambient_after_jingle_ = context_id;
    prepared_continuation_.clear();
    chosen = jingle;
  } else {
    // While the jingle plays on the same map, a changed context only replaces what follows it.
    // Hostile combat or a new map without a jingle ends it at once.
    if (jingle_active_ && !new_map && !context.HostileCombat) {
      ambient_after_jingle_ = context_id;
      return;
    }
    jingle_active_ = false;
    ambient_after_jingle_.clear();
  }
  ProjectMusicContext(chosen);
}

void Player::ProjectMusicContext(const std::string& context_id) {
  const VuldoOriginalAudioRegistryV01& registry = RequireRegistry();
  if (context_id.empty()) {
    StopMusic();
    return;
  }
  ProjectLoopingMusic(context_id, registry.ResourceForContext(context_id), "MUSIC_CONTEXT:" + context_id);
}

void Player::ProjectSourceMusic(const std::string& owner_id, const std::string& source_name) {
  const VuldoOriginalAudioRegistryV01& registry = RequireRegistry();
  RequireArgument(!IsBlank(owner_id) && !IsBlank(source_name), "ownerId",
                  "Music owner and source identities are required.");
  ProjectLoopingMusic(owner_id, registry.ResourceForSource(source_name),
                      "MUSIC_SOURCE:" + owner_id + ":" + source_name);
}

void Player::ProjectLoopingMusic(const std::string& owner_id, const std::string& resource,
                                 std::string diagnostic) {
  // Two contexts that share a piece pass it on without a restart: just the owner changes. A
  // waiting request for another looping piece is dropped, since the wanted one is already on.
  if (resource == active_resource_ && desired_) {
    if (pending_ && !pending_->Cinematic) pending_.reset();
    active_context_ = owner_id;
    ++duplicate_count_;
    PumpDesiredMusicPlayback();
    return;
  }
  // Asking for the same piece each frame leaves the waiting request untouched.
  if (pending_ && !pending_->Cinematic && pending_->Resource == resource) {
    ++duplicate_count_;
    return;
  }
  // The old piece stops now, not when the new one is ready, so there is silence while the new one
  // is being made.
  if (!active_resource_.empty() && active_resource_ != resource) {
    if (source_) source_->Stop();
    if (midi_) midi_->Stop();
    started_ = source_loop_active_ = desired_ = false;
    active_context_.clear();
    active_resource_.clear();
    committed_clip_.reset();
  }
  pending_ = PendingMusicRequest{owner_id, resource, std::move(diagnostic), false, {}};
  PumpPendingMusic();
}

void Player::PumpPendingMusic() {
  if (!pending_) return;
  // A copy, because `pending_` is reset before the request is committed.
  const PendingMusicRequest request = *pending_;
  if (UseMidiOutput()) {
    try {
      if (IsXmiResource(request.Resource)) {
        RequireOperation(static_cast<bool>(services_.MidiAsset), "MIDI_ASSET_SOURCE_REQUIRED");
        const std::optional<std::string> path = services_.MidiAsset(MidiAssetKey(request.Resource));
        // The file isn't there yet: the request stays in `pending_` and the next call asks again.
        if (!path) return;
        pending_.reset();
        CommitMidiMusic(request, *path);
        return;
      }
    } catch (const Error& failure) {
      ActivateMidiFallback(failure);
      // The request may already have been taken out when the commit threw. Putting it back lets
      // the code below play the same piece as a clip in this very call.
      pending_ = request;
    }
  }
  bool materializing = false;
  std::shared_ptr<engine::AudioClip> clip =
      services_.Clips->LoadClip(request.Resource, request.Diagnostic, materializing);
  if (materializing) return;
  pending_.reset();
  // A clip that failed takes its request with it, so it isn't tried again on later calls.
  if (!clip) return;
  if (request.Cinematic)
    CommitCinematicMusic(request, std::move(clip));
  else
    CommitLoopingMusic(request, std::move(clip));
}

// The loop start must lie more than 10 ms in and more than 50 ms before the end: in a clip of 10
// s, between 0.01 and 9.95. For very short clips the upper bound is 0.05 s.
bool Player::LoopStartUsable(double clip_length) const {
  return loop_start_ > 0.01 && loop_start_ < std::max(0.05, clip_length - 0.05);
}

void Player::CommitLoopingMusic(const PendingMusicRequest& request, std::shared_ptr<engine::AudioClip> clip) {
  EnsureMusicSource();
  // Looked up before the source is stopped, so a resource that is not in the registry throws while
  // the state is still as it was.
  const VuldoOriginalAudioAssetV01& asset = AssetForResource(request.Resource);
  source_loop_active_ = asset.SourceLoopPolicy == VuldoAudioLoopPolicyMarked;
  active_policy_ = asset.SourceLoopPolicy;
  loop_start_ = asset.SourceLoopStartSeconds.value_or(0);
  loop_end_ = asset.SourceLoopEndSeconds.value_or(asset.DecodedDurationSeconds);
  source_->Stop();
  committed_clip_ = std::move(clip);
  desired_ = true;
  // Marks the coming start as the first, which uses the scan's offset and is not counted as a
  // restart.
  started_ = false;
  active_context_ = request.OwnerId;
  active_resource_ = request.Resource;
  ++switch_count_;
  // The scan runs on a worker; the piece starts once it is done.
  (void)Prepared(active_resource_, committed_clip_);
  PumpDesiredMusicPlayback();
}

// Returns the scan's result, or nothing while its worker runs; the caller asks again on a later
// call. The entry asked for here is the newest, so TrimScans never drops it.
std::optional<VuldoPreparedMusicClipV01> Player::Prepared(const std::string& resource,
                                                          const std::shared_ptr<engine::AudioClip>& clip) {
  const auto [found, added] = scans_.try_emplace(resource);
  MusicScan& scan = found->second;
  scan.LastAsked = ++scan_clock_;
  // A piece scanned before whose result was trimmed is scanned again on this thread, so that it
  // can start without waiting for a worker.
  if (added && scanned_.contains(resource)) {
    try {
      scan.Done = PrepareAudibleMusicClip(clip);
    } catch (const Error&) {
      scan.Done = VuldoPreparedMusicClipV01{0, clip};
    }
  } else if (added) {
    // The worker's copy of the pointer keeps the samples alive even if the music changes
    // meanwhile.
    scan.Running = Workers().Run([clip] { return PrepareAudibleMusicClip(clip); });
  }
  if (!scan.Done) {
    if (!scan.Running.IsDone()) return std::nullopt;
    // A failed scan isn't fatal: the clip is played as it is, from its start.
    scan.Done = scan.Running.Error() ? VuldoPreparedMusicClipV01{0, clip} : scan.Running.Get();
    scan.Running = {};
    scanned_.insert(resource);
  }
  const std::optional<VuldoPreparedMusicClipV01> prepared = scan.Done;
  TrimScans();
  return prepared;
}

// Keeps at most two finished results, one place being reserved for the active piece if it has an
// entry. Scans still running are neither counted nor erased.
void Player::TrimScans() {
  constexpr std::size_t KeptScans = 2;
  std::vector<std::pair<std::uint64_t, std::string>> done;
  for (auto& [resource, scan] : scans_) {
    // A scan that no one has asked for since its worker finished holds its clip all the same.
    if (!scan.Done && scan.Running.IsValid() && scan.Running.IsDone() && !scan.Running.Error()) {
      scan.Done = scan.Running.Get();
      scan.Running = {};
      scanned_.insert(resource);
    }
    if (scan.Done && resource != active_resource_) done.emplace_back(scan.LastAsked, resource);
  }
  const std::size_t kept = KeptScans - (scans_.contains(active_resource_) ? 1 : 0);
  if (done.size() <= kept) return;
  std::sort(done.begin(), done.end());
  // With three finished scans besides the active one, `kept` is 1 and the two asked for longest
  // ago go.
  for (std::size_t index = 0; index + kept < done.size(); ++index) scans_.erase(done[index].second);
}

// Starts the wanted looping piece, or restarts it if it has stopped. After a jingle has ended,
// UpdateSettlementJingle has to run before this, or the jingle would be started again.
void Player::PumpDesiredMusicPlayback() {
  // A piece committed to MIDI has no clip, so there is nothing for the source to play. A piece on
  // MIDI output that isn't XMI does have one and goes on below.
  if (UseMidiOutput() && ((midi_ && midi_->IsPlaying()) || !committed_clip_)) return;
  if (!desired_) return;
  RequireOperation(source_ != nullptr, "SOURCE_MUSIC_OWNER_REQUIRED");
  RequireOperation(committed_clip_ != nullptr, "SOURCE_MUSIC_CLIP_REQUIRED");

  if (source_->IsPlaying()) {
    // The mixer loops the piece itself; each return to the loop start counts as a restart.
    const std::size_t position = source_->TimeSamples();
    if (started_ && source_->Loop() && position < last_position_) {
      ++recovery_count_;
      if (source_loop_active_) ++loop_restart_count_;
    }
    last_position_ = position;
    return;
  }
  const std::optional<VuldoPreparedMusicClipV01> prepared = Prepared(active_resource_, committed_clip_);
  if (!prepared) return;

  // Having started before and yet not playing means that the source stopped by itself.
  const bool restart = started_;
  const double length = prepared->Clip->Length();
  const bool runtime_loop = source_loop_active_ && LoopStartUsable(length);
  if (source_->Clip() != prepared->Clip) source_->SetClip(prepared->Clip);
  source_->Stop();
  const bool loops = !jingle_active_;
  source_->SetLoop(loops);
  // The loop start is in frames: 1.5 s at 22050 Hz is 33075. Without a usable mark the whole clip
  // repeats from 0.
  source_->SetLoopStart(runtime_loop ? static_cast<std::size_t>(loop_start_ * prepared->Clip->Frequency())
                                     : 0);
  source_->SetVolume(gain_);
  double start = prepared->StartOffsetSeconds;
  // With a loop start of 4 s and an offset of 2.4 s, the first start is at 2.4 and a restart at 4.
  // The later of the two is taken, so a restart doesn't fall into the silent opening.
  if (restart && runtime_loop) start = std::max(loop_start_, start);
  source_->SetTime(start);
  source_->Play();
  // The baseline for the next call, so that a start isn't mistaken for a return to the loop start.
  last_position_ = source_->TimeSamples();
  started_ = true;
  if (restart) {
    ++recovery_count_;
    if (source_loop_active_) ++loop_restart_count_;
  }
}

void Player::CommitCinematicMusic(const PendingMusicRequest& request,
                                  std::shared_ptr<engine::AudioClip> clip) {
  EnsureMusicSource();
  source_->Stop();
  // With `desired_` false, PumpDesiredMusicPlayback doesn't restart the piece when it ends. It
  // also skips the scan and plays from 0 at its own volume.
  source_loop_active_ = desired_ = false;
  const VuldoOriginalAudioRegistryV01& registry = RequireRegistry();
  const auto asset = std::find_if(registry.Assets.begin(), registry.Assets.end(),
                                  [&](const auto& a) { return a.ResourceName == request.Resource; });
  RequireOperation(asset != registry.Assets.end(), "ORIGINAL_CINEMATIC_AUDIO_ASSET_MISSING:{}",
                   request.SourceName);
  committed_clip_ = clip;
  source_->SetClip(std::move(clip));
  source_->SetLoop(false);
  source_->SetLoopStart(0);
  source_->SetVolume(gain_);
  source_->SetTime(0);
  source_->Play();
  active_context_ = request.OwnerId;
  active_resource_ = request.Resource;
  active_policy_ = VuldoAudioLoopPolicyCinematic;
  loop_start_ = 0;
  loop_end_ = asset->DecodedDurationSeconds;
  last_cinematic_event_ = request.OwnerId;
  last_cinematic_source_ = request.SourceName;
  ++switch_count_;
}

void Player::CommitMidiMusic(const PendingMusicRequest& request, const std::string& midi_path) {
  const VuldoOriginalAudioAssetV01& asset = AssetForResource(request.Resource);
  RequireOperation(midi_ != nullptr, "MIDI_OUTPUT_REQUIRED");
  if (source_) source_->Stop();
  // Without a clip, PumpDesiredMusicPlayback leaves the source silent while the output is MIDI.
  committed_clip_.reset();
  source_loop_active_ = !request.Cinematic;
  // Comes before the piece is recorded as active: if it throws, PumpPendingMusic still has the
  // request and plays it as a clip.
  midi_->Play(midi_path, !request.Cinematic, gain_, Now());
  started_ = true;
  desired_ = !request.Cinematic;
  active_context_ = request.OwnerId;
  active_resource_ = request.Resource;
  active_policy_ = request.Cinematic ? std::string(VuldoAudioLoopPolicyCinematic) : asset.SourceLoopPolicy;
  loop_start_ = asset.SourceLoopStartSeconds.value_or(0);
  loop_end_ = asset.SourceLoopEndSeconds.value_or(asset.DecodedDurationSeconds);
  if (request.Cinematic) {
    last_cinematic_event_ = request.OwnerId;
    last_cinematic_source_ = request.SourceName;
  }
  ++switch_count_;
}

// Plays the jingle to its end, gets the following music ready meanwhile, then switches to it. A
// waiting request may be the jingle itself, so nothing is done until it is committed.
void Player::UpdateSettlementJingle() {
  if (!jingle_active_ || pending_) return;
  // Committing the jingle may have turned looping on, as it does for other looping music; a
  // looping jingle would never end.
  source_loop_active_ = false;
  if (source_) source_->SetLoop(false);
  if (midi_) midi_->SetLoop(false);
  if (!ambient_after_jingle_.empty() && registry_) {
    const std::string& resource = registry_->ResourceForContext(ambient_after_jingle_);
    // Asks on each call until the following music's file exists, then stops asking.
    if (resource != prepared_continuation_) {
      if (UseMidiOutput() && IsXmiResource(resource) && services_.MidiAsset) {
        if (services_.MidiAsset(MidiAssetKey(resource))) prepared_continuation_ = resource;
      } else if (services_.Clips->Prewarm(resource, "SETTLEMENT_CONTINUATION_PREWARM")) {
        prepared_continuation_ = resource;
      }
    }
  }
  // `started_` stays false while the jingle's scan runs, so that silence isn't taken for its end.
  if (started_ && !MusicIsPlaying()) {
    const std::string next = ambient_after_jingle_;
    jingle_active_ = false;
    ambient_after_jingle_.clear();
    prepared_continuation_.clear();
    // Cleared before the next projection, so that music using the jingle's own resource is still
    // started. `jingle_active_` is already false, which lets the next piece loop.
    desired_ = started_ = false;
    if (!next.empty()) ProjectMusicContext(next);
  }
}

// True means that there is nothing to wait for: the cue is silent, its clip failed, or the piece
// is ready. False asks the caller to try again later.
bool Player::PreparePregameMusic(VuldoGameStartScreenV01 screen) {
  const VuldoOriginalAudioRegistryV01& registry = RequireRegistry();
  const VuldoOriginalPregameAudioCueV01& cue = Pregame::CueFor(screen);
  if (cue.IsSilent()) return true;
  const std::string& resource = !cue.ContextId.empty() ? registry.ResourceForContext(cue.ContextId)
                                                       : registry.ResourceForSource(cue.SourceName);
  if (UseMidiOutput() && IsXmiResource(resource)) {
    try {
      RequireOperation(static_cast<bool>(services_.MidiAsset), "MIDI_ASSET_SOURCE_REQUIRED");
      return services_.MidiAsset(MidiAssetKey(resource)).has_value();
    } catch (const Error& failure) {
      ActivateMidiFallback(failure);
    }
  }
  bool materializing = false;
  const std::shared_ptr<engine::AudioClip> clip =
      services_.Clips->LoadClip(resource, "PREGAME_PREPARE:" + cue.OwnerId, materializing);
  if (materializing) return false;
  if (!clip) return true;
  // Running the scan now means that the piece can start without that wait once it is projected, as
  // long as its result is still kept.
  return Prepared(resource, clip).has_value();
}

void Player::PlayCinematicMusic(const std::string& event_id, const std::string& source_name) {
  const VuldoOriginalAudioRegistryV01& registry = RequireRegistry();
  RequireArgument(!IsBlank(event_id) && !IsBlank(source_name), "eventId",
                  "Cinematic audio event and source identities are required.");
  // Resolved before StopMusic, so an unknown source throws while the current music goes on.
  const std::string resource = registry.ResourceForSource(source_name);
  StopMusic();
  pending_ = PendingMusicRequest{event_id, resource, "CINEMATIC_MUSIC:" + event_id, true, source_name};
  PumpPendingMusic();
}

void Player::SetGain(float gain) {
  gain_ = std::clamp(gain, 0.0f, 1.0f);
  if (source_) source_->SetVolume(gain_);
  if (midi_) midi_->SetGain(gain_);
}

// Suspends the MIDI output alone; the mixer source is not touched. The flags are kept so that a
// device configured later starts in the right state.
void Player::ApplySuspension(bool has_focus, bool paused) {
  has_focus_ = has_focus;
  paused_ = paused;
  if (midi_) midi_->SetSuspended(!has_focus || paused, Now());
}

// With the map id gone, the next context counts as a new map, so its jingle can play again.
void Player::ResetContext() {
  context_map_id_.clear();
  context_map_family_.clear();
  context_weather_ = VuldoOriginalWeatherVisualV01::Clear;
  prepared_continuation_.clear();
  StopMusic();
}

}  // namespace vuldo

/*
 * Mixes the clips of all sources into 16-bit stereo. A source and the mixer share a `Voice`: the
 * source's methods change its state, and `Mix`, on the audio thread, reads and advances it, both
 * under the core's one mutex. `Mix` works in blocks, adding each voice's clip and one-shots into
 * 32-bit sums that it clamps at the end. The audio thread only marks what has ended; `Collect` has
 * to be called regularly on the main thread to release finished clips and the voices of destroyed
 * sources.
 */
#include "engine/mixer/mixer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace vuldo::engine {
namespace detail {

// Positions in clip samples, 32.32 fixed point, so that resampling is exact and the same on every machine.
using FixedPosition = std::uint64_t;
constexpr int kFractionBits = 32;

// `Ended` doubles as the mark of a free slot: the mix skips it and `PlayOneShot` may take it over,
// whether or not its clip has been collected.
struct OneShot {
  std::shared_ptr<AudioClip> Clip;
  FixedPosition Position = 0;
  float Scale = 1.0f;
  // Ended in the mix; the clip is let go by `Collect` on the main thread.
  bool Ended = false;
};

enum class VoiceState : std::uint8_t { Stopped, Scheduled, Playing };

// Guarded by the core's mutex, apart from `Bus`, which is set before the voice is shared and not
// changed afterwards.
struct Voice {
  AudioBus Bus = AudioBus::Effects;
  std::shared_ptr<AudioClip> Clip;
  float Volume = 1.0f;
  bool Loop = false;
  std::size_t LoopStart = 0;
  FixedPosition Position = 0;
  VoiceState State = VoiceState::Stopped;
  bool Paused = false;
  std::int64_t StartFrame = 0;
  bool Positional = false;
  Vec3 Place{0.0f};
  std::array<OneShot, kMaxOneShotsPerSource> OneShots;
  std::size_t OneShotCount = 0;
  bool Dropped = false;
};

// Held jointly by the mixer and its sources, so a source that outlives the mixer still has a mutex
// to lock.
struct MixerCore {
  mutable std::mutex Mutex;
  std::vector<std::shared_ptr<Voice>> Voices;
  std::int64_t Frames = 0;
  bool Paused = false;
  Vec3 ListenerPosition{0.0f};
  Quat ListenerRotation = kNoRotation;
};

namespace {

// Bounds the sum buffer on the audio thread's stack; longer requests are mixed in several blocks.
constexpr std::size_t kBlockFrames = 512;
constexpr int kGainBits = 15;

// Clip samples to advance per output frame. A 22,050 Hz clip at a mix rate of 44,100 gives 2^31,
// half a sample.
FixedPosition StepOf(const AudioClip& clip) {
  return (static_cast<FixedPosition>(clip.Frequency()) << kFractionBits) / kMixRate;
}

struct Gains {
  std::int32_t Left = 0;
  std::int32_t Right = 0;
};

// Direction alone decides the panning; distance does not lower the volume. The side facing the
// source stays at full gain and the other falls: a pan of 0.5 gives left 0.5 and right 1. Full
// gain is 32,768, which needs more than 16 bits and returns a sample unchanged after the shift by
// `kGainBits`.
Gains GainsOf(const MixerCore& core, const Voice& voice, float scale) {
  const float volume = std::clamp(voice.Volume * scale, 0.0f, 1.0f);
  float left = 1.0f;
  float right = 1.0f;
  if (voice.Positional) {
    const Vec3 direction = Normalized(voice.Place - core.ListenerPosition);
    const Vec3 listener_right = core.ListenerRotation * kRight;
    const float pan = std::clamp(glm::dot(direction, listener_right), -1.0f, 1.0f);
    left = pan > 0.0f ? 1.0f - pan : 1.0f;
    right = pan < 0.0f ? 1.0f + pan : 1.0f;
  }
  const auto fixed = [volume](float gain) {
    return static_cast<std::int32_t>(std::lround(volume * gain * (1 << kGainBits)));
  };
  return {fixed(left), fixed(right)};
}

// The sample of channel `channel` at frame `index`; past the end, the loop start when looping, else silence.
std::int32_t SampleAt(const AudioClip& clip, std::size_t index, int channel, bool loop,
                      std::size_t loop_start) {
  const std::size_t count = clip.SampleCount();
  if (index >= count) {
    // The second test also keeps the modulo below from dividing by zero. With 10 frames and a loop
    // start of 4, index 10 reads frame 4 and index 17 reads frame 5.
    if (!loop || loop_start >= count) return 0;
    index = loop_start + (index - count) % (count - loop_start);
  }
  return clip
      .Samples()[index * static_cast<std::size_t>(clip.Channels()) + static_cast<std::size_t>(channel)];
}

// Adds `frames` frames of `clip` from `position` into `sum`; returns false when a clip that does not loop ran
// out, leaving `position` past its end.
bool AddClip(const AudioClip& clip, FixedPosition& position, bool loop, std::size_t loop_start, Gains gains,
             std::int32_t* sum, std::size_t frames) {
  const std::size_t count = clip.SampleCount();
  if (count == 0) return false;
  // A loop start at or past the clip's end turns looping off, and `loop_length` is then not used.
  const bool loops = loop && loop_start < count;
  const FixedPosition step = StepOf(clip);
  const FixedPosition end = static_cast<FixedPosition>(count) << kFractionBits;
  const FixedPosition loop_length = static_cast<FixedPosition>(count - loop_start) << kFractionBits;
  const int last_channel = clip.Channels() - 1;
  for (std::size_t i = 0; i < frames; ++i) {
    if (position >= end) {
      if (!loops) return false;
      while (position >= end) position -= loop_length;
    }
    const auto index = static_cast<std::size_t>(position >> kFractionBits);
    // The upper 16 bits of the fraction are enough to blend two neighbouring samples. Between 100
    // and 200 at a quarter, the fraction is 16,384 and the result 125.
    const auto fraction = static_cast<std::int64_t>((position >> 16) & 0xFFFF);
    const auto at = [&](int channel) {
      const std::int32_t a = SampleAt(clip, index, channel, loops, loop_start);
      const std::int32_t b = SampleAt(clip, index + 1, channel, loops, loop_start);
      return static_cast<std::int64_t>(a) + ((static_cast<std::int64_t>(b - a) * fraction) >> 16);
    };
    const std::int64_t left = at(0);
    // A mono clip feeds both sides with the same sample, which only the gains then tell apart.
    const std::int64_t right = last_channel == 0 ? left : at(1);
    sum[i * 2] += static_cast<std::int32_t>((left * gains.Left) >> kGainBits);
    sum[i * 2 + 1] += static_cast<std::int32_t>((right * gains.Right) >> kGainBits);
    position += step;
  }
  return true;
}

// A pause holds the one-shots as well as the main clip. The one-shots do not depend on the main
// clip's state, so they sound on after it has ended.
void MixVoice(const MixerCore& core, Voice& voice, std::int64_t first_frame, std::int32_t* sum,
              std::size_t frames) {
  if (voice.Dropped || voice.Paused) return;
  if (voice.State != VoiceState::Stopped && voice.Clip) {
    std::size_t offset = 0;
    if (voice.State == VoiceState::Scheduled) {
      // Starts are exact to the frame. For a block of 512 from frame 1,000, a start at 1,100
      // begins 100 frames in, one at 1,600 stays scheduled, and one already past, perhaps because
      // the voice was paused, begins at once.
      const std::int64_t wait = voice.StartFrame - first_frame;
      if (wait < static_cast<std::int64_t>(frames)) {
        offset = static_cast<std::size_t>(std::max<std::int64_t>(wait, 0));
        voice.State = VoiceState::Playing;
      }
    }
    if (voice.State == VoiceState::Playing &&
        !AddClip(*voice.Clip, voice.Position, voice.Loop, voice.LoopStart, GainsOf(core, voice, 1.0f),
                 sum + offset * 2, frames - offset)) {
      voice.State = VoiceState::Stopped;
      // Rewound so that the next `Play` starts from the beginning, as `Play` keeps the position of
      // a stopped voice.
      voice.Position = 0;
    }
  }
  for (std::size_t i = 0; i < voice.OneShotCount; ++i) {
    OneShot& shot = voice.OneShots[i];
    if (shot.Ended) continue;
    if (!AddClip(*shot.Clip, shot.Position, false, 0, GainsOf(core, voice, shot.Scale), sum, frames))
      shot.Ended = true;
  }
}

}  // namespace
}  // namespace detail

using detail::VoiceState;

// --- AudioSource ---

AudioSource::AudioSource(std::shared_ptr<detail::MixerCore> core, std::shared_ptr<detail::Voice> voice)
    : core_(std::move(core)), voice_(std::move(voice)) {}

// Silences the source from the next mix on, one-shots included. The voice itself stays in the
// mixer's list until `Collect`.
AudioSource::~AudioSource() {
  const std::lock_guard lock(core_->Mutex);
  voice_->Dropped = true;
}

AudioBus AudioSource::Bus() const { return voice_->Bus; }

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  // Declared outside the locked scope, so that if this was the last reference, the clip is freed
  // after the mutex is released and the audio thread does not wait for it.
  std::shared_ptr<AudioClip> old;
  {
    const std::lock_guard lock(core_->Mutex);
    old = std::move(voice_->Clip);
    voice_->Clip = std::move(clip);
    voice_->State = VoiceState::Stopped;
    voice_->Position = 0;
  }
}

std::shared_ptr<AudioClip> AudioSource::Clip() const {
  const std::lock_guard lock(core_->Mutex);
  return voice_->Clip;
}

void AudioSource::SetVolume(float volume) {
  const std::lock_guard lock(core_->Mutex);
  voice_->Volume = std::clamp(volume, 0.0f, 1.0f);
}

float AudioSource::Volume() const {
  const std::lock_guard lock(core_->Mutex);
  return voice_->Volume;
}

void AudioSource::SetLoop(bool loop) {
  const std::lock_guard lock(core_->Mutex);
  voice_->Loop = loop;
}

bool AudioSource::Loop() const {
  const std::lock_guard lock(core_->Mutex);
  return voice_->Loop;
}

void AudioSource::SetLoopStart(std::size_t sample) {
  const std::lock_guard lock(core_->Mutex);
  voice_->LoopStart = sample;
}

std::size_t AudioSource::LoopStart() const {
  const std::lock_guard lock(core_->Mutex);
  return voice_->LoopStart;
}

// The clip's own rate converts the time, and `SetClip` rewinds, so the clip has to be set first.
// At 44,100 Hz, 0.5 seconds is sample 22,050. Negative times count as 0.
void AudioSource::SetTime(double seconds) {
  const std::lock_guard lock(core_->Mutex);
  const int frequency = voice_->Clip ? voice_->Clip->Frequency() : kMixRate;
  // To the nearest 1/65536 of a sample, so that a time worked out from a sample count gives that sample.
  const double samples = std::max(seconds, 0.0) * frequency;
  voice_->Position = static_cast<detail::FixedPosition>(std::llround(samples * 65536.0)) << 16;
}

double AudioSource::Time() const {
  const std::lock_guard lock(core_->Mutex);
  const int frequency = voice_->Clip ? voice_->Clip->Frequency() : kMixRate;
  // The divisor is 2^32, which takes the fixed-point position back to samples.
  return static_cast<double>(voice_->Position) / 4294967296.0 / frequency;
}

std::size_t AudioSource::TimeSamples() const {
  const std::lock_guard lock(core_->Mutex);
  return static_cast<std::size_t>(voice_->Position >> detail::kFractionBits);
}

// A stopped source starts from its present position, so `SetTime` before `Play` takes effect; one
// that is playing or scheduled starts over from 0.
void AudioSource::Play() {
  const std::lock_guard lock(core_->Mutex);
  if (voice_->State != VoiceState::Stopped) voice_->Position = 0;
  voice_->State = VoiceState::Playing;
  voice_->Paused = false;
}

// The time is on the mixer's clock, as `Mixer::Time` gives it, and that clock stands still while
// the mixer is paused.
void AudioSource::PlayScheduled(double mixer_time) {
  const std::lock_guard lock(core_->Mutex);
  voice_->State = VoiceState::Scheduled;
  voice_->StartFrame = static_cast<std::int64_t>(std::llround(mixer_time * kMixRate));
  voice_->Paused = false;
}

void AudioSource::Stop() {
  const std::lock_guard lock(core_->Mutex);
  voice_->State = VoiceState::Stopped;
  voice_->Position = 0;
  voice_->Paused = false;
  // Only marked here; the clips are released by `Collect` or when a slot is reused.
  for (std::size_t i = 0; i < voice_->OneShotCount; ++i) voice_->OneShots[i].Ended = true;
}

void AudioSource::Pause() {
  const std::lock_guard lock(core_->Mutex);
  voice_->Paused = true;
}

void AudioSource::Resume() {
  const std::lock_guard lock(core_->Mutex);
  voice_->Paused = false;
}

// True for a scheduled source that has not begun and for a paused one as well.
bool AudioSource::IsPlaying() const {
  const std::lock_guard lock(core_->Mutex);
  return voice_->State != VoiceState::Stopped;
}

bool AudioSource::IsPaused() const {
  const std::lock_guard lock(core_->Mutex);
  return voice_->Paused;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volume_scale) {
  if (!clip) return;
  // Declared before the lock and so destroyed after it: a replaced clip is freed with the mutex
  // released.
  std::shared_ptr<AudioClip> replaced;
  const std::lock_guard lock(core_->Mutex);
  detail::Voice& voice = *voice_;
  // Reuse the slot of one that ended, so that a burst of shots needs no collection in between.
  std::size_t slot = voice.OneShotCount;
  for (std::size_t i = 0; i < voice.OneShotCount; ++i)
    if (voice.OneShots[i].Ended) {
      slot = i;
      break;
    }
  // With every slot still sounding, the new shot is dropped and the running ones go on.
  if (slot == kMaxOneShotsPerSource) return;
  if (slot == voice.OneShotCount) ++voice.OneShotCount;
  detail::OneShot& shot = voice.OneShots[slot];
  replaced = std::move(shot.Clip);
  shot.Clip = std::move(clip);
  shot.Position = 0;
  shot.Scale = std::max(volume_scale, 0.0f);
  shot.Ended = false;
}

std::size_t AudioSource::OneShotCount() const {
  const std::lock_guard lock(core_->Mutex);
  std::size_t count = 0;
  for (std::size_t i = 0; i < voice_->OneShotCount; ++i) count += voice_->OneShots[i].Ended ? 0 : 1;
  return count;
}

void AudioSource::SetPositional(bool positional) {
  const std::lock_guard lock(core_->Mutex);
  voice_->Positional = positional;
}

bool AudioSource::Positional() const {
  const std::lock_guard lock(core_->Mutex);
  return voice_->Positional;
}

void AudioSource::SetPosition(Vec3 position) {
  const std::lock_guard lock(core_->Mutex);
  voice_->Place = position;
}

Vec3 AudioSource::Position() const {
  const std::lock_guard lock(core_->Mutex);
  return voice_->Place;
}

// --- Mixer ---

Mixer::Mixer() : core_(std::make_shared<detail::MixerCore>()) {}

Mixer::~Mixer() = default;

std::shared_ptr<AudioSource> Mixer::CreateSource(AudioBus bus) {
  auto voice = std::make_shared<detail::Voice>();
  voice->Bus = bus;
  {
    const std::lock_guard lock(core_->Mutex);
    core_->Voices.push_back(voice);
  }
  return std::shared_ptr<AudioSource>(new AudioSource(core_, std::move(voice)));
}

void Mixer::SetListener(Vec3 position, Quat rotation) {
  const std::lock_guard lock(core_->Mutex);
  core_->ListenerPosition = position;
  core_->ListenerRotation = rotation;
}

// Writes the same field as `AudioSource::SetVolume`, so the later call wins. Sources created
// afterwards start at full volume.
void Mixer::SetBusVolume(AudioBus bus, float volume) {
  const std::lock_guard lock(core_->Mutex);
  for (const auto& voice : core_->Voices)
    if (voice->Bus == bus) voice->Volume = std::clamp(volume, 0.0f, 1.0f);
}

double Mixer::Time() const { return static_cast<double>(MixedFrames()) / kMixRate; }

// Counts whole `Mix` calls as seen from outside, since the mutex is held throughout one; with
// callbacks of 1,024 frames the clock moves in steps of about 23 ms.
std::int64_t Mixer::MixedFrames() const {
  const std::lock_guard lock(core_->Mutex);
  return core_->Frames;
}

void Mixer::SetPaused(bool paused) {
  const std::lock_guard lock(core_->Mutex);
  core_->Paused = paused;
}

bool Mixer::Paused() const {
  const std::lock_guard lock(core_->Mutex);
  return core_->Paused;
}

void Mixer::Mix(std::span<std::int16_t> out) {
  std::array<std::int32_t, detail::kBlockFrames * 2> sum;
  const std::lock_guard lock(core_->Mutex);
  // Returns silence without advancing `Frames` or any voice, so scheduled starts are put off by
  // the length of the pause.
  if (core_->Paused) {
    std::fill(out.begin(), out.end(), std::int16_t{0});
    return;
  }
  const std::size_t total = out.size() / 2;
  for (std::size_t done = 0; done < total;) {
    const std::size_t frames = std::min(detail::kBlockFrames, total - done);
    std::fill(sum.begin(), sum.begin() + static_cast<std::ptrdiff_t>(frames * 2), 0);
    for (const auto& voice : core_->Voices)
      detail::MixVoice(*core_, *voice, core_->Frames, sum.data(), frames);
    // Clamped only once all voices are added, so that loud voices of opposite sign can cancel out
    // instead of being clipped one by one.
    for (std::size_t i = 0; i < frames * 2; ++i)
      out[done * 2 + i] = static_cast<std::int16_t>(std::clamp<std::int32_t>(
          sum[i], std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
    // Advanced after each block, because `MixVoice` measures scheduled starts from the block's
    // first frame.
    core_->Frames += static_cast<std::int64_t>(frames);
    done += frames;
  }
  if (out.size() % 2 != 0) out.back() = 0;
}

void Mixer::Collect() {
  // Both lists outlive the lock below, so the clips and voices moved into them are freed without
  // holding up the audio thread.
  std::vector<std::shared_ptr<detail::Voice>> dropped;
  std::vector<std::shared_ptr<AudioClip>> ended;
  {
    const std::lock_guard lock(core_->Mutex);
    auto& voices = core_->Voices;
    for (auto& voice : voices) {
      // Ended slots are trimmed only from the back. One between running shots keeps its place,
      // without a clip, until it is reused.
      for (std::size_t i = 0; i < voice->OneShotCount; ++i)
        if (voice->OneShots[i].Ended && voice->OneShots[i].Clip)
          ended.push_back(std::move(voice->OneShots[i].Clip));
      while (voice->OneShotCount > 0 && voice->OneShots[voice->OneShotCount - 1].Ended) --voice->OneShotCount;
      // The move leaves a null entry in the list, which the erase after the loop removes.
      if (voice->Dropped) dropped.push_back(std::move(voice));
    }
    std::erase(voices, nullptr);
  }
}

// Leaves out sources already destroyed but not yet collected.
std::size_t Mixer::SourceCount() const {
  const std::lock_guard lock(core_->Mutex);
  return static_cast<std::size_t>(std::count_if(core_->Voices.begin(), core_->Voices.end(),
                                                [](const auto& voice) { return !voice->Dropped; }));
}

}  // namespace vuldo::engine

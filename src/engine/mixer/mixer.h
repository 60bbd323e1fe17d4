// The mixer: sources that play clips, summed to 16-bit stereo at 44,100 Hz.
//
// The same mixer serves a sound device, whose thread pulls `Mix` as it needs samples, and a headless run,
// which pulls each frame's unscaled time (engine/mixer/offline_mix.h). Its clock is in seconds and is
// driven by mixed samples alone, so it stands still while nothing mixes and advances exactly as far as the
// output went.
//
// Sources. Every source plays: none is ever displaced by others, and the sum saturates at the 16-bit limits.
// A clip is resampled to the output rate as it plays, by linear interpolation on a fixed-point position. A
// looping source returns to its loop start without a gap; the loop flag may change while it plays. A start
// can be scheduled on the mixer's clock, exact to the sample; until then the source counts as playing, at
// position 0. One-shots on a source overlap each other and the source's own clip; each has its own volume
// scale, follows the source's volume and ends when the source stops.
//
// Panning. A positional source pans by its direction from the one listener, whose pose the game sets from
// the camera: straight ahead or behind plays equally on both sides, fully to the right only on the right.
// There is no attenuation by distance and no Doppler effect.
//
// Buses. Each source belongs to the music or the effects bus; `SetBusVolume` sets the volume of every
// source on the bus, replacing theirs, and is no further factor.
//
// Threads. Everything but `Mix` is for the main thread. `Mix` takes one short lock, and neither allocates nor
// frees: sources and clips that the game drops are freed by `Collect` on the main thread, which the loop
// calls each frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "engine/mixer/audio_clip.h"
#include "engine/scene/math.h"

namespace vuldo::engine {

inline constexpr int kMixRate = 44100;
// The one-shots that one source can play at once; a further one is refused (it does not play).
inline constexpr std::size_t kMaxOneShotsPerSource = 32;

enum class AudioBus : std::uint8_t { Music, Effects };

namespace detail {
struct MixerCore;
struct Voice;
}  // namespace detail

// A source of sound. Made by `Mixer::CreateSource`; dropping the last holder stops it.
class AudioSource {
 public:
  ~AudioSource();
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

  AudioBus Bus() const;

  // Stops the source and rewinds it.
  void SetClip(std::shared_ptr<AudioClip> clip);
  std::shared_ptr<AudioClip> Clip() const;
  // 0 to 1; values outside are clamped.
  void SetVolume(float volume);
  float Volume() const;
  void SetLoop(bool loop);
  bool Loop() const;
  // The sample of the clip to which a loop returns; 0 by default.
  void SetLoopStart(std::size_t sample);
  std::size_t LoopStart() const;

  // The play position in seconds; set before playing, it is where the clip starts.
  void SetTime(double seconds);
  double Time() const;
  // The play position in the clip's own samples.
  std::size_t TimeSamples() const;

  // Starts the clip from the play position; a source that plays already starts again from the beginning.
  void Play();
  // Starts at `mixer_time` on the mixer's clock, exact to the sample (at once if that has passed).
  void PlayScheduled(double mixer_time);
  // Stops the clip and every one-shot, and rewinds to the start.
  void Stop();
  // Holds the clip and the one-shots where they are.
  void Pause();
  void Resume();
  // Playing, scheduled or paused: true until stopped or until a clip that does not loop has ended.
  bool IsPlaying() const;
  bool IsPaused() const;

  // Plays `clip` once, over whatever else the source plays; `volume_scale` multiplies the source's volume.
  void PlayOneShot(std::shared_ptr<AudioClip> clip, float volume_scale = 1.0f);
  // One-shots that are still playing.
  std::size_t OneShotCount() const;

  // A positional source pans by its direction from the listener; others play in the middle.
  void SetPositional(bool positional);
  bool Positional() const;
  void SetPosition(Vec3 position);
  Vec3 Position() const;

 private:
  friend class Mixer;
  AudioSource(std::shared_ptr<detail::MixerCore> core, std::shared_ptr<detail::Voice> voice);

  std::shared_ptr<detail::MixerCore> core_;
  std::shared_ptr<detail::Voice> voice_;
};

class Mixer {
 public:
  Mixer();
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  std::shared_ptr<AudioSource> CreateSource(AudioBus bus = AudioBus::Effects);

  void SetListener(Vec3 position, Quat rotation);
  // Sets the volume of every source on the bus, clamped to 0 to 1.
  void SetBusVolume(AudioBus bus, float volume);

  // Seconds of mixed output.
  double Time() const;
  std::int64_t MixedFrames() const;

  // A paused mixer gives silence and holds its clock and every position. It is the application's pause.
  void SetPaused(bool paused);
  bool Paused() const;

  // Mixes `out.size() / 2` stereo frames into `out`, interleaved left then right, and advances the clock by
  // them; a paused mixer fills silence and advances nothing. Any thread; never allocates.
  void Mix(std::span<std::int16_t> out);

  // Main thread: frees the one-shots that ended and the sources that were dropped.
  void Collect();
  // Sources that are neither dropped nor collected.
  std::size_t SourceCount() const;

 private:
  std::shared_ptr<detail::MixerCore> core_;
};

}  // namespace vuldo::engine

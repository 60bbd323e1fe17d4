// Audio clips: 16-bit samples, mono or stereo, at 4,000 to 48,000 Hz.
//
// A clip is always loaded: its samples are in memory from the start and can be read at any time. They can be
// rewritten before the clip plays; a clip that a source is playing may be read by the mixer's thread at the
// same moment, so rewriting it then gives a click, never a crash. Clips are shared: a source keeps its clip
// alive for as long as it holds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vuldo::engine {

inline constexpr int kMinClipFrequency = 4000;
inline constexpr int kMaxClipFrequency = 48000;

class AudioClip {
 public:
  // `samples` is interleaved, `channels` (1 or 2) to a frame; its length must be a whole number of frames.
  // A frequency outside 4,000 to 48,000 Hz is an argument error.
  AudioClip(std::string name, int channels, int frequency, std::vector<std::int16_t> samples);

  const std::string& Name() const { return name_; }
  int Channels() const { return channels_; }
  int Frequency() const { return frequency_; }
  // The length in samples of one channel.
  std::size_t SampleCount() const { return samples_.size() / static_cast<std::size_t>(channels_); }
  // Seconds.
  double Length() const { return static_cast<double>(SampleCount()) / frequency_; }
  bool IsLoaded() const { return true; }

  // Interleaved.
  std::span<const std::int16_t> Samples() const { return samples_; }
  // Overwrites interleaved samples from frame `offset`; the clip does not grow. Out of range is an argument
  // error.
  void SetSamples(std::size_t offset, std::span<const std::int16_t> samples);

 private:
  std::string name_;
  int channels_ = 1;
  int frequency_ = 0;
  std::vector<std::int16_t> samples_;
};

}  // namespace vuldo::engine

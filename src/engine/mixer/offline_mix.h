// The offline mix: the mixer pulled by the loop for each frame's unscaled time, with no sound device.
//
// A headless run uses it, and so does a windowed one whose sound device would not open, so that the mixer's
// clock and every play position still advance. Frames of fractional length carry their remainder, so that
// 60 frames of 1/60 s mix exactly 44,100 samples. The output can be kept, for a test or for a WAV file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/mixer/mixer.h"

namespace vuldo::engine {

class OfflineMix {
 public:
  // With `keep`, the mixed samples are kept; otherwise they are thrown away once mixed.
  OfflineMix(Mixer& mixer, bool keep);

  // Mixes `seconds` of output. A negative step is an argument error.
  void Advance(double seconds);

  // Interleaved stereo at 44,100 Hz; empty unless kept.
  const std::vector<std::int16_t>& Samples() const { return samples_; }
  void WriteWav(const std::filesystem::path& path) const;

 private:
  Mixer& mixer_;
  bool keep_ = false;
  // Mixed frames and the clock's exact aim, in samples, so that fractions carry.
  double aim_ = 0.0;
  std::int64_t mixed_ = 0;
  std::vector<std::int16_t> samples_;
  std::vector<std::int16_t> scratch_;
};

}  // namespace vuldo::engine

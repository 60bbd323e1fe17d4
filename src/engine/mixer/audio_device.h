// The sound device: SDL's audio output, pulling the mixer from its own thread.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/mixer/mixer.h"

namespace vuldo::engine {

class AudioDevice {
 public:
  // Opens the default device at 44,100 Hz, 16-bit stereo, and starts pulling `mixer`, which must outlive
  // the device. Null, with a warning in the log, when no device opens. SDL's audio runs while a device is
  // open.
  static std::unique_ptr<AudioDevice> Open(Mixer& mixer);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

 private:
  explicit AudioDevice(std::uint32_t device) : device_(device) {}
  std::uint32_t device_ = 0;
};

}  // namespace vuldo::engine

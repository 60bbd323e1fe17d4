/*
 * Connects SDL's audio callback to `Mixer::Mix`, holding one reference to SDL's audio subsystem
 * for as long as the device is open.
 */
#include "engine/mixer/audio_device.h"

#include <SDL.h>

#include <string>

#include "base/log/log.h"

namespace vuldo::engine {
namespace {

// SDL gives the length in bytes, the mixer takes 16-bit values: 4,096 bytes are 2,048 values, or
// 1,024 stereo frames.
void Pull(void* mixer, Uint8* stream, int length) {
  static_cast<Mixer*>(mixer)->Mix(
      std::span<std::int16_t>(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(length) / 2));
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(Mixer& mixer) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    LogWarning(std::string("AUDIO_DEVICE_UNAVAILABLE: ") + SDL_GetError());
    return nullptr;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = kMixRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = 1024;
  wanted.callback = Pull;
  wanted.userdata = &mixer;
  SDL_AudioSpec obtained{};
  // With no changes allowed, SDL converts to the hardware's format itself, so `Pull` can rely on
  // the wanted one.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device == 0) {
    LogWarning(std::string("AUDIO_DEVICE_UNAVAILABLE: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // SDL opens devices paused; this starts the callbacks.
  SDL_PauseAudioDevice(device, 0);
  return std::unique_ptr<AudioDevice>(new AudioDevice(device));
}

AudioDevice::~AudioDevice() {
  // Closing waits for a running callback to end, so the mixer is not called after this.
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace vuldo::engine

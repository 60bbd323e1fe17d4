// The sample world's sound effects and creature voices: classic VOC files synthesised from the recipes in
// data/sounds.txt and added to the archive.
//
// Each sound is one block of mono 8-bit samples at time constant 166 (11,111 Hz). Its layers are noise
// through a swept low-pass filter, swept sines, inharmonic partials, or a pulse through two formants, each
// under its own envelope; the whole sound fades in and out over a few milliseconds and never clips.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vuldo {

inline constexpr std::uint8_t SampleSoundTimeConstant = 166;
inline constexpr int SampleSoundRate = 11111;
inline constexpr double SampleSoundLongest = 2.0;

// A sound's samples before they are written: -1 to 1.
struct SampleSound {
  std::string Name;
  std::vector<double> Samples;
};

// Synthesises one recipe line's layers ("noise 0 0.3 0.75 0.03 0.1 600 4200 | tone ..."). Invalid data
// "SAMPLE_DATA_INVALID:sounds.txt: <name>: <rule>" for an unknown kind, a wrong count of values, a sound
// longer than 2 s, or layers whose sum would clip.
SampleSound SynthesiseSampleSound(std::string_view name, std::string_view layers);

// Every sound of data/sounds.txt, in file order.
std::vector<SampleSound> MakeSampleSounds();

// 8-bit unsigned samples, 128 for silence.
std::vector<std::uint8_t> SampleSoundBytes(const SampleSound& sound);

}  // namespace vuldo

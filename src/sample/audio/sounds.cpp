/*
 * Turns the recipe lines of the sounds file into finished sounds and files. ReadLayer checks and
 * parses one layer, Render makes its samples, and SynthesiseSampleSound adds the layers up at
 * their start times, fades both ends and refuses a sum that is too loud. Within a sound the layers
 * draw from one Noise stream in turn, so moving a noise layer past another changes both. Bad data
 * stops the work instead of being repaired.
 */
#include "sample/audio/sounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/core.h>

#include "base/text/strings.h"
#include "encoders/voc_writer.h"
#include "sample/sample_data.h"
#include "sample/steps.h"

namespace vuldo {
namespace {

constexpr std::string_view SoundsFile = "sounds.txt";
// Both ends of every sound fade over this long, so that it starts and stops without a click.
constexpr double EdgeFade = 0.005;
// Largest absolute value of a finished sample. A louder sum is refused, not scaled down, so the
// gains in a recipe hold as written.
constexpr double Headroom = 0.98;
// Multiples of the bell's base frequency, weighted 1, 1/2, 1/3 and 1/4 by Render. A base of 440 Hz
// sounds at 440, 1214.4, 2376 and 3929.2 Hz.
constexpr double BellPartials[] = {1.0, 2.76, 5.40, 8.93};

[[noreturn]] void Fail(std::string_view name, std::string_view rule) {
  FailSampleData(SoundsFile, fmt::format("{}: {}", name, rule));
}

// A fixed noise stream: the sounds do not vary with the world's seed.
class Noise {
 public:
  // A zero state would stay zero under shifts and exclusive-ors, so 1 takes its place.
  explicit Noise(std::uint32_t state) : state_(state ? state : 1) {}
  double Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
  }

 private:
  std::uint32_t state_;
};

// A two-pole band-pass resonator at `frequency`, with a bandwidth of a tenth of it plus 60 Hz.
class Resonator {
 public:
  explicit Resonator(double frequency) {
    // The pole radius stays below 1, so the ringing dies away. At 1000 Hz the bandwidth is 160 Hz
    // and r is about 0.956.
    const double r = std::exp(-std::numbers::pi * (60.0 + frequency / 10.0) / SampleSoundRate);
    a1_ = 2.0 * r * std::cos(2.0 * std::numbers::pi * frequency / SampleSoundRate);
    a2_ = -r * r;
    gain_ = 1.0 - r;
  }
  double Next(double x) {
    const double y = gain_ * x + a1_ * y1_ + a2_ * y2_;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  double a1_ = 0, a2_ = 0, gain_ = 0, y1_ = 0, y2_ = 0;
};

// Times are in seconds and Gain is the layer's peak. Values holds start and end frequency for
// noise and tone, the base frequency for bell, and start pitch, end pitch and two formants for
// voice.
struct Layer {
  std::string Kind;
  double Start = 0, Length = 0, Gain = 0, Attack = 0, Decay = 0;
  std::vector<double> Values;
};

Layer ReadLayer(std::string_view name, std::string_view text) {
  const std::vector<std::string_view> words = Split(text, ' ', SplitOptions::RemoveEmpty);
  if (words.empty()) Fail(name, "an empty layer");
  Layer layer;
  layer.Kind = std::string(words[0]);
  const std::size_t values = layer.Kind == "noise" || layer.Kind == "tone" ? 2
                             : layer.Kind == "bell"                        ? 1
                             : layer.Kind == "voice"                       ? 4
                                                                           : 0;
  if (values == 0) Fail(name, "an unknown layer kind " + layer.Kind);
  if (words.size() != 6 + values) Fail(name, fmt::format("{} takes {} values", layer.Kind, 5 + values));
  std::vector<double> numbers;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string word(words[i]);
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    // The whole word must be read as a number, so 0.3s is refused.
    if (end != word.c_str() + word.size() || value < 0) Fail(name, "not a number of zero or more: " + word);
    numbers.push_back(value);
  }
  layer.Start = numbers[0];
  layer.Length = numbers[1];
  layer.Gain = numbers[2];
  // An attack of zero would divide zero by zero at the first sample, so it lasts at least one
  // sample.
  layer.Attack = std::max(numbers[3], 1.0 / SampleSoundRate);
  layer.Decay = numbers[4];
  layer.Values.assign(numbers.begin() + 5, numbers.end());
  if (layer.Length <= 0) Fail(name, "a layer of no length");
  return layer;
}

// One layer's samples, scaled so that the loudest is its gain.
std::vector<double> Render(const Layer& layer, Noise& noise) {
  const auto count = static_cast<std::size_t>(std::lround(layer.Length * SampleSoundRate));
  std::vector<double> out(count);
  const std::vector<double>& v = layer.Values;
  double phase = 0, low = 0;
  std::vector<double> phases(std::size(BellPartials), 0.0);
  Resonator first(v.size() == 4 ? v[2] : 1000), second(v.size() == 4 ? v[3] : 1000);
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / SampleSoundRate;
    const double along = t / layer.Length;
    double x = 0;
    if (layer.Kind == "noise") {
      const double cutoff = v[0] + (v[1] - v[0]) * along;
      const double k = 1.0 - std::exp(-2.0 * std::numbers::pi * cutoff / SampleSoundRate);
      low += k * (noise.Next() - low);
      x = low;
    } else if (layer.Kind == "tone") {
      // The phase is summed step by step, so a changing frequency bends the wave without a jump.
      phase += 2.0 * std::numbers::pi * (v[0] + (v[1] - v[0]) * along) / SampleSoundRate;
      x = std::sin(phase);
    } else if (layer.Kind == "bell") {
      for (std::size_t p = 0; p < phases.size(); ++p) {
        phases[p] += 2.0 * std::numbers::pi * v[0] * BellPartials[p] / SampleSoundRate;
        x += std::sin(phases[p]) / static_cast<double>(p + 1);
      }
    } else {
      phase += (v[0] + (v[1] - v[0]) * along) / SampleSoundRate;
      phase -= std::floor(phase);
      // High for a quarter of the cycle at 1 and low for the rest at -1/3, which averages to zero.
      const double pulse = phase < 0.25 ? 1.0 : -1.0 / 3.0;
      x = first.Next(pulse) + 0.6 * second.Next(pulse);
    }
    const double envelope =
        std::min(1.0, t / layer.Attack) * (layer.Decay > 0 ? std::exp(-t / layer.Decay) : 1.0);
    out[i] = x * envelope;
  }
  double peak = 0;
  for (double s : out) peak = std::max(peak, std::abs(s));
  if (peak > 0)
    for (double& s : out) s *= layer.Gain / peak;
  return out;
}

}  // namespace

SampleSound SynthesiseSampleSound(std::string_view name, std::string_view layers) {
  std::vector<Layer> read;
  double length = 0;
  for (std::string_view text : Split(layers, '|', SplitOptions::TrimEntries)) {
    read.push_back(ReadLayer(name, text));
    length = std::max(length, read.back().Start + read.back().Length);
  }
  if (length > SampleSoundLongest) Fail(name, fmt::format("longer than {} s", SampleSoundLongest));
  SampleSound sound{std::string(name),
                    std::vector<double>(static_cast<std::size_t>(std::lround(length * SampleSoundRate)))};
  // The name's FNV-1a hash seeds the noise, so a sound keeps its noise when others are added or
  // moved.
  std::uint32_t seed = 2166136261u;
  for (char c : name) seed = (seed ^ static_cast<unsigned char>(c)) * 16777619u;
  Noise noise(seed);
  for (const Layer& layer : read) {
    const std::vector<double> samples = Render(layer, noise);
    const auto first = static_cast<std::size_t>(std::lround(layer.Start * SampleSoundRate));
    // Start and length are rounded apart, so a layer may reach one sample past the end; that
    // sample is dropped.
    for (std::size_t i = 0; i < samples.size() && first + i < sound.Samples.size(); ++i)
      sound.Samples[first + i] += samples[i];
  }
  // About 55.6 samples: the first and last sample become zero and the eleventh is scaled by
  // 10/55.6.
  const double fade = EdgeFade * SampleSoundRate;
  const std::size_t n = sound.Samples.size();
  for (std::size_t i = 0; i < n; ++i) {
    const double edge = static_cast<double>(std::min(i, n - 1 - i));
    if (edge < fade) sound.Samples[i] *= edge / fade;
    if (std::abs(sound.Samples[i]) > Headroom) Fail(name, "its layers clip");
  }
  return sound;
}

std::vector<SampleSound> MakeSampleSounds() {
  std::vector<SampleSound> sounds;
  for (std::string_view line : Split(SampleDataText(SoundsFile), '\n')) {
    if (Trim(line).empty() || line.starts_with('#')) continue;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
      FailSampleData(SoundsFile, fmt::format("not NAME: layers: {}", line));
    sounds.push_back(SynthesiseSampleSound(Trim(line.substr(0, colon)), line.substr(colon + 1)));
  }
  return sounds;
}

std::vector<std::uint8_t> SampleSoundBytes(const SampleSound& sound) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(sound.Samples.size());
  // Zero gives 128, 1 gives 255 and -1 gives 1, so samples from -1 to 1 fit a byte.
  for (double s : sound.Samples) bytes.push_back(static_cast<std::uint8_t>(std::lround(128.0 + 127.0 * s)));
  return bytes;
}

void AddSampleSounds(SampleContext& context) {
  for (const SampleSound& sound : MakeSampleSounds())
    context.Files.Add(sound.Name, WriteVoc(SampleSoundTimeConstant, SampleSoundBytes(sound)));
}

}  // namespace vuldo

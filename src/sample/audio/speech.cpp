/*
 * Makes the clips of the spoken sections and the data that says who speaks over which film and
 * music. AddSampleSpeech picks a speaker for each spoken text; MakeSampleSpeechSection cuts the
 * text into pages, times the cues and has Murmur render each clip, which hands over to Breathe
 * when it has no words. Cue lengths and clip words both come from Pages, so the two agree. Random
 * values start from the section and clip number, so a clip comes out the same on each run.
 */
#include "sample/audio/speech.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/core.h>

#include "base/json/value.h"
#include "base/text/strings.h"
#include "encoders/voc_writer.h"
#include "sample/sample_context.h"
#include "sample/steps.h"
#include "sample/texts/main_quest.h"

namespace vuldo {
namespace {

// The opening vision's clips, timed to its pictures.
constexpr double OpeningClipSeconds[] = {7.166611, 5.563215, 6.479631, 6.206127, 7.233988, 5.715951, 4.84571,
                                         6.731824, 6.508048, 6.313353, 7.090576, 6.277722, 7.005328, 5.572206,
                                         7.126651, 6.32967,  6.643024, 6.355422, 6.398379, 6.829948, 4.88123};
// This section takes its clip lengths from OpeningClipSeconds; the two below replace the lengths
// that their text gives with DeathCueSeconds a cue.
constexpr int OpeningSection = 1400;
constexpr int EarlyDeathSection = 1402;
constexpr int LaterDeathSection = 1403;
constexpr double DeathCueSeconds = 10.0;
constexpr double CharactersPerSecond = 15.0;
constexpr double SilentCueSeconds = 0.5;
// Silence at both ends of a clip, so that clips join without a click.
constexpr double EdgeSilence = 0.06;
// A fifth of full scale.
constexpr double Loudness = 0.2;
// Weights of the first four multiples of the pitch. Only their proportions count, since Murmur
// scales each clip to its peak.
constexpr double Harmonics[] = {1.0, 0.55, 0.3, 0.15};
// A clip with no words to murmur draws one quiet breath: soft noise with a faint hum of the speaker's pitch.
constexpr double BreathLoudness = 0.06;
constexpr double BreathHum = 0.35;

struct SectionSpeaker {
  int Section;
  SampleSpeaker Speaker;
  // The film that the section is spoken over, and the piece under it.
  std::string_view Film = "KESSOK";
  std::string_view Music = "EVIL.XMI";
};

std::string_view SpeakerId(SampleSpeaker speaker) {
  switch (speaker) {
    case SampleSpeaker::Ilvra:
      return "ILVRA_VELLAMOR";
    case SampleSpeaker::Kessok:
      return "KESSOK_MORVEK";
    case SampleSpeaker::Dromar:
      return "DROMAR_VARNHOLT";
  }
  return "";
}

struct Voice {
  // In hertz; the wander is a fraction of it, so 92 with 0.06 ranges from about 86.5 to 97.5.
  double Pitch;
  // How far the pitch wanders from syllable to syllable, and how rough the tone is.
  double Wander;
  // Zero leaves the tone unchanged; 0.35 lets each sample's strength vary at random between 0.65
  // and 1.
  double Roughness;
};

Voice VoiceOf(SampleSpeaker speaker) {
  switch (speaker) {
    case SampleSpeaker::Ilvra:
      return {230.0, 0.01, 0.0};
    case SampleSpeaker::Kessok:
      return {92.0, 0.06, 0.35};
    case SampleSpeaker::Dromar:
      return {140.0, 0.03, 0.1};
  }
  return {140.0, 0.0, 0.0};
}

// Fills lines word by word up to the subtitle width, then joins each group of lines into a page
// with spaces. A word wider than a line gets a line of its own, uncut, and a text without words
// gives no pages.
std::vector<std::string> Pages(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::string_view word : Split(text, ' ', SplitOptions::RemoveEmpty)) {
    if (!line.empty() && line.size() + 1 + word.size() > SampleSubtitleLineWidth) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(line);
  std::vector<std::string> pages;
  for (std::size_t i = 0; i < lines.size(); i += SampleSubtitlePageLines) {
    std::vector<std::string> page(lines.begin() + i,
                                  lines.begin() + std::min(lines.size(), i + SampleSubtitlePageLines));
    pages.push_back(Join(page, " "));
  }
  return pages;
}

// Counts runs of vowels, y included: vision has two, queue one, and stone two, as a silent e
// counts. The floor of one gives words without vowels a swell as well.
int Syllables(std::string_view word) {
  int count = 0;
  bool in_vowel = false;
  for (char c : word) {
    const bool vowel = std::string_view("aeiouyAEIOUY").find(c) != std::string_view::npos;
    if (vowel && !in_vowel) ++count;
    in_vowel = vowel;
  }
  return std::max(count, 1);
}

// A linear congruential step that wraps at 32 bits. The low bits of such a generator repeat
// soonest, so Unit drops the lowest eight.
std::uint32_t NextState(std::uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state;
}

// A value in [0, 1) from the generator's state.
double Unit(std::uint32_t& state) { return static_cast<double>(NextState(state) >> 8) / 16777216.0; }

// One breath within `span` seconds from sample `first`: noise through a low-pass filter and a faint hum,
// under a single swell. Its length, place and colour vary with `seed`, so that no two rests sound alike.
void Breathe(std::vector<double>& out, double span, std::size_t first, const Voice& voice,
             std::uint32_t seed) {
  std::uint32_t state = seed * 2654435761u + 12345u;
  // The breath takes 60 to 100 percent of the span and starts somewhere in what is left, so it
  // ends within the span. Each call to Unit moves the stream, so reordering them changes the
  // breath.
  const double used = span * (0.6 + 0.4 * Unit(state));
  const auto start = first + static_cast<std::size_t>((span - used) * Unit(state) * SampleSpeechRate);
  const auto length = static_cast<std::size_t>(used * SampleSpeechRate);
  // The filter's smoothing, from airy to muffled.
  const double smoothing = 0.55 + 0.35 * Unit(state);
  const double pitch = voice.Pitch * (0.9 + 0.2 * Unit(state));
  double low = 0;
  for (std::size_t i = 0; i < length && start + i < out.size(); ++i) {
    const double along = static_cast<double>(i) / static_cast<double>(length);
    low = smoothing * low + (1.0 - smoothing) * (Unit(state) - 0.5);
    const double hum = std::sin(2 * std::numbers::pi * pitch * static_cast<double>(i) / SampleSpeechRate);
    out[start + i] =
        std::pow(std::sin(std::numbers::pi * along), 2) * ((1.0 - BreathHum) * low + BreathHum * 0.1 * hum);
  }
}

// The murmur of `words` over `seconds`: one swell a syllable, a rest of one syllable after a comma and of two
// after the end of a sentence. Without words, one quiet breath.
std::vector<std::uint8_t> Murmur(const std::vector<std::string_view>& words, double seconds,
                                 const Voice& voice, std::uint32_t seed) {
  const auto count = static_cast<std::size_t>(std::lround(seconds * SampleSpeechRate));
  std::vector<double> out(count, 0.0);
  // Each unit is a syllable (true) or a rest (false).
  std::vector<bool> units;
  for (std::string_view word : words) {
    for (int s = Syllables(word); s > 0; --s) units.push_back(true);
    // The words must not be empty, or there is no last character; the caller splits with
    // RemoveEmpty.
    const char last = word.back();
    if (last == ',' || last == ';' || last == ':') units.push_back(false);
    if (last == '.' || last == '!' || last == '?') units.insert(units.end(), 2, false);
  }
  // Clips shorter than 0.24 s give a quarter of their length to each end, which leaves half for
  // sound.
  const double edge = std::min(EdgeSilence, seconds / 4);
  double loudness = Loudness;
  if (units.empty()) {
    Breathe(out, seconds - 2 * edge, static_cast<std::size_t>(edge * SampleSpeechRate), voice, seed);
    loudness = BreathLoudness;
  } else {
    // Rests take as long as syllables. "Come, now." makes six units: two syllables, one rest, one
    // syllable and two rests; over 3 s each lasts (3 - 0.12) / 6 = 0.48 s.
    const double unit = (seconds - 2 * edge) / static_cast<double>(units.size());
    double phase = 0;
    std::uint32_t state = seed | 1;
    for (std::size_t u = 0; u < units.size(); ++u) {
      // A rest leaves its samples at zero and still takes its place in time through u.
      if (!units[u]) continue;
      state = state * 1664525u + 1013904223u;
      const double wander = (static_cast<double>(state >> 8) / 16777216.0 - 0.5) * 2 * voice.Wander;
      const double pitch = voice.Pitch * (1.0 + wander);
      const auto first = static_cast<std::size_t>((edge + unit * static_cast<double>(u)) * SampleSpeechRate);
      const auto length = static_cast<std::size_t>(unit * SampleSpeechRate);
      for (std::size_t i = 0; i < length && first + i < count; ++i) {
        const double along = static_cast<double>(i) / static_cast<double>(length);
        const double swell = std::pow(std::sin(std::numbers::pi * along), 2);
        phase += 2 * std::numbers::pi * pitch / SampleSpeechRate;
        double x = 0;
        for (std::size_t h = 0; h < std::size(Harmonics); ++h)
          x += Harmonics[h] * std::sin(phase * static_cast<double>(h + 1));
        state = state * 1664525u + 1013904223u;
        const double grain = static_cast<double>(state >> 8) / 16777216.0 - 0.5;
        out[first + i] = swell * x * (1.0 - voice.Roughness + voice.Roughness * 2 * std::abs(grain));
      }
    }
  }
  // The loudest sample decides the scale: murmurs stay within bytes 103 to 153 and breaths within
  // 120 to 136. A silent clip keeps 128 throughout, without a division by zero.
  double peak = 0;
  for (double s : out) peak = std::max(peak, std::abs(s));
  std::vector<std::uint8_t> bytes(count, 128);
  for (std::size_t i = 0; i < count; ++i)
    bytes[i] =
        static_cast<std::uint8_t>(std::lround(128.0 + (peak > 0 ? 127.0 * loudness * out[i] / peak : 0.0)));
  return bytes;
}

}  // namespace

// A page of 90 characters lasts 1 + 90 / 15 = 7 s. Pages past the last cue add no time and are not
// murmured.
std::vector<double> SampleCueSeconds(std::string_view text, int cues) {
  const std::vector<std::string> pages = Pages(text);
  std::vector<double> seconds;
  for (int k = 0; k < cues; ++k)
    seconds.push_back(static_cast<std::size_t>(k) < pages.size()
                          ? 1.0 + static_cast<double>(pages[static_cast<std::size_t>(k)].size()) /
                                      CharactersPerSecond
                          : SilentCueSeconds);
  return seconds;
}

std::vector<SampleSpeechClip> MakeSampleSpeechSection(int section, SampleSpeaker speaker, int clips,
                                                      std::string_view text) {
  // Two clips a cue, rounded up: 21 clips make 11 cues, and the last has only an A.
  const int cues = (clips + 1) / 2;
  const std::vector<std::string> pages = Pages(text);
  std::vector<double> cue_seconds = SampleCueSeconds(text, cues);
  if (section == EarlyDeathSection || section == LaterDeathSection)
    std::fill(cue_seconds.begin(), cue_seconds.end(), DeathCueSeconds);
  std::vector<SampleSpeechClip> out;
  int clip = 0;
  for (int k = 0; k < cues; ++k) {
    const int here = std::min(2, clips - 2 * k);
    // These views point into pages, which must live until the clips are made.
    std::vector<std::string_view> words;
    if (static_cast<std::size_t>(k) < pages.size())
      words = Split(pages[static_cast<std::size_t>(k)], ' ', SplitOptions::RemoveEmpty);
    for (int c = 0; c < here; ++c, ++clip) {
      // The page's words are shared between the cue's clips, the first half to "A".
      const std::size_t from = words.size() * static_cast<std::size_t>(c) / static_cast<std::size_t>(here);
      // Both bounds round down the same way, so neighbouring parts meet: 7 words give 0 to 3 and 3
      // to 7.
      const std::size_t to = words.size() * static_cast<std::size_t>(c + 1) / static_cast<std::size_t>(here);
      const std::vector<std::string_view> part(words.begin() + from, words.begin() + to);
      // The fixed lengths go by the clip's running number; an opening clip past the table falls
      // back to its share of the cue.
      const double seconds =
          section == OpeningSection && static_cast<std::size_t>(clip) < std::size(OpeningClipSeconds)
              ? OpeningClipSeconds[clip]
              : cue_seconds[static_cast<std::size_t>(k)] / here;
      SampleSpeechClip made;
      // Clip 3 of section 1400 is the second clip of cue 1, so 1400_01B.VOC.
      made.Name = fmt::format("{:04d}_{:02d}{}.VOC", section, k, c == 0 ? 'A' : 'B');
      made.Speaker = speaker;
      made.Samples =
          Murmur(part, seconds, VoiceOf(speaker), static_cast<std::uint32_t>(section * 100 + clip));
      out.push_back(std::move(made));
    }
  }
  return out;
}

void AddSampleSpeech(SampleContext& context) {
  const SampleMainQuest quest = MakeSampleMainQuest(context.World);
  // Sections not listed here are spoken by Ilvra over VISION.
  const SectionSpeaker speakers[] = {
      {1392, SampleSpeaker::Kessok},
      {1393, SampleSpeaker::Kessok},
      {1394, SampleSpeaker::Kessok},
      {1395, SampleSpeaker::Kessok},
      {1396, SampleSpeaker::Kessok},
      {1397, SampleSpeaker::Kessok},
      {1398, SampleSpeaker::Kessok},
      {1399, SampleSpeaker::Kessok},
      {1447, SampleSpeaker::Kessok},
      {1403, SampleSpeaker::Kessok},
      {1404, SampleSpeaker::Kessok, "KSOKSHLD", "WINGAME.XMI"},
      {1407, SampleSpeaker::Dromar, "KING", "WINGAME.XMI"},
      {1405, SampleSpeaker::Dromar, "NUKING", "WINGAME.XMI"},
  };
  // The narrative section's speech rows: which speaker, film and music each spoken section has.
  json::Value rows = json::Value::EmptyArray();
  for (const SampleQuestText& text : quest.Texts) {
    if (text.SpeechClips == 0) continue;
    SectionSpeaker found{text.Section, SampleSpeaker::Ilvra, "VISION", "VISION.XMI"};
    for (const SectionSpeaker& row : speakers)
      if (row.Section == text.Section) found = row;
    const SampleSpeaker speaker = found.Speaker;
    json::Value row = json::Value::EmptyObject();
    row.Add("section_id", fmt::format("{:04d}", text.Section));
    row.Add("speaker", SpeakerId(speaker));
    row.Add("film", found.Film);
    row.Add("music", found.Music);
    rows.Append(std::move(row));
    // Only the first entry is spoken; a spoken text without entries throws here.
    for (const SampleSpeechClip& clip :
         MakeSampleSpeechSection(text.Section, speaker, text.SpeechClips, text.Entries.at(0)))
      context.Files.Add("SPEECH/" + clip.Name, WriteVoc(SampleSpeechTimeConstant, clip.Samples),
                        SampleFilePlace::Loose);
  }
  json::Value speech = json::Value::EmptyObject();
  speech.Add("folder", "SPEECH");
  speech.Add("sections", std::move(rows));
  // An existing narrative object is kept, and only its speech entry is set.
  if (!context.Description.Narrative) context.Description.Narrative = json::Value::EmptyObject();
  context.Description.Narrative->Set("speech", std::move(speech));
}

}  // namespace vuldo

// The sample world's speech: every spoken section of the main quest as numbered clips in SPEECH/.
//
// There is no voice to record, so a clip is a soft murmur under the subtitles: a few low harmonics of the
// speaker's pitch that swell once a syllable and rest at punctuation. A section's text is cut into subtitle
// pages; cue k carries page k (or none), lasts one second plus one for every 15 characters of its page (half
// a second without a page) and is shared between its clips "A" and "B". The opening vision keeps the fixed
// clip durations that its pictures are timed to, and the two death texts have two cues of ten seconds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vuldo {

inline constexpr std::uint8_t SampleSpeechTimeConstant = 6;
inline constexpr int SampleSpeechRate = 4000;

enum class SampleSpeaker : std::uint8_t { Ilvra, Kessok, Dromar };

struct SampleSpeechClip {
  // "1400_00A.VOC".
  std::string Name;
  SampleSpeaker Speaker = SampleSpeaker::Ilvra;
  // 8-bit unsigned samples at 4,000 Hz.
  std::vector<std::uint8_t> Samples;
};

// The clips of one section: `clips` of them, murmuring `text`.
std::vector<SampleSpeechClip> MakeSampleSpeechSection(int section, SampleSpeaker speaker, int clips,
                                                      std::string_view text);

// The seconds of each cue of a section's text: one page each, or half a second for a cue without one.
std::vector<double> SampleCueSeconds(std::string_view text, int cues);

}  // namespace vuldo

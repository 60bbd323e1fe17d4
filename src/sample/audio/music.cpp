#include "sample/audio/music.h"

#include <algorithm>
#include <optional>

#include <fmt/core.h>

#include "base/json/value.h"
#include "base/text/parse.h"
#include "base/text/strings.h"
#include "sample/sample_data.h"
#include "sample/steps.h"

namespace vuldo {
namespace {

constexpr std::string_view MusicFile = "music.txt";

[[noreturn]] void Fail(std::string_view name, std::string_view rule) {
  FailSampleData(MusicFile, fmt::format("{}: {}", name, rule));
}

int Number(std::string_view name, std::string_view text, int low, int high) {
  const std::optional<int> value = TryParseInteger<int>(text);
  if (!value || *value < low || *value > high)
    Fail(name, fmt::format("{} is not a number from {} to {}", text, low, high));
  return *value;
}

// The pitch class of a note letter with its accidentals ("f#", "Bb"), or none.
std::optional<int> PitchClass(std::string_view letters) {
  static constexpr int Naturals[] = {9, 11, 0, 2, 4, 5, 7};  // a to g
  if (letters.empty()) return std::nullopt;
  const char letter = static_cast<char>(letters[0] | 0x20);
  if (letter < 'a' || letter > 'g') return std::nullopt;
  int pitch = Naturals[letter - 'a'];
  for (char accidental : letters.substr(1)) {
    if (accidental == '#')
      ++pitch;
    else if (accidental == 'b')
      --pitch;
    else
      return std::nullopt;
  }
  return (pitch + 12) % 12;
}

// The MIDI keys of one token's sound: one for a note, three or four for a chord, none for a rest.
std::vector<int> Keys(std::string_view name, std::string_view token) {
  if (token == "r") return {};
  if (token[0] >= 'a' && token[0] <= 'g') {
    const std::size_t octave_at = token.find_first_of("0123456789");
    const std::optional<int> pitch =
        octave_at == std::string_view::npos ? std::nullopt : PitchClass(token.substr(0, octave_at));
    if (!pitch) Fail(name, fmt::format("{} is not a note", token));
    return {12 * (Number(name, token.substr(octave_at), 1, 8) + 1) + *pitch};
  }
  std::string_view root = token;
  const bool seventh = root.ends_with('7');
  if (seventh) root.remove_suffix(1);
  const bool minor = root.ends_with('m');
  if (minor) root.remove_suffix(1);
  const std::optional<int> pitch =
      root.size() >= 1 && root[0] >= 'A' && root[0] <= 'G' ? PitchClass(root) : std::nullopt;
  if (!pitch) Fail(name, fmt::format("{} is neither a note, a chord nor a rest", token));
  // Roots from F below middle C up to the E above it, so that chords sit under the tunes.
  const int key = *pitch >= 5 ? 48 + *pitch : 60 + *pitch;
  std::vector<int> keys = {key, key + (minor ? 3 : 4), key + 7};
  if (seventh) keys.push_back(key + 10);
  return keys;
}

struct Sound {
  int Start = 0;   // in eighths from the piece's first bar
  int Length = 0;  // in eighths
  std::vector<int> Keys;
};

struct Voice {
  int Patch = 0;
  int Velocity = 0;
  std::vector<std::vector<Sound>> Bars;
};

void ReadTokens(std::string_view name, std::string_view text, Voice& voice, int& length) {
  if (voice.Bars.empty()) voice.Bars.emplace_back();
  for (std::string_view token : Split(text, ' ', SplitOptions::RemoveEmpty)) {
    if (token == "|") {
      voice.Bars.emplace_back();
      continue;
    }
    const std::size_t colon = token.find(':');
    if (colon != std::string_view::npos) length = Number(name, token.substr(colon + 1), 1, 64);
    std::vector<Sound>& bar = voice.Bars.back();
    const int at = bar.empty() ? 0 : bar.back().Start + bar.back().Length;
    bar.push_back({at, length, Keys(name, token.substr(0, colon))});
  }
}

// The tick of a point `eighths` into a piece at `tempo` quarter notes a minute, rounded to the nearest.
std::uint32_t Tick(long long eighths, int tempo) {
  const long long numerator = eighths * XmiTicksPerSecond * 30 * 2;
  return static_cast<std::uint32_t>((numerator + tempo) / (2LL * tempo));
}

std::uint8_t Byte(int value) { return static_cast<std::uint8_t>(value); }

// A piece as written: its tempo in quarter notes a minute, eighths a bar, bars of intro played once, times
// the rest is played, and its voices.
struct Score {
  int Tempo = 0;
  int EighthsABar = 0;
  int Intro = 0;
  int Times = 1;
  std::vector<Voice> Voices;
};

// "tempo BEATS EIGHTHS loop|once [intro N] [play N]".
void ReadTempo(std::string_view name, const std::vector<std::string_view>& words, Score& score,
               SampleMusicPiece& music) {
  if (words.size() < 4) Fail(name, "tempo takes beats a minute, eighths a bar and loop or once");
  score.Tempo = Number(name, words[1], 40, 240);
  score.EighthsABar = Number(name, words[2], 2, 16);
  if (words[3] != "loop" && words[3] != "once") Fail(name, "a piece plays in a loop or once");
  music.Loops = words[3] == "loop";
  for (std::size_t i = 4; i + 1 < words.size(); i += 2) {
    if (words[i] == "intro")
      score.Intro = Number(name, words[i + 1], 0, 16);
    else if (words[i] == "play")
      score.Times = Number(name, words[i + 1], 1, 8);
    else
      Fail(name, fmt::format("tempo has no option {}", words[i]));
  }
}

// The piece's lines: its tempo, contexts and voices, a voice's notes going on in "+" lines.
Score ReadScore(std::string_view name, const std::vector<std::string>& lines, SampleMusicPiece& music) {
  Score score;
  int length = 2;
  for (const std::string& line : lines) {
    const std::vector<std::string_view> words = Split(line, ' ', SplitOptions::RemoveEmpty);
    if (words[0] == "tempo") {
      ReadTempo(name, words, score, music);
    } else if (words[0] == "contexts") {
      music.Contexts.assign(words.begin() + 1, words.end());
    } else if (words[0] == "voice") {
      if (words.size() < 4 || words[3] != ":") Fail(name, "voice takes PATCH VELOCITY : notes");
      if (score.Voices.size() == 9) Fail(name, "more voices than the melodic channels");
      Voice& voice = score.Voices.emplace_back();
      voice.Patch = Number(name, words[1], 0, 127);
      voice.Velocity = Number(name, words[2], 0, 127);
      if (voice.Velocity < SampleMusicQuietestVelocity || voice.Velocity > SampleMusicLoudestVelocity)
        Fail(name, fmt::format("velocity {} is outside 70 to 110", voice.Velocity));
      length = 2;
      ReadTokens(name, line.substr(line.find(':') + 1), voice, length);
    } else if (words[0] == "+") {
      if (score.Voices.empty()) Fail(name, "a continued line before the first voice");
      ReadTokens(name, std::string_view(line).substr(1), score.Voices.back(), length);
    } else {
      Fail(name, fmt::format("an unknown line {}", words[0]));
    }
  }
  if (score.Tempo == 0) Fail(name, "no tempo line");
  if (score.Voices.empty()) Fail(name, "no voice");
  return score;
}

// Every voice has as many bars as the first, each bar full, and bars are left after the intro.
void CheckBars(std::string_view name, const Score& score) {
  const std::size_t bars = score.Voices[0].Bars.size();
  for (std::size_t v = 0; v < score.Voices.size(); ++v) {
    if (score.Voices[v].Bars.size() != bars)
      Fail(name,
           fmt::format("voice {} has {} bars, voice 1 has {}", v + 1, score.Voices[v].Bars.size(), bars));
    for (std::size_t b = 0; b < bars; ++b) {
      const std::vector<Sound>& bar = score.Voices[v].Bars[b];
      const int filled = bar.empty() ? 0 : bar.back().Start + bar.back().Length;
      if (filled != score.EighthsABar)
        Fail(name, fmt::format("bar {} of voice {} holds {} eighths, not {}", b + 1, v + 1, filled,
                               score.EighthsABar));
    }
  }
  if (score.Intro >= static_cast<int>(bars)) Fail(name, "the intro takes every bar");
}

// The bars as played: the intro once, then the rest `Times` times.
std::vector<std::size_t> PlayedBars(const Score& score) {
  const std::size_t bars = score.Voices[0].Bars.size();
  std::vector<std::size_t> played;
  for (int b = 0; b < score.Intro; ++b) played.push_back(static_cast<std::size_t>(b));
  for (int t = 0; t < score.Times; ++t)
    for (std::size_t b = static_cast<std::size_t>(score.Intro); b < bars; ++b) played.push_back(b);
  return played;
}

// The piece's end, within the lengths allowed a looped piece or a jingle.
void TimePiece(std::string_view name, const Score& score, std::size_t played_bars, SampleMusicPiece& music) {
  const long long total = static_cast<long long>(played_bars) * score.EighthsABar;
  music.Piece.EndTick = Tick(total, score.Tempo);
  const double seconds = static_cast<double>(music.Piece.EndTick) / XmiTicksPerSecond;
  const double shortest = music.Loops ? SampleMusicShortestPiece : SampleMusicShortestJingle;
  const double longest = music.Loops ? SampleMusicLongestPiece : SampleMusicLongestJingle;
  if (seconds < shortest || seconds > longest)
    Fail(name, fmt::format("it lasts {:.1f} s, not {} to {} s", seconds, shortest, longest));
}

// Each voice on a channel of its own: its patch, then its notes, each ending a short breath before the next
// so that repeated notes are heard as two. Gives the tick of the first note.
std::optional<std::uint32_t> WriteVoices(std::string_view name, const Score& score,
                                         const std::vector<std::size_t>& played, XmiPiece& piece) {
  std::optional<std::uint32_t> first_note;
  for (std::size_t v = 0; v < score.Voices.size(); ++v) {
    const Voice& voice = score.Voices[v];
    const int channel = static_cast<int>(v);
    piece.Timbres.push_back({Byte(voice.Patch), 0});
    piece.Events.push_back({0, {Byte(0xC0 | channel), Byte(voice.Patch)}, 0});
    for (std::size_t p = 0; p < played.size(); ++p) {
      const long long bar_start = static_cast<long long>(p) * score.EighthsABar;
      for (const Sound& sound : voice.Bars[played[p]]) {
        if (sound.Keys.empty()) continue;
        const std::uint32_t start = Tick(bar_start + sound.Start, score.Tempo);
        const std::uint32_t end = Tick(bar_start + sound.Start + sound.Length, score.Tempo);
        const std::uint32_t sounding =
            std::max<std::uint32_t>(1, end - start - std::min<std::uint32_t>(6, (end - start) / 8));
        first_note = std::min(first_note.value_or(start), start);
        for (int key : sound.Keys) {
          if (key < 0 || key > 127) Fail(name, fmt::format("key {} is outside MIDI", key));
          piece.Events.push_back({start, {Byte(0x90 | channel), Byte(key), Byte(voice.Velocity)}, sounding});
        }
      }
    }
  }
  return first_note;
}

}  // namespace

SampleMusicPiece ReadSampleMusicPiece(std::string_view name, const std::vector<std::string>& lines) {
  SampleMusicPiece music;
  music.Name = std::string(name);
  const Score score = ReadScore(name, lines, music);
  CheckBars(name, score);
  const std::vector<std::size_t> played = PlayedBars(score);
  TimePiece(name, score, played.size(), music);
  XmiPiece& piece = music.Piece;
  if (music.Loops) {
    music.LoopStartTick = Tick(static_cast<long long>(score.Intro) * score.EighthsABar, score.Tempo);
    piece.Events.push_back({music.LoopStartTick, {0xB0, XmiLoopStartController, 0}, 0});
  }
  const std::optional<std::uint32_t> first_note = WriteVoices(name, score, played, piece);
  if (!first_note || *first_note >= static_cast<std::uint32_t>(XmiTicksPerSecond))
    Fail(name, "it does not start within its first second");
  if (music.Loops) piece.Events.push_back({piece.EndTick, {0xB0, XmiLoopEndController, 127}, 0});
  return music;
}

std::vector<SampleMusicPiece> MakeSampleMusic() {
  std::vector<SampleMusicPiece> pieces;
  for (const auto& [name, lines] : ReadSampleBlocks(MusicFile, false))
    pieces.push_back(ReadSampleMusicPiece(name, lines));
  return pieces;
}

void AddSampleMusic(SampleContext& context) {
  json::Value contexts = json::Value::EmptyObject();
  for (const SampleMusicPiece& music : MakeSampleMusic()) {
    context.Files.Add(music.Name, WriteXmi(music.Piece));
    for (const std::string& id : music.Contexts) {
      RequireSampleData(contexts.Find(id) == nullptr, MusicFile, id + " is bound twice");
      contexts.Set(id, music.Name);
    }
  }
  json::Value music = json::Value::EmptyObject();
  music.Set("contexts", std::move(contexts));
  context.Description.Music = std::move(music);
}

}  // namespace vuldo

// The sample world's music: pieces written by hand in a small notation in data/music.txt, turned into XMI
// files for the archive, and the description's table of which piece plays in which situation.
//
// A piece opens with "== NAME.XMI", then these lines:
//   tempo BPM EIGHTHS [loop|once] [intro BARS] [play TIMES]
//       quarter notes a minute and eighths a bar; a loop closes at the piece's end and opens after the
//       intro's bars; the bars after the intro are played TIMES times (1 if not given).
//   contexts ID ...      the situations it plays in (none for a piece that the story plays).
//   voice PATCH VELOCITY : TOKENS
//       one channel each, in order, under a General MIDI patch (0 to 127). A token is a note ("a4", "f#3",
//       "bb2"), a chord ("Am", "F", "G7", "Bb": a triad of that root just below middle C's octave, "7" adds
//       the minor seventh) or a rest ("r"), with an optional length in eighths (":3") that holds for the
//       tokens after it; "|" is a bar line, and every bar must fill the metre.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "encoders/xmi_writer.h"

namespace vuldo {

// Bounds that every piece is held to.
inline constexpr double SampleMusicShortestPiece = 20.0;
inline constexpr double SampleMusicLongestPiece = 45.0;
inline constexpr double SampleMusicShortestJingle = 3.0;
inline constexpr double SampleMusicLongestJingle = 6.0;
inline constexpr int SampleMusicQuietestVelocity = 70;
inline constexpr int SampleMusicLoudestVelocity = 110;

struct SampleMusicPiece {
  std::string Name;
  std::vector<std::string> Contexts;
  XmiPiece Piece;
  bool Loops = false;
  std::uint32_t LoopStartTick = 0;
};

// Reads one piece's lines (after its "==" line). Invalid data "SAMPLE_DATA_INVALID:music.txt: <name>: <rule>"
// for an unknown line or token, a bar that does not fill the metre, voices of unequal length, a velocity
// outside 70 to 110, a first note after the first second, or a length outside 20 to 45 s (3 to 6 s for a
// piece played once).
SampleMusicPiece ReadSampleMusicPiece(std::string_view name, const std::vector<std::string>& lines);

// Every piece of data/music.txt, in file order.
std::vector<SampleMusicPiece> MakeSampleMusic();

}  // namespace vuldo

// Extended MIDI (XMI) music read into one timeline of plain MIDI messages, and written as a standard MIDI
// file. docs/xmi-format.md has the layout.
//
// Only the first sequence plays. Its events run at 120 ticks a second; each note-on's duration becomes a
// note-off at its end. Controllers 116 and 117 mark the loop. Every chunk size, the event count and the total
// length are bounded, so a damaged file gives a clear error instead of a runaway. The timing pass gives the
// piece's length without synthesizing a sample.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vuldo {

inline constexpr int XmiSequenceTicksPerSecond = 120;
// The longest piece read: one hour.
inline constexpr std::uint32_t XmiLongestTicks = 3600 * XmiSequenceTicksPerSecond;
inline constexpr std::size_t XmiMostEvents = 1 << 20;

struct XmiMessage {
  std::uint32_t Tick = 0;
  // Status and one or two data bytes.
  std::uint8_t Status = 0;
  std::uint8_t Data1 = 0;
  std::uint8_t Data2 = 0;
  std::uint8_t Length = 3;

  bool operator==(const XmiMessage&) const = default;
};

struct XmiSequence {
  // By tick; at one tick note-offs come first, then the messages in file order.
  std::vector<XmiMessage> Messages;
  // The tick of the end marker, or of the last note's end when that is later.
  std::uint32_t EndTick = 0;
  // A marked loop: controller 116 opens it, the next controller 117 closes it after it.
  std::optional<std::uint32_t> LoopStartTick;
  std::optional<std::uint32_t> LoopEndTick;

  bool HasLoop() const { return LoopStartTick && LoopEndTick && *LoopEndTick > *LoopStartTick; }
  // The piece's end as played: the loop end when a loop is marked, else the end tick.
  std::uint32_t PlayedEndTick() const { return HasLoop() ? *LoopEndTick : EndTick; }
};

// Invalid data "XMI_INVALID:<what>" for a file that is not a readable extended MIDI piece.
XmiSequence ReadXmiSequence(std::span<const std::uint8_t> xmi);

// A format-0 standard MIDI file at 60 ticks a quarter and 120 beats a minute, so that its ticks are the
// sequence's: one track of the messages and a tempo, ending at the played end.
std::vector<std::uint8_t> WriteStandardMidi(const XmiSequence& sequence);

// What a render of the piece holds: 16-bit stereo frames at `rate` up to the played end.
struct XmiTiming {
  double DurationSeconds = 0;
  std::optional<double> LoopStartSeconds;
  std::optional<double> LoopEndSeconds;
  std::int64_t Frames = 0;
  std::int64_t WavBytes = 0;
};
XmiTiming TimeXmiSequence(const XmiSequence& sequence, std::int32_t rate);

}  // namespace vuldo

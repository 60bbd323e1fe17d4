// Writes an extended MIDI (XMI) piece as docs/xmi-format.md describes it.
//
// Events are MIDI messages at 120 ticks a second, without running status. A note-on carries its duration and
// has no note-off; delays are runs of bytes below 0x80; FF 2F 00 ends the piece at `EndTick`. Refusals are
// argument errors.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vuldo {

inline constexpr int XmiTicksPerSecond = 120;
// Controller 116 (value 0) opens a loop, controller 117 (value 127) closes it.
inline constexpr std::uint8_t XmiLoopStartController = 116;
inline constexpr std::uint8_t XmiLoopEndController = 117;

struct XmiTimbre {
  std::uint8_t Patch = 0;
  std::uint8_t Bank = 0;
};

struct XmiEvent {
  std::uint32_t Tick = 0;
  // The status byte and its one or two data bytes.
  std::vector<std::uint8_t> Message;
  // Ticks that a note-on (status 0x9n, velocity above 0) sounds; 0 for every other message.
  std::uint32_t Duration = 0;
};

struct XmiPiece {
  std::vector<XmiTimbre> Timbres;
  // In any order; events at one tick keep their order.
  std::vector<XmiEvent> Events;
  std::uint32_t EndTick = 0;
};

// The file's bytes. Argument errors: "XMI_MESSAGE_INVALID" for a message that is not a channel message of
// its proper length (or holds a data byte of 0x80 or more), "XMI_NOTE_DURATION_INVALID" for a note-on of no
// duration or a duration on another message, "XMI_EVENT_PAST_END" for an event or a note's end after
// `EndTick`.
std::vector<std::uint8_t> WriteXmi(const XmiPiece& piece);

}  // namespace vuldo

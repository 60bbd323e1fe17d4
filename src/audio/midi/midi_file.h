// Standard MIDI Files with metrical timing, read into one timeline of channel messages in seconds.
//
// Every track of the file (formats 0, 1 and 2 alike) is merged onto one timeline; events of one tick keep the
// order of the file. Tempo changes apply from their own tick on. System exclusive and meta events other than
// tempo are skipped; real-time and common system messages are refused. Every failure is an invalid-data
// error whose message is its code ("MIDI_TRUNCATED"), except a track that would end past the range of
// 32-bit offsets, an overflow error. Free of the engine.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vuldo {

struct VuldoMidiScheduledEventV01 {
  double Seconds = 0;
  std::uint8_t Status = 0;
  std::uint8_t Data1 = 0;
  std::uint8_t Data2 = 0;
  // 2 or 3: the message's bytes.
  std::int32_t Length = 0;

  bool operator==(const VuldoMidiScheduledEventV01&) const = default;
};

struct VuldoParsedMidiV01 {
  std::vector<VuldoMidiScheduledEventV01> Events;
  // To the last event of any track, end of track included, and 0.05 s more.
  double DurationSeconds = 0;
};

namespace VuldoMidiFileV01 {

VuldoParsedMidiV01 Parse(std::span<const std::uint8_t> bytes);

}  // namespace VuldoMidiFileV01
}  // namespace vuldo

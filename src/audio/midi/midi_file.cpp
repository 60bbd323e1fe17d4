/*
 * Turns the bytes of a MIDI file into timed channel messages in two passes. Parse checks the
 * header and lets ReadTrack walk each track, appending events stamped with absolute ticks to one
 * vector; then it sorts them and walks them again, turning ticks into seconds under the tempo in
 * force. One Cursor carries the position from the header to the last track, so each chunk has to
 * start where the one before it ended.
 */
#include "audio/midi/midi_file.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>

#include "base/error.h"

namespace vuldo {
namespace {

// Microseconds per quarter note, in force until the first tempo event: 120 quarter notes a minute.
constexpr std::int32_t DefaultTempo = 500000;
constexpr double EndPaddingSeconds = 0.05;

struct RawEvent {
  std::int64_t Tick = 0;
  // Counts on from track to track, so it is unique and orders the events of one tick.
  std::int32_t Sequence = 0;
  bool IsTempo = false;
  std::int32_t TempoValue = 0;
  std::uint8_t Status = 0;
  std::uint8_t Data1 = 0;
  std::uint8_t Data2 = 0;
  std::int32_t Length = 0;
};

// Big-endian reads within the file; `limit` is the end of the current track, where one applies.
class Cursor {
 public:
  explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes), limit_(bytes.size()) {}

  std::size_t Offset() const { return offset_; }
  void Seek(std::size_t offset) { offset_ = offset; }
  void Limit(std::size_t limit) { limit_ = limit; }
  std::size_t Size() const { return bytes_.size(); }

  std::uint8_t Byte() {
    RequireData(offset_ < limit_ && offset_ < bytes_.size(), "MIDI_TRUNCATED");
    return bytes_[offset_++];
  }
  std::uint32_t Number(int count) {
    std::uint32_t value = 0;
    for (int index = 0; index < count; ++index) value = (value << 8) | Byte();
    return value;
  }
  void Tag(std::string_view tag) {
    // The remaining size is tested first, so the comparison stays inside the file.
    const bool present =
        bytes_.size() - offset_ >= 4 &&
        std::equal(tag.begin(), tag.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset_));
    RequireData(present, "MIDI_CHUNK_MISSING:{}", tag);
    offset_ += 4;
  }
  std::uint32_t VariableLength() {
    std::uint32_t value = 0;
    // Each byte gives seven bits, and a set high bit announces another: 0x81 0x48 is (1 << 7) | 72
    // = 200. Four bytes hold at most 28 bits, so the value cannot overflow; a fourth byte that
    // still announces another is refused.
    for (int index = 0; index < 4; ++index) {
      const std::uint8_t byte = Byte();
      value = (value << 7) | (byte & 0x7F);
      if ((byte & 0x80) == 0) return value;
    }
    Throw(ErrorKind::InvalidData, "MIDI_VARIABLE_LENGTH_INVALID");
  }
  // Skips `count` bytes of the track, failing with `code` when they pass its end.
  void Skip(std::uint32_t count, std::string_view code) {
    // Compared with what is left rather than by adding to the offset, so a huge count cannot wrap
    // around.
    RequireData(count <= limit_ - offset_, "{}", code);
    offset_ += count;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t limit_ = 0;
  std::size_t offset_ = 0;
};

void ReadTrack(Cursor& cursor, std::vector<RawEvent>& events, std::int32_t& sequence, std::int64_t& largest) {
  cursor.Tag("MTrk");
  const auto length = static_cast<std::int32_t>(cursor.Number(4));
  const std::int64_t end = static_cast<std::int64_t>(cursor.Offset()) + length;
  Require(end <= std::numeric_limits<std::int32_t>::max(), ErrorKind::Overflow, "MIDI_TRACK_INVALID");
  // A length with its top bit set has become negative by the cast and is refused here.
  RequireData(length >= 0 && end <= static_cast<std::int64_t>(cursor.Size()), "MIDI_TRACK_INVALID");
  cursor.Limit(static_cast<std::size_t>(end));

  std::int64_t tick = 0;
  // The status that messages without one of their own repeat; 0 when there is none.
  std::uint8_t running = 0;
  while (static_cast<std::int64_t>(cursor.Offset()) < end) {
    tick += cursor.VariableLength();
    largest = std::max(largest, tick);
    std::uint8_t status = cursor.Byte();
    std::optional<std::uint8_t> first;
    // A byte below 0x80 is data, so the status was left out and this is already the first data
    // byte: after 90 3C 40, the bytes 3E 40 behind the next delta time mean 90 3E 40.
    if (status < 0x80) {
      RequireData(running != 0, "MIDI_RUNNING_STATUS_INVALID");
      first = status;
      status = running;
    }
    if (status == 0xF0 || status == 0xF7) {
      cursor.Skip(cursor.VariableLength(), "MIDI_SYSEX_INVALID");
      running = 0;
      continue;
    }
    if (status == 0xFF) {
      const std::uint8_t type = cursor.Byte();
      const std::uint32_t size = cursor.VariableLength();
      const std::size_t data = cursor.Offset();
      // Skipping first proves that the whole payload lies in the track; for a tempo the cursor
      // then goes back and reads the three bytes, ending at the same place.
      cursor.Skip(size, "MIDI_META_INVALID");
      if (type == 0x51 && size == 3) {
        cursor.Seek(data);
        const auto tempo = static_cast<std::int32_t>(cursor.Number(3));
        // A tempo of zero would stop the clock for all later ticks, so it is dropped and the
        // earlier tempo stays.
        if (tempo != 0)
          events.push_back({.Tick = tick, .Sequence = sequence++, .IsTempo = true, .TempoValue = tempo});
      }
      running = 0;
      continue;
    }
    RequireData(status < 0xF0, "MIDI_SYSTEM_EVENT_UNSUPPORTED");
    // Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other channel
    // messages two.
    const std::int32_t message_length = (status >= 0xC0 && status <= 0xDF) ? 2 : 3;
    const std::uint8_t data1 = first ? *first : cursor.Byte();
    const std::uint8_t data2 = message_length == 3 ? cursor.Byte() : 0;
    events.push_back({.Tick = tick,
                      .Sequence = sequence++,
                      .Status = status,
                      .Data1 = data1,
                      .Data2 = data2,
                      .Length = message_length});
    running = status;
  }
  RequireData(static_cast<std::int64_t>(cursor.Offset()) == end, "MIDI_TRACK_BOUNDARY_INVALID");
  // Without this the next track's length would lie past the limit and fail as truncated.
  cursor.Limit(cursor.Size());
}

// Division is the ticks in a quarter note: 960 ticks at tempo 500000 and division 480 are
// 480000000 / 480000000.0 = 1 second.
double Span(std::int64_t ticks, std::int32_t tempo, std::uint16_t division) {
  return static_cast<double>(ticks * static_cast<std::int64_t>(tempo)) / (division * 1000000.0);
}

}  // namespace

VuldoParsedMidiV01 VuldoMidiFileV01::Parse(std::span<const std::uint8_t> bytes) {
  Cursor cursor(bytes);
  cursor.Tag("MThd");
  const auto header_length = static_cast<std::int32_t>(cursor.Number(4));
  RequireData(header_length >= 6 &&
                  8 + static_cast<std::int64_t>(header_length) <= static_cast<std::int64_t>(bytes.size()),
              "MIDI_HEADER_INVALID");
  cursor.Number(2);
  const auto tracks = static_cast<std::uint16_t>(cursor.Number(2));
  const auto division = static_cast<std::uint16_t>(cursor.Number(2));
  // A set high bit in the division means time-code frames instead of ticks per quarter note, which
  // Span cannot convert.
  RequireData(tracks != 0 && division != 0 && (division & 0x8000) == 0, "MIDI_TIMING_UNSUPPORTED");
  cursor.Seek(8 + static_cast<std::size_t>(header_length));

  std::vector<RawEvent> events;
  std::int32_t sequence = 0;
  std::int64_t largest = 0;
  for (std::uint16_t track = 0; track < tracks; ++track) ReadTrack(cursor, events, sequence, largest);

  std::stable_sort(events.begin(), events.end(), [](const RawEvent& a, const RawEvent& b) {
    return a.Tick != b.Tick ? a.Tick < b.Tick : a.Sequence < b.Sequence;
  });
  VuldoParsedMidiV01 parsed;
  std::int32_t tempo = DefaultTempo;
  double time = 0;
  std::int64_t last_tick = 0;
  for (std::size_t index = 0; index < events.size();) {
    const std::int64_t tick = events[index].Tick;
    // The ticks up to here passed under the old tempo, so time moves on before this tick's tempo
    // events are applied. If several share the tick, the last one wins.
    time += Span(tick - last_tick, tempo, division);
    std::size_t end = index;
    while (end < events.size() && events[end].Tick == tick) ++end;
    for (std::size_t at = index; at < end; ++at)
      if (events[at].IsTempo) tempo = events[at].TempoValue;
    for (std::size_t at = index; at < end; ++at)
      if (!events[at].IsTempo)
        parsed.Events.push_back(
            {time, events[at].Status, events[at].Data1, events[at].Data2, events[at].Length});
    last_tick = tick;
    index = end;
  }
  // The largest tick also counts skipped events such as the end of a track, so silence after the
  // last message is part of the duration.
  parsed.DurationSeconds =
      std::max(time + Span(largest - last_tick, tempo, division) + EndPaddingSeconds, EndPaddingSeconds);
  return parsed;
}

}  // namespace vuldo

/*
 * Reads the first event chunk of an XMI file into a sorted list of MIDI messages, and turns that
 * list into a standard MIDI file or into a length in frames and seconds. The reader walks the
 * events once, adds a note-off for a sounding note-on from the length stored after it, and sorts
 * at the end. The writer and the timing both stop at PlayedEndTick, so they agree on where a
 * looped piece ends.
 */
#include "audio/music/xmi_sequence.h"

#include <algorithm>
#include <string_view>

#include "base/error.h"
#include "base/io/byte_order.h"
#include "base/io/byte_writer.h"

namespace vuldo {
namespace {

using Bytes = std::span<const std::uint8_t>;

[[noreturn]] void Invalid(std::string_view what) {
  Throw(ErrorKind::InvalidData, "XMI_INVALID:" + std::string(what));
}

// Both members are views into the file's bytes and are valid only as long as those bytes are.
struct Chunk {
  std::string_view Id;
  Bytes Body;
};

// The chunks of an IFF body, each bounded by the body.
std::vector<Chunk> Chunks(Bytes body) {
  std::vector<Chunk> chunks;
  std::size_t at = 0;
  while (at + 8 <= body.size()) {
    const std::string_view id(reinterpret_cast<const char*>(body.data() + at), 4);
    const std::uint32_t length = LoadBigEndian<std::uint32_t>(body, at + 4);
    // Subtracting from the size, which the loop condition keeps from wrapping, avoids a sum that a
    // huge length could overflow.
    if (length > body.size() - at - 8) Invalid("CHUNK_PAST_END");
    chunks.push_back({id, body.subspan(at + 8, length)});
    // An odd body is followed by a padding byte: a length of 5 moves on by 8 + 5 + 1 = 14.
    at += 8 + length + (length & 1);
  }
  return chunks;
}

// The body of a group (FORM or CAT) after its four-letter kind, or nothing when it is of another kind.
std::optional<Bytes> Group(const Chunk& chunk, std::string_view id, std::string_view kind) {
  if (chunk.Id != id || chunk.Body.size() < 4) return std::nullopt;
  if (std::string_view(reinterpret_cast<const char*>(chunk.Body.data()), 4) != kind) return std::nullopt;
  return chunk.Body.subspan(4);
}

// The first XMID form decides: when it has no EVNT chunk the read fails, and later forms are not
// tried.
Bytes FirstEventChunk(Bytes file) {
  for (const Chunk& top : Chunks(file)) {
    const std::optional<Bytes> cat = Group(top, "CAT ", "XMID");
    if (!cat) continue;
    for (const Chunk& inner : Chunks(*cat)) {
      const std::optional<Bytes> form = Group(inner, "FORM", "XMID");
      if (!form) continue;
      for (const Chunk& part : Chunks(*form))
        if (part.Id == "EVNT") return part.Body;
      Invalid("EVENTS_MISSING");
    }
  }
  Invalid("SEQUENCE_MISSING");
}

class EventReader {
 public:
  explicit EventReader(Bytes events) : events_(events) {}
  bool AtEnd() const { return at_ >= events_.size(); }
  std::uint8_t Peek() const { return events_[at_]; }
  std::uint8_t Next() {
    if (AtEnd()) Invalid("EVENT_PAST_END");
    return events_[at_++];
  }
  // Seven bits a byte, highest first, the top bit meaning that more follow: 0x81 0x48 gives 1 *
  // 128 + 72 = 200. Four bytes hold at most 28 bits, so the value cannot overflow.
  std::uint32_t VariableLength() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const std::uint8_t byte = Next();
      value = (value << 7) | (byte & 0x7F);
      if ((byte & 0x80) == 0) return value;
    }
    Invalid("LENGTH_TOO_LONG");
  }
  void Skip(std::uint32_t count) {
    if (count > events_.size() - at_) Invalid("EVENT_PAST_END");
    at_ += count;
  }

 private:
  Bytes events_;
  std::size_t at_ = 0;
};

// Order is the position at which the message was added, which settles ties in the sort.
struct Timed {
  XmiMessage Message;
  bool NoteOff = false;
  std::size_t Order = 0;
};

void RequireTick(std::uint64_t tick) {
  if (tick > XmiLongestTicks) Invalid("TOO_LONG");
}

}  // namespace

XmiSequence ReadXmiSequence(std::span<const std::uint8_t> xmi) {
  EventReader reader(FirstEventChunk(xmi));
  XmiSequence sequence;
  std::vector<Timed> timed;
  std::uint64_t tick = 0;
  bool ended = false;
  while (!reader.AtEnd() && !ended) {
    // Bytes below 0x80 are delays that add up, so 0x7F 0x0A advances 137 ticks. This leaves no
    // room for running status: each message must bring its own status byte.
    if (reader.Peek() < 0x80) {
      tick += reader.Next();
      RequireTick(tick);
      continue;
    }
    const std::uint8_t status = reader.Next();
    if (status == 0xFF) {
      const std::uint8_t type = reader.Next();
      reader.Skip(reader.VariableLength());
      ended = type == 0x2F;
      continue;
    }
    if (status == 0xF0 || status == 0xF7) {
      reader.Skip(reader.VariableLength());
      continue;
    }
    if (status >= 0xF0) Invalid("STATUS_UNSUPPORTED");
    const std::uint8_t kind = status & 0xF0;
    XmiMessage message{static_cast<std::uint32_t>(tick), status, reader.Next(), 0, 3};
    if (kind == 0xC0 || kind == 0xD0) {
      message.Length = 2;
    } else {
      message.Data2 = reader.Next();
    }
    // One test covers both data bytes, because Data2 is still zero in a two-byte message.
    if ((message.Data1 | message.Data2) & 0x80) Invalid("DATA_BYTE");
    // Room for two, since a note-on may also add its note-off.
    if (timed.size() + 2 > XmiMostEvents) Invalid("TOO_MANY_EVENTS");
    timed.push_back({message, false, timed.size()});
    if (kind == 0x90 && message.Data2 > 0) {
      // Status 0x92 at tick 100 with a length of 60 adds status 0x82 for the same note at tick
      // 160.
      const std::uint64_t off = tick + reader.VariableLength();
      RequireTick(off);
      timed.push_back({{static_cast<std::uint32_t>(off), static_cast<std::uint8_t>(0x80 | (status & 0x0F)),
                        message.Data1, 0, 3},
                       true,
                       timed.size()});
      sequence.EndTick = std::max(sequence.EndTick, static_cast<std::uint32_t>(off));
    }
    if (kind == 0xB0 && message.Data1 == 116 && !sequence.LoopStartTick)
      sequence.LoopStartTick = message.Tick;
    // A 117 at the start tick itself is passed over, and a later one can still close the loop.
    if (kind == 0xB0 && message.Data1 == 117 && sequence.LoopStartTick && !sequence.LoopEndTick &&
        message.Tick > *sequence.LoopStartTick)
      sequence.LoopEndTick = message.Tick;
  }
  sequence.EndTick = std::max(sequence.EndTick, static_cast<std::uint32_t>(tick));
  // Note-offs go first within a tick so that a note struck again just as it ends is not cut off by
  // its earlier release.
  std::stable_sort(timed.begin(), timed.end(), [](const Timed& a, const Timed& b) {
    if (a.Message.Tick != b.Message.Tick) return a.Message.Tick < b.Message.Tick;
    if (a.NoteOff != b.NoteOff) return a.NoteOff;
    return a.Order < b.Order;
  });
  sequence.Messages.reserve(timed.size());
  for (const Timed& t : timed) sequence.Messages.push_back(t.Message);
  return sequence;
}

namespace {

// Groups are collected lowest first and written in reverse: 200 becomes 0x81 0x48. The loop runs
// at least once, so zero still writes one byte.
void WriteVariableLength(ByteWriter& out, std::uint32_t value) {
  std::uint8_t groups[5];
  int count = 0;
  do {
    groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
    value >>= 7;
  } while (value != 0);
  while (count > 1) out.WriteU8(static_cast<std::uint8_t>(groups[--count] | 0x80));
  out.WriteU8(groups[0]);
}

void WriteTag(ByteWriter& out, std::string_view tag) {
  for (char c : tag) out.WriteU8(static_cast<std::uint8_t>(c));
}

}  // namespace

std::vector<std::uint8_t> WriteStandardMidi(const XmiSequence& sequence) {
  // Half a second a quarter at 60 ticks a quarter is 120 ticks a second, so ticks are written
  // without scaling.
  constexpr std::uint16_t TicksPerQuarter = XmiSequenceTicksPerSecond / 2;
  constexpr std::uint32_t MicrosecondsPerQuarter = 500000;
  const std::uint32_t end = sequence.PlayedEndTick();

  ByteWriter track;
  WriteVariableLength(track, 0);
  track.WriteU8(0xFF);
  track.WriteU8(0x51);
  track.WriteU8(3);
  track.WriteU8(static_cast<std::uint8_t>(MicrosecondsPerQuarter >> 16));
  track.WriteU8(static_cast<std::uint8_t>(MicrosecondsPerQuarter >> 8));
  track.WriteU8(static_cast<std::uint8_t>(MicrosecondsPerQuarter));
  std::uint32_t last = 0;
  for (const XmiMessage& message : sequence.Messages) {
    // Messages are sorted by tick, so the rest lie past the end too; those exactly on the end tick
    // are still written.
    if (message.Tick > end) break;
    WriteVariableLength(track, message.Tick - last);
    last = message.Tick;
    track.WriteU8(message.Status);
    track.WriteU8(message.Data1);
    if (message.Length == 3) track.WriteU8(message.Data2);
  }
  WriteVariableLength(track, end - last);
  track.WriteU8(0xFF);
  track.WriteU8(0x2F);
  track.WriteU8(0);

  // The 22 bytes are the 14 of the header chunk and the 8 that open the track chunk.
  ByteWriter out(track.Size() + 22);
  WriteTag(out, "MThd");
  out.WriteBigEndian<std::uint32_t>(6);
  out.WriteBigEndian<std::uint16_t>(0);
  out.WriteBigEndian<std::uint16_t>(1);
  out.WriteBigEndian<std::uint16_t>(TicksPerQuarter);
  WriteTag(out, "MTrk");
  out.WriteBigEndian<std::uint32_t>(static_cast<std::uint32_t>(track.Size()));
  out.WriteBytes(track.Bytes());
  return std::move(out).Take();
}

XmiTiming TimeXmiSequence(const XmiSequence& sequence, std::int32_t rate) {
  RequireArgument(rate > 0, "rate");
  const auto seconds = [](std::uint32_t tick) {
    return static_cast<double>(tick) / XmiSequenceTicksPerSecond;
  };
  XmiTiming timing;
  const std::uint32_t end = sequence.PlayedEndTick();
  // Multiplying in 64 bits before dividing keeps precision: 180 ticks at 22050 give 33075 frames,
  // or 1.5 seconds. A fraction of a frame is dropped.
  timing.Frames = static_cast<std::int64_t>(end) * rate / XmiSequenceTicksPerSecond;
  timing.DurationSeconds = static_cast<double>(timing.Frames) / rate;
  if (sequence.HasLoop()) {
    timing.LoopStartSeconds = seconds(*sequence.LoopStartTick);
    timing.LoopEndSeconds = seconds(*sequence.LoopEndTick);
  }
  // A 44-byte WAV header, then 4 bytes for each stereo frame of 16-bit samples.
  timing.WavBytes = 44 + timing.Frames * 4;
  return timing;
}

}  // namespace vuldo

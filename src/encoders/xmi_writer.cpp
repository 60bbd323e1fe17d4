/*
 * Works in two stages: every event is checked and put in time order, then the event stream and the
 * timbre list are built as plain bytes and wrapped in nested chunks from the inside out. Each
 * chunk is finished before its parent is made, so its length is known when its header is written.
 */
#include "encoders/xmi_writer.h"

#include <algorithm>
#include <string_view>

#include "base/error.h"

namespace vuldo {
namespace {

void Append(std::vector<std::uint8_t>& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
}

// An IFF chunk: its id, its length big-endian, its bytes and a pad byte to an even size.
std::vector<std::uint8_t> Chunk(std::string_view id, std::span<const std::uint8_t> body) {
  std::vector<std::uint8_t> out;
  Append(out, id);
  const auto length = static_cast<std::uint32_t>(body.size());
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(length >> shift));
  out.insert(out.end(), body.begin(), body.end());
  // The pad byte is not counted in the length: a 3-byte body has length 3 but takes 12 bytes with
  // its header.
  if (body.size() % 2) out.push_back(0);
  return out;
}

// A FORM or CAT group: its kind, then its chunks.
std::vector<std::uint8_t> Group(std::string_view id, std::string_view kind,
                                std::span<const std::uint8_t> chunks) {
  // The kind is part of the body, so the group's length includes it.
  std::vector<std::uint8_t> body;
  Append(body, kind);
  body.insert(body.end(), chunks.begin(), chunks.end());
  return Chunk(id, body);
}

// A delay is the sum of its bytes: 300 ticks become 7F 7F 2E (127 + 127 + 46), and 0 writes
// nothing.
void WriteDelay(std::vector<std::uint8_t>& out, std::uint32_t ticks) {
  for (; ticks > 0x7F; ticks -= 0x7F) out.push_back(0x7F);
  if (ticks > 0) out.push_back(static_cast<std::uint8_t>(ticks));
}

// Splits the value into 7-bit groups, lowest first, then writes them in reverse with the high bit
// set on all but the last: 200 becomes 81 48. Five groups are enough for 32 bits.
void WriteVariableLength(std::vector<std::uint8_t>& out, std::uint32_t value) {
  std::uint8_t groups[5];
  int count = 0;
  do {
    groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
    value >>= 7;
  } while (value > 0);
  while (count > 1) out.push_back(static_cast<std::uint8_t>(groups[--count] | 0x80));
  out.push_back(groups[0]);
}

// Program change (0xCn) and channel pressure (0xDn) have one data byte, the other channel messages
// two.
std::size_t MessageLength(std::uint8_t status) {
  const std::uint8_t kind = status & 0xF0;
  return kind == 0xC0 || kind == 0xD0 ? 2 : 3;
}

}  // namespace

std::vector<std::uint8_t> WriteXmi(const XmiPiece& piece) {
  std::vector<const XmiEvent*> events;
  for (const XmiEvent& event : piece.Events) {
    const std::vector<std::uint8_t>& m = event.Message;
    RequireArgument(!m.empty() && m[0] >= 0x80 && m[0] < 0xF0 && m.size() == MessageLength(m[0]) &&
                        std::all_of(m.begin() + 1, m.end(), [](std::uint8_t b) { return b < 0x80; }),
                    "piece", "XMI_MESSAGE_INVALID");
    // Reading `m[2]` relies on the length check above.
    const bool note_on = (m[0] & 0xF0) == 0x90 && m[2] > 0;
    RequireArgument(note_on == (event.Duration > 0), "piece", "XMI_NOTE_DURATION_INVALID");
    // Added in 64 bits, so that a late tick with a long duration cannot wrap round and pass.
    RequireArgument(std::uint64_t{event.Tick} + event.Duration <= piece.EndTick, "piece",
                    "XMI_EVENT_PAST_END");
    events.push_back(&event);
  }
  // The delays below are differences of unsigned ticks and need ascending order; a stable sort
  // also keeps events of one tick in the order given.
  std::stable_sort(events.begin(), events.end(),
                   [](const XmiEvent* a, const XmiEvent* b) { return a->Tick < b->Tick; });

  std::vector<std::uint8_t> timbres = {static_cast<std::uint8_t>(piece.Timbres.size()),
                                       static_cast<std::uint8_t>(piece.Timbres.size() >> 8)};
  for (const XmiTimbre& timbre : piece.Timbres) {
    timbres.push_back(timbre.Patch);
    timbres.push_back(timbre.Bank);
  }
  std::vector<std::uint8_t> stream;
  std::uint32_t now = 0;
  for (const XmiEvent* event : events) {
    WriteDelay(stream, event->Tick - now);
    now = event->Tick;
    stream.insert(stream.end(), event->Message.begin(), event->Message.end());
    if (event->Duration > 0) WriteVariableLength(stream, event->Duration);
  }
  // Cannot go below zero, since no event was accepted past `EndTick`.
  WriteDelay(stream, piece.EndTick - now);
  stream.insert(stream.end(), {0xFF, 0x2F, 0x00});

  std::vector<std::uint8_t> xmid = Chunk("TIMB", timbres);
  const std::vector<std::uint8_t> evnt = Chunk("EVNT", stream);
  xmid.insert(xmid.end(), evnt.begin(), evnt.end());
  const std::vector<std::uint8_t> info_body = {1, 0};
  std::vector<std::uint8_t> out = Group("FORM", "XDIR", Chunk("INFO", info_body));
  const std::vector<std::uint8_t> catalog = Group("CAT ", "XMID", Group("FORM", "XMID", xmid));
  out.insert(out.end(), catalog.begin(), catalog.end());
  return out;
}

}  // namespace vuldo

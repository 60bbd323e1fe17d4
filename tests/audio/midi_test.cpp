/*
 * Checks the standard MIDI file parser on files assembled byte by byte, and the MIDI output on a
 * named pipe that takes the place of a device. Chunk, File and Join build the bytes, so a test
 * lists just the events it is about. The output tests pass their own clock values to Play, Update
 * and SetSuspended, so no real time goes by. The device lister is shared by the whole process,
 * which is why PipeDevice replaces it when built and resets it when destroyed.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "audio/midi/midi_file.h"
#include "audio/midi/midi_output.h"
#include "base/files/files.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Event = VuldoMidiScheduledEventV01;

// Writes a four-letter tag, the body's length as four bytes with the highest first, and the body.
// The length leaves out the 8 bytes of tag and length: a 4-byte body gives 0, 0, 0, 4. The tag
// must have at least four characters.
Bytes Chunk(const char* tag, const Bytes& body) {
  Bytes out(tag, tag + 4);
  const auto size = static_cast<std::uint32_t>(body.size());
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(size >> shift));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// The header chunk takes 14 bytes, with the track count at bytes 10 and 11 and the division at 12
// and 13. Tests below patch those positions, so the layout must stay as it is.
Bytes File(std::uint16_t division, const std::vector<Bytes>& tracks) {
  const auto count = static_cast<std::uint16_t>(tracks.size());
  Bytes out = Chunk("MThd", {0, 1, static_cast<std::uint8_t>(count >> 8), static_cast<std::uint8_t>(count),
                             static_cast<std::uint8_t>(division >> 8), static_cast<std::uint8_t>(division)});
  for (const Bytes& track : tracks) {
    const Bytes chunk = Chunk("MTrk", track);
    out.insert(out.end(), chunk.begin(), chunk.end());
  }
  return out;
}

// A delay of 0 followed by the end-of-track meta event.
const Bytes EndOfTrack = {0x00, 0xFF, 0x2F, 0x00};

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

TEST(MidiFileTest, TimesMessagesByTicksAndTempo) {
  // Division 96: a note at tick 96, a tempo of 250000 at tick 96, a note at tick 192, the end at tick 384.
  const Bytes track = Join({{0x60, 0x90, 60, 100},
                            {0x00, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90},
                            {0x60, 0x80, 60, 0},
                            {0x81, 0x40, 0xFF, 0x2F, 0x00}});
  // The first 96 ticks last 0.5 s at the default 500000 µs a quarter, and the next 96 last 0.25 s
  // at the new tempo. The bytes 0x81 0x40 are a two-byte delay of 128 + 64 = 192 ticks. The tempo
  // change itself is not among the events.
  const VuldoParsedMidiV01 parsed = VuldoMidiFileV01::Parse(File(96, {track}));
  ASSERT_EQ(parsed.Events.size(), 2u);
  EXPECT_EQ(parsed.Events[0], (Event{0.5, 0x90, 60, 100, 3}));
  EXPECT_DOUBLE_EQ(parsed.Events[1].Seconds, 0.75);
  // 0.75 s at tick 192, then 192 ticks at 250000 µs a quarter: 0.5 s, and 0.05 s more.
  EXPECT_DOUBLE_EQ(parsed.DurationSeconds, 1.3);

  // Without a tempo event the default holds to the end: 0x82 0x20 is 2 * 128 + 32 = 288 ticks, 1.5
  // s after the note at 0.5 s.
  const VuldoParsedMidiV01 plain =
      VuldoMidiFileV01::Parse(File(96, {Join({{0x60, 0x90, 60, 100}, {0x82, 0x20, 0xFF, 0x2F, 0x00}})}));
  EXPECT_DOUBLE_EQ(plain.Events[0].Seconds, 0.5);
  EXPECT_DOUBLE_EQ(plain.DurationSeconds, 2.05);
}

TEST(MidiFileTest, MergesTracksAndKeepsRunningStatus) {
  // The second note has no status byte of its own and takes over 0x91 from the one before it.
  const Bytes first = Join({{0x10, 0x91, 60, 90, 0x00, 62, 91}, {0x00, 0xC1, 5}, EndOfTrack});
  // The zero tempo must not make the parse fail. No ticks follow it, so no expected time depends
  // on it.
  const Bytes second = Join({{0x10, 0x92, 70, 80}, {0x00, 0xFF, 0x51, 0x03, 0, 0, 0}, EndOfTrack});
  const VuldoParsedMidiV01 parsed = VuldoMidiFileV01::Parse(File(96, {first, second}));
  ASSERT_EQ(parsed.Events.size(), 4u);
  EXPECT_EQ(parsed.Events[0].Data1, 60);
  EXPECT_EQ(parsed.Events[1], (Event{parsed.Events[0].Seconds, 0x91, 62, 91, 3}));
  EXPECT_EQ(parsed.Events[2], (Event{parsed.Events[0].Seconds, 0xC1, 5, 0, 2}));
  // All four messages fall on tick 16, where the first track's three come before the second's.
  EXPECT_EQ(parsed.Events[3].Status, 0x92);

  const VuldoParsedMidiV01 empty = VuldoMidiFileV01::Parse(File(96, {EndOfTrack}));
  EXPECT_TRUE(empty.Events.empty());
  // Even an empty track lasts the fixed 0.05 s that is added after the end.
  EXPECT_DOUBLE_EQ(empty.DurationSeconds, 0.05);
}

TEST(MidiFileTest, RefusesBrokenFiles) {
  Bytes smpte = File(96, {EndOfTrack});
  // A set top bit in the division means SMPTE timing instead of ticks a quarter.
  smpte[12] = 0xE2;
  smpte[13] = 0x50;
  Bytes no_tracks = File(96, {});
  Bytes truncated = File(96, {EndOfTrack});
  // The chunk still declares 4 bytes of body, but just 2 are left.
  truncated.resize(truncated.size() - 2);
  const struct {
    const char* Name;
    Bytes File;
    ErrorKind Kind;
    const char* Message;
  } cases[] = {
      {"tag", Bytes{'R', 'I', 'F', 'F'}, ErrorKind::InvalidData, "MIDI_CHUNK_MISSING:MThd"},
      {"smpte", smpte, ErrorKind::InvalidData, "MIDI_TIMING_UNSUPPORTED"},
      {"no tracks", no_tracks, ErrorKind::InvalidData, "MIDI_TIMING_UNSUPPORTED"},
      {"track past the end", truncated, ErrorKind::InvalidData, "MIDI_TRACK_INVALID"},
      {"running status after meta", File(96, {Join({{0x00, 0xFF, 0x01, 0x00}, {0x00, 60, 64}, EndOfTrack})}),
       ErrorKind::InvalidData, "MIDI_RUNNING_STATUS_INVALID"},
      {"running status after sysex", File(96, {Join({{0x00, 0xF0, 0x01, 0xF7}, {0x00, 60, 64}, EndOfTrack})}),
       ErrorKind::InvalidData, "MIDI_RUNNING_STATUS_INVALID"},
      {"five-byte delta", File(96, {Join({{0x81, 0x81, 0x81, 0x81, 0x01}, EndOfTrack})}),
       ErrorKind::InvalidData, "MIDI_VARIABLE_LENGTH_INVALID"},
      {"real time", File(96, {Join({{0x00, 0xF8}, EndOfTrack})}), ErrorKind::InvalidData,
       "MIDI_SYSTEM_EVENT_UNSUPPORTED"},
      {"meta past the track", File(96, {Bytes{0x00, 0xFF, 0x01, 0x05, 'a'}}), ErrorKind::InvalidData,
       "MIDI_META_INVALID"},
      {"message cut by the track", File(96, {Bytes{0x00, 0x90, 60}}), ErrorKind::InvalidData,
       "MIDI_TRUNCATED"},
      {"another chunk", Join({File(96, {EndOfTrack}), Chunk("JUNK", {})}), ErrorKind::InvalidData,
       "MIDI_CHUNK_MISSING:MTrk"},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.Name);
    Bytes file = entry.File;
    // Comparing as string_view compares the text; two const char pointers would compare addresses.
    // The raised count makes the reader look for a second MTrk, where it meets JUNK.
    if (std::string_view(entry.Name) == "another chunk") file[11] = 2;  // two tracks declared
    EXPECT_VULDO_ERROR(VuldoMidiFileV01::Parse(file), entry.Kind, entry.Message);
  }
}

// A stand-in device: a pipe in a temporary folder, read without waiting.
class PipeDevice {
 public:
  // The reading end is opened first and without blocking, so the open returns although nobody
  // writes yet. A writer that opens a pipe with no reader would either wait or fail.
  PipeDevice() {
    path_ = directory_ / "midi";
    EXPECT_EQ(::mkfifo(path_.c_str(), 0600), 0);
    reader_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
    id_ = "linux:" + path_.string();
    VuldoMidiOutputRuntimeV01::ReplaceDeviceLister([id = id_] {
      return std::vector<VuldoMidiOutputDeviceV01>{{id, "Stand-in synthesizer"}};
    });
  }
  // Tests declare the device before the output, so the output is destroyed first, while the pipe
  // still exists.
  ~PipeDevice() {
    VuldoMidiOutputRuntimeV01::ReplaceDeviceLister({});
    CloseReader();
  }
  // Setting -1 keeps the destructor from closing the descriptor a second time after a test has
  // closed it.
  void CloseReader() {
    if (reader_ >= 0) ::close(reader_);
    reader_ = -1;
  }
  const std::string& Id() const { return id_; }
  // Empties the pipe, so each call returns what was written since the last one. An empty pipe
  // makes read return -1 or 0, and both give an empty result.
  Bytes Take() {
    Bytes out(65536);
    const ssize_t count = ::read(reader_, out.data(), out.size());
    out.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    return out;
  }

 private:
  testing::TempDirectory directory_;
  std::filesystem::path path_;
  int reader_ = -1;
  std::string id_;
};

// One three-byte controller message for each of the 16 channels, 48 bytes in all.
Bytes ChannelMessages(std::uint8_t controller, std::uint8_t value) {
  Bytes out;
  for (std::uint8_t channel = 0; channel < 16; ++channel)
    out.insert(out.end(), {static_cast<std::uint8_t>(0xB0 + channel), controller, value});
  return out;
}

TEST(MidiOutputTest, SendsNotesOnTimeThroughASuspension) {
  PipeDevice device;
  testing::TempDirectory folder;
  // Division 96 at the default tempo: a note at 0.5 s, a channel volume of 100 at 1 s, the end at 1.5 s.
  const Bytes track = Join({{0x60, 0x90, 60, 100}, {0x60, 0xB2, 7, 100}, {0x60, 0xFF, 0x2F, 0x00}});
  WriteFile(folder / "song.mid", File(96, {track}));

  VuldoMidiOutputRuntimeV01 output;
  output.Configure(device.Id());
  EXPECT_EQ(output.DeviceId(), device.Id());
  output.Play(folder / "song.mid", false, 0.5f, 10.0);
  // A start silences what played before. Gain 0.5: 63.5 goes out as 64.
  EXPECT_EQ(device.Take(), Join({ChannelMessages(123, 0), ChannelMessages(7, 64)}));
  output.Update(10.4);
  EXPECT_TRUE(device.Take().empty());
  output.Update(10.5);
  EXPECT_EQ(device.Take(), (Bytes{0x90, 60, 100}));

  // Suspending silences the notes and stops the piece's clock; resuming sends the volumes again
  // but does not strike the note again.
  output.SetSuspended(true, 10.6);
  EXPECT_EQ(device.Take(), ChannelMessages(123, 0));
  output.Update(15);
  EXPECT_TRUE(device.Take().empty());
  output.SetSuspended(false, 20.6);
  EXPECT_EQ(device.Take(), ChannelMessages(7, 64));
  // Ten seconds later than it would have been.
  output.Update(20.9);
  EXPECT_TRUE(device.Take().empty());
  output.Update(21.0);
  // The song's own volume is scaled by the gain as well: 100 * 0.5 = 50.
  EXPECT_EQ(device.Take(), (Bytes{0xB2, 7, 50}));
  output.Update(21.5);
  EXPECT_TRUE(output.IsPlaying());
  // The end of track at 1.5 s, and 0.05 s more.
  output.Update(21.55);
  EXPECT_EQ(device.Take(), ChannelMessages(123, 0));
  EXPECT_FALSE(output.IsPlaying());
}

TEST(MidiOutputTest, ADeviceThatWentAwayFailsItsWrites) {
  PipeDevice device;
  VuldoMidiOutputRuntimeV01 output;
  output.Configure(device.Id());
  // Writing to a pipe without a reader raises SIGPIPE, which by default ends the process. The test
  // expects an ordinary error in its place.
  device.CloseReader();
  EXPECT_VULDO_ERROR(output.SetGain(0.5f), ErrorKind::InvalidOperation,
                     ::testing::StartsWith("MIDI_OUTPUT_WRITE_FAILED:"));
}

TEST(MidiOutputTest, RefusesDevicesThatAreNotListed) {
  PipeDevice device;
  VuldoMidiOutputRuntimeV01 output;
  // /dev/null exists and can be written, yet an id must be on the list to be opened.
  EXPECT_VULDO_ERROR(output.Configure("linux:/dev/null"), ErrorKind::InvalidOperation,
                     "MIDI_OUTPUT_DEVICE_UNAVAILABLE:linux:/dev/null");
  EXPECT_FALSE(output.OutputOpen());
  // The refusal comes before the file matters: song.mid does not exist here.
  EXPECT_VULDO_ERROR(output.Play("song.mid", false, 1, 0), ErrorKind::InvalidOperation,
                     "MIDI_OUTPUT_NOT_CONFIGURED");
  EXPECT_EQ(VuldoMidiOutputRuntimeV01::DisplayName(device.Id()), "Stand-in synthesizer");
  // An unlisted id is shown as it is, and a blank one as "Unavailable".
  EXPECT_EQ(VuldoMidiOutputRuntimeV01::DisplayName("linux:/dev/other"), "linux:/dev/other");
  EXPECT_EQ(VuldoMidiOutputRuntimeV01::DisplayName(" "), "Unavailable");
}

}  // namespace
}  // namespace vuldo

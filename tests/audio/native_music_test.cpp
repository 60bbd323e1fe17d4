/*
 * Follows small XMI pieces through reading, timing, conversion to standard MIDI and rendering to
 * WAV, and checks how the SoundFont is read and installed. WriteXmi encodes the pieces, so the
 * expected ticks and times follow from the two builders at the top. XMI ticks run at 120 a second.
 * The tests that load a real SoundFont need one installed on the machine and fail with a hint when
 * there is none.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "audio/music/native_music.h"
#include "audio/music/system_sound_font.h"
#include "audio/music/xmi_sequence.h"
#include "base/files/files.h"
#include "encoders/xmi_writer.h"
#include "support/error_matchers.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A program change, two notes of half a second each, the second starting at 1 s, a loop marked from 0.5 s to
// 2 s, and the end marker at 3 s.
XmiPiece LoopedPiece() {
  // Ticks 60, 240 and 360 are 0.5 s, 2 s and 3 s. The end marker lies after the loop's end, so a
  // test can tell which of them ended the piece.
  XmiPiece piece;
  piece.Timbres = {{0, 0}};
  piece.Events = {
      {0, {0xC0, 0}, 0},          {0, {0x90, 60, 100}, 60},   {60, {0xB0, 116, 0}, 0},
      {120, {0x90, 64, 100}, 60}, {240, {0xB0, 117, 127}, 0},
  };
  piece.EndTick = 360;
  return piece;
}

// An ordinary passage: strings holding a chord over a bass line, and a melody at full velocity on top.
XmiPiece OrdinaryPiece() {
  // There are no loop controllers, so the whole 240 ticks, 2 s, are played. The bass and melody
  // notes last 55 and 50 ticks of each 60-tick beat, so each ends before the next begins.
  XmiPiece piece;
  piece.Timbres = {{48, 0}, {32, 0}, {73, 0}};
  piece.Events = {{0, {0xC0, 48}, 0}, {0, {0xC1, 32}, 0}, {0, {0xC2, 73}, 0}};
  for (std::uint8_t note : {55, 60, 64, 67}) piece.Events.push_back({0, {0x90, note, 90}, 240});
  for (std::uint32_t beat = 0; beat < 4; ++beat) {
    piece.Events.push_back({beat * 60, {0x91, static_cast<std::uint8_t>(36 + beat * 2), 110}, 55});
    piece.Events.push_back({beat * 60, {0x92, static_cast<std::uint8_t>(72 + beat), 127}, 50});
  }
  piece.EndTick = 240;
  return piece;
}

TEST(XmiSequenceTest, ReadsNotesWithTheirEndsAndTheLoop) {
  const XmiSequence sequence = ReadXmiSequence(WriteXmi(LoopedPiece()));
  // Five events become seven messages, because a note stored with its length yields a start and a
  // separate end.
  ASSERT_EQ(sequence.Messages.size(), 7u);
  EXPECT_EQ(sequence.Messages[1], (XmiMessage{0, 0x90, 60, 100, 3}));
  // At tick 60 the first note's end comes before the loop's controller.
  EXPECT_EQ(sequence.Messages[2], (XmiMessage{60, 0x80, 60, 0, 3}));
  EXPECT_EQ(sequence.Messages[3], (XmiMessage{60, 0xB0, 116, 0, 3}));
  // A program change has one data byte, so it is 2 bytes long where notes and controllers are 3.
  EXPECT_EQ(sequence.Messages[0].Length, 2);
  EXPECT_EQ(sequence.EndTick, 360u);
  EXPECT_EQ(sequence.LoopStartTick, 60u);
  EXPECT_EQ(sequence.LoopEndTick, 240u);

  const XmiTiming timing = TimeXmiSequence(sequence, 22050);
  // The time stops at the loop's end, tick 240 or 2 s, and not at the end marker: 2 * 22050 =
  // 44100 frames.
  EXPECT_EQ(timing.Frames, 44100);
  EXPECT_DOUBLE_EQ(timing.DurationSeconds, 2.0);
  EXPECT_EQ(timing.LoopStartSeconds, 0.5);
  EXPECT_EQ(timing.LoopEndSeconds, 2.0);
  EXPECT_EQ(timing.WavBytes, 44 + 44100 * 4);
}

TEST(XmiSequenceTest, RefusesDamagedFiles) {
  Bytes file = WriteXmi(LoopedPiece());
  Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(file.size() / 2));
  EXPECT_VULDO_ERROR(ReadXmiSequence(cut), ErrorKind::InvalidData, ::testing::StartsWith("XMI_INVALID:"));
  EXPECT_VULDO_ERROR(ReadXmiSequence(Bytes(40, 0)), ErrorKind::InvalidData, "XMI_INVALID:SEQUENCE_MISSING");
  // A delay run that would make the piece longer than an hour.
  XmiPiece long_piece = LoopedPiece();
  // One tick over the limit is already refused.
  long_piece.EndTick = XmiLongestTicks + 1;
  EXPECT_VULDO_ERROR(ReadXmiSequence(WriteXmi(long_piece)), ErrorKind::InvalidData, "XMI_INVALID:TOO_LONG");
}

TEST(XmiSequenceTest, StandardMidiFileHasMetricalTimingAndEndsAtTheLoopEnd) {
  const Bytes midi = WriteStandardMidi(ReadXmiSequence(WriteXmi(LoopedPiece())));
  ASSERT_GE(midi.size(), 22u);
  EXPECT_EQ(Bytes(midi.begin(), midi.begin() + 4), (Bytes{'M', 'T', 'h', 'd'}));
  // Format 0, one track, 60 ticks a quarter.
  EXPECT_EQ(Bytes(midi.begin() + 8, midi.begin() + 14), (Bytes{0, 0, 0, 1, 0, 60}));
  EXPECT_EQ(Bytes(midi.begin() + 14, midi.begin() + 18), (Bytes{'M', 'T', 'r', 'k'}));
  // The length is stored highest byte first. The cast comes before the shift by 24, which could
  // otherwise reach the sign bit of an int.
  const std::size_t track =
      (static_cast<std::size_t>(midi[18]) << 24) | (midi[19] << 16) | (midi[20] << 8) | midi[21];
  // 14 bytes of header chunk and 8 of track tag and length come before the track's body.
  EXPECT_EQ(track, midi.size() - 22);
  // The track ends with the end-of-track meta event, after a delay of 0 at tick 240.
  EXPECT_EQ(Bytes(midi.end() - 3, midi.end()), (Bytes{0xFF, 0x2F, 0x00}));
  // The tempo: 500000 microseconds a quarter.
  EXPECT_EQ(Bytes(midi.begin() + 22, midi.begin() + 29), (Bytes{0, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20}));
}

TEST(NativeMusicTest, ConvertsWithoutASoundFontAndRefusesBadInput) {
  testing::TempDirectory folder;
  const Bytes xmi = WriteXmi(LoopedPiece());
  const std::string mid = (folder / "piece.mid").string();
  // Conversion needs no SoundFont, and this test loads none. Results are 0 for success, 1 for no
  // input and 2 for data that cannot be read.
  EXPECT_EQ(vuldo_tsf_convert_xmi_to_mid(xmi.data(), static_cast<std::int32_t>(xmi.size()), mid.c_str()), 0);
  // The file must hold the same bytes as the in-memory writer gives, so the two paths cannot drift
  // apart.
  EXPECT_EQ(ReadFileBytes(mid, 1 << 20), WriteStandardMidi(ReadXmiSequence(xmi)));
  const Bytes junk(64, 7);
  EXPECT_EQ(vuldo_tsf_convert_xmi_to_mid(junk.data(), 64, mid.c_str()), 2);
  EXPECT_EQ(vuldo_tsf_convert_xmi_to_mid(nullptr, 0, mid.c_str()), 1);
  // A missing file and one that is no SoundFont both give -1.
  EXPECT_EQ(vuldo_tsf_init((folder / "none.sf2").string().c_str()), -1);
  WriteFile(folder / "fake.sf2", std::string_view("not a soundfont"));
  EXPECT_EQ(vuldo_tsf_init((folder / "fake.sf2").string().c_str()), -1);
}

TEST(NativeMusicTest, RendersTheLoopOnceAudiblyWithoutClipping) {
  const std::optional<std::string> sound_font = FindSystemSoundFont();
  ASSERT_TRUE(sound_font) << "the General MIDI SoundFont of scripts/setup is missing";
  ASSERT_EQ(vuldo_tsf_init(sound_font->c_str()), 1);
  testing::TempDirectory folder;
  const Bytes xmi = WriteXmi(OrdinaryPiece());
  const std::string out = (folder / "piece.wav").string();
  ASSERT_EQ(
      vuldo_tsf_render_xmi_to_wav(xmi.data(), static_cast<std::int32_t>(xmi.size()), out.c_str(), 22050), 0);
  const Bytes wav = ReadFileBytes(out, 64 << 20);
  // A 44-byte header, then 2 s of 22050 frames with 4 bytes each.
  ASSERT_EQ(wav.size(), 44u + 2u * 22050u * 4u);
  // In a WAV header byte 22 holds the channel count, 24 and 25 the low half of the sample rate,
  // and 34 the bits per sample.
  EXPECT_EQ(wav[22], 2);
  EXPECT_EQ(wav[24] | (wav[25] << 8), 22050);
  EXPECT_EQ(wav[34], 16);
  int peak = 0;
  int first_half_second_peak = 0;
  for (std::size_t at = 44; at + 1 < wav.size(); at += 2) {
    // Samples are stored low byte first. The 16-bit cast restores the sign, and the wider int lets
    // abs take -32768.
    const int sample = std::abs(static_cast<int>(static_cast<std::int16_t>(wav[at] | (wav[at + 1] << 8))));
    peak = std::max(peak, sample);
    // Half a second is 11025 frames of 4 bytes, so this peak shows that the music starts promptly.
    if (at < 44 + 11025 * 4) first_half_second_peak = std::max(first_half_second_peak, sample);
  }
  EXPECT_GT(peak, 0.15 * 32768);
  // A sample at full scale would suggest that the mix was cut off there.
  EXPECT_LT(peak, 32767);
  EXPECT_GT(first_half_second_peak, 0);
}

std::ptrdiff_t ThreadsOfTheProcess() {
  // Linux keeps one entry in this folder for each thread of the process.
  return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                       std::filesystem::directory_iterator());
}

// A team of threads started to read the SoundFont would stay as long as the thread that started it.
TEST(NativeMusicTest, ReadsTheSoundFontOnTheCallingThreadAlone) {
  const std::optional<std::string> sound_font = FindSystemSoundFont();
  ASSERT_TRUE(sound_font) << "the General MIDI SoundFont of scripts/setup is missing";
  std::ptrdiff_t before = 0, after = 0;
  // A fresh thread does the reading, so helper threads left over from earlier work by the test's
  // own thread cannot stand in for new ones. Both counts are taken before it ends, and join makes
  // them visible here.
  std::thread([&] {
    before = ThreadsOfTheProcess();
    EXPECT_EQ(vuldo_tsf_init(sound_font->c_str()), 1);
    after = ThreadsOfTheProcess();
  }).join();
  EXPECT_EQ(after, before);
}

TEST(NativeMusicTest, InstallsTheSoundFontOnceAndSaysWhatToInstallWithoutOne) {
  testing::TempDirectory folder;
  const std::filesystem::path target = folder / "user/Runtime/gm.sf2";
  {
    testing::LogCapture log;
    // Without a source the target's path still comes back although no file is there, so the path
    // alone does not prove that anything was installed.
    EXPECT_EQ(InstallSoundFont(folder / "user", std::nullopt), target.string());
    EXPECT_FALSE(IsFile(target));
    EXPECT_THAT(log.Messages(), ::testing::ElementsAre(::testing::AllOf(
                                    ::testing::StartsWith("ANDROID_SOUNDFONT_EXTRACT_FAILED: "),
                                    ::testing::HasSubstr("timgm6mb-soundfont"),
                                    ::testing::EndsWith("the game plays without music"))));
  }
  // A file under 1 MiB is no whole SoundFont and is replaced; a whole one stays.
  const std::pair<std::size_t, std::uint8_t> sources[] = {{16, 1}, {(1u << 20) + 4, 2}, {(1u << 20) + 8, 3}};
  // The 16-byte file is installed first and then replaced by the second source. The third finds a
  // file over 1 MiB and leaves it alone.
  for (const auto& [size, fill] : sources) {
    WriteFile(folder / "system.sf2", Bytes(size, fill));
    EXPECT_EQ(InstallSoundFont(folder / "user", (folder / "system.sf2").string()), target.string());
  }
  // The second source's length and fill show that it was neither kept out by the first nor
  // replaced by the third.
  EXPECT_EQ(ReadFileBytes(target, 4u << 20), Bytes((1u << 20) + 4, 2));
}

}  // namespace
}  // namespace vuldo

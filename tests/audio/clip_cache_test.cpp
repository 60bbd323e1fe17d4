/*
 * Checks the way from a resource name to a decoded clip: the name becomes a key, the key finds a
 * WAV file in the content store, and the decoder turns its bytes into samples. Without a store, a
 * loader passed to the cache supplies the clip instead. The last test swaps the shared content
 * context for its own and puts the previous one back at the end.
 */
#include "audio/runtime/clip_cache.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "audio/conversion/voc_to_wav.h"
#include "base/files/files.h"
#include "content/context.h"
#include "content/runtime/content_roots.h"
#include "encoders/voc_writer.h"
#include "engine/mixer/wav.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first, as RIFF files store numbers. It overwrites in place, so four bytes
// must already exist at the offset.
void PutU32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// SampleCount counts per channel: six stereo values make three. The values include both ends of
// the 16-bit range and must come back unchanged.
TEST(ClipCacheTest, DecodesSixteenBitWavFiles) {
  const std::vector<std::int16_t> samples = {1, -2, 300, -32768, 32767, 0};
  const auto stereo = DecodePcm16Wav(engine::EncodeWav(samples, 2, 22050), "VuldoOriginalAudio/PERCNTRO");
  EXPECT_EQ(stereo->Name(), "VuldoOriginalAudio/PERCNTRO");
  EXPECT_EQ(stereo->Channels(), 2);
  EXPECT_EQ(stereo->Frequency(), 22050);
  EXPECT_EQ(stereo->SampleCount(), 3u);
  EXPECT_EQ(std::vector<std::int16_t>(stereo->Samples().begin(), stereo->Samples().end()), samples);

  // A chunk before the format, with an odd size and its pad byte, is passed over.
  Bytes padded = engine::EncodeWav(samples, 1, 11025);
  // The size says 3, but the chunk takes up 4 bytes of data. A decoder that ignored the pad byte
  // would look for the next chunk one byte early. Offset 12 is the first place after the RIFF
  // header where a chunk can start.
  const Bytes list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  padded.insert(padded.begin() + 12, list.begin(), list.end());
  EXPECT_EQ(DecodePcm16Wav(padded, "x")->SampleCount(), 6u);
}

TEST(ClipCacheTest, DecodesWhatTheVocConverterWrites) {
  // Time constant 166: 1000000 / 90 Hz, truncated; 8-bit 0x80 is silence, 0xC0 a quarter up.
  const std::vector<std::uint8_t> samples = {0x80, 0xC0, 0x40};
  const auto clip = DecodePcm16Wav(DecodeVocToWavBytes(WriteVoc(166, samples)), "VuldoOriginalAudio/HALT");
  EXPECT_EQ(clip->Frequency(), 11111);
  EXPECT_EQ(clip->Channels(), 1);
  ASSERT_EQ(clip->SampleCount(), 3u);
  EXPECT_EQ(clip->Samples()[0], 0);
  EXPECT_GT(clip->Samples()[1], 0);
  EXPECT_LT(clip->Samples()[2], 0);
}

// The offsets fit the plain 44-byte header: format tag at 20, channels at 22, rate at 24, bits at
// 34 and data size at 40. The good file holds 8 bytes of data in frames of 4, so a size of 6 ends
// inside the second frame and 400 runs past the file. Renaming the format chunk makes it an
// unknown one that is passed over, so the data arrives without a format.
TEST(ClipCacheTest, RefusesWhatIsNotSixteenBitPcm) {
  const std::vector<std::int16_t> samples = {1, 2, 3, 4};
  const Bytes good = engine::EncodeWav(samples, 2, 22050);
  const struct {
    const char* Name;
    // A plain function pointer is enough because none of the breaks captures anything.
    void (*Break)(Bytes&);
    const char* Message;
  } cases[] = {
      {"riff", [](Bytes& b) { b[0] = 'X'; }, "PCM16_WAV_INVALID:RIFF"},
      {"wave", [](Bytes& b) { b[8] = 'X'; }, "PCM16_WAV_INVALID:WAVE"},
      {"float", [](Bytes& b) { b[20] = 3; }, "PCM16_WAV_INVALID:FORMAT"},
      {"three channels", [](Bytes& b) { b[22] = 3; }, "PCM16_WAV_INVALID:FORMAT"},
      {"eight bits", [](Bytes& b) { b[34] = 8; }, "PCM16_WAV_INVALID:FORMAT"},
      {"no rate", [](Bytes& b) { PutU32(b, 24, 0); }, "PCM16_WAV_INVALID:FORMAT"},
      {"no format", [](Bytes& b) { b[12] = 'j'; }, "PCM16_WAV_INVALID:FORMAT_MISSING"},
      {"empty data", [](Bytes& b) { PutU32(b, 40, 0); }, "PCM16_WAV_INVALID:DATA"},
      {"half a frame", [](Bytes& b) { PutU32(b, 40, 6); }, "PCM16_WAV_INVALID:DATA"},
      {"data past the end", [](Bytes& b) { PutU32(b, 40, 400); }, "PCM16_WAV_INVALID:CHUNK_SIZE"},
      {"no data", [](Bytes& b) { b.resize(36); }, "PCM16_WAV_INVALID:DATA_MISSING"},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.Name);
    Bytes bytes = good;
    entry.Break(bytes);
    EXPECT_VULDO_ERROR(DecodePcm16Wav(bytes, "x"), ErrorKind::InvalidData, entry.Message);
  }
}

// Backslashes become slashes, and ".wav" is added unless the name already ends in it in either
// case; an existing extension keeps its spelling. A name outside the known folders is refused.
TEST(ClipCacheTest, KeysResourcesUnderTheirFolder) {
  EXPECT_EQ(VuldoAudioClipCacheV01::AssetKey("VuldoOriginalAudio\\HALT"),
            "GameStart/ClassicOriginal/Resources/VuldoOriginalAudio/HALT.wav");
  EXPECT_EQ(VuldoAudioClipCacheV01::AssetKey("VuldoClassicAudio/1400_00A.WAV"),
            "GameStart/ClassicOriginal/Resources/VuldoClassicAudio/1400_00A.WAV");
  EXPECT_VULDO_ERROR(VuldoAudioClipCacheV01::AssetKey("Other/HALT"), ErrorKind::InvalidData,
                     "HYDRATED_AUDIO_RESOURCE_UNSUPPORTED:Other/HALT");
}

TEST(ClipCacheTest, WithoutAStoreTheShippedClipsServe) {
  auto shipped = std::make_shared<engine::AudioClip>("HALT", 1, 11025, std::vector<std::int16_t>(10, 5));
  VuldoAudioClipCacheV01 cache(
      [&](const std::string& name) { return name == "VuldoOriginalAudio/HALT" ? shipped : nullptr; });
  // Starts as true so that the check below proves the call writes the flag.
  bool materializing = true;
  EXPECT_EQ(cache.LoadAudioClip("VuldoOriginalAudio\\HALT", materializing), shipped);
  EXPECT_FALSE(materializing);
  EXPECT_EQ(cache.LoadAudioClip("VuldoOriginalAudio/NONE", materializing), nullptr);
  // Prewarm reports done even for a clip that does not exist; otherwise a caller repeating it
  // until it succeeds would never finish.
  EXPECT_TRUE(cache.Prewarm("VuldoOriginalAudio/NONE"));
}

TEST(ClipCacheTest, KeepsSoundsButOnlyTheLastPiecesAskedFor) {
  const std::shared_ptr<VuldoContentContext> previous =
      VuldoContentContext::Install(std::make_shared<VuldoContentContext>());
  testing::TempDirectory store;
  // The path under Hydrated/Assets repeats the key that AssetKey builds.
  const auto folder = store / "Hydrated/Assets/GameStart/ClassicOriginal/Resources/VuldoClassicAudio";
  CreateFolders(folder);
  // A sound, and four pieces of 3 MiB each: two of them fit within the 8 MiB kept.
  WriteFile(folder / "STEP.wav", engine::EncodeWav(std::vector<std::int16_t>(100, 7), 1, 11025));
  for (int piece = 0; piece < 4; ++piece)
    WriteFile(
        folder / fmt::format("PIECE{}.wav", piece),
        engine::EncodeWav(std::vector<std::int16_t>(3 << 19, static_cast<std::int16_t>(piece)), 2, 22050));
  VuldoContentContext::Current().Roots().ActivateOnDemandCache(store.Path().string());

  VuldoAudioClipCacheV01 cache;
  bool materializing = false;
  const auto load = [&](const std::string& name) {
    return cache.LoadAudioClip("VuldoClassicAudio/" + name, materializing);
  };
  // Weak pointers watch a clip without keeping it alive, so expiry shows what the cache let go.
  // PIECE0 is held strongly, so it outlives its place in the cache.
  const std::weak_ptr<engine::AudioClip> step = load("STEP");
  const std::shared_ptr<engine::AudioClip> held = load("PIECE0");
  std::vector<std::weak_ptr<engine::AudioClip>> pieces;
  for (int piece = 1; piece < 4; ++piece) pieces.push_back(load(fmt::format("PIECE{}", piece)));

  // After PIECE3 the cache keeps PIECE2 and PIECE3, 6 MiB together; a third piece would make 9.
  // STEP was loaded first and still stays, because short sounds are not let go to make room for
  // music.
  EXPECT_FALSE(step.expired());
  EXPECT_TRUE(pieces[0].expired());
  EXPECT_FALSE(pieces[1].expired());
  EXPECT_FALSE(pieces[2].expired());
  // A piece let go but still held is the same clip when asked for again; one let go and dropped is decoded
  // anew, the same.
  EXPECT_EQ(load("PIECE0"), held);
  const std::shared_ptr<engine::AudioClip> again = load("PIECE1");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->SampleCount(), (3u << 19) / 2);
  EXPECT_EQ(again->Samples().back(), 1);
  // STEP and the two pieces asked for last, PIECE0 and PIECE1.
  EXPECT_EQ(cache.DecodedCount(), 3u);
  VuldoContentContext::Install(previous);
}

}  // namespace
}  // namespace vuldo

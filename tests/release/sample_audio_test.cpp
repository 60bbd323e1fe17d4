#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "audio/content/audio_provider.h"
#include "audio/registry/creature_audio.h"
#include "audio/runtime/clip_cache.h"
#include "base/files/files.h"
#include "support/error_matchers.h"
#include "support/release/sample_release.h"

namespace vuldo {
namespace {

namespace Provider = VuldoRuntimeAudioContentProviderV01;

TEST(SampleAudioTest, TheSamplesSoundsPassTheStartupRegistryAndEachConverts) {
  testing::ActivatedSample sample;
  // Activation put the system's General MIDI SoundFont into the user's folder for the music.
  const std::filesystem::path sound_font = sample.UserFolder() / "Runtime" / "gm.sf2";
  ASSERT_TRUE(IsFile(sound_font));
  EXPECT_GE(FileSize(sound_font), 1u << 20);
  const auto registry = Provider::RequireStartupRegistry();
  EXPECT_EQ(registry->Assets.size(),
            static_cast<std::size_t>(*sample.Activation().Profile().Audio.AssetCount));
  // Every creature voice of the classic table is among them.
  for (const auto& [actor, source] : VuldoOriginalCreatureAudioAuthorityV01::Bindings()) {
    SCOPED_TRACE(actor);
    EXPECT_NE(registry->FindAsset(source), nullptr);
  }

  std::vector<std::string> paths;
  std::string first_key;
  for (const VuldoOriginalAudioAssetV01& asset : registry->Assets) {
    if (asset.Channel != VuldoAudioChannelSoundEffects) continue;
    const std::string key = Provider::AssetKeyFor(asset.DecodedName);
    if (first_key.empty()) first_key = key;
    const std::string path = Provider::RequestDecodedAsset(key).Get();
    EXPECT_EQ(static_cast<std::int64_t>(FileSize(path)), asset.DecodedLength) << asset.SourceName;
    paths.push_back(path);
  }
  ASSERT_FALSE(paths.empty());
  // A second request is answered from the finished task with the same file.
  EXPECT_EQ(Provider::TryGetDecodedAsset(first_key), paths.front());
}

TEST(SampleAudioTest, EveryPieceOfTheSampleRendersAudiblyForItsMeasuredLength) {
  testing::ActivatedSample sample;
  const auto registry = Provider::RequireStartupRegistry();
  int pieces = 0;
  for (const VuldoOriginalAudioAssetV01& asset : registry->Assets) {
    if (asset.Channel != VuldoAudioChannelMusic) continue;
    SCOPED_TRACE(asset.SourceName);
    ++pieces;
    const std::string path = Provider::RequestDecodedAsset(Provider::AssetKeyFor(asset.DecodedName)).Get();
    const auto clip = DecodePcm16Wav(ReadFileBytes(path, 64u << 20), asset.ResourceName);
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->Frequency(), 22050);
    EXPECT_NEAR(clip->Length(), asset.DecodedDurationSeconds, 0.05);
    int peak = 0;
    for (const std::int16_t sample_value : clip->Samples())
      peak = std::max(peak, std::abs(int{sample_value}));
    // Loud enough that the player need not raise it, and never at full scale.
    EXPECT_GT(peak, 0.15 * 32768);
    EXPECT_LT(peak, 32767);
  }
  EXPECT_EQ(pieces, 23);
}

}  // namespace
}  // namespace vuldo

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "audio/content/audio_provider.h"
#include "audio/runtime/clip_cache.h"
#include "audio/runtime/clip_requests.h"
#include "audio/runtime/music_player.h"
#include "base/workers/worker_pool.h"
#include "engine/mixer/offline_mix.h"
#include "support/release/sample_release.h"

namespace vuldo {
namespace {

// The sample's music as the game will hear it: its registry bound to the player, each piece rendered on
// demand from the copy and mixed offline.
struct SampleMusicRig {
  testing::ActivatedSample Sample;
  engine::Mixer Mixer;
  engine::OfflineMix Mix{Mixer, true};
  VuldoAudioClipCacheV01 Cache;
  VuldoAudioClipRequestsV01 Requests{Cache};
  double Real = 0;
  VuldoOriginalMusicPlayerV01 Player{
      {.Mixer = &Mixer, .Clips = &Requests, .RealClock = [this] { return Real; }}};

  SampleMusicRig() { Player.Bind(VuldoRuntimeAudioContentProviderV01::RequireStartupRegistry()); }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      Workers().WaitIdle();
      Player.UpdateMidi();
      Player.PumpPendingMusic();
      Player.UpdateSettlementJingle();
      Player.PumpDesiredMusicPlayback();
      Mix.Advance(1.0 / 60);
      Real += 1.0 / 60;
    }
  }
  // Frames until the projected music starts, the provider rendering it meanwhile; false after 30 s.
  bool FramesUntilStarted() {
    for (int i = 0; i < 3000 && !Player.MusicPlaybackStartedForProjection(); ++i) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Player.MusicPlaybackStartedForProjection();
  }
};

TEST(SampleMusicTest, CombatMusicIsRenderedFromTheCopyAndPlaysWithoutAGap) {
  SampleMusicRig rig;
  rig.Player.ProjectMusicContext("COMBAT");
  ASSERT_TRUE(rig.FramesUntilStarted());
  EXPECT_EQ(rig.Player.ActiveMusicResource(), "VuldoOriginalAudio/FIGHT");
  const std::size_t first = rig.Mix.Samples().size() / 2;
  rig.Frames(5 * 60);
  EXPECT_TRUE(rig.Player.MusicIsPlaying());
  // Five seconds of a piece that starts within its first second: loud somewhere, and never a full second
  // without sound.
  const std::vector<std::int16_t>& out = rig.Mix.Samples();
  int peak = 0;
  std::size_t quiet_run = 0, longest_quiet = 0;
  for (std::size_t frame = first + 44100; frame < out.size() / 2; ++frame) {
    const int level = std::abs(int{out[2 * frame]}) + std::abs(int{out[2 * frame + 1]});
    peak = std::max(peak, level);
    quiet_run = level == 0 ? quiet_run + 1 : 0;
    longest_quiet = std::max(longest_quiet, quiet_run);
  }
  EXPECT_GT(peak, 0.1 * 32768);
  EXPECT_LT(longest_quiet, 44100u);
}

TEST(SampleMusicTest, TheTavernPieceReturnsToItsLoopStart) {
  SampleMusicRig rig;
  rig.Player.ProjectMusicContext("TAVERN");
  ASSERT_TRUE(rig.FramesUntilStarted());
  EXPECT_EQ(rig.Player.ActiveMusicLoopPolicy(), VuldoAudioLoopPolicyMarked);
  EXPECT_GT(rig.Player.ActiveMusicLoopStartSeconds(), 0);
  const double loop_end = rig.Player.ActiveMusicLoopEndSeconds();
  ASSERT_GT(loop_end, rig.Player.ActiveMusicLoopStartSeconds());
  rig.Frames(static_cast<int>((loop_end + 1) * 60));
  EXPECT_EQ(rig.Player.MusicLoopRestartCount(), 1);
  EXPECT_TRUE(rig.Player.MusicIsPlaying());
}

}  // namespace
}  // namespace vuldo

/*
 * Runs the audio runtime against a real mixer without a sound device, on a clock that the test
 * moves by hand. Clips come from a loader that invents a constant non-zero signal for any name, so
 * whether something plays can be read from the mixed samples. Each test makes its own rig, binds a
 * registry, projects contexts or events and runs frames before it looks at the result.
 */
#include "audio/runtime/audio_runtime.h"

#include <gtest/gtest.h>

#include "audio/registry_fixture.h"
#include "base/workers/worker_pool.h"
#include "engine/mixer/offline_mix.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using Clip = engine::AudioClip;

// Member order matters: the mix and the runtime refer to the mixer, so it is built before them and
// destroyed after them. Both clock functions read Clock through this, so they follow each later
// change.
struct Rig {
  engine::Mixer Mixer;
  engine::OfflineMix Mix{Mixer, true};
  double Clock = 0;
  VuldoOriginalAudioProductRuntimeV01 Runtime{
      Mixer, {[this] { return Clock; }, [this] { return Clock; }}, [](const std::string& name) {
        return std::make_shared<Clip>(name, 1, 11025, std::vector<std::int16_t>(11025 * 3, 8000));
      }};
  // Waiting for the workers first makes the number of frames needed repeatable. The clock moves
  // after the mix, so updates and mixing within a frame see the same time.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      // The music's scan runs on a worker.
      Workers().WaitIdle();
      Runtime.Update();
      Runtime.LateUpdate();
      Mix.Advance(1.0 / 60);
      Clock += 1.0 / 60;
    }
  }
  // Whether the last tenth of a second sounded.
  bool Audible() const {
    const auto& out = Mix.Samples();
    // The minimum keeps the unsigned subtraction from wrapping when fewer than 8820 samples exist.
    for (std::size_t i = out.size() - std::min<std::size_t>(out.size(), 8820); i < out.size(); ++i)
      if (out[i] != 0) return true;
    return false;
  }
};

std::shared_ptr<VuldoOriginalAudioRegistryV01> Registry() {
  return std::make_shared<VuldoOriginalAudioRegistryV01>(testing::CompleteRegistry());
}

// Playing before a bind is an error, and a refused bind leaves the runtime unbound, after which a
// good registry still binds.
TEST(AudioRuntimeTest, BindsOnlyAValidRegistry) {
  Rig rig;
  EXPECT_VULDO_ERROR(rig.Runtime.Sounds().PlaySemanticEvent("PLAYER_HIT"), ErrorKind::InvalidOperation,
                     "ORIGINAL_AUDIO_REGISTRY_REQUIRED");
  auto broken = Registry();
  std::erase_if(broken->MusicContexts, [](const auto& c) { return c.ContextId == "PARCHMENT_INTRO"; });
  testing::CountRegistry(*broken);
  EXPECT_THROW(rig.Runtime.Bind(broken), Error);
  EXPECT_FALSE(rig.Runtime.RegistryBound());
  rig.Runtime.Bind(Registry());
  EXPECT_TRUE(rig.Runtime.RegistryBound());
}

// Gains are held to 0 through 1. The outdoor footstep scale is 0.4 times its gain: 2 is clamped to
// 1 and gives 0.4, and 0.5 gives 0.2.
TEST(AudioRuntimeTest, ClampsTheGains) {
  Rig rig;
  rig.Runtime.ApplyGains(1.5f, -0.2f, 2);
  EXPECT_EQ(rig.Runtime.MusicGain(), 1);
  EXPECT_EQ(rig.Runtime.SoundGain(), 0);
  EXPECT_FLOAT_EQ(rig.Runtime.Sounds().OutdoorFootstepVolumeScale(), 0.4f);
  rig.Runtime.ApplyGains(1, 1, 0.5f);
  EXPECT_FLOAT_EQ(rig.Runtime.Sounds().OutdoorFootstepVolumeScale(), 0.2f);
}

TEST(AudioRuntimeTest, PrewarmsEachResourceOncePerBinding) {
  Rig rig;
  rig.Runtime.Bind(Registry());
  const std::size_t queued = rig.Runtime.PendingPrewarmCount();
  // The combat events' own files, the creatures' 21 files, and three pieces.
  EXPECT_GT(queued, 21u);
  rig.Frames(static_cast<int>(queued) + 2);
  EXPECT_EQ(rig.Runtime.PendingPrewarmCount(), 0u);
  // This resource was prepared in the frames above, so it is not queued again. A new bind forgets
  // that and queues the full set.
  rig.Runtime.QueueCombatPreparation("VuldoOriginalAudio/RATS");
  EXPECT_EQ(rig.Runtime.PendingPrewarmCount(), 0u);
  rig.Runtime.Bind(Registry());
  EXPECT_EQ(rig.Runtime.PendingPrewarmCount(), queued);
}

TEST(AudioRuntimeTest, TheOpeningSoundsAndTheMenuIsSilent) {
  Rig rig;
  rig.Runtime.Bind(Registry());
  rig.Runtime.Music().ProjectMusicContext("PARCHMENT_INTRO");
  rig.Frames(30);
  EXPECT_TRUE(rig.Audible());
  EXPECT_FALSE(rig.Runtime.LevelUpFanfarePrepared());
  // The fanfare waits for a sound table; half a second of music alone did not prepare it.
  rig.Runtime.Sounds().ProjectSoundTable("STARTING_DUNGEON", "LEVEL_01");
  rig.Frames(1);
  EXPECT_TRUE(rig.Runtime.LevelUpFanfarePrepared());

  rig.Runtime.Music().ProjectMusicContext("");
  rig.Frames(30);
  EXPECT_FALSE(rig.Audible());

  // A door is heard.
  EXPECT_TRUE(rig.Runtime.Sounds().PlayDoorOpen("0xB000"));
  // Six frames are a tenth of a second, just the span that Audible looks at.
  rig.Frames(6);
  EXPECT_TRUE(rig.Audible());
  rig.Runtime.ClearTransientSoundEffectsForTransition();
  EXPECT_EQ(rig.Runtime.LastTransitionClearedSoundEventId(), "DOOR_OPEN");
  EXPECT_EQ(rig.Runtime.TransientTransitionClearCount(), 1);
  rig.Runtime.ResetTransient();
  EXPECT_TRUE(rig.Runtime.Sounds().ActiveSoundTableSourceInf().empty());
}

}  // namespace
}  // namespace vuldo

/*
 * Follows the voices of a single rat through a real mixer, from its first sound to its death and
 * removal. The voices reach the creature through a handle, so a test changes the rat, calls
 * refresh or play, and then checks the voice or the mixed samples. The clock stays at zero
 * throughout; mixing alone moves the sound forward.
 */
#include "audio/runtime/creature_voices.h"

#include <gtest/gtest.h>

#include "audio/registry/creature_audio.h"
#include "audio/registry_fixture.h"
#include "engine/mixer/offline_mix.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using Clip = engine::AudioClip;

// The members are built in order of use: the voices need the mixer, the clip requests and the
// sound player, and the requests need the cache. Each clip is one second of a constant signal,
// longer than what any test here mixes.
struct Rig {
  engine::Mixer Mixer;
  engine::OfflineMix Mix{Mixer, true};
  VuldoAudioClipCacheV01 Cache{[](const std::string& name) {
    return std::make_shared<Clip>(name, 1, 11025, std::vector<std::int16_t>(11025, 10000));
  }};
  VuldoAudioClipRequestsV01 Requests{Cache};
  double Clock = 0;
  VuldoOriginalSoundPlayerV01 Sounds{
      {.Mixer = &Mixer, .Clips = &Requests, .UnscaledClock = [this] { return Clock; }}};
  VuldoCreatureVoicesV01 Voices{Mixer, Requests, [this] { return Clock; }, Sounds};
  std::optional<VuldoCreatureVoiceSubjectV01> Rat;

  Rig() {
    auto registry = std::make_shared<VuldoOriginalAudioRegistryV01>(testing::CompleteRegistry());
    Sounds.Bind(registry);
    Voices.Bind(registry);
    Rat = VuldoCreatureVoiceSubjectV01{"RAT-1", 7,   "VULDO-ACTOR-RAT-V01", VuldoAiState::Pursue, {0, 0},
                                       {},      true};
  }
  // The handle reads Rat when it is called, not when it is made, so later changes and a reset are
  // seen. An empty result means the creature is gone. The rig must outlive the handle.
  VuldoCreatureHandleV01 Handle() {
    return [this] { return Rat; };
  }
  // The left and right sums of what the next tenth of a second mixes.
  std::pair<double, double> Listen() {
    // Remembers where the output ended, so only the new samples are summed. Left and right
    // alternate, hence the step of two.
    const std::size_t from = Mix.Samples().size();
    Mix.Advance(0.1);
    double left = 0, right = 0;
    for (std::size_t i = from; i + 1 < Mix.Samples().size(); i += 2) {
      left += std::abs(Mix.Samples()[i]);
      right += std::abs(Mix.Samples()[i + 1]);
    }
    return {left, right};
  }
};

TEST(CreatureVoicesTest, AVoicePansToItsSideAndFadesWithDistance) {
  Rig rig;
  // ScenePosition decides the side while Position decides the distance. Position is still the
  // listener's own, so this first listen is at full gain.
  rig.Rat->ScenePosition = {5, 0, 0};
  rig.Voices.PlayCreatureVocalization(rig.Handle(), {0, 0}, false);
  ASSERT_NE(rig.Voices.SourceOf("RAT-1"), nullptr);
  EXPECT_EQ(rig.Voices.LastSoundEventId(), "CREATURE_VOCALIZATION:RAT-1");
  const auto [left, right] = rig.Listen();
  EXPECT_GT(right, 0);
  EXPECT_LT(left, right * 0.05);

  // Four cells away (512 units) it plays at the classic distance gain.
  rig.Rat->Position = {512, 0};
  rig.Voices.RefreshCreatureVoices({0, 0});
  const float far = VuldoOriginalCreatureAudioAuthorityV01::DistanceGain({512, 0}, {0, 0});
  EXPECT_LT(far, 1.0f);
  EXPECT_FLOAT_EQ(rig.Voices.SourceOf("RAT-1")->Volume(), far);
  EXPECT_LT(rig.Listen().second, right);
}

// A living voice gives way to the death voice, but neither restarts itself, so four play calls
// count as two plays. The death voice goes on through Dead and CorpseOrRemnant and ends when the
// creature is Removed.
TEST(CreatureVoicesTest, DeathCutsTheLivingVoiceAndLastsUntilRemoval) {
  Rig rig;
  rig.Voices.PlayCreatureVocalization(rig.Handle(), {0, 0}, false);
  // A living voice does not interrupt itself.
  rig.Voices.PlayCreatureVocalization(rig.Handle(), {0, 0}, false);
  EXPECT_EQ(rig.Voices.PlayCount(), 1);

  rig.Rat->State = VuldoAiState::Dead;
  rig.Voices.PlayCreatureVocalization(rig.Handle(), {0, 0}, true);
  EXPECT_TRUE(rig.Voices.IsDeathVoice("RAT-1"));
  EXPECT_EQ(rig.Voices.LastSoundEventId(), "CREATURE_DEATH:RAT-1");
  rig.Voices.PlayCreatureVocalization(rig.Handle(), {0, 0}, true);
  EXPECT_EQ(rig.Voices.PlayCount(), 2);

  rig.Rat->State = VuldoAiState::CorpseOrRemnant;
  rig.Voices.RefreshCreatureVoices({0, 0});
  EXPECT_EQ(rig.Voices.Count(), 1u);
  rig.Rat->State = VuldoAiState::Removed;
  rig.Voices.RefreshCreatureVoices({0, 0});
  EXPECT_EQ(rig.Voices.Count(), 0u);
}

TEST(CreatureVoicesTest, AVoiceStopsWhenItsCreatureIsGone) {
  Rig rig;
  rig.Voices.PlayCreatureVocalization(rig.Handle(), {0, 0}, false);
  rig.Rat.reset();
  rig.Voices.RefreshCreatureVoices({0, 0});
  EXPECT_EQ(rig.Voices.Count(), 0u);
  // Nothing voices a creature that is not there, nor a dead one's living voice.
  rig.Voices.PlayCreatureVocalization(rig.Handle(), {0, 0}, false);
  // The creature is back but dead, and a living voice is asked for, so the call is dropped without
  // an error.
  rig.Rat = VuldoCreatureVoiceSubjectV01{"RAT-1", 8, "VULDO-ACTOR-RAT-V01", VuldoAiState::Dead, {}, {}, true};
  rig.Voices.PlayCreatureVocalization(rig.Handle(), {0, 0}, false);
  EXPECT_EQ(rig.Voices.Count(), 0u);
  rig.Rat->TemplateId = "VULDO-ACTOR-NOBODY";
  // The state is set back to a living one because the request for a dead creature was just dropped
  // quietly; now the template without a binding must throw.
  rig.Rat->State = VuldoAiState::Pursue;
  EXPECT_VULDO_ERROR(rig.Voices.PlayCreatureVocalization(rig.Handle(), {0, 0}, false),
                     ErrorKind::InvalidOperation, "ORIGINAL_CREATURE_AUDIO_ACTOR_UNBOUND:VULDO-ACTOR-NOBODY");
}

}  // namespace
}  // namespace vuldo

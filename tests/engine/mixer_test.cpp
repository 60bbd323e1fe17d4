/*
 * Drives the mixer by asking it for a set number of stereo frames and comparing the 16-bit samples
 * that come back, so no sound device or real time is involved. The clips are constants, which show
 * the gain applied, or ramps, which show the position being played. The mixer's clock moves only
 * as frames are mixed, so the order of mixing and source calls is the timeline: an added mix
 * shifts what later lines expect. The last tests check clip validation, the mixing of time steps
 * and the WAV bytes.
 */
#include "engine/mixer/mixer.h"

#include <cstdint>
#include <memory>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/mixer/offline_mix.h"
#include "engine/mixer/wav.h"
#include "support/error_matchers.h"

namespace vuldo::engine {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Every sample is equal, so interpolation cannot change the level and what is heard is the value
// times its gain.
std::shared_ptr<AudioClip> Constant(std::int16_t value, std::size_t samples, int frequency = kMixRate) {
  return std::make_shared<AudioClip>("constant", 1, frequency, std::vector<std::int16_t>(samples, value));
}

std::shared_ptr<AudioClip> Ramp(std::size_t samples, std::int16_t step, int frequency = kMixRate) {
  std::vector<std::int16_t> values(samples);
  // Sample i holds i * step, so an output value names its position. The cast wraps past 32767:
  // with a step of 1000 only samples 0 to 32 are usable for comparison.
  for (std::size_t i = 0; i < samples; ++i) values[i] = static_cast<std::int16_t>(i * step);
  return std::make_shared<AudioClip>("ramp", 1, frequency, std::move(values));
}

// Mixes `frames` stereo frames.
std::vector<std::int16_t> MixFrames(Mixer& mixer, std::size_t frames) {
  std::vector<std::int16_t> out(frames * 2);
  mixer.Mix(out);
  return out;
}

std::vector<std::int16_t> Left(const std::vector<std::int16_t>& stereo) {
  std::vector<std::int16_t> left;
  // Even places hold the left side of the interleaved frames; the right side is dropped.
  for (std::size_t i = 0; i < stereo.size(); i += 2) left.push_back(stereo[i]);
  return left;
}

TEST(Mixer, ScalesBySourceVolumeAndSaturatesTheSum) {
  Mixer mixer;
  auto quiet = mixer.CreateSource();
  quiet->SetClip(Constant(1000, 100));
  quiet->SetVolume(0.5f);
  quiet->Play();
  EXPECT_THAT(MixFrames(mixer, 2), ElementsAre(500, 500, 500, 500));

  auto loud = mixer.CreateSource();
  auto louder = mixer.CreateSource();
  for (auto* source : {loud.get(), louder.get()}) {
    source->SetClip(Constant(30000, 100));
    source->Play();
  }
  // The quiet source still plays, so the sum is 500 + 30000 + 30000 = 60500, which must clamp and
  // not wrap to a negative sample.
  EXPECT_THAT(MixFrames(mixer, 1), ElementsAre(32767, 32767));
}

TEST(Mixer, ScheduledClipsJoinWithoutAGap) {
  Mixer mixer;
  auto first = mixer.CreateSource();
  auto second = mixer.CreateSource();
  first->SetClip(Constant(1000, 100));
  second->SetClip(Constant(2000, 100));
  // Start times are seconds on the mixer's clock. The first clip covers frames 10 to 109, so the
  // second, due at frame 110, follows it directly.
  first->PlayScheduled(10.0 / kMixRate);
  second->PlayScheduled(110.0 / kMixRate);
  // A source waiting for its start already counts as playing, with its position at 0.
  EXPECT_TRUE(second->IsPlaying());
  EXPECT_EQ(second->TimeSamples(), 0u);

  const std::vector<std::int16_t> left = Left(MixFrames(mixer, 300));
  for (std::size_t i = 0; i < left.size(); ++i) {
    SCOPED_TRACE(i);
    const std::int16_t expected = i < 10 ? 0 : i < 110 ? 1000 : i < 210 ? 2000 : 0;
    ASSERT_EQ(left[i], expected);
  }
  EXPECT_FALSE(first->IsPlaying());
  EXPECT_FALSE(second->IsPlaying());
  // The clock runs on through the 90 silent frames after the second clip ends.
  EXPECT_DOUBLE_EQ(mixer.Time(), 300.0 / kMixRate);
}

TEST(Mixer, LoopReturnsToItsLoopStartAndStopsWhenTheFlagGoes) {
  Mixer mixer;
  auto source = mixer.CreateSource();
  source->SetClip(Ramp(10, 100));
  source->SetLoop(true);
  source->SetLoopStart(4);
  source->Play();
  EXPECT_THAT(Left(MixFrames(mixer, 20)), ElementsAre(0, 100, 200, 300, 400, 500, 600, 700, 800, 900,  //
                                                      400, 500, 600, 700, 800, 900, 400, 500, 600, 700));
  // The last mix stopped before sample 8. Clearing the flag lets the current pass run out, so
  // samples 8 and 9 are heard and then silence.
  source->SetLoop(false);
  EXPECT_THAT(Left(MixFrames(mixer, 4)), ElementsAre(800, 900, 0, 0));
  EXPECT_FALSE(source->IsPlaying());
}

TEST(Mixer, ResamplesBetweenNeighbouringSamples) {
  Mixer mixer;
  auto source = mixer.CreateSource();
  source->SetClip(Ramp(100, 1000, 22050));
  source->Play();
  // The clip has half the mix rate, so each output frame advances half a sample: frame 1 lies
  // midway between 0 and 1000.
  EXPECT_THAT(Left(MixFrames(mixer, 5)), ElementsAre(0, 500, 1000, 1500, 2000));
  // Play positions are in the clip's own samples.
  MixFrames(mixer, 95);
  // 100 output frames at half a sample each make 50.
  EXPECT_EQ(source->TimeSamples(), 50u);
  EXPECT_DOUBLE_EQ(source->Time(), 50.0 / 22050);
}

TEST(Mixer, PansAPositionalSourceByItsDirectionFromTheListener) {
  const struct {
    Vec3 Place;
    std::int16_t Left;
    std::int16_t Right;
  } cases[] = {
      {{5.0f, 0.0f, 0.0f}, 0, 1000},
      {{-5.0f, 0.0f, 0.0f}, 1000, 0},
      {{0.0f, 0.0f, 5.0f}, 1000, 1000},
      {{0.0f, 0.0f, -5.0f}, 1000, 1000},
      // Turned to face +x, the listener has +x ahead and -z on its right.
      {{0.0f, 0.0f, -5.0f}, 0, 1000},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    Mixer mixer;
    // Only the fifth case turns the listener. It has the same place as the fourth, so the change
    // from both sides to the right alone comes from the rotation.
    mixer.SetListener(Vec3{0.0f}, i == 4 ? AxisRotation(90.0f, kUp) : kNoRotation);
    auto source = mixer.CreateSource();
    source->SetClip(Constant(1000, 10));
    source->SetPositional(true);
    source->SetPosition(cases[i].Place);
    source->Play();
    // A source straight ahead or behind keeps its full level on both sides, and a distance of 5
    // takes nothing off.
    EXPECT_THAT(MixFrames(mixer, 1), ElementsAre(cases[i].Left, cases[i].Right));
  }
}

TEST(Mixer, StereoClipsKeepTheirSides) {
  Mixer mixer;
  auto source = mixer.CreateSource();
  source->SetClip(
      std::make_shared<AudioClip>("stereo", 2, kMixRate, std::vector<std::int16_t>{100, -200, 300, -400}));
  source->Play();
  EXPECT_THAT(MixFrames(mixer, 3), ElementsAre(100, -200, 300, -400, 0, 0));
}

TEST(Mixer, OneShotsOverlapFollowTheSourceVolumeAndEndWithTheSource) {
  Mixer mixer;
  auto source = mixer.CreateSource();
  source->SetVolume(0.5f);
  source->PlayOneShot(Constant(1000, 100));
  source->PlayOneShot(Constant(1000, 100), 0.5f);
  EXPECT_EQ(source->OneShotCount(), 2u);
  // The source volume and the shot's own scale multiply: 1000 * 0.5 + 1000 * 0.5 * 0.5 = 750.
  EXPECT_THAT(MixFrames(mixer, 1), ElementsAre(750, 750));
  source->SetVolume(1.0f);
  // The new source volume reaches shots already under way, while the second keeps its scale: 1000
  // + 500.
  EXPECT_THAT(MixFrames(mixer, 1), ElementsAre(1500, 1500));
  source->Stop();
  EXPECT_THAT(MixFrames(mixer, 1), ElementsAre(0, 0));
  EXPECT_EQ(source->OneShotCount(), 0u);
  mixer.Collect();
  EXPECT_EQ(source->OneShotCount(), 0u);
}

TEST(Mixer, PauseHoldsPositionsAndAPausedMixerHoldsItsClock) {
  Mixer mixer;
  auto source = mixer.CreateSource();
  source->SetClip(Ramp(100, 10));
  source->Play();
  MixFrames(mixer, 10);
  source->Pause();
  EXPECT_THAT(MixFrames(mixer, 2), ElementsAre(0, 0, 0, 0));
  EXPECT_EQ(source->TimeSamples(), 10u);
  // A paused source still counts as playing, so IsPlaying does not tell whether it can be heard.
  EXPECT_TRUE(source->IsPlaying());
  source->Resume();
  EXPECT_THAT(Left(MixFrames(mixer, 2)), ElementsAre(100, 110));

  mixer.SetPaused(true);
  const std::int64_t frames = mixer.MixedFrames();
  EXPECT_THAT(MixFrames(mixer, 2), ElementsAre(0, 0, 0, 0));
  EXPECT_EQ(mixer.MixedFrames(), frames);
  // The source had reached sample 12 and stays there, as a paused mixer writes silence without
  // moving its sources.
  EXPECT_EQ(source->TimeSamples(), 12u);
  mixer.SetPaused(false);
  EXPECT_THAT(Left(MixFrames(mixer, 1)), ElementsAre(120));
}

TEST(Mixer, StartPositionIsInSecondsAndReplayingOrStoppingRewinds) {
  Mixer mixer;
  auto source = mixer.CreateSource();
  source->SetClip(Ramp(100, 10, 22050));
  source->SetTime(20.0 / 22050);
  source->Play();
  // Play keeps a position set beforehand: sample 20 is 200, and half a sample on lies 205.
  EXPECT_THAT(Left(MixFrames(mixer, 2)), ElementsAre(200, 205));
  // Playing again while it plays starts from the beginning.
  source->Play();
  EXPECT_THAT(Left(MixFrames(mixer, 2)), ElementsAre(0, 5));
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(source->TimeSamples(), 0u);
}

TEST(Mixer, BusVolumeReplacesTheVolumesOfItsSources) {
  Mixer mixer;
  auto music = mixer.CreateSource(AudioBus::Music);
  auto effect = mixer.CreateSource(AudioBus::Effects);
  music->SetVolume(0.2f);
  effect->SetVolume(0.3f);
  mixer.SetBusVolume(AudioBus::Music, 0.8f);
  // The bus volume overwrites the source's own and is not multiplied with it, which would give
  // 0.16.
  EXPECT_FLOAT_EQ(music->Volume(), 0.8f);
  EXPECT_FLOAT_EQ(effect->Volume(), 0.3f);
}

TEST(Mixer, DroppingTheLastHolderStopsASourceAndCollectFreesIt) {
  Mixer mixer;
  auto clip = Constant(1000, 100);
  auto source = mixer.CreateSource();
  source->SetClip(clip);
  source->Play();
  // One holder is this test, the other the source.
  EXPECT_EQ(clip.use_count(), 2);
  source.reset();
  EXPECT_THAT(MixFrames(mixer, 1), ElementsAre(0, 0));
  EXPECT_EQ(mixer.SourceCount(), 0u);
  // The clip's count is compared only after Collect, which must leave the mixer with no reference
  // to it.
  mixer.Collect();
  EXPECT_EQ(clip.use_count(), 1);
}

TEST(AudioClip, RefusesWhatItCannotPlayAndRewritesInPlace) {
  EXPECT_VULDO_ERROR(AudioClip("low", 1, 3999, {}), ErrorKind::ArgumentOutOfRange,
                     "AUDIO_CLIP_FREQUENCY_OUT_OF_RANGE");
  EXPECT_VULDO_ERROR(AudioClip("odd", 2, 8000, {1, 2, 3}), ErrorKind::Argument, "AUDIO_CLIP_PARTIAL_FRAME");
  AudioClip clip("clip", 2, 8000, std::vector<std::int16_t>(6, 0));
  EXPECT_EQ(clip.SampleCount(), 3u);
  // The offset counts frames, not values: frame 1 of a stereo clip begins at value 2.
  clip.SetSamples(1, std::vector<std::int16_t>{7, 8});
  EXPECT_THAT(clip.Samples(), ElementsAre(0, 0, 7, 8, 0, 0));
  // Two frames from frame 2 would end at 4, past the clip's 3. The whole write is refused, though
  // its first frame would fit.
  EXPECT_VULDO_ERROR(clip.SetSamples(2, std::vector<std::int16_t>{1, 2, 3, 4}), ErrorKind::ArgumentOutOfRange,
                     "AUDIO_CLIP_WRITE_OUT_OF_RANGE");
}

TEST(OfflineMix, MixesEachStepsTimeAndCarriesFractions) {
  Mixer mixer;
  auto source = mixer.CreateSource();
  source->SetClip(Constant(1000, 50000));
  source->Play();
  OfflineMix mix(mixer, true);
  // Each step is 735 frames, and the clip of 50,000 samples outlasts the whole second.
  for (int i = 0; i < 60; ++i) mix.Advance(1.0 / 60.0);
  EXPECT_EQ(mixer.MixedFrames(), 44100);
  EXPECT_EQ(mix.Samples().size(), 88200u);
  // Half a frame cannot be mixed, so it is carried over, and the second half completes frame
  // 44,101.
  mix.Advance(0.5 / kMixRate);
  mix.Advance(0.5 / kMixRate);
  EXPECT_EQ(mixer.MixedFrames(), 44101);
}

TEST(Wav, WritesAPcmHeaderAndTheSamplesLittleEndian) {
  const std::vector<std::uint8_t> wav = EncodeWav(std::vector<std::int16_t>{1, -1, 0x1234, 0}, 2, 44100);
  // The RIFF size, 44, counts what follows that field: 36 bytes of header and 8 of samples.
  const std::vector<std::uint8_t> expected = {
      'R',  'I',  'F', 'F', 44,   0,    0,    0, 'W', 'A', 'V',  'E',  //
      'f',  'm',  't', ' ', 16,   0,    0,    0, 1,   0,   2,    0,    // PCM, stereo
      0x44, 0xAC, 0,   0,   0x10, 0xB1, 0x02, 0,                       // 44,100 Hz, 176,400 bytes/s
      4,    0,    16,  0,                                              // 4 bytes a frame, 16 bits
      'd',  'a',  't', 'a', 8,    0,    0,    0, 1,   0,   0xFF, 0xFF, 0x34, 0x12, 0, 0,  //
  };
  EXPECT_THAT(wav, ElementsAreArray(expected));
}

}  // namespace
}  // namespace vuldo::engine

/*
 * Tests the queue that plays a speech as a chain of clips, with real workers and a mixer that is
 * advanced by hand. ScheduleSourceVoice starts a sequence, and the queue then moves on when it is
 * pumped: it requests clips, checks what the workers made and places them on the mixer. Step fixes
 * the order within a frame, so the results do not depend on thread timing. The tests follow the
 * phase, the generation number, the status messages and the presentation clock through playing,
 * failing, pausing and replacing a sequence.
 */
#include "audio/speech/voice_queue.h"

#include <cmath>
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/workers/worker_pool.h"
#include "engine/mixer/offline_mix.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using Queue = VuldoSourceVoiceQueueV01;
using Phase = Queue::SourceVoicePhase;
using Product = VuldoNarrativeSpeechClipProductV01;
using ::testing::HasSubstr;

constexpr int Rate = 11025;
constexpr double Frame = 1.0 / 60;
// The hooks report this as the current session, and a clip that carries another identity is
// refused.
const std::string Identity(64, 'c');

// A stand-in for the narrative content provider: each clip a steady tone of `samples` samples, made on a
// worker; a name in `fail` fails there, one in `wrong_identity` carries another session's identity.
struct StandIn {
  // About 0.3 s at 11025 Hz, or 18 frames, so a clip spans many pumps and its successor can be
  // prepared while it plays.
  std::int32_t Samples = 3308;
  std::set<std::string> Fail;
  std::set<std::string> WrongIdentity;
  std::vector<std::string> Asked;
  std::vector<std::string> Status;

  VuldoSourceVoiceHooksV01 Hooks() {
    VuldoSourceVoiceHooksV01 hooks;
    // The hooks point back to this object, so it must outlive the queue; the tests declare it
    // first for that reason.
    hooks.RequestClip = [this](const std::string& name, const CancellationToken& token) {
      Asked.push_back(name);
      // These values are copied before the job starts, so the worker does not touch the test's
      // fields. A later change to Samples therefore leaves clips already requested as they were.
      const bool fail = Fail.contains(name);
      const std::string identity = WrongIdentity.contains(name) ? std::string(64, 'd') : Identity;
      const std::int32_t samples = Samples;
      return std::optional(Workers().Run(token, [=](const CancellationToken&) {
        // Raised on the worker, so the queue meets the failure when it looks at the finished job,
        // not at the request.
        RequireData(!fail, "NARRATIVE_SPEECH_CLIP_UNOWNED:{}", name);
        Product product;
        product.ClipName = name;
        product.RouteSha256 = product.SourceSha256 = product.AcceptedDecodedSha256 = std::string(64, 'A');
        product.MaterializedSha256 = std::string(64, '9');
        product.SourceSessionIdentity = identity;
        product.SampleRate = Rate;
        // A constant value other than zero makes any gap visible as zeros in the mixed output.
        product.Samples.assign(static_cast<std::size_t>(samples), 8000);
        return product;
      }));
    };
    hooks.SourceIdentity = [] { return Identity; };
    hooks.Volume = [] { return 1.0f; };
    hooks.Status = [this](const std::string& message) { Status.push_back(message); };
    return hooks;
  }
};

std::vector<std::string> Names(int count) {
  std::vector<std::string> names;
  // Five names run 1400_00A, 1400_00B, 1400_01A, 1400_01B, 1400_02A.
  for (int index = 0; index < count; ++index)
    names.push_back(fmt::format("1400_{:02}{}", index / 2, index % 2 == 0 ? 'A' : 'B'));
  return names;
}

// One frame: the workers finish, the queue pumps, then the mixer plays the frame.
void Step(Queue& queue, engine::OfflineMix& mix) {
  // Waiting first means the pump finds every requested clip finished or failed. Pumping before the
  // mixer advances lets a newly placed clip count from this frame on.
  Workers().WaitIdle();
  queue.PumpSourceVoiceQueue();
  mix.Advance(Frame);
}

TEST(VoiceQueueTest, PlaysTwentyOneClipsWithNoGapOnTheMixersClock) {
  engine::Mixer mixer;
  engine::OfflineMix mix(mixer, true);
  StandIn stand_in;
  Queue queue(mixer, stand_in.Hooks());
  const std::vector<std::string> names = Names(21);
  const double clip_seconds = 3308.0 / Rate;
  std::vector<std::int64_t> called;
  queue.ScheduleSourceVoice(names, std::vector<double>(21, clip_seconds), "ILVRA",
                            [&](std::int64_t generation) { called.push_back(generation); });
  // Scheduling only starts the preparation; nothing can play before a pump has seen the first
  // clip.
  EXPECT_EQ(queue.Phase(), Phase::PreparingFirst);

  std::optional<double> first_start;
  double worst_clock_error = 0;
  // The speech lasts about 6.3 s, so the limit of 600 frames leaves room and ends the loop if the
  // queue gets stuck.
  for (int frame = 0; frame < 60 * 10 && queue.Phase() != Phase::Idle; ++frame) {
    Workers().WaitIdle();
    queue.PumpSourceVoiceQueue();
    // The first clip is expected 0.05 s after the pump that turns the phase to Playing. The mixer
    // has not advanced in between, so its time is still that of the pump.
    if (!first_start && queue.Phase() == Phase::Playing) first_start = mixer.Time() + 0.05;
    if (first_start && mixer.Time() > *first_start) {
      // The expected time stops at the full length, so the presentation clock must also hold there
      // and not run on past the last clip.
      const double expected = std::min(mixer.Time() - *first_start, 21 * clip_seconds);
      worst_clock_error =
          std::max(worst_clock_error, std::abs(queue.IlvraPresentationElapsedSeconds() - expected));
    }
    EXPECT_LE(queue.SourceCount(), 21u);
    mix.Advance(Frame);
  }
  EXPECT_EQ(queue.Phase(), Phase::Idle);
  // The callback ran once, and with the generation that is still current.
  EXPECT_EQ(called, (std::vector<std::int64_t>{queue.Generation()}));
  // Each clip was asked for once and in order.
  EXPECT_EQ(stand_in.Asked, names);
  EXPECT_TRUE(stand_in.Status.empty());
  EXPECT_EQ(queue.SequenceNames().size(), 21u);
  EXPECT_DOUBLE_EQ(queue.CompletedDuration(), 21 * clip_seconds);
  // The clock never lags the sound by more than the clip samples' resolution.
  EXPECT_LT(worst_clock_error, 0.001);

  // Every output frame from the first clip's start to the last one's end sounds: 21 × 3308 samples at a
  // quarter of the mixer's rate.
  const std::vector<std::int16_t>& out = mix.Samples();
  // The output holds two values per frame, so frame n starts at index 2 * n and the frame count is
  // half the size.
  const auto start = static_cast<std::size_t>(std::llround(*first_start * engine::kMixRate));
  const std::size_t length = 21 * 3308 * 4;
  ASSERT_GE(out.size() / 2, start + length);
  std::size_t silent = 0;
  // The last four frames, the span of one clip sample, are left out of the check.
  for (std::size_t frame = start; frame < start + length - 4; ++frame) silent += out[2 * frame] == 0 ? 1 : 0;
  EXPECT_EQ(silent, 0u);
  // Just before the start the output is still silent, so the first clip did not begin early.
  EXPECT_EQ(out[2 * (start - 2)], 0);
}

TEST(VoiceQueueTest, ALaterFailureLetsThePublishedClipsFinish) {
  engine::Mixer mixer;
  engine::OfflineMix mix(mixer, false);
  StandIn stand_in;
  // This is the fourth name, index 3, so three good clips come before it.
  stand_in.Fail = {"1400_01B"};
  Queue queue(mixer, stand_in.Hooks());
  queue.ScheduleSourceVoice(Names(5), std::vector<double>(5, 3308.0 / Rate), "QUEST SPEECH 1400");

  bool failed_while_playing = false;
  for (int frame = 0; frame < 600 && queue.Phase() != Phase::Failed; ++frame) {
    Step(queue, mix);
    // The failure is reported while earlier clips still sound; the phase turns to Failed once they
    // have ended.
    if (!stand_in.Status.empty() && queue.Phase() == Phase::Playing) failed_while_playing = true;
  }
  EXPECT_EQ(queue.Phase(), Phase::Failed);
  EXPECT_TRUE(failed_while_playing);
  EXPECT_EQ(queue.TerminalFailureIndex(), 3);
  ASSERT_EQ(stand_in.Status.size(), 1u);
  // The message joins the prefix, the clip's index and name, the kind of error and the worker's
  // own text.
  EXPECT_EQ(stand_in.Status[0],
            "QUEST SPEECH "
            "1400_SOURCE_AUDIO_CLIP_FAILED:3:1400_01B:invalid-data:NARRATIVE_SPEECH_CLIP_UNOWNED:1400_01B");
  // Clips 0 to 2 played out; clip 4 was never asked for.
  EXPECT_DOUBLE_EQ(queue.CompletedDuration(), 3 * 3308.0 / Rate);
  EXPECT_EQ(stand_in.Asked, (std::vector<std::string>{"1400_00A", "1400_00B", "1400_01A", "1400_01B"}));
}

TEST(VoiceQueueTest, AFirstClipFailureLeavesNothingBehind) {
  engine::Mixer mixer;
  engine::OfflineMix mix(mixer, false);
  StandIn stand_in;
  // The worker succeeds here. It is the queue that refuses the clip, because its identity is made
  // of 'd' where the session's is made of 'c'.
  stand_in.WrongIdentity = {"1400_00A"};
  Queue queue(mixer, stand_in.Hooks());
  bool called = false;
  queue.ScheduleSourceVoice(Names(2), {3308.0 / Rate, 3308.0 / Rate}, "ILVRA",
                            [&](std::int64_t) { called = true; });
  for (int frame = 0; frame < 5; ++frame) Step(queue, mix);
  EXPECT_EQ(queue.Phase(), Phase::Failed);
  // The callback belongs to a sequence that starts playing, and this one did not.
  EXPECT_FALSE(called);
  EXPECT_EQ(queue.SourceCount(), 0u);
  // Five frames were pumped after the failure could be seen, yet it is reported once.
  ASSERT_EQ(stand_in.Status.size(), 1u);
  EXPECT_EQ(stand_in.Status[0],
            "ILVRA_SOURCE_AUDIO_FIRST_CLIP_FAILED:1400_00A:invalid-data:SOURCE_AUDIO_AUTHENTICATED_PRODUCT_"
            "INVALID:1400_00A");
  EXPECT_EQ(queue.IlvraPresentationElapsedSeconds(), 0);
}

TEST(VoiceQueueTest, ChecksShippedClipsAgainstTheirDurations) {
  // Without a direct source the shipped clips serve; 0.5 s long, expected 0.56 s fails and 0.54 s plays.
  const struct {
    double Expected;
    bool Plays;
  } cases[] = {{0.56, false}, {0.54, true}, {0.44, false}};
  // The clip lasts 5512 / 11025 = 0.49995 s. It misses 0.54 by 0.04 and passes, but misses 0.56
  // and 0.44 by 0.06 and fails, so the check works in both directions.
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.Expected);
    engine::Mixer mixer;
    engine::OfflineMix mix(mixer, false);
    VuldoSourceVoiceHooksV01 hooks;
    std::vector<std::string> status;
    // No RequestClip hook is set, so the queue turns the clip name into a resource path and loads
    // that.
    hooks.LoadShippedClip = [](const std::string& resource) {
      EXPECT_EQ(resource, "VuldoClassicAudio/1402_00A");
      return std::make_shared<engine::AudioClip>("1402_00A", 1, 11025, std::vector<std::int16_t>(5512, 100));
    };
    hooks.Status = [&](const std::string& message) { status.push_back(message); };
    Queue queue(mixer, hooks);
    queue.ScheduleSourceVoice({"1402_00A"}, {entry.Expected}, "EARLY DEATH");
    Step(queue, mix);
    EXPECT_EQ(queue.Phase(), entry.Plays ? Phase::Playing : Phase::Failed);
    if (!entry.Plays) {
      EXPECT_THAT(status.at(0), HasSubstr("SOURCE_AUDIO_DURATION_MISMATCH:0.4999546485260771"));
    }
  }
}

TEST(VoiceQueueTest, RefusesBrokenSequencesAfterStopping) {
  engine::Mixer mixer;
  StandIn stand_in;
  Queue queue(mixer, stand_in.Hooks());
  // A valid sequence is under way first, so that the refused calls have something to stop.
  queue.ScheduleSourceVoice({"1400_00A"}, {1}, "ILVRA");
  const std::int64_t before = queue.Generation();
  // In turn: a zero length, fewer lengths than names, an empty sequence, a blank prefix, a blank
  // name, and a length that is not a number.
  const struct {
    std::vector<std::string> Names;
    std::vector<double> Durations;
    const char* Prefix;
  } cases[] = {
      {{"a", "b", "c"}, {1, 2, 0}, "ILVRA"},
      {{"a", "b"}, {1}, "ILVRA"},
      {{}, {}, "ILVRA"},
      {{"a"}, {1}, " "},
      {{" "}, {1}, "ILVRA"},
      {{"a"}, {std::nan("")}, "ILVRA"},
  };
  for (const auto& entry : cases)
    EXPECT_VULDO_ERROR(queue.ScheduleSourceVoice(entry.Names, entry.Durations, entry.Prefix),
                       ErrorKind::InvalidOperation,
                       std::string(entry.Prefix) + "_SOURCE_AUDIO_SEQUENCE_INVALID");
  EXPECT_EQ(queue.Phase(), Phase::Idle);
  // The old sequence is stopped before the new one is checked, so a refused call still raises the
  // generation, clears the names and leaves the queue idle.
  EXPECT_GT(queue.Generation(), before);
  EXPECT_TRUE(queue.SequenceNames().empty());
}

TEST(VoiceQueueTest, PauseUnpublishesTheSuccessorAndResumeGoesOn) {
  engine::Mixer mixer;
  engine::OfflineMix mix(mixer, false);
  StandIn stand_in;
  Queue queue(mixer, stand_in.Hooks());
  queue.ScheduleSourceVoice(Names(3), std::vector<double>(3, 3308.0 / Rate), "ILVRA");
  // Run until the second clip is scheduled behind the first.
  for (int frame = 0; frame < 60 && queue.SourceCount() < 2; ++frame) Step(queue, mix);
  ASSERT_EQ(queue.SourceCount(), 2u);

  queue.SetApplicationPaused(true);
  EXPECT_EQ(queue.Phase(), Phase::Paused);
  // Only the clip being played remains. The successor already had a start time on the mixer, which
  // a pause would make wrong.
  EXPECT_EQ(queue.SourceCount(), 1u);
  const double held = queue.IlvraPresentationElapsedSeconds();
  // Thirty frames are 0.5 s, longer than a whole clip, so a clock or clip that kept running would
  // show.
  for (int frame = 0; frame < 30; ++frame) Step(queue, mix);
  EXPECT_EQ(queue.IlvraPresentationElapsedSeconds(), held);

  queue.SetApplicationPaused(false);
  EXPECT_EQ(queue.Phase(), Phase::Playing);
  for (int frame = 0; frame < 120 && queue.Phase() != Phase::Idle; ++frame) Step(queue, mix);
  EXPECT_EQ(queue.Phase(), Phase::Idle);
  // The total is three full clips: the successor taken back by the pause was played after all, and
  // nothing was counted twice.
  EXPECT_DOUBLE_EQ(queue.CompletedDuration(), 3 * 3308.0 / Rate);
}

TEST(VoiceQueueTest, AStoppedSequencesPreparationsAreNeverUsed) {
  engine::Mixer mixer;
  engine::OfflineMix mix(mixer, false);
  StandIn stand_in;
  Queue queue(mixer, stand_in.Hooks());
  std::vector<std::int64_t> called;
  queue.ScheduleSourceVoice({"1400_00A"}, {3308.0 / Rate}, "ILVRA",
                            [&](std::int64_t g) { called.push_back(g); });
  const std::int64_t stale = queue.Generation();
  // A new sequence before the first one's clip was ready: a quest's speech, whose clip is longer.
  stand_in.Samples = 6616;
  queue.ScheduleSourceVoice({"1402_00A"}, {6616.0 / Rate}, "QUEST SPEECH 1402",
                            [&](std::int64_t g) { called.push_back(g); });
  // Three frames are 0.05 s, enough to start the new clip but not to finish it.
  for (int frame = 0; frame < 3; ++frame) Step(queue, mix);
  EXPECT_EQ(queue.Phase(), Phase::Playing);
  EXPECT_EQ(queue.ActiveIndex(), 0);
  EXPECT_TRUE(stand_in.Status.empty());
  EXPECT_EQ(stand_in.Asked, (std::vector<std::string>{"1400_00A", "1402_00A"}));
  ASSERT_EQ(called.size(), 1u);
  // Both clips were requested, but only the newer sequence called back; the higher generation is
  // what tells it from the stopped one.
  EXPECT_GT(called[0], stale);
  EXPECT_EQ(queue.SourceCount(), 1u);
}

TEST(VoiceQueueTest, TheVisionNeedsTheSpeechRegistry) {
  engine::Mixer mixer;
  StandIn stand_in;
  Queue without(mixer, stand_in.Hooks());
  // A missing registry comes back as a reason in the result, not as an exception, and the queue
  // stays idle.
  const VuldoVoiceScheduleResultV01 none = without.ScheduleIlvraVoice();
  EXPECT_FALSE(none.Scheduled);
  EXPECT_EQ(none.Reason, "SPEECH_REGISTRY_UNAVAILABLE:1400");
  EXPECT_EQ(without.Phase(), Phase::Idle);
}

// The death's speech plays the section it is given, and a clip that fails names the death it belongs to.
TEST(VoiceQueueTest, DeathSpeechPlaysItsSectionUnderItsOwnName) {
  // The section's id decides the prefix, though both deaths go through the same call.
  const struct {
    std::string Section;
    std::string Prefix;
  } cases[] = {{"1402", "EARLY DEATH"}, {"1403", "KESSOK DEATH"}};
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.Section);
    engine::Mixer mixer;
    engine::OfflineMix mix(mixer, false);
    StandIn stand_in;
    VuldoOriginalSpeechSectionDefinitionV01 section;
    section.SectionId = entry.Section;
    section.Clips.resize(2);
    section.Clips[0].ClipName = entry.Section + "_00A";
    section.Clips[0].DecodedDurationSeconds = 1.25;
    section.Clips[1].ClipName = entry.Section + "_00B";
    section.Clips[1].DecodedDurationSeconds = 2;
    // The prefix shows up in the status message, so the first clip is made to fail.
    stand_in.Fail.insert(section.Clips[0].ClipName);
    Queue queue(mixer, stand_in.Hooks());
    queue.ScheduleEarlyDungeonDeathVoice(section);
    EXPECT_EQ(queue.SequenceNames(),
              (std::vector<std::string>{entry.Section + "_00A", entry.Section + "_00B"}));
    // The expected lengths are taken from the section's decoded durations, in clip order.
    EXPECT_EQ(queue.SequenceDurations(), (std::vector<double>{1.25, 2}));
    // One step is enough: the worker has failed by the time the queue is pumped.
    Step(queue, mix);
    EXPECT_EQ(queue.Phase(), Phase::Failed);
    ASSERT_EQ(stand_in.Status.size(), 1u);
    EXPECT_THAT(stand_in.Status[0],
                HasSubstr(entry.Prefix + "_SOURCE_AUDIO_FIRST_CLIP_FAILED:" + entry.Section + "_00A:"));
  }
}

}  // namespace
}  // namespace vuldo

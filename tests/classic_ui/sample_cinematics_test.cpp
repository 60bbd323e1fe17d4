// The film runtime over the sample world's own films, leased from the activated release's visual provider.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "classic_ui/cinematics/family_runtime.h"
#include "classic_ui/cinematics/timeline.h"
#include "support/release/sample_release.h"

namespace vuldo {
namespace {

using Runtime = VuldoDirectCinematicFamilyRuntimeV07;

template <typename Done>
bool PumpUntil(Runtime& runtime, Done done) {
  for (int i = 0; i < 20000; ++i) {
    runtime.PumpMainThread();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

TEST(SampleCinematics, TheOpeningPlaysItsFramesByTheTimeline) {
  const testing::ActivatedSample sample;
  Runtime runtime;
  runtime.BeginFamily("INTRO");
  ASSERT_TRUE(PumpUntil(runtime, [&] { return runtime.Ready() || runtime.Failure(); }));
  ASSERT_EQ(runtime.Failure(), nullptr) << *runtime.FailureMessage();
  EXPECT_TRUE(runtime.FrameZeroResident());
  EXPECT_EQ(runtime.Texture()->Width, 320);
  EXPECT_EQ(runtime.Texture()->Height, 200);
  // Every frame the timeline names exists and shows a picture of its own.
  std::uint64_t last = 0;
  for (const double at : {0.0, 3.0, 10.79}) {
    const VuldoDirectCinematicStartupSnapshotV07 shown =
        VuldoDirectCinematicTimelineV07::ApplicationStartupAt(at);
    ASSERT_TRUE(runtime.UploadVisibleFrame(shown.FrameIndex, shown.Reverse)) << at;
    EXPECT_NE(runtime.Texture()->Serial, last) << at;
    last = runtime.Texture()->Serial;
  }
}

TEST(SampleCinematics, SkippingDuringADecodeLeavesNoCleanupInFlight) {
  const testing::ActivatedSample sample;
  Runtime runtime;
  runtime.BeginFamily("SCROLL");
  runtime.PumpMainThread();
  EXPECT_EQ(runtime.ActiveFamilyId(), "SCROLL");
  runtime.CancelMainThread();
  ASSERT_TRUE(PumpUntil(runtime, [&] { return runtime.OwnedResourceCount() == 0; }));
  EXPECT_EQ(runtime.TerminalCleanupInFlight(), 0);
  EXPECT_FALSE(runtime.Ready());
  EXPECT_EQ(runtime.Failure(), nullptr);

  // A newer family asked for while one decodes starts once the abandoned decode is cleaned up.
  runtime.BeginFamily("INTRO");
  runtime.PumpMainThread();
  runtime.BeginFamily("VISION");
  ASSERT_TRUE(PumpUntil(runtime, [&] { return runtime.Ready() || runtime.Failure(); }));
  ASSERT_EQ(runtime.Failure(), nullptr) << *runtime.FailureMessage();
  EXPECT_EQ(runtime.ActiveFamilyId(), "VISION");
  EXPECT_EQ(runtime.TerminalCleanupInFlight(), 0);
}

}  // namespace
}  // namespace vuldo

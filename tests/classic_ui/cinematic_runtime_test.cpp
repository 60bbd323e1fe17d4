/*
 * Drives the family runtime through its whole life on the test's own thread: BeginFamily records a
 * request, PumpMainThread starts the decode and later adopts its result, and UploadVisibleFrame
 * changes the picture shown. Decodes come from scripted leases that complete only once the test
 * calls Finish, so a test decides what happens between a request, its decode and its cleanup. The
 * script is declared before the runtime that uses it, because the factory keeps a pointer to it
 * and locals are destroyed in reverse order. A finished decode may take several pumps to show up,
 * hence the repeated pumping.
 */
#include "classic_ui/cinematics/family_runtime.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "cinematic_fixture.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using testing::MakeCinematicFamily;
using testing::ScriptedLeaseRuntime;
using Runtime = VuldoDirectCinematicFamilyRuntimeV07;

// Hands out one scripted lease a family, in order, and remembers them.
struct LeaseScript {
  // Shared ownership lets a test read DecodedFamily or Disposals after the runtime has let go of
  // its lease.
  std::vector<std::shared_ptr<ScriptedLeaseRuntime>> Leases;
  // Counts the leases handed out and so is also the index of the next one; a request beyond the
  // last gets null and leaves it unchanged.
  std::size_t Made = 0;

  Runtime::LeaseFactory Factory() {
    return [this]() -> std::shared_ptr<IVuldoDirectCinematicProviderLeaseRuntimeV07> {
      return Made < Leases.size() ? Leases[Made++] : nullptr;
    };
  }
  // An ASSERT that fails returns from the test early, so leases may still be open here; finishing
  // them leaves no decode waiting. Leases the test did finish get a second call.
  ~LeaseScript() {
    for (const auto& lease : Leases) lease->Finish();
  }
};

// Pumps until `done` or about five seconds have passed.
template <typename Done>
bool PumpUntil(Runtime& runtime, Done done) {
  // Pumps before testing the condition, so a result that needs a single pump returns without
  // sleeping. False means the time ran out, and callers assert on it because the checks that
  // follow would read an unfinished state.
  for (int i = 0; i < 5000; ++i) {
    runtime.PumpMainThread();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// The colour the fixture gives a decoded pixel, so one look at the texture tells which physical
// frame, row and column it came from. The order here is row then column, while At takes x then y:
// At(2, 1) is compared with Pixel(2, 1, 2).
VuldoColor32 Pixel(std::uint8_t frame, std::uint8_t row, std::uint8_t column) {
  return {frame, row, column, 255};
}

// No pump runs here, so the empty script is not asked for a lease. A refused id must change
// nothing: the generation stays 1 and INTRO stays pending. The message carries the id as it reads
// after upper-casing.
TEST(CinematicRuntime, FamilyIdsAreTrimmedUpperCasedAndLimitedToTheThree) {
  LeaseScript script;
  Runtime runtime(script.Factory());
  EXPECT_EQ(runtime.BeginFamily(" intro "), 1);
  EXPECT_EQ(runtime.PendingFamilyId(), "INTRO");
  EXPECT_VULDO_ERROR(runtime.BeginFamily(""), ErrorKind::ArgumentOutOfRange,
                     "DIRECT_CINEMATIC_FAMILY_UNSUPPORTED:");
  EXPECT_VULDO_ERROR(runtime.BeginFamily("opening"), ErrorKind::ArgumentOutOfRange,
                     "DIRECT_CINEMATIC_FAMILY_UNSUPPORTED:OPENING");
  EXPECT_EQ(runtime.Generation(), 1);
  EXPECT_EQ(runtime.PendingFamilyId(), "INTRO");
  EXPECT_VULDO_ERROR(Runtime(nullptr), ErrorKind::Argument, ::testing::_);
}

TEST(CinematicRuntime, AdoptsTheDecodedFamilyAndUploadsTheFramesItIsAskedFor) {
  LeaseScript script;
  // The frames are 3 by 2 pixels; the last two arguments make physical frame 2 the first visible
  // one and give 8 visible frames, so visible indices 0 to 7 map to physical 2 to 9.
  const auto product = MakeCinematicFamily("INTRO", 3, 2, 12, 2, 8);
  script.Leases = {std::make_shared<ScriptedLeaseRuntime>(product)};
  Runtime runtime(script.Factory());
  runtime.BeginFamily("INTRO");
  // Asking for a frame before any is decoded gives false and no error.
  EXPECT_FALSE(runtime.UploadVisibleFrame(0, false));
  runtime.PumpMainThread();
  EXPECT_EQ(script.Leases[0]->DecodedFamily(), "INTRO");
  // The pump has started the decode, which makes INTRO active at once, but Ready must wait for the
  // adopted result.
  EXPECT_EQ(runtime.ActiveFamilyId(), "INTRO");
  EXPECT_FALSE(runtime.Ready());
  script.Leases[0]->Finish();
  ASSERT_TRUE(PumpUntil(runtime, [&] { return runtime.Ready(); }));

  EXPECT_TRUE(runtime.FrameZeroResident());
  ASSERT_NE(runtime.Texture(), nullptr);
  EXPECT_EQ(runtime.Texture()->Name, Runtime::TextureName);
  EXPECT_EQ(runtime.Texture()->Width, 3);
  EXPECT_EQ(runtime.Texture()->Height, 2);
  // Visible frame 0 is physical frame 2; the decoded top row stays the top row.
  EXPECT_EQ(runtime.Texture()->At(1, 0), Pixel(2, 0, 1));
  EXPECT_EQ(runtime.Texture()->At(2, 1), Pixel(2, 1, 2));
  EXPECT_EQ(runtime.OwnedResourceCount(), 4);

  // Visible 5 is physical 2 + 5 = 7.
  ASSERT_TRUE(runtime.UploadVisibleFrame(5, false));
  EXPECT_FALSE(runtime.FrameZeroResident());
  EXPECT_EQ(runtime.Texture()->At(0, 0), Pixel(7, 0, 0));
  const std::uint64_t shown = runtime.Texture()->Serial;
  // Asking again for the frame already shown succeeds without another upload, which the unchanged
  // serial proves.
  EXPECT_TRUE(runtime.UploadVisibleFrame(5, false));
  EXPECT_EQ(runtime.Texture()->Serial, shown);
  // Reversed, the index counts back from the end of the visible range: 2 + 8 - 1 - 0 = 9.
  ASSERT_TRUE(runtime.UploadVisibleFrame(0, true));
  EXPECT_EQ(runtime.Texture()->At(0, 0), Pixel(9, 0, 0));
  ASSERT_TRUE(runtime.UploadVisibleFrame(0, false));
  EXPECT_TRUE(runtime.FrameZeroResident());
  // Index 8 is one past the last visible frame; the error must leave the frame shown before it in
  // place.
  EXPECT_VULDO_ERROR(runtime.UploadVisibleFrame(8, false), ErrorKind::ArgumentOutOfRange, ::testing::_);
  EXPECT_TRUE(runtime.FrameZeroResident());
}

TEST(CinematicRuntime, OnlyTheLastOfTwoRequestsBeforeAPumpStarts) {
  LeaseScript script;
  script.Leases = {std::make_shared<ScriptedLeaseRuntime>(MakeCinematicFamily("SCROLL", 2, 2, 3, 0, 3))};
  Runtime runtime(script.Factory());
  // A lease is taken when a pump starts the decode, not in BeginFamily, so the replaced INTRO
  // request uses none and the first lease goes to SCROLL.
  runtime.BeginFamily("INTRO");
  runtime.BeginFamily("SCROLL");
  runtime.PumpMainThread();
  EXPECT_EQ(script.Made, 1u);
  EXPECT_EQ(script.Leases[0]->DecodedFamily(), "SCROLL");
  script.Leases[0]->Finish();
  EXPECT_TRUE(PumpUntil(runtime, [&] { return runtime.Ready(); }));
}

TEST(CinematicRuntime, ANewFamilyWaitsForTheAbandonedDecodeToBeCleanedUp) {
  LeaseScript script;
  const auto intro = MakeCinematicFamily("INTRO", 2, 2, 3, 0, 3);
  script.Leases = {std::make_shared<ScriptedLeaseRuntime>(intro),
                   std::make_shared<ScriptedLeaseRuntime>(MakeCinematicFamily("SCROLL", 2, 2, 3, 0, 3))};
  Runtime runtime(script.Factory());
  runtime.BeginFamily("INTRO");
  runtime.PumpMainThread();
  runtime.BeginFamily("SCROLL");
  // INTRO is already decoding, so the new request cannot simply replace it: the old decode goes
  // into cleanup and SCROLL has to wait.
  EXPECT_EQ(runtime.TerminalCleanupInFlight(), 1);
  // However often it is pumped, the runtime must neither take a second lease nor dispose the first
  // while that decode still runs.
  for (int i = 0; i < 20; ++i) runtime.PumpMainThread();
  EXPECT_EQ(script.Made, 1u);
  EXPECT_EQ(runtime.PendingFamilyId(), "SCROLL");
  EXPECT_EQ(script.Leases[0]->Disposals(), 0);

  // The worker ignores the cancel and finishes: its family is released, never shown.
  script.Leases[0]->Finish();
  // Once the second lease is taken, the first must already be disposed and the cleanup count back
  // at 0.
  ASSERT_TRUE(PumpUntil(runtime, [&] { return script.Made == 2; }));
  EXPECT_EQ(runtime.TerminalCleanupInFlight(), 0);
  EXPECT_EQ(script.Leases[0]->Disposals(), 1);
  script.Leases[1]->Finish();
  ASSERT_TRUE(PumpUntil(runtime, [&] { return runtime.Ready(); }));
  EXPECT_EQ(runtime.ActiveFamilyId(), "SCROLL");
  EXPECT_EQ(runtime.Texture()->At(0, 0), Pixel(0, 0, 0));
}

TEST(CinematicRuntime, ReplayingTheShownFamilyReleasesAndDecodesItAgain) {
  LeaseScript script;
  script.Leases = {std::make_shared<ScriptedLeaseRuntime>(MakeCinematicFamily("VISION", 2, 2, 3, 0, 3)),
                   std::make_shared<ScriptedLeaseRuntime>(MakeCinematicFamily("VISION", 2, 2, 3, 0, 3))};
  Runtime runtime(script.Factory());
  runtime.BeginFamily("VISION");
  // Finish comes before a pump has even taken the lease; the scripted lease remembers it, so the
  // decode completes once started.
  script.Leases[0]->Finish();
  ASSERT_TRUE(PumpUntil(runtime, [&] { return runtime.Ready(); }));
  // A finished decode has no worker left to wait for, so BeginFamily itself drops the texture and
  // disposes the lease, with no pump and no cleanup in flight. An unfinished one, as in the test
  // above, has to be waited for.
  runtime.BeginFamily("VISION");
  EXPECT_FALSE(runtime.Ready());
  EXPECT_EQ(runtime.Texture(), nullptr);
  EXPECT_EQ(script.Leases[0]->Disposals(), 1);
  EXPECT_EQ(runtime.TerminalCleanupInFlight(), 0);
  script.Leases[1]->Finish();
  ASSERT_TRUE(PumpUntil(runtime, [&] { return runtime.Ready(); }));
  EXPECT_EQ(script.Made, 2u);
}

TEST(CinematicRuntime, ACancelledDecodeThatSucceedsIsNeverShown) {
  LeaseScript script;
  const auto product = MakeCinematicFamily("INTRO", 2, 2, 3, 0, 3);
  script.Leases = {std::make_shared<ScriptedLeaseRuntime>(product)};
  Runtime runtime(script.Factory());
  runtime.BeginFamily("INTRO");
  runtime.PumpMainThread();
  // Cancelling while the worker runs leaves the lease to cleanup; its later success must be
  // released without becoming Ready and without being reported as a failure.
  runtime.CancelMainThread();
  script.Leases[0]->Finish();
  ASSERT_TRUE(PumpUntil(runtime, [&] { return runtime.TerminalCleanupInFlight() == 0; }));
  EXPECT_FALSE(runtime.Ready());
  EXPECT_EQ(runtime.Failure(), nullptr);
  EXPECT_EQ(runtime.OwnedResourceCount(), 0);
  EXPECT_EQ(script.Leases[0]->Disposals(), 1);
  ASSERT_NE(VuldoDirectCinematicCleanupLedgerV07::Last(), nullptr);
}

// Each block uses a new script and runtime for a failure at a different step: taking the lease,
// decoding, adopting, and checking which family came back. The errors do not escape from the pump
// but are kept for the caller to read.
TEST(CinematicRuntime, FailuresOfTheCurrentRequestWaitInFailure) {
  {
    LeaseScript script;
    Runtime runtime(script.Factory());
    runtime.BeginFamily("INTRO");
    runtime.PumpMainThread();
    EXPECT_EQ(runtime.FailureMessage(), "DIRECT_CINEMATIC_PROVIDER_LEASE_FACTORY_RETURNED_NULL");
    EXPECT_FALSE(runtime.Ready());
    // Cancelling also clears a failure that was kept.
    runtime.CancelMainThread();
    EXPECT_EQ(runtime.Failure(), nullptr);
  }
  {
    LeaseScript script;
    // A lease scripted without a product fails its decode once finished.
    script.Leases = {std::make_shared<ScriptedLeaseRuntime>(nullptr)};
    Runtime runtime(script.Factory());
    runtime.BeginFamily("SCROLL");
    script.Leases[0]->Finish();
    ASSERT_TRUE(PumpUntil(runtime, [&] { return runtime.Failure() != nullptr; }));
    EXPECT_EQ(runtime.FailureMessage(), "VISUAL_TEST_DECODE_FAILED");
    EXPECT_EQ(runtime.ActiveFamilyId(), "");
    EXPECT_EQ(script.Leases[0]->Disposals(), 1);
  }
  {
    LeaseScript script;
    const auto product = MakeCinematicFamily("INTRO", 2, 2, 3, 0, 3);
    script.Leases = {std::make_shared<ScriptedLeaseRuntime>(product)};
    // Declared before the runtime because the stage callback writes to it by reference.
    std::vector<VuldoDirectCinematicAdoptionStageV07> stages;
    Runtime runtime(script.Factory(), [&](VuldoDirectCinematicAdoptionStageV07 stage) {
      stages.push_back(stage);
      // This is the third stage reported, so adoption is already under way when it throws. The
      // texture, the owned resources and the product must all be given up, and no fourth stage may
      // follow.
      if (stage == VuldoDirectCinematicAdoptionStageV07::FrameZeroApplied)
        Throw(ErrorKind::InvalidOperation, "TEST_ADOPTION_FAULT");
    });
    runtime.BeginFamily("INTRO");
    script.Leases[0]->Finish();
    ASSERT_TRUE(PumpUntil(runtime, [&] { return runtime.Failure() != nullptr; }));
    EXPECT_EQ(runtime.FailureMessage(), "TEST_ADOPTION_FAULT");
    EXPECT_EQ(stages.size(), 3u);
    EXPECT_EQ(runtime.Texture(), nullptr);
    EXPECT_EQ(runtime.OwnedResourceCount(), 0);
    EXPECT_TRUE(product->IsDisposed());
  }
  {
    LeaseScript script;
    // The lease answers an INTRO request with a SCROLL family, so the decode itself succeeds and
    // the result must still be refused.
    script.Leases = {std::make_shared<ScriptedLeaseRuntime>(MakeCinematicFamily("SCROLL", 2, 2, 3, 0, 3))};
    Runtime runtime(script.Factory());
    runtime.BeginFamily("INTRO");
    script.Leases[0]->Finish();
    ASSERT_TRUE(PumpUntil(runtime, [&] { return runtime.Failure() != nullptr; }));
    EXPECT_EQ(runtime.FailureMessage(), "DIRECT_CINEMATIC_FAMILY_RESULT_IDENTITY_MISMATCH");
  }
}

TEST(CinematicRuntime, DisposeEndsEverythingOnce) {
  LeaseScript script;
  script.Leases = {std::make_shared<ScriptedLeaseRuntime>(MakeCinematicFamily("INTRO", 2, 2, 3, 0, 3))};
  Runtime runtime(script.Factory());
  runtime.BeginFamily("INTRO");
  script.Leases[0]->Finish();
  ASSERT_TRUE(PumpUntil(runtime, [&] { return runtime.Ready(); }));
  runtime.Dispose();
  // The second Dispose must not release the lease again, and a pump afterwards must pass quietly,
  // whereas a new request throws.
  runtime.Dispose();
  runtime.PumpMainThread();
  EXPECT_EQ(script.Leases[0]->Disposals(), 1);
  EXPECT_EQ(runtime.OwnedResourceCount(), 0);
  EXPECT_VULDO_ERROR(runtime.BeginFamily("INTRO"), ErrorKind::ObjectDisposed,
                     "VuldoDirectCinematicFamilyRuntimeV07");
}

TEST(CinematicRuntime, TheVisionNarrationStartsOnlyOnceFrameZeroIsShown) {
  // Runs all eight combinations. Only 3 may schedule the voice: ready (1) and resident (2) set,
  // scheduled (4) clear, so a voice already scheduled is not scheduled again.
  for (int bits = 0; bits < 8; ++bits) {
    const bool ready = bits & 1, resident = bits & 2, scheduled = bits & 4;
    EXPECT_EQ(Runtime::ShouldScheduleIlvraVoiceV07(ready, resident, scheduled), bits == 3) << bits;
  }
  EXPECT_TRUE(Runtime::SupportsConsumerV07(VuldoDirectCinematicConsumerV07::GameStartPrisonVision));
  EXPECT_FALSE(Runtime::SupportsConsumerV07(VuldoDirectCinematicConsumerV07::QuestVision));
  EXPECT_FALSE(Runtime::SupportsConsumerV07(VuldoDirectCinematicConsumerV07::DeathVision));
  EXPECT_FALSE(Runtime::SupportsConsumerV07(VuldoDirectCinematicConsumerV07::LegacyVision));
}

TEST(CinematicRuntime, FramesBecomePicturesOfExactlyTheirShape) {
  std::vector<std::uint8_t> frame(320 * 200 * 4, 0);
  // Only the first row gets red 7. Pixels stores its rows bottom up, so this top row ends up at
  // 199 * 320 there, while At still finds it at y 0.
  for (int x = 0; x < 320; ++x) frame[static_cast<std::size_t>(x) * 4] = 7;
  const VuldoClassicPicture picture = Runtime::CreateTexture(320, 200, frame);
  EXPECT_EQ(picture->At(10, 0).R, 7);
  EXPECT_EQ(picture->Pixels[static_cast<std::size_t>(199) * 320 + 10].R, 7);
  EXPECT_EQ(picture->At(10, 199).R, 0);

  const std::vector<std::uint8_t> row = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(Runtime::CreateTexture(2, 1, row)->At(1, 0), (VuldoColor32{5, 6, 7, 8}));
  // One byte short of 320 * 200 * 4 = 256000 is refused.
  frame.pop_back();
  EXPECT_VULDO_ERROR(Runtime::CreateTexture(320, 200, frame), ErrorKind::InvalidOperation,
                     "DIRECT_CINEMATIC_RGBA_UPLOAD_SHAPE_INVALID");
  // Zero width is refused although the empty data matches 0 * 1 * 4 bytes.
  EXPECT_VULDO_ERROR(Runtime::CreateTexture(0, 1, {}), ErrorKind::InvalidOperation,
                     "DIRECT_CINEMATIC_RGBA_UPLOAD_SHAPE_INVALID");
}

}  // namespace
}  // namespace vuldo

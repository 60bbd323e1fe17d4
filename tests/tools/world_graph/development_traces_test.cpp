/*
 * Exercises the two development trace sinks, which turn lifecycle and attribute events into JSON
 * lines, and the rules for when they write at all. Made without a switch argument a sink stays
 * disabled, so tests that need output pass kSwitchedOn. Several tests hand the sink a writer that
 * collects lines in memory, and another leaves the writer empty and reads the files back from a
 * temporary folder. Refusals are compared as error kind plus message through ErrorMessage.
 */
#include "tools/world_graph/development_traces.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/error.h"
#include "base/files/files.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

namespace Ids = VuldoLifecycleTraceEventIdsV01;
using Lifecycle = VuldoDevelopmentLifecycleTraceV01;
using Attribute = VuldoDevelopmentAttributeTraceV01;

// Both flags are needed: with CompileTimeEnabled alone the sink stays disabled, as the `release`
// sink below shows.
constexpr DevelopmentTraceSwitch kSwitchedOn{.CompileTimeEnabled = true, .DevelopmentBuild = true};

// The build identity equals the one the sinks are made with, so an event with a registered id is
// valid unless a test spoils it. The shared default transaction T-1 is what makes a second event
// with the same id a duplicate.
VuldoLifecycleTraceEventV01 Event(std::string_view id, std::string transaction = "T-1") {
  VuldoLifecycleTraceEventV01 event;
  event.EventId = id;
  event.BuildIdentity = "build-7";
  event.TraceTransactionId = std::move(transaction);
  return event;
}

struct Recorded {
  std::vector<std::string> lines;
  // The returned writer keeps a pointer to this object, so a Recorded has to outlive the sink that
  // uses it.
  DevelopmentTraceLineWriter Writer() {
    return [this](const std::string& line) { lines.push_back(line); };
  }
};

std::string ErrorMessage(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& error) {
    return std::string(ErrorKindName(error.Kind())) + ": " + error.Message();
  }
  return "no error";
}

TEST(DevelopmentTracesTest, SinksMadeTheOrdinaryWayStayDisabledAndWriteNothing) {
  static_assert(!Lifecycle::CompileTimeEnabled && !Attribute::CompileTimeEnabled);
  Recorded recorded;
  // The third argument asks for tracing, but the compile-time constant overrules it.
  Lifecycle lifecycle("/tmp/root", "build-7", true, recorded.Writer());
  Attribute attribute("/tmp/root", "build-7", true, recorded.Writer());
  EXPECT_FALSE(lifecycle.Enabled());
  EXPECT_FALSE(attribute.Enabled());

  // Valid or not, every event is taken and dropped.
  EXPECT_FALSE(lifecycle.Emit(Event(Ids::GameplayEntered)));
  // An enabled sink would throw for this event. A disabled one returns false without testing it.
  EXPECT_FALSE(lifecycle.Emit(Event("NOT_AN_EVENT", "")));
  VuldoAttributeTraceEventV01 stranger;
  stranger.EventId = "RPG_SAVE_SERIALIZED";
  stranger.BuildIdentity = "another build";
  EXPECT_FALSE(attribute.Emit(stranger, "T-1"));
  EXPECT_EQ(lifecycle.AcceptedEventCount(), 0u);
  EXPECT_EQ(attribute.AcceptedEventCount(), 0u);
  EXPECT_TRUE(recorded.lines.empty());

  EXPECT_EQ(lifecycle.OutputPath(),
            "/tmp/root/VuldoDevelopmentLifecycleTraceV01/HOT_NEW_GAME_LIFECYCLE_TRACE_V01.jsonl");
  EXPECT_EQ(attribute.OutputPath(), "/tmp/root/VuldoDevelopmentAttributeTraceV01/ATTRIBUTE_TRACE_V01.jsonl");
  // The root is checked even when tracing is not asked for.
  EXPECT_EQ(ErrorMessage([] { Lifecycle(" ", "b", false); }), "argument: Persistent trace root is required.");
  EXPECT_EQ(ErrorMessage([] { Attribute("", "b", false); }), "argument: Persistent trace root is required.");
}

TEST(DevelopmentTracesTest, EnabledOnlyWhenAskedForInAnEditorOrDevelopmentRun) {
  // The last argument is the request and is required. Either of the first two is then enough.
  EXPECT_FALSE(Lifecycle::EnabledForBuild(false, false, true));  // a release player build
  EXPECT_FALSE(Lifecycle::EnabledForBuild(true, true, false));
  EXPECT_TRUE(Lifecycle::EnabledForBuild(false, true, true));
  EXPECT_TRUE(Lifecycle::EnabledForBuild(true, false, true));

  // Compiled in but not a development run.
  Lifecycle release("/tmp/root", "build-7", true, {}, DevelopmentTraceSwitch{.CompileTimeEnabled = true});
  EXPECT_FALSE(release.Enabled());
  EXPECT_FALSE(release.Emit(Event(Ids::GameplayEntered)));
}

TEST(DevelopmentTracesTest, LifecycleSinkWritesEachEventOfATransactionOnce) {
  Recorded recorded;
  Lifecycle sink("/tmp/root", "build-7", true, recorded.Writer(), kSwitchedOn);
  ASSERT_TRUE(sink.Enabled());

  // An event is a duplicate when its id was already accepted under the same transaction. The
  // repeat under T-1 returns false without an error, and the same id under T-2 is new.
  EXPECT_TRUE(sink.Emit(Event(Ids::HotNewGameRequested)));
  EXPECT_FALSE(sink.Emit(Event(Ids::HotNewGameRequested)));
  EXPECT_TRUE(sink.Emit(Event(Ids::HotNewGameRequested, "T-2")));
  EXPECT_TRUE(sink.Emit(Event(Ids::BootstrapAdoptCompleted)));
  // Completed and failed adoption exclude each other within a transaction, so the second outcome
  // throws instead of returning false, whichever came first.
  EXPECT_EQ(ErrorMessage([&] { sink.Emit(Event(Ids::BootstrapAdoptFailed)); }),
            "invalid-data: Bootstrap adoption trace outcomes are mutually exclusive.");
  // The other outcome under another transaction is its own.
  EXPECT_TRUE(sink.Emit(Event(Ids::BootstrapAdoptFailed, "T-2")));
  EXPECT_EQ(ErrorMessage([&] { sink.Emit(Event(Ids::BootstrapAdoptCompleted, "T-2")); }),
            "invalid-data: Bootstrap adoption trace outcomes are mutually exclusive.");
  // The four are the two requests plus one adoption outcome for each transaction. Duplicates and
  // refused events add neither to the count nor to the lines.
  EXPECT_EQ(sink.AcceptedEventCount(), 4u);
  ASSERT_EQ(recorded.lines.size(), 4u);
  EXPECT_EQ(recorded.lines[0],
            R"({"EventId":"HOT_NEW_GAME_REQUESTED","EventSequence":0,"Utc":"0001-01-01T00:00:00\u002B00:00",)"
            R"("BuildIdentity":"build-7","TraceTransactionId":"T-1","SessionId":0,"HotSession":false,)"
            R"("GameStartState":"","CurrentMapId":"","LoaderState":"","GeneratedRootCount":0,)"
            R"("EnvironmentOwnerCount":0,"PopulationOwnerCount":0,"ControllerBound":false,)"
            R"("ControllerEnabled":false,"CameraObjectActive":false,"CameraComponentEnabled":false,)"
            R"("HudActive":false,"ViewportX":0,"ViewportY":0,"ViewportWidth":0,"ViewportHeight":0,)"
            R"("EnvironmentPolicyIdentity":"","ExceptionType":"","ExceptionIdentityHash":""})");
}

TEST(DevelopmentTracesTest, LifecycleSinkRefusesInvalidEventsInOrder) {
  Recorded recorded;
  Lifecycle sink("/tmp/root", "build-7", true, recorded.Writer(), kSwitchedOn);
  auto other_build = Event(Ids::GameplayEntered);
  other_build.BuildIdentity = "build-8";
  struct Case {
    VuldoLifecycleTraceEventV01 event;
    const char* error;
  } cases[] = {
      // The id is tested before the blank transaction.
      {Event("NOT_AN_EVENT", ""), "invalid-data: Lifecycle trace event ID is not registered."},
      {other_build, "invalid-data: Lifecycle trace build identity does not match its owning sink."},
      {Event(Ids::GameplayEntered, " \t"), "invalid-data: Lifecycle trace transaction identity is required."},
  };
  // One sink takes the three cases, so the checks after the loop show that no refusal left a count
  // or a line behind.
  for (const Case& c : cases) EXPECT_EQ(ErrorMessage([&] { sink.Emit(c.event); }), c.error);
  EXPECT_EQ(sink.AcceptedEventCount(), 0u);
  EXPECT_TRUE(recorded.lines.empty());
}

TEST(DevelopmentTracesTest, AFailedWriteLeavesTheLifecycleEventToEmitAgain) {
  bool fail = true;
  int written = 0;
  Lifecycle sink(
      "/tmp/root", "build-7", true,
      [&](const std::string&) {
        // The writer's error reaches the caller, and the event is not remembered as accepted. Were
        // it remembered before the write, the second Emit would return false as a duplicate and
        // the event would be lost.
        if (fail) Throw(ErrorKind::InputOutput, "DISK_FULL");
        ++written;
      },
      kSwitchedOn);
  EXPECT_EQ(ErrorMessage([&] { sink.Emit(Event(Ids::ViewportApplied)); }), "input-output: DISK_FULL");
  EXPECT_EQ(sink.AcceptedEventCount(), 0u);
  fail = false;
  EXPECT_TRUE(sink.Emit(Event(Ids::ViewportApplied)));
  EXPECT_EQ(written, 1);
}

TEST(DevelopmentTracesTest, DefaultWritersMakeTheFolderAndAppendLines) {
  testing::TempDirectory root;
  // An empty writer selects the default one, which appends to OutputPath. Two events of one
  // transaction give two lines, each ended by a newline.
  Lifecycle lifecycle(root.Path().string(), "build-7", true, {}, kSwitchedOn);
  EXPECT_TRUE(lifecycle.Emit(Event(Ids::WorldUnloadStarted)));
  EXPECT_TRUE(lifecycle.Emit(Event(Ids::WorldUnloadCompleted)));
  const std::string text = ReadFileText(lifecycle.OutputPath(), 1 << 20);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
  EXPECT_THAT(text, ::testing::StartsWith(R"({"EventId":"WORLD_UNLOAD_STARTED",)"));
  EXPECT_NE(text.find("\n{\"EventId\":\"WORLD_UNLOAD_COMPLETED\","), std::string::npos);

  Attribute attribute(root.Path().string(), "build-7", true, {}, kSwitchedOn);
  VuldoAttributeTraceEventV01 event;
  event.EventId = "RPG_SAVE_SERIALIZED";
  event.BuildIdentity = "build-7";
  // The attribute sink takes the transaction as a separate argument and judges duplicates by it:
  // T-1 twice and T-2 once make 2 accepted events.
  EXPECT_TRUE(attribute.Emit(event, "T-1"));
  EXPECT_FALSE(attribute.Emit(event, "T-1"));
  EXPECT_TRUE(attribute.Emit(event, "T-2"));
  EXPECT_EQ(attribute.AcceptedEventCount(), 2u);
  const std::string lines = ReadFileText(attribute.OutputPath(), 1 << 20);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2);
  EXPECT_THAT(lines, ::testing::StartsWith(R"({"SchemaId":"VULDO_DEVELOPMENT_ATTRIBUTE_TRACE_EVENT_V01",)"));

  event.BuildIdentity = "build-8";
  EXPECT_EQ(ErrorMessage([&] { attribute.Emit(event, "T-3"); }),
            "invalid-data: Attribute trace build identity does not match its owning sink.");
  // The build is put back so that the blank transaction is the sole fault. The kind is argument
  // here, where the lifecycle sink reports invalid-data.
  event.BuildIdentity = "build-7";
  EXPECT_EQ(ErrorMessage([&] { attribute.Emit(event, " "); }).substr(0, 9), "argument:");
}

TEST(DevelopmentTracesTest, NormalizeExceptionNamesTheKindAndHashesItWithTheMessage) {
  // A null error gives two empty strings instead of a failure.
  EXPECT_EQ(Lifecycle::NormalizeException(nullptr), (std::pair<std::string, std::string>{}));
  const Error first(ErrorKind::InvalidData, "MAP_MISSING");
  const Error same(ErrorKind::InvalidData, "MAP_MISSING");
  // The kind is part of the hashed text, so the same message under another kind must hash
  // differently, whereas `same`, a separate object with equal contents, must hash alike.
  const Error other(ErrorKind::InputOutput, "MAP_MISSING");
  const auto [type, hash] = Lifecycle::NormalizeException(&first);
  EXPECT_EQ(type, "invalid-data");
  // SHA-256 of "invalid-data\nMAP_MISSING".
  EXPECT_EQ(hash, "141b9992197740770c3e6e9c5c470e2a6cda089719aff0cba08e976115f4bde6");
  EXPECT_EQ(Lifecycle::NormalizeException(&same).second, hash);
  EXPECT_NE(Lifecycle::NormalizeException(&other).second, hash);
}

}  // namespace
}  // namespace vuldo

#include "engine/platform/loop.h"
#include "engine/platform/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/files/files.h"
#include "base/workers/lazy_scheduler.h"
#include "base/workers/worker_pool.h"
#include "engine/interface/interface_pass.h"
#include "engine/interface/painter.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "support/temp_dir.h"

namespace vuldo::engine {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

// Paints a red square at (10, 10) in the repaint, keeps the other events of the pass, and plays a ramp when
// it starts.
class Probe final : public Component {
 public:
  Probe() : Component(ComponentSchedule{.FirstUpdate = true, .InterfacePass = true}) {}

  void OnFirstUpdate() override {
    Mixer& mixer = GetScene().System<PlatformServices>().GetLoop().GetMixer();
    std::vector<std::int16_t> ramp(4000);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int16_t>(i * 8);
    source = mixer.CreateSource();
    source->SetClip(std::make_shared<AudioClip>("ramp", 1, 22050, std::move(ramp)));
    source->SetLoop(true);
    source->Play();
  }

  void OnInterfacePass() override {
    InterfacePass& pass = GetScene().System<InterfacePass>();
    if (pass.IsRepaint())
      pass.Paint().FillRect({10, 10, 20, 20}, kRed);
    else
      events.push_back(*pass.Current());
  }

  std::shared_ptr<AudioSource> source;
  std::vector<InterfaceEvent> events;
};

LoopOptions Headless() {
  LoopOptions options;
  options.Headless = true;
  options.Size = {160, 100};
  return options;
}

// The pixel at (x, y) from the top left.
std::array<std::uint8_t, 4> PixelAt(const RgbaImage& image, int x, int y) {
  const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.Width) + x) * 4;
  return {image.Rgba[at], image.Rgba[at + 1], image.Rgba[at + 2], image.Rgba[at + 3]};
}

TEST(Loop, HeadlessRunWithoutShotMakesNoContextAndAShotDrawsTheWholeFrame) {
  testing::TempDirectory folder;
  {
    Loop loop(Headless());
    loop.GetScene().CreateNode("probe").AddComponent<Probe>();
    loop.SetScript(InputScript::FromText("wait 5\n"));
    EXPECT_EQ(loop.Run(), 0);
    EXPECT_FALSE(loop.GetWindow().HasContext());
    EXPECT_EQ(loop.Counters().Frame, 5u);
    EXPECT_EQ(loop.Counters().DrawnMilliseconds, 0.0);
  }
  Loop loop(Headless());
  loop.GetScene().CreateNode("probe").AddComponent<Probe>();
  loop.SetScript(
      InputScript::FromText(fmt::format("wait 2\nshot {}\n", (folder / "shots/frame.png").string())));
  EXPECT_EQ(loop.Run(), 0);
  EXPECT_TRUE(loop.GetWindow().HasContext());
  ASSERT_TRUE(loop.LastShot().has_value());
  const RgbaImage& shot = *loop.LastShot();
  EXPECT_EQ(shot.Width, 160);
  EXPECT_EQ(shot.Height, 100);
  EXPECT_EQ(PixelAt(shot, 15, 15), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
  EXPECT_EQ(PixelAt(shot, 5, 5), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
  EXPECT_TRUE(IsFile(folder / "shots/frame.png"));
}

TEST(Loop, AHeadlessRunThatDrawsEveryFrameTimesEachAsDrawnAndItsFinish) {
  LoopOptions options = Headless();
  options.DrawEveryFrame = true;
  options.FinishDrawnFrames = true;
  Loop loop(options);
  loop.GetScene().CreateNode("probe").AddComponent<Probe>();
  loop.SetScript(InputScript::FromText("wait 3\n"));
  std::vector<FrameCounters> frames;
  while (loop.Step()) frames.push_back(loop.Counters());
  EXPECT_EQ(loop.ExitCode(), 0);
  EXPECT_TRUE(loop.GetWindow().HasContext());
  ASSERT_EQ(frames.size(), 2u);
  for (const FrameCounters& frame : frames) {
    EXPECT_GT(frame.DrawnMilliseconds, 0.0);
    // The finish is the frame's presenting; the main thread's time leaves it out.
    EXPECT_GT(frame.PresentMilliseconds, 0.0);
    EXPECT_LE(frame.MainThreadMilliseconds + frame.PresentMilliseconds, frame.DrawnMilliseconds + 1e-6);
  }
}

TEST(Loop, ScriptedInputArrivesAsPolledStateAndAMouseDownComesFirstInItsFrame) {
  Loop loop(Headless());
  Probe& probe = loop.GetScene().CreateNode("probe").AddComponent<Probe>();
  loop.SetScript(InputScript::FromText(
      "mouse 5 5\ndown Left Shift\nclick 10 20\nup Left Shift\npad East\nstick left 0 1\n"));
  ASSERT_TRUE(loop.Step());
  EXPECT_TRUE(loop.Input().MouseWentDown(0));
  EXPECT_TRUE(loop.Input().ShiftHeld());
  EXPECT_EQ(loop.Input().PointerPosition(), Vec2(10, 80));
  ASSERT_EQ(probe.events.size(), 2u);
  EXPECT_EQ(probe.events[0].Kind, InterfaceEventKind::MouseDown);
  EXPECT_EQ(probe.events[0].Pointer, Vec2(10, 20));
  EXPECT_EQ(probe.events[1].Kind, InterfaceEventKind::KeyDown);
  EXPECT_EQ(probe.events[1].Key, KeyFromName("Left Shift"));

  ASSERT_TRUE(loop.Step());
  EXPECT_TRUE(loop.Input().MouseWentUp(0));
  ASSERT_TRUE(loop.Step());
  EXPECT_TRUE(loop.Input().KeyWentUp("Left Shift"));
  EXPECT_TRUE(loop.Input().ControllerWentDown(ControllerButton::East));
  ASSERT_TRUE(loop.Step());
  EXPECT_TRUE(loop.Input().ControllerWentUp(ControllerButton::East));
  EXPECT_EQ(loop.Input().StickValue(Stick::Left), Vec2(0, 0));
  // The last command's frame runs, and then the headless run ends.
  EXPECT_FALSE(loop.Step());
  EXPECT_EQ(loop.Input().StickValue(Stick::Left), Vec2(0, 1));
  EXPECT_EQ(loop.ExitCode(), 0);
}

TEST(Loop, AFailingScriptLineEndsTheRunNonZeroWithItsNumber) {
  Loop loop(Headless());
  loop.SetScript(InputScript::FromText("wait 1\n# comment\nfly 3\nwait 100\n"));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(loop.Run(), 1);
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed, "INPUT_SCRIPT_LINE_FAILED:3: unknown command 'fly'\n");
  EXPECT_EQ(loop.Counters().Frame, 1u);
}

class Thrower final : public Component {
 public:
  Thrower() : Component(ComponentSchedule{.FirstUpdate = true}) {}
  void OnFirstUpdate() override { Throw(ErrorKind::InvalidOperation, "PROBE_FAILED"); }
};

TEST(Loop, AScriptedRunInWhichAnErrorEscapedEndsNonZero) {
  for (const char* script : {"wait 3\n", "wait 3\nquit\n"}) {
    SCOPED_TRACE(script);
    Loop loop(Headless());
    loop.GetScene().CreateNode("thrower").AddComponent<Thrower>();
    loop.SetScript(InputScript::FromText(script));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(loop.Run(), 1);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("PROBE_FAILED"));
    EXPECT_EQ(loop.ErrorCount(), 1u);
  }
}

// Starts slow media work in its first frame and notes, in each frame after, whether it had ended.
class MediaWork final : public Component {
 public:
  MediaWork() : Component(ComponentSchedule{.FirstUpdate = true, .Update = UpdateBand::Logic}) {}
  void OnFirstUpdate() override {
    task = vuldo::VuldoLazyAudioMaterializationSchedulerV01::Schedule([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      return 1;
    });
  }
  void OnUpdate() override {
    if (GetScene().Time().Frame > 1) ended.push_back(task.IsDone());
  }
  vuldo::Task<int> task;
  std::vector<bool> ended;
};

TEST(Loop, AHeadlessFrameWaitsForTheMediaWorkOfTheFrameBefore) {
  Loop loop(Headless());
  MediaWork& work = loop.GetScene().CreateNode("media").AddComponent<MediaWork>();
  loop.SetScript(InputScript::FromText("wait 3\n"));
  EXPECT_EQ(loop.Run(), 0);
  EXPECT_EQ(work.ended, (std::vector<bool>{true, true}));
}

TEST(Loop, AShotThatCannotBeWrittenFailsAtItsLine) {
  testing::TempDirectory folder;
  WriteFile(folder / "taken", std::string_view("a file, not a folder"));
  Loop loop(Headless());
  loop.SetScript(
      InputScript::FromText("wait 1\nshot " + (folder / "taken/shot.png").string() + "\nwait 5\n"));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(loop.Run(), 1);
  EXPECT_THAT(::testing::internal::GetCapturedStderr(),
              ::testing::StartsWith("INPUT_SCRIPT_LINE_FAILED:2: "));
  EXPECT_EQ(loop.Counters().Frame, 1u);
}

TEST(Loop, TheSameScriptTwiceGivesTheSameScreenshotsAndTheSameWav) {
  testing::TempDirectory folder;
  const auto run = [&](const std::string& name) {
    LoopOptions options = Headless();
    options.WavFile = folder / (name + ".wav");
    Loop loop(options);
    loop.GetScene().CreateNode("probe").AddComponent<Probe>();
    loop.SetScript(InputScript::FromText(
        fmt::format("wait 3\nshot {}\nwait 30\n", (folder / (name + ".png")).string())));
    EXPECT_EQ(loop.Run(), 0);
    // The clock advanced by mixed samples, with no sound device.
    EXPECT_EQ(loop.GetMixer().MixedFrames(), 34 * 735);
  };
  run("first");
  run("second");
  const auto first_wav = ReadFileBytes(folder / "first.wav", 1 << 24);
  EXPECT_EQ(first_wav.size(), 44u + 34 * 735 * 4);
  EXPECT_EQ(first_wav, ReadFileBytes(folder / "second.wav", 1 << 24));
  EXPECT_EQ(ReadFileBytes(folder / "first.png", 1 << 24), ReadFileBytes(folder / "second.png", 1 << 24));
  // The ramp at half rate starts in the first frame: 0, 4, 8, 12 ... on both sides.
  EXPECT_THAT(std::vector<std::uint8_t>(first_wav.begin() + 44, first_wav.begin() + 56),
              ElementsAre(0, 0, 0, 0, 4, 0, 4, 0, 8, 0, 8, 0));
}

// The set-up window with one text field, filling the screen.
class Form final : public Component {
 public:
  Form() : Component(ComponentSchedule{.InterfacePass = true}) {}
  void OnInterfacePass() override {
    InterfacePass& pass = GetScene().System<InterfacePass>();
    if (!pass.IsRepaint()) return;
    Painter& paint = pass.Paint();
    paint.BeginWindow("Set-up", {0, 0, 160, 100}, 14);
    paint.WindowTextField("Folder", text);
    paint.EndWindow();
  }

  std::string text;
};

TEST(Loop, TextTypedIntoAFieldCanBeReadBack) {
  Loop loop(Headless());
  Form& form = loop.GetScene().CreateNode("form").AddComponent<Form>();
  // The widgets take clicks from their second frame on, once the library has laid them out.
  loop.SetScript(InputScript::FromText("wait 1\nclick 40 35\ntype héllo\nkey Backspace\nwait 1\n"));
  EXPECT_EQ(loop.Run(), 0);
  EXPECT_EQ(form.text, "héll");
  EXPECT_TRUE(loop.GetScene().System<InterfacePass>().KeyboardTaken());
}

// Holds a texture of its own, drawn in the repaint.
class Picture final : public Component {
 public:
  Picture() : Component(ComponentSchedule{.InterfacePass = true}) {
    texture = Texture::FromImage(RgbaImage{2, 2, std::vector<std::uint8_t>(16, 200)});
  }
  void OnInterfacePass() override {
    InterfacePass& pass = GetScene().System<InterfacePass>();
    if (pass.IsRepaint()) pass.Paint().DrawTexture({0, 0, 8, 8}, texture);
  }
  std::shared_ptr<Texture> texture;
};

TEST(Loop, ReloadingTheSceneManyTimesLeavesTheCountersFlat) {
  Loop loop(Headless());
  const auto build = [](Scene& scene) {
    for (int i = 0; i < 10; ++i) {
      Node& node = scene.CreateNode("thing");
      node.AddComponent<Probe>();
      node.AddComponent<Picture>();
    }
  };
  testing::TempDirectory folder;
  loop.ReloadScene(build);
  // Every frame drawn, so that the textures have GL objects to free.
  std::string script;
  for (int frame = 0; frame < 62; ++frame) script += "shot " + (folder / "frame.png").string() + "\n";
  loop.SetScript(InputScript::FromText(script));
  ASSERT_TRUE(loop.Step());
  const FrameCounters first = loop.Counters();
  EXPECT_EQ(first.Nodes, 10u);
  for (int round = 0; round < 30; ++round) {
    loop.ReloadScene(build);
    ASSERT_TRUE(loop.Step());
    ASSERT_TRUE(loop.Step());
    ASSERT_EQ(loop.Counters().Nodes, first.Nodes);
    ASSERT_EQ(loop.Counters().Textures, first.Textures);
    ASSERT_EQ(loop.GetMixer().SourceCount(), 10u);
  }
}

class Journal final : public Component {
 public:
  explicit Journal(std::vector<std::string>& journal) : journal_(journal) {}
  ~Journal() override { journal_.push_back("freed " + name_); }
  void OnDestroyed() override {
    name_ = GetNode().Name();
    journal_.push_back(name_);
  }

 private:
  std::vector<std::string>& journal_;
  std::string name_;
};

// The roots go last made first, as a node's children do, so that a destructor may still reach what was made
// before its object.
TEST(Loop, EndingDestroysTheSceneLastMadeFirstAndCountersStayFlat) {
  std::vector<std::string> journal;
  {
    Loop loop(Headless());
    Scene& scene = loop.GetScene();
    Node& first = scene.CreateNode("first");
    first.AddComponent<Journal>(journal);
    scene.CreateNode("child", &first).AddComponent<Journal>(journal);
    scene.CreateNode("second").AddComponent<Journal>(journal);
    // The probe paints with the shared white texture, which is made on first use and lives with the
    // process; make it before the count is taken, as a test run earlier in the same process may have.
    Texture::White();
    ASSERT_TRUE(loop.Step());
    const FrameCounters before = loop.Counters();
    EXPECT_EQ(before.Nodes, 3u);
    for (int round = 0; round < 50; ++round) {
      Node& passing = scene.CreateNode("passing");
      scene.CreateNode("passing child", &passing).AddComponent<Probe>();
      ASSERT_TRUE(loop.Step());
      scene.Destroy(passing);
      ASSERT_TRUE(loop.Step());
      ASSERT_EQ(loop.Counters().Nodes, before.Nodes);
      ASSERT_EQ(loop.Counters().Textures, before.Textures);
      ASSERT_EQ(loop.GetMixer().SourceCount(), 0u);
    }
  }
  EXPECT_THAT(journal, ElementsAre("second", "first", "child", "freed second", "freed child", "freed first"));
}

// Resident memory in KiB, from /proc.
std::int64_t ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  std::int64_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * static_cast<std::int64_t>(sysconf(_SC_PAGESIZE)) / 1024;
}

// Asks for freed memory to go back after its first frame.
class Returner final : public Component {
 public:
  Returner() : Component(ComponentSchedule{.FirstUpdate = true}) {}
  void OnFirstUpdate() override { GetScene().System<PlatformServices>().ReturnFreedMemoryAfterFrame(); }
};

// 64 MiB in small blocks from the calling thread, all freed but one block in 256, which keeps the free runs
// apart and the pool from shrinking by itself. The blocks kept, for the caller to free.
std::vector<char*> FreeMostOf64MiB() {
  constexpr std::size_t kBlocks = 65536, kBlock = 1024;
  std::vector<char*> blocks(kBlocks), kept;
  for (char*& block : blocks) {
    block = static_cast<char*>(std::malloc(kBlock));
    std::memset(block, 1, kBlock);
  }
  for (std::size_t i = 0; i < kBlocks; ++i) {
    if (i % 256 == 255)
      kept.push_back(blocks[i]);
    else
      std::free(blocks[i]);
  }
  return kept;
}

TEST(Loop, MemoryFreedByAnotherThreadGoesBackAfterTheFrameThatAsksForIt) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(__GLIBC__)
  GTEST_SKIP() << "the sanitizers' allocator, or no allocator that returns memory";
#endif
  std::vector<char*> kept;
  std::thread([&] { kept = FreeMostOf64MiB(); }).join();
  Loop loop(Headless());
  const std::int64_t held = ResidentKb();
  loop.GetScene().CreateNode("returner").AddComponent<Returner>();
  ASSERT_TRUE(loop.Step());
  Workers().WaitIdle();
  EXPECT_LT(ResidentKb(), held - 32 * 1024);
  for (char* block : kept) std::free(block);
}

TEST(Loop, MemoryFreedByWorkAfterTheReturnGoesBackWhileTheWorkGoesOnInBursts) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(__GLIBC__)
  GTEST_SKIP() << "the sanitizers' allocator, or no allocator that returns memory";
#endif
  LoopOptions options = Headless();
  options.WaitForWorkers = false;
  Loop loop(options);
  loop.GetScene().CreateNode("returner").AddComponent<Returner>();
  ASSERT_TRUE(loop.Step());
  Workers().WaitIdle();
  // Work after the return frees on a worker, and more work is still running at the end of every other frame,
  // as the first sounds of a map are decoded: the workers are never idle for many frames in a row.
  std::vector<char*> kept;
  Workers().Run([&kept] { kept = FreeMostOf64MiB(); }).Wait();
  const std::int64_t held = ResidentKb();
  for (int burst = 0; burst < 20; ++burst) {
    std::atomic<bool> release{false};
    const Task<void> busy = Workers().Run([&release] {
      while (!release.load()) std::this_thread::yield();
    });
    ASSERT_TRUE(loop.Step());
    release.store(true);
    // A waiter may wake before the worker counts the task done: the frame after the burst must see it idle.
    busy.Wait();
    Workers().WaitIdle();
    ASSERT_TRUE(loop.Step());
  }
  Workers().WaitIdle();
  EXPECT_LT(ResidentKb(), held - 32 * 1024);
  for (char* block : kept) std::free(block);
}

TEST(Loop, MemoryFreedByWorkRunningAtTheReturnGoesBackOnceTheWorkersSettle) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(__GLIBC__)
  GTEST_SKIP() << "the sanitizers' allocator, or no allocator that returns memory";
#endif
  LoopOptions options = Headless();
  options.WaitForWorkers = false;
  Loop loop(options);
  // A worker holds 64 MiB through the frame that asks for the return, as the indexes of the map left are let
  // go on a worker, and frees it once that return's trim has run. No work is given after that.
  std::atomic<bool> held{false}, release{false};
  std::vector<char*> kept;
  const Task<void> holding = Workers().Run([&] {
    std::vector<char*> blocks(65536);
    for (char*& block : blocks) {
      block = static_cast<char*>(std::malloc(1024));
      std::memset(block, 1, 1024);
    }
    held.store(true);
    while (!release.load()) std::this_thread::yield();
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      if (i % 256 == 255)
        kept.push_back(blocks[i]);
      else
        std::free(blocks[i]);
    }
  });
  while (!held.load()) std::this_thread::yield();
  loop.GetScene().CreateNode("returner").AddComponent<Returner>();
  ASSERT_TRUE(loop.Step());
  // The trim that the frame queued takes some milliseconds over this heap. A task queued to wait for it would
  // be work given after the return.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  release.store(true);
  holding.Wait();
  Workers().WaitIdle();
  const std::int64_t freed = ResidentKb();
  for (int frame = 0; frame < 12; ++frame) ASSERT_TRUE(loop.Step());
  Workers().WaitIdle();
  EXPECT_LT(ResidentKb(), freed - 32 * 1024);
  for (char* block : kept) std::free(block);
}

// The resident pages among the whole pages of the `size` bytes from `block` on. A page no longer mapped is
// not resident: a pool that lets go of a whole heap unmaps it. It allocates nothing, which could change the
// pool that it looks at.
std::size_t ResidentPagesOf(std::uintptr_t block, std::size_t size) {
  const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t begin = (block + page - 1) / page * page;
  const std::uintptr_t end = (block + size) / page * page;
  std::size_t resident = 0;
  for (std::uintptr_t at = begin; at < end; at += page) {
    unsigned char state = 0;
    if (mincore(reinterpret_cast<void*>(at), page, &state) == 0)
      resident += state & 1;
    else if (errno != ENOMEM)
      ++resident;
  }
  return resident;
}

TEST(Memory, RetiredWorkersGiveBackTheFreeRoomAtTheTopOfTheirPools) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(__GLIBC__)
  GTEST_SKIP() << "the sanitizers' allocator, or no allocator that returns memory";
#endif
  ConfigureAllocator();
  // A block at the top of the pool, freed, shrinks the pool to its pad: the block's first pages stay
  // resident. Earlier work may have left the worker's pool free pieces larger than the block, which a block
  // takes before the top, and freeing it there shrinks nothing; a block alone in a heap of its own takes the
  // heap with it as it goes, pad and all. So the task holds each block that did not leave just the pad,
  // taking that room again, until one does.
  constexpr std::size_t kBlock = 3 << 20;
  constexpr std::size_t kMostHeld = 64;
  struct Freed {
    std::uintptr_t At = 0;
    std::size_t Kept = 0;
    std::vector<void*> Held;
  };
  const Task<Freed> freeing = Workers().Run([] {
    Freed freed;
    freed.Held.reserve(kMostHeld);
    for (;;) {
      char* block = static_cast<char*>(std::malloc(kBlock));
      // Through a volatile pointer, or the writes to a block about to be freed would go.
      volatile char* const bytes = block;
      for (std::size_t i = 0; i < kBlock; i += 1024) bytes[i] = 1;
      freed.At = reinterpret_cast<std::uintptr_t>(block);
      std::free(block);
      freed.Kept = ResidentPagesOf(freed.At, kBlock);
      if ((freed.Kept > 0 && freed.Kept < kBlock / 4096 / 2) || freed.Held.size() == kMostHeld) return freed;
      freed.Held.push_back(std::malloc(kBlock));
    }
  });
  // Waits without running the task here, which would allocate from this thread's pool.
  Workers().WaitIdle();
  const Freed freed = freeing.Get();
  ASSERT_GT(freed.Kept, 0u);
  ASSERT_LT(freed.Kept, kBlock / 4096 / 2) << "no block came from the top of its pool";
  RetireIdleThreads();
  EXPECT_LE(ResidentPagesOf(freed.At, kBlock), 1u);
  for (void* block : freed.Held) std::free(block);
}

TEST(Memory, BlocksOfAnotherPoolLeaveTheCacheOfTheThreadThatFreedThem) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(__GLIBC__)
  GTEST_SKIP() << "the sanitizers' allocator, or no allocator that caches freed blocks";
#endif
  // Blocks that another thread made in its own pool, freed here: a size that nothing else here asks for.
  constexpr std::size_t kSize = 1000;
  constexpr std::size_t kCount = 7;
  std::vector<void*> foreign(kCount);
  std::thread([&foreign] {
    for (void*& block : foreign) block = std::malloc(kSize);
  }).join();
  for (void* block : foreign) std::free(block);
  // Without the call the cache gives them back to the next allocations of their size here.
  ReturnCachedBlocks();
  std::vector<void*> next(kCount);
  for (void*& block : next) block = std::malloc(kSize);
  for (void* block : next) EXPECT_EQ(std::count(foreign.begin(), foreign.end(), block), 0);
  for (void* block : next) std::free(block);
}

TEST(Memory, ARecordReleasedOnAWorkerIsLetGoOfThere) {
  std::atomic<std::thread::id> freed_on;
  std::shared_ptr<void> record(new int(7), [&freed_on](void* value) {
    delete static_cast<int*>(value);
    freed_on.store(std::this_thread::get_id());
  });
  ReleaseOnWorker(std::move(record));
  Workers().WaitIdle();
  EXPECT_NE(freed_on.load(), std::thread::id());
  EXPECT_NE(freed_on.load(), std::this_thread::get_id());
}

}  // namespace
}  // namespace vuldo::engine

#include "engine/platform/loop.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "base/error.h"
#include "base/files/files.h"
#include "base/log/log.h"
#include "base/png/png_writer.h"
#include "base/workers/lazy_scheduler.h"
#include "base/workers/worker_pool.h"
#include "engine/interface/interface_pass.h"
#include "engine/platform/memory.h"
#include "engine/render/scene_drawing.h"
#include "engine/render/texture.h"

namespace vuldo::engine {

Loop& PlatformServices::GetLoop() const {
  RequireOperation(loop_ != nullptr, "PLATFORM_NO_LOOP");
  return *loop_;
}

void PlatformServices::ReturnFreedMemoryAfterFrame() {
  if (loop_ != nullptr) loop_->ReturnFreedMemoryAfterFrame();
}

// The script's input goes into the window's queue; screenshots and quitting are the loop's.
class Loop::ScriptInput final : public ScriptedInput {
 public:
  explicit ScriptInput(Loop& loop) : loop_(loop) {}

  void Key(std::string_view name, bool down) override { loop_.window_->PushKey(name, down); }
  void MouseButton(int button, bool down) override { loop_.window_->PushMouseButton(button, down); }
  void PadButton(ControllerButton button, bool down) override { loop_.window_->PushPadButton(button, down); }
  void Text(std::string_view utf8) override { loop_.window_->PushText(utf8); }
  void Drop(std::string_view path) override { loop_.window_->PushDrop(path); }
  void MoveMouse(Vec2 position) override { loop_.window_->PushMouseMove(position); }
  void Look(Vec2 motion) override { loop_.window_->PushLook(motion); }
  void Wheel(float notches) override { loop_.window_->PushWheel(notches); }
  void SetStick(Stick stick, Vec2 value) override { loop_.window_->PushStick(stick, value); }
  bool PointerCaptured() const override { return loop_.window_->CursorCaptured(); }
  void Shot(const std::filesystem::path& file) override { loop_.shot_ = file; }
  void Quit() override { loop_.quit_requested_ = true; }

 private:
  Loop& loop_;
};

namespace {

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Loop::Loop(LoopOptions options) : options_(std::move(options)) {
  ConfigureAllocator();
  fixed_clock_ = options_.Headless || options_.FixedFrameTime.has_value();
  frame_time_ = options_.FixedFrameTime.value_or(kHeadlessFrameTime);
  RequireInRange(!fixed_clock_ || frame_time_ > 0.0, "FixedFrameTime");
  if (!options_.Script.empty()) script_ = InputScript::FromFile(options_.Script);

  window_ = std::make_unique<Window>(WindowSetup{.Title = options_.Title,
                                                 .Size = options_.Size,
                                                 .FullScreen = options_.FullScreen,
                                                 .Headless = options_.Headless,
                                                 .VerticalSync = options_.VerticalSync});
  graphics_ = std::make_unique<Graphics>();
  if (!options_.Headless) device_ = AudioDevice::Open(mixer_);
  if (!device_) offline_ = std::make_unique<OfflineMix>(mixer_, !options_.WavFile.empty());

  input_.SetScreenHeight(window_->DrawableSize().Height);
  if (fixed_clock_)
    clock_ = std::make_unique<ManualMonotonicClock>();
  else
    clock_ = std::make_unique<SystemMonotonicClock>();
  MakeScene();
  script_input_ = std::make_unique<ScriptInput>(*this);
}

ScriptedInput& Loop::Injected() { return *script_input_; }

void Loop::MakeScene() {
  scene_ = std::make_unique<Scene>(
      SceneSetup{clock_.get(), window_->DrawableSize(), [this](const HookError& error) {
                   ++error_count_;
                   LogError(fmt::format("ENGINE_HOOK_FAILED: {}: {}", error.Where, error.Message));
                 }});
  scene_->System<PlatformServices>().SetLoop(this);
  ConnectScene(*scene_, *graphics_);
  scene_->System<InterfacePass>().SetClipboardReader([this] { return window_->Clipboard(); });
}

void Loop::ReloadScene(std::function<void(Scene&)> build) {
  reload_ = std::move(build);
  if (!reload_) reload_ = [](Scene&) {};
  if (!scene_->Phase()) ApplyReload();
}

namespace {

// Work given so far to the workers and the media gate.
std::uint64_t WorkQueuedSoFar() {
  return Workers().QueuedSoFar() + VuldoLazyAudioMaterializationSchedulerV01::QueuedSoFar();
}

}  // namespace

void Loop::ReturnMemory() {
  const auto give_back = [this] {
    // The trim runs beside any work still in hand, and may come before that work frees its blocks: the
    // indexes of the map left, say, let go on a worker. Such a return leaves the watch's next one due.
    const bool idle = Workers().Idle() && VuldoLazyAudioMaterializationSchedulerV01::Idle();
    // The drawing's records, grown while the map left and the map shown were both live, go back too.
    if (SceneDrawing* drawing = scene_->FindSystem<SceneDrawing>()) drawing->RenewRecords();
    ReturnCachedBlocks();
    RetireIdleThreads();
    (void)Workers().Run([] { ReturnFreedMemory(); });
    work_at_return_ = idle ? std::optional(WorkQueuedSoFar()) : std::nullopt;
    idle_frames_ = 0;
  };
  if (return_memory_ && !scene_->FreeingPending()) {
    return_memory_ = false;
    return_when_settled_ = true;
    settled_frames_ = 0;
    give_back();
    return;
  }
  if (!return_when_settled_) return;
  // What the work after an arrival frees on the workers (the next window's compile, the new map's indexes,
  // the first sounds decoded) would stay in their pools. It goes back once they have had nothing to do for a
  // few frames in a row, which ends the watch. Work may go on in short bursts for longer, the first sounds of
  // a map a few frames apart: what it frees goes back each time the workers were idle at the end of as many
  // frames since the last return, not in a row.
  const bool idle = Workers().Idle() && VuldoLazyAudioMaterializationSchedulerV01::Idle();
  settled_frames_ = idle ? settled_frames_ + 1 : 0;
  if (idle) ++idle_frames_;
  const bool settled = settled_frames_ >= SettledFramesBeforeReturn;
  if (!settled && idle_frames_ < SettledFramesBeforeReturn) return;
  if (settled) return_when_settled_ = false;
  if (WorkQueuedSoFar() == work_at_return_) {
    idle_frames_ = 0;
    return;
  }
  give_back();
}

void Loop::ApplyReload() {
  if (!reload_) return;
  const std::function<void(Scene&)> build = std::move(reload_);
  reload_ = nullptr;
  DestroyScene();
  MakeScene();
  build(*scene_);
}

Loop::~Loop() {
  DestroyScene();
  if (window_->HasContext()) {
    graphics_->DetachContext();
    window_->DestroyContext();
  }
  device_.reset();
}

void Loop::AdvanceFixedClock() {
  ++fixed_frames_;
  // From the frame count, so that rounding to nanoseconds never adds up.
  const auto target =
      std::chrono::nanoseconds(std::llround(static_cast<double>(fixed_frames_) * frame_time_ * 1e9));
  auto& clock = static_cast<ManualMonotonicClock&>(*clock_);
  clock.Advance(target - clock.Now());
}

bool Loop::Step() {
  if (ended_) return false;
  if (window_->Minimized()) {
    window_->WaitForEvent(50);
    input_.BeginFrame();
    HandleWindow(window_->Poll(input_));
    return !ended_;
  }

  if (options_.Headless && options_.WaitForWorkers) {
    VuldoLazyAudioMaterializationSchedulerV01::WaitIdle();
    Workers().WaitIdle();
  }
  const double frame_start = SteadySeconds();
  input_.BeginFrame();
  shot_.reset();
  RunScript();
  if (ended_) return false;
  if (quit_requested_) {
    Finish();
    return false;
  }
  HandleWindow(window_->Poll(input_));
  if (ended_ || window_->Minimized()) return !ended_;

  if (fixed_clock_) AdvanceFixedClock();
  const bool draw = !options_.Headless || options_.DrawEveryFrame || shot_.has_value();
  if (draw && !window_->HasContext()) {
    window_->EnsureContext();
    graphics_->AttachContext();
  }
  graphics_->BeginFrame(FrameSettings{
      .Draw = draw, .CountUndrawn = options_.CountUndrawnFrames, .Screen = window_->DrawableSize()});
  scene_->System<InterfacePass>().SetFrameInput(InterfaceInput{
      .Events = input_.Events(), .Pointer = input_.EventPointer(), .Delta = scene_->Time().UnscaledDelta});
  scene_->RunFrame();
  if (shot_) TakeShot();
  graphics_->EndFrame();
  if (ended_) return false;

  double present_seconds = 0.0;
  if (draw && !options_.Headless) {
    const double before = SteadySeconds();
    window_->Present();
    present_seconds += SteadySeconds() - before;
  }
  if (draw && options_.FinishDrawnFrames) {
    const double before = SteadySeconds();
    graphics_->Finish();
    present_seconds += SteadySeconds() - before;
  }

  if (offline_) offline_->Advance(resumed_ ? 0.0 : fixed_clock_ ? frame_time_ : scene_->Time().UnscaledDelta);
  resumed_ = false;
  CountFrame(frame_start, present_seconds, draw);
  ApplyReload();
  mixer_.Collect();
  ReturnMemory();

  if (options_.Headless && script_ && script_->Finished()) Quit();
  if (quit_requested_) {
    Finish();
    return false;
  }
  if (options_.FrameRateCap && !options_.Headless && *options_.FrameRateCap > 0.0) {
    const double rest = frame_start + 1.0 / *options_.FrameRateCap - SteadySeconds();
    if (rest > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(rest));
  }
  return true;
}

int Loop::Run() {
  while (Step()) {
  }
  return exit_code_;
}

void Loop::Quit(int exit_code) {
  exit_code_ = std::max(exit_code_, exit_code);
  quit_requested_ = true;
}

void Loop::HandleWindow(const WindowEvents& events) {
  if (events.Resized) {
    const ScreenSize screen = window_->DrawableSize();
    scene_->SetScreenSize(screen);
    input_.SetScreenHeight(screen.Height);
  }
  // A desktop restores a window before giving it focus, and takes focus before minimizing it.
  const auto pause = [this](bool paused) {
    scene_->SetPaused(paused);
    mixer_.SetPaused(paused);
    resumed_ = !paused;
  };
  if (events.MinimizeChanged && !events.Minimized) pause(false);
  if (events.FocusChanged) {
    if (!events.Focused) input_.ReleaseAll();
    scene_->SetFocus(events.Focused);
  }
  if (events.MinimizeChanged && events.Minimized) pause(true);
  if (events.Closed) Finish();
}

void Loop::RunScript() {
  if (!script_ || !script_failure_.empty()) return;
  try {
    script_->RunFrame(*script_input_);
  } catch (const Error& error) {
    FailScript(error.Message());
  }
}

void Loop::TakeShot() {
  last_shot_ = graphics_->ReadScreen();
  if (shot_->empty()) return;
  try {
    if (shot_->has_parent_path()) CreateFolders(shot_->parent_path());
    WriteFile(*shot_, EncodePngRgba(last_shot_->Width, last_shot_->Height, last_shot_->Rgba));
  } catch (const Error& error) {
    FailScript(
        fmt::format("INPUT_SCRIPT_LINE_FAILED:{}: {}", script_ ? script_->LastLine() : 0, error.Message()));
  }
}

void Loop::CountFrame(double frame_start, double present_seconds, bool drawn_frame) {
  const SceneStats stats = scene_->Counts();
  const DrawCounters& drawn = graphics_->Counters();
  const std::size_t textures = LiveTextures().Textures;
  const double elapsed = SteadySeconds() - frame_start;
  counters_ = FrameCounters{
      .Frame = scene_->Time().Frame,
      .DrawCalls = drawn.DrawCalls,
      .Triangles = drawn.Triangles,
      .Nodes = stats.Nodes,
      .Colliders = stats.Colliders,
      .Meshes = stats.Meshes,
      .Textures = textures,
      .MainThreadMilliseconds = std::max(0.0, (elapsed - drawn.DriverSeconds - present_seconds) * 1000.0),
      .DrawnMilliseconds = drawn_frame ? elapsed * 1000.0 : 0.0,
      .PresentMilliseconds = present_seconds * 1000.0,
  };
}

void Loop::Finish() {
  if (ended_) return;
  ended_ = true;
  if (script_ && error_count_ > 0) exit_code_ = std::max(exit_code_, 1);
  if (offline_ && !options_.WavFile.empty()) offline_->WriteWav(options_.WavFile);
}

void Loop::FailScript(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  exit_code_ = 1;
  script_failure_ = line;
  // A windowed run goes on with the player's input, and ends with the failure's exit code.
  if (options_.Headless) ended_ = true;
}

void Loop::DestroyScene() {
  if (!scene_) return;
  // The last made first, as a node frees its children: what was made later may hold on to what was made
  // before it, and its destructor may still reach that.
  std::vector<Node*> roots;
  for (Node* root = scene_->FirstRoot(); root != nullptr; root = root->NextSibling()) roots.push_back(root);
  for (auto root = roots.rbegin(); root != roots.rend(); ++root) scene_->Destroy(**root);
  // Roots that the hooks of destruction made.
  while (Node* root = scene_->FirstRoot()) scene_->Destroy(*root);
  scene_.reset();
}

}  // namespace vuldo::engine

/*
 * Takes a typed or dropped path through to an activated release. Submit starts a worker thread
 * that resolves the data folder and finds or builds the pack, and the two threads exchange
 * progress and outcome through one shared record under its lock. Poll collects the finished
 * record, joins the worker and runs the second half of the activation on its own thread, so the
 * phase leaves Working only when Poll is called. An Error from either half becomes the message and
 * puts the phase back to Asking, from where another path can be submitted.
 */
#include "frontend/setup/setup_screen.h"

#include <fmt/format.h>

#include <algorithm>

#include "base/error.h"
#include "base/log/log.h"
#include "base/text/strings.h"
#include "classic_ui/screens/dialog_boxes.h"
#include "engine/interface/painter.h"
#include "frontend/setup/data_locator.h"

namespace vuldo {

// What the thread shares with the screen.
struct VuldoDataSetupScreenV01::Work {
  // Held by the worker for each progress report and for the outcome, and by Poll and ProgressText
  // for their reads.
  std::mutex Lock;
  // Set in the same locked section as the outcome, so a reader that finds it true also finds the
  // outcome complete.
  bool Done = false;
  std::optional<VuldoReleaseCopyWithPack> Pack;
  std::filesystem::path Folder;
  std::string Failure;
  std::string Step;
  std::int64_t StepDone = 0;
  std::int64_t StepTotal = 0;
};

VuldoDataSetupScreenV01::Activator VuldoDataSetupScreenV01::ReleaseActivator() {
  return {VuldoReleaseActivationV01::FindOrBuildPack, VuldoReleaseActivationV01::Activate};
}

VuldoDataSetupScreenV01::VuldoDataSetupScreenV01(VuldoReleaseActivationRequest request, Activator activator)
    : request_(std::move(request)), activator_(std::move(activator)) {}

// Cancels before joining: the worker's request carries this source's token, so a build that
// watches it can end early instead of being waited for in full. The join itself is needed because
// destroying a std::thread that is still joinable terminates the program.
VuldoDataSetupScreenV01::~VuldoDataSetupScreenV01() {
  cancellation_.Cancel();
  Join();
}

void VuldoDataSetupScreenV01::Join() {
  if (thread_.joinable()) thread_.join();
}

void VuldoDataSetupScreenV01::Submit(const std::string& path) {
  if (phase_ != Phase::Asking || IsBlank(path)) return;
  // Assigning to a std::thread that is still joinable would terminate the program, so any earlier
  // one is joined first.
  Join();
  phase_ = Phase::Working;
  message_.clear();
  // Draw passes typed_ itself as the path; the trimmed text is therefore built as a new string
  // before it replaces the old one. A dropped path ends up in the field too and stays there after
  // a failure.
  typed_ = std::string(Trim(path));
  work_ = std::make_shared<Work>();
  // Works on a copy, so that request_ stays as constructed and serves the next attempt as well.
  VuldoReleaseActivationRequest request = request_;
  request.Cancellation = cancellation_.Token();
  const std::filesystem::path given = typed_;
  // The thread gets its own share of the record and copies of everything else, and touches no
  // member of the screen.
  thread_ = std::thread(
      [work = work_, request = std::move(request), given, find = activator_.FindOrBuildPack]() mutable {
        request.Progress = [&work](std::string_view step, std::int64_t done, std::int64_t total) {
          const std::lock_guard lock(work->Lock);
          work->Step = std::string(step);
          work->StepDone = done;
          work->StepTotal = total;
        };
        // The outcome is gathered in locals, so the lock is held for a few moves at the end and
        // not during the build, when ProgressText needs it each frame.
        std::optional<VuldoReleaseCopyWithPack> pack;
        std::filesystem::path folder;
        std::string failure;
        try {
          // Errors from resolving the folder get the prefix here and keep their kind; those from
          // the build go to the outer handler, which takes their message as it is.
          try {
            folder = ResolveDataFolder(given, request.UserDataRoot);
          } catch (const Error& error) {
            throw Error(error.Kind(), std::string(ReleaseValidationFailedPrefix) + error.Message());
          }
          request.SourceRoot = folder;
          pack = find(request);
        } catch (const Error& error) {
          failure = error.Message();
        } catch (const std::exception& error) {
          failure = std::string(ReleaseValidationFailedPrefix) + error.what();
        }
        const std::lock_guard lock(work->Lock);
        work->Pack = std::move(pack);
        work->Folder = std::move(folder);
        work->Failure = std::move(failure);
        work->Done = true;
      });
}

void VuldoDataSetupScreenV01::OnDropped(const std::vector<std::string>& paths) {
  if (!paths.empty()) Submit(paths.front());
}

void VuldoDataSetupScreenV01::Poll() {
  if (phase_ != Phase::Working || !work_) return;
  std::optional<VuldoReleaseCopyWithPack> pack;
  std::filesystem::path folder;
  {
    const std::lock_guard lock(work_->Lock);
    // Nothing has been taken yet, so the phase stays Working and the next call looks again.
    if (!work_->Done) return;
    message_ = work_->Failure;
    pack = std::move(work_->Pack);
    folder = work_->Folder;
  }
  // Done is the worker's last write, so this wait is short. The record is released only now, after
  // the lock's scope, because its mutex may be destroyed with it.
  Join();
  work_.reset();
  if (pack) {
    // Made afresh from request_, with the resolved folder but without the callback and token that
    // were set for the worker.
    VuldoReleaseActivationRequest request = request_;
    request.SourceRoot = folder;
    try {
      activation_ = activator_.Activate(std::move(*pack), request);
      activated_folder_ = folder;
      phase_ = Phase::Activated;
      return;
    } catch (const Error& error) {
      message_ = error.Message();
    }
  }
  // An Error can carry an empty message; without this text the screen would ask again and give no
  // reason.
  if (message_.empty()) message_ = std::string(ReleaseValidationFailedPrefix) + "no pack";
  LogWarning(message_);
  phase_ = Phase::Asking;
}

// After the join the record is done, so a single Poll takes the outcome. With no work started,
// both calls do nothing.
void VuldoDataSetupScreenV01::WaitAndPoll() {
  Join();
  Poll();
}

std::string VuldoDataSetupScreenV01::ProgressText() const {
  if (!work_) return {};
  const std::lock_guard lock(work_->Lock);
  if (work_->Step.empty()) return "Opening the copy...";
  // A total of zero or less means a step without a count; otherwise step "Maps" with 3 of 12 reads
  // "Maps 3/12".
  if (work_->StepTotal <= 0) return work_->Step;
  return fmt::format("{} {}/{}", work_->Step, work_->StepDone, work_->StepTotal);
}

namespace {

constexpr std::string_view kAsk = "Type the folder or ZIP file of your copy, or drop it on this window.";

engine::Color ToColor(const VuldoColor32& c) {
  return {c.R / 255.0f, c.G / 255.0f, c.B / 255.0f, c.A / 255.0f};
}

}  // namespace

void VuldoDataSetupScreenV01::Draw(engine::Painter& painter, float screen_width, float screen_height) {
  // The copy's own font and pictures are not there yet; the colours of its menus are the game's own.
  using Boxes = VuldoClassicDialogBoxesV01;
  static const engine::WindowColors colors{.Background = ToColor(Boxes::DarkModal),
                                           .Edge = ToColor(Boxes::DarkModalRight),
                                           .Accent = ToColor(Boxes::SheetChoice),
                                           .Text = ToColor(Boxes::SheetText),
                                           .Field = ToColor(Boxes::DarkModalBottom),
                                           .Button = ToColor(Boxes::DarkModalTop),
                                           .ButtonHovered = ToColor(Boxes::DarkModalRight),
                                           .ButtonPressed = ToColor(Boxes::DarkModalTopRight)};
  // The text grows with the screen as the menus do, by the smaller of its ratios to the classic 320 by 200:
  // 24 pixels at 1280 by 800, never below 16; the window holds the longest line.
  const float size = std::max(16.0f, 6.0f * std::min(screen_width / 320.0f, screen_height / 200.0f));
  // Leaves at least 20 pixels on each side of the window. At 1280 by 800 the text size is 24, so
  // the height below is 12 * 24 = 288.
  const float width = std::min(screen_width - 40.0f, painter.TextWidth(kAsk, size) + 2.0f * size);
  const float height = std::min(screen_height - 40.0f, 12.0f * size);
  painter.FillRect({0.0f, 0.0f, screen_width, screen_height}, engine::Color{0.0f, 0.0f, 0.0f, 1.0f});
  painter.BeginWindow("Vuldo: your copy of the game",
                      {(screen_width - width) / 2.0f, (screen_height - height) / 2.0f, width, height}, size,
                      colors);
  switch (phase_) {
    case Phase::Asking: {
      painter.WindowLabel(kAsk);
      bool entered = false;
      painter.WindowTextField("Folder or ZIP", typed_, 0.0f, &entered);
      // Submit switches the phase and clears the message at once, so an old refusal is gone in
      // this same frame, while the progress first shows in the next one.
      if (painter.WindowButton("Use this copy") || entered) Submit(typed_);
      // A refusal joins its reasons with "; ", each a sentence of its own: one a line.
      if (!message_.empty()) painter.WindowWrappedLabel(ReplaceAll(message_, "; ", "\n"));
      break;
    }
    case Phase::Working:
      painter.WindowLabel("Preparing " + typed_);
      painter.WindowLabel(ProgressText());
      break;
    case Phase::Activated:
      painter.WindowLabel("Ready.");
      break;
  }
  painter.EndWindow();
}

}  // namespace vuldo

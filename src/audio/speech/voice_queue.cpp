/*
 * Moves numbered clips through three maps and two slots: a request lands in pending_, its outcome
 * in ready_ or failures_, and the clip at next_schedule_index_ is then published into active_ or
 * successor_. A schedule call resets the state and asks for clip 0. PumpSourceVoiceQueue, called
 * once a frame, then collects finished tasks, ends or promotes clips, publishes the next and asks
 * for more, with phase_ deciding which of these steps apply. Workers use copied values and the
 * shared generation_ counter instead of these members, so the maps need no lock.
 */
#include "audio/speech/voice_queue.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include <fmt/format.h>

#include "base/hash/sha256.h"
#include "base/log/log.h"
#include "base/text/strings.h"

namespace vuldo {
namespace {

using Queue = VuldoSourceVoiceQueueV01;
using Phase = Queue::SourceVoicePhase;
using Prepared = Queue::SourceVoicePreparedClip;
using Product = VuldoNarrativeSpeechClipProductV01;

// A successor this close to its start is promoted; a stopped source counts as done this long after its end.
constexpr double PromoteWithinSeconds = 0.002;
constexpr double StoppedGraceSeconds = 0.1;

// The failure's kind, ":" and its message.
std::string SourceVoiceError(const Error& failure) {
  return fmt::format("{}:{}", ErrorKindName(failure.Kind()), failure.Message());
}

// The innermost error of what a task raised.
Error Innermost(const std::exception_ptr& raised) {
  try {
    std::rethrow_exception(raised);
  } catch (const Error& error) {
    const Error* inner = &error;
    while (inner->Inner()) inner = inner->Inner().get();
    // Returned by value, because inner points into the exception being handled, which may be gone
    // once the handler ends.
    return *inner;
  } catch (const std::exception& error) {
    return Error(ErrorKind::InvalidOperation, error.what());
  } catch (...) {
    return Error(ErrorKind::InvalidOperation, "SOURCE_AUDIO_REQUEST_FAILED_WITHOUT_ERROR");
  }
}

// Reports by throwing inside the task, so a refused clip reaches the queue as a failed request.
// The rate is tested before it divides. The length counts one sample per time step: 66150 samples
// at 44100 per second last 1.5 s, which passes for an expected 1.46 s (0.04 off) and fails for
// 1.40 s (0.10 off, over the 0.05 tolerance).
void ValidateSourceVoiceProduct(const Product& product, const std::string& clip_name, double expected,
                                const std::string& expected_identity) {
  const bool authentic =
      product.ClipName == clip_name && product.SampleRate > 0 && !product.Samples.empty() &&
      (expected_identity.empty() || product.SourceSessionIdentity == expected_identity) &&
      IsHexSha256(product.RouteSha256) && IsHexSha256(product.SourceSha256) &&
      IsHexSha256(product.AcceptedDecodedSha256) && IsHexSha256(product.MaterializedSha256);
  RequireData(authentic, "SOURCE_AUDIO_AUTHENTICATED_PRODUCT_INVALID:{}", clip_name);
  const double duration = static_cast<double>(product.Samples.size()) / product.SampleRate;
  RequireData(std::abs(duration - expected) <= Queue::SourceVoiceDurationToleranceSeconds,
              "SOURCE_AUDIO_DURATION_MISMATCH:{}:{}", clip_name, duration);
}

}  // namespace

// The mixer is kept by reference and must outlive the queue's use of it. Any hook may be left
// empty, as each is tested before it is called.
Queue::VuldoSourceVoiceQueueV01(engine::Mixer& mixer, VuldoSourceVoiceHooksV01 hooks)
    : mixer_(mixer), hooks_(std::move(hooks)) {}

Queue::~VuldoSourceVoiceQueueV01() { StopIlvraVoice(); }

VuldoVoiceScheduleResultV01 Queue::ScheduleIlvraVoice(FirstScheduled first_scheduled) {
  const std::string id(VisionSectionId);
  std::optional<VuldoOriginalSpeechSectionDefinitionV01> section;
  if (hooks_.Section) section = hooks_.Section(id);
  // Returns before anything is stopped, so a sequence that is already playing goes on when the
  // section is missing.
  if (!section) return {false, "SPEECH_REGISTRY_UNAVAILABLE:" + id};
  ScheduleSpeechSection(*section, "ILVRA", std::move(first_scheduled));
  return {true, {}};
}

void Queue::ScheduleEarlyDungeonDeathVoice(const VuldoOriginalSpeechSectionDefinitionV01& section) {
  ScheduleSpeechSection(section, section.SectionId == EarlyDeathSectionId ? "EARLY DEATH" : "KESSOK DEATH");
}

void Queue::ScheduleSpeechSection(const VuldoOriginalSpeechSectionDefinitionV01& section,
                                  std::string status_prefix, FirstScheduled first_scheduled) {
  std::vector<std::string> names;
  std::vector<double> durations;
  for (const VuldoOriginalSpeechClipDefinitionV01& clip : section.Clips) {
    names.push_back(clip.ClipName);
    durations.push_back(clip.DecodedDurationSeconds);
  }
  ScheduleSourceVoice(names, durations, std::move(status_prefix), std::move(first_scheduled));
}

void Queue::ScheduleSourceVoice(const std::vector<std::string>& clip_names,
                                const std::vector<double>& durations, std::string status_prefix,
                                FirstScheduled first_scheduled) {
  // This clears the queue's own lists before the arguments are read, so clip_names and durations
  // must not be the references that SequenceNames() and SequenceDurations() return.
  StopIlvraVoice();
  const bool valid =
      !clip_names.empty() && clip_names.size() == durations.size() && !IsBlank(status_prefix) &&
      std::none_of(clip_names.begin(), clip_names.end(),
                   [](const std::string& name) { return IsBlank(name); }) &&
      std::all_of(durations.begin(), durations.end(), [](double d) { return std::isfinite(d) && d > 0; });
  RequireOperation(valid, "{}_SOURCE_AUDIO_SEQUENCE_INVALID", status_prefix);

  sequence_names_ = clip_names;
  sequence_durations_ = durations;
  status_prefix_ = std::move(status_prefix);
  first_scheduled_ = std::move(first_scheduled);
  cancellation_.emplace();
  phase_ = Phase::PreparingFirst;
  // Clip 0 is requested directly below, so the lookahead begins at 1.
  next_request_index_ = 1;
  next_schedule_index_ = 0;
  active_index_ = -1;
  terminal_failure_index_ = -1;
  completed_duration_ = 0;
  scheduled_start_dsp_ = 0;
  // Comes last because the request needs the new lists and cancellation_; the stop above has also
  // cleared the pause flag, which would otherwise make this call return without asking for
  // anything.
  StartSourceVoiceRequest(0);
}

// With a session task the result is collected by a later pump; a shipped clip is loaded and judged
// within this call. Once a task is given the choice is settled: if its decoding fails, the clip
// fails and the shipped one is not tried.
void Queue::StartSourceVoiceRequest(std::int32_t index) {
  if (index < 0 || index >= static_cast<std::int32_t>(sequence_names_.size()) || !cancellation_ ||
      application_paused_)
    return;
  const std::string name = sequence_names_[static_cast<std::size_t>(index)];
  const double expected = sequence_durations_[static_cast<std::size_t>(index)];
  const CancellationToken token = cancellation_->Token();

  std::optional<Task<Product>> request;
  if (hooks_.RequestClip) request = hooks_.RequestClip(name, token);
  if (request) {
    const std::int64_t generation = Generation();
    const std::string identity = hooks_.SourceIdentity ? hooks_.SourceIdentity() : std::string();
    // The counter is shared, so a worker may read it after the queue is gone.
    pending_[index] = request->Then([=, counter = generation_](const Task<Product>& done) -> Prepared {
      auto cancelled = [&] {
        return token.IsCancellationRequested() || counter->load(std::memory_order_acquire) != generation;
      };
      if (done.IsCancelled() || cancelled()) Throw(ErrorKind::Cancelled, "OPERATION_CANCELLED");
      // Held by shared pointer so that the copies of Prepared made later, in ready_ and in a
      // publication, do not copy the samples.
      auto product = std::make_shared<Product>(done.Get());
      ValidateSourceVoiceProduct(*product, name, expected, identity);
      // Asked again because the sequence may have been dropped while the product was copied and
      // validated.
      if (cancelled()) Throw(ErrorKind::Cancelled, "OPERATION_CANCELLED");
      Prepared prepared;
      prepared.Index = index;
      prepared.ClipName = name;
      prepared.ExpectedDuration = expected;
      prepared.Product = std::move(product);
      return prepared;
    });
    return;
  }

  try {
    std::shared_ptr<engine::AudioClip> clip =
        hooks_.LoadShippedClip ? hooks_.LoadShippedClip(std::string(VuldoSpeechResourcePrefix) + name)
                               : nullptr;
    RequireData(clip && clip->SampleCount() >= 1 && clip->Frequency() >= 1,
                "SOURCE_AUDIO_CLIP_MISSING_OR_EMPTY");
    const double duration = static_cast<double>(clip->SampleCount()) / clip->Frequency();
    RequireData(std::abs(duration - expected) <= SourceVoiceDurationToleranceSeconds,
                "SOURCE_AUDIO_DURATION_MISMATCH:{}", duration);
    Prepared prepared;
    prepared.Index = index;
    prepared.ClipName = name;
    prepared.ExpectedDuration = expected;
    prepared.ExistingClip = std::move(clip);
    ready_[index] = std::move(prepared);
  } catch (const Error& failure) {
    // Stored rather than thrown, so a missing shipped clip takes the same path as a failed decode
    // and is acted on when its turn comes.
    failures_.insert_or_assign(index, failure);
  }
}

void Queue::ObserveCompletedSourceVoiceRequests() {
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (!it->second.IsDone()) {
      ++it;
      continue;
    }
    // Index and task are copied first, since the erase destroys the entry they come from.
    const std::int32_t index = it->first;
    const Task<Prepared> task = it->second;
    it = pending_.erase(it);
    if (task.IsCancelled()) {
      if (cancellation_ && cancellation_->IsCancellationRequested()) continue;
      // The queue did not ask for this cancellation, so it counts as a failure. Ignoring it would
      // leave the clip in none of the maps, and the queue would wait for it for good.
      failures_.insert_or_assign(index,
                                 Error(ErrorKind::Cancelled, "SOURCE_AUDIO_REQUEST_UNEXPECTEDLY_CANCELLED"));
    } else if (task.Error()) {
      failures_.insert_or_assign(index, Innermost(task.Error()));
    } else {
      ready_[index] = task.Get();
    }
  }
}

void Queue::PumpSourceVoiceQueue() {
  if (phase_ == Phase::Idle || (phase_ == Phase::Failed && !active_)) return;
  // Runs before the pause test, so clips that finish decoding during a pause are already in ready_
  // on resuming.
  ObserveCompletedSourceVoiceRequests();
  if (application_paused_ || phase_ == Phase::Paused) return;

  if (phase_ == Phase::PreparingFirst) {
    if (const auto failed = failures_.find(0); failed != failures_.end()) {
      FailFirstSourceVoice(failed->second);
      return;
    }
    if (!ready_.contains(0)) return;
    if (!PublishNextAsActive(mixer_.Time() + SourceVoiceScheduleLeadSeconds)) return;
    // Taken out of the member before the call, so it runs once and may itself schedule another
    // sequence without wiping that sequence's callback.
    if (FirstScheduled callback = std::exchange(first_scheduled_, {})) callback(Generation());
    FillSourceVoiceLookahead();
    return;
  }

  if (active_) {
    const bool active_complete = SourceVoicePublicationComplete(*active_);
    // With a successor the change-over follows the mixer's clock, up to 0.002 s before the
    // successor's start, even if the old source still reports that it plays. Without one, the
    // active clip has to be complete.
    if (successor_ &&
        (successor_->ScheduledStartDsp <= mixer_.Time() + PromoteWithinSeconds || active_complete))
      CompleteActiveSourceVoice(true);
    else if (!successor_ && active_complete)
      CompleteActiveSourceVoice(false);
  }

  const auto count = static_cast<std::int32_t>(sequence_names_.size());
  if (!active_) {
    if (phase_ == Phase::Playing || phase_ == Phase::Buffering) {
      // Only the next index is looked at. If clip 3 has failed while clip 2 is ready, clip 2 is
      // still published first and the failure waits in failures_.
      if (failures_.contains(next_schedule_index_)) {
        TryFailAtNextSourceVoice();
        return;
      }
      if (next_schedule_index_ >= count) {
        phase_ = Phase::Idle;
        return;
      }
      if (ready_.contains(next_schedule_index_)) {
        if (PublishNextAsActive(mixer_.Time() + SourceVoiceScheduleLeadSeconds)) FillSourceVoiceLookahead();
        return;
      }
      phase_ = Phase::Buffering;
    }
  } else if (!successor_ && next_schedule_index_ < count) {
    // Reported as soon as the failed clip is next in line, while the active one is still playing
    // and is left to finish.
    if (failures_.contains(next_schedule_index_)) {
      TryFailAtNextSourceVoice();
      return;
    }
    const auto ready = ready_.find(next_schedule_index_);
    if (SourceVoiceRemainingSeconds(*active_) <= SourceVoiceSuccessorPublishWindowSeconds &&
        ready != ready_.end()) {
      const Prepared prepared = std::move(ready->second);
      ready_.erase(ready);
      const double start = std::max(mixer_.Time() + SourceVoiceScheduleLeadSeconds,
                                    active_->ScheduledStartDsp + active_->Prepared.ExpectedDuration);
      try {
        successor_ = PublishSourceVoice(prepared, start);
        // Advanced only after publishing succeeds. On a failure the terminal index therefore
        // equals next_schedule_index_, which is what CompleteActiveSourceVoice compares to end in
        // Failed.
        ++next_schedule_index_;
      } catch (const Error& failure) {
        FailLaterSourceVoice(prepared.Index, failure);
      }
    }
  }
  FillSourceVoiceLookahead();
}

// The caller must have found next_schedule_index_ in ready_, as the lookup is not checked here.
// The clip is moved out before publishing because both failure paths clear that map while
// prepared.Index is still needed.
bool Queue::PublishNextAsActive(double start_dsp) {
  const auto ready = ready_.find(next_schedule_index_);
  const Prepared prepared = std::move(ready->second);
  ready_.erase(ready);
  try {
    active_ = PublishSourceVoice(prepared, start_dsp);
  } catch (const Error& failure) {
    if (prepared.Index == 0 && phase_ == Phase::PreparingFirst)
      FailFirstSourceVoice(failure);
    else
      FailLaterSourceVoice(prepared.Index, failure);
    return false;
  }
  active_index_ = prepared.Index;
  scheduled_start_dsp_ = active_->ScheduledStartDsp;
  phase_ = Phase::Playing;
  ++next_schedule_index_;
  return true;
}

void Queue::FillSourceVoiceLookahead() {
  if (!cancellation_ || application_paused_ || terminal_failure_index_ >= 0) return;
  const auto count = static_cast<std::int32_t>(sequence_names_.size());
  while (next_request_index_ < count) {
    // The active clip is not counted. With clip 0 playing, clips 1 and 2 are requested and the
    // count reaches 2; clip 3 follows once clip 1 is promoted and only clip 2 is left ahead.
    // Shipped clips enter ready_ or failures_ at once, so they count on the next turn of the loop
    // and keep it bounded.
    const std::size_t ahead = (successor_ ? 1 : 0) + pending_.size() + ready_.size() + failures_.size();
    if (ahead >= static_cast<std::size_t>(SourceVoiceLookaheadLimit)) return;
    StartSourceVoiceRequest(next_request_index_++);
  }
}

Queue::SourceVoicePublication Queue::PublishSourceVoice(const Prepared& prepared, double start_dsp) {
  SourceVoicePublication publication;
  publication.Prepared = prepared;
  publication.ScheduledStartDsp = start_dsp;
  try {
    if (prepared.ExistingClip) {
      publication.Clip = prepared.ExistingClip;
    } else {
      RequireOperation(prepared.Product != nullptr, "SOURCE_AUDIO_DECODED_PRODUCT_REQUIRED");
      try {
        publication.Clip = std::make_shared<engine::AudioClip>(
            prepared.ClipName, 1, prepared.Product->SampleRate, prepared.Product->Samples);
      } catch (const Error&) {
        Throw(ErrorKind::InvalidOperation, "SOURCE_AUDIO_CLIP_CREATE_FAILED");
      }
      publication.OwnsClip = true;
      // Registered before the source is made, so that the handler below can take the clip out
      // again whichever later step throws.
      clips_.push_back(publication.Clip);
    }
    publication.Source = mixer_.CreateSource(engine::AudioBus::Effects);
    publication.Source->SetLoop(false);
    // Read once per publication; the queue does not apply a later volume change to a source
    // already published.
    publication.Source->SetVolume(hooks_.Volume ? hooks_.Volume() : 1.0f);
    publication.Source->SetClip(publication.Clip);
    sources_.push_back(publication.Source);
    publication.Source->PlayScheduled(start_dsp);
  } catch (...) {
    ReleaseSourceVoicePublication(publication, false);
    throw;
  }
  return publication;
}

double Queue::PlayedSeconds(const SourceVoicePublication& publication) const {
  // The mixer rewinds a source whose clip has ended; past its start, a source that no longer plays has
  // played the whole clip.
  if (!publication.Source->IsPlaying() && mixer_.Time() >= publication.ScheduledStartDsp)
    return publication.Prepared.ExpectedDuration;
  // The divisor is at least 1, so a frequency of 0 cannot divide by zero. The clamp matters for
  // clips slightly longer than expected: one of 2.04 s with 2.0 s expected stops at 2.0, the
  // amount completed_duration_ gains afterwards, so the subtitle clock does not step back.
  const double played =
      static_cast<double>(publication.Source->TimeSamples()) / std::max(1, publication.Clip->Frequency());
  return std::clamp(played, 0.0, publication.Prepared.ExpectedDuration);
}

bool Queue::SourceVoicePublicationComplete(const SourceVoicePublication& publication) const {
  const std::size_t samples = publication.Clip->SampleCount();
  // Reaching the last sample is enough: a clip of 44100 samples is complete at position 44099,
  // before the mixer rewinds it.
  if (samples > 0 && publication.Source->TimeSamples() + 1 >= samples) return true;
  if (publication.Source->IsPlaying()) return false;
  // For a source that does not play, the clock decides: with a start at 10.0 and 2.0 s expected it
  // is complete from 12.1. Waiting for that time keeps a source that has not begun from being
  // taken for a finished one.
  return mixer_.Time() >=
         publication.ScheduledStartDsp + publication.Prepared.ExpectedDuration + StoppedGraceSeconds;
}

double Queue::SourceVoiceRemainingSeconds(const SourceVoicePublication& publication) const {
  const double now = mixer_.Time();
  // Before the start the wait is added to the whole clip. With 0.04 s to go and 0.3 s expected
  // this gives 0.34, within the 0.5 s window, so a short clip can get its successor before it is
  // heard.
  if (now < publication.ScheduledStartDsp)
    return publication.ScheduledStartDsp - now + publication.Prepared.ExpectedDuration;
  return std::max(0.0, publication.Prepared.ExpectedDuration - PlayedSeconds(publication));
}

void Queue::CompleteActiveSourceVoice(bool promote) {
  // Adds the expected rather than the measured length, so that the finished clips sum to
  // SequenceSeconds() exactly as the registry lists them.
  completed_duration_ += active_->Prepared.ExpectedDuration;
  active_.reset();
  active_index_ = -1;
  if (promote && successor_) {
    active_ = std::move(successor_);
    // A moved-from optional still holds a value; without the reset the pump and the lookahead
    // would go on seeing a successor.
    successor_.reset();
    active_index_ = active_->Prepared.Index;
    scheduled_start_dsp_ = active_->ScheduledStartDsp;
    phase_ = Phase::Playing;
    return;
  }
  if (terminal_failure_index_ >= 0 && terminal_failure_index_ == next_schedule_index_)
    phase_ = Phase::Failed;
  else if (next_schedule_index_ >= static_cast<std::int32_t>(sequence_names_.size()))
    phase_ = Phase::Idle;
  else
    phase_ = Phase::Buffering;
}

void Queue::TryFailAtNextSourceVoice() {
  // A copy, because FailLaterSourceVoice clears failures_ on its way.
  const Error failure = failures_.at(next_schedule_index_);
  if (next_schedule_index_ == 0)
    FailFirstSourceVoice(failure);
  else
    FailLaterSourceVoice(next_schedule_index_, failure);
}

void Queue::FailFirstSourceVoice(const Error& failure) {
  // Built before the cancel below, which clears failures_ and with it the entry that failure may
  // refer to.
  const std::string message = fmt::format("{}_SOURCE_AUDIO_FIRST_CLIP_FAILED:{}:{}", status_prefix_,
                                          sequence_names_.front(), SourceVoiceError(failure));
  CancelPendingSourceVoiceRequests();
  DestroyAllSourceVoiceObjects();
  first_scheduled_ = {};
  // The hook runs while Phase() still reads PreparingFirst, and the lines after it overwrite the
  // state, so it must not start a new sequence.
  if (hooks_.Status) hooks_.Status(message);
  completed_duration_ = 0;
  phase_ = Phase::Failed;
  LogError(message);
}

void Queue::FailLaterSourceVoice(std::int32_t index, const Error& failure) {
  // Only the first failure of a sequence is reported; terminal_failure_index_ also keeps the
  // lookahead from asking for more clips.
  if (terminal_failure_index_ >= 0) return;
  const std::string message =
      fmt::format("{}_SOURCE_AUDIO_CLIP_FAILED:{}:{}:{}", status_prefix_, index,
                  sequence_names_.at(static_cast<std::size_t>(index)), SourceVoiceError(failure));
  terminal_failure_index_ = index;
  CancelPendingSourceVoiceRequests();
  if (!active_ && !successor_) phase_ = Phase::Failed;
  if (hooks_.Status) hooks_.Status(message);
  LogError(message);
}

void Queue::CancelPendingSourceVoiceRequests() {
  // Raised before the handles are dropped: clearing pending_ does not stop a running worker, but
  // the worker finds the counter changed and gives up its result. With cancellation_ empty, no
  // request starts until the next schedule call.
  generation_->fetch_add(1, std::memory_order_acq_rel);
  if (cancellation_) cancellation_->Cancel();
  cancellation_.reset();
  pending_.clear();
  ready_.clear();
  failures_.clear();
  first_scheduled_ = {};
}

void Queue::DestroyAllSourceVoiceObjects() {
  // Stopped explicitly, since dropping a shared pointer does not silence a source that something
  // else still holds.
  for (const auto& source : sources_) source->Stop();
  sources_.clear();
  clips_.clear();
  active_.reset();
  successor_.reset();
}

void Queue::ReleaseSourceVoicePublication(SourceVoicePublication& publication, bool keep_prepared) {
  if (publication.Source) {
    publication.Source->Stop();
    std::erase(sources_, publication.Source);
    publication.Source.reset();
  }
  if (publication.OwnsClip) std::erase(clips_, publication.Clip);
  // Puts the clip back under its own index, so it can be published again without a second decode.
  if (keep_prepared) ready_[publication.Prepared.Index] = publication.Prepared;
}

void Queue::StopIlvraVoice() {
  CancelPendingSourceVoiceRequests();
  DestroyAllSourceVoiceObjects();
  sequence_names_.clear();
  sequence_durations_.clear();
  status_prefix_.clear();
  completed_duration_ = 0;
  scheduled_start_dsp_ = 0;
  next_request_index_ = 0;
  next_schedule_index_ = 0;
  active_index_ = -1;
  terminal_failure_index_ = -1;
  application_paused_ = false;
  phase_ = Phase::Idle;
  phase_before_pause_ = Phase::Idle;
}

void Queue::SetApplicationPaused(bool paused) {
  if (paused == application_paused_) return;
  application_paused_ = paused;
  if (paused) {
    phase_before_pause_ = phase_;
    if (active_) active_->Source->Pause();
    // A successor is tied to a fixed mixer time that takes no account of the active clip being
    // held, so it is withdrawn. With clip 2 active and clip 3 scheduled, next_schedule_index_ goes
    // from 4 back to 3 and clip 3 returns to ready_.
    if (successor_) {
      SourceVoicePublication successor = std::move(*successor_);
      successor_.reset();
      next_schedule_index_ = successor.Prepared.Index;
      ReleaseSourceVoicePublication(successor, true);
    }
    if (phase_ != Phase::Idle && phase_ != Phase::Failed) phase_ = Phase::Paused;
    return;
  }
  if (phase_ != Phase::Paused) return;
  if (active_) {
    active_->Source->Resume();
    phase_ = Phase::Playing;
  } else {
    // PreparingFirst has to be restored as such, because only that branch of the pump calls the
    // first-scheduled callback and treats a failure as one of the first clip.
    phase_ = phase_before_pause_ == Phase::PreparingFirst ? Phase::PreparingFirst : Phase::Buffering;
  }
}

double Queue::SequenceSeconds() const {
  return std::accumulate(sequence_durations_.begin(), sequence_durations_.end(), 0.0);
}

double Queue::IlvraPresentationElapsedSeconds() const {
  if (phase_ == Phase::PreparingFirst) return 0;
  // With durations 2.0, 3.0 and 1.5 and 1.2 s played of the second clip, the result is 3.2. While
  // buffering there is no active clip, so the clock stands still and the subtitles wait for the
  // voice.
  double elapsed = completed_duration_;
  if (active_) elapsed += PlayedSeconds(*active_);
  const double total = SequenceSeconds();
  return total <= 0 ? std::max(0.0, elapsed) : std::clamp(elapsed, 0.0, total);
}

}  // namespace vuldo

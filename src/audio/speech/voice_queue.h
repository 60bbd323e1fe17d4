// The voice queue: spoken narration played clip after clip with no gap, and the clock its subtitles follow.
//
// A sequence is a list of clip names with their expected durations (the vision's section 1400, a death
// speech, a quest cinematic's section). Each clip is prepared ahead: decoded from the player's copy on a
// worker when a direct source session is active, otherwise taken from the shipped clips; either way its
// identity and duration are checked. On the main thread each clip is then published as a source scheduled on
// the mixer's clock, exact to the sample: the first 0.05 s from now, each later one at the end of the one
// before, once at most 0.5 s of that one remain. At most two clips are prepared or published ahead of the one
// that plays.
//
// Failures never reach the frame loop. A first clip that fails leaves nothing playing or allocated; a later
// one lets the published clips play out and then ends the queue in `Failed`. Both write their message to the
// status callback and the log. Every stop and failure raises a generation counter that outlives the queue,
// so that workers and first-scheduled callbacks of an abandoned sequence know themselves stale.
//
// Names and durations come from the speech registry alone: without it the vision schedules nothing and says
// why, and a death has no section to hand over. With no sound device the mixer's clock must still advance
// (the offline mix), or every spoken scene waits forever. Main thread only, but for the workers.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/speech/speech_clip_product.h"
#include "audio/speech/speech_registry.h"
#include "base/error.h"
#include "base/workers/cancellation.h"
#include "base/workers/task.h"
#include "engine/mixer/mixer.h"

namespace vuldo {

// What the queue needs of the game.
struct VuldoSourceVoiceHooksV01 {
  // Starts decoding a clip from the active direct source session; nothing when none is active, and the
  // shipped clips serve instead.
  std::function<std::optional<Task<VuldoNarrativeSpeechClipProductV01>>(const std::string& clip_name,
                                                                        const CancellationToken& token)>
      RequestClip;
  // The active session's identity, which a decoded clip must carry.
  std::function<std::string()> SourceIdentity;
  // A shipped clip by resource name ("VuldoClassicAudio/1400_00A"); null when there is none.
  std::function<std::shared_ptr<engine::AudioClip>(const std::string& resource_name)> LoadShippedClip;
  // A speech section by id; nothing when there is no speech registry.
  std::function<std::optional<VuldoOriginalSpeechSectionDefinitionV01>(const std::string& section_id)>
      Section;
  // The voice volume: master × effects.
  std::function<float()> Volume;
  // The status line.
  std::function<void(const std::string& message)> Status;
};

// Whether a built-in scene's speech was scheduled, and why not.
struct VuldoVoiceScheduleResultV01 {
  bool Scheduled = false;
  // "SPEECH_REGISTRY_UNAVAILABLE:<section>" when nothing was scheduled.
  std::string Reason;
};

class VuldoSourceVoiceQueueV01 {
 public:
  enum class SourceVoicePhase : std::uint8_t { Idle, PreparingFirst, Playing, Buffering, Paused, Failed };

  struct SourceVoicePreparedClip {
    std::int32_t Index = 0;
    std::string ClipName;
    double ExpectedDuration = 0;
    // A decoded clip, or a shipped one.
    std::shared_ptr<const VuldoNarrativeSpeechClipProductV01> Product;
    std::shared_ptr<engine::AudioClip> ExistingClip;
  };

  struct SourceVoicePublication {
    SourceVoicePreparedClip Prepared;
    std::shared_ptr<engine::AudioClip> Clip;
    std::shared_ptr<engine::AudioSource> Source;
    bool OwnsClip = false;
    double ScheduledStartDsp = 0;
  };

  using FirstScheduled = std::function<void(std::int64_t generation)>;

  static constexpr std::int32_t SourceVoiceLookaheadLimit = 2;
  static constexpr double SourceVoiceScheduleLeadSeconds = 0.05;
  static constexpr double SourceVoiceSuccessorPublishWindowSeconds = 0.5;
  static constexpr double SourceVoiceDurationToleranceSeconds = 0.05;
  // The vision and the two death speeches.
  static constexpr std::string_view VisionSectionId = "1400";
  static constexpr std::string_view EarlyDeathSectionId = "1402";

  VuldoSourceVoiceQueueV01(engine::Mixer& mixer, VuldoSourceVoiceHooksV01 hooks);
  ~VuldoSourceVoiceQueueV01();
  VuldoSourceVoiceQueueV01(const VuldoSourceVoiceQueueV01&) = delete;
  VuldoSourceVoiceQueueV01& operator=(const VuldoSourceVoiceQueueV01&) = delete;

  // Section 1400 under "ILVRA".
  VuldoVoiceScheduleResultV01 ScheduleIlvraVoice(FirstScheduled first_scheduled = {});
  // The death's section, taken from the quests' speech: "EARLY DEATH" for 1402, "KESSOK DEATH" for any other.
  // There is no built-in clip list to fall back on: without the section the death shows its plain screen
  // (shell/panels/death_panel.cpp), as fixed clip durations would refuse every copy whose clips differ.
  void ScheduleEarlyDungeonDeathVoice(const VuldoOriginalSpeechSectionDefinitionV01& section);
  void ScheduleSpeechSection(const VuldoOriginalSpeechSectionDefinitionV01& section,
                             std::string status_prefix, FirstScheduled first_scheduled = {});
  // Stops what plays and starts the sequence. An empty sequence, a count mismatch, a blank prefix or name, or
  // a duration that is not a positive finite number is an invalid-operation error
  // "<prefix>_SOURCE_AUDIO_SEQUENCE_INVALID", after the stop.
  void ScheduleSourceVoice(const std::vector<std::string>& clip_names, const std::vector<double>& durations,
                           std::string status_prefix, FirstScheduled first_scheduled = {});
  // Stops everything, back to `Idle` with an empty sequence.
  void StopIlvraVoice();
  // The frame's step.
  void PumpSourceVoiceQueue();
  // The application's pause; only a change does anything.
  void SetApplicationPaused(bool paused);

  SourceVoicePhase Phase() const { return phase_; }
  bool ApplicationPaused() const { return application_paused_; }
  std::int64_t Generation() const { return generation_->load(std::memory_order_acquire); }
  double CompletedDuration() const { return completed_duration_; }
  const std::vector<std::string>& SequenceNames() const { return sequence_names_; }
  const std::vector<double>& SequenceDurations() const { return sequence_durations_; }
  double SequenceSeconds() const;
  std::int32_t ActiveIndex() const { return active_index_; }
  std::int32_t TerminalFailureIndex() const { return terminal_failure_index_; }
  // Sources the queue made and has not yet destroyed.
  std::size_t SourceCount() const { return sources_.size(); }
  // The subtitle clock: 0 while the first clip prepares, else the finished clips' durations and what the
  // playing one has played, within 0 and the sequence's length.
  double IlvraPresentationElapsedSeconds() const;

 private:
  void StartSourceVoiceRequest(std::int32_t index);
  void ObserveCompletedSourceVoiceRequests();
  void FillSourceVoiceLookahead();
  SourceVoicePublication PublishSourceVoice(const SourceVoicePreparedClip& prepared, double start_dsp);
  bool SourceVoicePublicationComplete(const SourceVoicePublication& publication) const;
  double SourceVoiceRemainingSeconds(const SourceVoicePublication& publication) const;
  double PlayedSeconds(const SourceVoicePublication& publication) const;
  void CompleteActiveSourceVoice(bool promote);
  void TryFailAtNextSourceVoice();
  void FailFirstSourceVoice(const Error& failure);
  void FailLaterSourceVoice(std::int32_t index, const Error& failure);
  void CancelPendingSourceVoiceRequests();
  void DestroyAllSourceVoiceObjects();
  void ReleaseSourceVoicePublication(SourceVoicePublication& publication, bool keep_prepared);
  // Publishes the clip at the next schedule index as the active one; false when it failed.
  bool PublishNextAsActive(double start_dsp);

  engine::Mixer& mixer_;
  VuldoSourceVoiceHooksV01 hooks_;

  std::vector<std::shared_ptr<engine::AudioSource>> sources_;
  std::vector<std::shared_ptr<engine::AudioClip>> clips_;
  std::map<std::int32_t, Task<SourceVoicePreparedClip>> pending_;
  std::map<std::int32_t, SourceVoicePreparedClip> ready_;
  std::map<std::int32_t, Error> failures_;
  std::optional<CancellationSource> cancellation_;
  std::shared_ptr<std::atomic<std::int64_t>> generation_ = std::make_shared<std::atomic<std::int64_t>>(0);
  SourceVoicePhase phase_ = SourceVoicePhase::Idle;
  SourceVoicePhase phase_before_pause_ = SourceVoicePhase::Idle;
  std::vector<std::string> sequence_names_;
  std::vector<double> sequence_durations_;
  std::string status_prefix_;
  std::int32_t next_request_index_ = 0;
  std::int32_t next_schedule_index_ = 0;
  std::int32_t active_index_ = -1;
  std::int32_t terminal_failure_index_ = -1;
  double completed_duration_ = 0;
  double scheduled_start_dsp_ = 0;
  FirstScheduled first_scheduled_;
  bool application_paused_ = false;
  std::optional<SourceVoicePublication> active_;
  std::optional<SourceVoicePublication> successor_;
};

}  // namespace vuldo

/*
 * Shows queued quest cinematics one at a time, film by film, with speech and subtitles, and hands
 * out the texts and audio that belong to none. TryBeginNextCinematic copies the front of the queue
 * and ProjectStep sets up one film; while it runs, its frame, its subtitle and its natural end are
 * worked out from ActiveElapsedSeconds. TryCompleteActiveCinematic moves to the next film or,
 * after the last, dispatches the completion event and clears the `active_` members, which describe
 * the film on show and belong together. Beginning a cinematic leaves its entry in the queue.
 */
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numeric>
#include <set>

#include "base/error.h"
#include "base/log/log.h"
#include "base/text/strings.h"
#include "quests/player_tokens.h"
#include "quests/presentation/narrative_product_runtime.h"
#include "quests/rules/quest_runtime.h"

namespace vuldo {

namespace {

std::string FileStem(std::string_view name) {
  return std::filesystem::path(std::string(name)).stem().string();
}

}  // namespace

void VuldoQuestNarrativeProductRuntimeV01::ConfigureSubtitlePaginator(SubtitlePaginator paginator) {
  RequireArgument(static_cast<bool>(paginator), "paginator", "ARGUMENT_NULL");
  subtitle_paginator_ = std::move(paginator);
}

void VuldoQuestNarrativeProductRuntimeV01::ConfigureSpeechPlaybackClock(SpeechPlaybackClock clock) {
  RequireArgument(static_cast<bool>(clock), "clock", "ARGUMENT_NULL");
  speech_playback_clock_ = std::move(clock);
}

void VuldoQuestNarrativeProductRuntimeV01::ResetTransientPresentation() {
  active_cinematic_.reset();
  active_definition_ = nullptr;
  active_audio_.reset();
  active_subtitle_pages_.clear();
  active_subtitle_cue_durations_.clear();
  active_speech_section_.reset();
  active_started_at_ = 0;
  completed_speech_at_.reset();
  turned_page_.reset();
  active_sequence_index_ = 0;
  // ProjectStep calls the paginator without testing it, so one must be in place before the first
  // cinematic begins.
  if (!subtitle_paginator_)
    subtitle_paginator_ = [](std::string_view text) { return Paginate(text, DefaultSubtitleCharacters); };
}

// A single film and a list look alike to the callers, so index 0 exists whenever a cinematic is
// active.
std::vector<std::string> VuldoQuestNarrativeProductRuntimeV01::StepFilms() const {
  if (!active_cinematic_) return {};
  if (active_cinematic_->CinematicIds.empty()) return {active_cinematic_->CinematicId};
  return active_cinematic_->CinematicIds;
}

std::string VuldoQuestNarrativeProductRuntimeV01::ActiveSourceName() const {
  return active_definition_ ? FileStem(active_definition_->SourceName) : std::string();
}

// The longer of film and speech decides: 100 frames of 70 ms under a speech of 9 s last 9 s, not
// 7. The product is taken in 64 bits so that it cannot overflow.
double VuldoQuestNarrativeProductRuntimeV01::ActiveDurationSeconds() const {
  if (active_definition_ == nullptr) return 0;
  const double film = static_cast<double>(std::int64_t{active_definition_->DecodedFrameCount} *
                                          active_definition_->SourceFrameDelayMilliseconds) /
                      1000.0;
  const double speech = active_speech_section_ ? active_speech_section_->DecodedDurationSeconds() : 0;
  return std::max(film, speech);
}

std::string VuldoQuestNarrativeProductRuntimeV01::ActiveSpeechSectionId() const {
  return active_speech_section_ ? active_speech_section_->SectionId : std::string();
}

std::string VuldoQuestNarrativeProductRuntimeV01::ActiveSpeechSpeaker() const {
  return active_speech_section_ ? active_speech_section_->Speaker : std::string();
}

std::string VuldoQuestNarrativeProductRuntimeV01::ActiveSpeechMusicSourceName() const {
  return active_speech_section_ ? active_speech_section_->MusicSourceName : std::string();
}

std::vector<std::string> VuldoQuestNarrativeProductRuntimeV01::ActiveSpeechClipNames() const {
  std::vector<std::string> names;
  if (active_speech_section_)
    for (const auto& clip : active_speech_section_->Clips) names.push_back(clip.ClipName);
  return names;
}

std::vector<double> VuldoQuestNarrativeProductRuntimeV01::ActiveSpeechClipDurations() const {
  std::vector<double> durations;
  if (active_speech_section_)
    for (const auto& clip : active_speech_section_->Clips) durations.push_back(clip.DecodedDurationSeconds);
  return durations;
}

bool VuldoQuestNarrativeProductRuntimeV01::TryBeginNextCinematic(
    double real_time, std::optional<VuldoQuestAudioRequestV01>& audio) {
  audio.reset();
  if (active_cinematic_) return false;
  auto& quests = *RequireGame().Quests;
  if (quests.Cinematics.Pending.empty()) return false;
  active_cinematic_ = quests.Cinematics.Pending.front();
  const auto owned = std::ranges::find(quests.PendingAudioRequests, active_cinematic_->EventId,
                                       &VuldoQuestAudioRequestV01::EventId);
  // Audio with the cinematic's event id starts with it; when there is none, the call still
  // succeeds and `audio` stays empty.
  if (owned != quests.PendingAudioRequests.end()) active_audio_ = *owned;
  active_sequence_index_ = 0;
  ProjectStep(real_time);
  audio = active_audio_;
  return true;
}

// Sets up the film at `active_sequence_index_`: film, speech and text first, then the pages, then
// their durations, since the later parts build on the earlier ones. Runs for the first film and
// again for each later one.
void VuldoQuestNarrativeProductRuntimeV01::ProjectStep(double real_time) {
  const auto films = StepFilms();
  const auto index = static_cast<std::size_t>(active_sequence_index_);
  active_definition_ = &Registry().Cinematic(films.at(index));
  const auto& speech_ids = active_cinematic_->SpeechSectionIds;
  // The speech list may be shorter than the list of films; the steps past its end are silent.
  const std::string speech_id = index < speech_ids.size() ? speech_ids[index] : std::string();
  active_speech_section_.reset();
  std::string subtitle;
  if (!IsBlank(speech_id)) {
    // A speech that cannot be read (a file of the copy missing or damaged) is reported, and its step is
    // shown silent, in real time, with its text.
    try {
      active_speech_section_ = speech_->Section(speech_id);
    } catch (const Error& failure) {
      LogError("ORIGINAL_SPEECH_SECTION_UNAVAILABLE:" + speech_id + ":" + failure.Message());
    }
    const std::string section_id = VuldoOriginalSpeechRegistryV01::NormalizeSectionId(speech_id);
    // Outside the try, so a speech made for another film stops the step with an error instead of
    // leaving it silent.
    if (active_speech_section_ &&
        FileStem(active_definition_->SourceName) != active_speech_section_->FilmSourceName)
      Throw(ErrorKind::InvalidData, fmt::format("ORIGINAL_SPEECH_FILM_BINDING_MISMATCH:{}:{}", section_id,
                                                active_definition_->SourceName));
    const auto& texts = game_.Quests->PendingTextRequests;
    const auto text = std::ranges::find_if(texts, [&](const VuldoQuestTextRequestV01& t) {
      return VuldoOriginalSpeechRegistryV01::NormalizeSectionId(t.SectionId) == section_id;
    });
    RequireData(text != texts.end(), "ORIGINAL_SPEECH_TEXT_REQUEST_MISSING:{}", section_id);
    subtitle = text->Text;
  }
  // Names go in before the text is split, so that page lengths count the real name and not the
  // token.
  active_subtitle_pages_ = subtitle_paginator_(ResolvePlayerTokens(subtitle, game_.CharacterName));
  active_subtitle_cue_durations_.clear();
  // ActiveSubtitleAt needs one duration for each page; a step without pages leaves both lists
  // empty.
  if (active_speech_section_) {
    RequireData(!active_subtitle_pages_.empty(), "ORIGINAL_SPEECH_SUBTITLE_PAGES_MISSING:{}",
                active_speech_section_->SectionId);
    active_subtitle_cue_durations_ = active_speech_section_->ResolveSubtitleCueDurations(
        static_cast<std::int32_t>(active_subtitle_pages_.size()));
  } else if (!active_subtitle_pages_.empty()) {
    // Without its speech the text's pages share the film's length.
    active_subtitle_cue_durations_.assign(
        active_subtitle_pages_.size(),
        ActiveDurationSeconds() / static_cast<double>(active_subtitle_pages_.size()));
  }
  // The clocks start anew, or a page turned in the last film would shift this one.
  active_started_at_ = real_time;
  completed_speech_at_.reset();
  turned_page_.reset();
}

// Turns the page by moving the step's time, not an index. With cues of 2, 3 and 4 s, a turn at 1 s
// goes just past 2 s; on the last page it goes to the step's full length, so the next completion
// check ends the step. Returns true only when a speech is loaded.
bool VuldoQuestNarrativeProductRuntimeV01::TurnActivePage(double real_time) {
  if (!active_cinematic_ || active_definition_ == nullptr) return false;
  const double elapsed = ActiveElapsedSeconds(real_time);
  double next = ActiveDurationSeconds();
  if (!active_subtitle_pages_.empty() &&
      active_subtitle_cue_durations_.size() == active_subtitle_pages_.size()) {
    const std::size_t page =
        VuldoOriginalSpeechSectionDefinitionV01::CueIndexAt(active_subtitle_cue_durations_, elapsed);
    // A little inside the next page, so that summing its cues again cannot fall short of it.
    if (page + 1 < active_subtitle_pages_.size())
      next = std::accumulate(active_subtitle_cue_durations_.begin(),
                             active_subtitle_cue_durations_.begin() + static_cast<std::ptrdiff_t>(page + 1),
                             0.0) +
             1e-6;
  }
  // The time must not run backwards, so an elapsed time already past the target is kept.
  turned_page_ = {std::max(next, elapsed), real_time};
  return active_speech_section_.has_value();
}

// Three clocks, in order: a turned page, the speech playback, the real time since the step began.
double VuldoQuestNarrativeProductRuntimeV01::ActiveElapsedSeconds(double real_time) {
  // From a turn on, the playback clock is no longer asked: a turn to 4 s at time 100 gives 5.5 s
  // at 101.5.
  if (turned_page_) return turned_page_->first + std::max(0.0, real_time - turned_page_->second);
  if (active_speech_section_ && speech_playback_clock_) {
    const auto [elapsed, complete] = speech_playback_clock_();
    const double v = std::max(0.0, elapsed);
    if (complete) {
      // Once the speech is over, real time is added from the first call that saw its end, so that
      // a longer film can still run out.
      if (!completed_speech_at_) completed_speech_at_ = real_time;
      return v + std::max(0.0, real_time - *completed_speech_at_);
    }
    completed_speech_at_.reset();
    return std::min(v, active_speech_section_->DecodedDurationSeconds());
  }
  return std::max(0.0, real_time - active_started_at_);
}

std::int32_t VuldoQuestNarrativeProductRuntimeV01::ActiveFrameAt(double real_time) {
  if (active_definition_ == nullptr) return 0;
  // At least 1, or the remainder and the clamp below would have no valid range.
  const std::int32_t frames = std::max(1, active_definition_->DecodedFrameCount);
  const auto k = static_cast<std::int64_t>(std::floor(ActiveElapsedSeconds(real_time) * 1000.0 /
                                                      active_definition_->SourceFrameDelayMilliseconds));
  // Under a speech the film loops, without one it holds its last frame: step 14 of a 10-frame film
  // shows frame 4 or frame 9.
  if (active_speech_section_) return static_cast<std::int32_t>(k % frames);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(k, 0, frames - 1));
}

std::string VuldoQuestNarrativeProductRuntimeV01::ActiveSubtitleAt(double real_time) {
  if (active_definition_ == nullptr || active_subtitle_pages_.empty()) return {};
  RequireData(active_subtitle_cue_durations_.size() == active_subtitle_pages_.size(),
              "ORIGINAL_SPEECH_SUBTITLE_CUE_BINDING_MISSING");
  const std::size_t cue = VuldoOriginalSpeechSectionDefinitionV01::CueIndexAt(
      active_subtitle_cue_durations_, ActiveElapsedSeconds(real_time));
  return active_subtitle_pages_[std::min(cue, active_subtitle_pages_.size() - 1)];
}

bool VuldoQuestNarrativeProductRuntimeV01::TryCompleteActiveCinematic(
    double real_time, bool skip_requested, std::int64_t world_minutes, std::int32_t display_level,
    std::optional<VuldoQuestTransactionResultV01>& result) {
  result.reset();
  if (!active_cinematic_ || active_definition_ == nullptr) return false;
  auto& quests = *RequireGame().Quests;
  if (ActiveElapsedSeconds(real_time) < ActiveDurationSeconds() && !skip_requested) return false;
  const auto films = StepFilms();
  if (skip_requested) {
    // A skip ends the whole cinematic, so the films not yet shown count as seen too.
    for (const auto& film : films) quests.Cinematics.SeenCinematicIds.insert(film);
  } else {
    quests.Cinematics.SeenCinematicIds.insert(films.at(static_cast<std::size_t>(active_sequence_index_)));
    if (static_cast<std::size_t>(active_sequence_index_) + 1 < films.size()) {
      ++active_sequence_index_;
      ProjectStep(real_time);
      return false;
    }
  }
  VuldoQuestEventV01 event;
  event.Kind = VuldoQuestEventKindV01::CinematicCompleted;
  // For this event the stage id field carries the cinematic's event id.
  event.StageId = active_cinematic_->EventId;
  event.WorldMinutes = std::max<std::int64_t>(0, world_minutes);
  event.DisplayLevel = std::max(0, display_level);
  auto completion = Dispatch(std::move(event));
  // Thrown before the reset, so a refused completion leaves the active state in place.
  if (!completion.Committed)
    Throw(ErrorKind::InvalidOperation, "QUEST_CINEMATIC_COMPLETION_FAILED:" + completion.Code);
  ResetTransientPresentation();
  result = std::move(completion);
  return true;
}

bool VuldoQuestNarrativeProductRuntimeV01::TryTakeViewportText(
    std::optional<VuldoQuestTextRequestV01>& text) {
  text.reset();
  auto& game = RequireGame();
  auto& quests = *game.Quests;
  // Sections that a pending cinematic speaks or shows are held back here, so that the same text
  // does not also appear in the viewport.
  std::set<std::string> spoken;
  for (const auto& cinematic : quests.Cinematics.Pending) {
    for (const auto& speech : cinematic.SpeechSectionIds)
      if (!IsBlank(speech)) spoken.insert(speech);
    if (!IsBlank(cinematic.TextSectionId)) spoken.insert(cinematic.TextSectionId);
  }
  const auto next = std::ranges::find_if(
      quests.PendingTextRequests, [&](const auto& request) { return !spoken.contains(request.SectionId); });
  if (next == quests.PendingTextRequests.end()) return false;
  // Copied first, because completing the request may change the list that `next` points into.
  VuldoQuestTextRequestV01 taken = *next;
  if (!VuldoQuestRuntimeV01::CompleteText(quests, taken.EventId)) return false;
  taken.Text = ResolvePlayerTokens(taken.Text, game.CharacterName);
  text = std::move(taken);
  return true;
}

bool VuldoQuestNarrativeProductRuntimeV01::TryTakeStandaloneAudio(
    std::optional<VuldoQuestAudioRequestV01>& audio) {
  audio.reset();
  auto& quests = *RequireGame().Quests;
  // Audio of a pending cinematic is given out by TryBeginNextCinematic, so it is passed over here.
  const auto owned = [&](const VuldoQuestAudioRequestV01& request) {
    return std::ranges::any_of(quests.Cinematics.Pending,
                               [&](const auto& c) { return c.EventId == request.EventId; });
  };
  const auto next =
      std::ranges::find_if(quests.PendingAudioRequests, [&](const auto& r) { return !owned(r); });
  if (next == quests.PendingAudioRequests.end()) return false;
  VuldoQuestAudioRequestV01 taken = *next;
  if (!VuldoQuestRuntimeV01::CompleteAudio(quests, taken.EventId)) return false;
  audio = std::move(taken);
  return true;
}

std::vector<std::string> VuldoQuestNarrativeProductRuntimeV01::Paginate(std::string_view text,
                                                                        std::size_t maximum_characters) {
  if (IsBlank(text)) return {};
  RequireInRange(maximum_characters >= 32, "maximumCharacters");
  std::string flat(text);
  std::ranges::replace(flat, '\r', ' ');
  std::ranges::replace(flat, '\n', ' ');
  std::vector<std::string> pages;
  std::string page;
  for (const auto word : Split(flat, ' ', SplitOptions::RemoveEmpty)) {
    // The 1 is the joining space: at a limit of 32, a page of 28 takes a word of 3 but not one of
    // 4. Lengths are in bytes, and a word over the limit gets a page of its own, uncut.
    if (!page.empty() && page.size() + 1 + word.size() <= maximum_characters) {
      page.append(" ").append(word);
      continue;
    }
    if (!page.empty()) pages.push_back(std::move(page));
    page = std::string(word);
  }
  if (!page.empty()) pages.push_back(std::move(page));
  return pages;
}

std::string VuldoQuestNarrativeProductRuntimeV01::OriginalAudioSourceFor(std::string_view audio_event_id) {
  static constexpr std::pair<std::string_view, std::string_view> table[] = {
      {"VULDO-AUDIO-QUEST-CREDITS", "CREDITS.XMI"},
      {"VULDO-AUDIO-QUEST-EVIL", "EVIL.XMI"},
      {"VULDO-AUDIO-QUEST-EVIL-INTRO", "EVLINTRO.XMI"},
      {"VULDO-AUDIO-QUEST-VISION", "VISION.XMI"},
      {"VULDO-AUDIO-QUEST-WINGAME", "WINGAME.XMI"}};
  for (const auto& [id, file] : table)
    if (id == audio_event_id) return std::string(file);
  // An id outside the table is an error, not silence.
  Throw(ErrorKind::InvalidData, fmt::format("QUEST_AUDIO_EVENT_UNBOUND:{}", audio_event_id));
}

}  // namespace vuldo

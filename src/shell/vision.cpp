/*
 * Runs the vision as a small state machine, Idle, WaitingForVoice, Showing, Fading and back to
 * Idle, which Frame drives and Begin starts. Time comes from the voice while it plays, and
 * otherwise from the last reading plus real time, so both ElapsedSeconds and the subtitles go on
 * without a jump when the voice drops out.
 */
#include "shell/vision.h"

#include <algorithm>

#include "audio/speech/speech_registry.h"
#include "base/error.h"
#include "base/log/log.h"
#include "classic_ui/cinematics/cinematic_screens.h"

namespace vuldo {

void Vision::Begin(double now, std::string_view text) {
  // The phase and the reading are set before the voice is asked for, since its callback uses both.
  // The callback holds this object's address, so the object must outlive it.
  phase_ = Phase::WaitingForVoice;
  silent_length_.reset();
  last_elapsed_ = 0.0;
  last_reading_ = now;
  // The voice's first clip enters 33 at once; real time would run on from the vision's start.
  voice_scheduled_ = audio_.StartVisionVoice([this] { OnFirstVoiceScheduled(last_reading_); });
  pages_.clear();
  cues_.clear();
  try {
    pages_ = VuldoClassicCinematicScreensV01::SourceCinematicSubtitlePages(text);
  } catch (const Error& failure) {
    LogError("VISION_SUBTITLES_FAILED:" + failure.Message());
  }
  if (!pages_.empty()) {
    const auto count = static_cast<std::int32_t>(pages_.size());
    if (voice_scheduled_) cues_ = audio_.VisionCueDurations(count);
    // Also used when the voice gives a wrong number of cues, so cues_ and pages_ match in length.
    // Four pages get about 33.32 s each.
    if (cues_.size() != pages_.size()) cues_.assign(pages_.size(), EmptySequenceSeconds / count);
  }
  if (!VoiceCarriesTime()) Show(now);
}

void Vision::OnFirstVoiceScheduled(double now) {
  // A callback that comes after a skip or a reset finds another phase and does nothing.
  if (phase_ == Phase::WaitingForVoice) Show(now);
}

void Vision::Show(double now) {
  phase_ = Phase::Showing;
  last_elapsed_ = 0.0;
  last_reading_ = now;
  session_.ScreenState = VuldoGameStartScreenV01::PrisonVision;
  session_.Status = ShowingStatus;
}

void Vision::Fade(double now) {
  // Read before the phase changes and the voice stops, which freezes the value for the fade.
  last_elapsed_ = ElapsedSeconds(now);
  audio_.StopVoice();
  phase_ = Phase::Fading;
  fade_started_ = now;
  session_.ScreenState = VuldoGameStartScreenV01::PrisonVisionFadeToBlack;
  session_.Status = FadingStatus;
}

double Vision::ElapsedSeconds(double now) const {
  if (phase_ != Phase::Showing) return last_elapsed_;
  if (VoiceCarriesTime()) return audio_.VoiceElapsedSeconds();
  // If the voice last gave 12.5 s at time 100, then time 101.5 gives 14 s. A clock that steps back
  // adds nothing.
  return last_elapsed_ + std::max(0.0, now - last_reading_);
}

std::string Vision::Subtitle(double now) const {
  if (phase_ != Phase::Showing || pages_.empty()) return {};
  const std::size_t index = VuldoOriginalSpeechSectionDefinitionV01::CueIndexAt(cues_, ElapsedSeconds(now));
  return pages_[std::min(index, pages_.size() - 1)];
}

float Vision::FadeAmount(double now) const {
  if (phase_ != Phase::Fading) return 0.0f;
  return static_cast<float>(std::clamp((now - fade_started_) / FadeSeconds, 0.0, 1.0));
}

void Vision::TurnPage(double now) {
  const double elapsed = ElapsedSeconds(now);
  const std::size_t page = VuldoOriginalSpeechSectionDefinitionV01::CueIndexAt(cues_, elapsed);
  if (page + 1 >= pages_.size()) {
    Fade(now);
    return;
  }
  // The voice cannot follow a page turned by hand: the rest is read, in real time, to the voice's end.
  if (VoiceCarriesTime()) {
    // The length is taken while the voice still counts as scheduled. Later turns skip this block
    // and keep it.
    silent_length_ =
        audio_.VoiceSequenceSeconds() > 0.0 ? audio_.VoiceSequenceSeconds() : EmptySequenceSeconds;
    audio_.StopVoice();
    voice_scheduled_ = false;
  }
  // With cues of 10, 12 and 8 s, a turn on page index 1 sets the elapsed time just past 22 s.
  double next = 0.0;
  for (std::size_t k = 0; k <= page; ++k) next += cues_[k];
  // A little inside the next page, so that summing its cues again cannot fall short of it.
  last_elapsed_ = next + 1e-6;
  last_reading_ = now;
}

bool Vision::Frame(double now, bool skip_pressed, bool page_pressed) {
  switch (phase_) {
    case Phase::Idle:
      return false;
    case Phase::WaitingForVoice:
      if (skip_pressed || page_pressed) {
        Fade(now);
      } else if (!VoiceCarriesTime()) {
        Show(now);
      }
      return false;
    case Phase::Showing: {
      const double elapsed = ElapsedSeconds(now);
      // Saved in each frame, so real time has a fresh point to run on from if the voice fails.
      if (VoiceCarriesTime()) {
        last_elapsed_ = elapsed;
        last_reading_ = now;
      }
      // A voice that failed after it was scheduled still gives the length here.
      const double length = voice_scheduled_ && audio_.VoiceSequenceSeconds() > 0.0
                                ? audio_.VoiceSequenceSeconds()
                                : silent_length_.value_or(EmptySequenceSeconds);
      if (skip_pressed || elapsed >= length)
        Fade(now);
      else if (page_pressed)
        TurnPage(now);
      return false;
    }
    case Phase::Fading:
      if (now - fade_started_ < FadeSeconds) return false;
      phase_ = Phase::Idle;
      // The fade's line told of a screen that is gone; a line written since, such as the voice's failure,
      // stays.
      if (session_.Status == FadingStatus) session_.Status.clear();
      return true;
  }
  return false;
}

void Vision::ResetForSession() {
  if (phase_ != Phase::Idle) audio_.StopVoice();
  phase_ = Phase::Idle;
  voice_scheduled_ = false;
  silent_length_.reset();
  last_elapsed_ = 0.0;
  pages_.clear();
  cues_.clear();
}

}  // namespace vuldo

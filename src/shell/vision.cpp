#include "shell/vision.h"

#include <algorithm>

namespace vuldo {

void Vision::Begin(double now) {
  phase_ = Phase::WaitingForVoice;
  last_elapsed_ = 0.0;
  last_reading_ = now;
  voice_scheduled_ = audio_.StartVisionVoice();
  if (!VoiceCarriesTime()) Show(now);
}

void Vision::OnFirstVoiceScheduled(double now) {
  if (phase_ == Phase::WaitingForVoice) Show(now);
}

void Vision::Show(double now) {
  phase_ = Phase::Showing;
  last_elapsed_ = 0.0;
  last_reading_ = now;
  session_.ScreenState = VuldoGameStartScreenV01::PrisonVision;
  session_.Status = "ILVRA VELLAMOR'S VISION";
}

void Vision::Fade(double now) {
  last_elapsed_ = ElapsedSeconds(now);
  audio_.StopVoice();
  phase_ = Phase::Fading;
  fade_started_ = now;
  session_.ScreenState = VuldoGameStartScreenV01::PrisonVisionFadeToBlack;
  session_.Status = "ILVRA FADE TO BLACK";
}

double Vision::ElapsedSeconds(double now) const {
  if (phase_ != Phase::Showing) return last_elapsed_;
  if (VoiceCarriesTime()) return audio_.VoiceElapsedSeconds();
  return last_elapsed_ + std::max(0.0, now - last_reading_);
}

bool Vision::Frame(double now, bool skip_pressed) {
  switch (phase_) {
    case Phase::Idle:
      return false;
    case Phase::WaitingForVoice:
      if (skip_pressed) {
        Fade(now);
      } else if (!VoiceCarriesTime()) {
        Show(now);
      }
      return false;
    case Phase::Showing: {
      const double elapsed = ElapsedSeconds(now);
      if (VoiceCarriesTime()) {
        last_elapsed_ = elapsed;
        last_reading_ = now;
      }
      const double length = voice_scheduled_ && audio_.VoiceSequenceSeconds() > 0.0
                                ? audio_.VoiceSequenceSeconds()
                                : EmptySequenceSeconds;
      if (skip_pressed || elapsed >= length) Fade(now);
      return false;
    }
    case Phase::Fading:
      if (now - fade_started_ < FadeSeconds) return false;
      phase_ = Phase::Idle;
      return true;
  }
  return false;
}

void Vision::ResetForSession() {
  if (phase_ != Phase::Idle) audio_.StopVoice();
  phase_ = Phase::Idle;
  voice_scheduled_ = false;
  last_elapsed_ = 0.0;
}

}  // namespace vuldo

// The vision after character creation: screen states 33 and 34, timed by the voice that speaks it.
//
// `Begin` runs once the vision's first picture is resident: it asks for the voice and waits, in the screen
// state the shell is on, for the voice's first clip to be scheduled (`OnFirstVoiceScheduled`, which the
// voice's own callback calls), which enters 33. When no voice was scheduled, or the voice failed
// before or during the vision, the vision goes on by itself: it enters 33 at once and runs on in real time
// from the voice's last elapsed value. It ends when the skip is pressed or the elapsed time reaches the
// voice's whole length (133.2746124267578 s without one), and fades to black in 34 for one second; `Frame`
// then answers true, once, and takes the fade's text off the status line. A page turned by hand (a confirm or
// a click) shows the next subtitle page at once, or on the last page ends the vision; the voice, which cannot
// follow, stops there, and the rest of the pages run on in real time.
//
// Its subtitles are the vision's text in pages of three lines, each page shown for its cue of the voice (the
// section's cues fitted to the pages); without a voice the pages share the vision's length equally.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/game_session.h"
#include "shell/session_interfaces.h"

namespace vuldo {

class Vision {
 public:
  static constexpr double EmptySequenceSeconds = 133.2746124267578;
  static constexpr double FadeSeconds = 1.0;
  // The status line while the vision shows and while it fades; the fade's line goes when the fade ends.
  static constexpr std::string_view ShowingStatus = "ILVRA VELLAMOR'S VISION";
  static constexpr std::string_view FadingStatus = "ILVRA FADE TO BLACK";

  Vision(GameSession& session, IShellAudio& audio) : session_(session), audio_(audio) {}

  // `text` is the vision's text with the player's name in it; empty for no subtitles.
  void Begin(double now, std::string_view text = {});
  // The voice's first clip was scheduled: enters 33 while the vision waits for it.
  void OnFirstVoiceScheduled(double now);
  // One frame at real time `now`, with Escape or a page turn pressed in it; true in the frame the fade
  // ended.
  bool Frame(double now, bool skip_pressed, bool page_pressed = false);
  // Seconds of the vision presented, for its subtitles.
  double ElapsedSeconds(double now) const;
  // The subtitle page shown at `now`, empty for none.
  std::string Subtitle(double now) const;
  // How far the picture has faded to black at `now`: 0 before the fade, rising to 1 over its second.
  float FadeAmount(double now) const;
  bool Active() const { return phase_ != Phase::Idle; }
  void ResetForSession();

 private:
  enum class Phase { Idle, WaitingForVoice, Showing, Fading };

  bool VoiceCarriesTime() const { return voice_scheduled_ && !audio_.VoiceFailed(); }
  void Show(double now);
  void Fade(double now);
  void TurnPage(double now);

  GameSession& session_;
  IShellAudio& audio_;
  Phase phase_ = Phase::Idle;
  std::vector<std::string> pages_;
  // Seconds of each page.
  std::vector<double> cues_;
  bool voice_scheduled_ = false;
  // The voice's length, once a page turned by hand stopped it.
  std::optional<double> silent_length_;
  // The elapsed value and the real time at which the voice last gave it; real time runs on from there.
  double last_elapsed_ = 0.0;
  double last_reading_ = 0.0;
  double fade_started_ = 0.0;
};

}  // namespace vuldo

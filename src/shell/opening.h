// The two told cinematics: the opening at start-up (screen states 2 to 10) and the new-game story (13 to
// 15), each timed by its own pausable clock and followed by the screen after it.
//
// The opening ends in the main menu (11), at once when the settings skip the intro or when Escape skips it.
// The story ends in the choice of how to find a class (16), and Escape skips it too. In both a confirm or a
// click turns one page: the opening goes on to its title, its quote, the scroll and each of the scroll's
// pages; the story from the scroll's opening to each slide in turn, and from the last slide to the scroll's
// closing and the end. Every screen state entered is reported to the audio for its cue.
#pragma once

#include "classic_ui/cinematics/timeline.h"
#include "shell/game_session.h"
#include "shell/session_interfaces.h"

namespace vuldo {

// What the player did this frame, for a cinematic.
struct VuldoCinematicInputV01 {
  // Escape.
  bool Skip = false;
  // A confirm or a click: the next page.
  bool Advance = false;
};

class Opening {
 public:
  Opening(GameSession& session, IShellAudio& audio) : session_(session), audio_(audio) {}

  void BeginStartup(double now, bool skip_intro);
  void BeginNewGameStory(double now);
  // Moves the screen state on with the clock; true in the frame the cinematic ended.
  bool Frame(double now, const VuldoCinematicInputV01& input);
  VuldoDirectCinematicSequenceOwnerV07 Owner() const { return owner_; }
  double Elapsed(double now) const { return clock_.Elapsed(now); }
  // The application's pause stops the clock.
  void SetPaused(bool paused, double now) { clock_.SetPaused(paused, now); }
  void ResetForSession();

  // The elapsed time at which the page after the one shown at `elapsed` begins: of the opening, and of the
  // story.
  static double NextStartupPage(double elapsed);
  static double NextStoryPage(double elapsed);
  // The screen state of each segment.
  static VuldoGameStartScreenV01 StateOf(VuldoDirectCinematicStartupSegmentV07 segment);
  static VuldoGameStartScreenV01 StateOf(VuldoDirectCinematicNewGameSegmentV07 segment);

 private:
  void Enter(VuldoGameStartScreenV01 state);
  void Finish(VuldoGameStartScreenV01 next);

  GameSession& session_;
  IShellAudio& audio_;
  VuldoDirectCinematicSequenceClockV07 clock_;
  VuldoDirectCinematicSequenceOwnerV07 owner_ = VuldoDirectCinematicSequenceOwnerV07::None;
};

}  // namespace vuldo

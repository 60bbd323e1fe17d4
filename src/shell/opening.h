// The two told cinematics: the opening at start-up (screen states 2 to 10) and the new-game story (13 to
// 15), each timed by its own pausable clock and followed by the screen after it.
//
// Their films come from the shell's cinematic runtime. The opening asks for "INTRO" and starts its clock
// once the intro's first frame is resident; at the quote it pauses the clock and asks for "SCROLL", and
// resumes once the scroll is the ready family. The story asks for "SCROLL" and starts once it is ready.
// A film that fails is reported once, and the sequence goes on without its frames. Ending or skipping a
// sequence cancels its film.
//
// The opening ends in the main menu (11), at once when the settings skip the intro or when Escape skips it.
// The story ends in the choice of how to find a class (16), and Escape skips it too. In both a confirm or a
// click turns one page: the opening goes on to its title, its quote, the scroll and each of the scroll's
// pages; the story from the scroll's opening to each slide in turn, and from the last slide to the scroll's
// closing and the end. Every screen state entered is reported to the audio for its cue.
#pragma once

#include "classic_ui/cinematics/family_runtime.h"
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
  Opening(GameSession& session, IShellAudio& audio, VuldoDirectCinematicFamilyRuntimeV07& films)
      : session_(session), audio_(audio), films_(films) {}

  void BeginStartup(double now, bool skip_intro);
  void BeginNewGameStory(double now);
  // Moves the screen state on with the clock and puts the timeline's frame in the film's texture; true in
  // the frame the cinematic ended.
  bool Frame(double now, const VuldoCinematicInputV01& input);
  VuldoDirectCinematicSequenceOwnerV07 Owner() const { return owner_; }
  double Elapsed(double now) const { return clock_.Elapsed(now); }
  // The application's pause stops the clock.
  void SetPaused(bool paused, double now);
  // The film's texture, holding the frame last put in it, when `family` is the ready film; else null.
  VuldoClassicPicture Film(std::string_view family) const;
  void ResetForSession();

  // The elapsed time at which the page after the one shown at `elapsed` begins: of the opening, and of the
  // story.
  static double NextStartupPage(double elapsed);
  static double NextStoryPage(double elapsed);
  // Tells a cinematic's film failure in the status line and the log.
  static void ReportFilmFailure(GameSession& session, std::string_view message);
  // The screen state of each segment.
  static VuldoGameStartScreenV01 StateOf(VuldoDirectCinematicStartupSegmentV07 segment);
  static VuldoGameStartScreenV01 StateOf(VuldoDirectCinematicNewGameSegmentV07 segment);

 private:
  void Enter(VuldoGameStartScreenV01 state);
  void Finish(VuldoGameStartScreenV01 next);
  void Begin(VuldoDirectCinematicSequenceOwnerV07 owner, std::string_view family);
  // True once `family` is the ready film, or once the film failed (after reporting it).
  bool FilmArrived(std::string_view family);
  // The clock is held while the application pauses and while the opening waits for its scroll.
  void ApplyPause(double now);
  // Starts the clock once `family` arrived; false while it is still awaited.
  bool StartWith(std::string_view family, double now);

  GameSession& session_;
  IShellAudio& audio_;
  VuldoDirectCinematicFamilyRuntimeV07& films_;
  VuldoDirectCinematicSequenceClockV07 clock_;
  VuldoDirectCinematicSequenceOwnerV07 owner_ = VuldoDirectCinematicSequenceOwnerV07::None;
  bool application_paused_ = false;
  // The opening asked for its scroll at the quote and has not seen it yet.
  bool awaiting_scroll_ = false;
  bool scroll_requested_ = false;
  bool failure_reported_ = false;
};

}  // namespace vuldo

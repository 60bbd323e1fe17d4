/*
 * Chooses the picture for a moment of a cinematic and puts it on the screen by one of two routes.
 * The Present functions compose on the logical canvas, fade it, then upload it into the 16:10
 * letterbox and hide the cursor. The Draw functions send the picture straight to the classic
 * viewport, with neither fade nor subtitle. Pictures are chosen either from elapsed seconds alone
 * or from a timeline snapshot, where the caller supplies the current film frame. A null picture
 * stands for black on both routes.
 */
#include "classic_ui/cinematics/cinematic_presentation.h"

#include <algorithm>
#include <cmath>

#include <fmt/core.h>

#include "classic_ui/cinematics/cinematic_screens.h"
#include "classic_ui/viewport.h"

namespace vuldo::VuldoClassicCinematicPresentationV01 {
namespace {

engine::ScreenRect WholeScreen(const VuldoClassicPassV01& pass) {
  return {0, 0, static_cast<float>(pass.ScreenWidth), static_cast<float>(pass.ScreenHeight)};
}

// Frame `elapsed / seconds`, truncated and limited to the family; null for a family without frames.
VuldoClassicPicture FrameAt(VuldoClassicUiResourcesV01& resources, std::string_view family,
                            std::int32_t count, float elapsed, float seconds) {
  // An empty family must leave here, since the clamp below would get an upper bound of -1 under
  // its lower bound of 0.
  if (count < 1) return nullptr;
  // Clamping comes before the cast because converting a float outside the integer range is
  // undefined. With 10 frames of 0.142 s, 0.5 s gives 3.52 and so frame 3; 5 s gives 35.2, which
  // is held at frame 9.
  const auto index =
      static_cast<std::int32_t>(std::clamp(elapsed / seconds, 0.0f, static_cast<float>(count - 1)));
  return resources.Frame(family, index);
}

// The logical screen darkened toward black by `fade` (0 none, 1 black).
void Fade(VuldoClassicScreenContextV01& screens, float fade) {
  if (fade > 0.0f) screens.Canvas().FadeToBlack(std::clamp(fade, 0.0f, 1.0f));
}

}  // namespace

void PresentCinematic(VuldoClassicPresenterV01& presenter, const VuldoClassicLogicalCanvasV01& canvas,
                      const VuldoClassicPassV01& pass, engine::Painter& painter, engine::InputState& system) {
  const std::shared_ptr<engine::Texture>& texture = presenter.Upload(canvas);
  const VuldoCinematicPresentationGeometryV01 geometry(pass.ScreenWidth, pass.ScreenHeight);
  // Black goes down first so that the margins beside or above and below the letterbox hold nothing
  // from earlier drawing; the frame is then painted over it.
  painter.FillRect(WholeScreen(pass), engine::Color{0, 0, 0, 1});
  painter.DrawTexture(VuldoClassicPresenterV01::ToRect(geometry.ClientRect()), texture, {}, engine::kWhite,
                      false);
  system.SetCursorVisible(false);
}

void PresentCinematicPicture(VuldoClassicPresenterV01& presenter, VuldoClassicScreenContextV01& screens,
                             const VuldoClassicPicture& picture, float fade, const VuldoClassicPassV01& pass,
                             engine::Painter& painter, engine::InputState& system) {
  // The null case is split off because `ComposeDirectCinematicTextureV07` raises an argument error
  // without a picture.
  if (picture)
    VuldoClassicCinematicScreensV01(screens).ComposeDirectCinematicTextureV07(picture);
  else
    screens.ComposeBlack();
  // The fade darkens the canvas itself, so it belongs after composing and before the upload in
  // `PresentCinematic`.
  Fade(screens, fade);
  PresentCinematic(presenter, screens.Canvas(), pass, painter, system);
}

void DrawCinematicTexture(VuldoClassicPresenterV01& presenter, const VuldoClassicPicture& texture,
                          const VuldoClassicPassV01& pass, engine::Painter& painter) {
  painter.FillRect(WholeScreen(pass), engine::Color{0, 0, 0, 1});
  // Returning after the fill leaves a black screen, which is how a missing picture appears.
  if (!texture) return;
  const VuldoClassicViewportGeometryV01 viewport(pass.ScreenWidth, pass.ScreenHeight);
  painter.DrawTexture(VuldoClassicPresenterV01::ToRect(viewport.ClientRect()), presenter.Upload(texture), {},
                      engine::kWhite, true);
}

// The film's length follows from the number of frames: 100 frames last 14.2 s, TITLE then stays
// until 20.2 s and QUOTE from there on without an end. With no frames the film lasts 0 s and the
// opening starts at TITLE.
VuldoClassicPicture ApplicationIntroPictureAt(VuldoClassicUiResourcesV01& resources, float elapsed) {
  const std::int32_t count = resources.FrameCount("INTRO");
  const float film = static_cast<float>(count) * IntroFrameSeconds;
  if (elapsed < film) return FrameAt(resources, "INTRO", count, elapsed, IntroFrameSeconds);
  return resources.First(elapsed < film + 6.0f ? "TITLE" : "QUOTE");
}

// The bounds 20, 40 and 52 are running totals after the film, not durations. With 50 frames the
// film ends at 2.1 s and the pages at 22.1, 42.1 and 54.1 s.
VuldoClassicPicture NewGameStoryPictureAt(VuldoClassicUiResourcesV01& resources, float elapsed) {
  const std::int32_t count = resources.FrameCount("SCROLL");
  const float film = static_cast<float>(count) * ScrollFrameSeconds;
  if (elapsed < film) return FrameAt(resources, "SCROLL", count, elapsed, ScrollFrameSeconds);
  if (elapsed < film + 20.0f) return resources.First("SCROLL01");
  if (elapsed < film + 40.0f) return resources.First("SCROLL02");
  if (elapsed < film + 52.0f) return resources.First("SCROLL03");
  // Slides count from 1, and the last one is held. If the pages end at 54.1 s, 70 s is 15.9 s into
  // the slides, 2 whole steps of seven, so INTRO03 shows.
  const auto slide = std::min(9, 1 + static_cast<std::int32_t>((elapsed - film - 52.0f) / 7.0f));
  return resources.First(fmt::format("INTRO{:02}", slide));
}

VuldoClassicPicture ApplicationStartupPictureAt(VuldoClassicUiResourcesV01& resources,
                                                const VuldoDirectCinematicStartupSnapshotV07& at,
                                                const VuldoClassicPicture& film) {
  using Segment = VuldoDirectCinematicStartupSegmentV07;
  // There is no default case, so a compiler that checks switches can point out a segment added to
  // the enumeration but not handled here.
  switch (at.Segment) {
    case Segment::Intro:
    case Segment::IntroFadeToBlack:
      return film;
    case Segment::TitleFadeIn:
    case Segment::TitleHold:
    case Segment::TitleFadeToBlack:
      return resources.First("TITLE");
    case Segment::Quote:
      return resources.First("QUOTE");
    case Segment::HistoricalScrollOpen:
    case Segment::HistoricalScrollClose:
      return film;
    case Segment::HistoricalScroll01:
      return resources.First("SCROLL01");
    case Segment::HistoricalScroll02:
      return resources.First("SCROLL02");
    case Segment::HistoricalScroll03:
      return resources.First("SCROLL03");
    case Segment::Complete:
      break;
  }
  return nullptr;
}

float ApplicationStartupFadeAt(double elapsed) {
  namespace timeline = VuldoDirectCinematicTimelineV07;
  using Segment = VuldoDirectCinematicStartupSegmentV07;
  // These starting points are sums of the segment lengths and must agree with the bounds
  // `ApplicationStartupAt` uses; otherwise the fade would jump where a segment begins.
  constexpr double intro_fade = timeline::StartupIntroSeconds;
  constexpr double title = intro_fade + timeline::StartupFadeSeconds;
  constexpr double title_fade =
      title + timeline::StartupTitleFadeInSeconds + timeline::StartupTitleHoldSeconds;
  // The share of a fade that has passed, from 0 to 1. The subtraction is done in double and
  // narrowed only afterwards, which keeps precision late in the timeline.
  const auto into = [elapsed](double start, double seconds) {
    return static_cast<float>(std::clamp((elapsed - start) / seconds, 0.0, 1.0));
  };
  switch (timeline::ApplicationStartupAt(elapsed).Segment) {
    case Segment::IntroFadeToBlack:
      return into(intro_fade, timeline::StartupFadeSeconds);
    case Segment::TitleFadeIn:
      // Starts at 1, where the intro's fade ended, so the change of picture happens under black; a
      // quarter of the way in, the fade is 0.75.
      return 1.0f - into(title, timeline::StartupTitleFadeInSeconds);
    case Segment::TitleFadeToBlack:
      return into(title_fade, timeline::StartupTitleFadeToBlackSeconds);
    case Segment::Intro:
    case Segment::TitleHold:
    case Segment::Quote:
    case Segment::HistoricalScrollOpen:
    case Segment::HistoricalScroll01:
    case Segment::HistoricalScroll02:
    case Segment::HistoricalScroll03:
    case Segment::HistoricalScrollClose:
    case Segment::Complete:
      break;
  }
  return 0.0f;
}

VuldoClassicPicture NewGameStoryPictureAt(VuldoClassicUiResourcesV01& resources,
                                          const VuldoDirectCinematicNewGameSnapshotV07& at,
                                          const VuldoClassicPicture& film) {
  using Segment = VuldoDirectCinematicNewGameSegmentV07;
  switch (at.Segment) {
    case Segment::ScrollOpen:
    case Segment::ScrollClose:
      return film;
    case Segment::IntroSlide:
      // Frame indices count from 0 and picture names from 1: index 0 gives INTRO01 and 8 gives
      // INTRO09. Anything outside that range shows the nearest end.
      return resources.First(fmt::format("INTRO{:02}", std::clamp(at.FrameIndex, 0, 8) + 1));
    case Segment::Scroll01:
      return resources.First("SCROLL01");
    case Segment::Scroll02:
      return resources.First("SCROLL02");
    case Segment::Scroll03:
      return resources.First("SCROLL03");
    case Segment::Complete:
      break;
  }
  return nullptr;
}

VuldoClassicPicture PrisonVisionPictureAt(VuldoClassicUiResourcesV01& resources, float elapsed) {
  const std::int32_t count = resources.FrameCount("VISION");
  // Without frames the loop would last 0 s, and `fmod` by zero gives no number.
  if (count < 1) return nullptr;
  const float loop = static_cast<float>(count) * VisionFrameSeconds;
  // Negative time counts as 0. With 20 frames the loop lasts 3.42 s, so 4 s falls 0.58 s into the
  // second round and shows frame 3.
  return FrameAt(resources, "VISION", count, std::fmod(std::max(0.0f, elapsed), loop), VisionFrameSeconds);
}

void DrawApplicationIntro(VuldoClassicPresenterV01& presenter, VuldoClassicUiResourcesV01& resources,
                          float elapsed, const VuldoClassicPassV01& pass, engine::Painter& painter) {
  DrawCinematicTexture(presenter, ApplicationIntroPictureAt(resources, elapsed), pass, painter);
}

void DrawNewGameStory(VuldoClassicPresenterV01& presenter, VuldoClassicUiResourcesV01& resources,
                      float elapsed, const VuldoClassicPassV01& pass, engine::Painter& painter) {
  DrawCinematicTexture(presenter, NewGameStoryPictureAt(resources, elapsed), pass, painter);
}

void DrawPrisonVision(VuldoClassicPresenterV01& presenter, VuldoClassicUiResourcesV01& resources,
                      float elapsed, const VuldoClassicPassV01& pass, engine::Painter& painter) {
  DrawCinematicTexture(presenter, PrisonVisionPictureAt(resources, elapsed), pass, painter);
}

void PresentPrisonVision(VuldoClassicPresenterV01& presenter, VuldoClassicScreenContextV01& screens,
                         const VuldoClassicPicture& frame, std::string_view subtitle, float fade,
                         const VuldoClassicPassV01& pass, engine::Painter& painter,
                         engine::InputState& system) {
  // Without a frame the whole screen is black and the subtitle is not drawn.
  if (!frame) {
    screens.ComposeBlack();
  } else {
    VuldoClassicCinematicScreensV01(screens).ComposeGameStartPrisonVisionV07(frame, subtitle);
  }
  // Coming after the subtitle, the fade darkens text and picture together.
  Fade(screens, fade);
  PresentCinematic(presenter, screens.Canvas(), pass, painter, system);
}

}  // namespace vuldo::VuldoClassicCinematicPresentationV01

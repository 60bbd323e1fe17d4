// Cinematics on the screen: the composed 320×200 frame letterboxed at 16:10 over black, and the direct
// drawing of the opening, the new-game story and the prison vision from their frame lists, which draws a
// picture into the classic viewport without passing through the canvas.
//
// The frame lists are read one frame at a time, counted from the family's group; the choice of picture is
// pure and kept apart from the drawing so that it can be checked without a screen. Main thread only.
#pragma once

#include <string_view>

#include "classic_ui/cinematics/timeline.h"
#include "classic_ui/interface_resources.h"
#include "classic_ui/logical_canvas.h"
#include "classic_ui/presenter.h"
#include "classic_ui/screen_context.h"

namespace vuldo::VuldoClassicCinematicPresentationV01 {

inline constexpr float IntroFrameSeconds = 0.142f;
inline constexpr float ScrollFrameSeconds = 0.042f;
inline constexpr float VisionFrameSeconds = 0.171f;

// The canvas, uploaded when it changed, stretched into the letterbox over black, both without blending;
// the system cursor is hidden.
void PresentCinematic(VuldoClassicPresenterV01& presenter, const VuldoClassicLogicalCanvasV01& canvas,
                      const VuldoClassicPassV01& pass, engine::Painter& painter, engine::InputState& system);
// A film's frame or still composed alone on the logical screen of `screens` (black when there is none), faded
// toward black by `fade` (0 none, 1 black) and presented as `PresentCinematic` does: the shell's opening and
// story screens.
void PresentCinematicPicture(VuldoClassicPresenterV01& presenter, VuldoClassicScreenContextV01& screens,
                             const VuldoClassicPicture& picture, float fade, const VuldoClassicPassV01& pass,
                             engine::Painter& painter, engine::InputState& system);
// Black over the screen and, when there is one, the picture blended into the classic viewport.
void DrawCinematicTexture(VuldoClassicPresenterV01& presenter, const VuldoClassicPicture& texture,
                          const VuldoClassicPassV01& pass, engine::Painter& painter);

// The opening: the intro's frames, then TITLE for six seconds, then QUOTE.
VuldoClassicPicture ApplicationIntroPictureAt(VuldoClassicUiResourcesV01& resources, float elapsed);
// The story: the scroll's frames, the three history pages (20, 20 and 12 seconds), then the story slides
// INTRO01 to INTRO09, seven seconds each.
VuldoClassicPicture NewGameStoryPictureAt(VuldoClassicUiResourcesV01& resources, float elapsed);
// The picture of a point of the sequences' timeline, as the shell's screens show it: `film`, the cinematic
// runtime's texture holding the timeline's frame, in the film segments, and the stills between. The opening:
// the intro, held on its last frame under its fade, the title, the quotation, the scroll opening, the three
// pages and the scroll closing. The story: the scroll opening, the slide of the timeline's frame (INTRO01 to
// INTRO09), the scroll closing. Null once complete.
VuldoClassicPicture ApplicationStartupPictureAt(VuldoClassicUiResourcesV01& resources,
                                                const VuldoDirectCinematicStartupSnapshotV07& at,
                                                const VuldoClassicPicture& film);
// How far the opening's picture has faded to black at `elapsed` seconds of its timeline: rising to 1 over the
// intro's fade, falling back to 0 as the title fades in, rising to 1 again as it fades out; 0 elsewhere.
float ApplicationStartupFadeAt(double elapsed);
VuldoClassicPicture NewGameStoryPictureAt(VuldoClassicUiResourcesV01& resources,
                                          const VuldoDirectCinematicNewGameSnapshotV07& at,
                                          const VuldoClassicPicture& film);
// The vision's frames, looping.
VuldoClassicPicture PrisonVisionPictureAt(VuldoClassicUiResourcesV01& resources, float elapsed);

void DrawApplicationIntro(VuldoClassicPresenterV01& presenter, VuldoClassicUiResourcesV01& resources,
                          float elapsed, const VuldoClassicPassV01& pass, engine::Painter& painter);
inline void DrawIntro(VuldoClassicPresenterV01& presenter, VuldoClassicUiResourcesV01& resources,
                      float elapsed, const VuldoClassicPassV01& pass, engine::Painter& painter) {
  DrawApplicationIntro(presenter, resources, elapsed, pass, painter);
}
void DrawNewGameStory(VuldoClassicPresenterV01& presenter, VuldoClassicUiResourcesV01& resources,
                      float elapsed, const VuldoClassicPassV01& pass, engine::Painter& painter);
void DrawPrisonVision(VuldoClassicPresenterV01& presenter, VuldoClassicUiResourcesV01& resources,
                      float elapsed, const VuldoClassicPassV01& pass, engine::Painter& painter);
// The vision's frame (black when there is none) with a subtitle page under it, composed on the logical
// screen of `screens`, faded toward black by `fade` (0 none, 1 black) and presented as `PresentCinematic`
// does; an empty page leaves the band black.
void PresentPrisonVision(VuldoClassicPresenterV01& presenter, VuldoClassicScreenContextV01& screens,
                         const VuldoClassicPicture& frame, std::string_view subtitle, float fade,
                         const VuldoClassicPassV01& pass, engine::Painter& painter,
                         engine::InputState& system);

}  // namespace vuldo::VuldoClassicCinematicPresentationV01

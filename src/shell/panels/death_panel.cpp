/*
 * Runs the character's death from the request to the main menu. BeginEarlyDungeonDeath chooses the
 * speech, prepares its subtitle pages and cues, and starts the voice; from then on Draw calls
 * Advance, which derives the film frame, subtitle page and fade from one elapsed time, so the
 * three stay in step. A missing speech section or film switches plain_ on, and DrawDeath then
 * shows two buttons in place of the film. plain_ is cleared only when another death begins.
 */
#include "shell/panels/death_panel.h"

#include <algorithm>
#include <cmath>

#include "audio/speech/speech_registry.h"
#include "base/text/strings.h"
#include "classic_ui/cinematics/cinematic_screens.h"
#include "classic_ui/renderer.h"
#include "classic_ui/screens/panel_screens.h"
#include "shell/panels/panel_host.h"

namespace vuldo {

// The name is put in after the pages are joined, so one replacement serves both texts.
std::string DeathText(bool early, std::string_view name) {
  std::string text;
  if (early) {
    for (const std::string_view page : EarlyDungeonDeathTextPages) {
      if (!text.empty()) text += ' ';
      text += page;
    }
  } else {
    text = LaterDungeonDeathText;
  }
  return ReplaceAll(text, "{NAME}", name.empty() ? DeathFallbackName : name);
}

// With a delay of 100 ms and 5 frames, 1.25 s is 12 whole steps, and 12 modulo 5 shows frame 2.
// The remainder is taken in floating point before the conversion, so a long wait cannot overflow
// the integer.
std::int32_t DeathFilmFrame(double elapsed, std::int32_t frame_delay_milliseconds, std::int32_t frame_count) {
  if (frame_count <= 0 || frame_delay_milliseconds <= 0) return 0;
  const double steps = std::floor(std::max(0.0, elapsed) / (frame_delay_milliseconds / 1000.0));
  return static_cast<std::int32_t>(std::fmod(steps, static_cast<double>(frame_count)));
}

// Without cues, 9 s over 2 pages gives 4.5 s each: 5 s shows page 1, and 9 s would be index 2 but
// is held at page 1. Cue durations, when present, take precedence over this equal division.
std::size_t DeathSubtitlePage(double elapsed, const std::vector<double>& cue_durations, double media_duration,
                              std::size_t page_count) {
  if (page_count == 0) return 0;
  std::size_t page = 0;
  if (!cue_durations.empty()) {
    page = VuldoOriginalSpeechSectionDefinitionV01::CueIndexAt(cue_durations, elapsed);
  } else {
    // The lower limit of 0.001 keeps a speech of zero length from causing a division by zero.
    const double per_page = std::max(media_duration / static_cast<double>(page_count), 0.001);
    const double index = std::floor(std::max(0.0, elapsed) / per_page);
    page = index >= static_cast<double>(page_count) ? page_count - 1 : static_cast<std::size_t>(index);
  }
  // The cues may yield an index beyond the pages, and the caller uses the result to index them.
  return std::min(page, page_count - 1);
}

// For a speech of 10 s the fade starts at 9.25 s, and 9.625 s gives 0.5.
float DeathFadeToBlack(double elapsed, double media_duration) {
  const double start = media_duration - DeathFadeSeconds;
  if (elapsed <= start) return 0.0f;
  return static_cast<float>(std::clamp((elapsed - start) / DeathFadeSeconds, 0.0, 1.0));
}

void DeathPanel::BeginEarlyDungeonDeath(PanelHost& host, double now) {
  // The open panel is tested first, so calls repeated while the death is shown do not request it
  // again. A refused request leaves the panel and its state untouched.
  if (host.IsOpen(PanelId::Death) || !world_.RequestDeath()) return;
  world_.PutControlsAtRest();
  host.SetPanelDirect(PanelId::Death);
  // The panel object serves more than one death, so the timing and end state of the last one is
  // reset before anything can draw with it.
  started_ = now;
  returning_ = false;
  end_shown_frame_.reset();
  plain_ = false;
  film_frame_ = 0;
  subtitle_page_ = 0;
  fade_ = 0.0f;
  early_ = world_.OnBootstrapMap();
  section_id_ = std::string(early_ ? EarlyDeathSpeechSectionId : LaterDeathSpeechSectionId);
  world_.ReleaseCursor();
  const VuldoOriginalSpeechSectionDefinitionV01* section = world_.DeathSpeechSection(section_id_);
  // Leaves before any voice is started, so the plain screen has nothing to stop here.
  if (section == nullptr) {
    ShowPlainScreen(host);
    return;
  }
  source_name_ = section->FilmSourceName;
  media_duration_ = section->DecodedDurationSeconds();
  pages_ = VuldoClassicCinematicScreensV01::SourceCinematicSubtitlePages(
      DeathText(early_, world_.CharacterName()));
  // Needs the finished pages, because the cues are resolved for their number.
  cue_durations_ = section->ResolveSubtitleCueDurations(static_cast<std::int32_t>(pages_.size()));
  world_.SetStatus(early_ ? EarlyDeathStatus : LaterDeathStatus);
  // The music event is named after the section, for example VULDO-DEATH-SPEECH-1402 for the early
  // death.
  world_.StartDeathSpeech(*section, "VULDO-DEATH-SPEECH-" + section_id_);
}

void DeathPanel::ShowPlainScreen(PanelHost& host) {
  (void)host;
  plain_ = true;
  world_.SetStatus(FallbackTitle);
}

// Following the voice keeps subtitles and fade with what is heard. When the voice does not carry
// the time, the real clock still brings the death to its end.
double DeathPanel::DeathPresentationElapsedSeconds(double now) const {
  if (world_.VoiceCarriesTime()) return world_.VoiceElapsedSeconds();
  return std::max(0.0, now - started_);
}

bool DeathPanel::Advance(PanelHost& host, double now, std::int64_t frame) {
  if (plain_) return false;
  // The film is looked up in each call, so one that stops being available midway also leads to the
  // plain screen. The voice is stopped then, as its picture is gone.
  const std::optional<DeathFilm> film = world_.FindDeathFilm(source_name_);
  if (!film) {
    world_.StopVoice();
    ShowPlainScreen(host);
    return false;
  }
  const double t = DeathPresentationElapsedSeconds(now);
  film_frame_ = DeathFilmFrame(t, film->FrameDelayMilliseconds, film->FrameCount);
  subtitle_page_ = DeathSubtitlePage(t, cue_durations_, media_duration_, pages_.size());
  fade_ = DeathFadeToBlack(t, media_duration_);
  // The last picture, black, stays for the whole of one frame before the game ends: a load asked for
  // until the main menu shows, also during the frame in which the speech ended, goes back to the save.
  if (t >= media_duration_ && !end_shown_frame_) end_shown_frame_ = frame;
  // If the end is reached in frame 500, further calls in frame 500 do nothing and the first call
  // in frame 501 ends the game. returning_ is set before the attempt, so a refused return is not
  // tried again.
  if (end_shown_frame_ && frame > *end_shown_frame_ && !returning_) {
    returning_ = true;
    world_.StopVoice();
    if (world_.ConsumeReturnToMainMenu()) {
      host.SetPanelDirect("");
      world_.EndGameToMainMenu();
    } else {
      world_.SetStatus("STALE DEATH COMPLETION REJECTED");
    }
  }
  return true;
}

void DeathPanel::Draw(PanelDrawContext& context) {
  if (context.Renderer == nullptr) return;
  if (plain_) {
    DrawDeath(context);
    return;
  }
  // The frame is composed before the end is handled, so the last picture stays when the end is refused.
  const std::string source = source_name_;
  // Advances on every kind of event, while only render events compose. A false result means the
  // plain screen took over during this very call, so it is handled at once.
  if (!Advance(context.Host, context.Pass.RealTime, context.Pass.Frame)) {
    DrawDeath(context);
    return;
  }
  if (!context.Pass.IsRenderEvent()) return;
  // With no pages the subtitle index is 0, which must not be used on the empty list.
  const std::string_view subtitle =
      pages_.empty() ? std::string_view() : std::string_view(pages_[subtitle_page_]);
  VuldoClassicPanelScreensV01(context.Renderer->Screens())
      .ComposeSourceDeath(source, film_frame_, subtitle, SubtitleColor(), fade_);
}

void DeathPanel::PressLoadLastSave() {
  // Checked here as well as in DrawDeath, so a direct call without a save does nothing.
  if (world_.HasCompatibleSave()) world_.LoadLatestSave();
}

void DeathPanel::PressReturnToMenu(PanelHost& host) {
  host.SetPanelDirect("");
  world_.ReturnToMainMenu();
}

// Needs a renderer, which Draw has checked. Clicks are handled before drawing, and a button that
// acts returns at once, since its action may have left this screen.
void DeathPanel::DrawDeath(PanelDrawContext& context) {
  VuldoClassicGameStartRendererV01& renderer = *context.Renderer;
  // Read once, so the button's colour and its response to a click agree within the call.
  const bool can_load = world_.HasCompatibleSave();
  if (context.Pass.Event != nullptr && context.Pass.Event->IsMouseDown(0)) {
    if (can_load && renderer.Click(LoadLastSaveRectangle)) {
      context.Pass.MarkUsed();
      PressLoadLastSave();
      return;
    }
    if (renderer.Click(ReturnToMenuRectangle)) {
      context.Pass.MarkUsed();
      PressReturnToMenu(context.Host);
      return;
    }
  }
  if (!context.Pass.IsRenderEvent()) return;
  VuldoClassicScreenContextV01& screens = renderer.Screens();
  VuldoClassicLogicalCanvasV01& canvas = screens.Canvas();
  canvas.Clear(VuldoClassicScreenContextV01::Black);
  const VuldoClassicBitmapFontV01& font = screens.Font("VULDOFNT");
  canvas.DrawCenteredText(font, FallbackTitle, 160, 40, LaterDeathSubtitleColor, true);
  const auto button = [&](const VuldoNativeRectV01& rect, std::string_view text, bool enabled) {
    screens.Boxes().DrawSourceDarkPattern(rect);
    const VuldoColor32 color =
        enabled ? VuldoClassicPanelScreensV01::SheetChoice : VuldoClassicPanelScreensV01::SheetText;
    // Centres the text in both directions: for the load button x is 60 + 200 / 2 = 160, the same
    // axis as the title.
    canvas.DrawCenteredText(font, text, rect.X + rect.Width / 2, rect.Y + (rect.Height - font.Height()) / 2,
                            color, true);
  };
  button(LoadLastSaveRectangle, LoadLastSaveText, can_load);
  button(ReturnToMenuRectangle, ReturnToMenuText, true);
}

}  // namespace vuldo

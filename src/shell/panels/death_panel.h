// The death of the character: the DEATH panel, the texts spoken over the death film, and the timing of its
// picture, its subtitles and its fade to black.
//
// There are two deaths: one on the bootstrap map (the starting dungeon), spoken by the guide of the visions,
// and one everywhere else, spoken by the villain. Both texts carry "{NAME}" for the character's name. The
// film loops for as long as the speech lasts, the subtitles follow the speech's cues, and the picture fades
// to black over the speech's last 0.75 seconds. The black picture stays for one whole frame; then the game
// ends and the main menu opens. A load or a quick load goes back to the save at any moment until then,
// also one pressed while the frame that reached the end was being made. When the quest narrative, the
// speech or the film is missing, the panel shows a plain death screen instead, from which the last save
// can be loaded or the main menu reached, so that a death never leaves the player stuck.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry/native_rect.h"
#include "classic_ui/color.h"
#include "shell/panels/panel.h"
#include "shell/session_interfaces.h"

namespace vuldo {

// The early death's text as it is spoken, clip group by clip group; shown joined with single spaces. Each
// group fills one subtitle page of its own, ending a sentence, whatever the length of the name: the name
// stands only in the last group, where it moves no page's end.
inline constexpr std::array<std::string_view, 2> EarlyDungeonDeathTextPages{
    "Your strength has failed you in the dark below Castrel. The cell that they built to hold you has now "
    "become your tomb, and I can no longer reach you through all that stone.",
    "Forgive me, {NAME}. Rest now; the land must wait for another."};
// Its first page ends a sentence and the name stands on the last, as with the early death's.
inline constexpr std::string_view LaterDungeonDeathText =
    "You came so far, and all for nothing. Your bones will lie where you fell, and no song will ever carry "
    "your name. What you sought is mine, as it always was, and always will be. Thus ends the one they "
    "called {NAME}.";

// The name that stands for "{NAME}" when the character has none.
inline constexpr std::string_view DeathFallbackName = "Champion";
inline constexpr std::string_view EarlyDeathSpeechSectionId = "1402";
inline constexpr std::string_view LaterDeathSpeechSectionId = "1403";
inline constexpr std::string_view EarlyDeathStatus = "EARLY CASTREL DUNGEONS DEATH — ILVRA VELLAMOR";
inline constexpr std::string_view LaterDeathStatus = "LATER DUNGEON DEATH — KESSOK MORVEK";
// The early death is a vision, subtitled as the others are.
inline constexpr VuldoColor32 EarlyDeathSubtitleColor = VuldoClassicInks::VisionSubtitle;
inline constexpr VuldoColor32 LaterDeathSubtitleColor{207, 105, 105, 255};
// The picture fades to black over the speech's last seconds.
inline constexpr double DeathFadeSeconds = 0.75;

// The death text with every "{NAME}" replaced by `name`, "Champion" when it is empty.
std::string DeathText(bool early, std::string_view name);

// The frame of the looping film at `elapsed` seconds; 0 for a film without frames or without a delay.
std::int32_t DeathFilmFrame(double elapsed, std::int32_t frame_delay_milliseconds, std::int32_t frame_count);

// The subtitle page shown at `elapsed`: the cue playing then when there are cue durations, else the
// speech's duration shared equally among the pages; always within 0..pages-1 (0 without pages).
std::size_t DeathSubtitlePage(double elapsed, const std::vector<double>& cue_durations, double media_duration,
                              std::size_t page_count);

// 0 until the last 0.75 seconds of the speech, then rising to 1 at its end and staying there.
float DeathFadeToBlack(double elapsed, double media_duration);

struct VuldoOriginalSpeechSectionDefinitionV01;

// What the death needs of the running game.
class IDeathWorld {
 public:
  virtual ~IDeathWorld() = default;
  // The session state marks this character dead; false when its death was already requested or the game
  // is stale.
  virtual bool RequestDeath() = 0;
  // Consumes the return to the main menu that the death bound, for this session and character.
  virtual bool ConsumeReturnToMainMenu() = 0;
  // Puts the controls at rest and the weapon away: the adapter's session boundary, the attack selection,
  // the gesture, the attack edge, the attack family and the hidden first-person weapon.
  virtual void PutControlsAtRest() = 0;
  virtual bool OnBootstrapMap() const = 0;
  // The quest narrative's speech section; null when the narrative cannot be made ready or lacks it.
  virtual const VuldoOriginalSpeechSectionDefinitionV01* DeathSpeechSection(std::string_view section_id) = 0;
  // The single cinematic whose source name is `source_name`; empty when there is none or more than one.
  virtual std::optional<DeathFilm> FindDeathFilm(std::string_view source_name) = 0;
  // The game's character name, else the creation draft's, else empty.
  virtual std::string CharacterName() const = 0;
  // Unlocks and hides the cursor.
  virtual void ReleaseCursor() = 0;
  virtual void SetStatus(std::string_view status) = 0;
  // Schedules the section's voice and its cinematic music under `music_event_id`.
  virtual void StartDeathSpeech(const VuldoOriginalSpeechSectionDefinitionV01& section,
                                std::string_view music_event_id) = 0;
  virtual void StopVoice() = 0;
  // Whether the voice queue holds the speech and has not failed, and how far it has played.
  virtual bool VoiceCarriesTime() const = 0;
  virtual double VoiceElapsedSeconds() const = 0;
  // The game ends: the gameplay runtime is disabled, the game and the creation draft are dropped and the
  // main menu opens.
  virtual void EndGameToMainMenu() = 0;
  // The gameplay runtime is disabled and the main menu opens.
  virtual void ReturnToMainMenu() = 0;
  virtual bool HasCompatibleSave() const = 0;
  // Selects the newest compatible slot and asks for its load.
  virtual void LoadLatestSave() = 0;
};

class DeathPanel final : public IPanel {
 public:
  static constexpr std::string_view FallbackTitle = "YOU HAVE DIED";
  static constexpr std::string_view LoadLastSaveText = "LOAD LAST SAVE";
  static constexpr std::string_view ReturnToMenuText = "RETURN TO MAIN MENU";
  static constexpr VuldoNativeRectV01 LoadLastSaveRectangle{60, 80, 200, 52};
  static constexpr VuldoNativeRectV01 ReturnToMenuRectangle{60, 140, 200, 44};

  // `world` must outlive the panel.
  explicit DeathPanel(IDeathWorld& world) : world_(world) {}

  // Every gameplay frame in which the character is dead and DEATH is not open.
  void BeginEarlyDungeonDeath(PanelHost& host, double now);
  void Draw(PanelDrawContext& context) override;
  PanelPresentation Presentation() const override { return PanelPresentation::FullScreen; }
  bool RefusesEscape() const override { return true; }
  // The film has nothing to point at; only the plain screen's buttons take the pointer.
  bool PointerShown() const override { return plain_; }

  // Seconds of the death presented: the voice's own time while it carries, else real time since it began.
  double DeathPresentationElapsedSeconds(double now) const;
  // The film's timing at `now` in `frame`, and the end of the speech handled once, in the first frame
  // after the one that reached it; false with the plain screen.
  bool Advance(PanelHost& host, double now, std::int64_t frame);
  // The plain screen's two buttons.
  void PressLoadLastSave();
  void PressReturnToMenu(PanelHost& host);

  bool ShowsPlainScreen() const { return plain_; }
  bool Early() const { return early_; }
  const std::string& SpeechSectionId() const { return section_id_; }
  const std::vector<std::string>& TextPages() const { return pages_; }
  const VuldoColor32& SubtitleColor() const {
    return early_ ? EarlyDeathSubtitleColor : LaterDeathSubtitleColor;
  }
  std::int32_t FilmFrame() const { return film_frame_; }
  std::size_t SubtitlePage() const { return subtitle_page_; }
  float Fade() const { return fade_; }

 private:
  void ShowPlainScreen(PanelHost& host);
  void DrawDeath(PanelDrawContext& context);

  IDeathWorld& world_;
  bool plain_ = false;
  bool early_ = false;
  double started_ = 0.0;
  bool returning_ = false;
  // The frame in which the speech reached its end and the last picture showed.
  std::optional<std::int64_t> end_shown_frame_;
  std::string section_id_;
  std::string source_name_;
  std::vector<std::string> pages_;
  std::vector<double> cue_durations_;
  double media_duration_ = 0.0;
  std::int32_t film_frame_ = 0;
  std::size_t subtitle_page_ = 0;
  float fade_ = 0.0f;
};

}  // namespace vuldo

// The PAUSE panel: the classic pause screen with the sound and music volume steps, the in-game settings, a
// new game, save, load, quit and resume. Quit asks first, since what was played since the last save would be
// lost: Yes quits, No (the answer first highlighted) or Back returns to the pause screen.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "base/geometry/native_rect.h"
#include "shell/panels/panel.h"
#include "shell/panels/panel_menu_input.h"

namespace vuldo {

class ISessionCommands;

// What the pause screen changes outside the panels.
class IPauseWorld {
 public:
  virtual ~IPauseWorld() = default;
  virtual float EffectsVolume() const = 0;
  virtual float MusicVolume() const = 0;
  // Keeps both volumes, applies them to the sound and writes the settings file.
  virtual void SetVolumes(float effects, float music) = 0;
  virtual void Quit() = 0;
};

class PausePanel final : public IPanel {
 public:
  enum class Target : std::int32_t {
    Resume = 0,
    Settings = 1,
    Save = 2,
    Load = 3,
    NewGame = 4,
    Quit = 5,
    SoundUp = 6,
    SoundDown = 7,
    MusicUp = 8,
    MusicDown = 9,
  };
  static constexpr float VolumeStep = 0.1f;
  static constexpr std::string_view PreparingText = "Preparing pause menu...";
  static constexpr std::string_view QuitQuestion =
      "Quit the game?\nWhat was played since\nthe last save is lost.";

  // The buttons in their focus order; the settings button is the renderer's.
  static const std::array<VuldoNativeRectV01, 10> KeyboardPauseTargets;

  // Tells the player a sentence in the message list.
  using Tell = std::function<void(std::string_view text)>;

  // All must outlive the panel. When the pause picture cannot be read, the panel closes and `tell` is told
  // "Unable to prepare menu: " with the reason.
  PausePanel(IPauseWorld& world, ISessionCommands& commands, IPanelMenuInput& menu, Tell tell = {})
      : world_(world), commands_(commands), menu_(menu), tell_(std::move(tell)) {}

  void Draw(PanelDrawContext& context) override;
  // The options band is shown over the play view and the HUD.
  PanelPresentation Presentation() const override { return PanelPresentation::GameplayOverlay; }

  void OnClosed() override { quit_question_ = false; }
  // Escape answers No to the quit question instead of leaving the pause screen.
  bool OwnsEscape() const override { return quit_question_; }

  // The press of one button.
  void Press(Target target, PanelHost& host);
  // The quit question's input: Back, a horizontal step between the answers, confirm, or a press at a point
  // of the classic screen.
  void AnswerQuitQuestion(std::optional<VuldoClassicPointV01> press);
  bool QuitQuestionShowing() const { return quit_question_; }
  bool QuitAccepted() const { return quit_accepted_; }
  // A volume as the screen shows it: whole percent, halves to the even neighbour.
  static std::int32_t VolumePercent(float volume);

 private:
  IPauseWorld& world_;
  ISessionCommands& commands_;
  IPanelMenuInput& menu_;
  Tell tell_;
  bool quit_question_ = false;
  bool quit_accepted_ = false;
};

}  // namespace vuldo

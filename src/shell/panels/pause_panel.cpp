/*
 * Runs the pause screen in one of three states on each `Draw`: preparing its picture, asking the
 * quit question, or offering its buttons. A button press becomes a `Target` that `Press` carries
 * out, through the world for volumes, the session commands for settings and a new game, and the
 * host for changes of panel. Quit only raises `quit_question_`; later draws then hand their input
 * to `AnswerQuitQuestion`, which alone calls the world's `Quit`. Since `Press` may close or
 * replace the panel, `Draw` checks that it is still open before composing the screen.
 */
#include "shell/panels/pause_panel.h"

#include <algorithm>
#include <cmath>

#include "base/error.h"
#include "base/log/log.h"
#include "classic_ui/renderer.h"
#include "classic_ui/screens/dialogue_screens.h"
#include "classic_ui/screens/panel_screens.h"
#include "shell/panels/panel_host.h"
#include "shell/panels/save_load_panel.h"
#include "shell/session_interfaces.h"

namespace vuldo {

// `Draw` casts an index of this table to `Target`, so the order must match that enum: entry 4, at
// x 0, is NewGame. Reordering one without the other would make buttons do each other's work.
const std::array<VuldoNativeRectV01, 10> PausePanel::KeyboardPauseTargets = {{
    {257, 118, 63, 29},
    VuldoClassicPanelScreensV01::PauseSettingsButtonRectangle,
    {65, 118, 64, 29},
    {129, 118, 64, 29},
    {0, 118, 65, 29},
    {193, 118, 64, 29},
    {46, 79, 17, 10},
    {46, 104, 17, 10},
    {119, 79, 17, 10},
    {119, 104, 17, 10},
}};

std::int32_t PausePanel::VolumePercent(float volume) {
  // The default rounding mode takes halves to the even neighbour.
  return static_cast<std::int32_t>(std::nearbyint(static_cast<double>(volume) * 100.0));
}

void PausePanel::Draw(PanelDrawContext& context) {
  VuldoClassicGameStartRendererV01* renderer = context.Renderer;
  if (renderer == nullptr) return;
  VuldoClassicPanelScreensV01 screens(renderer->Screens());
  // The pause picture is read in over some frames; until it is ready only the way back works.
  bool ready = false;
  try {
    ready = screens.TryPrepareGameplayPanel(PanelId::Pause, nullptr);
  } catch (const Error& error) {
    LogError("PAUSE_PREPARATION_FAILED: " + error.Message());
    // Closing resumes the world, so a picture that cannot be read does not leave the player paused
    // without a menu.
    context.Host.CloseSourcePanel();
    if (tell_) tell_("Unable to prepare menu: " + error.Message());
    return;
  }
  if (!ready) {
    if (context.Pass.IsRenderEvent()) screens.ComposePreparing(PreparingText);
    // The pause panel is the open one here, so toggling it closes it.
    if (menu_.ConsumeMenuBack()) context.Host.TogglePanel(PanelId::Pause);
    return;
  }
  // This branch returns before the buttons are registered, so none of them can be pressed beneath
  // the question.
  if (quit_question_) {
    if (context.Pass.IsRenderEvent()) {
      screens.ComposePause(VolumePercent(world_.EffectsVolume()), VolumePercent(world_.MusicVolume()));
      DrawYesNoQuestion(*renderer, QuitQuestion, quit_accepted_);
    }
    std::optional<VuldoClassicPointV01> press;
    VuldoClassicEventV01* event = context.Pass.Event;
    VuldoClassicPointV01 point;
    if (event != nullptr && !event->Used && event->IsMouseDown(0) && renderer->TryPointer(point)) {
      // The press is spent even when it lands outside both answers; the question then simply
      // stays.
      event->Used = true;
      press = point;
    }
    AnswerQuitQuestion(press);
    return;
  }
  // Each button is registered for the keyboard and the pad in its order, and asked for its press.
  std::optional<Target> pressed;
  // The loop goes on after a hit so that the remaining buttons are still registered in this pass;
  // the first hit is kept.
  for (std::size_t k = 0; k < KeyboardPauseTargets.size(); ++k)
    if (renderer->Click(KeyboardPauseTargets[k]) && !pressed) pressed = static_cast<Target>(k);
  // Back is looked at before the press is carried out, so when both arrive in one pass the panel
  // closes and the button does nothing.
  if (menu_.ConsumeMenuBack()) {
    context.Host.TogglePanel(PanelId::Pause);
    return;
  }
  if (pressed) {
    Press(*pressed, context.Host);
    // After a volume step the panel is still open and composes below with the new percentage.
    // After Quit the plain screen is composed once more, and the question appears from the next
    // draw.
    if (!context.Host.IsOpen(PanelId::Pause) || *pressed == Target::Settings) return;
  }
  if (context.Pass.IsRenderEvent())
    screens.ComposePause(VolumePercent(world_.EffectsVolume()), VolumePercent(world_.MusicVolume()));
}

void PausePanel::Press(Target target, PanelHost& host) {
  // The clamp makes the last step shorter: 0.95 raised by 0.1 stops at 1.0, and 0.05 lowered by
  // 0.1 stops at 0.0.
  const auto step = [](float volume, float by) { return std::clamp(volume + by, 0.0f, 1.0f); };
  const float effects = world_.EffectsVolume();
  const float music = world_.MusicVolume();
  switch (target) {
    case Target::SoundUp:
      world_.SetVolumes(step(effects, VolumeStep), music);
      break;
    case Target::SoundDown:
      world_.SetVolumes(step(effects, -VolumeStep), music);
      break;
    case Target::MusicUp:
      world_.SetVolumes(effects, step(music, VolumeStep));
      break;
    case Target::MusicDown:
      world_.SetVolumes(effects, step(music, -VolumeStep));
      break;
    case Target::Settings:
      commands_.OpenInGameSettings();
      break;
    case Target::NewGame:
      // The panel closes and the world resumes before the new game's reset.
      host.CloseSourcePanel();
      commands_.BeginNewGame();
      break;
    case Target::Save:
    case Target::Load:
      // The action is focused after the switch, hence after that panel's `OnSwitched`. If no
      // `SaveLoadPanel` is registered under the identifier, the cast gives null and focusing is
      // skipped.
      host.SwitchSourcePanel(PanelId::SaveLoad);
      // Return there takes the button that opened it.
      if (auto* saves = dynamic_cast<SaveLoadPanel*>(host.Find(PanelId::SaveLoad)))
        saves->FocusAction(target == Target::Load ? SaveLoadPanel::Action::Load
                                                  : SaveLoadPanel::Action::Save);
      break;
    case Target::Quit:
      quit_question_ = true;
      // Set anew for each question, so a Yes highlighted in an earlier, abandoned question cannot
      // carry over.
      quit_accepted_ = false;
      break;
    case Target::Resume:
      host.TogglePanel(PanelId::Pause);
      break;
  }
}

void PausePanel::AnswerQuitQuestion(std::optional<VuldoClassicPointV01> press) {
  using Dialogue = VuldoClassicDialogueScreensV01;
  if (!quit_question_) return;
  std::optional<bool> answer;
  // At most one intent is acted on in a call, and Back comes first: it answers No even if Yes is
  // highlighted.
  if (menu_.ConsumeMenuBack()) {
    answer = false;
  } else if (menu_.ConsumeMenuHorizontal() != 0 || menu_.ConsumeMenuNavigation() != 0) {
    // With two answers, a step in either direction is a flip, so left from the leftmost answer
    // also moves to the other one.
    quit_accepted_ = !quit_accepted_;
  } else if (menu_.ConsumeMenuConfirm()) {
    answer = quit_accepted_;
  } else if (press && Dialogue::ServicePurchaseYesRectangle.Contains(*press)) {
    answer = true;
  } else if (press && Dialogue::ServicePurchaseNoRectangle.Contains(*press)) {
    answer = false;
  }
  if (!answer) return;
  // Cleared for both answers, so No brings the buttons back at the next draw.
  quit_question_ = false;
  if (*answer) world_.Quit();
}

}  // namespace vuldo

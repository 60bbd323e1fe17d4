/*
 * Draws a stored introduction until an input dismisses it; a draw without an introduction or a
 * renderer takes the same dismissal path, so the hook still runs and the held-back messages can
 * follow.
 */
#include "shell/panels/story_intro_panel.h"

#include "classic_ui/cinematics/cinematic_screens.h"
#include "classic_ui/renderer.h"
#include "quests/player_tokens.h"
#include "shell/panels/panel_host.h"

namespace vuldo {

void StoryIntroPanel::ShowStoryLocationIntro(PanelHost& host, StoryLocationIntro intro) {
  intro_ = std::move(intro);
  host.SetPanelDirect(PanelId::StoryIntro);
}

void StoryIntroPanel::Dismiss(PanelHost& host) {
  intro_.reset();
  host.CloseSourcePanel();
  // Runs last, so a panel that the hook opens is not closed by the call above.
  if (hooks_.IntroDismissed) hooks_.IntroDismissed();
}

void StoryIntroPanel::Draw(PanelDrawContext& context) {
  VuldoClassicGameStartRendererV01* renderer = context.Renderer;
  if (!intro_ || renderer == nullptr) {
    Dismiss(context.Host);
    return;
  }
  if (context.Pass.IsRenderEvent()) {
    const std::string lore = ResolvePlayerTokens(intro_->Lore, hooks_.PlayerName ? hooks_.PlayerName() : "");
    VuldoClassicCinematicScreensV01(renderer->Screens())
        .ComposeStoryLocationIntro(intro_->ImageSource, intro_->Title, lore);
  }
  if (HandleInput(context.Pass, TryConsumeSourcePointerIn(context, ContinueRectangle))) Dismiss(context.Host);
}

bool StoryIntroPanel::HandleInput(const VuldoClassicPassV01& pass, bool corner_pressed) {
  VuldoClassicEventV01* event = pass.Event;
  const bool space = event != nullptr && !event->Used && event->Kind == VuldoClassicEventKindV01::KeyDown &&
                     event->Key == VuldoClassicKeyV01::Space;
  if (space) event->Used = true;
  // Short-circuits: a corner press or Space leaves the menu's confirm and back unconsumed, and a
  // confirm leaves back.
  return corner_pressed || space || menu_.ConsumeMenuConfirm() || menu_.ConsumeMenuBack();
}

}  // namespace vuldo

/*
 * Keeps the identifier of the open panel in `active_panel_`, empty when nothing is open, and turns
 * a change of it into notices to the registered panels, resets of the shared dialogue and
 * inventory fields, and calls on the world. Toggling, switching and closing each do a different
 * set of these, and `SetPanelDirect` does the least. Stamps and deadlines use the frame and time
 * last given to `BeginFrame`, so that has to run before the operations of a frame. The confirm
 * guard is armed at once by `MarkPanelOpened`, or later by `SyncPanelOpenedFrame` when the
 * identifier differs from `last_observed_`.
 */
#include "shell/panels/panel_host.h"

#include <utility>

namespace vuldo {

void PanelHost::Register(std::string id, std::shared_ptr<IPanel> panel) {
  // Replacing an entry drops the host's share of the old panel, so a raw pointer from an earlier
  // `Find` may dangle afterwards.
  panels_.insert_or_assign(std::move(id), std::move(panel));
}

IPanel* PanelHost::Find(std::string_view id) const {
  // The empty identifier stands for no open panel, which is why `Active` gives null while nothing
  // is open.
  if (id.empty()) return nullptr;
  const auto found = panels_.find(id);
  return found == panels_.end() ? nullptr : found->second.get();
}

void PanelHost::NotifyToggled(std::string_view before, std::string_view after) {
  for (const auto& [id, panel] : panels_) {
    PanelTransition transition = PanelTransition::Unrelated;
    // With "A" open, toggling "B" tells B Opened, A Closed and the rest Unrelated; toggling "A"
    // itself passes an empty `after`, so A hears Closed.
    if (id == after)
      transition = PanelTransition::Opened;
    else if (id == before)
      transition = PanelTransition::Closed;
    panel->OnToggled(transition);
  }
}

void PanelHost::TogglePanel(std::string_view id) {
  const std::string before = active_panel_;
  active_panel_ = active_panel_ == id ? std::string() : std::string(id);
  if (!active_panel_.empty()) MarkPanelOpened();
  shared_.SelectedInventoryRow = 0;
  shared_.SourceDialoguePage = 0;
  shared_.SourceQuestDialogueChoicesVisible = false;
  world_.RestartSourceDialogueReveal();
  // Panels are told after the shared fields are reset, so a value that a panel sets in `OnToggled`
  // survives.
  NotifyToggled(before, active_panel_);
  world_.EnterClassicInputState();
  world_.EnterAttackBoundary();
  world_.ApplySimulationPause(!active_panel_.empty());
}

void PanelHost::SwitchSourcePanel(std::string_view id) {
  const std::string before = active_panel_;
  active_panel_ = std::string(id);
  if (!active_panel_.empty()) MarkPanelOpened();
  // Switching to the panel that is already open counts as Unrelated here, since both conditions
  // need the identifiers to differ, yet the confirm guard above is armed again. The shared fields
  // are reset after this loop, so what a panel writes to them in `OnSwitched` is overwritten.
  for (const auto& [name, panel] : panels_) {
    PanelTransition transition = PanelTransition::Unrelated;
    if (name == active_panel_ && name != before)
      transition = PanelTransition::Opened;
    else if (name == before && name != active_panel_)
      transition = PanelTransition::Closed;
    panel->OnSwitched(transition);
  }
  shared_.SelectedInventoryRow = 0;
  shared_.SelectedItemInformation.clear();
  shared_.SourceDialoguePage = 0;
  shared_.SourceQuestDialogueChoicesVisible = false;
  world_.RestartSourceDialogueReveal();
  world_.EnterClassicInputState();
}

void PanelHost::CloseSourcePanel() {
  // Every registered panel hears this, not just the open one, and `active_panel_` still holds the
  // old identifier while they do.
  for (const auto& [id, panel] : panels_) panel->OnClosed();
  world_.CloseRuntimeInteractions();
  active_panel_.clear();
  shared_.SourceBuildingNoticeText.clear();
  shared_.SourceBuildingNoticePages.clear();
  shared_.SourceDialoguePage = 0;
  shared_.SourceBuildingNoticeOpenedFrame = -1;
  shared_.SourceQuestDialogueChoicesVisible = false;
  world_.RestartSourceDialogueReveal();
  world_.ResetSessionPrompts();
  world_.EnterClassicInputState();
  world_.ApplySimulationPause(false);
}

void PanelHost::CloseSourcePanelOfItself() {
  CloseSourcePanel();
  // A panel that closes itself at 12.0 sets the deadline to 13.0; the next Escape that gets as far
  // as reading it in `HandleGameplayEscape` uses it up.
  self_closed_escape_until_ = unscaled_time_ + SelfClosedEscapeSeconds;
}

void PanelHost::SetPanelDirect(std::string_view id) {
  active_panel_ = std::string(id);
  world_.ApplySimulationPause(!active_panel_.empty());
}

void PanelHost::MarkPanelOpened() {
  opened_frame_ = frame_;
  wait_for_confirm_release_ = true;
  // Recording the panel here makes the next `SyncPanelOpenedFrame` return early instead of
  // stamping a later frame and lengthening the guard.
  last_observed_ = active_panel_;
  guard_until_ = unscaled_time_ + ConfirmGuardSeconds;
}

void PanelHost::SyncPanelOpenedFrame() {
  if (active_panel_ == last_observed_) return;
  last_observed_ = active_panel_;
  // The opening frame and the deadline may stay stale, because the guard is never active while no
  // panel is open.
  if (active_panel_.empty()) {
    wait_for_confirm_release_ = false;
    return;
  }
  opened_frame_ = frame_;
  wait_for_confirm_release_ = true;
  guard_until_ = unscaled_time_ + ConfirmGuardSeconds;
}

bool PanelHost::PanelConfirmGuardActive() const {
  if (active_panel_.empty()) return false;
  // Three conditions must all pass. For a panel opened in frame 100 at 5.00, the guard holds
  // through frame 100, then until the confirm binding is released, and in any case until 5.18.
  if (frame_ == opened_frame_ || wait_for_confirm_release_) return true;
  return unscaled_time_ < guard_until_;
}

bool PanelHost::ActiveRefusesEscape() const {
  const IPanel* panel = Active();
  return panel != nullptr && panel->RefusesEscape();
}

bool PanelHost::ActiveOwnsEscape() const {
  const IPanel* panel = Active();
  return panel != nullptr && panel->OwnsEscape();
}

bool PanelHost::ActivePointerShown() const {
  const IPanel* panel = Active();
  // With no panel open the answer is true, unlike the two Escape questions above, which then
  // answer false.
  return panel == nullptr || panel->PointerShown();
}

bool PanelHost::HandleGameplayEscape(bool pressed, std::int64_t frame) {
  if (!pressed || !world_.InGameplay() || ActiveRefusesEscape() || ActiveOwnsEscape()) return false;
  // A second pass in the same frame reports the press as consumed without acting; otherwise an
  // Escape that closed a panel in the first pass would open the pause menu in the second.
  if (frame == menu_back_frame_) return true;
  menu_back_frame_ = frame;
  // The exchange spends the deadline whichever branch follows. With a deadline of 13.0, an Escape
  // at 12.4 is swallowed, and another at 12.6 compares against 0.0 and acts normally.
  const bool meant_for_closed_panel = unscaled_time_ < std::exchange(self_closed_escape_until_, 0.0);
  // Escape during a rest would pause a world that the rest's end then resumes under the open panel.
  if (world_.RestRunning()) return true;
  // The Escape meant for a panel that has just closed itself would open the pause menu by surprise.
  if (active_panel_.empty() && meant_for_closed_panel) return true;
  // The call cancels the spell as a side effect, so it is made only when no panel is open; with
  // one open, Escape closes the panel and the spell stays pending.
  if (active_panel_.empty() && world_.CancelPendingDoorSpell()) return true;
  if (!active_panel_.empty())
    CloseSourcePanel();
  else
    TogglePanel(PanelId::Pause);
  return true;
}

std::optional<PanelPresentation> PanelHost::DrawPanel(PanelDrawContext& context) {
  IPanel* panel = Active();
  if (active_panel_.empty()) return std::nullopt;
  if (panel == nullptr) {
    // Dropping the unknown identifier must go with resuming the world, or the game would stay
    // frozen with nothing on screen to close.
    active_panel_.clear();
    world_.ApplySimulationPause(false);
    return std::nullopt;
  }
  // The panel may close itself, or be replaced, while it draws: keep it alive and ask it again after.
  const std::shared_ptr<IPanel> keep = panels_.find(active_panel_)->second;
  // A copy is needed, since `active_panel_` may change during `Draw` and is compared with this
  // afterwards.
  const std::string drawn = active_panel_;
  keep->Draw(context);
  const PanelPresentation presentation = keep->Presentation();
  switch (presentation) {
    case PanelPresentation::Itself:
      return std::nullopt;
    case PanelPresentation::FullScreen:
    case PanelPresentation::GameplayOverlay:
    case PanelPresentation::WorldMap:
      // A panel that closed itself, or was replaced, leaves nothing of its own to show.
      if (active_panel_ != drawn) return std::nullopt;
      return presentation;
  }
  return std::nullopt;
}

void PanelHost::ResetForSession() {
  // Each panel forgets what it held for the game that ends, as at a close: a draft, a haggle, a riddle.
  for (const auto& [id, panel] : panels_) panel->OnClosed();
  // Registrations stay, and so do the current frame and time. No call is made on the world, so its
  // pause is left as it was.
  active_panel_.clear();
  last_observed_.clear();
  shared_ = PanelSharedState();
  opened_frame_ = -1;
  guard_until_ = 0.0;
  wait_for_confirm_release_ = false;
  menu_back_frame_ = -1;
  self_closed_escape_until_ = 0.0;
}

}  // namespace vuldo

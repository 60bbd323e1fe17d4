// The open in-game panel and the operations that open, switch and close panels.
//
// The host names no panel: panels register under their identifiers, and every reset that belongs to one
// panel is that panel's own `OnToggled`, `OnSwitched` or `OnClosed`. The world is paused exactly while a
// panel is open. A confirm guard keeps the press that opened a panel from also confirming inside it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shell/panels/panel.h"

namespace vuldo {

// What the host asks of the running game around it.
class IPanelHostWorld {
 public:
  virtual ~IPanelHostWorld() = default;
  // Freezes or resumes the world and sets the input mode.
  virtual void ApplySimulationPause(bool paused) = 0;
  // The classic input ownership enters a new state, so the press that changed the panel cannot act on
  // the next screen.
  virtual void EnterClassicInputState() = 0;
  // The attack edge enters a new boundary with the attack button's current held state.
  virtual void EnterAttackBoundary() = 0;
  // The gameplay runtime closes its open container, service and citizen dialogue.
  virtual void CloseRuntimeInteractions() = 0;
  // The session's own prompts: the overwrite question and the delete-save confirmation.
  virtual void ResetSessionPrompts() = 0;
  // Cancels a pending door spell; true when there was one.
  virtual bool CancelPendingDoorSpell() = 0;
  // Whether the screen state is gameplay, and whether a rest runs.
  virtual bool InGameplay() const = 0;
  virtual bool RestRunning() const = 0;
  // The dialogue box opening animation plays again.
  virtual void RestartSourceDialogueReveal() = 0;
};

class PanelHost {
 public:
  static constexpr double ConfirmGuardSeconds = 0.18;
  // How long after a panel closes itself the Escape meant for it is still taken as closing it.
  static constexpr double SelfClosedEscapeSeconds = 1.0;

  // `world` must outlive the host.
  explicit PanelHost(IPanelHostWorld& world) : world_(world) {}

  // A panel under its identifier; a second registration of one identifier replaces the first.
  void Register(std::string id, std::shared_ptr<IPanel> panel);
  IPanel* Find(std::string_view id) const;

  // The frame and the unscaled time that the operations below stamp.
  void BeginFrame(std::int64_t frame, double unscaled_time) {
    frame_ = frame;
    unscaled_time_ = unscaled_time;
  }

  std::int64_t Frame() const { return frame_; }
  const std::string& ActivePanel() const { return active_panel_; }
  bool AnyOpen() const { return !active_panel_.empty(); }
  bool IsOpen(std::string_view id) const { return active_panel_ == id; }
  IPanel* Active() const { return Find(active_panel_); }
  PanelSharedState& Shared() { return shared_; }
  const PanelSharedState& Shared() const { return shared_; }

  // Opens `id`, or closes it when it is the open one; pauses or resumes the world to match.
  void TogglePanel(std::string_view id);
  // Replaces the open panel; the pause and the attack edge stay as they are.
  void SwitchSourcePanel(std::string_view id);
  // Closes whatever is open, resets the state of every panel and resumes the world.
  void CloseSourcePanel();
  // Closes the panel as `CloseSourcePanel` does for a panel that closes itself, not at the player's asking,
  // as the loot pop-up does once its last item is taken. The player may already be reaching for Escape to
  // close it: the first Escape or Pause within `SelfClosedEscapeSeconds` does nothing.
  void CloseSourcePanelOfItself();
  // Sets the panel without any reset, as the death, the notices, the attribute sheets, the riddle, the quest
  // dialogue and the story intro do, and pauses the world for a panel. The guard is armed at the next
  // `SyncPanelOpenedFrame`.
  void SetPanelDirect(std::string_view id);

  void MarkPanelOpened();
  // Arms the guard when the open panel changed since it was last observed; every input consumer of the
  // panels calls it first.
  void SyncPanelOpenedFrame();
  bool PanelConfirmGuardActive() const;
  // The frame step clears it once no confirm binding is held.
  void ClearWaitForConfirmRelease() { wait_for_confirm_release_ = false; }
  bool WaitForConfirmRelease() const { return wait_for_confirm_release_; }
  std::int64_t PanelOpenedFrame() const { return opened_frame_; }

  // Escape or Pause during gameplay, from either pass; true when the press was consumed. One press acts
  // once a frame. An open panel that owns Escape keeps it, and the death, the level-up notice and the two
  // attribute sheets refuse it; while a rest runs it is ignored; just after a panel closed itself it is
  // taken and does nothing.
  bool HandleGameplayEscape(bool pressed, std::int64_t frame);
  // True when the open panel refuses Escape, Pause and the shortcuts.
  bool ActiveRefusesEscape() const;
  bool ActiveOwnsEscape() const;
  // Whether the open panel wants the classic pointer drawn over it.
  bool ActivePointerShown() const;

  // Draws the open panel; returns the presentation still to be made, none when the panel made its own or
  // closed itself or was replaced while drawing. An identifier that no panel answers is dropped and the world
  // resumes.
  std::optional<PanelPresentation> DrawPanel(PanelDrawContext& context);

  // The game starts, or a load failed: nothing is open and nothing is remembered.
  void ResetForSession();

 private:
  void NotifyToggled(std::string_view before, std::string_view after);

  IPanelHostWorld& world_;
  std::map<std::string, std::shared_ptr<IPanel>, std::less<>> panels_;
  PanelSharedState shared_;
  std::string active_panel_;
  std::string last_observed_;
  std::int64_t frame_ = 0;
  double unscaled_time_ = 0.0;
  std::int64_t opened_frame_ = -1;
  double guard_until_ = 0.0;
  bool wait_for_confirm_release_ = false;
  std::int64_t menu_back_frame_ = -1;
  double self_closed_escape_until_ = 0.0;
};

}  // namespace vuldo

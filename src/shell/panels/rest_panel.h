// The REST panel: the camp options, the hours prompt, and the rest that then runs hour by hour.
//
// A rest hour is three presentation steps of 0.0625 real seconds, so a rest keeps its pace whatever the
// frame rate. While it runs the world stays paused and the frame step does nothing else; the HUD shows the
// hours passed, and that line goes 0.0625 seconds after the rest ends; the message log then keeps how the
// rest ended, and a rest until healed how many hours it took. A rest refused at once (a hostile
// near, a town without a room) shows its message and never pauses the world; such a refusal comes before
// the hours are asked, since no number of hours would change it. A rest that an encounter broke says, after
// its message, what came and from where, since the creature may stand out of sight. The rules of the rest
// itself are the rest camp's, behind the gameplay runtime. With the game's text field the hours are typed
// into it, by the keys or on its number pad, which comes up at once for Camp for a while chosen with the
// pointer and otherwise for a press on the prompt; its submit is the prompt's Return and its cancel the
// prompt's Escape.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rules/play/rest_camp_state.h"
#include "shell/panels/panel.h"
#include "shell/panels/panel_menu_input.h"

namespace vuldo {

class VuldoTextEntryV01;

inline constexpr double SourceRestPresentationCycleSeconds = 0.0625;
inline constexpr std::int32_t SourceRestPresentationCyclesPerHour = 3;

// "1 hour passed..." for 1, else "{n} hours passed...".
std::string SourceElapsedRestMessage(std::int32_t completed_hours);
// "RESTING — 1 HOUR PASSED", "RESTING — 5 HOURS PASSED".
std::string RestingStatus(std::int32_t completed_hours);

// What a rest needs of the running game.
class IRestWorld {
 public:
  virtual ~IRestWorld() = default;
  // A gameplay runtime and a game to rest in.
  virtual bool CanRest() const = 0;
  // Mirrors the world clock into the rest camp and begins a rest through the gameplay runtime, which keeps
  // the sequence; the game's dungeon state becomes the runtime's. The result when the sequence completed at
  // once (refused, or nothing to do), empty while it runs.
  virtual std::optional<VuldoRestCampResultV02> BeginRest(VuldoRestModeV02 mode, std::int32_t hours) = 0;
  // Whether a rest begun now would be refused whatever its hours: in a town without a room, or with a
  // hostile near.
  virtual bool RefusesAnyRest() = 0;
  // One hour of the running rest, and, when an hour passed, the world's time with it: creatures' spell
  // effects, the world clock, the class's day effects, the weather and the map's time of day.
  virtual VuldoRestCampStepV01 AdvanceRestHour() = 0;
  // What broke a rest that an encounter interrupted, or the foes that refused one, in a sentence (the
  // creatures and on which sides); empty when nothing is known.
  virtual std::string InterruptionNotice() const = 0;
  // The rest is over: the gameplay runtime lets the sequence go.
  virtual void EndRest() = 0;
  virtual void ShowSystemMessage(std::string_view text) = 0;
  virtual void DispatchPlayerRested() = 0;
  virtual void ApplySimulationPause(bool paused) = 0;
  virtual void SetStatus(std::string_view status) = 0;
};

class RestPanel final : public IPanel {
 public:
  // All must outlive the panel; without a text field the panel takes the keys itself.
  RestPanel(IRestWorld& world, IPanelMenuInput& menu, VuldoTextEntryV01* text_entry = nullptr)
      : world_(world), menu_(menu), text_entry_(text_entry) {}

  void Draw(PanelDrawContext& context) override;
  PanelPresentation Presentation() const override { return PanelPresentation::GameplayOverlay; }
  void OnToggled(PanelTransition transition) override;
  void OnSwitched(PanelTransition transition) override;
  void OnClosed() override { CancelSourceRestDurationEntry(); }
  bool OwnsEscape() const override { return entry_active_; }

  // The input of one interface call, without drawing; `pointer_option` is the camp option row under a
  // primary press, -1 for none.
  void HandleInput(const VuldoClassicPassV01& pass, PanelHost& host, std::int32_t pointer_option);

  // The hours prompt, with the text field's number pad up at once when `keyboard`.
  void BeginRestDurationEntry(bool keyboard = false);
  void CancelSourceRestDurationEntry();
  // Starts the rest with the selected option and `RestHours`; closes the panel.
  void ExecuteSourceRest(PanelHost& host, double now);
  // First in every gameplay frame; true while a rest runs, and the frame then does nothing else.
  bool UpdateSourceRestSequence(double now);
  // Every gameplay frame after that: the hours-passed line goes once the rest is over and its time is up.
  void UpdateRestElapsedMessage(double now);
  // The game ends (a load, a new game, the main menu): a rest of it that ran is gone with it, and so is its
  // hours-passed line.
  void ResetForSession();

  bool Running() const { return running_; }
  std::int32_t SelectedOption() const { return selected_option_; }
  std::int32_t RestHours() const { return rest_hours_; }
  bool DurationEntryActive() const { return entry_active_; }
  const std::string& DurationEntry() const { return entry_; }
  // The hours-passed line that the HUD shows in the viewport; empty for none.
  const std::string& ElapsedMessage() const { return elapsed_message_; }

 private:
  void HandleOptions(const VuldoClassicPassV01& pass, PanelHost& host, std::int32_t pointer_option);
  void HandleDurationEntry(const VuldoClassicPassV01& pass, PanelHost& host);
  // The prompt while the text field takes its hours.
  void HandleDurationField(const VuldoClassicPassV01& pass, PanelHost& host);
  // The text field while it takes the hours, else null.
  VuldoTextEntryV01* HoursField() const;
  void ConfirmDurationEntry(PanelHost& host, double now);
  void ResetOptions();

  IRestWorld& world_;
  IPanelMenuInput& menu_;
  VuldoTextEntryV01* text_entry_ = nullptr;
  std::int32_t selected_option_ = 0;
  std::int32_t rest_hours_ = 1;
  bool entry_active_ = false;
  std::string entry_;
  // The text field handed its hours over, or was left, to be taken in the panel's next call.
  bool hours_submitted_ = false;
  bool hours_left_ = false;
  // Whether the on-screen keyboard was up for the hours.
  bool keyboard_was_shown_ = false;
  // The panel has just opened: its first input asks whether any rest would be allowed here.
  bool refusal_pending_ = false;
  bool running_ = false;
  std::int32_t presentation_cycle_ = 0;
  double next_presentation_at_ = 0.0;
  std::string elapsed_message_;
  std::optional<double> elapsed_message_expires_at_;
};

}  // namespace vuldo

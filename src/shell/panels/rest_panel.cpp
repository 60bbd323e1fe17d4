/*
 * Takes the player from the choice of how to rest, through the hours prompt, to the paused hours
 * and their closing messages. While the panel is open, Draw finds the row under a press and
 * HandleInput passes the call to the options, the key-driven prompt or the text field's prompt.
 * These routes meet in ExecuteSourceRest, which begins the rest in the world and closes the panel.
 * The running rest then needs no drawing: UpdateSourceRestSequence advances it frame by frame, and
 * UpdateRestElapsedMessage later clears the hours line. selected_option_ and rest_hours_ carry the
 * choice across, and running_ marks the second stage.
 */
#include "shell/panels/rest_panel.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "base/error.h"
#include "classic_ui/hud/classic_hud.h"
#include "classic_ui/renderer.h"
#include "classic_ui/screens/panel_screens.h"
#include "frontend/text/text_entry.h"
#include "gameplay/controller/status_texts.h"
#include "rules/play/first_person.h"
#include "rules/play/rest_camp.h"
#include "shell/panels/panel_host.h"

namespace vuldo {

// Zero takes the plural form, which ExecuteSourceRest relies on for the line shown before the
// first hour has passed.
std::string SourceElapsedRestMessage(std::int32_t completed_hours) {
  if (completed_hours == 1) return std::string(GameplayStatus::OneHourPassed);
  return fmt::format(fmt::runtime(GameplayStatus::HoursPassed), completed_hours);
}

std::string RestingStatus(std::int32_t completed_hours) {
  return fmt::format("RESTING — {} HOUR{} PASSED", completed_hours, completed_hours == 1 ? "" : "S");
}

namespace {

bool IsKeyDown(const VuldoClassicEventV01* event) {
  return event != nullptr && event->Kind == VuldoClassicEventKindV01::KeyDown;
}

}  // namespace

// Input is handled even without a renderer; only the pointer lookup and the drawing need one. The
// prompt and the options are composed after the input, so they show what this call changed.
void RestPanel::Draw(PanelDrawContext& context) {
  std::int32_t pointer_option = -1;
  VuldoClassicPointV01 point;
  if (context.Renderer != nullptr && context.Pass.Event != nullptr && context.Pass.Event->IsMouseDown(0) &&
      context.Renderer->TryPointer(point))
    pointer_option = VuldoClassicHudV01::RestCampOptionAt(point);
  HandleInput(context.Pass, context.Host, pointer_option);
  // Starting a rest or leaving closes the panel; nothing is left to draw then.
  if (context.Renderer == nullptr || !context.Host.IsOpen(PanelId::Rest)) return;
  VuldoClassicPanelScreensV01 screens(context.Renderer->Screens());
  if (entry_active_) {
    screens.ComposeRestDurationEntry(entry_);
    return;
  }
  screens.ComposeRestCampOptions();
  // The row that Return takes carries the menus' focus border, as the arrows move it.
  context.Renderer->HighlightControl(selected_option_ == 1
                                         ? VuldoClassicPanelScreensV01::RestUntilFullyHealedRectangle
                                         : VuldoClassicPanelScreensV01::RestCampForAWhileRectangle);
}

void RestPanel::OnToggled(PanelTransition transition) {
  if (transition == PanelTransition::Opened) ResetOptions();
}

void RestPanel::OnSwitched(PanelTransition transition) {
  if (transition == PanelTransition::Opened) ResetOptions();
}

// Both ways of opening the panel come through here, so a selection or half-typed hours from an
// earlier visit do not show again. rest_hours_ is left as it was.
void RestPanel::ResetOptions() {
  selected_option_ = 0;
  CancelSourceRestDurationEntry();
  refusal_pending_ = true;
}

void RestPanel::HandleInput(const VuldoClassicPassV01& pass, PanelHost& host, std::int32_t pointer_option) {
  // Where no rest would be allowed (a town without a room, a foe near), the camp options are not offered:
  // the refusal comes at once.
  if (std::exchange(refusal_pending_, false) && world_.CanRest() && world_.RefusesAnyRest()) {
    ExecuteSourceRest(host, pass.RealTime);
    return;
  }
  if (entry_active_ && text_entry_ != nullptr)
    HandleDurationField(pass, host);
  else if (entry_active_)
    HandleDurationEntry(pass, host);
  else
    HandleOptions(pass, host, pointer_option);
}

// At most one action is taken per call, in the order of the checks: back, confirm, right button,
// Escape, Return, arrows, left button. Each branch returns, because the panel may be closed or the
// prompt open by then.
void RestPanel::HandleOptions(const VuldoClassicPassV01& pass, PanelHost& host, std::int32_t pointer_option) {
  const double now = pass.RealTime;
  VuldoClassicEventV01* event = pass.Event;
  const auto confirm = [&] {
    if (selected_option_ == 1)
      ExecuteSourceRest(host, now);
    else
      BeginRestDurationEntry();
  };
  if (menu_.ConsumeMenuBack()) {
    host.CloseSourcePanel();
    return;
  }
  if (menu_.ConsumeMenuConfirm()) {
    confirm();
    return;
  }
  if (event != nullptr && event->IsMouseDown(1) && menu_.RawScreenPointerAllowed()) {
    event->Used = true;
    host.CloseSourcePanel();
    return;
  }
  if (IsKeyDown(event) && event->Key == VuldoClassicKeyV01::Escape) {
    event->Used = true;
    host.CloseSourcePanel();
    return;
  }
  if (IsKeyDown(event) && event->IsEnter()) {
    event->Used = true;
    confirm();
    return;
  }
  if (const std::int32_t step = menu_.ConsumeMenuNavigation(); step != 0) {
    // The selection stops at the ends and does not wrap: a step of -1 on row 0 leaves it at 0.
    selected_option_ = std::clamp(selected_option_ + step, 0, 1);
    return;
  }
  // A press outside both rows arrives as -1 and changes nothing.
  if (event != nullptr && event->IsMouseDown(0)) {
    if (pointer_option == 0) {
      selected_option_ = 0;
      // Chosen with the pointer, the hours are asked on the on-screen number pad at once.
      BeginRestDurationEntry(true);
    } else if (pointer_option == 1) {
      selected_option_ = 1;
      ExecuteSourceRest(host, now);
    }
  }
}

// The prompt without a text field. Leaving it by back, Escape or the right button returns to the
// camp options and keeps the panel open, which is why OwnsEscape is true while the entry is
// active.
void RestPanel::HandleDurationEntry(const VuldoClassicPassV01& pass, PanelHost& host) {
  VuldoClassicEventV01* event = pass.Event;
  if (menu_.ConsumeMenuBack()) {
    CancelSourceRestDurationEntry();
    return;
  }
  if (menu_.ConsumeMenuConfirm()) {
    ConfirmDurationEntry(host, pass.RealTime);
    return;
  }
  if (IsKeyDown(event) && event->IsEnter()) {
    event->Used = true;
    ConfirmDurationEntry(host, pass.RealTime);
    return;
  }
  if (event != nullptr && event->IsMouseDown(1) && menu_.RawScreenPointerAllowed()) {
    event->Used = true;
    CancelSourceRestDurationEntry();
    return;
  }
  if (!IsKeyDown(event)) return;
  if (event->Key == VuldoClassicKeyV01::Escape) {
    event->Used = true;
    CancelSourceRestDurationEntry();
  } else if (event->Key == VuldoClassicKeyV01::Backspace) {
    event->Used = true;
    if (!entry_.empty()) entry_.pop_back();
  } else if (event->Character >= U'0' && event->Character <= U'9') {
    event->Used = true;
    // Two digits at most: after "2" and "4" the entry is "24", and a further "5" is marked used
    // but dropped.
    if (entry_.size() <= 1) entry_ += static_cast<char>(event->Character);
  }
}

void RestPanel::HandleDurationField(const VuldoClassicPassV01& pass, PanelHost& host) {
  VuldoClassicEventV01* event = pass.Event;
  // The field's Return or Escape, or a key it took, is the field's alone.
  if (IsKeyDown(event)) event->Used = true;
  // Submitted hours are taken before the field is looked at. If the field is no longer active
  // after its submit, the check below would otherwise cancel the prompt and lose them.
  if (std::exchange(hours_submitted_, false)) {
    ConfirmDurationEntry(host, pass.RealTime);
    // Hours that do not parse leave the prompt, empty, to be typed again as they were.
    if (entry_active_) BeginRestDurationEntry(keyboard_was_shown_);
    return;
  }
  VuldoTextEntryV01* field = HoursField();
  // Left, or taken over by another entry: the prompt goes.
  if (std::exchange(hours_left_, false) || field == nullptr) {
    CancelSourceRestDurationEntry();
    return;
  }
  // The field owns the text; entry_ is a copy renewed on every call, so that Draw can show the
  // hours as they are typed. The keyboard's state is kept too, for reopening the prompt after
  // hours that were refused.
  entry_ = field->Text();
  keyboard_was_shown_ = field->KeyboardShown();
  if (event == nullptr) return;
  if (event->IsMouseDown(1) && menu_.RawScreenPointerAllowed()) {
    event->Used = true;
    CancelSourceRestDurationEntry();
  } else if (event->IsMouseDown(0) && !field->KeyboardShown()) {
    // The pointer has no keys: a press brings the number pad up.
    event->Used = true;
    field->ShowKeyboard();
    keyboard_was_shown_ = true;
  }
}

// The context is compared because the field may be active for another entry, which this panel must
// neither read nor cancel.
VuldoTextEntryV01* RestPanel::HoursField() const {
  VuldoTextEntryV01* field = text_entry_;
  return field != nullptr && field->Active() && field->Context() == VuldoTextEntryContextV01::RestHours
             ? field
             : nullptr;
}

// Shared by the key-driven prompt and the text field, which both leave the typed hours in entry_.
// On success entry_active_ is false afterwards; on failure it stays true, and HandleDurationField
// uses that to start the field again.
void RestPanel::ConfirmDurationEntry(PanelHost& host, double now) {
  std::int32_t hours = 0;
  if (!VuldoRestDurationSequenceV01::TryParseSourceEntry(entry_, hours)) {
    // The prompt stays for hours from 1 to 24, and says why it took none, as the rest refuses them.
    entry_.clear();
    world_.ShowSystemMessage(VuldoRestCampRuntimeV02::InvalidDurationMessage);
    world_.SetStatus(VuldoRestCampRuntimeV02::InvalidDurationMessage);
    return;
  }
  // Typed hours belong to the first option, so it is selected before the rest reads it. The parsed
  // value is held in a local, so the cancel below may clear entry_ without losing it.
  selected_option_ = 0;
  rest_hours_ = hours;
  CancelSourceRestDurationEntry();
  ExecuteSourceRest(host, now);
}

void RestPanel::BeginRestDurationEntry(bool keyboard) {
  entry_active_ = true;
  entry_.clear();
  // Without a text field an empty, active entry is all that is needed; HandleDurationEntry fills
  // it from the keys.
  if (text_entry_ == nullptr) return;
  // Cleared before the field begins, so that a submit or cancel left from an earlier entry is not
  // taken for this one.
  hours_submitted_ = hours_left_ = false;
  keyboard_was_shown_ = keyboard;
  VuldoTextEntryRequestV01 request;
  request.Context = std::string(VuldoTextEntryContextV01::RestHours);
  request.MaxLength = 2;
  request.DigitsOnly = true;
  request.Field = VuldoClassicPanelScreensV01::RestDurationModalRectangle;
  // The callbacks only record what happened. Confirming needs the host and the time, which the
  // next HandleDurationField call brings.
  request.Submit = [this](const std::string& text) {
    entry_ = text;
    hours_submitted_ = true;
  };
  request.Cancel = [this] { hours_left_ = true; };
  text_entry_->Begin(std::move(request), keyboard);
}

void RestPanel::CancelSourceRestDurationEntry() {
  // The field is cancelled before the flags are cleared: should that run the request's Cancel
  // callback, the hours_left_ it sets is wiped here and does not close a later prompt. With no
  // prompt open this does no harm, so OnClosed and ResetOptions call it without asking.
  if (VuldoTextEntryV01* field = HoursField()) field->Cancel();
  hours_submitted_ = hours_left_ = false;
  entry_active_ = false;
  entry_.clear();
}

void RestPanel::ExecuteSourceRest(PanelHost& host, double now) {
  if (!world_.CanRest()) return;
  const VuldoRestModeV02 mode =
      selected_option_ == 1 ? VuldoRestModeV02::UntilFullyHealed : VuldoRestModeV02::CampForAWhile;
  // A returned result means that the rest is already over; an empty one means that it now runs.
  // The panel closes in both cases, but only a running rest sets running_ and pauses the world.
  const std::optional<VuldoRestCampResultV02> refused = world_.BeginRest(mode, rest_hours_);
  host.CloseSourcePanel();
  if (refused) {
    world_.EndRest();
    // A refusal is the rest's end: the status line says why, as it says how a rest that ran ended.
    if (refused->Outcome != VuldoRestOutcomeV02::Cancelled) {
      world_.ShowSystemMessage(refused->Message);
      if (refused->Outcome == VuldoRestOutcomeV02::RestDeniedHostileNearby)
        if (const std::string notice = world_.InterruptionNotice(); !notice.empty())
          world_.ShowSystemMessage(notice);
      world_.SetStatus(refused->Message);
    }
    return;
  }
  running_ = true;
  presentation_cycle_ = 0;
  // An hour takes three steps of 0.0625 s, or 0.1875 s, so a rest of 8 hours lasts about 1.5 s.
  next_presentation_at_ = now + SourceRestPresentationCycleSeconds;
  elapsed_message_ = SourceElapsedRestMessage(0);
  // No expiry while the rest runs, so a leftover one from the previous rest cannot remove the new
  // line.
  elapsed_message_expires_at_.reset();
  world_.ApplySimulationPause(true);
  world_.SetStatus(RestingStatus(0));
}

bool RestPanel::UpdateSourceRestSequence(double now) {
  if (!running_) return false;
  RequireOperation(world_.CanRest(), "ACTIVE_REST_PRODUCT_RUNTIME_MISSING");
  // Waiting between steps still returns true, which keeps the rest of the frame from running.
  if (now < next_presentation_at_) return true;
  // The next step is counted from this frame and not from the missed deadline, so a long frame
  // advances one step and does not catch up on several.
  next_presentation_at_ = now + SourceRestPresentationCycleSeconds;
  // Steps 1 and 2 only count; the third resets the counter and lets an hour pass. A rest begun at
  // 10.0 reaches its first hour at about 10.1875.
  if (++presentation_cycle_ < SourceRestPresentationCyclesPerHour) return true;
  presentation_cycle_ = 0;
  const VuldoRestCampStepV01 step = world_.AdvanceRestHour();
  elapsed_message_ = SourceElapsedRestMessage(step.CompletedHours);
  world_.SetStatus(RestingStatus(step.CompletedHours));
  // A finished sequence must carry its result, since everything below reads it.
  if (!step.SequenceComplete) return true;
  RequireOperation(step.Result.has_value(), "REST_SEQUENCE_RESULT_MISSING");
  running_ = false;
  next_presentation_at_ = 0.0;
  elapsed_message_expires_at_ = now + SourceRestPresentationCycleSeconds;
  world_.EndRest();
  const VuldoRestOutcomeV02 outcome = step.Result->Outcome;
  // The hours-passed line goes with the rest, so the message log keeps how the rest ended: a rest that ran
  // its course says so too, and one until healed how long it took.
  if (outcome != VuldoRestOutcomeV02::Cancelled) world_.ShowSystemMessage(step.Result->Message);
  if (outcome == VuldoRestOutcomeV02::RestCompletedFullyHealed)
    world_.ShowSystemMessage(SourceElapsedRestMessage(step.Result->CompletedHours));
  // Only a rest that ran its course counts as rested; one that was interrupted or cancelled
  // dispatches nothing.
  if (outcome == VuldoRestOutcomeV02::RestCompletedRequestedDuration ||
      outcome == VuldoRestOutcomeV02::RestCompletedFullyHealed)
    world_.DispatchPlayerRested();
  if (outcome == VuldoRestOutcomeV02::RestInterruptedByRandomEncounter)
    if (const std::string notice = world_.InterruptionNotice(); !notice.empty())
      world_.ShowSystemMessage(notice);
  world_.ApplySimulationPause(false);
  world_.SetStatus(step.Result->Message);
  // The frame that ends the rest is still taken by it; the next call returns false.
  return true;
}

// Only the panel's own state is dropped: the world is not called, so neither EndRest nor the pause
// is touched here.
void RestPanel::ResetForSession() {
  running_ = false;
  presentation_cycle_ = 0;
  next_presentation_at_ = 0.0;
  elapsed_message_.clear();
  elapsed_message_expires_at_.reset();
}

void RestPanel::UpdateRestElapsedMessage(double now) {
  // The line has an expiry only after a rest has ended, so it stays up for the whole of a running
  // one.
  if (running_ || elapsed_message_.empty() || !elapsed_message_expires_at_ ||
      now < *elapsed_message_expires_at_)
    return;
  elapsed_message_.clear();
  elapsed_message_expires_at_.reset();
}

}  // namespace vuldo

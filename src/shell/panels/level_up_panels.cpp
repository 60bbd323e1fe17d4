/*
 * Drives a level-up from crossing the threshold to the committed sheet, and places the points of
 * the Ulmara tome on the same kind of sheet. The flow finds or begins a pending allocation on the
 * character, opens the panels and retries the fanfare; the notice leads into the sheet, and a
 * sheet turns input into point steps and a commit. Flow and panels share the character's pending
 * record: it must exist before a sheet opens, and the sheets check it on every draw. Refusals from
 * the rules come back as text and leave the sheet open.
 */
#include "shell/panels/level_up_panels.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "classic_ui/menu_focus.h"
#include "classic_ui/renderer.h"
#include "classic_ui/screens/creation_sheet_screens.h"
#include "classic_ui/screens/stat_fields.h"
#include "gameplay/controller/status_texts.h"
#include "rules/items/artifact_use.h"
#include "rules/rpg/character_runtime.h"
#include "shell/panels/panel_host.h"

namespace vuldo {

namespace {

// Dereferences the character without a check, so a caller must first have found `Rpg()` non-null.
const VuldoClassDefinitionV01& CharacterClass(ILevelUpWorld& world) {
  return world.Registry().Class(world.Rpg()->ClassId);
}

namespace Trace = VuldoAttributeTraceEventIdsV01;

// Reports the character at a trace point of the level-up; `pending` is the level-up the point is about.
void TraceLevelUp(ILevelUpWorld& world, std::string_view event, std::string_view owner,
                  std::string_view method, const VuldoGlobalRpgStateV01& rpg,
                  const VuldoLevelUpAllocationStateV01* pending,
                  const VuldoGlobalRpgStateV01* shown = nullptr) {
  world.AttributeTrace().Record(event, owner, method,
                                {.Canonical = &rpg,
                                 .Pending = pending,
                                 .RemainingPool = pending != nullptr ? pending->RemainingPoints : 0,
                                 .Shown = shown});
}

}  // namespace

// --- The flow ---

void LevelUpFlow::TryOpenPendingLevelUp(bool allow_advance, double now) {
  VuldoGlobalRpgStateV01* rpg = world_.Rpg();
  // A pending level-up also waits here: with another panel open or the world refusing, nothing
  // happens until a later call.
  if (rpg == nullptr || host_.AnyOpen() || !world_.MayLevelUp()) return;
  // Tested before `allow_advance`, so a level-up that is already pending reopens its sheet on any
  // call and no second one can begin on top of it.
  if (rpg->PendingLevelUp) {
    world_.RefreshVitalsFromRpg();
    OpenSourceLevelUpAllocation();
    return;
  }
  if (!allow_advance) return;
  // The character as it crossed the threshold, before the level-up changes it.
  std::optional<VuldoGlobalRpgStateV01> crossing;
  // `TryBeginLevelUp` changes the character in place, so the earlier state has to be copied first;
  // the copy is made only while the trace is on.
  if (world_.AttributeTrace().Enabled()) crossing = *rpg;
  const VuldoLevelUpBeginResultV01 begun =
      VuldoCharacterRuntimeV01::TryBeginLevelUp(*rpg, CharacterClass(world_));
  if (!begun.Advanced) return;
  if (crossing) {
    const VuldoLevelUpAllocationStateV01* pending = rpg->PendingLevelUp ? &*rpg->PendingLevelUp : nullptr;
    TraceLevelUp(world_, Trace::XpThresholdCrossed, "LevelUpFlow", "TryOpenPendingLevelUp", *crossing,
                 nullptr);
    TraceLevelUp(world_, Trace::LevelUpPendingCreated, "LevelUpFlow", "TryOpenPendingLevelUp", *rpg, pending);
  }
  const std::int32_t level = rpg->DisplayLevel();
  // Playback only asks whether the id is empty, so it must be non-empty even when the level-up
  // left nothing to place. Level 5 with 1200 experience then gives "LEVELUP:5:1200".
  fanfare_id_ = rpg->PendingLevelUp ? rpg->PendingLevelUp->TransactionId
                                    : fmt::format("LEVELUP:{}:{}", level, rpg->Experience);
  fanfare_session_ = world_.SessionId();
  // Clears the wait of an earlier fanfare, so that the attempt on the next line is not held back
  // by it.
  fanfare_retry_at_ = 0.0;
  TryPlayPendingLevelUpFanfare(now);
  world_.SetStatus(fmt::format(fmt::runtime(GameplayStatus::LevelAdvanced), level));
  world_.RefreshVitalsFromRpg();
  world_.SetDescriptiveText(LevelUpNoticeText);
  host_.SetPanelDirect(PanelId::LevelUpNotice);
  world_.EnterInputBoundary();
}

void LevelUpFlow::TryPlayPendingLevelUpFanfare(double now) {
  if (fanfare_id_.empty()) return;
  // A fanfare still waiting when another session has started is dropped, so it can't sound in a
  // different game.
  if (fanfare_session_ != world_.SessionId()) {
    fanfare_id_.clear();
    fanfare_retry_at_ = 0.0;
    return;
  }
  if (now < fanfare_retry_at_) return;
  // The id is cleared only after a successful play, which makes the sound play once. A failure at
  // 12.00 seconds sets the next attempt to 12.05, and calls before that return early.
  if (world_.PlayLevelUpSound()) {
    fanfare_id_.clear();
    fanfare_retry_at_ = 0.0;
  } else {
    fanfare_retry_at_ = now + LevelUpFanfareRetrySeconds;
  }
}

void LevelUpFlow::AcknowledgeSourceLevelUpNotice() {
  if (!host_.IsOpen(PanelId::LevelUpNotice)) return;
  // The line is cleared only while it still holds the announcement, so that a text which has
  // replaced it is not wiped here.
  if (world_.DescriptiveText() == LevelUpNoticeText) world_.SetDescriptiveText("");
  OpenSourceLevelUpAllocation();
}

void LevelUpFlow::OpenSheet(std::string_view id) {
  host_.SetPanelDirect(id);
  // The cast gives null when the id does not lead to an attribute sheet; the row selection is then
  // skipped.
  if (auto* sheet = dynamic_cast<AttributeSheetPanel*>(host_.Find(id))) sheet->SelectFirstRow();
  world_.EnterInputBoundary();
}

void LevelUpFlow::OpenSourceLevelUpAllocation() {
  const VuldoGlobalRpgStateV01* rpg = world_.Rpg();
  // Also reached from the notice when the level-up left nothing to place: the flow then ends
  // without showing a sheet.
  if (rpg == nullptr || !rpg->PendingLevelUp) {
    FinishSourceLevelUp();
    return;
  }
  OpenSheet(PanelId::LevelUp);
  if (world_.AttributeTrace().Enabled())
    TraceLevelUp(world_, Trace::LevelUpUiBound, "LevelUpFlow", "OpenSourceLevelUpAllocation", *rpg,
                 &*rpg->PendingLevelUp);
}

// Ends the flow after a commit, and also when a sheet finds its pending level-up gone. It works
// without a character, so the vitals and the level in the status each depend on the null check.
void LevelUpFlow::FinishSourceLevelUp() {
  host_.SetPanelDirect("");
  world_.SetDescriptiveText("");
  world_.EnterInputBoundary();
  const VuldoGlobalRpgStateV01* rpg = world_.Rpg();
  if (rpg != nullptr) world_.RefreshVitalsFromRpg();
  world_.SetStatus(rpg != nullptr ? fmt::format("LEVEL {} — ATTRIBUTES COMMITTED", rpg->DisplayLevel())
                                  : std::string("LEVEL UP COMPLETE"));
}

void LevelUpFlow::OpenSourceUlmaraAllocation() {
  const VuldoGlobalRpgStateV01* rpg = world_.Rpg();
  if (rpg == nullptr || !rpg->PendingUlmaraAllocation) return;
  OpenSheet(PanelId::Ulmara);
  world_.SetStatus("ULMARA EVERMARK — DISTRIBUTE EVERY POINT");
}

// --- The announcement ---

void LevelUpNoticePanel::Draw(PanelDrawContext& context) {
  pointer_.Track(true, context.Pass.MouseX, context.Pass.MouseY);
  VuldoClassicEventV01* event = context.Pass.Event;
  // `PressGranted` stands last because it takes the press: it must not be asked for an event that
  // is no left or right mouse-down.
  const bool press =
      event != nullptr && (event->IsMouseDown(0) || event->IsMouseDown(1)) && PressGranted(context);
  const bool primary = press && event->IsMouseDown(0);
  const bool secondary = press && event->IsMouseDown(1);
  const bool space = IsKeyDown(event, VuldoClassicKeyV01::Space);
  // A confirm anywhere: a press on the classic screen or the menu-confirm intent.
  if (menu_.ConsumeMenuBack() || menu_.ConsumeMenuConfirm() || primary || secondary || space) {
    // A menu intent can arrive with no event at all, so the event is marked only when it was
    // itself the confirm.
    if (primary || secondary || space) event->Used = true;
    flow_.AcknowledgeSourceLevelUpNotice();
    return;
  }
  if (context.Renderer == nullptr || !context.Pass.IsRenderEvent()) return;
  context.Renderer->Hud().ComposeStatusPopUp(fmt::format("{}\n{}", LevelUpNoticeText, LevelUpNoticeKeys));
}

// --- The sheets ---

void AttributeSheetPanel::OnToggled(PanelTransition transition) {
  if (transition != PanelTransition::Opened) return;
  active_row_ = 0;
  refusal_.clear();
}

std::string_view AttributeSheetPanel::DoneRefusal(double now) const {
  // The view points into `refusal_`, so it holds only until the next refusal or reopening changes
  // that string.
  return now < refusal_until_ ? std::string_view(refusal_) : std::string_view();
}

void AttributeSheetPanel::CommitOrRefuse(PanelHost& host, double now) {
  std::string refusal = Commit(host);
  if (refusal.empty()) return;
  // The status is set before the move, which leaves `refusal` without its text.
  world_.SetStatus(refusal);
  refusal_ = std::move(refusal);
  refusal_until_ = now + VuldoClassicCreationSheetScreensV01::DoneRefusalSeconds;
}

VuldoAttributeIdV01 AttributeSheetPanel::ActiveAttribute() const {
  // Relies on `active_row_` being a valid row: menu steps are clamped to 0 to 7, and a pointer
  // selection takes only a row that the registry reports.
  return VuldoAttributeNativeRowRegistryV03::ByRow(active_row_).AttributeId;
}

void AttributeSheetPanel::Draw(PanelDrawContext& context) {
  // Must come first: `Shown` dereferences the character, and for the tome its pending allocation
  // too.
  if (!StillPending(context.Host)) return;
  VuldoClassicPointV01 point;
  // `TryPointer` fills `point`, and only a press that has a point on the classic screen goes on to
  // be taken by `PressGranted`.
  const bool pressed = context.Pass.Event != nullptr && context.Pass.Event->IsMouseDown(0) &&
                       context.Renderer != nullptr && context.Renderer->TryPointer(point) &&
                       PressGranted(context);
  HandleInput(context.Pass, context.Host, pressed ? &point : nullptr);
  // Asked again because the input just handled may have committed and closed the sheet, after
  // which there is nothing valid to show.
  if (context.Renderer == nullptr || !context.Pass.IsRenderEvent() || !StillPending(context.Host)) return;
  VuldoCharacterCreationDraftV01 draft;
  draft.Choice = world_.SheetChoice();
  draft.CandidateRpgState = Shown();
  draft.AttributePool = Pool();
  VuldoClassicCreationSheetScreensV01 sheet(context.Renderer->Screens());
  sheet.ComposeCharacterSheet(draft, world_.Registry(), true, active_row_, nullptr, nullptr,
                              world_.PaperDoll());
  if (const std::string_view refusal = DoneRefusal(context.Pass.RealTime); !refusal.empty())
    sheet.DrawDoneRefusal(refusal);
  else
    sheet.DrawDoneKeys(AttributeSheetKeys);
  TraceShown(*draft.CandidateRpgState);
}

void AttributeSheetPanel::HandleInput(const VuldoClassicPassV01& pass, PanelHost& host,
                                      const VuldoClassicPointV01* point) {
  // The chain performs at most one action per call, with menu intents ahead of keys and keys ahead
  // of the pointer.
  VuldoClassicEventV01* event = pass.Event;
  if (const std::int32_t step = menu_.ConsumeMenuNavigation(); step != 0) {
    // The selection stops at the ends instead of wrapping: a step of 1 from row 7 stays on row 7.
    active_row_ = std::clamp(active_row_ + step, 0, 7);
  } else if (const std::int32_t side = menu_.ConsumeMenuHorizontal(); side != 0) {
    // Only the sign counts, so one call moves a single point however large `side` is.
    ApplyPoint(side > 0 ? 1 : -1);
  } else if (menu_.ConsumeMenuConfirm()) {
    CommitOrRefuse(host, pass.RealTime);
  } else if (menu_.ConsumeMenuBack()) {
    world_.SetStatus(BackInstruction());
  } else if (IsKeyDown(event, VuldoClassicKeyV01::KeypadPlus) ||
             IsKeyDown(event, VuldoClassicKeyV01::KeypadMinus)) {
    event->Used = true;
    ApplyPoint(event->Key == VuldoClassicKeyV01::KeypadPlus ? 1 : -1);
  } else if (point != nullptr) {
    // Done is tested first, then the adjustment controls for the active row, then row selection. A
    // press that matches both of the last two moves a point and leaves the selection alone.
    if (AttributeSheetDoneRectangle.Contains(*point)) {
      CommitOrRefuse(host, pass.RealTime);
    } else if (const std::int32_t delta =
                   VuldoAttributeNativeRowRegistryV03::AdjustmentDeltaAt(active_row_, point->X, point->Y);
               delta != 0) {
      ApplyPoint(delta);
    } else if (const std::int32_t row =
                   VuldoAttributeNativeRowRegistryV03::SelectableRowAt(point->X, point->Y);
               row >= 0) {
      active_row_ = row;
    }
  }
}

bool LevelUpPanel::StillPending(PanelHost& host) {
  (void)host;
  const VuldoGlobalRpgStateV01* rpg = world_.Rpg();
  if (rpg != nullptr && rpg->PendingLevelUp) return true;
  flow_.FinishSourceLevelUp();
  return false;
}

std::int32_t LevelUpPanel::Pool() const {
  const VuldoGlobalRpgStateV01* rpg = world_.Rpg();
  return rpg != nullptr && rpg->PendingLevelUp ? rpg->PendingLevelUp->RemainingPoints : 0;
}

std::string_view LevelUpPanel::BackInstruction() const {
  return "Distribute every bonus point, then press A/Done to commit.";
}

void LevelUpPanel::ApplyPoint(std::int32_t delta) {
  VuldoGlobalRpgStateV01* rpg = world_.Rpg();
  if (rpg == nullptr || !rpg->PendingLevelUp) return;
  // Works on the live character, which is why the vitals are refreshed after each applied step. A
  // step that is not applied changes neither vitals nor status.
  const VuldoLevelUpAdjustmentResultV01 result =
      VuldoCharacterRuntimeV01::AdjustPendingLevelUp(*rpg, CharacterClass(world_), ActiveAttribute(), delta);
  if (!result.Applied) return;
  world_.RefreshVitalsFromRpg();
  if (result.Completed) world_.SetStatus("All bonus points distributed. Select Done to commit.");
}

void LevelUpPanel::TraceShown(const VuldoGlobalRpgStateV01& shown) {
  const VuldoGlobalRpgStateV01* rpg = world_.Rpg();
  if (!world_.AttributeTrace().Enabled() || rpg == nullptr || !rpg->PendingLevelUp) return;
  TraceLevelUp(world_, Trace::LevelUpRenderFieldsCaptured, "LevelUpPanel", "Draw", *rpg,
               &*rpg->PendingLevelUp, &shown);
}

std::string LevelUpPanel::Commit(PanelHost& host) {
  (void)host;
  VuldoGlobalRpgStateV01* rpg = world_.Rpg();
  // An empty result counts as no refusal, so without a character the caller shows no message.
  if (rpg == nullptr) return {};
  // The level-up committed, which the commit clears.
  std::optional<VuldoLevelUpAllocationStateV01> pending;
  // Copied before the commit clears it, so the trace can still report the allocation that was
  // committed.
  if (world_.AttributeTrace().Enabled()) pending = rpg->PendingLevelUp;
  const VuldoLevelUpCommitResultV01 result = VuldoCharacterRuntimeV01::CommitPendingLevelUp(*rpg);
  if (result.Committed && pending)
    TraceLevelUp(world_, Trace::LevelUpCommitted, "LevelUpPanel", "Commit", *rpg, &*pending);
  if (!result.Committed)
    return std::string(result.Code == "LEVEL_UP_POINTS_REMAINING"
                           ? VuldoClassicCreationSheetScreensV01::PointsLeftRefusal
                           : "No level-up allocation is pending.");
  flow_.FinishSourceLevelUp();
  return {};
}

bool UlmaraPanel::StillPending(PanelHost& host) {
  const VuldoGlobalRpgStateV01* rpg = world_.Rpg();
  if (rpg != nullptr && rpg->PendingUlmaraAllocation) return true;
  host.CloseSourcePanel();
  return false;
}

// Needs a character with a pending allocation, as `StillPending` establishes. The draft is laid
// over a copy: with 50 live and 53 in the draft the sheet shows 53 while the character keeps 50.
const VuldoGlobalRpgStateV01& UlmaraPanel::Shown() {
  const VuldoGlobalRpgStateV01& live = *world_.Rpg();
  shown_ = live;
  for (const auto& [attribute, value] : live.PendingUlmaraAllocation->DraftAttributesEncoded)
    shown_.AttributesEncoded.insert_or_assign(attribute, value);
  return shown_;
}

std::int32_t UlmaraPanel::Pool() const {
  const VuldoGlobalRpgStateV01* rpg = world_.Rpg();
  return rpg != nullptr && rpg->PendingUlmaraAllocation ? rpg->PendingUlmaraAllocation->RemainingPoints : 0;
}

std::string_view UlmaraPanel::BackInstruction() const {
  return "The Ulmara Evermark must be completed; distribute every point.";
}

void UlmaraPanel::ApplyPoint(std::int32_t delta) {
  VuldoGlobalRpgStateV01* rpg = world_.Rpg();
  if (rpg == nullptr || !rpg->PendingUlmaraAllocation) return;
  // The points stay in the draft, so the vitals are left alone here and refreshed in `Commit`.
  const VuldoLevelUpAdjustmentResultV01 result =
      VuldoArtifactInventoryUseRuntimeV01::AdjustUlmara(*rpg, ActiveAttribute(), delta);
  if (result.Applied && result.Completed)
    world_.SetStatus("All Ulmara points distributed. Select Done to commit.");
}

std::string UlmaraPanel::Commit(PanelHost& host) {
  VuldoGlobalRpgStateV01* rpg = world_.Rpg();
  if (rpg == nullptr) return {};
  const VuldoLevelUpCommitResultV01 result =
      VuldoArtifactInventoryUseRuntimeV01::CommitUlmara(*rpg, CharacterClass(world_));
  if (!result.Committed)
    return result.Code == "ULMARA_POINTS_REMAINING" ? "You must distribute all Ulmara points."
                                                    : "No Ulmara allocation is pending.";
  host.SetPanelDirect("");
  // The tome has left the inventory.
  std::int32_t& row = host.Shared().SelectedInventoryRow;
  // Keeps the shared selection on an existing row: with row 5 selected and five items left it
  // becomes 4. The inner `max` keeps the upper bound at 0 for an empty inventory, since `clamp`
  // needs bounds in order.
  row = std::clamp(row, 0, std::max(0, world_.InventoryItemCount() - 1));
  world_.RefreshVitalsFromRpg();
  world_.ShowSystemMessage("The Ulmara Evermark has increased your attributes.");
  return {};
}

}  // namespace vuldo

// The shell's saving and loading: the slots, the load list with its delete confirmation, the error dialog,
// and the plain main menu of a copy that changed under the game.
#include "shell/game_start_shell.h"

#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>

#include "base/error.h"
#include "base/files/files.h"
#include "base/log/log.h"
#include "base/workers/worker_pool.h"
#include "classic_ui/screens/basic_screens.h"
#include "classic_ui/screens/dialog_boxes.h"
#include "content/context.h"
#include "content/runtime/direct_source_runtime.h"
#include "content/runtime/file_recovery.h"
#include "frontend/input/intents.h"
#include "gameplay/controller/session.h"
#include "newgame/game_state.h"
#include "newgame/persistence.h"
#include "shell/menu_focus_context.h"

namespace vuldo {

namespace {
using Screen = VuldoGameStartScreenV01;
}  // namespace

void VuldoGameStartShellV01::SaveGame(std::int32_t slot) {
  // One save at a time: the slot files are written from one thread, and a save told in its order.
  SettleSave();
  try {
    RequireOperation(session_.game != nullptr, "SAVE_REQUIRES_A_GAME");
    gameplay_->SynchronizeCanonicalPlayerState();
    // A dead character's game can only play its death again: it is never written over a slot. The game's
    // own save keys and panels are shut while the death shows; this keeps every other caller to it too.
    RequireOperation(session_.game->Dungeon.Player.Alive, "SAVE_REQUIRES_A_LIVING_CHARACTER");
    // The slot's folder is made first, so that a user folder that cannot hold saves fails the save at once.
    const std::filesystem::path path = slots_->SlotPath(slot);
    CreateFolders(path.parent_path());
    services_.World->CaptureForSave(session_);
    const auto play_seconds = static_cast<std::int64_t>(std::max(0.0, RealTime() - session_started_));
    VuldoGameStartPersistenceV01::CaptureModEnvelope capture;
    if (mods_.HasActiveMods())
      capture = [this] { return mods_.CaptureSaveEnvelope().value_or(VuldoModSaveEnvelopeV01{}); };
    auto text = std::make_shared<const std::string>(VuldoGameStartPersistenceV01::Save(
        *session_.game, play_seconds, {services_.Clock->UtcNow(), 0}, capture));
    TraceSlot(VuldoAttributeTraceEventIdsV01::RpgSaveSerialized, "SaveGame", session_.game->Rpg, slot);
    // A state is proven by loading its text, on a worker while another writes and flushes it: the new file
    // takes the slot's place only once the proof has passed, and a failed proof fails the save with the slot
    // as it was. The proof is queued first, so that the writer's wait for it never waits for a worker.
    Task<void> proof = Workers().Run([text] { (void)VuldoGameStartPersistenceV01::Load(*text); });
    Task<void> written = Workers().Run([text, proof, path = path.string()] {
      VuldoNativeFileRecoveryV01::WriteAtomic(path, *text, [&] { proof.Get(); });
    });
    pending_save_ = PendingSave{slot, std::move(written)};
  } catch (const Error& error) {
    session_.Status = "SAVE FAILED: " + error.Message();
    persistence_error_ = SaveFailureNotice(error.Message());
    LogError(session_.Status);
    throw;
  }
}

void VuldoGameStartShellV01::TraceSlot(std::string_view event, std::string_view method,
                                       const VuldoGlobalRpgStateV01& rpg, std::int32_t slot) {
  if (!session_.AttributeTrace.Enabled()) return;
  const std::string transaction = fmt::format("SLOT-{:02}", slot);
  session_.AttributeTrace.Record(
      event, "VuldoGameStartShellV01", method,
      {.Canonical = &rpg,
       .RemainingPool = rpg.PendingLevelUp ? rpg.PendingLevelUp->RemainingPoints : 0,
       .TransactionId = transaction});
}

void VuldoGameStartShellV01::SaveGameNow(std::int32_t slot) {
  SaveGame(slot);
  FinishSave(true);
}

void VuldoGameStartShellV01::FinishSave(bool wait) {
  if (!pending_save_ || (!wait && !pending_save_->Written.IsDone())) return;
  const PendingSave save = std::move(*pending_save_);
  pending_save_.reset();
  // The slot's label and summary are read again whether the write replaced the file or not.
  slots_->Forget(save.Slot);
  try {
    save.Written.Get();
  } catch (const Error& error) {
    session_.Status = "SAVE FAILED: " + error.Message();
    persistence_error_ = SaveFailureNotice(error.Message());
    LogError(session_.Status);
    throw;
  }
  session_.Status = fmt::format("GAME SAVED TO SLOT {:02}", save.Slot);
  // The status line shows in the development build only; the player reads it among the messages.
  gameplay_->Messages().AddMessage("Game saved.");
}

void VuldoGameStartShellV01::SettleSave() {
  try {
    FinishSave(true);
  } catch (const Error&) {
    // Told on the status line and in the error box.
  }
}

void VuldoGameStartShellV01::QueueLoadingOperation(std::string caption, std::function<void()> action) {
  if (loading_.Queue(std::move(caption), std::move(action))) EnterState(Screen::Transition);
}

void VuldoGameStartShellV01::RequestLoadGame(std::int32_t slot) {
  // A save on its way may be making this very slot.
  SettleSave();
  // Every menu of the game asks here: an empty slot is told, and nothing is loaded.
  if (!slots_->Exists(slot)) {
    session_.Status = fmt::format("SAVE SLOT {:02} IS EMPTY", slot);
    // The status line shows in the development build only: the player reads it among the messages in play,
    // and under the main menu's title for a while outside it.
    if (session_.ScreenState == Screen::Gameplay) {
      gameplay_->Messages().AddMessage(std::string(EmptySlotText));
    } else {
      empty_slot_told_until_ = RealTime() + EmptySlotTextSeconds;
    }
    return;
  }
  // The main menu's load list gives way to the load, and comes back under the error box of a load that
  // failed, so that OK there leaves the player where the save was chosen; a copy that changed under the
  // game leaves the plain main menu instead.
  const bool from_load_list = std::exchange(load_list_visible_, false);
  QueueLoadingOperation(std::string(PreparingGameCaption), [this, slot, from_load_list] {
    try {
      LoadGame(slot);
    } catch (const Error&) {
      // The status line tells it; the running game, or else the main menu, stays usable.
      if (session_.game) {
        EnterState(Screen::Gameplay);
      } else {
        OpenMainMenu();
        load_list_visible_ = from_load_list && !copy_changed_;
      }
    }
  });
}

void VuldoGameStartShellV01::RecoverFailedLoad() {
  services_.Audio->StopVoice();
  services_.Quests->Unbind();
  services_.World->Unload();
  session_.game.reset();
  OpenMainMenu();
}

void VuldoGameStartShellV01::LoadGame(std::int32_t slot, const std::vector<std::string>& told) {
  SettleSave();
  if (launcherOpen) BeginLauncherPlay();
  std::optional<VuldoNewGameStateV01> loaded;
  VuldoNativeFileReadV01 read;
  try {
    // Read and checked before the running game is touched.
    read = VuldoNativeFileRecoveryV01::TryReadValidated(slots_->SlotPath(slot).string(),
                                                        [&](std::string_view text) {
                                                          loaded = VuldoGameStartPersistenceV01::Load(text);
                                                          return true;
                                                        });
    RequireData(read.Loaded, "LOAD_FAILED:{}:{}", read.Disposition, read.ValidationFailure);
  } catch (const Error& error) {
    session_.Status = "LOAD FAILED: " + error.Message();
    persistence_error_ = LoadFailureNotice(error.Message());
    LogError(session_.Status);
    throw;
  }
  // Mods never refuse a load: an envelope that does not fit is told, and restored all the same.
  const VuldoModSaveCompatibilityReportV01 report = mods_.EvaluateSaveCompatibility(loaded->ModState);
  std::string notice;
  if (!report.SafeWithoutPrompt()) {
    notice = "Mod compatibility notice: " + report.Summary;
    LogWarning("MOD_SAVE_POLICY:" + std::string(EnumName(report.Kind)) + ":" + report.Summary);
  }
  mods_.RestoreSaveEnvelope(loaded->ModState, false);
  if (mods_.HasActiveMods()) {
    mods_.DispatchEvent(VuldoModEventKindV01::SaveLoaded, loaded->CharacterName,
                        [slot](VuldoModEventArgsV01& args) { args.Parameters["slot"] = json::Value(slot); });
  }
  try {
    ResetTransientForNewSession();
    // Told in the loaded game, whose messages begin with the reset; the player reads the load there as the
    // save, since the status line shows in the development build only.
    for (const std::string& line : told) gameplay_->Messages().AddMessage(line);
    if (!notice.empty()) gameplay_->Messages().AddMessage(notice);
    auto game = std::make_shared<VuldoNewGameStateV01>(std::move(*loaded));
    TraceSlot(VuldoAttributeTraceEventIdsV01::RpgSaveRestored, "LoadGame", game->Rpg, slot);
    // The device's settings, not the save's, are in force.
    game->Settings = services_.Store->Settings();
    EnterGame(std::move(game), true);
    session_.Status = fmt::format("SLOT {:02} LOADED", slot);
  } catch (const Error& error) {
    RecoverFailedLoad();
    session_.Status = "LOAD FAILED: " + error.Message();
    // A copy that changed under the game is told once, and the main menu is then drawn without it.
    copy_changed_ = CopyChanged();
    persistence_error_ = copy_changed_ ? fmt::format("{} {}", LoadFailedText, ChangedCopyMessage)
                                       : LoadFailureNotice(error.Message());
    LogError(session_.Status);
    throw;
  }
}

void VuldoGameStartShellV01::HandleSaveIntents(bool saves) {
  using Intent = VuldoInputIntentV01;
  // Tested in this order in one frame; each saves into, or loads, the selected slot.
  const bool save = input_->IntentDown(Intent::Save);
  const bool load = input_->IntentDown(Intent::Load);
  const bool quick_save = input_->IntentDown(Intent::QuickSave);
  const bool quick_load = input_->IntentDown(Intent::QuickLoad);
  if (saves && (save || quick_save)) {
    try {
      SaveGame(selected_slot_);
    } catch (const Error&) {
      // The status line and the persistence dialog tell it; the game goes on.
    }
  }
  if (load || quick_load) RequestLoadGame(selected_slot_);
}

void VuldoGameStartShellV01::HandleMainMenuLoadIntents() {
  using Intent = VuldoInputIntentV01;
  if (!persistence_error_.empty() || import_list_visible_ || text_entry_.Active()) return;
  if (!input_->IntentDown(Intent::Load) && !input_->IntentDown(Intent::QuickLoad)) return;
  // Beside the list the key takes the newest save, as the list opens on it.
  const std::optional<std::int32_t> newest = load_list_visible_ ? std::nullopt : LatestCompatibleSlot();
  RequestLoadGame(newest.value_or(selected_slot_));
}

void VuldoGameStartShellV01::DrawLoadList() {
  VuldoClassicGameStartRendererV01& renderer = *services_.Renderer;
  VuldoKeyboardMenuFocusV01& focus = renderer.KeyboardMenuFocus();
  // The arrows move the selection from the marked row to the next save, over the empty rows, and stop at the
  // last; Tab and the pad move the focus, and the selection with it onto a row. A confirm loads the marked
  // save, a click only selects. The mouse over the rows leaves the frame on the marked row, so that it marks
  // the one row that Load takes.
  if (const std::int32_t step = ListArrowStep(renderer.Input().Pass().Event))
    selected_slot_ = ListRowStep(selected_slot_, step, SaveSlots::SlotCount,
                                 [this](std::int32_t k) { return slots_->Exists(k); });
  if (const std::optional<std::int32_t> keyed = KeyedListRow(SaveSlots::SlotCount)) selected_slot_ = *keyed;
  const bool keyed_confirm = focus.HasPending(input_->Frame());
  VuldoClassicLoadMenuV01 menu;
  for (std::int32_t k = 0; k < SaveSlots::SlotCount; ++k) {
    menu.SlotLabels.push_back(slots_->SourceSlotLabel(k));
    focus.NoteListRow(LoadListSlotRectangle(k), !slots_->Exists(k));
  }
  menu.SelectedSlot = selected_slot_;
  focus.PreferTarget(LoadListSlotRectangle(selected_slot_));
  menu.PrimaryLabel = "Load";
  menu.SecondaryLabel = "Back";
  menu.LeftFooter = std::string(ImportClassicSaveLabel);
  menu.ShowDelete = slots_->Exists(selected_slot_);
  menu.DeletePending = slots_->DeleteConfirmationActive();
  menu.DeleteEntry = text_entry_.Context() == VuldoTextEntryContextV01::DeleteSave ? text_entry_.Text() : "";
  renderer.ComposeLoadMenu(menu);
  VuldoClassicPointV01 press;
  if (menu.DeletePending) {
    if (!text_entry_.KeyboardShown() && renderer.TryConsumePointerDown(0, ownership_, press))
      ShowDeleteKeyboard();
    return;
  }
  if (menu.ShowDelete && renderer.Click(VuldoClassicBasicScreensV01::LoadMenuDeleteRectangle, &ownership_)) {
    const VuldoClassicEventV01* event = renderer.Input().Pass().Event;
    BeginDeleteSave(selected_slot_, event != nullptr && event->IsMouseDown(0));
    return;
  }
  bool load = false;
  for (std::int32_t k = 0; k < SaveSlots::SlotCount && !load; ++k) {
    if (!renderer.Click(LoadListSlotRectangle(k), &ownership_)) continue;
    // A confirm loads the marked save, also while the mouse rests on another row.
    load = keyed_confirm;
    if (!load) {
      selected_slot_ = k;
      return;
    }
  }
  if (!load && renderer.Click(LoadListImportRectangle, &ownership_)) {
    OpenImportList();
    return;
  }
  if (load || renderer.Click(LoadListLoadRectangle, &ownership_)) {
    RequestLoadGame(selected_slot_);
    return;
  }
  if (renderer.Click(LoadListBackRectangle, &ownership_)) load_list_visible_ = false;
}

void VuldoGameStartShellV01::BeginDeleteSave(std::int32_t slot, bool keyboard) {
  SettleSave();
  session_.Status = slots_->BeginDeleteSaveConfirmation(slot);
  if (!slots_->DeleteConfirmationActive()) return;
  VuldoTextEntryRequestV01 request;
  request.Context = std::string(VuldoTextEntryContextV01::DeleteSave);
  request.MaxLength = SaveSlots::ConfirmationWord.size();
  request.Field = VuldoClassicBasicScreensV01::DeleteConfirmationRectangle;
  request.Submit = [this](const std::string& typed) {
    session_.Status = slots_->HandleDeleteSaveConfirmationInput(typed);
  };
  request.Cancel = [this] { slots_->ResetDeleteSaveConfirmation(); };
  text_entry_.Begin(std::move(request), keyboard);
}

void VuldoGameStartShellV01::ShowDeleteKeyboard() {
  if (text_entry_.Context() == VuldoTextEntryContextV01::DeleteSave) text_entry_.ShowKeyboard();
}

std::string VuldoGameStartShellV01::DeleteEntry() const {
  return text_entry_.Context() == VuldoTextEntryContextV01::DeleteSave ? text_entry_.Text() : std::string();
}

bool VuldoGameStartShellV01::DrawPersistenceError() {
  if (persistence_error_.empty()) return false;
  VuldoClassicGameStartRendererV01& renderer = *services_.Renderer;
  VuldoClassicScreenContextV01& screens = renderer.Screens();
  renderer.ComposeBlack();
  screens.Boxes().DrawSourceDarkPattern(PersistenceErrorRectangle);
  screens.Boxes().DrawBorder(PersistenceErrorRectangle, VuldoClassicDialogBoxesV01::SheetChoice);
  const VuldoClassicBitmapFontV01& font = screens.Font("VULDOFNT");
  screens.Canvas().DrawWrappedCentered(font, persistence_error_, {46, 66, 228, 44},
                                       VuldoClassicDialogBoxesV01::SheetText, true);
  screens.Canvas().DrawCenteredText(font, "OK", 160, 119, VuldoClassicDialogBoxesV01::SheetChoice, true);
  if (renderer.Click(PersistenceErrorButton, &ownership_)) persistence_error_.clear();
  return true;
}

bool VuldoGameStartShellV01::CopyChanged() const {
  if (services_.Content == nullptr || !services_.Content->SourceRuntime().Active()) return false;
  try {
    services_.Content->SourceRuntime().ValidatedSourceSession()->VerifyStillValid();
    return false;
  } catch (const Error&) {
    return true;
  }
}

bool VuldoGameStartShellV01::RecoverFromChangedCopy(const Error& error) {
  const bool in_play = session_.ScreenState == Screen::Gameplay;
  // In play only a panel reads its pictures from the copy: the world and the HUD have theirs already.
  if (launcherOpen || (in_play && !gameplay_->Panels().AnyOpen()) || !CopyChanged()) return false;
  if (!copy_changed_) LogError("COPY_CHANGED_UNDER_THE_GAME: " + error.Message());
  copy_changed_ = true;
  if (persistence_error_.empty()) persistence_error_ = std::string(ChangedCopyMessage);
  if (in_play) {
    // The game goes on without the panel, and may still be saved.
    gameplay_->Panels().CloseSourcePanel();
    return true;
  }
  load_list_visible_ = false;
  import_list_visible_ = false;
  // A game begun before play (in its vision) cannot go on without the copy either.
  if (session_.game)
    RecoverFailedLoad();
  else if (session_.ScreenState != Screen::MainMenu)
    OpenMainMenu();
  return true;
}

void VuldoGameStartShellV01::ComposePlainMainMenu() {
  VuldoClassicGameStartRendererV01& renderer = *services_.Renderer;
  VuldoClassicScreenContextV01& screens = renderer.Screens();
  renderer.ComposeBlack();
  const VuldoClassicBitmapFontV01& font = screens.Font("VULDOFNT");
  for (std::size_t k = 0; k < MainMenuCaptions.size(); ++k) {
    const VuldoNativeRectV01 button = MainMenuButtonRectangle(static_cast<MainMenuButton>(k));
    screens.Boxes().DrawBorder(button, VuldoClassicDialogBoxesV01::SheetChoice);
    screens.Canvas().DrawCenteredText(font, MainMenuCaptions[k], button.X + button.Width / 2, button.Y + 6,
                                      VuldoClassicDialogBoxesV01::SheetText, true);
  }
}

void VuldoGameStartShellV01::EndGame() {
  ResetTransientForNewSession();
  session_.game.reset();
  OpenMainMenu();
  main_menu_quiet_until_ = RealTime() + MainMenuQuietSeconds;
  save_after_death_ = LatestCompatibleSlot();
  menu_after_death_ = true;
}

std::optional<std::int32_t> VuldoGameStartShellV01::LatestCompatibleSlot() const {
  // A save on its way is waited for, and told at the next update.
  if (pending_save_) pending_save_->Written.Wait();
  // Each slot is dated by the game that its load gives, as the load list names it: a damaged slot's backup.
  return slots_->NewestSlot([](std::string_view text) {
    return VuldoGameStartPersistenceV01::Inspect(text).TimestampUtc.UtcTicks;
  });
}

bool VuldoGameStartShellV01::AnySaveOnDisk() const {
  for (std::int32_t slot = 0; slot < SaveSlots::SlotCount; ++slot)
    if (slots_->Exists(slot)) return true;
  return false;
}

}  // namespace vuldo

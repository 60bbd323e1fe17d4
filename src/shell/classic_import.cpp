// The import list, and the import itself as the shell's operations.
#include "shell/classic_import.h"

#include <algorithm>
#include <iterator>

#include <fmt/format.h>

#include "base/error.h"
#include "base/log/log.h"
#include "content/context.h"
#include "content/runtime/file_recovery.h"
#include "newgame/classic/dos_save_converter.h"
#include "newgame/persistence.h"
#include "shell/game_start_shell.h"
#include "shell/menu_focus_context.h"
#include "shell/save_slots.h"

namespace vuldo {

namespace Reader = VuldoDosSaveReaderV01;

// Ends in a space because a sentence with the cause follows it, both for a row already known to be
// unreadable and for an import that fails on the way.
constexpr std::string_view ImportFailedPrefix = "The classic save could not be imported. ";

ClassicImportList ListClassicSlots(const std::string& folder, std::span<const std::uint8_t> key_stream) {
  ClassicImportList list;
  // A copy without a key stream passes an empty span, so this one length test turns away a missing
  // stream and one of the wrong length alike, before the folder is looked at.
  if (key_stream.size() != Reader::ScrambledPrefixLength) {
    list.Notice.assign(std::begin(NoKeyStreamLines), std::end(NoKeyStreamLines));
    return list;
  }
  std::vector<std::int32_t> slots;
  try {
    slots = Reader::DiscoverSlots(folder);
  } catch (const Error& error) {
    // A folder without a complete slot is an ordinary case and stays out of the log. Any other
    // discovery error is logged, yet ends the same way for the player: no slots, no rows, and the
    // notice at the end.
    if (error.Message() != "DOS_SAVE_DIRECTORY_HAS_NO_COMPLETE_SLOT")
      LogWarning("DOS_SAVE_DISCOVERY_FAILED:" + error.Message());
  }
  for (const std::int32_t slot : slots) {
    ClassicImportRow row;
    row.Slot = slot;
    try {
      // The read comes before the label is set, so a failure reaches the catch with the row still
      // marked unreadable. The catch sits inside the loop, so one bad slot still gets its row and
      // the next ones are read.
      const VuldoDosSaveSlotV01 read = Reader::ReadSlot(folder, slot, key_stream);
      // The stored level counts from zero: a stored 4 is shown as level 5.
      row.Label = fmt::format("{:02} {}, level {}", slot, read.Player.Name, read.Player.StoredLevel + 1);
      row.Readable = true;
    } catch (const Error& error) {
      row.Label = fmt::format("{:02} {}", slot, ClassicImportShortFailure(error.Message()));
      row.Failure = ClassicImportFailure(error.Message());
      LogWarning(fmt::format("DOS_SAVE_SLOT_UNREADABLE:{}:{}", slot, error.Message()));
    }
    list.Rows.push_back(std::move(row));
  }
  if (list.Rows.empty()) list.Notice = {std::string(NoClassicSlotNotice)};
  return list;
}

std::string ClassicImportFailure(const std::string& message) {
  if (message == "DOS_SAVE_KEY_STREAM_UNAVAILABLE") return std::string(NoKeyStreamNotice);
  // Each number given to substr in this function is the length of the matched prefix with its
  // colon (29, 31 and 24), so a changed code needs its number changed too.
  if (message.starts_with("DOS_SAVE_FILE_LENGTH_INVALID:")) {
    // The name, the length found and the length wanted.
    const std::string rest = message.substr(29);
    const std::size_t first = rest.find(':');
    // Without a first colon the search starts at npos and finds nothing, so the fallback below
    // serves a message that lacks either colon.
    const std::size_t second = rest.find(':', first == std::string::npos ? first : first + 1);
    // For "DOS_SAVE_FILE_LENGTH_INVALID:A.DAT:10:20" the rest is "A.DAT:10:20", with colons at 5
    // and 8, which gives "A.DAT of this save is 10 bytes long, not 20."
    if (first != std::string::npos && second != std::string::npos)
      return fmt::format("{} of this save is {} bytes long, not {}.", rest.substr(0, first),
                         rest.substr(first + 1, second - first - 1), rest.substr(second + 1));
    return "A file of this save has the wrong length: " + rest;
  }
  if (message.starts_with("DOS_SAVE_REQUIRED_FILE_MISSING:"))
    return "A file of this save is missing: " + message.substr(31);
  if (message.starts_with("DOS_SAVE_FILE_TOO_LARGE:"))
    return "A file of this save is too large: " + message.substr(24);
  return "This save cannot be imported: " + message;
}

std::string ClassicImportFailureNotice(const std::string& message) {
  // This notice is already a whole sentence for the player and tells of the native slots, not of
  // the classic save, so it goes out without the prefix. The comparison needs the error to carry
  // exactly this text.
  if (message == NoEmptyNativeSlotNotice) return message;
  return std::string(ImportFailedPrefix) + ClassicImportFailure(message);
}

std::string ClassicImportShortFailure(const std::string& message) {
  const std::size_t colon = message.find(':');
  const std::string code = message.substr(0, colon);
  std::string file;
  // Takes what stands between the first colon and the second. Without a second colon, npos makes
  // the count far too large and substr stops at the end of the message, so
  // "DOS_SAVE_REQUIRED_FILE_MISSING:A.DAT" also yields "A.DAT".
  if (colon != std::string::npos) file = message.substr(colon + 1, message.find(':', colon + 1) - colon - 1);
  if (code == "DOS_SAVE_FILE_LENGTH_INVALID") return "cannot be read: " + file + " has the wrong length";
  if (code == "DOS_SAVE_REQUIRED_FILE_MISSING") return "cannot be read: " + file + " is missing";
  if (code == "DOS_SAVE_FILE_TOO_LARGE") return "cannot be read: " + file + " is too large";
  return "cannot be read";
}

// Rebuilds the rows and puts the selection back on the first. The load list is hidden because both
// lists use the same row and button rectangles.
void VuldoGameStartShellV01::OpenImportList() {
  std::span<const std::uint8_t> key;
  std::string folder;
  if (services_.Content != nullptr) {
    const auto& stream = services_.Content->Profile().Story.SaveKeyStream;
    // The span only views the profile's stream. That is enough here, since the list is built
    // within this call and keeps strings, not the key.
    if (stream) key = *stream;
    if (services_.Content->SourceRuntime().Active())
      folder = services_.Content->SourceRuntime().ExternalSourceRoot();
  }
  import_list_ = ListClassicSlots(folder, key);
  import_selected_ = 0;
  import_list_visible_ = true;
  load_list_visible_ = false;
}

// Finds the row that the keys or the pad moved the focus to in this very frame, by comparing
// rectangles. Without the frame test a focus merely resting on a row would undo the arrows'
// selection on every pass.
std::optional<std::int32_t> VuldoGameStartShellV01::KeyedListRow(std::int32_t rows) {
  const VuldoKeyboardMenuFocusV01& focus = services_.Renderer->KeyboardMenuFocus();
  const std::optional<VuldoNativeRectV01> focused = focus.Focused();
  if (!focused || focus.MouseLed() || focus.ConsumedFrame() != input_->Frame()) return std::nullopt;
  for (std::int32_t k = 0; k < rows && k < SaveSlots::SlotCount; ++k)
    if (*focused == LoadListSlotRectangle(k)) return k;
  return std::nullopt;
}

void VuldoGameStartShellV01::DrawImportList() {
  VuldoClassicGameStartRendererV01& renderer = *services_.Renderer;
  const auto count = static_cast<std::int32_t>(import_list_.Rows.size());
  // The arrows move the selection along the rows, Tab and the pad the focus; a confirm imports the marked
  // row, a click only selects.
  if (const std::int32_t step = ListArrowStep(renderer.Input().Pass().Event))
    import_selected_ = ListRowStep(import_selected_, step, std::min(count, SaveSlots::SlotCount),
                                   [](std::int32_t) { return true; });
  if (const std::optional<std::int32_t> keyed = KeyedListRow(count)) import_selected_ = *keyed;
  // Read once, before the clicks are asked for: in the row loop a confirm and a mouse click both
  // come back as a true Click, and this tells them apart.
  const bool keyed_confirm = renderer.KeyboardMenuFocus().HasPending(input_->Frame());
  VuldoClassicLoadMenuV01 menu;
  if (import_list_.Rows.empty()) menu.SlotLabels = import_list_.Notice;
  for (const ClassicImportRow& row : import_list_.Rows) menu.SlotLabels.push_back(row.Label);
  // With no rows the labels are the notice's lines, and -1 leaves them all unselected.
  menu.SelectedSlot = import_list_.Rows.empty() ? -1 : import_selected_;
  // After a message closes, the focus comes back on the selected row; the mouse over the rows leaves it
  // there, so that the frame marks the one row that Import takes.
  if (!import_list_.Rows.empty())
    renderer.KeyboardMenuFocus().PreferTarget(LoadListSlotRectangle(import_selected_));
  for (std::int32_t k = 0; k < count && k < SaveSlots::SlotCount; ++k)
    renderer.KeyboardMenuFocus().NoteListRow(LoadListSlotRectangle(k), false);
  menu.PrimaryLabel = "Import";
  menu.SecondaryLabel = "Back";
  renderer.ComposeLoadMenu(menu);
  bool import = false;
  for (std::int32_t k = 0; k < count && k < SaveSlots::SlotCount && !import; ++k) {
    if (!renderer.Click(LoadListSlotRectangle(k), &ownership_)) continue;
    // A confirm imports the marked save, also while the mouse rests on another row.
    import = keyed_confirm;
    // A mouse click on a row ends the pass here, so the buttons below are not asked in the same
    // pass.
    if (!import) {
      import_selected_ = k;
      return;
    }
  }
  if (import || renderer.Click(LoadListLoadRectangle, &ownership_)) {
    // With an empty list both the count and the selection are 0, so the Import button does nothing
    // and the index below stays within the rows.
    if (import_selected_ >= count) return;
    const ClassicImportRow& row = import_list_.Rows[static_cast<std::size_t>(import_selected_)];
    // The reason was stored when the list was read, so the message is set at once and no loading
    // operation is queued.
    if (!row.Readable) {
      persistence_error_ = std::string(ImportFailedPrefix) + row.Failure;
    } else {
      // Copied by value for the queued operation: `row` refers into import_list_, which is
      // replaced when the list is opened again.
      const std::int32_t slot = row.Slot;
      QueueLoadingOperation(std::string(PreparingGameCaption), [this, slot] {
        try {
          ImportClassicSlot(slot);
        } catch (const Error&) {
          // The dialog tells it; the menu stays usable.
          OpenMainMenu();
        }
      });
    }
    return;
  }
  if (renderer.Click(LoadListBackRectangle, &ownership_)) import_list_visible_ = false;
}

ClassicImportWritten WriteClassicImport(SaveSlots& slots, const ClassicImportSources& sources,
                                        std::int32_t classic_slot, const DateTimeOffset& saved_at) {
  // The slot starts at -1, which both ends the search at the lowest empty slot and shows that none
  // was found. With slots 0 and 1 in use it becomes 2. A full set is refused before the classic
  // slot is read.
  ClassicImportWritten written;
  for (std::int32_t k = 0; k < SaveSlots::SlotCount && written.NativeSlot < 0; ++k)
    if (!slots.Exists(k)) written.NativeSlot = k;
  RequireOperation(written.NativeSlot >= 0, "{}", NoEmptyNativeSlotNotice);
  const VuldoDosSaveSlotV01 slot = Reader::ReadSlot(sources.Folder, classic_slot, sources.KeyStream);
  std::shared_ptr<const VuldoSettlementExactSourceIndexV01> index;
  VuldoDosSaveConverterV01::ConvertInputs inputs = sources.Convert;
  // `index` shares ownership until the function returns, because the inputs carry only a bare
  // pointer that Convert reads. The inputs are a copy, since the caller's sources are const.
  if (VuldoDosSaveConverterV01::NeedsSettlementSourceIndex(slot) && sources.SettlementIndex) {
    index = sources.SettlementIndex();
    inputs.SettlementSourceIndex = index.get();
  }
  VuldoDosSaveConversionResultV01 result = VuldoDosSaveConverterV01::Convert(slot, inputs);
  // Saving and reading back both happen in memory. The loaded result is dropped; what counts is
  // that an error thrown there comes before the file is written.
  const std::string text = VuldoGameStartPersistenceV01::Save(result.State, 0, saved_at, {});
  (void)VuldoGameStartPersistenceV01::Load(text);
  VuldoNativeFileRecoveryV01::WriteAtomic(slots.SlotPath(written.NativeSlot).string(), text);
  slots.Forget(written.NativeSlot);
  written.CharacterName = result.State.CharacterName;
  written.Warnings = std::move(result.Warnings);
  return written;
}

std::string ClassicImportedMessage(std::string_view character_name, std::int32_t classic_slot,
                                   std::int32_t native_slot) {
  return fmt::format("{} imported from classic save {:02} into save slot {}.", character_name, classic_slot,
                     native_slot + 1);
}

// Settles a pending save, writes the converted one, then loads it as an ordinary native save. A
// failure in the import is recorded for the status, the dialog and the log, then thrown on to the
// caller.
void VuldoGameStartShellV01::ImportClassicSlot(std::int32_t classic_slot) {
  // The import takes the first empty slot, which a save on its way may be filling.
  SettleSave();
  if (launcherOpen) BeginLauncherPlay();
  ClassicImportWritten written;
  try {
    // Has to precede the sources below, which dereference registry_, loadouts_ and Content.
    RequireOperation(registry_ && loadouts_ && services_.Content != nullptr,
                     "GAME-START AUTHORITY BLOCKED: {}", startup_blocker_);
    VuldoSourceRuntime& source = services_.Content->SourceRuntime();
    const auto& key = services_.Content->Profile().Story.SaveKeyStream;
    // The converter gets this local's address, so it must stay in scope until WriteClassicImport
    // returns.
    const VuldoGameSettingsV01 settings = services_.Store->Settings();
    const ClassicImportSources sources{
        .Folder = source.Active() ? source.ExternalSourceRoot() : std::string(),
        .KeyStream = key ? std::span<const std::uint8_t>(*key) : std::span<const std::uint8_t>(),
        .Convert = {.Registry = &*registry_,
                    .Loadouts = &*loadouts_,
                    .Settings = &settings,
                    .ItemCatalog = item_catalog_.get(),
                    .WorldLocations = services_.World->Locations(),
                    .QuestRegistry = services_.Quests->QuestRegistry()},
        .SettlementIndex = [&source] { return source.SettlementSourceIndex(); }};
    written = WriteClassicImport(*slots_, sources, classic_slot, {services_.Clock->UtcNow(), 0});
  } catch (const Error& error) {
    // The status and the log keep the raw error code, while the dialog gets the player's words.
    // The rethrow lets the queued operation go back to the main menu.
    session_.Status = "IMPORT FAILED: " + error.Message();
    persistence_error_ = ClassicImportFailureNotice(error.Message());
    LogError(session_.Status);
    throw;
  }
  import_list_visible_ = false;
  // The import's line takes the load's place. It comes after the warnings, since the message box shows the
  // newest lines.
  std::vector<std::string> told = std::move(written.Warnings);
  told.push_back(ClassicImportedMessage(written.CharacterName, classic_slot, written.NativeSlot));
  // Stands outside the try: the save is already on disk, so an error while loading it is not
  // reported as a failed import.
  LoadGame(written.NativeSlot, told);
  // Here the native slot is numbered from zero, unlike in the player's message: slot 0 reads "00"
  // here and "1" there.
  session_.Status =
      fmt::format("CLASSIC SLOT {:02} IMPORTED TO SLOT {:02}", classic_slot, written.NativeSlot);
}

}  // namespace vuldo

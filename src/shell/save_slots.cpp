#include "shell/save_slots.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <utility>

#include "base/error.h"
#include "base/files/file_error.h"
#include "base/files/files.h"
#include "base/text/strings.h"
#include "classic_ui/bitmap_font.h"
#include "content/runtime/file_recovery.h"
#include "maps/model/map_ids.h"
#include "newgame/persistence.h"
#include "quests/presentation/narrative_product_runtime.h"
#include "source/archive/file_stamp.h"
#include "source/world/world_locations.h"

namespace vuldo {
namespace {

void RequireSlot(std::int32_t slot) {
  RequireInRange(slot >= 0 && slot < SaveSlots::SlotCount, "slot", "SAVE_SLOT_OUT_OF_RANGE");
}

constexpr std::string_view AnotherWorld = "This save was made for another world.";

// The codes of a saved map that the world's map of the same id no longer fits.
constexpr std::string_view AnotherWorldCodes[] = {
    "PERSISTENT_MAP_PACKAGE_REBIND_INCOMPATIBLE", "PERSISTENT_MAP_STATE_IDENTITY_MISMATCH",
    "PERSISTENT_MAP_SOURCE_BINDING_MISMATCH", "WORLD_SESSION_SAVED_MAP_NOT_REACHABLE"};

// Why a load failed, or empty when the message does not tell it. A failed read is "LOAD_FAILED:", the
// file's disposition, ":" and why the file was refused.
std::string_view LoadFailureReason(std::string_view message) {
  namespace Recovery = VuldoNativeFileRecoveryV01;
  const std::string_view code = message.substr(0, message.find(':'));
  if (code == "LOAD_FAILED") {
    const std::string_view read = message.substr(std::min(message.size(), code.size() + 1));
    const std::string_view disposition = read.substr(0, read.find(':'));
    const std::string_view failure = read.substr(std::min(read.size(), disposition.size() + 1));
    if (disposition == Recovery::Missing) return "This save is no longer there.";
    if (failure == VuldoGameStartPersistenceV01::IncompatibleSchemaMessage)
      return "This save is incompatible with this version of the game.";
    if (disposition == Recovery::Unrecoverable) return "This save is damaged.";
    return {};
  }
  if (MadeForAnotherWorld(message)) return AnotherWorld;
  return {};
}

// The codes of the file and folder calls that write a slot's file; each message ends with the system's
// reason.
constexpr std::string_view WriteFailureCodes[] = {
    "FOLDER_CREATE_FAILED", "FOLDER_LIST_FAILED", "FOLDER_OPEN_FAILED", "FOLDER_SYNC_FAILED",
    "FILE_OPEN_FAILED",     "FILE_EXISTS",        "FILE_WRITE_FAILED",  "FILE_SYNC_FAILED",
    "FILE_LINK_FAILED",     "FILE_RENAME_FAILED", "FILE_REMOVE_FAILED"};
// The system's reasons for a disk with no room left, for everyone or for this user.
constexpr int DiskFullErrors[] = {ENOSPC, EDQUOT};

// Why a save failed, or empty when the message does not tell it.
std::string_view SaveFailureReason(std::string_view message) {
  const std::string_view code = message.substr(0, message.find(':'));
  if (std::find(std::begin(WriteFailureCodes), std::end(WriteFailureCodes), code) ==
      std::end(WriteFailureCodes))
    return {};
  for (const int error_number : DiskFullErrors)
    if (message.ends_with(": " + FileErrorReason(error_number))) return "There is no room left on the disk.";
  return "The save folder could not be written to.";
}

std::string Notice(std::string_view failed, std::string_view reason) {
  return reason.empty() ? std::string(failed) : fmt::format("{} {}", failed, reason);
}

constexpr std::string_view Wilderness = " wilderness";
constexpr std::string_view UnknownWilderness = "the wilderness";

}  // namespace

std::string SaveSlotLabel(std::string_view name, std::int32_t level, const SavePlaceName& place,
                          const DateTimeOffset& saved, const std::function<bool(std::string_view)>& fits) {
  std::string when = FormatIso8601(saved).substr(0, 16);
  if (when.size() > 10 && when[10] == 'T') when[10] = ' ';
  std::u32string shown_name = DecodeCharacters(name);
  std::u32string shown_place = DecodeCharacters(place.Text());
  bool name_cut = false;
  bool place_cut = false;
  const auto part = [](const std::u32string& characters, bool cut) {
    const std::string text = EncodeCharacters(characters);
    return cut ? std::string(TrimEnd(text)) + "..." : text;
  };
  const auto label = [&] {
    const std::string who = part(shown_name, name_cut);
    if (shown_place.empty()) return fmt::format("{} - level {} - {}", who, level, when);
    return fmt::format("{} - level {} - {} - {}", who, level, part(shown_place, place_cut), when);
  };
  // The level and the time always show, and the town as long as it can: the place gives way first down to
  // its town, then the name down to its first letter, then the town.
  std::string text = label();
  const auto shorten = [&](std::u32string& characters, bool& cut, std::size_t keep) {
    while (fits && !fits(text) && characters.size() > std::max<std::size_t>(keep, 1)) {
      characters.pop_back();
      cut = true;
      text = label();
    }
  };
  shorten(shown_place, place_cut, DecodeCharacters(place.Place).size());
  shorten(shown_name, name_cut, 1);
  shorten(shown_place, place_cut, 1);
  return text;
}

SavePlaceName SavePlace(const VuldoWorldLocationRegistryV02* locations, std::string_view location_id,
                        std::string_view current_map_id, std::string_view building) {
  const VuldoWorldLocationDefinitionV02* place =
      locations != nullptr && !IsBlank(location_id) ? locations->Find(location_id) : nullptr;
  const bool named = place != nullptr && !place->DisplayName().empty();
  if (VuldoWildernessProductRuntimeV01::TryParseMapId(current_map_id)) {
    // The town comes first, so that a row too short for the whole place still tells near which town.
    if (!named) return {std::string(UnknownWilderness), ""};
    return {place->DisplayName(), std::string(Wilderness)};
  }
  if (!named) return {};
  return {place->DisplayName(), IsBlank(building) ? std::string() : " " + std::string(building)};
}

bool MadeForAnotherWorld(std::string_view message) {
  const std::string_view code = message.substr(0, message.find(':'));
  return std::find(std::begin(AnotherWorldCodes), std::end(AnotherWorldCodes), code) !=
         std::end(AnotherWorldCodes);
}

std::string LoadFailureNotice(std::string_view message) {
  return Notice(LoadFailedText, LoadFailureReason(message));
}

std::string SaveFailureNotice(std::string_view message) {
  return Notice(SaveFailedText, SaveFailureReason(message));
}

SaveSlots::SaveSlots(std::filesystem::path user_folder, Labeller labeller)
    : folder_(VuldoQuestNarrativeProductRuntimeV01::UserSaveRoot(user_folder.string())),
      labeller_(std::move(labeller)) {}

std::string SaveSlots::SlotFileName(std::int32_t slot) {
  RequireSlot(slot);
  return fmt::format("vuldo-game-start-save-slot-{:02}-v03.json", slot);
}

std::filesystem::path SaveSlots::SlotPath(std::int32_t slot) const { return folder_ / SlotFileName(slot); }

bool SaveSlots::Exists(std::int32_t slot) const { return IsFile(SlotPath(slot)); }

std::string SaveSlots::SourceSlotLabel(std::int32_t slot) {
  if (!Exists(slot)) {
    labels_[slot].reset();
    return "Empty";
  }
  auto& cached = labels_[slot];
  const std::filesystem::path path = SlotPath(slot);
  const std::optional<FileStamp> primary = ReadFileStamp(path);
  const std::optional<FileStamp> backup =
      ReadFileStamp(VuldoNativeFileRecoveryV01::BackupPath(path.string()));
  if (primary && cached && cached->Primary == *primary && cached->Backup == backup) return cached->Label;
  std::string label = ReadLabel(slot);
  if (primary) cached = CachedLabel{*primary, backup, label};
  return label;
}

void SaveSlots::ReadLoadedCopy(std::int32_t slot, const std::function<void(std::string_view)>& read) const {
  const std::filesystem::path path = SlotPath(slot);
  try {
    read(ReadFileText(path, MaximumSlotBytes));
    return;
  } catch (const Error& error) {
    // Another version's save reads whole, but not in this one: it is not damaged, and a load does not fall
    // back on its backup, which would be an older game.
    if (error.IncompatibleData()) throw;
    // A load takes the backup of a damaged save and mends the slot from it.
    const std::filesystem::path backup = VuldoNativeFileRecoveryV01::BackupPath(path.string());
    if (!IsFile(backup)) throw;
    try {
      read(ReadFileText(backup, MaximumSlotBytes));
      return;
    } catch (const Error&) {
      // Neither copy loads: the slot's own copy is damaged.
    }
    throw;
  }
}

std::optional<std::int32_t> SaveSlots::NewestSlot(
    const std::function<std::int64_t(std::string_view)>& saved) const {
  std::optional<std::int32_t> newest;
  std::pair<std::int64_t, std::int64_t> newest_times;
  for (std::int32_t slot = 0; slot < SlotCount; ++slot) {
    if (!Exists(slot)) continue;
    std::int64_t saved_ticks = 0;
    try {
      ReadLoadedCopy(slot, [&](std::string_view text) { saved_ticks = saved(text); });
    } catch (const Error&) {
      // Another version's save, or one whose copies are both damaged, is no save to return to.
      continue;
    }
    const std::optional<FileStamp> stamp = ReadFileStamp(SlotPath(slot));
    const std::pair times{saved_ticks, stamp ? stamp->LastWriteTimeUtcTicks : 0};
    if (!newest || times > newest_times) {
      newest = slot;
      newest_times = times;
    }
  }
  return newest;
}

std::string SaveSlots::ReadLabel(std::int32_t slot) const {
  std::string label;
  try {
    ReadLoadedCopy(slot, [&](std::string_view text) { label = labeller_(text); });
    return label;
  } catch (const Error& error) {
    if (error.IncompatibleData()) return "Incompatible";
  }
  // Neither copy loads.
  return "Damaged";
}

void SaveSlots::Forget(std::int32_t slot) {
  RequireSlot(slot);
  labels_[slot].reset();
}

std::string SaveSlots::BeginDeleteSaveConfirmation(std::int32_t slot) {
  delete_slot_.reset();
  if (!Exists(slot)) return fmt::format("SAVE SLOT {:02} IS EMPTY", slot);
  delete_slot_ = slot;
  return fmt::format("TYPE DELETE TO ERASE SAVE SLOT {:02}", slot);
}

std::string SaveSlots::HandleDeleteSaveConfirmationInput(std::string_view typed) {
  if (!delete_slot_) return {};
  const std::int32_t slot = *delete_slot_;
  delete_slot_.reset();
  if (typed != ConfirmationWord) return fmt::format("SAVE SLOT {:02} KEPT", slot);
  VuldoNativeFileRecoveryV01::Delete(SlotPath(slot).string());
  labels_[slot].reset();
  return fmt::format("SAVE SLOT {:02} DELETED", slot);
}

}  // namespace vuldo

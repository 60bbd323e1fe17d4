#include "shell/save_slots.h"

#include <fmt/format.h>

#include <system_error>
#include <utility>

#include "base/error.h"
#include "base/files/files.h"
#include "base/text/strings.h"
#include "classic_ui/bitmap_font.h"
#include "content/runtime/file_recovery.h"
#include "maps/model/map_ids.h"
#include "quests/presentation/narrative_product_runtime.h"
#include "shell/panels/character_panels.h"
#include "source/world/world_locations.h"

namespace vuldo {
namespace {

void RequireSlot(std::int32_t slot) {
  RequireInRange(slot >= 0 && slot < SaveSlots::SlotCount, "slot", "SAVE_SLOT_OUT_OF_RANGE");
}

}  // namespace

std::string SaveSlotLabel(std::string_view name, std::int32_t level, std::string_view place,
                          const DateTimeOffset& saved, const std::function<bool(std::string_view)>& fits) {
  std::string when = FormatIso8601(saved).substr(0, 16);
  if (when.size() > 10 && when[10] == 'T') when[10] = ' ';
  std::u32string shown_name = DecodeCharacters(name);
  std::u32string shown_place = DecodeCharacters(place);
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
  // The level and the time always show, and the name as long as it can: the place gives way first, down to
  // its first letter, then the name.
  std::string text = label();
  const auto shorten = [&](std::u32string& characters, bool& cut) {
    while (fits && !fits(text) && characters.size() > 1) {
      characters.pop_back();
      cut = true;
      text = label();
    }
  };
  shorten(shown_place, place_cut);
  shorten(shown_name, name_cut);
  return text;
}

std::string SavePlace(const VuldoWorldLocationRegistryV02* locations, std::string_view location_id,
                      std::string_view current_map_id) {
  const VuldoWorldLocationDefinitionV02* place =
      locations != nullptr && !IsBlank(location_id) ? locations->Find(location_id) : nullptr;
  const bool named = place != nullptr && !place->DisplayName().empty();
  if (!named && !VuldoWildernessProductRuntimeV01::TryParseMapId(current_map_id)) return "";
  return StatusPanel::PlaceText(named ? place->DisplayName() : std::string(StatusPanel::UnknownPlace),
                                current_map_id);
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
  const std::filesystem::path path = SlotPath(slot);
  std::error_code error;
  const std::uint64_t size = std::filesystem::file_size(path, error);
  if (error) {
    labels_[slot].reset();
    return "Empty";
  }
  const std::filesystem::file_time_type write_time = std::filesystem::last_write_time(path, error);
  auto& cached = labels_[slot];
  if (!error && cached && cached->Size == size && cached->WriteTime == write_time) return cached->Label;
  std::string label;
  try {
    label = labeller_(ReadFileText(path, MaximumSlotBytes));
  } catch (const Error&) {
    label = "Damaged";
  }
  cached = CachedLabel{size, write_time, label};
  return label;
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

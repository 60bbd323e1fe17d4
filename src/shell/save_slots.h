// The ten native save slots: their files, their labels and their deletion.
//
// Slot N is "vuldo-game-start-save-slot-NN-v03.json" in the "VuldoGameStartSavesV01" folder of the user
// folder, with its backup beside it. A label names the game that loading the slot gives: it comes from the
// slot's text through the labeller (name, level, place and time of the save), or from the backup's when the
// slot's own cannot be read or labelled, as a load then takes the backup. It is kept until the size or write
// time of either file changes. An empty slot is labelled "Empty", a save of another version of the game that
// this one cannot play "Incompatible", and one whose backup cannot be read or labelled either "Damaged".
// Deleting needs the word DELETE typed exactly, and removes the backup too.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/time/ticks.h"
#include "source/archive/file_stamp.h"

namespace vuldo {

class VuldoWorldLocationRegistryV02;

// Where a save was made, as its label names it: the place whose name stands first (a town, a dungeon, or
// "the wilderness" near no town the registry knows) and what of it the player was in, if anything: " tavern"
// of "Marshgate tavern", " wilderness" of "Marshgate wilderness".
struct SavePlaceName {
  std::string Place;
  std::string Within;

  std::string Text() const { return Place + Within; }
};

// A save's label: "Aldra - level 3 - Marshgate tavern - 2026-12-30 19:48", the place left out when it is
// empty; the time as the save recorded it, to the minute. A label that `fits` refuses is cut, each cut marked
// "...", until it fits: first the place down to its town ("Marshgate..." of "Marshgate wilderness"), then
// the name, then the town: "Wenceslaus Thorn... - level 1 - Castrel Dungeons - 2027-01-01 18:02".
std::string SaveSlotLabel(std::string_view name, std::int32_t level, const SavePlaceName& place,
                          const DateTimeOffset& saved,
                          const std::function<bool(std::string_view)>& fits = {});

// Where a save was made: the world map's current location, with `building` after it when the player was in
// one of its buildings ("tavern", the word for the building that `current_map_id` is; empty for a map that
// is no building), or with " wilderness" while `current_map_id` is one of that town's wilderness windows
// ("the wilderness" when the registry does not know the town). Empty for a place the registry does not
// know, outside the wilderness.
SavePlaceName SavePlace(const VuldoWorldLocationRegistryV02* locations, std::string_view location_id,
                        std::string_view current_map_id, std::string_view building = {});

// The error box's first words when a load or a save failed.
inline constexpr std::string_view LoadFailedText = "The game could not be loaded.";
inline constexpr std::string_view SaveFailedText = "The game could not be saved.";

// What the error box says when a load failed with `message`: "The game could not be loaded.", then why in
// the player's words when the message tells it: the save gone, damaged, incompatible with this version of
// the game, or made for another world. A message's code is never shown; the log keeps it.
std::string LoadFailureNotice(std::string_view message);
// Whether `message` says that a map the game remembers no longer fits the world's map of the same id: the
// game was saved in another world, such as an earlier build of the sample.
bool MadeForAnotherWorld(std::string_view message);
// What the player is told at a door, a gate or on a journey to a place remembered from another world.
inline constexpr std::string_view AnotherWorldPlaceText =
    "That place was saved in another world and cannot be entered.";

// The same for a save that failed with `message`: "The game could not be saved.", then, when the slot's
// file could not be written, that the disk is full or else that the save folder could not be written to.
// Neither the code nor the file's path is shown.
std::string SaveFailureNotice(std::string_view message);

class SaveSlots {
 public:
  static constexpr std::int32_t SlotCount = 10;
  static constexpr std::string_view ConfirmationWord = "DELETE";
  // The most bytes read of a slot for its label.
  static constexpr std::uint64_t MaximumSlotBytes = 64ull << 20;

  // Turns a slot's text into its label; throws for a text that is not a save.
  using Labeller = std::function<std::string(std::string_view text)>;

  SaveSlots(std::filesystem::path user_folder, Labeller labeller);

  // "vuldo-game-start-save-slot-03-v03.json"; an argument-out-of-range error outside 0..9.
  static std::string SlotFileName(std::int32_t slot);
  std::filesystem::path SlotPath(std::int32_t slot) const;
  bool Exists(std::int32_t slot) const;
  std::string SourceSlotLabel(std::int32_t slot);
  // Gives `read` the text of the copy that loading `slot` takes: the slot's own, or its backup's when the
  // slot's own cannot be read or `read` throws for it. A save of another version of the game is no damage:
  // its incompatible-data error is thrown on, as a load never takes its older backup. Throws the slot's own
  // error when neither copy reads.
  void ReadLoadedCopy(std::int32_t slot, const std::function<void(std::string_view text)>& read) const;
  // The slot of the newest save that a load can take, or nullopt when none can: by the time that `saved`
  // reads from the loaded copy's text (throwing for a text that is not a save), and between saves of one
  // time, as a fixed clock dates every save alike, by the slot file's last write.
  std::optional<std::int32_t> NewestSlot(
      const std::function<std::int64_t(std::string_view text)>& saved) const;
  // Forgets the cached label of a slot that was just written.
  void Forget(std::int32_t slot);

  // Starts the typed confirmation of deleting `slot`; the status text to show. An empty slot has none.
  std::string BeginDeleteSaveConfirmation(std::int32_t slot);
  bool DeleteConfirmationActive() const { return delete_slot_.has_value(); }
  // Ends the confirmation with what was typed: DELETE removes the slot and its backup, anything else keeps
  // it. The status text to show.
  std::string HandleDeleteSaveConfirmationInput(std::string_view typed);
  void ResetDeleteSaveConfirmation() { delete_slot_.reset(); }

 private:
  struct CachedLabel {
    FileStamp Primary;
    std::optional<FileStamp> Backup;
    std::string Label;
  };

  std::string ReadLabel(std::int32_t slot) const;

  std::filesystem::path folder_;
  Labeller labeller_;
  std::array<std::optional<CachedLabel>, SlotCount> labels_;
  std::optional<std::int32_t> delete_slot_;
};

}  // namespace vuldo

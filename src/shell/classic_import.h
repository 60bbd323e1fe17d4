// The main menu's import of classic DOS save slots: the list of the slots in the copy's folder, and the
// import of one, which becomes a native save in the first empty slot and is loaded at once.
//
// The list is read afresh each time it opens; every slot is read whole to be labelled by its character's
// name and level, and one that cannot be read shows why. Nothing in the classic folder is written.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vuldo {

struct ClassicImportRow {
  std::int32_t Slot = 0;
  // "03 Ilsa Vorn, level 5", or the slot's number and a short reason it cannot be read.
  std::string Label;
  bool Readable = false;
  // Why it cannot be read, in full.
  std::string Failure;
};

struct ClassicImportList {
  std::vector<ClassicImportRow> Rows;
  // Why there is nothing to import, a line a row; empty when there are rows.
  std::vector<std::string> Notice;
};

inline constexpr std::string_view ImportDosSaveLabel = "Import DOS save";
inline constexpr std::string_view NoKeyStreamNotice =
    "The saves of this copy cannot be imported: its release description has no key stream.";
// The same, in lines that the list can hold.
inline constexpr std::string_view NoKeyStreamLines[] = {
    "The classic saves of this copy cannot be", "imported: its release description has", "no key stream."};
inline constexpr std::string_view NoClassicSlotNotice = "No classic saves were found in this copy's folder.";
inline constexpr std::string_view NoEmptyNativeSlotNotice =
    "Every save slot is in use. Delete a save to import a classic one.";

// The slots of `folder`, labelled; never fails.
ClassicImportList ListClassicSlots(const std::string& folder, std::span<const std::uint8_t> key_stream);

// The player's words for a failed read or conversion, and the short form of a list row.
std::string ClassicImportFailure(const std::string& message);
std::string ClassicImportShortFailure(const std::string& message);

}  // namespace vuldo

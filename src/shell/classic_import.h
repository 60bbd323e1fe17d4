// The main menu's import of classic DOS save slots: the list of the slots in the copy's folder, and the
// import of one, which becomes a native save in the first empty slot and is loaded at once.
//
// The list is read afresh each time it opens; every slot is read whole to be labelled by its character's
// name and level, and one that cannot be read shows why. Nothing in the classic folder is written.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/time/ticks.h"
#include "newgame/classic/dos_save_converter.h"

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

inline constexpr std::string_view ImportClassicSaveLabel = "Import Classic Save";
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

// What an import reads: the copy's classic folder and key stream, and what the converter is given. The
// settlement index is asked for only when the save stands inside a building, since it composes the city.
struct ClassicImportSources {
  std::string Folder;
  std::span<const std::uint8_t> KeyStream;
  VuldoDosSaveConverterV01::ConvertInputs Convert;
  std::function<std::shared_ptr<const VuldoSettlementExactSourceIndexV01>()> SettlementIndex;
};

struct ClassicImportWritten {
  std::int32_t NativeSlot = -1;
  std::string CharacterName;
  std::vector<std::string> Warnings;
};

// What the imported game tells last of its first lines, after the conversion's warnings:
// "Ilsa Vorn imported from classic save 03 into save slot 1.", the classic slot numbered as its list row
// shows it and the native slot counted from the top of the load list.
std::string ClassicImportedMessage(std::string_view character_name, std::int32_t classic_slot,
                                   std::int32_t native_slot);

class SaveSlots;

// Reads classic slot `classic_slot`, converts it and writes it, stamped `saved_at`, into the first empty
// native slot, after reading the text back as a check. The invalid-operation error NoEmptyNativeSlotNotice
// when every slot is in use; the reader's and the converter's errors pass through. Nothing is written unless
// it succeeds, and the classic folder is only read.
ClassicImportWritten WriteClassicImport(SaveSlots& slots, const ClassicImportSources& sources,
                                        std::int32_t classic_slot, const DateTimeOffset& saved_at);

// The player's words for a failed read or conversion, and the short form of a list row.
std::string ClassicImportFailure(const std::string& message);
std::string ClassicImportShortFailure(const std::string& message);
// What the menu's message says when an import failed with `message`.
std::string ClassicImportFailureNotice(const std::string& message);

}  // namespace vuldo

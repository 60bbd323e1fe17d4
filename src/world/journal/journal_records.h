// The journal: the entries the quest rules write, oldest first.
//
// Entries are added through `VuldoOriginalJournalRuntimeV01::Append` (journal.h), which keeps the classic
// size-based retention; saves write the state with the rest of the game.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/containers/enum_names.h"
#include "base/json/fields.h"

namespace vuldo {

enum class VuldoJournalStatusV01 : std::int32_t {
  Active = 0,
  Completed = 1,
  Failed = 2,
};
VULDO_ENUM(VuldoJournalStatusV01, Active, Completed, Failed)

struct VuldoJournalEntryV01 {
  // Unique within the journal.
  std::string StableId;
  VuldoJournalStatusV01 Status = VuldoJournalStatusV01::Active;
  std::string Text;
  // The world minute the entry was written at; the new-game minute's date stands in for none.
  std::optional<std::int64_t> TimeToken;
  // Reference ids given by the quest rule that wrote the entry.
  std::vector<std::string> SemanticReferences;

  bool operator==(const VuldoJournalEntryV01&) const = default;
};
VULDO_FIELDS(VuldoJournalEntryV01, StableId, Status, Text, TimeToken, SemanticReferences)

struct VuldoJournalStateV01 {
  std::vector<VuldoJournalEntryV01> Entries;

  bool IsEmpty() const { return Entries.empty(); }

  bool operator==(const VuldoJournalStateV01&) const = default;
};
VULDO_FIELDS(VuldoJournalStateV01, Entries)

}  // namespace vuldo

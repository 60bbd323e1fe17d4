/*
 * Renders journal entries as dated text records and appends new entries under a size limit. Append
 * sizes the held entries by rendering each one through SourceRecord, so a change to the record or
 * date format also moves the point at which old entries drop out. The total is recounted at each
 * append to a journal that holds entries, and nothing is cached between calls.
 */
#include "world/journal/journal.h"

#include <algorithm>

#include "base/error.h"
#include "base/text/strings.h"
#include "base/text/utf.h"
#include "world/calendar/world_clock.h"

namespace vuldo::VuldoOriginalJournalRuntimeV01 {

std::string SourceDateLine(std::int64_t world_minutes) {
  return VuldoOriginalWorldClockRuntimeV01::FormatDate(world_minutes);
}

std::string SourceRecord(std::string_view text, std::int64_t world_minutes) {
  return "&" + SourceDateLine(world_minutes) + "\n" + std::string(text) + " *";
}

std::string SourceRecord(const VuldoJournalEntryV01& entry) {
  return SourceRecord(entry.Text,
                      entry.TimeToken.value_or(VuldoOriginalWorldClockRuntimeV01::SourceInitialWorldMinutes));
}

std::int64_t SourceByteCount(const VuldoJournalStateV01& journal) {
  std::int64_t total = 0;
  for (const auto& entry : journal.Entries)
    total += static_cast<std::int64_t>(Utf16Length(SourceRecord(entry)));
  return total;
}

void Append(VuldoJournalStateV01& journal, VuldoJournalEntryV01 entry) {
  RequireData(!IsBlank(entry.StableId), "JOURNAL_STABLE_ID_REQUIRED");
  const bool duplicate = std::any_of(journal.Entries.begin(), journal.Entries.end(),
                                     [&](const auto& held) { return held.StableId == entry.StableId; });
  RequireOperation(!duplicate, "DUPLICATE_QUEST_JOURNAL_ENTRY:{}", entry.StableId);
  // Runs after both checks, so a rejected entry evicts nothing. A count of 1999 keeps the oldest
  // entry; 2000 drops it.
  if (!journal.Entries.empty() && SourceByteCount(journal) > SourceRetentionThresholdBytes - 1)
    journal.Entries.erase(journal.Entries.begin());
  journal.Entries.push_back(std::move(entry));
}

}  // namespace vuldo::VuldoOriginalJournalRuntimeV01

// The journal's classic text form and its size-based retention.
//
// A classic record is "&" + the date line + "\n" + the entry's text + " *"; the date line is the calendar's
// long date of the entry's minute (of the new-game minute when it has none). A journal whose records pass
// 1999 bytes, counted one byte a UTF-16 unit, loses its oldest entry when the next one is appended: at most
// one a time, and the new entry's own size is not counted beforehand. The quest rules append through here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "world/journal/journal_records.h"

namespace vuldo::VuldoOriginalJournalRuntimeV01 {

inline constexpr std::int32_t SourceRetentionThresholdBytes = 2000;

std::string SourceDateLine(std::int64_t world_minutes);
std::string SourceRecord(std::string_view text, std::int64_t world_minutes);
std::string SourceRecord(const VuldoJournalEntryV01& entry);
std::int64_t SourceByteCount(const VuldoJournalStateV01& journal);
// Invalid data "JOURNAL_STABLE_ID_REQUIRED" for a blank id; invalid operation
// "DUPLICATE_QUEST_JOURNAL_ENTRY:{id}" for an id already there, which leaves the journal unchanged.
void Append(VuldoJournalStateV01& journal, VuldoJournalEntryV01 entry);

}  // namespace vuldo::VuldoOriginalJournalRuntimeV01

// The interaction records that sit between a level's map layers: locked cells (LOCK), target cells (TARG) and
// trigger cells (TRIG) that show an INF text, play an INF sound, or both.
//
// Record layouts inside a tag's data, records back to back, bytes past the last whole record ignored:
//   LOCK, 3 bytes: X, Y, lock level
//   TARG, 2 bytes: X, Y
//   TRIG, 4 bytes: X, Y, text index (signed), sound index (signed); a negative index means none
#pragma once

#include <cstdint>
#include <vector>

#include "base/json/fields.h"

namespace vuldo {

struct MifLockRecordMetadata {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t LockLevel = 0;

  bool operator==(const MifLockRecordMetadata&) const = default;
};
VULDO_FIELDS(MifLockRecordMetadata, X, Y, LockLevel)

struct MifTargetRecordMetadata {
  std::int32_t X = 0;
  std::int32_t Y = 0;

  bool operator==(const MifTargetRecordMetadata&) const = default;
};
VULDO_FIELDS(MifTargetRecordMetadata, X, Y)

struct MifTriggerRecordMetadata {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t TextIndex = 0;   // -128 to 127
  std::int32_t SoundIndex = 0;  // -128 to 127

  bool operator==(const MifTriggerRecordMetadata&) const = default;
};
VULDO_FIELDS(MifTriggerRecordMetadata, X, Y, TextIndex, SoundIndex)

struct MifInteractionSummaryMetadata {
  std::int32_t LevelIndex = 0;
  std::int32_t LockCount = 0;
  std::int32_t TriggerCount = 0;
  std::int32_t TextTriggerCount = 0;
  std::int32_t SoundTriggerCount = 0;
  std::int32_t TextAndSoundTriggerCount = 0;
  std::int32_t EmptyTriggerCount = 0;

  bool operator==(const MifInteractionSummaryMetadata&) const = default;
};
VULDO_FIELDS(MifInteractionSummaryMetadata, LevelIndex, LockCount, TriggerCount, TextTriggerCount,
             SoundTriggerCount, TextAndSoundTriggerCount, EmptyTriggerCount)

// The interactions of one level block.
struct MifInteractionMetadata {
  std::int32_t LevelIndex = 0;
  std::vector<MifLockRecordMetadata> Locks;
  std::vector<MifTriggerRecordMetadata> Triggers;
  std::vector<MifTargetRecordMetadata> Targets;

  // Counts the locks and triggers by kind; targets are not counted.
  MifInteractionSummaryMetadata ToSummary() const;

  bool operator==(const MifInteractionMetadata&) const = default;
};
VULDO_FIELDS(MifInteractionMetadata, LevelIndex, Locks, Triggers, Targets)

// A level's triggers classified against the map's INF texts and sounds.
struct MifTriggerBindingSummaryMetadata {
  std::int32_t LevelIndex = 0;
  std::int32_t TriggerCount = 0;
  std::int32_t TextTriggerCount = 0;
  std::int32_t KeyTextTriggerCount = 0;
  std::int32_t RiddleTextTriggerCount = 0;
  std::int32_t LoreTextTriggerCount = 0;
  std::int32_t UnknownTextTriggerCount = 0;
  std::int32_t SoundTriggerCount = 0;
  std::int32_t KnownSoundTriggerCount = 0;
  std::int32_t UnknownSoundTriggerCount = 0;

  bool operator==(const MifTriggerBindingSummaryMetadata&) const = default;
};
VULDO_FIELDS(MifTriggerBindingSummaryMetadata, LevelIndex, TriggerCount, TextTriggerCount,
             KeyTextTriggerCount, RiddleTextTriggerCount, LoreTextTriggerCount, UnknownTextTriggerCount,
             SoundTriggerCount, KnownSoundTriggerCount, UnknownSoundTriggerCount)

}  // namespace vuldo

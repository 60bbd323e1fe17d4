/*
 * Condenses one level's interaction lists into counts with a single pass over its triggers.
 */
#include "source/maps/mif_interactions.h"

namespace vuldo {

MifInteractionSummaryMetadata MifInteractionMetadata::ToSummary() const {
  MifInteractionSummaryMetadata summary{.LevelIndex = LevelIndex,
                                        .LockCount = static_cast<std::int32_t>(Locks.size()),
                                        .TriggerCount = static_cast<std::int32_t>(Triggers.size())};
  for (const MifTriggerRecordMetadata& trigger : Triggers) {
    const bool text = trigger.TextIndex >= 0;
    const bool sound = trigger.SoundIndex >= 0;
    // The conditions add as 0 or 1. Text 3 with sound -1 raises only the text count; text 3 with
    // sound 2 raises text, sound and the combined count.
    summary.TextTriggerCount += text;
    summary.SoundTriggerCount += sound;
    summary.TextAndSoundTriggerCount += text && sound;
    summary.EmptyTriggerCount += !text && !sound;
  }
  return summary;
}

}  // namespace vuldo

/*
 * Rejects an informant record whose text fields, source row and packed building identity do not
 * fit together, then checks its dialogue context.
 */
#include "quests/artifacts/artifact_quest_records.h"

#include "base/error.h"
#include "base/text/strings.h"

namespace vuldo {

void VuldoArtifactQuestInformantV01::Validate() const {
  const std::uint32_t identity = SourceBuildingRecordIdentity;
  // Row 300 needs low byte 44 and second byte 2, so the low half is 0x022C.
  const bool ok = !IsBlank(MapId) && !IsBlank(RoleId) && !IsBlank(SpeakerName) && SourceRowIndex >= 0 &&
                  SourceRowIndex <= 16383 &&
                  (identity & 0xFFu) == static_cast<std::uint32_t>(SourceRowIndex % 128) &&
                  ((identity >> 8) & 0xFFu) == static_cast<std::uint32_t>(SourceRowIndex / 128) &&
                  ((identity >> 16) & 0xFFu) <= 22 && (identity >> 24) <= 22;
  RequireData(ok, "ARTIFACT_INFORMANT_SOURCE_RECORD_INVALID");
  DialogueContext.Validate();
}

}  // namespace vuldo

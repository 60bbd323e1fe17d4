/*
 * Checks saved generated-quest records from the outside in: a stock entry validates its factory,
 * which validates its selected candidate if it has one. The checks compare fields within a record
 * and change nothing, and the first failing group decides the error code. Factory rules depend on
 * whether the record is a classic import and whether its target is remote, with provenance tested
 * before the general ranges.
 */
#include "quests/generated_quest_stock.h"

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/text/strings.h"

namespace vuldo {

namespace {

bool InRange(std::int64_t value, std::int64_t low, std::int64_t high) {
  return value >= low && value <= high;
}

}  // namespace

void VuldoGeneratedQuestCandidateV01::Validate() const {
  bool ok = !IsBlank(DestinationLocationId) && !IsBlank(DestinationMapId) && !IsBlank(TargetMapId) &&
            !IsBlank(TargetSpeakerName) && InRange(SourcePoolIndex, 0, 7) &&
            InRange(SourceProvinceIndex, 0, 8) && SourceTargetRowIndex >= 0 &&
            InRange(SourceTargetTypeId, 0, 255) && InRange(SourceDestinationSlot, 0, 47) && RouteDays >= 0 &&
            InRange(RewardBandIndex, 0, 4);
  // A token needs its leading percent sign and a non-empty value, and a gender is accepted just
  // for a token that has a value.
  for (const auto& [token, value] : DialogueValues) ok = ok && token.starts_with('%') && !value.empty();
  for (const auto& entry : DialogueGenders) ok = ok && DialogueValues.contains(entry.first);
  // Outside pool 7 a target building is required. Pool 7 checks the dungeon variant instead, where
  // the default of -1 also passes.
  if (SourcePoolIndex != 7)
    ok = ok && !IsBlank(TargetBuildingInstanceId);
  else
    ok = ok && InRange(LocalDungeonVariant, -1, 7);
  RequireData(ok, "GENERATED_QUEST_CANDIDATE_DESTINATION_REQUIRED");
}

void VuldoGeneratedQuestFactoryV01::Validate() const {
  const bool classic = OriginalDosRecordSha256.has_value() && !OriginalDosRecordSha256->empty();
  // Matters just in combination with classic; for other records this flag changes no outcome.
  const bool remote = (SourceTypeIndex == 0 || SourceTypeIndex == 1 || SourceTypeIndex == 3) &&
                      (InRange(SourceCandidatePoolIndex, 0, 3) || SourceCandidatePoolIndex == 6);
  if (classic) {
    const bool local = InRange(SourceTypeIndex, 4, 6) && SourceCandidatePoolIndex == 7;
    RequireData(Family == VuldoQuestFamilyV01::Palace && (remote || local) && !IsBlank(QuestInstanceId) &&
                    QuestInstanceId.starts_with(ClassicInstancePrefix) &&
                    IsHexSha256(*OriginalDosRecordSha256) && SelectorRngConsumptionCount == 0 &&
                    ConstructorRngConsumptionCount == 0,
                "DOS_PALACE_FACTORY_PROVENANCE_INVALID");
  }
  if (classic && remote) {
    RequireData(OriginalRemoteDestinationCode.has_value() &&
                    InRange(*OriginalRemoteDestinationCode, 0, 255) && OriginalRemoteTargetDword.has_value(),
                "DOS_PALACE_FACTORY_REMOTE_BINDING_INVALID");
    const std::int32_t code = *OriginalRemoteDestinationCode;
    // Code 75 splits into 75 >> 5 = 2 and 75 % 32 = 11, so the origin must lie in province 2 at a
    // slot other than 11.
    RequireData((code >> 5) == OriginProvinceIndex && code % 32 != OriginSourceSlot,
                "DOS_PALACE_FACTORY_REMOTE_CITY_INVALID");
    if (SourceCandidatePoolIndex == 2 || SourceCandidatePoolIndex == 6) {
      const std::uint32_t dword = *OriginalRemoteTargetDword;
      // The low half must be 1 and the high half must repeat that of the identity code: 0x12340001
      // fits identity 0x1234ABCD.
      RequireData((dword & 0xFFFFu) == 1 && (dword >> 16) == (OriginalGeneratedIdentityCode >> 16),
                  "DOS_PALACE_FACTORY_SPECIAL_TARGET_INVALID");
    }
  } else {
    RequireData(!OriginalRemoteDestinationCode.has_value() && !OriginalRemoteTargetDword.has_value(),
                "DOS_PALACE_FACTORY_REMOTE_BINDING_INVALID");
  }
  const bool palace = Family == VuldoQuestFamilyV01::Palace;
  const bool tavern = Family == VuldoQuestFamilyV01::TavernWork;
  const bool typeOk =
      InRange(SourceTypeIndex, 0, 6) && SourceTypeIndex != 2 && (!tavern || SourceTypeIndex <= 3);
  // Presence is compared in both directions below, so a stray candidate fails just as a lacking
  // one does.
  const bool candidateExpected = !(classic && remote) && !(palace && SourceCandidatePoolIndex == 7);
  // Equal draw counts pass, as a palace quest of type 6 draws nothing after its type. The default
  // family, MainQuest, is refused, so the family must be set before validation.
  RequireData(SchemaId == Schema && !IsBlank(QuestInstanceId) && !IsBlank(DefinitionId) &&
                  !IsBlank(OriginLocationId) && !IsBlank(OriginMapId) && (palace || tavern) && typeOk &&
                  InRange(OriginProvinceIndex, 0, 8) && InRange(OriginSourceSlot, 0, 31) &&
                  WorldMinutes >= 0 && RewardGold >= 0 && DeadlineWorldMinutes >= 0 && DisplayLevel >= 1 &&
                  InRange(SourceCandidatePoolIndex, 0, 7) && (classic || SelectorRngConsumptionCount >= 1) &&
                  ConstructorRngConsumptionCount >= SelectorRngConsumptionCount &&
                  SelectedCandidate.has_value() == candidateExpected,
              "GENERATED_QUEST_FACTORY_INVALID");
  if (SelectedCandidate) SelectedCandidate->Validate();
}

void VuldoGeneratedQuestStockEntryV01::Validate() const {
  // Runs first, so the giver test below deals with a family already known to be palace or tavern
  // work.
  Factory.Validate();
  RequireData(GiverBuildingIdentity.has_value() == (Factory.Family == VuldoQuestFamilyV01::TavernWork),
              "GENERATED_QUEST_STOCK_GIVER_IDENTITY_INVALID");
}

}  // namespace vuldo

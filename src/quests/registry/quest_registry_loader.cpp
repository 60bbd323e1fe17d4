/*
 * Turns the narrative JSON document into a validated quest registry. `Load` applies mod patches to
 * the text, parses it, brings older key names up to date, and then reads the parts one by one
 * through field lists that map record members to JSON keys. Values that the document does not
 * hold, such as a family's kind or a stage's lead item id, are filled in after reading. Sorting
 * the stages and validating the whole come last, and any error on the way leaves the caller
 * without a registry.
 */
#include "quests/registry/quest_registry.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/json/fields.h"
#include "base/json/read_context.h"
#include "base/json/reader.h"
#include "base/json/serialize.h"
#include "base/text/strings.h"
#include "mods/host/host.h"

namespace vuldo {
namespace {

// A commit boundary by its name in the document; "NONE" is the older name of after playback.
struct CommitBoundaryText {
  using Type = VuldoCinematicCommitBoundaryV01;
  using Name = std::pair<std::string_view, Type>;
  // The order of rows matters for writing, which takes the first row with the given value:
  // `AfterPlayback` is written as "AFTER_PLAYBACK" because that row stands before "NONE". A
  // document that says "NONE" therefore comes back out with the newer name. A boundary value added
  // to the enum needs a row here to have a name.
  static constexpr Name Names[] = {
      {"BEFORE_PLAYBACK", Type::BeforePlayback},
      {"AFTER_PLAYBACK", Type::AfterPlayback},
      {"NONE", Type::AfterPlayback},
      {"AFTER_DISMISSAL", Type::AfterDismissal},
      {"AFTER_DESTINATION_LOAD", Type::AfterDestinationLoad},
  };

  static void Write(json::Writer& writer, const void* value, const json::Codec&) {
    const auto named = std::ranges::find(Names, *static_cast<const Type*>(value), &Name::second);
    writer.String(named->first);
  }
  static void Read(const json::Value& value, void* boundary, const json::Codec&, json::ReadContext& context) {
    // A null passes the kind check and becomes an empty text. That matches no row, so null is
    // reported as an unknown boundary and not as a wrong kind.
    if (!value.IsNull()) context.Expect(value, json::Value::Kind::String);
    const std::string text = value.IsNull() ? std::string() : value.AsString();
    const auto named = std::ranges::find(Names, text, &Name::first);
    if (named == std::end(Names)) context.Fail("CINEMATIC_COMMIT_BOUNDARY_UNKNOWN", text);
    *static_cast<Type*>(boundary) = named->second;
  }
  static const json::Codec& Get() {
    static const json::Codec codec{&Write, &Read};
    return codec;
  }
};

// A sequence's speech sections: an empty one is a film without speech, a null one a broken sequence.
struct SpeechSections {
  using Type = std::vector<std::string>;

  static void Read(const json::Value& value, void* sections, const json::Codec& self,
                   json::ReadContext& context) {
    // `Detail` is the string codec that `Get` stores below; the cast relies on that pairing.
    const json::Codec& text = *static_cast<const json::Codec*>(self.Detail);
    const std::vector<json::Value>& items = json::detail::ArrayOf(value, context);
    Type& ids = *static_cast<Type*>(sections);
    // The list read replaces whatever the vector held before; without this the new ids would be
    // appended.
    ids.clear();
    for (std::size_t i = 0; i < items.size(); ++i) {
      // Null has to be caught before the item is read, because the document's options read a null
      // text as empty, and empty is the valid mark for a film without speech. So ["A", "", null]
      // gives "A", then an empty section, and fails at index 2.
      if (items[i].IsNull()) {
        context.EnterIndex(i);
        context.Fail("CINEMATIC_SEQUENCE_DEFINITION_INVALID", "a null speech section");
      }
      // The new element's address is used at once, before the next `emplace_back` can move the
      // vector's storage.
      json::detail::ReadItem(text, items[i], &ids.emplace_back(), context, i);
    }
  }
  static const json::Codec& Get() {
    // Writing needs no special rule and uses the general element writer; only reading differs, for
    // the sake of null items.
    static const json::Codec codec{&json::detail::WriteElements<Type>, &Read, nullptr,
                                   &json::detail::CodecOf<std::string>()};
    return codec;
  }
};

}  // namespace

// The definitions as the registry's document holds them. Each stage's lead item id follows from its number,
// and each family's kind from the list that holds it, so neither is read.
VULDO_FIELDS(VuldoQuestDialogueBranchDefinitionV01, SectionId, Entries)
VULDO_FIELDS(VuldoQuestAnchorDefinitionV01, AnchorId, Role, MapId, MifName, MifSha256, LevelIndex, Layer, X,
             Y, SourceWord, FlatIndex, SourceItemId, Asset, SemanticItemId, SemanticEvent, DuplicatePolicy)
VULDO_FIELDS(VuldoQuestStageDefinitionV01, StageNumber, StageId, StaffPieceItemId, Province, ProvinceIndex,
             MainLocationName, MainLocationId, MainMapId, MainSourceMapId, SupportLocationName,
             SupportLocationId, SupportMapId, SupportSourceMapId, GiverCity, GiverRole, IlvraSectionId,
             IlvraText, LeadItemSectionId, LeadItemText, StaffPieceSectionId, StaffPieceText,
             MainRevealSectionId, MainRevealText, SupportRevealSectionId, SupportRevealText, ArrivalText,
             KessokSectionId, KessokText, LeadDialogueSectionIds, LeadOfferEntries,
             VULDO_FIELD(LeadDialogueBranches, json::Key("lead_dialogue")), SupportQuestAnchors,
             MainQuestAnchors)
// Tavern work families need not carry the palace's number tables, nor the double route days.
VULDO_FIELDS(VuldoGeneratedQuestFamilyDefinitionV01, FamilyId, OfferSectionId, OfferEntries,
             CompletionSectionId, CompletionEntries, FailureSectionId, FailureEntries, JournalSectionId,
             JournalEntries, DialogueBranches, SelectionDisposition, ActiveOriginalFamily,
             ProductBindingAllowed, SaveStateAllowed, ReachabilityClassification, SourceTypeIndex,
             SelectionOwner, DeadlineFormula, RewardFormula, VULDO_FIELD(DoubleRouteDays, json::MayBeMissing),
             VULDO_FIELD(RewardBandThresholds, json::MayBeMissing),
             VULDO_FIELD(RewardContextCoefficients, json::MayBeMissing),
             VULDO_FIELD(LevelBandThresholds, json::MayBeMissing),
             VULDO_FIELD(LevelBandValues, json::MayBeMissing),
             VULDO_FIELD(SelectionTargetPoolThresholds, json::MayBeMissing),
             VULDO_FIELD(SelectionTargetPoolValues, json::MayBeMissing),
             VULDO_FIELD(ExcludedTargetTypeIds, json::MayBeMissing))
VULDO_FIELDS(VuldoArtifactQuestDefinitionV01, QuestId, TextOrderIndex, SourceArtifactOrdinal,
             ArtifactStableId, ArtifactId, ArtifactName, FirstProvinceIndex, SecondProvincePolicy,
             OfferPriceGold, DeadlineMinimumDays, DeadlineMaximumDaysExclusive, LocalDungeonIndexMinimum,
             LocalDungeonIndexMaximum, WorldDungeonSlotMinimum, WorldDungeonSlotMaximum, MapItemId,
             RumorSectionId, RumorEntries, InitialOfferSourceEntries, RepeatOfferSourceEntries,
             MapFoundSectionId, MapFoundText, ArtifactFoundSectionId, ArtifactFoundText,
             ArtifactMapHintSectionId, ArtifactMapHintText, ArtifactLocationHintSectionId,
             ArtifactLocationHintText, ArtifactVanishSectionId, ArtifactVanishEntries, LoreSectionId,
             LoreText, UniqueReward, RandomLootAllowed, ExecutableAuthority, BindingDisposition)
VULDO_FIELDS(VuldoCinematicDefinitionV01, CinematicId, SourceName, SourceSha256, SourceBytes,
             SourceDeclaredFrameCount, DecodedFrameCount, Width, Height, ColorDepth,
             SourceFrameDelayMilliseconds, Family, PalettePolicy, Filtering,
             VULDO_FIELD(CommitBoundary, json::Form<CommitBoundaryText>{}), MaySkip, OneTime,
             TriggerDisposition)
VULDO_FIELDS(VuldoCinematicSequenceDefinitionV01, SequenceId, CinematicIds,
             VULDO_FIELD(SpeechSectionIds, json::Form<SpeechSections>{}),
             VULDO_FIELD(AudioEventId, json::MayBeMissing),
             VULDO_FIELD(CommitBoundary, json::Form<CommitBoundaryText>{}), MaySkip, ExecutableAuthority)
VULDO_FIELDS(VuldoQuestDialogueTokenContractV01, Token, ContextOwner, InputType, FormatBehavior,
             MandatoryContext, MissingContextBehavior)

namespace {

// The main campaign's object: the registry's campaign texts and its stages.
struct MainCampaignFields : VuldoQuestRegistryV01 {};
// The separate type gives the "main_campaign" object a field list of its own, holding just the
// members found in that object. The other registry members sit elsewhere in the document and are
// read in `Load`. Since "quest_id" is required, the default of `MainQuestId` is replaced by the
// document's value.
VULDO_FIELDS(MainCampaignFields, VULDO_FIELD(MainQuestId, json::Key("quest_id")), OpeningIlvraSectionId,
             OpeningIlvraText, FirstCampaignSectionId, FirstCampaignText, FinalIlvraSectionId, FinalIlvraText,
             FinalPalaceKessokSectionId, FinalPalaceKessokText, JewelWarningSectionId, JewelWarningText,
             EmperorThanksSectionId, EmperorThanksText, ChampionSectionId, ChampionText,
             EndingReflectionSectionId, EndingReflectionText, VULDO_FIELD(MainStages, json::Key("stages")))

// The document fails closed: every member must be there unless its entry says it may be missing, and a null
// text reads as empty.
constexpr json::ReadOptions kDocument{.MembersRequired = true, .NullTextsEmpty = true};

// Reading through this helper applies the same strict options to every part; a direct call with
// other options could let a missing member through.
template <class T>
T ReadAt(const json::Value& object, std::string_view key) {
  return json::ReadMember<T>(object, key, kDocument);
}

// Families may name their failure texts by the older keys; the newer key wins where both are there.
void AcceptOlderFailureKeys(json::Value& root) {
  // Each pair is the newer key, then the older one. The two pairs are handled independently, so a
  // family may use the newer name for one text and the older name for the other.
  constexpr std::pair<std::string_view, std::string_view> renames[] = {
      {"failure_section_id", "failure_or_event_section_id"},
      {"failure_entries", "failure_or_event_entries"},
  };
  // Wrong shapes are passed over here without an error, as are missing lists. The strict reads in
  // `Load` come later and report them with the proper message.
  if (!root.IsObject()) return;
  for (const char* list : {"palace_quest_families", "tavern_work_quest_families"}) {
    json::Value* families = root.Find(list);
    if (families == nullptr || !families->IsArray()) continue;
    for (json::Value& family : families->Items()) {
      if (!family.IsObject()) continue;
      for (const auto& [key, older] : renames) {
        // Where the newer key exists the older member keeps its name, so the family never gets two
        // members called by the newer key through this renaming.
        if (family.Find(key) != nullptr) continue;
        // Only the member's name changes; its value stays in place. A family with just
        // "failure_or_event_entries" is afterwards read as if it had been written with
        // "failure_entries".
        for (json::Member& member : family.Members())
          if (member.Name == older) member.Name = key;
      }
    }
  }
}

// The seventh stage's giver stands in the city the classic data calls by its district's name.
void CompleteStage(VuldoQuestStageDefinitionV01& stage) {
  stage.LeadItemId = VuldoQuestStageDefinitionV01::LeadItemIdFor(stage.StageNumber);
  // Both conditions are needed: other stages keep "Conclave", and a seventh stage whose city
  // already has another name, for instance through a mod patch, keeps that name.
  if (stage.StageNumber == 7 && stage.GiverCity == "Conclave") stage.GiverCity = "Ossmire";
}

void ReadFamilies(const json::Value& root, std::string_view key, VuldoQuestFamilyV01 kind,
                  VuldoQuestRegistryV01& r) {
  // The temporary vector lives until the loop ends, so its families can be moved out one at a time
  // instead of being copied.
  for (VuldoGeneratedQuestFamilyDefinitionV01& family :
       ReadAt<std::vector<VuldoGeneratedQuestFamilyDefinitionV01>>(root, key)) {
    // The kind must be set here, as a family just read still has the default `MainQuest` and the
    // header check counts active families by kind.
    family.Family = kind;
    r.GeneratedFamilies.push_back(std::move(family));
  }
}

void ReadKessokAuthority(const json::Value& root, VuldoQuestRegistryV01& r) {
  const json::Value& kessok = json::RequireMember(root, "kessok_encounter_authority");
  r.KessokBasePercent = ReadAt<std::int32_t>(kessok, "base_percent_after_first_piece");
  r.KessokAdditionalPercentPerPiece =
      ReadAt<std::int32_t>(kessok, "additional_percent_per_piece_after_first");
}

// Of the template sections, only the citizen clues of the main quest are kept; the others need only an id.
void ReadClueSections(const json::Value& root, VuldoQuestRegistryV01& r) {
  using R = VuldoQuestRegistryV01;
  const json::Value& sections = json::RequireMember(root, "template_sections");
  RequireData(sections.IsArray(), "JSON_WRONG_TYPE:template_sections: expected an array, found {}",
              json::KindName(sections.GetKind()));
  for (const json::Value& section : sections.Items()) {
    const std::string id = ReadAt<std::string>(section, "section_id");
    std::int32_t number = 0;
    // The whole id must be a number. "1305" passes, while "1305A" stops before the letter and is
    // skipped, as is an empty id or one too large for 32 bits. None of these is an error, because
    // other template sections may have ids of any form.
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), number);
    if (error != std::errc{} || end != id.data() + id.size()) continue;
    if (number < R::FirstClueSection || number > R::LastClueSection) continue;
    // The entries are read only for sections in the clue range. `insert` leaves an existing key
    // alone and returns false, which turns a repeated section into an error instead of silently
    // keeping the first.
    RequireData(
        r.MainQuestClueSections.insert({id, ReadAt<std::vector<std::string>>(section, "entries")}).second,
        "QUEST_REGISTRY_DUPLICATE_KEY:{}", id);
  }
  // Checked after the whole list is read, so the sections may come in any order. The ten sections
  // must hold 12 + 10 + 8 × 3 = 46 entries in all, and an absent section gives the same error as
  // one with the wrong number of entries.
  for (std::int32_t number = R::FirstClueSection; number <= R::LastClueSection; ++number) {
    const std::size_t expected = number == 1305 ? 12 : number == 1306 ? 10 : 3;
    const auto found = r.MainQuestClueSections.find(std::to_string(number));
    RequireData(found != r.MainQuestClueSections.end() && found->second.size() == expected,
                "MAIN_QUEST_CITIZEN_CLUE_SECTION_MISSING:{}", number);
  }
}

}  // namespace

namespace VuldoQuestRegistryLoaderV01 {

// `mods` may be null, and then the text is used as given, just as when no mod is active.
VuldoQuestRegistryV01 Load(std::string_view json, const VuldoModRuntimeHostV01* mods) {
  RequireData(!IsBlank(json), "QUEST_REGISTRY_JSON_EMPTY");
  std::string text(json);
  if (mods != nullptr && mods->HasActiveMods())
    text = mods->ApplyDocumentPatches(VuldoModDomainV01::Quests, "QUEST_CORE", text);

  json::Value root = json::Parse(text);
  // Has to run before the families are read, since the newer failure keys are required members
  // there.
  AcceptOlderFailureKeys(root);
  // The result is cut down to its base type, which loses nothing because `MainCampaignFields` adds
  // no members. This must be the first read: it sets the entire registry, so anything stored
  // earlier would be overwritten.
  VuldoQuestRegistryV01 registry = ReadAt<MainCampaignFields>(root, "main_campaign");
  registry.SchemaId = ReadAt<std::string>(root, "schema_id");
  registry.CompilerId = ReadAt<std::string>(root, "compiler_id");
  // Hashes the patched text, so two loads with different patch results carry different digests.
  // The 64 digits also meet the length that the header check asks for.
  registry.SourceRegistrySha256 = Sha256HexLower(std::string_view(text));
  ReadKessokAuthority(root, registry);
  registry.QuestAudioAssets = ReadAt<std::vector<std::string>>(root, "quest_audio_assets");
  ReadClueSections(root, registry);
  for (VuldoQuestStageDefinitionV01& stage : registry.MainStages) CompleteStage(stage);
  // The two calls append to the same vector, so their order is what puts palace families ahead of
  // tavern work families.
  ReadFamilies(root, "palace_quest_families", VuldoQuestFamilyV01::Palace, registry);
  ReadFamilies(root, "tavern_work_quest_families", VuldoQuestFamilyV01::TavernWork, registry);
  registry.ArtifactQuests = ReadAt<std::vector<VuldoArtifactQuestDefinitionV01>>(root, "artifact_quests");
  registry.Cinematics = ReadAt<std::vector<VuldoCinematicDefinitionV01>>(root, "cinematics");
  registry.CinematicSequences =
      ReadAt<std::vector<VuldoCinematicSequenceDefinitionV01>>(root, "cinematic_sequences");
  // The token contracts lie one level deeper than the other lists, inside
  // "quest_dialogue_authority", which must itself be present.
  registry.DialogueTokenContracts = ReadAt<std::vector<VuldoQuestDialogueTokenContractV01>>(
      json::RequireMember(root, "quest_dialogue_authority"), "token_context_contract");
  // Lets the document list its stages in any order: numbers 3, 1, 2 become 1, 2, 3. Validation
  // compares each stage's number with its position, so it has to follow the sort; gaps and
  // repeated numbers still fail there.
  std::ranges::stable_sort(registry.MainStages, {}, &VuldoQuestStageDefinitionV01::StageNumber);
  registry.Validate();
  return registry;
}

}  // namespace VuldoQuestRegistryLoaderV01
}  // namespace vuldo

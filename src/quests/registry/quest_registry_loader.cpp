#include "quests/registry/quest_registry.h"

#include <algorithm>
#include <charconv>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/json/reader.h"
#include "base/text/strings.h"
#include "mods/host/host.h"

namespace vuldo {

namespace {

// Readers of the document's members. A missing key or a value of another kind is an invalid-data error that
// names the key.
const json::Value& Member(const json::Value& object, std::string_view key) {
  RequireData(object.IsObject(), "JSON_WRONG_TYPE:{}: expected an object", key);
  const json::Value* value = object.Find(key);
  RequireData(value != nullptr, "JSON_MEMBER_MISSING:{}", key);
  return *value;
}

const json::Value& Kind(const json::Value& value, json::Value::Kind kind, std::string_view key) {
  RequireData(value.GetKind() == kind, "JSON_WRONG_TYPE:{}", key);
  return value;
}

// A string; null reads as empty.
std::string Text(const json::Value& object, std::string_view key) {
  const json::Value& value = Member(object, key);
  if (value.IsNull()) return {};
  return Kind(value, json::Value::Kind::String, key).AsString();
}

std::int64_t Int64(const json::Value& value, std::string_view key) {
  RequireData(value.IsNumber() && value.IsInteger(), "JSON_WRONG_TYPE:{}: expected an integer", key);
  return value.AsInt64();
}

std::int32_t Int(const json::Value& value, std::string_view key) {
  const std::int64_t number = Int64(value, key);
  RequireData(number >= INT32_MIN && number <= INT32_MAX, "JSON_NUMBER_OUT_OF_RANGE:{}", key);
  return static_cast<std::int32_t>(number);
}

std::int32_t Int(const json::Value& object, std::string_view key, int) {
  return Int(Member(object, key), key);
}

bool Bool(const json::Value& object, std::string_view key) {
  return Kind(Member(object, key), json::Value::Kind::Bool, key).AsBool();
}

const std::vector<json::Value>& Array(const json::Value& object, std::string_view key) {
  return Kind(Member(object, key), json::Value::Kind::Array, key).Items();
}

std::vector<std::string> Texts(const json::Value& object, std::string_view key) {
  std::vector<std::string> texts;
  for (const json::Value& item : Array(object, key))
    texts.push_back(item.IsNull() ? std::string() : Kind(item, json::Value::Kind::String, key).AsString());
  return texts;
}

std::vector<std::int32_t> Ints(const json::Value& array, std::string_view key) {
  std::vector<std::int32_t> numbers;
  for (const json::Value& item : Kind(array, json::Value::Kind::Array, key).Items())
    numbers.push_back(Int(item, key));
  return numbers;
}

std::vector<std::int32_t> OptionalInts(const json::Value& object, std::string_view key) {
  const json::Value* value = object.Find(key);
  return value == nullptr ? std::vector<std::int32_t>{} : Ints(*value, key);
}

VuldoCinematicCommitBoundaryV01 CommitBoundary(const json::Value& object) {
  using enum VuldoCinematicCommitBoundaryV01;
  const std::string text = Text(object, "commit_boundary");
  if (text == "BEFORE_PLAYBACK") return BeforePlayback;
  if (text == "AFTER_PLAYBACK" || text == "NONE") return AfterPlayback;
  if (text == "AFTER_DISMISSAL") return AfterDismissal;
  if (text == "AFTER_DESTINATION_LOAD") return AfterDestinationLoad;
  Throw(ErrorKind::InvalidData, "CINEMATIC_COMMIT_BOUNDARY_UNKNOWN:" + text);
}

OrderedMap<std::string, VuldoQuestDialogueBranchDefinitionV01> Branches(const json::Value& object,
                                                                        std::string_view key) {
  OrderedMap<std::string, VuldoQuestDialogueBranchDefinitionV01> branches;
  for (const json::Member& member : Kind(Member(object, key), json::Value::Kind::Object, key).Members()) {
    VuldoQuestDialogueBranchDefinitionV01 branch{Text(member.Value, "section_id"),
                                                 Texts(member.Value, "entries")};
    RequireData(branches.insert({member.Name, std::move(branch)}).second, "QUEST_REGISTRY_DUPLICATE_KEY:{}",
                member.Name);
  }
  return branches;
}

VuldoQuestAnchorDefinitionV01 ReadAnchor(const json::Value& a) {
  VuldoQuestAnchorDefinitionV01 anchor;
  anchor.AnchorId = Text(a, "anchor_id");
  anchor.Role = Text(a, "role");
  anchor.MapId = Text(a, "map_id");
  anchor.MifName = Text(a, "mif_name");
  anchor.MifSha256 = Text(a, "mif_sha256");
  anchor.LevelIndex = Int(a, "level_index", 0);
  anchor.Layer = Text(a, "layer");
  anchor.X = Int(a, "x", 0);
  anchor.Y = Int(a, "y", 0);
  anchor.SourceWord = Int(a, "source_word", 0);
  anchor.FlatIndex = Int(a, "flat_index", 0);
  anchor.SourceItemId = Int(a, "source_item_id", 0);
  anchor.Asset = Text(a, "asset");
  anchor.SemanticItemId = Text(a, "semantic_item_id");
  anchor.SemanticEvent = Text(a, "semantic_event");
  anchor.DuplicatePolicy = Text(a, "duplicate_policy");
  return anchor;
}

std::vector<VuldoQuestAnchorDefinitionV01> ReadAnchors(const json::Value& object, std::string_view key) {
  std::vector<VuldoQuestAnchorDefinitionV01> anchors;
  for (const json::Value& item : Array(object, key)) anchors.push_back(ReadAnchor(item));
  return anchors;
}

VuldoQuestStageDefinitionV01 ReadStage(const json::Value& s) {
  VuldoQuestStageDefinitionV01 stage;
  stage.StageNumber = Int(s, "stage_number", 0);
  stage.StageId = Text(s, "stage_id");
  stage.StaffPieceItemId = Text(s, "staff_piece_item_id");
  stage.Province = Text(s, "province");
  stage.ProvinceIndex = Int(s, "province_index", 0);
  stage.MainLocationName = Text(s, "main_location_name");
  stage.MainLocationId = Text(s, "main_location_id");
  stage.MainMapId = Text(s, "main_map_id");
  stage.MainSourceMapId = Text(s, "main_source_map_id");
  stage.SupportLocationName = Text(s, "support_location_name");
  stage.SupportLocationId = Text(s, "support_location_id");
  stage.SupportMapId = Text(s, "support_map_id");
  stage.SupportSourceMapId = Text(s, "support_source_map_id");
  stage.GiverCity = Text(s, "giver_city");
  // The seventh stage's giver stands in the city the classic data calls by its district's name.
  if (stage.StageNumber == 7 && stage.GiverCity == "Conclave") stage.GiverCity = "Ossmire";
  stage.GiverRole = Text(s, "giver_role");
  stage.IlvraSectionId = Text(s, "ilvra_section_id");
  stage.IlvraText = Text(s, "ilvra_text");
  stage.LeadItemSectionId = Text(s, "lead_item_section_id");
  stage.LeadItemText = Text(s, "lead_item_text");
  stage.StaffPieceSectionId = Text(s, "staff_piece_section_id");
  stage.StaffPieceText = Text(s, "staff_piece_text");
  stage.MainRevealSectionId = Text(s, "main_reveal_section_id");
  stage.MainRevealText = Text(s, "main_reveal_text");
  stage.SupportRevealSectionId = Text(s, "support_reveal_section_id");
  stage.SupportRevealText = Text(s, "support_reveal_text");
  stage.ArrivalText = Text(s, "arrival_text");
  stage.KessokSectionId = Text(s, "kessok_section_id");
  stage.KessokText = Text(s, "kessok_text");
  stage.LeadDialogueSectionIds = Texts(s, "lead_dialogue_section_ids");
  stage.LeadOfferEntries = Texts(s, "lead_offer_entries");
  stage.LeadItemId = VuldoQuestStageDefinitionV01::LeadItemIdFor(stage.StageNumber);
  stage.LeadDialogueBranches = Branches(s, "lead_dialogue");
  stage.SupportQuestAnchors = ReadAnchors(s, "support_quest_anchors");
  stage.MainQuestAnchors = ReadAnchors(s, "main_quest_anchors");
  return stage;
}

VuldoGeneratedQuestFamilyDefinitionV01 ReadFamily(const json::Value& f, VuldoQuestFamilyV01 family_kind) {
  VuldoGeneratedQuestFamilyDefinitionV01 family;
  family.Family = family_kind;
  family.FamilyId = Text(f, "family_id");
  family.OfferSectionId = Text(f, "offer_section_id");
  family.OfferEntries = Texts(f, "offer_entries");
  family.CompletionSectionId = Text(f, "completion_section_id");
  family.CompletionEntries = Texts(f, "completion_entries");
  family.FailureSectionId =
      Text(f, f.Find("failure_section_id") ? "failure_section_id" : "failure_or_event_section_id");
  family.FailureEntries =
      Texts(f, f.Find("failure_entries") ? "failure_entries" : "failure_or_event_entries");
  family.JournalSectionId = Text(f, "journal_section_id");
  family.JournalEntries = Texts(f, "journal_entries");
  family.DialogueBranches = Branches(f, "dialogue_branches");
  family.SelectionDisposition = Text(f, "selection_disposition");
  family.ActiveOriginalFamily = Bool(f, "active_original_family");
  family.ProductBindingAllowed = Bool(f, "product_binding_allowed");
  family.SaveStateAllowed = Bool(f, "save_state_allowed");
  family.ReachabilityClassification = Text(f, "reachability_classification");
  family.SourceTypeIndex = Int(f, "source_type_index", 0);
  family.SelectionOwner = Text(f, "selection_owner");
  family.DeadlineFormula = Text(f, "deadline_formula");
  family.RewardFormula = Text(f, "reward_formula");
  family.DoubleRouteDays = f.Find("double_route_days") != nullptr && Bool(f, "double_route_days");
  family.RewardBandThresholds = OptionalInts(f, "reward_band_thresholds");
  family.RewardContextCoefficients = OptionalInts(f, "reward_context_coefficients");
  family.LevelBandThresholds = OptionalInts(f, "level_band_thresholds");
  if (const json::Value* rows = f.Find("level_band_values"))
    for (const json::Value& row : Kind(*rows, json::Value::Kind::Array, "level_band_values").Items())
      family.LevelBandValues.push_back(Ints(row, "level_band_values"));
  family.SelectionTargetPoolThresholds = OptionalInts(f, "selection_target_pool_thresholds");
  family.SelectionTargetPoolValues = OptionalInts(f, "selection_target_pool_values");
  family.ExcludedTargetTypeIds = OptionalInts(f, "excluded_target_type_ids");
  return family;
}

VuldoArtifactQuestDefinitionV01 ReadArtifact(const json::Value& a) {
  VuldoArtifactQuestDefinitionV01 artifact;
  artifact.QuestId = Text(a, "quest_id");
  artifact.TextOrderIndex = Int(a, "text_order_index", 0);
  artifact.SourceArtifactOrdinal = Int(a, "source_artifact_ordinal", 0);
  artifact.ArtifactStableId = Text(a, "artifact_stable_id");
  artifact.ArtifactId = Int(a, "artifact_id", 0);
  artifact.ArtifactName = Text(a, "artifact_name");
  artifact.FirstProvinceIndex = Int(a, "first_province_index", 0);
  artifact.SecondProvincePolicy = Text(a, "second_province_policy");
  artifact.OfferPriceGold = Int(a, "offer_price_gold", 0);
  artifact.DeadlineMinimumDays = Int(a, "deadline_minimum_days", 0);
  artifact.DeadlineMaximumDaysExclusive = Int(a, "deadline_maximum_days_exclusive", 0);
  artifact.LocalDungeonIndexMinimum = Int(a, "local_dungeon_index_minimum", 0);
  artifact.LocalDungeonIndexMaximum = Int(a, "local_dungeon_index_maximum", 0);
  artifact.WorldDungeonSlotMinimum = Int(a, "world_dungeon_slot_minimum", 0);
  artifact.WorldDungeonSlotMaximum = Int(a, "world_dungeon_slot_maximum", 0);
  artifact.MapItemId = Text(a, "map_item_id");
  artifact.RumorSectionId = Text(a, "rumor_section_id");
  artifact.RumorEntries = Texts(a, "rumor_entries");
  artifact.InitialOfferSourceEntries = Texts(a, "initial_offer_source_entries");
  artifact.RepeatOfferSourceEntries = Texts(a, "repeat_offer_source_entries");
  artifact.MapFoundSectionId = Text(a, "map_found_section_id");
  artifact.MapFoundText = Text(a, "map_found_text");
  artifact.ArtifactFoundSectionId = Text(a, "artifact_found_section_id");
  artifact.ArtifactFoundText = Text(a, "artifact_found_text");
  artifact.ArtifactMapHintSectionId = Text(a, "artifact_map_hint_section_id");
  artifact.ArtifactMapHintText = Text(a, "artifact_map_hint_text");
  artifact.ArtifactLocationHintSectionId = Text(a, "artifact_location_hint_section_id");
  artifact.ArtifactLocationHintText = Text(a, "artifact_location_hint_text");
  artifact.ArtifactVanishSectionId = Text(a, "artifact_vanish_section_id");
  artifact.ArtifactVanishEntries = Texts(a, "artifact_vanish_entries");
  artifact.LoreSectionId = Text(a, "lore_section_id");
  artifact.LoreText = Text(a, "lore_text");
  artifact.UniqueReward = Bool(a, "unique_reward");
  artifact.RandomLootAllowed = Bool(a, "random_loot_allowed");
  artifact.ExecutableAuthority = Text(a, "executable_authority");
  artifact.BindingDisposition = Text(a, "binding_disposition");
  return artifact;
}

VuldoCinematicDefinitionV01 ReadCinematic(const json::Value& c) {
  VuldoCinematicDefinitionV01 cinematic;
  cinematic.CinematicId = Text(c, "cinematic_id");
  cinematic.SourceName = Text(c, "source_name");
  cinematic.SourceSha256 = Text(c, "source_sha256");
  cinematic.SourceBytes = Int64(Member(c, "source_bytes"), "source_bytes");
  cinematic.SourceDeclaredFrameCount = Int(c, "source_declared_frame_count", 0);
  cinematic.DecodedFrameCount = Int(c, "decoded_frame_count", 0);
  cinematic.Width = Int(c, "width", 0);
  cinematic.Height = Int(c, "height", 0);
  cinematic.ColorDepth = Int(c, "color_depth", 0);
  cinematic.SourceFrameDelayMilliseconds = Int(c, "source_frame_delay_milliseconds", 0);
  cinematic.Family = Text(c, "family");
  cinematic.PalettePolicy = Text(c, "palette_policy");
  cinematic.Filtering = Text(c, "filtering");
  cinematic.CommitBoundary = CommitBoundary(c);
  cinematic.MaySkip = Bool(c, "may_skip");
  cinematic.OneTime = Bool(c, "one_time");
  cinematic.TriggerDisposition = Text(c, "trigger_disposition");
  return cinematic;
}

VuldoCinematicSequenceDefinitionV01 ReadSequence(const json::Value& s) {
  VuldoCinematicSequenceDefinitionV01 sequence;
  sequence.SequenceId = Text(s, "sequence_id");
  sequence.CinematicIds = Texts(s, "cinematic_ids");
  // An empty speech section is a cinematic without speech; a null one is a broken sequence.
  for (const json::Value& item : Array(s, "speech_section_ids")) {
    if (item.IsNull())
      Throw(ErrorKind::InvalidData, "CINEMATIC_SEQUENCE_DEFINITION_INVALID:" + sequence.SequenceId);
    sequence.SpeechSectionIds.push_back(
        Kind(item, json::Value::Kind::String, "speech_section_ids").AsString());
  }
  if (s.Find("audio_event_id") != nullptr) sequence.AudioEventId = Text(s, "audio_event_id");
  sequence.CommitBoundary = CommitBoundary(s);
  sequence.MaySkip = Bool(s, "may_skip");
  sequence.ExecutableAuthority = Text(s, "executable_authority");
  return sequence;
}

VuldoQuestDialogueTokenContractV01 ReadContract(const json::Value& t) {
  VuldoQuestDialogueTokenContractV01 contract;
  contract.Token = Text(t, "token");
  contract.ContextOwner = Text(t, "context_owner");
  contract.InputType = Text(t, "input_type");
  contract.FormatBehavior = Text(t, "format_behavior");
  contract.MandatoryContext = Bool(t, "mandatory_context");
  contract.MissingContextBehavior = Text(t, "missing_context_behavior");
  return contract;
}

void ReadMainCampaignTexts(const json::Value& m, VuldoQuestRegistryV01& r) {
  r.MainQuestId = Text(m, "quest_id");
  r.OpeningIlvraSectionId = Text(m, "opening_ilvra_section_id");
  r.OpeningIlvraText = Text(m, "opening_ilvra_text");
  r.FirstCampaignSectionId = Text(m, "first_campaign_section_id");
  r.FirstCampaignText = Text(m, "first_campaign_text");
  r.FinalIlvraSectionId = Text(m, "final_ilvra_section_id");
  r.FinalIlvraText = Text(m, "final_ilvra_text");
  r.FinalPalaceKessokSectionId = Text(m, "final_palace_kessok_section_id");
  r.FinalPalaceKessokText = Text(m, "final_palace_kessok_text");
  r.JewelWarningSectionId = Text(m, "jewel_warning_section_id");
  r.JewelWarningText = Text(m, "jewel_warning_text");
  r.EmperorThanksSectionId = Text(m, "emperor_thanks_section_id");
  r.EmperorThanksText = Text(m, "emperor_thanks_text");
  r.ChampionSectionId = Text(m, "champion_section_id");
  r.ChampionText = Text(m, "champion_text");
  r.EndingReflectionSectionId = Text(m, "ending_reflection_section_id");
  r.EndingReflectionText = Text(m, "ending_reflection_text");
}

void ReadClueSections(const json::Value& root, VuldoQuestRegistryV01& r) {
  using R = VuldoQuestRegistryV01;
  for (const json::Value& section : Array(root, "template_sections")) {
    const std::string id = Text(section, "section_id");
    std::int32_t number = 0;
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), number);
    if (error != std::errc{} || end != id.data() + id.size()) continue;
    if (number < R::FirstClueSection || number > R::LastClueSection) continue;
    RequireData(r.MainQuestClueSections.insert({id, Texts(section, "entries")}).second,
                "QUEST_REGISTRY_DUPLICATE_KEY:{}", id);
  }
  for (std::int32_t number = R::FirstClueSection; number <= R::LastClueSection; ++number) {
    const std::size_t expected = number == 1305 ? 12 : number == 1306 ? 10 : 3;
    const auto found = r.MainQuestClueSections.find(std::to_string(number));
    RequireData(found != r.MainQuestClueSections.end() && found->second.size() == expected,
                "MAIN_QUEST_CITIZEN_CLUE_SECTION_MISSING:{}", number);
  }
}

}  // namespace

namespace VuldoQuestRegistryLoaderV01 {

VuldoQuestRegistryV01 Load(std::string_view json, const VuldoModRuntimeHostV01* mods) {
  RequireData(!IsBlank(json), "QUEST_REGISTRY_JSON_EMPTY");
  std::string text(json);
  if (mods != nullptr && mods->HasActiveMods())
    text = mods->ApplyDocumentPatches(VuldoModDomainV01::Quests, "QUEST_CORE", text);

  const json::Value root = json::Parse(text);
  const json::Value& campaign =
      Kind(Member(root, "main_campaign"), json::Value::Kind::Object, "main_campaign");
  VuldoQuestRegistryV01 registry;
  registry.SchemaId = Text(root, "schema_id");
  registry.CompilerId = Text(root, "compiler_id");
  registry.SourceRegistrySha256 = Sha256HexLower(std::string_view(text));
  ReadMainCampaignTexts(campaign, registry);
  const json::Value& kessok = Member(root, "kessok_encounter_authority");
  registry.KessokBasePercent = Int(kessok, "base_percent_after_first_piece", 0);
  registry.KessokAdditionalPercentPerPiece = Int(kessok, "additional_percent_per_piece_after_first", 0);
  registry.QuestAudioAssets = Texts(root, "quest_audio_assets");
  ReadClueSections(root, registry);
  for (const json::Value& stage : Array(campaign, "stages")) registry.MainStages.push_back(ReadStage(stage));
  for (const json::Value& family : Array(root, "palace_quest_families"))
    registry.GeneratedFamilies.push_back(ReadFamily(family, VuldoQuestFamilyV01::Palace));
  for (const json::Value& family : Array(root, "tavern_work_quest_families"))
    registry.GeneratedFamilies.push_back(ReadFamily(family, VuldoQuestFamilyV01::TavernWork));
  for (const json::Value& artifact : Array(root, "artifact_quests"))
    registry.ArtifactQuests.push_back(ReadArtifact(artifact));
  for (const json::Value& cinematic : Array(root, "cinematics"))
    registry.Cinematics.push_back(ReadCinematic(cinematic));
  for (const json::Value& sequence : Array(root, "cinematic_sequences"))
    registry.CinematicSequences.push_back(ReadSequence(sequence));
  for (const json::Value& contract :
       Array(Member(root, "quest_dialogue_authority"), "token_context_contract"))
    registry.DialogueTokenContracts.push_back(ReadContract(contract));
  std::ranges::stable_sort(registry.MainStages, {}, &VuldoQuestStageDefinitionV01::StageNumber);
  registry.Validate();
  return registry;
}

}  // namespace VuldoQuestRegistryLoaderV01
}  // namespace vuldo

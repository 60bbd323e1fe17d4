/*
 * Turns a citizen's rumour request into one quest event. The handler checks that a game, a town
 * and the quest narrative are there and that no artifact quest is open, then gathers the town's
 * inns, builds an informant for each and packs them into a generation request for the narrative to
 * dispatch. The quest id is worked out once and shared by the inn search and the request. Inns are
 * sorted before the informants are built, since the first of each supplies the origin map and the
 * giver.
 */
#include "shell/quests/artifact_rumors.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/log/log.h"
#include "base/text/strings.h"
#include "gameplay/people/conversation.h"
#include "newgame/game_state.h"
#include "population/dialogue/dialogue_catalog.h"
#include "quests/artifacts/artifact_offer_generator.h"
#include "shell/game_session.h"
#include "shell/quests/generated_quest_lookups.h"
#include "shell/quests/quest_narrative.h"
#include "shell/quests/quest_scene.h"
#include "shell/quests/quest_speakers.h"

namespace vuldo {
namespace {

using Family = VuldoQuestFamilyV01;
using Lifecycle = VuldoQuestLifecycleV01;
using Gender = VuldoCitizenDialogueGenderV01;

constexpr std::string_view RumorFailedPrefix = "ARTIFACT RUMOR CONTEXT FAILED CLOSED — ";
constexpr std::string_view SelectionExhausted = "ARTIFACT_QUEST_ORIGINAL_FIFTY_TRY_SELECTION_EXHAUSTED";
constexpr std::string_view ContactRevealed = "ARTIFACT_RUMOR_CONTACT_REVEALED";

// Declined and Rumored count as open too, so a refused offer or a bare rumour still blocks a new
// one and keeps its artifact promised.
bool Open(Lifecycle lifecycle) {
  return lifecycle == Lifecycle::Offered || lifecycle == Lifecycle::Declined ||
         lifecycle == Lifecycle::Active || lifecycle == Lifecycle::Rumored;
}

bool AnyArtifactQuestOpen(const VuldoQuestRuntimeStateV01& quests) {
  return std::ranges::any_of(quests.QuestInstances, [](const auto& entry) {
    return entry.second.Family == Family::Artifact && Open(entry.second.Lifecycle);
  });
}

// Counts artifact quests of every lifecycle, so with three stored the next id ends in 0004. The id
// is new only as long as ended quests stay in QuestInstances.
std::string NextArtifactQuestId(const VuldoQuestRuntimeStateV01& quests) {
  const auto artifacts = std::ranges::count_if(
      quests.QuestInstances, [](const auto& entry) { return entry.second.Family == Family::Artifact; });
  return fmt::format("VULDO-GENERATED-ARTIFACT-{:04}", artifacts + 1);
}

// The informant's dialogue: the rumour's own tokens, the inn's, and the informant named as every contact.
void AddInnTokens(VuldoQuestDialogueContextSnapshotV01& context, const VuldoGeneratedQuestCandidateV01& inn,
                  const std::string& name) {
  // Later writes win: the inn's tokens replace those already in the context, and the informant's
  // name then replaces both for the four tokens below.
  for (const auto& [token, value] : inn.DialogueValues) context.Values.insert_or_assign(token, value);
  for (const auto& [token, gender] : inn.DialogueGenders) context.Genders.insert_or_assign(token, gender);
  for (const char* token : {"%nc", "%ne", "%nr", "%qf"}) {
    context.Values.insert_or_assign(token, name);
    context.Genders.insert_or_assign(token, Gender::Male);
  }
  // Looked up in the inn's own values, not in the merged context, so a %tl that came from
  // elsewhere cannot stand in for a missing inn name.
  const auto inn_name = inn.DialogueValues.find("%tl");
  RequireData(inn_name != inn.DialogueValues.end(), "ARTIFACT_INN_NAME_REQUIRED");
  context.Values.insert_or_assign("%nt", inn_name->second);
  // %nt now holds the inn's name, so a gender merged in for it no longer applies. Validation
  // follows on the finished set.
  context.Genders.erase("%nt");
  context.Validate();
}

// The artifacts that an open artifact quest already promises.
OrderedSet<std::string> PromisedArtifacts(const VuldoQuestRuntimeStateV01& quests) {
  OrderedSet<std::string> promised;
  for (const auto& [id, quest] : quests.QuestInstances)
    if (quest.Family == Family::Artifact && Open(quest.Lifecycle) && !IsBlank(quest.UniqueRewardId))
      promised.insert(quest.UniqueRewardId);
  return promised;
}

}  // namespace

bool ArtifactRumors::HandleArtifactRumorInteraction(const VuldoQuestRoleProductInteractionV01& interaction) {
  if (scene_.Session == nullptr || !scene_.Session->game || IsBlank(interaction.CityName) ||
      IsBlank(interaction.StableInstanceId) || IsBlank(interaction.SpeakerName))
    return false;
  // The town the player is in, also inside one of its buildings: the rumour, its province and its informant
  // belong to the town.
  const std::string location = scene_.Session->game->Universal.WorldMap.CurrentLocationId;
  // The narrative is ensured last, only once a town and a map are known, and before the quest
  // state is read.
  if (IsBlank(location) || scene_.CurrentMapId().empty() || !narrative_.TryEnsureQuestNarrative())
    return false;
  if (AnyArtifactQuestOpen(scene_.Session->game->QuestRuntime())) return false;
  try {
    VuldoNewGameStateV01& game = *scene_.Session->game;
    const VuldoQuestRuntimeStateV01& quests = game.QuestRuntime();
    const std::string quest_id = NextArtifactQuestId(quests);
    std::vector<VuldoGeneratedQuestCandidateV01> inns = TownInns(quest_id);
    // Besides ending quietly in a town without inns, this guarantees that the front() calls below
    // have an element.
    if (inns.empty()) return false;

    const VuldoWorldLocationRegistryV02* locations =
        scene_.Links.World != nullptr ? scene_.Links.World->Locations() : nullptr;
    const VuldoGlobalRpgRegistryV01* rules =
        scene_.Links.World != nullptr ? scene_.Links.World->Rules() : nullptr;
    RequireOperation(locations != nullptr && rules != nullptr, "ARTIFACT_RUMOR_WORLD_REQUIRED");
    const std::int32_t province = locations->Require(location).ProvinceIndex;
    std::vector<VuldoArtifactQuestInformantV01> informants = Informants(inns, province, interaction);

    VuldoArtifactQuestGenerationRequestV01 request;
    request.QuestInstanceId = quest_id;
    request.WorldMinutes = game.Universal.WorldMap.WorldMinutes;
    request.QuestRngState = quests.QuestRngState;
    request.OriginLocationId = location;
    // Informants keep the order of the inns, so both fronts mean the same inn. The role id is
    // taken here because the informants are moved into the request further down.
    request.OriginMapId = inns.front().TargetMapId;
    request.GiverRoleId = informants.front().RoleId;
    request.SpeakerName = interaction.SpeakerName;
    request.RumorSpeakerName = interaction.SpeakerName;
    request.DialogueContext = lookups_.BuildGeneratedQuestDialogueContext(
        Family::Artifact, interaction, interaction.SpeakerName, std::nullopt);
    request.UnavailableArtifactIds = PromisedArtifacts(quests);
    request.ClassEligibleArtifactIds = VuldoArtifactQuestOfferGeneratorV01::OriginalClassEligibleArtifacts(
        narrative_.Runtime()->Registry(), *rules, game.Rpg.ClassId);
    request.OriginProvinceIndex = province;
    request.HasHeldArtifact = std::ranges::any_of(
        game.Rpg.Items, [](const VuldoRpgItemStateV01& item) { return item.ArtifactId.has_value(); });
    request.EligibleInformants = std::move(informants);

    const std::optional<VuldoQuestTransactionResultV01> result = narrative_.DispatchQuestEvent(
        VuldoQuestEventKindV01::PlayerRequestedArtifactRumor, [&](VuldoQuestEventV01& event) {
          event.ArtifactQuestRequest = std::move(request);
          event.ArtifactDungeonContext = VuldoArtifactDungeonContextV01{.Locations = locations};
        });
    // A commit alone is not enough: only the contact code counts as a told rumour. Otherwise the
    // citizen's dialogue is not closed here.
    if (!result || !result->Committed || result->Code != ContactRevealed) return false;
    if (Conversation* talking = scene_.Talk()) talking->CloseCitizenDialogue();
    return true;
  } catch (const Error& failure) {
    // The generator found no artifact in its fifty tries: no rumour today, and nothing to say.
    if (failure.Kind() == ErrorKind::InvalidData &&
        failure.Message().find(SelectionExhausted) != std::string::npos)
      return false;
    // Reached by errors of another kind, and by invalid data without the exhaustion code, such as
    // an inn that has no name.
    const std::string text = std::string(RumorFailedPrefix) + failure.Message();
    scene_.SetStatus(text);
    LogError(text);
    return false;
  }
}

std::vector<VuldoGeneratedQuestCandidateV01> ArtifactRumors::TownInns(std::string_view quest_id) {
  std::vector<VuldoGeneratedQuestCandidateV01> inns;
  // Only pool 0 of the tavern-work candidates is kept, each moved out of a list that is dropped
  // after the loop.
  for (VuldoGeneratedQuestCandidateV01& candidate :
       lookups_.BuildGeneratedQuestCandidates(Family::TavernWork, quest_id, std::nullopt, false))
    if (candidate.SourcePoolIndex == 0) inns.push_back(std::move(candidate));
  // Ties in the row fall back to the map id, so the result does not hang on the order of the
  // candidates: row 7 with map B, 3 with C and 7 with A become C, A, B.
  std::ranges::stable_sort(inns, [](const auto& a, const auto& b) {
    return a.SourceTargetRowIndex != b.SourceTargetRowIndex ? a.SourceTargetRowIndex < b.SourceTargetRowIndex
                                                            : a.TargetMapId < b.TargetMapId;
  });
  return inns;
}

std::vector<VuldoArtifactQuestInformantV01> ArtifactRumors::Informants(
    const std::vector<VuldoGeneratedQuestCandidateV01>& inns, std::int32_t province,
    const VuldoQuestRoleProductInteractionV01& interaction) {
  const std::shared_ptr<const VuldoCitizenDialogueCatalogV01> catalog =
      speakers_.LoadGeneratedQuestCitizenDialogueCatalog();
  std::vector<VuldoArtifactQuestInformantV01> informants;
  for (const VuldoGeneratedQuestCandidateV01& inn : inns) {
    // Checked before the dereferences below; the record, together with the province, is what the
    // name is drawn from.
    RequireData(inn.SourceBuildingRecordIdentity.has_value(), "ARTIFACT_INN_SOURCE_RECORD_REQUIRED");
    const std::string name = VuldoArtifactQuestOfferGeneratorV01::SourceInformantName(
        province, *inn.SourceBuildingRecordIdentity, catalog->NameChunks);
    // Each inn gets a context of its own, because AddInnTokens overwrites it with that inn's
    // tokens and informant.
    VuldoQuestDialogueContextSnapshotV01 context =
        lookups_.BuildGeneratedQuestDialogueContext(Family::Artifact, interaction, name, std::nullopt);
    AddInnTokens(context, inn, name);
    informants.push_back({.MapId = inn.TargetMapId,
                          .RoleId = "VULDO-QUEST-ROLE-ARTIFACT-INFORMANT-" + QuestSlug(inn.TargetMapId),
                          .SpeakerName = name,
                          .SourceRowIndex = inn.SourceTargetRowIndex,
                          .SourceBuildingRecordIdentity = *inn.SourceBuildingRecordIdentity,
                          .DialogueContext = std::move(context)});
  }
  return informants;
}

}  // namespace vuldo

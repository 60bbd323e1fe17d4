/*
 * Offers a generated quest when the player speaks to someone of a court or an inn, and returns
 * whether the quest runtime committed it. A request is built from the current world and the person
 * addressed, then sent as a quest event. The first dispatch goes without destinations; only if the
 * runtime answers that it needs candidates does AddOfferDestinations complete the same request for
 * a second one. An Error thrown on the way ends in the status line and the log, and the
 * interaction counts as not handled.
 */
#include "shell/quests/generated_offers.h"

#include <fmt/format.h>

#include <algorithm>

#include "base/containers/enum_names.h"
#include "base/error.h"
#include "base/log/log.h"
#include "base/text/strings.h"
#include "gameplay/people/conversation.h"
#include "newgame/game_state.h"
#include "quests/generated/generated_quest_generator.h"
#include "quests/local_dungeon_allocation.h"
#include "quests/rules/quest_runtime.h"
#include "rules/rpg/registry.h"
#include "shell/game_session.h"
#include "shell/quests/generated_quest_binding.h"
#include "shell/quests/generated_quest_lookups.h"
#include "shell/quests/quest_narrative.h"
#include "shell/quests/quest_scene.h"
#include "shell/quests/quest_speakers.h"
#include "world/palaces/palace_registry.h"

namespace vuldo {
namespace {

using Family = VuldoQuestFamilyV01;
namespace binding = VuldoGeneratedQuestProductBindingV01;

constexpr std::string_view ContextFailedPrefix = "GENERATED QUEST CONTEXT FAILED CLOSED — ";

struct OfferGiver {
  std::string RoleId;
  std::string Speaker;
};

// Who offers the quest: the court or the inn of the city, in the name of the one addressed; a tavern quest
// imported from a classic save still open at this inn keeps its giver.
OfferGiver GiverOf(const GeneratedQuestWorld& world, const VuldoQuestRoleProductInteractionV01& interaction,
                   bool palace) {
  const std::string& city = interaction.CityName;
  // The role id is put together from the kind of place, the city and the interaction's instance
  // id, so the same inputs give the same role at each visit. A blank speaker name falls back on
  // the post and the city, such as "Innkeeper of " followed by the city's name.
  OfferGiver giver{.RoleId = fmt::format("VULDO-QUEST-ROLE-{}-{}-{}", palace ? "PALACE_COURT" : "TAVERN_WORK",
                                         QuestSlug(city), QuestSlug(interaction.StableInstanceId)),
                   .Speaker = !IsBlank(interaction.SpeakerName)
                                  ? interaction.SpeakerName
                                  : (palace ? "Ruler of " : "Innkeeper of ") + city};
  if (palace) return giver;
  const VuldoQuestInstanceRuntimeStateV01* stocked = nullptr;
  for (const auto& [id, quest] : world.Game->QuestRuntime().QuestInstances) {
    using enum VuldoQuestLifecycleV01;
    // A SHA-256 written in hex has 64 characters, so the length tells a quest with a classic
    // record's hash from one without. Location and map must both match, and a quest that is not
    // offered, declined or active has no say in who the giver is.
    if (quest.Family != Family::TavernWork || quest.OriginalDosRecordSha256.size() != 64 ||
        quest.OriginLocationId != world.CurrentLocationId || quest.OriginMapId != world.CurrentMapId ||
        (quest.Lifecycle != Offered && quest.Lifecycle != Declined && quest.Lifecycle != Active))
      continue;
    // The smallest id wins when several quests match, so the choice does not hang on the order in
    // which they are visited.
    if (stocked == nullptr || quest.QuestInstanceId < stocked->QuestInstanceId) stocked = &quest;
  }
  if (stocked != nullptr) giver = {.RoleId = stocked->GiverRoleId, .Speaker = stocked->SpeakerName};
  return giver;
}

// The next quest of the family offered in the city.
std::string NextQuestId(const VuldoQuestRuntimeStateV01& quests, Family family, std::string_view city) {
  // Counts the family's quests of all cities and in every state, not just those of this city. With
  // four on record the new id ends in 0005; four digits are a minimum, so a count past 9999 only
  // makes the id longer.
  const auto same_family = std::ranges::count_if(
      quests.QuestInstances, [family](const auto& entry) { return entry.second.Family == family; });
  return fmt::format("VULDO-GENERATED-{}-{}-{:04}", EnumName(family), QuestSlug(city), same_family + 1);
}

// The province's local dungeons that other quests or the world map hold already, by their dungeon index.
OrderedSet<std::int32_t> ReservedLocalDungeons(const GeneratedQuestWorld& world,
                                               const VuldoWorldLocationDefinitionV02& origin) {
  const VuldoNewGameStateV01& game = *world.Game;
  const auto& revealed = game.Universal.WorldMap.RevealedLocationIds;
  const OrderedSet<std::string> reserved = VuldoQuestLocalDungeonAllocationV01::ReservedLocationIds(
      game.QuestRuntime(), std::vector<std::string>(revealed.begin(), revealed.end()));
  OrderedSet<std::int32_t> indices;
  // Source slots 34 to 47 become dungeon indices 2 to 15, so slot 40 gives 8. Other provinces must
  // be left out, because the index alone does not say which province it belongs to.
  for (const VuldoWorldLocationDefinitionV02& location : world.Locations->Locations)
    if (location.ProvinceIndex == origin.ProvinceIndex && location.SourceSlot >= 34 &&
        location.SourceSlot <= 47 && reserved.contains(location.LocationId))
      indices.insert(location.SourceSlot - 32);
  return indices;
}

}  // namespace

GeneratedOffers::GeneratedOffers(const QuestScene& scene, QuestNarrative& narrative,
                                 GeneratedQuestLookups& lookups)
    : scene_(scene), narrative_(narrative), lookups_(lookups) {}

bool GeneratedOffers::HandleTavernWorkRumorInteraction(
    const VuldoQuestRoleProductInteractionV01& interaction) {
  // Talk that did not come in through the work rumor entry is turned away here, before a request
  // is built.
  return interaction.WorkRumorEntry && HandleGeneratedQuestInteraction(interaction, Family::TavernWork);
}

bool GeneratedOffers::HandleGeneratedQuestInteraction(const VuldoQuestRoleProductInteractionV01& interaction,
                                                      Family family) {
  if (scene_.Session == nullptr || !scene_.Session->game || IsBlank(interaction.CityName) ||
      IsBlank(interaction.StableInstanceId))
    return false;
  // The location is tested first, so the narrative is not set up for a player whose current
  // location is blank.
  if (IsBlank(scene_.Session->game->Universal.WorldMap.CurrentLocationId) ||
      !narrative_.TryEnsureQuestNarrative())
    return false;
  try {
    const GeneratedQuestWorld world = lookups_.GeneratedWorld();
    RequireOperation(world.Locations != nullptr && world.Rules != nullptr,
                     "GENERATED_QUEST_WORLD_AUTHORITY_REQUIRED");
    // The request is kept for both dispatches. The second one therefore carries the same quest id,
    // and NextQuestId does not count again in between.
    VuldoGeneratedQuestGenerationRequestV01 request = BuildOfferRequest(world, interaction, family);
    std::optional<VuldoQuestTransactionResultV01> result = DispatchOffer(request);
    if (!result) return false;
    // This is the only refusal that leads to a second try; after any other uncommitted result
    // there is no offer. The search for destinations is thus skipped when the first dispatch
    // settles the matter.
    if (!result->Committed && result->Code == VuldoQuestRuntimeV01::GeneratedQuestCandidatesRequired) {
      AddOfferDestinations(request);
      result = DispatchOffer(request);
      if (!result) return false;
    }
    if (!result->Committed) return false;
    // The dialogue closes only after a commit, so a refused or failed offer leaves the
    // conversation open.
    if (interaction.WorkRumorEntry)
      if (Conversation* talking = scene_.Talk()) talking->CloseCitizenDialogue();
    return true;
  } catch (const Error& failure) {
    const std::string text = std::string(ContextFailedPrefix) + failure.Message();
    scene_.SetStatus(text);
    LogError(text);
    return false;
  }
}

// Leaves out the candidates, the name chunks and, for a palace, the rescue route days and the
// ruler's seed. AddOfferDestinations fills these in if they are asked for.
VuldoGeneratedQuestGenerationRequestV01 GeneratedOffers::BuildOfferRequest(
    const GeneratedQuestWorld& world, const VuldoQuestRoleProductInteractionV01& interaction, Family family) {
  const bool palace = family == Family::Palace;
  const VuldoNewGameStateV01& game = *world.Game;
  const OfferGiver giver = GiverOf(world, interaction, palace);
  const std::string& map_id = world.CurrentMapId;
  const std::string quest_id = NextQuestId(game.QuestRuntime(), family, interaction.CityName);
  const VuldoWorldLocationDefinitionV02& origin = world.Locations->Require(world.CurrentLocationId);
  RequireOperation(!IsBlank(map_id), "GENERATED_QUEST_ORIGIN_MAP_REQUIRED");

  VuldoGeneratedQuestGenerationRequestV01 request;
  request.QuestInstanceId = quest_id;
  request.Family = family;
  request.WorldMinutes = game.Universal.WorldMap.WorldMinutes;
  request.DisplayLevel = std::max(1, game.Rpg.DisplayLevel());
  request.OriginLocationId = world.CurrentLocationId;
  request.OriginMapId = map_id;
  request.OriginProvinceIndex = origin.ProvinceIndex;
  request.OriginSourceSlot = origin.SourceSlot;
  request.GiverRoleId = giver.RoleId;
  request.SpeakerName = giver.Speaker;
  // A palace offer is always marked as available, a tavern offer only on a tavern map. The request
  // is sent either way, and the flag travels with it.
  request.QuestAvailable = palace || GeneratedQuestWorldBuilder::IsTavernMap(world, map_id);
  request.UsePreparedOriginalStock = true;
  request.Admission = binding::AdmissionFor(family);
  request.PlayerClassCode = world.Rules->Class(game.Rpg.ClassId).FullClassCode;
  request.RewardContextIndex = binding::ContextIndexFor(world.CurrentLocationId);
  request.DialogueContext =
      lookups_.Builder().BuildDialogueContext(world, family, interaction, giver.Speaker, std::nullopt);
  request.ReservedLocalDungeonIndices = ReservedLocalDungeons(world, origin);
  request.OriginalClassNames = VuldoGeneratedQuestOfferGeneratorV01::OriginalClassNames(*world.Rules);
  request.OriginalCreatureSpeciesName = [this](std::int32_t entity_id) {
    return lookups_.ResolveGeneratedQuestCreatureSpeciesName(entity_id);
  };
  return request;
}

void GeneratedOffers::AddOfferDestinations(VuldoGeneratedQuestGenerationRequestV01& request) {
  // The dispatch may have replaced the quest state: everything is read again.
  const GeneratedQuestWorld after = lookups_.GeneratedWorld();
  request.EligibleCandidates =
      lookups_.Builder().BuildCandidates(after, request.Family, request.QuestInstanceId, std::nullopt, false);
  if (request.Family == Family::Palace) {
    // Only palace requests get the route quote and the name seed. Both are read from the current
    // location, which is also where BuildOfferRequest took the origin from.
    const VuldoWorldLocationDefinitionV02& here = after.Locations->Require(after.CurrentLocationId);
    request.LocalRescueInitialRouteDays = lookups_.Builder().QuoteLocalRescueInitialRouteDays(after, here);
    request.OriginalOriginNameSeed = lookups_.Palaces().Require(here.LocationId).RulerSeed;
  }
  request.OriginalNameChunks = lookups_.Builder().Catalog().NameChunks;
}

// The request is const here, so the caller can complete it and send it again. An empty result is
// passed back as it is, and the caller then treats the interaction as not handled.
std::optional<VuldoQuestTransactionResultV01> GeneratedOffers::DispatchOffer(
    const VuldoGeneratedQuestGenerationRequestV01& request) {
  return narrative_.DispatchQuestEvent(
      VuldoQuestEventKindV01::PlayerInteractedWithGeneratedQuestGiver,
      [&](VuldoQuestEventV01& event) { event.GeneratedQuestRequest = request; });
}

}  // namespace vuldo

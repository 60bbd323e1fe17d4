/*
 * Routes a conversation with a person who matters to quests to the quest that should answer it,
 * and supplies citizens with quest topics and their answers. Handlers first check the session and
 * the state of the quest instances, then dispatch an event through the shared narrative, and
 * report success only when its transaction committed. An uncommitted result lets the role
 * interaction move on to its next candidate, so the order of the attempts decides who answers.
 * Errors raised while a role's context or a topic's answer is built become a status line and a log
 * entry.
 */
#include "shell/quests/quest_roles.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/log/log.h"
#include "base/text/strings.h"
#include "newgame/game_state.h"
#include "population/dialogue/dialogue_catalog.h"
#include "quests/quest_topics.h"
#include "scene/loader/map_loader.h"
#include "shell/game_session.h"
#include "shell/quests/generated_offers.h"
#include "shell/quests/generated_quest_lookups.h"
#include "shell/quests/quest_narrative.h"
#include "shell/quests/quest_scene.h"
#include "shell/quests/quest_speakers.h"
#include "world/palaces/palace_registry.h"

namespace vuldo {
namespace {

using Kind = VuldoQuestEventKindV01;
using Family = VuldoQuestFamilyV01;
using Lifecycle = VuldoQuestLifecycleV01;

constexpr std::string_view InnServiceProfile = "VULDO-SERVICE-INN-V01";
constexpr std::string_view TopicFailedPrefix = "QUEST TOPIC FAILED CLOSED — ";

}  // namespace

bool QuestRoles::HandleQuestRoleInteraction(const VuldoQuestRoleProductInteractionV01& interaction) {
  // The narrative must be ensured before any event is dispatched below; without it or a game, the
  // interaction is left unhandled.
  if (scene_.Session == nullptr || !scene_.Session->game || !narrative_.TryEnsureQuestNarrative())
    return false;
  bool ruler = false;
  // Declared outside the try because the palace offer at the end uses the same name again.
  std::string speaker;
  try {
    const VuldoPalaceDefinitionV01* palace = scene_.CurrentPalace();
    // All three tests must hold: a palace at this location, a loaded map of a palace family and a
    // ruler's anchor. A true result therefore also proves that palace is not null, which the
    // dereferences below rely on.
    ruler = palace != nullptr && VuldoPalaceRegistryV01::IsPalaceMapFamily(scene_.LoadedMapFamily()) &&
            VuldoPalaceRegistryV01::IsRulerAnchor(interaction.SemanticRole);
    if (ruler) speaker = speakers_.ResolvePalaceRulerSpeaker(*palace);
    const std::string main_quest_role = ruler ? palace->MainQuestRoleId : std::string();
    const std::string role = ruler ? std::string("RULER") : QuestRole(interaction.SemanticRole);
    // An empty role means the person holds no main quest role, and a blank city would leave the
    // role id without its place. Either way the main quest is skipped and the later attempts still
    // run.
    if (!role.empty() && !IsBlank(interaction.CityName)) {
      // A ruler's id comes from the palace definition, others are composed: "Temple Healer" in
      // "Harrow-ford 2" gives "VULDO-QUEST-ROLE-TEMPLE-HARROW_FORD_2".
      const std::string role_id =
          ruler ? main_quest_role : "VULDO-QUEST-ROLE-" + role + "-" + QuestSlug(interaction.CityName);
      // Built before the dispatch, so a context that fails to build throws before any event
      // exists.
      const VuldoQuestDialogueContextSnapshotV01 context =
          ruler ? lookups_.BuildGeneratedQuestDialogueContext(Family::Palace, interaction, speaker,
                                                              std::nullopt)
                : BuildMainQuestServiceDialogueContext();
      const std::optional<VuldoQuestTransactionResultV01> result =
          narrative_.DispatchQuestEvent(Kind::PlayerInteractedWithRole, [&](VuldoQuestEventV01& event) {
            event.RoleId = role_id;
            event.DialogueContext = context;
          });
      // With no result, or one that did not commit, the main quest did not take the conversation
      // and control falls through to the generated quests.
      if (result && result->Committed) return true;
    }
  } catch (const Error& failure) {
    // A dialogue whose tokens cannot all be filled is refused here, never in the world.
    const std::string text = "QUEST ROLE CONTEXT FAILED CLOSED — " + failure.Message();
    scene_.SetStatus(text);
    LogError(text);
    // Ends the whole chain: after a failed context neither the contact, the informant nor the
    // palace offer is tried.
    return false;
  }
  // Someone who is neither a ruler nor has a service profile cannot stand in as a destination's
  // contact.
  if ((ruler || !IsBlank(interaction.ServiceProfileId)) && TryHandleGeneratedQuestContact()) return true;
  // False limits this to a lead still in the rumoured state; an offer already made or declined
  // does not answer a plain greeting.
  if (interaction.ServiceProfileId == InnServiceProfile && TryHandleArtifactInformantInteraction(false))
    return true;
  if (!ruler) return false;
  // The interaction is const, so a copy carries the resolved ruler's name into the offer.
  VuldoQuestRoleProductInteractionV01 offer = interaction;
  offer.SpeakerName = speaker;
  return offers_.HandleGeneratedQuestInteraction(offer, Family::Palace);
}

VuldoQuestDialogueContextSnapshotV01 QuestRoles::BuildMainQuestServiceDialogueContext() {
  RequireOperation(scene_.Session != nullptr && scene_.Session->game != nullptr,
                   "QUEST_SERVICE_CONTEXT_GAME_REQUIRED");
  const VuldoNewGameStateV01& game = *scene_.Session->game;
  const VuldoWorldLocationRegistryV02* locations =
      scene_.Links.World != nullptr ? scene_.Links.World->Locations() : nullptr;
  RequireOperation(locations != nullptr, "QUEST_SERVICE_CONTEXT_WORLD_REQUIRED");
  // The province of the place on the world map: inside one of its buildings the loader's location is the
  // building's, which the world's registry does not hold.
  const std::int32_t province = locations->Require(game.Universal.WorldMap.CurrentLocationId).ProvinceIndex;
  const std::shared_ptr<const VuldoCitizenDialogueCatalogV01> catalog =
      speakers_.LoadGeneratedQuestCitizenDialogueCatalog();
  // The quest generator's state is only read here, not advanced, so building the context again
  // gives the same oath until something else changes that state.
  const std::uint32_t rng = game.QuestRuntime().QuestRngState;
  std::string oath;
  if (province == 8) {
    oath = catalog->ResolveOathForProvince(8, rng);
  } else {
    // The sign is tested first, so a negative province never reaches the cast to an unsigned
    // index.
    RequireInRange(province >= 0 && static_cast<std::size_t>(province) < catalog->OathsByProvince.size(),
                   "provinceIndex");
    const auto oaths =
        static_cast<std::uint32_t>(catalog->OathsByProvince[static_cast<std::size_t>(province)].size());
    // Guards the remainder below against a division by zero.
    RequireOperation(oaths > 0, "CITIZEN_OATH_PROVINCES_INCOMPLETE");
    // The upper 16 bits pick the oath: a state of 0x00050000 shifts to 5, and with 4 oaths 5 % 4
    // selects index 1.
    oath = catalog->RequireOath(province, static_cast<std::int32_t>((rng >> 16) % oaths));
  }
  VuldoQuestDialogueContextSnapshotV01 context;
  context.PlayerFullName = game.CharacterName;
  context.PlayerGender =
      game.Rpg.SexVariant ? VuldoCitizenDialogueGenderV01::Female : VuldoCitizenDialogueGenderV01::Male;
  // Empty pieces are dropped, so leading or doubled spaces do not yield an empty first name: " Ann
  // Lee" gives "Ann". A name of spaces alone leaves no words, and %pcf is then empty.
  const std::vector<std::string_view> words = Split(game.CharacterName, ' ', SplitOptions::RemoveEmpty);
  context.Values.insert_or_assign("%pcn", game.CharacterName);
  context.Values.insert_or_assign("%pcf", words.empty() ? std::string() : std::string(words.front()));
  context.Values.insert_or_assign("%oth", oath);
  return context;
}

bool QuestRoles::TryHandleGeneratedQuestContact() {
  if (scene_.Session == nullptr || !scene_.Session->game) return false;
  VuldoProductionMapLoaderV01* loader =
      scene_.Links.World != nullptr ? scene_.Links.World->Loader() : nullptr;
  // Taken from the loader alone, without the world map fallback of QuestScene::CurrentLocationId,
  // because inside a building the two can differ.
  const std::string location = loader != nullptr ? loader->CurrentLocationId() : std::string();
  const std::string map_id = scene_.CurrentMapId();
  if (IsBlank(map_id)) return false;
  // One active quest whose destination matches both location and map is enough. Checking first
  // keeps ordinary conversations from dispatching an event at all.
  const bool destination =
      std::ranges::any_of(scene_.Session->game->QuestRuntime().QuestInstances, [&](const auto& entry) {
        const VuldoQuestInstanceRuntimeStateV01& quest = entry.second;
        return quest.Lifecycle == Lifecycle::Active && quest.DestinationLocationId == location &&
               quest.TargetMapId == map_id;
      });
  if (!destination) return false;
  const std::optional<VuldoQuestTransactionResultV01> result =
      narrative_.DispatchQuestEvent(Kind::PlayerInteractedWithRole, [&](VuldoQuestEventV01& event) {
        event.RoleId = "VULDO-GENERATED-QUEST-DESTINATION-CONTACT";
        event.LocationId = location;
        event.MapId = map_id;
        // The map id also serves as the building instance id in this event.
        event.BuildingInstanceId = map_id;
      });
  return result && result->Committed;
}

bool QuestRoles::TryHandleArtifactInformantInteraction(bool asked_for_rumors) {
  if (scene_.Session == nullptr || !scene_.Session->game) return false;
  // The town of the rumour, which the inns of the town share.
  const std::string location = scene_.Session->game->Universal.WorldMap.CurrentLocationId;
  const std::string map_id = scene_.CurrentMapId();
  if (IsBlank(location) || map_id.empty() || !narrative_.TryEnsureQuestNarrative()) return false;
  // The quest must have started in this town and on this very map, so another inn of the same town
  // does not match. A declined quest matches when asked_for_rumors is true and not when it is
  // false; a rumoured one matches either way.
  const bool informant =
      std::ranges::any_of(scene_.Session->game->QuestRuntime().QuestInstances, [&](const auto& entry) {
        const VuldoQuestInstanceRuntimeStateV01& quest = entry.second;
        return quest.Family == Family::Artifact && quest.OriginLocationId == location &&
               quest.OriginMapId == map_id &&
               (quest.Lifecycle == Lifecycle::Rumored ||
                (asked_for_rumors &&
                 (quest.Lifecycle == Lifecycle::Offered || quest.Lifecycle == Lifecycle::Declined)));
      });
  if (!informant) return false;
  const std::optional<VuldoQuestTransactionResultV01> result = narrative_.DispatchQuestEvent(
      Kind::PlayerInteractedWithArtifactInformant, [&](VuldoQuestEventV01& event) {
        event.LocationId = location;
        event.MapId = map_id;
      });
  return result && result->Committed;
}

std::vector<VuldoQuestCitizenTopicV01> QuestRoles::ActiveCitizenQuestTopics() {
  if (scene_.Session == nullptr || !scene_.Session->game || !narrative_.TryEnsureQuestNarrative()) return {};
  // Runtime() is dereferenced only after TryEnsureQuestNarrative has succeeded above.
  return VuldoQuestTopicRuntimeV01::ActiveTopics(narrative_.Runtime()->Registry(),
                                                 scene_.Session->game->QuestRuntime());
}

std::optional<std::string> QuestRoles::ResolveCitizenQuestTopic(std::string_view topic_id,
                                                                const VuldoCitizenDialogueRequestV01& request,
                                                                VuldoCitizenRngV01& rng) {
  if (scene_.Session == nullptr || !scene_.Session->game || !narrative_.TryEnsureQuestNarrative())
    return std::nullopt;
  const VuldoPalaceDefinitionV01* palace = scene_.CurrentPalace();
  // The palace at the player's location names the title when it has one; otherwise the title in
  // the citizen's request stands.
  const std::string ruler_title =
      palace != nullptr && !palace->RulerTitle.empty() ? palace->RulerTitle : request.Context.RulerTitle;
  // Named city states of the citizen's own province, in registry order. Without a location
  // registry the list stays empty and the topic is still resolved.
  std::vector<std::string> cities;
  if (const VuldoWorldLocationRegistryV02* locations =
          scene_.Links.World != nullptr ? scene_.Links.World->Locations() : nullptr)
    for (const VuldoWorldLocationDefinitionV02& location : locations->Locations)
      if (location.ProvinceIndex == request.Context.ProvinceIndex &&
          location.LocationClass == VuldoWorldLocationClassV02::CityState && !location.SourceName.empty())
        cities.push_back(location.SourceName);
  try {
    return VuldoQuestTopicRuntimeV01::Resolve(narrative_.Runtime()->Registry(),
                                              scene_.Session->game->QuestRuntime(), topic_id, request, rng,
                                              ruler_title, cities);
  } catch (const Error& failure) {
    // An answer whose tokens cannot all be filled goes back to the menu, not out into the world.
    const std::string text = std::string(TopicFailedPrefix) + failure.Message();
    scene_.SetStatus(text);
    LogError(text);
    // Callers see the same empty result as for a missing game, and the status line tells the
    // failure apart.
    return std::nullopt;
  }
}

}  // namespace vuldo

// The quest flow's handlers of what the player touched or fought in the world: quest item anchors of the
// main campaign and of artifact quests, and the actors of generated quests.
#include <string>

#include "base/error.h"
#include "base/text/strings.h"
#include "gameplay/controller/session.h"
#include "maps/dungeons/quest_palace.h"
#include "newgame/game_state.h"
#include "scene/loader/map_loader.h"
#include "shell/game_session.h"
#include "shell/quests/quest_flow.h"

namespace vuldo {
namespace {

using Kind = VuldoQuestEventKindV01;
using Objective = VuldoGeneratedQuestObjectiveKindV01;

// Whitespace alone counts as empty, so an id made of spaces takes the same branches as a missing
// one.
bool Blank(std::string_view text) { return Trim(text).empty(); }

// Anchors are matched by AnchorId alone, so a separate copy of the same anchor still matches.
bool Holds(const std::vector<VuldoQuestAnchorDefinitionV01>& anchors,
           const VuldoQuestAnchorDefinitionV01& anchor) {
  for (const VuldoQuestAnchorDefinitionV01& held : anchors)
    if (held.AnchorId == anchor.AnchorId) return true;
  return false;
}

}  // namespace

// The handlers capture `this`, so they may run only while this QuestFlow lives.
void QuestFlow::InstallControllerHandlers() {
  Session* record = scene_.PlayRecord();
  // Records are told apart by address. Asking again with the same record ends here after one
  // comparison, and a record at another address gets the full set of handlers.
  if (record == nullptr || record == handled_record_) return;
  handled_record_ = record;
  QuestInteractionHandlers& handlers = record->Quests;
  handlers.QuestItemInteractionHandler = [this](const VuldoQuestAnchorProductInteractionV01& interaction) {
    return HandleQuestItemAnchorInteraction(interaction);
  };
  handlers.QuestActorInteractionHandler = [this](const VuldoQuestActorProductInteractionV01& interaction) {
    return HandleQuestActorInteraction(interaction);
  };
  handlers.QuestWorkRumorInteractionHandler = [this](const VuldoQuestRoleProductInteractionV01& interaction) {
    return offers_.HandleTavernWorkRumorInteraction(interaction);
  };
  handlers.QuestRoleInteractionHandler = [this](const VuldoQuestRoleProductInteractionV01& interaction) {
    return roles_.HandleQuestRoleInteraction(interaction);
  };
  handlers.QuestInformantRumorHandler = [this] { return roles_.TryHandleArtifactInformantInteraction(true); };
  handlers.QuestRumorInteractionHandler = [this](const VuldoQuestRoleProductInteractionV01& interaction) {
    return rumors_.HandleArtifactRumorInteraction(interaction);
  };
  handlers.QuestTopicProvider = [this]() -> std::optional<std::vector<VuldoQuestCitizenTopicV01>> {
    return roles_.ActiveCitizenQuestTopics();
  };
  handlers.QuestTopicResponseHandler = [this](std::string_view topic_id,
                                              const VuldoCitizenDialogueRequestV01& request,
                                              VuldoCitizenRngV01& rng) {
    // A topic that resolves to nothing becomes an empty string, because this handler has no way to
    // return "no value".
    return roles_.ResolveCitizenQuestTopic(topic_id, request, rng).value_or(std::string());
  };
}

// A blank item id marks a main campaign anchor and any other id an artifact quest's item. True
// means that the event committed, or that a campaign item was already held. Ambiguous data raises
// an error rather than returning false.
bool QuestFlow::HandleQuestItemAnchorInteraction(const VuldoQuestAnchorProductInteractionV01& interaction) {
  // The narrative is asked for last, so none is made without a game. Once this passes, Runtime()
  // is not null, which the registry lookup below relies on.
  if (scene_.Session == nullptr || !scene_.Session->game || !narrative_.TryEnsureQuestNarrative())
    return false;
  const VuldoQuestRuntimeStateV01& quests = scene_.Session->game->QuestRuntime();
  std::optional<VuldoQuestTransactionResultV01> result;
  if (Blank(interaction.SemanticItemId)) {
    // A main campaign anchor: the final palace's stone, or a lead item or staff piece of a stage.
    if (VuldoQuestPalaceMapCompilerV01::IsCinderStoneAnchor(
            interaction.MapId, interaction.LevelId, interaction.LevelIndex, interaction.CellX,
            interaction.CellY, interaction.SourceItemId, interaction.SourceRecordId)) {
      // The stone is tested before the registry is consulted, and its event carries these fixed
      // ids rather than the ones of the interaction.
      result = narrative_.DispatchQuestEvent(Kind::PlayerActivatedCinderStone, [](VuldoQuestEventV01& event) {
        event.LocationId = "VULDO-LOCATION-CASTREL-PALACE";
        event.MapId = "VULDO-MAP-QUEST-CASTREL-PALACE-V01";
        event.LevelId = "VULDO-MAP-QUEST-CASTREL-PALACE-V01:L003";
        event.ItemId = "FIREGEM.DFA#flat:47";
      });
      // No result at all, as when no game is bound to the narrative, and an uncommitted result
      // both come out as false.
      return result && result->Committed;
    }
    const VuldoQuestRegistryV01& registry = narrative_.Runtime()->Registry();
    const VuldoQuestAnchorDefinitionV01* anchor =
        registry.ResolveQuestAnchor(interaction.MapId, interaction.LevelIndex, interaction.CellX,
                                    interaction.CellY, interaction.SourceItemId);
    if (anchor == nullptr) {
      scene_.SetStatus("QUEST ANCHOR AUTHORITY MISMATCH");
      return false;
    }
    // The search goes on after a match, so that a second stage holding the same anchor raises an
    // error instead of the first one winning by its order in the list.
    const VuldoQuestStageDefinitionV01* stage = nullptr;
    for (const VuldoQuestStageDefinitionV01& candidate : registry.MainStages) {
      if (!Holds(candidate.SupportQuestAnchors, *anchor) && !Holds(candidate.MainQuestAnchors, *anchor))
        continue;
      RequireOperation(stage == nullptr, "QUEST_ANCHOR_STAGE_AMBIGUOUS:{}", anchor->AnchorId);
      stage = &candidate;
    }
    RequireOperation(stage != nullptr, "QUEST_ANCHOR_STAGE_REQUIRED:{}", anchor->AnchorId);
    // Touching an anchor again whose item is already held reports success without a second event.
    if (quests.QuestItems.contains(anchor->SemanticItemId)) return true;
    // The list that holds the anchor decides the place reported: an anchor among the support ones
    // gives SupportLocationId, otherwise MainLocationId. One held in both lists of the stage
    // counts as support.
    const bool support = Holds(stage->SupportQuestAnchors, *anchor);
    result = narrative_.DispatchQuestEvent(Kind::PlayerAcquiredItem, [&](VuldoQuestEventV01& event) {
      event.LocationId = support ? stage->SupportLocationId : stage->MainLocationId;
      event.MapId = anchor->MapId;
      event.LevelId = interaction.LevelId;
      event.StageId = stage->StageId;
      event.ItemId = anchor->SemanticItemId;
    });
    return result && result->Committed;
  }
  // An artifact quest's item: its map in the first dungeon, the artifact in the second.
  const std::string location = scene_.CurrentLocationId();
  // ArtifactMapAcquired splits the search into two steps that exclude each other. While it is
  // false, only ArtifactMapItemId at the first destination and map matches; once true, only
  // TargetItemId at the secondary ones does. Touching the artifact while the flag is still false
  // therefore finds no quest and ends in the mismatch status.
  const VuldoQuestInstanceRuntimeStateV01* quest = nullptr;
  for (const auto& [id, instance] : quests.QuestInstances) {
    if (instance.Family != VuldoQuestFamilyV01::Artifact ||
        instance.Lifecycle != VuldoQuestLifecycleV01::Active)
      continue;
    const bool map_item =
        !instance.ArtifactMapAcquired && instance.ArtifactMapItemId == interaction.SemanticItemId &&
        instance.DestinationLocationId == location && instance.TargetMapId == interaction.MapId;
    const bool artifact = instance.ArtifactMapAcquired &&
                          instance.TargetItemId == interaction.SemanticItemId &&
                          instance.SecondaryDestinationLocationId == location &&
                          instance.SecondaryTargetMapId == interaction.MapId;
    if (!map_item && !artifact) continue;
    // Two active quests that wait for the same item at the same place cannot be told apart, so
    // this raises an error rather than choosing one.
    RequireOperation(quest == nullptr, "ARTIFACT_QUEST_ITEM_AMBIGUOUS:{}", interaction.SemanticItemId);
    quest = &instance;
  }
  if (quest == nullptr) {
    scene_.SetStatus("ARTIFACT QUEST ITEM STABLE BINDING MISMATCH");
    return false;
  }
  // The id is copied out because `quest` points into the quest state, which a rollback in the
  // dispatch replaces.
  const std::string quest_id = quest->QuestInstanceId;
  result = narrative_.DispatchQuestEvent(Kind::PlayerAcquiredItem, [&](VuldoQuestEventV01& event) {
    event.LocationId = location;
    event.MapId = interaction.MapId;
    event.LevelId = interaction.LevelId;
    event.QuestId = quest_id;
    event.ItemId = interaction.SemanticItemId;
  });
  return result && result->Committed;
}

// Checks that the actor's condition fits the objective, then picks the event kind from the
// objective and the damage flag. The quest is named by the interaction itself, so no instance is
// searched for here.
bool QuestFlow::HandleQuestActorInteraction(const VuldoQuestActorProductInteractionV01& interaction) {
  if (scene_.Session == nullptr || !scene_.Session->game || Blank(interaction.QuestId) ||
      Blank(interaction.SemanticActorId) || Blank(interaction.MapId))
    return false;
  const std::string location = scene_.CurrentLocationId();
  // The location is tested first, so outside any location the narrative is not made for this.
  if (Blank(location) || !narrative_.TryEnsureQuestNarrative()) return false;
  const Objective objective = interaction.ObjectiveKind;
  const bool defeat = objective == Objective::DefeatTargetActor;
  const bool capture = objective == Objective::CaptureTargetActor;
  // For example, a rescue target already defeated and a defeat target still alive both return
  // false, as does an objective of any other kind.
  const bool rescue = objective == Objective::RescueTargetActor;
  // A defeat target counts once defeated; a captive or one to rescue only while alive.
  if (!(defeat && interaction.Defeated) && !((capture || rescue) && !interaction.Defeated)) return false;
  // The starting kind stays for a living captive or rescue target met without damage. Damage is
  // reported for capture targets only: a hit on a captive becomes PlayerDamagedActor, while the
  // same flag with a defeat or rescue objective returns false. A defeated target without the flag
  // becomes PlayerDefeatedActor.
  Kind kind = Kind::PlayerInteractedWithRole;
  if (interaction.DamageCommitted) {
    if (!capture) return false;
    kind = Kind::PlayerDamagedActor;
  } else if (defeat) {
    kind = Kind::PlayerDefeatedActor;
  }
  const std::optional<VuldoQuestTransactionResultV01> result =
      narrative_.DispatchQuestEvent(kind, [&](VuldoQuestEventV01& event) {
        event.QuestId = interaction.QuestId;
        event.ActorId = interaction.SemanticActorId;
        event.ActorOriginalClassId = interaction.OriginalClassId;
        event.ActorHealth = interaction.Health;
        event.ActorMaximumHealth = interaction.MaximumHealth;
        event.LocationId = location;
        event.MapId = interaction.MapId;
      });
  return result && result->Committed;
}

}  // namespace vuldo

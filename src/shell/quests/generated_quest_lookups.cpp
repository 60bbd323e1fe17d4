/*
 * Collects what the generated quests need from the session, the classic files and the linked world
 * into one snapshot, and hands it to a builder that does the computing. Candidate, dialogue and
 * rescue route calls each take a new snapshot, so a change in the game shows in the next call.
 * Parts that are not there are skipped here, and it is the builder that refuses a snapshot lacking
 * what it needs. The snapshot borrows pointers, and its two name callbacks capture this object, so
 * it must not outlive either.
 */
#include "shell/quests/generated_quest_lookups.h"

#include "base/error.h"
#include "content/runtime/direct_source_runtime.h"
#include "newgame/game_state.h"
#include "scene/builder/prism_generator.h"
#include "scene/loader/map_loader.h"
#include "shell/game_session.h"
#include "shell/quests/quest_narrative.h"
#include "shell/quests/quest_scene.h"
#include "shell/quests/quest_speakers.h"
#include "world/palaces/palace_registry.h"

namespace vuldo {

using Family = VuldoQuestFamilyV01;

// The catalog loader is handed over as a callback and nothing is loaded here. It holds the
// speakers by reference, so they must outlive this object.
GeneratedQuestLookups::GeneratedQuestLookups(const QuestScene& scene, const QuestSpeakers& speakers,
                                             QuestNarrative& narrative)
    : scene_(scene),
      narrative_(narrative),
      generated_([&speakers] { return speakers.LoadGeneratedQuestCitizenDialogueCatalog(); }) {}

GeneratedQuestWorld GeneratedQuestLookups::GeneratedWorld() {
  GeneratedQuestWorld world;
  if (scene_.Session != nullptr && scene_.Session->game) {
    world.Game = scene_.Session->game.get();
    world.CurrentLocationId = scene_.Session->game->Universal.WorldMap.CurrentLocationId;
  }
  // The settlements of the player's classic files, when they are active.
  if (VuldoDirectSourceRuntimeV01::Active())
    world.Settlements = VuldoDirectSourceRuntimeV01::Current().SettlementSourceIndex();
  if (scene_.Links.World != nullptr) {
    world.Rules = scene_.Links.World->Rules();
    world.Locations = scene_.Links.World->TravelLocations();
    world.Terrain = scene_.Links.World->Terrain();
    // The committed map, which the loader's is once a map is loaded.
    if (world.Game != nullptr) world.CurrentMapId = world.Game->Universal.WorldRuntime.CurrentMapId;
    if (const VuldoProductionMapLoaderV01* loader = scene_.Links.World->Loader()) {
      // An empty loader id leaves the committed one in place, so the snapshot keeps a map id while
      // no map is loaded.
      if (!loader->CurrentMapId().empty()) world.CurrentMapId = loader->CurrentMapId();
      if (const NormalizedMapPrismGenerator* generator = loader->CurrentGenerator();
          generator != nullptr && generator->LoadedPackage() != nullptr)
        world.CurrentMapDisplayName = generator->LoadedPackage()->Identity.DisplayName;
    }
  }
  if (narrative_.Runtime() != nullptr) world.QuestRegistry = &narrative_.Runtime()->Registry();
  // The callbacks test for the world when a name is asked for, so a snapshot can be built without
  // one and the error comes only from a caller that needs a creature's name.
  world.MapCreatureName = [this](std::int32_t entity_id) {
    return ResolveGeneratedQuestCreatureSpeciesName(entity_id);
  };
  world.SourceCreatureName = [this](std::string_view actor_template_id) {
    RequireOperation(scene_.Links.World != nullptr, "GENERATED_QUEST_ACTOR_AUTHORITY_REQUIRED");
    return scene_.Links.World->SourceCreatureName(actor_template_id);
  };
  return world;
}

const VuldoPalaceRegistryV01& GeneratedQuestLookups::Palaces() const {
  const VuldoPalaceRegistryV01* palaces =
      scene_.Links.World != nullptr ? scene_.Links.World->Palaces() : nullptr;
  RequireOperation(palaces != nullptr, "GENERATED_QUEST_WORLD_AUTHORITY_REQUIRED");
  return *palaces;
}

std::vector<VuldoGeneratedQuestCandidateV01> GeneratedQuestLookups::BuildGeneratedQuestCandidates(
    Family family, std::string_view quest_instance_id, const std::optional<std::string>& source_origin,
    bool include_imported_local) {
  // The snapshot is a temporary that lives until the builder returns; the candidates come back by
  // value.
  return generated_.BuildCandidates(GeneratedWorld(), family, quest_instance_id, source_origin,
                                    include_imported_local);
}

VuldoQuestDialogueContextSnapshotV01 GeneratedQuestLookups::BuildGeneratedQuestDialogueContext(
    Family family, const VuldoQuestRoleProductInteractionV01& interaction, std::string_view speaker,
    const std::optional<std::string>& source_origin) {
  return generated_.BuildDialogueContext(GeneratedWorld(), family, interaction, speaker, source_origin);
}

std::int32_t GeneratedQuestLookups::QuoteLocalRescueInitialRouteDays(
    const VuldoWorldLocationDefinitionV02& origin) {
  return generated_.QuoteLocalRescueInitialRouteDays(GeneratedWorld(), origin);
}

std::string GeneratedQuestLookups::ResolveGeneratedQuestCreatureSpeciesName(std::int32_t entity_id) const {
  RequireOperation(scene_.Links.World != nullptr, "GENERATED_QUEST_ACTOR_AUTHORITY_REQUIRED");
  return scene_.Links.World->CreatureName(entity_id);
}

}  // namespace vuldo

/*
 * Once a loaded game's map is active, turns the quest records kept from an imported classic save
 * into quests of the running game, and brings the building names the quests carry in line with the
 * settlement index. RestoreClassicQuests runs three migrations in a fixed order, each reporting
 * its own failure so that the next still runs. The palace stage is handed PalaceQuestRequest as a
 * callback, which rebuilds a generation request from a factory record. RepairQuestBuildingNames is
 * a separate pass for afterwards and does not require classic records.
 */
#include "shell/quests/classic_quest_restore.h"

#include <algorithm>
#include <string>

#include "base/error.h"
#include "base/log/log.h"
#include "base/text/base64.h"
#include "maps/settlements/exact_source_index.h"
#include "newgame/classic/dos_artifact_quest_migration.h"
#include "newgame/classic/dos_city_quest_migration.h"
#include "newgame/classic/dos_palace_quest_migration.h"
#include "newgame/game_state.h"
#include "population/dialogue/dialogue_catalog.h"
#include "quests/generated/generated_quest_generator.h"
#include "quests/legacy_building_names.h"
#include "rules/rpg/registry.h"
#include "shell/frame/gameplay_frame.h"
#include "shell/game_session.h"
#include "shell/quests/generated_quest_binding.h"
#include "shell/quests/generated_quest_lookups.h"
#include "shell/quests/quest_narrative.h"
#include "shell/quests/quest_scene.h"
#include "shell/quests/quest_speakers.h"
#include "world/palaces/palace_registry.h"

namespace vuldo {

namespace {

// True when the kept palace table holds a non-zero byte, or cannot be read (the migration then says why).
bool HoldsPalaceRecords(const VuldoDosLegacyStateV01& legacy) {
  // A table of bytes 00 00 00 gives false and 00 05 00 gives true. Unreadable text must give true:
  // with false, RestoreClassicQuests could mark the stock as done without palace::Apply having
  // looked at it.
  if (legacy.PalaceQuestsBase64.empty()) return false;
  const auto table = TryParseBase64(legacy.PalaceQuestsBase64);
  return !table || std::ranges::any_of(*table, [](std::uint8_t b) { return b != 0; });
}

}  // namespace

void ClassicQuestRestore::RestoreClassicQuests() {
  if (scene_.Session == nullptr || !scene_.Session->game || !scene_.Session->game->Universal.DosLegacy)
    return;
  // Must come before narrative_.Runtime() is dereferenced below. When the narrative cannot be set
  // up, no migration runs and the kept records stay as they are.
  if (!narrative_.TryEnsureQuestNarrative()) return;
  VuldoNewGameStateV01& game = *scene_.Session->game;
  // The frame may be null; the failure then reaches only the status line and the log.
  const auto notice = [this](std::string_view prefix, const Error& failure) {
    const std::string text = std::string(prefix) + failure.Message();
    if (scene_.Links.Frame != nullptr) scene_.Links.Frame->Messages().AddMessage(text);
    scene_.SetStatus(text);
    LogWarning("deferred: " + text);
  };
  const GeneratedQuestWorld world = lookups_.GeneratedWorld();
  if (world.Settlements == nullptr || world.Locations == nullptr || world.Rules == nullptr) return;
  const VuldoQuestRegistryV01& registry = narrative_.Runtime()->Registry();
  try {
    VuldoDosArtifactQuestMigrationV01::Apply(game, registry, *world.Settlements, *world.Locations,
                                             *world.Rules,
                                             *speakers_.LoadGeneratedQuestCitizenDialogueCatalog());
  } catch (const Error& failure) {
    notice("Original artifact quest restoration needs attention: ", failure);
  }

  const auto bind_source = [this](const VuldoGeneratedQuestFactoryV01& factory) {
    return PalaceQuestRequest(factory);
  };
  try {
    namespace palace = VuldoDosPalaceQuestStockMigrationV01;
    auto& legacy = *game.Universal.DosLegacy;
    // Both flags are taken before palace::Apply, which works on the same game and may change what
    // they are read from. The completion step at the end has to judge the state as it was loaded.
    const bool pending = legacy.PalaceQuestStockMigrationVersion != palace::CurrentVersion;
    const bool records = HoldsPalaceRecords(legacy);
    if (pending && records) palace::Apply(game, registry, *world.Locations);
    // Runs whether or not the stock was pending, so accepted remote quests are looked at on later
    // loads too. A throw from palace::Apply skips this call and the version mark below it.
    palace::ApplyAcceptedRemote(game, registry, *world.Locations, bind_source);
    // Nothing had to be migrated: the stock is done.
    if (pending && !records && legacy.PalaceQuestStockMigrationVersion == 0)
      legacy.PalaceQuestStockMigrationVersion = palace::CurrentVersion;
  } catch (const Error& failure) {
    notice("Original palace quest restoration needs attention: ", failure);
  }
  try {
    VuldoDosCityQuestMigrationV01::Apply(game, registry, *world.Settlements, *world.Locations, *world.Rules,
                                         *speakers_.LoadGeneratedQuestCitizenDialogueCatalog());
  } catch (const Error& failure) {
    notice("Original city quest restoration needs attention: ", failure);
  }
}

// The origin, family and ids come from the factory record, while world minutes, level and class
// come from the game as it is now. The player need not be in the palace's city, because the
// lookups are given the origin's id explicitly.
VuldoGeneratedQuestGenerationRequestV01 ClassicQuestRestore::PalaceQuestRequest(
    const VuldoGeneratedQuestFactoryV01& factory) {
  const GeneratedQuestWorld here = lookups_.GeneratedWorld();
  // The world is read afresh here and not taken from the caller, so the pointers are checked again
  // before they are dereferenced.
  RequireOperation(here.Game != nullptr && here.Locations != nullptr && here.Rules != nullptr,
                   "GENERATED_QUEST_WORLD_AUTHORITY_REQUIRED");
  const VuldoWorldLocationDefinitionV02& origin = here.Locations->Require(factory.OriginLocationId);
  const VuldoPalaceDefinitionV01& palace = lookups_.Palaces().Require(origin.LocationId);
  const std::string speaker = speakers_.ResolvePalaceRulerSpeaker(palace);
  // Nobody is being spoken to at this point, so the interaction that the dialogue context needs is
  // filled in by hand: the origin's name, the quest's own id as the instance, and the ruler as
  // speaker.
  VuldoQuestRoleProductInteractionV01 interaction;
  interaction.CityName = origin.SourceName;
  interaction.StableInstanceId = factory.QuestInstanceId;
  interaction.SpeakerName = speaker;
  const VuldoNewGameStateV01& state = *here.Game;
  VuldoGeneratedQuestGenerationRequestV01 request;
  request.QuestInstanceId = factory.QuestInstanceId;
  request.Family = factory.Family;
  request.WorldMinutes = state.Universal.WorldMap.WorldMinutes;
  // A level below 1 is raised to 1: 0 gives 1, while 5 stays 5.
  request.DisplayLevel = std::max(1, state.Rpg.DisplayLevel());
  request.OriginLocationId = factory.OriginLocationId;
  request.OriginMapId = factory.OriginMapId;
  request.OriginProvinceIndex = factory.OriginProvinceIndex;
  request.OriginSourceSlot = factory.OriginSourceSlot;
  request.GiverRoleId = palace.RulerRoleId;
  request.SpeakerName = speaker;
  request.PlayerClassCode = here.Rules->Class(state.Rpg.ClassId).FullClassCode;
  request.RewardContextIndex = VuldoGeneratedQuestProductBindingV01::ContextIndexFor(origin.LocationId);
  request.DialogueContext =
      lookups_.BuildGeneratedQuestDialogueContext(factory.Family, interaction, speaker, origin.LocationId);
  // The last argument is true only for a record whose source pool index is 7.
  request.EligibleCandidates = lookups_.BuildGeneratedQuestCandidates(
      factory.Family, factory.QuestInstanceId, origin.LocationId, factory.SourceCandidatePoolIndex == 7);
  request.LocalRescueInitialRouteDays = lookups_.QuoteLocalRescueInitialRouteDays(origin);
  request.OriginalOriginNameSeed = palace.RulerSeed;
  request.OriginalNameChunks = speakers_.LoadGeneratedQuestCitizenDialogueCatalog()->NameChunks;
  request.OriginalClassNames = VuldoGeneratedQuestOfferGeneratorV01::OriginalClassNames(*here.Rules);
  // The function keeps `this`, so it must not be called once this object is gone.
  request.OriginalCreatureSpeciesName = [this](std::int32_t entity_id) {
    return lookups_.ResolveGeneratedQuestCreatureSpeciesName(entity_id);
  };
  return request;
}

void ClassicQuestRestore::RepairQuestBuildingNames() {
  if (scene_.Session == nullptr || !scene_.Session->game) return;
  const GeneratedQuestWorld world = lookups_.GeneratedWorld();
  // The settlement index exists only while the player's classic files are open.
  if (world.Settlements == nullptr || world.Locations == nullptr) return;
  VuldoNewGameStateV01& game = *scene_.Session->game;
  // Filled on the first call of load_catalog, so a repair that never asks for the catalogue loads
  // nothing, and later calls reuse it. The pointer lives outside the lambda to keep the returned
  // reference valid until Repair returns.
  std::shared_ptr<const VuldoCitizenDialogueCatalogV01> catalog;
  const auto load_catalog = [&]() -> const VuldoCitizenDialogueCatalogV01& {
    if (!catalog) catalog = speakers_.LoadGeneratedQuestCitizenDialogueCatalog();
    return *catalog;
  };
  // There is no try block here, unlike in the migrations: a thrown failure passes on to the
  // caller, and only the messages that Repair hands to the callback are logged.
  VuldoLegacyQuestBuildingNamesV01::Repair(game.QuestRuntime(), game.Journal, *world.Settlements,
                                           *world.Locations, load_catalog,
                                           [](const std::string& message) { LogWarning(message); });
}

}  // namespace vuldo

// Everything about the running world that saves carry besides the character, the current map's state, the
// settings, the automap and the journal: the exit gate, the first-person hands, the audio gains, automap
// notes, the world map and clock, the world runtime, an imported classic game's resume point and kept
// records, and the rule engines' states.
//
// Plain mutable holders. In a save they are camel-case objects in the order of their field lists. A member
// that a save names as null reads as its fresh value where the load repairs it (the exit gate, the import
// resume, the engines and their quest runtime); `DosLegacy` is absent for a game that was not imported.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "audio/audio_state.h"
#include "base/json/fields.h"
#include "base/text/case.h"
#include "maps/state/shift_gate.h"
#include "maps/state/world_state.h"
#include "quests/quest_runtime_state.h"
#include "rules/play/first_person.h"
#include "rules/play/universal/rule_state.h"
#include "settings/game_settings.h"
#include "world/automap/automap_records.h"
#include "world/world_map_state.h"

namespace vuldo {

struct VuldoItemRuntimeStateV01;

// The universal rule state with the quest system's saved state.
struct VuldoUniversalEngineStateV01 : VuldoUniversalRuleStateV01 {
  VuldoQuestRuntimeStateV01 QuestRuntime;

  bool operator==(const VuldoUniversalEngineStateV01&) const = default;
};
VULDO_FIELDS(VuldoUniversalEngineStateV01, ServiceTransactions, DialogueVariables, QuestStates,
             VULDO_FIELD(QuestRuntime, json::NullKeepsDefault), CinematicQueue, CampaignStates,
             ServiceHistory, CinematicEvents, Interactions, ActorRpgStates, ExperienceAwardedActorIds,
             ProductRouteStates, Commerce)

// Where an imported classic game resumes once its world is loaded.
struct VuldoDosImportResumeStateV01 {
  bool Pending = false;
  std::string LocationId;
  std::string MapId;
  std::string LevelId;
  // Empty when the position is used.
  std::string ArrivalAnchorId;
  // Classic source units, 128 to a cell.
  std::int32_t VuldoX = 0;
  std::int32_t VuldoY = 0;
  // 512 steps a turn.
  std::int32_t FacingHeading512 = 0;
  std::string SourceLocationName;
  // Such as "START.MIF".
  std::string SourceMapName;
  std::optional<std::uint32_t> WildernessGeneratorSeed;
  // How to leave the interior the game resumes in.
  std::optional<VuldoMapReturnContextV01> ExteriorReturn;

  // A pending resume needs a location, a map, a position and a facing, and its return context must lead back
  // out of that map: "DOS_IMPORT_RESUME_STATE_INVALID" or "DOS_IMPORT_INTERIOR_RETURN_INVALID".
  void Validate() const;
  // The resume has happened: no longer pending, and no return context.
  void Complete();

  bool operator==(const VuldoDosImportResumeStateV01&) const = default;
};
VULDO_FIELDS(VuldoDosImportResumeStateV01, Pending, LocationId, MapId, LevelId, ArrivalAnchorId, VuldoX,
             VuldoY, FacingHeading512, SourceLocationName, SourceMapName, WildernessGeneratorSeed,
             ExteriorReturn)

// The classic records kept, as standard base64, with an imported game, and the versions of the one-time
// migrations that read them (0 not yet run, 1 done).
struct VuldoDosLegacyStateV01 {
  std::int32_t SourceSlot = 0;
  std::int32_t MainCampaignMigrationVersion = 0;
  std::int32_t CityQuestMigrationVersion = 0;
  std::int32_t PalaceQuestStockMigrationVersion = 0;
  std::int32_t ArtifactSelectionHistoryMigrationVersion = 0;
  std::int32_t ArtifactQuestMigrationVersion = 0;
  std::string DecodedEngineBase64;
  // Empty when the slot had none.
  std::string CurrentWorldBase64;
  // Classic file name (stem and slot suffix) to the SHA-256 of the file as read. Both maps keep keys
  // without regard to case after a load too, as the import made them: a save holds no two that differ in
  // case.
  SortedIgnoreCaseMap<std::string> SourceFileSha256;
  std::string StatesBase64;
  std::string AutomapBase64;
  std::string CityDataBase64;
  std::string JournalBase64;
  std::string MainQuestBase64;
  std::string CityQuestsBase64;
  std::string PalaceQuestsBase64;
  std::string ArtifactQuestBase64;
  // Optional sidecar file name to its bytes.
  SortedIgnoreCaseMap<std::string> SidecarsBase64;

  bool operator==(const VuldoDosLegacyStateV01&) const = default;
};
VULDO_FIELDS(VuldoDosLegacyStateV01, SourceSlot, MainCampaignMigrationVersion, CityQuestMigrationVersion,
             PalaceQuestStockMigrationVersion, ArtifactSelectionHistoryMigrationVersion,
             ArtifactQuestMigrationVersion, DecodedEngineBase64, CurrentWorldBase64, SourceFileSha256,
             StatesBase64, AutomapBase64, CityDataBase64, JournalBase64, MainQuestBase64, CityQuestsBase64,
             PalaceQuestsBase64, ArtifactQuestBase64, SidecarsBase64)

struct VuldoPreMapUniversalStateV01 {
  static constexpr const char* Schema = "VULDO_PRE_MAP_SAVE_SCHEMA_V01";

  // Written with every save, never compared.
  std::string SchemaId = Schema;
  VuldoStartingDungeonShiftGateStateV01 ShiftGate;
  VuldoFirstPersonSessionStateV01 FirstPerson;
  VuldoAudioRuntimeStateV01 Audio;
  std::vector<VuldoAutomapAnnotationV01> AutomapAnnotations;
  VuldoWorldMapRuntimeStateV01 WorldMap;
  VuldoWorldRuntimeStateV01 WorldRuntime;
  VuldoDosImportResumeStateV01 DosImportResume;
  // Only an imported game has one.
  std::optional<VuldoDosLegacyStateV01> DosLegacy;
  VuldoUniversalEngineStateV01 Engines;

  // When the world is activated after a new game or a load, with the live item state in place: rebuilds the
  // first-person hands from the items and the selected spell, and the audio gains from the settings.
  void Reconstruct(const VuldoItemRuntimeStateV01& items, std::optional<std::uint8_t> selected_spell_id,
                   const VuldoGameSettingsV01& settings);
};
VULDO_FIELDS(VuldoPreMapUniversalStateV01, SchemaId, VULDO_FIELD(ShiftGate, json::NullKeepsDefault),
             FirstPerson, Audio, AutomapAnnotations, WorldMap, WorldRuntime,
             VULDO_FIELD(DosImportResume, json::NullKeepsDefault), DosLegacy,
             VULDO_FIELD(Engines, json::NullKeepsDefault))

}  // namespace vuldo

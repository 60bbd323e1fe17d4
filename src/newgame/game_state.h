// The running game as one object graph: the character, the current map's state, the settings, the automap
// view, the journal and the universal state that everything else keeps for saves. A new game, a loaded save
// or an imported classic slot makes one; the shell owns it while the game runs.
//
// Lower modules never see the game state: the small functions below hand the clock, the quest rules and the
// rest their own members, so that callers do not repeat the member lists.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/containers/ordered_set.h"
#include "base/geometry/point2.h"
#include "base/json/fields.h"
#include "base/time/ticks.h"
#include "maps/state/cell_id_runs.h"
#include "mods/save_envelope.h"
#include "newgame/universal_state.h"
#include "rules/play/map_state.h"
#include "rules/rpg/rule_state.h"
#include "settings/game_settings.h"
#include "world/automap/automap_records.h"
#include "world/clock_projection.h"
#include "world/journal/journal_records.h"

namespace vuldo {

inline constexpr const char* VuldoStartingDungeonMapId = "VULDO-MAP-STARTING-DUNGEON-0001";

// The automap view of the map the player is on.
struct VuldoAutomapStateV01 {
  // Also the save's summary location.
  std::string MapId = VuldoStartingDungeonMapId;
  std::int32_t Level = 0;
  std::string LevelId = "VULDO-MAP-STARTING-DUNGEON-0001:L000";
  CellIdSet RevealedCellIds;
  // World units.
  VuldoPoint2 PlayerLocation;
  std::int32_t PlayerFacing = 0;
  // The shell sets 1.5 whenever it builds the automap of a newly entered map.
  float Zoom = 1.0f;
  float PanX = 0.0f;
  float PanY = 0.0f;
  // Each recorded level visit takes the next value.
  std::int64_t VisitSequence = 0;
  std::vector<VuldoAutomapVisitedLevelV02> RecentVisitedLevels;

  bool operator==(const VuldoAutomapStateV01&) const = default;
};
VULDO_FIELDS(VuldoAutomapStateV01, MapId, Level, LevelId,
             VULDO_FIELD(RevealedCellIds, json::Form<CellIdRunsForm>{}), PlayerLocation, PlayerFacing, Zoom,
             PanX, PanY, VisitSequence, RecentVisitedLevels)

// The generation ids that tell current world objects from stale ones.
struct VuldoWorldSessionGenerationV03 {
  std::int64_t GameSessionGenerationId = 0;
  std::int64_t CharacterGenerationId = 0;
  std::int64_t WorldInstanceGenerationId = 0;
  std::int64_t MapInstanceGenerationId = 0;

  // Starts a fresh world for a newer game and character generation (both strictly greater, else an
  // invalid-operation error and nothing changes): stores them and counts the world and map ids up by one.
  void Begin(std::int64_t game_session_generation_id, std::int64_t character_generation_id);
  // True when all four ids are the record's.
  bool Owns(std::int64_t session, std::int64_t character, std::int64_t world, std::int64_t map) const;

  bool operator==(const VuldoWorldSessionGenerationV03&) const = default;
};

struct VuldoNewGameStateV01 {
  // The same in every game.
  std::string PlayerStableId = "VULDO-PLAYER-NEW-GAME-0001";
  std::string CharacterName;
  // True for a female character.
  bool SexVariant = false;
  std::string PortraitId;
  VuldoGlobalRpgStateV01 Rpg;
  // Player, actors, items, containers, doors and rest camp of the current map.
  VuldoStartingDungeonStateV01 Dungeon;
  VuldoGameSettingsV01 Settings;
  VuldoAutomapStateV01 Automap;
  VuldoJournalStateV01 Journal;
  // 0..63 a spellbook spell, 128..255 a custom spell.
  std::optional<std::uint8_t> SelectedSpellId;
  VuldoPreMapUniversalStateV01 Universal;
  // The mods' saved data when the game was loaded or imported with one.
  std::optional<VuldoModSaveEnvelopeV01> ModState;

  VuldoQuestRuntimeStateV01& QuestRuntime() { return Universal.Engines.QuestRuntime; }
  const VuldoQuestRuntimeStateV01& QuestRuntime() const { return Universal.Engines.QuestRuntime; }

  // Rebuilds the first-person hands and the audio gains when the world is activated.
  void ReconstructUniversal();

  // The rest camp takes the world clock's minutes.
  void MirrorWorldTimeToRestCamp();
  // After a rest advanced the rest camp: the world clock takes its minutes and the temple blessing's week
  // clock runs over the rest.
  void CommitRestTime();
  // The clock, day phase and weather of the world map's location, with the route states' hooks updated.
  VuldoWorldClockProjectionV02 ProjectClock(const VuldoWorldLocationRegistryV02& locations,
                                            const VuldoOriginalTravelTerrainV01* terrain = nullptr);
};

// The save document. Its members, in order, are the document's keys.
struct VuldoGameStartSavePayloadV01 {
  static constexpr const char* Schema = "VULDO_GAME_START_SAVE_PAYLOAD_V01";
  // 7: the cell lists of the automap and of each visited map are stored as runs (maps/state/cell_id_runs.h);
  // the lists of older saves read as they were.
  static constexpr std::int32_t CurrentVersion = 7;
  static constexpr std::int32_t OldestVersion = 3;
  static constexpr const char* Compatible = "COMPATIBLE";

  std::string SchemaId = Schema;
  std::int32_t SchemaVersion = CurrentVersion;
  std::string CharacterName;
  bool SexVariant = false;
  std::string PortraitId;
  std::int32_t RaceId = 0;
  std::int32_t ClassId = 0;
  std::int32_t DisplayLevel = 0;
  // The map the player is on.
  std::string LocationId;
  VuldoHudProfileV01 HudProfile = VuldoHudProfileV01::ModernMinimal;
  VuldoControlProfileV01 ControlProfile{};
  std::string CompatibilityStatus = Compatible;
  // The rule state and the map state, each as its own JSON text.
  std::string RpgJson;
  std::string DungeonJson;
  VuldoGameSettingsV01 Settings;
  VuldoAutomapStateV01 Automap;
  VuldoJournalStateV01 Journal;
  std::int64_t PlayTimeSeconds = 0;
  DateTimeOffset TimestampUtc;
  std::optional<std::uint8_t> SelectedSpellId;
  VuldoPreMapUniversalStateV01 Universal;
  // Left out when there is none.
  std::optional<VuldoModSaveEnvelopeV01> ModState;
};
VULDO_FIELDS(VuldoGameStartSavePayloadV01, SchemaId, SchemaVersion, CharacterName, SexVariant, PortraitId,
             RaceId, ClassId, DisplayLevel, LocationId, HudProfile, ControlProfile, CompatibilityStatus,
             RpgJson, DungeonJson, Settings, Automap, Journal, PlayTimeSeconds, TimestampUtc, SelectedSpellId,
             Universal, VULDO_FIELD(ModState, json::OmitEmpty))

}  // namespace vuldo

// The fixed provenance texts that map records carry.
//
// They enter the bytes of packages, and saves record the digests of packages, so a text here never changes
// once it has shipped. A new record that needs a provenance text adds its own here.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vuldo::MapProvenanceTexts {

// The authority of every encounter environment profile.
inline constexpr std::string_view EncounterEnvironment =
    "classic random-encounter dispatch: environment mode, encounter table, interior subtype and encounter "
    "flags as the classic game sets them for each map family";

// Creature and villain bindings of the population source registry.
inline constexpr std::string_view CreatureCrosswalk =
    "classic creature table: creature picture asset joined to its entity index and actor template";

// The notes that follow the placement text of the other population families.
inline constexpr std::string_view HumanoidClassOrder = "humanoid actor in the classic class order";
inline constexpr std::string_view CityExteriorNpcs = "classic city exterior people table";
inline constexpr std::string_view PalaceRuler = "palace ruler drawn from the classic palace seed";
inline constexpr std::string_view QuestCaptive = "quest captive of the classic quest source";
inline constexpr std::string_view CitizenGeneration = "citizen of the classic citizen generation";
inline constexpr std::string_view ServiceBehaviourDeferred = "service person whose behaviour is deferred";
inline constexpr std::string_view GuardLifecycle = "guard of the classic guard lifecycle";
inline constexpr std::string_view QuestOwned = "script anchor owned by the quest runtime";
inline constexpr std::string_view MusicianDialogue = "city musician of the classic dialogue table";

// The prefix of the authority of every building-access binding made from a building family.
inline constexpr std::string_view BuildingAccess =
    "classic building entry rules: opening hours, calendar closure and steal-mode lock by building type; ";

// Appended to the authority of an entrance approached through a partial edge cell.
inline constexpr std::string_view ContactDistance =
    "classic interaction contact distance of 220 units reaches the facade across a partial edge cell";

// The authority of the starting dungeon's gate rule: the gate leads to the destination that the exit gate
// draws from the home province and its source slot.
inline constexpr std::string_view StartingDungeonGate =
    "exact Vuldo 1.07 packed homeland-province/source-slot destination consumed by GATE.IMG";

// The source-reference tags that open the codes of terrain spells: a spell waiting for its cells, and a cell
// it changed. No colon: the code's own part follows one.
inline constexpr std::string_view TerrainSpellSelection = "CLASSIC_TERRAIN_SPELL_CELL_SELECTION";
inline constexpr std::string_view TerrainSpellCellChange = "CLASSIC_TERRAIN_SPELL_VOXEL_CHANGE";

// Follows the authority of every stair of a multi-level classic map: the classic rule that consumes its wall.
inline constexpr std::string_view SpecialWallLevelChange =
    "|classic special wall: forward movement into a faced MAP1 wall bound to *LEVELUP or *LEVELDOWN changes "
    "the level, refused past the first and the last level";

// Where the classic program consumes special walls and looks up the wall ahead of the player.
inline constexpr std::string_view SpecialWallConsumer =
    "classic movement routine: a faced MAP1 wall of a special texture is consumed as a level change";
inline constexpr std::string_view ForwardWallLookup =
    "classic movement routine: the wall one cell ahead in the facing direction is looked up before moving";

// Settlement plans: the classic routines that the fourth source of every plan names, the table of climate INF
// files, and the routines of the horizon cards, the volcano and the sky as a whole.
inline constexpr std::string_view SettlementGeneratorRoutines =
    "classic city generator: location selector, base family and origin, one-off and weighted block "
    "categories, "
    "block orientation and ordinal draws; classic block compositor; classic distant-land generator";
inline constexpr std::string_view SettlementInfSelection =
    "classic climate INF table: climate group by terrain class, one INF per weather suffix N, R, S and W";
inline constexpr std::string_view SettlementDistantLandCard =
    "classic distant-land card: texture number and direction drawn in turn from the sky generator";
inline constexpr std::string_view SettlementDistantLandVolcano =
    "classic volcano seen from the fourth province: direction and distance to its fixed continental point, "
    "seven "
    "frames";
inline constexpr std::string_view SettlementDistantLand =
    "classic sky generator seeded by the continental position: card count, then each card's texture and "
    "direction";

// Settlement interiors: the classic menu dispatch table, the routines behind its slots, how an entrance's
// template variant is chosen, and the surfaces and interiors found by them.
inline constexpr std::string_view MenuDispatchTable =
    "classic menu dispatch table: one row for each of the 16 menu slots of a wall texture";
inline constexpr std::string_view MenuRoutineEquipment = "classic equipment store entry";
inline constexpr std::string_view MenuRoutineTavern = "classic tavern entry";
inline constexpr std::string_view MenuRoutineMagesGuild = "classic mages guild entry";
inline constexpr std::string_view MenuRoutineTemple = "classic temple entry";
inline constexpr std::string_view MenuRoutineHouse = "classic house entry, shared by three slots";
inline constexpr std::string_view MenuRoutineGate = "classic city gate action, shared by two slots";
inline constexpr std::string_view MenuRoutineNoble = "classic noble house entry";
inline constexpr std::string_view MenuRoutineNoOp = "classic empty menu action, shared by three slots";
inline constexpr std::string_view MenuRoutinePalace = "classic palace entry, shared by three slots";
inline constexpr std::string_view OrdinaryInteriorVariant =
    "classic ordinary interior variant: the entrance word folded with itself shifted by four, eight "
    "templates";
inline constexpr std::string_view PalaceInteriorVariant =
    "classic palace variant: from the settlement's continental position and flag byte";
inline constexpr std::string_view MenuContactSelection =
    "classic contact selection: a wall, edge or transparent wall whose texture the climate INF binds to a "
    "menu "
    "slot";
inline constexpr std::string_view MenuContactPointer =
    "classic contact pointer: the cell's word in the 128 x 128 MAP1 grid at y * 256 + x * 2";
inline constexpr std::string_view SettlementInterior =
    "classic contact dispatch, interior MIF selector by family and variant, and the template's return "
    "surface";
inline constexpr std::string_view SettlementBuildingNames =
    "classic building name draw: prefix then suffix from the generator, taverns after the city plan's last "
    "draw, stores and temples from its seed, no code twice in one settlement";

// Random dungeons: the classic routines behind the level count and the stairs, the composition of the room
// blocks, the reading of the room templates, the exit to the world map and the forced four levels; and the
// routines that the executable's entry in a random dungeon's sources names.
inline constexpr std::string_view RandomDungeonLevelCount =
    "classic random dungeon generator: one draw for one or two levels, then two draws for each stair "
    "candidate, a candidate that repeats the previous stair drawn again";
inline constexpr std::string_view RandomDungeonComposition =
    "classic random dungeon compositor: each level seeded from the saved state plus its index, one group "
    "draw, one template draw for each 32 x 32 block, stairs patched, the active extent bordered";
inline constexpr std::string_view RandomDungeonTemplateParsing =
    "classic room template reader: 32 levels of one FLOR and one MAP1 plane, targets moved by the block "
    "origin, triggers kept as they stand";
inline constexpr std::string_view RandomDungeonWorldExit =
    "classic dungeon exit: the first level's stairs up open the world map";
inline constexpr std::string_view RandomDungeonFourLevelOverride =
    "classic main-quest dungeon rule: an artifact dungeon always has four levels";
inline constexpr std::string_view RandomDungeonExecutableRoutines =
    "classic random dungeon routines: level count, stair and template draws, block copy, border, nearest "
    "walkable arrival and the arrival facing kept from the journey";

// The wilderness: the classic template codec, the template grid and window composition, and the forced
// central blocks of the settlement's quarters.
inline constexpr std::string_view WildernessRmdCodec =
    "classic wilderness template loader: templates 1 to 4 read as three raw planes of 64 x 64 words, "
    "templates 5 to 70 expanded from signed word runs to 12,288 words";
inline constexpr std::string_view WildernessTemplateGrid =
    "classic wilderness generator: two draws a block from the settlement seed, five weighted template "
    "pools, wall quadrants of template 56 by base map, the settlement's four quarters forced at the centre; "
    "classic window copy of 2 x 2 templates";
inline constexpr std::string_view WildernessForcedNorthWest = "classic wilderness grid write of block 31, 31";
inline constexpr std::string_view WildernessForcedNorthEast = "classic wilderness grid write of block 32, 31";
inline constexpr std::string_view WildernessForcedSouthWest = "classic wilderness grid write of block 31, 32";
inline constexpr std::string_view WildernessForcedSouthEast = "classic wilderness grid write of block 32, 32";
// Where each of the five template pools starts in the classic pool table, in bytes: the pools lie one
// after the other.
inline constexpr std::array<std::int32_t, 5> WildernessPoolTableOffsets = {0, 24, 36, 48, 58};
// The wilderness's enterable places: a menu wall bound by the climate INF, and a den flat.
inline constexpr std::string_view WildernessMenuEntrance =
    "classic wilderness contact dispatch: a wall whose texture the climate INF binds to a menu slot opens "
    "the crypt, shop, tavern, temple, tower or den of that slot";
inline constexpr std::string_view WildernessCityQuarters =
    "classic city seen from the wilderness: floors, ordinary walls and gate halves of the first 128 x 128 "
    "cells kept, other map words cleared, cut into the four central templates";
// Where the player enters a window, and what the streaming scene is built from.
inline constexpr std::string_view WildernessWindowStart =
    "wilderness window start: the floor cell nearest the window centre whose map word is empty, a flat or a "
    "door, all four start points on its centre";
inline constexpr std::string_view WildernessStreamingSource =
    "classic wilderness generator grid and the 70 templates as the classic template loader expands them, "
    "with "
    "the settlement quarters in templates 1 to 4";
inline constexpr std::string_view WildernessDenEntrance =
    "classic wilderness den: walking into flat 37 enters a random dungeon seeded from its cell";
inline constexpr std::string_view WildernessDenHeading =
    "classic den entry: the player keeps the heading of the wilderness position the den was entered from";

// Dungeon locations of the world map: the exit of a story dungeon's boundary marker, the seed of a procedural
// dungeon, its single block row, and the four levels of the quest's dungeon.
inline constexpr std::string_view StoryDungeonWorldMapExit =
    "CLASSIC_BOUNDARY_LEVEL_MARKER;MAIN_QUEST_DUNGEON_OPENS_WORLD_MAP";
inline constexpr std::string_view ProceduralDungeonSeed =
    "classic dungeon seed: world Y, world X with the province added to its low byte, rotated left by five "
    "and "
    "complemented";
inline constexpr std::string_view ProceduralDungeonDirectFootprint =
    "classic world map entry: a dungeon entered from the world map has one block row";
inline constexpr std::string_view ProceduralDungeonSessionFourLevels =
    "classic quest rule: the dungeon at the session's quest coordinates has four levels";

}  // namespace vuldo::MapProvenanceTexts

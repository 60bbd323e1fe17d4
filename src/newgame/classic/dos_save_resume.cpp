// Where an imported game resumes, the check of a pending interior resume, and the classic world's changed
// walls and floors as terrain mutations.
#include <set>

#include <fmt/format.h>

#include "base/error.h"
#include "base/text/case.h"
#include "maps/import/surface_rules.h"
#include "maps/model/map_ids.h"
#include "maps/state/terrain_mutations.h"
#include "newgame/classic/dos_save_converter.h"

namespace vuldo::VuldoDosSaveConverterV01 {

namespace {

namespace Terrain = VuldoTerrainMagicRuntimeV01;

// A menu surface counts as the door of a saved interior only with this disposition;
// FindSavedInterior skips the rest.
constexpr std::string_view kInteriorEntry = "LOCATION_OWNED_INTERIOR_ENTRY";

// Map "M" and level 2 give "M:L002". Level ids are compared as text, so
// ValidatePendingInteriorWorld builds its own through this function as well.
std::string LevelId(std::string_view map_id, std::int32_t level) {
  return fmt::format("{}:L{:03}", map_id, level);
}

// A unique name wins, then a unique position, and anything else is an error rather than a guess.
// With two locations of the same name and one at the saved position, the position decides. The
// result refers into the registry, which must outlive it.
const VuldoWorldLocationDefinitionV02& ResolveLocation(const VuldoDosSaveSlotV01& source,
                                                       const VuldoWorldLocationRegistryV02& registry,
                                                       const std::string& name) {
  const VuldoDosPlayerDataV01& d = source.PlayerData;
  std::vector<const VuldoWorldLocationDefinitionV02*> byName;
  std::vector<const VuldoWorldLocationDefinitionV02*> byPosition;
  for (const VuldoWorldLocationDefinitionV02& location : registry.Locations) {
    if (!location.Active()) continue;
    // An empty saved name is kept from matching, so a location without a name cannot be picked by
    // it.
    if (!name.empty() && EqualsIgnoreCase(location.SourceName, name)) byName.push_back(&location);
    if (location.WorldX == d.WorldX && location.WorldY == d.WorldY) byPosition.push_back(&location);
  }
  if (byName.size() == 1) return *byName.front();
  // In world mode 4 the position is not used to find the location, so there the name has to be
  // unique.
  if (d.WorldMode != 4 && byPosition.size() == 1) return *byPosition.front();
  Throw(ErrorKind::NotSupported,
        fmt::format("DOS_SAVE_WORLD_LOCATION_UNRESOLVED:{}:{}:{}", name, d.WorldX, d.WorldY));
}

}  // namespace

// Reads a fixed-width text field: it stops at the first zero byte, then drops trailing spaces. A
// span too short for the whole field gives an empty string, not a partial one.
std::string DecodeCurrentCity(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t count) {
  if (bytes.size() < offset + count) return {};
  std::string text;
  for (std::size_t i = offset; i < offset + count && bytes[i] != 0; ++i)
    text.push_back(static_cast<char>(bytes[i]));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

namespace {

// The building a save inside an interior was made in: the door the player came in by and the interior behind
// it. The slice owns both.
struct SavedInterior {
  // Shared ownership keeps the two pointers below valid for as long as this struct lives.
  std::shared_ptr<const VuldoSettlementExactLocationSliceV01> Slice;
  const VuldoSettlementMenuSurfaceBindingV01* Door = nullptr;
  // Null means the save was not made inside; PlaceOf and ApplyWorldResume branch on it. It is set
  // after Door, so when it is set Door is too.
  const VuldoSettlementInteriorInstanceV01* Interior = nullptr;
};

// The map and level the game resumes on.
struct ResumePlace {
  std::string MapId;
  // Stays 0 outside interiors and dungeons.
  std::int32_t Level = 0;
  std::string LevelId;
};

// Goes from the saved contact offset to the door, from the door to the interior it names, and then
// checks that interior against the loaded map. A save that needs no settlement index gets an empty
// result, and the index may then be null.
SavedInterior FindSavedInterior(const VuldoDosSaveSlotV01& source,
                                const VuldoWorldLocationDefinitionV02& location,
                                const VuldoSettlementExactSourceIndexV01* settlement_source_index) {
  SavedInterior found;
  if (!NeedsSettlementSourceIndex(source)) return found;
  Require(settlement_source_index != nullptr, ErrorKind::NotSupported,
          "DOS_SAVE_INTERIOR_SOURCE_INDEX_REQUIRED");
  found.Slice = settlement_source_index->RequireInteriorSlice(location.DestinationMapId);
  // The loop runs on after a match so that a second door with the same offset is reported instead
  // of the first being taken.
  for (const VuldoSettlementMenuSurfaceBindingV01& surface : found.Slice->InteriorSlice.MenuSurfaces) {
    if (surface.SourceContactMapWordOffset != source.PlayerData.ExteriorContactMapWordOffset ||
        surface.DispatchDisposition != kInteriorEntry)
      continue;
    RequireOperation(found.Door == nullptr, "Sequence contains more than one matching element");
    found.Door = &surface;
  }
  RequireData(found.Door != nullptr, "DOS_SAVE_INTERIOR_CONTACT_NOT_FOUND");
  for (const VuldoSettlementInteriorInstanceV01& instance : found.Slice->InteriorSlice.InteriorInstances) {
    if (instance.InteriorMapId != found.Door->InteriorMapId) continue;
    RequireOperation(found.Interior == nullptr, "Sequence contains more than one matching element");
    found.Interior = &instance;
  }
  RequireOperation(found.Interior != nullptr, "Sequence contains no matching element");
  // Cross-check of two separate sources: the interior behind the door must use the same map file
  // the world data says was loaded.
  RequireData(EqualsIgnoreCase(found.Interior->SourceMifName, source.LoadedMapName),
              "DOS_SAVE_INTERIOR_TEMPLATE_MISMATCH");
  return found;
}

// An interior goes before the wilderness, and the wilderness before the location's own map. Just
// the first and the last case can have a level other than 0.
ResumePlace PlaceOf(const VuldoDosSaveSlotV01& source, const VuldoWorldLocationDefinitionV02& location,
                    const SavedInterior& inside) {
  const VuldoDosPlayerDataV01& d = source.PlayerData;
  ResumePlace place;
  if (inside.Interior != nullptr) {
    place.MapId = inside.Interior->InteriorMapId;
    place.Level = source.DungeonLevelIndex;
  } else if (d.WorldMode == 1) {
    place.MapId = VuldoWildernessProductRuntimeV01::BuildMapId(location.LocationId, d.WildernessBlockX,
                                                               d.WildernessBlockY);
  } else {
    place.MapId = location.DestinationMapId;
    // For other location classes the saved level byte is ignored, so a leftover value cannot point
    // to a level of a town map.
    if (location.LocationClass == VuldoWorldLocationClassV02::DungeonOrSpecial)
      place.Level = source.DungeonLevelIndex;
  }
  place.LevelId = LevelId(place.MapId, place.Level);
  return place;
}

void PlaceAutomap(VuldoAutomapStateV01& automap, const VuldoDosSaveSlotV01& source,
                  const ResumePlace& place) {
  automap.MapId = place.MapId;
  automap.LevelId = place.LevelId;
  automap.Level = place.Level;
  automap.PlayerLocation = {source.PlayerX, source.PlayerY};
  // Keeps the heading within 0 to 511: a stored 600 becomes 88.
  automap.PlayerFacing = source.PlayerFacingHeading & 511;
}

// The way back out of the saved interior, to the street before its door.
VuldoMapReturnContextV01 ExteriorReturn(const VuldoDosSaveSlotV01& source, const SavedInterior& inside) {
  // Needs a filled SavedInterior; ApplyWorldResume calls this only when Interior is set.
  const VuldoSettlementInteriorInstanceV01& interior = *inside.Interior;
  VuldoMapReturnContextV01 back;
  back.DestinationMapId = interior.InteriorMapId;
  back.SourceMapId = interior.ParentMapId;
  back.SourceLocationId = interior.ParentLocationId;
  back.SourceLevelId = LevelId(interior.ParentMapId, inside.Door->LevelIndex);
  back.SourceTransitionId = inside.Door->EntranceTransitionId;
  // The position outside comes from the player data, whereas PlayerX and PlayerY give the place
  // inside, which the resume state carries.
  back.SourcePosition = {source.PlayerData.WorldX, source.PlayerData.WorldY};
  back.SourceFacing = source.PlayerFacingHeading & 511;
  back.PreserveCurrentFacingOnReturn = true;
  return back;
}

}  // namespace

// Fills the pending resume and moves the world map and automap to the resolved place. The location
// and interior lookups, which can throw, run before the first write to state, so a failure there
// leaves state and warnings untouched.
void ApplyWorldResume(const VuldoDosSaveSlotV01& source, VuldoNewGameStateV01& state,
                      const VuldoWorldLocationRegistryV02* registry,
                      const VuldoSettlementExactSourceIndexV01* settlement_source_index,
                      std::vector<std::string>& warnings) {
  const VuldoDosPlayerDataV01& d = source.PlayerData;
  VuldoDosImportResumeStateV01 resume;
  resume.Pending = true;
  resume.VuldoX = source.PlayerX;
  resume.VuldoY = source.PlayerY;
  resume.FacingHeading512 = source.PlayerFacingHeading & 511;

  // The starting dungeon has fixed map and level ids, so it needs neither registry nor settlement
  // index. This path keeps the current location already in the state and leaves world map and
  // automap alone.
  if (d.StartingDungeon() && !d.ReturnToWilderness()) {
    // The fixed level id stands for a single level, so another saved level could not be honoured.
    RequireData(source.DungeonLevelIndex == 0, "DOS_SAVE_STARTING_DUNGEON_LEVEL_INVALID");
    resume.LocationId = state.Universal.WorldMap.CurrentLocationId;
    resume.MapId = std::string(StartingDungeonMapId);
    resume.LevelId = std::string(StartingDungeonLevelId);
    resume.SourceMapName = std::string(StartingDungeonSourceMap);
    state.Universal.DosImportResume = std::move(resume);
    return;
  }

  Require(registry != nullptr, ErrorKind::NotSupported, "DOS_SAVE_WORLD_LOCATION_REGISTRY_REQUIRED");
  // The field holds two texts: the location name in the first 20 bytes and a map name in the rest.
  const std::string name = DecodeCurrentCity(d.CurrentCity, 0, 20);
  // The size is tested before subtracting, as an unsigned 12 - 20 would wrap to a huge count. A
  // short field gives an empty map name.
  const std::string fallbackMap =
      DecodeCurrentCity(d.CurrentCity, 20, d.CurrentCity.size() >= 20 ? d.CurrentCity.size() - 20 : 0);
  const VuldoWorldLocationDefinitionV02& location = ResolveLocation(source, *registry, name);
  const SavedInterior inside = FindSavedInterior(source, location, settlement_source_index);
  // A position of 0,0 is accepted and kept; the player just gets a warning.
  if (source.PlayerX == 0 && source.PlayerY == 0) warnings.emplace_back(EmptyPositionWarning);

  auto& world = state.Universal.WorldMap;
  world.CurrentLocationId = location.LocationId;
  world.SelectedProvinceId = location.ProvinceId;
  world.RevealedLocationIds.insert(location.LocationId);
  const ResumePlace place = PlaceOf(source, location, inside);
  PlaceAutomap(state.Automap, source, place);

  const bool wilderness = d.WorldMode == 1;
  resume.LocationId = location.LocationId;
  resume.MapId = place.MapId;
  resume.LevelId = place.LevelId;
  // The interior's entry anchor goes before the location's. A wilderness resume outside an
  // interior gets no anchor, since its map is built from block coordinates and not taken from the
  // location.
  if (inside.Interior != nullptr)
    resume.ArrivalAnchorId = inside.Interior->EntryArrivalAnchorId;
  else if (!wilderness)
    resume.ArrivalAnchorId = location.ArrivalAnchorId;
  resume.SourceLocationName = name;
  // For an interior this is the name that ValidatePendingInteriorWorld later compares with the
  // retained world.
  resume.SourceMapName = inside.Interior != nullptr ? inside.Interior->SourceMifName : fallbackMap;
  if (wilderness) resume.WildernessGeneratorSeed = d.WildernessSeed;
  // Its presence marks the resume as an interior one for ValidatePendingInteriorWorld.
  if (inside.Interior != nullptr) resume.ExteriorReturn = ExteriorReturn(source, inside);
  state.Universal.DosImportResume = std::move(resume);
}

// Checks that the retained world snapshot is still the interior the resume points to. It returns
// quietly when nothing is pending, the resume is not an interior one or no snapshot was kept.
void ValidatePendingInteriorWorld(const VuldoDosImportResumeStateV01& resume,
                                  const VuldoDosLegacyStateV01* legacy) {
  if (!resume.Pending || !resume.ExteriorReturn || legacy == nullptr || legacy->CurrentWorldBase64.empty())
    return;
  const VuldoDosCurrentWorldV01 world = VuldoDosCurrentWorldV01::FromBase64(legacy->CurrentWorldBase64);
  RequireData(EqualsIgnoreCase(world.MifName(), resume.SourceMapName),
              "DOS_IMPORT_INTERIOR_WORLD_MIF_MISMATCH");
  RequireData(LevelId(resume.MapId, world.LevelIndex()) == resume.LevelId,
              "DOS_IMPORT_INTERIOR_WORLD_LEVEL_MISMATCH");
}

// Compares the saved world with the imported level cell by cell and returns the differences by
// mutation key. The disposition tells apart the empty results: no snapshot kept, a snapshot that
// is not of this level, or a projected one without differences.
std::map<std::string, std::string> ProjectCurrentWorldTerrain(const VuldoDosLegacyStateV01* legacy,
                                                              const VuldoNormalizedMapPackage& package,
                                                              std::string_view level_id,
                                                              std::string& disposition) {
  std::map<std::string, std::string> entries;
  disposition = std::string(NoRetainedCurrentWorld);
  if (legacy == nullptr || legacy->CurrentWorldBase64.empty()) return entries;
  disposition = std::string(UnresolvedCurrentWorld);
  // The cheap tests first: the snapshot is decoded only for a level that may be its own.
  const VuldoNormalizedLevel* level = nullptr;
  for (const VuldoNormalizedLevel& candidate : package.Levels)
    if (candidate.LevelId == level_id) level = &candidate;
  if (level == nullptr) return entries;
  const VuldoDosCurrentWorldV01 world = VuldoDosCurrentWorldV01::FromBase64(legacy->CurrentWorldBase64);
  bool source = false;
  // The package must name the snapshot's map as its primary source, either directly or as an entry
  // of GLOBAL.QDA.
  for (const VuldoNormalizedSourceRecord& record : package.SourceRecords)
    source = source || (record.Role == "PRIMARY_MAP" &&
                        (EqualsIgnoreCase(record.SourceId, "VULDO_ORIGINAL/" + world.MifName()) ||
                         EqualsIgnoreCase(record.SourceId, "VULDO_ORIGINAL/GLOBAL.QDA#" + world.MifName())));
  // Level index, both dimensions and source must all agree, or words of one map would be laid over
  // the cells of another. Returning here leaves the disposition unresolved.
  if (level->LevelIndex != world.LevelIndex() || level->Width != world.Width() ||
      level->Height != world.Height() || !source)
    return entries;

  // Cells with an entrance or exit are left out below, so no mutation is recorded for them.
  std::set<std::pair<std::int32_t, std::int32_t>> transitions;
  for (const VuldoNormalizedTransition& transition : package.EntrancesAndExits)
    if (transition.LevelId == level_id) transitions.emplace(transition.X, transition.Y);
  for (const VuldoNormalizedCell& cell : package.TileGrid) {
    if (cell.LevelId != level_id || transitions.contains({cell.X, cell.Y})) continue;
    // Guards the two word lookups below against coordinates outside the snapshot.
    if (cell.X < 0 || cell.Y < 0 || cell.X >= world.Width() || cell.Y >= world.Height()) continue;
    const std::uint16_t w = world.Map1WordAt(cell.X, cell.Y);
    const std::uint16_t f = world.FloorWordAt(cell.X, cell.Y);
    bool removed = false;
    // A solid wall whose map word is now 0 has been taken away. The flag lets the floor test below
    // run for this cell although the package still calls it solid.
    if (cell.MapKind == "Wall" && cell.Solid && w == 0) {
      entries[Terrain::MutationKey(level_id, cell.X, cell.Y, Terrain::WallLayer)] =
          std::string(Terrain::Absent);
      removed = true;
    }
    // An empty cell counts as newly walled when both bytes of its map word equal the floor word's
    // high byte plus one: floor 0x0200 needs 0x0303. Other nonzero words are not taken for a new
    // wall.
    if (!cell.Solid && cell.MapKind == "Empty" && f < 0x0C00 && w == 0x0101 * ((f >> 8) + 1))
      entries[Terrain::MutationKey(level_id, cell.X, cell.Y, Terrain::WallLayer)] =
          std::string(Terrain::Present);
    // The floor under a wall that still stands is not compared.
    if (cell.Solid && !removed) continue;
    const bool cellChasm = VuldoNormalizedMapImporterV02::IsChasmKind(cell.FloorKind);
    const std::string_view savedKind = Terrain::FloorKind(f);
    const bool savedChasm = VuldoNormalizedMapImporterV02::IsChasmKind(savedKind);
    // Two changes are recorded: a chasm that now has a floor, and a chasm where the package has
    // another kind. A change between two ordinary floors is ignored. The value is the raw floor
    // word in four hex digits, such as 0200.
    if ((cellChasm && !savedChasm && f < 0x0C00) || (savedChasm && savedKind != cell.FloorKind))
      entries[Terrain::MutationKey(level_id, cell.X, cell.Y, Terrain::FloorWordLayer)] =
          fmt::format("{:04X}", f);
  }
  // Set last, so the returns above cannot report a projection that did not run.
  disposition = std::string(CurrentWorldProjected);
  return entries;
}

}  // namespace vuldo::VuldoDosSaveConverterV01

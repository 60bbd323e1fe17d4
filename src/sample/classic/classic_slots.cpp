/*
 * Writes five classic save slots, numbered 0 to 4, from an activated copy of the sample.
 * WriteSampleClassicSlots activates the copy, gathers what the slots share in a SlotWorld, empties
 * the output folder and calls one writer a slot. A writer starts from Character, finds cells on
 * composed maps through Level, fills in the state its slot is to show, takes a map snapshot, then
 * places the player and passes the slot to WriteSlot. Levels and SlotWorld mostly point at data,
 * so the activation and the map products must outlive them. A missing map, wall or city throws.
 */
#include "sample/classic/classic_slots.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <string>

#include <fmt/format.h>

#include "base/error.h"
#include "base/files/files.h"
#include "base/text/case.h"
#include "content/context.h"
#include "content/ondemand/direct_request.h"
#include "encoders/classic/dos_save_writer.h"
#include "maps/providers/runtime_map_product.h"
#include "maps/settlements/building_names.h"
#include "maps/settlements/exact_source_index.h"
#include "release/activation.h"
#include "rules/rpg/registry.h"
#include "rules/rpg/spellmaker/custom_spells.h"
#include "source/world/city_data_decoder.h"
#include "world/palaces/palace_registry.h"

namespace vuldo {

namespace {

namespace fs = std::filesystem;

// Player positions count 128 units to a cell; Units gives a cell's middle.
constexpr std::int32_t kUnitsPerCell = 128;
constexpr std::string_view kStartingDungeonMapId = "VULDO-MAP-STARTING-DUNGEON-0001";
constexpr std::string_view kInteriorEntry = "LOCATION_OWNED_INTERIOR_ENTRY";

struct Cell {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  auto operator<=>(const Cell&) const = default;
};

// One level of a composed map, as a slot needs it.
struct Level {
  // Both pointers lead into a map product that the caller must keep alive.
  const VuldoNormalizedMapPackage* Package = nullptr;
  const VuldoNormalizedLevel* Info = nullptr;
  std::string Mif;
  // Cells with an entrance or exit. Walkable refuses them and WallNear passes over them, so a slot
  // neither stands the player on one nor removes one.
  std::set<Cell> Transitions;

  const std::string& Id() const { return Info->LevelId; }

  // Null for a cell off the level or absent from the grid. The grid may hold several levels of the
  // package, so the level must be matched too.
  const VuldoNormalizedCell* At(Cell c) const {
    if (c.X < 0 || c.Y < 0 || c.X >= Info->Width || c.Y >= Info->Height) return nullptr;
    for (const VuldoNormalizedCell& cell : Package->TileGrid)
      if (cell.LevelId == Id() && cell.X == c.X && cell.Y == c.Y) return &cell;
    return nullptr;
  }
  // A missing cell counts as blocked, so callers may ask about neighbours without checking the
  // level's bounds.
  bool Walkable(Cell c) const {
    const VuldoNormalizedCell* cell = At(c);
    return cell != nullptr && !cell->Solid && cell->WalkableWithoutDoors && !Transitions.contains(c);
  }
  // The walkable cell nearest to `from`, counted in steps over the grid.
  Cell WalkableNear(Cell from) const {
    // X stays -1 until a cell is found. The distance is |dx| + |dy| and ignores walls; the start
    // itself wins at distance 0 if it is walkable, and among equals the first in grid order stays.
    Cell best{-1, -1};
    std::int32_t best_distance = 1 << 30;
    for (const VuldoNormalizedCell& cell : Package->TileGrid) {
      if (cell.LevelId != Id() || !Walkable({cell.X, cell.Y})) continue;
      const std::int32_t d = std::abs(cell.X - from.X) + std::abs(cell.Y - from.Y);
      if (d < best_distance) {
        best_distance = d;
        best = {cell.X, cell.Y};
      }
    }
    RequireOperation(best.X >= 0, "SAMPLE_CLASSIC_SLOT_NO_WALKABLE_CELL:{}", Id());
    return best;
  }
  // The wall that the player destroyed: a solid wall between two walkable cells, nearest to `from`, so that
  // it opens a way through; else one with a walkable cell beside it, away from the map's edge.
  Cell WallNear(Cell from) const {
    // The second, looser pass runs only when the first finds no wall that opens a way through.
    for (const bool through : {true, false}) {
      Cell best{-1, -1};
      std::int32_t best_distance = 1 << 30;
      for (const VuldoNormalizedCell& cell : Package->TileGrid) {
        // Leaving out the outermost cells keeps a wall with nothing behind it from being opened.
        if (cell.LevelId != Id() || !cell.Solid || cell.MapKind != "Wall" ||
            Transitions.contains({cell.X, cell.Y}) || cell.X <= 0 || cell.Y <= 0 ||
            cell.X >= Info->Width - 1 || cell.Y >= Info->Height - 1)
          continue;
        // With walkable cells at (4, 7) and (6, 7), the wall at (5, 7) opens east to west; with
        // (4, 7) alone it only counts as beside.
        const bool east_west = Walkable({cell.X + 1, cell.Y}) && Walkable({cell.X - 1, cell.Y});
        const bool north_south = Walkable({cell.X, cell.Y + 1}) && Walkable({cell.X, cell.Y - 1});
        const bool beside = Walkable({cell.X + 1, cell.Y}) || Walkable({cell.X - 1, cell.Y}) ||
                            Walkable({cell.X, cell.Y + 1}) || Walkable({cell.X, cell.Y - 1});
        if (!(through ? east_west || north_south : beside)) continue;
        const std::int32_t d = std::abs(cell.X - from.X) + std::abs(cell.Y - from.Y);
        if (d > 0 && d < best_distance) {
          best_distance = d;
          best = {cell.X, cell.Y};
        }
      }
      if (best.X >= 0) return best;
    }
    Throw(ErrorKind::InvalidOperation, "SAMPLE_CLASSIC_SLOT_NO_WALL:" + Id());
  }
  // Searches start, trigger and quest anchors in that order, on this level only. No match is not
  // an error: callers fall back on Start.
  std::optional<Cell> Anchor(std::string_view anchor_id) const {
    for (const auto* anchors :
         {&Package->PlayerStartAnchors, &Package->TriggerAnchors, &Package->QuestAnchors})
      for (const VuldoNormalizedAnchor& anchor : *anchors)
        if (anchor.AnchorId == anchor_id && anchor.LevelId == Id()) return Cell{anchor.X, anchor.Y};
    return std::nullopt;
  }
  // The level's first start anchor, else its middle. Neither need be walkable, so callers pass the
  // result through WalkableNear.
  Cell Start() const {
    for (const VuldoNormalizedAnchor& anchor : Package->PlayerStartAnchors)
      if (anchor.LevelId == Id()) return {anchor.X, anchor.Y};
    return {Info->Width / 2, Info->Height / 2};
  }

  // The snapshot of this level: its file name, size and words, with `destroyed` walls taken away.
  DosCurrentWorldToWrite Snapshot(const std::vector<Cell>& destroyed) const {
    DosCurrentWorldToWrite world;
    world.LevelIndex = static_cast<std::uint8_t>(Info->LevelIndex);
    world.Width = static_cast<std::uint16_t>(Info->Width);
    world.Height = static_cast<std::uint16_t>(Info->Height);
    world.MifName = Mif;
    // Layers are 128 by 128 whatever the level's size, with zero beyond its edge. Cell (3, 2) is
    // at 128 * 2 + 3 = 259, so both coordinates must stay below 128.
    for (auto& layer : world.Layers) layer.assign(128 * 128, 0);
    // An empty word or NONE becomes 0; other text is read as hexadecimal, so 00A3 gives 163.
    const auto word = [](const SharedText& hex) -> std::uint16_t {
      if (hex.empty() || hex == "NONE") return 0;
      return static_cast<std::uint16_t>(std::stoul(std::string(hex), nullptr, 16));
    };
    for (const VuldoNormalizedCell& cell : Package->TileGrid) {
      if (cell.LevelId != Id()) continue;
      const std::size_t at = 128 * static_cast<std::size_t>(cell.Y) + static_cast<std::size_t>(cell.X);
      world.Layers[0][at] = word(cell.MapWord);
      world.Layers[1][at] = word(cell.FloorWord);
    }
    // This must follow the copy above, which would put the walls back.
    for (const Cell c : destroyed)
      world.Layers[0][128 * static_cast<std::size_t>(c.Y) + static_cast<std::size_t>(c.X)] = 0;
    return world;
  }
};

// Takes what follows the last # or / of the primary map's id, in capitals: maps/a#town.mif gives
// TOWN.MIF. An id with neither is used whole.
std::string PrimaryMif(const VuldoNormalizedMapPackage& package) {
  for (const VuldoNormalizedSourceRecord& record : package.SourceRecords) {
    if (record.Role != "PRIMARY_MAP") continue;
    std::string name = record.SourceId;
    if (const std::size_t cut = name.find_last_of("#/"); cut != std::string::npos)
      name = name.substr(cut + 1);
    return ToUpper(name);
  }
  Throw(ErrorKind::InvalidOperation, "SAMPLE_CLASSIC_SLOT_PRIMARY_MAP_MISSING:" + package.Identity.MapId);
}

// Finds the level by its index, not its place in the list, and throws if there is none. The result
// points into package, so a temporary must not be passed.
Level LevelOf(const VuldoNormalizedMapPackage& package, std::int32_t index) {
  Level level;
  level.Package = &package;
  for (const VuldoNormalizedLevel& candidate : package.Levels)
    if (candidate.LevelIndex == index) level.Info = &candidate;
  RequireOperation(level.Info != nullptr, "SAMPLE_CLASSIC_SLOT_LEVEL_MISSING:{}:{}", package.Identity.MapId,
                   index);
  level.Mif = PrimaryMif(package);
  for (const VuldoNormalizedTransition& transition : package.EntrancesAndExits)
    if (transition.LevelId == level.Id()) level.Transitions.insert({transition.X, transition.Y});
  return level;
}

// Cell 10 gives 10 * 128 + 64 = 1344. Cells from 0 to 511 fit 16 bits.
std::uint16_t Units(std::int32_t cell) {
  return static_cast<std::uint16_t>(cell * kUnitsPerCell + kUnitsPerCell / 2);
}

// Call this after slot.World is assigned: a new snapshot replaces the whole world, position and
// heading included.
void Stand(DosSaveSlotToWrite& slot, Cell at, std::uint16_t facing) {
  slot.World.PlayerX = Units(at.X);
  slot.World.PlayerY = Units(at.Y);
  slot.World.FacingHeading = facing;
}

// A character of the given name and class, with sound attributes and vitals.
DosSaveSlotToWrite Character(std::string name, std::uint32_t seed, std::uint8_t race, std::uint8_t class_id,
                             std::uint8_t level) {
  // The seed also decides sex, face, time and gold, so it tells the slots apart. Seed 11 at level
  // 4 gives a male with face 1, time 540660, 527 gold and 57 of 62 health. Writers overwrite what
  // their slot needs to differ.
  DosSaveSlotToWrite slot;
  VuldoDosPlayerRecordV01& p = slot.Player;
  p.Name = std::move(name);
  p.RandomSeed = seed;
  p.RaceId = race;
  p.FullClassCode = class_id;
  p.StoredLevel = level;
  p.Female = seed % 2 == 0;
  p.CurrentAttributesEncoded = {62, 48, 55, 40, 58, 60, 45, 50};
  p.BaseAttributesEncoded = {66, 50, 55, 44, 60, 64, 45, 52};
  p.MaximumHealth = static_cast<std::uint16_t>(30 + 8 * level);
  p.Health = static_cast<std::uint16_t>(p.MaximumHealth - 5);
  p.MaximumMagicka = 40;
  p.Magicka = 32;
  p.FatigueStored = 5000;
  p.FaceIndex = static_cast<std::uint8_t>(seed % 10);
  p.Experience = 1000u * level + 250u;
  p.KnownSpellIds = {0, 3};
  slot.PlayerData.GameTime = 540000 + 60 * seed;
  slot.PlayerData.Gold = 120 + 37 * seed;
  return slot;
}

VuldoDosInventoryItemV01 Armour(std::int32_t slot_index, std::uint8_t piece, std::uint8_t armour_class,
                                bool worn) {
  // The armour class goes in from bit 4 and the worn mark is bit 7: class 2 worn is 0x20 + 0x80 =
  // 0xA0. A class above 7 would run into the mark.
  return {.SlotId = piece,
          .Weight = 8,
          .Condition = 900,
          .MaximumCondition = 1000,
          .Price = 100,
          .Flags = static_cast<std::uint8_t>((armour_class << 4) | (worn ? 0x80 : 0)),
          .SlotIndex = slot_index};
}

VuldoDosInventoryItemV01 Potion(std::int32_t slot_index, std::uint8_t potion) {
  return {.SlotId = potion, .Weight = 1, .Price = 25, .Flags = 3 << 2, .SlotIndex = slot_index};
}

// Flags are 0x04, or 0x84 when equipped.
VuldoDosInventoryItemV01 Weapon(std::int32_t slot_index, std::uint8_t type, bool equipped) {
  return {.SlotId = type,
          .Weight = 6,
          .HandsOrCharges = 1,
          .Condition = 500,
          .MaximumCondition = 600,
          .Price = 80,
          .Flags = static_cast<std::uint8_t>((1 << 2) | (equipped ? 0x80 : 0)),
          .SlotIndex = slot_index};
}

// A created spell of the copy's rules: one effect in use, the other two slots unused.
std::vector<std::uint8_t> CustomSpell(const VuldoGlobalRpgRegistryV01& registry) {
  namespace spellmaker = VuldoSpellmakerRuntimeV01;
  VuldoCustomSpellSpecificationV01 specification;
  specification.Name = "Ember Ward";
  specification.Element = VuldoSpellElementV01::None;
  specification.Effects.push_back(spellmaker::CreateDefaultEffectSlot(registry, 0, 12, 1));
  const auto bytes = spellmaker::SerializeCustomSpell(
      registry, spellmaker::CreateCanonicalCustomSpell(registry, 0, specification));
  std::vector<std::uint8_t> record(bytes.begin(), bytes.end());
  // Padded to 2720 bytes, room for 32 records of 85 bytes. The created spell is the first;
  // WriteStreetSlot relies on the second being there to overwrite.
  record.resize(2720, 0);
  return record;
}

// Lowest byte first, and only the low 16 bits are kept. The caller must have sized the record, as
// nothing here grows it.
void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  Put16(b, at, v);
  Put16(b, at + 2, v >> 16);
}

// Province 2, slot 5 gives 69. Slots must stay below 32 to keep the numbers distinct; provinces
// below 8 then fit the byte that the records store.
std::int32_t Packed(const VuldoWorldLocationDefinitionV02& place) {
  return place.ProvinceIndex * 32 + place.SourceSlot;
}

// The classic building words of a settlement's buildings of a name family, one a building (its first
// entrance), in the order of their entrances: X, Y and the two name codes, a byte each from the lowest.
std::vector<std::uint32_t> BuildingWords(const VuldoSettlementExactSourceIndexV01& index,
                                         const VuldoWorldLocationDefinitionV02& place,
                                         std::string_view family) {
  namespace names = VuldoSettlementBuildingNameAuthorityV01;
  const auto slice = index.RequireInteriorSlice(place.DestinationMapId);
  // Keyed by interior map, since a building may have several entrances; the value is the
  // entrance's source row and word.
  std::map<std::string, std::pair<std::int32_t, std::uint32_t>> first_entrance;
  for (const auto& [key, binding] : names::BuildBindings(index.RequireExterior(place.DestinationMapId),
                                                         slice->InteriorSlice.MenuSurfaces)) {
    if (binding.BuildingFamily != family) continue;
    const auto surface = std::ranges::find(slice->InteriorSlice.MenuSurfaces, key,
                                           &VuldoSettlementMenuSurfaceBindingV01::SurfaceBindingId);
    // An entrance without an interior to enter does not count as a building.
    if (surface == slice->InteriorSlice.MenuSurfaces.end() || surface->InteriorMapId.empty()) continue;
    const auto [entry, added] = first_entrance.try_emplace(surface->InteriorMapId, binding.SourceRowIndex,
                                                           names::SourceBuildingRecordDword(binding));
    // Bindings need not come in row order, so a lower row replaces the one held.
    if (!added && binding.SourceRowIndex < entry->second.first)
      entry->second = {binding.SourceRowIndex, names::SourceBuildingRecordDword(binding)};
  }
  std::vector<std::pair<std::int32_t, std::uint32_t>> rows;
  for (const auto& [map, row] : first_entrance) rows.push_back(row);
  // The map is ordered by interior id, so the rows are sorted again by entrance.
  std::ranges::sort(rows);
  std::vector<std::uint32_t> words;
  for (const auto& [row, word] : rows) words.push_back(word);
  // Throwing on an empty result lets callers take front() unchecked.
  RequireOperation(!words.empty(), "SAMPLE_CLASSIC_SLOT_BUILDING_MISSING:{}:{}", place.LocationId, family);
  return words;
}

// A delivery the ruler of `origin` gave, accepted (lifecycle 1) or still on offer (2): to the first tavern of
// `destination`, a settlement of the same province, starting at noon the day before `now`.
std::vector<std::uint8_t> PalaceDelivery(const VuldoSettlementExactSourceIndexV01& index,
                                         const VuldoWorldLocationDefinitionV02& origin,
                                         const VuldoWorldLocationDefinitionV02& destination,
                                         std::uint32_t ruler_seed, std::uint32_t now, std::uint16_t lifecycle,
                                         std::uint32_t identity) {
  const std::uint32_t tavern = BuildingWords(index, destination, "TAVERN").front();
  std::vector<std::uint8_t> r(52, 0);
  // Whole days of 1440 minutes: now = 543360 is day 377, so the start is 376 * 1440 + 720 =
  // 542160. Before day 1 the unsigned subtraction would wrap.
  const std::uint32_t start = (now / 1440 - 1) * 1440 + 720;
  Put32(r, 0, identity);
  // The lifecycle sits from bit 6 up: 1 is stored as 0x40, 2 as 0x80.
  Put16(r, 4, static_cast<std::uint32_t>(lifecycle) << 6);
  Put16(r, 6, 1);
  Put32(r, 8, start);
  Put32(r, 12, start + 10 * 1440);
  // The target: the first tavern among the destination's taverns, by its name codes.
  Put32(r, 20, tavern & 0xFFFF0000u);
  // Only the two name codes of the word are kept, in bytes 22 and 23; its X and Y, the lower
  // bytes, stay zero.
  r[22] = static_cast<std::uint8_t>(tavern >> 16);
  r[23] = static_cast<std::uint8_t>(tavern >> 24);
  Put32(r, 24, 400);
  Put32(r, 30, ruler_seed);
  r[36] = static_cast<std::uint8_t>(Packed(destination));
  r[37] = static_cast<std::uint8_t>(Packed(origin));
  r[41] = 1;
  return r;
}

// A delivery an innkeeper of `city` gave, accepted: from its first tavern to its first equipment store.
std::vector<std::uint8_t> CityDelivery(const VuldoSettlementExactSourceIndexV01& index,
                                       const VuldoWorldLocationDefinitionV02& city, std::uint32_t now) {
  // Unlike the palace record, this one is 41 bytes and keeps both building words whole, X and Y
  // included.
  std::vector<std::uint8_t> r(41, 0);
  Put16(r, 4, (1 << 6) | 0x100 | (1 << 12));
  Put16(r, 6, 4);
  // From five hours before now to three days after it, so the delivery is open at the slot's time.
  Put32(r, 8, now - 300);
  Put32(r, 12, now + 3 * 1440);
  Put32(r, 16, BuildingWords(index, city, "TAVERN").front());
  Put32(r, 20, BuildingWords(index, city, "EQUIP").front());
  Put32(r, 24, 75);
  Put32(r, 30, 0x2468ACE1u);
  r[36] = r[37] = static_cast<std::uint8_t>(Packed(city));
  return r;
}

void WriteSlot(const fs::path& folder, const DosSaveSlotToWrite& slot, std::int32_t number,
               std::span<const std::uint8_t> key) {
  // One slot may become several files, each written under the name the encoder gives it.
  for (const auto& [name, bytes] : WriteDosSaveSlot(slot, number, key)) WriteFile(folder / name, bytes);
}

// The activated sample as the slots read it: its files, places, composed maps and rules, the two cities the
// slots stand in, and where the slots go.
struct SlotWorld {
  // The references are to objects owned by WriteSampleClassicSlots or its activation and last only
  // as long as that call.
  const VuldoFileProvider& Files;
  const VuldoWorldLocationRegistryV02& Locations;
  const IVuldoRuntimeMapProviderV01& Maps;
  const VuldoSettlementExactSourceIndexV01& Index;
  const VuldoGlobalRpgRegistryV01& Rules;
  const VuldoWorldLocationDefinitionV02& City;
  const VuldoWorldLocationDefinitionV02& Other;
  std::span<const std::uint8_t> Key;
  fs::path Out;
};

// The rules registry of the activated copy, read from its authenticated artifacts.
VuldoGlobalRpgRegistryV01 CopyRules(VuldoContentContext& content) {
  // The registry asks for each artifact by file name; the callback adds the artifact folder and
  // answers with the path in the copy.
  return VuldoGlobalRpgRegistryV01::LoadFromAuthenticatedArtifacts([&content](std::string_view file) {
    return VuldoDirectContentRequestV01::RequireAsset(
               content, std::string(VuldoGlobalRpgRegistryV01::ArtifactFolder) + std::string(file))
        .ArtifactPath;
  });
}

// The copy's named city-states of the first 32 slots, in the order of the city table.
std::vector<const VuldoWorldLocationDefinitionV02*> NamedCities(
    const VuldoWorldLocationRegistryV02& locations) {
  // The pointers lead into locations, which must outlive them. The first city becomes City and the
  // second Other, so fewer than two is an error.
  std::vector<const VuldoWorldLocationDefinitionV02*> cities;
  for (const VuldoWorldLocationDefinitionV02& location : locations.Locations)
    if (location.Active() && !location.IsBootstrapLocation &&
        location.LocationClass == VuldoWorldLocationClassV02::CityState && location.SourceSlot < 32 &&
        !location.SourceName.empty())
      cities.push_back(&location);
  RequireOperation(cities.size() >= 2, "SAMPLE_CLASSIC_SLOT_CITIES_MISSING");
  return cities;
}

// Slot 0: the starting dungeon.
void WriteDungeonSlot(const SlotWorld& world) {
  // Level points into the product, so the product is held for the whole function.
  const VuldoRuntimeMapProductPtr product = world.Maps.Require(kStartingDungeonMapId);
  const Level level = LevelOf(product->Package, 0);
  const Cell start = level.WalkableNear(level.Start());
  const Cell wall = level.WallNear(start);
  DosSaveSlotToWrite slot = Character("Ilsa Vorn", 11, 2, 3, 4);
  slot.PlayerData.Flags7 = 1;
  slot.PlayerData.Flags2 = 1u << 11;
  // Index 5 is left free, so the pack has a gap between the potions and the weapon.
  slot.Player.Inventory = {Armour(0, 0, 0, true), Armour(1, 8, 2, true), Potion(2, 0),
                           Potion(3, 1),          Potion(4, 1),          Weapon(6, 2, true)};
  // Id 128 is the first created spell, the one that CustomSpell makes.
  slot.Player.KnownSpellIds = {0, 3, 128};
  slot.CustomSpells = CustomSpell(world.Rules);
  slot.PlayerData.Keyring = WriteDosKeyring({2, 5});
  slot.Player.StatusFlags = 2;
  slot.PlayerData.Buffs = WriteDosConditionRecords(
      {{.MinutesUntilNextPulse = 20, .Duration = 240, .Interval = 30, .FirstMagnitude = 2, .Class = 1}});
  slot.World = level.Snapshot({wall});
  Stand(slot, start, 128);
  WriteSlot(world.Out, slot, 0, world.Key);
}

// Slot 1: a city street, a few steps from where travellers arrive, with an empty pack, and a created spell
// whose record cannot be read beside one that can.
void WriteStreetSlot(const SlotWorld& world, const Level& street) {
  const VuldoWorldLocationDefinitionV02& city = world.City;
  // The arrival anchor may be missing and may not be walkable; both are provided for here.
  const Cell arrival = street.WalkableNear(street.Anchor(city.ArrivalAnchorId).value_or(street.Start()));
  DosSaveSlotToWrite slot = Character("Dagan Rell", 22, 0, 0, 2);
  slot.Player.KnownSpellIds = {0, 3, 128, 129};
  slot.CustomSpells = CustomSpell(world.Rules);
  // Bytes 85 to 169 are the second record, which id 129 names; filling it with 0x77 makes it the
  // unreadable one.
  std::fill_n(slot.CustomSpells.begin() + 85, 85, std::uint8_t{0x77});
  slot.PlayerData.CurrentCity = WriteDosCurrentCity(city.SourceName, street.Mif);
  slot.PlayerData.WorldX = static_cast<std::uint16_t>(city.WorldX);
  slot.PlayerData.WorldY = static_cast<std::uint16_t>(city.WorldY);
  slot.PlayerData.Keyring = WriteDosKeyring({7});
  slot.World = street.Snapshot({});
  // The offset is only a wish: the nearest walkable cell to it is taken.
  Stand(slot, street.WalkableNear({arrival.X + 3, arrival.Y + 2}), 256);
  WriteSlot(world.Out, slot, 1, world.Key);
}

// A door of a city's street and the interior behind it: the first tavern's where there is one, else the
// first building's.
struct CityDoor {
  const VuldoSettlementMenuSurfaceBindingV01* Door = nullptr;
  const VuldoSettlementInteriorInstanceV01* Interior = nullptr;
};

CityDoor TavernDoor(const SlotWorld& world) {
  const auto slice = world.Index.RequireInteriorSlice(world.City.DestinationMapId);
  CityDoor found;
  // The first pass takes only taverns, the second any building. Once a door is found, later
  // surfaces are passed over, so the earliest match stands.
  for (const bool tavern_only : {true, false}) {
    for (const VuldoSettlementMenuSurfaceBindingV01& surface : slice->InteriorSlice.MenuSurfaces) {
      if (found.Door != nullptr || surface.DispatchDisposition != kInteriorEntry) continue;
      for (const VuldoSettlementInteriorInstanceV01& instance : slice->InteriorSlice.InteriorInstances)
        if (instance.InteriorMapId == surface.InteriorMapId &&
            (!tavern_only || StartsWithIgnoreCase(instance.SourceMifName, "TAVERN"))) {
          found.Door = &surface;
          found.Interior = &instance;
        }
    }
  }
  RequireOperation(found.Door != nullptr, "SAMPLE_CLASSIC_SLOT_INTERIOR_MISSING:{}", world.City.LocationId);
  return found;
}

// Slot 2: inside a building of the same city, a tavern where there is one.
void WriteInteriorSlot(const SlotWorld& world, const Level& street) {
  const auto [door, interior] = TavernDoor(world);
  const VuldoRuntimeMapProductPtr product = world.Maps.Require(interior->InteriorMapId);
  const Level inside = LevelOf(product->Package, interior->StartingLevelIndex);
  const Cell entry =
      inside.WalkableNear(inside.Anchor(interior->EntryArrivalAnchorId).value_or(inside.Start()));
  const Cell stand = inside.WalkableNear({entry.X + 1, entry.Y + 1});
  // The door's own cell may be blocked or a transition, so the nearest walkable street cell stands
  // for it.
  const Cell outside = street.WalkableNear({door->X, door->Y});
  DosSaveSlotToWrite slot = Character("Mira Tolle", 33, 4, 6, 3);
  slot.Player.Inventory = {Weapon(0, 1, true), Potion(1, 1)};
  slot.PlayerData.WorldMode = 4;
  slot.PlayerData.CurrentCity = WriteDosCurrentCity(world.City.SourceName, street.Mif);
  // Here the world position is a place in the street, in units; the street slot stores the city's
  // own world coordinates instead.
  slot.PlayerData.WorldX = Units(outside.X);
  slot.PlayerData.WorldY = Units(outside.Y);
  slot.PlayerData.ExteriorContactMapWordOffset = static_cast<std::uint16_t>(door->SourceContactMapWordOffset);
  // The wall is looked for from where the player stands, so the opening is the nearest that
  // WallNear finds.
  slot.World = inside.Snapshot({inside.WallNear(stand)});
  Stand(slot, stand, 384);
  WriteSlot(world.Out, slot, 2, world.Key);
}

// Slot 3: the wilderness beside the second city.
void WriteWildernessSlot(const SlotWorld& world) {
  const VuldoWorldLocationDefinitionV02& other = world.Other;
  DosSaveSlotToWrite slot = Character("Osric Venn", 44, 6, 9, 5);
  slot.Player.Inventory = {Weapon(0, 16, true), Armour(1, 2, 2, true), Potion(2, 0)};
  slot.PlayerData.WorldMode = 1;
  slot.PlayerData.CurrentCity = WriteDosCurrentCity(other.SourceName, "");
  slot.PlayerData.WorldX = static_cast<std::uint16_t>(other.WorldX);
  slot.PlayerData.WorldY = static_cast<std::uint16_t>(other.WorldY);
  slot.PlayerData.WildernessBlockX = 31;
  slot.PlayerData.WildernessBlockY = 31;
  slot.PlayerData.WildernessSeed = 0x5EED0000u + other.WorldX;
  // A wilderness window has no map file of its own: the snapshot holds only its size.
  slot.World = {.Width = 128, .Height = 128};
  // Given in units directly, as there is no level to search for a walkable cell: 11900 is 124
  // units into cell 92 and 6848 the middle of cell 53.
  slot.World.PlayerX = 11900;
  slot.World.PlayerY = 6848;
  slot.World.FacingHeading = 128;
  WriteSlot(world.Out, slot, 3, world.Key);
}

// An artifact quest under way, offered before with another: its informant in a tavern of the second city
// was paid, and its map lies in a hidden dungeon of the province, which the classic game had named. The
// sample's artifact quest n begins in province n mod 8.
void StartArtifactQuest(const SlotWorld& world, DosSaveSlotToWrite& slot) {
  const VuldoWorldLocationDefinitionV02& other = world.Other;
  // Stored below as 35 - 32 = 3; the search asks for a hidden location at this slot in the second
  // city's province.
  const std::int32_t dungeon_slot = 35;
  const VuldoWorldLocationDefinitionV02* dungeon = nullptr;
  for (const VuldoWorldLocationDefinitionV02& location : world.Locations.Locations)
    if (location.Active() && location.HiddenCoordinateCandidate &&
        location.ProvinceIndex == other.ProvinceIndex && location.SourceSlot == dungeon_slot)
      dungeon = &location;
  RequireOperation(dungeon != nullptr && other.ProvinceIndex < 8,
                   "SAMPLE_CLASSIC_SLOT_HIDDEN_DUNGEON_MISSING:{}", other.LocationId);
  std::vector<std::uint8_t>& a = slot.PlayerData.ArtifactQuest;
  a.assign(19, 0);
  a[0] = static_cast<std::uint8_t>(other.ProvinceIndex);
  const std::uint32_t inn = BuildingWords(world.Index, other, "TAVERN").front();
  // The tavern's word goes in lowest byte first, into bytes 1 to 4.
  for (std::size_t b = 0; b < 4; ++b) a[1 + b] = static_cast<std::uint8_t>(inn >> (8 * b));
  a[5] = static_cast<std::uint8_t>(dungeon_slot - 32);
  a[6] = static_cast<std::uint8_t>(other.ProvinceIndex);
  a[7] = 255;
  a[8] = static_cast<std::uint8_t>((other.ProvinceIndex + 2) % 8);
  a[9] = 4;
  a[10] = 0x05;
  // Two days before the slot's time, which Character must have set already.
  const std::uint32_t started = slot.PlayerData.GameTime - 2 * 1440;
  for (std::size_t b = 0; b < 4; ++b) a[12 + b] = static_cast<std::uint8_t>(started >> (8 * b));
  a[16] = 5;
  // The classic game's city table, with the name it gave the dungeon.
  slot.CityData = *world.Files.ReadAllBytes("CITYDATA.65").Bytes;
  // A province takes 1228 bytes, with 28 ahead of its 25-byte entries: province 1, slot 35 is at
  // 1228 + 28 + 875 = 2131. Only the slot's copy of the table changes.
  const std::size_t entry = 1228 * static_cast<std::size_t>(dungeon->ProvinceIndex) + 28 +
                            25 * static_cast<std::size_t>(dungeon_slot);
  constexpr std::string_view kDungeonName = "Grimwater Hold";
  std::copy(kDungeonName.begin(), kDungeonName.end(), slot.CityData.begin() + entry);
}

// Palace errands: the second city's ruler's to another settlement of the province accepted, and that
// settlement's ruler's to a third on offer, which that ruler gives when asked (a ruler whose errand is
// under way speaks of it instead). Beside them, an innkeeper's delivery in the second city accepted.
void TakeErrands(const SlotWorld& world, DosSaveSlotToWrite& slot) {
  const VuldoWorldLocationDefinitionV02& other = world.Other;
  std::vector<const VuldoWorldLocationDefinitionV02*> neighbours;
  // Slots below 32 keep the packed numbers of the province's places distinct.
  for (const VuldoWorldLocationDefinitionV02& location : world.Locations.Locations)
    if (location.Active() && !location.IsBootstrapLocation && location.ProvinceIndex == other.ProvinceIndex &&
        location.SourceSlot < 32 && location.SourceSlot != other.SourceSlot)
      neighbours.push_back(&location);
  RequireOperation(neighbours.size() >= 2, "SAMPLE_CLASSIC_SLOT_NEIGHBOUR_MISSING:{}", other.LocationId);
  const VuldoPalaceRegistryV01 palaces = VuldoPalaceRegistryV01::Build(world.Locations);
  const std::uint32_t now = slot.PlayerData.GameTime;
  const std::uint32_t ruler = palaces.Require(other.LocationId).RulerSeed;
  slot.PlayerData.PalaceQuests =
      PalaceDelivery(world.Index, other, *neighbours[0], ruler, now, 1, 0x00A1B2C3u);
  // Each neighbour is the target of one delivery, so both need a tavern, or BuildingWords throws.
  const std::vector<std::uint8_t> offer =
      PalaceDelivery(world.Index, *neighbours[0], *neighbours[1],
                     palaces.Require(neighbours[0]->LocationId).RulerSeed, now, 2, 0x00C3B2A1u);
  slot.PlayerData.PalaceQuests.insert(slot.PlayerData.PalaceQuests.end(), offer.begin(), offer.end());
  // Two 52-byte deliveries padded to 208 bytes, room for four; the city list below likewise has
  // room for four of 41.
  slot.PlayerData.PalaceQuests.resize(208, 0);
  slot.PlayerData.CityQuests = CityDelivery(world.Index, other, now);
  slot.PlayerData.CityQuests.resize(164, 0);
}

// A disease, a curse on two attributes and regeneration, running.
void CatchConditions(DosSaveSlotToWrite& slot) {
  // The flags are set apart from the records below, so a change to the conditions must be made in
  // both.
  slot.Player.StatusFlags = 1 | 4 | 128;
  slot.PlayerData.Buffs = WriteDosConditionRecords({
      {.MinutesUntilNextPulse = 600,
       .Duration = 5,
       .Interval = 1440,
       .FirstMagnitude = -2,
       .Marker = -5,
       .Class = 12},
      {.MinutesUntilNextPulse = 30,
       .Duration = 300,
       .Interval = 60,
       .AttributeModifiers = {0, -5, -3, 0, 0, 0, 0, 0},
       .Class = 2},
      {.MinutesUntilNextPulse = 10, .Duration = 180, .Interval = 15, .FirstMagnitude = 3, .Class = 7},
  });
}

// Slot 4: the second city's street, with the campaign under way, a palace and a city quest accepted, a palace
// quest on offer and three conditions running.
void WriteCampaignSlot(const SlotWorld& world) {
  const VuldoWorldLocationDefinitionV02& other = world.Other;
  const VuldoRuntimeMapProductPtr product = world.Maps.Require(other.DestinationMapId);
  const Level level = LevelOf(product->Package, 0);
  const Cell at = level.WalkableNear(level.Anchor(other.ArrivalAnchorId).value_or(level.Start()));
  DosSaveSlotToWrite slot = Character("Tamsin Hale", 56, 1, 12, 7);
  slot.Player.Inventory = {Weapon(0, 9, true), Armour(1, 0, 0, true), Armour(2, 5, 2, true), Potion(3, 0)};
  slot.PlayerData.CurrentCity = WriteDosCurrentCity(other.SourceName, level.Mif);
  slot.PlayerData.WorldX = static_cast<std::uint16_t>(other.WorldX);
  slot.PlayerData.WorldY = static_cast<std::uint16_t>(other.WorldY);
  // Two staff pieces taken; the third stage's lead item held and its main location revealed.
  slot.PlayerData.MainQuest = {1, 2, 0, 0, 0, 1, 0, 1, 0, 0};
  // These need the game time set by Character, and this one goes first: it checks that the
  // province is below 8, which the packed places in TakeErrands rely on.
  StartArtifactQuest(world, slot);
  TakeErrands(world, slot);
  CatchConditions(slot);
  slot.World = level.Snapshot({});
  Stand(slot, level.WalkableNear({at.X - 2, at.Y + 1}), 64);
  WriteSlot(world.Out, slot, 4, world.Key);
}

}  // namespace

// folder is both the copy to activate and, in its slot subfolder, the place the slots go; work
// takes the activation's user data.
void WriteSampleClassicSlots(const fs::path& folder, const fs::path& work) {
  VuldoReleaseActivationRequest request;
  request.SourceRoot = folder;
  request.UserDataRoot = work;
  const std::unique_ptr<VuldoReleaseActivation> activation = VuldoReleaseActivationV01::ActivateCopy(request);
  // A reference into the activation, which therefore stays in scope until the last slot is
  // written.
  const auto& key = activation->Profile().Story.SaveKeyStream;
  RequireOperation(key.has_value(), "SAMPLE_CLASSIC_SLOT_KEY_STREAM_MISSING");
  VuldoSourceRuntime& source = activation->Context().SourceRuntime();
  const VuldoFileProvider& files = source.ValidatedSourceProvider();
  const VuldoWorldLocationRegistryV02 locations = VuldoCityData65DecoderV01::Decode(
      *files.ReadAllBytes("CITYDATA.65").Bytes, ToLower(files.Sha256Hex("CITYDATA.65")));
  const std::shared_ptr<IVuldoRuntimeMapProviderV01> maps = source.RuntimeMapProvider();
  const std::shared_ptr<const VuldoSettlementExactSourceIndexV01> index = source.SettlementSourceIndex();
  RequireOperation(maps != nullptr && index != nullptr, "SAMPLE_CLASSIC_SLOT_COMPOSERS_UNAVAILABLE");
  const VuldoGlobalRpgRegistryV01 rules = CopyRules(activation->Context());
  const std::vector<const VuldoWorldLocationDefinitionV02*> cities = NamedCities(locations);
  const SlotWorld world{
      files, locations, *maps, *index, rules, *cities[0], *cities[1], *key, folder / SampleClassicSlotFolder};

  // Old slots go only after the checks above have passed, so a failed activation leaves them in
  // place.
  RemoveTree(world.Out);
  CreateFolders(world.Out);
  WriteDungeonSlot(world);
  // Slots 1 and 2 share this street, so its product is held here until both are written.
  const VuldoRuntimeMapProductPtr street_product = maps->Require(world.City.DestinationMapId);
  const Level street = LevelOf(street_product->Package, 0);
  WriteStreetSlot(world, street);
  WriteInteriorSlot(world, street);
  WriteWildernessSlot(world);
  WriteCampaignSlot(world);
}

}  // namespace vuldo

/*
 * Decodes the fixed-size province and location records into a registry, appends one location
 * written out in code, and checks the whole before handing it out. The ids are built by a chain of
 * small functions from province and slot number, so a slot's location, map and arrival anchor
 * share one suffix. The order is length check, records, starting dungeon, validation, reindexing;
 * the record reads do no range check of their own here and rely on the length check.
 */
#include "source/world/city_data_decoder.h"

#include <algorithm>
#include <unordered_set>

#include <fmt/format.h>

#include "base/error.h"
#include "base/io/byte_order.h"

namespace vuldo::VuldoCityData65DecoderV01 {
namespace {

// Widens the unsigned value to a signed 32-bit one, so 65535 stays 65535 and does not turn
// negative.
std::int32_t U16(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return LoadLittleEndian<std::uint16_t>(bytes, offset);
}

// Up to the first zero byte, at most 20 bytes; 7-bit ASCII with "?" above 127; trailing blanks dropped.
std::string ReadName(std::span<const std::uint8_t> bytes, std::size_t offset) {
  std::string name;
  // The limit is tested before the byte is read, so a name that fills all 20 bytes needs no
  // closing zero and the loop stays inside its field.
  for (std::size_t i = 0; i < NameBytes && bytes[offset + i] != 0; ++i) {
    const std::uint8_t byte = bytes[offset + i];
    name.push_back(byte > 127 ? '?' : static_cast<char>(byte));
  }
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

}  // namespace

// Both numbers are padded to two digits: province 8 and slot 5 give "P08-S05".
std::string SlotText(std::int32_t province_index, std::int32_t slot) {
  return fmt::format("P{:02}-S{:02}", province_index, slot);
}

// The class follows from the slot's position alone: slot 15 is a town, slot 16 a village. A
// negative slot would land in the first class, which is why the starting dungeon, with slot -1,
// sets its class itself.
VuldoWorldLocationClassV02 ClassForSlot(std::int32_t slot) {
  if (slot <= 7) return VuldoWorldLocationClassV02::CityState;
  if (slot <= 15) return VuldoWorldLocationClassV02::Town;
  if (slot <= 31) return VuldoWorldLocationClassV02::Village;
  return VuldoWorldLocationClassV02::DungeonOrSpecial;
}

std::string LocationId(std::int32_t province_index, std::int32_t slot) {
  return "VULDO-LOCATION-" + SlotText(province_index, slot);
}

std::string DestinationMapId(std::int32_t province_index, std::int32_t slot) {
  return "VULDO-MAP-LOCATION-" + SlotText(province_index, slot);
}

std::string ArrivalAnchorId(std::int32_t province_index, std::int32_t slot) {
  return DestinationMapId(province_index, slot) + ":arrival:WORLD_TRAVEL";
}

VuldoWorldLocationDefinitionV02 StartingDungeonLocation() {
  VuldoWorldLocationDefinitionV02 location;
  location.LocationId = "VULDO-MAP-STARTING-DUNGEON-0001";
  location.ProvinceId = "CASTREL_PROVINCE";
  location.ProvinceIndex = 8;
  // No record has this slot number, so the entry cannot be mistaken for one of slots 0 to 47.
  location.SourceSlot = -1;
  location.SourceName = "Castrel Dungeons";
  location.LocationClass = VuldoWorldLocationClassV02::DungeonOrSpecial;
  location.WorldX = 180;
  location.WorldY = 65;
  // This flag makes Validate leave the entry out of its counts and its id check.
  location.IsBootstrapLocation = true;
  location.Disposition = VuldoWorldLocationDispositionV02::SourceActiveRequired;
  location.DestinationMapId = "VULDO-MAP-STARTING-DUNGEON-0001";
  location.ArrivalAnchorId = "VULDO-MAP-STARTING-DUNGEON-0001:L000:arrival:NEW_GAME";
  return location;
}

VuldoWorldLocationRegistryV02 Decode(std::span<const std::uint8_t> source, std::string source_sha256) {
  // Nine records of 1228 bytes make 11052, so every offset below lies inside the file: the flag
  // byte of the last slot of province 8 is at 9824 + 28 + 47 * 25 + 24 = 11051, the last byte.
  RequireOperation(source.size() == SourceBytes, "CITYDATA_65_LENGTH_MISMATCH:{}:{}", source.size(),
                   SourceBytes);
  VuldoWorldLocationRegistryV02 registry;
  registry.SourceSha256 = std::move(source_sha256);
  // One place more than the slots, for the starting dungeon.
  registry.Locations.reserve(ExpectedSlotCount + 1);

  for (std::int32_t p = 0; p < ProvinceCount; ++p) {
    const std::size_t base = static_cast<std::size_t>(p) * ProvinceRecordBytes;
    VuldoProvinceDefinitionV01 province;
    province.ProvinceId = std::string(ProvinceIds[p]);
    province.ProvinceIndex = p;
    province.SourceName = ReadName(source, base);
    province.SourceMapAsset = std::string(ProvinceMapAssets[p]);
    province.ContinentalX = U16(source, base + 20);
    province.ContinentalY = U16(source, base + 22);
    province.ContinentalWidth = U16(source, base + 24);
    province.ContinentalHeight = U16(source, base + 26);
    registry.Provinces.push_back(province);

    for (std::int32_t s = 0; s < LocationSlotsPerProvince; ++s) {
      // Province 3, slot 14 starts at 3 * 1228 + 28 + 14 * 25 = 4062.
      const std::size_t record =
          base + ProvinceHeaderBytes + static_cast<std::size_t>(LocationRecordBytes) * s;
      VuldoWorldLocationDefinitionV02 location;
      location.LocationId = LocationId(p, s);
      location.ProvinceId = province.ProvinceId;
      location.ProvinceIndex = p;
      location.SourceSlot = s;
      location.SourceName = ReadName(source, record);
      location.LocationClass = ClassForSlot(s);
      location.WorldX = U16(source, record + 20);
      location.WorldY = U16(source, record + 22);
      location.AuthoredFlags = source[record + 24];
      const bool named = !location.SourceName.empty();
      // One coordinate other than zero is enough: 0, 57 is a position, and only 0, 0 means none.
      const bool placed = location.WorldX != 0 || location.WorldY != 0;
      // A name or a position alone makes a slot active; it is unused only when it has neither.
      location.Disposition = !placed && !named ? VuldoWorldLocationDispositionV02::SourceUnusedWithAuthority
                                               : VuldoWorldLocationDispositionV02::SourceActiveRequired;
      location.InitiallyRevealed = named;
      location.SpecialNamed = named && s >= 32;
      // Marks slots that have a position but no name. Slots 32 and 33 of province 8 are left out
      // of this mark, yet stay active if they have a position.
      location.HiddenCoordinateCandidate = !named && placed && !(p == 8 && (s == 32 || s == 33));
      location.DestinationMapId = DestinationMapId(p, s);
      location.ArrivalAnchorId = ArrivalAnchorId(p, s);
      registry.Locations.push_back(std::move(location));
    }
  }
  // Appended last, so slot s of province p stays at index p * 48 + s of the list; province 3, slot
  // 14 is entry 158.
  registry.Locations.push_back(StartingDungeonLocation());
  // Runs before the reindexing, so a registry with wrong counts or repeated ids fails before it is
  // indexed.
  Validate(registry);
  registry.Reindex();
  return registry;
}

// Stops at the first rule that fails, in the order written, and changes nothing in the registry.
void Validate(const VuldoWorldLocationRegistryV02& registry) {
  RequireOperation(registry.SchemaId == VuldoWorldLocationRegistryV02::Schema,
                   "WORLD_LOCATION_SCHEMA_MISMATCH");
  RequireOperation(registry.Provinces.size() == ProvinceCount, "WORLD_PROVINCE_COUNT_MISMATCH");

  int slots = 0;
  int active = 0;
  int named = 0;
  for (const VuldoWorldLocationDefinitionV02& location : registry.Locations) {
    if (location.IsBootstrapLocation) continue;
    ++slots;
    active += location.Active() ? 1 : 0;
    named += location.InitiallyRevealed ? 1 : 0;
  }
  RequireOperation(slots == ExpectedSlotCount, "WORLD_LOCATION_SLOT_COUNT_MISMATCH");
  RequireOperation(active == ExpectedActiveCount, "WORLD_ACTIVE_LOCATION_COUNT_MISMATCH");
  RequireOperation(named == ExpectedNamedCount, "WORLD_NAMED_LOCATION_COUNT_MISMATCH");

  // The set holds views into the registry's own strings, which stay valid because the registry is
  // not changed while the set lives.
  std::unordered_set<std::string_view> ids;
  for (const VuldoWorldLocationDefinitionV02& location : registry.Locations) {
    if (location.IsBootstrapLocation) continue;
    RequireOperation(ids.insert(location.LocationId).second, "WORLD_LOCATION_ID_DUPLICATE");
  }
  std::unordered_set<std::string_view> province_ids;
  for (const VuldoProvinceDefinitionV01& province : registry.Provinces) {
    RequireOperation(province_ids.insert(province.ProvinceId).second, "WORLD_PROVINCE_ID_DUPLICATE");
  }
}

}  // namespace vuldo::VuldoCityData65DecoderV01

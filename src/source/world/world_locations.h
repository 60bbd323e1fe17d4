// The world's provinces and locations, as CITYDATA.65 gives them (see `city_data_decoder.h`).
//
// Nine provinces with 48 location slots each, and one extra location for the starting dungeon. A location's
// id is "VULDO-LOCATION-P{province:D2}-S{slot:D2}"; its map id and arrival anchor follow the same pattern.
// The registry is also a JSON document, "VULDO_WORLD_LOCATION_REGISTRY_V02", indented with snake-case names
// and enumeration names.
//
// The registry is a plain value. `QuestDisplayName` is the one member that changes after decoding: quests
// name an unnamed dungeon at run time. So the shell's registry lives on the main thread, and a worker takes a
// copy.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/containers/enum_names.h"
#include "base/containers/ordered_set.h"
#include "base/json/fields.h"

namespace vuldo {

struct VuldoProvinceDefinitionV01 {
  std::string ProvinceId;
  std::int32_t ProvinceIndex = 0;
  std::string SourceName;
  std::string SourceMapAsset;
  std::int32_t ContinentalX = 0;
  std::int32_t ContinentalY = 0;
  std::int32_t ContinentalWidth = 0;
  std::int32_t ContinentalHeight = 0;

  bool operator==(const VuldoProvinceDefinitionV01&) const = default;
};
VULDO_FIELDS(VuldoProvinceDefinitionV01, ProvinceId, ProvinceIndex, SourceName, SourceMapAsset, ContinentalX,
             ContinentalY, ContinentalWidth, ContinentalHeight)

enum class VuldoWorldLocationClassV02 : std::int32_t {
  CityState = 0,
  Town = 1,
  Village = 2,
  DungeonOrSpecial = 3,
};
// The registry's JSON names the values in snake case.
constexpr auto VuldoEnumTable(const VuldoWorldLocationClassV02*) {
  using enum VuldoWorldLocationClassV02;
  constexpr VuldoWorldLocationClassV02 values[] = {CityState, Town, Village, DungeonOrSpecial};
  return detail::MakeEnumTable<VuldoWorldLocationClassV02>("city_state, town, village, dungeon_or_special",
                                                           values);
}

// The class as the classic tables name it: "CityState", "Town", "Village", "DungeonOrSpecial".
std::string_view LocationClassName(VuldoWorldLocationClassV02 location_class);

enum class VuldoWorldLocationDispositionV02 : std::int32_t {
  // The slot holds a location.
  SourceActiveRequired = 0,
  // The slot is empty in the classic data.
  SourceUnusedWithAuthority = 1,
};
constexpr auto VuldoEnumTable(const VuldoWorldLocationDispositionV02*) {
  using enum VuldoWorldLocationDispositionV02;
  constexpr VuldoWorldLocationDispositionV02 values[] = {SourceActiveRequired, SourceUnusedWithAuthority};
  return detail::MakeEnumTable<VuldoWorldLocationDispositionV02>(
      "source_active_required, source_unused_with_authority", values);
}

struct VuldoWorldLocationDefinitionV02 {
  std::string LocationId;
  std::string ProvinceId;
  std::int32_t ProvinceIndex = 0;
  // 0 to 47; -1 for the starting dungeon.
  std::int32_t SourceSlot = 0;
  std::string SourceName;
  // Given by quests at run time; never written or read.
  std::string QuestDisplayName;
  VuldoWorldLocationClassV02 LocationClass = VuldoWorldLocationClassV02::CityState;
  std::int32_t WorldX = 0;
  std::int32_t WorldY = 0;
  std::int32_t AuthoredFlags = 0;
  bool InitiallyRevealed = false;
  // An unnamed place with coordinates that quests may reveal.
  bool HiddenCoordinateCandidate = false;
  // A named location in a dungeon or special slot.
  bool SpecialNamed = false;
  bool IsBootstrapLocation = false;
  VuldoWorldLocationDispositionV02 Disposition = VuldoWorldLocationDispositionV02::SourceActiveRequired;
  std::string DestinationMapId;
  std::string ArrivalAnchorId;

  // `SourceName`, else `QuestDisplayName`.
  const std::string& DisplayName() const { return SourceName.empty() ? QuestDisplayName : SourceName; }
  bool Active() const { return Disposition == VuldoWorldLocationDispositionV02::SourceActiveRequired; }
  // WorldX << 16 | (WorldY & 0xFFFF): the seed of the classic generators for this place.
  std::uint32_t SourceSeed() const {
    return (static_cast<std::uint32_t>(WorldX) << 16) | (static_cast<std::uint32_t>(WorldY) & 0xFFFFu);
  }
  bool IsTravelDestination() const {
    return Active() && !IsBootstrapLocation && InitiallyRevealed && !SourceName.empty();
  }
  // The two story dungeon slots of the eight outer provinces.
  bool RequiresQuestDiscovery() const {
    return ProvinceIndex >= 0 && ProvinceIndex <= 7 && (SourceSlot == 32 || SourceSlot == 33);
  }
  // Whether the world map shows it, given the ids the player has revealed (none when `revealed` is null).
  bool IsRevealed(const OrderedSet<std::string>* revealed) const;

  bool operator==(const VuldoWorldLocationDefinitionV02&) const = default;
};
VULDO_FIELDS(VuldoWorldLocationDefinitionV02, LocationId, ProvinceId, ProvinceIndex, SourceSlot, SourceName,
             LocationClass, WorldX, WorldY, AuthoredFlags, InitiallyRevealed, HiddenCoordinateCandidate,
             SpecialNamed, IsBootstrapLocation, Disposition, DestinationMapId, ArrivalAnchorId)

class VuldoWorldLocationRegistryV02 {
 public:
  static constexpr std::string_view Schema = "VULDO_WORLD_LOCATION_REGISTRY_V02";

  std::string SchemaId = std::string(Schema);
  std::string SourceIdentity = "CITYDATA.65";
  // Lower case, as the decoder was given it. Empty by default: the expected digest is the release profile's
  // measurement of the copy, not a constant of the build.
  std::string SourceSha256;
  std::vector<VuldoProvinceDefinitionV01> Provinces;
  std::vector<VuldoWorldLocationDefinitionV02> Locations;

  // The single location with this id (ordinal); invalid operation "WORLD_LOCATION_NOT_UNIQUE:<id>" for none
  // or several.
  const VuldoWorldLocationDefinitionV02& Require(std::string_view location_id) const;
  VuldoWorldLocationDefinitionV02& Require(std::string_view location_id);
  // The single location with this id (ordinal); null for none or several.
  const VuldoWorldLocationDefinitionV02* Find(std::string_view location_id) const;
  // Likewise, "WORLD_PROVINCE_NOT_UNIQUE:<id>".
  const VuldoProvinceDefinitionV01& RequireProvince(std::string_view province_id) const;

  // The world map's list: active locations of the province with a name, revealed, whose display name contains
  // `query` ignoring case; sorted by display name (ordinal), then slot.
  std::vector<const VuldoWorldLocationDefinitionV02*> Search(std::string_view province_id,
                                                             std::string_view query,
                                                             const OrderedSet<std::string>* revealed) const;

  // The registry as indented JSON with enumeration names, ending in a line feed.
  std::string SerializeCanonical() const;
  // Reads the JSON form, names matched ignoring case, and validates it (see
  // `VuldoCityData65DecoderV01::Validate`). Invalid operation "WORLD_LOCATION_REGISTRY_EMPTY" for a document
  // that is null; invalid data for bad JSON.
  static VuldoWorldLocationRegistryV02 LoadCanonical(std::string_view text);

  // Indexes the locations by id, so that `Require` does not search. Decoding and loading call it; after
  // changing the lists, call it again: `Require` stays right without it, only slower.
  void Reindex();

  bool operator==(const VuldoWorldLocationRegistryV02& other) const {
    return SchemaId == other.SchemaId && SourceIdentity == other.SourceIdentity &&
           SourceSha256 == other.SourceSha256 && Provinces == other.Provinces && Locations == other.Locations;
  }

 private:
  // Id to position in `Locations`, or -1 for an id that several locations share.
  std::unordered_map<std::string, std::int32_t> location_positions_;
  std::size_t indexed_count_ = 0;
};
VULDO_FIELDS(VuldoWorldLocationRegistryV02, SchemaId, SourceIdentity, SourceSha256, Provinces, Locations)

}  // namespace vuldo

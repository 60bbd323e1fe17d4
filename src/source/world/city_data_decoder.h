// CITYDATA.65: the names, positions and flags of the world's 432 location slots.
//
// Exactly 11052 bytes: nine province records of 1228 bytes, each a 28-byte header (a 20-byte name and the
// province's rectangle on the continent map as four unsigned 16-bit numbers) and 48 location records of 25
// bytes (a 20-byte name, x and y on the province map, a flag byte). Names end at the first zero byte, bytes
// above 127 read as "?", and trailing blanks are dropped.
//
// The decoder does not hash: the caller compares the file's digest with the release profile and passes it in.
// Every failure is an invalid-operation error; nothing is repaired.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "source/world/world_locations.h"

namespace vuldo::VuldoCityData65DecoderV01 {

inline constexpr int ProvinceCount = 9;
inline constexpr int LocationSlotsPerProvince = 48;
inline constexpr int ProvinceHeaderBytes = 28;
inline constexpr int LocationRecordBytes = 25;
inline constexpr int ProvinceRecordBytes = 1228;
inline constexpr int SourceBytes = 11052;
inline constexpr int NameBytes = 20;

// The ids and map images of the nine provinces, by index.
inline constexpr std::string_view ProvinceIds[ProvinceCount] = {"CORVATH",  "SUNDRAL",  "FRELUND",
                                                                "QELDMOOR", "PELLUCIA", "LIRRAFEN",
                                                                "KHAROUN",  "VOSSMERE", "CASTREL_PROVINCE"};
inline constexpr std::string_view ProvinceMapAssets[ProvinceCount] = {
    "CORVATH.IMG",  "SUNDRAL.IMG", "FRELUND.IMG",  "QELDMOOR.IMG", "PELLUCIA.IMG",
    "LIRRAFEN.IMG", "KHAROUN.IMG", "VOSSMERE.IMG", "CASTREL.IMG"};

// The counts of the one supported release, which settlements and quests rely on.
inline constexpr int ExpectedSlotCount = 432;
inline constexpr int ExpectedActiveCount = 401;
inline constexpr int ExpectedNamedCount = 273;

// The 432 slots in province and slot order, then the starting dungeon; validated. `source_sha256` is stored
// as given, so pass lower case. "CITYDATA_65_LENGTH_MISMATCH:<actual>:11052" for a file of another length.
VuldoWorldLocationRegistryV02 Decode(std::span<const std::uint8_t> source, std::string source_sha256);

// Checks a registry from any origin: schema, 9 provinces, 432 slots of which 401 active and 273 named, and
// unique ids. Does not look at the source identity, the digest, the starting dungeon or the order of the
// lists.
void Validate(const VuldoWorldLocationRegistryV02& registry);

VuldoWorldLocationClassV02 ClassForSlot(std::int32_t slot);

// "P03-S14": the province and slot that the ids of a location, its maps and its palace share.
std::string SlotText(std::int32_t province_index, std::int32_t slot);
// "VULDO-LOCATION-P{0:D2}-S{1:D2}", and the map id and arrival anchor of the slot.
std::string LocationId(std::int32_t province_index, std::int32_t slot);
std::string DestinationMapId(std::int32_t province_index, std::int32_t slot);
std::string ArrivalAnchorId(std::int32_t province_index, std::int32_t slot);

// The location appended for the starting dungeon: id and map "VULDO-MAP-STARTING-DUNGEON-0001", province 8,
// slot -1, "Castrel Dungeons" at 180, 65.
VuldoWorldLocationDefinitionV02 StartingDungeonLocation();

}  // namespace vuldo::VuldoCityData65DecoderV01

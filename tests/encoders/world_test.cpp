// City data, terrain and the release profile, written with the encoders and read back.
#include <gtest/gtest.h>

#include "base/hash/sha256.h"
#include "encoders/world/city_data_writer.h"
#include "encoders/world/terrain_writer.h"
#include "source/codecs/visual_codecs.h"
#include "source/release_profile.h"
#include "source/world/city_data_decoder.h"
#include "source/world/travel_terrain.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using ::testing::HasSubstr;
namespace Decoder = VuldoCityData65DecoderV01;

// A world with the supported counts: of the 432 slots, 273 are named (provinces 0 to 4, and slots 0 to 32 of
// province 5), 128 more are placed without a name (up to slot 14 of province 8, and its story slots 32 and
// 33), and the other 31 are empty.
std::array<CityDataProvinceToWrite, 9> SupportedWorld() {
  std::array<CityDataProvinceToWrite, 9> provinces;
  int named = 0;
  int placed = 0;
  for (int p = 0; p < 9; ++p) {
    provinces[p].Name = "Province " + std::to_string(p);
    provinces[p].ContinentalX = static_cast<std::uint16_t>(10 * p);
    provinces[p].ContinentalWidth = 320;
    provinces[p].ContinentalHeight = 200;
    for (int s = 0; s < 48; ++s) {
      CityDataLocationToWrite& location = provinces[p].Locations[s];
      // The two story slots stay outside both counters: they are placed even after the budget of
      // 126 has run out at slot 14, which makes 126 + 2 = 128 unnamed places.
      const bool story = p == 8 && (s == 32 || s == 33);
      const bool name = !story && named < 273;
      // Skipping leaves the slot at its defaults, which is what makes it empty in the written
      // file.
      if (!name && !story && placed == 126) continue;
      if (name) {
        location.Name = "Place " + std::to_string(p) + "-" + std::to_string(s);
        ++named;
      } else if (!story) {
        ++placed;
      }
      // X starts at 1, so a placed slot never has both coordinates at zero, not even slot 0 of
      // province 0, where Y is 0.
      location.X = static_cast<std::uint16_t>(s + 1);
      location.Y = static_cast<std::uint16_t>(p);
      // The highest slot gives 47 * 5 = 235, so the product still fits in a byte.
      location.Flags = static_cast<std::uint8_t>(s * 5);
    }
  }
  return provinces;
}

TEST(CityData, DecodesEveryFieldOfAWrittenFile) {
  auto provinces = SupportedWorld();
  // 4660 is 0x1234: its two bytes differ, so reading them in the wrong order would give 13330 and
  // fail the seed check below.
  provinces[4].Locations[7] = {"Harrow Ford", 4660, 86, 0xF8};
  const std::vector<std::uint8_t> bytes = WriteCityData65(provinces);
  // Each province takes 28 bytes ahead of its slots and 48 slots of 25 bytes, 1228 in all; nine of
  // them make 11052.
  ASSERT_EQ(bytes.size(), 11052u);

  // The digest is passed in by the caller and kept as given, so any text will do here.
  const auto registry = Decoder::Decode(bytes, "abc");
  EXPECT_EQ(registry.SourceSha256, "abc");
  ASSERT_EQ(registry.Provinces.size(), 9u);
  // The id and map asset are fixed by the province's index; the name written for it was "Province
  // 8".
  EXPECT_EQ(registry.Provinces[8].ProvinceId, "CASTREL_PROVINCE");
  EXPECT_EQ(registry.Provinces[8].SourceMapAsset, "CASTREL.IMG");
  EXPECT_EQ(registry.Provinces[2].ContinentalX, 20);
  // All 432 slots are kept, empty ones included, and the starting dungeon is appended as the last
  // entry.
  ASSERT_EQ(registry.Locations.size(), 433u);
  EXPECT_EQ(registry.Locations.back(), Decoder::StartingDungeonLocation());
  EXPECT_EQ(registry.Locations.back().SourceSeed(), 180u * 65536u + 65u);

  const auto& harrow = registry.Require("VULDO-LOCATION-P04-S07");
  EXPECT_EQ(harrow.SourceName, "Harrow Ford");
  EXPECT_EQ(harrow.DestinationMapId, "VULDO-MAP-LOCATION-P04-S07");
  EXPECT_EQ(harrow.ArrivalAnchorId, "VULDO-MAP-LOCATION-P04-S07:arrival:WORLD_TRAVEL");
  EXPECT_EQ(harrow.AuthoredFlags, 0xF8);
  // The seed holds X in its upper 16 bits and Y in its lower 16, here 0x12340056.
  EXPECT_EQ(harrow.SourceSeed(), 4660u * 65536u + 86u);
  EXPECT_EQ(harrow.LocationClass, VuldoWorldLocationClassV02::CityState);
  EXPECT_TRUE(harrow.IsTravelDestination());

  // Being initially revealed is not enough for a special named place: IsRevealed also wants its id
  // in the set of revealed ids, and a null set counts as not revealed.
  const auto& crypt = registry.Require("VULDO-LOCATION-P03-S32");
  EXPECT_TRUE(crypt.SpecialNamed);
  EXPECT_TRUE(crypt.InitiallyRevealed);
  EXPECT_FALSE(crypt.IsRevealed(nullptr));
  const OrderedSet<std::string> revealed = {"VULDO-LOCATION-P03-S32"};
  EXPECT_TRUE(crypt.IsRevealed(&revealed));

  // Both of these are placed without a name, but only the ordinary slot becomes a hidden
  // candidate; the story slot is exempt.
  const auto& story = registry.Require("VULDO-LOCATION-P08-S32");
  EXPECT_TRUE(story.Active());
  EXPECT_FALSE(story.HiddenCoordinateCandidate);
  const auto& hidden = registry.Require("VULDO-LOCATION-P06-S00");
  EXPECT_TRUE(hidden.Active());
  EXPECT_TRUE(hidden.HiddenCoordinateCandidate);
  // An empty slot can still be looked up by its id and is told apart by its disposition.
  const auto& empty = registry.Require("VULDO-LOCATION-P08-S47");
  EXPECT_EQ(empty.Disposition, VuldoWorldLocationDispositionV02::SourceUnusedWithAuthority);
  EXPECT_FALSE(empty.InitiallyRevealed || empty.HiddenCoordinateCandidate);
  EXPECT_VULDO_ERROR(registry.Require("VULDO-LOCATION-P09-S00"), ErrorKind::InvalidOperation,
                     HasSubstr("P09"));
}

TEST(CityData, ReadsNamesUpToTheirTerminatorAsAscii) {
  // The name bytes are patched after writing because the writer itself refuses a name with a
  // trailing blank.
  std::vector<std::uint8_t> bytes = WriteCityData65(SupportedWorld());
  // Slot 0 of province 0: "ABC", two blanks, zeros; slot 1: twenty letters; slot 2: a byte above 127.
  const std::size_t slot0 = 28;
  std::fill_n(bytes.begin() + slot0, 20, 0);
  std::copy_n("ABC  ", 5, bytes.begin() + slot0);
  // Twenty letters fill the whole name field and leave no room for a terminator, so the reader has
  // to stop at the field's end instead of running into the slot's other values.
  std::fill_n(bytes.begin() + slot0 + 25, 20, 'Q');
  bytes[slot0 + 50] = 0xE9;
  const auto registry = Decoder::Decode(bytes, "");
  EXPECT_EQ(registry.Locations[0].SourceName, "ABC");
  EXPECT_EQ(registry.Locations[1].SourceName, std::string(20, 'Q'));
  EXPECT_EQ(registry.Locations[2].SourceName.substr(0, 1), "?");
}

TEST(CityData, RefusesOtherLengthsAndCounts) {
  std::vector<std::uint8_t> bytes = WriteCityData65(SupportedWorld());
  bytes.pop_back();
  EXPECT_VULDO_ERROR(Decoder::Decode(bytes, ""), ErrorKind::InvalidOperation,
                     "CITYDATA_65_LENGTH_MISMATCH:11051:11052");

  auto provinces = SupportedWorld();
  // Without its name the slot still has coordinates and stays active, so only the named count
  // drops, from 273 to 272.
  provinces[0].Locations[0].Name.clear();
  EXPECT_VULDO_ERROR(Decoder::Decode(WriteCityData65(provinces), ""), ErrorKind::InvalidOperation,
                     "WORLD_NAMED_LOCATION_COUNT_MISMATCH");
  // Now both counts are one short, and the error shows that the active count is checked before the
  // named one.
  provinces[0].Locations[0] = {};
  EXPECT_VULDO_ERROR(Decoder::Decode(WriteCityData65(provinces), ""), ErrorKind::InvalidOperation,
                     "WORLD_ACTIVE_LOCATION_COUNT_MISMATCH");

  auto registry = Decoder::Decode(WriteCityData65(SupportedWorld()), "");
  // Ten provinces and no locations break several rules at once; the province count is reported
  // first.
  registry.Provinces.push_back(registry.Provinces[0]);
  registry.Locations.clear();
  EXPECT_VULDO_ERROR(Decoder::Validate(registry), ErrorKind::InvalidOperation,
                     "WORLD_PROVINCE_COUNT_MISMATCH");
  EXPECT_VULDO_ERROR(WriteCityData65([] {
                       auto p = SupportedWorld();
                       p[0].Name = "trailing ";
                       return p;
                     }()),
                     ErrorKind::Argument, "CITYDATA_NAME_INVALID:trailing ");
}

TEST(CityData, JsonReadsBackWithoutQuestNames) {
  auto registry = Decoder::Decode(WriteCityData65(SupportedWorld()), "abc");
  const std::string text = registry.SerializeCanonical();
  EXPECT_THAT(text, HasSubstr("\"location_class\": \"dungeon_or_special\""));
  EXPECT_THAT(text, HasSubstr("\"disposition\": \"source_unused_with_authority\""));
  EXPECT_EQ(text.find("quest"), std::string::npos);
  EXPECT_EQ(text.back(), '\n');

  // The quest name lives only in memory: setting it must leave the serialized text unchanged.
  registry.Require("VULDO-LOCATION-P08-S47").QuestDisplayName = "Lost Keep";
  EXPECT_EQ(registry.SerializeCanonical(), text);
  const auto loaded = VuldoWorldLocationRegistryV02::LoadCanonical(text);
  // The loaded copy cannot have the quest name, so it is cleared here before the two registries
  // are compared.
  registry.Require("VULDO-LOCATION-P08-S47").QuestDisplayName.clear();
  EXPECT_EQ(loaded, registry);
  EXPECT_VULDO_ERROR(VuldoWorldLocationRegistryV02::LoadCanonical("null"), ErrorKind::InvalidOperation,
                     "WORLD_LOCATION_REGISTRY_EMPTY");
}

TEST(CityData, SearchListsRevealedNamedLocationsByName) {
  auto provinces = SupportedWorld();
  provinces[1].Locations[0].Name = "Cascade";
  provinces[1].Locations[1].Name = "amber";
  // Matching ignores case and finds the query anywhere in the name, so "cas" has to find this one
  // too.
  provinces[1].Locations[2].Name = "Bright CAStle";
  auto registry = Decoder::Decode(WriteCityData65(provinces), "");
  const auto names = [&](std::string_view query) {
    std::vector<std::string> list;
    for (const auto* location : registry.Search("SUNDRAL", query, nullptr))
      list.push_back(location->DisplayName());
    return list;
  };
  EXPECT_EQ(names("cas"), (std::vector<std::string>{"Bright CAStle", "Cascade"}));
  // An empty query filters nothing out, so the "Place 1-…" names are listed as well, between the
  // upper-case "Bright" and the lower-case "amber".
  const auto all = names("");
  EXPECT_EQ(all.front(), "Bright CAStle");  // upper case sorts before lower case
  EXPECT_EQ(all.back(), "amber");
}

TEST(Terrain, ReadsFamiliesAndChecksItsIdentity) {
  std::vector<std::uint8_t> families(320 * 200, 0);
  // Cells are stored row by row at x + 320 * y; this one is the last, index 63999.
  families[319 + 320 * 199] = 6;
  families[5 + 320 * 3] = 3;
  const std::vector<std::uint8_t> bytes = WriteTerrainImg(families);
  // A header of 12 bytes precedes the 64000 pixels.
  ASSERT_EQ(bytes.size(), 64012u);
  // The file stores a source pixel value, not the family: family 3 is written as 253, which the
  // picture codec returns as it is and the terrain loader turns back into 3.
  EXPECT_EQ(bytes[12 + 5 + 320 * 3], 253);
  const std::string digest = Sha256HexLower(bytes);
  const auto picture = VuldoRuntimeVisualCodecsV01::Decode("TERRAIN.IMG", bytes);
  ASSERT_EQ(picture.Frames->size(), 1u);
  EXPECT_EQ((*picture.Frames)[0].Width, 320);
  EXPECT_EQ((*(*picture.Frames)[0].Indices)[5 + 320 * 3], 253);

  const auto terrain = VuldoOriginalTravelTerrainV01::LoadCanonical(bytes, digest);
  EXPECT_EQ(terrain.TerrainFamilyAt(319, 199), 6);
  EXPECT_EQ(terrain.TerrainFamilyAt(5, 3), 3);
  EXPECT_EQ(terrain.TerrainFamilyAt(0, 0), 0);
  // Each axis needs its own check: x = 320 in row 0 would give index 320, a valid cell of row 1.
  EXPECT_VULDO_ERROR(terrain.TerrainFamilyAt(320, 0), ErrorKind::ArgumentOutOfRange,
                     "TERRAIN_IMG_COORDINATE:320:0");
  EXPECT_VULDO_ERROR(terrain.TerrainFamilyAt(0, -1), ErrorKind::ArgumentOutOfRange,
                     "TERRAIN_IMG_COORDINATE:0:-1");

  // With no expected digest the terrain is refused, just as with a wrong one.
  EXPECT_VULDO_ERROR(VuldoOriginalTravelTerrainV01::LoadCanonical(bytes, std::nullopt),
                     ErrorKind::InvalidData, "TERRAIN_IMG_SHA256_MISMATCH");
  EXPECT_VULDO_ERROR(VuldoOriginalTravelTerrainV01::LoadCanonical(bytes, std::string(64, '0')),
                     ErrorKind::InvalidData, "TERRAIN_IMG_SHA256_MISMATCH");
  std::vector<std::uint8_t> wide = bytes;
  // The width 320 is 0x0140 with its low byte at offset 4. The digest no longer fits either, so
  // the header must be checked before it.
  wide[4] = 0x41;  // width 321
  EXPECT_VULDO_ERROR(VuldoOriginalTravelTerrainV01::LoadCanonical(wide, digest), ErrorKind::InvalidData,
                     "TERRAIN_IMG_HEADER_MISMATCH");
  std::vector<std::uint8_t> longer = bytes;
  longer.push_back(0);
  EXPECT_VULDO_ERROR(VuldoOriginalTravelTerrainV01::LoadCanonical(longer, digest), ErrorKind::InvalidData,
                     "TERRAIN_IMG_LENGTH_MISMATCH:64013:64012");
  std::vector<std::uint8_t> foreign = bytes;
  foreign[100] = 7;
  // The digest is taken again from the changed bytes so that loading gets past the identity check
  // and reaches the pixel at index 88, whose value belongs to no family.
  EXPECT_VULDO_ERROR(VuldoOriginalTravelTerrainV01::LoadCanonical(foreign, Sha256HexLower(foreign)),
                     ErrorKind::InvalidData, "TERRAIN_IMG_UNKNOWN_SOURCE_PIXEL");
}

TEST(ReleaseProfile, ReadsBackFromItsJsonUnchanged) {
  ReleaseProfile profile;
  profile.Files.GlobalQdaSha256 = std::string(64, 'a');
  profile.Files.KvdExeLength = 174429;
  profile.Executable.UnpackedSha256 = std::string(64, 'b');
  // The last byte is the largest possible, so a key read back through a signed or narrower type
  // would not compare equal.
  profile.Inf.Key = VuldoInfKey{1, 2, 3, 4, 5, 6, 7, 255};
  const std::string text = WriteReleaseProfile(profile);
  EXPECT_THAT(text, HasSubstr("\"kvd_exe_length\": 174429"));
  // A digest that is not set is written as null, not left out.
  EXPECT_THAT(text, HasSubstr("\"linux_decoder_sha256\": null"));
  EXPECT_EQ(ReadReleaseProfile(text), profile);
  // Missing members keep their defaults, so an empty object is a valid profile, whereas a bare
  // null is refused.
  EXPECT_EQ(ReadReleaseProfile("{}"), ReleaseProfile{});
  EXPECT_VULDO_ERROR(ReadReleaseProfile("null"), ErrorKind::InvalidData, "RELEASE_PROFILE_EMPTY");
  // A digest absent from the profile matches nothing.
  EXPECT_FALSE(MatchesDigest(std::nullopt, ""));
  EXPECT_TRUE(MatchesDigest(profile.Files.GlobalQdaSha256, std::string(64, 'a')));
}

}  // namespace
}  // namespace vuldo

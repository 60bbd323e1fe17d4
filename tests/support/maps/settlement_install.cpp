/*
 * Fills a temporary folder with an encoded set of settlement files when it is constructed, and
 * reads them back on request. Every file goes through Write, and Registry and Profile go to the
 * disk at each call, so a file replaced later shows up in their next result. Maps and INFs are
 * tied by position: a wall word in a map is computed from the place of its texture in the INF, so
 * the order of kMenuSlots and kInteriorWalls has to agree with the code that derives the words.
 */
#include "support/maps/settlement_install.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <set>
#include <string>

#include <fmt/core.h>

#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "encoders/archive/qda_writer.h"
#include "encoders/maps/inf_writer.h"
#include "encoders/maps/mif_writer.h"
#include "encoders/world/city_data_writer.h"
#include "encoders/world/terrain_writer.h"
#include "source/world/city_data_decoder.h"

namespace vuldo::testing {
namespace {

// There is no slot 10, so a slot's place in this list differs from its number from 11 on: slot 11
// is at position 10. The constructor lists the menu textures in this order and MenuWord searches
// the same list.
constexpr std::int32_t kMenuSlots[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13};
// The interiors' wall textures: the plain wall, then the door of each family in the order of the family
// table.
constexpr const char* kInteriorWalls[] = {"WALL1.IMG",    "EQ_DOOR.IMG",  "TAV_DOOR.IMG", "MU_DOOR.IMG",
                                          "TEP_DOOR.IMG", "BS_CDOOR.IMG", "DCAS6.IMG"};

// Binary mode keeps the bytes as they are on Windows, where text mode would expand line feeds. An
// existing file is replaced, and the stream is closed on return, so the file can be hashed at
// once.
void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::array<CityDataProvinceToWrite, 9> Provinces() {
  std::array<CityDataProvinceToWrite, 9> provinces;
  for (std::int32_t p = 0; p < 9; ++p) {
    auto& province = provinces[p];
    province.Name = fmt::format("Province{}", p);
    province.ContinentalX = static_cast<std::uint16_t>(10 + 30 * p);
    province.ContinentalY = static_cast<std::uint16_t>(20 + 10 * (p % 3));
    province.ContinentalWidth = 60;
    province.ContinentalHeight = 40;
    for (std::int32_t s = 0; s < 48; ++s) {
      // A skipped slot keeps its default record. Three slots in each of nine provinces and slot 28
      // in the first four make 31, which leaves 9 * 32 - 31 = 257 settlements.
      if (s < 32 && SettlementInstall::IsUnusedSlot(p, s)) continue;
      auto& location = province.Locations[s];
      const bool named = s < 32 || ((s == 32 || s == 33) && p < 8);
      if (named) location.Name = fmt::format("Place{}x{}", p, s);
      // Slot 7 of province 2 gets X = 20 + 63 = 83 and Y = 12 + 40 + 2 = 54, which is in climate
      // band 83 / 46 = 1. The largest used settlement slot, 28, gives X = 272, still inside the
      // 320 columns of the terrain.
      location.X = static_cast<std::uint16_t>(s < 32 ? 20 + 9 * s : 5 + s);
      location.Y = static_cast<std::uint16_t>(s < 32 ? 12 + 20 * p + s % 5 : 7 + p);
      // The procedural dungeons of slots 34 to 47 carry no authored flags, as in the classic data.
      location.Flags = static_cast<std::uint8_t>(s < 34 ? s * 8 : 0);
    }
  }
  return provinces;
}

std::vector<std::uint8_t> Terrain() {
  std::vector<std::uint8_t> families(320 * 200);
  // Every row is the same. The quotient reaches 6 at x = 276 and stays there up to 319, so the
  // last band is 44 columns wide where the others have 46, and the remainder never wraps.
  for (std::int32_t y = 0; y < 200; ++y)
    for (std::int32_t x = 0; x < 320; ++x) families[y * 320 + x] = static_cast<std::uint8_t>((x / 46) % 7);
  return WriteTerrainImg(families);
}

std::vector<std::uint8_t> BaseMif() {
  constexpr std::int32_t side = 128;
  std::vector<std::uint16_t> flor(side * side, 0x0100), map1(side * side, 0), map2(side * side, 0);
  // One pass draws all four edges, with i running along each. It has to come before the facade
  // words, which replace part of the south edge.
  for (std::int32_t i = 0; i < side; ++i) {
    map1[i] = map1[(side - 1) * side + i] = map1[i * side] = map1[i * side + side - 1] = 0x0101;
  }
  // Column 126 is the last one inside the east edge at 127, so the menu words leave the border
  // whole.
  for (const auto& [slot, y] : SettlementInstall::MenuSurfaces)
    map1[y * side + 126] = SettlementInstall::MenuWord(slot);
  // The palace facade on the south edge, its gate pair two cells inward, below every block.
  map1[127 * side + 60] = 0x9034;
  map1[127 * side + 61] = 0x9035;
  map1[125 * side + 60] = 0xA033;
  map1[125 * side + 61] = 0xA033;
  // The player arrives in column 126, beside every block and below the menu surfaces.
  MifToWrite mif{.StartPoints = {{{126 * 128 + 64, 60 * 128 + 64}}}, .MapWidth = side, .MapHeight = side};
  mif.Levels.push_back(
      {MifTags::Layer("FLOR", flor), MifTags::Layer("MAP1", map1), MifTags::Layer("MAP2", map2)});
  return WriteMif(mif);
}

}  // namespace

std::vector<std::uint8_t> SettlementInstall::BlockMif(std::int32_t ordinal, char orientation,
                                                      std::int32_t rows) {
  constexpr std::int32_t side = 20;
  // Only the low four bits of the ordinal fit the scheme: block 18 in orientation B gives 0x0201,
  // the same word as block 2 in B.
  const auto floor = static_cast<std::uint16_t>(((ordinal & 0xF) << 8) | (orientation - 'A'));
  std::vector<std::uint16_t> flor(side * rows, floor), map1(side * rows, 0), map2(side * rows, 0);
  map1[0] = 0x0102;
  // `rows` sizes the three layers and the stated height together, so a block of another height is
  // still consistent in itself; the width stays 20.
  MifToWrite mif{.MapWidth = side, .MapHeight = static_cast<std::uint16_t>(rows)};
  mif.Levels.push_back(
      {MifTags::Layer("FLOR", flor), MifTags::Layer("MAP1", map1), MifTags::Layer("MAP2", map2)});
  return WriteMif(mif);
}

std::uint16_t SettlementInstall::MenuWord(std::int32_t slot) {
  // Slot 0 is at position 0 and gives code 3, so 0x0303; slot 11 is at position 10 and gives
  // 0x0D0D. A slot that isn't listed raises no error: for 10 the search ends at position 13, and
  // code 16 belongs to the wall that follows the menu textures.
  const auto position = std::ranges::find(kMenuSlots, slot) - std::begin(kMenuSlots);
  // The floor texture and the plain wall come first in the INF's texture table.
  const auto code = static_cast<std::uint16_t>(position + 3);
  return static_cast<std::uint16_t>((code << 8) | code);
}

void SettlementInstall::WriteInteriorTemplates() const {
  InfToWrite inf;
  inf.Floors = {{.Filename = "FLOOR1.IMG"}};
  for (const auto* wall : kInteriorWalls) inf.Walls.push_back({.Filename = wall});
  inf.Flats = {{.Filename = "KING.IMG"}};
  const auto text = WriteInf(inf);
  Write("INTERIOR.INF", std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  // `door` is an index into kInteriorWalls, and the noble houses and the three palace families
  // share the last one. Six families of eight variants and three of three make 57 templates.
  const struct {
    const char* family;
    int variants;
    int door;
  } families[] = {{"EQUIP", 8, 1}, {"TAVERN", 8, 2}, {"MAGE", 8, 3},    {"TEMPLE", 8, 4}, {"BS", 8, 5},
                  {"NOBLE", 8, 6}, {"PALACE", 3, 6}, {"TOWNPAL", 3, 6}, {"VILPAL", 3, 6}};
  constexpr std::int32_t side = 10;
  for (const auto& family : families) {
    for (int variant = 1; variant <= family.variants; ++variant) {
      std::vector<std::uint16_t> flor(side * side, 0x0100), map1(side * side, 0), map2(side * side, 0);
      for (std::int32_t i = 0; i < side; ++i)
        map1[i] = map1[(side - 1) * side + i] = map1[i * side] = map1[i * side + side - 1] = 0x0101;
      // The floor texture ahead of the walls adds one, and counting from 1 adds another: the
      // tavern's door 2 becomes code 4 and the word 0x0404. The exit is on the south border row,
      // so its word must be written after the border.
      const auto code = static_cast<std::uint16_t>(family.door + 2);
      map1[InteriorExit.Y * side + InteriorExit.X] = static_cast<std::uint16_t>((code << 8) | code);
      // The ruler stands in every palace: flat 0, the king.
      if (family.door == 6 && std::string_view(family.family) != "NOBLE") map1[3 * side + 3] = 0x8000;
      // The start point is the middle of the variant's cell, which tells the variants apart:
      // variant 3 starts at x = 3 * 128 + 64 = 448. Variant 8 is in the last column inside the
      // east wall, so a ninth would start in the wall.
      MifToWrite mif{.StartPoints = {{{static_cast<std::uint16_t>(variant * 128 + 64), 5 * 128 + 64}}},
                     .MapWidth = side,
                     .MapHeight = side};
      mif.Levels.push_back({MifTags::Info("INTERIOR.INF"), MifTags::Layer("FLOR", flor),
                            MifTags::Layer("MAP1", map1), MifTags::Layer("MAP2", map2)});
      Write(fmt::format("{}{}.MIF", family.family, variant), WriteMif(mif));
    }
  }
}

bool SettlementInstall::IsUnusedSlot(std::int32_t province, std::int32_t slot) {
  return (slot >= 29 && slot < 32) || (slot == 28 && province < 4);
}

SettlementInstall::SettlementInstall(const std::vector<std::string>& mif_names) {
  Write("CITYDATA.65", WriteCityData65(Provinces()));
  Write("TERRAIN.IMG", Terrain());
  for (const char* group : {"T", "M", "D"}) {
    for (const char* suffix : {"N", "R", "S", "W"}) {
      const auto name = fmt::format("{}C{}.INF", group, suffix);
      if (name == "DCS.INF") continue;
      InfToWrite inf;
      inf.Floors = {{.Filename = "FLOOR1.IMG"}};
      inf.Walls = {{.Filename = "WALL1.IMG"}};
      for (const auto slot : kMenuSlots)
        inf.Walls.push_back(
            {.Filename = fmt::format("MENU{}.IMG", slot), .SpecialKeys = {fmt::format("*MENU:{}", slot)}});
      // This wall comes after the menu textures so that it doesn't shift the codes that MenuWord
      // computes. Its name starts with the INF's own three letters, as in TCNWALL.IMG, and so
      // shows which INF was used.
      inf.Walls.push_back({.Filename = name.substr(0, 3) + "WALL.IMG"});
      const auto text = WriteInf(inf);
      Write(name, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }
  }
  for (const auto& name : mif_names) {
    {
      // The last letter before the extension alone decides, so a base map whose own name ends in A
      // to D would be written as a block.
      const auto base = !name.ends_with("A.MIF") && !name.ends_with("B.MIF") && !name.ends_with("C.MIF") &&
                        !name.ends_with("D.MIF");
      if (base) {
        Write(name, BaseMif());
        continue;
      }
      const auto letter = name[name.size() - 5];
      std::int32_t ordinal = 0;
      // The digits lie between a prefix of four characters and the five of the letter and ".MIF":
      // ABCD12B.MIF has 11 characters, so two are read and give ordinal 12 with orientation B.
      // Other characters there aren't rejected.
      for (const char c : name.substr(4, name.size() - 9)) ordinal = ordinal * 10 + (c - '0');
      Write(name, BlockMif(ordinal, letter));
    }
  }
  WriteInteriorTemplates();
  const std::vector<QdaMemberToWrite> members = {{"NOTE.TXT", {'n', 'o', 't', 'e'}}};
  // The archive is written with the default key that Session also passes; the two have to stay the
  // same.
  Write("GLOBAL.QDA", WriteQdaArchive(members, VuldoInfKey{}));
}

void SettlementInstall::Write(std::string_view name, std::span<const std::uint8_t> bytes) const {
  WriteFile(Path() / std::string(name), bytes);
}

std::shared_ptr<const VuldoSourceSession> SettlementInstall::Session() const {
  const VuldoSourceValidationPolicy policy(true, {"CITYDATA.65"});
  return VuldoSourceSession::OpenValidated(Path(), &policy, nullptr, VuldoInfKey{});
}

VuldoWorldLocationRegistryV02 SettlementInstall::Registry() const {
  const auto bytes = ReadFileBytes(Path() / "CITYDATA.65", 1 << 20);
  return VuldoCityData65DecoderV01::Decode(bytes, Sha256HexLower(bytes));
}

ReleaseProfile SettlementInstall::Profile() const {
  ReleaseProfile profile;
  profile.Files.GlobalQdaSha256 = Sha256FileHexLower(Path() / "GLOBAL.QDA");
  profile.Files.CityDataSha256 = Sha256FileHexLower(Path() / "CITYDATA.65");
  profile.Files.TerrainImgSha256 = Sha256FileHexLower(Path() / "TERRAIN.IMG");
  // 64 hex digits give it the form of a SHA-256 digest, though the folder holds no executable.
  profile.Executable.UnpackedSha256 = std::string(64, 'e');
  return profile;
}

}  // namespace vuldo::testing

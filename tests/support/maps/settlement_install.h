// A classic folder of settlements, written with the encoders: CITYDATA.65 of the supported shape (257
// settlements, 31 empty slots, every dungeon slot in use), a TERRAIN.IMG of seven climate bands, the climate
// INF files (no DCS.INF, as in the supported release), and the base and block maps of the chosen settlements.
//
// Settlement (p, s) lies at world (20 + 9 s, 12 + 20 p + s % 5); the climate band is world x / 46, in the
// order of the terrain families (so x 20 to 45 is temperate class 0, 46 to 91 mountain class 1, ...).
// Slots 29 to 31 are empty in every province, and slot 28 in provinces 0 to 3. Base maps are 128 x 128
// cells with a wall round the edge and the palace's two raw facade cards at (60, 127) and (61, 127), whose
// gate pair stands at (60, 125) and (61, 125); block maps are 20 x 20, their FLOR word the block's ordinal
// (low four bits) in the high byte and its orientation (A = 0) in the low byte, and their MAP1 words a wall
// at the block's north-west corner.
//
// Every climate INF binds the menu slots 0 to 9 and 11 to 13 to the textures 2 to 14 ("MENU<slot>.IMG", after
// the floor and the plain wall),
// and every base map shows the menu surfaces of `MenuSurfaces` in column 126, beside every block. The
// interior templates of all families and variants are 10 x 10 rooms on INTERIOR.INF with their family's
// door at `InteriorExit` and the start point's x at the variant's cell; the palaces have the king's flat at
// (3, 3).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "source/archive/source_session.h"
#include "source/release_profile.h"
#include "source/world/world_locations.h"
#include "support/temp_dir.h"

namespace vuldo::testing {

class SettlementInstall {
 public:
  struct Cell {
    std::int32_t X = 0;
    std::int32_t Y = 0;
  };
  // (menu slot, y) in column 126: two taverns, a gate, two palace doors and an equipment store.
  static constexpr std::pair<std::int32_t, std::int32_t> MenuSurfaces[] = {{1, 10},  {1, 12},  {7, 14},
                                                                           {11, 16}, {12, 18}, {0, 20}};
  static constexpr Cell InteriorExit = {5, 9};
  // The wall word of a menu slot's texture.
  static std::uint16_t MenuWord(std::int32_t slot);

  // Writes the named base and block maps (a block map's name ends in its orientation letter).
  explicit SettlementInstall(const std::vector<std::string>& mif_names);

  static bool IsUnusedSlot(std::int32_t province, std::int32_t slot);

  const std::filesystem::path& Path() const { return folder_.Path(); }
  std::shared_ptr<const VuldoSourceSession> Session() const;
  // The decoded CITYDATA.65.
  VuldoWorldLocationRegistryV02 Registry() const;
  // The digests of GLOBAL.QDA, CITYDATA.65 and TERRAIN.IMG, and a made-up one of the unpacked executable.
  ReleaseProfile Profile() const;
  // A block map as the folder holds it, or with another number of rows.
  static std::vector<std::uint8_t> BlockMif(std::int32_t ordinal, char orientation, std::int32_t rows = 20);
  // Writes one file beside the others.
  void Write(std::string_view name, std::span<const std::uint8_t> bytes) const;

 private:
  void WriteInteriorTemplates() const;

  TempDirectory folder_;
};

}  // namespace vuldo::testing

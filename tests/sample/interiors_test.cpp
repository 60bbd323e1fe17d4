#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <optional>

#include <fmt/format.h>

#include "maps/import/surface_rules.h"
#include "maps/model/population_source_registry.h"
#include "sample/maps/dungeon_levels.h"
#include "sample/maps/read_back.h"
#include "sample/pictures/picture_catalog.h"
#include "sample/sample_context.h"
#include "sample/steps.h"
#include "source/maps/inf_parser.h"
#include "source/maps/mif_layer_grids.h"
#include "source/maps/mif_parser.h"

namespace vuldo {
namespace {

// The maps of a seed, drawn once.
const SampleContext& Generated(std::uint32_t seed = 1) {
  static std::map<std::uint32_t, SampleContext> drawn;
  auto [it, fresh] = drawn.try_emplace(seed);
  if (fresh) {
    it->second.Seed = seed;
    AddSampleWorldLists(it->second);
    AddSettlementInteriors(it->second);
  }
  return it->second;
}

// The maps are drawn from the seed: every seed must keep the same rules.
class SampleInteriorsSeeds : public ::testing::TestWithParam<std::uint32_t> {};

bool Walkable(std::uint16_t word) { return word == 0 || (word & 0xF000) == 0x8000; }

// The flats that close their cell to the player, by their number in the INF: the people, whose bodies hold
// the player half a cell from their middle, a chest or a corpse, a solid box as wide as its cell, and any
// flat marked solid. Creatures move aside, piles lie underfoot and the rest is walked through.
std::vector<bool> SolidFlats(const InfMetadata& inf) {
  using Kind = VuldoPopulationAnchorKindV02;
  std::vector<bool> solid;
  for (const FlatEntryMetadata& flat : inf.FlatEntries) {
    const VuldoPopulationSourceBindingV02 binding =
        VuldoPopulationSourceRegistryV02::Resolve(flat.Filename, flat.ItemId);
    const bool person = binding.Kind == Kind::ServiceNpc || binding.Kind == Kind::CitizenNpc ||
                        binding.Kind == Kind::GuardNpc;
    const bool box = binding.Kind == Kind::Corpse ||
                     (binding.Kind == Kind::Container && binding.SemanticRole != "TREASURE_NODE_ANCHOR" &&
                      binding.SemanticRole != "EQUIPMENT_REMNANT_CONTAINER");
    solid.resize(std::max(solid.size(), static_cast<std::size_t>(flat.Index) + 1), false);
    solid[static_cast<std::size_t>(flat.Index)] =
        person || box || (flat.SourceFlatProperties.value_or(0) & 0x01) != 0;
  }
  return solid;
}

struct FamilyCase {
  std::string Name;
  int Variants;
  std::string ReturnPicture;
  // The keeper's or ruler's pictures, and the item number it carries (none for a ruler).
  std::vector<std::string> Keepers;
  std::optional<int> KeeperItem;
  int Levels;  // of variant 1
  bool Creatures;
};

TEST_P(SampleInteriorsSeeds, EachHasOneReturnDoorItsKeeperAndJoinedFloors) {
  const std::vector<FamilyCase> cases = {
      {"EQUIP", 8, "EQ_DOOR.IMG", {"SMITH.DFA"}, 15, 1, false},
      {"TAVERN", 8, "TAV_DOOR.IMG", {"BARTEND.DFA"}, 15, 1, false},
      {"MAGE", 8, "MU_DOOR.IMG", {"WIZZ1.DFA"}, 15, 1, false},
      {"TEMPLE", 8, "TEP_DOOR.IMG", {"PREST1.DFA"}, 15, 1, false},
      {"BS", 8, "BS_CDOOR.IMG", {}, {}, 1, false},
      {"NOBLE", 8, "DCAS6.IMG", {}, {}, 1, false},
      {"WCRYPT", 8, "DCAS6.IMG", {}, {}, 1, true},
      {"TOWER", 8, "DCAS6.IMG", {}, {}, 2, true},
      {"PALACE", 3, "DCAS6.IMG", {"KING.IMG", "QUEEN.IMG"}, {}, 2, false},
      {"TOWNPAL", 3, "DCAS6.IMG", {"KING.IMG", "QUEEN.IMG"}, {}, 1, false},
      {"VILPAL", 3, "DCAS6.IMG", {"KING.IMG", "QUEEN.IMG"}, {}, 1, false},
  };
  const SampleContext& context = Generated(GetParam());
  int count = 0;
  for (const FamilyCase& family : cases) {
    const InfMetadata inf = ReadLooseInf(*context.Files.Find(family.Name + ".INF"));
    const std::vector<bool> solid = SolidFlats(inf);
    const auto solid_flat = [&](std::uint16_t word) {
      return (word & 0xF000) == 0x8000 && (word & 0xFFu) < solid.size() && solid[word & 0xFFu];
    };
    const auto passable = [&](std::uint16_t word) { return Walkable(word) && !solid_flat(word); };
    EXPECT_EQ(
        inf.VoxelTextureEntries.at(static_cast<std::size_t>(inf.SpecialTextureIds.at("*MENU:0"))).Filename,
        family.ReturnPicture);
    for (int variant = 1; variant <= family.Variants; ++variant, ++count) {
      const std::string name = fmt::format("{}{}.MIF", family.Name, variant);
      const SampleFile* file = context.Files.Find(name);
      ASSERT_NE(file, nullptr) << name;
      const MifMetadata mif = MifParser::Parse(name, file->Bytes);
      if (variant == 1) {
        EXPECT_EQ(static_cast<int>(mif.Levels.size()), family.Levels) << name;
      }
      // The ground floor, with the way out, is the last level: a stair up leads to the level before it.
      const int ground = static_cast<int>(mif.Levels.size()) - 1;
      EXPECT_EQ(mif.Header.StartingLevelIndex, ground) << name;
      const int w = mif.Header.MapWidth, h = mif.Header.MapHeight;
      std::map<int, std::vector<std::uint16_t>> map1;
      for (MifLayerGridMetadata& grid : MifLayerGridExtractor::Extract(file->Bytes))
        if (grid.LayerTag == "MAP1") map1[grid.LevelIndex] = std::move(grid.Words);
      const auto at = [&](int level, int x, int y) {
        return map1[level][static_cast<std::size_t>(y * w + x)];
      };
      const int sx = mif.Header.StartPoints[0].X / 128, sy = mif.Header.StartPoints[0].Y / 128;
      int returns = 0, keepers = 0, creatures = 0, loot = 0;
      // Indoors the dark closes in 2.5 cells from the eye, so a keeper behind a counter needs a lamp of
      // its own: within half a lamp's reach (1.28 cells for each step of its light) it is fully lit.
      std::vector<std::pair<SampleCell, int>> keeper_cells, lamps;
      for (int level = 0; level < static_cast<int>(mif.Levels.size()); ++level) {
        std::size_t walkable = 0;
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            const std::uint16_t word = at(level, x, y);
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) {
              EXPECT_FALSE(Walkable(word)) << name << " ring";
            }
            walkable += passable(word);
            const bool wall = (word & 0x8000) == 0 && word != 0 && (word >> 8) == (word & 0xFF);
            if (wall && inf.VoxelTextureEntries.at((word & 0xFF) - 1).Filename == family.ReturnPicture) {
              EXPECT_EQ(level, ground) << name;
              ++returns;
              // The start is the open cell before it.
              EXPECT_EQ(std::abs(sx - x) + std::abs(sy - y), 1) << name;
            }
            if ((word & 0xF000) == 0x8000) {
              const FlatEntryMetadata& flat = inf.FlatEntries.at(word & 0xFF);
              if (std::find(family.Keepers.begin(), family.Keepers.end(), flat.Filename) !=
                  family.Keepers.end()) {
                ++keepers;
                EXPECT_EQ(flat.ItemId, family.KeeperItem) << name;
                keeper_cells.push_back({SampleCell{x, y}, level});
              }
              if (flat.SourceLightIntensity.value_or(0) > 0)
                lamps.push_back({SampleCell{x, y}, level * 1000 + *flat.SourceLightIntensity});
              creatures += flat.ItemId >= 32 && flat.ItemId <= 54;
              loot += flat.ItemId >= 2 && flat.ItemId <= 8;
            }
          }
        // Every cell that the player can stand in is joined to the way in: the start, or the front of the
        // stair from below.
        SampleCell from{sx, sy};
        const auto is = [&](std::uint16_t word, std::string_view picture) {
          return word != 0 && (word & 0x8000) == 0 && (word >> 8) == (word & 0xFF) &&
                 inf.VoxelTextureEntries.at((word & 0xFF) - 1).Filename == picture;
        };
        if (level < ground) {
          // The floor above is entered by the stair up of the floor below, and left by a stair down on
          // the same cell; no stair of the ground floor leads down.
          int pairs = 0;
          for (int y = 0; y + 1 < h; ++y)
            for (int x = 0; x < w; ++x) {
              EXPECT_FALSE(is(at(ground, x, y), "STAIRDWN.IMG")) << name;
              if (is(at(level + 1, x, y), "STAIRUP.IMG")) {
                EXPECT_TRUE(is(at(level, x, y), "STAIRDWN.IMG")) << name;
                from = {x, y + 1};
                ++pairs;
              }
            }
          EXPECT_EQ(pairs, 1) << name;
        }
        std::vector<bool> seen(static_cast<std::size_t>(w * h), false);
        std::deque<SampleCell> queue = {from};
        seen[static_cast<std::size_t>(from.Y * w + from.X)] = true;
        std::size_t reached = 1;
        while (!queue.empty()) {
          const SampleCell c = queue.front();
          queue.pop_front();
          for (const SampleCell n : {SampleCell{c.X + 1, c.Y}, SampleCell{c.X - 1, c.Y},
                                     SampleCell{c.X, c.Y + 1}, SampleCell{c.X, c.Y - 1}}) {
            if (n.X < 0 || n.Y < 0 || n.X >= w || n.Y >= h || seen[static_cast<std::size_t>(n.Y * w + n.X)] ||
                !passable(at(level, n.X, n.Y)))
              continue;
            seen[static_cast<std::size_t>(n.Y * w + n.X)] = true;
            ++reached;
            queue.push_back(n);
          }
        }
        EXPECT_EQ(reached, walkable) << name << " level " << level;
        // Whoever is spoken to, and every chest, is reached from a cell beside them.
        for (int y = 1; y + 1 < h; ++y)
          for (int x = 1; x + 1 < w; ++x) {
            if (!solid_flat(at(level, x, y))) continue;
            const bool beside = seen[static_cast<std::size_t>(y * w + x - 1)] ||
                                seen[static_cast<std::size_t>(y * w + x + 1)] ||
                                seen[static_cast<std::size_t>((y - 1) * w + x)] ||
                                seen[static_cast<std::size_t>((y + 1) * w + x)];
            EXPECT_TRUE(beside) << name << " level " << level << " flat at " << x << "," << y
                                << " is shut in";
          }
      }
      EXPECT_EQ(returns, 1) << name;
      EXPECT_EQ(keepers, family.Keepers.empty() ? 0 : 1) << name;
      // The keeper or ruler is seen from the door: no wall, pillar, shelf or brazier on the line between.
      // A counter is low and hides nothing.
      for (const auto& [keeper, level] : keeper_cells) {
        for (float t = 0.0f; t <= 1.0f; t += 0.01f) {
          const int x = static_cast<int>(std::floor(float(sx) + 0.5f + t * float(keeper.X - sx)));
          const int y = static_cast<int>(std::floor(float(sy) + 0.5f + t * float(keeper.Y - sy)));
          if ((x == sx && y == sy) || (x == keeper.X && y == keeper.Y)) continue;
          const std::uint16_t word = at(level, x, y);
          const bool low_counter = word != 0 && (word & 0x8000) == 0 && (word >> 8) != (word & 0xFF);
          EXPECT_TRUE(word == 0 || low_counter)
              << name << " keeper at " << keeper.X << "," << keeper.Y << " is hidden at " << x << "," << y;
        }
      }
      // A hall's floor is lit from wall to wall where it lies within three quarters of a lamp's reach, the
      // light there at least half: seen from the door, no part of it is a black void.
      if (!family.Creatures) {
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            if (!Walkable(at(ground, x, y))) continue;
            const bool lit = std::any_of(lamps.begin(), lamps.end(), [&](const auto& lamp) {
              if (lamp.second / 1000 != ground) return false;
              const float dx = float(lamp.first.X - x), dy = float(lamp.first.Y - y);
              return std::sqrt(dx * dx + dy * dy) <= 0.75f * 1.28f * float(lamp.second % 1000);
            });
            EXPECT_TRUE(lit) << name << " cell " << x << "," << y << " lies in the dark";
          }
      }
      if (family.KeeperItem) {
        // The keeper stands in the opening of a counter, which runs on both sides of him and behind him: a
        // counter blocks the press of E, so he must be reached from the cell before him, and no one walks
        // through him to the back.
        const auto counter = [](std::uint16_t word) {
          return word != 0 && (word & 0x8000) == 0 && (word >> 8) != (word & 0xFF);
        };
        for (const auto& [keeper, level] : keeper_cells) {
          EXPECT_TRUE(counter(at(level, keeper.X - 1, keeper.Y)) &&
                      counter(at(level, keeper.X + 1, keeper.Y)))
              << name << " keeper at " << keeper.X << "," << keeper.Y << " stands beside no counter";
          EXPECT_FALSE(Walkable(at(level, keeper.X, keeper.Y - 1)))
              << name << " keeper at " << keeper.X << "," << keeper.Y << " can be walked through";
        }
        // Whoever comes in has the counter a few steps ahead, not across the hall.
        for (const auto& [keeper, level] : keeper_cells)
          EXPECT_LE(std::abs(keeper.X - sx) + std::abs(keeper.Y + 1 - sy), 5)
              << name << " keeper at " << keeper.X << "," << keeper.Y << " stands far from the door";
        // The keeper is reached from the door by a way that never turns back: a clear aisle, not a way
        // round pews or tables.
        for (const auto& [keeper, level] : keeper_cells) {
          const SampleCell front{keeper.X, keeper.Y + 1};
          std::vector<bool> reached(static_cast<std::size_t>(w * h), false);
          const int dx = front.X > sx ? 1 : -1;
          for (int y = sy; y >= front.Y; --y)
            for (int x = sx; x != front.X + dx; x += dx) {
              const bool from_start = x == sx && y == sy;
              const bool from_below = y < sy && reached[static_cast<std::size_t>((y + 1) * w + x)];
              const bool from_side = x != sx && reached[static_cast<std::size_t>(y * w + x - dx)];
              reached[static_cast<std::size_t>(y * w + x)] =
                  passable(at(ground, x, y)) && (from_start || from_below || from_side);
            }
          EXPECT_TRUE(reached[static_cast<std::size_t>(front.Y * w + front.X)])
              << name << " keeper at " << keeper.X << "," << keeper.Y << " is reached only by a way round";
        }
        for (const auto& [keeper, level] : keeper_cells) {
          const bool lit = std::any_of(lamps.begin(), lamps.end(), [&](const auto& lamp) {
            if (lamp.second / 1000 != level) return false;
            const float dx = float(lamp.first.X - keeper.X), dy = float(lamp.first.Y - keeper.Y);
            return std::sqrt(dx * dx + dy * dy) <= 0.5f * 1.28f * float(lamp.second % 1000);
          });
          EXPECT_TRUE(lit) << name << " keeper at " << keeper.X << "," << keeper.Y << " stands in the dark";
        }
      }
      if (family.Creatures) {
        EXPECT_GT(creatures, 0) << name;
        EXPECT_GT(loot, 0) << name;
      }
    }
  }
  EXPECT_EQ(count, 73);
}

// Each keeper's hall reads as what it is from the door: his counter is closed in front and the only one on
// his row, so that he never stands among tables; a tavern keeps barrels, a shop shelves and a temple altars
// behind it, none where the keeper hides it from the door; a temple has no pews.
TEST_P(SampleInteriorsSeeds, EachKeeperStandsAtWhatHisHallIs) {
  struct KindCase {
    std::string Family, Keeper;
    // What stands on the row behind the counter, within its span.
    std::string Behind;
    bool Temple;
  };
  const KindCase cases[] = {
      {"EQUIP", "SMITH.DFA", "SHELF1.IMG", false},
      {"TAVERN", "BARTEND.DFA", "BARREL1.IMG", false},
      {"TEMPLE", "PREST1.DFA", "ALTAR1.IMG", true},
  };
  const SampleContext& context = Generated(GetParam());
  const auto counter = [](std::uint16_t word) {
    return word != 0 && (word & 0x8000) == 0 && (word >> 8) != (word & 0xFF);
  };
  for (const KindCase& kind : cases) {
    const InfMetadata inf = ReadLooseInf(*context.Files.Find(kind.Family + ".INF"));
    const auto flat_is = [&](std::uint16_t word, std::string_view picture) {
      return (word & 0xF000) == 0x8000 && inf.FlatEntries.at(word & 0xFF).Filename == picture;
    };
    for (int variant = 1; variant <= 8; ++variant) {
      const std::string name = fmt::format("{}{}.MIF", kind.Family, variant);
      const SampleFile* file = context.Files.Find(name);
      ASSERT_NE(file, nullptr) << name;
      const MifMetadata mif = MifParser::Parse(name, file->Bytes);
      const int w = mif.Header.MapWidth, h = mif.Header.MapHeight;
      std::vector<std::uint16_t> map1;
      for (MifLayerGridMetadata& grid : MifLayerGridExtractor::Extract(file->Bytes))
        if (grid.LayerTag == "MAP1" && grid.LevelIndex == 0) map1 = std::move(grid.Words);
      const auto at = [&](int x, int y) { return map1[static_cast<std::size_t>(y * w + x)]; };
      std::optional<SampleCell> keeper;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (flat_is(at(x, y), kind.Keeper)) keeper = SampleCell{x, y};
      ASSERT_TRUE(keeper) << name;
      const int ky = keeper->Y;
      // The counter's run through the keeper.
      int left = keeper->X, right = keeper->X;
      while (counter(at(left - 1, ky))) --left;
      while (counter(at(right + 1, ky))) ++right;
      for (int x = 0; x < w; ++x)
        EXPECT_TRUE(!counter(at(x, ky)) || (x >= left && x <= right))
            << name << " a table at " << x << "," << ky << " stands in the keeper's row";
      // His counter is closed in front, not a table's top on legs.
      for (int x = left; x <= right; ++x) {
        if (x == keeper->X) continue;
        const std::string side = fmt::format("*BOXSIDE:{}", at(x, ky) & 0xF);
        EXPECT_EQ(
            inf.VoxelTextureEntries.at(static_cast<std::size_t>(inf.SpecialTextureIds.at(side))).Filename,
            "COUNTER.IMG")
            << name << " counter at " << x << "," << ky;
      }
      if (kind.Temple) {
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            EXPECT_TRUE(!counter(at(x, y)) || (y == ky && x >= left && x <= right) ||
                        (y == ky - 1 && x == keeper->X))
                << name << " a pew at " << x << "," << y;
      }
      bool behind = false;
      for (int x = left; x <= right; ++x) behind = behind || flat_is(at(x, ky - 1), kind.Behind);
      EXPECT_TRUE(behind) << name << " has no " << kind.Behind << " behind the counter";
      // Seen from the door, the keeper hides what stands behind him near the line from the door through
      // him: the middle of what stands behind his counter, and of every altar, lies a cell or more off it.
      const float sx = float(mif.Header.StartPoints[0].X) / 128.0f;
      const float sy = float(mif.Header.StartPoints[0].Y) / 128.0f;
      const float kx = float(keeper->X) + 0.5f - sx, kz = float(ky) + 0.5f - sy;
      for (int y = 0; y < ky; ++y)
        for (int x = 0; x < w; ++x) {
          const bool shown = kind.Temple || (y == ky - 1 && x >= left && x <= right);
          if (!shown || !flat_is(at(x, y), kind.Behind)) continue;
          const float bx = float(x) + 0.5f - sx, bz = float(y) + 0.5f - sy;
          const float off_line = std::abs(bx * kz - bz * kx) / std::sqrt(kx * kx + kz * kz);
          EXPECT_GE(off_line, 1.0f) << name << " the keeper hides the " << kind.Behind << " at " << x << ","
                                    << y;
        }
    }
  }
}

// The side of a raised box, a counter's front among them, is drawn solid but for the table's cut-out: a
// clear pixel there shows as black, and a counter's front that began with clear rows stood under a black band
// along its edge. So every picture bound as a box's side that is not cut out has no index 0 in its frame.
TEST(SampleInteriors, TheSidesOfBoxesDrawnSolidHaveNoClearPixel) {
  const SampleContext& context = Generated();
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(context.World);
  int sides = 0;
  for (const SampleFile& file : context.Files.Files()) {
    if (!file.Name.ends_with(".INF")) continue;
    const InfMetadata inf = ReadLooseInf(file);
    for (const auto& [key, id] : inf.SpecialTextureIds) {
      if (!key.starts_with("*BOXSIDE:")) continue;
      const TextureEntryMetadata& texture = inf.VoxelTextureEntries.at(static_cast<std::size_t>(id));
      if (VuldoNormalizedMapImporterV02::ResolveSourceVoxelTransparencyMode("Raised", texture.Filename) !=
          "OPAQUE")
        continue;
      SCOPED_TRACE(file.Name + " " + key + " " + texture.Filename);
      const SamplePictureEntry* entry = FindSamplePicture(catalog, texture.Filename);
      ASSERT_NE(entry, nullptr);
      SamplePaintInput input{*entry, context.World, SampleRandom(1, entry->Name)};
      const SamplePainting painting = entry->Painter(input);
      const auto frame = static_cast<std::size_t>(texture.SetIndex.value_or(0));
      ASSERT_LT(frame, painting.Frames.size());
      const std::vector<std::uint8_t>& indices = painting.Frames[frame].Indices;
      EXPECT_EQ(std::count(indices.begin(), indices.end(), 0), 0);
      ++sides;
    }
  }
  EXPECT_GT(sides, 0);
}

// Ten seeds, among them one whose crypt holds two chests that would wall off a nook of its floor.
INSTANTIATE_TEST_SUITE_P(Seeds, SampleInteriorsSeeds, ::testing::Range(1u, 11u));

}  // namespace
}  // namespace vuldo

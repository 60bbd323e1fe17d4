/*
 * Checks how shops, taverns and temples of a settlement get their names: a seeded generator draws
 * a pair of indices, the pair selects a prefix and a suffix, and the resulting template takes the
 * owner's name last. The first tests follow the draws for known generator states and the limit on
 * repeats. The later ones walk the name pools completely, so a text added to a pool is checked as
 * well. Door and Plan supply the two inputs of BuildBindings, which returns names keyed by surface
 * binding id.
 */
#include "maps/settlements/building_names.h"

#include <algorithm>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "maps/settlements/interior_records.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Names = VuldoSettlementBuildingNameAuthorityV01;
namespace Interiors = VuldoSettlementInteriorInstanceCompilerV01;

// Makes a door that leads into an interior. The binding id is computed from the map and the
// position, so the tests can look up a name by the id of the door they passed in.
VuldoSettlementMenuSurfaceBindingV01 Door(std::string family, std::int32_t x, std::int32_t y,
                                          std::string map = "VULDO-MAP-LOCATION-P03-S09") {
  VuldoSettlementMenuSurfaceBindingV01 surface;
  surface.ParentMapId = map;
  surface.SurfaceBindingId = Interiors::SurfaceBindingId(map, x, y);
  surface.X = x;
  surface.Y = y;
  surface.DispatchDisposition = "LOCATION_OWNED_INTERIOR_ENTRY";
  surface.InteriorFamily = std::move(family);
  return surface;
}

// Seed and post state 1: the generator draws 109, 9810, 6816, 15746 from it.
VuldoSettlementLocationPlanV01 Plan(std::int32_t selector) {
  VuldoSettlementLocationPlanV01 plan;
  plan.MapId = "VULDO-MAP-LOCATION-P03-S09";
  plan.LocationClass = "TOWN";
  plan.PackedLocationSelector = selector;
  plan.GeneratorSeed = 1;
  plan.GeneratorPostState = 1;
  return plan;
}

TEST(SettlementBuildingNames, DrawEachFamilyFromItsOwnStart) {
  auto gate = Door("", 1, 1);
  gate.DispatchDisposition = "SOURCE_SPECIAL_GATE_ACTION";
  // Seven surfaces, four names. The gate does not lead into an interior, the tavern at (1, 1)
  // belongs to another map than the plan, and MAGE has no names to draw; these three are passed
  // over without an error.
  const std::vector<VuldoSettlementMenuSurfaceBindingV01> surfaces = {
      Door("EQUIP", 3, 7),
      Door("EQUIP", 10, 5),
      Door("TAVERN", 40, 2),
      Door("TEMPLE", 8, 8),
      Door("TAVERN", 1, 1, "VULDO-MAP-LOCATION-P03-S10"),
      gate,
      Door("MAGE", 2, 2)};
  const auto bindings = Names::BuildBindings(Plan(3), surfaces);
  ASSERT_EQ(bindings.size(), 4u);
  // Stores by y: (10, 5) takes 109 % 20 = 9 and 9810 % 10 = 0, then (3, 7) takes 16 and 6.
  const auto& first_store = bindings.at(surfaces[1].SurfaceBindingId);
  EXPECT_EQ(first_store.FirstIndex, 9);
  EXPECT_EQ(first_store.SecondIndex, 0);
  EXPECT_EQ(first_store.DisplayNameTemplate, "The Sturdy Armory");
  // The row index is y * 128 + x, here 650 for the door at (10, 5).
  EXPECT_EQ(first_store.SourceRowIndex, 5 * 128 + 10);
  // The third and fourth draws: 6816 % 20 = 16 for the prefix and 15746 % 10 = 6 for the suffix.
  // The door is first in the list but second in the draw, because its y is larger.
  EXPECT_EQ(bindings.at(surfaces[0].SurfaceBindingId).DisplayNameTemplate, "The Whetstone Weapon Shop");
  // The tavern starts again from the post state: 109 % 23 = 17 and 9810 % 23 = 12, inland.
  EXPECT_EQ(bindings.at(surfaces[2].SurfaceBindingId).DisplayNameTemplate, "The Quiet Kettle Inn");
  // The temple from the seed too: 109 % 3 = 1, and 9810 % 9 = 0 of that order's nine deities.
  EXPECT_EQ(bindings.at(surfaces[3].SurfaceBindingId).DisplayNameTemplate, "The Temple of the Twin Moons");
  // The state is written padded to eight digits.
  EXPECT_THAT(first_store.Authority, ::testing::EndsWith("; GENERATOR_POST_STATE=00000001"));

  // A maritime place takes the same index from the maritime suffixes.
  const auto coast = Names::BuildBindings(Plan(0), surfaces);
  EXPECT_EQ(coast.at(surfaces[2].SurfaceBindingId).DisplayNameTemplate, "The Quiet Barnacle Inn");
  EXPECT_TRUE(Names::BuildBindings(Plan(3), std::vector{gate}).empty());
}

// Each call adds the code it returns to the set and draws again if the code is already there.
// After 24 calls no temple pair is left, so the next call must give up instead of looping forever.
// A code takes two draws, so the 512 draws counted here are 256 tries.
TEST(SettlementBuildingNames, CodesNeverRepeatAndRunOut) {
  Names::VuldoSettlementBuildingNameRngV01 rng(12345);
  std::set<std::int32_t> used;
  for (int i = 0; i < 24; ++i) Names::NextSourceNameCode(rng, "TEMPLE", used);
  EXPECT_EQ(used.size(), 24u);
  const auto before = rng.ConsumptionCount;
  EXPECT_VULDO_ERROR(Names::NextSourceNameCode(rng, "TEMPLE", used), ErrorKind::InvalidOperation,
                     "SOURCE_TEMPLE_NAME_PAIR_EXHAUSTED");
  EXPECT_EQ(rng.ConsumptionCount - before, 512u);
  // Asked directly, a family without names is an error, whereas BuildBindings just leaves out its
  // doors.
  EXPECT_VULDO_ERROR(Names::NextSourceNameCode(rng, "MAGE", used), ErrorKind::InvalidData,
                     "Settlement building family has no original name stream: MAGE");
}

// The texts say "at %tl" and open a sentence with %nt or %tem: every tavern and temple name brings its own
// article. And every name says what the place is, since a map's label and a citizen's answer give the name
// alone.
TEST(SettlementBuildingNames, NamesCarryTheirArticleAndSayWhatThePlaceIs) {
  const auto& pools = Names::Pools();
  // True if at least one of the words occurs in the name. The match is case-sensitive, and the
  // space in " Inn" keeps it from matching in the middle of a word.
  const auto says = [](const std::string& name, std::initializer_list<std::string_view> kinds) {
    return std::ranges::any_of(kinds,
                               [&name](std::string_view kind) { return name.find(kind) != name.npos; });
  };
  // Covers every prefix with every suffix, inland and maritime. The inland list's size bounds both
  // runs, so the two suffix lists must stay equally long for every maritime name to be reached.
  for (std::size_t first = 0; first < pools.TavernPrefixes.size(); ++first)
    for (std::int32_t selector : {3, 0})
      for (std::size_t second = 0; second < pools.TavernLandSuffixes.size(); ++second) {
        const std::string name = Names::FormatTemplate("TAVERN", static_cast<std::int32_t>(first),
                                                       static_cast<std::int32_t>(second), selector, "TOWN");
        EXPECT_THAT(name, ::testing::StartsWith("The "));
        EXPECT_TRUE(says(name, {" Inn", " Tavern"})) << name;
      }
  // Each order has its own list of deities, and the lists differ in length, so the inner bound has
  // to be read per order.
  for (std::size_t order = 0; order < pools.TemplePrefixes.size(); ++order)
    for (std::size_t deity = 0; deity < pools.TempleSuffixes[order].size(); ++deity) {
      const std::string name = Names::FormatTemplate("TEMPLE", static_cast<std::int32_t>(order),
                                                     static_cast<std::int32_t>(deity), 3, "TOWN");
      EXPECT_THAT(name, ::testing::StartsWith("The "));
      EXPECT_TRUE(says(name, {"Shrine", "Temple", "Chapel"})) << name;
    }
  // A store's suffix ends every store's name, whatever its prefix, and spells armor as the store's own
  // "Armor" choice does.
  for (const std::string& suffix : pools.EquipmentSuffixes) {
    EXPECT_TRUE(says(suffix, {"Armor", "Smith", "Forge", "Arms", "Weapon", "Blade"})) << suffix;
    EXPECT_EQ(suffix.find("Armour"), std::string::npos) << suffix;
  }
}

TEST(SettlementBuildingNames, TemplatesNamesAndRecords) {
  // Prefix 3 takes the class word, so VILLAGE appears as "Village" in the finished text. Prefix 1
  // with the same suffix leaves %ef open for the owner's name.
  EXPECT_EQ(Names::FormatTemplate("EQUIP", 3, 1, 5, "VILLAGE"), "The Village Smithy");
  EXPECT_EQ(Names::FormatTemplate("EQUIP", 1, 1, 5, "VILLAGE"), "%ef's Fine Smithy");
  // The first temple order has no deity 5, although the second has nine; the range depends on the
  // order chosen.
  EXPECT_VULDO_ERROR(Names::FormatTemplate("TEMPLE", 0, 5, 5, "TOWN"), ErrorKind::InvalidData,
                     "Settlement building name code is outside its source domain.");
  // %ef takes only the first word of the owner's name, with leading blanks skipped. %n in the next
  // check takes the name as it stands, so three blanks plus the template's own space make four.
  EXPECT_EQ(Names::ResolveDisplayName("%ef's Fine Smithy", "  Anna  Maria", "Town"), "Anna's Fine Smithy");
  EXPECT_EQ(Names::ResolveDisplayName("%n and Daughters' Forge", "   ", "Town"), "    and Daughters' Forge");
  EXPECT_EQ(Names::ResolveDisplayName("%n's", "", "Town"), "'s");
  // A blank template is refused, whereas a blank owner's name is accepted above.
  EXPECT_VULDO_ERROR(Names::ResolveDisplayName(" ", "Anna", "Town"), ErrorKind::Argument,
                     "Building name template is required.");

  // The largest valid row index, 127 * 128 + 127 = 16383. In the packed value its two halves of
  // 127 become the bytes 7F and 7F, and the indices 3 and 2 become 03 and 02 above them.
  VuldoSettlementBuildingNameBindingV01 binding{"id", "EQUIP", 127 * 128 + 127, 3, 2, "The Town Arms Shop",
                                                ""};
  EXPECT_EQ(Names::SourceBuildingRecordDword(binding), 0x02037F7Fu);
  // One past the largest row index, since 128 * 128 = 16384.
  binding.SourceRowIndex = 16384;
  EXPECT_VULDO_ERROR(Names::SourceBuildingRecordDword(binding), ErrorKind::InvalidData,
                     "Settlement building source-name identity is invalid.");
  // The row is made valid again so that only the index is at fault. Stores have ten suffixes, 0 to
  // 9, so 10 is the first value outside.
  binding.SourceRowIndex = 0;
  binding.SecondIndex = 10;
  EXPECT_VULDO_ERROR(Names::SourceBuildingRecordDword(binding), ErrorKind::InvalidData,
                     "Settlement building source-name code is invalid.");
  EXPECT_EQ(Names::SourcePoolForFamily("TEMPLE"), 3);
  EXPECT_VULDO_ERROR(Names::SourcePoolForFamily("BS"), ErrorKind::InvalidData,
                     "Settlement building family has no original name pool: BS");
}

// A finished template leaves only the owner's name open: the class word is in place for every code, class
// and coast, so a caller's city type never changes a tavern's or a temple's name.
TEST(SettlementBuildingNames, TemplatesLeaveNoCityTypeOpen) {
  const auto& pools = Names::Pools();
  const std::pair<std::string_view, std::size_t> families[] = {{"TAVERN", pools.TavernPrefixes.size()},
                                                               {"EQUIP", pools.EquipmentPrefixes.size()},
                                                               {"TEMPLE", pools.TemplePrefixes.size()}};
  for (const auto& [family, prefixes] : families)
    for (std::int32_t first = 0; first < static_cast<std::int32_t>(prefixes); ++first) {
      // Only the chosen branch is evaluated, and that matters here: first runs over up to 23
      // tavern prefixes, while TempleSuffixes has just one list for each temple order.
      const std::size_t suffixes = family == "TAVERN"  ? pools.TavernLandSuffixes.size()
                                   : family == "EQUIP" ? pools.EquipmentSuffixes.size()
                                                       : pools.TempleSuffixes[first].size();
      // Every pair is tried for two selectors and four classes. For taverns alone that is 23 * 23
      // * 8 = 4232 names, so the failure text gives all five inputs to find the one at fault.
      for (std::int32_t second = 0; second < static_cast<std::int32_t>(suffixes); ++second)
        for (const std::int32_t selector : {0, 3})
          for (const std::string_view location_class : {"CITYSTATE", "TOWN", "VILLAGE", "DUNGEONORSPECIAL"})
            EXPECT_THAT(Names::FormatTemplate(family, first, second, selector, location_class),
                        ::testing::Not(::testing::HasSubstr("%ct")))
                << family << " " << first << " " << second << " " << selector << " " << location_class;
    }
}

}  // namespace
}  // namespace vuldo

/*
 * Checks how dungeon locations are bound to the world: seeds derived from map coordinates, the
 * small set of four-level overrides, and the registries for procedural and fixed-story dungeons.
 * Two builders produce complete valid registries; the check tests first show that the baseline
 * passes, then alter a fresh copy per row and expect a particular message. The write test uses the
 * same builders to compare a written file with its serialized text. Expected errors are matched by
 * kind and message, so a row also shows which check spoke first.
 */
#include "maps/dungeons/dungeon_locations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/files/files.h"
#include "base/text/case.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

namespace Compiler = VuldoWorldDungeonLocationCompilerV01;

// Both stand in for SHA-256 text of 64 hex digits. Letters are used because a digit would be
// unchanged by ToUpper, and the upper-case rows below would then alter nothing.
const std::string CityData(64, 'c');
const std::string DisksBak(64, 'd');

// The expected values put Y in the high 16 bits and X in the low 16, add the province to the low
// byte of X only, rotate left by five bits and invert the result. For province 1, X 300, Y 200,
// the low half is 0x012C + 1 = 0x012D and the high half 0x00C8.
TEST(DungeonLocations, SeedPacksRotatesAndComplements) {
  struct Case {
    std::int32_t Province, X, Y;
    std::uint32_t Seed;
  };
  // 0x00000000 -> 0xFFFFFFFF; 0x00C8012D rotated is 0x190025A0; 0x00010007 (255 + 8 loses its carry) rotated
  // is 0x002000E0.
  for (const Case& c :
       {Case{0, 0, 0, 0xFFFFFFFFu}, Case{1, 300, 200, 0xE6FFDA5Fu}, Case{8, 255, 1, 0xFFDFFF1Fu}}) {
    SCOPED_TRACE(c.Province);
    EXPECT_EQ(Compiler::ComputeProceduralDungeonSeed(c.Province, c.X, c.Y), c.Seed);
  }
  // One input per row leaves its range: province 9 is past the last province, 8; X 65536 needs a
  // seventeenth bit; Y and province are -1 in the last two. The fourth member is only filler here,
  // since no seed is returned.
  for (const Case& c : {Case{9, 0, 0, 0}, Case{0, 65536, 0, 0}, Case{0, 0, -1, 0}, Case{-1, 0, 0, 0}}) {
    EXPECT_VULDO_ERROR(Compiler::ComputeProceduralDungeonSeed(c.Province, c.X, c.Y),
                       ErrorKind::ArgumentOutOfRange,
                       "Procedural-dungeon seed input is outside the source domain.");
  }
}

// A valid key has a province from 0 to 8 and a slot from 34 to 47. The empty state is valid as
// well.
TEST(DungeonLocations, OverrideStateHoldsAtMostTwoDistinctProceduralKeys) {
  using Keys = std::vector<VuldoProceduralDungeonFourLevelOverrideKeyV01>;
  const std::string schema(Compiler::FourLevelOverrideStateSchema);
  EXPECT_NO_THROW(VuldoProceduralDungeonFourLevelOverrideStateV01::Empty().Validate());
  // The outer parentheses keep the commas inside the braces from being read as separate macro
  // arguments. Key {8, 47} sits at the upper end of both ranges.
  EXPECT_NO_THROW(
      (VuldoProceduralDungeonFourLevelOverrideStateV01{schema, Keys{{3, 40}, {8, 47}}}.Validate()));
  // Each row breaks a single rule. The three keys are distinct and in range, so only their number
  // is wrong; slots 33 and 48 lie just outside 34 to 47; the wrong schema comes with no keys, so
  // no key can be to blame.
  const std::vector<std::pair<const char*, VuldoProceduralDungeonFourLevelOverrideStateV01>> invalid = {
      {"three keys", {schema, Keys{{0, 34}, {1, 34}, {2, 34}}}},
      {"a key twice", {schema, Keys{{3, 40}, {3, 40}}}},
      {"story slot", {schema, Keys{{3, 33}}}},
      {"slot 48", {schema, Keys{{3, 48}}}},
      {"province 9", {schema, Keys{{9, 40}}}},
      {"schema", {"OTHER", Keys{}}},
  };
  for (const auto& [name, state] : invalid) {
    SCOPED_TRACE(name);
    EXPECT_VULDO_ERROR(state.Validate(), ErrorKind::InvalidData,
                       "Procedural-dungeon four-level override state is invalid.");
  }
}

// The first state holds one key with the binding's province and one with its slot, yet neither
// matches {3, 40}: both parts must agree in the same key. Moving the binding to slot 41 makes it
// equal {3, 41}.
TEST(DungeonLocations, ResolvesTheOverrideOfItsOwnKeyOnly) {
  VuldoProceduralDungeonLocationBindingV01 binding;
  binding.ProvinceIndex = 3;
  binding.SourceSlot = 40;
  const VuldoProceduralDungeonFourLevelOverrideStateV01 state{
      std::string(Compiler::FourLevelOverrideStateSchema), {{3, 41}, {4, 40}}};
  EXPECT_FALSE(Compiler::ResolveFourLevelOverride(binding, state));
  EXPECT_FALSE(
      Compiler::ResolveFourLevelOverride(binding, VuldoProceduralDungeonFourLevelOverrideStateV01::Empty()));
  binding.SourceSlot = 41;
  EXPECT_TRUE(Compiler::ResolveFourLevelOverride(binding, state));
}

// Builds a registry that passes validation: 9 provinces with 14 slots each give the declared 126
// bindings. Entries run by province, then slot, so Bindings[i] is province i / 14, slot 34 + i %
// 14; the tests below pick entries by that index.
VuldoProceduralDungeonLocationBindingRegistryV01 ProceduralRegistry() {
  VuldoProceduralDungeonLocationBindingRegistryV01 registry{std::string(Compiler::ProceduralBindingSchema),
                                                            "PASS",
                                                            std::string(Compiler::CompilerId),
                                                            CityData,
                                                            std::string(64, 'A'),
                                                            std::string(64, 'b'),
                                                            std::string(64, 'c'),
                                                            std::string(64, 'd'),
                                                            126,
                                                            {}};
  for (std::int32_t province = 0; province <= 8; ++province) {
    for (std::int32_t slot = 34; slot <= 47; ++slot) {
      const std::string map_id = fmt::format("VULDO-MAP-LOCATION-P{:02}-S{:02}", province, slot);
      // Keeps coordinates distinct across the registry: the slot sets X, from 134 to 147, and the
      // province sets Y, from 0 to 400. Both fit the seed's 16-bit input range.
      const std::int32_t x = 100 + slot, y = 50 * province;
      // The initializer is positional, so its order must follow the struct's declaration; many
      // neighbours share a type, and two swapped strings would still compile.
      registry.Bindings.push_back(
          {fmt::format("VULDO-PROCEDURAL-DUNGEON-BINDING-P{:02}-S{:02}", province, slot), "BLANK", "RANDOM1",
           province, fmt::format("PROVINCE-{}", province), slot,
           fmt::format("VULDO-LOCATION-P{:02}-S{:02}", province, slot), "", x, y, 0,
           Compiler::ComputeProceduralDungeonSeed(province, x, y), map_id, map_id + ":arrival:WORLD_TRAVEL",
           false, std::string(Compiler::ProceduralSeedAuthority),
           std::string(Compiler::DirectWorldFootprintAuthority),
           std::string(Compiler::SessionFourLevelOverrideAuthority)});
    }
  }
  return registry;
}

TEST(DungeonLocations, ProceduralRegistryChecks) {
  EXPECT_NO_THROW(ProceduralRegistry().Validate(CityData));
  using Break = void (*)(VuldoProceduralDungeonLocationBindingRegistryV01&);
  // Bindings[5] is province 0, slot 39, at X 139, Y 0; its seed is the inverse of 139 * 32,
  // 0xFFFFEE9F, and flipping the lowest bit no longer fits those coordinates. The upper-case row
  // fails although the baseline carries another hash in upper case, so the city data hash must
  // match the caller's text exactly. Removing a binding leaves 125 against the declared 126.
  const std::vector<std::tuple<const char*, Break, const char*>> cases = {
      {"city data in upper case", [](auto& r) { r.CityDataSha256 = ToUpper(r.CityDataSha256); },
       "Procedural-dungeon binding source identity is invalid."},
      {"one binding short", [](auto& r) { r.Bindings.pop_back(); },
       "Procedural-dungeon binding denominator is invalid."},
      // Every id differs, but province 0 has slot 34 twice.
      {"slot twice", [](auto& r) { r.Bindings[1].SourceSlot = 34; },
       "Procedural-dungeon binding registry contains duplicate identities."},
      {"altered seed", [](auto& r) { r.Bindings[5].InitialRngState ^= 1; },
       "Procedural-dungeon binding registry contains an invalid source binding."},
      {"named", [](auto& r) { r.Bindings[5].SourceName = "Hidden"; },
       "Procedural-dungeon binding registry contains an invalid source binding."},
      {"second block row", [](auto& r) { r.Bindings[5].HasSecondBlockRow = true; },
       "Procedural-dungeon binding registry contains an invalid source binding."},
  };
  for (const auto& [name, change, message] : cases) {
    SCOPED_TRACE(name);
    auto registry = ProceduralRegistry();
    change(registry);
    EXPECT_VULDO_ERROR(registry.Validate(CityData), ErrorKind::InvalidData, message);
  }
}

// Builds the valid fixed-story registry: provinces 0 to 7 with slots 32 and 33, which gives the
// declared 16 bindings.
VuldoFixedStoryLocationBindingRegistryV01 FixedRegistry() {
  VuldoFixedStoryLocationBindingRegistryV01 registry{std::string(Compiler::BindingSchema),
                                                     "PASS",
                                                     std::string(Compiler::CompilerId),
                                                     DisksBak,
                                                     CityData,
                                                     std::string(64, 'F'),
                                                     16,
                                                     {}};
  for (std::int32_t province = 0; province <= 7; ++province) {
    for (std::int32_t slot = 32; slot <= 33; ++slot) {
      const std::string map_id = fmt::format("VULDO-MAP-LOCATION-P{:02}-S{:02}", province, slot);
      // Numbers the bindings 0 to 15 in insertion order, so n is also the index in Bindings:
      // province 7, slot 33 gives 14 + 33 - 32 = 15. Names built from n are therefore unique, and
      // n + 1 appears both as a number and in the closing source text.
      const std::int32_t n = 2 * province + slot - 32;
      registry.Bindings.push_back(
          {fmt::format("VULDO-FIXED-STORY-BINDING-P{:02}-S{:02}", province, slot),
           fmt::format("RECORD-{}", n), fmt::format("{:08}.MIF", n), std::string(64, 'e'),
           fmt::format("STORY{}.MIF", n), n + 1, province, "P", slot,
           fmt::format("VULDO-LOCATION-P{:02}-S{:02}", province, slot), fmt::format("Story {}", n), map_id,
           map_id + ":arrival:WORLD_TRAVEL",
           fmt::format("DISKS.BAK:{};CITYDATA.65:P{:02}:S{:02}", n + 1, province, slot)});
    }
  }
  return registry;
}

TEST(DungeonLocations, FixedStoryRegistryChecks) {
  EXPECT_NO_THROW(FixedRegistry().Validate(DisksBak, CityData));
  using Break = void (*)(VuldoFixedStoryLocationBindingRegistryV01&);
  // The count row lowers the declared number and leaves 16 bindings in place, the reverse of the
  // procedural row that removes one. "story0.mif" collides with the "STORY0.MIF" of Bindings[0],
  // so these names are compared without regard to case. Bindings[3] is province 1, slot 33; it
  // gets a well-formed anchor that belongs to province 0, slot 32, which shows that an anchor is
  // tied to its own destination map.
  const std::vector<std::tuple<const char*, Break, const char*>> cases = {
      {"compiler", [](auto& r) { r.CompilerId = "OTHER"; },
       "Fixed-story location binding registry identity is invalid."},
      {"city data in upper case", [](auto& r) { r.CityDataSha256 = ToUpper(r.CityDataSha256); },
       "Fixed-story location binding source identity is invalid."},
      {"count", [](auto& r) { r.BindingCount = 15; }, "Fixed-story location binding denominator is invalid."},
      {"semantic names differ in case", [](auto& r) { r.Bindings[1].SemanticMifName = "story0.mif"; },
       "Fixed-story location binding registry contains duplicate identities."},
      {"province 8",
       [](auto& r) {
         // The last binding, province 7, slot 33. Its location, map and anchor ids move along with
         // the province, so they still agree with one another.
         auto& b = r.Bindings[15];
         b.ProvinceIndex = 8;
         b.LocationId = "VULDO-LOCATION-P08-S33";
         b.DestinationMapId = "VULDO-MAP-LOCATION-P08-S33";
         b.ArrivalAnchorId = b.DestinationMapId + ":arrival:WORLD_TRAVEL";
       },
       "Fixed-story location binding registry contains an invalid source binding."},
      {"anchor of another map",
       [](auto& r) { r.Bindings[3].ArrivalAnchorId = "VULDO-MAP-LOCATION-P00-S32:arrival:WORLD_TRAVEL"; },
       "Fixed-story location binding registry contains an invalid source binding."},
  };
  for (const auto& [name, change, message] : cases) {
    SCOPED_TRACE(name);
    auto registry = FixedRegistry();
    change(registry);
    EXPECT_VULDO_ERROR(registry.Validate(DisksBak, CityData), ErrorKind::InvalidData, message);
  }
}

// Pins the text byte for byte: schema before keys, two-space indent, bare line feeds and a final
// newline.
TEST(DungeonLocations, EmptyOverrideStateHasAStableText) {
  const std::string text =
      Compiler::SerializeCanonical(VuldoProceduralDungeonFourLevelOverrideStateV01::Empty());
  EXPECT_EQ(
      text,
      "{\n  \"schema\": \"VULDO_PROCEDURAL_DUNGEON_FOUR_LEVEL_OVERRIDE_STATE_V01\",\n  \"keys\": []\n}\n");
}

// An owned id is the prior map's id followed by a colon; only that leading part is replaced. An
// empty id stays empty instead of failing.
TEST(DungeonLocations, RebasesOnlyIdsOwnedByThePriorMap) {
  EXPECT_EQ(Compiler::RebaseOwnedId("", "A", "B"), "");
  EXPECT_EQ(Compiler::RebaseOwnedId("MAP-1:arrival:WORLD_TRAVEL", "MAP-1", "MAP-2"),
            "MAP-2:arrival:WORLD_TRAVEL");
  // None of these is owned by MAP-1: MAP-10 merely begins with the same characters, the second has
  // no colon, the third differs in case, and the last has the map id in the middle.
  for (const char* value : {"MAP-10:arrival", "MAP-1", "map-1:arrival", "OTHER:MAP-1:x"}) {
    SCOPED_TRACE(value);
    EXPECT_VULDO_ERROR(Compiler::RebaseOwnedId(value, "MAP-1", "MAP-2"), ErrorKind::InvalidData,
                       std::string("Source descriptor owns an invalid player-start identity: ") + value);
  }
}

TEST(DungeonLocations, WritesOnlyASoundRegistry) {
  const testing::TempDirectory folder;
  // The folder "new" does not exist yet, so the writer has to create it.
  const auto path = folder.Path() / "new" / "procedural.json";
  Compiler::WriteProceduralBindingRegistry(ProceduralRegistry(), path, CityData);
  EXPECT_EQ(ReadFileText(path, 1 << 24), Compiler::SerializeCanonical(ProceduralRegistry()));
  auto broken = FixedRegistry();
  broken.BindingCount = 15;
  // This file goes straight into the existing temporary folder, so its absence afterwards comes
  // from the rejected registry and not from a missing folder. Validation must run before the file
  // is created.
  const auto fixed_path = folder.Path() / "fixed.json";
  EXPECT_VULDO_ERROR(Compiler::WriteBindingRegistry(broken, fixed_path, DisksBak, CityData),
                     ErrorKind::InvalidData, "Fixed-story location binding denominator is invalid.");
  EXPECT_FALSE(IsFile(fixed_path));
}

}  // namespace
}  // namespace vuldo

/*
 * Checks the registry that reads population records from the source files when they are first
 * asked for. The fixture supplies a session held in memory, a record provider over it and the
 * expected digests, and makes the facade from them. Files therefore have to be added, and their
 * digests set, before the facade that reads them is made. The tests cover the reduction of
 * references to file names, the choice of creature or humanoid for an encounter row, the check of
 * a component's header against the tables, and the encounter registry, which is built once and
 * then shared with a catalog.
 */
#include "scene/actors/lazy_population_registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/error_matchers.h"
#include "support/memory_session.h"

namespace vuldo::testing {
namespace {

using Facade = VuldoLazyPopulationRegistryFacadeV01;
using Provider = VuldoDirectSourcePopulationRecordProviderV01;

struct Fixture {
  std::shared_ptr<MemorySession> session = std::make_shared<MemorySession>();
  std::shared_ptr<const Provider> provider = std::make_shared<const Provider>(
      session, std::make_shared<const VuldoBytes>(static_cast<std::size_t>(Provider::UnpackedKvdLength)));
  VuldoRandEncounterExpectedDigestsV01 digests;

  // RAND.DAT: 14 selector tables of 85 levels, then 85 rows of (count, entity, level).
  void AddRandDat(std::int32_t bad_row = -1) {
    std::vector<std::uint8_t> file;
    // The selectors take 14 × 85 = 1190 bytes, which is where the digests below split the file; 85
    // rows of 3 bytes follow, 1445 in all.
    for (int table = 0; table < 14; ++table) {
      for (int slot = 0; slot < 85; ++slot) file.push_back(static_cast<std::uint8_t>((table + slot) % 25));
    }
    for (int row = 0; row < 85; ++row) {
      // Entities run from 1 to 41 and start again, so row 23 holds 24, the first humanoid. A bad
      // row gets 42, one past the end.
      const int entity = row == bad_row ? 42 : 1 + row % 41;
      file.insert(file.end(),
                  {2, static_cast<std::uint8_t>(entity), static_cast<std::uint8_t>(entity >= 24 ? 3 : 0)});
    }
    const std::span<const std::uint8_t> bytes(file);
    // The digests are taken from the file as it was made, bad row included, so that a bad row
    // passes the digest check and is stopped by the range check. They must come before the move
    // below, which takes away the bytes that the span points to.
    digests.ExpectedSourceSha256 = VuldoRandEncounterAuthorityV01::Sha256(bytes);
    digests.ExpectedLevelSelectorSha256 = VuldoRandEncounterAuthorityV01::Sha256(bytes.first(1190));
    digests.ExpectedEncounterRowsSha256 = VuldoRandEncounterAuthorityV01::Sha256(bytes.subspan(1190));
    session->Add("RAND.DAT", std::move(file));
  }
  Facade Make() { return Facade(session->Identity(), session, provider, digests); }
};

// A component file's first bytes: the placement offsets are the words at bytes 6 and 8.
std::vector<std::uint8_t> ComponentHeader(std::uint16_t x, std::uint16_t y, std::size_t length = 12) {
  std::vector<std::uint8_t> bytes(length, 0);
  for (const auto& [at, value] : {std::pair{std::size_t{6}, x}, std::pair{std::size_t{8}, y}}) {
    // A word that does not fit is left out. At a length of 9, the word at 6 is written but the one
    // at 8 would need byte 9.
    if (at + 1 < length) {
      // The low byte comes first: 0x0123 is stored as 23 01.
      bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
      bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
    }
  }
  return bytes;
}

TEST(LazyPopulationRegistryTest, SourceReferencesNameOneUpperCaseFile) {
  // Folder, frame number and outer spaces go and the letters are raised, but the extension and a
  // leading '@' stay.
  const std::pair<std::string_view, std::string_view> accepted[] = {
      {"rat.dfa#12", "RAT.DFA"},    {"RAT.DFA", "RAT.DFA"},           {" ghost1.cfa ", "GHOST1.CFA"},
      {"ARENA/rat.dfa", "RAT.DFA"}, {"@WRAITH1.CFA", "@WRAITH1.CFA"}, {"FMGEN_01-A.CFA", "FMGEN_01-A.CFA"},
  };
  for (const auto& [reference, expected] : accepted)
    EXPECT_EQ(Facade::SourceAssetId(reference), expected) << reference;
  // "#12" has nothing before its '#', yet it counts as invalid and not as missing; only a blank
  // reference gives the second error. The message repeats the reference as it was given.
  for (const std::string_view reference : {"RAT DFA", "#12", "RAT.DFA;1", "rät.dfa"}) {
    EXPECT_VULDO_ERROR(Facade::SourceAssetId(reference), ErrorKind::InvalidData,
                       "LAZY_POPULATION_SOURCE_ASSET_INVALID:" + std::string(reference));
  }
  EXPECT_VULDO_ERROR(Facade::SourceAssetId("  "), ErrorKind::InvalidData,
                     "LAZY_POPULATION_SOURCE_ASSET_REQUIRED");
}

TEST(LazyPopulationRegistryTest, EncounterRowsSelectACreatureOrAHumanoidClass) {
  struct Case {
    std::int32_t entity;
    std::string_view kind;
    std::string_view selector;
  };
  // Humanoid classes count from entity 24, so 24 gives class 0 and 41 gives class 41 - 24 = 17.
  const Case cases[] = {
      {1, "CREATURE_CLASS", "VULDO-ACTOR-RAT-V01"},
      {24, "HUMANOID_CLASS", "VULDO-HUMANOID-CLASS-000-V01"},
      {41, "HUMANOID_CLASS", "VULDO-HUMANOID-CLASS-017-V01"},
  };
  for (const Case& c : cases) {
    // The four values are row, count, entity and level; the row becomes the three digits in the
    // stable id.
    const auto definition = Facade::BuildEncounterDefinition({7, 3, c.entity, 5});
    EXPECT_EQ(definition.StableId, "VULDO-ENCOUNTER-ROW-007-V01");
    EXPECT_EQ(definition.SelectorKind, c.kind) << c.entity;
    EXPECT_EQ(definition.ResolvedSelectorId, c.selector) << c.entity;
    EXPECT_EQ(definition.Count, 3);
    EXPECT_EQ(definition.Level, 5);
    EXPECT_EQ(definition.SelectionRule, "ORIGINAL_TABLE_ROW_SELECTION");
    EXPECT_EQ(definition.AuthorityStatus, "BB_MON_03_ACCEPTED");
  }
  for (const std::int32_t entity : {0, 42}) {
    // The error names the row, 12, and not the entity that was out of range.
    EXPECT_VULDO_ERROR(Facade::BuildEncounterDefinition({12, 1, entity, 0}), ErrorKind::InvalidData,
                       "LAZY_ENCOUNTER_SELECTOR_OUT_OF_RANGE:12");
  }
}

TEST(LazyPopulationRegistryTest, ServesOnlyItsOwnSessionAndAnswersOutOfRangeClassesWithNothing) {
  Fixture fixture;
  EXPECT_VULDO_ERROR(Facade(fixture.session->Identity(), nullptr, fixture.provider, {}),
                     ErrorKind::InvalidOperation, "LAZY_POPULATION_DIRECT_SOURCE_REQUIRED");
  EXPECT_VULDO_ERROR(Facade("another", fixture.session, fixture.provider, {}), ErrorKind::InvalidData,
                     "LAZY_POPULATION_SOURCE_SESSION_IDENTITY_MISMATCH");
  Facade facade = fixture.Make();
  // Classes run from 0 to 17, so 18 and -1 lie just outside. They give no value instead of an
  // error, as do the blank and malformed template ids below.
  EXPECT_EQ(facade.TryRequireHumanoidClass(18), std::nullopt);
  EXPECT_EQ(facade.TryRequireHumanoidClass(-1), std::nullopt);
  EXPECT_EQ(facade.TryRequireActorTemplate(" "), std::nullopt);
  EXPECT_EQ(facade.TryRequireActorTemplate("VULDO-ACTOR/RAT-V01"), std::nullopt);
}

TEST(LazyPopulationRegistryTest, AComponentFileMustStillHoldThePlacementTheTablesGive) {
  Fixture fixture;
  fixture.session->Add("01BARWLK.CFA", ComponentHeader(0x0123, 40));
  fixture.session->Add("11SWORD.CFA", ComponentHeader(7, 9));
  // The classic tables have answered for both files already.
  ASSERT_TRUE(fixture.provider->FindComponent("01BARWLK.CFA"));
  ASSERT_TRUE(fixture.provider->FindComponent("11SWORD.CFA"));
  const auto descriptor =
      VuldoLazyPopulationRuntimeIndexV01::FindComponent(*fixture.provider, "01BARWLK.CFA");
  EXPECT_EQ(descriptor,
            (VuldoLazyPopulationComponentDescriptorV01{"VULDO-POPULATION-CFA-01BARWLK-V01", "01BARWLK.CFA",
                                                       "HUMANOID_BODY_WALK", 0x0123, 40}));

  // The files then change under the session: one moves its sprite, one loses its header.
  fixture.session->Add("01BARWLK.CFA", ComponentHeader(0x0123, 41));
  fixture.session->Add("11SWORD.CFA", ComponentHeader(7, 9, 9));
  Facade facade = fixture.Make();
  // The second round shows that a failure is repeated and not turned into an empty answer. The
  // lower-case reference with a frame number still leads to the same file.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_VULDO_ERROR(facade.TryRequireHumanoidComponent("01barwlk.cfa#3"), ErrorKind::InvalidData,
                       "LAZY_HUMANOID_COMPONENT_PLACEMENT_MISMATCH:01BARWLK.CFA");
    EXPECT_VULDO_ERROR(facade.TryRequireHumanoidComponent("11SWORD.CFA"), ErrorKind::InvalidData,
                       "LAZY_HUMANOID_COMPONENT_HEADER_TRUNCATED:11SWORD.CFA");
  }

  // Put back as the tables say, the file is served and kept.
  fixture.session->Add("01BARWLK.CFA", ComponentHeader(0x0123, 40));
  // The earlier failures were not kept, so the restored file is read afresh and accepted.
  const auto record = facade.TryRequireHumanoidComponent("01BARWLK.CFA");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->ComponentGroup, "HUMANOID_BODY_WALK");
  EXPECT_EQ(record->SourceXOffset, 0x0123);
  EXPECT_EQ(record->SourceYOffset, 40);
  fixture.session->Add("01BARWLK.CFA", ComponentHeader(1, 1));
  // Once a record has been accepted, the file is not compared again, and the changed header goes
  // unnoticed.
  EXPECT_EQ(facade.TryRequireHumanoidComponent("01BARWLK.CFA"), record);
  EXPECT_EQ(facade.TryRequireHumanoidComponent("RAT.DFA"), std::nullopt);
}

TEST(LazyPopulationRegistryTest, EncounterRegistryIsBuiltOnceFromRandDat) {
  Fixture fixture;
  fixture.AddRandDat();
  Facade facade = fixture.Make();
  const auto registry = facade.RequireEncounterRegistry();
  EXPECT_EQ(registry->RegistryId, "VULDO_ENCOUNTER_REGISTRY_V02");
  EXPECT_EQ(registry->RegistryVersion, "V02");
  EXPECT_THAT(registry->SourceProvenance,
              ::testing::ElementsAre("launcher-validated user RAND.DAT", "BB-MON-03"));
  EXPECT_EQ(registry->EncounterTableLevelSelectorsSha256, fixture.digests.ExpectedLevelSelectorSha256);
  ASSERT_EQ(registry->Records.size(), 85u);
  EXPECT_EQ(registry->Records[23].ResolvedSelectorId, "VULDO-HUMANOID-CLASS-000-V01");  // entity 24
  // Table 1 at slot 3 was filled with (1 + 3) % 25 = 4.
  EXPECT_EQ(registry->EncounterTableLevelSelectors[1][3], 4);
  EXPECT_EQ(facade.RequireEncounterRegistry(), registry);

  // Bound into a catalog, the same registry answers its lookups.
  VuldoPopulationAssetCatalogV01 catalog;
  // The facade is moved into the catalog's keeping and must not be used afterwards. The registry
  // it has already built moves along, so the pointer below is the same.
  BindLazyPopulationRegistry(catalog, std::make_shared<Facade>(std::move(facade)));
  EXPECT_EQ(catalog.ReadEncounterRegistry(), registry);
  // The catalog turns the facade's empty answer for class 18 into an error.
  EXPECT_VULDO_ERROR(catalog.RequireHumanoidClass(18), ErrorKind::InvalidOperation,
                     "Humanoid class exact route unresolved: 18");
  EXPECT_FALSE(catalog.LazyPopulationProviderBound());  // the visual builder is bound separately

  Fixture broken;
  // Row 5 gets entity 42, and this one bad row stops the whole registry.
  broken.AddRandDat(5);
  Facade stopped = broken.Make();
  EXPECT_VULDO_ERROR(stopped.RequireEncounterRegistry(), ErrorKind::InvalidData,
                     "LAZY_ENCOUNTER_SELECTOR_OUT_OF_RANGE:5");
}

}  // namespace
}  // namespace vuldo::testing

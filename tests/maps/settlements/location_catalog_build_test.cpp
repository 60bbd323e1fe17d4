/*
 * Builds settlement plans from a fixture install, first one at a time from an open session and
 * then for the whole world from a source catalog, and turns both into production map descriptors.
 * The map files a settlement needs are worked out from the registry, so each test first gets a
 * registry, derives the names from it and only then creates the install that holds those files.
 * The failure cases change one input at a time, such as a file hash, a slot or a source record,
 * and expect the error for exactly that mismatch.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/text/case.h"
#include "maps/providers/source_catalog_builder.h"
#include "maps/settlements/location_catalog.h"
#include "maps/settlements/location_compiler.h"
#include "source/world/city_data_decoder.h"
#include "support/error_matchers.h"
#include "support/maps/settlement_install.h"

namespace vuldo {
namespace {

namespace Compiler = VuldoSettlementLocationCompilerV01;
using ::testing::HasSubstr;
using testing::SettlementInstall;

std::vector<std::string> NamesOf(const VuldoWorldLocationRegistryV02& registry,
                                 const std::vector<std::string>& location_ids) {
  // Settlements share block maps, so the set keeps one of each name; its sorted order is what the
  // first test compares against.
  std::set<std::string> names;
  for (const auto& id : location_ids)
    for (const auto& name : Compiler::ResolveRequiredSourceMifNames(registry.Require(id))) names.insert(name);
  return {names.begin(), names.end()};
}

// The registry alone, to learn which map files the settlements need before the folder holds them.
VuldoWorldLocationRegistryV02 FixtureRegistry() { return SettlementInstall({}).Registry(); }

TEST(SettlementPlanFromSession, PlansOneSettlementFromItsOwnFiles) {
  // A town of province 3 at world x 146: the desert band, whose snow INF the copy lacks.
  const auto registry = FixtureRegistry();
  const auto names = NamesOf(registry, {"VULDO-LOCATION-P03-S14"});
  const SettlementInstall install(names);
  const auto session = install.Session();
  VuldoWorldMapSourceCatalogV01 selected;
  const auto plan =
      Compiler::BuildPlanFromSession(*session, install.Registry(), 3, 14, install.Profile(), selected);
  EXPECT_NO_THROW(Compiler::ValidatePlan(plan));
  EXPECT_EQ(plan.SourceName, "Place3x14");
  EXPECT_EQ(plan.Environment.ClimateClass, 3);
  EXPECT_EQ(plan.Environment.InfSources[2].SourceDisposition, Compiler::InfAbsentDisposition);
  // The session build fills `selected` with the maps it used. These must be exactly the required
  // ones, neither more nor fewer; the records come in their own order, so they are sorted before
  // the comparison.
  std::vector<std::string> selected_names;
  for (const auto& record : selected.Records) selected_names.push_back(record.MifName);
  std::ranges::sort(selected_names);
  EXPECT_EQ(selected_names, names);
  EXPECT_EQ(plan.SourceAuthority[0].Sha256, *install.Profile().Files.CityDataSha256);
  EXPECT_EQ(plan.SourceAuthority[3].Sha256, std::string(64, 'e'));

  const auto descriptor = Compiler::BuildProductionMapDescriptor(plan, selected);
  EXPECT_EQ(descriptor.SourceRecordId, "VULDO-SOURCE-SETTLEMENT-P03-S14");
  EXPECT_EQ(descriptor.MapFamily, "SETTLEMENT_TOWN");
  EXPECT_EQ(descriptor.DisplayName, "Place3x14");
  // The plan lists the absent INF too, with its disposition, but the descriptor carries just the
  // one that this settlement uses.
  ASSERT_EQ(descriptor.InfSources.size(), 1u);
  EXPECT_EQ(descriptor.InfSources[0].Filename, "DCN.INF");
  ASSERT_EQ(descriptor.Levels.size(), 1u);
  EXPECT_EQ(descriptor.Levels[0].InfoReferences, std::vector<std::string>{"DCN.INF"});
  EXPECT_EQ(descriptor.PlayerStartAnchorId, "VULDO-MAP-LOCATION-P03-S14:arrival:WORLD_TRAVEL");

  auto changed = plan;
  // Picking b when the digit is a, and a otherwise, makes sure the hash really changes while
  // staying 64 hex digits long.
  changed.BaseMifSha256[0] = changed.BaseMifSha256[0] == 'a' ? 'b' : 'a';
  EXPECT_VULDO_ERROR(Compiler::BuildProductionMapDescriptor(changed, selected), ErrorKind::InvalidData,
                     "Settlement exact base MIF identity does not match the location plan.");
  // A catalog naming the base map twice, in two letter cases, has no one base record.
  auto twice = selected;
  // This is a copy of the base record. Its ids are altered, its anchor is cleared and the record
  // count is raised, so that the shared name, equal when case is ignored, is the only thing wrong
  // with the catalog.
  auto again =
      *std::ranges::find_if(twice.Records, [&](const auto& r) { return r.MifName == plan.BaseMifName; });
  again.MifName = ToLower(again.MifName);
  again.MapId += "-AGAIN";
  again.SourceRecordId += "-AGAIN";
  again.PlayerStartAnchorId.clear();
  twice.Records.push_back(again);
  ++twice.SourceRecordCount;
  EXPECT_VULDO_ERROR(Compiler::BuildProductionMapDescriptor(plan, twice), ErrorKind::InvalidOperation,
                     ::testing::StartsWith("SETTLEMENT_EXACT_BASE_MIF_NOT_UNIQUE:"));
}

TEST(SettlementPlanFromSession, RefusesOtherCopiesAndSlots) {
  const auto registry = FixtureRegistry();
  const SettlementInstall install(NamesOf(registry, {"VULDO-LOCATION-P01-S02"}));
  const auto session = install.Session();
  VuldoWorldMapSourceCatalogV01 selected;
  const auto profile = install.Profile();
  // P00-S30 is within range but unused, which is an invalid operation. Province 9 lies past the
  // last one, 8, and is an argument error instead.
  EXPECT_VULDO_ERROR(Compiler::BuildPlanFromSession(*session, registry, 0, 30, profile, selected),
                     ErrorKind::InvalidOperation,
                     "SETTLEMENT_EXACT_LOCATION_UNUSED:VULDO-MAP-LOCATION-P00-S30");
  EXPECT_VULDO_ERROR(Compiler::BuildPlanFromSession(*session, registry, 9, 2, profile, selected),
                     ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");
  auto other_terrain = profile;
  other_terrain.Files.TerrainImgSha256 = std::string(64, '0');
  EXPECT_VULDO_ERROR(Compiler::BuildPlanFromSession(*session, registry, 1, 2, other_terrain, selected),
                     ErrorKind::InvalidData, "SETTLEMENT_EXACT_TERRAIN_IDENTITY_MISMATCH");
  auto unmeasured = profile;
  // A hash that was not measured counts as a mismatch; the check is not skipped when there is
  // nothing to compare with.
  unmeasured.Files.CityDataSha256.reset();
  EXPECT_VULDO_ERROR(Compiler::BuildPlanFromSession(*session, registry, 1, 2, unmeasured, selected),
                     ErrorKind::InvalidData, "SETTLEMENT_EXACT_CITYDATA_IDENTITY_MISMATCH");
  // The same session and registry succeed with the unchanged profile, so the refusals above came
  // from the altered arguments, and a refused build leaves the session usable.
  EXPECT_NO_THROW(Compiler::BuildPlanFromSession(*session, registry, 1, 2, profile, selected));
}

std::vector<std::string> AllSettlementIds(const VuldoWorldLocationRegistryV02& registry) {
  std::vector<std::string> ids;
  for (const auto& location : registry.Locations)
    if (!location.IsBootstrapLocation && location.SourceSlot < 32 && location.Active())
      ids.push_back(location.LocationId);
  return ids;
}

TEST(SettlementCatalogBuild, PlansTheWholeWorldAndItsExteriors) {
  const auto registry = FixtureRegistry();
  const SettlementInstall install(NamesOf(registry, AllSettlementIds(registry)));
  const auto sources = VuldoWorldMapSourceCatalogBuilderV01::Build(install.Path());
  const auto catalog = Compiler::BuildCatalog(install.Path(), install.Registry(), sources, install.Profile());
  // The 257 plans and 31 unused slots add up to 288, which is 9 provinces of 32 slots.
  EXPECT_EQ(catalog.Plans.size(), 257u);
  EXPECT_EQ(catalog.UnusedSlots.size(), 31u);
  EXPECT_EQ(catalog.UnusedSlots[0].LocationId, "VULDO-LOCATION-P00-S28");
  EXPECT_EQ(catalog.GlobalQdaSha256, *install.Profile().Files.GlobalQdaSha256);
  // Plans exist for active slots only, so the index is not 3 * 32 + 14: provinces 0 to 2 give 28
  // plans each, which puts P03-S14 at 84 + 14 = 98. Comparing addresses shows that Require returns
  // the stored plan, not a copy.
  EXPECT_EQ(&catalog.Require("VULDO-LOCATION-P03-S14"), &catalog.Plans[3 * 28 + 14]);

  // Three classes give three families; the records follow the plans and arrive by world travel.
  const auto exteriors = Compiler::BuildProductionMapCatalog(catalog, sources);
  EXPECT_EQ(exteriors.FamilyCount, 3);
  ASSERT_EQ(exteriors.Records.size(), 257u);
  for (std::size_t i = 0; i < exteriors.Records.size(); ++i) {
    EXPECT_EQ(exteriors.Records[i].MapId, catalog.Plans[i].MapId);
    EXPECT_EQ(exteriors.Records[i].PlayerStartAnchorId, catalog.Plans[i].MapId + ":arrival:WORLD_TRAVEL");
  }

  // Two builds from the same inputs must give the same text byte for byte, so the result cannot
  // depend on an unstable order.
  const auto again = Compiler::BuildCatalog(install.Path(), install.Registry(), sources, install.Profile());
  EXPECT_EQ(Compiler::SerializeCanonical(again), Compiler::SerializeCanonical(catalog));
  const auto text = Compiler::SerializeCanonical(catalog);
  EXPECT_THAT(text, HasSubstr("\n  \"settlement_slot_denominator\": 288,\n"));
  EXPECT_TRUE(text.ends_with("]\n}\n"));
  EXPECT_EQ(text.find('\r'), std::string::npos);

  auto upper = catalog;
  // The digits still spell the same hash, but the identities are compared with letter case, so
  // both catalogs have to use the same one.
  upper.GlobalQdaSha256 = ToUpper(upper.GlobalQdaSha256);
  EXPECT_VULDO_ERROR(Compiler::BuildProductionMapCatalog(upper, sources), ErrorKind::InvalidData,
                     "Settlement and source catalogs do not share the same GLOBAL.QDA identity.");
}

TEST(SettlementCatalogBuild, AMissingBlockMapOrAnotherCopyStopsTheBuild) {
  const auto registry = FixtureRegistry();
  const SettlementInstall install(NamesOf(registry, AllSettlementIds(registry)));
  auto sources = VuldoWorldMapSourceCatalogBuilderV01::Build(install.Path());
  const auto profile = install.Profile();
  auto other_city_data = profile;
  other_city_data.Files.CityDataSha256 = std::string(64, '1');
  // This runs while the source catalog is still complete, so the hash is the only fault.
  EXPECT_VULDO_ERROR(Compiler::BuildCatalog(install.Path(), registry, sources, other_city_data),
                     ErrorKind::InvalidData, "Settlement compiler CITYDATA.65 identity mismatch.");
  std::erase_if(sources.Records, [](const auto& record) { return record.MifName == "BSBD3A.MIF"; });
  // The count is brought back in line with the shortened list, so the build gets as far as looking
  // up the map and can name the one that is gone.
  sources.SourceRecordCount = static_cast<std::int32_t>(sources.Records.size());
  EXPECT_VULDO_ERROR(Compiler::BuildCatalog(install.Path(), registry, sources, profile),
                     ErrorKind::InvalidData,
                     "Settlement source MIF is missing from the canonical map catalog: BSBD3A.MIF.");
}

}  // namespace
}  // namespace vuldo

/*
 * Checks how the binder turns a map id, the city data digest and an optional override state into a
 * random dungeon. The tests write an install folder, open a session on it and ask for an on-demand
 * source, a compiled package or a registry. On-demand requests go on to the compositor, so that
 * the level count the binder announces is held against the levels really laid out. A registry
 * entry is compared with the on-demand result for the same dungeon.
 */
#include "maps/dungeons/procedural_binder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encoders/maps/inf_writer.h"
#include "encoders/maps/mif_writer.h"
#include "maps/dungeons/procedural_package.h"
#include "maps/dungeons/random_dungeon_compositor.h"
#include "maps/providers/source_catalog_builder.h"
#include "support/error_matchers.h"
#include "support/maps/settlement_install.h"

namespace vuldo {
namespace {

namespace Compiler = VuldoWorldDungeonLocationCompilerV01;

// The settlement folder with the three sources of the random dungeons beside it: open rooms on RD1.INF.
class ProceduralInstall {
 public:
  ProceduralInstall() : install_({}) {
    MifToWrite blank{.MapWidth = 128, .MapHeight = 128};
    const std::vector<std::uint16_t> empty(128 * 128, 0);
    blank.Levels.push_back(
        {MifTags::Info("RD1.INF"), MifTags::Layer("FLOR", empty), MifTags::Layer("MAP1", empty)});
    install_.Write("BLANK.MIF", WriteMif(blank));
    MifToWrite rooms{.MapWidth = 32, .MapHeight = 32};
    const std::vector<std::uint16_t> flor(32 * 32, 0x0100), map1(32 * 32, 0);
    // All 32 templates are written although they are alike, because the seed decides which of them
    // are laid.
    for (int t = 0; t < 32; ++t)
      rooms.Levels.push_back(
          {MifTags::Info("RD1.INF"), MifTags::Layer("FLOR", flor), MifTags::Layer("MAP1", map1)});
    install_.Write("RANDOM1.MIF", WriteMif(rooms));
    InfToWrite inf;
    inf.Floors = {{.Filename = "FLOOR1.IMG"}};
    inf.Walls = {{.Filename = "WALL1.IMG"}};
    const std::string text = WriteInf(inf);
    install_.Write("RD1.INF", std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  }

  const testing::SettlementInstall& Install() const { return install_; }
  // The binder calls take this digest as the expected identity of the city data; the profile's
  // entry is dereferenced, so it must be set.
  std::string CityDataSha256() const { return *install_.Profile().Files.CityDataSha256; }

 private:
  testing::SettlementInstall install_;
};

TEST(ProceduralBinder, BuildsTheOnDemandSourceOfADungeonAndItComposes) {
  const ProceduralInstall folder;
  const auto session = folder.Install().Session();
  const auto registry = folder.Install().Registry();
  // Points into registry, which has to outlive it. Province 3 and slot 40 are the two numbers
  // inside the id P03-S40.
  const VuldoWorldLocationDefinitionV02* location = nullptr;
  for (const auto& l : registry.Locations)
    if (l.ProvinceIndex == 3 && l.SourceSlot == 40) location = &l;
  ASSERT_NE(location, nullptr);

  const auto source = Compiler::BuildProceduralDungeonOnDemandSource(*session, "VULDO-MAP-LOCATION-P03-S40",
                                                                     folder.CityDataSha256());
  EXPECT_EQ(source.Binding.WorldX, location->WorldX);
  EXPECT_EQ(source.Binding.InitialRngState,
            Compiler::ComputeProceduralDungeonSeed(3, location->WorldX, location->WorldY));
  EXPECT_EQ(source.Descriptor.MapFamily, "RANDOM_DUNGEON_INSTANCE");
  EXPECT_EQ(source.Descriptor.PlayerStartAnchorId, "VULDO-MAP-LOCATION-P03-S40:arrival:WORLD_TRAVEL");
  // No override state was passed, so nothing is forced and the authority must say so: the
  // generator refuses an authority that comes without the flag.
  EXPECT_FALSE(source.CompositionRequest.ForceFourLevels);
  EXPECT_EQ(source.CompositionRequest.FourLevelOverrideAuthority, "NOT_APPLICABLE");

  const auto result = VuldoRandomDungeonMapCompositorV01::Compose(
      session->RootPath(), source.CompositionRequest, session.get(), std::string(64, 'a'));
  // The record's levels are the levels the compositor makes, and the dungeon has its exit.
  EXPECT_EQ(static_cast<std::size_t>(result.Manifest.LevelCount), source.Descriptor.Levels.size());
  // Counts kinds, not transitions: a single level has only the exit, while more levels add stairs
  // up and stairs down, which makes 3 for two levels as well as for four.
  EXPECT_EQ(source.Descriptor.RequiredTransitionKinds.size(), result.Manifest.LevelCount < 2 ? 1u : 3u);
  EXPECT_EQ(result.PreparedImport.TransitionOverrides.back().Kind, "DUNGEON_EXIT");
}

TEST(ProceduralBinder, AForcedDungeonHasFourLevels) {
  const ProceduralInstall folder;
  const auto session = folder.Install().Session();
  // The state lists the forced dungeons as pairs of province and slot, here P03-S40 alone.
  const VuldoProceduralDungeonFourLevelOverrideStateV01 state{
      std::string(Compiler::FourLevelOverrideStateSchema), {{3, 40}}};
  const auto forced = Compiler::BuildProceduralDungeonOnDemandSource(*session, "VULDO-MAP-LOCATION-P03-S40",
                                                                     folder.CityDataSha256(), state);
  EXPECT_TRUE(forced.CompositionRequest.ForceFourLevels);
  EXPECT_EQ(forced.Descriptor.Levels.size(), 4u);
  const auto result = VuldoRandomDungeonMapCompositorV01::Compose(
      session->RootPath(), forced.CompositionRequest, session.get(), "");
  EXPECT_EQ(result.Manifest.LevelCount, 4);
  // The same state is passed for slot 41, which is not listed and so stays unforced.
  const auto other = Compiler::BuildProceduralDungeonOnDemandSource(*session, "VULDO-MAP-LOCATION-P03-S41",
                                                                    folder.CityDataSha256(), state);
  EXPECT_FALSE(other.CompositionRequest.ForceFourLevels);
}

TEST(ProceduralBinder, RefusesOtherMapsAndAnotherCityData) {
  const ProceduralInstall folder;
  const auto session = folder.Install().Session();
  // Each id is wrong in another part: slot 33, province 9, and a province written with one digit.
  // The registry has 126 bindings at 14 a province, so provinces run from 0 to 8 and 9 is the
  // first one outside.
  for (const char* map_id :
       {"VULDO-MAP-LOCATION-P03-S33", "VULDO-MAP-LOCATION-P09-S40", "VULDO-MAP-LOCATION-P3-S40"}) {
    SCOPED_TRACE(map_id);
    EXPECT_VULDO_ERROR(
        Compiler::BuildProceduralDungeonOnDemandSource(*session, map_id, folder.CityDataSha256()),
        ErrorKind::InvalidData, "Procedural-dungeon on-demand map identity is invalid.");
  }
  // The map id is a good one here, so the digest alone causes the refusal. Only the start of the
  // message is compared because more text follows the colon.
  EXPECT_VULDO_ERROR(Compiler::BuildProceduralDungeonOnDemandSource(*session, "VULDO-MAP-LOCATION-P03-S40",
                                                                    std::string(64, '0')),
                     ErrorKind::InvalidData, ::testing::StartsWith("CITYDATA.65 identity mismatch: "));
}

TEST(ProceduralBinder, CompilesTheForcedDungeonIntoAPackageOfFourLevelsWithItsExit) {
  const ProceduralInstall folder;
  const auto session = folder.Install().Session();
  const VuldoProceduralDungeonFourLevelOverrideStateV01 state{
      std::string(Compiler::FourLevelOverrideStateSchema), {{3, 40}}};
  const auto compiled = Compiler::CompileProceduralDungeon(
      *session, "VULDO-MAP-LOCATION-P03-S40", folder.CityDataSha256(), std::string(64, 'a'), state);
  ASSERT_EQ(compiled.Package.Levels.size(), 4u);
  // Each comparison below adds 0 or 1. Four levels have three gaps with one way down and one way
  // up each, so 3 + 3 stairs and one exit are expected.
  std::int32_t ups = 0, downs = 0, exits = 0;
  for (const auto& transition : compiled.Package.EntrancesAndExits) {
    ups += transition.Kind == "LEVEL_UP";
    downs += transition.Kind == "LEVEL_DOWN";
    exits += transition.Kind == "DUNGEON_EXIT";
  }
  EXPECT_EQ(ups, 3);
  EXPECT_EQ(downs, 3);
  EXPECT_EQ(exits, 1);
}

TEST(ProceduralBinder, TheRegistryOfACopyMatchesItsOnDemandSourcesAndGuardsItsBindings) {
  const ProceduralInstall folder;
  const auto session = folder.Install().Session();
  const auto catalog = VuldoWorldMapSourceCatalogBuilderV01::Build(*session);
  const auto registry = Compiler::BuildProceduralDungeonBindingRegistry(folder.Install().Path(), catalog,
                                                                        folder.CityDataSha256());
  ASSERT_EQ(registry.Bindings.size(), 126u);
  // Bindings lie in province order, 14 to a province, so 3 * 14 + 6 = 48 is slot 40 of province 3.
  // The id is asserted next because the later checks rest on this position.
  const auto& binding = registry.Bindings[3 * 14 + 6];
  ASSERT_EQ(binding.DestinationMapId, "VULDO-MAP-LOCATION-P03-S40");
  const auto source = Compiler::BuildProceduralDungeonOnDemandSource(*session, binding.DestinationMapId,
                                                                     folder.CityDataSha256());
  EXPECT_EQ(source.Binding, binding);

  const VuldoProceduralDungeonFourLevelOverrideStateV01 state{
      std::string(Compiler::FourLevelOverrideStateSchema), {{3, 40}}};
  const auto production =
      Compiler::BuildProceduralDungeonProductionCatalog(registry, catalog, folder.CityDataSha256(), state);
  ASSERT_EQ(production.Records.size(), 126u);
  EXPECT_EQ(production.TemplateCount, 126);
  EXPECT_EQ(production.FixedMapCount, 0);
  // Compares two truth values, so it fails when the forced dungeon lacks its four levels and also
  // when another dungeon has four.
  for (const auto& record : production.Records)
    EXPECT_EQ(record.Levels.size() == 4, record.MapId == "VULDO-MAP-LOCATION-P03-S40") << record.MapId;

  const auto request = Compiler::BuildProceduralDungeonCompositionRequest(binding, registry, catalog,
                                                                          folder.CityDataSha256(), state);
  EXPECT_EQ(request.InitialRngState, binding.InitialRngState);
  EXPECT_TRUE(request.ForceFourLevels);
  // A copy, so the registry keeps its own binding. Flipping the lowest bit always gives another
  // seed, and that one differing field is enough for the refusal.
  auto altered = binding;
  altered.InitialRngState ^= 1;
  EXPECT_VULDO_ERROR(Compiler::BuildProceduralDungeonCompositionRequest(altered, registry, catalog,
                                                                        folder.CityDataSha256(), state),
                     ErrorKind::InvalidData,
                     "Procedural-dungeon binding is not byte-for-byte owned by the selected registry.");
}

}  // namespace
}  // namespace vuldo

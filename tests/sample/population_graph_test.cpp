// The population documents rebuilt from the sample's executable, RAND.DAT, palette and humanoid pictures,
// over the sample's own starting dungeon.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "compilers/population_fixture.h"
#include "maps/import/importer.h"
#include "maps/import/starting_dungeon.h"
#include "sample/generator.h"
#include "sample/sample_folder.h"
#include "source/archive/source_session.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

namespace Population = VuldoInProcessPopulationGraphCompilerV01;

// Holds a freshly generated world for seed 1, the session opened on it and the starting dungeon
// imported through that session. Members are built in declaration order and destroyed in reverse,
// so Temp must stay first: the folder then outlives the session that was opened on it.
struct SampleCopy {
  testing::TempDirectory Temp;
  std::shared_ptr<const VuldoSourceSession> Session;
  VuldoNormalizedMapPackage Package;

  SampleCopy() {
    const std::filesystem::path folder = Temp / "world";
    WriteSampleFolder(folder, GenerateSampleWorld(1));
    Session = VuldoSourceSession::OpenValidated(folder);
    // The three expected digests are left unset here, because they can only be filled in once the
    // session has been asked for them below.
    VuldoNormalizedMapImportRequest request{
        .VuldoDirectory = folder.string(),
        .MapId = std::string(StartingDungeonNormalizedMapImporter::StartingDungeonMapId),
        .MifName = "START.MIF",
        .ExpectedInfName = "START.INF"};
    // The digests come from the session rather than from constants, so the import keeps working
    // when the generator writes different bytes. The request must already name its map files at
    // this point, since it is converted to the generic form to look them up.
    const VuldoNormalizedMapImportRequestV02 digests = VuldoNormalizedMapImporterV02::WithSessionDigests(
        StartingDungeonNormalizedMapImporter::ToGenericRequest(request), *Session);
    request.ExpectedMifSha256 = digests.ExpectedMifSha256;
    request.ExpectedGlobalQdaSha256 = digests.ExpectedGlobalQdaSha256;
    // The request names a single INF file, so its digest is taken from the first entry.
    request.ExpectedInfSha256 = digests.InfSources[0].Sha256;
    Package = StartingDungeonNormalizedMapImporter::ImportFromSession(request, Session.get());
  }

  // The sample's files with a catalog of every kind.
  VuldoCompilerInputs Inputs() const {
    VuldoCompilerInputs inputs;
    inputs.Module = Session->UnpackedExecutable();
    std::vector<std::string> names = {"PAL.COL", "RAND.DAT"};
    for (std::string& name : Population::HumanoidComponentFiles()) names.push_back(std::move(name));
    for (const std::string& name : names) inputs.Files[name] = Session->Provider().ReadAllBytes(name).Bytes;
    // The frame catalog is the one input taken from the test support code; the module, the files
    // and the package all come from the session.
    inputs.CatalogText = VuldoPopulationFrameCatalogV01::Write(testing::PopulationFrames());
    inputs.PackageJson = VuldoNormalizedMapImporterV02::SerializeCanonical(Package);
    return inputs;
  }
};

// Checks the compiled documents against the imported package instead of fixed values, so expected
// ids, positions and counts follow the generated dungeon.
TEST(SamplePopulationGraph, ListsTheDungeonsMonstersContainersAndKey) {
  const SampleCopy copy;
  const VuldoCompilerOutput output = Population::Build(copy.Inputs());
  ASSERT_EQ(output.Documents.size(), 33u);
  // A second build from newly gathered inputs must give equal documents, so the output may not
  // depend on anything that varies between runs.
  EXPECT_EQ(Population::Build(copy.Inputs()).Documents, output.Documents);

  const json::Value population =
      testing::Document(output, "Data/STARTING_DUNGEON_NORMALIZED_POPULATION_V01.json");
  const std::vector<json::Value>& actors = population.Find("actor_instances")->Items();
  // The loop below indexes both lists with the same i, so a difference in length has to end the
  // test here.
  ASSERT_EQ(actors.size(), copy.Package.MonsterSpawnAnchors.size());
  // With no actors the loop would check nothing and still pass.
  ASSERT_FALSE(actors.empty());
  for (std::size_t i = 0; i < actors.size(); ++i) {
    // Actors must keep the order of the spawn anchors: actor i is compared with anchor i, not
    // searched for by id.
    const VuldoNormalizedAnchor& anchor = copy.Package.MonsterSpawnAnchors[i];
    EXPECT_EQ(actors[i].Find("stable_instance_id")->AsString(), anchor.AnchorId);
    EXPECT_EQ(actors[i].Find("cell")->Find("x")->AsInt64(), anchor.X);
  }
  EXPECT_EQ(population.Find("container_instances")->Items().size(), copy.Package.LootAnchors.size());
  EXPECT_EQ(output.Figures.StartingDungeonContainers,
            static_cast<std::int32_t>(copy.Package.LootAnchors.size()));

  const json::Value fixed =
      testing::Document(output, "Data/STARTING_DUNGEON_NORMALIZED_FIXED_CONTENT_V01.json");
  // This refers into the parsed document, so that document has to stay a named local.
  const json::Value& key = fixed.Find("fixed_item_instances")->Items().at(0);
  EXPECT_EQ(key.Find("stable_instance_id")->AsString(), copy.Package.ItemAnchors.at(0).AnchorId);
  EXPECT_EQ(key.Find("door_key_relationship")->Find("status")->AsString(), "SOURCE_RESOLVED");
}

TEST(SamplePopulationGraph, TheRegistriesShowTheSamplesTables) {
  const SampleCopy copy;
  const VuldoCompilerOutput output = Population::Build(copy.Inputs());
  const json::Value items = testing::Document(output, "Registries/VULDO_ITEM_REGISTRY_V01.json");
  // Weapon 0 is the sample's two-handed staff, its damage 1 to 8 stored 4 higher.
  const json::Value* staff = nullptr;
  // The staff is found by its id, not its position. The pointer leads into items and stays null
  // when no record matches, which the assertion after the loop catches before it is dereferenced.
  for (const json::Value& record : items.Find("records")->Items())
    if (record.Find("stable_id")->AsString() == "VULDO-ITEM-WEAPON-00-STAFF") staff = &record;
  ASSERT_NE(staff, nullptr);
  EXPECT_EQ(staff->Find("equipment_slot_id")->AsString(), "VULDO-SLOT-TWO-HAND-V01");
  // The stored range is 1 + 4 = 5 to 8 + 4 = 12.
  EXPECT_EQ(staff->Find("base_statistics")->Find("damage_min")->AsInt64(), 5);
  EXPECT_EQ(staff->Find("base_statistics")->Find("damage_max")->AsInt64(), 12);

  const json::Value classes = testing::Document(output, "Registries/VULDO_HUMANOID_CLASS_REGISTRY_V01.json");
  // Stops the test on a wrong count, before the second record is read by index.
  ASSERT_EQ(classes.Find("records")->Items().size(), 18u);
  EXPECT_EQ(classes.Find("records")->Items()[1].Find("source_name")->AsString(), "Oathblade");
  const json::Value materials = testing::Document(output, "Registries/VULDO_ITEM_MATERIAL_REGISTRY_V01.json");
  EXPECT_EQ(materials.Find("records")->Items()[1].Find("id")->AsString(), "material_01_steel");
  const json::Value actors = testing::Document(output, "Registries/VULDO_ACTOR_TEMPLATE_REGISTRY_V01.json");
  EXPECT_EQ(actors.Find("records")->Items().size(), 42u);
}

}  // namespace
}  // namespace vuldo

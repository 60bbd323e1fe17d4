// The population build as a whole, and the entry that serves its documents for a session.

#include "compilers/population/population_graph.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/files/files.h"
#include "base/text/case.h"
#include "compilers/compiler_fixture.h"
#include "compilers/population_fixture.h"
#include "compilers/router/content_router.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using testing::PopulationInputs;
using testing::Population::Build;
using testing::Population::CheckSources;
namespace Population = VuldoInProcessPopulationGraphCompilerV01;
using Router = VuldoInProcessRegistryContentProviderV01;

// The entry tests ask for this one document. Its text also shows the item names read from the
// module, which the last test uses to tell two copies apart.
const std::string kItems = "Vuldo/ClassicOriginal/Population/Registries/VULDO_ITEM_REGISTRY_V01.json";

// Copies byte for byte, so a carriage return or a missing final newline stays visible to the
// checks on the text.
std::string Text(const VuldoBytes& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(PopulationGraph, BuildsTheThirtyThreeDocumentsTheSameEachTime) {
  const PopulationInputs inputs;
  const VuldoCompilerOutput output = Build(inputs.Inputs());
  ASSERT_EQ(output.Documents.size(), 33u);
  // Documents, Measured and ContractRelativePaths run in parallel: index i means the same document
  // in all three, so a change of order in one of them fails here.
  for (std::size_t i = 0; i < 33; ++i) {
    SCOPED_TRACE(Population::ContractRelativePaths[i]);
    EXPECT_EQ(output.Documents[i].Key,
              std::string(Population::Prefix) + std::string(Population::ContractRelativePaths[i]));
    const std::string text = Text(output.Documents[i].Bytes);
    // Exactly one newline follows the closing brace. These bytes get hashed, so line ends have to
    // stay fixed.
    EXPECT_TRUE(text.ends_with("}\n") && !text.ends_with("\n\n"));
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(output.Measured[i].Length, static_cast<std::int64_t>(text.size()));
  }
  // A second build from the same inputs must match in keys, order and bytes.
  EXPECT_EQ(Build(inputs.Inputs()).Documents, output.Documents);
  const ReleaseProfile profile = inputs.Profile();
  EXPECT_EQ(output.Figures.PalColSha256, profile.Compilers.PalColSha256);
  EXPECT_EQ(output.Figures.RandDatSha256, profile.Compilers.RandDatSha256);
  EXPECT_EQ(output.Figures.RandSelectorSha256, profile.Compilers.RandSelectorSha256);
  EXPECT_EQ(output.Figures.FrameCatalogSha256, profile.Compilers.FrameCatalogSha256);
  // One line for each frame row and one for the header.
  EXPECT_EQ(output.Figures.FrameCatalogLines, static_cast<std::int32_t>(inputs.Frames.size() + 1));
  EXPECT_NO_THROW(CheckSources(inputs.Inputs(), profile));
}

TEST(PopulationGraph, RefusesInputsThatDifferFromTheProfileInItsOrder) {
  const PopulationInputs pinned;
  const ReleaseProfile profile = pinned.Profile();
  // Each case damages fresh inputs while the profile stays as pinned. The changes are lambdas
  // without captures, since only those convert to a plain function pointer. Flipping one bit keeps
  // the length, and pop_back changes it, so both kinds of difference are covered. The last case
  // damages two inputs at once and expects the palette's error, which fixes the order of the
  // checks.
  const struct {
    const char* Name;
    void (*Change)(PopulationInputs&);
    const char* Code;
  } cases[] = {
      {"palette byte", [](PopulationInputs& in) { in.Palette[3] ^= 1; },
       "POPULATION_PALETTE_IDENTITY_MISMATCH"},
      {"palette length", [](PopulationInputs& in) { in.Palette.pop_back(); },
       "POPULATION_PALETTE_IDENTITY_MISMATCH"},
      {"module byte", [](PopulationInputs& in) { in.Module[9] ^= 1; },
       "POPULATION_KVD_MODULE_IDENTITY_MISMATCH"},
      {"catalog byte", [](PopulationInputs& in) { in.Frames[0].Width = 41; },
       "POPULATION_FRAME_METADATA_IDENTITY_MISMATCH"},
      {"last RAND.DAT byte", [](PopulationInputs& in) { in.Rand.back() ^= 1; },
       "POPULATION_RAND_IDENTITY_MISMATCH"},
      {"both palette and module", [](PopulationInputs& in) { in.Palette[0] ^= 1, in.Module[0] ^= 1; },
       "POPULATION_PALETTE_IDENTITY_MISMATCH"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // New inputs in each round keep one case's damage out of the next.
    PopulationInputs changed;
    c.Change(changed);
    EXPECT_VULDO_ERROR(CheckSources(changed.Inputs(), profile), ErrorKind::InvalidData, c.Code);
  }
  // Only the expected line count is off by one here. The catalog's bytes still match their digest,
  // so the check gets as far as the count and reports the shape, not the identity.
  ReleaseProfile lines = profile;
  lines.Compilers.FrameCatalogLines = *lines.Compilers.FrameCatalogLines + 1;
  EXPECT_VULDO_ERROR(CheckSources(pinned.Inputs(), lines), ErrorKind::InvalidData,
                     "POPULATION_FRAME_METADATA_SHAPE_CHANGED");
  // A default profile does not switch the checks off: the first one, on the palette, already
  // refuses.
  EXPECT_VULDO_ERROR(CheckSources(pinned.Inputs(), ReleaseProfile{}), ErrorKind::InvalidData,
                     "POPULATION_PALETTE_IDENTITY_MISMATCH");
}

// A copy on disk with the population's files, its frame catalog below the install root, a profile that pins
// them, and the starting dungeon of its session as the active product.
struct PopulationCopy {
  testing::Install Install;
  // The source for both the files on disk and the pins in the profile. A test that changes it
  // after construction has to call Write() again, or the two disagree.
  PopulationInputs Inputs;

  PopulationCopy() { Write(); }

  // Puts the present state of Inputs on disk. The constructor has already done so once, and a
  // later call overwrites those files.
  void Write() {
    // The module is set before Install.Write(), so that the copy on disk is made with the module
    // bytes that Inputs will pin.
    Install.Image = Inputs.Module;
    Install.Write();
    const std::filesystem::path folder = Install.Folder.Path();
    WriteFile(folder / "PAL.COL", Inputs.Palette);
    WriteFile(folder / "RAND.DAT", Inputs.Rand);
    for (const auto& [name, bytes] : Inputs.Components) WriteFile(folder / name, bytes);
    const std::filesystem::path catalog = folder / VuldoPopulationFrameCatalogV01::RelativePath;
    // The catalog lies in a folder below the root, which must exist before the file can be
    // written.
    CreateFolders(catalog.parent_path());
    WriteFile(catalog, VuldoPopulationFrameCatalogV01::Write(Inputs.Frames));
  }

  // Makes a new context for the copy without writing any file, so damage done to the disk
  // beforehand stays. Each parameter makes one part of the map product wrong: another map, or
  // another session. An empty product_session means the session's own identity.
  std::shared_ptr<VuldoContentContext> Activate(std::string_view map_id = Population::StartingDungeonMapId,
                                                std::string_view product_session = {}) {
    ReleaseProfile profile = Install.Profile;
    // The compiler pins come from Inputs in memory and not from the disk. A file overwritten after
    // Write() therefore no longer matches its pin, which the refusal tests rely on.
    const ReleaseProfile pins = Inputs.Profile();
    profile.Compilers = pins.Compilers;
    profile.Files.GlobalQdaSha256 = ToLower(Install.Session()->GlobalQdaSha256());
    auto context = std::make_shared<VuldoContentContext>(profile);
    const std::string root = Install.Folder.Path().string();
    // The session's identity is the hash of its root path. The product below carries the same
    // value unless a test passes another, and the build compares the two.
    const std::string identity = Sha256HexLower(root);
    context->SourceRuntime().Activate({root, root, root, identity, nullptr, Install.Session()});
    context->Roots().SetInstallRootOverride(root);
    const VuldoPopulationMapProductV01 product{
        .MapId = std::string(map_id),
        .PackageMapId = std::string(map_id),
        .SourceSessionIdentity = product_session.empty() ? identity : std::string(product_session),
        .CanonicalPackageJson = Inputs.PackageJson()};
    // The lambda holds its own copy of the product, since the context calls it after this function
    // has returned.
    Population::SetMapProductSource(*context, [product] { return product; });
    return context;
  }
};

TEST(PopulationGraphEntry, ServesEveryKeyThroughTheRouterWithTheBuildsBytes) {
  PopulationCopy copy;
  const auto context = copy.Activate();
  // Built straight from memory, without the disk or a context, so the comparison covers the whole
  // path of reading the files back.
  const VuldoCompilerOutput expected = Build(copy.Inputs.Inputs());
  const Router router;
  for (const VuldoCompiledDocument& document : expected.Documents) {
    SCOPED_TRACE(document.Key);
    // Support is asserted first, so a key the router does not know stops the test before anything
    // is built for it.
    ASSERT_TRUE(router.Supports(GlobalRpgProducer, document.Key));
    EXPECT_EQ(Router::BuildCanonicalAsset(*context, GlobalRpgProducer, document.Key), document.Bytes);
  }
  // Case, a leading blank and backslashes do not matter.
  const std::string odd = " " + ReplaceAll(ToLower(kItems), "/", "\\");
  EXPECT_EQ(Population::RequireCanonicalAsset(*context, odd), expected.Find(kItems)->Bytes);
}

TEST(PopulationGraphEntry, RefusesAnUnknownKeyBeforeTouchingTheSession) {
  // This context was never activated. Getting the unsupported key error shows that the key is
  // judged before the session is needed. The message names the key without the leading slash it
  // was given.
  VuldoContentContext inactive;
  EXPECT_VULDO_ERROR(
      Population::RequireCanonicalAsset(inactive, "/Vuldo/ClassicOriginal/Population/Registries/OTHER.json"),
      ErrorKind::InvalidData,
      "POPULATION_ASSET_UNSUPPORTED:Vuldo/ClassicOriginal/Population/Registries/OTHER.json");
}

TEST(PopulationGraphEntry, BuildsOnlyForTheStartingDungeonOfThisSession) {
  PopulationCopy copy;
  // A product for another map is refused even though its session is right. The context is a
  // temporary that lives until the whole call has ended, so using it in place is enough.
  EXPECT_VULDO_ERROR(Population::RequireCanonicalAsset(*copy.Activate("VULDO-MAP-CITY-0001"), kItems),
                     ErrorKind::InvalidData, "POPULATION_STARTING_DUNGEON_PRODUCT_INVALID");
  // The right map, but a product that belongs to another session.
  EXPECT_VULDO_ERROR(Population::RequireCanonicalAsset(
                         *copy.Activate(Population::StartingDungeonMapId, std::string(64, 'e')), kItems),
                     ErrorKind::InvalidData, "POPULATION_STARTING_DUNGEON_PRODUCT_INVALID");
  const auto unwired = copy.Activate();
  // Clearing the source gives InvalidOperation and not InvalidData: the context was not set up, as
  // opposed to a product that is wrong.
  Population::SetMapProductSource(*unwired, nullptr);
  EXPECT_VULDO_ERROR(Population::RequireCanonicalAsset(*unwired, kItems), ErrorKind::InvalidOperation,
                     "POPULATION_MAP_PRODUCT_SOURCE_NOT_SET");
  // The provider's own refusal passes through.
  const auto none = copy.Activate();
  Population::SetMapProductSource(*none, []() -> VuldoPopulationMapProductV01 {
    Throw(ErrorKind::InvalidData, "EXACT_VISUAL_ACTIVE_MAP_PRODUCT_REQUIRED");
  });
  EXPECT_VULDO_ERROR(Population::RequireCanonicalAsset(*none, kItems), ErrorKind::InvalidData,
                     "EXACT_VISUAL_ACTIVE_MAP_PRODUCT_REQUIRED");
}

TEST(PopulationGraphEntry, RefusesAChangedCopyAndCachesNothingForIt) {
  PopulationCopy copy;
  const std::filesystem::path catalog =
      copy.Install.Folder.Path() / VuldoPopulationFrameCatalogV01::RelativePath;
  const auto context = copy.Activate();
  const std::string good = ReadFileText(catalog, 1 << 24);
  // The added row is well formed, with its ten fields, so it is the catalog's digest that stops it
  // and not the parser.
  WriteFile(catalog, good + "C\tFMGEN01.CFA\t9\ta\tb\tc\td\te\t1\t2\n");
  EXPECT_VULDO_ERROR(Population::RequireCanonicalAsset(*context, kItems), ErrorKind::InvalidData,
                     "POPULATION_FRAME_METADATA_IDENTITY_MISMATCH");
  // With the old bytes back, the same context builds the document. The refused attempt must have
  // left neither a result nor an error behind.
  WriteFile(catalog, good);
  EXPECT_NO_THROW(Population::RequireCanonicalAsset(*context, kItems));

  PopulationCopy short_palette;
  // Replaces the palette after the copy was written. Activate() writes no files, so the pin still
  // belongs to the palette in Inputs and the one on disk fails.
  WriteFile(short_palette.Install.Folder.Path() / "PAL.COL", VuldoBytes(775, 7));
  const auto reopened = short_palette.Activate();
  EXPECT_VULDO_ERROR(Population::RequireCanonicalAsset(*reopened, kItems), ErrorKind::InvalidData,
                     "POPULATION_PALETTE_IDENTITY_MISMATCH");
  // The palette is judged before the map product is asked for.
  EXPECT_VULDO_ERROR(
      Population::RequireCanonicalAsset(*short_palette.Activate("VULDO-MAP-CITY-0001"), kItems),
      ErrorKind::InvalidData, "POPULATION_PALETTE_IDENTITY_MISMATCH");

  PopulationCopy other_qda;
  auto qda_context = other_qda.Activate();
  // The context is put together by hand, because Activate() pins the digest of the session's own
  // file and could not give a wrong one. No map product source is set on it, and the QDA error
  // still comes, so that digest is judged before the product is asked for.
  ReleaseProfile profile = qda_context->Profile();
  profile.Files.GlobalQdaSha256 = std::string(64, '0');
  auto wrong = std::make_shared<VuldoContentContext>(profile);
  const std::string root = other_qda.Install.Folder.Path().string();
  wrong->SourceRuntime().Activate(
      {root, root, root, Sha256HexLower(root), nullptr, other_qda.Install.Session()});
  EXPECT_VULDO_ERROR(Population::RequireCanonicalAsset(*wrong, kItems), ErrorKind::InvalidData,
                     "POPULATION_GLOBAL_QDA_IDENTITY_MISMATCH");
}

TEST(PopulationGraphEntry, ASecondContextOnAnotherCopyGetsThatCopysDocuments) {
  PopulationCopy first;
  PopulationCopy second;
  // Puts another item name into the second module. Write() has to follow, as the constructor has
  // already written the unchanged module.
  testing::PutStrings(second.Inputs.Module, 252932, {"Ax"});
  second.Write();
  const std::string a = Text(Population::RequireCanonicalAsset(*first.Activate(), kItems));
  // The pins of the second copy come from its changed inputs, so its module is accepted. The name
  // "Ax" ends up in capitals in the identifier, as AX, where the first copy has W0. Seeing W0 here
  // would mean that a result was shared between contexts.
  const std::string b = Text(Population::RequireCanonicalAsset(*second.Activate(), kItems));
  EXPECT_THAT(a, ::testing::HasSubstr("\"VULDO-ITEM-WEAPON-00-W0\""));
  EXPECT_THAT(b, ::testing::HasSubstr("\"VULDO-ITEM-WEAPON-00-AX\""));
}

}  // namespace
}  // namespace vuldo

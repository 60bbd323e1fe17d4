/*
 * Certifies the starting dungeon of an activated sample, first with one extra count in its
 * manifest and then with one input spoiled at a time. The suite setup loads the map product, its
 * digests, the item catalog and the loot profiles into static members. Each test alters its own
 * copy of start_, so the shared data stays as loaded and the tests can run in either order. The
 * fixture's Certify hands that copy to the runtime together with the shared catalog and profiles.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/text/case.h"
#include "content/context.h"
#include "content/ondemand/direct_request.h"
#include "content/runtime/direct_source_runtime.h"
#include "maps/presentation/active_map_product.h"
#include "maps/providers/starting_dungeon_provider.h"
#include "rules/items/item_registry_loader.h"
#include "support/release/sample_release.h"
#include "tools/world_graph/world_soak_authority.h"
#include "tools/world_graph/world_soak_runtime.h"

namespace vuldo {
namespace {

namespace Soak = VuldoWorldSoakRuntimeV01;

// Maps the resource id to the adapter's relative path, requires that asset from the content and
// reads the file behind it as text. The setup uses it for both registries. The second argument of
// ReadFileText is 64 * 1048576 = 67108864.
std::string RegistryText(VuldoContentContext& content, std::string_view resource_id) {
  const auto asset = VuldoDirectContentRequestV01::RequireAsset(
      content, VuldoItemPrismAdapterV01::RelativePath(resource_id));
  return ReadFileText(asset.ArtifactPath, std::uint64_t{64} << 20);
}

// What one certification reads: the sample's starting dungeon as the game serves it, its digests, and the
// item catalog and creature loot profiles of the sample's content.
struct Inputs {
  VuldoNormalizedMapPackage Package;
  VuldoMapPackageManifestV01 Manifest;
  std::string PackageSha256;
  // Digest of the product's canonical manifest JSON, computed once in the setup. Editing Manifest
  // in a copy does not refresh it.
  std::string ManifestSha256;
  std::string Fingerprint;
};

class WorldSoakCertification : public ::testing::Test {
 protected:
  // gtest calls this once before the suite's first test and makes a new fixture object per test,
  // hence the static members. The sample has to come first, because the rest is read through its
  // context.
  static void SetUpTestSuite() {
    sample_ = std::make_unique<testing::ActivatedSample>();
    VuldoContentContext& content = sample_->Context();
    const auto product = content.SourceRuntime().RuntimeMapProvider()->Require(
        VuldoRuntimeMapProviderV01::StartingDungeonMapId);
    VuldoActiveMapProductV01::ActivateMapProduct(product);
    start_ = std::make_unique<Inputs>();
    start_->Package = product->Package;
    start_->Manifest = product->Manifest;
    start_->PackageSha256 = product->PackageSha256;
    start_->ManifestSha256 = Sha256HexLower(product->CanonicalManifestJson);
    start_->Fingerprint = Sha256HexLower(product->SourceSessionIdentity);
    catalog_ = std::make_unique<VuldoItemCatalogV01>(VuldoWorldSoakAuthorityLoaderV01::ParseItemCatalog(
        RegistryText(content, VuldoItemPrismAdapterV01::ResourceId)));
    profiles_ = std::make_unique<VuldoCreatureLootProfileRegistryV01>(
        VuldoWorldSoakAuthorityLoaderV01::ParseCreatureProfiles(
            RegistryText(content, VuldoItemPrismAdapterV01::CreatureLootResourceId)));
  }
  // Runs against the order of the setup, so that the sample outlives what was read from it.
  static void TearDownTestSuite() {
    profiles_.reset();
    catalog_.reset();
    start_.reset();
    sample_.reset();
  }

  static VuldoWorldSoakMapResultV01 Certify(const Inputs& in) {
    return Soak::Certify(in.Package, in.Manifest, in.PackageSha256, in.ManifestSha256, in.Fingerprint,
                         *catalog_, *profiles_);
  }

  static std::unique_ptr<testing::ActivatedSample> sample_;
  static std::unique_ptr<Inputs> start_;
  static std::unique_ptr<VuldoItemCatalogV01> catalog_;
  static std::unique_ptr<VuldoCreatureLootProfileRegistryV01> profiles_;
};

std::unique_ptr<testing::ActivatedSample> WorldSoakCertification::sample_;
std::unique_ptr<Inputs> WorldSoakCertification::start_;
std::unique_ptr<VuldoItemCatalogV01> WorldSoakCertification::catalog_;
std::unique_ptr<VuldoCreatureLootProfileRegistryV01> WorldSoakCertification::profiles_;

TEST_F(WorldSoakCertification, TheStartingDungeonPassesAndAnExtraStructuralCountIsNoFault) {
  Inputs in = *start_;
  // An additional count is tolerated, while the next test shows that a missing automap_levels or a
  // wrong cells is not. ManifestSha256 still belongs to the manifest before this edit, and the map
  // passes all the same.
  in.Manifest.StructuralCounts["chandeliers"] = 3;
  const VuldoWorldSoakMapResultV01 result = Certify(in);
  EXPECT_EQ(result.Result, "PASS");
  EXPECT_EQ(result.Levels.size(), in.Package.Levels.size());
}

TEST_F(WorldSoakCertification, EachBrokenPromiseStopsTheMapWithItsCheck) {
  struct Case {
    const char* name;
    std::function<void(Inputs&)> spoil;
    std::string error;
  };
  // The upper-case entry needs a digest with at least one letter, or ToUpper would change nothing.
  // pop_back leaves 63 of the 64 hex digits. The loot entry needs a dungeon with at least one loot
  // reference, since front() on an empty vector is undefined.
  const Case cases[] = {
      {"a package digest in upper case", [](Inputs& in) { in.PackageSha256 = ToUpper(in.PackageSha256); },
       "WORLD_SOAK_PACKAGE_SHA256_INVALID"},
      {"a short fingerprint", [](Inputs& in) { in.Fingerprint.pop_back(); },
       "WORLD_SOAK_INPUT_FINGERPRINT_SHA256_INVALID"},
      {"the manifest of another family", [](Inputs& in) { in.Manifest.MapFamily = "SETTLEMENT_CITY"; },
       "WORLD_SOAK_PACKAGE_MANIFEST_IDENTITY_MISMATCH"},
      {"a manifest without its automap levels",
       [](Inputs& in) { in.Manifest.StructuralCounts.erase(std::string("automap_levels")); },
       "WORLD_SOAK_MANIFEST_STRUCTURAL_COUNT_MISMATCH"},
      {"a manifest that counts one cell too many",
       [](Inputs& in) { ++in.Manifest.StructuralCounts["cells"]; },
       "WORLD_SOAK_MANIFEST_STRUCTURAL_COUNT_MISMATCH"},
      {"a manifest that names a transition the package lacks",
       [](Inputs& in) { in.Manifest.TransitionIds.push_back("ZZZ-NO-SUCH-TRANSITION"); },
       "WORLD_SOAK_MANIFEST_TRANSITION_REFERENCE_MISMATCH"},
      {"a manifest whose first loot reference is another",
       [](Inputs& in) { in.Manifest.LootReferences.front() += "-ELSEWHERE"; },
       "WORLD_SOAK_MANIFEST_LOOT_REFERENCE_MISMATCH"},
      {"a manifest that names a creature the package does not place",
       [](Inputs& in) { in.Manifest.PopulationReferences.push_back("ZZZ-NO-SUCH-RECORD"); },
       "WORLD_SOAK_MANIFEST_POPULATION_REFERENCE_MISMATCH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy per case keeps faults from adding up; otherwise an earlier check could fire in
    // place of the expected one.
    Inputs in = *start_;
    c.spoil(in);
    try {
      Certify(in);
      ADD_FAILURE() << "certified";
    } catch (const Error& error) {
      EXPECT_EQ(error.Message(), c.error);
      EXPECT_EQ(error.Kind(), ErrorKind::InvalidData);
    }
  }
}

}  // namespace
}  // namespace vuldo

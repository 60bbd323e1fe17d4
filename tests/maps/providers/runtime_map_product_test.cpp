/*
 * Checks how a map id finds its provider, when a saved state takes part, how a palace package
 * names its source file and what a finished product must satisfy. The two fake providers write the
 * route taken into ProviderId, so a test reads from the product which provider and which method
 * answered. The composite is asked directly first and then through the persistence helper, which
 * looks up the saved state in a world.
 */
#include "maps/providers/runtime_map_product.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Persistence = VuldoRuntimeMapPersistenceV01;

// Owns the ids that begin with its prefix and builds a product named for itself.
class PrefixProvider : public IVuldoRuntimeMapProviderV01 {
 public:
  // Ownership is a bare prefix test, so the prefixes "B" and "BB" both claim BB1. The composite
  // test uses this to get two owners for one id.
  explicit PrefixProvider(std::string prefix) : prefix_(std::move(prefix)) {}
  bool CanProvide(std::string_view map_id) const override { return map_id.starts_with(prefix_); }
  VuldoRuntimeMapProductPtr Require(std::string_view map_id) const override {
    auto product = std::make_shared<VuldoRuntimeMapProductV01>();
    product->MapId = map_id;
    product->ProviderId = prefix_ + ":plain";
    return product;
  }

 protected:
  std::string prefix_;
};

// Adds the saved-state interface to the plain one. The first fake lacks it, which lets the
// composite test compare both kinds of provider.
class SavedStateProvider final : public PrefixProvider, public IVuldoPersistentRuntimeMapProviderV01 {
 public:
  using PrefixProvider::PrefixProvider;
  using PrefixProvider::Require;
  // Declaring this overload would hide the inherited one-argument Require, which is why the using
  // declaration above brings it back.
  VuldoRuntimeMapProductPtr Require(std::string_view map_id,
                                    const VuldoPersistentMapStateV01& saved_state) const override {
    // Works on a copy of the plain product and then puts the saved MIF name into the id, as proof
    // that the saved state arrived here.
    auto product = std::make_shared<VuldoRuntimeMapProductV01>(*PrefixProvider::Require(map_id));
    product->ProviderId = prefix_ + ":saved:" + saved_state.SourceMapMifName;
    return product;
  }
  VuldoRuntimeMapProductPtr RequireMatching(const VuldoRuntimeMapProductV01& product) const override {
    auto copy = std::make_shared<VuldoRuntimeMapProductV01>(product);
    copy->ProviderId = prefix_ + ":matching";
    return copy;
  }
};

TEST(CompositeMapProvider, SendsEachIdToItsOneOwner) {
  // The null entry is deliberate: it is passed over as long as a real provider remains. A list
  // holding nothing but null is refused at the end of this test.
  const VuldoCompositeRuntimeMapProviderV01 composite({std::make_shared<PrefixProvider>("A"), nullptr,
                                                       std::make_shared<SavedStateProvider>("B"),
                                                       std::make_shared<PrefixProvider>("BB")});
  EXPECT_TRUE(composite.CanProvide("A1"));
  // Two owners count as little as none: BB1 is claimed twice and C not at all, and both give
  // false. Require tells them apart, since its error ends with the id and the number of owners.
  EXPECT_FALSE(composite.CanProvide("BB1"));
  EXPECT_FALSE(composite.CanProvide("C"));
  EXPECT_EQ(composite.Require("A1")->ProviderId, "A:plain");
  EXPECT_VULDO_ERROR(composite.Require("C1"), ErrorKind::InvalidData,
                     "RUNTIME_MAP_PROVIDER_OWNERSHIP_COUNT_INVALID:C1:0");
  EXPECT_VULDO_ERROR(composite.Require("BB1"), ErrorKind::InvalidData,
                     "RUNTIME_MAP_PROVIDER_OWNERSHIP_COUNT_INVALID:BB1:2");

  VuldoPersistentMapStateV01 saved;
  saved.SourceMapMifName = "PALACE2.MIF";
  EXPECT_EQ(composite.Require("B1", saved)->ProviderId, "B:saved:PALACE2.MIF");
  // The owner of A1 has no saved-state interface, so the composite falls back to the plain product
  // and the saved state goes unused.
  EXPECT_EQ(composite.Require("A1", saved)->ProviderId, "A:plain");
  EXPECT_EQ(composite.RequireMatching(*composite.Require("B1"))->ProviderId, "B:matching");

  VuldoWorldRuntimeStateV01 world;
  const VuldoWorldRuntimeStateV01* no_world = nullptr;
  // A missing world and a world without an entry for this map both lead to the plain product. Only
  // after B1 is put into Maps does the saved route answer.
  EXPECT_EQ(Persistence::Require(composite, "B1", no_world)->ProviderId, "B:plain");
  EXPECT_EQ(Persistence::Require(composite, "B1", &world)->ProviderId, "B:plain");
  saved.MapId = "B1";
  world.Maps.insert_or_assign("B1", saved);
  EXPECT_EQ(Persistence::Require(composite, "B1", &world)->ProviderId, "B:saved:PALACE2.MIF");

  EXPECT_VULDO_ERROR(VuldoCompositeRuntimeMapProviderV01({nullptr}), ErrorKind::Argument,
                     "At least one runtime map provider is required.");
}

// Builds a consistent palace package. The primary record stands second, behind a supporting table
// with another digest, so taking the first record would give the wrong binding. Provenance repeats
// the primary record's id and digest, and the two must agree.
VuldoNormalizedMapPackage Palace(const std::string& source_id) {
  VuldoNormalizedMapPackage package;
  package.Identity.MapFamily = "LOCATION_OWNED_PALACE_INTERIOR";
  package.SourceRecords.push_back({"VULDO_ORIGINAL/VILPAL2.INF", "SUPPORTING_TABLE", std::string(64, 'b')});
  package.SourceRecords.push_back({source_id, "PRIMARY_MAP", std::string(64, 'a')});
  package.Provenance.PrimarySource = source_id;
  package.Provenance.PrimarySha256 = std::string(64, 'a');
  return package;
}

TEST(PalaceSourceBinding, NamesThePalaceFileOfAPalaceInterior) {
  // The file name is what follows the # of the archive path, in upper case: GLOBAL.QDA#vilpal2.mif
  // gives VILPAL2.MIF.
  EXPECT_EQ(Persistence::PalaceSourceBinding(Palace("VULDO_ORIGINAL/GLOBAL.QDA#vilpal2.mif")),
            (Persistence::PalaceBinding{"VILPAL2.MIF", std::string(64, 'a')}));
  // A package that is not of the palace family yields an empty binding rather than an error.
  EXPECT_EQ(Persistence::PalaceSourceBinding(VuldoNormalizedMapPackage{}), Persistence::PalaceBinding{});

  auto other_digest = Palace("VULDO_ORIGINAL/PALACE1.MIF");
  // This copy and the next each break one half of the agreement between provenance and primary
  // record, first the digest and then the source id. CASPAL.MIF agrees in both and is refused for
  // its name.
  other_digest.Provenance.PrimarySha256 = std::string(64, 'c');
  auto other_source = Palace("VULDO_ORIGINAL/PALACE1.MIF");
  other_source.Provenance.PrimarySource = "VULDO_ORIGINAL/PALACE3.MIF";
  for (const auto& package : {Palace("VULDO_ORIGINAL/CASPAL.MIF"), other_digest, other_source}) {
    EXPECT_VULDO_ERROR(Persistence::PalaceSourceBinding(package), ErrorKind::InvalidData,
                       "PALACE_PACKAGE_PRIMARY_SOURCE_INVALID");
  }
}

TEST(RuntimeMapProduct, ChecksItsInvariants) {
  VuldoRuntimeMapProductV01 product;
  product.SourceSessionIdentity = std::string(64, 'f');
  // The id must be the same in the product, its package and its manifest, and so must the family
  // below; the chained assignment sets all three at once. Changing only the manifest's id later
  // breaks the rule, and the error ends with the product's own id, M.
  product.MapId = product.Package.Edit().Identity.MapId = product.Manifest.MapId = "M";
  product.MapFamily = product.Package.Edit().Identity.MapFamily = product.Manifest.MapFamily =
      "FIXED_STORY_DUNGEON";
  product.PackageSha256 = std::string(64, '0');
  product.Validate();
  product.Manifest.MapId = "N";
  EXPECT_VULDO_ERROR(product.Validate(), ErrorKind::InvalidData, "RUNTIME_MAP_PRODUCT_INVARIANT_FAILED:M");
}

}  // namespace
}  // namespace vuldo

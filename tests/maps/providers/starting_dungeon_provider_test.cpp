/*
 * Follows the starting dungeon from an installed copy through the content service to a runtime
 * product, both directly and through the composite provider. The provider takes its expected
 * digests from a release profile and checks them when the map is required, not when it is
 * constructed. Products are kept in the content service's cache, so the tests read the cache's
 * entry count to tell a kept result from a failed one.
 */
#include "maps/providers/starting_dungeon_provider.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/hash/sha256.h"
#include "content/service/content_service.h"
#include "support/error_matchers.h"
#include "support/maps/starting_dungeon_install.h"

namespace vuldo {
namespace {

using ::testing::HasSubstr;
using testing::StartingDungeonInstall;
using Provider = VuldoRuntimeMapProviderV01;

// The provider compares ids exactly; the ownership test below varies the case and adds a leading
// space, and both are refused.
constexpr std::string_view DungeonId = "VULDO-MAP-STARTING-DUNGEON-0001";

// Install must stay above Content, whose initializer opens a session on it. Destruction runs the
// other way round, so this reference to the service is dropped before the install goes.
struct Served {
  StartingDungeonInstall Install;
  std::shared_ptr<VuldoRuntimeContentService> Content =
      std::make_shared<VuldoRuntimeContentService>(Install.Session());
};

TEST(StartingDungeonProvider, DecodesTheDungeonOnceAndServesTheSameProductThroughTheComposite) {
  Served served;
  const auto provider = std::make_shared<const Provider>(served.Content, served.Install.Profile());
  const VuldoCompositeRuntimeMapProviderV01 composite({provider});

  const VuldoRuntimeMapProductPtr product = composite.Require(DungeonId);
  // Compares pointers, not contents: the second call has to return the very object the first one
  // made. A second decode would give an equal product at another address.
  EXPECT_EQ(composite.Require(DungeonId), product);
  EXPECT_EQ(served.Content->CacheSnapshot().EntryCount, 1);

  EXPECT_EQ(product->ProviderId, "VULDO_RUNTIME_MAP_PROVIDER_V01");
  EXPECT_EQ(product->MapFamily, "FIXED_STARTING_DUNGEON");
  EXPECT_EQ(product->SourceSessionIdentity, served.Content->SourceSession().Identity());
  // The digest is taken over the canonical JSON text, so it can be recomputed from the product
  // alone.
  EXPECT_EQ(product->PackageSha256, Sha256HexLower(product->CanonicalPackageJson));
  EXPECT_EQ(product->Manifest.SourceRecordId, "VULDO-SOURCE-MIF-LOOSE-START");
  EXPECT_EQ(product->Manifest.LocationId, "VULDO-LOCATION-CASTREL-DUNGEONS");
  ASSERT_EQ(product->Package->EntrancesAndExits.size(), 1u);
  EXPECT_EQ(product->Package->EntrancesAndExits[0].X, StartingDungeonInstall::Gate.X);
  EXPECT_EQ(product->Package->EntrancesAndExits[0].Y, StartingDungeonInstall::Gate.Y);
  // The size is four times the length of both JSON texts together: 1000 characters of package and
  // 200 of manifest would count as 4800 bytes. The cast widens the sum before it is multiplied.
  EXPECT_EQ(Provider::MeasureBytes(*product),
            4 * static_cast<std::int64_t>(product->CanonicalPackageJson.size() +
                                          product->CanonicalManifestJson.size()));

  // The pure build, as the release builder calls it, makes the same product without the cache.
  EXPECT_EQ(Provider::Build(served.Content->SourceSession(),
                            VuldoStartingDungeonDigestsV01::FromProfile(served.Install.Profile())),
            *product);
}

TEST(StartingDungeonProvider, RefusesAProfileWhoseDigestsAreNotThoseOfTheCopy) {
  // A digest that does not match the copy is a data error that names the file; a digest missing
  // from the profile is an argument error instead.
  const struct {
    const char* Name;
    void (*Change)(ReleaseProfile&);
    ErrorKind Kind;
    const char* Message;
  } cases[] = {
      {"another START.INF", [](ReleaseProfile& p) { p.Files.StartInfSha256 = std::string(64, 'a'); },
       ErrorKind::InvalidData, "Source hash mismatch for START.INF"},
      {"another START.MIF", [](ReleaseProfile& p) { p.Files.StartMifSha256 = std::string(64, 'b'); },
       ErrorKind::InvalidData, "Source hash mismatch for START.MIF"},
      {"no START.INF measured", [](ReleaseProfile& p) { p.Files.StartInfSha256.reset(); },
       ErrorKind::Argument, "All declared source SHA-256 values are required."},
  };
  // All rows share one service, so the entry count checked after the loop covers every failure
  // together.
  Served served;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Takes the matching profile afresh each time, so just one digest is wrong or missing per row.
    ReleaseProfile profile = served.Install.Profile();
    c.Change(profile);
    // Construction succeeds even with a bad profile; the error comes from Require on the next
    // line.
    const Provider provider(served.Content, profile);
    EXPECT_VULDO_ERROR(provider.Require(DungeonId), c.Kind, HasSubstr(c.Message));
  }
  // Nothing failed was kept, and the right profile still decodes.
  EXPECT_EQ(served.Content->CacheSnapshot().EntryCount, 0);
  // Uses the same service again, which shows that the earlier failures did not spoil it for a
  // matching profile.
  EXPECT_NO_THROW(Provider(served.Content, served.Install.Profile()).Require(DungeonId));
}

TEST(StartingDungeonProvider, OwnsOnlyTheStartingDungeonAndTheCompositeRefusesWhatNobodyOwns) {
  Served served;
  const auto provider = std::make_shared<const Provider>(served.Content, served.Install.Profile());
  const struct {
    std::string_view Id;
    bool Owned;
  } cases[] = {
      {DungeonId, true},
      {"vuldo-map-starting-dungeon-0001", false},
      {" VULDO-MAP-STARTING-DUNGEON-0001", false},
      {"", false},
      {"   ", false},
      {"VULDO-MAP-LOCATION-P00-S32", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Id);
    EXPECT_EQ(provider->CanProvide(c.Id), c.Owned);
    if (!c.Owned) {
      // Asked directly, the provider refuses with a code of its own followed by the id exactly as
      // given, blanks included.
      EXPECT_VULDO_ERROR(provider->Require(c.Id), ErrorKind::InvalidOperation,
                         "RUNTIME_MAP_FAMILY_NOT_PORTED:" + std::string(c.Id));
    }
  }
  const VuldoCompositeRuntimeMapProviderV01 composite({provider});
  // The composite counts owners before it asks anyone, so the error is its own, with the count 0,
  // and not the provider's.
  EXPECT_VULDO_ERROR(composite.Require("VULDO-MAP-LOCATION-P09-S32"), ErrorKind::InvalidData,
                     "RUNTIME_MAP_PROVIDER_OWNERSHIP_COUNT_INVALID:VULDO-MAP-LOCATION-P09-S32:0");
  // A missing service is refused by the constructor, unlike a bad digest, which waits for Require.
  EXPECT_VULDO_ERROR(Provider(nullptr, served.Install.Profile()), ErrorKind::ArgumentNull, "contentService");
}

}  // namespace
}  // namespace vuldo

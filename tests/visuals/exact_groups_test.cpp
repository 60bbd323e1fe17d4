/*
 * Checks how exact visual groups are named and when they are asked for. The naming tests feed raw
 * names and folder paths to the identifier functions and compare the normalised result or the
 * error. The activation tests work on shared state: activating a map product makes it the current
 * one, and once-only groups are then remembered against its source session. Each of those tests
 * first creates a VisualCopy, whose request counter shows whether a call really asked for a group.
 */
#include "visuals/exact_groups.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"
#include "visual_copy.h"

namespace vuldo {

// Stands for the map side's product, which this module only passes along.
class VuldoRuntimeMapProductV01 {};

namespace {

namespace exact = VuldoExactVisualContentProviderV01;

// All fields agree with one another and the digest has 64 characters, so a test can spoil one
// field and know what caused the refusal. Two calls with the same session give different Product
// pointers but equal identities.
VuldoExactVisualMapProductV01 Product(std::string session) {
  VuldoExactVisualMapProductV01 product;
  product.Product = std::make_shared<const VuldoRuntimeMapProductV01>();
  product.SchemaId = "VULDO_RUNTIME_MAP_PRODUCT_V01";
  product.SourceSessionIdentity = std::move(session);
  product.PackageSha256 = std::string(64, 'a');
  product.MapId = product.PackageMapId = product.ManifestMapId = "VULDO-MAP-STARTING-DUNGEON-0001";
  product.MapFamily = product.PackageMapFamily = product.ManifestMapFamily = "STARTING_DUNGEON";
  return product;
}

TEST(ExactVisualGroups, NameInterfaceSourcesByTheirBareUpperCaseName) {
  for (const char* name : {"menu.img", "art/MENU.IMG", "  MENU "}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(exact::UiSourceGroupId(name), "UI_SOURCE/MENU");
  }
  // An empty name, an inner space and a '#' are refused, whereas the outer spaces of "  MENU "
  // above are trimmed.
  for (const char* name : {"", "MY MENU", "MEN#U"}) {
    SCOPED_TRACE(name);
    EXPECT_VULDO_ERROR(exact::UiSourceGroupId(name), ErrorKind::Argument, "EXACT_UI_SOURCE_NAME_INVALID");
  }
}

TEST(ExactVisualGroups, KeepPopulationFoldersNestedBelowTheTextureRoot) {
  EXPECT_EQ(exact::PopulationFolderGroupId("Vuldo/ClassicOriginal/Population/Textures/Npcs/Guards/"),
            "POPULATION_FOLDER/NPCS/GUARDS");
  // Backslashes, lower case and a missing final slash lead to the same identifier as the spelling
  // above.
  EXPECT_EQ(exact::PopulationFolderGroupId("\\vuldo\\classicoriginal\\population\\textures\\npcs\\guards"),
            "POPULATION_FOLDER/NPCS/GUARDS");
  EXPECT_VULDO_ERROR(exact::PopulationFolderGroupId("Vuldo/ClassicOriginal/Population/Textures/"),
                     ErrorKind::Argument, "EXACT_POPULATION_FOLDER_OUTSIDE_TEXTURE_ROOT");
  // These lie below the root but have a bad segment: a dot, a space, an empty name or a parent
  // step. They raise InvalidData, while the bare root above raises Argument.
  for (const char* rest : {"Npcs/v1.2", "Npcs/Old Guards", "Npcs//Guards", "Npcs/../Guards"}) {
    SCOPED_TRACE(rest);
    EXPECT_VULDO_ERROR(exact::PopulationFolderGroupId(std::string(exact::PopulationTextureRoot) + rest),
                       ErrorKind::InvalidData, "EXACT_VISUAL_POPULATION_FOLDER_INVALID");
  }
}

TEST(ExactVisualGroups, ActivateOnlyAMapProductWhoseIdentityHolds) {
  testing::VisualCopy copy;
  EXPECT_EQ(exact::TryGetActiveMapProduct(), nullptr);
  EXPECT_VULDO_ERROR(exact::RequireActiveMapPresentation(), ErrorKind::InvalidData,
                     "EXACT_VISUAL_ACTIVE_MAP_PRODUCT_REQUIRED");
  const auto good = Product("one");
  exact::ActivateMapProduct(good);
  auto short_digest = Product("one");
  // Leaves 63 characters, one short of a SHA-256 in hexadecimal.
  short_digest.PackageSha256.pop_back();
  auto other_family = Product("one");
  other_family.ManifestMapFamily = "CITY";
  auto embedded = Product("one");
  embedded.ManifestEmbedsRawClassicPayload = true;
  for (const auto& bad : {short_digest, other_family, embedded}) {
    EXPECT_VULDO_ERROR(exact::ActivateMapProduct(bad), ErrorKind::InvalidData,
                       "EXACT_VISUAL_MAP_PRODUCT_IDENTITY_MISMATCH");
  }
  // The three refused activations left the earlier product in place.
  EXPECT_EQ(exact::TryGetActiveMapProduct(), good.Product);
}

TEST(ExactVisualGroups, RequireAOnceGroupOncePerSourceSession) {
  testing::VisualCopy copy;
  exact::ActivateMapProduct(Product("one"));
  // Taken after the activation, so that only requests made by the calls below are counted.
  const int before = copy.GroupRequests();
  exact::RequireWaterRuntime();
  exact::RequireWaterRuntime();
  EXPECT_EQ(copy.GroupRequests(), before + 1);
  // This product has a new pointer but the same session, so the group still counts as required and
  // the total stays at one.
  exact::ActivateMapProduct(Product("one"));
  exact::RequireWaterRuntime();
  EXPECT_EQ(copy.GroupRequests(), before + 1);
  exact::ActivateMapProduct(Product("two"));
  exact::RequireWaterRuntime();
  EXPECT_EQ(copy.GroupRequests(), before + 2);
}

TEST(ExactVisualGroups, AskAgainForAOnceGroupWhoseRequestAnotherSessionOvertook) {
  testing::VisualCopy copy;
  exact::ActivateMapProduct(Product("one"));
  // Another thread activates a product of other data while the group is being asked for.
  copy.DuringGroupRequests([] { exact::ActivateMapProduct(Product("two")); });
  const int before = copy.GroupRequests();
  exact::RequireWaterRuntime();
  copy.DuringGroupRequests(nullptr);
  exact::RequireWaterRuntime();
  exact::RequireWaterRuntime();
  // The overtaken request does not count for session two, so one more is made for it. After that
  // the group is remembered, and the total is two for three calls.
  EXPECT_EQ(copy.GroupRequests(), before + 2);
}

}  // namespace
}  // namespace vuldo

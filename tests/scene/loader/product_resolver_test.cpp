/*
 * Pins down when a map's identity is accepted, in three stages: the SHA-256 settled from JSON text
 * or a precomputed digest, a product fetched straight from a provider, and a prepared wilderness
 * window. The product and window tests share one scheme: a builder returns a value whose ids
 * agree, that value is shown to pass, and then a fresh one is spoiled in a single place for each
 * row. A refusal therefore points to the spoiled field. Refusals are matched by error kind and
 * code.
 */
#include "scene/loader/product_resolver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo::testing {
namespace {

namespace Resolver = VuldoMapProductResolverV01;

// SHA-256 of "abc".
constexpr std::string_view AbcLower = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
// The same digest in upper case. The resolver accepts lower case alone, so this counts as no
// digest when the text is blank, and as a mismatch when there is text to hash.
constexpr std::string_view AbcUpper = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
// Has two roles: the digest that disagrees with the text "abc", and the session identity that
// TownProduct carries and the direct calls pass in.
constexpr std::string_view Other = "0000000000000000000000000000000000000000000000000000000000000000";
constexpr std::string_view Required = "MAP_PACKAGE_JSON_OR_VERIFIED_SHA256_REQUIRED";
constexpr std::string_view Mismatch = "MAP_PACKAGE_SHA256_MISMATCH";

// Text of nothing but whitespace counts as absent, and then a well-formed digest is returned as
// given. With real text the digest is computed and a non-empty precomputed one must equal it:
// "abc" with the bare prefix "ba78" is a mismatch, not a missing digest.
TEST(MapProductResolver, ResolvesAPackageIdentityFromItsTextOrAVerifiedDigest) {
  const struct {
    std::string_view Json;
    std::string_view Precomputed;
    std::string_view Identity;  // empty when it fails
    std::string_view Code;
  } cases[] = {
      {"", AbcLower, AbcLower, ""},    {" \n", AbcLower, AbcLower, ""}, {"", AbcUpper, "", Required},
      {"", "abc", "", Required},       {"  ", "", "", Required},        {"abc", "", AbcLower, ""},
      {"abc", AbcLower, AbcLower, ""}, {"abc", AbcUpper, "", Mismatch}, {"abc", Other, "", Mismatch},
      {"abc", "ba78", "", Mismatch},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Json) + "/" + std::string(c.Precomputed));
    // An empty code marks a row that must succeed, so a row that expects a refusal has to name its
    // code.
    if (c.Code.empty()) {
      EXPECT_EQ(Resolver::ResolvePackageSha256(c.Json, c.Precomputed), c.Identity);
    } else {
      EXPECT_VULDO_ERROR(Resolver::ResolvePackageSha256(c.Json, c.Precomputed), ErrorKind::InvalidOperation,
                         std::string(c.Code));
    }
  }
}

// Require hands out its product whatever id is asked for, so a product under the wrong id reaches
// the resolver, which has to notice the difference itself.
class OneProductProvider final : public IVuldoRuntimeMapProviderV01 {
 public:
  explicit OneProductProvider(VuldoRuntimeMapProductV01 product)
      : product_(std::make_shared<const VuldoRuntimeMapProductV01>(std::move(product))) {}
  bool CanProvide(std::string_view map_id) const override { return map_id == product_->MapId; }
  VuldoRuntimeMapProductPtr Require(std::string_view) const override { return product_; }

 private:
  VuldoRuntimeMapProductPtr product_;
};

// The map id and the family each stand in the product, its package and its manifest. Copying them
// from the product keeps the three equal until a row changes one.
VuldoRuntimeMapProductV01 TownProduct() {
  VuldoRuntimeMapProductV01 product;
  product.MapId = "VULDO-MAP-LOCATION-P01-S02";
  product.MapFamily = "CITY_STATE";
  product.SourceSessionIdentity = std::string(Other);
  product.Package.Edit().Identity.MapId = product.MapId;
  product.Package.Edit().Identity.MapFamily = product.MapFamily;
  product.Manifest.MapId = product.MapId;
  product.Manifest.MapFamily = product.MapFamily;
  product.PackageSha256 = std::string(AbcLower);
  return product;
}

TEST(MapProductResolver, AcceptsAProductOnlyWhenEveryIdentityAgrees) {
  const struct {
    std::string Name;
    // A plain function pointer suffices because the lambdas in the rows capture nothing.
    void (*Break)(VuldoRuntimeMapProductV01&);
  } breaks[] = {
      {"product map", [](VuldoRuntimeMapProductV01& p) { p.MapId = "VULDO-MAP-LOCATION-P01-S03"; }},
      {"package map", [](VuldoRuntimeMapProductV01& p) { p.Package.Edit().Identity.MapId = "X"; }},
      {"manifest map", [](VuldoRuntimeMapProductV01& p) { p.Manifest.MapId = "X"; }},
      {"session", [](VuldoRuntimeMapProductV01& p) { p.SourceSessionIdentity = std::string(AbcLower); }},
      {"package family", [](VuldoRuntimeMapProductV01& p) { p.Package.Edit().Identity.MapFamily = "TOWN"; }},
      {"manifest family", [](VuldoRuntimeMapProductV01& p) { p.Manifest.MapFamily = "TOWN"; }},
  };
  const OneProductProvider good(TownProduct());
  EXPECT_EQ(
      Resolver::RequireDirectMapProduct(good, Other, "VULDO-MAP-LOCATION-P01-S02", nullptr, nullptr)->MapId,
      "VULDO-MAP-LOCATION-P01-S02");
  for (const auto& b : breaks) {
    SCOPED_TRACE(b.Name);
    VuldoRuntimeMapProductV01 product = TownProduct();
    b.Break(product);
    const OneProductProvider provider(product);
    // The code ends with the id that was asked for, even in the "product map" row, where the
    // product calls itself P01-S03.
    EXPECT_VULDO_ERROR(
        Resolver::RequireDirectMapProduct(provider, Other, "VULDO-MAP-LOCATION-P01-S02", nullptr, nullptr),
        ErrorKind::InvalidOperation,
        "DIRECT_RUNTIME_MAP_PRODUCT_IDENTITY_MISMATCH:VULDO-MAP-LOCATION-P01-S02");
  }

  // The ids all agree here, so the refusal comes from the form of the digest and carries the
  // digest's own code.
  VuldoRuntimeMapProductV01 upper = TownProduct();
  upper.PackageSha256 = std::string(AbcUpper);
  const OneProductProvider upper_provider(upper);
  EXPECT_VULDO_ERROR(Resolver::RequireDirectMapProduct(upper_provider, Other, "VULDO-MAP-LOCATION-P01-S02",
                                                       nullptr, nullptr),
                     ErrorKind::InvalidOperation, std::string(Required));
}

VuldoWildernessRuntimeWindowV01 Window() {
  VuldoWildernessRuntimeWindowV01 window;
  window.LocationId = "VULDO-LOCATION-P01-S02";
  window.WindowBlockX = 31;
  window.WindowBlockY = 30;
  // Spells out the location and the block, so 31 and 30 must match WindowBlockX and WindowBlockY.
  // The level id adds ":L000" to it, and the package's single level repeats that.
  window.MapId = "VULDO-MAP-WILDERNESS-WINDOW-V01:VULDO-LOCATION-P01-S02:BX31:BY30";
  window.LevelId = window.MapId + ":L000";
  window.Package.Edit().Identity.MapId = window.MapId;
  window.Package.Edit().Levels.push_back({.LevelId = window.LevelId});
  window.Manifest.MapId = window.MapId;
  window.Manifest.LocationId = window.LocationId;
  window.CompressedPackageJson = {1, 2, 3};
  window.PackageJsonUtf8Length = 12;
  window.PackageSha256 = std::string(AbcLower);
  return window;
}

TEST(MapProductResolver, RefusesAWildernessWindowWhoseIdentitiesDisagree) {
  const struct {
    std::string Name;
    void (*Break)(VuldoWildernessRuntimeWindowV01&);
  } breaks[] = {
      // Package and manifest agree with each other, but the id names another block.
      {"block", [](VuldoWildernessRuntimeWindowV01& w) { w.WindowBlockX = 32; }},
      {"location",
       [](VuldoWildernessRuntimeWindowV01& w) { w.Manifest.LocationId = "VULDO-LOCATION-P01-S03"; }},
      {"package map", [](VuldoWildernessRuntimeWindowV01& w) { w.Package.Edit().Identity.MapId = "X"; }},
      {"level", [](VuldoWildernessRuntimeWindowV01& w) { w.LevelId += "1"; }},
      {"empty payload", [](VuldoWildernessRuntimeWindowV01& w) { w.CompressedPackageJson.clear(); }},
      {"streaming with payload",
       [](VuldoWildernessRuntimeWindowV01& w) {
         // Claims the streaming disposition while the payload bytes are still there, and the two
         // exclude each other.
         w.PackagePayloadDisposition =
             std::string(VuldoWildernessRuntimeWindowV01::StreamingPayloadDisposition);
       }},
  };
  const VuldoWildernessRuntimeWindowV01 canonical = Window();
  EXPECT_NO_THROW(Resolver::ValidateVerifiedWildernessWindow(&canonical));
  VuldoWildernessRuntimeWindowV01 streaming = Window();
  streaming.PackagePayloadDisposition =
      std::string(VuldoWildernessRuntimeWindowV01::StreamingPayloadDisposition);
  // A streaming window passes with no payload and a length of 0, whereas the "empty payload" row
  // clears the bytes without changing the disposition and is refused.
  streaming.CompressedPackageJson.clear();
  streaming.PackageJsonUtf8Length = 0;
  EXPECT_NO_THROW(Resolver::ValidateVerifiedWildernessWindow(&streaming));

  for (const auto& b : breaks) {
    SCOPED_TRACE(b.Name);
    VuldoWildernessRuntimeWindowV01 window = Window();
    b.Break(window);
    EXPECT_VULDO_ERROR(Resolver::ValidateVerifiedWildernessWindow(&window), ErrorKind::InvalidOperation,
                       "VERIFIED_WILDERNESS_WINDOW_IDENTITY_INVALID");
  }
  // A null window is a different kind of error from an inconsistent one, and its message is left
  // open.
  EXPECT_VULDO_ERROR(Resolver::ValidateVerifiedWildernessWindow(nullptr), ErrorKind::ArgumentNull,
                     ::testing::_);
}

}  // namespace
}  // namespace vuldo::testing

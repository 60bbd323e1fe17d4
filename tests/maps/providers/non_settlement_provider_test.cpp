/*
 * Drives the non-settlement map provider with composers that only record their calls, so that
 * routing, caching and refusal can be seen without compiling real maps. A request goes from
 * Require to the composer method that fits the id, and the finished product is kept and handed out
 * again for the same id. Fixture supplies the content service over a temporary install, whose
 * archive one test changes during a compile. The last test checks the cost estimate for a product
 * on its own.
 */
#include "maps/providers/non_settlement_provider.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/service/content_service.h"
#include "maps/model/canonical_json.h"
#include "support/error_matchers.h"
#include "support/maps/starting_dungeon_install.h"

namespace vuldo {
namespace {

using Provider = VuldoNonSettlementRuntimeMapProviderV01;

// Makes the smallest package the provider can work with. Id and family are set alike in package
// and manifest, and the numbered cells give each kind of map different content and so a different
// digest.
VuldoCompiledMapPackageV01 Compiled(std::string_view map_id, std::string_view family, int cells) {
  VuldoCompiledMapPackageV01 compiled;
  compiled.Package.Identity.MapId = map_id;
  compiled.Package.Identity.MapFamily = family;
  for (int i = 0; i < cells; ++i)
    compiled.Package.TileGrid.push_back({.CellId = fmt::format("{}:c{}", map_id, i)});
  compiled.Manifest.MapId = map_id;
  compiled.Manifest.MapFamily = family;
  return compiled;
}

// Names each package for the operation that compiled it, and counts the compiles.
class RecordingComposers final : public IVuldoNonSettlementMapComposersV01 {
 public:
  explicit RecordingComposers(bool windows) : windows_(windows) {}
  std::string Identity() const override { return windows_ ? "with-windows" : "no-windows"; }
  // The provider's answer for wilderness windows follows this flag, as the end of the routing test
  // shows.
  bool ServesWildernessWindows() const override { return windows_; }
  VuldoCompiledMapPackageV01 CompileFixedStory(const IVuldoSourceSession&,
                                               std::string_view id) const override {
    ++Compiles;
    // The hook runs inside the compile, so a test can change the install after the request has
    // begun and before the product is returned.
    if (WhileCompiling) WhileCompiling();
    return Compiled(id, "FIXED_STORY_DUNGEON", 2);
  }
  VuldoCompiledMapPackageV01 CompileProcedural(const IVuldoSourceSession&,
                                               std::string_view id) const override {
    ++Compiles;
    return Compiled(id, "PROCEDURAL_DUNGEON", 3);
  }
  VuldoCompiledMapPackageV01 CompileCastrelPalace(const IVuldoSourceSession&) const override {
    ++Compiles;
    return Compiled("VULDO-MAP-QUEST-CASTREL-PALACE-V01", "FIXED_STORY_DUNGEON", 1);
  }
  VuldoRuntimeMapProductV01 CompileWilderness(const IVuldoSourceSession& session,
                                              std::string_view id) const override {
    ++Compiles;
    VuldoRuntimeMapProductV01 product = Provider::BuildProduct(session, Compiled(id, "WILDERNESS_WINDOW", 4));
    // A made-up digest replaces the one from BuildProduct, which lets the routing test tell
    // whether the provider keeps a window's digest or computes its own.
    product.PackageSha256 = std::string(64, 'f');
    return product;
  }
  // Mutable because the compile methods are const, and atomic so that the count stays exact if
  // they are called from several threads.
  mutable std::atomic<int> Compiles = 0;
  std::function<void()> WhileCompiling;

 private:
  bool windows_;
};

// Install must stay ahead of Content, whose initializer asks it for the session. The service is
// also released before the install goes away.
struct Fixture {
  testing::StartingDungeonInstall Install;
  std::shared_ptr<VuldoRuntimeContentService> Content =
      std::make_shared<VuldoRuntimeContentService>(Install.Session());
};

TEST(NonSettlementProvider, SendsEachOwnedIdToItsCompilerOnceAndRefusesTheRest) {
  constexpr std::string_view Window = "VULDO-MAP-WILDERNESS-WINDOW-V01:VULDO-LOCATION-P08-S00:BX31:BY30";
  // The rows test both sides of each limit: P08 is owned and P09 is not, S32 and S33 are fixed
  // story dungeons, S34 and S47 procedural ones, and S31 and S48 fall outside. The page needs two
  // digits, letter case counts, and the starting dungeon is not served here.
  const struct {
    std::string_view Id;
    const char* Family;  // Empty: not owned.
  } cases[] = {
      {"VULDO-MAP-LOCATION-P00-S33", "FIXED_STORY_DUNGEON"},
      {"VULDO-MAP-LOCATION-P08-S32", "FIXED_STORY_DUNGEON"},
      {"VULDO-MAP-LOCATION-P00-S34", "PROCEDURAL_DUNGEON"},
      {"VULDO-MAP-LOCATION-P03-S47", "PROCEDURAL_DUNGEON"},
      {"VULDO-MAP-QUEST-CASTREL-PALACE-V01", "FIXED_STORY_DUNGEON"},
      {Window, "WILDERNESS_WINDOW"},
      {"VULDO-MAP-LOCATION-P09-S34", ""},
      {"VULDO-MAP-LOCATION-P00-S31", ""},
      {"VULDO-MAP-LOCATION-P00-S48", ""},
      {"VULDO-MAP-LOCATION-P8-S32", ""},
      {"vuldo-map-location-p00-s33", ""},
      {"VULDO-MAP-STARTING-DUNGEON-0001", ""},
  };
  Fixture fixture;
  const auto composers = std::make_shared<const RecordingComposers>(true);
  const Provider provider(fixture.Content, composers);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Id);
    const bool owned = *c.Family != '\0';
    EXPECT_EQ(provider.CanProvide(c.Id), owned);
    if (!owned) {
      EXPECT_VULDO_ERROR(provider.Require(c.Id), ErrorKind::InvalidData,
                         "NON_SETTLEMENT_RUNTIME_MAP_ROUTE_UNRESOLVED:" + std::string(c.Id));
      continue;
    }
    // The count is taken anew for each row because the composers are shared by the whole loop. Two
    // requests must then raise it by exactly one and return the same product.
    const int before = composers->Compiles;
    const VuldoRuntimeMapProductPtr product = provider.Require(c.Id);
    EXPECT_EQ(provider.Require(c.Id), product);
    EXPECT_EQ(composers->Compiles, before + 1);
    EXPECT_EQ(product->MapFamily, c.Family);
    EXPECT_EQ(product->ProviderId, "VULDO_NON_SETTLEMENT_RUNTIME_MAP_PROVIDER_V01");
    EXPECT_EQ(product->CanonicalPackageJson, "");
    EXPECT_EQ(product->SourceSessionIdentity, fixture.Content->SourceSession().Identity());
    // Dungeons carry the streamed digest of their package, a window its own.
    EXPECT_EQ(product->PackageSha256, c.Id == Window
                                          ? std::string(64, 'f')
                                          : VuldoCanonicalJsonHashV01::ComputeSha256(*product->Package));
  }

  const Provider without_windows(fixture.Content, std::make_shared<const RecordingComposers>(false));
  EXPECT_FALSE(without_windows.CanProvide(Window));
  EXPECT_TRUE(without_windows.CanProvide("VULDO-MAP-LOCATION-P00-S33"));
}

TEST(NonSettlementProvider, RefusesAndForgetsAMapWhoseSourceChangedWhileItCompiled) {
  Fixture fixture;
  // Held as non-const here, unlike in the routing test, because the hook is set and later cleared
  // while the provider uses the same object.
  const auto composers = std::make_shared<RecordingComposers>(true);
  const std::filesystem::path archive = fixture.Install.Path() / "GLOBAL.QDA";
  const auto written = std::filesystem::last_write_time(archive);
  composers->WhileCompiling = [&] {
    // Only the time stamp moves, by three seconds; the bytes of the archive stay as they were.
    // That alone makes the session treat its source as changed.
    std::filesystem::last_write_time(archive, written + std::chrono::seconds(3));
  };
  const Provider provider(fixture.Content, composers);
  EXPECT_VULDO_ERROR(provider.Require("VULDO-MAP-LOCATION-P00-S33"), ErrorKind::InvalidData,
                     "GLOBAL.QDA changed or disappeared after the Vuldo source session was opened.");

  // Once the copy reads as before, the map is compiled afresh: the refused product was not kept.
  composers->WhileCompiling = nullptr;
  std::filesystem::last_write_time(archive, written);
  EXPECT_NO_THROW(provider.Require("VULDO-MAP-LOCATION-P00-S33"));
  // One compile belongs to the refused request and one to the repeat. A count of 1 would mean the
  // refused product had been served from the cache.
  EXPECT_EQ(composers->Compiles, 2);
}

TEST(NonSettlementProvider, EstimatesAProductsCostFromItsElementCounts) {
  VuldoRuntimeMapProductV01 product;
  // A product without any elements still costs 1, so the estimate is not zero even here.
  EXPECT_EQ(Provider::MeasureBytes(product), 1);
  product.Package.Edit().TileGrid.resize(3);
  product.Package.Edit().SurfaceBindings.resize(2);
  product.Package.Edit().CollisionDescriptors.resize(1);
  product.Package.Edit().InteractionDescriptors.resize(1);
  // Five player starts would add 5 x 512 = 2560 if they counted as anchors, so including them by
  // mistake would show clearly in the sum.
  product.Package.Edit().PlayerStartAnchors.resize(5);
  product.Package.Edit().MonsterSpawnAnchors.resize(2);
  product.Package.Edit().TriggerAnchors.resize(1);
  product.CanonicalManifestJson = "1234567";
  // 3 x 4096 + 2 x 384 + 256 + 256 + 3 anchors x 512 (player starts not counted) + 7 bytes.
  EXPECT_EQ(Provider::MeasureBytes(product), 12288 + 768 + 512 + 1536 + 7);
}

}  // namespace
}  // namespace vuldo

/*
 * Runs the settlement exterior and interior providers, the wilderness route and the interior
 * materializer against installs that hold just the source files three locations need. A map id
 * goes into a provider's Require, which builds the package on first demand and hands back the same
 * object on the next. Both providers of a copy charge one shared content service, so its byte
 * count covers them together. Products are compared by pointer within a copy and by package digest
 * across copies or build paths. Refusals are checked by error kind and exact message, which also
 * shows which step refused first.
 */
#include "maps/settlements/settlement_providers.h"

#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/hash/sha256.h"
#include "content/service/content_service.h"
#include "maps/model/canonical_json.h"
#include "maps/model/map_ids.h"
#include "maps/providers/non_settlement_composers.h"
#include "maps/settlements/interior_packages.h"
#include "maps/settlements/location_compiler.h"
#include "support/error_matchers.h"
#include "support/maps/settlement_install.h"

namespace vuldo {
namespace {

namespace Compiler = VuldoSettlementLocationCompilerV01;
using testing::SettlementInstall;

// One self-contained install with both providers over a single content service. The members stand
// in the order they depend on each other, so destruction in reverse drops the interiors first and
// the install last.
struct Copy {
  std::unique_ptr<SettlementInstall> install;
  std::shared_ptr<VuldoRuntimeContentService> content;
  std::shared_ptr<VuldoSettlementExteriorContentProviderV01> exteriors;
  std::unique_ptr<VuldoSettlementInteriorContentProviderV01> interiors;

  // The flag goes to both providers. When it is false, products carry a digest and a manifest but
  // an empty CanonicalPackageJson; when it is true, they also keep the package text.
  explicit Copy(bool retain_canonical_payload = false) {
    // The registry is needed first, to learn which files the real install must hold, and an
    // install made from an empty name list is enough to supply it. It is kept by value because
    // that temporary install ends with this statement.
    const auto registry = SettlementInstall({}).Registry();
    // Locations may require the same source file; the set lists each name once, in a stable order.
    std::set<std::string> names;
    for (const auto* id : {"VULDO-LOCATION-P03-S14", "VULDO-LOCATION-P01-S02", "VULDO-LOCATION-P05-S20"})
      for (const auto& name : Compiler::ResolveRequiredSourceMifNames(registry.Require(id)))
        names.insert(name);
    install = std::make_unique<SettlementInstall>(std::vector<std::string>(names.begin(), names.end()));
    content = std::make_shared<VuldoRuntimeContentService>(install->Session());
    exteriors = std::make_shared<VuldoSettlementExteriorContentProviderV01>(content, install->Profile(),
                                                                            retain_canonical_payload);
    interiors = std::make_unique<VuldoSettlementInteriorContentProviderV01>(
        content, exteriors, install->Profile(), retain_canonical_payload);
  }
};

TEST(SettlementExteriorProvider, ClaimsSettlementIdsBySyntaxAlone) {
  const Copy copy;
  // Province 08 with slot 31 is accepted, while one step further in either part, province 09 or
  // slot 32, is refused. Case counts too: the last id differs from a proper one only by its lower
  // case letters.
  const std::pair<const char*, bool> cases[] = {{"VULDO-MAP-LOCATION-P08-S31", true},
                                                {"VULDO-MAP-LOCATION-P09-S00", false},
                                                {"VULDO-MAP-LOCATION-P03-S32", false},
                                                {"vuldo-map-location-p03-s14", false}};
  for (const auto& [id, expected] : cases) EXPECT_EQ(copy.exteriors->CanProvide(id), expected) << id;
  // Slot 30 of province 0 is empty in this copy.
  EXPECT_VULDO_ERROR(copy.exteriors->Require("VULDO-MAP-LOCATION-P00-S30"), ErrorKind::InvalidOperation,
                     "SETTLEMENT_EXTERIOR_MAP_ID_NOT_OWNED:VULDO-MAP-LOCATION-P00-S30");
  // Neither CanProvide nor a refused Require may reach the decoder, so questions about ids stay
  // cheap.
  EXPECT_EQ(copy.exteriors->DecoderInvocationCount(), 0);
}

TEST(SettlementExteriorProvider, ServesEachSettlementWithItsEntrancesOnceAndTheSameInAnotherCopy) {
  const Copy copy;
  const auto town = copy.exteriors->Require("VULDO-MAP-LOCATION-P03-S14");
  EXPECT_EQ(town->MapId, "VULDO-MAP-LOCATION-P03-S14");
  EXPECT_EQ(town->MapFamily, "SETTLEMENT_TOWN");
  EXPECT_TRUE(town->CanonicalPackageJson.empty());
  // INTERIOR_ENTER marks the ways into buildings; the list holds other transitions as well, so its
  // plain size would not do.
  std::int32_t entrances = 0;
  for (const auto& transition : town->Package->EntrancesAndExits)
    if (transition.Kind == "INTERIOR_ENTER") ++entrances;
  EXPECT_EQ(entrances, 5);
  // This compares pointers, not contents: the second Require must serve the object already built,
  // which the decoder count of 1 confirms.
  EXPECT_EQ(copy.exteriors->Require("VULDO-MAP-LOCATION-P03-S14"), town);
  EXPECT_EQ(copy.exteriors->DecoderInvocationCount(), 1);

  // Another copy of the same files gives the same package.
  const Copy other;
  // Two copies have separate content services, so their pointers cannot match. The digest is taken
  // over the canonical package text, so equal digests stand for equal packages.
  EXPECT_EQ(other.exteriors->Require("VULDO-MAP-LOCATION-P03-S14")->PackageSha256, town->PackageSha256);
  // Settlements of other classes and climates differ in their streets and their distant land.
  const auto city = copy.exteriors->Require("VULDO-MAP-LOCATION-P01-S02");
  const auto village = copy.exteriors->Require("VULDO-MAP-LOCATION-P05-S20");
  EXPECT_NE(city->PackageSha256, town->PackageSha256);
  EXPECT_NE(village->PackageSha256, city->PackageSha256);
}

TEST(SettlementInteriorProvider, ATavernEntranceLeadsToAnInteriorWhoseExitLeadsBack) {
  const Copy copy;
  const auto town = copy.exteriors->Require("VULDO-MAP-LOCATION-P03-S14");
  // The search uses only the tail of the interior's id, which leaves the complete destination to
  // be checked below.
  const auto entrance = std::ranges::find_if(town->Package->EntrancesAndExits, [](const auto& t) {
    return t.Kind == "INTERIOR_ENTER" && t.DestinationId.find("-L000-X126-Y010") != std::string::npos;
  });
  // An assertion that stops the test, because the iterator is dereferenced next and end() must not
  // be.
  ASSERT_NE(entrance, town->Package->EntrancesAndExits.end());
  const std::string interior_id = "VULDO-MAP-INTERIOR-P03-S14-L000-X126-Y010";
  // A destination is the target map's id followed by the anchor to arrive at. A saved state's
  // LastArrivalAnchorId has the same shape.
  EXPECT_EQ(entrance->DestinationId, interior_id + ":arrival:INTERIOR_ENTRY");
  EXPECT_TRUE(copy.interiors->CanProvide(interior_id));
  const auto tavern = copy.interiors->Require(interior_id);
  EXPECT_EQ(tavern->MapFamily, "LOCATION_OWNED_SERVICE_INTERIOR");
  const auto exit = std::ranges::find_if(tavern->Package->EntrancesAndExits,
                                         [](const auto& t) { return t.Kind == "INTERIOR_EXIT"; });
  ASSERT_NE(exit, tavern->Package->EntrancesAndExits.end());
  // The way back names the settlement map first and then the interior being left, so the returns
  // of two interiors in one town stay distinct.
  EXPECT_EQ(exit->DestinationId, "VULDO-MAP-LOCATION-P03-S14:runtime-return:" + interior_id);
  EXPECT_EQ(copy.interiors->Require(interior_id), tavern);
  // Each provider keeps its own count: the town built above through the exterior provider does not
  // appear here.
  EXPECT_EQ(copy.interiors->DecoderInvocationCount(), 1);

  // A saved state of an ordinary interior comes back through the default decoder.
  VuldoPersistentMapStateV01 saved;
  saved.MapId = interior_id;
  saved.MapFamily = "LOCATION_OWNED_SERVICE_INTERIOR";
  saved.LocationId = "VULDO-LOCATION-INTERIOR-P03-S14-L000-X126-Y010";
  saved.PackageSha256 = std::string(64, '0');
  saved.PackageCompilerId = "compiler";
  saved.PresentationCompilerId = "presentation";
  saved.LastLevelId = interior_id + ":L000";
  saved.LastArrivalAnchorId = interior_id + ":arrival:INTERIOR_ENTRY";
  saved.GameSessionGenerationId = saved.WorldGenerationId = saved.MapGenerationId = 1;
  // The saved digest is not the tavern's, yet the tavern already built is returned. An ordinary
  // interior is not held to its recorded digest, unlike the palaces in the next test.
  EXPECT_EQ(copy.interiors->Require(interior_id, saved), tavern);
  // This id is well formed, but the town has no interior at that position, so the failure is a
  // missing key and not a malformed id.
  EXPECT_VULDO_ERROR(copy.interiors->Require("VULDO-MAP-INTERIOR-P03-S14-L000-X010-Y010"),
                     ErrorKind::KeyNotFound,
                     "SETTLEMENT_INTERIOR_NOT_FOUND:VULDO-MAP-INTERIOR-P03-S14-L000-X010-Y010");
  // X12 has two digits where the id needs three, so syntax alone rules it out.
  EXPECT_FALSE(copy.interiors->CanProvide("VULDO-MAP-INTERIOR-P03-S14-L000-X12-Y010"));
}

TEST(SettlementInteriorProvider, EveryPalaceDoorLeadsToOnePalaceWithOneRulerAndSavedPalacesComeBack) {
  const Copy copy;
  const auto town = copy.exteriors->Require("VULDO-MAP-LOCATION-P03-S14");
  const std::string palace_id = "VULDO-MAP-INTERIOR-P03-S14-PALACE";
  // A palace id ends in PALACE instead of a door position, so doors at different places can share
  // one destination.
  std::int32_t doors = 0;
  for (const auto& transition : town->Package->EntrancesAndExits)
    if (transition.DestinationId == palace_id + ":arrival:INTERIOR_ENTRY") ++doors;
  EXPECT_EQ(doors, 2);
  const auto palace = copy.interiors->Require(palace_id);
  EXPECT_EQ(palace->MapFamily, "LOCATION_OWNED_PALACE_INTERIOR");
  EXPECT_EQ(std::ranges::count_if(palace->Package->NpcAnchors,
                                  [](const auto& a) { return a.Role == "PALACE_RULER_NPC_ANCHOR"; }),
            1);
  // The binding is the name and digest of the source file the palace was built from. The TOWNPAL
  // prefix fits the settlement's class, a town.
  const auto binding = VuldoRuntimeMapPersistenceV01::PalaceSourceBinding(palace->Package);
  EXPECT_TRUE(binding.MifName.starts_with("TOWNPAL"));

  VuldoPersistentMapStateV01 saved;
  saved.MapId = palace_id;
  saved.LocationId = "VULDO-LOCATION-INTERIOR-P03-S14-PALACE";
  saved.MapFamily = "LOCATION_OWNED_PALACE_INTERIOR";
  saved.PackageSha256 = palace->PackageSha256;
  saved.PackageCompilerId = "compiler";
  saved.PresentationCompilerId = "presentation";
  saved.LastLevelId = palace_id + ":L000";
  saved.LastArrivalAnchorId = palace_id + ":arrival:INTERIOR_ENTRY";
  saved.GameSessionGenerationId = saved.WorldGenerationId = saved.MapGenerationId = 1;
  // Without a source binding the recorded digest finds the palace at the first try.
  EXPECT_EQ(copy.interiors->Require(palace_id, saved)->PackageSha256, palace->PackageSha256);
  // With one, the palace file it names is served.
  saved.SourceMapMifName = binding.MifName;
  // Name and digest form one binding: they are set together here and cleared together further
  // down.
  saved.SourceMapMifSha256 = binding.MifSha256;
  const auto bound = copy.interiors->Require(palace_id, saved);
  // The whole binding is compared, so the palace served must come from the same file with the same
  // contents.
  EXPECT_EQ(VuldoRuntimeMapPersistenceV01::PalaceSourceBinding(bound->Package), binding);
  // Only the name changes, to a file outside the town's palace family, while the digest still
  // belongs to the old one. The family mismatch is the error reported.
  saved.SourceMapMifName = "PALACE2.MIF";
  EXPECT_VULDO_ERROR(copy.interiors->Require(palace_id, saved), ErrorKind::InvalidData,
                     "PALACE_SOURCE_BINDING_FAMILY_MISMATCH");
  // With the binding gone, the recorded digest is again the only clue to the palace. One that
  // matches no known build is refused; the current palace is not silently put in its place.
  saved.SourceMapMifName.clear();
  saved.SourceMapMifSha256.clear();
  saved.PackageSha256 = std::string(64, '0');
  EXPECT_VULDO_ERROR(copy.interiors->Require(palace_id, saved), ErrorKind::InvalidData,
                     "PALACE_HISTORICAL_PACKAGE_NOT_RECOGNIZED:" + palace_id);
}

TEST(SettlementProviders, WithTheCanonicalPayloadKeptServeTheSameMapsWithTheirTextsAndChargeTheirSize) {
  const Copy runtime;
  const Copy canonical(true);
  // The same settlement, tavern and palace, whose packages are the texts they hold; the interiors have gone
  // through the whole materialization, with the palace ruler promoted by it.
  const std::vector<std::pair<std::string, bool>> maps = {{"VULDO-MAP-LOCATION-P03-S14", false},
                                                          {"VULDO-MAP-INTERIOR-P03-S14-L000-X126-Y010", true},
                                                          {"VULDO-MAP-INTERIOR-P03-S14-PALACE", true}};
  // Sums what the canonical copy's cache should have charged, for comparison after the loop.
  std::int64_t charged = 0;
  for (const auto& [id, interior] : maps) {
    // The flag in the table picks the provider, and both copies are asked for the same id, so each
    // pair differs only in whether the text was kept.
    const auto kept = interior ? canonical.interiors->Require(id) : canonical.exteriors->Require(id);
    const auto plain = interior ? runtime.interiors->Require(id) : runtime.exteriors->Require(id);
    ASSERT_FALSE(kept->CanonicalPackageJson.empty()) << id;
    EXPECT_EQ(kept->CanonicalPackageJson, VuldoNormalizedMapImporterV02::SerializeCanonical(*kept->Package));
    // The kept text hashes to the digest, and the plain product has that same digest. A product
    // without its text can therefore still be matched against one that has it.
    EXPECT_EQ(kept->PackageSha256, Sha256HexLower(kept->CanonicalPackageJson)) << id;
    EXPECT_EQ(kept->PackageSha256, plain->PackageSha256) << id;
    EXPECT_EQ(kept->CanonicalManifestJson, plain->CanonicalManifestJson) << id;
    EXPECT_TRUE(plain->CanonicalPackageJson.empty()) << id;
    // The charge is four bytes for each character of both texts: a package of 1000 characters with
    // a manifest of 200 counts as 4800.
    charged +=
        4 * static_cast<std::int64_t>(kept->CanonicalPackageJson.size() + kept->CanonicalManifestJson.size());
  }
  // This holds only while the three maps above are all that this copy has been asked for, so the
  // snapshot comes before any further request.
  EXPECT_EQ(canonical.content->CacheSnapshot().CurrentBytes, charged);
  // Without the text the charge is a fixed amount per product, whatever the map's size: one
  // exterior and two interiors.
  EXPECT_EQ(runtime.content->CacheSnapshot().CurrentBytes,
            VuldoSettlementExteriorContentProviderV01::RuntimeProductBytes +
                2 * VuldoSettlementInteriorContentProviderV01::RuntimeProductBytes);
  // A saved palace comes back by its digest in either mode.
  const auto palace = canonical.interiors->Require("VULDO-MAP-INTERIOR-P03-S14-PALACE");
  EXPECT_EQ(canonical.interiors->RequireMatching(*palace)->PackageSha256, palace->PackageSha256);
}

// A location id of the wrong form fails in the route itself with InvalidData. A well-formed id of
// an empty slot gets further and fails with KeyNotFound.
TEST(WildernessRoute, LeadsAWindowToItsSettlementAndRefusesAnIdThatNamesNone) {
  const Copy copy;
  // The composers share the copy's exterior provider, which is where the settlement product of a
  // route comes from.
  const VuldoNonSettlementMapComposersV01 composers(
      copy.install->Profile(), VuldoProceduralDungeonFourLevelOverrideStateV01::Empty(), copy.exteriors);
  const auto held = copy.install->Session();
  const IVuldoSourceSession& session = *held;
  namespace Windows = VuldoWildernessProductRuntimeV01;
  // The window id packs a location id and two block coordinates, and the route must take them
  // apart again. 31 and 29 differ, so swapped axes would show.
  const auto route = composers.ResolveRoute(session, Windows::BuildMapId("VULDO-LOCATION-P03-S14", 31, 29));
  EXPECT_EQ(route.SettlementProduct->MapId, "VULDO-MAP-LOCATION-P03-S14");
  EXPECT_EQ(route.Request.LocationId, "VULDO-LOCATION-P03-S14");
  EXPECT_EQ(route.Request.WindowBlockX, 31);
  EXPECT_EQ(route.Request.WindowBlockY, 29);

  // The first location has the right prefix but no province or slot; the second has a full tail
  // behind a foreign prefix.
  for (const char* location : {"VULDO-LOCATION-", "OTHER-LOCATION-P03-S14"}) {
    const std::string id = Windows::BuildMapId(location, 31, 29);
    EXPECT_VULDO_ERROR(composers.ResolveRoute(session, id), ErrorKind::InvalidData,
                       "WILDERNESS_ROUTE_MAP_ID_INVALID:" + id);
  }
  // A settlement slot that is empty in this copy: the exterior provider's own refusal.
  EXPECT_VULDO_ERROR(composers.ResolveRoute(session, Windows::BuildMapId("VULDO-LOCATION-P00-S30", 31, 29)),
                     ErrorKind::KeyNotFound, "SETTLEMENT_MAP_ID_NOT_FOUND:VULDO-MAP-LOCATION-P00-S30");
}

TEST(SettlementInteriorMaterializer, MakesOneTavernFromAnotherOfTheSameTemplate) {
  const Copy copy;
  const std::string first = "VULDO-MAP-INTERIOR-P03-S14-L000-X126-Y010";
  const std::string second = "VULDO-MAP-INTERIOR-P03-S14-L000-X126-Y012";
  const auto from = copy.interiors->Require(first);
  const auto to = copy.interiors->Require(second);
  // The index turns interior ids into the source instances that Describe works from.
  const auto index = copy.interiors->SourceIndex();
  const auto template_instance = index->RequireInterior(first);
  const auto target = index->RequireInterior(second);
  const auto primary = std::ranges::find_if(from->Package->SourceRecords, [](const auto& r) {
                         return r.Role == "PRIMARY_MAP";
                       })->SourceId;
  // The descriptor pairs the template's identity with the target's; Materialize checks it before
  // it rewrites the template's texts.
  const auto descriptor =
      VuldoSettlementInteriorPackageMaterializerV01::Describe(template_instance, target, primary);
  // This copy keeps no package text, so the template is serialized again to get the canonical form
  // that Materialize takes.
  const auto payload = VuldoSettlementInteriorPackageMaterializerV01::Materialize(
      VuldoNormalizedMapImporterV02::SerializeCanonical(*from->Package), from->CanonicalManifestJson,
      descriptor);
  // The same bytes as the second tavern compiled on its own.
  EXPECT_EQ(payload.PackageSha256, to->PackageSha256);
  EXPECT_EQ(payload.ManifestJson, to->CanonicalManifestJson);
  // Arrival anchors must carry the second tavern's id, or the entrance leading to it would point
  // at an anchor that does not exist.
  EXPECT_THAT(payload.ArrivalAnchorIds, ::testing::Contains(second + ":arrival:INTERIOR_ENTRY"));

  // A descriptor that names another template location is refused before anything is replaced.
  auto stale = descriptor;
  // The true id with its last digit cut off. Since it is a prefix of the real one, only a
  // comparison of the whole id catches it.
  stale.TemplateLocationId = "VULDO-LOCATION-INTERIOR-P03-S14-L000-X126-Y01";
  EXPECT_VULDO_ERROR(VuldoSettlementInteriorPackageMaterializerV01::Materialize(
                         VuldoNormalizedMapImporterV02::SerializeCanonical(*from->Package),
                         from->CanonicalManifestJson, stale),
                     ErrorKind::InvalidData, "SETTLEMENT_INTERIOR_TEMPLATE_SOURCE_IDENTITY_MISMATCH");
  // JSON null with white space around it: it parses without error, so the refusal has to come from
  // the parsed value.
  EXPECT_VULDO_ERROR(VuldoSettlementInteriorPackageMaterializerV01::Materialize(
                         " null\n", from->CanonicalManifestJson, descriptor),
                     ErrorKind::InvalidData, "SETTLEMENT_INTERIOR_TEMPLATE_PACKAGE_NULL");
  EXPECT_VULDO_ERROR(
      VuldoSettlementInteriorPackageMaterializerV01::Materialize(
          VuldoNormalizedMapImporterV02::SerializeCanonical(*from->Package), "null", descriptor),
      ErrorKind::InvalidData, "SETTLEMENT_INTERIOR_TEMPLATE_MANIFEST_NULL");
  auto elsewhere = descriptor;
  // The target interior belongs to slot 14, but the return leads to slot 15. Both texts passed
  // below are bare objects, so the return is judged before their contents matter.
  elsewhere.TargetReturnDestinationId = "VULDO-MAP-LOCATION-P03-S15:runtime-return:" + second;
  EXPECT_VULDO_ERROR(VuldoSettlementInteriorPackageMaterializerV01::Materialize("{}", "{}", elsewhere),
                     ErrorKind::InvalidData, "SETTLEMENT_INTERIOR_MATERIALIZATION_RETURN_INVALID");
}

}  // namespace
}  // namespace vuldo

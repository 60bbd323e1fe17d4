/*
 * Looks up materials and fixtures in a presentation catalog and pins down which entry wins when
 * several could match. Materials go in through SetMaterials and are found by exact texture
 * identity, with or without a transparency mode; the Try form returns null for a miss where
 * ResolveMaterial raises an error. Fixtures are assigned directly and matched more loosely, by
 * prefix and level.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scene/presentation/asset_catalog.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using Entry = VuldoPresentationMaterialEntryV01;
using Fixture = VuldoPresentationFixtureEntryV01;

// Fills just the identity and the transparency mode, the pair that tells one variant from another.
Entry Variant(std::string identity, std::string_view mode) {
  Entry entry;
  entry.TextureIdentity = std::move(identity);
  entry.TransparencyMode = std::string(mode);
  return entry;
}

TEST(PresentationAssetCatalog, PrefersTheCutoutVariantInEitherOrder) {
  // Runs with the cutout entry second and then first, so that a lookup which simply took the first
  // or the last match would fail one of the rounds.
  for (const bool cutout_first : {false, true}) {
    SCOPED_TRACE(cutout_first);
    std::vector<Entry> entries{Variant("A.SET#frame:0", OpaqueTransparencyMode),
                               Variant("A.SET#frame:0", CutoutTransparencyMode)};
    if (cutout_first) std::swap(entries[0], entries[1]);
    VuldoPresentationAssetCatalogV01 catalog;
    catalog.SetMaterials(entries);
    ASSERT_NE(catalog.TryResolveMaterial("A.SET#frame:0"), nullptr);
    EXPECT_EQ(catalog.TryResolveMaterial("A.SET#frame:0")->TransparencyMode, CutoutTransparencyMode);
    // A mode that is asked for by name overrides the preference for cutout.
    EXPECT_EQ(catalog.ResolveMaterial("A.SET#frame:0", OpaqueTransparencyMode).TransparencyMode,
              OpaqueTransparencyMode);
  }
}

TEST(PresentationAssetCatalog, MatchesIdentitiesCaseSensitivelyAndNamesWhatIsMissing) {
  VuldoPresentationAssetCatalogV01 catalog;
  catalog.SetMaterials({Variant("WALLD.SET#frame:0", OpaqueTransparencyMode)});
  EXPECT_EQ(catalog.TryResolveMaterial("walld.set#frame:0"), nullptr);
  // The identity exists, but only as opaque; a named mode does not fall back to another variant.
  EXPECT_EQ(catalog.TryResolveMaterial("WALLD.SET#frame:0", CutoutTransparencyMode), nullptr);
  EXPECT_VULDO_ERROR(catalog.ResolveMaterial("walld.set#frame:0"), ErrorKind::InvalidOperation,
                     "Presentation material 'walld.set#frame:0' is unresolved.");
  // With a mode given, the message names it too, so this miss reads differently from an unknown
  // identity.
  EXPECT_VULDO_ERROR(catalog.ResolveMaterial("WALLD.SET#frame:0", CutoutTransparencyMode),
                     ErrorKind::InvalidOperation,
                     "Presentation material 'WALLD.SET#frame:0' with transparency 'INDEX_0_BINARY_CUTOUT' is "
                     "unresolved.");
}

TEST(PresentationAssetCatalog, ATwiceListedVariantFailsEveryLookupUntilReplaced) {
  VuldoPresentationAssetCatalogV01 catalog;
  catalog.SetMaterials(
      {Variant("A.SET#frame:0", OpaqueTransparencyMode), Variant("A.SET#frame:0", OpaqueTransparencyMode)});
  // The lookup asks for an unrelated identity and still fails, since the fault lies in the list as
  // a whole. The second attempt shows that the error is not reported once and then forgotten.
  for (int attempt = 0; attempt < 2; ++attempt)
    EXPECT_VULDO_ERROR(catalog.TryResolveMaterial("B.SET#frame:0"), ErrorKind::InvalidOperation,
                       "DUPLICATE_PRESENTATION_MATERIAL_VARIANT:A.SET#frame:0:OPAQUE");
  // A new list replaces the old one and clears the failure with it.
  catalog.SetMaterials({Variant("B.SET#frame:0", OpaqueTransparencyMode)});
  EXPECT_NE(catalog.TryResolveMaterial("B.SET#frame:0"), nullptr);
}

TEST(PresentationAssetCatalog, FindsFixturesByPrefixIgnoringCaseAndPrefersTheAskedLevel) {
  VuldoPresentationAssetCatalogV01 catalog;
  // The widths 1, 2 and 3 serve as marks that tell which of the three entries was returned.
  catalog.Fixtures = {{"P.IMG#flat:1", "L2", "P.IMG#frame:0", 1, 1, 0, false},
                      {"P.IMG#flat:1", "", "P.IMG#frame:0", 2, 2, 0, false},
                      {"P.IMG#flat:1", "L1", "P.IMG#frame:0", 3, 3, 0, false}};
  // L1 has its own entry, so 3. L3 has none and falls back to the entry without a level, 2. An
  // empty level takes the first match in the list, 1, even though that one belongs to L2.
  // "P.IMG#flat:16" begins with the listed "P.IMG#flat:1" and so matches it.
  const struct {
    std::string_view Record;
    std::string_view Level;
    int Width;  // 0: none
  } cases[] = {
      {"P.IMG#flat:1", "L1", 3}, {"P.IMG#flat:1", "L3", 2},  {"P.IMG#flat:1", "", 1},
      {"p.img#FLAT:1", "", 1},   {"P.IMG#flat:16", "L1", 3}, {"Q.IMG#flat:1", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Record) + " " + std::string(c.Level));
    const Fixture* fixture = catalog.TryResolveFixture(c.Record, c.Level);
    EXPECT_EQ(fixture == nullptr ? 0 : fixture->WidthPixels, c.Width);
  }

  VuldoPresentationAssetCatalogV01 single;
  single.Fixtures = {{"P.IMG#flat:1", "L2", "P.IMG#frame:0", 1, 1, 0, false}};
  // The sole entry belongs to L2 and there is none without a level, so asking for L1 finds nothing
  // rather than borrowing from another level.
  EXPECT_EQ(single.TryResolveFixture("P.IMG#flat:1", "L1"), nullptr);
}

}  // namespace
}  // namespace vuldo

/*
 * Checks the map package store from three sides: reads that are refused, the rules a catalog must
 * pass, and the static helpers for paths, digests and text. Plain builds an entry with files of
 * its own, and Materialized reworks such an entry into one that draws on a shared template; the
 * tests then spoil one field at a time. Registration is tested apart from reading, because a store
 * that refuses Load still answers IsRegistered. The entries' digests are only well formed, and
 * registration here runs against an empty folder, so no packages need to exist on disk.
 */
#include "maps/providers/package_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/files/files.h"
#include "base/pack/gzip.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

using Store = VuldoProductionMapPackageStoreV01;
using Catalog = VuldoProductionMapPackageCatalogV01;
using Entry = VuldoProductionMapPackageCatalogEntryV01;

// Two digests of the accepted form, 64 lower-case hex digits. They differ so that a package digest
// swapped with a manifest digest shows up in a comparison.
const std::string A(64, 'a');
const std::string B(64, 'b');

// Gives an entry that passes validation unchanged. The map id leads the level and anchor ids,
// while the file name alone decides the paths: Plain("M1", "m1") yields M1:L000 and
// packages/m1.json.gz. Entries built with different file names therefore share nothing.
Entry Plain(std::string map_id, std::string file) {
  Entry entry;
  entry.MapId = map_id;
  entry.LocationId = "VULDO-LOCATION-X";
  entry.PackageRelativePath = "packages/" + file + ".json.gz";
  entry.ManifestRelativePath = "manifests/" + file + ".json";
  entry.PackageSha256 = A;
  entry.StoredPackageSha256 = B;
  entry.ManifestSha256 = A;
  // Level ids must begin with the entry's own map id; the validation test below puts OTHER:L000
  // under M1 and is refused.
  entry.LevelIds = {map_id + ":L000"};
  entry.ArrivalAnchorIds = {map_id + ":arrival:ENTRY"};
  return entry;
}

// An interior made from the shared template package of the noble house.
Entry Materialized(std::string map_id) {
  // The file name is fixed rather than taken from map_id, so interiors M1 and M2 point at the same
  // package and the same manifest.
  Entry entry = Plain(map_id, "noble-template");
  // A materialized entry leaves these two digests empty and carries digests in its materialization
  // instead. ResolvedEntry fills them in later, as the last test shows.
  entry.PackageSha256.clear();
  entry.ManifestSha256.clear();
  VuldoSettlementInteriorPackageMaterializationDescriptorV01 descriptor;
  descriptor.TemplateMapId = "VULDO-MAP-INTERIOR-P00-S00-L000-X001-Y001";
  descriptor.TemplateLocationId = "VULDO-LOCATION-P00-S00";
  descriptor.TemplateParentMapId = "VULDO-MAP-LOCATION-P00-S00";
  descriptor.TemplateParentLocationId = "VULDO-LOCATION-P00-S00";
  descriptor.TargetMapId = map_id;
  descriptor.TargetLocationId = entry.LocationId;
  descriptor.SourceMifName = "NOBLE1.MIF";
  descriptor.SourceMifSha256 = A;
  descriptor.SourcePrimaryRecordId = "vuldo_original/global.qda#noble1.mif";
  // Needs the anchor that Plain has already set. The descriptor keeps its own copy, so clearing
  // the entry's anchors afterwards leaves the two in disagreement.
  descriptor.TargetEntryArrivalAnchorId = entry.ArrivalAnchorIds[0];
  entry.Materialization =
      VuldoProductionMapPackageMaterializationV01{"SETTLEMENT_INTERIOR_INSTANCE_V01", A, B, descriptor};
  return entry;
}

// The store is freshly made and holds no catalog, yet the refusal is the same code for a full map
// id, for "M" and for calls without an argument. It does not depend on which maps are known.
TEST(MapPackageStore, RefusesEveryRead) {
  Store store;
  EXPECT_VULDO_ERROR(store.HasMap("VULDO-MAP-STARTING-DUNGEON-0001"), ErrorKind::InvalidOperation,
                     "PUBLIC_LEGACY_MAP_PACKAGE_STORE_FORBIDDEN");
  EXPECT_VULDO_ERROR(store.Catalog(), ErrorKind::InvalidOperation,
                     "PUBLIC_LEGACY_MAP_PACKAGE_STORE_FORBIDDEN");
  EXPECT_VULDO_ERROR(store.Load("M"), ErrorKind::InvalidOperation,
                     "PUBLIC_LEGACY_MAP_PACKAGE_STORE_FORBIDDEN");
  EXPECT_VULDO_ERROR(store.ResolvedRoot(), ErrorKind::InvalidOperation,
                     "PUBLIC_LEGACY_MAP_PACKAGE_STORE_FORBIDDEN");
  EXPECT_VULDO_ERROR(store.EnsureCatalog(), ErrorKind::InvalidOperation,
                     "PUBLIC_LEGACY_MAP_PACKAGE_STORE_FORBIDDEN");
  // Without an active source runtime there is nothing to ask for.
  EXPECT_NO_THROW(store.EnsureDirectMap("M"));
}

// Each row applies one change to a valid two-entry catalog and names the error it must cause; an
// empty code means that the catalog must stay valid. The first row changes nothing and so proves
// the baseline, without which a later refusal could come from the wrong cause.
TEST(MapPackageStore, ValidatesEntriesAndTheFilesTheyShare) {
  using Change = void (*)(Catalog&);
  const struct {
    const char* Code;
    Change Apply;
  } cases[] = {
      {"", [](Catalog&) {}},
      {"",
       [](Catalog& c) {
         // Both entries name the same package and manifest and still pass. The last two rows make
         // plain entries share just one of these paths, and that is refused.
         c.Entries = {Materialized("M1"), Materialized("M2")};
       }},
      {"MAP_PACKAGE_CATALOG_IDENTITY_MISMATCH", [](Catalog& c) { c.PresentationProfile = "OTHER"; }},
      {"MAP_PACKAGE_CATALOG_EMPTY", [](Catalog& c) { c.Entries.clear(); }},
      {"MAP_PACKAGE_CATALOG_ENTRY_INVALID", [](Catalog& c) { c.Entries[0].LevelIds = {"OTHER:L000"}; }},
      {"MAP_PACKAGE_CATALOG_ENTRY_INVALID",
       [](Catalog& c) { c.Entries[0].PackageSha256 = std::string(64, 'A'); }},
      {"MAP_PACKAGE_CATALOG_ENTRY_INVALID",
       [](Catalog& c) { c.Entries[0].PackageRelativePath = "../up.json"; }},
      {"MAP_PACKAGE_CATALOG_ENTRY_INVALID",
       [](Catalog& c) { c.Entries[0].PackageRelativePath = "a//b.json"; }},
      {"MAP_PACKAGE_CATALOG_ENTRY_INVALID",
       [](Catalog& c) { c.Entries[0].PackageRelativePath = "/abs.json"; }},
      {"", [](Catalog& c) { c.Entries[0].PackageRelativePath = "packages\\m1.json.gz"; }},
      {"MAP_PACKAGE_CATALOG_ENTRY_INVALID", [](Catalog& c) { c.Entries[0].Compression = "ZIP"; }},
      {"MAP_PACKAGE_CATALOG_ENTRY_INVALID",
       [](Catalog& c) {
         // The descriptor still names M1:arrival:ENTRY, but the entry no longer lists it.
         c.Entries = {Materialized("M1")};
         c.Entries[0].ArrivalAnchorIds.clear();
       }},
      {"MAP_PACKAGE_CATALOG_DUPLICATE_IDENTITY", [](Catalog& c) { c.Entries[1] = Plain("M1", "m2"); }},
      {"MAP_PACKAGE_CATALOG_INVALID_SHARED_PAYLOAD",
       [](Catalog& c) { c.Entries[1].PackageRelativePath = c.Entries[0].PackageRelativePath; }},
      {"MAP_PACKAGE_CATALOG_INVALID_SHARED_MANIFEST",
       [](Catalog& c) { c.Entries[1].ManifestRelativePath = c.Entries[0].ManifestRelativePath; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    // Built anew for each row, so one row's change cannot leak into the next.
    Catalog catalog;
    catalog.Entries = {Plain("M1", "m1"), Plain("M2", "m2")};
    c.Apply(catalog);
    if (*c.Code == '\0') {
      EXPECT_NO_THROW(catalog.Validate());
    } else {
      EXPECT_VULDO_ERROR(catalog.Validate(), ErrorKind::InvalidOperation, c.Code);
    }
  }
}

TEST(MapPackageStore, RegistersACatalogOnceAndRefusesAConflictingEntry) {
  testing::TempDirectory folder;
  Catalog catalog;
  catalog.Entries = {Plain("M1", "m1"), Plain("M2", "m2")};
  Store store;
  store.RegisterCatalog(folder.Path(), catalog);
  // Registering an identical catalog again is no conflict; only an entry that differs under a
  // known map id is.
  store.RegisterCatalog(folder.Path(), catalog);
  EXPECT_TRUE(store.IsRegistered("M1"));

  Catalog other;
  // M3 stands before the conflicting M2 on purpose. It is still registered after the throw, so a
  // failed call keeps the entries it took in before the conflict.
  other.Entries = {Plain("M3", "m3"), Plain("M2", "m2")};
  other.Entries[1].Compression = "NONE_UTF8";
  EXPECT_VULDO_ERROR(store.RegisterCatalog(folder.Path(), other), ErrorKind::InvalidOperation,
                     "MAP_PACKAGE_CATALOG_CONFLICT:M2");
  EXPECT_TRUE(store.IsRegistered("M3"));
  store.ResetCatalogForTests();
  EXPECT_FALSE(store.IsRegistered("M1"));

  // The catalog reads back from its compact text.
  const auto path = folder.Path() / std::string(Store::CatalogFileName);
  const std::string text = Store::SerializeCatalog(catalog);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_NE(text.find("\"package_relative_path\":\"packages/m1.json.gz\""), std::string::npos);
  WriteFile(path, text);
  EXPECT_EQ(Store::LoadCatalog(path), catalog);
  // The text null is valid JSON, so it gets past parsing and needs a refusal of its own.
  WriteFile(path, std::string_view("null"));
  EXPECT_VULDO_ERROR(Store::LoadCatalog(path), ErrorKind::InvalidOperation,
                     "MAP_PACKAGE_CATALOG_DESERIALIZED_NULL");
}

TEST(MapPackageStore, KeepsStoredFilesInsideTheStoreAndInflatesTheirText) {
  testing::TempDirectory folder;
  const std::filesystem::path root = folder.Path() / "VuldoWorldAtlasV01";
  // A trailing slash on the root must not change the resolved path.
  EXPECT_EQ(Store::ResolveOwnedPath(root.string() + "/", "packages/m1.json.gz"),
            root / "packages" / "m1.json.gz");
  EXPECT_VULDO_ERROR(Store::ResolveOwnedPath(root, "../outside.json"), ErrorKind::InvalidOperation,
                     "MAP_PACKAGE_PATH_ESCAPES_STORE");
  // This sibling folder's name begins with the root's whole name, so a plain string prefix test
  // would take it for a path inside the root. The comparison has to end at a path separator.
  EXPECT_VULDO_ERROR(Store::ResolveOwnedPath(root, "../VuldoWorldAtlasV01x/a.json"),
                     ErrorKind::InvalidOperation, "MAP_PACKAGE_PATH_ESCAPES_STORE");

  // C3 A9 is one two-byte UTF-8 character and must come back byte for byte. The C3 alone in the
  // next check opens a character that never ends, so it inflates well but is refused as text.
  EXPECT_EQ(Store::DecodeGzip(GzipCompress(std::string_view("{\"map\":\"\xC3\xA9\"}"))),
            "{\"map\":\"\xC3\xA9\"}");
  EXPECT_VULDO_ERROR(Store::DecodeGzip(GzipCompress(std::string_view("\xC3"))), ErrorKind::InvalidData,
                     "MAP_PACKAGE_TEXT_NOT_UTF8");
  // The well-known SHA-256 test value for "abc"; it also fixes the output as lower-case hex.
  EXPECT_EQ(Store::Sha256(std::string_view("abc")),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // The package digest comes first and the manifest digest second. Both were empty in the entry
  // passed in.
  const Entry resolved = Store::ResolvedEntry(Materialized("M1"), A, B);
  EXPECT_EQ(resolved.PackageSha256, A);
  EXPECT_EQ(resolved.ManifestSha256, B);
}

}  // namespace
}  // namespace vuldo

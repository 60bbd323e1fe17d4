/*
 * Takes a catalog from file or text to a finished index in stages: schema name, contract against
 * the expected contract, records against the contract's counts, then the index's own construction.
 * The order matters, because the records are measured by counts that have already been matched to
 * the expected ones. A failed check raises an error and ends the load, so a later stage never sees
 * a document that an earlier one refused. Contract faults are operation errors, while schema and
 * count faults are data errors.
 */
#include "tools/dev_rooms/catalog_loader.h"

#include <algorithm>
#include <tuple>

#include "base/error.h"
#include "base/files/files.h"
#include "base/json/serialize.h"
#include "base/text/strings.h"

namespace vuldo::dev_room_catalog {
namespace {

// 256 shifted left by 20 is 268,435,456 bytes, the limit LoadFromFile hands to the file reader.
constexpr std::uint64_t MaxCatalogBytes = std::uint64_t{256} << 20;

void RequireEqual(const std::string& actual, std::string_view expected, std::string_view field) {
  RequireOperation(actual == expected, "Dev Room contract field '{}' is '{}', expected '{}'.", field, actual,
                   expected);
}

// Ties fifteen counts and the quest-item flag by reference, so two contracts compare in one
// expression without copies; the tuple must not outlive its contract. A new count takes part in
// the comparison only once it is listed here.
auto QualificationCounts(const DevRoomRegistryContract& c) {
  return std::tie(c.AssetCount, c.ExhibitCount, c.FamilyCount, c.FamilyNodeCount, c.LeafFamilyCount,
                  c.GroupFamilyCount, c.ZoneCount, c.PageCount, c.PlaceholderCount, c.PrismReadyCount,
                  c.RuntimePaginationPageCount, c.IntentionalEmptyPageCount, c.UnqualifiedCandidateCount,
                  c.CandidatePromotions, c.SourceSealCount, c.QuestItemsBlocksFirstDungeon);
}

template <typename Records, typename Keep>
std::int64_t CountOf(const Records& records, Keep keep) {
  return std::count_if(records.begin(), records.end(), keep);
}

}  // namespace

void ValidateIdentity(const DevRoomRegistryContract& contract, const DevRoomRegistryContract& expected) {
  // The id, version and schema names are held to constants of the program, not to `expected`, so
  // two contracts that agree on another version still fail. The digests come from `expected` and
  // compare exactly, letter case included.
  RequireEqual(contract.ContractId, ExpectedContractId, "contract_id");
  RequireEqual(contract.ContractVersion, ExpectedContractVersion, "contract_version");
  RequireEqual(contract.OriginalV01ManifestSha256, expected.OriginalV01ManifestSha256,
               "original_v01_manifest_sha256");
  RequireEqual(contract.FrozenManifestSha256, expected.FrozenManifestSha256, "frozen_manifest_sha256");
  RequireEqual(contract.RegistrySha256, expected.RegistrySha256, "registry_sha256");
  RequireEqual(contract.FamilyRegistrySha256, expected.FamilyRegistrySha256, "family_registry_sha256");
  RequireEqual(contract.AssetSchemaVersion, ExpectedAssetSchema, "asset_schema_version");
  RequireEqual(contract.FamilySchemaVersion, ExpectedFamilySchema, "family_schema_version");
  RequireEqual(contract.ZoneSchemaVersion, ExpectedZoneSchema, "zone_schema_version");
  RequireEqual(contract.PageSchemaVersion, ExpectedPageSchema, "page_schema_version");
  RequireOperation(
      QualificationCounts(contract) == QualificationCounts(expected),
      "V01.1 Dev Room contract qualification counts or dependency facts differ from the corrected "
      "frozen contract.");
  // This value is not in the tie above and is checked by range alone: 1 and 256 pass, 0 and 257
  // fail. Zero is also the record's default, so a contract without the key is refused here.
  RequireOperation(contract.DefaultBoundedPageSize >= 1 && contract.DefaultBoundedPageSize <= 256,
                   "Bounded page size {} is outside the accepted range 1..256.",
                   contract.DefaultBoundedPageSize);
}

namespace DevRoomCatalogLoader {

void RequireCount(std::int64_t actual, std::int64_t expected, std::string_view label,
                  const std::string& identity) {
  RequireData(actual == expected, "Dev Room {} count in '{}' is {}, expected {}.", label, identity, actual,
              expected);
}

void ValidateDocument(const DevRoomCatalogDocument& document, const std::string& identity,
                      const DevRoomRegistryContract& expected) {
  RequireData(document.SchemaVersion == CatalogSchema, "Unsupported Dev Room catalog schema '{}' in '{}'.",
              document.SchemaVersion, identity);
  const DevRoomRegistryContract& contract = document.Contract;
  ValidateIdentity(contract, expected);
  const auto& assets = document.Assets;
  const auto& families = document.Families;
  const auto& pages = document.Pages;
  const auto count = [&](std::int64_t actual, std::int32_t wanted, std::string_view label) {
    RequireCount(actual, wanted, label, identity);
  };
  // Two contract counts measure the same list, here and again for the families, so they must agree
  // with each other: with 12 assets, an asset count of 12 and an exhibit count of 11 fail on the
  // second call.
  count(assets.size(), contract.AssetCount, "asset");
  count(assets.size(), contract.ExhibitCount, "exhibit");
  count(families.size(), contract.FamilyCount, "family");
  count(families.size(), contract.FamilyNodeCount, "family node");
  count(CountOf(families, [](const auto& f) { return f.NodeType == "LEAF"; }), contract.LeafFamilyCount,
        "LEAF family");
  count(CountOf(families, [](const auto& f) { return f.NodeType == "GROUP"; }), contract.GroupFamilyCount,
        "GROUP family");
  count(document.Zones.size(), contract.ZoneCount, "zone");
  count(pages.size(), contract.PageCount, "page");
  count(CountOf(assets, [](const auto& a) { return a.PlaceholderRequired; }), contract.PlaceholderCount,
        "placeholder");
  // A path that is present but blank counts as not ready: of an absent path, an empty one and
  // "a/b", only the last adds to the count.
  count(
      CountOf(assets,
              [](const auto& a) { return a.PrismReadyRelativePath && !IsBlank(*a.PrismReadyRelativePath); }),
      contract.PrismReadyCount, "Prism-ready");
  count(CountOf(pages, [](const auto& p) { return p.PageRequiresRuntimePagination; }),
        contract.RuntimePaginationPageCount, "runtime-pagination page");
  count(CountOf(pages, [](const auto& p) { return p.IntentionalEmptyPage; }),
        contract.IntentionalEmptyPageCount, "intentional empty page");
  count(CountOf(assets, [](const auto& a) { return a.CandidatePathPromoted; }), contract.CandidatePromotions,
        "candidate promotion");
}

DevRoomCatalogIndex LoadFromJson(std::string_view text, const std::string& identity,
                                 const DevRoomRegistryContract& expected) {
  // Blank text is refused before parsing, so that the message can name the catalog.
  RequireData(!IsBlank(text), "Dev Room catalog '{}' is empty.", identity);
  DevRoomCatalogDocument document = json::Read<DevRoomCatalogDocument>(text);
  ValidateDocument(document, identity, expected);
  return DevRoomCatalogIndex(std::move(document));
}

DevRoomCatalogIndex LoadFromFile(const std::filesystem::path& path, const DevRoomRegistryContract& expected) {
  // Tested before absolute(), which would turn a path of spaces into a file name under the current
  // directory.
  RequireArgument(!IsBlank(path.string()), "path", "Catalog path is required.");
  const std::filesystem::path absolute = std::filesystem::absolute(path);
  return LoadFromJson(ReadFileText(absolute, MaxCatalogBytes), absolute.string(), expected);
}

}  // namespace DevRoomCatalogLoader
}  // namespace vuldo::dev_room_catalog

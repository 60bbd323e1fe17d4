/*
 * Activates a copy of the game data, loads the two loot registries from its content, decides which
 * maps to soak and certifies them one after another. The map list is either the caller's own or
 * built from the location registry, optionally thinned by family and then widened by the interiors
 * of the sampled settlements. The activation, the map provider, the catalog and the profiles are
 * set up once and shared by all maps of a run. The order matters: activation comes first, and the
 * starting dungeon is made the active product before any map is certified.
 */
#include "tools/world_graph/world_soak_driver.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "base/error.h"
#include "base/files/files.h"
#include "base/files/temporary_folder.h"
#include "base/hash/sha256.h"
#include "base/text/strings.h"
#include "content/context.h"
#include "content/ondemand/cache_store.h"
#include "content/ondemand/direct_request.h"
#include "content/runtime/direct_source_runtime.h"
#include "maps/presentation/active_map_product.h"
#include "maps/providers/runtime_map_product.h"
#include "maps/providers/starting_dungeon_provider.h"
#include "maps/settlements/exact_source_index.h"
#include "release/activation.h"
#include "rules/items/item_registry_loader.h"
#include "source/world/city_data_decoder.h"
#include "tools/world_graph/world_graph_compiler.h"
#include "tools/world_graph/world_soak_authority.h"
#include "tools/world_graph/world_soak_runtime.h"

namespace vuldo::VuldoWorldSoakDriverV01 {
namespace {

namespace fs = std::filesystem;

// 64 MiB, or 67108864 bytes, passed as the size limit when a registry file is read.
constexpr std::uint64_t MaximumRegistryBytes = std::uint64_t{64} << 20;

std::string RegistryText(VuldoContentContext& content, std::string_view resource_id) {
  const auto asset = VuldoDirectContentRequestV01::RequireAsset(
      content, VuldoItemPrismAdapterV01::RelativePath(resource_id));
  return ReadFileText(asset.ArtifactPath, MaximumRegistryBytes);
}

}  // namespace

// Takes the list by value because it sorts it and moves the ids out of it.
std::vector<std::string> SampleMapIds(std::vector<std::pair<std::string, std::string>> map_families,
                                      std::int32_t sample) {
  // Sorting puts equal ids side by side, which std::unique needs. It also settles the family of a
  // repeated id: of ("m1", "story") and ("m1", "starting") the pair with "starting" sorts first
  // and is kept.
  std::ranges::sort(map_families);
  map_families.erase(std::unique(map_families.begin(), map_families.end(),
                                 [](const auto& a, const auto& b) { return a.first == b.first; }),
                     map_families.end());
  // Negative samples count as 0. The list is already sorted, so the ids leave in order.
  if (sample <= 0) {
    std::vector<std::string> all;
    for (auto& [id, family] : map_families) all.push_back(std::move(id));
    return all;
  }
  // Each family's ids arrive in sorted order, so the even spacing below runs over id order.
  std::map<std::string, std::vector<std::string>> by_family;
  for (auto& [id, family] : map_families) by_family[family].push_back(std::move(id));
  std::vector<std::string> chosen;
  for (const auto& [family, ids] : by_family) {
    // Capping at the family's size keeps the picks distinct. With 10 ids and a sample of 3 the
    // picks are 0, 3 and 6; with 2 ids both are taken.
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(sample), ids.size());
    // Evenly spaced: the i-th of `count` sits at i * size / count.
    for (std::size_t i = 0; i < count; ++i) chosen.push_back(ids[i * ids.size() / count]);
  }
  // The picks were gathered family by family, so they need sorting again to be in id order.
  std::ranges::sort(chosen);
  return chosen;
}

void Run(const Request& request, const std::function<void(const VuldoWorldSoakMapResultV01&)>& on_result) {
  // A temporary user folder, removed on every path, when none is given.
  std::optional<TemporaryFolder> scratch;
  fs::path user = request.UserDir;
  // The scratch folder is declared before the activation, so it is destroyed after it and the
  // folder outlasts what works in it.
  if (user.empty()) user = scratch.emplace("vuldo-world-soak-").Path();
  VuldoReleaseActivationRequest activation_request;
  activation_request.SourceRoot = request.Data;
  activation_request.UserDataRoot = user;
  activation_request.DescriptionFile = request.Description;
  const auto activation = VuldoReleaseActivationV01::ActivateCopy(activation_request);
  // Borrowed from the activation, which therefore has to stay alive for the rest of the run.
  VuldoContentContext& content = activation->Context();
  const auto provider = content.SourceRuntime().RuntimeMapProvider();
  // The population documents need the starting dungeon as the active map product.
  VuldoActiveMapProductV01::ActivateMapProduct(
      provider->Require(VuldoRuntimeMapProviderV01::StartingDungeonMapId));

  const VuldoItemCatalogV01 catalog = VuldoWorldSoakAuthorityLoaderV01::ParseItemCatalog(
      RegistryText(content, VuldoItemPrismAdapterV01::ResourceId));
  const VuldoCreatureLootProfileRegistryV01 profiles =
      VuldoWorldSoakAuthorityLoaderV01::ParseCreatureProfiles(
          RegistryText(content, VuldoItemPrismAdapterV01::CreatureLootResourceId));

  // A list given by the caller is used as it stands: it is not sorted, stripped of repeats or
  // sampled.
  std::vector<std::string> map_ids = request.Select;
  if (map_ids.empty()) {
    const VuldoFileProvider& files = content.SourceRuntime().ValidatedSourceProvider();
    const VuldoFileBlob city_data = files.ReadAllBytes("CITYDATA.65");
    const VuldoWorldLocationRegistryV02 registry =
        VuldoCityData65DecoderV01::Decode(city_data.View(), Sha256HexLower(city_data.View()));
    // The kinds of place sampled apart: the starting dungeon, the story dungeons, the other dungeons, and
    // each class of settlement.
    std::vector<std::pair<std::string, std::string>> maps;
    for (const auto& location : registry.Locations) {
      // The two system records are active but lead to no map of their own.
      if (!location.Active() ||
          VuldoCompleteWorldGraphCompilerV01::IsCastrelSystemRecord(location.LocationId) ||
          !provider->CanProvide(location.DestinationMapId))
        continue;
      // The first match wins, so a starting location that also needs quest discovery counts as
      // "starting".
      std::string kind = location.IsBootstrapLocation        ? "starting"
                         : location.RequiresQuestDiscovery() ? "story"
                                                             : EnumToString(location.LocationClass);
      maps.emplace_back(location.DestinationMapId, std::move(kind));
    }
    // Passes a copy, because the loop over interiors below still needs the full list with its
    // kinds.
    map_ids = SampleMapIds(maps, request.Sample);
    // With a sample of 0 no interiors are added; they are then soaked only when the caller names
    // them.
    if (request.Sample > 0) {
      // Interiors are no locations: they are the ones the sampled settlements lead into.
      std::vector<std::pair<std::string, std::string>> interiors;
      for (const auto& [map_id, kind] : maps) {
        if (kind == "starting" || kind == "story" || kind == "dungeon_or_special" ||
            std::ranges::find(map_ids, map_id) == map_ids.end())
          continue;
        // Held here: a range over a member of a temporary product would outlive the product.
        const VuldoRuntimeMapProductPtr product = provider->Require(map_id);
        for (const auto& transition : product->Package->LevelTransitions()) {
          // The map id is the part of the destination before the first colon.
          const std::string target(Split(transition.DestinationId, ':').front());
          if (VuldoSettlementInteriorInstanceCompilerV01::TryParseInteriorMapId(target).has_value() &&
              provider->CanProvide(target))
            interiors.emplace_back(target, "interior");
        }
      }
      // All interiors share one family, so a sample of 3 adds at most 3 interiors for the whole
      // run, not 3 for each settlement. Repeated targets are dropped inside SampleMapIds.
      for (std::string& id : SampleMapIds(std::move(interiors), request.Sample))
        map_ids.push_back(std::move(id));
      std::ranges::sort(map_ids);
    }
  }

  for (const std::string& map_id : map_ids) {
    try {
      const VuldoRuntimeMapProductPtr product = provider->Require(map_id);
      const std::string manifest_sha256 = Sha256HexLower(product->CanonicalManifestJson);
      // The fingerprint binds the session, the package and the manifest, so a change in one of the
      // three changes it.
      const std::string fingerprint = Sha256HexLower(product->SourceSessionIdentity + "\n" +
                                                     product->PackageSha256 + "\n" + manifest_sha256);
      on_result(VuldoWorldSoakRuntimeV01::Certify(product->Package, product->Manifest, product->PackageSha256,
                                                  manifest_sha256, fingerprint, catalog, profiles));
    } catch (const Error& error) {
      // Keeps the kind of the original error and adds the map id. The callback runs inside the
      // same try, so an Error it throws gets this prefix too; other exception types pass through
      // unchanged.
      Throw(error.Kind(), "WORLD_SOAK_MAP_FAILED:" + map_id + ": " + error.Message());
    }
  }
}

}  // namespace vuldo::VuldoWorldSoakDriverV01

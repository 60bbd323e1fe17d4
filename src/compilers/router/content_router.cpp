/*
 * Turns a producer id and an asset key into a route, and the route into document bytes. `Supports`
 * and `BuildCanonicalAsset` normalise their arguments alike and share `Find`, so a pair that one
 * accepts is a pair that the other has a route for. A build runs between two session checks and
 * hands over to the compiler that the route names. The world location registry is made here
 * instead: read, matched with the profile's digest, decoded, validated, sorted and written. `Keys`
 * joins the fixed keys with the lists of the other compilers.
 */
#include "compilers/router/content_router.h"

#include <fmt/format.h>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/json/options.h"
#include "base/json/reader.h"
#include "base/json/serialize.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "compilers/dialogue/citizen_dialogue_compiler.h"
#include "compilers/game_start/game_start_compiler.h"
#include "compilers/items/item_definition_registry.h"
#include "compilers/loot/loot_graph_compiler.h"
#include "compilers/population/population_graph.h"
#include "compilers/presentation/presentation_manifest_compiler.h"
#include "compilers/presentation/static_metadata.h"
#include "compilers/rpg/global_rpg_compiler.h"
#include "content/context.h"
#include "source/executable/kvd_module.h"
#include "source/world/city_data_decoder.h"

namespace vuldo {
namespace {

namespace GameStart = VuldoInProcessGameStartCompilerV01;
using Router = VuldoInProcessRegistryContentProviderV01;

constexpr std::string_view kCityData = "CITYDATA.65";

// A new route needs both a rule in `Find` and a case in `BuildCanonicalAsset`. The switch there
// has no default, so a route without a case would return empty bytes instead of an error.
enum class Route : std::uint8_t {
  None,
  WorldLocations,
  GameStart,
  PresentationManifest,
  PresentationStatic,
  ItemDefinitions,
  GlobalRpg
};

namespace Items = VuldoItemDefinitionRegistryV01;
namespace Dialogue = VuldoInProcessCitizenDialogueCompilerV01;
namespace GlobalRpg = VuldoInProcessGlobalRpgCompilerV01;
namespace StaticMetadata = VuldoInProcessPresentationStaticMetadataV01;
namespace Loot = VuldoInProcessLootGraphCompilerV01;
namespace Manifest = VuldoInProcessPresentationManifestCompilerV01;
namespace Population = VuldoInProcessPopulationGraphCompilerV01;

// The result is compared exactly with the producer constants, so a constant has to be in upper
// case to match at all.
std::string NormalProducer(std::string_view producer_id) { return ToUpper(Trim(producer_id)); }
// Case is kept, because the rules differ: the world location and item definition keys are compared
// ignoring case, while the static documents want the exact key.
std::string NormalKey(std::string_view asset_key) { return ReplaceAll(Trim(asset_key), "\\", "/"); }

// The first rule that matches decides.
Route Find(const std::string& producer, const std::string& key) {
  if (producer == WorldLocationProducer && EqualsIgnoreCase(key, Router::WorldLocationKey))
    return Route::WorldLocations;
  if (producer == GameStartProducer && GameStart::SupportsAsset(key)) return Route::GameStart;
  // This rule and the next share a producer, so a key that both compilers support goes to the
  // manifest compiler.
  if (producer == PresentationStaticProducer && Manifest::SupportsAsset(key))
    return Route::PresentationManifest;
  if (producer == PresentationStaticProducer && StaticMetadata::SupportsAsset(key))
    return Route::PresentationStatic;
  // Stands before the global compiler's rule, so these two keys are built from the item registry
  // even if that compiler supports them too.
  if (producer == GlobalRpgProducer && (EqualsIgnoreCase(key, Items::ItemDefinitionKey) ||
                                        EqualsIgnoreCase(key, Items::PopulationItemDefinitionKey)))
    return Route::ItemDefinitions;
  // The global compiler also forwards the keys of the compilers behind it.
  if (producer == GlobalRpgProducer && GlobalRpg::SupportsAsset(key)) return Route::GlobalRpg;
  return Route::None;
}

}  // namespace

bool Router::Supports(std::string_view producer_id, std::string_view asset_key) const {
  return Find(NormalProducer(producer_id), NormalKey(asset_key)) != Route::None;
}

std::vector<std::uint8_t> Router::BuildCanonicalAsset(std::string_view producer_id,
                                                      std::string_view asset_key) const {
  return BuildCanonicalAsset(VuldoContentContext::Current(), producer_id, asset_key);
}

VuldoBytes Router::BuildCanonicalAsset(VuldoContentContext& context, std::string_view producer_id,
                                       std::string_view asset_key) {
  // Comes before the routing, so with a failing session even an unsupported key reports the
  // session's error.
  context.SourceRuntime().ValidatedSourceSession()->VerifyStillValid();
  const std::string producer = NormalProducer(producer_id);
  const std::string key = NormalKey(asset_key);
  VuldoBytes bytes;
  switch (Find(producer, key)) {
    case Route::WorldLocations:
      bytes = BuildWorldLocationRegistry(context);
      break;
    case Route::GameStart:
      bytes = GameStart::RequireCanonicalAsset(context, key);
      break;
    case Route::PresentationManifest:
      bytes = Manifest::RequireCanonicalAsset(context, key);
      break;
    case Route::PresentationStatic:
      bytes = StaticMetadata::RequireCanonicalAsset(context, key);
      break;
    case Route::ItemDefinitions: {
      const VuldoSharedBytes module = context.Slot<VuldoKvdModuleCache>().RequireNormalizedKvdModule(
          *context.SourceRuntime().ValidatedSourceSession(), context.Profile());
      // The key is not passed on: both item definition keys give the same bytes.
      bytes = Items::BuildItemDefinitionRegistry(*module,
                                                 context.Profile().Executable.UnpackedSha256.value_or(""));
      break;
    }
    case Route::GlobalRpg:
      bytes = GlobalRpg::RequireCanonicalAsset(context, key);
      break;
    case Route::None:
      // The message carries the normalised forms, so it can differ from what the caller passed in
      // case, outer blanks and slashes.
      Throw(ErrorKind::InvalidOperation,
            fmt::format("IN_PROCESS_REGISTRY_ROUTE_UNSUPPORTED:{}:{}", producer, key));
  }
  // A file changed during the build fails the request here, before the bytes made from it can be
  // returned.
  context.SourceRuntime().ValidatedSourceSession()->VerifyStillValid();
  return bytes;
}

VuldoBytes Router::BuildWorldLocationRegistry(VuldoContentContext& context) {
  const VuldoFileBlob blob = context.SourceRuntime().ValidatedSourceProvider().ReadAllBytes(kCityData);
  VuldoCompilerInputs inputs;
  // The digest is taken from the same bytes that go to the decoder, so what is checked is what is
  // decoded. Leaving it in the inputs also spares `BuildWorldLocations` a second hash.
  inputs.FileSha256[std::string(kCityData)] = Sha256HexLower(*blob.Bytes);
  inputs.Files[std::string(kCityData)] = blob.Bytes;
  RequireData(
      MatchesDigest(context.Profile().Files.CityDataSha256, inputs.FileSha256.at(std::string(kCityData))),
      "WORLD_LOCATION_SOURCE_IDENTITY_MISMATCH");
  // `BuildWorldLocations` adds exactly one document, so `front` is the registry. Its bytes can be
  // moved out because the output is a temporary.
  return std::move(BuildWorldLocations(inputs).Documents.front().Bytes);
}

VuldoCompilerOutput Router::BuildWorldLocations(const VuldoCompilerInputs& inputs) {
  const VuldoBytes& source = inputs.File(kCityData);
  const auto digest = inputs.FileSha256.find(std::string(kCityData));
  // Inputs without a digest for the file are hashed here, so the decoder gets a digest either way.
  // A digest that is given is taken as it is, without being compared with the bytes.
  const VuldoWorldLocationRegistryV02 registry = VuldoCityData65DecoderV01::Decode(
      source, digest != inputs.FileSha256.end() ? digest->second : Sha256HexLower(source));
  VuldoCityData65DecoderV01::Validate(registry);
  // The registry's own text is parsed back into a tree so that its members can be sorted and
  // written in the shared form. The order and spacing of the first text therefore do not reach the
  // result.
  const json::Value tree = json::Parse(registry.SerializeCanonical());
  RequireData(!tree.IsNull(), "WORLD_LOCATION_CANONICAL_JSON_EMPTY");
  VuldoCompilerOutput output;
  output.Add(std::string(WorldLocationKey), CanonicalPretty(SortCanonicalTree(tree)));
  return output;
}

std::vector<VuldoCompilerKey> Router::Keys() {
  // The dialogue key stands under the global producer because `Find` has no rule of its own for
  // it: it is reached through the global compiler. The lists are joined as they come, with no
  // sorting and no removal of repeated keys.
  std::vector<VuldoCompilerKey> keys = {
      {std::string(WorldLocationKey), std::string(WorldLocationProducer), {std::string(kCityData)}},
      {std::string(GameStart::Prefix) + std::string(GameStart::LoadoutName),
       std::string(GameStartProducer),
       {"KVD.EXE"}},
      {std::string(GameStart::Prefix) + std::string(GameStart::SpellName),
       std::string(GameStartProducer),
       {"KVD.EXE"}},
      {std::string(Items::ItemDefinitionKey), std::string(GlobalRpgProducer), {"KVD.EXE"}},
      {std::string(Items::PopulationItemDefinitionKey), std::string(GlobalRpgProducer), {"KVD.EXE"}},
      {std::string(Dialogue::AssetKey),
       std::string(GlobalRpgProducer),
       {std::string(Dialogue::TemplateFile), std::string(Dialogue::NameChunkFile)}},
  };
  for (VuldoCompilerKey& key : Manifest::Keys()) keys.push_back(std::move(key));
  for (VuldoCompilerKey& key : StaticMetadata::Keys()) keys.push_back(std::move(key));
  for (VuldoCompilerKey& key : GlobalRpg::Keys()) keys.push_back(std::move(key));
  for (VuldoCompilerKey& key : Loot::Keys()) keys.push_back(std::move(key));
  for (VuldoCompilerKey& key : Population::Keys()) keys.push_back(std::move(key));
  return keys;
}

json::Value Router::SortCanonicalTree(const json::Value& node) {
  // The sort works in place, so it runs on a copy and the caller's tree keeps its order.
  json::Value sorted = node;
  json::SortMembers(sorted);
  return sorted;
}

VuldoBytes Router::CanonicalPretty(const json::Value& node) {
  // The writer does not sort. A caller that needs ordinal member order must run
  // `SortCanonicalTree` first, as `BuildWorldLocations` does.
  const std::string text = json::Write(node, PrettyJson);
  return {text.begin(), text.end()};
}

}  // namespace vuldo

/*
 * Compiles the whole set of loot documents from the unpacked module and two source files, and
 * serves single documents by asset key. RequireCanonicalAsset normalises the key and, when the
 * source session has changed, gathers the inputs and runs CheckSources, Build and CheckOutputs in
 * that order before it caches the set. Build works from its inputs alone and compares nothing with
 * a release profile; the two checks do that around it. The set is built and replaced as a whole,
 * never document by document.
 */
#include "compilers/loot/loot_graph_compiler.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/json/reader.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "compilers/canonical_json.h"
#include "compilers/items/item_definition_registry.h"
#include "compilers/loot/loot_contracts_v1.h"
#include "compilers/loot/loot_contracts_v2.h"
#include "compilers/loot/loot_reading.h"
#include "compilers/loot/loot_registries.h"
#include "compilers/loot/loot_zones.h"
#include "compilers/loot/rand_authority.h"
#include "compilers/loot/world_loot_table.h"
#include "content/context.h"
#include "source/executable/kvd_module.h"

namespace vuldo::VuldoInProcessLootGraphCompilerV01 {
namespace {

using json::Value;
namespace Reading = VuldoLootGraphReadingV01;
namespace Zones = VuldoLootZonesV01;
namespace Rand = VuldoRandDatAuthorityV01;

// The built set of one session identity, under the context's lock.
struct Cache {
  // Held during a build as well, so callers that arrive together wait for one build and then share
  // its result.
  std::mutex Gate;
  // The session that Assets was built for; another identity makes the set stale.
  std::string Identity;
  // Null until the first build succeeds. The map is const and is replaced, not edited.
  std::shared_ptr<const std::map<std::string, VuldoBytes>> Assets;
};

// The module is handed over already unpacked, apart from the named files, so its absence is tested
// here and reported under the executable's name.
const VuldoBytes& RequireModule(const VuldoCompilerInputs& inputs) {
  RequireData(inputs.Module != nullptr, "COMPILER_INPUT_MISSING:{}", KvdFile);
  return *inputs.Module;
}

// The digest that the inputs give for a file, else that of its bytes.
std::string FileDigest(const VuldoCompilerInputs& inputs, std::string_view name) {
  // A digest that was handed in spares the bytes: RequireCanonicalAsset gives only the digest of
  // the global archive and never loads it. Lower case makes both sources of a digest give the same
  // text in the documents.
  const auto found = inputs.FileSha256.find(std::string(name));
  return found != inputs.FileSha256.end() ? ToLower(found->second) : Sha256HexLower(inputs.File(name));
}

// The item definitions are rebuilt from the module rather than asked of the router: a build reads only its
// inputs, and the router serves these same bytes under the item registry's key.
std::vector<Value> ItemRecords(const VuldoBytes& module, const std::string& module_sha256) {
  const VuldoBytes bytes = VuldoItemDefinitionRegistryV01::BuildItemDefinitionRegistry(module, module_sha256);
  Value registry = json::Parse(std::string(bytes.begin(), bytes.end()));
  RequireData(registry.IsObject(), "LOOT_GRAPH_ITEM_REGISTRY_JSON_INVALID");
  // The pointer leads into `registry`, which is local, so the records can be moved out at the end
  // without copying them.
  Value* records = registry.Find("records");
  RequireData(records != nullptr && records->IsArray(), "LOOT_GRAPH_ITEM_RECORDS_MISSING");
  RequireData(records->Items().size() == ItemRecordCount, "LOOT_GRAPH_ITEM_RECORD_COUNT_CHANGED:{}",
              records->Items().size());
  return std::move(records->Items());
}

// Every built document, by name; none missing, none unknown.
void RequireDocumentSet(const VuldoLootDocumentMap& documents) {
  // Map keys are unique, so when the sizes are equal and every name is known, none can be missing,
  // provided DocumentNames holds no name twice.
  bool known = documents.size() == DocumentNames.size();
  for (const auto& [name, document] : documents)
    known = known && std::find(DocumentNames.begin(), DocumentNames.end(), name) != DocumentNames.end();
  RequireData(known, "LOOT_GRAPH_OUTPUT_SET_CHANGED");
}

}  // namespace

// "\\Vuldo\\x.json" and "/Vuldo/x.json" both become "Vuldo/x.json". For a key of slashes alone, or
// an empty one, the search finds nothing and the minimum with the size makes the result empty.
// Case is left as it is.
std::string NormalizeKey(std::string_view asset_key) {
  std::string key = ReplaceAll(asset_key, "\\", "/");
  key.erase(0, std::min(key.find_first_not_of('/'), key.size()));
  return key;
}

// The creature alias is compared whole, before the prefix test, so it is accepted whether or not
// it lies under the prefix. After the prefix the name must match exactly.
bool SupportsAsset(std::string_view asset_key) {
  const std::string key = NormalizeKey(asset_key);
  if (key == CreatureAlias) return true;
  if (!key.starts_with(Prefix)) return false;
  const std::string_view name = std::string_view(key).substr(Prefix.size());
  return std::find(DocumentNames.begin(), DocumentNames.end(), name) != DocumentNames.end();
}

// Every key declares the same three files, even if its document uses only some of them, because
// one Build makes the entire set.
std::vector<VuldoCompilerKey> Keys() {
  const std::vector<std::string> files = {std::string(KvdFile), std::string(GlobalQdaFile),
                                          std::string(RandDatFile)};
  std::vector<VuldoCompilerKey> keys;
  for (const std::string_view name : DocumentNames)
    keys.push_back({std::string(Prefix) + std::string(name), std::string(GlobalRpgProducer), files});
  keys.push_back({std::string(CreatureAlias), std::string(GlobalRpgProducer), files});
  return keys;
}

// Only lengths are required of the sources here. Their digests are computed and returned as
// figures, so a caller can measure a copy for which no pins exist yet.
VuldoCompilerOutput Build(const VuldoCompilerInputs& inputs) {
  const VuldoBytes& module = RequireModule(inputs);
  // The lengths come first because everything after reads at fixed offsets or cuts fixed parts out
  // of the two inputs.
  Reading::RequireLength(module, KvdModuleLength, "LOOT_GRAPH_KVD_MODULE");
  const VuldoBytes& rand_dat = inputs.File(RandDatFile);
  Reading::RequireLength(rand_dat, Rand::FileLength, "LOOT_GRAPH_RAND_DAT");
  const std::string module_sha256 = Sha256HexLower(module);
  const std::string global_qda_sha256 = FileDigest(inputs, GlobalQdaFile);
  const std::string rand_sha256 = FileDigest(inputs, RandDatFile);
  const std::string selector_sha256 = Sha256HexLower(Rand::Selectors(rand_dat));
  const std::string rows_sha256 = Sha256HexLower(Rand::Rows(rand_dat));

  const std::vector<Value> items = ItemRecords(module, module_sha256);
  const Zones::VuldoLootZoneSourceV01 zones = Zones::ZoneSource(module);
  // One tree serves both contract versions, so their materials come from a single reading of the
  // module.
  const Value quality = VuldoLootContractsV1::BuildQualityAuthority(module);

  // The first-version set is the base, and the assignments below add the remaining documents by
  // name. An assignment to a name already present would replace that document without notice.
  VuldoLootDocumentMap documents =
      VuldoLootRegistriesV1::BuildV1Documents(module, module_sha256, items, zones, quality);
  // The world table and the source mapping both receive these counts, which keeps their records
  // per zone equal.
  const std::span<const std::int32_t> counts(Zones::LocationSourceCounts);
  namespace V2 = VuldoLootContractsV2;
  namespace World = VuldoWorldLootTableV01;
  documents[std::string(World::CompleteWorldName)] = World::BuildCompleteWorld(zones, counts, module_sha256);
  documents[std::string(V2::ConditionName)] = V2::BuildConditionV2(Reading::Required(quality, "materials"));
  documents[std::string(V2::DifferentialName)] = V2::BuildDifferentialV2(inputs.PilotPackages);
  documents[std::string(V2::GenerationName)] = V2::BuildGenerationV2(module_sha256);
  documents[std::string(V2::SourceMappingName)] =
      V2::BuildSourceMappingV2(counts, inputs.Stage8CatalogSha256);
  documents[std::string(World::CoverageName)] =
      World::BuildPopulationCoverage(global_qda_sha256, module_sha256);
  documents[std::string(Rand::DocumentName)] = Rand::BuildRandAuthority(
      rand_dat, rand_sha256, Sha256HexLower(Rand::Selectors(rand_dat)), Sha256HexLower(Rand::Rows(rand_dat)));
  // Checked before anything is serialised, so a set with a missing or unexpected document produces
  // no output.
  RequireDocumentSet(documents);

  VuldoCompilerOutput output;
  output.Figures.RandDatSha256 = rand_sha256;
  output.Figures.RandSelectorSha256 = selector_sha256;
  output.Figures.RandRowsSha256 = rows_sha256;
  for (const auto& [name, document] : documents)
    output.Add(std::string(Prefix) + name, CompilerCanonicalBytes(document, VuldoMemberOrder::Sorted));
  // The creature profiles are served under a second key with identical bytes. The lookup needs the
  // document that the loop has just added, so this step has to follow it.
  const VuldoCompiledDocument* profiles =
      output.Find(std::string(Prefix) + std::string(VuldoLootRegistriesV1::CreatureProfileName));
  output.Add(std::string(CreatureAlias), profiles->Bytes);
  return output;
}

// Holds each source to the digest in the release profile and throws at the first that differs. The
// file digests are compared before any document is built, so a wrong copy is reported as a source
// fault and not as a changed output.
void CheckSources(const VuldoCompilerInputs& inputs, const ReleaseProfile& profile) {
  Reading::RequireIdentity(RequireModule(inputs), KvdModuleLength, profile.Executable.UnpackedSha256,
                           "LOOT_GRAPH_KVD_MODULE");
  const std::string global_qda_sha256 = FileDigest(inputs, GlobalQdaFile);
  // Only the digest is held: the archive may have any length.
  RequireData(MatchesDigest(profile.Files.GlobalQdaSha256, global_qda_sha256), "{}_SHA256_MISMATCH:{}",
              "LOOT_GRAPH_GLOBAL_QDA", global_qda_sha256);
  const VuldoBytes& rand_dat = inputs.File(RandDatFile);
  const ReleaseProfileCompilers& pins = profile.Compilers;
  // The whole file is checked before its parts, so the selectors and rows are cut only from a file
  // of the expected length.
  Reading::RequireIdentity(rand_dat, Rand::FileLength, pins.RandDatSha256, "LOOT_GRAPH_RAND_DAT");
  Reading::RequireIdentity(Rand::Selectors(rand_dat), Rand::SelectorLength, pins.RandSelectorSha256,
                           "LOOT_GRAPH_RAND_SELECTOR");
  Reading::RequireIdentity(Rand::Rows(rand_dat), Rand::RowsLength, pins.RandRowsSha256,
                           "LOOT_GRAPH_RAND_ROWS");
}

// Walks the expected names and not the output, so a document that was not compiled is an error
// too. The alias is not visited; Build gives it the bytes of the creature profile document.
void CheckOutputs(const VuldoCompilerOutput& output, const ReleaseProfile& profile) {
  for (const std::string_view name : DocumentNames) {
    const std::string key = std::string(Prefix) + std::string(name);
    const VuldoCompiledDocument* document = output.Find(key);
    RequireData(document != nullptr, "LOOT_GRAPH_ASSET_NOT_COMPILED:{}", key);
    RequireMeasuredDocument(profile.Compilers.FindDocument(key), document->Bytes,
                            "LOOT_GRAPH_OUTPUT_" + std::string(name));
  }
}

VuldoBytes RequireCanonicalAsset(VuldoContentContext& context, std::string_view asset_key) {
  const std::string key = NormalizeKey(asset_key);
  // An unknown key is refused before the lock is taken, so it can never start a build.
  RequireData(SupportsAsset(key), "LOOT_GRAPH_ASSET_UNSUPPORTED:{}", key);
  const std::string identity = context.SourceRuntime().SourceSessionIdentity();
  // The identity is the cache key; a blank one would let different sessions pass for the same and
  // share documents.
  RequireData(!Trim(identity).empty(), "LOOT_GRAPH_SOURCE_SESSION_MISSING");
  Cache& cache = context.Slot<Cache>();
  const std::lock_guard lock(cache.Gate);
  // Only the latest session's set is kept: switching between two sessions builds again at each
  // switch.
  if (cache.Assets == nullptr || cache.Identity != identity) {
    const std::shared_ptr<const VuldoSourceSession> session =
        context.SourceRuntime().ValidatedSourceSession();
    VuldoCompilerInputs inputs;
    inputs.Module =
        context.Slot<VuldoKvdModuleCache>().RequireNormalizedKvdModule(*session, context.Profile());
    // The session hashed the archive when it opened it; its bytes are not needed again.
    inputs.FileSha256[std::string(GlobalQdaFile)] = ToLower(session->GlobalQdaSha256());
    // This file is needed in full, since Build cuts its selectors and rows from it.
    inputs.Files[std::string(RandDatFile)] =
        context.SourceRuntime().ValidatedSourceProvider().ReadAllBytes(RandDatFile).Bytes;
    // The map digests were measured with the pack; the documents that quote them are held to it below.
    inputs.Stage8CatalogSha256 = context.Profile().Compilers.Stage8CatalogSha256;
    inputs.PilotPackages = context.Profile().Compilers.PilotPackages;
    // Nothing is cached until both checks have passed. If any step throws, the cache keeps its
    // earlier set and identity, and the next call for this session tries again.
    CheckSources(inputs, context.Profile());
    VuldoCompilerOutput output = Build(inputs);
    CheckOutputs(output, context.Profile());
    // Keys and bytes are moved out, which is possible because the output has been checked and is
    // not read again.
    auto assets = std::make_shared<std::map<std::string, VuldoBytes>>();
    for (VuldoCompiledDocument& document : output.Documents)
      (*assets)[std::move(document.Key)] = std::move(document.Bytes);
    cache.Assets = std::move(assets);
    cache.Identity = identity;
  }
  const auto found = cache.Assets->find(key);
  RequireData(found != cache.Assets->end(), "LOOT_GRAPH_ASSET_NOT_COMPILED:{}", key);
  // Returns a copy, so a caller may change its bytes without touching the cached set, and keeps
  // them when the set is replaced.
  return found->second;
}

}  // namespace vuldo::VuldoInProcessLootGraphCompilerV01

/*
 * Fills an embedded JSON schema bundle with values from the KVD module image and five classic
 * files, and serves the result as canonical bytes by asset key. Requests enter through
 * RequireCanonicalAsset, which forwards the keys of the population, loot and dialogue compilers.
 * For an own key it reads the inputs, then runs CheckSources, Build and CheckMeasurements in that
 * order before it stores the output. Inside Build one JSON tree passes by reference through the
 * table builders, which edit it in place, so later steps see what earlier ones wrote. The state
 * kept between calls is the Cache of each context.
 */
#include "compilers/rpg/global_rpg_compiler.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>

#include "base/hash/sha256.h"
#include "base/json/reader.h"
#include "base/text/strings.h"
#include "compilers/canonical_json.h"
#include "compilers/dialogue/citizen_dialogue_compiler.h"
#include "compilers/loot/loot_graph_compiler.h"
#include "compilers/population/population_graph.h"
#include "compilers/rpg/rpg_tables.h"
#include "content/context.h"
#include "embedded/compilers.h"
#include "source/executable/kvd_module.h"

namespace vuldo::VuldoInProcessGlobalRpgCompilerV01 {
namespace {

namespace Dialogue = VuldoInProcessCitizenDialogueCompilerV01;
namespace Loot = VuldoInProcessLootGraphCompilerV01;
namespace Population = VuldoInProcessPopulationGraphCompilerV01;
namespace Tables = VuldoGlobalRpgTablesV01;
using json::Value;
using Tables::Fail;
using Tables::Require;

constexpr std::string_view kBundlePath = "rpg/data/global_rpg_schema_bundle.json";
constexpr std::string_view SpellEffectName = "VULDO_SPELL_EFFECT_REGISTRY_V01.json";
constexpr std::string_view kSpellListName = "SPELLS.LST";
constexpr std::string_view kSpellmakerText = "SPELLMKR.TXT";

// One build makes every document, and it reads and authenticates the same files for all of them.
std::vector<std::string> ReadFiles() {
  // Sources lists just the loose files, so the executable is added by hand; with the five of them
  // each key reports six names.
  std::vector<std::string> files = {"KVD.EXE"};
  for (const SourceSpec& source : Sources) files.emplace_back(source.Name);
  return files;
}

Value LoadSchemaBundle() {
  Value bundle = json::Parse(embedded::compilers::Require(kBundlePath).Text());
  if (!bundle.IsObject()) Fail("SCHEMA_ROOT_INVALID");
  // The count and the first loop reject foreign names. The second loop is still needed: a name
  // that appeared twice could keep the count at 20 while another was absent.
  Require(bundle.Members().size() == ContractNames.size(), "SCHEMA_FILE_COUNT_CHANGED");
  for (const json::Member& member : bundle.Members())
    Require(std::find(ContractNames.begin(), ContractNames.end(), member.Name) != ContractNames.end(),
            "SCHEMA_FILE_SET_CHANGED");
  for (const std::string_view name : ContractNames)
    Require(bundle.Find(name) != nullptr, "SCHEMA_FILE_SET_CHANGED");
  return bundle;
}

// Runs first in Build, so later steps can rely on the sizes: SPELLS.LST has its 10880 bytes before
// BuildSpells gets it. A Length of 0 skips the test, which leaves the length of SPELLMKR.TXT to
// CheckSources.
void RequireFixedShape(const VuldoCompilerInputs& inputs) {
  for (const SourceSpec& source : Sources)
    Require(source.Length == 0 || static_cast<std::int64_t>(inputs.File(source.Name).size()) == source.Length,
            "SOURCE_LENGTH_MISMATCH:{}", source.Name);
  // PinnedDigest depends on the same equality, since it holds both files to a single digest.
  Require(inputs.File("SPELLS.LST") == inputs.File("SPELLSG.65"), "ORIGINAL_SPELL_REGISTRIES_DIFFER");
  const VuldoBytes& custom = inputs.File("SPELLS.65");
  Require(std::all_of(custom.begin(), custom.end(), [](std::uint8_t b) { return b == 0; }),
          "CUSTOM_SPELL_TEMPLATE_NOT_EMPTY");
}

// Three files have a pin of their own; any other name falls through to the spell list's pin, which
// serves both SPELLS.LST and SPELLSG.65. A file added to Sources needs a branch here, or it is
// compared with that pin.
std::optional<std::string> PinnedDigest(const ReleaseProfileCompilers& pins, std::string_view name) {
  if (name == "CLASSES.DAT") return pins.ClassesDatSha256;
  if (name == kSpellmakerText) return pins.SpellMkrTxtSha256;
  if (name == "SPELLS.65") return pins.CustomSpellsSha256;
  return pins.SpellListSha256;
}

// The build of one content context.
struct Cache {
  // Held from the null test through the build and the lookup, so concurrent callers wait for one
  // build instead of each starting their own.
  std::mutex BuildLock;
  // Null until a build has passed CheckMeasurements.
  std::shared_ptr<const VuldoCompilerOutput> Payloads;
};

}  // namespace

bool OwnsAsset(std::string_view asset_key) {
  if (IsBlank(asset_key) || !asset_key.starts_with(AssetPrefix)) return false;
  // The prefix test above keeps this substr in range. The comparison below is exact, so a name
  // that differs in letter case is refused.
  const std::string_view name = asset_key.substr(AssetPrefix.size());
  if (Contains(name, "/") || Contains(name, "\\")) return false;
  return std::find(ContractNames.begin(), ContractNames.end(), name) != ContractNames.end();
}

// Must name the same compilers as the dispatch in RequireCanonicalAsset; a key accepted only here
// would end there as UNSUPPORTED_ASSET.
bool SupportsAsset(std::string_view asset_key) {
  return Population::SupportsAsset(asset_key) || Loot::SupportsAsset(asset_key) ||
         Dialogue::SupportsAsset(asset_key) || OwnsAsset(asset_key);
}

VuldoCompilerOutput Build(const VuldoCompilerInputs& inputs) {
  RequireFixedShape(inputs);
  const VuldoSharedBytes& image = inputs.Module;
  if (image == nullptr) Fail("KVD_MODULE_NOT_AUTHENTICATED");
  const Tables::ModuleReader module(*image);
  Value documents = LoadSchemaBundle();
  Value& templates = Tables::RequireObject(Tables::Document(documents, SpellEffectName),
                                           "description_templates", "DOCUMENT_MISSING:description_templates");
  // Build uses SPELLMKR.TXT for this digest alone; none of the builders receives its text.
  templates.Set("sha256", Sha256HexLower(inputs.File(kSpellmakerText)));

  // The order follows the data: the races need the attribute names, equipment needs the class
  // rows, artifacts need the spell ids, and the effect rows feed the spell effect, resistance and
  // spellmaker steps.
  const std::vector<std::string> attributes = Tables::BuildAttributes(documents, module);
  Tables::BuildRaces(documents, module, attributes);
  const std::vector<Tables::ClassAuthorityRow> classes = Tables::BuildClasses(documents, module);
  const Tables::SpellIdsByName spells = Tables::BuildSpells(documents, inputs.File(kSpellListName));
  const std::vector<Tables::EffectAuthorityRow> effects = Tables::ExtractEffectRows(module);
  Tables::BuildSpellEffects(documents, effects);
  Tables::BuildTargeting(documents, module);
  Tables::BuildResistance(documents, module, effects);
  Tables::BuildEquipment(documents, module, classes);
  Tables::BuildConditions(documents, module);
  Tables::BuildMagicQuality(documents, module);
  Tables::BuildArtifacts(documents, module, spells);
  Tables::BuildSpellmakerProfile(documents, module, effects);
  for (const std::string_view name : ContractNames) Tables::Document(documents, name);

  for (json::Member& member : documents.Members()) {
    Require(member.Value.IsObject(), "DOCUMENT_INVALID:{}", member.Name);
    Tables::SanitisePublicPaths(member.Value, member.Name);
    Tables::PromoteRuntimeOwners(member.Value, member.Name);
  }
  // The join works on freshly extracted rows, and its count must equal the total of the first
  // extraction, which is tested below.
  const std::int32_t joined = Tables::JoinSpellmaker(documents, Tables::ExtractEffectRows(module));
  // The manifest records the size and digest of the other documents, so a step that changes one of
  // them has to come before this call.
  Tables::RebuildManifest(documents);
  Tables::RequireNoPrivatePath(documents);

  VuldoCompilerOutput output;
  // Walks ContractNames rather than the bundle's members, so the output order does not depend on
  // the embedded file.
  for (const std::string_view name : ContractNames)
    output.Add(std::string(AssetPrefix) + std::string(name),
               CompilerCanonicalBytes(Tables::Document(documents, name), VuldoMemberOrder::AsBuilt));
  Require(output.Documents.size() == ContractNames.size(), "PAYLOAD_COUNT_CHANGED:{}",
          output.Documents.size());
  Require(joined == Tables::SubtypeTotal(effects), "SPELLMAKER_SUBTYPE_TOTAL_CHANGED:{}", joined);
  output.Figures.SpellEffectSubtypeTotal = joined;
  return output;
}

void CheckSources(const VuldoCompilerInputs& inputs, const ReleaseProfile& profile) {
  const ReleaseProfileCompilers& pins = profile.Compilers;
  for (const SourceSpec& source : Sources) {
    const VuldoBytes& bytes = inputs.File(source.Name);
    // A length of 0 in Sources means that the profile supplies the figure. An empty optional never
    // equals the actual size, so a missing figure fails the check instead of skipping it.
    const std::optional<std::int64_t> length =
        source.Length != 0 ? std::optional<std::int64_t>(source.Length) : pins.SpellMkrTxtLength;
    Require(length == static_cast<std::int64_t>(bytes.size()), "SOURCE_LENGTH_MISMATCH:{}", source.Name);
    Require(MatchesDigest(PinnedDigest(pins, source.Name), Sha256HexLower(bytes)),
            "SOURCE_SHA256_MISMATCH:{}", source.Name);
  }
}

void CheckMeasurements(const VuldoCompilerOutput& output, const ReleaseProfile& profile) {
  const std::optional<std::int32_t>& total = output.Figures.SpellEffectSubtypeTotal;
  // has_value is tested separately so that a build without a total fails even if the profile has
  // none either.
  Require(total.has_value() && total == profile.Compilers.SpellEffectSubtypeTotal,
          "EFFECT_SUBTYPE_TOTAL_CHANGED:{}", total.value_or(0));
}

VuldoBytes RequireCanonicalAsset(VuldoContentContext& context, std::string_view asset_key) {
  if (Population::SupportsAsset(asset_key)) return Population::RequireCanonicalAsset(context, asset_key);
  if (Loot::SupportsAsset(asset_key)) return Loot::RequireCanonicalAsset(context, asset_key);
  if (Dialogue::SupportsAsset(asset_key)) return Dialogue::RequireCanonicalAsset(context, asset_key);
  Require(OwnsAsset(asset_key), "UNSUPPORTED_ASSET:{}", asset_key);
  const std::string_view name = asset_key.substr(AssetPrefix.size());

  Cache& cache = context.Slot<Cache>();
  const std::lock_guard lock(cache.BuildLock);
  if (cache.Payloads == nullptr) {
    VuldoSourceRuntime& runtime = context.SourceRuntime();
    VuldoCompilerInputs inputs;
    inputs.Module = context.Slot<VuldoKvdModuleCache>().RequireNormalizedKvdModule(
        *runtime.ValidatedSourceSession(), context.Profile());
    for (const SourceSpec& source : Sources) {
      // The session is verified on both sides of each read, so a session that becomes invalid
      // during the read is noticed before the bytes are used.
      runtime.ValidatedSourceSession()->VerifyStillValid();
      inputs.Files[std::string(source.Name)] =
          runtime.ValidatedSourceProvider().ReadAllBytes(source.Name).Bytes;
      runtime.ValidatedSourceSession()->VerifyStillValid();
    }
    // The digests are settled before Build interprets a byte, and the cache is assigned last. An
    // exception from either check or from Build leaves Payloads null, and the next call starts
    // again.
    CheckSources(inputs, context.Profile());
    auto payloads = std::make_shared<const VuldoCompilerOutput>(Build(inputs));
    CheckMeasurements(*payloads, context.Profile());
    cache.Payloads = std::move(payloads);
  }
  // Build stores each document under its full key, prefix included; the bare name serves only the
  // error message.
  const VuldoCompiledDocument* document = cache.Payloads->Find(asset_key);
  Require(document != nullptr, "PAYLOAD_MISSING:{}", name);
  return document->Bytes;
}

std::vector<VuldoCompilerKey> Keys() {
  std::vector<VuldoCompilerKey> keys;
  for (const std::string_view name : ContractNames)
    keys.push_back(
        {std::string(AssetPrefix) + std::string(name), std::string(GlobalRpgProducer), ReadFiles()});
  return keys;
}

}  // namespace vuldo::VuldoInProcessGlobalRpgCompilerV01

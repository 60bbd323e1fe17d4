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
constexpr std::string_view kItemRuntimeOwner = "SOURCE_PROVEN_ITEM_RUNTIME_V02";
constexpr std::string_view kDynamicLootOwner = "SOURCE_PROVEN_KVD_LOCATION_LOOT_RUNTIME_V02";
constexpr std::string_view kPublicAuthorityRoot = "PUBLIC_AUTHORITY_ID:ORIGINAL_VULDO_STATIC_TABLES_V01";
constexpr std::string_view kResistanceName = "VULDO_RESISTANCE_IMMUNITY_PROFILE_V01.json";
constexpr std::string_view kConditionName = "VULDO_ITEM_CONDITION_PROFILE_V01.json";
constexpr std::string_view kQualityName = "VULDO_MAGIC_ITEM_QUALITY_PROFILE_V01.json";
constexpr std::string_view kSpellListName = "SPELLS.LST";
constexpr std::string_view kSpellmakerText = "SPELLMKR.TXT";

// One build makes every document, and it reads and authenticates the same files for all of them.
std::vector<std::string> ReadFiles() {
  std::vector<std::string> files = {"KVD.EXE"};
  for (const SourceSpec& source : Sources) files.emplace_back(source.Name);
  return files;
}

Value LoadSchemaBundle() {
  Value bundle = json::Parse(embedded::compilers::Require(kBundlePath).Text());
  if (!bundle.IsObject()) Fail("SCHEMA_ROOT_INVALID");
  Require(bundle.Members().size() == ContractNames.size(), "SCHEMA_FILE_COUNT_CHANGED");
  for (const json::Member& member : bundle.Members())
    Require(std::find(ContractNames.begin(), ContractNames.end(), member.Name) != ContractNames.end(),
            "SCHEMA_FILE_SET_CHANGED");
  for (const std::string_view name : ContractNames)
    Require(bundle.Find(name) != nullptr, "SCHEMA_FILE_SET_CHANGED");
  return bundle;
}

// A path of the machine that wrote a note, which must never reach the documents.
bool IsPrivatePath(std::string_view text) {
  const std::string path = ReplaceAll(text, "\\", "/");
  return path.starts_with("/mnt/") || path.starts_with("/srv/") || path.starts_with("C:/Users/") ||
         path.starts_with("D:/OKW/");
}

Value& RequireProvenance(Value& document, std::string_view name) {
  Value* provenance = document.Find("provenance");
  Require(provenance != nullptr && provenance->IsObject(), "PROVENANCE_MISSING:{}", name);
  return *provenance;
}

void SanitisePublicPaths(Value& document, std::string_view name) {
  RequireProvenance(document, name).Set("authority_root", kPublicAuthorityRoot);
  if (name != kResistanceName) return;
  const Value* authority = document.Find("static_authority");
  Require(authority != nullptr && authority->IsString(), "STRING_MISSING:static_authority");
  if (!IsPrivatePath(authority->AsString())) return;
  const std::string path = ReplaceAll(authority->AsString(), "\\", "/");
  document.Set("static_authority", "PUBLIC_AUTHORITY_ID:" + path.substr(path.rfind('/') + 1));
}

void PromoteRuntimeOwners(Value& document, std::string_view name) {
  Value& provenance = RequireProvenance(document, name);
  provenance.Set("random_condition_selection", kItemRuntimeOwner);
  provenance.Set("random_magic_quality_selection", kItemRuntimeOwner);
  provenance.Set("dynamic_loot", kDynamicLootOwner);
  if (name == kConditionName) {
    if (document.Find("random_initial_condition") == nullptr) Fail("ITEM_CONDITION_OWNER_MISSING");
    document.Set("random_initial_condition", kItemRuntimeOwner);
  }
  if (name != kQualityName) return;
  Value* records = document.Find("records");
  if (records == nullptr || !records->IsArray()) Fail("MAGIC_QUALITY_RECORDS_MISSING");
  Require(records->Items().size() == 8, "MAGIC_QUALITY_RECORD_COUNT_CHANGED");
  for (std::size_t i = 0; i < records->Items().size(); ++i) {
    Value& record = records->Items()[i];
    Require(record.IsObject(), "MAGIC_QUALITY_RECORD_INVALID:{}", i);
    Require(record.Find("random_selection_enabled") != nullptr, "MAGIC_QUALITY_FLAG_MISSING:{}", i);
    record.Set("random_selection_enabled", true);
  }
  Value* routing = document.Find("effect_record_routing");
  if (routing == nullptr || !routing->IsObject()) Fail("MAGIC_EFFECT_ROUTING_MISSING");
  if (routing->Find("random_selection") == nullptr) Fail("MAGIC_EFFECT_RANDOM_SELECTION_MISSING");
  routing->Set("random_selection", kItemRuntimeOwner);
  if (document.Find("random_quality_selection") == nullptr) Fail("MAGIC_QUALITY_OWNER_MISSING");
  document.Set("random_quality_selection", kItemRuntimeOwner);
}

void RebuildManifest(Value& documents) {
  std::vector<std::string_view> names;
  for (const std::string_view name : ContractNames)
    if (name != ManifestName) names.push_back(name);
  // Ordinal: the spellmaker profile, whose name goes on with "M" after "SPELL", comes before "SPELL_".
  std::sort(names.begin(), names.end());
  Require(names.size() == 19, "GLOBAL_RPG_PAYLOAD_COUNT_CHANGED:{}", names.size());
  Value records = Value::EmptyArray();
  for (const std::string_view name : names) {
    const VuldoBytes bytes =
        CompilerCanonicalBytes(Tables::Document(documents, name), VuldoMemberOrder::AsBuilt);
    Value record = Value::EmptyObject();
    record.Add("path", name);
    record.Add("size", static_cast<std::int64_t>(bytes.size()));
    record.Add("sha256", Sha256HexLower(bytes));
    records.Append(std::move(record));
  }
  Value& manifest = Tables::Document(documents, ManifestName);
  manifest.Set("version", 2);
  manifest.Set("status", "ACTIVE_SOURCE_LOOT_RUNTIME_V02");
  manifest.Set("records", std::move(records));
  manifest.Set("manifest_hash_policy", "SHA256_OF_NON_MANIFEST_MEMBERS_ONLY_V02");
}

void RequireNoPrivatePath(const Value& node, const std::string& pointer) {
  if (node.IsString()) {
    Require(!IsPrivatePath(node.AsString()), "PRIVATE_PATH_REMAINS:{}", pointer);
  } else if (node.IsArray()) {
    for (std::size_t i = 0; i < node.Items().size(); ++i)
      RequireNoPrivatePath(node.Items()[i], pointer + "/" + std::to_string(i));
  } else if (node.IsObject()) {
    for (const json::Member& member : node.Members())
      RequireNoPrivatePath(member.Value, pointer + "/" + member.Name);
  }
}

void RequireFixedShape(const VuldoCompilerInputs& inputs) {
  for (const SourceSpec& source : Sources)
    Require(source.Length == 0 || static_cast<std::int64_t>(inputs.File(source.Name).size()) == source.Length,
            "SOURCE_LENGTH_MISMATCH:{}", source.Name);
  Require(inputs.File("SPELLS.LST") == inputs.File("SPELLSG.65"), "ORIGINAL_SPELL_REGISTRIES_DIFFER");
  const VuldoBytes& custom = inputs.File("SPELLS.65");
  Require(std::all_of(custom.begin(), custom.end(), [](std::uint8_t b) { return b == 0; }),
          "CUSTOM_SPELL_TEMPLATE_NOT_EMPTY");
}

std::optional<std::string> PinnedDigest(const ReleaseProfileCompilers& pins, std::string_view name) {
  if (name == "CLASSES.DAT") return pins.ClassesDatSha256;
  if (name == kSpellmakerText) return pins.SpellMkrTxtSha256;
  if (name == "SPELLS.65") return pins.CustomSpellsSha256;
  return pins.SpellListSha256;
}

// The build of one content context.
struct Cache {
  std::mutex BuildLock;
  std::shared_ptr<const VuldoCompilerOutput> Payloads;
};

}  // namespace

bool OwnsAsset(std::string_view asset_key) {
  if (IsBlank(asset_key) || !asset_key.starts_with(AssetPrefix)) return false;
  const std::string_view name = asset_key.substr(AssetPrefix.size());
  if (Contains(name, "/") || Contains(name, "\\")) return false;
  return std::find(ContractNames.begin(), ContractNames.end(), name) != ContractNames.end();
}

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
  Value& templates =
      Tables::RequireObject(Tables::Document(documents, "VULDO_SPELL_EFFECT_REGISTRY_V01.json"),
                            "description_templates", "DOCUMENT_MISSING:description_templates");
  templates.Set("sha256", Sha256HexLower(inputs.File(kSpellmakerText)));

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
    SanitisePublicPaths(member.Value, member.Name);
    PromoteRuntimeOwners(member.Value, member.Name);
  }
  const std::int32_t joined = Tables::JoinSpellmaker(documents, Tables::ExtractEffectRows(module));
  RebuildManifest(documents);
  RequireNoPrivatePath(documents, "");

  VuldoCompilerOutput output;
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
    const std::optional<std::int64_t> length =
        source.Length != 0 ? std::optional<std::int64_t>(source.Length) : pins.SpellMkrTxtLength;
    Require(length == static_cast<std::int64_t>(bytes.size()), "SOURCE_LENGTH_MISMATCH:{}", source.Name);
    Require(MatchesDigest(PinnedDigest(pins, source.Name), Sha256HexLower(bytes)),
            "SOURCE_SHA256_MISMATCH:{}", source.Name);
  }
}

void CheckMeasurements(const VuldoCompilerOutput& output, const ReleaseProfile& profile) {
  const std::optional<std::int32_t>& total = output.Figures.SpellEffectSubtypeTotal;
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
      runtime.ValidatedSourceSession()->VerifyStillValid();
      inputs.Files[std::string(source.Name)] =
          runtime.ValidatedSourceProvider().ReadAllBytes(source.Name).Bytes;
      runtime.ValidatedSourceSession()->VerifyStillValid();
    }
    CheckSources(inputs, context.Profile());
    auto payloads = std::make_shared<const VuldoCompilerOutput>(Build(inputs));
    CheckMeasurements(*payloads, context.Profile());
    cache.Payloads = std::move(payloads);
  }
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

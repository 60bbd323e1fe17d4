// The passes that run over every document after the builders: public paths, runtime owners, the manifest and
// the last check for private paths.

#include <algorithm>

#include "base/hash/sha256.h"
#include "base/text/strings.h"
#include "compilers/canonical_json.h"
#include "compilers/rpg/global_rpg_compiler.h"
#include "compilers/rpg/rpg_tables.h"

namespace vuldo::VuldoGlobalRpgTablesV01 {
namespace {

using json::Value;
using VuldoInProcessGlobalRpgCompilerV01::ContractNames;
using VuldoInProcessGlobalRpgCompilerV01::ManifestName;

// These three names are matched exactly against the `name` given to a pass and pick the documents
// that get more than the common provenance edits.
constexpr std::string_view MagicQualityName = "VULDO_MAGIC_ITEM_QUALITY_PROFILE_V01.json";
constexpr std::string_view ItemConditionName = "VULDO_ITEM_CONDITION_PROFILE_V01.json";
constexpr std::string_view ResistanceName = "VULDO_RESISTANCE_IMMUNITY_PROFILE_V01.json";
constexpr std::string_view PublicAuthorityRoot = "PUBLIC_AUTHORITY_ID:ORIGINAL_VULDO_STATIC_TABLES_V01";
constexpr std::string_view DynamicLootOwner = "SOURCE_PROVEN_KVD_LOCATION_LOOT_RUNTIME_V02";
constexpr std::string_view ItemRuntimeOwner = "SOURCE_PROVEN_ITEM_RUNTIME_V02";
// A path of the machine that wrote a note, which must never reach the documents.
bool IsPrivatePath(std::string_view text) {
  // Backslashes are folded first, so "C:\Users\x" matches as "C:/Users/x" does. The prefix must
  // open the text and its case counts; a path further inside a sentence does not match.
  const std::string path = ReplaceAll(text, "\\", "/");
  return path.starts_with("/mnt/") || path.starts_with("/srv/") || path.starts_with("C:/Users/") ||
         path.starts_with("D:/OKW/");
}

// The result refers into `document`, so setting a member on it edits the document itself. A
// provenance that is absent and one that is not an object fail alike.
Value& RequireProvenance(Value& document, std::string_view name) {
  Value* provenance = document.Find("provenance");
  Require(provenance != nullptr && provenance->IsObject(), "PROVENANCE_MISSING:{}", name);
  return *provenance;
}

// Walks depth first and builds the place as it goes, so a failure names it, such as
// "/A.json/records/0/note". String values are tested; member names are not, and numbers, booleans
// and nulls pass.
void RequireNoPrivatePathAt(const Value& node, const std::string& pointer) {
  if (node.IsString()) {
    Require(!IsPrivatePath(node.AsString()), "PRIVATE_PATH_REMAINS:{}", pointer);
  } else if (node.IsArray()) {
    for (std::size_t i = 0; i < node.Items().size(); ++i)
      RequireNoPrivatePathAt(node.Items()[i], pointer + "/" + std::to_string(i));
  } else if (node.IsObject()) {
    for (const json::Member& member : node.Members())
      RequireNoPrivatePathAt(member.Value, pointer + "/" + member.Name);
  }
}

}  // namespace

void SanitisePublicPaths(Value& document, std::string_view name) {
  RequireProvenance(document, name).Set("authority_root", PublicAuthorityRoot);
  if (name != ResistanceName) return;
  const Value* authority = document.Find("static_authority");
  Require(authority != nullptr && authority->IsString(), "STRING_MISSING:static_authority");
  // An authority that is already public stays as it is. That also makes the pass repeatable, since
  // its own result no longer starts like a private path.
  if (!IsPrivatePath(authority->AsString())) return;
  const std::string path = ReplaceAll(authority->AsString(), "\\", "/");
  // Keeps just the file name: "/mnt/a/b.json" becomes "PUBLIC_AUTHORITY_ID:b.json". A private path
  // contains a slash by definition, so `rfind` always finds one.
  document.Set("static_authority", "PUBLIC_AUTHORITY_ID:" + path.substr(path.rfind('/') + 1));
}

void PromoteRuntimeOwners(Value& document, std::string_view name) {
  Value& provenance = RequireProvenance(document, name);
  provenance.Set("random_condition_selection", ItemRuntimeOwner);
  provenance.Set("random_magic_quality_selection", ItemRuntimeOwner);
  provenance.Set("dynamic_loot", DynamicLootOwner);
  if (name == ItemConditionName) {
    // The member must already be there, so a profile whose shape has changed stops the build
    // before this owner is written.
    if (document.Find("random_initial_condition") == nullptr) Fail("ITEM_CONDITION_OWNER_MISSING");
    document.Set("random_initial_condition", ItemRuntimeOwner);
  }
  if (name != MagicQualityName) return;
  Value* records = document.Find("records");
  if (records == nullptr || !records->IsArray()) Fail("MAGIC_QUALITY_RECORDS_MISSING");
  // Matches the eight material records that `BuildMagicQuality` writes; a different count there
  // must be changed here as well.
  Require(records->Items().size() == 8, "MAGIC_QUALITY_RECORD_COUNT_CHANGED");
  for (std::size_t i = 0; i < records->Items().size(); ++i) {
    Value& record = records->Items()[i];
    Require(record.IsObject(), "MAGIC_QUALITY_RECORD_INVALID:{}", i);
    Require(record.Find("random_selection_enabled") != nullptr, "MAGIC_QUALITY_FLAG_MISSING:{}", i);
    // `BuildMagicQuality` already writes true here, and the same owner under the routing, so for
    // its records this confirms the values.
    record.Set("random_selection_enabled", true);
  }
  Value* routing = document.Find("effect_record_routing");
  if (routing == nullptr || !routing->IsObject()) Fail("MAGIC_EFFECT_ROUTING_MISSING");
  if (routing->Find("random_selection") == nullptr) Fail("MAGIC_EFFECT_RANDOM_SELECTION_MISSING");
  routing->Set("random_selection", ItemRuntimeOwner);
  if (document.Find("random_quality_selection") == nullptr) Fail("MAGIC_QUALITY_OWNER_MISSING");
  document.Set("random_quality_selection", ItemRuntimeOwner);
}

// Run this after the passes that edit documents: the sizes and digests describe the documents as
// they are now, and a later edit would leave its record out of date.
void RebuildManifest(Value& documents) {
  std::vector<std::string_view> names;
  for (const std::string_view name : ContractNames)
    if (name != ManifestName) names.push_back(name);
  // Ordinal: the spellmaker profile, whose name goes on with "M" after "SPELL", comes before "SPELL_".
  std::sort(names.begin(), names.end());
  Require(names.size() == 19, "GLOBAL_RPG_PAYLOAD_COUNT_CHANGED:{}", names.size());
  Value records = Value::EmptyArray();
  for (const std::string_view name : names) {
    // Members keep the order in which they were built, so reordering an `Add` in a builder changes
    // the digest even when the values are the same.
    const VuldoBytes bytes = CompilerCanonicalBytes(Document(documents, name), VuldoMemberOrder::AsBuilt);
    Value record = Value::EmptyObject();
    record.Add("path", name);
    record.Add("size", static_cast<std::int64_t>(bytes.size()));
    record.Add("sha256", Sha256HexLower(bytes));
    records.Append(std::move(record));
  }
  Value& manifest = Document(documents, ManifestName);
  manifest.Set("version", 2);
  manifest.Set("status", "ACTIVE_SOURCE_LOOT_RUNTIME_V02");
  manifest.Set("records", std::move(records));
  manifest.Set("manifest_hash_policy", "SHA256_OF_NON_MANIFEST_MEMBERS_ONLY_V02");
}

// The empty start makes the first step of a reported place the name of the document.
void RequireNoPrivatePath(const Value& documents) { RequireNoPrivatePathAt(documents, ""); }

}  // namespace vuldo::VuldoGlobalRpgTablesV01

/*
 * Assembles the two new-game registries as JSON from constants in the code and hands out their
 * bytes by key. Both documents take their spells from StartingSpells, so they agree on which
 * classes cast. RequireCanonicalAsset runs Build only when the context's cache is empty or belongs
 * to another session identity, and otherwise answers from the cached pair. One lock covers the
 * cache check, the build and the lookup.
 */
#include "compilers/game_start/game_start_compiler.h"

#include <fmt/format.h>

#include <memory>
#include <mutex>
#include <string>

#include "base/error.h"
#include "compilers/canonical_json.h"
#include "content/context.h"
#include "source/executable/kvd_module.h"

namespace vuldo::VuldoInProcessGameStartCompilerV01 {
namespace {

// These sizes also stand in fixed text below: 8 * 18 = 144 in the loadout registry's
// authorityStatus and 18 in the spell registry's, so a change here needs those strings changed
// too.
constexpr int kRaces = 8;
constexpr int kClasses = 18;
constexpr int kLoadouts = kRaces * kClasses;
// Classes below this index cast spells and start with the two standard spells.
constexpr int kFirstClassWithoutSpells = 7;

[[noreturn]] void Fail(std::string_view code) {
  Throw(ErrorKind::InvalidOperation, fmt::format("{}{}", ErrorPrefix, code));
}

struct Weapon {
  int TypeId;
  std::string_view ItemId;
  int Condition;
};

// The tests run from the highest class down and the first match wins: class 12 gets type 3, class
// 11 type 2, class 5 type 1. With the first two swapped, class 12 would stop at the shortsword.
Weapon WeaponType(int class_id) {
  if (class_id >= 12) return {3, "VULDO-ITEM-WEAPON-03-BROADSWORD", 600};
  if (class_id >= 6) return {2, "VULDO-ITEM-WEAPON-02-SHORTSWORD", 300};
  return {1, "VULDO-ITEM-WEAPON-01-DAGGER", 50};
}

// Class 6 gets both spells and class 7 an empty array, so spellIds is present in a record either
// way.
json::Value StartingSpells(int class_id) {
  json::Value spells = json::Value::EmptyArray();
  if (class_id < kFirstClassWithoutSpells) {
    spells.Append(61);
    spells.Append(62);
  }
  return spells;
}

json::Value Loadout(int race_id, int class_id) {
  const Weapon weapon = WeaponType(class_id);
  json::Value item = json::Value::EmptyObject();
  item.Add("stableInstanceId",
           fmt::format("VULDO-PLAYER-STARTING-WEAPON-R{:02}-C{:02}-V01", race_id, class_id));
  item.Add("itemId", weapon.ItemId);
  item.Add("quantity", 1);
  item.Add("currentCondition", weapon.Condition);
  // Maximum and current condition come from the same number, so the weapon starts undamaged.
  item.Add("maximumCondition", weapon.Condition);
  item.Add("equipped", false);
  item.Add("category", 1);
  item.Add("originalTypeId", weapon.TypeId);
  item.Add("hands", 1);
  item.Add("charges", 0);

  json::Value vector = json::Value::EmptyObject();
  vector.Add("vectorId", fmt::format("VULDO-NEW-GAME-VECTOR-R{:02}-C{:02}-V01", race_id, class_id));
  vector.Add("raceId", race_id);
  vector.Add("classId", class_id);
  // Add returns the array just stored in the vector, so the item lands inside it without a second
  // lookup.
  vector.Add("items", json::Value::EmptyArray()).Append(std::move(item));
  vector.Add("spellIds", StartingSpells(class_id));
  vector.Add("goldMinimum", 50);
  // The upper bound is excluded: 50 plus a roll of 0 to 149 gives 50 to 199 gold.
  vector.Add("goldMaximumExclusive", 200);
  vector.Add("initialExperience", 700);
  vector.Add("authorityClassification", "STATIC_AUTHORITY_ACCEPTED_ORIGINAL_RUNTIME_REPRODUCED");
  return vector;
}

json::Value LoadoutRegistry() {
  json::Value records = json::Value::EmptyArray();
  // Race is the outer loop, so a record's index is race * 18 + class: race 2, class 5 is record
  // 41.
  for (int race_id = 0; race_id < kRaces; ++race_id)
    for (int class_id = 0; class_id < kClasses; ++class_id) records.Append(Loadout(race_id, class_id));
  if (records.Items().size() != kLoadouts)
    Fail(fmt::format("LOADOUT_RECORD_COUNT_MISMATCH:{}", records.Items().size()));

  json::Value rules = json::Value::EmptyObject();
  // The rules are text for the reader of the document; nothing derives them from WeaponType,
  // StartingSpells or Loadout, so they must be edited along with those.
  rules.Add("startingWeapon", "classId>=12 BROADSWORD; else classId>=6 SHORTSWORD; else DAGGER");
  rules.Add("startingSpells", "spell-capable class receives original spell IDs 61 and 62");
  rules.Add("gold", "50 + RNG.NextBelow(150)");
  rules.Add("experience", 700);
  rules.Add("weaponEquipped", false);

  json::Value reproductions = json::Value::EmptyArray();
  reproductions.Append("VELLAN_ACROBAT_NEW_GAME_LOADOUT_V01");
  reproductions.Append("SARRAK_RANGER_NEW_GAME_LOADOUT_V01");

  json::Value registry = json::Value::EmptyObject();
  registry.Add("schemaId", "VULDO_STARTING_LOADOUT_REGISTRY_V01");
  registry.Add("authorityStatus", "FROZEN_ACCEPTED_ALL_144_CREATION_FAMILIES");
  registry.Add("sourceRules", std::move(rules));
  registry.Add("runtimeReproductions", std::move(reproductions));
  registry.Add("randomConditionSelection", "DISABLED");
  registry.Add("randomMagicQualitySelection", "DISABLED");
  registry.Add("dynamicLoot", "DISABLED");
  registry.Add("records", std::move(records));
  return registry;
}

json::Value SpellAssignmentRegistry() {
  json::Value records = json::Value::EmptyArray();
  for (int class_id = 0; class_id < kClasses; ++class_id) {
    json::Value record = json::Value::EmptyObject();
    record.Add("classId", class_id);
    // Uses the same bound as StartingSpells, so the flag is true exactly where the list below it
    // is filled.
    record.Add("spellCapable", class_id < kFirstClassWithoutSpells);
    record.Add("spellIds", StartingSpells(class_id));
    record.Add("sourceProvenance",
               "accepted original class bit 0x20 and original standard spell records 61/62");
    records.Append(std::move(record));
  }
  if (records.Items().size() != kClasses) Fail("SPELL_RECORD_COUNT_MISMATCH");

  json::Value registry = json::Value::EmptyObject();
  registry.Add("schemaId", "VULDO_STARTING_SPELL_ASSIGNMENT_REGISTRY_V01");
  registry.Add("authorityStatus", "FROZEN_ACCEPTED_ALL_18_CLASSES");
  registry.Add("records", std::move(records));
  return registry;
}

std::string FullKey(std::string_view name) { return std::string(Prefix) + std::string(name); }

// The built pair of one session, kept in the content context.
struct Cache {
  // Guards both fields below, which must change together.
  std::mutex Gate;
  std::string SourceIdentity;
  std::shared_ptr<const VuldoCompilerOutput> Payloads;
};

}  // namespace

bool SupportsAsset(std::string_view asset_key) {
  const std::string key = NormalizeCompilerKey(asset_key, {});
  return key == FullKey(LoadoutName) || key == FullKey(SpellName);
}

VuldoCompilerOutput Build(const VuldoCompilerInputs& inputs) {
  // The null test comes first so that size() is not called on a missing module.
  if (inputs.Module == nullptr || static_cast<std::int64_t>(inputs.Module->size()) != KvdModuleLength)
    Fail("KVD_MODULE_NOT_AUTHENTICATED");
  VuldoCompilerOutput output;
  output.Add(FullKey(LoadoutName), CompilerCanonicalBytes(LoadoutRegistry(), VuldoMemberOrder::Sorted));
  output.Add(FullKey(SpellName), CompilerCanonicalBytes(SpellAssignmentRegistry(), VuldoMemberOrder::Sorted));
  return output;
}

VuldoBytes RequireCanonicalAsset(VuldoContentContext& context, std::string_view asset_key) {
  const std::string key = NormalizeCompilerKey(asset_key, {});
  if (!SupportsAsset(key)) Fail(fmt::format("UNSUPPORTED_ASSET:{}", key));
  VuldoSourceRuntime& runtime = context.SourceRuntime();
  runtime.ValidatedSourceSession()->VerifyStillValid();
  const std::string identity = runtime.SourceSessionIdentity();

  Cache& cache = context.Slot<Cache>();
  // Held until the return, so a second caller waits for a running build and then finds its result.
  const std::lock_guard lock(cache.Gate);
  if (cache.Payloads == nullptr || cache.SourceIdentity != identity) {
    VuldoCompilerInputs inputs;
    inputs.Module = context.Slot<VuldoKvdModuleCache>().RequireNormalizedKvdModule(
        *runtime.ValidatedSourceSession(), context.Profile());
    // Build may throw, so it finishes before either cache field is touched; a failure leaves the
    // former pair with its own identity.
    auto payloads = std::make_shared<const VuldoCompilerOutput>(Build(inputs));
    cache.Payloads = std::move(payloads);
    cache.SourceIdentity = identity;
  }
  const VuldoCompiledDocument* document = cache.Payloads->Find(key);
  if (document == nullptr) Fail(fmt::format("PAYLOAD_MISSING:{}", key.substr(Prefix.size())));
  // Checked a second time because the session may have become invalid during the build; the caller
  // then gets an error instead of bytes.
  runtime.ValidatedSourceSession()->VerifyStillValid();
  return document->Bytes;
}

}  // namespace vuldo::VuldoInProcessGameStartCompilerV01

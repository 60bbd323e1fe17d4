// Actor templates of the 24 creatures and the 18 humanoid classes, and the humanoid class records.

#include <fmt/format.h>

#include <algorithm>

#include "base/error.h"
#include "base/text/case.h"
#include "compilers/population/population_builders.h"
#include "compilers/population/population_graph.h"
#include "compilers/population/population_values.h"

namespace vuldo::VuldoInProcessPopulationGraphCompilerV01 {
namespace {

// Byte offsets into the executable module, in decimal. The creature tables run in parallel: entry
// i of each belongs to `CreatureSpecs[i]`.
constexpr std::int64_t kCreatureNames = 224702;
// One byte per creature; 24 bytes on, at 255546, the scales begin.
constexpr std::int64_t kCorpseFlags = 255522;
constexpr std::int64_t kScales = 255546;
// Four bytes per creature: two 16-bit words, minimum then maximum.
constexpr std::int64_t kHitPoints = 255666;
// Two bytes per creature, minimum then maximum.
constexpr std::int64_t kDamage = 255882;
constexpr std::int64_t kAnimations = 255999;
// One byte per class; the 18 codes end at 255074, where the class names begin.
constexpr std::int64_t kClassCodes = 255056;
constexpr std::int64_t kClassNames = 255074;
constexpr std::int64_t kHitDice = 255445;
constexpr std::int32_t kCreatures = 24;
constexpr std::int32_t kClasses = 18;
// Must stay the sum of the two counts above, 24 + 18; the registry builder checks its result
// against it.
constexpr std::size_t kTemplates = 42;

constexpr std::string_view kComponentRegistryId = "VULDO_HUMANOID_PRESENTATION_COMPONENT_REGISTRY_V01";
constexpr std::string_view kResolverId = "VULDO_HUMANOID_PRESENTATION_RESOLVER_V01";
constexpr std::string_view kCombatProfileId = "VULDO_HUMANOID_COMBAT_GENERATION_PROFILE_V01";

// Writes the bounds as given; `CreatureTemplate` has checked their order before it calls this.
json::Value Range(std::int32_t minimum, std::int32_t maximum) {
  json::Value range = json::Value::EmptyObject();
  range.Add("minimum", minimum);
  range.Add("maximum", maximum);
  return range;
}

// The body token of an actor template goes by the class's place in the table; the class record's goes by
// its code (`DefaultHumanoidToken`).
std::string PositionToken(std::int32_t class_id) {
  // Ids 0 to 6 share one token, 12 and 15 have their own, and 7 to 11, 13, 14, 16 and 17 fall
  // through to "UNA". The id is not range-checked; the caller passes 0 to 17.
  if (class_id <= 6) return "MAG";
  if (class_id == 12) return "MNK";
  if (class_id == 15) return "BAR";
  return "UNA";
}

// Members with the same value in creature and class templates. Both builders call this last and
// set none of these keys themselves, so a key added here must not be one that either of them
// already writes.
void AddCommonActorMembers(json::Value& actor) {
  actor.Add("attack_profile_id", "VULDO-P2_7-AI-ATTACK-V01");
  actor.Add("collision_profile_id", "VULDO-COLLISION-CREATURE-V01");
  actor.Add("interaction_profile_id", "VULDO-INTERACTION-CREATURE-COMBAT-V01");
  actor.Add("lighting_mode", "DISTANCE_LIT_CUTOUT");
  actor.Add("movement_profile_id", "VULDO-P2_7-AI-MOVEMENT-V01");
  actor.Add("palette_id", "PAL.COL");
  actor.Add("perception_profile_id", "VULDO-P2_7-AI-PERCEPTION-V01");
  actor.Add("pivot", "BOTTOM_CENTER");
  actor.Add("transparent_index", 0);
}

// `i` is the zero-based table position, while `spec.Id` goes into the record and the error text.
// For i = 2 the hit points are read at 255666 + 8, the damage at 255882 + 4, the scale at 255546 +
// 4 and the corpse flag at 255522 + 2.
json::Value CreatureTemplate(const CreatureSpec& spec, std::span<const std::uint8_t> module, std::int32_t i,
                             const std::string& animation) {
  const std::vector<std::uint16_t> hit_points = ReadWords(module, kHitPoints + 4 * i, 2);
  const std::vector<std::uint8_t> damage = Slice(module, kDamage + 2 * i, 2);
  const std::uint16_t scale = U16(module, kScales + 2 * i);
  const std::uint8_t corpse = Slice(module, kCorpseFlags + i, 1)[0];
  // The two ranges follow different rules: equal hit point bounds pass, but the damage minimum
  // must lie strictly below its maximum. Limiting the flag to 0 and 1 is what lets the choice
  // below treat everything but 1 as a corpse transition.
  RequireData(damage[0] < damage[1] && corpse <= 1 && hit_points[1] >= hit_points[0],
              "POPULATION_ACTOR_STAT_DOMAIN_INVALID:{}", spec.Id);
  // A stored scale of 0 stands for full size. It becomes 256, hence a world scale of 256 / 256 =
  // 1.0, while a stored 192 would give 0.75. The record keeps both figures, the raw one in
  // "scale_256ths".
  const std::int32_t effective = scale == 0 ? 256 : scale;

  json::Value actor = json::Value::EmptyObject();
  actor.Add("stable_id", fmt::format("VULDO-ACTOR-{}-V01", spec.Slug));
  actor.Add("animation_family_id", AnimationFamilyId(spec));
  actor.Add("authority_confidence", "P2_7_ACCEPTED");
  actor.Add("billboard_directional_mode", "EIGHT_LOGICAL_SIX_FILE_MIRRORED");
  actor.Add("corpse_remnant_result", corpse == 1 ? "REMOVAL" : "CORPSE_TRANSITION");
  actor.Add("damage", Range(damage[0], damage[1]));
  actor.Add("display_name", spec.DisplayName);
  actor.Add("effective_scale_256ths", effective);
  actor.Add("entity_template_id", "VULDO-ENTITY-CREATURE-V01");
  actor.Add("hit_points", Range(hit_points[0], hit_points[1]));
  actor.Add("original_animation_resource_identity", animation);
  actor.Add("original_class_type_id", spec.Id);
  actor.Add("scale_256ths", static_cast<std::int32_t>(scale));
  actor.Add("source_flat_asset_id", spec.FlatAsset);
  actor.Add("source_provenance", Strings({std::string(CreatureProvenance)}));
  actor.Add("world_scale", effective / 256.0);
  AddCommonActorMembers(actor);
  return actor;
}

json::Value ClassTemplate(std::int32_t i, const std::string& name, std::uint8_t code,
                          std::string_view module_sha256) {
  const std::string token = PositionToken(i);
  json::Value actor = json::Value::EmptyObject();
  actor.Add("stable_id", fmt::format("VULDO-HUMANOID-CLASS-{:03}-V01", i));
  actor.Add("actor_kind", "HUMANOID_CLASS");
  actor.Add("animation_family_id", fmt::format("VULDO-ACTOR-ANIMATION-HUMANOID-CLASS-{:03}-V01", i));
  actor.Add("authority_confidence", "PRESENTATION_SELECTOR_EXACT_COMBAT_GENERATION_SEPARATE_OWNER");
  actor.Add("billboard_directional_mode", "EIGHT_LOGICAL_FIVE_FILE_MIRRORED_COMPONENT_COMPOSITE");
  actor.Add("combat_generation_profile_id", kCombatProfileId);
  actor.Add("display_name", name);
  actor.Add("entity_template_id", "VULDO-ENTITY-HUMANOID-CLASS-ACTOR-V01");
  actor.Add("original_animation_resource_identity", fmt::format("0@{}wlk.cfa", ToLower(token)));
  actor.Add("original_class_code", static_cast<std::int32_t>(code));
  actor.Add("original_class_id", i);
  // Encounter ids count the 24 creatures first, so classes 0 to 17 take 24 to 41.
  actor.Add("original_encounter_entity_id", i + 24);
  actor.Add("presentation_component_registry_id", kComponentRegistryId);
  actor.Add("presentation_resolver_id", kResolverId);
  actor.Add("runtime_generation_required", Strings({"level", "sex", "equipment", "combat_stats"}));
  actor.Add("source_flat_asset_id", fmt::format("01{}WLK.CFA", token));
  actor.Add("source_provenance", Strings({std::string(ClassProvenance), ModuleProvenance(module_sha256)}));
  actor.Add("world_scale", 1.0);
  AddCommonActorMembers(actor);
  return actor;
}

}  // namespace

std::string ModuleProvenance(std::string_view module_sha256) {
  return fmt::format("verified unpacked KVD module {}", module_sha256);
}

std::vector<std::string> CreatureAnimationResources(std::span<const std::uint8_t> module) {
  return ReadCStrings(module, kAnimations, kCreatures);
}

// Adds the 24 creatures in table order and then the 18 classes. A creature's statistics come from
// the module, but its display name and ids come from `CreatureSpecs`, so the two must line up
// entry by entry.
json::Value BuildActorTemplateRegistry(const PopulationSources& sources) {
  const std::span<const std::uint8_t> module = sources.Module;
  const std::vector<std::string> names = ReadCStrings(module, kCreatureNames, kCreatures);
  const std::vector<std::string> animations = CreatureAnimationResources(module);
  std::vector<json::Value> templates;
  for (std::int32_t i = 0; i < kCreatures; ++i) {
    const CreatureSpec& spec = CreatureSpecs[static_cast<std::size_t>(i)];
    // Comparing names catches a module whose table is shifted or reordered against the specs,
    // before statistics are attached to the wrong creature. For id 24 the module may also say
    // "Mage"; the record still shows the spec's display name.
    RequireData(names[i] == spec.DisplayName || (spec.Id == 24 && names[i] == "Mage"),
                "POPULATION_ACTOR_SOURCE_NAME_MISMATCH:{}", spec.Id);
    templates.push_back(CreatureTemplate(spec, module, i, animations[i]));
  }
  const std::vector<std::string> class_names = ReadCStrings(module, kClassNames, kClasses);
  const std::vector<std::uint8_t> codes = Slice(module, kClassCodes, kClasses);
  for (std::int32_t i = 0; i < kClasses; ++i)
    templates.push_back(ClassTemplate(i, class_names[i], codes[i], sources.ModuleSha256));
  // The loops yield 24 + 18 records, so this trips when one of the count constants is changed
  // without the others.
  RequireData(templates.size() == kTemplates, "POPULATION_ACTOR_RECORD_COUNT_CHANGED");
  return Registry("VULDO_ACTOR_TEMPLATE_REGISTRY_V01", std::move(templates),
                  {std::string(CreatureProvenance), "BB-MON-01", "BB-MON-02", "BB-MON-03"});
}

// Picks the creature records out of a finished actor registry and returns copies in ascending type
// id; the registry itself is left untouched.
std::vector<json::Value> ActorCreatureRecords(const json::Value& registry) {
  const json::Value& records = RequireArray(registry.Find("records"), "POPULATION_ACTOR_RECORDS_MISSING");
  std::vector<std::pair<std::int32_t, json::Value>> creatures;
  for (const json::Value& record : records.Items()) {
    RequireObject(&record, "POPULATION_ACTOR_RECORD_INVALID");
    const json::Value* type = record.Find("original_class_type_id");
    // Class templates lack this member and are passed over, as is a record where it is null. Any
    // other value has to satisfy `RequireInt`.
    if (type == nullptr || type->IsNull()) continue;
    creatures.emplace_back(RequireInt(record, "original_class_type_id"), record);
  }
  // Only the id is compared, and the stable sort keeps records with equal ids in registry order,
  // so the output is repeatable.
  std::stable_sort(creatures.begin(), creatures.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<json::Value> ordered;
  for (auto& [id, record] : creatures) ordered.push_back(std::move(record));
  return ordered;
}

// Builds one record per class from three parallel module tables. The "stable_id" has the same
// format as in `ClassTemplate`, so class 5 is "VULDO-HUMANOID-CLASS-005-V01" in both; change the
// two together.
std::vector<json::Value> BuildHumanoidClassRecords(const PopulationSources& sources) {
  const std::vector<std::string> names = ReadCStrings(sources.Module, kClassNames, kClasses);
  const std::vector<std::uint8_t> codes = Slice(sources.Module, kClassCodes, kClasses);
  const std::vector<std::uint8_t> hit_dice = Slice(sources.Module, kHitDice, kClasses);
  std::vector<json::Value> records;
  for (std::int32_t i = 0; i < kClasses; ++i) {
    // Chosen by class code, not by position, so this token may differ from the one in the actor
    // template of the same class.
    const std::string token = DefaultHumanoidToken(codes[i]);
    json::Value record = json::Value::EmptyObject();
    record.Add("stable_id", fmt::format("VULDO-HUMANOID-CLASS-{:03}-V01", i));
    record.Add("original_class_id", i);
    record.Add("full_class_code", static_cast<std::int32_t>(codes[i]));
    // The inverse of the "minus 55" rule in "map_flat_binding": classes 0 to 17 have entity
    // indexes 55 to 72.
    record.Add("original_entity_index", i + 55);
    record.Add("original_encounter_entity_id", i + 24);
    record.Add("source_name", names[i]);
    record.Add("source_class_record_id", fmt::format("VULDO-CLASS-{:03}-V01", i));
    // The raw table byte, written without a range check or any conversion to hit points.
    record.Add("hit_die_table_byte", static_cast<std::int32_t>(hit_dice[i]));
    record.Add("map_flat_binding", "INF *ITEM entity index minus 55");
    record.Add("presentation_component_registry", kComponentRegistryId);
    record.Add("presentation_resolver_id", kResolverId);
    record.Add("source_bounded_default_body_token", token);
    record.Add("source_bounded_default_walk_template", fmt::format("0@{}wlk.cfa", token));
    // The token is raised to upper case only for this asset name; the two members before it use it
    // as it comes.
    record.Add("source_bounded_default_direction_1_asset", fmt::format("01{}WLK.CFA", ToUpper(token)));
    record.Add("combat_generation_profile_id", kCombatProfileId);
    record.Add("authority_status",
               "SOURCE_CLASS_ID_CODE_AND_PRESENTATION_SELECTOR_EXACT_COMBAT_GENERATION_SEPARATE_OWNER");
    records.push_back(std::move(record));
  }
  return records;
}

}  // namespace vuldo::VuldoInProcessPopulationGraphCompilerV01

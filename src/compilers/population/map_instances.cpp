// The starting dungeon's placed content: one instance a monster, trigger, loot and item anchor of its
// package, and the population and fixed-content packages that hold them.

#include <fmt/format.h>

#include "base/error.h"
#include "base/text/case.h"
#include "compilers/population/population_builders.h"
#include "compilers/population/population_values.h"

namespace vuldo::VuldoInProcessPopulationGraphCompilerV01 {
namespace {

// ActorInstance hands this to ExtendAuthority together with the anchor's own authority text;
// kContainerClause does the same for containers.
constexpr std::string_view kActorClause =
    "exact INF *ITEM entity-index/asset crosswalk plus accepted P2.7 VULDO.EXE creature table";
constexpr std::string_view kContainerClause =
    "exact MIF entity/flat word joined to referenced INF flat-table entry";
// Shared by monsters and triggers, which are told apart by their members: an actor has
// `actor_template_id`, a trigger `entity_template_id`.
constexpr std::string_view kEntitySchema = "VULDO_NORMALIZED_ENTITY_INSTANCE_SCHEMA_V01";
constexpr std::string_view kContainerSchema = "VULDO_NORMALIZED_CONTAINER_INSTANCE_SCHEMA_V01";
constexpr std::string_view kFixedItemSchema = "VULDO_NORMALIZED_FIXED_ITEM_INSTANCE_SCHEMA_V01";

// Checks every anchor of the list before the caller builds its first instance. `missing` is the
// code for the list itself and `invalid` the one for an element that is not an object. An empty
// list passes and gives no instances. The result refers into `package`, which must outlive the
// loop over it.
const std::vector<json::Value>& Anchors(const json::Value& package, std::string_view name,
                                        std::string_view missing, std::string_view invalid) {
  const json::Value& anchors = RequireArray(package.Find(name), missing);
  for (const json::Value& anchor : anchors.Items()) RequireObject(&anchor, invalid);
  return anchors.Items();
}

// The members that every instance takes from its anchor, after the schema id.
json::Value Instance(std::string_view schema, const json::Value& anchor, std::string_view map_id) {
  // The anchor names two identities: `anchor_id` becomes the instance's own id, while
  // `source_record_id` names the source record and also drives the choice of creature or container
  // family in the callers. The map id comes from the caller, not from the anchor, and the level is
  // 0 for all instances.
  json::Value cell = json::Value::EmptyObject();
  cell.Add("x", RequireInt(anchor, "x"));
  cell.Add("y", RequireInt(anchor, "y"));
  json::Value instance = json::Value::EmptyObject();
  instance.Add("schema_id", schema);
  instance.Add("stable_instance_id", RequireString(anchor, "anchor_id"));
  instance.Add("source_record_id", RequireString(anchor, "source_record_id"));
  instance.Add("map_id", map_id);
  instance.Add("level", 0);
  instance.Add("cell", std::move(cell));
  instance.Add("subcell_position", Subcell(anchor));
  return instance;
}

// Adds the actor members to the shared ones. Values that the source does not settle get a fixed
// fallback and are named in `unresolved_fields`: the facing is 0 degrees and respawning is
// disabled.
json::Value ActorInstance(const json::Value& anchor, std::string_view map_id) {
  json::Value actor = Instance(kEntitySchema, anchor, map_id);
  // Only rats are placed in the starting dungeon; every other creature stands in as a goblin.
  const std::string_view creature =
      StartsWithIgnoreCase(RequireString(anchor, "source_record_id"), "RAT.") ? "RAT" : "GOBLIN";
  // The creature goes into both the template id and the loot reference, so the two agree. The
  // match ignores case but includes the dot: "rat.cfa" gives VULDO-ACTOR-RAT-V01, while a name
  // such as "RATMAN.CFA" gives the goblin.
  actor.Add("actor_template_id", fmt::format("VULDO-ACTOR-{}-V01", creature));
  actor.Add("elevation", 0.0);
  actor.Add("initial_facing_degrees", 0.0);
  actor.Add("initial_facing_authority", "UNRESOLVED_DETERMINISTIC_NORTH_FALLBACK");
  actor.Add("spawn_mode", "FIXED_SOURCE_RECORD");
  actor.Add("activation_state", "DORMANT_UNTIL_SIMULATION_RESUMED_AND_PERCEPTION_ACQUIRES");
  actor.Add("hostility_faction", "HOSTILE_CREATURE");
  actor.Add("persistence_profile_id", "VULDO-PERSISTENCE-ACTOR-V01");
  actor.Add("loot_table_reference", fmt::format("VULDO-CREATURE-LOOT-REF-{}-V01", creature));
  actor.Add("respawn_authority_state", "UNRESOLVED_DISABLED");
  actor.Add("fixed_equipment_references", json::Value::EmptyArray());
  actor.Add("guaranteed_drop_references", json::Value::EmptyArray());
  actor.Add("authority_provenance",
            Strings({ExtendAuthority(RequireString(anchor, "authority"), kActorClause)}));
  actor.Add("unresolved_fields", Strings({"original_initial_facing", "respawn_condition"}));
  actor.Add("disposition", "GENERATED_EXACT");
  return actor;
}

// A trigger is placed but does nothing yet: its action is disabled, and the action and its
// persistence are listed as unresolved. It passes on the anchor's authority text without an added
// clause.
json::Value TriggerInstance(const json::Value& anchor, std::string_view map_id) {
  json::Value trigger = Instance(kEntitySchema, anchor, map_id);
  trigger.Add("entity_template_id", "VULDO-ENTITY-TRIGGER-HOOK-V01");
  trigger.Add("elevation", 0.0);
  trigger.Add("activation_state", "PRESENT_DISABLED_UNTIL_ACTION_AUTHORITY");
  trigger.Add("persistence_profile_id", "VULDO-PERSISTENCE-MAP-HOOK-V01");
  trigger.Add("runtime_action", "DISABLED_AUTHORITY_PENDING");
  trigger.Add("authority_provenance", Strings({RequireString(anchor, "authority")}));
  trigger.Add("unresolved_fields", Strings({"complete_trigger_action", "persistence"}));
  trigger.Add("disposition", "GENERATED_BOUNDED");
  return trigger;
}

// The family follows from the source record's name: "EQUIPMEN.IMG" is an equipment remnant, and
// any other name is a treasure pile. "TREASRE2.IMG" thus becomes a pile with two unresolved
// fields, while a remnant has a third, its relation to a corpse.
json::Value ContainerInstance(const json::Value& anchor, std::string_view map_id) {
  json::Value container = Instance(kContainerSchema, anchor, map_id);
  const bool remnant = StartsWithIgnoreCase(RequireString(anchor, "source_record_id"), "EQUIPMEN.");
  std::vector<std::string> unresolved = {"fixed_contents", "randomized_contents"};
  if (remnant) unresolved.emplace_back("corpse_death_relationship");
  container.Add("container_family_id",
                remnant ? "VULDO-CONTAINER-EQUIPMENT-REMNANT-V01" : "VULDO-CONTAINER-TREASURE-PILE-V01");
  container.Add("elevation", 0.0);
  // The container starts empty with its loot pending. ReconcileContainers later replaces this
  // backend, the loot status, the unresolved fields and the disposition; the other members stay as
  // written here.
  container.Add("inventory_backend", "PRESENT_EMPTY_FAIL_CLOSED");
  container.Add("runtime_contents", json::Value::EmptyArray());
  container.Add("loot_table_reference", "VULDO-LOOT-ZONE-3-DUNGEON-V01");
  container.Add("loot_authority_status", "LOOT_AUTHORITY_PENDING");
  container.Add("one_time_state", true);
  container.Add("persistence_profile_id", "VULDO-PERSISTENCE-ONE-TIME-CONTAINER-V01");
  container.Add("quest_hook", nullptr);
  container.Add("authority_provenance",
                Strings({ExtendAuthority(RequireString(anchor, "authority"), kContainerClause)}));
  container.Add("unresolved_fields", Strings(unresolved));
  container.Add("disposition", "PRESENT_EMPTY_LOOT_AUTHORITY_PENDING");
  return container;
}

// Builds the ruby key before its door is known. The item id is a constant, not read from the
// anchor, which holds only because BuildFixedBase accepts exactly one item anchor.
json::Value FixedItemInstance(const json::Value& anchor, std::string_view map_id) {
  json::Value relationship = json::Value::EmptyObject();
  relationship.Add("status", "UNRESOLVED_EXPLICIT");
  relationship.Add("runtime_effect", "DISABLED_FAIL_CLOSED");
  json::Value item = Instance(kFixedItemSchema, anchor, map_id);
  item.Add("item_id", "VULDO-ITEM-KEY-RUBY-V01");
  // The key lies 25/128 of a cell above the floor.
  item.Add("elevation", 0.1953125);
  item.Add("quantity", 1);
  item.Add("condition", nullptr);
  item.Add("ownership_container_relationship", nullptr);
  item.Add("pickup_state", "AVAILABLE");
  item.Add("persistence_profile_id", "VULDO-PERSISTENCE-ONE-TIME-PICKUP-V01");
  item.Add("quest_progression_hook", "RUBY_KEY_ACQUIRED");
  // Has to be an object even while unresolved, because ResolveKey looks it up and writes the
  // door's ids into it.
  item.Add("door_key_relationship", std::move(relationship));
  item.Add("authority_provenance", Strings({RequireString(anchor, "authority")}));
  item.Add("unresolved_fields", Strings({"original_key_to_door_binding"}));
  item.Add("disposition", "GENERATED_EXACT");
  return item;
}

// Names eight sources of random loot and switches each one off explicitly, so a reader need not
// infer it from a missing member.
json::Value DisabledLootPolicy() {
  json::Value policy = json::Value::EmptyObject();
  for (const char* name :
       {"loot_regeneration", "random_condition_rolls", "random_container_contents", "random_corpse_contents",
        "random_enemy_drops", "random_equipment", "random_magic_quality_rolls", "random_quantities_gold"})
    policy.Add(name, "DISABLED");
  return policy;
}

// A missing member and a null one both count as absent. Any other value counts as present, so a
// key id of 0 is still a key id.
bool Present(const json::Value& object, std::string_view name) {
  const json::Value* member = object.Find(name);
  return member != nullptr && !member->IsNull();
}

}  // namespace

// Turns the package's monster, trigger and loot anchors into three separate lists, in anchor
// order. The lists are checked in that sequence and the provenance last, so with several faults in
// a package the monsters' one is reported first.
json::Value BuildPopulationBase(const json::Value& package, std::string_view map_id) {
  json::Value actors = json::Value::EmptyArray();
  for (const json::Value& anchor :
       Anchors(package, "monster_spawn_anchors", "POPULATION_MONSTER_ANCHORS_MISSING",
               "POPULATION_MONSTER_ANCHOR_INVALID"))
    actors.Append(ActorInstance(anchor, map_id));
  json::Value triggers = json::Value::EmptyArray();
  for (const json::Value& anchor : Anchors(package, "trigger_anchors", "POPULATION_TRIGGER_ANCHORS_MISSING",
                                           "POPULATION_TRIGGER_ANCHOR_INVALID"))
    triggers.Append(TriggerInstance(anchor, map_id));
  json::Value containers = json::Value::EmptyArray();
  for (const json::Value& anchor :
       Anchors(package, "loot_anchors", "POPULATION_LOOT_ANCHORS_MISSING", "POPULATION_LOOT_ANCHOR_INVALID"))
    containers.Append(ContainerInstance(anchor, map_id));
  const json::Value& provenance =
      RequireObject(package.Find("provenance"), "POPULATION_MAP_PROVENANCE_MISSING");
  // The provenance object is required but its file list is optional: if it is absent or not an
  // array, the two START files are named instead.
  const json::Value* source_files = provenance.Find("source_files");

  json::Value population = json::Value::EmptyObject();
  population.Add("schema_id", "VULDO_NORMALIZED_POPULATION_PACKAGE_SCHEMA_V01");
  population.Add("package_version", "V01");
  population.Add("map_id", map_id);
  population.Add("normalized_map_sha256", "");
  population.Add("source_provenance", source_files != nullptr && source_files->IsArray()
                                          ? *source_files
                                          : Strings({"START.MIF", "START.INF"}));
  population.Add("actor_instances", std::move(actors));
  // Holds the triggers alone; the monsters use the same schema but go into `actor_instances`.
  population.Add("entity_instances", std::move(triggers));
  population.Add("container_instances", std::move(containers));
  population.Add("encounter_regions", json::Value::EmptyArray());
  population.Add("random_loot_policy", DisabledLootPolicy());
  return population;
}

// Gives the item in its unresolved form; ResolveKey completes such an item with the ids that
// RequireSingleKeyTrigger finds.
json::Value BuildFixedBase(const json::Value& package, std::string_view map_id) {
  json::Value items = json::Value::EmptyArray();
  for (const json::Value& anchor :
       Anchors(package, "item_anchors", "POPULATION_ITEM_ANCHORS_MISSING", "POPULATION_ITEM_ANCHOR_INVALID"))
    items.Append(FixedItemInstance(anchor, map_id));
  // No item fails just as two do. FixedItemInstance relies on this, since a second anchor would
  // also come out as the ruby key.
  RequireData(items.Items().size() == 1, "POPULATION_FIXED_ITEM_COUNT_CHANGED");
  json::Value fixed = json::Value::EmptyObject();
  fixed.Add("schema_id", "VULDO_NORMALIZED_FIXED_CONTENT_PACKAGE_SCHEMA_V01");
  fixed.Add("package_version", "V01");
  fixed.Add("map_id", map_id);
  fixed.Add("normalized_map_sha256", "");
  fixed.Add("fixed_item_instances", std::move(items));
  fixed.Add("guaranteed_contents", json::Value::EmptyArray());
  fixed.Add("randomized_content_generation", "DISABLED");
  return fixed;
}

// Works on a copy of each actor, so the caller's instances keep their subcell positions. The
// registry row gains `stable_id`, equal to `stable_instance_id`, and keeps the latter too.
json::Value BuildActorInstanceRegistry(const json::Value& actor_instances) {
  std::vector<json::Value> rows;
  for (const json::Value& actor : actor_instances.Items()) {
    RequireObject(&actor, "POPULATION_ACTOR_INSTANCE_INVALID");
    json::Value row = actor;
    row.Set("stable_id", RequireString(actor, "stable_instance_id"));
    // The registry places every actor at its cell's corner; the instance documents keep the subcell.
    json::Value corner = json::Value::EmptyObject();
    corner.Add("x", 0);
    corner.Add("y", 0);
    row.Set("subcell_position", std::move(corner));
    rows.push_back(std::move(row));
  }
  // The version is passed explicitly and has to agree with the V02 at the end of the registry id.
  return Registry("VULDO_ACTOR_INSTANCE_REGISTRY_V02", std::move(rows),
                  {"START.MIF", "START.INF", "VULDO_NORMALIZED_POPULATION_PACKAGE_SCHEMA_V01"}, "V02");
}

// Changes the containers in place, after BuildPopulationBase has made them. The family, the loot
// table reference and the empty `runtime_contents` are left alone, and an empty list is left as it
// is.
void ReconcileContainers(json::Value& container_instances) {
  for (json::Value& container : container_instances.Items()) {
    RequireObject(&container, "POPULATION_CONTAINER_INVALID");
    container.Set("inventory_backend", "CANONICAL_DETERMINISTIC_LOOT_RUNTIME_V02");
    container.Set("loot_authority_status", "SOURCE_PROVEN_KVD_LOCATION_LOOT");
    container.Set("unresolved_fields", json::Value::EmptyArray());
    container.Set("disposition", "GENERATED_EXACT");
  }
}

// Finds the one trigger that carries a door key. Unlike Anchors it tolerates a missing list and
// skips elements that are not objects; with no keyed trigger left, the count check then reports
// it.
KeyTrigger RequireSingleKeyTrigger(const json::Value& package) {
  const json::Value* found = nullptr;
  std::size_t keyed = 0;
  const json::Value* anchors = package.Find("trigger_anchors");
  if (anchors != nullptr && anchors->IsArray()) {
    for (const json::Value& anchor : anchors->Items()) {
      if (!anchor.IsObject()) continue;
      // Either id marks the trigger as keyed, and an anchor with both still counts once.
      if (Present(anchor, "source_door_key_id") || Present(anchor, "source_door_key_original_id")) {
        found = &anchor;
        ++keyed;
      }
    }
  }
  // Also guards the use of `found` below: the pointer is set whenever the count rises, so a count
  // of one means that it points to that anchor.
  RequireData(keyed == 1, "POPULATION_KEY_TRIGGER_COUNT_CHANGED");
  const json::Value* disposition = found->Find("source_trigger_binding_disposition");
  RequireData(disposition != nullptr && disposition->IsString() &&
                  disposition->AsString() == "SOURCE_KEY_ID_RESOLVED",
              "POPULATION_KEY_TRIGGER_UNRESOLVED");
  // One id was enough to select the trigger, but both are read here.
  return {.OriginalId = RequireInt(*found, "source_door_key_original_id"),
          .RevisedId = RequireInt(*found, "source_door_key_id")};
}

// Completes the item from FixedItemInstance with the key found by RequireSingleKeyTrigger. Both
// checks come before the first write, so an item without the relationship object is rejected
// before anything in it changes.
void ResolveKey(json::Value& fixed_item, const KeyTrigger& key) {
  RequireObject(&fixed_item, "POPULATION_FIXED_ITEM_INVALID");
  json::Value* relationship = fixed_item.Find("door_key_relationship");
  RequireObject(relationship, "POPULATION_KEY_RELATIONSHIP_MISSING");
  // `relationship` points into the item, so its four members are written before the item itself
  // gains a new one.
  relationship->Set("original_id", key.OriginalId);
  relationship->Set("revised_id", key.RevisedId);
  relationship->Set("runtime_effect", "SEPARATE_ZERO_WEIGHT_KEY_INVENTORY_CONSUMED_ON_MATCHING_LOCK");
  relationship->Set("status", "SOURCE_RESOLVED");
  // The item carries the revised id; the original id is kept only inside the relationship.
  fixed_item.Set("door_key_id", key.RevisedId);
  fixed_item.Set("item_id", "");
  fixed_item.Set("quest_progression_hook", nullptr);
  fixed_item.Set("unresolved_fields", json::Value::EmptyArray());
}

}  // namespace vuldo::VuldoInProcessPopulationGraphCompilerV01

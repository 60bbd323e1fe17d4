// The constant profiles that actors, containers and items refer to by id: collision, interaction,
// persistence, container families, equipment slots and the one fixed item family.

#include <fmt/format.h>

#include "compilers/population/population_builders.h"
#include "compilers/population/population_values.h"

namespace vuldo::VuldoInProcessPopulationGraphCompilerV01 {
namespace {

// Starts a row with the id that `Registry` requires and sorts by, so the order in which the
// builders below add their rows does not reach the document.
json::Value Record(std::string_view id) {
  json::Value record = json::Value::EmptyObject();
  record.Add("stable_id", id);
  return record;
}

// Takes doubles, so whole sizes would also be written with a point; the array order x, y, z is the
// only thing that tells the axes apart.
json::Value Size(double x, double y, double z) {
  json::Value size = json::Value::EmptyArray();
  for (const double value : {x, y, z}) size.Append(value);
  return size;
}

}  // namespace

// The shape decides which members a row has: NONE and CAPSULE carry a radius and a height, BOX and
// TRIGGER_ONLY a three-part size. A reader has to look at the shape first.
json::Value BuildCollisionRegistry() {
  json::Value none = Record("VULDO-COLLISION-NONE-V01");
  none.Add("shape", "NONE");
  none.Add("radius", 0.0);
  none.Add("height", 0.0);
  json::Value creature = Record("VULDO-COLLISION-CREATURE-V01");
  creature.Add("shape", "CAPSULE");
  creature.Add("radius", 0.18);
  creature.Add("height", 0.4);
  creature.Add("authority_status", "BOUNDED_VISUAL_SCALE_COLLISION_FIT");
  json::Value container = Record("VULDO-COLLISION-CONTAINER-LOW-V01");
  container.Add("shape", "BOX");
  container.Add("size", Size(0.35, 0.2, 0.1));
  container.Add("authority_status", "BOUNDED_INTERACTION_FOOTPRINT");
  json::Value pickup = Record("VULDO-COLLISION-PICKUP-NONE-V01");
  pickup.Add("shape", "TRIGGER_ONLY");
  pickup.Add("size", Size(0.2, 0.2, 0.2));
  std::vector<json::Value> records;
  // The list holds pointers because the elements of an initializer list are const and could only
  // be copied; through the pointers each row is moved, and the four locals must not be read
  // afterwards.
  for (json::Value* record : {&none, &creature, &container, &pickup}) records.push_back(std::move(*record));
  return Registry("VULDO_COLLISION_PROFILE_REGISTRY_V01", std::move(records),
                  {"accepted cell/player spatial profile"});
}

json::Value BuildInteractionRegistry() {
  struct Profile {
    std::string_view Id;
    std::string_view Mode;
    double Range;
  };
  // Other registries name these ids as plain text, as the container and fixed item builders below
  // do, so an id has to change in all places together. The range is 0.0 for NONE, creature combat
  // and the trigger hook, and 1.5 for the other three.
  constexpr Profile kProfiles[] = {
      {"VULDO-INTERACTION-NONE-V01", "NONE", 0.0},
      {"VULDO-INTERACTION-CREATURE-COMBAT-V01", "FOUNDATION_ACTOR_COMBAT_ADAPTER", 0.0},
      {"VULDO-INTERACTION-CONTAINER-V01", "CENTERED_USE", 1.5},
      {"VULDO-INTERACTION-PICKUP-V01", "CENTERED_USE", 1.5},
      {"VULDO-INTERACTION-NPC-CONTENT-DEFERRED-V01", "SOURCE_ACTOR_PRESENT_INTERACTION_FAIL_CLOSED", 1.5},
      {"VULDO-INTERACTION-TRIGGER-HOOK-V01", "DISABLED_AUTHORITY_PENDING", 0.0},
  };
  std::vector<json::Value> records;
  for (const Profile& profile : kProfiles) {
    json::Value record = Record(profile.Id);
    record.Add("mode", profile.Mode);
    record.Add("range", profile.Range);
    records.push_back(std::move(record));
  }
  return Registry("VULDO_INTERACTION_PROFILE_REGISTRY_V01", std::move(records),
                  {"accepted review interaction range", "P2.7 boundary"});
}

json::Value BuildPersistenceRegistry() {
  struct Profile {
    std::string_view Id;
    // The name of the member that holds the state, not the state itself, since it differs between
    // profiles.
    std::string_view StateMember;
    std::string_view State;
    std::string_view Reset;
  };
  constexpr Profile kProfiles[] = {
      {"VULDO-PERSISTENCE-ACTOR-V01", "death_state", "PERSIST_WITHIN_DUNGEON_SESSION", "RESTORE_INITIAL"},
      {"VULDO-PERSISTENCE-NPC-V01", "state", "STABLE_SOURCE_INSTANCE_ID", "RESTORE_SOURCE_PLACEMENT"},
      {"VULDO-PERSISTENCE-ONE-TIME-CONTAINER-V01", "looted_state", "ONE_TIME", "RESTORE_UNLOOTED"},
      {"VULDO-PERSISTENCE-ONE-TIME-PICKUP-V01", "pickup_state", "ONE_TIME", "RESTORE_AVAILABLE"},
      {"VULDO-PERSISTENCE-MAP-HOOK-V01", "state", "DISABLED_AUTHORITY_PENDING", "RESTORE_INITIAL"},
  };
  std::vector<json::Value> records;
  for (const Profile& profile : kProfiles) {
    json::Value record = Record(profile.Id);
    // The actor row thus gets "death_state": "PERSIST_WITHIN_DUNGEON_SESSION", while the container
    // row gets "looted_state": "ONE_TIME". A reader must know which name belongs to the profile it
    // looks up.
    record.Add(std::string(profile.StateMember), profile.State);
    record.Add("reset", profile.Reset);
    // Only the NPCs' life beyond their placement belongs to another owner.
    if (profile.Id == "VULDO-PERSISTENCE-NPC-V01") record.Add("lifecycle", "EXTERNAL_P2_7_AUTHORITY_PENDING");
    records.push_back(std::move(record));
  }
  return Registry("VULDO_PERSISTENCE_PROFILE_REGISTRY_V01", std::move(records),
                  {"task fail-closed persistence contract"});
}

// The two families differ only in id and visual; interaction, collision and persistence are shared
// by reference. Through those ids a container has CENTERED_USE at range 1.5, the 0.35 by 0.2 by
// 0.1 box and the ONE_TIME state. No row lists any contents.
json::Value BuildContainerRegistry() {
  std::vector<json::Value> records;
  for (const auto& [id, visual] :
       {std::pair{"VULDO-CONTAINER-EQUIPMENT-REMNANT-V01", "VULDO-ITEM-VISUAL-EQUIPMEN-V01"},
        std::pair{"VULDO-CONTAINER-TREASURE-PILE-V01", "VULDO-ITEM-VISUAL-TREASRE2-V01"}}) {
    json::Value record = Record(id);
    record.Add("visual_family_id", visual);
    record.Add("interaction_profile_id", "VULDO-INTERACTION-CONTAINER-V01");
    record.Add("collision_profile_id", "VULDO-COLLISION-CONTAINER-LOW-V01");
    record.Add("persistence_profile_id", "VULDO-PERSISTENCE-ONE-TIME-CONTAINER-V01");
    record.Add("inventory_mode", "EMPTY_FAIL_CLOSED_LOOT_AUTHORITY_PENDING");
    records.push_back(std::move(record));
  }
  return Registry("VULDO_CONTAINER_REGISTRY_V01", std::move(records),
                  {"START.INF flat table", "START.MIF MAP1 flat placement"});
}

json::Value BuildEquipmentSlotRegistry() {
  std::vector<json::Value> records;
  // The weapon slots name their original slot with a text, the armour slots below with a number
  // under another member, so the category tells which of the two to read.
  for (const auto& [id, slot] : {std::pair{"VULDO-SLOT-MAIN-HAND-V01", "RIGHT_HAND"},
                                 std::pair{"VULDO-SLOT-TWO-HAND-V01", "BOTH_HANDS"}}) {
    json::Value record = Record(id);
    record.Add("category", "WEAPON");
    record.Add("original_slot", slot);
    records.push_back(std::move(record));
  }
  // The bound is inclusive, which gives eleven armour slots. The two-digit id keeps the registry's
  // text sort in number order: slot 2 becomes "VULDO-SLOT-ARMOR-02-V01" and comes before slot 10,
  // where a bare 2 would come after it.
  for (std::int32_t k = 0; k <= 10; ++k) {
    json::Value record = Record(fmt::format("VULDO-SLOT-ARMOR-{:02}-V01", k));
    record.Add("category", "ARMOR");
    record.Add("original_slot_index", k);
    records.push_back(std::move(record));
  }
  return Registry("VULDO_EQUIPMENT_SLOT_REGISTRY_V01", std::move(records), {std::string(ArmorProvenance)});
}

// The one row joins profiles made above: its pickup ids lead to CENTERED_USE at range 1.5, a
// TRIGGER_ONLY shape of 0.2 on each axis, and a ONE_TIME `pickup_state` that resets with
// RESTORE_AVAILABLE.
json::Value BuildFixedItemRegistry() {
  json::Value record = Record("VULDO-FIXED-ITEM-FAMILY-RUBY-KEY-V01");
  record.Add("source_visual_identity", "KEY.IMG#flat:5");
  record.Add("item_id", "VULDO-ITEM-KEY-RUBY-V01");
  record.Add("interaction_profile_id", "VULDO-INTERACTION-PICKUP-V01");
  record.Add("collision_profile_id", "VULDO-COLLISION-PICKUP-NONE-V01");
  record.Add("persistence_profile_id", "VULDO-PERSISTENCE-ONE-TIME-PICKUP-V01");
  std::vector<json::Value> records;
  // Pushed rather than given in a braced list, which would copy the row instead of moving it.
  records.push_back(std::move(record));
  return Registry("VULDO_FIXED_ITEM_INSTANCE_REGISTRY_V01", std::move(records), {"START.INF", "START.MIF"});
}

}  // namespace vuldo::VuldoInProcessPopulationGraphCompilerV01

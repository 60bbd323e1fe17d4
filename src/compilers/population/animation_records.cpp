// Animation records: the creatures' fixed direction model and states over their catalog frames, and the
// humanoid classes' records, which point to the resolver that composes those actors at run time.

#include <fmt/format.h>

#include "compilers/population/population_builders.h"
#include "compilers/population/population_values.h"

namespace vuldo::VuldoInProcessPopulationGraphCompilerV01 {
namespace {

// Turns the creature templates and class records into one list of JSON animation records,
// creatures first, each group in the order it was given. Creature records carry copies of one
// shared direction model and one shared set of states, with their frames looked up in the catalog
// by animation family. Class records fill the same members with names and an empty frame list, so
// a reader has to accept both shapes. Nothing is kept between calls.
json::Value Integers(std::initializer_list<std::int32_t> values) {
  json::Value array = json::Value::EmptyArray();
  for (const std::int32_t value : values) array.Append(value);
  return array;
}

// Eight viewing directions drawn from five stored ones; the last three mirror directions 4 to 2.
json::Value DirectionModel() {
  json::Value mirrored = json::Value::EmptyArray();
  for (const bool flag : {false, false, false, false, false, true, true, true}) mirrored.Append(flag);
  json::Value model = json::Value::EmptyObject();
  model.Add("logical_direction_count", 8);
  // The two lists run in parallel, indexed by logical direction from 0. Index 3 draws file
  // direction 4 as stored, and index 5 draws the same file direction with its mirror flag set.
  // File directions 1 and 5 appear once each, unmirrored.
  model.Add("corrected_file_direction_by_logical_direction", Integers({1, 2, 3, 4, 5, 4, 3, 2}));
  model.Add("mirrored_by_logical_direction", std::move(mirrored));
  model.Add("filename_placeholder", "replace @ with corrected file direction");
  return model;
}

// Takes the frames as a JSON value so that a state can give a list of frame numbers or, as death
// does, a word that stands for the list.
json::Value State(std::string_view name, json::Value frames, std::int32_t rate, bool loop) {
  json::Value state = json::Value::EmptyObject();
  state.Add("name", name);
  state.Add("frames", std::move(frames));
  state.Add("frames_per_second", rate);
  state.Add("loop", loop);
  return state;
}

// Idle, look and walk cover the corrected file directions of the direction model; attack and death
// name a single file direction instead, under a different member name.
json::Value States() {
  json::Value idle = State("idle", Integers({0}), 12, true);
  idle.Add("file_directions", "all_corrected");
  json::Value look = State("look", Integers({6, 0, 7, 0}), 8, false);
  look.Add("file_directions", "all_corrected");
  look.Add("missing_frame_fallback", 0);
  json::Value walk = State("walk", Integers({0, 1, 2, 3, 4, 5}), 12, true);
  walk.Add("file_directions", "all_corrected");
  json::Value attack = State("attack", Integers({8, 9, 10, 11}), 14, false);
  attack.Add("file_direction", 1);
  // This is a frame number, not a position in the list: 10 is the third of the four frames,
  // reached 2/14 of a second into the attack.
  attack.Add("impact_frame", 10);
  json::Value death = State("death", "all_sequential_frames", 12, false);
  death.Add("file_direction", 6);
  json::Value states = json::Value::EmptyArray();
  // The elements of an initializer list are const, so a list of values could only be copied from.
  // Pointers to the locals let each state be moved into the array.
  for (json::Value* state : {&idle, &look, &walk, &attack, &death}) states.Append(std::move(*state));
  return states;
}

void AddPresentation(json::Value& record) {
  record.Add("palette_id", "PAL.COL");
  record.Add("transparent_index", 0);
  record.Add("lighting_mode", "DISTANCE_LIT_CUTOUT");
}

}  // namespace

std::vector<json::Value> BuildAnimationRecords(const std::vector<json::Value>& creature_templates,
                                               const std::vector<json::Value>& class_records,
                                               const FrameCatalog& frames, std::string_view module_sha256) {
  const json::Value direction_model = DirectionModel();
  const json::Value states = States();
  std::vector<json::Value> records;
  for (const json::Value& creature : creature_templates) {
    const std::string family = RequireString(creature, "animation_family_id");
    json::Value assets = frames.Require('A', family);
    // Has to be read before the list is moved into the record below. A family the catalog does not
    // know gives an empty list here, while a gap in its frame numbers fails inside Require.
    const bool accepted = !assets.Items().empty();
    json::Value record = json::Value::EmptyObject();
    record.Add("stable_id", family);
    record.Add("original_resource_identity", RequireString(creature, "original_animation_resource_identity"));
    record.Add("source_flat_asset_id", RequireString(creature, "source_flat_asset_id"));
    record.Add("direction_model", direction_model);
    record.Add("states", states);
    record.Add("frame_assets", std::move(assets));
    AddPresentation(record);
    // A family without frames still gets its record, so the record count follows the templates and
    // the gap shows up only in this status.
    record.Add("validation_status", accepted ? "ACCEPTED_EXACT" : "SOURCE_ASSET_MISSING_BLOCKING");
    record.Add("source_provenance", Strings({std::string(CreatureProvenance), "BB-MON-03"}));
    records.push_back(std::move(record));
  }
  for (const json::Value& humanoid : class_records) {
    const std::int32_t class_id = RequireInt(humanoid, "original_class_id");
    json::Value record = json::Value::EmptyObject();
    // The class id is padded to three digits: class 7 gives
    // VULDO-ACTOR-ANIMATION-HUMANOID-CLASS-007-V01.
    record.Add("stable_id", fmt::format("VULDO-ACTOR-ANIMATION-HUMANOID-CLASS-{:03}-V01", class_id));
    record.Add("original_resource_identity", RequireString(humanoid, "source_bounded_default_walk_template"));
    record.Add("source_flat_asset_id", RequireString(humanoid, "source_bounded_default_direction_1_asset"));
    record.Add("direction_model", "EIGHT_LOGICAL_FIVE_FILE_MIRRORED_COMPONENT_COMPOSITE");
    record.Add("states", "VULDO_HUMANOID_PRESENTATION_RESOLVER_V01_ACTION_BOUND");
    record.Add("frame_assets", json::Value::EmptyArray());
    record.Add("component_registry_id", "VULDO_HUMANOID_PRESENTATION_COMPONENT_REGISTRY_V01");
    record.Add("presentation_resolver_id", "VULDO_HUMANOID_PRESENTATION_RESOLVER_V01");
    AddPresentation(record);
    record.Add("validation_status", "SOURCE_COMPONENT_ASSETS_EXACT_RUNTIME_SELECTION_EXACT");
    record.Add("source_provenance", Strings({std::string(ClassProvenance), ModuleProvenance(module_sha256)}));
    records.push_back(std::move(record));
  }
  return records;
}

}  // namespace vuldo::VuldoInProcessPopulationGraphCompilerV01

// The generic citizens: the generation profile, which states the classic rules for making, placing, walking
// and stopping a citizen as data, and the presentation registry of the 30 citizen body files.

#include <fmt/format.h>

#include "base/error.h"
#include "compilers/population/population_builders.h"
#include "compilers/population/population_values.h"

namespace vuldo::VuldoInProcessPopulationGraphCompilerV01 {
namespace {

// Builds two registries about citizens. The generation profile is a single record of constants,
// with its formulas written as text for a consumer to apply, so nothing here evaluates them. The
// presentation registry is driven by the frame catalog: each owner filed under kind C becomes one
// record, whose walking and idle frames are derived from how many frames the catalog holds. It is
// returned only if the number of bodies is exactly the one fixed here.
constexpr std::size_t kCitizenBodies = 30;
// A body with this many frames or more has the three idle frames after its six walking ones.
constexpr std::size_t kFramesWithIdle = 9;

json::Value Texts(std::initializer_list<std::pair<const char*, const char*>> members) {
  json::Value object = json::Value::EmptyObject();
  for (const auto& [name, text] : members) object.Add(name, text);
  return object;
}

// The order is x, then z; the pair is written as a bare array, so a reader has only the position
// to go by.
json::Value Step(std::int32_t x, std::int32_t z) {
  json::Value step = json::Value::EmptyArray();
  step.Append(x);
  step.Append(z);
  return step;
}

json::Value Spawn() {
  json::Value spawn = json::Value::EmptyObject();
  // The mask leaves 0 to 1023, and adding 0x0800, which is 2048, gives the range 2048 to 3071
  // stated in the next two members.
  spawn.Add("attempt_component", "(rng_u16 & 0x03FF) + 0x0800");
  spawn.Add("component_minimum", 2048);
  spawn.Add("component_maximum_inclusive", 3071);
  spawn.Add("semantics", "two independent pre-projection components, not a Euclidean radius");
  // Clearing the low seven bits finds the start of a 128-unit cell, and 0x40 adds half a cell: 300
  // becomes 256 + 64 = 320.
  spawn.Add("cell_center", "(coordinate & 0xFF80) + 0x40");
  // One more than the largest component an attempt can give, 3071.
  spawn.Add("active_range_threshold", 3072);
  spawn.Add("passability",
            "original heading projection retries until the environment query accepts; the map query remains "
            "owned by world collision");
  return spawn;
}

// The vector keys are headings on a circle of 512, so neighbouring keys lie a quarter turn apart.
// At 16 units per update a citizen crosses a 128-unit cell in 8 updates.
json::Value Movement() {
  json::Value vectors = json::Value::EmptyObject();
  vectors.Add("0", Step(0, 16));
  vectors.Add("128", Step(16, 0));
  vectors.Add("256", Step(0, -16));
  vectors.Add("384", Step(-16, 0));
  json::Value movement = json::Value::EmptyObject();
  movement.Add("step_units_per_update", 16);
  movement.Add("vectors", std::move(vectors));
  movement.Add("orthogonal_axis_snap", "cell center");
  movement.Add("walking_frames", "0..5");
  movement.Add("idle_entry_frame", 6);
  movement.Add("idle_frames", "6..8");
  return movement;
}

// Both ends are included: 6 and 8 give 6, 7, 8. A last value below the first gives an empty array.
json::Value Integers(std::int32_t first, std::int32_t last) {
  json::Value array = json::Value::EmptyArray();
  for (std::int32_t i = first; i <= last; ++i) array.Append(i);
  return array;
}

}  // namespace

json::Value BuildCitizenGenerationRegistry() {
  json::Value record = json::Value::EmptyObject();
  record.Add("stable_id", "VULDO-CITIZEN-GENERATION-BB-NPC-04-V01");
  record.Add("record_count", 15);
  record.Add("male_asset_id", 52);
  record.Add("female_asset_id", 57);
  record.Add("gender_selector",
             Texts({{"male", "rng_u16 low bit is 0"}, {"female", "rng_u16 low bit is 1"}}));
  record.Add("spawn", Spawn());
  record.Add("movement", Movement());
  record.Add("interaction",
             Texts({{"distance", "max(abs(dx),abs(dz)) + (min(abs(dx),abs(dz)) >> 2)"},
                    {"idle_threshold", "distance < 200"},
                    {"distance_199", "idle flag set and frame 6"},
                    {"distance_200", "idle clears and movement resumes"},
                    {"drawn_weapon", "prevents idle"},
                    {"active_player_motion", "prevents idle when the movement-input predicate is active"}}));
  // The window reaches 14 units to either side of the cell centre at 64. Both turns are quarter
  // turns that wrap: 384 + 128 gives 0, and 0 - 128 gives 384.
  record.Add("obstacle", Texts({{"check_window", "50 <= (movement_coordinate & 0x7F) <= 78"},
                                {"low_half_turn", "+128 modulo 512"},
                                {"high_half_turn", "-128 modulo 512"},
                                {"collision_result", "turn and return without movement"}}));
  record.Add("persistence_lifecycle", "EXTERNAL_P2_7_AUTHORITY_PENDING_BB_NPC_05");
  record.Add("authority_status", "IMPLEMENTED_DATA_READY_RUNTIME_GENERIC");
  std::vector<json::Value> records;
  records.push_back(std::move(record));
  return Registry("VULDO_CITIZEN_GENERATION_PROFILE_REGISTRY_V01", std::move(records),
                  {std::string(CitizenProvenance)});
}

json::Value BuildCitizenPresentationRegistry(const FrameCatalog& frames) {
  std::vector<json::Value> records;
  for (const std::string& file : frames.Identifiers('C')) {
    json::Value assets = frames.Require('C', file);
    // Has to be taken before the assets are moved into the record. A body with 8 frames counts as
    // having no idle frames at all, since the three are used together or not.
    const bool idles = assets.Items().size() >= kFramesWithIdle;
    // Cuts at the last dot; a name without a dot is kept whole, because substr then gets npos as
    // its length.
    const std::string stem = file.substr(0, file.rfind('.'));
    json::Value semantics = json::Value::EmptyObject();
    semantics.Add("walk", Integers(0, 5));
    // A body without idle frames gets an explicit null here and an empty list below, so both
    // members are present in each record.
    semantics.Add("idle_entry", idles ? json::Value(6) : json::Value(nullptr));
    semantics.Add("idle", idles ? Integers(6, 8) : json::Value::EmptyArray());
    json::Value record = json::Value::EmptyObject();
    record.Add("stable_id", fmt::format("VULDO-POPULATION-CFA-{}-V01", stem));
    record.Add("source_asset_id", file);
    record.Add("source_template_token", stem);
    record.Add("component_group", "GENERIC_CITIZEN");
    record.Add("frame_assets", std::move(assets));
    record.Add("palette_id", "PAL.COL");
    record.Add("transparent_index", 0);
    record.Add("pivot", "BOTTOM_CENTER");
    record.Add("authority_status", "SOURCE_RASTER_EXACT");
    record.Add("frame_semantics", std::move(semantics));
    record.Add("selection_authority",
               "BB-NPC-04_GENERATED_ASSET_52_OR_57; exact regional template consumer pending");
    records.push_back(std::move(record));
  }
  // Checked before the records are moved away. A catalog with fewer or more body files fails here
  // instead of giving a shorter or longer registry.
  RequireData(records.size() == kCitizenBodies, "POPULATION_CITIZEN_VISUAL_COUNT_CHANGED");
  return Registry("VULDO_CITIZEN_PRESENTATION_REGISTRY_V01", std::move(records),
                  {std::string(CitizenProvenance), std::string(VaultManifestProvenance)});
}

}  // namespace vuldo::VuldoInProcessPopulationGraphCompilerV01

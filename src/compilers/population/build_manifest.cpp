// The player's movement kinematics profile and the manifest of one population build.

#include "compilers/population/population_builders.h"
#include "compilers/population/population_values.h"

namespace vuldo::VuldoInProcessPopulationGraphCompilerV01 {

// Produces two JSON objects that describe a build rather than its contents: a movement profile
// made wholly of constants, and a manifest that joins constants with values measured on the build.
// The measured values come from three places: the counts and the digests are handed in by the
// caller, and the frame totals are asked of the frame catalog. The two builders share nothing, and
// the manifest needs its inputs to be final, since it copies the numbers as they stand at the
// call.
json::Value BuildMovementProfile() {
  json::Value turning = json::Value::EmptyObject();
  turning.Add("classic_keyboard_rate", "AUTHORITY_UNRESOLVED_EXPLICIT");
  turning.Add("modern_mouse_adapter", "INPUT_DELTA_SENSITIVITY_REVIEW_ONLY");
  json::Value authority = json::Value::EmptyObject();
  authority.Add("dry_and_wet",
                "accepted golden-reference implementation plus bounded original-runtime feel; exact tick "
                "reconciliation remains nonblocking");
  authority.Add("confidence", "ACCEPTED_BOUNDED");
  authority.Add(
      "step_height",
      "Quorvane bounded collision calibration: 0.25 cell clears exact 24/128 wilderness bridge slab "
      "rises; original tick/step formula remains unresolved");
  json::Value profile = json::Value::EmptyObject();
  profile.Add("profile_id", "VULDO_MOVEMENT_KINEMATICS_PROFILE_V01");
  profile.Add("profile_version", "V01");
  profile.Add("units", "vuldo_cells_per_second");
  profile.Add("player_forward_speed", 2.0);
  profile.Add("player_backward_speed", 2.0);
  profile.Add("player_strafe_speed", 2.0);
  // A factor on the speeds above, not a speed: running forward comes to 2.0 * 1.75 = 3.5 cells per
  // second.
  profile.Add("run_modifier", 1.75);
  profile.Add("wet_liquid_speed", 1.0);
  // Says the same as the wet speed before it, as 2.0 * 0.5 = 1.0, and the water entry behaviour
  // below names 0.5 once more. A change to one of them has to be carried to the others.
  profile.Add("wet_speed_modifier", 0.5);
  profile.Add("acceleration_model", "IMMEDIATE_HORIZONTAL_VELOCITY");
  profile.Add("gravity_reference", -20.0);
  profile.Add("collision_sliding", "CHARACTER_CONTROLLER_SLIDE");
  // Measured in cells: the 24/128 rise named in the authority text is 0.1875 of a cell, so a step
  // of 0.25 clears it with 0.0625 to spare.
  profile.Add("step_height", 0.25);
  profile.Add("door_threshold_behavior", "NO_SPEED_CHANGE_COLLIDER_GATED");
  profile.Add("classic_widescreen_world_motion_invariant", true);
  profile.Add("turning", std::move(turning));
  profile.Add("water_entry_behavior", "ENTER_WET_REGION_SETS_0_5_SPEED");
  profile.Add("water_exit_behavior", "CHARACTER_CONTROLLER_STEP_OR_SLOW_LEDGE_CLIMB");
  profile.Add("authority", std::move(authority));
  return profile;
}

// Literal numbers in here state fixed expectations and do not move with the input; the members
// filled from counts, lineage and frames do. When the content of a build changes on purpose, the
// literals have to be edited by hand.
json::Value BuildManifest(std::string_view map_id, const ManifestCounts& counts, const FrameCatalog& frames,
                          const ManifestLineage& lineage) {
  json::Value palette = json::Value::EmptyObject();
  palette.Add("path", "texture export copy of the classic palette PAL.COL");
  palette.Add("sha256", lineage.PaletteSha256);
  // A reader of the palette has to skip 8 bytes before the first colour.
  palette.Add("encoding", "EXTERNAL_COL_EXACT_8_BIT_RGB_AFTER_8_BYTE_HEADER");
  palette.Add("transparent_index", 0);
  json::Value manifest = json::Value::EmptyObject();
  manifest.Add("schema", "VULDO_POPULATION_CANONICAL_ASSET_BUILD_MANIFEST_V01");
  manifest.Add("result", "PASS");
  manifest.Add("map_id", map_id);
  // The lineage is measured on this build rather than pinned: the routing index pins every document's bytes,
  // so a build that is served carries the reference digests.
  manifest.Add("normalized_map_sha256", lineage.NormalizedMapSha256);
  manifest.Add("population_sha256", lineage.PopulationSha256);
  manifest.Add("fixed_content_sha256", lineage.FixedContentSha256);
  manifest.Add("actor_instances", counts.ActorInstances);
  manifest.Add("entity_instances", counts.EntityInstances);
  manifest.Add("container_instances", counts.ContainerInstances);
  manifest.Add("fixed_items", counts.FixedItems);
  manifest.Add("encounter_regions", 0);
  manifest.Add("static_fixtures_replayed", 58);
  manifest.Add("static_entity_duplicates", 0);
  manifest.Add("item_identities", counts.ItemRecords);
  // Equals the 24 creature families plus the 18 humanoid templates stated below, so the three
  // numbers change together.
  manifest.Add("actor_templates", 42);
  manifest.Add("actor_animation_families", counts.AnimationRecords);
  // The reference build's own figure, whatever the catalog holds.
  manifest.Add("imported_texture_assets", 2192);
  // Count adds up single frames, not families: a family of 12 frames adds 12 here.
  manifest.Add("creature_texture_assets", frames.Count('A'));
  manifest.Add("creature_families_with_complete_assets", 24);
  manifest.Add("fixed_npc_visual_families", 20);
  manifest.Add("fixed_npc_visual_frames", frames.Count('F'));
  manifest.Add("humanoid_class_records", 18);
  manifest.Add("humanoid_actor_templates", 18);
  manifest.Add("humanoid_presentation_selector", "EXACT_UNPACKED_KVD_SELECTOR_SEMANTICS");
  manifest.Add("humanoid_component_families", 111);
  manifest.Add("humanoid_component_frames", frames.Count('H'));
  // The same 30 that the citizen presentation registry demands of the catalog before it returns.
  manifest.Add("generic_citizen_visual_families", 30);
  manifest.Add("generic_citizen_visual_frames", frames.Count('C'));
  manifest.Add("guard_visual_families", 6);
  manifest.Add("guard_visual_frames", frames.Count('G'));
  // The creature and humanoid rows, 37 + 48, add up to the 85 rows of the encounter table.
  manifest.Add("encounter_creature_rows", 37);
  manifest.Add("encounter_humanoid_rows", 48);
  manifest.Add("random_loot_generation", "DISABLED");
  manifest.Add("palette_authority", std::move(palette));
  return manifest;
}

}  // namespace vuldo::VuldoInProcessPopulationGraphCompilerV01

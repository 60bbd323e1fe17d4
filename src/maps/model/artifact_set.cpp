/*
 * Names, builds and writes the set of files that describes one normalized map package.
 * WriteArtifacts drives the rest: it settles the directory and the names, then writes the fixed
 * schema, a summary of the package, the package itself and its separate registries. Each write
 * closes its file and then adds that file's digest to one map, which is returned with the
 * directory. The registries repeat data that the package holds, so all the files must come from
 * the same package object.
 */
#include "maps/model/artifact_set.h"

#include "base/error.h"
#include "base/files/files.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "base/text/unicode.h"
#include "base/text/utf.h"
#include "maps/model/ids.h"

namespace vuldo::VuldoNormalizedMapImporterV02 {

// Walks the upper-cased id by code point and collects a stem. For example, "mif-01 (a)" gives
// "MIF_01_A_" after the loop and "MIF_01_A" after trimming, so the map file is
// "MIF_01_A_NORMALIZED_MAP_V02.json".
VuldoNormalizedMapArtifactNaming DefaultArtifactNaming(std::string_view map_id) {
  const std::string upper = ToUpper(map_id);
  std::string stem;
  for (std::size_t position = 0; position < upper.size();) {
    // NextCodePoint moves `position` past the character it reads, so the start is kept to copy all
    // bytes of a letter that takes more than one.
    const std::size_t start = position;
    const char32_t code_point = NextCodePoint(upper, position);
    if (IsLetterOrDigit(code_point)) {
      stem.append(upper, start, position - start);
    } else if (stem.empty() || stem.back() != '_') {
      // Reached only when the stem is empty or ends in something else, so a run such as " (" adds
      // a single "_". An underscore in the id is no letter or digit and counts as a separator too.
      stem.push_back('_');
    }
  }
  // An id without letters or digits leaves only "_", so nothing is found and the stem becomes
  // empty. That case needs its own branch, because substr throws when it starts at npos. The file
  // names then begin with the "_" of their suffix.
  const auto first = stem.find_first_not_of('_');
  stem =
      first == std::string::npos ? std::string() : stem.substr(first, stem.find_last_not_of('_') - first + 1);
  // Filled by position: the order must be that of the fields in VuldoNormalizedMapArtifactNaming.
  // As all of them are strings, a swap would compile and put data under the wrong name.
  return {stem + "_SOURCE_DESCRIPTOR_V02.json",   stem + "_NORMALIZED_MAP_V02.json",
          stem + "_CELL_REGISTRY_V02.jsonl",      stem + "_TOPOLOGY_GRAPH_V02.json",
          stem + "_SURFACE_BINDINGS_V02.jsonl",   stem + "_DOOR_REGISTRY_V02.jsonl",
          stem + "_TRANSITION_REGISTRY_V02.json", stem + "_RUNTIME_ANCHORS_V02.jsonl",
          stem + "_UNRESOLVED_FIELDS_V02.jsonl"};
}

// Built by position from literals. The first four inner lists are the optional fields of surface
// bindings, surface descriptors, doors and anchors, in that order. Nothing here ties these names
// to the C++ types, so a field added or renamed there must be changed here by hand.
VuldoNormalizedMapSchemaDocument BuildSchema() {
  return {std::string(kNormalizedMapPackageSchemaId),
          2,
          {{"texture_identity", "palette_id", "transparency_mode", "lighting_id"},
           {"original_source_word",
            "source_layer",
            "source_facing",
            "source_handedness",
            "collider_enabled",
            "top_surface_binding_id",
            "bottom_surface_binding_id",
            "upper_block_base_tier",
            "upper_block_count",
            "edge_vertical_offset_vuldo_units",
            "native_uv_policy",
            "raised_height_index",
            "raised_thickness_index",
            "original_vertical_offset_vuldo_units",
            "original_vertical_size_vuldo_units",
            "floor_elevation_vuldo_units",
            "liquid_region_id",
            "liquid_family_id",
            "liquid_surface_elevation_vuldo_units",
            "liquid_bottom_elevation_vuldo_units",
            "surface_animation_family_id",
            "presentation_flags"},
           {"original_source_word", "visual_family_id", "movement_family_id", "hinge_endpoint", "palette_id",
            "transparency_mode", "lighting_id"},
           {"fixture_family_id", "subcell_x", "subcell_y", "attachment_mode", "billboard_mode",
            "collision_mode", "source_flat_properties", "source_light_intensity",
            "source_y_offset_vuldo_units", "source_filename_prefixed_with_minus"},
           "source MIF and per-level INF records plus VULDO.EXE raised-platform tables and accepted classic "
           "presentation family registries",
           "mandatory presentation identities fail closed; optional unsupported fixtures remain explicit"},
          {"map identity", "level identity", "source coordinates", "record identity", "semantic role"},
          {"identity",
           "provenance",
           "source_records",
           "levels",
           "dimensions",
           "coordinate_system",
           "tile_grid",
           "cell_registry",
           "topology_graph",
           "surface_bindings",
           "wall_descriptors",
           "floor_descriptors",
           "ceiling_descriptors",
           "door_descriptors",
           "entrances_and_exits",
           "level_transitions",
           "player_start_anchors",
           "monster_spawn_anchors",
           "npc_anchors",
           "item_anchors",
           "loot_anchors",
           "quest_anchors",
           "trigger_anchors",
           "collision_descriptors",
           "interaction_descriptors",
           "automap_topology",
           "unresolved_raw_field_descriptors",
           "certification_status"},
          "source-safe derived facts only; raw original payload bytes forbidden"};
}

// Condenses the package into counts, copies of its key lists and fixed classification texts. The
// values are matched to the descriptor's fields by position, so their order must follow the
// struct.
VuldoNormalizedMapSourceDescriptor BuildSourceDescriptor(const VuldoNormalizedMapPackage& package) {
  // Braced initialization refuses the narrowing from an unsigned size to the signed 64-bit count
  // fields, hence the cast.
  const auto count = [](const auto& list) { return static_cast<std::int64_t>(list.size()); };
  const auto& sources = package.SourceRecords;
  return {"VULDO_NORMALIZED_MAP_SOURCE_DESCRIPTOR_V02",
          package.Identity.MapId,
          package.Provenance.PrimarySource,
          package.Provenance.PrimarySha256,
          {sources.empty() ? sources.end() : sources.begin() + 1, sources.end()},
          count(package.Levels),
          package.Dimensions,
          package.PlayerStartAnchors,
          package.LevelTransitions(),
          {count(package.DoorDescriptors)},
          {count(package.MonsterSpawnAnchors), count(package.ItemAnchors), count(package.LootAnchors),
           count(package.TriggerAnchors)},
          "PRIVATE_INPUT_SOURCE_SAFE_DERIVED_OUTPUT",
          "HIGH_FOR_IDENTITY_AND_DECODED_STRUCTURE_BOUNDED_FOR_UNRESOLVED_SEMANTICS",
          package.UnresolvedRawFieldDescriptors,
          false};
}

// Reads the file back from disk, so it must be closed first or buffered bytes would be missing
// from the digest. Recording the same name again replaces the earlier digest.
void RecordDigest(const std::filesystem::path& path, const std::string& filename,
                  std::map<std::string, std::string>& digests) {
  digests.insert_or_assign(filename, Sha256FileHexLower(path));
}

VuldoNormalizedMapArtifactSet WriteArtifacts(const VuldoNormalizedMapPackage& package,
                                             std::string_view output_directory,
                                             const std::optional<VuldoNormalizedMapArtifactNaming>& naming) {
  // Checked before anything touches the disk, so a blank directory creates and writes nothing.
  RequireArgument(!IsBlank(output_directory), "outputDirectory", "Output directory is required.");
  // The full path is used for all writes and is also what the result reports.
  const std::filesystem::path directory = FullPath(std::filesystem::path(output_directory));
  CreateFolders(directory);
  // The default naming is worked out even when the caller gives one, as value_or evaluates its
  // argument first. The names in a given naming are used as they are and should differ from each
  // other: a repeated name replaces the earlier file and its digest.
  const auto names = naming.value_or(DefaultArtifactNaming(package.Identity.MapId));

  std::map<std::string, std::string> digests;
  // The schema's name doesn't depend on the map, so writing several packages to one directory
  // rewrites this file with the same content.
  WriteJson(directory, std::string(SchemaFilename), BuildSchema(), digests);
  WriteJson(directory, names.SourceDescriptorFilename, BuildSourceDescriptor(package), digests);
  WriteJson(directory, names.NormalizedMapFilename, package, digests);
  WriteJsonLines(directory, names.CellRegistryFilename, package.CellRegistry(), digests);
  WriteJson(directory, names.TopologyGraphFilename, package.TopologyGraph, digests);
  WriteJsonLines(directory, names.SurfaceBindingsFilename, package.SurfaceBindings, digests);
  WriteJsonLines(directory, names.DoorRegistryFilename, package.DoorDescriptors, digests);
  WriteJson(directory, names.TransitionRegistryFilename, package.LevelTransitions(), digests);
  WriteJsonLines(directory, names.RuntimeAnchorsFilename, AllAnchors(package), digests);
  WriteJsonLines(directory, names.UnresolvedFieldsFilename, package.UnresolvedRawFieldDescriptors, digests);
  // Reached only when all writes have succeeded, so a returned set has a digest for every file
  // name written.
  return {directory.string(), std::move(digests)};
}

}  // namespace vuldo::VuldoNormalizedMapImporterV02

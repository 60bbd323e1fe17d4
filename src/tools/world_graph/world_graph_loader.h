// The world graph loader: builds the picture of one copy's whole world from a map package store, the world
// location registry and the bootstrap package and manifest, proving on the way that every stored package is
// the one its catalog describes and expanding materialized entries by id substitution. It reads files and
// writes nothing; every check fails with an invalid-data error "WORLD_GRAPH_...". Stateless; any thread.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/world_graph/world_graph_records.h"

namespace vuldo::VuldoCompleteWorldGraphInputLoaderV01 {

VuldoCompleteWorldGraphInputV01 Load(const std::filesystem::path& store_root,
                                     const std::filesystem::path& world_registry_path,
                                     const std::filesystem::path& bootstrap_package_path,
                                     const std::filesystem::path& bootstrap_manifest_path);

// Template ids and their targets, in the order first added.
using Replacements = std::vector<std::pair<std::string, std::string>>;
// Nothing when the two are equal; a template added again keeps its place and takes the new target.
void AddReplacement(Replacements& replacements, std::string_view from, std::string_view to);
// Longest template first (equal lengths in the order added), each pair acting on the text the one before
// made. An empty template with a target is an argument error.
std::string Replace(std::string_view value, const Replacements& replacements);

// The full path of `relative` inside `root`; "WORLD_GRAPH_STORE_PATH_INVALID:" for a rooted path or an empty,
// "." or ".." piece, "WORLD_GRAPH_STORE_PATH_ESCAPES_ROOT:" for one that leaves the root.
std::filesystem::path ResolveOwned(const std::filesystem::path& root, std::string_view relative);

}  // namespace vuldo::VuldoCompleteWorldGraphInputLoaderV01

// The route records of the on-demand cache: what the two shipped routing indexes say of each asset, family,
// visual group and announced artifact, and the loaded form of each index.
//
// The main routing index routes every non-map runtime asset by its canonical key (its path below the
// on-demand assets root) and names the eight content families. The visual routing index names the visual
// groups and the artifacts whose bytes are known in advance, and binds itself to the one main index by its
// digest. Both are pinned by the digests of the release profile. A loaded state is built whole and never
// changed; its maps compare keys ignoring case.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/text/case.h"

namespace vuldo::VuldoDirectContentRequestV01 {

inline constexpr std::string_view HelperRuntimeRelativePath = "hydrator-runtime";
inline constexpr std::string_view ManifestsFolder = "Runtime/hydrator-runtime";
inline constexpr std::string_view RoutingIndexRelativePath =
    "manifests/VULDO_ON_DEMAND_ROUTING_INDEX_V01.json";
inline constexpr std::string_view RoutingIndexSchema = "QUORVANE_0_9_0_ON_DEMAND_ROUTING_INDEX_V01";
inline constexpr std::string_view VisualRoutingIndexRelativePath =
    "manifests/VULDO_ON_DEMAND_VISUAL_ROUTING_V01.json";
inline constexpr std::string_view VisualRoutingIndexSchema = "QUORVANE_0_9_0_ON_DEMAND_VISUAL_ROUTING_V01";

// The eight content families that every main index names.
inline constexpr std::string_view RequiredFamilies[] = {
    "UI",         "PRESENTATION",     "GAME_START",     "STARTING_DUNGEON", "PLAYABLE_RUNTIME",
    "GLOBAL_RPG", "INTRO_CINEMATICS", "AUDIO_REQUESTED"};
// The four visual groups that every visual index names.
inline constexpr std::string_view RequiredFixedGroups[] = {
    "GAME_START/AUTHORITY", "PLAYABLE_RUNTIME/VIEWMODELS", "MAGIC/RUNTIME", "PRESENTATION/STATIC_RUNTIME"};
inline constexpr std::string_view InterfaceGroupPrefix = "UI_SOURCE/";
inline constexpr std::string_view PopulationGroupPrefix = "POPULATION_FOLDER/";
inline constexpr std::string_view PopulationGroupProducer = "ISOLATED_VISUAL_MULTI_SOURCE_GROUP_V01";
inline constexpr std::string_view PopulationAssetPrefix = "Vuldo/ClassicOriginal/Population/";

// Route kinds with a meaning of their own.
inline constexpr std::string_view MapRouteKind = "PER_MAP_COMPILER";
inline constexpr std::string_view VisualRouteKind = "IN_PROCESS_SOURCE_INDEX";
// The only decoder of a byte-exact copy of one classic file.
inline constexpr std::string_view ExactImportDecoder = "IMPORT_FROM_USER_SOURCE_EXACT_HASH";

struct AssetRoute {
  // As written in the index.
  std::string CanonicalKey;
  std::string Family;
  std::string RouteKind;
  std::string RouteSha256;
  std::vector<std::string> SourceMembers;
  std::vector<std::string> Decoders;
  std::vector<std::string> NormalizedHashes;

  bool operator==(const AssetRoute&) const = default;
};

struct FamilyRoute {
  std::string Family;
  std::string RouteKind;
  std::string TargetRouteTreeSha256;
  std::vector<std::string> Decoders;
  std::vector<std::string> ProducerStageIds;

  bool operator==(const FamilyRoute&) const = default;
};

struct VisualGroupRoute {
  // Upper case.
  std::string GroupId;
  std::string RouteSha256;
  std::string ProducerId;
  // In the group's own order, which is frame order.
  std::vector<std::string> AssetKeys;

  bool operator==(const VisualGroupRoute&) const = default;
};

struct ArtifactRoute {
  std::string CanonicalKey;
  std::string ProducerId;
  std::string ArtifactSha256;
  std::int64_t ArtifactBytes = 0;
  std::string RouteSha256;
  std::vector<std::string> SourceMembers;
  std::vector<std::string> Decoders;

  bool operator==(const ArtifactRoute&) const = default;
};

struct RoutingIndexState {
  // The full path of the loaded file; every receipt records it as its catalog path.
  std::string Path;
  IgnoreCaseMap<AssetRoute> Assets;
  IgnoreCaseMap<FamilyRoute> Families;

  bool operator==(const RoutingIndexState&) const = default;
};

struct VisualRoutingIndexState {
  std::string Path;
  IgnoreCaseMap<VisualGroupRoute> Groups;
  IgnoreCaseMap<ArtifactRoute> Artifacts;
  // Asset key to the id of the one group that lists it.
  IgnoreCaseMap<std::string> GroupOwners;

  bool operator==(const VisualRoutingIndexState&) const = default;
};

}  // namespace vuldo::VuldoDirectContentRequestV01

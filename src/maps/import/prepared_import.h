// A map whose layers a composer assembled (settlements, wilderness, random dungeons) rather than one stored
// MIF taken as it is. The primary MIF that the request names is still read and verified: it is the template
// the composition started from. The prepared import replaces its layer grids, and may replace its header and
// levels (a logical map) and its lock, trigger and target records, adds the further files the composer read,
// and places transitions at exact cells.
//
// Plain values: texts and lists are never absent (empty means none), but for the fields marked optional.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json/fields.h"
#include "maps/model/building_access.h"
#include "maps/model/transitions.h"
#include "source/archive/source_file.h"
#include "source/maps/mif_interactions.h"
#include "source/maps/mif_layer_grid.h"
#include "source/maps/mif_metadata.h"

namespace vuldo {

// A further file the composer read: room templates, block geometry, a generated skeleton.
struct VuldoPreparedMapSupplementalSourceV01 {
  // Unique among the supplemental sources ignoring case, and never the primary MIF.
  std::string Filename;
  // Copied into the source record.
  std::string Role;
  // 64 hex digits of either case.
  std::string Sha256;
  VuldoFileBlob Blob;

  bool operator==(const VuldoPreparedMapSupplementalSourceV01&) const = default;
};

struct VuldoPreparedLogicalLevelV01 {
  std::int32_t LevelIndex = 0;
  // The level's INF; normalized when the logical MIF is built.
  std::string InfoReference;
  // The template or generator output the level came from.
  std::string SourceIdentity;

  bool operator==(const VuldoPreparedLogicalLevelV01&) const = default;
};

// The header and levels that replace the primary MIF's.
struct VuldoPreparedLogicalMapV01 {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t StartingLevelIndex = 0;
  // Exactly four, classic units; the first is the player start.
  std::vector<MifStartPointMetadata> StartPoints;
  // Indices exactly 0 to count - 1, in any order.
  std::vector<VuldoPreparedLogicalLevelV01> Levels;
  std::string Authority;

  bool operator==(const VuldoPreparedLogicalMapV01&) const = default;
};

// A transition the composer placed at one cell, beside those the request's rules find.
struct VuldoPreparedTransitionV01 {
  std::int32_t LevelIndex = 0;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::string Kind;
  std::string DestinationId;
  std::string SourceAssetId;
  std::string Authority;
  std::string ActivationPolicy = "CONTACT_TRIGGER_ON_ENTER";
  std::optional<std::int32_t> SourceApproachX;
  std::optional<std::int32_t> SourceApproachY;
  std::string SourceApproachDirection;
  std::optional<std::vector<VuldoSourceApproachCellV01>> AdditionalSourceApproaches;
  std::int32_t HeadingDelta512 = 0;
  std::string ReciprocityPolicy = "RECIPROCAL_MARKER_REQUIRED";
  // Only on "INTERIOR_ENTER" transitions.
  std::optional<VuldoBuildingAccessBindingV01> BuildingAccess;

  bool operator==(const VuldoPreparedTransitionV01&) const = default;
};
VULDO_FIELDS(VuldoPreparedTransitionV01, LevelIndex, X, Y, Kind, DestinationId, SourceAssetId, Authority,
             ActivationPolicy, SourceApproachX, SourceApproachY, SourceApproachDirection,
             VULDO_FIELD(AdditionalSourceApproaches, json::OmitEmpty), HeadingDelta512, ReciprocityPolicy,
             VULDO_FIELD(BuildingAccess, json::OmitEmpty))

struct VuldoPreparedMapImportV01 {
  // "VULDO_SETTLEMENT_MAP_COMPOSITOR_V04" and the like.
  std::string CompilerId;
  std::string Authority;
  // One FLOR, one MAP1 and one MAP2 grid for every level.
  std::vector<MifLayerGridMetadata> LayerGrids;
  std::vector<VuldoPreparedMapSupplementalSourceV01> SupplementalSources;
  // Only for, and required by, "PROCEDURAL_MAP_INSTANCE" requests.
  std::optional<VuldoPreparedLogicalMapV01> LogicalMap;
  // One record a level when present.
  std::optional<std::vector<MifInteractionMetadata>> InteractionOverrides;
  std::vector<VuldoPreparedTransitionV01> TransitionOverrides;

  bool operator==(const VuldoPreparedMapImportV01&) const = default;
};

}  // namespace vuldo

// The normalized map package: the one form in which every map travels. Composers and providers make it
// through the importer, it is written as canonical JSON whose SHA-256 is the map's identity, and loaders,
// the scene, population and the automap read it.
//
// A finished package is shared as `std::shared_ptr<const VuldoNormalizedMapPackage>` and never changed: a
// step that refines one makes a changed copy. Each package object has its own serial number and its own
// index, built on first use from the package as it then stands, and safe to use from any thread; a copy gets
// a new serial and an index of its own. Neither is written to JSON.
//
// The cell list and the transition list each appear twice in the JSON (tile_grid and cell_registry,
// entrances_and_exits and level_transitions) but are held once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/json/fields.h"
#include "maps/model/anchors.h"
#include "maps/model/doors.h"
#include "maps/model/package_root.h"
#include "maps/model/surfaces.h"
#include "maps/model/topology.h"
#include "maps/model/transitions.h"

namespace vuldo {

class VuldoNormalizedMapPackageIndex;

namespace detail {
// The serial number and the lazily built index of one package object. Copying makes a fresh one, and any
// two compare equal, so that packages compare by their records alone.
class PackageIndexSlot {
 public:
  PackageIndexSlot();
  PackageIndexSlot(const PackageIndexSlot&);
  PackageIndexSlot& operator=(const PackageIndexSlot&);
  ~PackageIndexSlot();

  std::uint64_t Serial() const { return serial_; }
  struct State;
  State& Shared() const { return *state_; }

  bool operator==(const PackageIndexSlot&) const { return true; }

 private:
  std::uint64_t serial_;
  std::shared_ptr<State> state_;
};
}  // namespace detail

struct VuldoNormalizedMapPackage {
  VuldoNormalizedMapIdentity Identity;
  VuldoNormalizedMapProvenance Provenance;
  std::vector<VuldoNormalizedSourceRecord> SourceRecords;
  std::vector<VuldoNormalizedLevel> Levels;
  std::vector<VuldoNormalizedDimensions> Dimensions;
  VuldoNormalizedCoordinateSystem CoordinateSystem;
  // Every cell of every level, level by level, each level by Y, then X.
  std::vector<VuldoNormalizedCell> TileGrid;
  VuldoNormalizedTopologyGraph TopologyGraph;
  std::vector<VuldoNormalizedSurfaceBinding> SurfaceBindings;
  std::vector<VuldoNormalizedSurfaceDescriptor> WallDescriptors;
  std::vector<VuldoNormalizedSurfaceDescriptor> FloorDescriptors;
  std::vector<VuldoNormalizedCeilingDescriptor> CeilingDescriptors;
  std::vector<VuldoNormalizedDoor> DoorDescriptors;
  std::vector<VuldoNormalizedTransition> EntrancesAndExits;
  std::vector<VuldoNormalizedAnchor> PlayerStartAnchors;
  std::vector<VuldoNormalizedAnchor> MonsterSpawnAnchors;
  std::vector<VuldoNormalizedAnchor> NpcAnchors;
  std::vector<VuldoNormalizedAnchor> ItemAnchors;
  std::vector<VuldoNormalizedAnchor> LootAnchors;
  std::vector<VuldoNormalizedAnchor> QuestAnchors;
  std::vector<VuldoNormalizedAnchor> TriggerAnchors;
  std::vector<VuldoNormalizedCollision> CollisionDescriptors;
  std::vector<VuldoNormalizedInteraction> InteractionDescriptors;
  std::vector<VuldoNormalizedAutomap> AutomapTopology;
  std::vector<VuldoNormalizedUnresolvedField> UnresolvedRawFieldDescriptors;
  VuldoNormalizedCertification CertificationStatus;
  // Absent when the map has none.
  std::optional<std::vector<VuldoTemplatePopulationBindingV01>> TemplatePopulationBindings;

  // The same list as `TileGrid`.
  const std::vector<VuldoNormalizedCell>& CellRegistry() const { return TileGrid; }
  // The same list as `EntrancesAndExits`.
  const std::vector<VuldoNormalizedTransition>& LevelTransitions() const { return EntrancesAndExits; }

  // "The same package" is this number, never an address.
  std::uint64_t Serial() const { return index_.Serial(); }
  // Built on the first call, from the package as it then stands.
  const VuldoNormalizedMapPackageIndex& Index() const;

  bool operator==(const VuldoNormalizedMapPackage&) const = default;

 private:
  detail::PackageIndexSlot index_;
};
VULDO_FIELDS(VuldoNormalizedMapPackage, Identity, Provenance, SourceRecords, Levels, Dimensions,
             CoordinateSystem, TileGrid, CellRegistry, TopologyGraph, SurfaceBindings, WallDescriptors,
             FloorDescriptors, CeilingDescriptors, DoorDescriptors, EntrancesAndExits, LevelTransitions,
             PlayerStartAnchors, MonsterSpawnAnchors, NpcAnchors, ItemAnchors, LootAnchors, QuestAnchors,
             TriggerAnchors, CollisionDescriptors, InteractionDescriptors, AutomapTopology,
             UnresolvedRawFieldDescriptors, CertificationStatus,
             VULDO_FIELD(TemplatePopulationBindings, json::OmitEmpty))

}  // namespace vuldo

// The transitions of a built map and the presentation of its city gates.
//
// Every level transition of the built levels becomes one object under "GENERATED_TRANSITIONS", named by its
// id and carrying a `VuldoMapTransitionRuntimeV01` bound to it, framed by the generated root:
//   a wall walked into         a trigger slab on the wall face toward its approach;
//   a building entrance        an interaction proxy for each selected facade face, before that face, or
//                              deep in the middle of the cell for a door that the body walks up to inside
//                              its own cell (a palace's front or gate, the capital's palace); for a tavern
//                              a door picture on that face;
//   an entrance in open ground a 0.8 x 2 x 0.8 trigger on its cell;
//   a stair wall               a trigger slab on the face its arrival cell touches;
//   beside its own picture     on an open cell, a trigger slab on the face of the wall beside it that shows
//                              its picture, which stands for it (a den's exit beside the stairs back up);
//   anything else              a small visible marker 0.4 north of its cell's centre, with a trigger.
// For each full-height wall box the level geometry also asks this piece to show the two halves of a city gate
// as one picture (six-face boxes, each face its own material) and to put a gate component on every gate wall
// of a settlement or of the wilderness around one. Failures end the build step. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/collision/collider.h"
#include "engine/scene/handle.h"
#include "engine/scene/mesh.h"
#include "engine/scene/node.h"
#include "scene/builder/build_context.h"
#include "scene/builder/build_hooks.h"
#include "scene/builder/transition_runtime.h"

namespace vuldo {

class MapSceneMeshes;
class MapSurfaceMaterials;

// One built transition.
struct NormalizedMapTransitionRecord {
  std::string TransitionId;
  std::string Kind;
  std::string DestinationId;
  std::string SourceAssetId;
  std::string Authority;
  engine::Handle<engine::Node> Marker;
  engine::Handle<VuldoMapTransitionRuntimeV01> Runtime;
};

class NormalizedMapTransitionSet final : public MapSceneTransitionSteps {
 public:
  static constexpr std::string_view RootName = "GENERATED_TRANSITIONS";
  static constexpr std::string_view PairedGateMeshName = "VULDO_PAIRED_GATE_SIX_FACE_BOX_V01";
  static constexpr std::string_view TavernDoorTextureIdentity = "TAV_DOOR.IMG#frame:0";

  NormalizedMapTransitionSet(MapSceneBuildContext& context, MapSurfaceMaterials& materials,
                             MapSceneMeshes& meshes);

  void BuildTransitions(const VuldoNormalizedMapPackage& package, engine::Node& root,
                        std::string_view requested_level_id) override;
  void ConfigurePairedSettlementGatePresentation(const VuldoNormalizedMapPackage& package, engine::Node& box,
                                                 const VuldoNormalizedSurfaceDescriptor& wall,
                                                 const std::shared_ptr<engine::Material>& material) override;
  void BindWildernessGate(const VuldoNormalizedMapPackage& package, engine::Node& box,
                          const VuldoNormalizedSurfaceDescriptor& wall) override;
  void Forget() override { transitions_.clear(); }

  const std::vector<NormalizedMapTransitionRecord>& Transitions() const { return transitions_; }
  // Makes built transition `index` describe `transition`, which `runtime` on its marker is now bound to: the
  // record takes the transition's id, kind, destination, source asset and authority, and the runtime.
  void Rebind(std::size_t index, const VuldoNormalizedTransition& transition,
              VuldoMapTransitionRuntimeV01& runtime);

  // Sizes the trigger of a wall walked into (transition_placement.h's `SpecialWallTrigger`), and reshapes the
  // trigger of a visible contact marker from the marker's own depth scale.
  static void ConfigureSpecialWallContactTrigger(engine::BoxCollider& trigger,
                                                 const VuldoNormalizedTransition& transition);
  static void ConfigureContactTransitionTrigger(engine::BoxCollider& trigger);

  // A unit box of 24 vertices with one submesh a face (+z, -z, -x, +x, +y, -y), wound inward like every box
  // of the maps; made once for the process.
  static std::shared_ptr<engine::Mesh> PairedGateFaceBoxMesh();

 private:
  engine::Node& BuildTransition(const VuldoNormalizedMapPackage& package, engine::Node& parent,
                                const VuldoNormalizedTransition& transition,
                                const VuldoBuildingEntranceApproachesV01& approaches);
  void BuildEntrancePieces(const VuldoNormalizedMapPackage& package, engine::Node& object,
                           const VuldoNormalizedTransition& transition,
                           const VuldoBuildingEntranceApproachResolutionV01& resolution);
  engine::Node& BuildVisibleMarker(engine::Node& parent, const VuldoNormalizedTransition& transition);

  MapSceneBuildContext& context_;
  MapSurfaceMaterials& materials_;
  MapSceneMeshes& meshes_;
  std::vector<NormalizedMapTransitionRecord> transitions_;
};

}  // namespace vuldo

/*
 * Turns a map's anchors into scene nodes, one anchor per step, and hands the results to the
 * builder at the end. The work sequence takes its anchor list and creates its root node on
 * construction; each step then tries to resolve a fixture through the compiler and falls back to a
 * box. Records and lights gather inside the sequence, and the builder receives them only in the
 * closing step, so a build abandoned midway never publishes a partial list. Fixture creation keeps
 * no state of its own and decides between a bare quad, a quad with a capsule, and a quad under a
 * box-carrying wrapper.
 */
#include "scene/builder/scene_anchors.h"

#include <algorithm>

#include "engine/collision/collider.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "scene/builder/level_rules.h"
#include "scene/builder/prism_generator.h"
#include "scene/presentation/fixture_billboards.h"
#include "scene/presentation/local_lights.h"
#include "scene/presentation/prism_coordinate_bridge.h"

namespace vuldo {
namespace {

// The height is that of the object's centre, not its foot, since both boxes and quads are placed
// by their centre.
engine::Vec3 AnchorPosition(const VuldoNormalizedAnchor& anchor, float height) {
  return VuldoPrismCoordinateBridgeV01::CanonicalCellSubcellToPrismMapLocal(
      anchor.X, anchor.Y, anchor.SubcellX, anchor.SubcellY, height);
}

}  // namespace

class MapSceneAnchors::Sequence final : public MapSceneWorkSequence {
 public:
  Sequence(MapSceneAnchors& owner, NormalizedMapPrismGenerator& generator,
           const VuldoNormalizedMapPackage& package, engine::Node& parent,
           const std::optional<std::string>& requested_level_id)
      : owner_(owner),
        generator_(generator),
        package_(package),
        parent_(parent),
        anchors_root_(
            parent.GetScene().CreateNode(std::string(NormalizedMapPrismGenerator::AnchorsRootName), &parent)),
        anchors_(NormalizedMapPrismGenerator::AllAnchors(package, requested_level_id)) {}

  // Building the last anchor still returns true; the call after it finishes and returns false.
  // With three anchors the fourth call publishes the results, and with none the first does.
  // Further calls do nothing.
  bool Next() override {
    if (next_ < anchors_.size()) {
      Build(*anchors_[next_++]);
      return true;
    }
    if (!finished_) Finish();
    return false;
  }

 private:
  void Build(const VuldoNormalizedAnchor& anchor) {
    MapSceneBuildContext& context = owner_.context_;
    engine::Node* object = nullptr;
    // A configured compiler needs a profile beside it, because the profile is dereferenced as soon
    // as a fixture resolves.
    if (context.Compiler != nullptr) {
      if (auto fixture = context.Compiler->TryResolveFixture(anchor.SourceRecordId, anchor.LevelId)) {
        object = &CreateFixture(anchors_root_, anchor, fixture->Fixture, fixture->Material, *context.Profile);
        ++context.Compiler->GeneratedFixtureCount;
      }
    }
    if (object == nullptr) {
      const float h = anchor.Role == "PLAYER_START" ? PlayerStartMarkerHeight : MarkerHeight;
      // Half the height as centre stands the box on the floor: a player start of 1.8 is centred at
      // 0.9.
      object =
          &owner_.meshes_.CreateBox(anchors_root_, anchor.AnchorId, context.Options.AnchorMaterial, false,
                                    nullptr, AnchorPosition(anchor, h / 2.0f), {MarkerWidth, h, MarkerWidth});
      if (auto* renderer = object->GetComponent<engine::Renderer>()) renderer->SetUnmoving(false);
      if (context.Compiler != nullptr) object->SetActive(false);
    }
    records_.push_back({anchor.AnchorId, anchor.Role, anchor.Family, anchor.SourceRecordId,
                        anchor.FixtureEligible, engine::Handle<engine::Node>(*object)});
    // A missing, zero or negative intensity gives no light. The test ignores how the anchor is
    // shown, so a hidden marker can be a light too.
    if (anchor.SourceLightIntensity.value_or(0) >= 1) {
      lights_.push_back(object);
      intensities_.push_back(*anchor.SourceLightIntensity);
    }
  }

  // Must run once, as the records are moved out. The light count is written even when it is zero,
  // but the runtime component is added only when there are lights.
  void Finish() {
    finished_ = true;
    generator_.generated_source_local_light_count_ = static_cast<std::int32_t>(lights_.size());
    if (!lights_.empty()) {
      auto& runtime = parent_.AddComponent<VuldoClassicLocalLightRuntimeV01>();
      generator_.local_light_runtime_ = engine::Handle<VuldoClassicLocalLightRuntimeV01>(runtime);
      runtime.Configure(package_.Identity.MapId, lights_, intensities_);
    }
    generator_.anchors_ = std::move(records_);
  }

  MapSceneAnchors& owner_;
  NormalizedMapPrismGenerator& generator_;
  const VuldoNormalizedMapPackage& package_;
  engine::Node& parent_;
  engine::Node& anchors_root_;
  // Points into the package, which must therefore outlive the sequence.
  std::vector<const VuldoNormalizedAnchor*> anchors_;
  std::vector<MapSceneAnchorRecord> records_;
  std::vector<engine::Node*> lights_;
  // Parallel to the lights: entry i is the intensity of light i.
  std::vector<std::int32_t> intensities_;
  std::size_t next_ = 0;
  bool finished_ = false;
};

MapSceneAnchors::MapSceneAnchors(MapSceneBuildContext& context, MapSceneMeshes& meshes)
    : context_(context), meshes_(meshes) {}

std::unique_ptr<MapSceneWorkSequence> MapSceneAnchors::BuildAnchorsIncrementally(
    NormalizedMapPrismGenerator& generator, const VuldoNormalizedMapPackage& package, engine::Node& parent,
    const std::optional<std::string>& requested_level_id) {
  // The sequence keeps references to this object, the generator, the package and the parent, so
  // all four must stay alive until it is done.
  return std::make_unique<Sequence>(*this, generator, package, parent, requested_level_id);
}

engine::Node& MapSceneAnchors::CreateFixture(engine::Node& parent, const VuldoNormalizedAnchor& anchor,
                                             const VuldoPresentationFixtureEntryV01& entry,
                                             const std::shared_ptr<engine::Material>& material,
                                             const VuldoMapPresentationProfileV01& profile) {
  const MapSceneFixturePlacement placement = MapLevelRules::ResolveFixturePlacement(
      anchor, entry.WidthPixels, entry.HeightPixels, entry.YOffsetVuldoUnits, entry.SourceCollider,
      profile.PrismUnitsPerOriginalVerticalUnit, profile.PrismUnitsPerVuldoCell);
  const float w = placement.Width;
  const float h = placement.Height;

  engine::Node& quad = parent.GetScene().CreateNode(anchor.AnchorId, &parent);
  auto& renderer = quad.AddComponent<engine::Renderer>();
  // One quad for every fixture (each is scaled to its picture), so that fixtures of one picture are drawn
  // together.
  static const std::shared_ptr<engine::Mesh> kUnitQuad = engine::Mesh::UnitQuad();
  renderer.SetMesh(kUnitQuad);
  renderer.SetMaterial(material);
  quad.SetLocalPosition(AnchorPosition(anchor, placement.CentreHeight));
  quad.SetLocalScale({w, h, 1.0f});

  // The anchor's own flat properties win over the catalog entry, by bit 0: 0x03 collides and 0x02
  // does not, whatever the entry says.
  const bool collides = anchor.SourceFlatProperties.has_value() ? (*anchor.SourceFlatProperties & 0x01) != 0
                                                                : entry.SourceCollider;
  const bool tree = MapLevelRules::IsTreeTrunkFixture(anchor.SourceRecordId);
  engine::Node* fixture = &quad;
  engine::BoxCollider* wrapper_box = nullptr;
  if (collides && tree) {
    const float r = placement.TrunkRadius;
    auto& capsule = quad.AddComponent<engine::CapsuleCollider>();
    capsule.SetHeight(1.0f);
    // The capsule sits on the scaled quad, so its radius is divided by the larger of the x and z
    // scales, w and 1. For w = 2 and r = 0.3 the local radius is 0.15.
    capsule.SetRadius(r / std::max(w, 1.0f));
  } else if (collides) {
    engine::Node& wrapper = parent.GetScene().CreateNode(anchor.AnchorId, &parent);
    // The wrapper takes the quad's pose before the quad is reparented and zeroed; the other way
    // round the position would be lost. The scale stays on the quad, so the box size below is in
    // unscaled units.
    wrapper.SetLocalPose(quad.LocalPosition(), quad.LocalRotation());
    quad.SetParent(&wrapper, engine::KeepPose::Local);
    quad.SetLocalPose({0.0f, 0.0f, 0.0f}, engine::kNoRotation);
    // Leaves the plain anchor id to the wrapper, which is the node returned and recorded.
    quad.SetName(anchor.AnchorId + ":visual");
    wrapper_box = &wrapper.AddComponent<engine::BoxCollider>();
    wrapper_box->SetSize({w, h, 0.1f});
    fixture = &wrapper;
  }

  auto& billboard = fixture->AddComponent<VuldoFixtureBillboardRuntime>();
  billboard.StableFixtureId = anchor.AnchorId;
  billboard.SourceRecordId = anchor.SourceRecordId;
  if (fixture != &quad) billboard.FacingSurface = engine::Handle<engine::Node>(quad);
  // Set only for a box whose collision came from the anchor's own flat properties, not for trunks
  // or for collision taken from the catalog entry.
  if (wrapper_box != nullptr && anchor.SourceFlatProperties.has_value())
    billboard.SourcePlayerPointCollider = engine::Handle<engine::Collider>(*wrapper_box);
  return *fixture;
}

}  // namespace vuldo

/*
 * Builds a ring of flat picture cards, with an optional animated volcano, that stands on the
 * horizon around the camera. `Configure` runs once: it validates the profile, makes one background
 * material per static card and per volcano frame, creates the card nodes under this component's
 * node and only then gives them their transforms. After that each after-update pass moves the root
 * to the main camera and steps the volcano's frames. The cards themselves are not touched again,
 * because their placement is relative to the root.
 */
#include "scene/presentation/distant_land.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <fmt/format.h>

#include "base/error.h"
#include "base/text/strings.h"
#include "engine/collision/collider.h"
#include "engine/scene/scene.h"

namespace vuldo {
namespace {

constexpr std::string_view kCutout = "INDEX_0_BINARY_CUTOUT";
// The only radius a profile may state. It is checked and recorded, but the cards are placed at
// `ProxyRadiusPrism`, which comes from the camera's far clip.
constexpr std::int32_t kCardRadius = 20000;

// Raises when `ok` is false, so callers pass the condition that must hold. The message goes in as
// an argument to "{}", so braces in it would not be read as format fields.
void Invalid(bool ok, const char* message) { RequireOperation(ok, "{}", message); }

void RequirePresent(bool present, const char* parameter) {
  if (!present) throw Error(ErrorKind::ArgumentNull, "ARGUMENT_NULL", parameter);
}

std::string TexturePrefix(std::string_view climate) {
  if (climate == "MOUNT") return "MOUNT";
  if (climate == "DESERT") return "DESERT";
  if (climate == "TEMPERATE") return "TEMP";
  Invalid(false, "DISTANT_LAND_CLIMATE_FAMILY_INVALID");
  return {};
}

// Accepts two shapes only: seven VOLCANO2.DFA frames at rate 18, or the single VOLCANO3.IMG frame
// at rate 0. A mix such as seven frames at rate 0 is refused.
bool ValidVolcano(const VuldoSettlementDistantLandVolcanoV01& v) {
  const auto& frames = v.FrameTextureIdentities;
  if (v.Angle512 < 0 || v.Angle512 > 511 || v.RadiusVuldoUnits != kCardRadius) return false;
  if (frames.size() != 7 && frames.size() != 1) return false;
  if (v.FrameRate != 18 && v.FrameRate != 0) return false;
  if (std::any_of(frames.begin(), frames.end(), [](const std::string& f) { return IsBlank(f); }))
    return false;
  if (frames.size() == 7) {
    if (v.SourceFamilyId != "VOLCANO2.DFA" || v.FrameRate != 18) return false;
    // Names must run from frame 0 to 6 in list order, since the animation steps through the
    // materials by position.
    for (int i = 0; i < 7; ++i)
      if (frames[i] != fmt::format("VOLCANO2.DFA#frame:{}", i)) return false;
    return true;
  }
  return v.SourceFamilyId == "VOLCANO3.IMG" && v.FrameRate == 0 && frames[0] == "VOLCANO3.IMG#frame:0";
}

}  // namespace

VuldoDistantLandRuntimeV01::VuldoDistantLandRuntimeV01()
    : Component({.AfterUpdate = engine::AfterUpdateBand::Followers}) {}

void VuldoDistantLandRuntimeV01::ValidateProfile(const VuldoSettlementDistantLandProfileV01& p) {
  Invalid(!IsBlank(p.ProfileId) && p.StaticCardCount >= 2 && p.StaticCardCount <= 5,
          "DISTANT_LAND_PROFILE_INVALID");
  // Together with the loop below, this makes each card's index equal its position in the list.
  // With at most five cards the index stays within the 0 to 4 that `StaticCardRenderQueue`
  // accepts.
  Invalid(p.StaticCards.size() == std::size_t(p.StaticCardCount), "DISTANT_LAND_PROFILE_INVALID");
  for (std::size_t i = 0; i < p.StaticCards.size(); ++i)
    Invalid(p.StaticCards[i].CardIndex == std::int32_t(i), "DISTANT_LAND_PROFILE_INVALID");
  for (const VuldoSettlementDistantLandCardV01& card : p.StaticCards)
    Invalid(!IsBlank(card.TextureIdentity) && card.Angle512 >= 0 && card.Angle512 <= 511 &&
                card.RadiusVuldoUnits == kCardRadius && card.TransparencyMode == kCutout,
            "DISTANT_LAND_PROFILE_INVALID");
  // Two draws per card plus one: a profile of three cards must report 7 draws, one of five cards
  // 11.
  Invalid(p.GeneratorDrawCount == 2 * p.StaticCardCount + 1 &&
              p.GeneratorIsolationPolicy == "ORIGINAL_SKY_RNG_CALLER_STATE_SAVED_AND_RESTORED" &&
              p.PlacementPolicy == "CAMERA_RELATIVE_HORIZON_PRESERVE_ANGLE_AND_SOURCE_PIXEL_ANGULAR_SIZE" &&
              p.TransparencyMode == kCutout,
          "DISTANT_LAND_PROFILE_INVALID");
  // Texture identities are matched by prefix, and the temperate family uses the shorter "TEMP". An
  // unknown climate raises here, before any card is compared.
  const std::string prefix = TexturePrefix(p.ClimateFamily);
  for (const VuldoSettlementDistantLandCardV01& card : p.StaticCards)
    Invalid(card.TextureIdentity.starts_with(prefix), "DISTANT_LAND_CLIMATE_ASSET_MISMATCH");
  if (p.QeldmoorVolcano) Invalid(ValidVolcano(*p.QeldmoorVolcano), "DISTANT_LAND_VOLCANO_PROFILE_INVALID");
}

void VuldoDistantLandRuntimeV01::Configure(std::string_view map_id,
                                           const VuldoSettlementDistantLandProfileV01& profile,
                                           std::shared_ptr<const VuldoPresentationAssetCatalogV01> catalog,
                                           std::shared_ptr<engine::Mesh> two_sided_plane_mesh,
                                           float camera_far_clip) {
  // `Result` leaves its first value only at the end of this method, so a second call after success
  // is refused.
  RequireOperation(Result == "NOT_CONFIGURED", "DISTANT_LAND_RUNTIME_ALREADY_CONFIGURED");
  RequireArgument(!IsBlank(map_id), "mapId", "DISTANT_LAND_MAP_ID_REQUIRED");
  RequirePresent(catalog != nullptr, "sourceCatalog");
  catalog_ = std::move(catalog);
  RequirePresent(two_sided_plane_mesh != nullptr, "twoSidedPlaneMesh");
  plane_ = std::move(two_sided_plane_mesh);
  ValidateProfile(profile);
  RequireInRange(std::isfinite(camera_far_clip) && camera_far_clip > 0.0f, "cameraFarClip");

  MapId = std::string(map_id);
  ProfileId = profile.ProfileId;
  ClimateFamily = profile.ClimateFamily;
  OriginalRadiusVuldoUnits = kCardRadius;
  // Card size grows in proportion to this radius as well, so changing the far clip changes how far
  // away the cards stand but not the angle they cover.
  ProxyRadiusPrism = camera_far_clip * ProxyFarPlaneFraction;
  StaticCardCount = profile.StaticCardCount;
  VolcanoFrameCount =
      profile.QeldmoorVolcano ? std::int32_t(profile.QeldmoorVolcano->FrameTextureIdentities.size()) : 0;
  VolcanoFrameRate = profile.QeldmoorVolcano ? profile.QeldmoorVolcano->FrameRate : 0;
  PlacementPolicy = profile.PlacementPolicy;
  CompositingPolicy = std::string(CompositingPolicyId);

  for (const VuldoSettlementDistantLandCardV01& card : profile.StaticCards) {
    const VuldoPresentationMaterialEntryV01& entry =
        RequiredMaterial(card.TextureIdentity, card.TransparencyMode);
    // The queue number rises with the card index, which gives overlapping cards a fixed order
    // instead of one that depends on distance.
    auto material = CreateHorizonMaterial(entry, StaticCardRenderQueue(card.CardIndex), false);
    engine::Renderer& renderer = CreateCard(
        fmt::format("DISTANT_LAND_STATIC_{:02}_{}", card.CardIndex, StableName(card.TextureIdentity)), entry,
        std::move(material), card.Angle512);
    StaticRenderers.emplace_back(renderer);
  }
  if (const auto& volcano = profile.QeldmoorVolcano) {
    // Every frame gets its material up front, all in the same queue, so animating is only a
    // material swap. The card's size comes from frame 0 and stays the same for later frames.
    for (const std::string& identity : volcano->FrameTextureIdentities)
      volcano_materials_.push_back(
          CreateHorizonMaterial(RequiredMaterial(identity, kCutout), VolcanoRenderQueue, true));
    engine::Renderer& renderer = CreateCard("DISTANT_LAND_VOLCANO_" + StableName(volcano->SourceFamilyId),
                                            RequiredMaterial(volcano->FrameTextureIdentities[0], kCutout),
                                            volcano_materials_[0], volcano->Angle512);
    VolcanoRenderer = engine::Handle<engine::Renderer>(renderer);
  }
  // Needs both `ProxyRadiusPrism` and the finished card list; `CreateCard` records direction and
  // pixel size but sets no transform.
  ApplyProjection();
  GeneratedRendererCount = std::int32_t(cards_.size());
  // `front()` has an element because the validated profile holds at least two static cards, each
  // of which added a material.
  BackgroundRenderQueueMin = BackgroundRenderQueueMax = owned_materials_.front()->Queue();
  for (const auto& material : owned_materials_) {
    BackgroundRenderQueueMin = std::min(BackgroundRenderQueueMin, material->Queue());
    BackgroundRenderQueueMax = std::max(BackgroundRenderQueueMax, material->Queue());
  }
  // Inactive children are searched too, so a disabled collider also fails the check.
  std::vector<engine::Collider*> colliders;
  GetNode().GetComponentsInChildren<engine::Collider>(colliders, engine::Inactive::Include);
  RequireOperation(colliders.empty(), "DISTANT_LAND_MUST_BE_COLLIDER_FREE");
  Result = "PASS";
}

const VuldoPresentationMaterialEntryV01& VuldoDistantLandRuntimeV01::RequiredMaterial(
    std::string_view texture_identity, std::string_view transparency_mode) const {
  RequireOperation(catalog_ != nullptr, "DISTANT_LAND_CATALOG_REQUIRED");
  return catalog_->ResolveMaterial(texture_identity, transparency_mode);
}

std::shared_ptr<engine::Material> VuldoDistantLandRuntimeV01::CreateHorizonMaterial(
    const VuldoPresentationMaterialEntryV01& entry, int render_queue, bool smoke) {
  const std::shared_ptr<engine::Material>& source = entry.Material;
  RequireOperation(source != nullptr, "DISTANT_LAND_MATERIAL_REQUIRED:{}", entry.TextureIdentity);
  RequireOperation(source->HasProperty(HorizonBackgroundProperty) && source->HasProperty(DepthWriteProperty),
                   "DISTANT_LAND_BACKGROUND_SHADER_CONTRACT_REQUIRED:{}", entry.TextureIdentity);
  RequireOperation(render_queue >= 2501 && render_queue <= 2999,
                   "DISTANT_LAND_BACKGROUND_RENDER_QUEUE_INVALID");
  // The changes below go to a copy, so the catalog's own material keeps its queue and depth
  // settings for its other users.
  auto material = std::make_shared<engine::Material>(*source);
  material->SetName(source->Name() + "__HORIZON_BACKGROUND");
  material->SetQueue(render_queue);
  material->SetFloat(HorizonBackgroundProperty, 1.0f);
  // Without depth writes a card cannot hide geometry drawn after it, although it stands nearer
  // than the far plane.
  material->SetFloat(DepthWriteProperty, 0.0f);
  // Smoke blends by source alpha: a texel with alpha 0.25 gives a quarter of its own colour and
  // three quarters of what is behind it.
  if (smoke) {
    material->SetFloat("_VuldoVolcanoSmokeFade", 1.0f);
    material->SetFloat("_VuldoHorizonSrcBlend", engine::kBlendSourceAlpha);
    material->SetFloat("_VuldoHorizonDstBlend", engine::kBlendOneMinusSourceAlpha);
  }
  owned_materials_.push_back(material);
  return material;
}

engine::Renderer& VuldoDistantLandRuntimeV01::CreateCard(std::string name,
                                                         const VuldoPresentationMaterialEntryV01& entry,
                                                         std::shared_ptr<engine::Material> material,
                                                         int angle512) {
  RequireOperation(entry.Texture != nullptr && entry.Material != nullptr && material != nullptr,
                   "DISTANT_LAND_PRESENTATION_ENTRY_INCOMPLETE:{}", entry.TextureIdentity);
  engine::Node& node = GetScene().CreateNode(std::move(name), &GetNode());
  auto& renderer = node.AddComponent<engine::Renderer>();
  renderer.SetMesh(plane_);
  renderer.SetMaterial(std::move(material));
  // The node is held through a handle, so `ApplyProjection` can skip a card whose node no longer
  // exists.
  cards_.push_back({engine::Handle<engine::Node>(node), DirectionFromAngle512(angle512),
                    float(entry.Texture->Width()), float(entry.Texture->Height())});
  return renderer;
}

void VuldoDistantLandRuntimeV01::ApplyProjection() {
  for (const Card& card : cards_) {
    engine::Node* node = card.Transform.Get();
    if (node == nullptr) continue;
    const engine::Vec2 size = ProjectedCardSize(std::nearbyint(card.WidthPixels),
                                                std::nearbyint(card.HeightPixels), ProxyRadiusPrism);
    // The card's centre lies on its direction at the proxy radius, shifted vertically by a
    // fraction of its own height, so tall and short pictures keep the same proportion below eye
    // level.
    node->SetLocalPosition(ProxyRadiusPrism * card.Direction +
                           engine::Vec3(0.0f, HorizonBelowEyeCardFraction * size.y, 0.0f));
    // Looking along the negated direction turns the card to face the root, where the camera is.
    node->SetLocalRotation(engine::LookRotation(-card.Direction, engine::kUp));
    node->SetLocalScale({size.x, size.y, 1.0f});
  }
}

int VuldoDistantLandRuntimeV01::StaticCardRenderQueue(int card_index) {
  RequireInRange(card_index >= 0 && card_index <= 4, "cardIndex");
  return BackgroundRenderQueueBase + card_index;
}

// A full turn is 512 steps, and the factor is 2π/512. Angle 0 gives (0, 0, 1), 128 gives (-1, 0,
// 0) and 256 gives (0, 0, -1), up to rounding.
engine::Vec3 VuldoDistantLandRuntimeV01::DirectionFromAngle512(int angle512) {
  RequireInRange(angle512 >= 0 && angle512 <= 511, "angle512");
  const float theta = float(angle512) * 0.012271847f;
  return {-std::sin(theta), 0.0f, std::cos(theta)};
}

// Similar triangles: pixels relate to the projection plane's distance as card size relates to the
// radius. A picture as wide as `OriginalProjectionPlanePixels` becomes as wide as the radius, and
// doubling the radius doubles both sides.
engine::Vec2 VuldoDistantLandRuntimeV01::ProjectedCardSize(float width_pixels, float height_pixels,
                                                           float proxy_radius) {
  RequireInRange(
      width_pixels >= 1.0f && height_pixels >= 1.0f && std::isfinite(proxy_radius) && proxy_radius > 0.0f,
      "proxyRadius");
  return {width_pixels * proxy_radius / OriginalProjectionPlanePixels,
          height_pixels * proxy_radius / OriginalProjectionPlanePixels};
}

// Turns "VOLCANO2.DFA" into "VOLCANO2_DFA". Different texts can give the same name, as "a.b" and
// "a_b" do; static cards also carry their index in the node name.
std::string VuldoDistantLandRuntimeV01::StableName(std::string_view text) {
  std::string name(text);
  for (char& c : name) {
    // The cast to unsigned char is required, since `toupper` and `isalnum` are undefined for
    // negative char values.
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

// Takes the camera's position but not its rotation, so the cards stay at fixed bearings while the
// view turns. Using the parent's rotation keeps the root unrotated relative to its parent.
void VuldoDistantLandRuntimeV01::Synchronize(const engine::Camera& camera) {
  engine::Node& root = GetNode();
  root.SetPosition(camera.GetNode().Position());
  root.SetRotation(root.Parent() != nullptr ? root.Parent()->Rotation() : engine::kNoRotation);
}

void VuldoDistantLandRuntimeV01::AdvanceAnimation(double delta_seconds) {
  engine::Renderer* volcano = VolcanoRenderer.Get();
  // A single-frame volcano has rate 0 and stops here, which also keeps the division below from
  // seeing zero.
  if (volcano == nullptr || volcano_materials_.size() < 2 || VolcanoFrameRate <= 0) return;
  RequireInRange(std::isfinite(delta_seconds) && delta_seconds >= 0.0, "deltaSeconds");
  accumulator_ += delta_seconds;
  const double step = 1.0 / VolcanoFrameRate;
  // Whole steps are consumed and the remainder is kept, so speed does not depend on the frame
  // rate. At 18 per second, a delta of 0.12 from an empty accumulator advances two frames and
  // leaves about 0.009; from frame 6 that wraps to frame 1.
  while (accumulator_ >= step) {
    volcano_frame_ = (volcano_frame_ + 1) % int(volcano_materials_.size());
    accumulator_ -= step;
  }
  volcano->SetMaterial(volcano_materials_[volcano_frame_]);
}

void VuldoDistantLandRuntimeV01::OnAfterUpdate() {
  // With no main camera the root stays where it was, while the volcano keeps animating.
  if (const engine::Camera* camera = GetScene().MainCamera()) Synchronize(*camera);
  AdvanceAnimation(GetScene().Time().Delta);
}

}  // namespace vuldo

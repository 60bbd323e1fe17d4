/*
 * Runs the casting hand over the view and the sprites in the world: missiles, their bursts and
 * blood splashes. A launch first makes sure that frames and the shared material are loaded, then
 * builds an effect with CreateEffect and adds it to effects_. Each update, Step moves every effect
 * on through StepEffect, Substep and Impact until Destroy takes it off the list. Families, hands
 * and the material are asked of the bound providers on first need, checked and then kept. Impact
 * handlers run in the middle of this and may launch or reset, so the loops walk over copies and
 * Ended marks what is already gone.
 */
#include "scene/actors/player/spell_effects.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "base/error.h"
#include "base/text/case.h"
#include "engine/interface/interface_pass.h"
#include "engine/render/scene_drawing.h"
#include "engine/scene/mesh.h"
#include "engine/scene/scene.h"
#include "rules/rpg/magic/presentation.h"
#include "scene/actors/player/player_presentation_assets.h"
#include "scene/actors/population_billboard.h"
#include "scene/presentation/classic_shaders.h"

namespace vuldo {
namespace {

namespace Magic = VuldoSpellPresentationAuthorityV01;
namespace Names = VuldoClassicShaderNamesV01;

constexpr std::size_t OverlayElementCount = 5;
// The reach of a Wanderlight is written as 60 substeps, so it follows any change of the substep
// length.
constexpr float WanderlightDistance = 60 * VuldoSpellVfxRuntime::SubstepLength;
// Ten classic units, 10 / 128 = 0.078125 in world units, taken off a burst's height by Lowered.
constexpr float ExplosionDrop = 10.0f / 128.0f;
// How far short of what it struck a missile bursts, one classic unit: so that the point lies in the cell it
// flew through, not in the wall that it met.
constexpr float BurstShortfall = 1.0f / 128.0f;

// An empty list fails as well, so a caller may use front() and read through each frame after this
// has passed.
bool NoMissingFrame(const VuldoSpriteFrames& frames) {
  return !frames.empty() && std::ranges::none_of(frames, [](const auto& frame) { return frame == nullptr; });
}

bool ValidFamily(const VuldoSpellVfxFamilyBindingV01& binding, std::size_t index) {
  return binding.FamilyCode == Magic::FamilyCodes[index] && NoMissingFrame(binding.ProjectileFrames) &&
         NoMissingFrame(binding.ExplosionFrames);
}

// NoMissingFrame has to come first, because the size test reads through each frame pointer.
bool ValidOverlay(const VuldoSpellOverlayBindingV01& binding) {
  const VuldoSpellOverlayGeometryV01& geometry = Magic::OverlayGeometry(binding.Element);
  return NoMissingFrame(binding.Frames) && std::ranges::all_of(binding.Frames, [&](const auto& frame) {
           return frame->Width() == geometry.Width && frame->Height() == geometry.Height;
         });
}

// Relies on the five elements with a hand being numbered 0 to 4 in the enum. RequireOverlayBinding
// relies on the same when it uses the element as an index into Overlays.
VuldoSpellElementV01 OverlayElementAt(std::size_t index) {
  return static_cast<VuldoSpellElementV01>(static_cast<std::uint8_t>(index));
}

}  // namespace

// One sprite in the world. While IsProjectile is set it flies and has a Flight; afterwards it is a
// burst that plays once, which is also how a blood splash begins. Ended is set by Destroy alone
// and is final, though a copied list may still hold the effect. The node is held by a handle, so
// each use must allow for it being gone.
struct VuldoSpellVfxRuntime::ActiveWorldVfx {
  engine::Handle<engine::Node> Owner;
  engine::Handle<engine::Renderer> Renderer;
  std::shared_ptr<engine::Material> Material;
  VuldoSpriteFrames Frames;
  ImpactHandler OnImpact;
  // Set while it flies.
  std::optional<VuldoMissileFlightV01> Flight;
  double AnimationElapsed = 0;
  // −1 matches no frame, so the next ShowFrame does its work whatever frame it is given.
  std::int32_t FrameIndex = -1;
  std::int32_t FamilyIndex = -1;
  bool IsProjectile = false;
  bool IsWanderlight = false;
  bool IsArrow = false;
  PausedCallback Paused;
  float WanderlightRadius = 0;
  double FramesPerSecond = 12;
  bool Ended = false;

  // The index must lie within Frames; StepEffect sees to that. The node is scaled with each frame
  // because frames may differ in size: 128 pixels make one world unit, so a 51×44 blood frame
  // becomes about 0.40 by 0.34.
  void ShowFrame(std::int32_t frame) {
    if (frame == FrameIndex) return;
    FrameIndex = frame;
    const std::shared_ptr<engine::Texture>& texture = Frames[static_cast<std::size_t>(frame)];
    Material->SetTexture(Names::MainTexture, texture);
    if (engine::Node* node = Owner.Get())
      node->SetLocalScale({float(texture->Width()) / 128.0f, float(texture->Height()) / 128.0f, 1});
  }
};

// The light list gets its full length here and keeps it: PublishLights overwrites entries from the
// front and takes the size as its limit.
VuldoSpellVfxRuntime::VuldoSpellVfxRuntime(std::shared_ptr<VuldoHydratedPlayerPresentationAssetsV01> assets)
    : Component({.Update = engine::UpdateBand::Effects, .InterfacePass = true}),
      assets_(std::move(assets)),
      lights_(static_cast<std::size_t>(VuldoClassicShadersV01::MaxWanderlights), engine::Vec4(0)) {}

VuldoSpellVfxRuntime::~VuldoSpellVfxRuntime() = default;

// Without assets no providers are bound, and any family, hand or material that has not been set by
// then fails on its first use.
void VuldoSpellVfxRuntime::OnCreated() {
  if (assets_) assets_->Bind(*this);
}

void VuldoSpellVfxRuntime::OnUpdate() { Step(GetScene().Time().Delta); }

void VuldoSpellVfxRuntime::OnInterfacePass() {
  auto& pass = GetScene().System<engine::InterfacePass>();
  if (pass.IsRepaint()) DrawOverlay(pass.Paint(), GetScene().Screen());
}

// Drops the effects without destroying their nodes one by one, unlike ResetPresentation, and calls
// no impact handler. Publishing after the list is cleared sets the global light count to 0, so no
// light outlives this component.
void VuldoSpellVfxRuntime::OnDestroyed() {
  overlay_.Reset();
  for (const EffectPtr& effect : effects_) effect->Material.reset();
  effects_.clear();
  last_family_index_ = -1;
  PublishLights();
}

void VuldoSpellVfxRuntime::BindLazyHydratedAssetProviders(FamilyProvider family_provider,
                                                          OverlayProvider overlay_provider,
                                                          WorldMaterialProvider world_material_provider) {
  // All three are checked before any is stored, so a missing one leaves the earlier providers in
  // place.
  RequireArgument(static_cast<bool>(family_provider), "familyProvider");
  RequireArgument(static_cast<bool>(overlay_provider), "overlayProvider");
  RequireArgument(static_cast<bool>(world_material_provider), "worldMaterialProvider");
  family_provider_ = std::move(family_provider);
  overlay_provider_ = std::move(overlay_provider);
  world_material_provider_ = std::move(world_material_provider);
  EnsureBindingIdentities();
}

bool VuldoSpellVfxRuntime::LazyHydratedAssetProvidersBound() const {
  return family_provider_ && overlay_provider_ && world_material_provider_;
}

// Gives empty lists one slot for each family and element, with identity but no frames. Lists that
// are already filled must be in the same order, since a family index or an element is used
// directly as a position in them.
void VuldoSpellVfxRuntime::EnsureBindingIdentities() {
  if (Families.empty())
    for (std::string_view code : Magic::FamilyCodes) Families.push_back({std::string(code), {}, {}});
  bool families_ok = Families.size() == Magic::FamilyCodes.size();
  for (std::size_t i = 0; families_ok && i < Families.size(); ++i)
    families_ok = Families[i].FamilyCode == Magic::FamilyCodes[i];
  RequireOperation(families_ok, "SPELL_VFX_LAZY_FAMILY_IDENTITY_INVALID");

  if (Overlays.empty())
    for (std::size_t i = 0; i < OverlayElementCount; ++i) Overlays.push_back({OverlayElementAt(i), {}});
  bool overlays_ok = Overlays.size() == OverlayElementCount;
  for (std::size_t i = 0; overlays_ok && i < Overlays.size(); ++i)
    overlays_ok = Overlays[i].Element == OverlayElementAt(i);
  RequireOperation(overlays_ok, "SPELL_VFX_LAZY_OVERLAY_IDENTITY_INVALID");
}

// A slot has two lawful states: both frame lists empty, which means load now, or both filled,
// which means check and return. One without the other is refused.
const VuldoSpellVfxFamilyBindingV01& VuldoSpellVfxRuntime::RequireFamilyBinding(std::int32_t family_index) {
  EnsureBindingIdentities();
  RequireOperation(family_index >= 0 && family_index < std::ssize(Families),
                   "SPELL_VFX_FAMILY_INDEX_INVALID:{}", family_index);
  const auto at = static_cast<std::size_t>(family_index);
  VuldoSpellVfxFamilyBindingV01& binding = Families[at];
  RequireOperation(binding.ProjectileFrames.empty() == binding.ExplosionFrames.empty(),
                   "SPELL_VFX_FAMILY_PARTIALLY_BOUND:{}", family_index);
  if (!binding.ProjectileFrames.empty()) {
    RequireOperation(ValidFamily(binding, at), "SPELL_VFX_FAMILY_BINDING_INVALID:{}", family_index);
    return binding;
  }
  RequireOperation(static_cast<bool>(family_provider_), "SPELL_VFX_LAZY_FAMILY_PROVIDER_REQUIRED");
  std::optional<VuldoSpellVfxFamilyBindingV01> loaded = family_provider_(family_index);
  RequireOperation(loaded.has_value(), "SPELL_VFX_LAZY_FAMILY_RESULT_NULL:{}", family_index);
  // The check runs before the slot is written, so a bad result leaves the slot empty and the next
  // call asks the provider again. The load counter rises only for accepted results.
  RequireOperation(ValidFamily(*loaded, at), "SPELL_VFX_FAMILY_BINDING_INVALID:{}", family_index);
  binding = std::move(*loaded);
  ++family_loads_;
  return binding;
}

// Works as RequireFamilyBinding does, but the element in the result must match too, or the slot
// order that EnsureBindingIdentities keeps would be broken.
const VuldoSpellOverlayBindingV01& VuldoSpellVfxRuntime::RequireOverlayBinding(VuldoSpellElementV01 element) {
  EnsureBindingIdentities();
  const auto at = static_cast<std::size_t>(element);
  RequireOperation(at < Overlays.size(), "SPELL_OVERLAY_NOT_DEFINED:{}", EnumName(element));
  VuldoSpellOverlayBindingV01& binding = Overlays[at];
  if (!binding.Frames.empty()) {
    RequireOperation(ValidOverlay(binding), "SPELL_OVERLAY_BINDING_INVALID:{}", EnumName(element));
    return binding;
  }
  RequireOperation(static_cast<bool>(overlay_provider_), "SPELL_VFX_LAZY_OVERLAY_PROVIDER_REQUIRED");
  std::optional<VuldoSpellOverlayBindingV01> loaded = overlay_provider_(element);
  RequireOperation(loaded.has_value(), "SPELL_VFX_LAZY_OVERLAY_RESULT_NULL:{}", EnumName(element));
  RequireOperation(loaded->Element == element && ValidOverlay(*loaded), "SPELL_OVERLAY_BINDING_INVALID:{}",
                   EnumName(element));
  binding = std::move(*loaded);
  ++overlay_loads_;
  return binding;
}

// One template serves all effects, so `seed` matters only for the first. Later effects copy the
// template, and ShowFrame puts their own texture into the copy.
const std::shared_ptr<engine::Material>& VuldoSpellVfxRuntime::RequireWorldMaterial(
    const std::shared_ptr<engine::Texture>& seed) {
  if (WorldMaterialTemplate) return WorldMaterialTemplate;
  RequireOperation(static_cast<bool>(world_material_provider_),
                   "SPELL_VFX_LAZY_WORLD_MATERIAL_PROVIDER_REQUIRED");
  std::shared_ptr<engine::Material> made = world_material_provider_(seed);
  RequireOperation(made != nullptr, "SPELL_VFX_LAZY_WORLD_MATERIAL_RESULT_NULL");
  WorldMaterialTemplate = std::move(made);
  ++material_loads_;
  return WorldMaterialTemplate;
}

// Stricter than the lazy path: empty slots fail here. A runtime filled on demand passes only once
// the material, every family and every hand have been loaded.
void VuldoSpellVfxRuntime::ValidateBindings() const {
  RequireOperation(WorldMaterialTemplate != nullptr, "SPELL_VFX_WORLD_MATERIAL_REQUIRED");
  RequireOperation(Families.size() == Magic::FamilyCodes.size(), "SPELL_VFX_FAMILY_COUNT_INVALID");
  for (std::size_t i = 0; i < Families.size(); ++i)
    RequireOperation(ValidFamily(Families[i], i), "SPELL_VFX_FAMILY_BINDING_INVALID:{}", i);
  bool in_order = Overlays.size() == OverlayElementCount;
  for (std::size_t i = 0; in_order && i < Overlays.size(); ++i)
    in_order = Overlays[i].Element == OverlayElementAt(i);
  RequireOperation(in_order, "SPELL_OVERLAY_BINDING_ORDER_INVALID");
  for (const VuldoSpellOverlayBindingV01& overlay : Overlays)
    RequireOperation(ValidOverlay(overlay), "SPELL_OVERLAY_BINDING_INVALID:{}", EnumName(overlay.Element));
}

void VuldoSpellVfxRuntime::PlayPlayerOverlay(VuldoSpellElementV01 element) {
  // Comes before the load, so that a hand which fails to load does not leave the previous one on
  // the screen.
  overlay_.Reset();
  if (!Magic::HasPlayerOverlay(element)) {
    overlay_.Play(element, {});
    return;
  }
  overlay_.Play(element, RequireOverlayBinding(element).Frames);
}

VuldoSpellVfxRuntime::EffectPtr VuldoSpellVfxRuntime::CreateEffect(const VuldoSpriteFrames& frames,
                                                                   engine::Vec3 position,
                                                                   std::string_view name) {
  // Checked before the node is made, so a refusal leaves nothing behind in the scene. Callers must
  // have called RequireWorldMaterial first.
  RequireOperation(WorldMaterialTemplate != nullptr && !frames.empty(), "SPELL_VFX_RUNTIME_NOT_BOUND");
  engine::Node& node = GetScene().CreateNode(std::string(name), &GetNode());
  node.SetPosition(position);
  auto effect = std::make_shared<ActiveWorldVfx>();
  effect->Owner = engine::Handle<engine::Node>(node);
  // A copy for each effect, since ShowFrame changes its texture; a shared material would show the
  // same frame on all sprites.
  effect->Material = std::make_shared<engine::Material>(*WorldMaterialTemplate);
  effect->Material->SetName("SPELL_VFX__RUNTIME_MATERIAL");
  auto& renderer = node.AddComponent<engine::Renderer>();
  renderer.SetMesh(engine::Mesh::UnitQuad());
  renderer.SetMaterial(effect->Material);
  effect->Renderer = engine::Handle<engine::Renderer>(renderer);
  node.AddComponent<VuldoPopulationBillboardRuntime>();
  effect->Frames = frames;
  // Needs Owner, Material and Frames to be set already. It gives the first texture and the scale.
  effect->ShowFrame(0);
  return effect;
}

bool VuldoSpellVfxRuntime::LaunchProjectile(std::int32_t family_index, engine::Vec3 origin,
                                            engine::Vec3 direction, float maximum_distance,
                                            engine::Node* ignored_root, ImpactHandler on_impact,
                                            float radius) {
  // Ordinary refusals return false, while missing or invalid frames throw. The direction test is
  // on the squared length, so 0.000001 refuses vectors up to 0.001 long.
  if (family_index < 0 || family_index >= std::ssize(Magic::FamilyCodes)) return false;
  if (!CanLaunchProjectile() || maximum_distance <= 0 || glm::dot(direction, direction) <= 0.000001f)
    return false;
  const VuldoSpellVfxFamilyBindingV01& family = RequireFamilyBinding(family_index);
  RequireWorldMaterial(family.ProjectileFrames.front());
  EffectPtr effect = CreateEffect(family.ProjectileFrames, origin, "SPELL_VFX__SOURCE_CFA");
  effect->FamilyIndex = family_index;
  effect->IsProjectile = true;
  effect->Flight.emplace(direction, maximum_distance, 0, ignored_root, radius);
  effect->OnImpact = std::move(on_impact);
  // The effect is listed and the last family noted before the first substep, because that may
  // already strike something and run the handler, which may itself launch or reset. True is
  // returned in that case too.
  effects_.push_back(effect);
  last_family_index_ = family_index;
  Substep(effect, SpawnOffset);
  return true;
}

bool VuldoSpellVfxRuntime::LaunchArrow(engine::Vec3 origin, engine::Vec3 direction,
                                       engine::Node* ignored_root, ImpactHandler on_impact,
                                       PausedCallback paused) {
  if (!CanLaunchProjectile() || glm::dot(direction, direction) <= 0.000001f) return false;
  // ArrowFrames that are already set are used as they are and need no assets.
  if (ArrowFrames.empty()) {
    // Unset frames come from the player's classic files, which only a bound source gives.
    RequireOperation(assets_ != nullptr, "ARROW_DIRECT_SOURCE_REQUIRED");
    ArrowFrames = assets_->LoadOriginalArrowFrames(false);
  }
  RequireOperation(std::ssize(ArrowFrames) == ArrowFrameCount && NoMissingFrame(ArrowFrames),
                   "ARROW_PROJECTILE_FRAMES_INVALID");
  RequireWorldMaterial(ArrowFrames.front());
  EffectPtr effect = CreateEffect(ArrowFrames, origin, "ARROW_PROJECTILE__SOURCE_1B");
  effect->IsArrow = true;
  effect->IsProjectile = true;
  // 27 lies outside the spell families, so an arrow must not reach RequireFamilyBinding. Impact
  // therefore deals with arrows before it looks up a burst.
  effect->FamilyIndex = VuldoSpellVfxImpactV01::ArrowFamilyIndex;
  // The largest float as distance means that range does not stop an arrow.
  effect->Flight.emplace(direction, std::numeric_limits<float>::max(), SourceTicks, ignored_root);
  effect->OnImpact = std::move(on_impact);
  effect->Paused = std::move(paused);
  // Must precede the substep: an arrow that strikes at once is erased from the list by Destroy,
  // and adding it afterwards would leave an ended effect there.
  effects_.push_back(effect);
  Substep(effect, SpawnOffset);
  return true;
}

bool VuldoSpellVfxRuntime::LaunchWanderlight(std::uint16_t radius, engine::Vec3 origin,
                                             engine::Vec3 direction, engine::Node* ignored_root) {
  if (radius == 0 || !CanLaunchProjectile() || glm::dot(direction, direction) <= 0.000001f) return false;
  const VuldoSpellVfxFamilyBindingV01& family = RequireFamilyBinding(WanderlightFamilyIndex);
  RequireWorldMaterial(family.ProjectileFrames.front());
  EffectPtr effect = CreateEffect(family.ProjectileFrames, origin, "WANDERLIGHT__SOURCE_FX_MB");
  effect->IsProjectile = true;
  effect->IsWanderlight = true;
  effect->FamilyIndex = WanderlightFamilyIndex;
  effect->Flight.emplace(direction, WanderlightDistance, SourceTicks, ignored_root);
  // Classic units to world units: a radius of 512 gives 4.
  effect->WanderlightRadius = float(radius) / 128.0f;
  effects_.push_back(effect);
  last_family_index_ = WanderlightFamilyIndex;
  // Published at once, so the light need not wait for the next Step. Unlike the other launches
  // there is no first substep here.
  PublishLights();
  return true;
}

void VuldoSpellVfxRuntime::PlayCombatBlood(const VuldoSpriteFrames& frames, engine::Vec3 position) {
  const bool valid = std::ssize(frames) == BloodFrameCount && NoMissingFrame(frames) &&
                     std::ranges::all_of(frames, [](const auto& frame) {
                       return frame->Width() == BloodWidth && frame->Height() == BloodHeight;
                     });
  RequireOperation(valid, "COMBAT_BLOOD_FRAME_FAMILY_INVALID");
  RequireWorldMaterial(frames.front());
  // IsProjectile stays false, so StepEffect plays the frames once and ends the splash. Five frames
  // at 12 a second last about 0.42 seconds.
  effects_.push_back(CreateEffect(frames, position, "COMBAT_BLOOD__SOURCE_BLOODEXP_CFA"));
}

void VuldoSpellVfxRuntime::PlayCombatBlood(engine::Vec3 position) {
  if (BloodFrames.empty()) {
    RequireOperation(assets_ != nullptr, "COMBAT_BLOOD_DIRECT_SOURCE_REQUIRED");
    BloodFrames = assets_->LoadCombatBloodFrames();
  }
  PlayCombatBlood(BloodFrames, position);
}

void VuldoSpellVfxRuntime::ResetPresentation() {
  overlay_.Reset();
  // The list is taken out before the loop because Destroy erases from effects_. No impact handler
  // runs for effects ended this way.
  const std::vector<EffectPtr> ending = std::exchange(effects_, {});
  for (const EffectPtr& effect : ending) Destroy(effect);
  last_family_index_ = -1;
  PublishLights();
}

void VuldoSpellVfxRuntime::Step(double frame_seconds) {
  overlay_.Step(frame_seconds);
  // A copy, since effects end and handlers may launch while it is walked. What is launched during
  // the walk gets its first step in the next call, and what ended during it is skipped by the test
  // below.
  const std::vector<EffectPtr> walking = effects_;
  for (const EffectPtr& effect : walking)
    if (!effect->Ended) StepEffect(effect, frame_seconds);
  // Comes after all movement, so the lights match the new positions.
  PublishLights();
}

void VuldoSpellVfxRuntime::StepEffect(const EffectPtr& effect, double frame_seconds) {
  // A paused arrow gains no time at all, so it neither animates nor catches up on missed ticks
  // later.
  if (effect->IsArrow && effect->Paused && effect->Paused()) return;
  effect->AnimationElapsed += frame_seconds;
  const auto f = static_cast<std::int64_t>(std::floor(effect->AnimationElapsed * effect->FramesPerSecond));
  const auto count = std::ssize(effect->Frames);
  if (!effect->IsProjectile) {
    // Bursts and splashes run through once and end, while a missile below repeats: with 5 frames,
    // half a second gives f = 6 and shows frame 1.
    if (f >= count) {
      Destroy(effect);
      return;
    }
    effect->ShowFrame(static_cast<std::int32_t>(f));
    return;
  }
  effect->ShowFrame(static_cast<std::int32_t>(f % count));
  effect->Flight->Elapse(frame_seconds);
  // IsProjectile is tested first because a hit inside the loop clears Flight, which the last
  // condition reads. Ticks left over after a hit are dropped.
  while (effect->IsProjectile && !effect->Ended && effect->Flight->TakeTick()) {
    // A missile whose ticks run out vanishes: no burst, no handler and no impact counted.
    if (effect->Flight->SpendTickLimit()) {
      effect->IsProjectile = false;
      Destroy(effect);
      return;
    }
    // The flag is tested before each substep, so a missile that strikes early in a tick does not
    // go on to strike again.
    for (std::int32_t i = 0; i < Magic::ProjectileSubstepsPerTick && effect->IsProjectile; ++i)
      Substep(effect, SubstepLength);
  }
}

// Does nothing once the node is gone. A hit without a collider means that the distance ran out,
// and it is passed on to Impact like any other.
void VuldoSpellVfxRuntime::Substep(const EffectPtr& effect, float length) {
  engine::Node* node = effect->Owner.Get();
  if (node == nullptr || !effect->Flight) return;
  if (std::optional<VuldoMissileHitV01> hit = effect->Flight->Step(GetScene(), *node, length))
    Impact(effect, hit->Point, hit->Collider);
}

void VuldoSpellVfxRuntime::Impact(const EffectPtr& effect, engine::Vec3 point, engine::Collider* collider) {
  // Only the first hit counts; a burst or an ended effect is turned away.
  if (!effect->IsProjectile) return;
  effect->IsProjectile = false;
  if (effect->IsArrow) {
    // The handler is moved out and called last, when the arrow is already off the list and
    // counted, so it may launch or reset freely. Setting the member to null is needed because a
    // moved-from function may still hold something.
    ImpactHandler handler = std::move(effect->OnImpact);
    effect->OnImpact = nullptr;
    ++total_impacts_;
    Destroy(effect);
    if (handler) handler({point, collider, VuldoSpellVfxImpactV01::ArrowFamilyIndex});
    return;
  }
  // A Wanderlight goes out without a burst and without a handler.
  if (effect->IsWanderlight) {
    ++total_impacts_;
    Destroy(effect);
    return;
  }
  // The same effect and node become the burst. The animation clock starts again so that the burst
  // runs from its first frame.
  effect->Frames = RequireFamilyBinding(effect->FamilyIndex).ExplosionFrames;
  effect->AnimationElapsed = 0;
  // Needs the flight's direction, so it must come before Flight is cleared. Where the distance ran
  // out there is no wall to stay clear of, and the point is kept.
  if (collider != nullptr) point -= effect->Flight->Direction() * BurstShortfall;
  effect->Flight.reset();
  const engine::Vec3 burst = Lowered(point);
  if (engine::Node* node = effect->Owner.Get()) node->SetPosition(burst);
  // The missile may be showing frame 0 at this moment; without the reset ShowFrame(0) would return
  // early and leave the missile's picture and scale on the burst.
  effect->FrameIndex = -1;
  effect->ShowFrame(0);
  ++total_impacts_;
  ImpactHandler handler = std::move(effect->OnImpact);
  effect->OnImpact = nullptr;
  // The handler gets the point of the burst, shifted back and lowered, whereas an arrow's handler
  // gets the hit point unchanged.
  if (handler) handler({burst, collider, effect->FamilyIndex});
}

// The drop is made along the map root's own y axis, so it follows the root's rotation and scale.
// Without a root it is plain world height.
engine::Vec3 VuldoSpellVfxRuntime::Lowered(engine::Vec3 world) const {
  const engine::Node* root = CoordinateMapRoot.Get();
  engine::Vec3 local = root ? root->InverseTransformPoint(world) : world;
  local.y -= ExplosionDrop;
  return root ? root->TransformPoint(local) : local;
}

// The pointer passed in must not be an element of effects_ itself, since erasing would change it
// under the reference. Callers pass one from a copied list or a local. Ended is set so that a Step
// still walking its copy skips the effect.
void VuldoSpellVfxRuntime::Destroy(const EffectPtr& effect) {
  effect->Ended = true;
  effect->IsProjectile = false;
  std::erase(effects_, effect);
  effect->Material.reset();
  if (engine::Node* node = effect->Owner.Get()) GetScene().Destroy(*node);
}

// Lights are taken in launch order until the list is full, and further ones give no light. Each
// entry holds the position in x, y, z and the radius in w. Entries beyond the count keep old
// values, so the count must be published along with the array.
void VuldoSpellVfxRuntime::PublishLights() {
  std::size_t filled = 0;
  for (const EffectPtr& effect : effects_) {
    if (filled == lights_.size()) break;
    if (!effect->IsWanderlight || !effect->IsProjectile) continue;
    const engine::Node* node = effect->Owner.Get();
    if (node == nullptr) continue;
    const engine::Vec3 at = node->Position();
    lights_[filled++] = {at.x, at.y, at.z, effect->WanderlightRadius};
  }
  engine::GlobalValues& globals = GetScene().System<engine::SceneDrawing>().Globals();
  globals.SetArray(Names::Wanderlights, lights_);
  globals.SetInt(Names::WanderlightCount, static_cast<int>(filled));
}

// Arrows and Wanderlights count too, not just spell missiles.
std::int32_t VuldoSpellVfxRuntime::ActiveProjectileCount() const {
  return static_cast<std::int32_t>(
      std::ranges::count_if(effects_, [](const auto& e) { return e->IsProjectile; }));
}

// Takes whatever is not flying, so blood splashes are counted with the bursts.
std::int32_t VuldoSpellVfxRuntime::ActiveExplosionCount() const {
  return ActiveWorldVfxCount() - ActiveProjectileCount();
}

}  // namespace vuldo

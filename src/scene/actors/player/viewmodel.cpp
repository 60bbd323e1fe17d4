/*
 * Plays the first-person hand and weapon animations and draws the current frame. A play call
 * resolves the weapon to a family name and hands a list of frame numbers to Begin; Step walks that
 * list by elapsed time, and Finish settles into READY or HIDDEN. Finished draws and sheaths leave
 * a flag that the game collects through the Consume methods. Drawing, from the HUD or from the
 * component's own interface pass, looks up the frames of the current family, which are loaded on
 * first need and then kept.
 */
#include "scene/actors/player/viewmodel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/error.h"
#include "base/text/case.h"
#include "content/runtime/direct_source_runtime.h"
#include "engine/interface/interface_pass.h"
#include "engine/render/scene_drawing.h"
#include "engine/scene/camera.h"
#include "rules/play/first_person.h"
#include "scene/actors/player/player_presentation_assets.h"
#include "scene/actors/player/viewmodel_geometry.h"
#include "scene/presentation/classic_light.h"

namespace vuldo {
namespace {

namespace Geometry = VuldoFirstPersonViewmodelGeometryV01;

// The exact number of frames that a family must have; the frame numbers used by the play methods
// rely on it.
struct FamilyShape {
  std::string_view Name;
  std::size_t Frames;
};
// The seven families that `LoadedFamilyCount` counts, then the bow.
constexpr FamilyShape Families[] = {{"UNARMED", 13}, {"STAFF", 33},  {"SWORD", 33}, {"AXE", 33},
                                    {"MACE", 33},    {"HAMMER", 33}, {"ARROWS", 9}, {"BOW", 2}};

// Gives 0 for an unknown name, which RequireFamilyFrames has already refused through FamilyField.
std::size_t ExpectedFrames(std::string_view family) {
  for (const FamilyShape& shape : Families)
    if (shape.Name == family) return shape.Frames;
  return 0;
}

// Holds only if the count matches exactly and each frame is present and of the common size.
bool ValidFrames(const VuldoSpriteFrames& frames, std::size_t expected) {
  return frames.size() == expected && std::ranges::all_of(frames, [](const auto& frame) {
           return frame != nullptr && frame->Width() == VuldoFirstPersonViewmodelRuntime::FrameWidth &&
                  frame->Height() == VuldoFirstPersonViewmodelRuntime::FrameHeight;
         });
}

// Consecutive frame numbers: Range(5, 5) gives 5, 6, 7, 8, 9.
std::vector<std::int32_t> Range(std::int32_t first, std::int32_t count) {
  std::vector<std::int32_t> frames(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) frames[static_cast<std::size_t>(i)] = first + i;
  return frames;
}

}  // namespace

VuldoFirstPersonViewmodelRuntime::VuldoFirstPersonViewmodelRuntime(
    std::shared_ptr<VuldoHydratedPlayerPresentationAssetsV01> assets)
    : Component({.FirstUpdate = true, .Update = engine::UpdateBand::Effects, .InterfacePass = true}),
      assets_(std::move(assets)) {}

void VuldoFirstPersonViewmodelRuntime::OnCreated() {
  if (assets_) assets_->Bind(*this);
}

void VuldoFirstPersonViewmodelRuntime::OnFirstUpdate() {
  if (!VuldoDirectSourceRuntimeV01::Active()) {
    SetEnabled(false);
    return;
  }
  // Unless the frames are already filled in, a provider must be bound by now, or this raises an
  // error.
  RequireFamilyFrames("UNARMED");
}

void VuldoFirstPersonViewmodelRuntime::OnUpdate() { Step(GetScene().Time().Delta); }

// A provider bound later serves just the families that are still empty; loaded frames stay as they
// are.
void VuldoFirstPersonViewmodelRuntime::BindLazyHydratedFamilyProvider(FamilyProvider provider) {
  RequireArgument(static_cast<bool>(provider), "provider");
  provider_ = std::move(provider);
}

// Returns the field itself, so that RequireFamilyFrames can fill it in place. Names match in upper
// case only, and an unknown one gives null.
VuldoSpriteFrames* VuldoFirstPersonViewmodelRuntime::FamilyField(std::string_view family) {
  if (family == "UNARMED") return &UnarmedFrames;
  if (family == "STAFF") return &StaffFrames;
  if (family == "SWORD") return &SwordFrames;
  if (family == "AXE") return &AxeFrames;
  if (family == "MACE") return &MaceFrames;
  if (family == "HAMMER") return &HammerFrames;
  if (family == "ARROWS") return &ArrowFrames;
  if (family == "BOW") return &BowFrames;
  return nullptr;
}

const VuldoSpriteFrames& VuldoFirstPersonViewmodelRuntime::RequireFamilyFrames(std::string_view family) {
  VuldoSpriteFrames* field = FamilyField(family);
  RequireOperation(field != nullptr, "VIEWMODEL_PRESENTATION_FAMILY_UNOWNED:{}", family);
  const std::size_t expected = ExpectedFrames(family);
  // A filled field never reaches the provider, but its count and sizes are checked again on every
  // call.
  if (!field->empty()) {
    RequireOperation(ValidFrames(*field, expected), "VIEWMODEL_PRESENTATION_FAMILY_INVALID:{}", family);
    return *field;
  }
  RequireOperation(static_cast<bool>(provider_), "VIEWMODEL_LAZY_HYDRATED_FAMILY_PROVIDER_REQUIRED:{}",
                   family);
  std::optional<VuldoSpriteFrames> loaded = provider_(family);
  RequireOperation(loaded.has_value(), "VIEWMODEL_LAZY_HYDRATED_FAMILY_RESULT_NULL:{}", family);
  // Checked before the move, so a bad set is not kept: the field stays empty and the next call
  // asks the provider again.
  RequireOperation(ValidFrames(*loaded, expected), "VIEWMODEL_PRESENTATION_FAMILY_INVALID:{}", family);
  *field = std::move(*loaded);
  ++materializations_;
  return *field;
}

// The upper-case name is the key that FamilyField, IdleFrame and the sequence choices compare
// with.
std::string VuldoFirstPersonViewmodelRuntime::ResolveFamily(std::string_view weapon_item_id) {
  const VuldoFirstPersonFamilyV01 family = VuldoFirstPersonEquipmentResolverV01::Resolve(weapon_item_id);
  return ToUpper(EnumName(family));
}

// The resting frame of a family. 12 and 32 are also the last frames of the drawing sequences, so
// the picture does not jump when a draw finishes.
std::int32_t VuldoFirstPersonViewmodelRuntime::IdleFrame(std::string_view family) {
  if (family == "BOW") return 0;
  if (family == "UNARMED") return 12;
  return 32;
}

// Replaces whatever was playing and restarts the clock. The sequence must not be empty, because
// its first frame is shown at once, before any Step.
void VuldoFirstPersonViewmodelRuntime::Begin(std::string family, std::string state,
                                             std::vector<std::int32_t> sequence) {
  // The bow has no frames for drawing, sheathing or swinging, so those states hold frame 0 for a
  // single step of the sequence and then finish as usual.
  if (family == "BOW" && state != "BOW_RELEASE") sequence = {0};
  CurrentFamily = std::move(family);
  CurrentState = std::move(state);
  sequence_ = std::move(sequence);
  elapsed_ = 0;
  Visible = true;
  sequence_index_ = 0;
  // A completion that nobody has collected yet is dropped here, so it cannot be taken for the end
  // of the new animation.
  ready_completion_pending_ = false;
  sheath_completion_pending_ = false;
  CurrentFrame = sequence_.front();
}

void VuldoFirstPersonViewmodelRuntime::PlayReady(std::string_view weapon_item_id) {
  std::string family = ResolveFamily(weapon_item_id);
  std::vector<std::int32_t> sequence =
      family == "UNARMED" ? std::vector{10, 11, 12} : std::vector{30, 31, 32};
  Begin(std::move(family), "DRAWING", std::move(sequence));
}

void VuldoFirstPersonViewmodelRuntime::PlaySheath(std::string_view weapon_item_id) {
  std::string family = ResolveFamily(weapon_item_id);
  // The drawing frames in reverse; Finish then hides the weapon.
  std::vector<std::int32_t> sequence =
      family == "UNARMED" ? std::vector{12, 11, 10} : std::vector{32, 31, 30};
  Begin(std::move(family), "SHEATHING", std::move(sequence));
}

void VuldoFirstPersonViewmodelRuntime::PlayAttack(std::string_view weapon_item_id,
                                                  VuldoAttackFamilyV02 attack_family) {
  using enum VuldoAttackFamilyV02;
  // Kept for DrawInHud, which passes it on when it places the frame in the classic layouts.
  attack_family_ = attack_family;
  std::string family = ResolveFamily(weapon_item_id);
  std::vector<std::int32_t> sequence;
  if (family == "UNARMED") {
    // Bare hands have two punches: these three attacks play frames 0 to 4, all others 5 to 9.
    const bool from_left =
        attack_family == HorizontalLeft || attack_family == DiagonalDownLeft || attack_family == VerticalChop;
    sequence = Range(from_left ? 0 : 5, 5);
  } else {
    const VuldoAttackFamilyAuthorityV02& swing = VuldoAttackFamilyRegistryV02::Require(attack_family);
    sequence = Range(swing.SourceFirstFrame, swing.SourceFrameCount);
  }
  // DrawInHud recognises an attack by the "ATTACK_" prefix, so the two must stay in step.
  Begin(std::move(family), "ATTACK_" + ToUpper(EnumName(attack_family)), std::move(sequence));
}

void VuldoFirstPersonViewmodelRuntime::PlayAttack(std::string_view weapon_item_id, VuldoAttackIntent intent) {
  PlayAttack(weapon_item_id, VuldoAttackFamilyRegistryV02::FromLegacy(static_cast<std::int32_t>(intent)));
}

// The single frame -1 draws nothing, so the bow is out of sight until the reload time has passed;
// Finish then shows frame 0. The time is kept at 0.001 s or more.
void VuldoFirstPersonViewmodelRuntime::PlayBowRelease(float reload_seconds) {
  bow_reload_seconds_ = std::max(0.001f, reload_seconds);
  Begin("BOW", "BOW_RELEASE", {-1});
}

// Sets the state directly, with no animation and no completion to collect. Any weapon state other
// than ReadyIdle is restored as hidden, and the empty sequence keeps Step from changing it.
void VuldoFirstPersonViewmodelRuntime::RestoreState(std::string_view weapon_item_id,
                                                    VuldoWeaponState weapon_state) {
  CurrentFamily = ResolveFamily(weapon_item_id);
  const bool ready = weapon_state == VuldoWeaponState::ReadyIdle;
  CurrentState = ready ? "READY" : "HIDDEN";
  Visible = ready;
  CurrentFrame = ready ? IdleFrame(CurrentFamily) : -1;
  sequence_.clear();
  elapsed_ = 0;
  sequence_index_ = -1;
  ready_completion_pending_ = false;
  sheath_completion_pending_ = false;
}

// Reading clears the flag, so each finished draw is reported once.
bool VuldoFirstPersonViewmodelRuntime::ConsumeReadyCompletion() {
  return std::exchange(ready_completion_pending_, false);
}

bool VuldoFirstPersonViewmodelRuntime::ConsumeSheathCompletion() {
  return std::exchange(sheath_completion_pending_, false);
}

void VuldoFirstPersonViewmodelRuntime::Step(double frame_seconds) {
  if (!Visible || sequence_.empty()) return;
  elapsed_ += frame_seconds;
  // A normal sequence advances at the source frame rate, counted from the total time, so a long
  // update can skip frames or finish at once. A bow release ignores that rate: index 0 lasts until
  // the reload time, and index 1 lies past its one-frame list and ends it.
  const auto index = CurrentState == "BOW_RELEASE"
                         ? (elapsed_ >= bow_reload_seconds_ ? 1 : 0)
                         : static_cast<std::int64_t>(std::floor(elapsed_ * SourceFramesPerSecond));
  if (index < SequenceLength()) {
    sequence_index_ = static_cast<std::int32_t>(index);
    CurrentFrame = sequence_[static_cast<std::size_t>(index)];
    return;
  }
  Finish();
}

void VuldoFirstPersonViewmodelRuntime::Finish() {
  sequence_.clear();
  sequence_index_ = -1;
  if (CurrentState == "SHEATHING") {
    CurrentState = "HIDDEN";
    CurrentFrame = -1;
    Visible = false;
    sheath_completion_pending_ = true;
    return;
  }
  // This and the next line read the old state, so they must run before it becomes READY.
  if (CurrentState == "DRAWING") ready_completion_pending_ = true;
  CurrentFrame = CurrentState == "BOW_RELEASE" ? 0 : IdleFrame(CurrentFamily);
  CurrentState = "READY";
}

void VuldoFirstPersonViewmodelRuntime::ConfigurePresentation(VuldoHudProfileV01 hud_profile,
                                                             float requested_ui_scale, bool suppress) {
  hud_profile_ = hud_profile;
  suppressed_ = suppress;
  // Nothing here sets this back: after the first call the component's own interface pass stops
  // drawing and leaves it to the caller of DrawInHud, which avoids drawing the weapon twice.
  composed_by_hud_ = true;
  ui_scale_ = std::clamp(requested_ui_scale, 0.75f, 2.5f);
}

// Takes effect at the next draw, where sex and race choose the frames; the running animation is
// not touched.
void VuldoFirstPersonViewmodelRuntime::ConfigureAppearance(bool female, std::int32_t race_id) {
  female_ = female;
  race_id_ = race_id;
}

// Also loads the family's frames if this is their first use, so it can raise the errors of
// RequireFamilyFrames.
void VuldoFirstPersonViewmodelRuntime::DrawInHud(engine::Painter& painter, engine::ScreenSize screen) {
  if (suppressed_ || !Visible || CurrentFrame < 0) return;
  const VuldoSpriteFrames* frames = &RequireFamilyFrames(CurrentFamily);
  if (assets_) frames = &assets_->RacialViewmodelFrames(CurrentFamily, female_, race_id_, *frames);
  // The set chosen for the race has not passed ValidFrames, so the index is checked against its
  // own size and a missing texture is skipped.
  if (static_cast<std::size_t>(CurrentFrame) >= frames->size()) return;
  const std::shared_ptr<engine::Texture>& texture = (*frames)[static_cast<std::size_t>(CurrentFrame)];
  if (texture == nullptr) return;
  const VuldoViewportRectangleV01 rect =
      hud_profile_ == VuldoHudProfileV01::ModernMinimal
          ? Geometry::ModernMinimalDestinationRect(screen.Width, screen.Height, CurrentFamily)
          : Geometry::ClassicDestinationRect(screen.Width, screen.Height, CurrentFamily,
                                             CurrentState.starts_with("ATTACK_"), attack_family_,
                                             hud_profile_);
  const float light = Light();
  // The light scales red, green and blue alike and leaves alpha at 1, so a dark place dims the
  // weapon without making it transparent.
  painter.DrawTexture({rect.X, rect.Y, rect.Width, rect.Height}, texture, {}, {light, light, light, 1.0f});
}

// Samples the light at the main camera's position; without a camera the weapon is drawn at full
// brightness.
float VuldoFirstPersonViewmodelRuntime::Light() const {
  engine::Scene& scene = GetScene();
  const engine::Camera* camera = scene.MainCamera();
  if (camera == nullptr) return 1.0f;
  return VuldoClassicLightV01::AtEye(scene.System<engine::SceneDrawing>().Globals(),
                                     camera->GetNode().Position());
}

void VuldoFirstPersonViewmodelRuntime::OnInterfacePass() {
  if (composed_by_hud_) return;
  auto& pass = GetScene().System<engine::InterfacePass>();
  // The pass also runs for events other than repainting, and drawing belongs to the repaint alone.
  if (!pass.IsRepaint()) return;
  // The pass keeps a depth for each component, so no other drawer's depth needs putting back afterwards.
  pass.SetDepth(PresentationGuiDepth);
  DrawInHud(pass.Paint(), GetScene().Screen());
}

std::shared_ptr<engine::Texture> VuldoFirstPersonViewmodelRuntime::ClassicCursorFrame(std::int32_t index) {
  // The nine frames of ARROWS are numbered 0 to 8; any other index gives null without loading the
  // family.
  if (index < 0 || index > 8) return nullptr;
  return RequireFamilyFrames("ARROWS")[static_cast<std::size_t>(index)];
}

// Counts families whose frames are filled in, from 0 to 7; the bow is left out even when it is
// loaded.
std::int32_t VuldoFirstPersonViewmodelRuntime::LoadedFamilyCount() const {
  const VuldoSpriteFrames* counted[] = {&UnarmedFrames, &StaffFrames,  &SwordFrames, &AxeFrames,
                                        &MaceFrames,    &HammerFrames, &ArrowFrames};
  return static_cast<std::int32_t>(std::ranges::count_if(counted, [](auto* f) { return !f->empty(); }));
}

}  // namespace vuldo

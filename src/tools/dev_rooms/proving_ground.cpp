/*
 * Runs an interactive test room for the magic and role-playing rules: Bench holds the rule state,
 * and this component gives it keys, a scene and a screen panel. EnsureForActiveScene attaches the
 * component to the one scene it belongs to, and Initialize then loads the registry, builds the
 * scenery and resets the state, in that order. Each update moves the camera, turns pressed keys
 * into Bench calls, advances timed effects and retints the target from its health. Casts also
 * leave a short-lived shape in the scene, and the interface pass draws the key help, the status
 * and the state lines.
 */
#include "tools/dev_rooms/proving_ground.h"

#include <algorithm>
#include <filesystem>

#include "base/containers/enum_names.h"
#include "engine/interface/interface_pass.h"
#include "engine/interface/painter.h"
#include "engine/scene/scene.h"
#include "engine/scene/timed_removal.h"
#include "tools/dev_rooms/room_kit.h"

namespace vuldo {
namespace {

namespace K = dev_room_catalog::DevRoomKit;
using engine::Vec3;

// Indexed by the armour region loop in CreatePresentation, which runs from 0 to 6; the seven
// captions and that bound must change together.
constexpr const char* kRegionCaptions[] = {"HEAD", "CHEST", "HANDS", "LEGS", "FEET", "SHIELD", "CONDITION"};

// Display text only. The bindings are in HandleKeys and UpdateManualCamera, so a changed key has
// to be changed here as well. Neighbouring literals without a comma join into one line, as in
// "SPACE " and "CAST".
constexpr std::string_view kKeyLines[] = {
    "VULDO MAGIC AND GLOBAL RPG SYSTEMS V01",
    "REGISTRY-DRIVEN PROVING GROUND \u2022 FINAL CHARACTER-CREATION / HUD UI PENDING",
    "RANDOM LOOT / CONDITION / MAGIC QUALITY SELECTION DISABLED \u2022 QUEST BINDINGS PENDING",
    "WASD MOVE \u2022 RIGHT MOUSE / ARROWS LOOK \u2022 F1 RACE \u2022 F2 CLASS \u2022 F3 SPELL \u2022 SPACE "
    "CAST",
    "1 RESIST \u2022 2 ABSORB \u2022 3 REFLECT \u2022 0 CLEAR \u2022 I IMMUNITY \u2022 H SHIELD \u2022 C "
    "CONDITION",
    "M QUALITY \u2022 E MAGIC ITEM \u2022 U ARTIFACT \u2022 K CUSTOM SPELL \u2022 T UNARMED/WEAPON",
    "F6 SAVE \u2022 F7 FRESH LOAD \u2022 F8 RESET \u2022 F5 CLASSIC/WIDESCREEN",
};

constexpr engine::Color kBox{0.0f, 0.0f, 0.0f, 0.62f};

engine::Color Rgba(float r, float g, float b) { return {r, g, b, 1.0f}; }

}  // namespace

// The loader is only stored here and runs in Initialize. The input pointer is not owned and must
// outlive the component; null is allowed and turns off the keys and the manual camera.
VuldoMagicGlobalRpgProvingGroundV01::VuldoMagicGlobalRpgProvingGroundV01(RegistryLoader load_registry,
                                                                         const engine::InputState* input)
    : Component({.Update = engine::UpdateBand::Logic, .InterfacePass = true}),
      Bench(std::filesystem::temp_directory_path()),
      load_registry_(std::move(load_registry)),
      input_(input) {}

// Can be called repeatedly: a component already in the scene, even an inactive one, is returned as
// it is, and the loader and input passed this time go unused. Null means the scene has another
// name.
VuldoMagicGlobalRpgProvingGroundV01* VuldoMagicGlobalRpgProvingGroundV01::EnsureForActiveScene(
    engine::Scene& scene, RegistryLoader load_registry, const engine::InputState* input) {
  if (scene.Name() != SceneName) return nullptr;
  if (auto* existing = scene.FindComponent<VuldoMagicGlobalRpgProvingGroundV01>(engine::Inactive::Include))
    return existing;
  engine::Node* holder = nullptr;
  // Looks for a node with the expected name, testing each root itself before its descendants, and
  // stops at the first match. A new node is made only when there is none.
  for (engine::Node* root = scene.FirstRoot(); root != nullptr && holder == nullptr;
       root = root->NextSibling())
    holder = root->Name() == ProvingGroundId ? root : root->FindDescendant(ProvingGroundId);
  if (holder == nullptr) holder = &scene.CreateNode(std::string(ProvingGroundId));
  return &holder->AddComponent<VuldoMagicGlobalRpgProvingGroundV01>(std::move(load_registry), input);
}

void VuldoMagicGlobalRpgProvingGroundV01::OnCreated() { Initialize(); }

// The order matters: the registry is set before the bench is reset, and the target material must
// exist before ResetState tints it, since RefreshTargetPresentation does nothing without it.
void VuldoMagicGlobalRpgProvingGroundV01::Initialize() {
  Bench.SetRegistry(load_registry_());
  CreatePresentation();
  if (engine::Camera* camera = GetScene().MainCamera()) {
    review_camera_ = engine::Handle<engine::Camera>(*camera);
    const Vec3 angles = camera->GetNode().EulerAngles();
    review_yaw_ = angles.y;
    // Brings angles reported as 0..360 into a signed range: 350 becomes -10. Otherwise the -80..80
    // clamp in UpdateManualCamera would turn a slight upward tilt into 80 at the first look input.
    review_pitch_ = angles.x > 180.0f ? angles.x - 360.0f : angles.x;
  }
  ResetState();
}

void VuldoMagicGlobalRpgProvingGroundV01::ResetState() {
  Bench.ResetState();
  RefreshTargetPresentation();
}

void VuldoMagicGlobalRpgProvingGroundV01::NextRace() {
  Bench.NextRace();
  RefreshTargetPresentation();
}

void VuldoMagicGlobalRpgProvingGroundV01::NextClass() {
  Bench.NextClass();
  RefreshTargetPresentation();
}

// An empty outcome means there is nothing to show, so neither the effect nor the tint is touched.
void VuldoMagicGlobalRpgProvingGroundV01::CastSelectedSpell() {
  const auto outcome = Bench.CastSelectedSpell();
  if (!outcome) return;
  SpawnEffect(outcome->Spell, outcome->Result.Resolution, outcome->SelfCast);
  RefreshTargetPresentation();
}

void VuldoMagicGlobalRpgProvingGroundV01::ShowConditionImmunity() {
  const auto outcome = Bench.ShowConditionImmunity();
  if (!outcome) return;
  SpawnEffect(outcome->Spell, outcome->Result.Resolution, outcome->SelfCast);
  RefreshTargetPresentation();
}

// Does nothing until both the material and a target exist. The body parts share this material, so
// one colour change tints the legs, torso and arms; the head has its own.
void VuldoMagicGlobalRpgProvingGroundV01::RefreshTargetPresentation() {
  const VuldoGlobalRpgStateV01* target = Bench.Target();
  if (!target_material_ || target == nullptr) return;
  // The divisor is at least 1, which avoids dividing by zero, and the clamp holds health above the
  // maximum at 1.
  const float h = std::clamp(
      static_cast<float>(target->Health) / static_cast<float>(std::max(1, target->Derived.MaximumHealth)),
      0.0f, 1.0f);
  // Blends from dark red at no health to blue. Full health gives {0.12, 0.32, 0.52}, the colour
  // CreatePresentation starts with; 30 of 60 gives {0.20, 0.195, 0.295}.
  target_material_->SetColor("_Color", {0.28f - 0.16f * h, 0.07f + 0.25f * h, 0.07f + 0.45f * h, 1.0f});
}

// Ranged spells show a sphere and the others a cylinder, larger when the resolution is anything
// but Applied. A self-cast appears at z 1.5, other casts at z 6, just in front of the target at z
// 8.
void VuldoMagicGlobalRpgProvingGroundV01::SpawnEffect(const VuldoSpellDefinitionV01& spell,
                                                      VuldoEffectResolutionV01 resolution, bool self_cast) {
  const bool ranged =
      spell.Target == VuldoSpellTargetV01::Ranged || spell.Target == VuldoSpellTargetV01::AreaRanged;
  // Static, so the two meshes are created on the first cast and shared by later ones.
  static const std::shared_ptr<engine::Mesh> sphere = engine::Mesh::Sphere();
  static const std::shared_ptr<engine::Mesh> cylinder = engine::Mesh::Cylinder();
  const float scale = resolution == VuldoEffectResolutionV01::Applied ? 1.1f : 1.5f;
  engine::Node& effect = K::CreatePrimitive(
      GetScene(), "SPELL_PRESENTATION_" + std::to_string(spell.OriginalId) + "_" + EnumToString(resolution),
      ranged ? sphere : cylinder, effect_material_, nullptr,
      self_cast ? Vec3{0, 1.5f, 1.5f} : Vec3{0, 1.5f, 6}, Vec3(scale));
  // The node is not added to proof_objects_; this timed removal is what clears it away.
  engine::DestroyAfter(effect, EffectSeconds);
}

// Each part is recorded in proof_objects_, whose being non-empty tells CreatePresentation that the
// scenery is already built.
engine::Node& VuldoMagicGlobalRpgProvingGroundV01::CreatePart(
    std::string name, const std::shared_ptr<engine::Mesh>& mesh, Vec3 position, Vec3 scale,
    const std::shared_ptr<engine::Material>& material, engine::Node* parent, std::optional<Vec3> rotation) {
  engine::Node& node =
      K::CreatePrimitive(GetScene(), std::move(name), mesh, material, parent, position, scale);
  if (rotation) node.SetLocalEulerAngles(*rotation);
  proof_objects_.emplace_back(node);
  return node;
}

void VuldoMagicGlobalRpgProvingGroundV01::CreateWorldLabel(std::string text, Vec3 position,
                                                           float character_size, engine::Color color) {
  // The name is copied from the text before the text is moved into the label: "SPELL TARGET"
  // becomes "LABEL_SPELL_TARGET".
  std::string name = "LABEL_" + text;
  std::replace(name.begin(), name.end(), ' ', '_');
  engine::WorldText& label =
      K::CreateLabel(GetScene(), std::move(name), nullptr, position, std::move(text), character_size, color);
  proof_objects_.emplace_back(label.GetNode());
}

void VuldoMagicGlobalRpgProvingGroundV01::CreatePresentation() {
  if (!proof_objects_.empty()) return;
  floor_material_ = K::SolidMaterial({0.07f, 0.09f, 0.13f, 1}, "proving floor");
  target_material_ = K::SolidMaterial({0.12f, 0.32f, 0.52f, 1}, "proving target");
  effect_material_ = K::SolidMaterial({1.0f, 0.42f, 0.08f, 1}, "proving effect");
  const auto stone = K::SolidMaterial({0.2f, 0.24f, 0.3f, 1}, "proving stone");
  const auto brass = K::SolidMaterial({0.55f, 0.38f, 0.12f, 1}, "proving brass");
  const auto skin = K::SolidMaterial({0.52f, 0.38f, 0.29f, 1}, "proving skin");
  const auto cube = engine::Mesh::UnitCube();
  const auto plane = engine::Mesh::Plane(6.0f);
  const auto cylinder = engine::Mesh::Cylinder();
  const auto sphere = engine::Mesh::Sphere();
  const engine::Color white = Rgba(1, 1, 1);

  CreatePart("RPG_PROVING_GROUND_FLOOR", plane, {0, -1, 7}, {3, 1, 3}, floor_material_);
  // Seven strips at x -7.5 to 7.5, 2.5 apart. Their undersides are at -0.95, slightly above the
  // floor at -1, so the surfaces do not coincide and flicker.
  for (int j = -3; j <= 3; ++j)
    CreatePart("FLOOR_GUIDE_" + std::to_string(j), cube, {2.5f * static_cast<float>(j), -0.94f, 7},
               {0.035f, 0.02f, 12}, brass);
  CreatePart("VULDO_COLUMN_LEFT", cube, {-8, 2.5f, 10}, {1.1f, 7, 1.1f}, stone);
  CreatePart("VULDO_COLUMN_RIGHT", cube, {8, 2.5f, 10}, {1.1f, 7, 1.1f}, stone);
  // The columns reach from y -1 to 6, and the arch, from 5.375 to 6.125, overlaps their tops. Its
  // front face is at z 9.45, so the caption at z 9.38 stands just before it.
  CreatePart("VULDO_ARCH", cube, {0, 5.75f, 10}, {17, 0.75f, 1.1f}, stone);
  CreateWorldLabel("MAGIC & RPG AUTHORITY VULDO", {0, 5.55f, 9.38f}, 0.18f, {1, 0.78f, 0.3f, 1});

  // Parent of the body parts, whose positions are relative to it: the torso at {0, 2.35, 0} ends
  // up at {0, 1.6, 8}. The pedestal has no parent and repeats the position in scene coordinates.
  engine::Node& figure = GetScene().CreateNode("RPG_TARGET_FOUNDATION_STATE");
  figure.SetLocalPosition({0, -0.75f, 8});
  proof_objects_.emplace_back(figure);
  CreatePart("TARGET_PEDESTAL", cylinder, {0, -0.75f, 8}, {2.2f, 0.18f, 2.2f}, stone);
  CreatePart("TARGET_LEG_L", cube, {-0.42f, 0.85f, 0}, {0.55f, 1.7f, 0.58f}, target_material_, &figure);
  CreatePart("TARGET_LEG_R", cube, {0.42f, 0.85f, 0}, {0.55f, 1.7f, 0.58f}, target_material_, &figure);
  CreatePart("TARGET_TORSO", cube, {0, 2.35f, 0}, {1.6f, 1.45f, 0.72f}, target_material_, &figure);
  CreatePart("TARGET_ARM_L", cube, {-1.05f, 2.25f, 0}, {0.42f, 1.5f, 0.48f}, target_material_, &figure,
             Vec3{0, 0, -12});
  CreatePart("TARGET_ARM_R", cube, {1.05f, 2.25f, 0}, {0.42f, 1.5f, 0.48f}, target_material_, &figure,
             Vec3{0, 0, 12});
  CreatePart("TARGET_HEAD", sphere, {0, 3.55f, 0}, {0.8f, 0.9f, 0.8f}, skin, &figure);
  // Turned 90 degrees about x so that a flat end faces forward, and centred at z -0.39, just
  // beyond the torso's front face at -0.36.
  CreatePart("TARGET_CHEST_SIGIL", cylinder, {0, 2.45f, -0.39f}, {0.34f, 0.05f, 0.34f}, brass, &figure,
             Vec3{90, 0, 0});
  CreateWorldLabel("SPELL TARGET", {0, 4.45f, 7.95f}, 0.16f, white);
  // Spreads the blocks from x -6 to 6 in steps of 2, with t running from 0 to 1. Block 3 stands at
  // x 0 with t 0.5 and colour {0.15, 0.465, 0.57}. Each block needs its own material because the
  // colours differ.
  for (int i = 0; i <= 6; ++i) {
    const float t = static_cast<float>(i) / 6.0f;
    const float x = 2.0f * static_cast<float>(i) - 6.0f;
    CreatePart("ARMOR_REGION_" + std::to_string(i), cube, {x, -0.45f, 12}, {1.45f, 0.75f, 1.1f},
               K::SolidMaterial({0.15f, 0.28f + 0.37f * t, 0.42f + 0.3f * t, 1}, "armour region"));
    CreateWorldLabel(kRegionCaptions[i], {x, 0.12f, 11.42f}, 0.105f, white);
  }
}

// The tests are independent, so several keys pressed in one update all act, in this order: F3 with
// Space selects the next spell and then casts that one. Calls that go directly to Bench do not
// retint the target; OnUpdate does so afterwards.
void VuldoMagicGlobalRpgProvingGroundV01::HandleKeys(const engine::InputState& input) {
  const auto pressed = [&input](std::string_view key) { return input.KeyWentDown(key); };
  if (pressed("F1")) NextRace();
  if (pressed("F2")) NextClass();
  if (pressed("F3")) Bench.NextSpell();
  if (pressed("Space")) CastSelectedSpell();
  if (pressed("1")) Bench.ApplyDefenseCase(VuldoProvingGroundRulesBench::SpellResistanceEffect);
  if (pressed("2")) Bench.ApplyDefenseCase(VuldoProvingGroundRulesBench::AbsorptionEffect);
  if (pressed("3")) Bench.ApplyDefenseCase(VuldoProvingGroundRulesBench::ReflectionEffect);
  if (pressed("0")) Bench.ClearDefenseCases();
  if (pressed("I")) ShowConditionImmunity();
  if (pressed("H")) Bench.CycleShield();
  if (pressed("C")) Bench.CycleCondition();
  if (pressed("M")) Bench.NextQuality();
  if (pressed("E")) Bench.UseDirectMagicItem();
  if (pressed("U")) Bench.NextArtifact();
  if (pressed("K")) Bench.CreateReviewCustomSpell();
  if (pressed("T")) Bench.ToggleWeapon();
  if (pressed("F6")) Bench.SaveReviewState();
  if (pressed("F7")) Bench.LoadReviewState();
  if (pressed("F8")) ResetState();
  if (pressed("F5")) Bench.ToggleWidescreen();
}

void VuldoMagicGlobalRpgProvingGroundV01::OnUpdate() {
  UpdateManualCamera();
  if (input_ != nullptr) HandleKeys(*input_);
  // Comes after the keys, so the advance and the tint below both work on a state that includes
  // this frame's input.
  Bench.AdvanceEffects();
  // Timed effects change the target's health between casts, so its tint follows every frame.
  RefreshTargetPresentation();
}

void VuldoMagicGlobalRpgProvingGroundV01::UpdateManualCamera() {
  // Looks for the main camera only while the handle is empty, so a camera found once is kept even
  // if another becomes the main one.
  if (!review_camera_)
    if (engine::Camera* camera = GetScene().MainCamera())
      review_camera_ = engine::Handle<engine::Camera>(*camera);
  engine::Camera* camera = review_camera_.Get();
  if (camera == nullptr || input_ == nullptr) return;
  const engine::InputState& input = *input_;
  engine::Node& eye = camera->GetNode();
  // Unscaled time keeps the camera speed independent of the game's time scale, and the floor keeps
  // the step above zero.
  const float dt = std::max(static_cast<float>(GetScene().Time().UnscaledDelta), 0.0001f);
  // Normalized gives zero for a vector shorter than 0.00001.
  const auto flat = [](Vec3 v) {
    v.y = 0.0f;
    return engine::Normalized(v);
  };
  const Vec3 forward = flat(eye.Forward());
  const Vec3 right = flat(eye.Right());
  Vec3 move(0.0f);
  if (input.KeyHeld("W")) move += forward;
  if (input.KeyHeld("S")) move -= forward;
  if (input.KeyHeld("D")) move += right;
  if (input.KeyHeld("A")) move -= right;
  // Normalizing the sum makes W with D as fast as W alone: 6 units a second, or 0.096 in a 0.016
  // second frame. Opposite keys cancel to zero and are skipped, as there is no direction to
  // normalize.
  if (move != Vec3(0.0f)) eye.SetPosition(eye.Position() + engine::Normalized(move) * (6.0f * dt));
  float yaw = 0.0f;
  float pitch = 0.0f;
  // Mouse motion is applied without dt, while the arrow keys below are a rate of 90 degrees a
  // second.
  if (input.MouseHeld(1)) {
    const engine::Vec2 look = input.LookMotion();
    yaw += 3.0f * look.x;
    pitch -= 3.0f * look.y;
  }
  if (input.KeyHeld("Left")) yaw -= 90.0f * dt;
  if (input.KeyHeld("Right")) yaw += 90.0f * dt;
  if (input.KeyHeld("Up")) pitch -= 90.0f * dt;
  if (input.KeyHeld("Down")) pitch += 90.0f * dt;
  // Without look input the rotation is not written, so the angles the camera already has stay
  // untouched.
  if (yaw == 0.0f && pitch == 0.0f) return;
  review_yaw_ += yaw;
  // Positive pitch looks down, as the Down key adds to it. The limit stops the view short of
  // vertical, where the flattened forward direction would vanish: 79.5 plus 1.5 gives 80.
  review_pitch_ = std::clamp(review_pitch_ + pitch, -80.0f, 80.0f);
  eye.SetEulerAngles({review_pitch_, review_yaw_, 0.0f});
}

void VuldoMagicGlobalRpgProvingGroundV01::OnInterfacePass() {
  engine::InterfacePass* pass = GetScene().FindSystem<engine::InterfacePass>();
  // Draws only on the repaint pass, so any other pass adds nothing to the screen.
  if (pass == nullptr || !pass->IsRepaint()) return;
  engine::Painter& painter = pass->Paint();
  constexpr float kSize = 15.0f;
  constexpr float kLine = 18.5f;
  painter.FillRect({8, 8, 780, 220}, kBox);
  float y = 16.0f;
  for (const std::string_view line : kKeyLines) {
    painter.Label({20, y, 750, kLine}, line, kSize, engine::kWhite);
    y += kLine;
  }
  // The status box takes what the key lines leave. Seven lines of 18.5 bring y to 145.5, so the
  // box is 75.5 high and ends at 221, inside the background that ends at 228.
  painter.WrappedBox({20, y, 750, 16.0f + 205.0f - y}, Bench.Status, kSize, engine::kWhite);
  const std::vector<std::string> lines = Bench.DescribeState();
  if (lines.empty()) return;
  const float height = static_cast<float>(GetScene().Screen().Height);
  // The characters' state in a scroll view, for screens too short to hold it.
  painter.BeginWindow("RULE STATE", {8, 236, 780, height - 244}, kSize);
  painter.BeginScrollView(750, height - 264 - 2 * kLine, scroll_);
  for (const std::string& line : lines) painter.WindowLabel(line);
  painter.EndScrollView();
  painter.EndWindow();
}

}  // namespace vuldo

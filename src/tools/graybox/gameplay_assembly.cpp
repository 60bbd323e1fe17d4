/*
 * Builds the gameplay half of a graybox level: the player's pawn, the components of each placed
 * object, generated placeholder visuals, the lighting and the HUD. The assembly passed to each
 * builder carries the shared state, namely the scene, materials, settings, counts and an optional
 * bridge to exported sprites. The builders attach components to nodes, hang collider-free cubes on
 * them as visible cues, and record data markers beside them. Order matters at the end: the exit
 * marker may raise a count that the presentation rig then copies, and the fallback binding
 * searches components that must already exist.
 */
#include "tools/graybox/gameplay_assembly.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "base/text/strings.h"
#include "engine/collision/body.h"
#include "engine/collision/collider.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_drawing.h"
#include "engine/scene/camera.h"
#include "engine/scene/mesh.h"
#include "tools/graybox/first_dungeon_plan.h"
#include "tools/graybox/graybox_components.h"
#include "tools/graybox/harness_components.h"
#include "tools/graybox/harness_constants.h"
#include "tools/graybox/material_rules.h"
#include "tools/lit_shader.h"
#include "tools/probe/replacement_catalog.h"

namespace vuldo::VuldoGrayboxGameplayAssembly {
namespace {

// The colour of an enemy sprite's material while its picture is not shown.
VuldoGrayboxColor ResolveGameplayEnemyFallbackColor(const std::string& kind) {
  // The comparison is exact and case-sensitive, so "Rat" gets the brown and every other kind,
  // "rat" included, gets the green.
  return kind == "Rat" ? VuldoGrayboxColor{0.64f, 0.42f, 0.28f, 1}
                       : VuldoGrayboxColor{0.38f, 0.58f, 0.30f, 1};
}

namespace k = VuldoGrayboxHarnessConstants;

constexpr std::string_view kPlaceholderBoundary =
    "Prism-builder-local playtest placeholder only; generated from metadata to make item/enemy/checkpoint "
    "gameplay markers visible without copying Vuldo art, sprites, textures, meshes, or replacement bytes";
constexpr std::string_view kFeedbackBoundary =
    "Prism-builder-local in-scene feedback placeholder only; generated marker state for graybox playtesting "
    "with no Vuldo art, sprites, textures, mesh data, replacement bytes, save files, or shipping content";
constexpr std::string_view kEncounterBoundary =
    "Prism-builder-local proof encounter only; generated placeholder item/enemy hooks for graybox "
    "playtesting "
    "with no Vuldo art, sprites, textures, mesh data, replacement bytes, or shipping content";

// A linear scan with exact matching; an empty list of kinds yields false.
bool Has(const std::vector<std::string>& kinds, std::string_view kind) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// The look of one gameplay cue. Position and Scale are local to the node the cue hangs on, so they
// hold as world sizes only under an unscaled parent. ColorName is a label written into the marker
// and has to be kept in step with Color by hand.
struct VisualRow {
  engine::Vec3 Position;
  engine::Vec3 Scale;
  const char* CacheKey;
  const char* Name;
  VuldoGrayboxColor Color;
  const char* ColorName;
};

// Falls through to the gold item row for each kind it does not name. "ItemPickup" reaches its look
// this way, and so would a misspelled kind, which shows up as a gold cube instead of failing.
VisualRow VisualRowOf(std::string_view kind) {
  if (kind == "EnemyEncounter")
    return {{0, 0.65f, 0},
            {0.45f, 1.1f, 0.45f},
            "gameplay-visual:enemy",
            "Vuldo Playtest Enemy Marker",
            {0.92f, 0.12f, 0.08f, 1},
            "Red"};
  if (kind == "Checkpoint")
    return {{0, 0.55f, 0},
            {0.58f, 1.05f, 0.58f},
            "gameplay-visual:checkpoint",
            "Vuldo Playtest Checkpoint Marker",
            {0.12f, 0.46f, 1.0f, 1},
            "Blue"};
  return {{0, 0.25f, 0},           {0.28f, 0.28f, 0.28f},
          "gameplay-visual:item",  "Vuldo Playtest Item Marker",
          {1.0f, 0.78f, 0.18f, 1}, "Gold"};
}

// The look of one feedback cue. NameEnd is only the tail of the material name, and
// ResolveFeedbackVisualMaterial puts "Vuldo Playtest " before it. Place and size are not here,
// because the caller of AddInSceneFeedbackVisual chooses them for each cue.
struct FeedbackRow {
  const char* Kind;
  const char* CacheKey;
  const char* NameEnd;
  VuldoGrayboxColor Color;
  const char* ColorName;
};

// Kind and CacheKey are unique in each row, but ColorName is not: the pickup cue and the ward cue
// are both "Green" with different colour values. Identify a cue by its kind, not by its colour
// name.
constexpr FeedbackRow kFeedbackRows[] = {
    {"PickupCollected",
     "feedback-visual:pickup-collected",
     "Pickup Collected Marker",
     {0.22f, 0.95f, 0.34f, 1},
     "Green"},
    {"EnemyHit", "feedback-visual:enemy-hit", "Enemy Hit Marker", {1.0f, 0.42f, 0.18f, 1}, "Orange"},
    {"EnemyAttackWindup",
     "feedback-visual:enemy-attack-windup",
     "Enemy Attack Windup Marker",
     {1.0f, 0.88f, 0.12f, 1},
     "Yellow"},
    {"EnemyTimedAttack",
     "feedback-visual:enemy-timed-attack",
     "Enemy Timed Attack Marker",
     {1.0f, 0.08f, 0.08f, 1},
     "Red"},
    {"EnemyAttackCooldown",
     "feedback-visual:enemy-attack-cooldown",
     "Enemy Attack Cooldown Marker",
     {0.48f, 0.62f, 1.0f, 1},
     "Blue"},
    {"EnemyCasterSpellWindup",
     "feedback-visual:enemy-caster-spell-windup",
     "Enemy Caster Spell Windup Marker",
     {0.78f, 0.36f, 1.0f, 1},
     "Purple"},
    {"EnemyCasterSpellLanded",
     "feedback-visual:enemy-caster-spell-landed",
     "Enemy Caster Spell Landed Marker",
     {1.0f, 0.18f, 0.82f, 1},
     "Magenta"},
    {"EnemyCasterSpellCooldown",
     "feedback-visual:enemy-caster-spell-cooldown",
     "Enemy Caster Spell Cooldown Marker",
     {0.38f, 0.82f, 1.0f, 1},
     "SkyBlue"},
    {"EnemyCasterWard",
     "feedback-visual:enemy-caster-ward",
     "Enemy Caster Ward Marker",
     {0.18f, 1.0f, 0.52f, 1},
     "Green"},
    {"EnemyCasterSnare",
     "feedback-visual:enemy-caster-snare",
     "Enemy Caster Snare Marker",
     {0.46f, 0.78f, 1.0f, 1},
     "IceBlue"},
    {"EnemyDefeated",
     "feedback-visual:enemy-defeated",
     "Enemy Defeated Marker",
     {0.10f, 0.92f, 0.95f, 1},
     "Cyan"},
    {"CheckpointRespawnAnchor",
     "feedback-visual:checkpoint-respawn-anchor",
     "Respawn Anchor Marker",
     {0.28f, 1.0f, 0.82f, 1},
     "Mint"},
};
// The row for a kind that the table lacks. Its empty Kind is never compared, since this row stands
// outside the table that the search walks.
constexpr FeedbackRow kGenericFeedback = {
    "", "feedback-visual:generic", "Feedback Marker", {0.72f, 0.92f, 1.0f, 1}, "Blue"};

// Compares text, not pointers, because the string_view on the left takes in the characters of
// row.Kind. Both possible results have static storage, so a caller may keep the reference without
// copying the row.
const FeedbackRow& FeedbackRowOf(std::string_view kind) {
  for (const FeedbackRow& row : kFeedbackRows)
    if (kind == row.Kind) return row;
  return kGenericFeedback;
}

// Where one feedback cue sits on its owner's node, and the edge length used for all three axes.
struct CueSpot {
  const char* Kind;
  engine::Vec3 Position;
  float Scale;
};

// The spots are offsets from the centre of the proof enemy's body, whose half height is 1.25 / 2 =
// 0.625. The defeat cue at 0.85 with size 0.40 starts at 0.65, just above the body. Timed cues
// share a height and spread sideways, windup at negative x and cooldown at positive x, so
// neighbours do not cover each other. Each kind used here has its own row in kFeedbackRows; a new
// one without a row would get the generic look.
constexpr CueSpot kProofEnemyCues[] = {
    {"EnemyHit", {0, 0.35f, 0}, 0.32f},
    {"EnemyAttackWindup", {-0.32f, 1.12f, 0}, 0.26f},
    {"EnemyTimedAttack", {0, 1.32f, 0}, 0.32f},
    {"EnemyAttackCooldown", {0.32f, 1.12f, 0}, 0.26f},
    {"EnemyCasterSpellWindup", {-0.42f, 1.56f, 0}, 0.24f},
    {"EnemyCasterSpellLanded", {0, 1.72f, 0}, 0.30f},
    {"EnemyCasterSpellCooldown", {0.42f, 1.56f, 0}, 0.24f},
    {"EnemyCasterWard", {0, 1.98f, 0}, 0.34f},
    {"EnemyCasterSnare", {0.42f, 1.98f, 0}, 0.30f},
    {"EnemyDefeated", {0, 0.85f, 0}, 0.40f},
};

// Looks up the same row that AddGameplayVisualCue uses for place and size, so a kind's colour and
// shape come from one source. Proof bodies take only the colour from it.
std::shared_ptr<engine::Material> ResolveGameplayVisualMaterial(VuldoGrayboxAssembly& a,
                                                                std::string_view kind) {
  const VisualRow row = VisualRowOf(kind);
  return a.Materials.ResolveGeneratedMaterial(row.CacheKey, row.Name, row.Color);
}

// Joins the fixed prefix and the row's tail, so "EnemyHit" gives the name "Vuldo Playtest Enemy
// Hit Marker".
std::shared_ptr<engine::Material> ResolveFeedbackVisualMaterial(VuldoGrayboxAssembly& a,
                                                                std::string_view kind) {
  const FeedbackRow& row = FeedbackRowOf(kind);
  return a.Materials.ResolveGeneratedMaterial(row.CacheKey, "Vuldo Playtest " + std::string(row.NameEnd),
                                              row.Color);
}

// Builds the marker data from the cube as it is at the moment of the call. HasDistinctMaterial
// says only that a renderer is present and holds some material, so callers must set the material
// first or the flag is recorded as false. The string views are copied into owned strings, so the
// arguments need not outlive the call.
VuldoGrayboxGameplayVisualMarkerData VisualMarker(std::string_view kind, std::string_view source_id,
                                                  std::string_view source, const engine::Node& cube,
                                                  std::string_view color_name, std::string_view boundary) {
  const engine::Renderer* renderer = cube.GetComponent<engine::Renderer>();
  return {.VisualKind = std::string(kind),
          .SourceId = std::string(source_id),
          .Source = std::string(source),
          .PlaytestOnly = true,
          .HasDistinctMaterial = renderer != nullptr && renderer->GetMaterial() != nullptr,
          .ColorName = std::string(color_name),
          .DataBoundary = std::string(boundary)};
}

void AddGameplayVisualCue(VuldoGrayboxAssembly& a, engine::Node& parent, std::string_view kind,
                          std::string_view source_id, std::string_view source) {
  const VisualRow row = VisualRowOf(kind);
  // The cue gets no collider of its own; when the parent needs a volume, that volume is added to
  // the parent.
  engine::Node& cube = CreateCube(a.Scene, "Playtest Visual - " + std::string(kind), parent, false);
  cube.SetLocalPosition(row.Position);
  cube.SetLocalScale(row.Scale);
  // CreateCube gives every cube a renderer, so the pointer needs no check. This has to come before
  // VisualMarker below, which looks at the material.
  cube.GetComponent<engine::Renderer>()->SetMaterial(ResolveGameplayVisualMaterial(a, kind));
  AddGrayboxMarker(cube, "VuldoGrayboxGameplayVisualMarker",
                   VisualMarker(kind, source_id, source, cube, row.ColorName, kPlaceholderBoundary));
}

// Creates one cue that can be shown and hidden later. A cue that starts hidden still exists with
// its node, material and marker; only its renderer is switched off. Position and scale are in the
// parent's local space.
void AddInSceneFeedbackVisual(VuldoGrayboxAssembly& a, engine::Node& parent, std::string_view kind,
                              std::string_view source_id, std::string_view source, engine::Vec3 position,
                              float scale, bool visible) {
  const FeedbackRow& row = FeedbackRowOf(kind);
  engine::Node& cube = CreateCube(a.Scene, "Playtest Feedback - " + std::string(kind), parent, false);
  cube.SetLocalPosition(position);
  cube.SetLocalScale({scale, scale, scale});
  auto& renderer = *cube.GetComponent<engine::Renderer>();
  renderer.SetMaterial(ResolveFeedbackVisualMaterial(a, kind));
  renderer.SetEnabled(visible);
  // InitiallyVisible keeps the starting state while IsVisible is the current one. Both begin equal
  // to the renderer's enabled flag, so code that toggles the renderer later should update
  // IsVisible with it.
  AddGrayboxMarker(cube, "VuldoGrayboxInSceneFeedbackMarker",
                   VuldoGrayboxInSceneFeedbackMarkerData{.Scheme = "vuldo-graybox-in-scene-feedback-v1",
                                                         .FeedbackKind = std::string(kind),
                                                         .SourceId = std::string(source_id),
                                                         .Source = std::string(source),
                                                         .ColorName = row.ColorName,
                                                         .PlaytestOnly = true,
                                                         .InitiallyVisible = visible,
                                                         .IsVisible = visible,
                                                         .DataBoundary = std::string(kFeedbackBoundary)});
}

// An active enemy's health and contact damage, for a kind that sets them.
void ConfigureFirstDungeonCombatEntity(VuldoGrayboxCombatEntityData& entity,
                                       const VuldoFirstDungeonEnemyPlan& plan) {
  const VuldoFirstDungeonEnemyTuning tuning = VuldoFirstDungeonPlanner::TuningFor(plan.EnemyKind);
  // Without SetsHealth the entity keeps the defaults of its data type for contact damage as well
  // as for health, even if the tuning holds a damage value.
  if (!tuning.SetsHealth) return;
  // The enemy starts at full health: both fields take the same value.
  entity.MaxHealth = entity.Health = tuning.MaxHealth;
  entity.ContactDamagePerSecond = tuning.ContactDamagePerSecond;
}

// An active enemy's archetype, reach and pace, after it captured its spawn.
void ConfigureFirstDungeonEnemyBehavior(VuldoGrayboxEnemyBehaviorData& b,
                                        const VuldoFirstDungeonEnemyPlan& plan) {
  // Unlike the combat tuning, nothing here depends on SetsHealth: the listed fields are
  // overwritten for each kind that is passed in.
  const VuldoFirstDungeonEnemyTuning tuning = VuldoFirstDungeonPlanner::TuningFor(plan.EnemyKind);
  b.BehaviorArchetype = tuning.BehaviorArchetype;
  b.AwarenessRadius = tuning.AwarenessRadius;
  b.PursuitRadius = tuning.PursuitRadius;
  b.LeashRadius = tuning.LeashRadius;
  b.ApproachSpeed = tuning.ApproachSpeed;
  b.AttackCooldownSeconds = tuning.AttackCooldownSeconds;
  b.EngageAttackDamage = tuning.EngageAttackDamage;
  b.LostTargetReturnDelaySeconds = tuning.LostTargetReturnDelaySeconds;
  // Set for every active enemy and not taken from the tuning.
  b.RequiresLineOfSight = true;
}

// The material of an active enemy's picture: its kind's exported sprite when the bridge selected one whose
// file exists, else the red enemy material. Also gives the sprite's source file and relative picture path,
// both empty without a sprite.
struct EnemySpriteMaterial {
  // Can be shared with other enemies, since equal cache keys ask the material store for the same
  // entry.
  std::shared_ptr<engine::Material> Material;
  std::string SourceFilename;
  std::string PngPath;
};

EnemySpriteMaterial ResolveFirstDungeonEnemySpriteMaterial(VuldoGrayboxAssembly& a,
                                                           const VuldoFirstDungeonEnemyPlan& plan) {
  // Points into the bridge's map, so it is valid only while that map is left unchanged; it is used
  // and dropped within this call.
  const PrismTextureExportEnemySpriteSelection* sprite = nullptr;
  if (a.Bridge) {
    const auto found = a.Bridge->SelectedEnemySpriteByKind.find(plan.EnemyKind);
    // With an error code, is_regular_file returns false on a filesystem error instead of throwing.
    // An unreadable path therefore ends in the red material, just like a missing file.
    std::error_code error;
    if (found != a.Bridge->SelectedEnemySpriteByKind.end() &&
        std::filesystem::is_regular_file(found->second.PngPath, error))
      sprite = &found->second;
  }
  // The caller takes the empty PngPath as the sign that no sprite is shown, and then records the
  // plain placeholder marker.
  if (sprite == nullptr) return {ResolveGameplayVisualMaterial(a, "EnemyEncounter"), {}, {}};
  namespace rules = VuldoGrayboxMaterialRules;
  // The hash is taken from the normalized path, not from the picture's bytes. It tells apart
  // pictures that share a file name in different folders, while new content at the same path keeps
  // the same key and name.
  const std::string h = rules::Hex8(
      rules::ComputeStableHash(VuldoReplacementCatalogValidator::NormalizePathForHash(sprite->PngPath)));
  const VuldoGrayboxColor fallback = ResolveGameplayEnemyFallbackColor(plan.EnemyKind);
  // The key joins the kind, the file name and the path hash, so each kind has its own entry even
  // when two kinds use one picture; the fallback colour differs by kind. The lambda captures
  // locals by reference and must run before this function returns. The full path is used to load
  // the picture, whereas the relative one is handed back for the marker.
  return {a.Materials.Cached(
              "first-dungeon-enemy-sprite:" + plan.EnemyKind + ":" + sprite->SourceFilename + ":" + h,
              [&] {
                return a.Materials.CreateReplacementMaterial(
                    "Vuldo First Dungeon " + plan.EnemyKind + " Sprite " + h, fallback, sprite->PngPath);
              }),
          sprite->SourceFilename, sprite->RelativePngPath};
}

void AddFirstDungeonEnemyVisualCue(VuldoGrayboxAssembly& a, engine::Node& parent,
                                   const VuldoFirstDungeonEnemyPlan& plan,
                                   const VuldoPrismSceneObjectMetadata& o) {
  const std::string_view source_id = o.Id;
  const std::string_view source = o.Source;
  engine::Node& cube =
      CreateCube(a.Scene, "First Dungeon Enemy Sprite Visual - " + plan.EnemyKind, parent, false);
  // The enemy's node is unscaled, at the centre of its flat marker in the wall layer; the picture stands at
  // its own size with its foot on the floor top, its centre 0.65 above the level's base.
  cube.SetLocalPosition({0, 0.65f - static_cast<float>(o.Y + o.Height / 2.0), 0});
  // With a height of 1.1 and a centre at 0.65 the picture reaches from 0.10 to 1.20 above the
  // level's base, so changing this height means changing the 0.65 too. For an object with Y 1 and
  // Height 0.5 the node's centre is at 1.25 and the local offset is -0.60, which brings the
  // picture back to 0.65.
  cube.SetLocalScale({0.45f, 1.1f, 0.45f});
  EnemySpriteMaterial resolved = ResolveFirstDungeonEnemySpriteMaterial(a, plan);
  // Only the Material member is moved out; the two strings in resolved are still read below.
  cube.GetComponent<engine::Renderer>()->SetMaterial(std::move(resolved.Material));
  // The material is already set in both cases, so this choice affects only which marker is
  // recorded.
  if (resolved.PngPath.empty()) {
    AddGrayboxMarker(cube, "VuldoGrayboxGameplayVisualMarker",
                     VisualMarker("EnemyEncounter", source_id, source, cube, "Red", kPlaceholderBoundary));
    return;
  }
  VuldoGrayboxGameplayVisualMarkerData marker =
      VisualMarker("EnemyEncounter", source_id, source, cube, "ExportedEnemySprite",
                   "Prism-builder-local first-dungeon active enemy visual binding only; uses derived "
                   "prism-ready Rat/Goblin PNG "
                   "from export manifest with no raw vault mutation, decoder work, Prism asset import, input "
                   "logs, screenshots, "
                   "save files, or broad enemy sprite system");
  // These three fields are what sets a sprite marker apart from the placeholder one; the strings
  // are moved because resolved is not used again.
  marker.UsesExportedEnemySpritePng = true;
  marker.EnemySpriteSourceFilename = std::move(resolved.SourceFilename);
  marker.EnemySpritePngPath = std::move(resolved.PngPath);
  AddGrayboxMarker(cube, "VuldoGrayboxGameplayVisualMarker", std::move(marker));
}

// An opening proof body: an unscaled node with a solid box of the body's size, drawn by a child cube of that
// size, so that the cues hung on the node are placed and sized in world units.
engine::Node& AddProofBody(VuldoGrayboxAssembly& a, std::string name, engine::Node& parent,
                           engine::Vec3 position, engine::Vec3 size, std::string_view kind) {
  engine::Node& node = a.Scene.CreateNode(std::move(name), &parent);
  node.SetLocalPosition(position);
  node.AddComponent<engine::BoxCollider>().SetSize(size);
  // The child's name is part of the contract: AddOpeningProofEncounter finds it with
  // FindChild("Body") and dereferences the result at once. The size goes on this child and not on
  // the node, because scaling the node would also stretch the cues and shift their offsets.
  engine::Node& body = CreateCube(a.Scene, "Body", node, false);
  body.SetLocalScale(size);
  body.GetComponent<engine::Renderer>()->SetMaterial(ResolveGameplayVisualMaterial(a, kind));
  return node;
}

// The first component under `root` whose `Id` is `id`; none for a blank id.
template <class Component>
Component* FindById(const engine::Node& root, const std::string& id) {
  // A blank id means that no target was configured. Stopping here keeps it from matching a
  // component whose own Id is empty.
  if (IsBlank(id)) return nullptr;
  std::vector<Component*> found;
  // Inactive nodes are searched as well, so the target may be a component on a node that is
  // switched off. Component must offer a Data.Id that compares with a string.
  root.GetComponentsInChildren(found, engine::Inactive::Include);
  const auto match =
      std::find_if(found.begin(), found.end(), [&](const Component* c) { return c->Data.Id == id; });
  return match != found.end() ? *match : nullptr;
}

}  // namespace

// The trigger on the player start, the visible ring and the proof encounter all derive their id
// here, so the same start id leads to the same checkpoint. "start:1" becomes "checkpoint:start:1",
// and a blank id becomes the shared default.
std::string CheckpointIdFor(std::string_view start_id) {
  return IsBlank(start_id) ? std::string(k::DefaultCheckpointId) : "checkpoint:" + std::string(start_id);
}

// Creates a drawn cube under the parent. The renderer is always added, and the callers here rely
// on that when they dereference it unchecked. The material is left to the caller, as are position
// and scale.
engine::Node& CreateCube(engine::Scene& scene, std::string name, engine::Node& parent, bool keep_collider) {
  // One mesh is built on the first call and then shared by every cube until the program ends.
  // Changing its geometry would change all of them, so size belongs in the node's scale.
  static const std::shared_ptr<engine::Mesh> cube = engine::Mesh::UnitCube();
  engine::Node& node = scene.CreateNode(std::move(name), &parent);
  node.AddComponent<engine::Renderer>().SetMesh(cube);
  if (keep_collider) node.AddComponent<engine::BoxCollider>();
  return node;
}

// Turns an existing node into the player, with a body, an eye camera, HUD feedback and a
// controller. Place the pawn before calling this, because its position is read once as the respawn
// point.
void AddPlayablePawn(VuldoGrayboxAssembly& a, engine::Node& pawn) {
  auto& body = pawn.AddComponent<engine::Body>();
  body.SetHeight(k::DefaultCharacterControllerHeight);
  body.SetRadius(k::DefaultCharacterControllerRadius);
  body.SetCenter({0, k::DefaultCharacterControllerCenterY, 0});
  engine::Node& eye = a.Scene.CreateNode("Graybox Camera", &pawn);
  eye.SetLocalPosition({0, k::DefaultCameraLocalY, 0});
  auto& camera = eye.AddComponent<engine::Camera>();
  camera.SetNearPlane(k::DefaultCameraNearClipPlane);
  camera.SetFarPlane(k::DefaultCameraFarClipPlane);
  camera.SetFieldOfView(k::DefaultCameraFieldOfView);
  camera.SetClearColor({0.42f, 0.5f, 0.52f, 1});
  camera.SetMain(true);
  auto& hud = pawn.AddComponent<VuldoGrayboxHudFeedbackState>("VuldoGrayboxHudFeedbackState");
  auto& player = pawn.AddComponent<VuldoGrayboxPlayerController>();
  // Takes the position at this moment; moving the pawn afterwards does not move this respawn
  // point.
  player.Core.SetRespawnPoint({pawn.Position().x, pawn.Position().y, pawn.Position().z});
  player.Core.T.ManualFlatMovementMode = a.Settings.ManualFlatMovementMode;
  player.Core.T.ManualFlatMovementY = a.Settings.ManualFlatMovementY;
  // The controller holds plain pointers to the HUD state on the same node and to the camera on the
  // child node. Removing either component while the controller lives would leave it with a
  // dangling pointer. The manual fallback targets are filled in later by
  // BindManualFallbackTargets.
  player.HudFeedback = &hud;
  player.ViewCamera = &camera;
}

// Adds whatever the object's kinds ask for. The kinds are tested independently, so one object can
// be, say, both a door and a level transition; it then carries both components and shares one
// trigger box.
void AddGameplayComponents(VuldoGrayboxAssembly& a, const VuldoPrismSceneObjectMetadata& o,
                           engine::Node& node) {
  // Records whether some component needs a volume, so that the box is added once at the end and
  // not once for each kind.
  bool trigger = false;
  if (Has(o.ComponentKinds, "DoorInteraction")) {
    node.AddComponent<VuldoGrayboxDoorInteraction>(VuldoGrayboxDoorInteractionData{o.Id, o.Source});
    trigger = true;
  }
  if (Has(o.ComponentKinds, "TraversalHazard")) {
    node.AddComponent<VuldoGrayboxTraversalHazard>("VuldoGrayboxTraversalHazard",
                                                   VuldoGrayboxTraversalHazardData{o.Id, o.Source, o.Kind});
    trigger = true;
  }
  if (Has(o.ComponentKinds, "ItemSpawn")) {
    node.AddComponent<VuldoGrayboxItemSpawn>(VuldoGrayboxItemSpawnData{.Id = o.Id, .Source = o.Source});
    AddGameplayVisualCue(a, node, "ItemPickup", o.Id, o.Source);
    trigger = true;
  }
  if (Has(o.ComponentKinds, "LevelTransition")) {
    node.AddComponent<VuldoGrayboxLevelTransitionMarker>(
        "VuldoGrayboxLevelTransitionMarker", VuldoGrayboxLevelTransitionData{o.Id, o.Source, o.Kind});
    trigger = true;
  }
  // Each spawn intent gets the plan marker, even when its enemy is not active. Only an active plan
  // goes on to receive combat, behaviour, a visual and a reason for the trigger box.
  if (Has(o.ComponentKinds, "EntitySpawnIntent")) {
    const VuldoFirstDungeonEnemyPlan plan = VuldoFirstDungeonPlanner::ResolveFirstDungeonEnemyPlan(o);
    AddGrayboxMarker(node, "VuldoGrayboxFirstDungeonEnemyMarker",
                     VuldoFirstDungeonPlanner::MakeEnemyMarker(o, plan));
    if (plan.IsPocActive) {
      AddGrayboxMarker(node, "VuldoGrayboxEntitySpawnMarker", VuldoGrayboxIdentityData{o.Id, o.Source});
      VuldoGrayboxCombatEntityData entity{.Id = o.Id, .Source = o.Source, .Kind = plan.EnemyKind};
      // The data is completed before the component is constructed from it, so the entity never
      // exists with untuned health.
      ConfigureFirstDungeonCombatEntity(entity, plan);
      node.AddComponent<VuldoGrayboxCombatEntity>(entity);
      auto& behavior = node.AddComponent<VuldoGrayboxEnemyBehavior>();
      behavior.CaptureSpawn();
      // Comes after CaptureSpawn, so the tuned radii, speeds and delays are the values that remain
      // in Data.
      ConfigureFirstDungeonEnemyBehavior(behavior.Data, plan);
      AddFirstDungeonEnemyVisualCue(a, node, plan, o);
      trigger = true;
    }
  }
  // The player start also serves as the first checkpoint. Its trigger uses the derived checkpoint
  // id, while the start marker keeps the object's own id.
  if (Has(o.ComponentKinds, "PlayerSpawn")) {
    AddGrayboxMarker(node, "VuldoGrayboxPlayerStartMarker", VuldoGrayboxIdentityData{o.Id, o.Source});
    node.AddComponent<VuldoGrayboxCheckpointTrigger>(
        "VuldoGrayboxCheckpointTrigger",
        VuldoGrayboxCheckpointTriggerData{
            .Id = CheckpointIdFor(o.Id), .Source = o.Source, .Reason = "PlayerStartCheckpoint"});
    trigger = true;
  }
  // Purely static objects, and spawn intents that are inactive and have no other kind, leave
  // without a box.
  if (!trigger) return;
  auto& box = node.AddComponent<engine::BoxCollider>();
  box.SetTrigger(true);
  // Each axis is at least 0.25, so a flat or zero-sized object still has a volume that can be
  // entered. An object of 1 by 2 by 0.05 gets a box of 1 by 2 by 0.25. The sizes are local and
  // match the metadata only on an unscaled node.
  box.SetSize({std::max(static_cast<float>(o.Width), 0.25f), std::max(static_cast<float>(o.Height), 0.25f),
               std::max(static_cast<float>(o.Depth), 0.25f)});
}

// Adds only something to look at: no checkpoint trigger and no collider is created here. The
// trigger comes from the PlayerSpawn branch of AddGameplayComponents, and the two are linked by
// the id when both get the same start id.
void AddVisibleCheckpointCue(VuldoGrayboxAssembly& a, engine::Node& parent, engine::Vec3 p,
                             std::string_view start_id) {
  const std::string id = CheckpointIdFor(start_id);
  engine::Node& ring = a.Scene.CreateNode("Visible Checkpoint Save Ring", &parent);
  // The ring stands beside the start and not on it. A start at (10, 0, 10) puts it at (8.85, 0,
  // 10.9) in the parent's space.
  ring.SetLocalPosition({p.x - 1.15f, p.y, p.z + 0.9f});
  AddGameplayVisualCue(a, ring, "Checkpoint", id, "VisibleCheckpointCue");
  // This is the one feedback cue in the document that is visible from the beginning; the cues of
  // the proof encounter start hidden.
  AddInSceneFeedbackVisual(a, ring, "CheckpointRespawnAnchor", id, "VisibleCheckpointCue", {0, 1.18f, 0},
                           0.34f, true);
  AddGrayboxMarker(
      ring, "VuldoGrayboxCheckpointVisualMarker",
      VuldoGrayboxCheckpointVisualMarkerData{
          .Scheme = "vuldo-graybox-visible-checkpoint-v1",
          .CheckpointId = id,
          .ColorName = "Blue",
          .PlaytestOnly = true,
          .DataBoundary = "Prism-builder-local visible checkpoint cue only; generated placeholder "
                          "save/load marker with no save files, Vuldo art, sprites, textures, mesh "
                          "data, replacement bytes, or shipping content"});
}

// Builds a fixed item and a fixed enemy near the player start, with constant ids. Calling it twice
// in one scene would create duplicates of those ids, and a search by id would then find just the
// first. It leaves the readiness counts as they are.
void AddOpeningProofEncounter(VuldoGrayboxAssembly& a, engine::Node& parent, engine::Vec3 p,
                              std::string_view start_id) {
  const std::string checkpoint = CheckpointIdFor(start_id);
  constexpr std::string_view kItemId = "proof:item:opening";
  constexpr std::string_view kEnemyId = "proof:enemy:opening";
  constexpr std::string_view kSource = "OpeningProofEncounter";
  engine::Node& encounter = a.Scene.CreateNode("QYRN Vuldo Opening Proof Encounter", &parent);
  // The item and the enemy are placed relative to this node. For a start at (10, 0, 10) the node
  // is at (10, 0, 11.6), the item at (9.45, 0.85, 11.6) and the enemy at (10.7, 0.85, 11.85), all
  // in the parent's space.
  encounter.SetLocalPosition({p.x, p.y, p.z + 1.6f});
  AddGrayboxMarker(encounter, "VuldoGrayboxProofEncounterMarker",
                   VuldoGrayboxProofEncounterMarkerData{.Scheme = "vuldo-graybox-opening-proof-encounter-v1",
                                                        .PlayerStartId = std::string(start_id),
                                                        .CheckpointId = checkpoint,
                                                        .ItemId = std::string(kItemId),
                                                        .EnemyId = std::string(kEnemyId),
                                                        .PlaytestOnly = true,
                                                        .DataBoundary = std::string(kEncounterBoundary)});

  engine::Node& item = AddProofBody(a, "Opening Proof Item", encounter, {-0.55f, 0.85f, 0},
                                    {0.55f, 1.15f, 0.55f}, "ItemPickup");
  item.AddComponent<VuldoGrayboxItemSpawn>(
      VuldoGrayboxItemSpawnData{.Id = std::string(kItemId), .Source = std::string(kSource)});
  // The state carries the same SourceId as the feedback cue added next, which ties the hidden cue
  // to the item it reports on.
  item.AddComponent<VuldoGrayboxInSceneFeedbackState>(
      VuldoGrayboxInSceneFeedbackStateData{.SourceId = std::string(kItemId), .SourceKind = "ItemPickup"});
  AddInSceneFeedbackVisual(a, item, "PickupCollected", kItemId, kSource, {0, 0.7f, 0}, 0.34f, false);
  // The marker sits on the item node, but the material is checked on the "Body" child, because the
  // item node itself has no renderer.
  AddGrayboxMarker(
      item, "VuldoGrayboxGameplayVisualMarker",
      VisualMarker("ItemPickup", kItemId, kSource, *item.FindChild("Body"), "Gold", kEncounterBoundary));

  engine::Node& enemy = AddProofBody(a, "Opening Proof Enemy", encounter, {0.7f, 0.85f, 0.25f},
                                     {0.55f, 1.25f, 0.55f}, "EnemyEncounter");
  AddGrayboxMarker(enemy, "VuldoGrayboxEntitySpawnMarker",
                   VuldoGrayboxIdentityData{std::string(kEnemyId), std::string(kSource)});
  // No health or damage is set, so this enemy runs on the defaults of the data type and does not
  // pass through the first dungeon tuning.
  enemy.AddComponent<VuldoGrayboxCombatEntity>(VuldoGrayboxCombatEntityData{
      .Id = std::string(kEnemyId), .Source = std::string(kSource), .Kind = "OpeningProofEnemy"});
  enemy.AddComponent<VuldoGrayboxInSceneFeedbackState>(VuldoGrayboxInSceneFeedbackStateData{
      .SourceId = std::string(kEnemyId), .SourceKind = "EnemyEncounter"});
  // All cues are created up front and hidden, so showing one during play needs only its renderer
  // enabled.
  for (const CueSpot& cue : kProofEnemyCues)
    AddInSceneFeedbackVisual(a, enemy, cue.Kind, kEnemyId, kSource, cue.Position, cue.Scale, false);
  // CaptureSpawn is called after AddProofBody has placed the node. No tuning follows, so the
  // behaviour keeps its default settings.
  enemy.AddComponent<VuldoGrayboxEnemyBehavior>().CaptureSpawn();
  AddGrayboxMarker(
      enemy, "VuldoGrayboxGameplayVisualMarker",
      VisualMarker("EnemyEncounter", kEnemyId, kSource, *enemy.FindChild("Body"), "Red", kEncounterBoundary));
}

// Guarantees one exit in a level that has none. Call it after the counts are filled in and before
// AddPlayablePresentationRig, which requires an exit in the objective only when
// LevelTransitionCount is above zero.
void EnsureFirstDungeonPocExitMarker(VuldoGrayboxAssembly& a, engine::Node& root) {
  // This also makes a repeated call harmless, because the first one raises the count below.
  if (a.Counts.LevelTransitionCount != 0) return;
  engine::Node& exit = a.Scene.CreateNode("QYRN Vuldo First Dungeon POC Shift Gate Exit", &root);
  exit.SetLocalPosition({42.5f, 0.75f, 44.5f});
  // Kept in a local so that the transition component and the visual marker carry the same id and
  // source.
  const VuldoGrayboxLevelTransitionData transition{"transition:first-dungeon-shift-gate-poc",
                                                   "START.MIF:trigger-lock:shift-gate-poc",
                                                   "FirstDungeonShiftGateExit"};
  exit.AddComponent<VuldoGrayboxLevelTransitionMarker>("VuldoGrayboxLevelTransitionMarker", transition);
  // The trigger is wider and taller than the visible cube, 1.4 against 0.52 across, so the player
  // sets it off before reaching the cube.
  auto& box = exit.AddComponent<engine::BoxCollider>();
  box.SetTrigger(true);
  box.SetSize({1.4f, 1.8f, 1.4f});
  engine::Node& cube = CreateCube(a.Scene, "Playtest Visual - FirstDungeonExit", exit, false);
  cube.SetLocalScale({0.52f, 1.35f, 0.52f});
  cube.GetComponent<engine::Renderer>()->SetMaterial(a.Materials.ResolveGeneratedMaterial(
      "gameplay-visual:first-dungeon-exit", "Vuldo Playtest First Dungeon Exit Marker",
      {0.18f, 0.95f, 0.72f, 1}));
  AddGrayboxMarker(
      cube, "VuldoGrayboxGameplayVisualMarker",
      VisualMarker("FirstDungeonExit", transition.Id, transition.Source, cube, "Teal",
                   "Prism-builder-local POC Shift Gate marker generated from decoded START.MIF "
                   "trigger/lock evidence; no raw Vuldo trigger data, asset bytes, texture pixels, "
                   "palette RGB, mesh vertices, input logs, screenshots, save files, or Prism assets"));
  // Both counts have to follow the new node: the first feeds the guard above and the objective,
  // the second includes the exit among the standalone objects.
  ++a.Counts.LevelTransitionCount;
  ++a.Counts.StandaloneSceneObjectCount;
}

// Sets the lighting and creates the HUD overlay and the objective. The counts are copied into the
// new components, so run this once they are final; later changes to them do not reach the HUD or
// the objective.
void AddPlayablePresentationRig(VuldoGrayboxAssembly& a, engine::Node& root) {
  engine::Node& light = a.Scene.CreateNode("QYRN Vuldo Playtest Key Light", &root);
  // The node gets no light component. It serves to turn a pair of angles into a direction, so the
  // rotation has to be set before Forward() is read below.
  light.SetLocalEulerAngles({48.0f, -32.0f, 0.0f});
  engine::SceneLighting lighting;
  lighting.Ambient = {0.34f, 0.30f, 0.24f, 1};
  lighting.Fog = true;
  lighting.FogColor = {0.39f, 0.34f, 0.25f, 1};
  lighting.FogDensity = 0.012f;
  lighting.LightDirection = light.Forward();
  lighting.LightColor = {1, 0.88f, 0.64f, 1};
  lighting.LightIntensity = 1.15f;
  // Writes to the globals of the scene's drawing system, so the light, the fog and the ambient
  // colour apply to the scene as a whole and not just to nodes under root.
  VuldoDevLitShader::ApplyLighting(a.Scene.System<engine::SceneDrawing>().Globals(), lighting);

  const VuldoGrayboxReadinessCounts& c = a.Counts;
  engine::Node& overlay = a.Scene.CreateNode("QYRN Vuldo Playtest HUD Overlay", &root);
  // The enemy and checkpoint figures come from the spawn and player start counts, not from
  // counting components in the scene. The attack prompt is assembled from the key constants and
  // follows them when they change.
  VuldoGrayboxPlayableHudOverlayData hud{
      .DoorInteractionCount = c.DoorInteractionCount,
      .ItemSpawnCount = c.ItemSpawnCount,
      .CombatEntityCount = c.EntitySpawnCount,
      .HazardCount = c.TraversalHazardCount,
      .CheckpointCount = c.PlayerStartCount,
      .EncounterHint = "Opening proof: blue checkpoint, gold pickup, red enemy",
      .ShowsActionReadout = true,
      .ShowsCheckpointCounters = true,
      .ShowsReticle = true,
      .ShowsAttackPrompt = true,
      .ShowsSelectedCombatReadout = true,
      .ShowsCasterSpellReadout = true,
      .ShowsSpellbookReadout = true,
      .ShowsProfileLoadoutReadout = true,
      .ShowsFirstDungeonObjectiveReadout = true,
      .SelectedAttackModeLabel = "Selected attack",
      .SelectedSpellLabel = "Selected spell",
      .CasterSpellLabel = "Enemy spell",
      .ProfileLoadoutLabel = "Loadout",
      .FirstDungeonObjectiveLabel = "Objective",
      .AttackPrompt = std::string(k::DefaultInteractionKey) + " interact / attack | " +
                      std::string(k::DefaultAttackModeCycleKey) + " mode | " +
                      std::string(k::DefaultSpellCycleKey) + " spell | " +
                      std::string(k::DefaultSpellCastKey) + " cast",
      .ReticleHint = "Center reticle targets doors, pickups, and enemies"};
  overlay.AddComponent<VuldoGrayboxPlayableHudOverlay>(hud);
  engine::Node& objective = a.Scene.CreateNode("QYRN Vuldo First Dungeon Objective State", &root);
  VuldoGrayboxFirstDungeonObjectiveData goal;
  goal.ObjectiveText = "Collect one loot item, defeat one sector enemy, then find the exit";
  // Each requirement is capped at one and drops to zero when the level has nothing of that sort,
  // so the goal never asks for something the counts lack. Five items, no enemies and one exit give
  // 1, 0 and 1. ObjectiveText is fixed and does not change with these numbers.
  goal.RequiredItemCount = c.ItemSpawnCount > 0 ? 1 : 0;
  goal.RequiredDefeatedEnemyCount = c.EntitySpawnCount > 0 ? 1 : 0;
  goal.RequiredExitCount = c.LevelTransitionCount > 0 ? 1 : 0;
  objective.AddComponent<VuldoGrayboxFirstDungeonObjectiveState>(goal);

  // The total is the sum of items, enemies and starts, so 3, 2 and 1 give 6; exits are not part of
  // it. The field of view and far plane come from the same constants that AddPlayablePawn gives
  // the camera. InteractionHint is literal text, so a change of key constants has to be repeated
  // there by hand.
  AddGrayboxMarker(
      root, "VuldoGrayboxPresentationMarker",
      VuldoGrayboxPresentationMarkerData{
          .Scheme = "vuldo-graybox-presentation-v1",
          .HasDirectionalLight = true,
          .HasFog = true,
          .HasHudOverlay = true,
          .CameraFieldOfView = k::DefaultCameraFieldOfView,
          .CameraFarClipPlane = k::DefaultCameraFarClipPlane,
          .InteractionHint = "WASD move, mouse look, E interact/attack, Tab attack mode, Q Fire Dart",
          .ItemVisualMarkerCount = c.ItemSpawnCount,
          .EnemyVisualMarkerCount = c.EntitySpawnCount,
          .CheckpointVisualMarkerCount = c.PlayerStartCount,
          .GameplayVisualMarkerCount = c.ItemSpawnCount + c.EntitySpawnCount + c.PlayerStartCount,
          .EncounterHint = "Opening proof: blue checkpoint, gold pickup, red enemy",
          .ShowsProfileLoadoutReadout = true,
          .ProfileLoadoutLabel = "Loadout",
          .HasFirstDungeonObjective = true,
          .ShowsFirstDungeonObjectiveReadout = true,
          .FirstDungeonObjectiveLabel = "Objective"});
}

// Run this after the players, items and enemies have been created under root, since it finds only
// what exists at the time. An id that is blank or matches nothing yields null, and that null is
// stored too, clearing an earlier target.
void BindManualFallbackTargets(VuldoGrayboxAssembly& a, engine::Node& root) {
  auto* item = FindById<VuldoGrayboxItemSpawn>(root, a.Settings.ManualFallbackItemTargetId);
  auto* entity = FindById<VuldoGrayboxCombatEntity>(root, a.Settings.ManualFallbackCombatTargetId);
  std::vector<VuldoGrayboxPlayerController*> players;
  root.GetComponentsInChildren(players, engine::Inactive::Include);
  for (VuldoGrayboxPlayerController* player : players) {
    // Every player gets the same two targets. They are plain pointers without ownership, valid
    // only as long as the item and the entity stay in the scene.
    player->ManualFallbackItemTarget = item;
    player->ManualFallbackCombatTarget = entity;
  }
}

}  // namespace vuldo::VuldoGrayboxGameplayAssembly

/*
 * Turns an action name, set on a portal or a HUD button, into a call on whatever component of the
 * current scene can carry it out. Scene actions go to the scene list, paging to the page
 * controller, panels to the HUD and overlays to the map's builder. Combat actions take one more
 * step: they are translated to an operation name and sent to the combat room's root, where the
 * presentation marker maps that name to a method of the chamber. The marker creates the chamber
 * when first needed, once all its references are set.
 */
#include "tools/dev_rooms/navigation.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/text/strings.h"
#include "engine/scene/scene.h"
#include "scene/builder/prism_generator.h"
#include "scene/loader/map_loader.h"
#include "tools/dev_rooms/page_controller.h"
#include "tools/dev_rooms/responsive_hud.h"
#include "tools/dev_rooms/room_host.h"

namespace vuldo::dev_room_catalog {
namespace {

namespace A = DevRoomActions;

// Both actions load the target's scene by name; returning to the index has no path of its own and
// needs `TargetScene` filled in as well.
bool IsSceneAction(std::string_view action) { return action == A::OpenScene || action == A::ReturnIndex; }

template <typename T>
T* Find(const engine::Scene& scene) {
  return scene.FindComponent<T>();
}

// The combat commands, by the action that sends them.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kCombatCommands = {{
    {A::CombatAttackRequest, "RequestAttack"},
    {A::CombatStepEvent, "StepEvent"},
    {A::CombatRunOneAttack, "RunOneAttack"},
    {A::CombatRunToDeath, "RunToDeath"},
    {A::CombatReset, "ResetScenario"},
    {A::CombatReplay, "Replay"},
}};

// The actions of the buttons' table: fourteen of their own, the two that open a scene and four of paging.
constexpr std::array<std::string_view, 20> kSupportedActions = {
    A::SetDiagnosticFilter, A::ToggleRecordDetail, A::ToggleStatus,       A::ToggleMenu,       A::ReturnFocus,
    A::CombatAttackRequest, A::CombatStepEvent,    A::CombatRunOneAttack, A::CombatRunToDeath, A::CombatReset,
    A::CombatReplay,        A::MapToggleTopology,  A::MapToggleCollision, A::MapReset,         A::OpenScene,
    A::ReturnIndex,         A::PreviousPage,       A::NextPage,           A::FirstPage,        A::LastPage,
};

}  // namespace

// Looks only at the flag and the action. A target with a blank scene name therefore passes here,
// and `Activate` still returns false for it. The first and last page are not among a target's
// actions; only the HUD's buttons have them.
bool DevRoomNavigationTarget::CanActivate() const {
  return Enabled && (IsSceneAction(Action) || Action == A::PreviousPage || Action == A::NextPage);
}

bool DevRoomNavigationTarget::HasResolvableSceneTarget() const {
  return IsSceneAction(Action) && !IsBlank(TargetScene);
}

bool DevRoomNavigationTarget::Activate() {
  if (!Enabled) return false;
  if (IsSceneAction(Action)) {
    if (IsBlank(TargetScene)) return false;
    // The result is that of the load itself, so a scene that does not open counts as nothing
    // having happened.
    return DevRoomScenes::LoadSceneAlone(GetScene(), TargetScene);
  }
  DevRoomPageController* pages = Find<DevRoomPageController>(GetScene());
  if (pages == nullptr) return false;
  if (Action == A::PreviousPage) {
    // Reports true once the controller has been called, whether or not the page changed.
    pages->PreviousPage();
    return true;
  }
  if (Action == A::NextPage) {
    pages->NextPage();
    return true;
  }
  return false;
}

bool DevRoomUiNavigationButton::HasResolvableSceneTarget() const {
  return IsSceneAction(Action) && !IsBlank(TargetScene);
}

// Compares the exact, case-sensitive name and says nothing about the target: a scene action with a
// blank scene is still supported. `Activate` does not consult this table, so a new action needs an
// entry here and a branch there.
bool DevRoomUiNavigationButton::HasSupportedAction() const {
  return std::ranges::find(kSupportedActions, std::string_view(Action)) != kSupportedActions.end();
}

// The branches exclude each other, and each returns once its action is recognised, even when the
// component it needs is missing. An unknown action falls through all of them without effect.
void DevRoomUiNavigationButton::Activate() {
  engine::Scene& scene = GetScene();
  const std::string_view action = Action;
  if (action == A::SetDiagnosticFilter) {
    if (auto* pages = Find<DevRoomPageController>(scene)) pages->ApplyFilter(TargetValue);
    return;
  }
  if (action == A::ToggleRecordDetail) {
    if (auto* pages = Find<DevRoomPageController>(scene)) pages->ToggleSelectedRecordDetail();
    return;
  }
  if (action == A::ToggleStatus || action == A::ToggleMenu || action == A::ReturnFocus) {
    auto* hud = Find<DevRoomResponsiveHud>(scene);
    if (hud == nullptr) return;
    if (action == A::ToggleStatus)
      hud->ToggleStatusPanel();
    else if (action == A::ToggleMenu)
      hud->ToggleNavigationPanel();
    else
      hud->ExitUiMode();
    return;
  }
  for (const auto& [combat_action, operation] : kCombatCommands)
    if (action == combat_action) {
      // Only the operation's name travels. It must be spelled as in the marker's own table in
      // `ReceiveCommand`, or the marker refuses it.
      SendCombatMessage(scene, operation);
      return;
    }
  if (action == A::MapToggleTopology || action == A::MapToggleCollision || action == A::MapReset) {
    NormalizedMapPrismGenerator* map = FindMapSceneGenerator(scene);
    if (map == nullptr) return;
    if (action == A::MapToggleTopology)
      map->ToggleTopology();
    else if (action == A::MapToggleCollision)
      map->ToggleCollision();
    else
      map->ResetGeneratedState();
    return;
  }
  // A scene action with a blank target does not enter here; it matches nothing below either, so
  // the click does nothing.
  if (HasResolvableSceneTarget()) {
    DevRoomScenes::LoadSceneAlone(scene, TargetScene);
    return;
  }
  if (action == A::PreviousPage || action == A::NextPage || action == A::FirstPage || action == A::LastPage) {
    auto* pages = Find<DevRoomPageController>(scene);
    if (pages == nullptr) return;
    if (action == A::PreviousPage)
      pages->PreviousPage();
    else if (action == A::NextPage)
      pages->NextPage();
    else if (action == A::FirstPage)
      pages->FirstPage();
    else
      pages->LastPage();
  }
}

// The loader's current builder goes first because a scene may hold more than one. The plain search
// serves scenes without a loader and a loader that has no current builder.
NormalizedMapPrismGenerator* FindMapSceneGenerator(const engine::Scene& scene) {
  if (const auto* loader = scene.FindComponent<VuldoProductionMapLoaderV01>())
    if (NormalizedMapPrismGenerator* current = loader->CurrentGenerator()) return current;
  return scene.FindComponent<NormalizedMapPrismGenerator>();
}

void SendCombatMessage(engine::Scene& scene, std::string_view operation) {
  engine::Node* root = nullptr;
  // Tests each top node before its descendants and stops at the first match, so a second node of
  // that name gets no command.
  for (engine::Node* top = scene.FirstRoot(); top != nullptr && root == nullptr; top = top->NextSibling())
    root = top->Name() == CombatRoomRootName ? top : top->FindDescendant(CombatRoomRootName);
  if (root == nullptr) return;
  std::vector<DevRoomCommandReceiver*> receivers;
  root->GetComponents(receivers);
  // The receivers' answers are dropped, so a command that none of them knows passes silently.
  for (DevRoomCommandReceiver* receiver : receivers) receiver->ReceiveCommand(operation);
}

DevRoomPresentationMarker::DevRoomPresentationMarker() = default;
DevRoomPresentationMarker::~DevRoomPresentationMarker() = default;

void DevRoomPresentationMarker::ConfigureCombatPresentation(
    engine::Node* player, engine::Node* enemy, engine::Node* staff, engine::WorldText* player_health,
    engine::WorldText* enemy_health, engine::WorldText* armor, engine::WorldText* rng,
    engine::WorldText* event, engine::WorldText* trace_viewer, engine::WorldText* parity,
    engine::WorldText* differential) {
  // Turns a null pointer into an empty handle, so a partly filled call is allowed; the chamber
  // then stays unbound.
  const auto handle = [](auto* object) {
    using T = std::remove_pointer_t<decltype(object)>;
    return object != nullptr ? engine::Handle<T>(*object) : engine::Handle<T>();
  };
  CombatPlayerFixtureObject = handle(player);
  CombatEnemyFixtureObject = handle(enemy);
  CombatStaffFixtureObject = handle(staff);
  CombatPlayerHealthDisplay = handle(player_health);
  CombatEnemyHealthDisplay = handle(enemy_health);
  CombatArmorDisplay = handle(armor);
  CombatRngDisplay = handle(rng);
  CombatEventDisplay = handle(event);
  CombatTraceViewer = handle(trace_viewer);
  CombatParityDisplay = handle(parity);
  CombatOriginalDifferentialDisplay = handle(differential);
  // The old chamber was given the previous references, so it is dropped, and its state with it,
  // before the new one is bound. If a reference is missing, the call below returns null and a
  // later request tries again.
  controller_.reset();
  GetCombatControllerObject();
}

// Not a plain query: it creates the chamber if that is now possible. It tests the three fixtures
// afresh, so it can be false while a chamber bound earlier still exists.
bool DevRoomPresentationMarker::HasCombatController() {
  return CombatPlayerFixtureObject && CombatEnemyFixtureObject && CombatStaffFixtureObject &&
         GetCombatControllerObject() != nullptr;
}

CombatChamberController* DevRoomPresentationMarker::GetCombatControllerObject() {
  // Once bound, the same chamber is returned without testing the references again, until
  // `ConfigureCombatPresentation` drops it.
  if (controller_) return controller_.get();
  if (!CombatPlayerFixtureObject || !CombatEnemyFixtureObject || !CombatStaffFixtureObject ||
      !CombatPlayerHealthDisplay || !CombatEnemyHealthDisplay || !CombatArmorDisplay || !CombatRngDisplay ||
      !CombatEventDisplay || !CombatTraceViewer || !CombatParityDisplay || !CombatOriginalDifferentialDisplay)
    return nullptr;
  std::unique_ptr<CombatChamberController> made = CreateControllerByTypeName(CombatControllerTypeName);
  if (!made) return nullptr;
  // Eight of these arguments have the same type, so the compiler would not notice two swapped
  // displays; keep the order of the declaration.
  made->ConfigurePresentation(CombatPlayerFixtureObject.Get(), CombatEnemyFixtureObject.Get(),
                              CombatStaffFixtureObject.Get(), CombatPlayerHealthDisplay.Get(),
                              CombatEnemyHealthDisplay.Get(), CombatArmorDisplay.Get(),
                              CombatRngDisplay.Get(), CombatEventDisplay.Get(), CombatTraceViewer.Get(),
                              CombatParityDisplay.Get(), CombatOriginalDifferentialDisplay.Get());
  // Stored only after it is configured. If the configuration throws, the member stays empty and
  // the next request starts over.
  controller_ = std::move(made);
  return controller_.get();
}

// True means that the name is known, not that something ran: with no chamber bound, a known
// command is accepted and has no effect. The marker's six named methods also come through here and
// ignore the result.
bool DevRoomPresentationMarker::ReceiveCommand(std::string_view operation) {
  using Operation = void (CombatChamberController::*)();
  static constexpr std::array<std::pair<std::string_view, Operation>, 6> kOperations = {{
      {"RequestAttack", &CombatChamberController::RequestAttack},
      {"StepEvent", &CombatChamberController::StepEvent},
      {"RunOneAttack", &CombatChamberController::RunOneAttack},
      {"RunToDeath", &CombatChamberController::RunToDeath},
      {"ResetScenario", &CombatChamberController::ResetScenario},
      {"Replay", &CombatChamberController::Replay},
  }};
  for (const auto& [name, call] : kOperations)
    if (name == operation) {
      if (CombatChamberController* chamber = GetCombatControllerObject()) (chamber->*call)();
      return true;
    }
  return false;
}

// The whole string must match, including the part after the comma.
std::unique_ptr<CombatChamberController> CreateControllerByTypeName(std::string_view type_name) {
  if (type_name == DevRoomPresentationMarker::CombatControllerTypeName)
    return std::make_unique<CombatChamberController>();
  return nullptr;
}

namespace DevRoomResponsiveLayoutProfile {

// Writes `reason` on every path. Width and height are tested separately, so 1280 by 1024 fails on
// its width alone.
bool ValidateResolution(std::int32_t width, std::int32_t height, std::string& reason) {
  if (width < 1366 || height < 768) {
    reason = "Resolution is below the supported operator-review floor.";
    return false;
  }
  // The panels stand between the two bars with a margin above and below, which takes 64 + 48 + 2 *
  // 24 = 160 units. At the lowest accepted height, 768, that leaves 608, enough for the taller
  // panel's 540. Check this sum again when a bar, margin or panel grows.
  const float available = static_cast<float>(height) - TopBarHeight - BottomBarHeight - EdgeMargin * 2.0f;
  if (available >= std::max(StatusPanelHeight, NavigationPanelHeight)) {
    reason = "PASS";
    return true;
  }
  reason = "Side panels exceed the available vertical region.";
  return false;
}

float ScaleFor(std::int32_t width, std::int32_t height) {
  // Doubling only the width, 3840 by 1080, gives the square root of 2, about 1.41; doubling both
  // gives 2. The casts come before the divisions, so the ratios keep their fractions.
  return std::sqrt(static_cast<float>(width) / ReferenceWidth * static_cast<float>(height) / ReferenceHeight);
}

}  // namespace DevRoomResponsiveLayoutProfile
}  // namespace vuldo::dev_room_catalog

// How a developer moves through and drives the rooms: navigation targets in the world that the rig's ray
// activates, navigation buttons of the HUD that dispatch the rooms' 21 actions, the presentation marker on a
// room's root (which binds the combat chamber in the combat room), a room's descriptor, and the HUD's layout
// profile.
//
// Every "find" takes the first such component of the loaded scene; a missing one makes the action do
// nothing. No operation raises an error of its own, but errors of the operations called pass through.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/interface/world_text.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/node.h"
#include "gameplay/body/player_rig.h"
#include "tools/dev_rooms/combat_chamber.h"

namespace vuldo {
class NormalizedMapPrismGenerator;
}

namespace vuldo::dev_room_catalog {

namespace DevRoomActions {
inline constexpr std::string_view OpenScene = "OPEN_SCENE";
inline constexpr std::string_view ReturnIndex = "RETURN_INDEX";
inline constexpr std::string_view PreviousPage = "PREVIOUS_PAGE";
inline constexpr std::string_view NextPage = "NEXT_PAGE";
inline constexpr std::string_view FirstPage = "FIRST_PAGE";
inline constexpr std::string_view LastPage = "LAST_PAGE";
inline constexpr std::string_view SetDiagnosticFilter = "SET_DIAGNOSTIC_FILTER";
inline constexpr std::string_view ToggleRecordDetail = "TOGGLE_RECORD_DETAIL";
inline constexpr std::string_view ToggleStatus = "TOGGLE_STATUS";
inline constexpr std::string_view ToggleMenu = "TOGGLE_MENU";
inline constexpr std::string_view ReturnFocus = "RETURN_FOCUS";
inline constexpr std::string_view CombatAttackRequest = "COMBAT_ATTACK_REQUEST";
inline constexpr std::string_view CombatStepEvent = "COMBAT_STEP_EVENT";
inline constexpr std::string_view CombatRunOneAttack = "COMBAT_RUN_ONE_ATTACK";
inline constexpr std::string_view CombatRunToDeath = "COMBAT_RUN_TO_DEATH";
inline constexpr std::string_view CombatReset = "COMBAT_RESET";
inline constexpr std::string_view CombatReplay = "COMBAT_REPLAY";
inline constexpr std::string_view MapToggleTopology = "MAP_TOGGLE_TOPOLOGY";
inline constexpr std::string_view MapToggleCollision = "MAP_TOGGLE_COLLISION";
inline constexpr std::string_view MapReset = "MAP_RESET";
}  // namespace DevRoomActions

// The name of the combat room's root, to which the combat buttons send their commands.
inline constexpr std::string_view CombatRoomRootName =
    "DEV_ROOM_ROOT__DEV_ROOM_COMBAT_SIMULATION_CHAMBER_V01";

// A component that takes commands by operation name, as the combat buttons send them.
class DevRoomCommandReceiver {
 public:
  virtual ~DevRoomCommandReceiver() = default;
  // Whether it has a public operation of that name (which then ran).
  virtual bool ReceiveCommand(std::string_view operation) = 0;
};

// A portal or sign of a room, activated by the rig's ray with E or a click.
class DevRoomNavigationTarget : public engine::Component, public Activatable {
 public:
  std::string StableNavigationId;
  std::string Action;
  std::string TargetScene;
  std::string TargetZone;
  std::string TargetFamily;
  std::string TargetPage;
  bool Enabled = true;
  std::string DisabledReason;

  bool CanActivate() const;
  bool HasResolvableSceneTarget() const;
  // Opens the target scene alone, or turns the room's page; whether anything happened.
  bool Activate() override;
};

// What a button of the HUD does; its interface button's click calls `Activate`.
class DevRoomUiNavigationButton : public engine::Component {
 public:
  std::string ButtonId;
  std::string Action;
  std::string TargetScene;
  // The filter of "SET_DIAGNOSTIC_FILTER".
  std::string TargetValue;

  bool HasResolvableSceneTarget() const;
  bool HasSupportedAction() const;
  void Activate();
};

// The builder of the map that the scene shows: the map loader's current one, else the first builder.
NormalizedMapPrismGenerator* FindMapSceneGenerator(const engine::Scene& scene);

// Delivers `operation` to every receiver on the combat room's root; nothing without the root.
void SendCombatMessage(engine::Scene& scene, std::string_view operation);

// A room's root: what the room is, and in the combat room the bound combat chamber, to which it forwards
// the combat commands.
class DevRoomPresentationMarker : public engine::Component, public DevRoomCommandReceiver {
 public:
  static constexpr std::string_view CombatControllerTypeName =
      "Mivolund.PrismPrototype.DevRoom.Combat.CombatChamberController, "
      "Mivolund.PrismPrototype.DevRoom.Combat";

  std::string SceneRole;
  std::int32_t PhysicalGeometryObjects = 0;
  std::int32_t ResponsiveReferenceWidth = 1920;
  std::int32_t ResponsiveReferenceHeight = 1080;
  std::int32_t PlaceholderPresentationPageSize = 0;
  bool ContainsVuldoCombatAuthority = false;
  engine::Handle<engine::Node> CombatPlayerFixtureObject;
  engine::Handle<engine::Node> CombatEnemyFixtureObject;
  engine::Handle<engine::Node> CombatStaffFixtureObject;
  engine::Handle<engine::WorldText> CombatPlayerHealthDisplay;
  engine::Handle<engine::WorldText> CombatEnemyHealthDisplay;
  engine::Handle<engine::WorldText> CombatArmorDisplay;
  engine::Handle<engine::WorldText> CombatRngDisplay;
  engine::Handle<engine::WorldText> CombatEventDisplay;
  engine::Handle<engine::WorldText> CombatTraceViewer;
  engine::Handle<engine::WorldText> CombatParityDisplay;
  engine::Handle<engine::WorldText> CombatOriginalDifferentialDisplay;

  DevRoomPresentationMarker();
  ~DevRoomPresentationMarker() override;

  // Stores the eleven references, forgets the bound chamber and binds it again.
  void ConfigureCombatPresentation(engine::Node* player, engine::Node* enemy, engine::Node* staff,
                                   engine::WorldText* player_health, engine::WorldText* enemy_health,
                                   engine::WorldText* armor, engine::WorldText* rng, engine::WorldText* event,
                                   engine::WorldText* trace_viewer, engine::WorldText* parity,
                                   engine::WorldText* differential);
  bool HasCombatController();
  // The bound chamber, binding it when all eleven references are set; else null.
  CombatChamberController* GetCombatControllerObject();

  void RequestAttack() { ReceiveCommand("RequestAttack"); }
  void StepEvent() { ReceiveCommand("StepEvent"); }
  void RunOneAttack() { ReceiveCommand("RunOneAttack"); }
  void RunToDeath() { ReceiveCommand("RunToDeath"); }
  void ResetScenario() { ReceiveCommand("ResetScenario"); }
  void Replay() { ReceiveCommand("Replay"); }

  // The six commands by name, sent on to the bound chamber; false for another name.
  bool ReceiveCommand(std::string_view operation) override;

 private:
  std::unique_ptr<CombatChamberController> controller_;
};

// The types the marker can make by their qualified names, in place of a look-up at run time: null for an
// unknown name.
std::unique_ptr<CombatChamberController> CreateControllerByTypeName(std::string_view type_name);

// Describes a generated room; nothing reads or writes it at run time.
class DevRoomSceneDescriptor : public engine::Component {
 public:
  std::string StableSceneId;
  std::string SceneKind;
  std::string ContractId;
  std::string RegistrySha256;
  std::string PageKey;
  std::int32_t DeclaredRecordCount = 0;
  std::int32_t BoundedPageSize = 0;
  std::int32_t BoundedPageCount = 0;
  std::int32_t GeneratedExhibitCount = 0;
  std::int32_t PlaceholderCount = 0;
  std::int32_t ResolvedAssetCount = 0;
};

namespace DevRoomResponsiveLayoutProfile {
inline constexpr float ReferenceWidth = 1920;
inline constexpr float ReferenceHeight = 1080;
inline constexpr float MatchWidthOrHeight = 0.5f;
inline constexpr float TopBarHeight = 64;
inline constexpr float BottomBarHeight = 48;
inline constexpr float StatusPanelWidth = 460;
inline constexpr float StatusPanelHeight = 420;
inline constexpr float NavigationPanelWidth = 280;
inline constexpr float NavigationPanelHeight = 540;
inline constexpr float EdgeMargin = 24;
inline constexpr float MinimumButtonHeight = 44;

// Whether the HUD fits a screen of that size, with the reason ("PASS" when it does).
bool ValidateResolution(std::int32_t width, std::int32_t height, std::string& reason);
// The HUD's scale on a screen of that size: the geometric mean of the width's and the height's ratio to
// the reference.
float ScaleFor(std::int32_t width, std::int32_t height);
}  // namespace DevRoomResponsiveLayoutProfile

}  // namespace vuldo::dev_room_catalog

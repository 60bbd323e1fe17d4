/*
 * Maps the standalone scene's key and mouse presses to controller actions, and draws the text
 * overlay from a view of the session's state. The keys are handled in a fixed order within one
 * call, so an earlier key affects a later one: pressing 3 together with the right mouse button
 * attacks with the family just chosen.
 */
#include "gameplay/controller/review_scene.h"

#include <string>

#include <fmt/format.h>

#include "base/containers/enum_names.h"
#include "gameplay/combat/player_combat.h"
#include "gameplay/controller/playable_controller.h"

namespace vuldo {

void ApplyReviewKeys(const engine::InputState& input, VuldoStartingDungeonPlayableController& controller) {
  // The order is the key mapping: key 1 takes index 0, HorizontalLeft, and key 6 takes index 5,
  // ForwardThrust.
  static constexpr VuldoAttackFamilyV02 Families[] = {
      VuldoAttackFamilyV02::HorizontalLeft,   VuldoAttackFamilyV02::HorizontalRight,
      VuldoAttackFamilyV02::DiagonalDownLeft, VuldoAttackFamilyV02::DiagonalDownRight,
      VuldoAttackFamilyV02::VerticalChop,     VuldoAttackFamilyV02::ForwardThrust};
  for (int key = 1; key <= 6; ++key)
    if (input.KeyWentDown(std::to_string(key))) controller.SelectedAttackFamily = Families[key - 1];
  // Null while no map is bound; Q and the attack button then do nothing, while the family keys
  // still work.
  PlayerCombat* combat = controller.GetCombat();
  if (input.KeyWentDown("Q") && combat != nullptr) combat->ToggleReady();
  // These keys belong to the overlay and go dead with it; family choice, Q, E and the attack
  // button stay live.
  if (controller.ReviewPresentationEnabled) {
    if (input.KeyWentDown("X")) controller.ToggleReviewWeaponEquipment();
    if (input.KeyWentDown("I")) controller.InventoryVisible = !controller.InventoryVisible;
    if (input.KeyWentDown("F11")) controller.CombatTelemetryVisible = !controller.CombatTelemetryVisible;
    if (input.KeyWentDown("F2")) controller.GetReviewSave().SaveReviewState();
    if (input.KeyWentDown("F3")) controller.GetReviewSave().LoadReviewState(true);
  }
  if (input.KeyWentDown("E")) controller.GetInteractions().TryInteract();
  if (input.MouseWentDown(1) && combat != nullptr) combat->BeginAttack(controller.SelectedAttackFamily);
}

void DrawReviewOverlay(engine::Painter& painter, const ReviewOverlayView& view) {
  constexpr float Size = 14.0f;
  const VuldoStartingDungeonStateV01* state = view.State;
  painter.Label(
      {12, 78, 1100, 22},
      "COMPLETE PLAYABLE COMBAT RUNTIME V01 • TEMPORARY TEST CHARACTER • SOURCE-PROVEN DETERMINISTIC LOOT",
      Size, engine::kWhite);
  painter.Label(
      {12, 100, 1450, 22},
      fmt::format("HP {0}/100 • ATTACK {1} • Q READY/SHEATH • X EQUIP/UNEQUIP REVIEW STAFF • RMB ATTACK • "
                  "1-6 FAMILY • I INVENTORY • F2 SAVE • F3 LOAD • F11 TELEMETRY",
                  state != nullptr ? state->Player.Health : 0, EnumName(view.SelectedAttackFamily)),
      Size, engine::kWhite);
  painter.Label({12, 122, 1100, 22}, view.Status, Size, engine::kWhite);
  // Without a record the three lines above still appear, with health shown as 0; both panels below
  // read the record and must not be reached.
  if (state == nullptr) return;
  if (view.InventoryVisible) {
    painter.WrappedBox({20, 155, 440, 250}, VuldoStartingDungeonPlayableController::ReviewBanner, Size,
                       engine::kWhite);
    // Rows start 30 below the box's top edge and step by 22, so the third stack is drawn at 229.
    float y = 185;
    for (const VuldoInventoryStackV01& stack : state->Player.Inventory) {
      painter.Label(
          {35, y, 400, 20},
          fmt::format("{0} x{1}{2}", stack.ItemId, stack.Quantity, stack.ReviewOnly ? " [REVIEW ONLY]" : ""),
          Size, engine::kWhite);
      y += 22;
    }
  }
  if (view.CombatTelemetryVisible) {
    // Placed from the right edge: on a screen 1920 wide the box runs from 1490 to 1900, leaving a
    // margin of 20. The generator state is padded to eight hex digits, so 255 reads 0x000000FF.
    painter.WrappedBox(
        {view.ScreenWidth - 430, 20, 410, 120},
        fmt::format("COMBAT TELEMETRY\nRNG 0x{0:08X} / {1}\nRANDOM LOOT EVENTS {2}\nPLAYER {3}\nACTORS {4}",
                    view.RngState, view.RngConsumptionCount, state->RandomLootGenerationEvents,
                    EnumName(state->Player.WeaponState), view.ActorCount),
        Size, engine::kWhite);
  }
}

}  // namespace vuldo

// The running game's status texts become the player's sentences with the real names: the item picked up and
// the creature that struck last.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/controller/playable_controller.h"
#include "rules/items/item_definition.h"
#include "settings/game_settings.h"
#include "world_flow_fixture.h"

namespace vuldo {
namespace {

TEST_F(WorldFlowTest, APickedUpItemAndTheLastAttackerAreNamedInTheMessages) {
  NewGame();
  VuldoStartingDungeonPlayableController* controller = world->Controller();
  ASSERT_NE(controller, nullptr);
  const VuldoItemCatalogV01& catalog = *controller->GetSession().ItemCatalog;
  // A definition the new character does not carry is named by its own name.
  const VuldoItemDefinitionV01* picked = nullptr;
  for (const VuldoItemDefinitionV01& definition : catalog.Definitions()) {
    bool carried = false;
    for (const auto& item : controller->GetSession().RequireState().ItemRuntime.Inventory.Items)
      carried = carried || item.ItemDefinitionId == definition.ItemDefinitionId;
    if (!carried) {
      picked = &definition;
      break;
    }
  }
  ASSERT_NE(picked, nullptr);

  // The frame's step reads the runtime's status, as the shell binds it.
  frame.BindWorld(controller, world->Rig());
  const VuldoGameSettingsV01 settings;
  std::int64_t frame_number = 0;
  const auto step = [&] {
    ++frame_number;
    const double now = static_cast<double>(frame_number) / 60.0;
    frame.Frame(settings, frame_number, 1.0 / 60.0, now, now, 1.0 / 60.0, nullptr, 640, 400);
  };
  step();
  const std::size_t before = frame.Messages().Messages().size();
  controller->GetSession().Status = "PICKED_UP:" + picked->ItemDefinitionId;
  step();
  EnemyEffects& enemies = controller->GetEnemyEffects();
  enemies.LastEnemyImpactActorTemplateId = "VULDO-ACTOR-GIANT-RAT-V01";
  enemies.LastEnemyImpactOriginalClassId = -1;
  controller->GetSession().Status = "ENEMY IMPACT \u2014 3 DAMAGE";
  step();

  const std::vector<std::string>& lines = frame.Messages().Messages();
  ASSERT_EQ(lines.size(), before + 2);
  EXPECT_EQ(lines[before], "You have picked up " + picked->SourceName + ".");
  EXPECT_EQ(lines[before + 1], "Giant Rat strikes you.");
}

}  // namespace
}  // namespace vuldo

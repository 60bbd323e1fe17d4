// A spell that destroys a wall of the sample's starting dungeon: cast, aimed at the wall along the view,
// walked through, and still gone after a trip out of the dungeon and back; and one aimed through a point of
// the screen.
#include <gtest/gtest.h>

#include "gameplay/magic/spellcasting.h"
#include "newgame/universal_state.h"
#include "sample_dungeon.h"
#include "support/rules/rule_registry_builder.h"

namespace vuldo::testing {
namespace {

// Spell 10 destroys one wall; the starting room's east wall at cell (4, 26) has floor behind it.
constexpr int DestroyWall = 10;
constexpr VuldoPoint2 BesideTheWall{2 * 128 + 64, 26 * 128 + 64};
constexpr std::int32_t East = 128;

VuldoGlobalRpgRegistryV01 TerrainRegistry() {
  RuleRegistryBuilder builder;
  builder.Spell(DestroyWall).Set("target_range_id", 0);
  builder.SetSpellSlot(DestroyWall, 0, 6, 0, {1, 0, 0, 0, 0, 0});
  return builder.Build();
}

class TerrainSpellTest : public SampleDungeonTest {
 protected:
  void BindCharacter() {
    controller->BindUniversalProductState(&registry, &engines);
    for (const auto& name : registry.Attributes) rpg.AttributesEncoded.insert({name, 128});
    rpg.StoredLevel = 4;
    rpg.Magicka = 200;
    rpg.Derived.MaximumMagicka = 200;
    rpg.Spellbook = {DestroyWall};
    controller->GetSession().Rpg = &rpg;
  }
  // The distance to the first solid thing straight ahead of the eye, up to 6.
  float Ahead() {
    const std::optional<engine::RayHit> hit = controller->View().AimRay(6.0f, false);
    return hit ? hit->Distance : 6.0f;
  }

  VuldoGlobalRpgRegistryV01 registry = TerrainRegistry();
  VuldoUniversalEngineStateV01 engines;
  VuldoGlobalRpgStateV01 rpg;
};

TEST_F(TerrainSpellTest, ADestroyedWallLetsThePlayerThroughAndIsStillGoneAfterATripAway) {
  AdoptStartingDungeon();
  BindCharacter();
  controller->RestorePlayerTransform(BesideTheWall, East);
  ASSERT_LT(Ahead(), 2.0f);
  // The wall stops the body short of its face.
  engine::Body& body = *player->GetComponent<engine::Body>();
  const float wall_face = player->Position().x + Ahead();
  for (int i = 0; i < 30; ++i) body.Move({0.1f, 0.0f, 0.0f});
  ASSERT_LT(player->Position().x, wall_face);
  controller->RestorePlayerTransform(BesideTheWall, East);

  const VuldoProductSpellCastOutcomeV02 outcome = controller->GetSpellcasting().CastProductSpell(DestroyWall);
  ASSERT_EQ(outcome.Resolution, VuldoEffectResolutionV01::Applied) << outcome.Telemetry;
  EXPECT_EQ(outcome.Recipients, 1);
  EXPECT_EQ(rpg.Magicka, 200 - outcome.MagickaCost);
  ASSERT_TRUE(controller->GetSpellcasting().PendingTerrainMagic().has_value());

  // Aimed without a screen position, as while the pointer turns the view: along the eye, at the wall.
  std::string message;
  ASSERT_TRUE(controller->GetSpellcasting().TryApplyPendingTerrainMagic(std::nullopt, message));
  EXPECT_EQ(message, "Terrain changed. 0 selection(s) remain.") << controller->GetSession().Status;
  EXPECT_FALSE(controller->GetSpellcasting().PendingTerrainMagic().has_value());
  EXPECT_FALSE(controller->GetSpellcasting().SpellPresentationActive());
  EXPECT_GT(Ahead(), 2.0f);

  // The body walks on into the cell where the wall stood (a solid flat stands in the next one).
  for (int i = 0; i < 30; ++i) body.Move({0.1f, 0.0f, 0.0f});
  EXPECT_GT(player->Position().x, wall_face + 0.5f);

  // Out to the wilderness and back: the wall stays gone.
  ASSERT_EQ(loader
                ->LoadRegisteredMap(world, "VULDO-MAP-WILDERNESS-WINDOW-V01:VULDO-LOCATION-P03-S14:BX31:BY31",
                                    std::nullopt, std::nullopt, std::nullopt, 1, 1, 7, false, true, true,
                                    std::nullopt, std::nullopt)
                .Result,
            "PASS");
  ASSERT_EQ(loader
                ->LoadRegisteredMap(world,
                                    std::string(VuldoStartingDungeonPlayableController::StartingDungeonMapId),
                                    std::nullopt, std::nullopt, std::nullopt, 1, 1, 8, true, true, true,
                                    std::nullopt, std::nullopt)
                .Result,
            "PASS");
  controller->RestorePlayerTransform(BesideTheWall, East);
  EXPECT_GT(Ahead(), 2.0f);
}

TEST_F(TerrainSpellTest, APickThroughTheScreenFollowsThatPointNotTheView) {
  AdoptStartingDungeon();
  BindCharacter();
  controller->RestorePlayerTransform(BesideTheWall, East);
  ASSERT_EQ(controller->GetSpellcasting().CastProductSpell(DestroyWall).Resolution,
            VuldoEffectResolutionV01::Applied);
  // The bottom row of the screen looks at the floor at the player's feet, which no wall stands on.
  std::string message;
  ASSERT_TRUE(controller->GetSpellcasting().TryApplyPendingTerrainMagic(engine::Vec2{160.0f, 0.0f}, message));
  EXPECT_NE(message, "Terrain changed. 0 selection(s) remain.");
  EXPECT_TRUE(controller->GetSpellcasting().PendingTerrainMagic().has_value());
  EXPECT_LT(Ahead(), 2.0f);
}

}  // namespace
}  // namespace vuldo::testing

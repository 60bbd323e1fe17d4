// Typed floors on the starting dungeon of the sample world: what a floor cell shows when magic gives it a
// floor word of its own, and what it shows when the package's word comes back.
#include <optional>

#include <gtest/gtest.h>

#include "sample_scene_fixture.h"
#include "scene/presentation/wet_traversal.h"

namespace vuldo {
namespace {

namespace Names = MapSceneTerrainNames;
namespace Terrain = VuldoTerrainMagicRuntimeV01;

constexpr std::pair<std::int32_t, std::int32_t> kSides[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

class TypedTerrainFloors : public SampleSceneTest {
 protected:
  void SetUp() override {
    built = BuildMap(VuldoRuntimeMapProviderV01::StartingDungeonMapId, INT32_MAX, false);
    ASSERT_EQ(built.Report.Result, "PASS");
    terrain = TerrainPresenterOf(*built.Generator);
    level = terrain->ActiveTerrainLevelId(*built.Package);
    VuldoPersistentMapStateV01 state;
    state.MapId = built.Package->Identity.MapId;
    terrain->ApplyPersistentTerrainMutations(state);
  }

  const VuldoNormalizedSurfaceDescriptor* PlainFloor(std::int32_t x, std::int32_t y) const {
    const VuldoNormalizedMapPackageIndex& index = built.Package->Index();
    const VuldoNormalizedSurfaceDescriptor* floor = index.FloorAt(level, x, y);
    if (floor == nullptr || floor->Kind != "Floor" || index.WallAt(level, x, y) != nullptr) return nullptr;
    return Terrain::ProtectedCell(*built.Package, level, x, y) ? nullptr : floor;
  }

  // Two plain floors side by side along x, both with plain floors on every side at the same height.
  std::optional<std::pair<std::int32_t, std::int32_t>> OpenPair() const {
    for (const auto& floor : built.Package->FloorDescriptors) {
      if (floor.LevelId != level) continue;
      bool open = true;
      for (std::int32_t dx = -1; dx <= 2 && open; ++dx)
        for (std::int32_t dy = -1; dy <= 1 && open; ++dy) {
          const auto* near = PlainFloor(floor.X + dx, floor.Y + dy);
          open = near != nullptr && near->FloorElevationVuldoUnits == floor.FloorElevationVuldoUnits;
        }
      if (open) return std::pair{floor.X, floor.Y};
    }
    return std::nullopt;
  }

  engine::Node& Group(std::int32_t x, std::int32_t y) {
    engine::Node* group =
        terrain->FindGeneratedObject(Names::TerrainDynamicName(level, x, y, Names::FloorLayer));
    EXPECT_NE(group, nullptr);
    return *group;
  }

  std::uint16_t PackageWord(std::int32_t x, std::int32_t y) const {
    return Terrain::SourceFloorWord(*built.Package, level, x, y);
  }

  // The level's first floor binding whose word has this high byte.
  const VuldoNormalizedSurfaceBinding* FirstFloorBinding(std::uint16_t high) const {
    for (const auto& binding : built.Package->SurfaceBindings) {
      if (binding.LevelId != level || binding.Role != "FLOOR" || !binding.SourceWord.starts_with("0x"))
        continue;
      const auto word = Terrain::TryParseFloorWord(std::string_view(binding.SourceWord).substr(2));
      if (word && (*word >> 8) == high) return &binding;
    }
    return nullptr;
  }

  const VuldoMapPresentationProfileV01& Profile() const {
    return built.Generator->Context().Compiler->RequiredProfile();
  }

  Built built;
  NormalizedMapTerrainPresenter* terrain = nullptr;
  std::string level;
};

TEST_F(TypedTerrainFloors, AWetChasmSinksACellAndThePackageWordBringsTheFloorBack) {
  const auto pair = OpenPair();
  ASSERT_TRUE(pair.has_value());
  const auto [x, y] = *pair;
  const VuldoNormalizedSurfaceDescriptor& source = *PlainFloor(x, y);
  engine::Node* package_floor = terrain->FindGeneratedObject(source.SurfaceId);
  ASSERT_NE(package_floor, nullptr);
  auto* traversal = built.Generator->GeneratedRoot()->GetComponent<VuldoWetChasmTraversalRuntime>();
  const bool wet_before = traversal != nullptr && traversal->IsWetCell(x, y);
  ASSERT_FALSE(wet_before);

  terrain->ApplyTypedTerrainFloor(level, x, y, 0x0D00);
  EXPECT_FALSE(package_floor->ActiveSelf());
  const auto typed = terrain->TryGetTypedFloorSupport(level, x, y);
  ASSERT_TRUE(typed.has_value());
  EXPECT_EQ(typed->first.Kind, "WetChasm");
  EXPECT_EQ(typed->first.Collision, "TRAVERSABLE_HAZARD");
  EXPECT_EQ(typed->first.OriginalSourceWord, "0x0D00");
  EXPECT_EQ(typed->second->Name(), Names::TerrainDynamicName(level, x, y, Names::FloorLayer) + ":SURFACE");
  traversal = built.Generator->GeneratedRoot()->GetComponent<VuldoWetChasmTraversalRuntime>();
  ASSERT_NE(traversal, nullptr);
  EXPECT_TRUE(traversal->IsWetCell(x, y));

  // Every side is a higher plain floor: a chasm wall faces it, and a collider makes its bank solid.
  const float unit = Profile().PrismUnitsPerOriginalVerticalUnit;
  const float chasm_top = unit * static_cast<float>(typed->first.FloorElevationVuldoUnits);
  const float side_top = unit * static_cast<float>(source.FloorElevationVuldoUnits);
  ASSERT_LT(chasm_top, side_top);
  engine::Node& group = Group(x, y);
  int walls = 0;
  for (engine::Node* child = group.FirstChild(); child != nullptr; child = child->NextSibling())
    walls += child->Name().starts_with(typed->first.SurfaceId + ":chasm-wall:");
  EXPECT_EQ(walls, 4);
  for (const auto& [dx, dy] : kSides) {
    const engine::Node* bank =
        group.FindChild(Names::TerrainDynamicName(level, x + dx, y + dy, Names::FloorSupportLayer));
    ASSERT_NE(bank, nullptr) << dx << "," << dy;
    const auto* collider = bank->GetComponent<engine::BoxCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_NEAR(collider->Size().y, side_top - chasm_top, 1e-5f);
  }

  // The package's own word undoes it all.
  terrain->ApplyTypedTerrainFloor(level, x, y, PackageWord(x, y));
  EXPECT_TRUE(package_floor->ActiveSelf());
  EXPECT_FALSE(group.ActiveSelf());
  EXPECT_FALSE(terrain->TryGetTypedFloorSupport(level, x, y).has_value());
  EXPECT_FALSE(traversal->IsWetCell(x, y));
}

TEST_F(TypedTerrainFloors, AFloorBesideADryChasmReachesDownToItAndTakesAMadeTextureOnce) {
  const auto pair = OpenPair();
  ASSERT_TRUE(pair.has_value());
  const auto [x, y] = *pair;
  const float unit = Profile().PrismUnitsPerOriginalVerticalUnit;
  const float thickness = Profile().FloorThickness;

  // A floor word whose texture no floor binding of the level carries.
  std::optional<std::uint16_t> unbound;
  for (std::uint16_t high = 1; high < 0x0C && !unbound; ++high)
    if (FirstFloorBinding(high) == nullptr) unbound = static_cast<std::uint16_t>(high << 8);
  ASSERT_TRUE(unbound.has_value());

  terrain->ApplyTypedTerrainFloor(level, x, y, 0x0C00);
  const auto chasm = terrain->TryGetTypedFloorSupport(level, x, y);
  ASSERT_TRUE(chasm.has_value());
  EXPECT_EQ(chasm->first.Kind, "DryChasm");
  const std::string east_bank = Names::TerrainDynamicName(level, x + 1, y, Names::FloorSupportLayer);
  EXPECT_NE(Group(x, y).FindChild(east_bank), nullptr);

  auto& made = built.Generator->Context().TerrainFloorMaterials;
  const std::size_t made_before = made.size();
  terrain->ApplyTypedTerrainFloor(level, x + 1, y, *unbound);
  const auto floor = terrain->TryGetTypedFloorSupport(level, x + 1, y);
  ASSERT_TRUE(floor.has_value());
  EXPECT_EQ(floor->first.Kind, "Floor");
  EXPECT_EQ(floor->first.Collision, "WALKABLE");
  EXPECT_EQ(floor->first.SurfaceBindingId, fmt::format("TERRAIN_FLOOR_TEXTURE:{}:{:04X}", level, *unbound));
  EXPECT_EQ(made.size(), made_before + 1);
  // Its box runs from the chasm's floor less a floor's thickness up to its own top at 0.
  const float chasm_top = unit * static_cast<float>(chasm->first.FloorElevationVuldoUnits);
  const engine::Node& box = *floor->second;
  EXPECT_NEAR(box.LocalPosition().y - box.LocalScale().y / 2.0f, chasm_top - thickness, 1e-5f);
  // The chasm beside a typed floor needs no bank of its own there.
  EXPECT_EQ(Group(x, y).FindChild(east_bank), nullptr);

  // The same word on the next cell reuses the texture made for it.
  terrain->ApplyTypedTerrainFloor(level, x + 1, y - 1, *unbound);
  EXPECT_EQ(made.size(), made_before + 1);
  EXPECT_EQ(terrain->RequireTypedFloorMaterial(floor->first),
            terrain->RequireTypedFloorMaterial(terrain->TryGetTypedFloorSupport(level, x + 1, y - 1)->first));

  // With the chasm gone, the floor's bottom is two classic units below its top at 0, or a floor's
  // thickness below its neighbours (the package floors and the typed floor north), whichever lies lower.
  terrain->ApplyTypedTerrainFloor(level, x, y, PackageWord(x, y));
  const engine::Node& rebuilt = *terrain->TryGetTypedFloorSupport(level, x + 1, y)->second;
  const float side = unit * static_cast<float>(PlainFloor(x, y)->FloorElevationVuldoUnits);
  EXPECT_NEAR(rebuilt.LocalPosition().y - rebuilt.LocalScale().y / 2.0f,
              std::min(unit * -2.0f, std::min(side, 0.0f) - thickness), 1e-5f);

  // A word of a texture the level's floors already use takes the first such binding, whatever its low byte.
  const std::uint16_t package_word = PackageWord(x - 1, y);
  const auto* binding = FirstFloorBinding(package_word >> 8);
  ASSERT_NE(binding, nullptr);
  const auto same_texture = static_cast<std::uint16_t>((package_word & 0xFF00) | ((package_word + 1) & 0xFF));
  terrain->ApplyTypedTerrainFloor(level, x - 1, y, same_texture);
  const auto reused = terrain->TryGetTypedFloorSupport(level, x - 1, y);
  ASSERT_TRUE(reused.has_value());
  EXPECT_EQ(reused->first.SurfaceBindingId, binding->SurfaceBindingId);
  EXPECT_EQ(made.size(), made_before + 1);
}

}  // namespace
}  // namespace vuldo

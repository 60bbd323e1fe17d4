/*
 * Pins the fixed tables behind map presentation and the two JSON documents that carry their
 * results. The weather, route, distant-land and animation tests compare chosen entries with
 * literal identities and asset paths, so a reordered table or a respelled path fails here. The
 * binding-plan and wilderness tests write a filled structure to text and read it back, expecting
 * an equal structure. The tests share no state, and each builds its own input.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "maps/presentation/binding_plan.h"
#include "maps/presentation/supplemental_routes.h"
#include "maps/presentation/weather_counterparts.h"
#include "maps/presentation/wilderness_requirements.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using ::testing::HasSubstr;

TEST(WeatherCounterparts, ResolvesTheRainAndSnowFormsOfATableFile) {
  struct Case {
    std::string_view Normal;
    bool Found;
    std::string_view Rain;
    std::string_view Snow;
  };
  // A surface counts as found when at least one of its two forms exists: NHEDGE has no rain form
  // and NROADD no snow form, and the absent form comes back empty. The refused rows show that
  // names are matched by case, that the frame suffix and the file name are both needed, and that a
  // file outside the table is not found.
  const Case cases[] = {
      {"NGRASS.IMG#frame:3", true, "RGRASS.IMG#frame:3", "SGRASS.IMG#frame:3"},
      {"NHEDGE.IMG#frame:0", true, "", "SHEDGE.IMG#frame:0"},
      {"NROADD.IMG#frame:1", true, "RROADD.IMG#frame:1", ""},
      {"T_NSDWLK.IMG#frame:0", true, "T_RSDWLK.IMG#frame:0", "T_SSDWLK.IMG#frame:0"},
      {"XNGRASSD.IMG#frame:2", true, "XRGRASSD.IMG#frame:2", ""},
      {"ngrass.img#frame:0", false, "", ""},
      {"NGRASS.IMG", false, "", ""},
      {"#frame:0", false, "", ""},
      {"WALLA.SET#frame:0", false, "", ""},
  };
  for (const Case& c : cases) {
    // Both fields start out as "stale" so that a refused name must clear them, not merely leave
    // them untouched.
    VuldoWeatherSurfaceCounterpartsV01::Counterparts result{"stale", "stale"};
    EXPECT_EQ(VuldoWeatherSurfaceCounterpartsV01::TryResolveCounterparts(c.Normal, result), c.Found)
        << c.Normal;
    EXPECT_EQ(result.Rain, c.Rain) << c.Normal;
    EXPECT_EQ(result.Snow, c.Snow) << c.Normal;
  }
}

TEST(SupplementalRoutes, SpellTheIdentityAndKeyOfEachFixedRoute) {
  namespace Routes = VuldoSupplementalMaterialRoutesV01;
  // The size is asserted, not just expected, because the lines below index as far as entry 19.
  ASSERT_EQ(Routes::Table.size(), 20u);
  EXPECT_EQ(Routes::Identity(Routes::Table[0]), "WALLD.SET#frame:0");
  EXPECT_EQ(Routes::AssetKey(Routes::Table[0]),
            "Vuldo/ClassicOriginal/Presentation/Textures/WildernessInteriors/"
            "WALLD__texture-v2-6aa8a20c71ca768f__frame_000.png");
  EXPECT_EQ(Routes::Identity(Routes::Table[13]), "INTC.SET#frame:1");
  EXPECT_EQ(Routes::AssetKey(Routes::Table[19]),
            "Vuldo/ClassicOriginal/Presentation/Textures/WildernessInteriors/"
            "TAVB__texture-v2-7677217267dd7ed6__frame_002.png");
}

TEST(DistantLand, ListsTheThirtyTwoCutoutPairsInOrder) {
  const std::vector<VuldoPresentationTexturePairV01> pairs =
      SourceCompleteWildernessDistantLandRequirements();
  // The positions checked below mark where each group starts: MOUNT at 0, DESERT at 11, TEMP at 15
  // and the VOLCANO2 frames at 25, giving 11 + 4 + 10 + 7 = 32.
  ASSERT_EQ(pairs.size(), 32u);
  EXPECT_EQ(pairs[0].TextureIdentity, "MOUNT001.IMG#frame:0");
  EXPECT_EQ(pairs[10].TextureIdentity, "MOUNT011.IMG#frame:0");
  EXPECT_EQ(pairs[11].TextureIdentity, "DESERT1.IMG#frame:0");
  EXPECT_EQ(pairs[15].TextureIdentity, "TEMP01.IMG#frame:0");
  EXPECT_EQ(pairs[24].TextureIdentity, "TEMP10.IMG#frame:0");
  EXPECT_EQ(pairs[25].TextureIdentity, "VOLCANO2.DFA#frame:0");
  EXPECT_EQ(pairs[31].TextureIdentity, "VOLCANO2.DFA#frame:6");
  for (const VuldoPresentationTexturePairV01& pair : pairs)
    EXPECT_EQ(pair.TransparencyMode, "INDEX_0_BINARY_CUTOUT");
}

TEST(AnimatedSurfaces, NameFiveFramesEach) {
  const std::vector<std::string> water = AnimatedWaterAssetPaths();
  ASSERT_EQ(water.size(), 5u);
  // Frames count from 0, so the fifth path ends in 004. Unlike the asset keys of the supplemental
  // routes, these paths begin with Assets/.
  EXPECT_EQ(water[4], "Assets/Vuldo/ClassicOriginal/Presentation/Textures/Animated/WATERANI__frame_004.png");
  EXPECT_EQ(AnimatedLavaAssetPaths()[0],
            "Assets/Vuldo/ClassicOriginal/Presentation/Textures/Animated/LAVAANI__frame_000.png");
}

// Both calls pass frame 0, so the file extension alone decides whether the key ends in a frame
// number.
TEST(BindingPlan, KeysASetFrameByItsNumberAndAPictureWithout) {
  EXPECT_EQ(
      StartingDungeonTextureKey("FLOORA.SET", "texture-v2-14e2e82e07682b05", 0),
      "Vuldo/ClassicOriginal/StartingDungeon/Textures/FLOORA__texture-v2-14e2e82e07682b05__frame_000.png");
  EXPECT_EQ(StartingDungeonTextureKey("SCELL.IMG", "texture-v2-8db4ab4f0a979147", 0),
            "Vuldo/ClassicOriginal/StartingDungeon/Textures/SCELL__texture-v2-8db4ab4f0a979147.png");
}

TEST(BindingPlan, ReadsBackWhatItWroteAndRefusesAnotherSchema) {
  VuldoExactRuntimeMapBindingPlanV01 plan;
  plan.AcceptedPackageSha256 = std::string(64, 'a');
  plan.PopulationReferences = {"GOBLIN.DFA#flat:48"};
  VuldoExactRuntimeMapBindingRouteV01 route;
  route.BindingId = "VULDO-MAP-STARTING-DUNGEON-0001:L000:binding:wall:1919:wallb.set";
  route.StableReferenceIds = {"VULDO-MAP-STARTING-DUNGEON-0001:L000:surface:wall:01:02"};
  plan.Routes.push_back(route);
  const std::string text = WriteBindingPlan(plan);
  EXPECT_THAT(text, HasSubstr("\"stable_reference_ids\""));
  EXPECT_EQ(ReadBindingPlan(text), plan);

  // The writer puts out the unknown schema without complaint; refusing it is the reader's work,
  // and the error repeats the name it found.
  plan.SchemaId = "OTHER";
  EXPECT_VULDO_ERROR(ReadBindingPlan(WriteBindingPlan(plan)), ErrorKind::InvalidData,
                     "BINDING_PLAN_SCHEMA_UNKNOWN:OTHER");
  EXPECT_VULDO_ERROR(ReadBindingPlan("null"), ErrorKind::InvalidData, "BINDING_PLAN_EMPTY");
}

TEST(WildernessRequirements, WritesTheKeysThatTheCatalogReads) {
  VuldoWildernessPresentationRequirementsV02 requirements;
  requirements.RequirementCount = 1;
  requirements.FixtureCount = 1;
  requirements.Requirements.push_back({"NGRASS.IMG#frame:0", "OPAQUE", {"Wall"}});
  requirements.Fixtures.push_back({"TREE1.IMG#flat:3", "TREE1.IMG#frame:0", std::nullopt, true});
  // A round trip alone would still pass if writer and reader both changed a key, so the key names
  // are also looked for in the text. The fixture leaves its optional value empty, and its keys are
  // expected all the same.
  const std::string text = WriteWildernessRequirements(requirements);
  for (std::string_view key :
       {"\"schema\":", "\"result\":", "\"requirement_count\":", "\"fixture_count\":", "\"unresolved_count\":",
        "\"template_count\":", "\"inf_families\":", "\"texture_identity\":", "\"transparency_mode\":",
        "\"source_kinds\":", "\"source_record_prefix\":", "\"source_y_offset_vuldo_units\":",
        "\"source_collider\":"})
    EXPECT_THAT(text, HasSubstr(key));
  EXPECT_EQ(ReadWildernessRequirements(text), requirements);
}

}  // namespace
}  // namespace vuldo

/*
 * Drives a first-person viewmodel component through draw, sheathe, attack and bow sequences and
 * compares the family, state and frame it exposes after each step. The fixture puts the component
 * on a scene node and binds a frame provider that logs the families requested, so playback and
 * lazy loading can both be observed. A test starts a sequence, advances it by passing seconds to
 * Step, then reads the completion flags, which reading clears. Further tests cover restoring a
 * state without animation, light taken from the camera's position and the shader globals, and the
 * HUD settings.
 */
#include "scene/actors/player/viewmodel.h"

#include <map>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scene/presentation/local_lights.h"
#include "scene/scene_fixture.h"
#include "support/error_matchers.h"

namespace vuldo::testing {
namespace {

using enum VuldoAttackFamilyV02;
using Runtime = VuldoFirstPersonViewmodelRuntime;

constexpr std::string_view Sword = "VULDO-ITEM-WEAPON-LONGSWORD";
constexpr std::string_view Hands = "";
constexpr std::string_view Bow = "VULDO-ITEM-WEAPON-SHORT-BOW";

// The default 320 by 200 is a size the runtime accepts, while 320 by 199 is refused in the family
// test below. Every entry is a texture of its own, so frames are not shared between families.
VuldoSpriteFrames Frames(std::size_t count, std::int32_t width = 320, std::int32_t height = 200) {
  VuldoSpriteFrames frames;
  for (std::size_t i = 0; i < count; ++i) frames.push_back(std::make_shared<engine::Texture>(width, height));
  return frames;
}

// The provider is bound in the constructor body because its lambda captures this and uses asked
// and sizes, which are declared after runtime. By then all members are initialised.
class ViewmodelTest : public SceneTest {
 protected:
  ViewmodelTest() : runtime(scene.CreateNode("viewmodel").AddComponent<Runtime>()) {
    runtime.BindLazyHydratedFamilyProvider(
        [this](std::string_view family) -> std::optional<VuldoSpriteFrames> {
          // The request is logged before it is answered, so a family that the runtime later
          // refuses still appears in the list.
          asked.push_back(std::string(family));
          const auto size = sizes.find(std::string(family));
          // An entry in sizes overrides the normal count, which lets a test hand out a family with
          // too few frames.
          if (size != sizes.end()) return Frames(size->second);
          if (family == "UNARMED") return Frames(13);
          if (family == "ARROWS") return Frames(9);
          if (family == "BOW") return Frames(2);
          // Any other name gets 33 frames, enough for the draw's frames 30..32. That includes
          // names the runtime does not know, so their refusal cannot come from this provider.
          return Frames(33);
        });
  }

  Runtime& runtime;
  std::vector<std::string> asked;
  std::map<std::string, std::size_t> sizes;
};

// One runtime goes through all the cases without a reset, so each start must fully replace the
// READY or HIDDEN state that the previous case left behind.
TEST_F(ViewmodelTest, PlaysEachSequenceOnceAtSixteenFramesASecond) {
  const struct {
    std::string_view Name;
    std::function<void(Runtime&)> Start;
    std::string_view Family, State;
    std::vector<std::int32_t> Frames;
  } cases[] = {
      {"draw sword", [](Runtime& r) { r.PlayReady(Sword); }, "SWORD", "DRAWING", {30, 31, 32}},
      {"draw hands", [](Runtime& r) { r.PlayReady(Hands); }, "UNARMED", "DRAWING", {10, 11, 12}},
      {"sheathe sword", [](Runtime& r) { r.PlaySheath(Sword); }, "SWORD", "SHEATHING", {32, 31, 30}},
      {"sheathe hands", [](Runtime& r) { r.PlaySheath(Hands); }, "UNARMED", "SHEATHING", {12, 11, 10}},
      {"hands chop",
       [](Runtime& r) { r.PlayAttack(Hands, VerticalChop); },
       "UNARMED",
       "ATTACK_VERTICALCHOP",
       {0, 1, 2, 3, 4}},
      {"hands cut right",
       [](Runtime& r) { r.PlayAttack(Hands, HorizontalRight); },
       "UNARMED",
       "ATTACK_HORIZONTALRIGHT",
       {5, 6, 7, 8, 9}},
      {"hands slash left",
       [](Runtime& r) { r.PlayAttack(Hands, DiagonalDownLeft); },
       "UNARMED",
       "ATTACK_DIAGONALDOWNLEFT",
       {0, 1, 2, 3, 4}},
      // The weapon swings take their slice of the animation: a left cut is frames 10..14, a thrust 25..29.
      {"sword cut left",
       [](Runtime& r) { r.PlayAttack(Sword, HorizontalLeft); },
       "SWORD",
       "ATTACK_HORIZONTALLEFT",
       {10, 11, 12, 13, 14}},
      {"sword thrust",
       [](Runtime& r) { r.PlayAttack(Sword, ForwardThrust); },
       "SWORD",
       "ATTACK_FORWARDTHRUST",
       {25, 26, 27, 28, 29}},
      // The older intent 3 (high to low) is a chop: frames 0..4.
      {"sword intent",
       [](Runtime& r) { r.PlayAttack(Sword, VuldoAttackIntent::HighToLow); },
       "SWORD",
       "ATTACK_VERTICALCHOP",
       {0, 1, 2, 3, 4}},
      {"bow attack",
       [](Runtime& r) { r.PlayAttack(Bow, ForwardThrust); },
       "BOW",
       "ATTACK_FORWARDTHRUST",
       {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Start(runtime);
    EXPECT_EQ(runtime.CurrentFamily, c.Family);
    EXPECT_EQ(runtime.CurrentState, c.State);
    EXPECT_TRUE(runtime.Visible);
    EXPECT_EQ(runtime.SequenceLength(), std::ssize(c.Frames));
    // The first frame shows as soon as the sequence starts, before any Step, so the loop begins at
    // index 1.
    std::vector<std::int32_t> shown = {runtime.CurrentFrame};
    for (std::size_t i = 1; i < c.Frames.size(); ++i) {
      // One sixteenth is exact in binary, so repeated steps add up without rounding error and land
      // precisely on the frame boundaries.
      runtime.Step(1.0 / 16.0);
      shown.push_back(runtime.CurrentFrame);
      EXPECT_EQ(runtime.SequenceIndex(), std::int32_t(i));
    }
    EXPECT_EQ(shown, c.Frames);
    // A sequence of n frames ends on step n. A five-frame swing reaches index 4 after four steps
    // and ends on the fifth; the one-frame bow attack skips the loop and ends here on its first.
    runtime.Step(1.0 / 16.0);
    EXPECT_EQ(runtime.SequenceIndex(), -1);
    EXPECT_EQ(runtime.CurrentState, c.State == "SHEATHING" ? "HIDDEN" : "READY");
  }
}

TEST_F(ViewmodelTest, CompletesADrawOnTheFirstStepAtOrAfterThreeSixteenthsAndTellsItOnce) {
  runtime.PlayReady(Sword);
  // Two sixteenths of a second reach index 2, frame 32. The last frame still has its own sixteenth
  // to run, so the draw is not complete yet.
  runtime.Step(0.125);
  EXPECT_EQ(runtime.CurrentFrame, 32);
  EXPECT_EQ(runtime.CurrentState, "DRAWING");
  EXPECT_FALSE(runtime.ConsumeReadyCompletion());
  runtime.Step(0.0625);
  EXPECT_EQ(runtime.CurrentState, "READY");
  EXPECT_EQ(runtime.CurrentFrame, 32);
  EXPECT_TRUE(runtime.ConsumeReadyCompletion());
  EXPECT_FALSE(runtime.ConsumeReadyCompletion());
  EXPECT_FALSE(runtime.ConsumeSheathCompletion());

  // One long frame finishes a whole draw.
  runtime.PlayReady(Hands);
  // A second spans sixteen frame times, far more than the three in the draw. The surplus must not
  // wrap round or run past the last frame, 12.
  runtime.Step(1.0);
  EXPECT_EQ(runtime.CurrentState, "READY");
  EXPECT_EQ(runtime.CurrentFrame, 12);
  EXPECT_TRUE(runtime.ConsumeReadyCompletion());

  runtime.PlaySheath(Hands);
  runtime.Step(1.0);
  EXPECT_EQ(runtime.CurrentState, "HIDDEN");
  EXPECT_EQ(runtime.CurrentFrame, -1);
  EXPECT_FALSE(runtime.Visible);
  EXPECT_FALSE(runtime.ConsumeReadyCompletion());
  EXPECT_TRUE(runtime.ConsumeSheathCompletion());
  EXPECT_FALSE(runtime.ConsumeSheathCompletion());
  // Hidden, it no longer moves.
  runtime.Step(1.0);
  EXPECT_EQ(runtime.CurrentState, "HIDDEN");
}

TEST_F(ViewmodelTest, ShowsNothingWhileTheBowReloadsThenItsFirstFrame) {
  runtime.PlayBowRelease(0);
  EXPECT_EQ(runtime.CurrentFamily, "BOW");
  EXPECT_EQ(runtime.CurrentState, "BOW_RELEASE");
  EXPECT_EQ(runtime.CurrentFrame, -1);
  EXPECT_TRUE(runtime.Visible);
  // The two steps bracket the wait for a release given 0: nothing shows at 0.0005 s, and the bow
  // is back by 0.0011 s. Visible is true throughout, so frame -1 alone marks the empty hands.
  runtime.Step(0.0005);
  EXPECT_EQ(runtime.CurrentFrame, -1);
  EXPECT_EQ(runtime.CurrentState, "BOW_RELEASE");
  runtime.Step(0.0006);
  EXPECT_EQ(runtime.CurrentState, "READY");
  EXPECT_EQ(runtime.CurrentFrame, 0);
  // The release ends in READY without raising the ready flag, which would otherwise look like a
  // finished draw.
  EXPECT_FALSE(runtime.ConsumeReadyCompletion());
}

TEST_F(ViewmodelTest, RestoresReadyOrHiddenWithoutAnimating) {
  runtime.PlayAttack(Sword, VerticalChop);
  // Restoring in mid-swing drops the running sequence. The sword then rests on frame 32, the last
  // of its draw, while the bow rests on frame 0.
  runtime.RestoreState(Sword, VuldoWeaponState::ReadyIdle);
  EXPECT_EQ(runtime.CurrentState, "READY");
  EXPECT_EQ(runtime.CurrentFrame, 32);
  EXPECT_TRUE(runtime.Visible);
  EXPECT_EQ(runtime.SequenceIndex(), -1);
  EXPECT_EQ(runtime.SequenceLength(), 0);
  runtime.RestoreState(Bow, VuldoWeaponState::ReadyIdle);
  EXPECT_EQ(runtime.CurrentFrame, 0);
  // Attacking restores to hidden just as Sheathed does; an interrupted swing is not resumed.
  for (VuldoWeaponState state : {VuldoWeaponState::Sheathed, VuldoWeaponState::Attacking}) {
    runtime.RestoreState(Hands, state);
    EXPECT_EQ(runtime.CurrentState, "HIDDEN");
    EXPECT_EQ(runtime.CurrentFrame, -1);
    EXPECT_FALSE(runtime.Visible);
  }
  runtime.PlayReady(Sword);
  runtime.Hide(Sword);
  EXPECT_EQ(runtime.CurrentState, "HIDDEN");
  // A full second would have finished the draw, so the absent completion shows that Hide cancelled
  // it.
  runtime.Step(1.0);
  EXPECT_FALSE(runtime.ConsumeReadyCompletion());
}

TEST_F(ViewmodelTest, LoadsEachFamilyOnceAndRefusesOneOfTheWrongShape) {
  EXPECT_EQ(runtime.RequireFamilyFrames("SWORD").size(), 33u);
  // The second request is served from the frames already held, which is why asked lists SWORD
  // once.
  EXPECT_EQ(runtime.RequireFamilyFrames("SWORD").size(), 33u);
  EXPECT_EQ(runtime.RequireFamilyFrames("BOW").size(), 2u);
  EXPECT_EQ(asked, (std::vector<std::string>{"SWORD", "BOW"}));
  EXPECT_EQ(runtime.LazyFamilyMaterializationCount(), 2);
  // The bow is not counted.
  EXPECT_EQ(runtime.LoadedFamilyCount(), 1);

  // One frame short of 33. The refused answer must not be stored, so AxeFrames stays empty and the
  // materialization count does not rise.
  sizes["AXE"] = 32;
  EXPECT_VULDO_ERROR(runtime.RequireFamilyFrames("AXE"), ErrorKind::InvalidOperation,
                     "VIEWMODEL_PRESENTATION_FAMILY_INVALID:AXE");
  EXPECT_TRUE(runtime.AxeFrames.empty());
  // These frames are set directly, with the right count but one row too few. The error shows that
  // frames already held are checked as well as those the provider returns.
  runtime.MaceFrames = Frames(33, 320, 199);
  EXPECT_VULDO_ERROR(runtime.RequireFamilyFrames("MACE"), ErrorKind::InvalidOperation,
                     "VIEWMODEL_PRESENTATION_FAMILY_INVALID:MACE");
  EXPECT_VULDO_ERROR(runtime.RequireFamilyFrames("SPEAR"), ErrorKind::InvalidOperation,
                     "VIEWMODEL_PRESENTATION_FAMILY_UNOWNED:SPEAR");
  EXPECT_EQ(runtime.LazyFamilyMaterializationCount(), 2);

  // ARROWS has nine frames, so 8 is the last valid index. Indices outside 0..8 give null instead
  // of an error.
  EXPECT_NE(runtime.ClassicCursorFrame(8), nullptr);
  EXPECT_EQ(runtime.ClassicCursorFrame(9), nullptr);
  EXPECT_EQ(runtime.ClassicCursorFrame(-1), nullptr);
}

TEST_F(ViewmodelTest, NeedsAProviderThatAnswers) {
  auto& bare = scene.CreateNode("bare").AddComponent<Runtime>();
  EXPECT_FALSE(bare.LazyHydratedFamilyProviderBound());
  EXPECT_VULDO_ERROR(bare.RequireFamilyFrames("STAFF"), ErrorKind::InvalidOperation,
                     "VIEWMODEL_LAZY_HYDRATED_FAMILY_PROVIDER_REQUIRED:STAFF");
  EXPECT_VULDO_ERROR(bare.BindLazyHydratedFamilyProvider(nullptr), ErrorKind::Argument, "ARGUMENT_INVALID");
  // A bound provider that answers nothing raises a different code from having no provider, so the
  // two failures can be told apart.
  bare.BindLazyHydratedFamilyProvider([](std::string_view) { return std::nullopt; });
  EXPECT_VULDO_ERROR(bare.RequireFamilyFrames("STAFF"), ErrorKind::InvalidOperation,
                     "VIEWMODEL_LAZY_HYDRATED_FAMILY_RESULT_NULL:STAFF");
}

TEST_F(ViewmodelTest, TakesTheLightWhereThePlayerStands) {
  // Without a camera nothing tells where the player stands, and the hands stay as drawn.
  EXPECT_EQ(runtime.Light(), 1.0f);
  engine::Camera& camera = AddMainCamera({0.0f, 0.5f, 0.0f});
  Globals().SetFloat("_VuldoExteriorFullBright", 1.0f);
  EXPECT_EQ(runtime.Light(), 1.0f);
  // At night outdoors the weapon is as dark as the street beside the player; by a lamp it is lit.
  Globals().SetFloat("_VuldoExteriorNight", 1.0f);
  EXPECT_FLOAT_EQ(runtime.Light(), 0.3f);
  engine::Node& lamp = scene.CreateNode("lamp");
  lamp.SetPosition({20.0f, 0.5f, 0.0f});
  // The two arrays run in parallel: entry i of intensities belongs to lamp i.
  engine::Node* lamps[] = {&lamp};
  const std::int32_t intensities[] = {10};
  auto& lights = scene.CreateNode("lamps").AddComponent<VuldoClassicLocalLightRuntimeV01>();
  lights.Configure("town", lamps, intensities);
  lights.Activate();
  // Twenty units away the lamp adds nothing, so the night value of 0.3 stands until the camera
  // moves to the lamp's own position.
  EXPECT_FLOAT_EQ(runtime.Light(), 0.3f);
  camera.GetNode().SetPosition({20.0f, 0.5f, 0.0f});
  EXPECT_FLOAT_EQ(runtime.Light(), 0.7f);
  // Indoors the eye's own light falls on the hands.
  Globals().SetFloat("_VuldoExteriorFullBright", 0.0f);
  // The night global is still 1 here, so clearing the full-bright global is enough to bring the
  // light back to 1.
  camera.GetNode().SetPosition({0.0f, 0.5f, 0.0f});
  EXPECT_EQ(runtime.Light(), 1.0f);
}

TEST_F(ViewmodelTest, ClampsTheHudScaleAndKeepsTheSuppression) {
  // The scale is held within 0.75..2.5: a request for 4 gives 2.5, and one for 0.5 gives 0.75.
  runtime.ConfigurePresentation(VuldoHudProfileV01::ModernMinimal, 4.0f, true);
  EXPECT_EQ(runtime.UiScale(), 2.5f);
  EXPECT_TRUE(runtime.PresentationSuppressed());
  EXPECT_EQ(runtime.HudProfile(), VuldoHudProfileV01::ModernMinimal);
  runtime.ConfigurePresentation(VuldoHudProfileV01::ClassicVuldo, 0.5f, false);
  EXPECT_EQ(runtime.UiScale(), 0.75f);
  EXPECT_FALSE(runtime.PresentationSuppressed());
}

}  // namespace
}  // namespace vuldo::testing

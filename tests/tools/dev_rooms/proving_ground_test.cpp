// The proving ground's stage: where it puts itself, its keys, its effects and the target's tint.
#include "tools/dev_rooms/proving_ground.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/files/files.h"
#include "base/time/clock.h"
#include "content/context.h"
#include "engine/render/material.h"
#include "engine/scene/scene.h"
#include "sample/sample_rules.h"
#include "support/error_matchers.h"
#include "tools/dev_rooms/proving_ground_room.h"

namespace vuldo {
namespace {

// Built once and shared; the stage tests receive a copy of it through the loader passed in Ensure.
const VuldoGlobalRpgRegistryV01& Rules() {
  static const VuldoGlobalRpgRegistryV01 rules = testing::SampleRules();
  return rules;
}

// Runs a scene by hand: time moves only when Frame advances the clock, and keys reach the stage
// through the input state handed over in Ensure.
class ProvingGroundStageTest : public ::testing::Test {
 protected:
  VuldoMagicGlobalRpgProvingGroundV01* Ensure() {
    // The lambda returns the registry by value, so the stage gets its own copy and the shared one
    // stays as it was.
    return VuldoMagicGlobalRpgProvingGroundV01::EnsureForActiveScene(
        scene, [] { return Rules(); }, &input);
  }
  // Moves the clock first and then runs one frame, so the frame sees the new time. The cast drops
  // fractions of a nanosecond: the default 1/60 second becomes 16,666,666 ns.
  void Frame(double seconds = 1.0 / 60.0) {
    clock.Advance(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds)));
    scene.RunFrame();
  }
  // The key goes down before the frame and up after it, so exactly one frame runs with it held.
  void Press(std::string_view key) {
    input.BeginFrame();
    input.OnKeyDown(engine::KeyFromName(key), false);
    Frame();
    input.OnKeyUp(engine::KeyFromName(key));
    input.BeginFrame();
  }
  // Looks through the root nodes alone and returns the first with exactly this name, or null. A
  // nested node such as the chest sigil has to be reached with FindChild on its parent.
  engine::Node* Find(std::string_view name) const {
    for (engine::Node* root = scene.FirstRoot(); root != nullptr; root = root->NextSibling())
      if (root->Name() == name) return root;
    return nullptr;
  }

  // The clock and the input are declared before the scene, so they are destroyed after it and the
  // scene's pointer to the clock stays valid throughout.
  ManualMonotonicClock clock;
  engine::InputState input;
  engine::Scene scene{
      engine::SceneSetup{.Clock = &clock, .Screen = {1600, 900}, .Errors = [](const engine::HookError& e) {
                           // An error reported by a hook fails the running test, even when its own
                           // checks would pass.
                           ADD_FAILURE() << e.Where << ": " << e.Message;
                         }}};
};

TEST_F(ProvingGroundStageTest, ItLivesOnlyInItsOwnSceneAndBuildsItsStageOnce) {
  scene.SetName("index");
  EXPECT_EQ(Ensure(), nullptr);
  scene.SetName(std::string(VuldoMagicGlobalRpgProvingGroundV01::SceneName));
  VuldoMagicGlobalRpgProvingGroundV01* ground = Ensure();
  ASSERT_NE(ground, nullptr);
  // A second call must give back the same object, not build another stage.
  EXPECT_EQ(Ensure(), ground);
  EXPECT_EQ(ground->GetNode().Name(), VuldoMagicGlobalRpgProvingGroundV01::ProvingGroundId);
  EXPECT_TRUE(ground->RegistryLoaded());
  EXPECT_EQ(ground->Bench.Status, VuldoProvingGroundRulesBench::ReadyStatus);
  ASSERT_NE(Find("RPG_PROVING_GROUND_FLOOR"), nullptr);
  ASSERT_NE(Find("LABEL_MAGIC_&_RPG_AUTHORITY_VULDO"), nullptr);
  ASSERT_NE(Find("RPG_TARGET_FOUNDATION_STATE"), nullptr);
  EXPECT_NE(Find("RPG_TARGET_FOUNDATION_STATE")->FindChild("TARGET_CHEST_SIGIL"), nullptr);
  // At full health the target is blue.
  const engine::Color full = ground->TargetMaterial()->GetColor("_Color");
  EXPECT_NEAR(full.B, 0.52f, 1e-4f);
}

TEST_F(ProvingGroundStageTest, ACastShowsAShortLivedShapeAndTintsTheTarget) {
  scene.SetName(std::string(VuldoMagicGlobalRpgProvingGroundV01::SceneName));
  VuldoMagicGlobalRpgProvingGroundV01* ground = Ensure();
  Frame();
  const engine::Color before = ground->TargetMaterial()->GetColor("_Color");
  Press("Space");
  EXPECT_EQ(ground->Bench.CastCount, 1);
  // Spell 61 is a ranged bolt: a sphere where it struck.
  engine::Node* effect = Find("SPELL_PRESENTATION_61_Applied");
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->LocalPosition(), engine::Vec3(0, 1.5f, 6));
  EXPECT_EQ(effect->LocalScale(), engine::Vec3(1.1f));
  // Compared with the colour taken before the key press: the hit lowers the target's health, and
  // its blue falls with it.
  EXPECT_LT(ground->TargetMaterial()->GetColor("_Color").B, before.B);
  // 80 frames of 1/60 second are about 1.33 seconds, by which time the shape must have removed
  // itself.
  for (int frame = 0; frame < 80; ++frame) Frame();
  EXPECT_EQ(Find("SPELL_PRESENTATION_61_Applied"), nullptr);

  // The keys run in their fixed order: Space before 1, so the cast comes first and the defence has the last
  // word.
  input.BeginFrame();
  input.OnKeyDown(engine::KeyFromName("Space"), false);
  input.OnKeyDown(engine::KeyFromName("1"), false);
  // Both keys are down in this single frame. If 1 ran before Space, the cast would write the
  // status last and the check below would fail.
  Frame();
  EXPECT_THAT(ground->Bench.Status, ::testing::StartsWith("TARGET: SPELL RESISTANCE 100"));
  EXPECT_EQ(ground->Bench.CastCount, 2);
}

TEST(ProvingGroundRules, WithoutAnActiveCopyTheyComeFromTheContentRootsFolder) {
  VuldoContentContext content;
  // Before the content root is known there is no folder to read.
  EXPECT_VULDO_ERROR(dev_room_catalog::LoadProvingGroundRules(content), ErrorKind::InvalidOperation,
                     "PUBLIC_STREAMING_ASSETS_FALLBACK_FORBIDDEN");
  testing::TempDirectory cache;
  const std::filesystem::path folder = cache / "Hydrated/Assets/StreamingAssets/VuldoGlobalRpgV01";
  const VuldoGlobalRpgRegistryV01::DocumentTexts texts = testing::SampleRuleDocuments();
  std::filesystem::create_directories(folder);
  // Texts and file names are matched by index, so both lists must keep the same order.
  for (std::size_t i = 0; i < texts.size(); ++i)
    WriteFile(folder / VuldoGlobalRpgRegistryV01::RequiredArtifactFileNames[i], texts[i]);
  // Done after the files are written. The same content object that was refused above now has a
  // root, and the load succeeds.
  content.Roots().ActivateOnDemandCache(cache.Path().string());
  // Makes sure the rules below really come from the folder and not from an active copy.
  ASSERT_FALSE(content.SourceRuntime().Active());
  const VuldoGlobalRpgRegistryV01 rules = dev_room_catalog::LoadProvingGroundRules(content);
  EXPECT_EQ(rules.Spells.size(), Rules().Spells.size());
  EXPECT_EQ(rules.Races.size(), Rules().Races.size());
}

}  // namespace
}  // namespace vuldo

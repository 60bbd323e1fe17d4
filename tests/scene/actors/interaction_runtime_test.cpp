/*
 * Checks how a single interactive piece of the population answers a use, is consumed and reset,
 * and follows the state of its container. The fixture builds each piece on an inactive node, fills
 * its fields and only then activates it, because activation fixes the state that a later reset
 * returns to. The tests then drive the piece directly, without the game behind it, and read back
 * its result, its last interaction text and the visibility of its node or renderer. Chests and
 * piles get a renderer and a container state, from which they swap or hide their picture.
 */
#include "scene/actors/interaction_runtime.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/collision/collider.h"
#include "engine/render/renderer.h"
#include "scene/scene_fixture.h"
#include "support/error_matchers.h"

namespace vuldo::testing {
namespace {

using Kind = VuldoPopulationInteractionKind;
using Runtime = VuldoPopulationInteractionRuntime;

// The shader is shared between calls, but each call makes a new material, so comparing pointers
// tells a closed chest from an open one.
std::shared_ptr<engine::Material> PlainMaterial() {
  static const auto shader =
      std::make_shared<const engine::Shader>(engine::ShaderDescription{"plain", "v", "f"});
  return std::make_shared<engine::Material>(shader);
}

class InteractionRuntimeTest : public SceneTest {
 protected:
  Runtime& Make(Kind kind, std::string source = "TREASURE.IMG", bool consumed = false) {
    engine::Node& node = scene.CreateNode("ENTITY__x");
    // The node is switched off while the fields are filled, so that the component does not start
    // with default values.
    node.SetActive(false);
    Runtime& runtime = node.AddComponent<Runtime>();
    runtime.Kind = kind;
    runtime.SourceRecordId = std::move(source);
    runtime.Consumed = consumed;
    runtime.ItemId = "VULDO-ITEM-RING";
    node.SetActive(true);
    return runtime;
  }
};

TEST_F(InteractionRuntimeTest, WithoutTheGameAUseIsResolvedHere) {
  struct Case {
    Kind kind;
    bool empty, consumed;
    bool result;
    std::string_view text;
    bool shown_after;
  };
  // A container that still has contents succeeds even without the game; an empty one needs the
  // missing loot controller and fails. The consumed test comes before the rest, so the used quest
  // item reports that and its node is left as it was.
  const Case cases[] = {
      {Kind::Container, false, false, true, "CONTENTS_PRESENT", true},
      {Kind::Container, true, false, false, "SOURCE_LOOT_CONTROLLER_NOT_BOUND", true},
      {Kind::ServiceNpc, true, false, false, "SERVICE_CONTROLLER_NOT_BOUND", true},
      {Kind::TriggerHook, true, false, false, "DISABLED_AUTHORITY_PENDING", true},
      {Kind::CitizenNpc, true, false, false, "CITIZEN_DIALOGUE_CONTROLLER_NOT_BOUND", true},
      {Kind::FixedItem, true, false, true, "PICKED_UP:VULDO-ITEM-RING", false},
      {Kind::QuestItemAnchor, true, true, false, "ALREADY_CONSUMED", true},
  };
  for (const Case& c : cases) {
    Runtime& runtime = Make(c.kind, "X.IMG", c.consumed);
    runtime.IsEmpty = c.empty;
    EXPECT_EQ(runtime.Interact(), c.result) << c.text;
    EXPECT_EQ(runtime.LastInteraction, c.text);
    EXPECT_EQ(runtime.GetNode().ActiveSelf(), c.shown_after) << c.text;
  }
  Runtime& handled = Make(Kind::TriggerHook);
  // A bound handler decides the result alone. A trigger hook would otherwise refuse, and its text
  // stays empty because the built-in answer never runs.
  handled.InteractionHandler = [](Runtime& r) { return r.SourceRecordId == "TREASURE.IMG"; };
  EXPECT_TRUE(handled.Interact());
  EXPECT_EQ(handled.LastInteraction, "");
}

TEST_F(InteractionRuntimeTest, ConsumingHidesOnlyPickUpsAndResetRestoresTheStateAtCreation) {
  Runtime& service = Make(Kind::ServiceNpc);
  service.ConsumeFromAuthority("QUEST_DIALOGUE_READY");
  EXPECT_FALSE(service.Consumed);
  EXPECT_TRUE(service.InteractionAvailable());
  EXPECT_EQ(service.LastInteraction, "QUEST_DIALOGUE_READY");

  Runtime& quest = Make(Kind::QuestItemAnchor);
  quest.ConsumeFromAuthority("QUEST_ITEM_ACQUIRED");
  EXPECT_TRUE(quest.Consumed);
  EXPECT_FALSE(quest.InteractionAvailable());
  EXPECT_FALSE(quest.GetNode().ActiveSelf());
  quest.ResetInteraction();
  EXPECT_FALSE(quest.Consumed);
  EXPECT_TRUE(quest.GetNode().ActiveSelf());
  EXPECT_EQ(quest.LastInteraction, "");

  Runtime& taken = Make(Kind::FixedItem, "X.IMG", true);
  // Clearing the flag by hand does not last: the piece was created consumed, so the reset sets it
  // again.
  taken.Consumed = false;
  taken.ResetInteraction();
  EXPECT_TRUE(taken.Consumed);
}

TEST_F(InteractionRuntimeTest, ClosedChestsNameTheirOpenSprite) {
  // Only the last "chestc" is replaced, in upper case, and the rest keeps its spelling. A suffix
  // such as #flat:2 stops the match, because the name must end with the chest or its extension.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"CHESTC.IMG", "CHESTO.IMG"},
      {"chestc-chestc.img", "chestc-CHESTO.img"},
      {"VULDO:CHESTC", "VULDO:CHESTO"},
      {"CHESTC.IMG#flat:2", ""},
      {"CHESTO.IMG", ""},
  };
  for (const auto& [source, open] : cases) {
    Runtime& chest = Make(Kind::Container, std::string(source));
    EXPECT_EQ(chest.IsSourceClosedChest(), !open.empty()) << source;
    EXPECT_EQ(chest.OpenChestSourceRecordId(), open) << source;
  }
  EXPECT_FALSE(Make(Kind::FixedItem, "CHESTC.IMG").IsSourceClosedChest());
}

TEST_F(InteractionRuntimeTest, AChestOpensOnceOnItsFloorAndALootedPileDisappears) {
  Runtime& chest = Make(Kind::Container, "CHESTC.IMG");
  engine::Node& node = chest.GetNode();
  auto& renderer = node.AddComponent<engine::Renderer>();
  const auto closed = PlainMaterial();
  renderer.SetMaterial(closed);
  node.SetLocalScale({0.5f, 0.25f, 1});
  node.SetLocalPosition({3, 2.125f, 4});  // bottom at 2
  int asked = 0;
  auto open = std::make_shared<VuldoPopulationVisualBindingV01>();
  open->BaseMaterial = PlainMaterial();
  open->Direction1.push_back(std::make_shared<engine::Texture>(64, 96));
  chest.BindSourceChestPresentation([&] {
    ++asked;
    return open;
  });

  VuldoContainerInstanceV01 state;
  state.Opened = true;
  chest.ProjectContainer(state);
  // The second projection of an open state changes nothing and does not ask for the picture again.
  chest.ProjectContainer(state);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(renderer.GetMaterial(), open->BaseMaterial);
  EXPECT_FLOAT_EQ(node.LocalScale().x, 0.5f);
  // The width stays and the height follows the picture: 0.5 × 96 / 64 = 0.75. The bottom stays at
  // 2, so the centre moves to 2 + 0.75 / 2 = 2.375.
  EXPECT_FLOAT_EQ(node.LocalScale().y, 0.75f);
  EXPECT_FLOAT_EQ(node.LocalPosition().y, 2.375f);
  EXPECT_FALSE(chest.IsEmpty);  // loot not generated yet

  state.Opened = false;
  // Closing brings back the first material and position, so both must have been kept when the
  // chest opened.
  chest.ProjectContainer(state);
  EXPECT_EQ(renderer.GetMaterial(), closed);
  EXPECT_FLOAT_EQ(node.LocalPosition().y, 2.125f);

  Runtime& pile = Make(Kind::Container, "TREASURE.IMG");
  pile.HideWhenLooted = true;
  auto& pile_renderer = pile.GetNode().AddComponent<engine::Renderer>();
  auto& pile_collider = pile.GetNode().AddComponent<engine::BoxCollider>();
  VuldoContainerInstanceV01 looted;
  looted.Looted = true;
  looted.LootGenerated = true;
  // One item is still inside, so the pile stays visible although it is marked as looted. It
  // disappears only when the contents are gone too.
  looted.Contents.emplace_back();
  pile.ProjectContainer(looted);
  EXPECT_TRUE(pile_renderer.Enabled());
  EXPECT_FALSE(pile.IsEmpty);
  EXPECT_EQ(pile.LastInteraction, "The container is empty.");
  looted.Contents.clear();
  pile.ProjectContainer(looted);
  EXPECT_TRUE(pile.IsEmpty);
  EXPECT_FALSE(pile_renderer.Enabled());
  EXPECT_FALSE(pile_collider.Enabled());
}

}  // namespace
}  // namespace vuldo::testing

// A population object that the player can use: a container, a pick-up, a service keeper, a trigger, a
// street citizen or a quest item. It carries the object's identity and source data for the game, which
// decides what using it means, and remembers the outcome: used up or not, the last result's text, and for a
// classic chest whether its closed or open sprite shows.
//
// The game sets `InteractionHandler`; without one (development scenes) a use is resolved here. Main thread
// only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "engine/scene/math.h"
#include "rules/commerce/commerce_state.h"
#include "rules/items/item_state.h"
#include "scene/actors/population_visuals.h"

namespace vuldo {

enum class VuldoPopulationInteractionKind : std::int32_t {
  Container = 0,
  FixedItem = 1,
  ServiceNpc = 2,
  TriggerHook = 3,
  CitizenNpc = 4,
  QuestItemAnchor = 5,
};

class VuldoPopulationInteractionRuntime : public engine::Component {
 public:
  using Handler = std::function<bool(VuldoPopulationInteractionRuntime&)>;
  using VisualProvider = std::function<VuldoPopulationVisual()>;

  std::string StableInstanceId;
  std::string SourceRecordId;
  VuldoPopulationInteractionKind Kind = VuldoPopulationInteractionKind::Container;
  std::string RuntimeAction;
  std::string SemanticRole;
  std::int32_t OriginalEntityIndex = -1;
  std::int32_t SourceLevelIndex = -1;
  std::int32_t SourceCellX = -1;
  std::int32_t SourceCellY = -1;
  std::int32_t SourceItemId = -1;
  std::string ServiceProfileId;
  VuldoServiceFamilyV01 ServiceFamily = VuldoServiceFamilyV01::EquipmentStore;
  std::string LootAuthorityStatus;
  std::string LootTableReference;
  // A looted, empty container disappears.
  bool HideWhenLooted = false;
  // The container is backed by the item runtime.
  bool InventoryBackendPresent = false;
  bool IsEmpty = true;
  bool Consumed = false;
  std::string ItemId;
  std::int32_t DoorKeyId = -1;
  std::string LastInteraction;
  // What using the object means, decided by the game.
  Handler InteractionHandler;

  // Containers, service keepers and citizens always; the others until used up.
  bool InteractionAvailable() const;
  // Whether something happened.
  bool Interact();
  // Records a result decided elsewhere; a pick-up or quest item is then hidden.
  void ConsumeFromAuthority(std::string_view result);
  // Back to the state at creation; a pick-up or quest item shows again.
  void ResetInteraction();

  // A container whose record id ends in "CHESTC.IMG" or "CHESTC", any case.
  bool IsSourceClosedChest() const;
  // The record id with its last "CHESTC" made "CHESTO"; empty for anything but a closed chest.
  std::string OpenChestSourceRecordId() const;
  // Keeps the closed chest's look (the renderer's material, the scale and the bottom) and where the open
  // sprite comes from. Only for closed chests.
  void BindSourceChestPresentation(VisualProvider open_visual);
  // Shows a container's state: empty or not, the open chest, and a looted one hidden.
  void ProjectContainer(const VuldoContainerInstanceV01& container);

 protected:
  void OnCreated() override;

 private:
  void SetShown(bool shown);
  void ShowChest(bool open);

  bool consumed_at_creation_ = false;
  VisualProvider open_visual_;
  std::shared_ptr<engine::Material> closed_material_;
  engine::Vec3 closed_scale_{1, 1, 1};
  float bottom_height_ = 0;
  bool open_shown_ = false;
};

}  // namespace vuldo

/*
 * Builds the item runtime's inventory from the character's item list, runs item transactions on it
 * and keeps scene objects for the things the player has dropped. Binding a character comes first,
 * since it sets the generations from which transaction ids are made. A drop is checked for a
 * possible presentation, committed, given its place in the world and only then laid into the
 * scene. The scene objects are tracked by instance id and can be thrown away and rebuilt from the
 * item runtime, which keeps the drops themselves.
 */
#include "gameplay/items/inventory.h"

#include <array>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "base/containers/enum_names.h"
#include "base/error.h"
#include "base/numbers/checked.h"
#include "engine/collision/collider.h"
#include "engine/scene/scene.h"
#include "rules/items/item_registry_loader.h"
#include "rules/play/map_persistence.h"
#include "scene/actors/population_runtime.h"
#include "source/coordinate_bridge.h"

namespace vuldo {
namespace {

// The position is the quality byte, so 0 is "IRON" and 7 is "EBONY"; changing the order would
// rename existing items.
constexpr std::array<std::string_view, 8> QualityNames = {"IRON",    "STEEL",   "SILVER",     "ELVEN",
                                                          "DWARVEN", "MITHRIL", "ADAMANTIUM", "EBONY"};

// The item runtime's world items can come from other sources as well; the source record is what
// marks one as laid down by the player.
bool IsPlayerDrop(const VuldoWorldItemInstanceV01& item) {
  return item.SourceRecord == VuldoWorldItemInstanceV01::PlayerDropSource;
}

}  // namespace

// The map is kept as a reference to the owner's optional, so a map bound or released later is seen
// here without a new call. The owner's optional must outlive this object.
Inventory::Inventory(Session& session, const std::optional<BoundMap>& map, Hooks hooks)
    : session_(session), map_(map), hooks_(std::move(hooks)) {}

std::string Inventory::QualityName(std::uint8_t quality) {
  return quality < QualityNames.size() ? std::string(QualityNames[quality]) : std::string();
}

VuldoItemInstanceV01 Inventory::InventoryItem(const VuldoRpgItemStateV01& item,
                                              const VuldoItemCatalogV01& catalog) {
  const VuldoItemDefinitionV01& definition = catalog.Require(item.ItemId);
  VuldoItemInstanceV01 instance;
  instance.ItemInstanceId = item.StableInstanceId;
  instance.ItemDefinitionId = item.ItemId;
  instance.Quantity = 1;
  // A maximum of 0 means that the character's item carries no condition of its own. It then starts
  // whole by its definition: 0 of 0 with a definition maximum of 200 becomes 200 of 200.
  if (item.MaximumCondition != 0) {
    instance.CurrentCondition = item.CurrentCondition;
    instance.MaximumCondition = item.MaximumCondition;
  } else {
    instance.CurrentCondition = definition.ConditionMaximum;
    instance.MaximumCondition = definition.ConditionMaximum;
  }
  // The character's item has a single charge count, which serves as both current and maximum: 12
  // gives 12 of 12. With 0 neither field is written.
  if (item.Charges != 0) {
    instance.CurrentCharges = item.Charges;
    instance.MaximumCharges = item.Charges;
  }
  if (item.ExplicitQualityId) instance.QualityId = QualityName(*item.ExplicitQualityId);
  // Padded to two digits, so row 7 becomes "SOURCE-EFFECT-ROW-07"; an artifact id of 10 becomes
  // "0x0A" below.
  if (item.MagicEffectRowIndex)
    instance.MagicEffectId = fmt::format("SOURCE-EFFECT-ROW-{:02}", *item.MagicEffectRowIndex);
  if (item.ArtifactId) instance.ArtifactId = fmt::format("0x{:02X}", *item.ArtifactId);
  instance.Identified = item.Identified;
  return instance;
}

void Inventory::BindCharacter(VuldoGlobalRpgStateV01& rpg, std::int64_t game_session_generation_id,
                              std::int64_t character_generation_id) {
  // Only the address is kept, so the character must stay alive and in place for as long as the
  // session uses it. The pointer is set before the hook runs, so the hook already finds the new
  // character.
  session_.Rpg = &rpg;
  if (hooks_.CharacterRebound) hooks_.CharacterRebound();
  VuldoStartingDungeonStateV01& state = session_.RequireState();
  // Runs while the item runtime still holds its former session generation; the new one is written
  // just after.
  VuldoStartingDungeonPersistenceV01::RebindLootProvenance(state, game_session_generation_id,
                                                           state.ItemRuntime.MapGenerationId);
  state.ItemRuntime.GameSessionGenerationId = game_session_generation_id;
  state.ItemRuntime.CharacterGenerationId = character_generation_id;
}

void Inventory::HydrateCanonicalInventory(VuldoGlobalRpgStateV01& rpg,
                                          std::int64_t game_session_generation_id,
                                          std::int64_t character_generation_id) {
  // Has to come before the check below, since this hook may be what creates the catalog.
  if (hooks_.EnsureRootIndependentRuntime) hooks_.EnsureRootIndependentRuntime();
  RequireOperation(session_.ItemCatalog != nullptr, "ITEM_CATALOG_REQUIRED");
  BindCharacter(rpg, game_session_generation_id, character_generation_id);
  const VuldoItemCatalogV01& catalog = *session_.ItemCatalog;
  VuldoItemRuntimeStateV01& items = session_.RequireState().ItemRuntime;
  // Everything derived from the list is emptied first, so hydrating twice does not double the
  // items or leave old equipment in a slot.
  items.Inventory.Items.clear();
  items.Inventory.Gold = CheckedNarrow<std::int32_t>(rpg.Gold);
  items.Equipment.EquippedInstanceBySlot.clear();
  items.ArtifactIdentities.clear();
  for (const VuldoRpgItemStateV01& item : rpg.Items) {
    VuldoItemInstanceV01 instance = InventoryItem(item, catalog);
    if (!instance.ArtifactId.empty()) items.ArtifactIdentities.insert(instance.ArtifactId);
    const VuldoEquipmentSlotV01 slot = catalog.Require(item.ItemId).EquipmentSlot;
    // An equipped item whose definition has no slot stays in the inventory without being worn. If
    // two equipped items share a slot, the later one in the list takes it. The id is read here
    // because the instance is moved away on the next step.
    if (item.Equipped && slot != VuldoEquipmentSlotV01::None)
      items.Equipment.EquippedInstanceBySlot.insert_or_assign(slot, instance.ItemInstanceId);
    items.Inventory.Items.push_back(std::move(instance));
  }
  VuldoItemPrismAdapterV01::ProjectToAcceptedRpg(items, catalog, rpg);
}

void Inventory::BindLoadedProductInventory(VuldoGlobalRpgStateV01& rpg,
                                           std::int64_t game_session_generation_id,
                                           std::int64_t character_generation_id) {
  BindCharacter(rpg, game_session_generation_id, character_generation_id);
  // An empty inventory is rebuilt only if the character has items; otherwise empty is the true
  // state and is kept. The rebuild binds the character a second time, so the CharacterRebound hook
  // runs twice on this path.
  if (session_.RequireState().ItemRuntime.Inventory.Items.empty() && !rpg.Items.empty())
    HydrateCanonicalInventory(rpg, game_session_generation_id, character_generation_id);
  else
    Synchronize();
}

void Inventory::Synchronize() {
  if (hooks_.SynchronizeProductProjection) hooks_.SynchronizeProductProjection();
}

VuldoItemTransactionResultV01 Inventory::ExecuteProductItemTransaction(
    VuldoItemTransactionKindV01 kind, std::string_view item_instance_id, std::int32_t amount,
    const IVuldoEquipmentPermissionAuthorityV01* permissions) {
  RequireOperation(session_.ItemCatalog != nullptr, "ITEM_CATALOG_REQUIRED");
  VuldoItemRuntimeStateV01& items = session_.RequireState().ItemRuntime;
  // Stands in when the caller brings no authority. It is declared at this level because the
  // transaction runtime below may refer to it until the method ends.
  VuldoDefinitionEquipmentPermissionAuthorityV01 own;
  if (session_.Rpg != nullptr) {
    own.ClassId = std::to_string(session_.Rpg->ClassId);
    own.RaceId = std::to_string(session_.Rpg->RaceId);
  }
  if (kind == VuldoItemTransactionKindV01::Drop) {
    const VuldoItemInstanceV01* item = items.Inventory.Find(item_instance_id);
    // Asked before the transaction, because a committed drop takes the item out of the inventory,
    // and one that could not be shown would be out of reach. An unknown id is left for the
    // transaction runtime to judge.
    if (item != nullptr && !CanMaterializeDroppedItem(*item))
      return {.TransactionId = "NONE", .Committed = false, .Code = std::string(DropPresentationUnresolved)};
  }

  // The same number goes into both ids: with session 3, map generation 5 and sequence 7, a drop's
  // transaction id starts "PRODUCT:3:8:" and its owner is "PLAYER-DROP:5:8".
  const std::int64_t sequence = items.TransactionSequence + 1;
  VuldoItemTransactionRequestV01 request;
  request.TransactionId =
      fmt::format("PRODUCT:{}:{}:{}", items.GameSessionGenerationId, sequence, EnumName(kind));
  request.Kind = kind;
  request.ItemInstanceId = std::string(item_instance_id);
  request.Amount = amount;
  if (kind == VuldoItemTransactionKindV01::Drop)
    request.OwnerInstanceId = fmt::format("PLAYER-DROP:{}:{}", items.MapGenerationId, sequence);
  const VuldoInventoryTransactionRuntimeV01 runtime(*session_.ItemCatalog, permissions ? *permissions : own);
  VuldoItemTransactionResultV01 result = runtime.Execute(items, request);
  if (!result.Committed) return result;

  if (kind == VuldoItemTransactionKindV01::Drop) {
    VuldoWorldItemInstanceV01* dropped = nullptr;
    // The loop runs on without a break, so the last uncollected drop is taken as the new one. This
    // relies on new drops standing at the end of the list.
    for (VuldoWorldItemInstanceV01& world : items.WorldItems)
      if (IsPlayerDrop(world) && !world.Collected) dropped = &world;
    RequireOperation(dropped != nullptr, "PLAYER_DROP_WORLD_ITEM_MISSING");
    dropped->MapId = map_ ? map_->MapId : std::string();
    dropped->LevelId = map_ ? map_->LevelId : std::string();
    // Rebuilding later asks IsActive about these two generations, so they must name the world and
    // map in which the item was dropped.
    dropped->WorldGenerationId = items.WorldGenerationId;
    dropped->MapGenerationId = items.MapGenerationId;
    dropped->X = session_.State->Player.Position.X;
    // The player's position is two-dimensional: its Y is the Z of the world.
    dropped->Z = session_.State->Player.Position.Y;
    std::vector<VuldoWorldItemStateV01>& lean = session_.State->WorldItems;
    // The session keeps a second, shorter list of world items. The drop is added only if its id is
    // not there yet, with condition 0 for an item that has none.
    const bool known = std::any_of(lean.begin(), lean.end(), [&](const VuldoWorldItemStateV01& w) {
      return w.StableInstanceId == dropped->StableInstanceId;
    });
    if (!known)
      lean.push_back({.StableInstanceId = dropped->StableInstanceId,
                      .ItemId = dropped->Item.ItemDefinitionId,
                      .Quantity = dropped->Item.Quantity,
                      .Condition = dropped->Item.CurrentCondition.value_or(0)});
    // Comes after the position is filled in, since the scene object is placed from X and Z.
    MaterializeDroppedWorldItem(*dropped);
  }
  Synchronize();
  return result;
}

// Covers the map, package and population conditions that MaterializeDroppedWorldItem insists on,
// but answers false where that method raises an error. The two need to be kept in step.
bool Inventory::CanMaterializeDroppedItem(const VuldoItemInstanceV01& item) const {
  if (session_.ItemCatalog == nullptr) return false;
  const VuldoItemDefinitionV01* definition = session_.ItemCatalog->Find(item.ItemDefinitionId);
  if (definition == nullptr) return false;
  switch (definition->Family) {
    case VuldoItemFamilyV01::Key:
    case VuldoItemFamilyV01::QuestItem:
    case VuldoItemFamilyV01::Gold:
      return false;
    default:
      break;
  }
  if (session_.HasState() && session_.State->Player.Wet && FindLocalDropPresentation() == nullptr)
    return false;
  if (!map_ || map_->Package == nullptr) return false;
  VuldoPopulationCompilerRuntimeV01* population = map_->Population.Get();
  return population != nullptr && population->CanCreateDroppedEquipment();
}

VuldoPopulationInteractionRuntime* Inventory::FindLocalDropPresentation() const {
  if (!map_) return nullptr;
  for (VuldoPopulationInteractionRuntime* interaction : map_->Interactions())
    if (interaction->SourceRecordId == DroppedEquipmentSourceRecord &&
        !interaction->GetNode().Name().starts_with(DropObjectPrefix))
      return interaction;
  return nullptr;
}

void Inventory::MaterializeDroppedWorldItem(const VuldoWorldItemInstanceV01& dropped) {
  if (dropped.Collected) return;
  // An entry whose node has since been destroyed gives null and does not count; the item is then
  // laid again and its entry replaced.
  if (const auto found = materialized_.find(dropped.StableInstanceId);
      found != materialized_.end() && found->second.Get() != nullptr)
    return;
  VuldoPopulationCompilerRuntimeV01* population = map_ ? map_->Population.Get() : nullptr;
  RequireOperation(
      map_ && map_->Package != nullptr && population != nullptr && population->CanCreateDroppedEquipment(),
      "DROPPED_EQUIPMENT_SOURCE_PRESENTATION_MISSING");
  // The height is asked by cell, while the item keeps its exact X and Z. Without the hook it lies
  // at height 0.
  const float elevation = hooks_.SurfaceElevation
                              ? hooks_.SurfaceElevation(VuldoCoordinateBridgeV01::VuldoUnitsToCell(dropped.X),
                                                        VuldoCoordinateBridgeV01::VuldoUnitsToCell(dropped.Z))
                              : 0.0f;
  engine::Node& node = population->CreateDroppedEquipment(
      dropped.StableInstanceId, dropped.Item.ItemDefinitionId, dropped.X, dropped.Z, elevation);
  node.SetName(std::string(DropObjectPrefix) + dropped.StableInstanceId);
  auto* interaction = node.GetComponent<VuldoPopulationInteractionRuntime>();
  // The new node may already bring the component along. Either way the fields below are all
  // written, so nothing from its creation, such as a consumed mark, carries over.
  if (interaction == nullptr) interaction = &node.AddComponent<VuldoPopulationInteractionRuntime>();
  interaction->StableInstanceId = dropped.StableInstanceId;
  interaction->SourceRecordId = std::string(DroppedEquipmentSourceRecord);
  interaction->Kind = VuldoPopulationInteractionKind::FixedItem;
  interaction->InventoryBackendPresent = true;
  interaction->ItemId = dropped.Item.ItemDefinitionId;
  interaction->LootAuthorityStatus = "SOURCE_PROVEN_PLAYER_DROP_PRESENTATION";
  interaction->LootTableReference.clear();
  interaction->LastInteraction.clear();
  interaction->IsEmpty = false;
  interaction->Consumed = false;
  // A collider of whatever shape already on the node is kept; the box is added only where there is
  // none.
  if (node.GetComponent<engine::Collider>() == nullptr) node.AddComponent<engine::BoxCollider>();
  node.SetActive(true);
  materialized_.insert_or_assign(dropped.StableInstanceId, engine::Handle<engine::Node>(node));
}

void Inventory::ClearDroppedWorldPresentation() {
  // Handles whose nodes are already gone give null and are passed over.
  for (auto& [id, handle] : materialized_)
    if (engine::Node* node = handle.Get()) {
      node->SetActive(false);
      node->GetScene().Destroy(*node);
    }
  // With the map emptied, the same ids can be laid again and the drop count returns to zero.
  materialized_.clear();
}

void Inventory::RebuildDroppedWorldPresentation() {
  ClearDroppedWorldPresentation();
  const VuldoItemRuntimeStateV01& items = session_.RequireState().ItemRuntime;
  // Drops of other world or map generations are left out of the scene but stay in the item
  // runtime. If one is active, the map must be able to show it, or MaterializeDroppedWorldItem
  // raises its error.
  for (const VuldoWorldItemInstanceV01& world : items.WorldItems)
    if (IsPlayerDrop(world) && !world.Collected &&
        items.IsActive(world.WorldGenerationId, world.MapGenerationId))
      MaterializeDroppedWorldItem(world);
}

}  // namespace vuldo

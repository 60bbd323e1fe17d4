/*
 * Chooses the picture for each visible piece of worn equipment and stacks the pictures into a
 * paper doll. Resolve goes from slot to equipped instance id, to inventory item, to catalog
 * definition, and TrySourceFrame turns that definition into a source name and frame number. A slot
 * that fails on the way, except at the catalog, is left out and the rest still show. Validate
 * checks that the resources hold the frames and assets that the fixed numbers and names here count
 * on.
 */
#include "shell/items/paper_doll_registry.h"

#include <algorithm>

#include "base/error.h"
#include "base/text/case.h"
#include "classic_ui/interface_resources.h"

namespace vuldo::VuldoPaperDollPresentationRegistryV01 {
namespace {

constexpr std::int32_t PlateFirstFrame = 18;
// An offset added to the id, not a first frame: shield ids start at 7, so 7 becomes frame 25 and
// 10 becomes 28.
constexpr std::int32_t ShieldFrameOffset = 18;
constexpr std::int32_t ChainFirstFrame = 29;
constexpr std::int32_t LeatherFirstFrame = 36;
constexpr std::int32_t LastWeaponId = 17;
constexpr std::int32_t FirstShieldId = 7;
constexpr std::int32_t LastShieldId = 10;
// Keeps each armour block inside its own frames: plate ends at 18 + 6 = 24, just before the
// shields, and leather at 36 + 6 = 42, the last frame of the family.
constexpr std::int32_t LastArmorId = 6;

// The scan runs on after a match in order to notice a second one. The result points into `items`
// and holds only while that inventory is unchanged.
const VuldoItemInstanceV01* FindItem(const VuldoItemRuntimeStateV01& items, std::string_view instance_id) {
  const VuldoItemInstanceV01* found = nullptr;
  for (const VuldoItemInstanceV01& item : items.Inventory.Items) {
    if (item.ItemInstanceId != instance_id) continue;
    // Instance ids are unique; two items of one id are a broken state that shows nothing.
    if (found != nullptr) return nullptr;
    found = &item;
  }
  return found;
}

}  // namespace

bool TrySourceFrame(bool female, std::int32_t race_id, const VuldoItemDefinitionV01& definition,
                    std::string& source_name, std::int32_t& frame_index) {
  // Both outputs are overwritten even when the answer is false, so they mean something only after
  // true.
  source_name = std::string(female ? FemaleEquipmentSource : MaleEquipmentSource);
  frame_index = -1;
  const std::int32_t id = definition.OriginalItemId;
  switch (definition.Family) {
    case VuldoItemFamilyV01::Weapon:
      if (definition.EquipmentSlot != VuldoEquipmentSlotV01::WeaponHand || id < 0 || id > LastWeaponId)
        return false;
      frame_index = id;
      return true;
    case VuldoItemFamilyV01::Shield:
      if (definition.EquipmentSlot != VuldoEquipmentSlotV01::Shield || id < FirstShieldId ||
          id > LastShieldId)
        return false;
      frame_index = id + ShieldFrameOffset;
      return true;
    case VuldoItemFamilyV01::Armor: {
      if (id < 0 || id > LastArmorId) return false;
      // Tested before the material, so this race's head armour gets its own helmet whatever its
      // subtype. The id must still have passed the range check above.
      if (race_id == HelmetRace && definition.EquipmentSlot == VuldoEquipmentSlotV01::Head) {
        source_name = female ? "1SLVHELM" : "0SLVHELM";
        frame_index = 0;
        return true;
      }
      // Lowered so that the case of the subtype does not matter. Chain with id 3 gives 29 + 3 =
      // 32; an unknown material has no picture.
      const std::string material = ToLower(definition.Subtype);
      if (material == "plate")
        frame_index = PlateFirstFrame + id;
      else if (material == "chain")
        frame_index = ChainFirstFrame + id;
      else if (material == "leather")
        frame_index = LeatherFirstFrame + id;
      else
        return false;
      return true;
    }
    default:
      return false;
  }
}

VuldoPaperDollCompositionV01 Resolve(bool female, std::int32_t race_id, std::int32_t portrait_index,
                                     const VuldoItemRuntimeStateV01& items,
                                     const VuldoItemCatalogV01& catalog) {
  VuldoPaperDollCompositionV01 doll;
  doll.Female = female;
  doll.RaceId = std::clamp(race_id, 0, 7);
  doll.PortraitIndex = std::clamp(portrait_index, 0, 9);
  // Walks the fixed drawing order instead of the equipment map, so the layers come out bottom to
  // top.
  for (const VuldoEquipmentSlotV01 slot : SlotOrder) {
    const auto equipped = items.Equipment.EquippedInstanceBySlot.find(slot);
    if (equipped == items.Equipment.EquippedInstanceBySlot.end()) continue;
    const VuldoItemInstanceV01* item = FindItem(items, equipped->second);
    if (item == nullptr) continue;
    const VuldoItemDefinitionV01& definition = catalog.Require(item->ItemDefinitionId);
    VuldoPaperDollLayerV01 layer;
    // The layer is new for each slot, so what a failed lookup wrote into it is dropped with it.
    if (!TrySourceFrame(female, race_id, definition, layer.SourceName, layer.FrameIndex)) continue;
    layer.Slot = slot;
    layer.ItemInstanceId = item->ItemInstanceId;
    layer.ItemDefinitionId = item->ItemDefinitionId;
    doll.Layers.push_back(std::move(layer));
  }
  return doll;
}

void Validate(VuldoClassicUiResourcesV01& resources) {
  // The count must match exactly because the frame numbers above are fixed positions within the
  // family.
  RequireOperation(resources.FrameCount(MaleEquipmentSource) == EquipmentFrameCount &&
                       resources.FrameCount(FemaleEquipmentSource) == EquipmentFrameCount,
                   "Original male/female paper-doll frame families are incomplete.");
  for (const std::string_view name : {"MSSHIRT", "MPANTS", "FSSHIRT", "FPANTS", "0SLVHELM", "1SLVHELM"})
    RequireOperation(static_cast<bool>(resources.First(name)), "Missing original paper-doll source asset {}.",
                     name);
}

}  // namespace vuldo::VuldoPaperDollPresentationRegistryV01

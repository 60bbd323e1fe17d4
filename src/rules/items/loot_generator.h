// Container and corpse loot by the classic rules: rolled once, when a container is first opened or a corpse
// first searched, from the container's own seed, and written into it for good. The same seed gives the same
// items, ids and final generator state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rules/items/item_definition.h"
#include "rules/items/item_state.h"
#include "rules/items/loot_profiles.h"
#include "rules/items/loot_tables.h"
#include "rules/items/loot_zones.h"

namespace vuldo {

struct VuldoRpgRngV01;

struct VuldoMagesGuildMagicStockOfferV01 {
  VuldoItemInstanceV01 Item;
  // Before the commerce rules.
  std::uint32_t AskingPrice = 0;
  // The offer's form and effect; unique within one stock.
  std::string CompositeIdentity;

  bool operator==(const VuldoMagesGuildMagicStockOfferV01&) const = default;
};

struct VuldoLootGenerationResultV01 {
  // In creation order.
  std::vector<VuldoItemInstanceV01> Generated;
  // One code for each equipment slot given up after its retry cap.
  std::vector<std::string> FailClosedSlots;
  std::uint64_t FinalRngState = 0;
  std::uint64_t RngConsumptionCount = 0;

  bool operator==(const VuldoLootGenerationResultV01&) const = default;
};

class VuldoSourceEquipmentLootCompilerV01 : public VuldoSourceLootTablesV01 {
 public:
  // The loot generator's copy of the classic generator: the draws are the classic ones, but the whole 64-bit
  // product is kept as the state.
  struct SourceRng {
    std::uint64_t State = 1;
    std::uint64_t ConsumptionCount = 0;

    // A seed below 2 becomes 1.
    explicit SourceRng(std::uint64_t seed) : State(seed < 2 ? 1 : seed) {}
    // One draw, 0..65535.
    std::uint16_t Draw();
    // One draw modulo `bound`; a bound below 1 is "RNG_RANGE_INVALID".
    std::int32_t Next(std::int32_t bound);
  };

  // Validates the catalog; it must outlive the compiler.
  explicit VuldoSourceEquipmentLootCompilerV01(const VuldoItemCatalogV01& catalog);

  const VuldoItemCatalogV01& Catalog() const { return catalog_; }

  // Container loot: "LOOT_ALREADY_GENERATED", "PLAYER_LEVEL_INVALID" below 1, "DIFFICULTY_INDEX_INVALID"
  // outside 0..2. The container changes only when the whole generation succeeded.
  VuldoLootGenerationResultV01 Generate(VuldoContainerInstanceV01& container,
                                        const VuldoSourceLootZoneV01& zone, std::int32_t player_level,
                                        std::int32_t difficulty_index) const;
  // Corpse loot; a profile off the standard path is "CREATURE_STANDARD_LOOT_INAPPLICABLE". Corpse equipment
  // is always whole.
  VuldoLootGenerationResultV01 GenerateCreature(VuldoContainerInstanceV01& corpse,
                                                const VuldoCreatureLootProfileV01& profile) const;

  // Shop stock draws on the character's classic generator, advancing it in place; the venue value stands
  // where loot uses a level. A blank service id is the argument error "SERVICE_STABLE_ID_REQUIRED"
  // ("serviceStableId"); a venue value out of range names "venueValue".
  //
  // One whole item of a shelf: a weapon or a plate armour piece, 1..255.
  VuldoItemInstanceV01 GenerateEquipmentShopItem(std::string_view service_stable_id, std::int32_t venue_value,
                                                 VuldoRpgRngV01& rng, std::int32_t ordinal) const;
  // Exactly venue-value offers of distinct identities, none below 3; 0..255.
  std::vector<VuldoMagesGuildMagicStockOfferV01> GenerateMagesGuildMagicStock(
      std::string_view service_stable_id, std::int32_t venue_value, VuldoRpgRngV01& rng) const;
  std::optional<VuldoMagesGuildMagicStockOfferV01> TryGenerateMagesGuildMagicStockOffer(
      std::string_view service_stable_id, std::int32_t venue_value, VuldoRpgRngV01& rng,
      std::int32_t ordinal) const;

  // The one Gold definition, and the one Potion definition of a potion id.
  const VuldoItemDefinitionV01& GoldDefinition() const;
  const VuldoItemDefinitionV01& PotionDefinition(std::int32_t potion_id) const;
  // Weapons, or armour and shields: one definition for each original item id (the first by material), by id.
  std::vector<const VuldoItemDefinitionV01*> SelectLevelEligibleCandidates(bool weapon) const;
  // The armour and shield definitions of one original item id, by material.
  std::vector<const VuldoItemDefinitionV01*> ArmorVariants(std::int32_t original_item_id) const;

 private:
  struct EquipmentRequest {
    std::int32_t Level = 1;
    bool Magical = false;
    bool Favorable = false;
  };
  void TryGenerateMagicItemAtSourceLevel(const VuldoContainerInstanceV01& container, std::int32_t level,
                                         SourceRng& rng, VuldoLootGenerationResultV01& result) const;
  void TryGenerateEquipment(const VuldoContainerInstanceV01& container, EquipmentRequest request,
                            SourceRng& rng, VuldoLootGenerationResultV01& result) const;
  VuldoItemInstanceV01 GenerateEquipment(const std::string& item_id, EquipmentRequest request,
                                         SourceRng& rng) const;

  const VuldoItemCatalogV01& catalog_;
};

// The front that play and the world certification use.
class VuldoWorldLootCompilerV02 {
 public:
  static constexpr std::string_view CompilerId = "VULDO_LOOT_COMPILER_V02";

  // Checks the loot zones and the catalog.
  explicit VuldoWorldLootCompilerV02(const VuldoItemCatalogV01& catalog);

  // By the container's loot table id.
  VuldoLootGenerationResultV01 GenerateContainer(VuldoContainerInstanceV01& container,
                                                 std::int32_t player_level,
                                                 std::int32_t difficulty_index) const;
  // By the zone given, whatever the container's loot table id.
  VuldoLootGenerationResultV01 GenerateContainer(VuldoContainerInstanceV01& container,
                                                 const VuldoSourceLootZoneV01& zone,
                                                 std::int32_t player_level,
                                                 std::int32_t difficulty_index) const;
  VuldoLootGenerationResultV01 GenerateCreature(VuldoContainerInstanceV01& corpse,
                                                const VuldoCreatureLootProfileV01& profile) const;

 private:
  static const VuldoItemCatalogV01& ValidatedZones(const VuldoItemCatalogV01& catalog);
  VuldoSourceEquipmentLootCompilerV01 source_compiler_;
};

}  // namespace vuldo

// A table-driven loot registry of weighted entries, and its compiler. Nothing in the game loads such a
// registry: whoever uses the compiler builds one in code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/containers/enum_names.h"
#include "rules/items/item_definition.h"
#include "rules/items/item_state.h"

namespace vuldo {

enum class VuldoLootAuthorityStatusV01 : std::int32_t {
  Accepted = 0,
  FixedOnly = 1,
  UnresolvedFailClosed = 2,
};
VULDO_ENUM(VuldoLootAuthorityStatusV01, Accepted, FixedOnly, UnresolvedFailClosed)

struct VuldoLootEntryV01 {
  std::string ItemDefinitionId;
  std::int32_t Weight = 1;
  std::int32_t MinimumQuantity = 1;
  std::int32_t MaximumQuantity = 1;
  std::optional<std::int32_t> ConditionPercentMinimum;
  std::optional<std::int32_t> ConditionPercentMaximum;
  // Carried, not used by the compiler.
  std::string QualityRule = "NONE";

  bool operator==(const VuldoLootEntryV01&) const = default;
};

struct VuldoLootTableV01 {
  std::string LootTableId;
  VuldoLootAuthorityStatusV01 AuthorityStatus = VuldoLootAuthorityStatusV01::Accepted;
  std::string ProvenConsumer;
  std::int32_t RollCountMinimum = 0;
  std::int32_t RollCountMaximum = 0;
  std::vector<VuldoLootEntryV01> Entries;
  std::string SourceProvenance;
  std::string UnresolvedDisposition;

  bool operator==(const VuldoLootTableV01&) const = default;
};

struct VuldoLootTableRegistryV01 {
  std::string RegistryId = "VULDO_LOOT_TABLE_REGISTRY_V01";
  std::vector<VuldoLootTableV01> Tables;

  // The one table of that id; none is "LOOT_TABLE_NOT_FOUND", two are an invalid-operation error too.
  const VuldoLootTableV01& Require(std::string_view id) const;
};

class VuldoLootCompilerV01 {
 public:
  // The loot generator of the weighted tables: the whole 64-bit product is kept, no draw count.
  struct VuldoLootRngV01 {
    std::uint64_t State = 1;
    explicit VuldoLootRngV01(std::uint64_t seed) : State(seed < 2 ? 1 : seed) {}
    // Bits 16..31 of the next state modulo `bound`; a bound below 1 is "RNG_RANGE_INVALID".
    std::int32_t Next(std::int32_t bound);
  };

  // Both must outlive the compiler.
  VuldoLootCompilerV01(const VuldoItemCatalogV01& catalog, const VuldoLootTableRegistryV01& registry)
      : catalog_(catalog), registry_(registry) {}

  // The container's contents after its first generation. Items are appended only when every roll succeeded,
  // so a generation that fails leaves the container as it was and a later call cannot repeat ids.
  const std::vector<VuldoItemInstanceV01>& Generate(VuldoContainerInstanceV01& container) const;

 private:
  const VuldoItemCatalogV01& catalog_;
  const VuldoLootTableRegistryV01& registry_;
};

}  // namespace vuldo

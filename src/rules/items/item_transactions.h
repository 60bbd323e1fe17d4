// The one way play changes items: `Execute` runs a request on a copy of the item state, validates the copy
// against the catalog, and installs it only when everything passed.
//
// A refusal is a result with a fixed code, and leaves the state exactly as it was. Arithmetic overflow and a
// copy that fails validation escape as errors, also leaving the state unchanged. Installing a committed copy
// replaces every record of the state: look items up again by id after a transaction.
#pragma once

#include <string>

#include "rules/items/item_definition.h"
#include "rules/items/item_state.h"
#include "rules/items/item_transaction.h"
#include "rules/rpg/registry.h"
#include "rules/rpg/rule_state.h"

namespace vuldo {

// Who may wear what.
class IVuldoEquipmentPermissionAuthorityV01 {
 public:
  virtual ~IVuldoEquipmentPermissionAuthorityV01() = default;
  // `rejection` is empty on success.
  virtual bool CanEquip(const VuldoItemDefinitionV01& definition, VuldoEquipmentSlotV01 slot,
                        std::string& rejection) const = 0;
};

// Judges by the definition's own class and race lists; ids compare as exact text.
class VuldoDefinitionEquipmentPermissionAuthorityV01 final : public IVuldoEquipmentPermissionAuthorityV01 {
 public:
  // Decimal ids of the character, or empty.
  std::string ClassId;
  std::string RaceId;

  bool CanEquip(const VuldoItemDefinitionV01& definition, VuldoEquipmentSlotV01 slot,
                std::string& rejection) const override;
};

// Asks the RPG rules with a probe item built from the definition. The registry and state must outlive it.
class VuldoAcceptedRpgEquipmentPermissionAuthorityV01 final : public IVuldoEquipmentPermissionAuthorityV01 {
 public:
  VuldoAcceptedRpgEquipmentPermissionAuthorityV01(const VuldoGlobalRpgRegistryV01& registry,
                                                  const VuldoGlobalRpgStateV01& state)
      : registry_(registry), state_(state) {}

  bool CanEquip(const VuldoItemDefinitionV01& definition, VuldoEquipmentSlotV01 slot,
                std::string& rejection) const override;

 private:
  const VuldoGlobalRpgRegistryV01& registry_;
  const VuldoGlobalRpgStateV01& state_;
};

// Stateless; the catalog and the authority must outlive it.
class VuldoInventoryTransactionRuntimeV01 {
 public:
  // Validates the catalog.
  VuldoInventoryTransactionRuntimeV01(const VuldoItemCatalogV01& catalog,
                                      const IVuldoEquipmentPermissionAuthorityV01& permissions);

  VuldoItemTransactionResultV01 Execute(VuldoItemRuntimeStateV01& state,
                                        const VuldoItemTransactionRequestV01& request) const;

 private:
  const VuldoItemCatalogV01& catalog_;
  const IVuldoEquipmentPermissionAuthorityV01& permissions_;
};

}  // namespace vuldo

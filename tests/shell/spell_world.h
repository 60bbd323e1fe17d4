// A game over the test rules with no runtime behind it, for the spell panels: it has no items, does nothing
// that it is asked to do with them, and keeps the messages that it is told.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "newgame/game_state.h"
#include "shell/items/item_actions.h"
#include "support/rules/rule_registry_builder.h"

namespace vuldo::testing {

class FakeSpellWorld final : public IItemWorld {
 public:
  VuldoNewGameStateV01* Game() override { return &game; }
  const VuldoGlobalRpgRegistryV01* Registry() const override { return &TestRuleRegistry(); }
  const VuldoItemCatalogV01* Catalog() const override { return nullptr; }
  const VuldoItemRuntimeStateV01* Items() const override { return nullptr; }
  VuldoItemTransactionResultV01 Execute(VuldoItemTransactionKindV01, std::string_view, std::int32_t,
                                        const IVuldoEquipmentPermissionAuthorityV01*) override {
    return {};
  }
  const VuldoContainerInstanceV01* ActiveContainer() const override { return nullptr; }
  VuldoItemTransactionResultV01 TransferFromActiveContainer(std::string_view, std::int32_t) override {
    return {};
  }
  VuldoMagicItemUseResultV01 UseMagicItem(std::string_view) override { return {}; }
  void AddMessage(std::string_view text) override { messages.emplace_back(text); }
  void SetStatus(std::string_view) override {}
  void OpenSourceUlmaraAllocation() override {}
  void RefreshQuickMenu() override {}

  VuldoNewGameStateV01 game;
  std::vector<std::string> messages;
};

}  // namespace vuldo::testing

// The item operations' view of the running game: the shell's game and rules, the gameplay runtime's items,
// transactions, open container and magic, and the player's messages.
#pragma once

#include <functional>

#include "shell/items/item_actions.h"

namespace vuldo {

class GameSession;
class Interactions;
class Inventory;
class MessageLog;
class Spellcasting;
struct Session;

class RuntimeItemWorld final : public IItemWorld {
 public:
  struct Hooks {
    std::function<const VuldoGlobalRpgRegistryV01*()> Registry;
    std::function<void()> OpenSourceUlmaraAllocation;
    std::function<void()> RefreshQuickMenu;
  };

  // Both must outlive this.
  RuntimeItemWorld(GameSession& session, MessageLog& messages, Hooks hooks)
      : session_(session), messages_(messages), hooks_(std::move(hooks)) {}

  // The gameplay runtime's record, items, uses of the world (its open container) and spells; all null while
  // the runtime is absent.
  struct Runtime {
    const Session* Record = nullptr;
    Inventory* Items = nullptr;
    Interactions* Uses = nullptr;
    Spellcasting* Spells = nullptr;
  };

  void Bind(Runtime runtime) { runtime_ = runtime; }

  VuldoNewGameStateV01* Game() override;
  const VuldoGlobalRpgRegistryV01* Registry() const override;
  const VuldoItemCatalogV01* Catalog() const override;
  const VuldoItemRuntimeStateV01* Items() const override;
  VuldoItemTransactionResultV01 Execute(VuldoItemTransactionKindV01 kind, std::string_view item_instance_id,
                                        std::int32_t amount,
                                        const IVuldoEquipmentPermissionAuthorityV01* permissions) override;
  const VuldoContainerInstanceV01* ActiveContainer() const override;
  VuldoItemTransactionResultV01 TransferFromActiveContainer(std::string_view item_instance_id,
                                                            std::int32_t amount) override;
  VuldoMagicItemUseResultV01 UseMagicItem(std::string_view item_instance_id) override;
  void AddMessage(std::string_view text) override;
  void SetStatus(std::string_view status) override;
  void OpenSourceUlmaraAllocation() override;
  void RefreshQuickMenu() override;

 private:
  // The runtime is bound and holds the running game's record.
  bool Running() const;

  GameSession& session_;
  MessageLog& messages_;
  Hooks hooks_;
  Runtime runtime_;
};

}  // namespace vuldo

// The rows that each venue lists at each stage, with their labels and current prices.
#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "base/error.h"
#include "gameplay/controller/playable_controller.h"
#include "newgame/game_state.h"
#include "rules/items/item_presentation.h"
#include "shell/items/item_actions.h"
#include "shell/panels/service_panel.h"

namespace vuldo {
namespace {

using Family = VuldoServiceFamilyV01;
using Kind = VuldoCommerceTransactionKindV01;
using Stage = VuldoSourceServiceMenuStageV01;

// The ailments a temple cures, in the order of its list.
constexpr std::array<std::pair<std::string_view, std::uint8_t>, 3> Ailments{
    {{"DISEASE", 1}, {"POISON", 2}, {"CURSE", 4}}};

}  // namespace

std::vector<VuldoServiceMenuEntryV01> ServicePanel::BuildEntries() const {
  VuldoStartingDungeonPlayableController* controller = Controller();
  const VuldoNewGameStateV01* game = world_.Game();
  const VuldoServiceInstanceStateV01* service = ActiveService();
  if (controller == nullptr || game == nullptr || service == nullptr) {
    rows_key_.reset();
    return {};
  }
  RowsKey key{.RowStage = stage_,
              .ServiceId = service->ServiceStableId,
              .ServiceVersion = service->Version,
              .Minute = controller->GetServices().CommerceMinute(),
              .Gold = game->Rpg.Gold,
              .Health = game->Rpg.Health,
              .ActiveEffects = game->Rpg.ActiveEffects.size(),
              .Inventory = actions_.Inventory(),
              .RoomDays = negotiation_entry_ && negotiation_entry_->InnDurationSelected
                              ? negotiation_entry_->DurationDays
                              : std::uint16_t{0}};
  if (rows_key_ != key) {
    rows_ = QuoteEntries();
    rows_key_ = std::move(key);
  }
  return rows_;
}

std::vector<VuldoServiceMenuEntryV01> ServicePanel::QuoteEntries() const {
  std::vector<Entry> entries;
  VuldoStartingDungeonPlayableController* controller = Controller();
  const VuldoNewGameStateV01* game = world_.Game();
  const VuldoServiceInstanceStateV01* service = ActiveService();
  Services& services = controller->GetServices();
  const Family family = service->Family;
  const bool store = family == Family::EquipmentStore;
  const bool guild = family == Family::MagesGuild;

  const bool stock_stage =
      (store && (stage_ == Stage::EquipmentBuyWeapon || stage_ == Stage::EquipmentBuyArmor ||
                 stage_ == Stage::EquipmentSteal)) ||
      (guild && (stage_ == Stage::MagesGuildBuyPotions || stage_ == Stage::MagesGuildBuyMagicItems ||
                 stage_ == Stage::MagesGuildSteal));
  if (stock_stage) {
    std::vector<const VuldoCommerceStockEntryV01*> stock;
    for (const VuldoCommerceStockEntryV01& row : service->Stock) stock.push_back(&row);
    std::sort(stock.begin(), stock.end(),
              [](const auto* a, const auto* b) { return a->StockEntryId < b->StockEntryId; });
    const bool steal = stage_ == Stage::EquipmentSteal || stage_ == Stage::MagesGuildSteal;
    for (const VuldoCommerceStockEntryV01* row : stock) {
      const VuldoItemDefinitionV01* definition = actions_.Definition(row->Item);
      const VuldoCommerceStockKindV01 kind = VuldoCommerceRuntimeV01::ResolveStockKind(*row);
      bool keep = steal;
      if (stage_ == Stage::EquipmentBuyWeapon)
        keep = definition != nullptr && definition->Family == VuldoItemFamilyV01::Weapon;
      else if (stage_ == Stage::EquipmentBuyArmor)
        keep = definition != nullptr && (definition->Family == VuldoItemFamilyV01::Armor ||
                                         definition->Family == VuldoItemFamilyV01::Shield);
      else if (stage_ == Stage::MagesGuildBuyPotions)
        keep = kind == VuldoCommerceStockKindV01::MagesGuildPotion;
      else if (stage_ == Stage::MagesGuildBuyMagicItems)
        keep = kind == VuldoCommerceStockKindV01::MagesGuildMagicItem;
      if (!keep) continue;
      Entry entry;
      entry.Label = actions_.CanonicalItemLine(row->Item);
      entry.Kind = Kind::Buy;
      entry.Price = services.QuoteActiveStockPurchase(row, 1);
      entry.StockEntryId = row->StockEntryId;
      entry.StealStock = steal;
      entries.push_back(std::move(entry));
    }
    return entries;
  }
  if (store && stage_ == Stage::EquipmentSell) {
    for (const VuldoItemInstanceV01& item : actions_.Inventory()) {
      Entry entry;
      try {
        entry.Price = services.QuoteInventorySale(item);
      } catch (const Error& error) {
        // Unsellable items are left out.
        if (error.Kind() == ErrorKind::InvalidOperation) continue;
        throw;
      }
      entry.Label = actions_.CanonicalItemLine(item);
      entry.Kind = Kind::Sell;
      entry.ItemInstanceId = item.ItemInstanceId;
      entries.push_back(std::move(entry));
    }
    return entries;
  }
  if (store && stage_ == Stage::EquipmentRepair) {
    for (const VuldoItemInstanceV01& item : actions_.Inventory()) {
      if (!VuldoCommerceRuntimeV01::IsRepairable(item)) continue;
      const VuldoP27RepairQuote quote = services.QuoteEquipmentRepair(item);
      Entry entry;
      entry.Label = actions_.CanonicalItemLine(item);
      if (VuldoCommerceRuntimeV01::NeedsRepair(item))
        entry.Label += fmt::format(" - {} DAYS", quote.DurationDays);
      entry.Kind = Kind::BeginRepair;
      entry.Price = quote.ChargedPrice;
      entry.DurationDays = quote.DurationDays;
      entry.ItemInstanceId = item.ItemInstanceId;
      entries.push_back(std::move(entry));
    }
    const std::uint32_t now = services.CommerceMinute().value_or(0);
    for (const VuldoCommerceRepairJobV01& job : service->RepairJobs) {
      if (job.Retrieved) continue;
      Entry entry;
      entry.Label =
          (now >= job.CompletionTime ? "COLLECT " : "REPAIRING ") + actions_.CanonicalItemLine(job.Item);
      entry.Kind = Kind::RetrieveRepair;
      entry.ItemInstanceId = job.RepairJobId;
      entries.push_back(std::move(entry));
    }
    return entries;
  }
  if (family == Family::Inn && stage_ == Stage::InnRooms) {
    const std::uint16_t days = negotiation_entry_ && negotiation_entry_->InnDurationSelected
                                   ? negotiation_entry_->DurationDays
                                   : std::uint16_t{1};
    for (std::int32_t room = 0; room < 5; ++room) {
      Entry entry;
      entry.Label = SourceInnRoomLabel(room, days);
      entry.Kind = Kind::InnRoom;
      entry.Price = services.QuoteActiveInnRoom(room, days);
      entry.RoomIndex = room;
      entry.DurationDays = days;
      entries.push_back(std::move(entry));
    }
    return entries;
  }
  if (family == Family::Inn && stage_ == Stage::InnDrinks) {
    for (const VuldoInnDrinkOfferV01& drink : services.ActiveInnDrinks()) {
      Entry entry;
      entry.Label = drink.OriginalName;
      entry.Kind = Kind::InnDrink;
      entry.Price = drink.CurrentPrice;
      entry.DrinkOriginalId = drink.OriginalId;
      entries.push_back(std::move(entry));
    }
    return entries;
  }
  if (family == Family::Temple) {
    const VuldoGlobalRpgStateV01& rpg = game->Rpg;
    if (rpg.Health < rpg.Derived.MaximumHealth) {
      Entry heal;
      heal.Label = "HEAL";
      heal.Kind = Kind::TempleHeal;
      heal.Price = services.QuoteActiveTempleHealing();
      entries.push_back(std::move(heal));
    }
    for (const auto& [word, bit] : Ailments) {
      const bool afflicted = std::any_of(rpg.ActiveEffects.begin(), rpg.ActiveEffects.end(),
                                         [word](const auto& effect) { return effect.SourceKind == word; });
      if (!afflicted) continue;
      Entry cure;
      cure.Label = "CURE " + std::string(word);
      cure.Kind = Kind::TempleCure;
      cure.Price = services.QuoteActiveTempleCure(bit);
      cure.CureMask = bit;
      entries.push_back(std::move(cure));
    }
    Entry bless;
    bless.Label = "BLESS: MIN DONATION";
    bless.Kind = Kind::TempleBless;
    bless.Price = services.QuoteActiveTempleBlessMinimum();
    entries.push_back(std::move(bless));
    return entries;
  }
  if (guild && stage_ == Stage::MagesGuildDetectMagic) {
    for (const VuldoItemInstanceV01& item : actions_.Inventory()) {
      Entry entry;
      entry.Label = actions_.CanonicalItemLine(item);
      entry.Kind = Kind::GuildIdentify;
      entry.Price = item.Identified ? 0 : services.QuoteActiveGuildIdentification(item);
      entry.ItemInstanceId = item.ItemInstanceId;
      entries.push_back(std::move(entry));
    }
    return entries;
  }
  if (guild && stage_ == Stage::MagesGuildBuySpells) {
    for (const VuldoSpellDefinitionV01& spell : services.AvailableMagesGuildSpells()) {
      Entry entry;
      entry.Label = spell.OriginalName;
      entry.Kind = Kind::GuildBuySpell;
      entry.Price = services.QuoteMagesGuildSpell(spell.OriginalId);
      entry.SpellId = spell.OriginalId;
      entries.push_back(std::move(entry));
    }
  }
  return entries;
}

bool ServicePanel::IsBargainable(const Entry& entry) const {
  if (entry.StealStock || entry.SneakRoom || entry.Kind == Kind::InnDrink) return false;
  const VuldoServiceInstanceStateV01* service = ActiveService();
  if (service == nullptr) return false;
  if (entry.Kind != Kind::Buy) return VuldoCommerceRuntimeV01::CanNegotiate(service->Family, entry.Kind);
  const VuldoCommerceStockEntryV01* stock = service->FindStock(entry.StockEntryId);
  return stock != nullptr && VuldoCommerceRuntimeV01::CanNegotiateStockPurchase(*service, *stock);
}

std::string ServicePanel::ItemName(const Entry& entry) const {
  if (entry.Kind == Kind::InnDrink) return entry.Label;
  const auto& rooms = VuldoSourceServiceMenuAuthorityV01::InnRoomNames();
  if (entry.SneakRoom && entry.RoomIndex >= 0 && entry.RoomIndex < static_cast<std::int32_t>(rooms.size()))
    return rooms[static_cast<std::size_t>(entry.RoomIndex)];
  const auto named = [this](const VuldoItemInstanceV01& item) -> std::optional<std::string> {
    const VuldoItemDefinitionV01* definition = actions_.Definition(item);
    if (definition == nullptr) return std::nullopt;
    return VuldoSourceItemPresentationV01::DisplayName(item, *definition);
  };
  if (!entry.ItemInstanceId.empty())
    for (const VuldoItemInstanceV01& item : actions_.Inventory())
      if (item.ItemInstanceId == entry.ItemInstanceId)
        if (auto name = named(item)) return *name;
  if (const VuldoServiceInstanceStateV01* service = ActiveService();
      service != nullptr && !entry.StockEntryId.empty())
    if (const VuldoCommerceStockEntryV01* stock = service->FindStock(entry.StockEntryId))
      if (auto name = named(stock->Item)) return *name;
  return "item";
}

bool ServicePanel::ItemEquipped(const Entry& entry) const {
  return !entry.ItemInstanceId.empty() && actions_.IsEquipped(entry.ItemInstanceId);
}

}  // namespace vuldo

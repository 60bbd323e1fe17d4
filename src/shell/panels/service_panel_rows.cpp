// The rows that each venue lists at each stage, with their labels and current prices.
#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "base/error.h"
#include "gameplay/trade/services.h"
#include "newgame/game_state.h"
#include "rules/items/item_presentation.h"
#include "shell/items/item_actions.h"
#include "shell/items/item_texts.h"
#include "shell/panels/service_panel.h"

namespace vuldo {
namespace {

using Family = VuldoServiceFamilyV01;
using Kind = VuldoCommerceTransactionKindV01;
using Stage = VuldoSourceServiceMenuStageV01;

// The ailments a temple cures, in the order of its list.
constexpr std::array<std::pair<std::string_view, std::uint8_t>, 3> Ailments{
    {{"DISEASE", 1}, {"POISON", 2}, {"CURSE", 4}}};

using Entry = VuldoServiceMenuEntryV01;

// A row of a piece, labelled with its line, whose figures the row keeps whole when it cuts the name.
Entry PieceEntry(const ItemActions& items, const VuldoItemInstanceV01& item) {
  // Only the label and figures are set here, so each caller still has to fill in the kind, the
  // price and the id that ties the row to its item, stock entry or repair job.
  return {.Label = items.CanonicalItemLine(item), .Figures = ItemTexts::CanonicalItemFigures(item)};
}

// Whether the stage lists the venue's stock: a store's weapons, armour or theft, a guild's potions, magic
// items or theft.
bool ListsStock(Family family, Stage stage) {
  // Family and stage are tested together, so a guild stage under a store, or the reverse, gives
  // false and QuoteEntries goes on to its later cases.
  if (family == Family::EquipmentStore)
    return stage == Stage::EquipmentBuyWeapon || stage == Stage::EquipmentBuyArmor ||
           stage == Stage::EquipmentSteal;
  if (family == Family::MagesGuild)
    return stage == Stage::MagesGuildBuyPotions || stage == Stage::MagesGuildBuyMagicItems ||
           stage == Stage::MagesGuildSteal;
  return false;
}

// The stock of the stage in the order of its entries; theft lists all of it.
std::vector<Entry> QuoteStock(const ItemActions& items, Services& services,
                              const VuldoServiceInstanceStateV01& service, Stage stage) {
  // Sorting pointers leaves the order of service.Stock alone. They point into that vector, so
  // nothing may add or remove stock until the loop below is done.
  std::vector<const VuldoCommerceStockEntryV01*> stock;
  for (const VuldoCommerceStockEntryV01& row : service.Stock) stock.push_back(&row);
  // Ordering by id keeps the rows in the same places however the stock itself is arranged.
  std::sort(stock.begin(), stock.end(),
            [](const auto* a, const auto* b) { return a->StockEntryId < b->StockEntryId; });
  const bool steal = stage == Stage::EquipmentSteal || stage == Stage::MagesGuildSteal;
  std::vector<Entry> entries;
  for (const VuldoCommerceStockEntryV01* row : stock) {
    const VuldoItemDefinitionV01* definition = items.Definition(row->Item);
    const VuldoCommerceStockKindV01 kind = VuldoCommerceRuntimeV01::ResolveStockKind(*row);
    // Theft starts from true and matches none of the branches below, so it keeps even a row whose
    // item has no definition. The buying stages start from false, and weapons and armour need a
    // definition to be kept.
    bool keep = steal;
    if (stage == Stage::EquipmentBuyWeapon)
      keep = definition != nullptr && definition->Family == VuldoItemFamilyV01::Weapon;
    else if (stage == Stage::EquipmentBuyArmor)
      keep = definition != nullptr && (definition->Family == VuldoItemFamilyV01::Armor ||
                                       definition->Family == VuldoItemFamilyV01::Shield);
    else if (stage == Stage::MagesGuildBuyPotions)
      keep = kind == VuldoCommerceStockKindV01::MagesGuildPotion;
    else if (stage == Stage::MagesGuildBuyMagicItems)
      keep = kind == VuldoCommerceStockKindV01::MagesGuildMagicItem;
    if (!keep) continue;
    Entry entry = PieceEntry(items, row->Item);
    entry.Kind = Kind::Buy;
    entry.Price = services.QuoteActiveStockPurchase(row, 1);
    entry.StockEntryId = row->StockEntryId;
    // A theft row still has kind Buy and a quoted price. This flag alone tells it from a purchase,
    // so code that handles Buy rows must look at it first.
    entry.StealStock = steal;
    entries.push_back(std::move(entry));
  }
  return entries;
}

// What the store pays for each carried item; unsellable items are left out.
std::vector<Entry> QuoteSales(const ItemActions& items, Services& services) {
  std::vector<Entry> entries;
  for (const VuldoItemInstanceV01& item : items.Inventory()) {
    Entry entry = PieceEntry(items, item);
    // The quote itself decides whether an item can be sold: InvalidOperation drops this one row,
    // while any other error leaves the function and no list is returned.
    try {
      entry.Price = services.QuoteInventorySale(item);
    } catch (const Error& error) {
      if (error.Kind() == ErrorKind::InvalidOperation) continue;
      throw;
    }
    entry.Kind = Kind::Sell;
    entry.ItemInstanceId = item.ItemInstanceId;
    entries.push_back(std::move(entry));
  }
  return entries;
}

// The repairable carried items, the worn ones with their charge and days, then the jobs left at the store.
// A whole piece is listed too, so that the list shows all the smith could mend, but it has no price: the
// smith takes nothing for it, and choosing it only tells the player that it needs no repair.
std::vector<Entry> QuoteRepairs(const ItemActions& items, Services& services,
                                const VuldoServiceInstanceStateV01& service) {
  std::vector<Entry> entries;
  for (const VuldoItemInstanceV01& item : items.Inventory()) {
    if (!VuldoCommerceRuntimeV01::IsRepairable(item)) continue;
    Entry entry = PieceEntry(items, item);
    // A piece that needs no repair skips the quote, so its price and days keep their defaults, yet
    // it still gets kind BeginRepair below.
    if (VuldoCommerceRuntimeV01::NeedsRepair(item)) {
      const VuldoP27RepairQuote quote = services.QuoteEquipmentRepair(item);
      const std::string days = fmt::format(" - {} DAYS", quote.DurationDays);
      // The days go onto both texts, so that they stay in the part kept whole when the name is
      // cut: a quote of 3 days adds " - 3 DAYS" to each. The dereference needs Figures to hold a
      // value, which PieceEntry must have supplied.
      entry.Label += days;
      *entry.Figures += days;
      entry.Price = quote.ChargedPrice;
      entry.DurationDays = quote.DurationDays;
    }
    entry.Kind = Kind::BeginRepair;
    entry.ItemInstanceId = item.ItemInstanceId;
    entries.push_back(std::move(entry));
  }
  // Without a commerce minute the time counts as 0, so a job with a later completion time reads as
  // still under repair.
  const std::uint32_t now = services.CommerceMinute().value_or(0);
  for (const VuldoCommerceRepairJobV01& job : service.RepairJobs) {
    if (job.Retrieved) continue;
    Entry entry = PieceEntry(items, job.Item);
    // The completion minute itself counts as done: with a completion time of 500, the row says
    // REPAIRING at 499 and COLLECT at 500.
    entry.Label.insert(0, now >= job.CompletionTime ? "COLLECT " : "REPAIRING ");
    entry.Kind = Kind::RetrieveRepair;
    // For this kind the field carries the id of the job, not of the piece, so a reader must check
    // Kind before looking it up among the carried items.
    entry.ItemInstanceId = job.RepairJobId;
    entries.push_back(std::move(entry));
  }
  return entries;
}

// The inn's five rooms for a stay of `days`.
std::vector<Entry> QuoteInnRooms(Services& services, std::uint16_t days) {
  std::vector<Entry> entries;
  // The same index, 0 to 4, picks the label, the quote and the RoomIndex of the row, so the three
  // must agree on the order of the rooms.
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

// Names and prices come ready-made with the offers, so no separate quote is needed. The label is
// the bare drink name, which SourceServiceItemName relies on when it returns it unchanged.
std::vector<Entry> QuoteInnDrinks(Services& services) {
  std::vector<Entry> entries;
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

// Healing while hurt, a cure for each ailment the player has, and the blessing.
std::vector<Entry> QuoteTemple(Services& services, const VuldoGlobalRpgStateV01& rpg) {
  std::vector<Entry> entries;
  // At full health, say 40 of 40, there is no healing row. The blessing below is added without a
  // condition, so a temple's list is never empty.
  if (rpg.Health < rpg.Derived.MaximumHealth) {
    Entry heal;
    heal.Label = "HEAL";
    heal.Kind = Kind::TempleHeal;
    heal.Price = services.QuoteActiveTempleHealing();
    entries.push_back(std::move(heal));
  }
  for (const auto& [word, bit] : Ailments) {
    // The effect's source must equal the word exactly, and several effects of one kind still give
    // one row. Two POISON effects and one CURSE give "CURE POISON" with mask 2, then "CURE CURSE"
    // with mask 4.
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

// Every carried item; an identified one costs nothing.
std::vector<Entry> QuoteIdentification(const ItemActions& items, Services& services) {
  std::vector<Entry> entries;
  for (const VuldoItemInstanceV01& item : items.Inventory()) {
    Entry entry = PieceEntry(items, item);
    entry.Kind = Kind::GuildIdentify;
    // An identified item is never passed to the quote; it stays in the list at price 0.
    entry.Price = item.Identified ? 0 : services.QuoteActiveGuildIdentification(item);
    entry.ItemInstanceId = item.ItemInstanceId;
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<Entry> QuoteSpells(Services& services) {
  std::vector<Entry> entries;
  for (const VuldoSpellDefinitionV01& spell : services.AvailableMagesGuildSpells()) {
    Entry entry;
    entry.Label = spell.OriginalName;
    entry.Kind = Kind::GuildBuySpell;
    entry.Price = services.QuoteMagesGuildSpell(spell.OriginalId);
    entry.SpellId = spell.OriginalId;
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace

// Returns a copy of the cached rows, and quotes them again only when the key built from the
// current state differs from the key of the last quoting. If the venue services, the game or the
// active service is absent, the key is dropped, so that the next successful call starts afresh.
std::vector<VuldoServiceMenuEntryV01> ServicePanel::BuildSourceServiceEntries() const {
  Services* venues = Venues();
  const VuldoNewGameStateV01* game = world_.Game();
  const VuldoServiceInstanceStateV01* service = ActiveService();
  if (venues == nullptr || game == nullptr || service == nullptr) {
    rows_key_.reset();
    return {};
  }
  // Whatever can change the rows while the panel is open has to show up in this key, or the old
  // labels and prices stay on screen. Paying 20 of 100 gold, for example, changes Gold and forces
  // new quotes. RoomDays is 0 until a stay is chosen, although QuoteEntries then prices one day,
  // so choosing one day also causes a new quoting.
  RowsKey key{.RowStage = stage_,
              .ServiceId = service->ServiceStableId,
              .ServiceVersion = service->Version,
              .Minute = venues->CommerceMinute(),
              .Gold = game->Rpg.Gold,
              .Health = game->Rpg.Health,
              .ActiveEffects = game->Rpg.ActiveEffects.size(),
              .Inventory = actions_.Inventory(),
              .RoomDays = negotiation_entry_ && negotiation_entry_->InnDurationSelected
                              ? negotiation_entry_->DurationDays
                              : std::uint16_t{0}};
  if (rows_key_ != key) {
    // The rows are assigned before the key. If a quote throws, the old key stays in place and the
    // next call tries again, rather than taking the old rows for current ones.
    rows_ = QuoteEntries();
    rows_key_ = std::move(key);
  }
  return rows_;
}

// Picks the one list that fits the family and stage, and gives an empty list for the other
// combinations. The game, service and venue pointers are used unchecked, so call it only after the
// null checks in BuildSourceServiceEntries.
std::vector<VuldoServiceMenuEntryV01> ServicePanel::QuoteEntries() const {
  const VuldoNewGameStateV01* game = world_.Game();
  const VuldoServiceInstanceStateV01& service = *ActiveService();
  Services& services = *Venues();
  const Family family = service.Family;
  const bool store = family == Family::EquipmentStore;
  const bool guild = family == Family::MagesGuild;
  if (ListsStock(family, stage_)) return QuoteStock(actions_, services, service, stage_);
  if (store && stage_ == Stage::EquipmentSell) return QuoteSales(actions_, services);
  if (store && stage_ == Stage::EquipmentRepair) return QuoteRepairs(actions_, services, service);
  if (family == Family::Inn && stage_ == Stage::InnRooms) {
    // Until the player has chosen a length of stay, the rooms are priced for one day.
    const std::uint16_t days = negotiation_entry_ && negotiation_entry_->InnDurationSelected
                                   ? negotiation_entry_->DurationDays
                                   : std::uint16_t{1};
    return QuoteInnRooms(services, days);
  }
  if (family == Family::Inn && stage_ == Stage::InnDrinks) return QuoteInnDrinks(services);
  // The temple has no stage test: its one list is shown at whatever stage the panel is in.
  if (family == Family::Temple) return QuoteTemple(services, game->Rpg);
  if (guild && stage_ == Stage::MagesGuildDetectMagic) return QuoteIdentification(actions_, services);
  if (guild && stage_ == Stage::MagesGuildBuySpells) return QuoteSpells(services);
  return {};
}

bool ServicePanel::IsSourceServiceEntryBargainable(const Entry& entry) const {
  // These flags must be tested before the kind, because a theft row also has kind Buy and would
  // otherwise be judged as a purchase.
  if (entry.StealStock || entry.SneakRoom || entry.Kind == Kind::InnDrink) return false;
  const VuldoServiceInstanceStateV01* service = ActiveService();
  if (service == nullptr) return false;
  // For kinds other than Buy the family and kind settle the matter. A purchase depends on the
  // stock row itself, and an entry whose stock has gone cannot be bargained over.
  if (entry.Kind != Kind::Buy) return VuldoCommerceRuntimeV01::CanNegotiate(service->Family, entry.Kind);
  const VuldoCommerceStockEntryV01* stock = service->FindStock(entry.StockEntryId);
  return stock != nullptr && VuldoCommerceRuntimeV01::CanNegotiateStockPurchase(*service, *stock);
}

// Tries the sources in turn: the drink's label, the room to sneak into, the carried item, then the
// stock entry. The first that yields a name wins.
std::string ServicePanel::SourceServiceItemName(const Entry& entry) const {
  if (entry.Kind == Kind::InnDrink) return entry.Label;
  const auto& rooms = VuldoSourceServiceMenuAuthorityV01::InnRoomNames();
  // The sign is checked before the cast to size_t, since a negative index would turn into a huge
  // one. An index out of range falls through to the later sources.
  if (entry.SneakRoom && entry.RoomIndex >= 0 && entry.RoomIndex < static_cast<std::int32_t>(rooms.size()))
    return rooms[static_cast<std::size_t>(entry.RoomIndex)];
  // An item without a definition gives no name instead of failing, which lets the search go on to
  // the next source.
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
  // The result is never left without a word to put into a sentence, even when the item has since
  // left both the inventory and the stock.
  return "item";
}

// Rows without an item id, such as rooms, drinks and stock, count as not equipped without asking
// the item actions.
bool ServicePanel::ItemEquipped(const Entry& entry) const {
  return !entry.ItemInstanceId.empty() && actions_.IsEquipped(entry.ItemInstanceId);
}

}  // namespace vuldo

/*
 * Runs the counter of a shop, guild, inn or temple: choice menus, priced lists, and the questions
 * laid over a list. The stage says which menu or list shows; Draw picks its path from the stage
 * and from a pending question, draws on a render event and takes the input in the same call. A
 * choice sets the next stage, which clears the row and text kept in the host's shared state.
 * Confirm, bargain and pointer share one frame mark, so that a frame spent on one of them is not
 * used for another.
 */
#include "shell/panels/service_panel.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "base/error.h"
#include "base/text/strings.h"
#include "classic_ui/renderer.h"
#include "classic_ui/screens/dialogue_screens.h"
#include "classic_ui/screens/inventory_layout.h"
#include "classic_ui/screens/inventory_screens.h"
#include "classic_ui/screens/spell_screens.h"
#include "frontend/text/text_entry.h"
#include "gameplay/trade/services.h"
#include "newgame/game_state.h"
#include "rules/items/item_presentation.h"
#include "rules/rpg/registry.h"
#include "rules/rpg/rule_math.h"
#include "shell/items/item_actions.h"
#include "shell/items/item_texts.h"
#include "shell/panels/panel_host.h"
#include "shell/panels/quest_dialogue_panel.h"

namespace vuldo {
namespace {

using Family = VuldoServiceFamilyV01;
using Kind = VuldoCommerceTransactionKindV01;
using Stage = VuldoSourceServiceMenuStageV01;
using SpellScreens = VuldoClassicSpellScreensV01;
namespace Layout = VuldoClassicInventoryLayoutV01;
namespace Texts = VuldoSourceServiceMenuAuthorityV01;

// These stages are drawn as a box of choices instead of a list. A stage added here also needs its
// choices in DrawSourceServiceMenu and its answers in SelectSourceServiceMenuChoice, as both throw
// on a stage they do not know.
bool IsMenuStage(Stage stage) {
  return stage == Stage::Root || stage == Stage::EquipmentBuyKind || stage == Stage::MagesGuildBuyKind ||
         stage == Stage::InnSneak;
}

// The rows as list lines; a free row, stock to steal or a room to sneak into shows no price.
std::vector<VuldoClassicInventoryLineV02> ListLines(std::span<const VuldoServiceMenuEntryV01> entries) {
  std::vector<VuldoClassicInventoryLineV02> lines;
  for (const VuldoServiceMenuEntryV01& entry : entries) {
    const bool hide_price = entry.Price == 0 || entry.StealStock || entry.SneakRoom;
    lines.emplace_back(entry.Label, Layout::SheetText,
                       hide_price ? std::string() : std::to_string(entry.Price), entry.Figures);
  }
  return lines;
}

// A spell for sale beside the list's title: its name, what a cast costs the character in spell points,
// where it strikes and its element, and what its effects are, so that it is not bought on its name alone.
std::string SpellForSale(const VuldoGlobalRpgRegistryV01& registry, const VuldoSpellDefinitionV01& spell,
                         std::uint8_t character_level) {
  // The text begins with a colon because ListDetail appends it straight to the list's title, as in
  // "Buy spells: " and the name, with the points on the next line.
  std::string text = fmt::format(": {}\n{} spell points", spell.OriginalName,
                                 VuldoGlobalRpgMathV01::CastingCost(spell.StoredPointCost, character_level));
  if (const std::string_view target = SpellScreens::TargetLabel(static_cast<std::uint8_t>(spell.Target));
      !target.empty())
    text += fmt::format(", {}", target);
  if (spell.Element != VuldoSpellElementV01::None)
    text += ", " + SpellScreens::ElementLabel(static_cast<std::uint8_t>(spell.Element));
  // The first active effect opens a new line and later ones follow after commas, so a spell
  // without active slots adds no empty line.
  std::string effects;
  for (const VuldoSpellEffectSlotV01& slot : spell.Effects)
    if (slot.Active()) effects += (effects.empty() ? "\n" : ", ") + SpellScreens::EffectTitle(registry, slot);
  return text + effects;
}

}  // namespace

namespace VuldoSourceServiceMenuAuthorityV01 {
// The order of the rows is a contract: SelectSourceServiceMenuChoice goes by the row's number, not
// its words. Rows 0 to 3 lead to stages and row 4, Exit, closes the panel, so a row moved here
// must be moved there too.
const std::vector<std::string>& EquipmentRootChoices() {
  static const std::vector<std::string> choices{"Buy", "Sell", "Repair", "Steal", "Exit"};
  return choices;
}
const std::vector<std::string>& EquipmentBuyChoices() {
  static const std::vector<std::string> choices{"Weapon", "Armor", "Exit"};
  return choices;
}
// Row 2 runs the spellmaker hook, while the other rows before Exit change the stage.
const std::vector<std::string>& MagesGuildRootChoices() {
  static const std::vector<std::string> choices{"Buy", "Detect Magic", "Spellmaker", "Steal", "Exit"};
  return choices;
}
const std::vector<std::string>& MagesGuildBuyChoices() {
  static const std::vector<std::string> choices{"Potions", "Magic items", "Spells", "Exit"};
  return choices;
}
const std::vector<std::string>& InnRootChoices() {
  static const std::vector<std::string> choices{"Buy Drinks", "Get a Room", "Sneak into a Room", "Rumors",
                                                "Exit"};
  return choices;
}
// This is InnRootChoices without its two room rows. DrawSourceServiceMenu turns these row numbers
// back into those of the full menu, so a change to either list must keep that mapping right.
const std::vector<std::string>& InnOccupiedRootChoices() {
  static const std::vector<std::string> choices{"Buy Drinks", "Rumors", "Exit"};
  return choices;
}
// The position in this list is the room index that SourceInnRoomLabel looks up.
const std::vector<std::string>& InnRoomNames() {
  static const std::vector<std::string> names{"Single", "Double", "Suite", "King's Suite", "Emperor's Suite"};
  return names;
}
const std::vector<std::string>& NegotiationChoices() {
  static const std::vector<std::string> choices{"ACCEPT", "COUNTER", "REJECT"};
  return choices;
}
}  // namespace VuldoSourceServiceMenuAuthorityV01

// The stage's own title goes first. The family decides for stages without one, such as LegacyAll,
// which is how a temple's single list comes to be called "Temple services".
std::string_view SourceServiceListTitle(VuldoServiceFamilyV01 family, VuldoSourceServiceMenuStageV01 stage) {
  switch (stage) {
    case Stage::EquipmentBuyWeapon:
      return "Buy weapons";
    case Stage::EquipmentBuyArmor:
      return "Buy armor";
    case Stage::EquipmentSell:
      return "Sell equipment";
    case Stage::EquipmentRepair:
      return "Repairs";
    case Stage::EquipmentSteal:
      return "Steal equipment";
    case Stage::MagesGuildBuyPotions:
      return "Buy potions";
    case Stage::MagesGuildBuyMagicItems:
      return "Buy magic items";
    case Stage::MagesGuildBuySpells:
      return "Buy spells";
    case Stage::MagesGuildDetectMagic:
      return "Detect magic";
    case Stage::MagesGuildSteal:
      return "Steal magic items";
    case Stage::InnDrinks:
      return "Drinks";
    case Stage::InnRooms:
      return "Rooms";
    default:
      break;
  }
  switch (family) {
    case Family::EquipmentStore:
      return "Equipment store";
    case Family::Inn:
      return "Inn services";
    case Family::Temple:
      return "Temple services";
    case Family::MagesGuild:
      return "Mages Guild";
    default:
      return "Services";
  }
}

// No value means that there is no level above: BackSourceServiceMenu then closes the panel, and
// OwnsEscape leaves the key to others. The default covers the submenus and lists that hang
// directly under the first menu, so a new stage deeper down needs its own case.
std::optional<VuldoSourceServiceMenuStageV01> SourceServiceBackStage(VuldoSourceServiceMenuStageV01 stage) {
  switch (stage) {
    case Stage::LegacyAll:
    case Stage::Root:
      return std::nullopt;
    case Stage::EquipmentBuyWeapon:
    case Stage::EquipmentBuyArmor:
      return Stage::EquipmentBuyKind;
    case Stage::MagesGuildBuyPotions:
    case Stage::MagesGuildBuyMagicItems:
    case Stage::MagesGuildBuySpells:
      return Stage::MagesGuildBuyKind;
    default:
      return Stage::Root;
  }
}

// An index outside the names gives the plain word "Room" instead of reading past the list. Index 2
// gives "Suite - 1 DAY" for one day and "Suite - 3 DAYS" for three.
std::string SourceInnRoomLabel(std::int32_t room_index, std::uint16_t days) {
  const auto& names = Texts::InnRoomNames();
  const std::string name = room_index >= 0 && room_index < static_cast<std::int32_t>(names.size())
                               ? names[static_cast<std::size_t>(room_index)]
                               : std::string("Room");
  return fmt::format("{} - {} DAY{}", name, days, days == 1 ? "" : "S");
}

// The service is asked for anew at each call instead of being kept, and is null when there are no
// venues.
const VuldoServiceInstanceStateV01* ServicePanel::ActiveService() const {
  Services* services = Venues();
  return services != nullptr ? services->ActiveService() : nullptr;
}

bool ServicePanel::OwnsEscape() const {
  // Besides the typed fields, Escape goes back one level: out of a haggle or a question, and from a list
  // or a submenu to the menu it came from. Only the first menu, and the innkeeper's rumours, which end
  // themselves, leave it to close the panel.
  if (pending_duration_entry_ || negotiation_ || pending_purchase_) return true;
  return stage_ != Stage::InnRumors && SourceServiceBackStage(stage_).has_value();
}

void ServicePanel::OnToggled(PanelTransition transition) {
  if (transition == PanelTransition::Opened) ResetSourceServiceMenu();
}

// Leaves nothing of this visit behind: an open question, a haggle, the stage, the built rows and
// the resting pointer are all dropped, so that the next counter does not begin in the middle of
// the last one.
void ServicePanel::OnClosed() {
  // Rumours still open end with the inn's panel.
  if (hooks_.CloseRumors) hooks_.CloseRumors();
  ResetSourceServicePurchaseConfirmation(true);
  ResetSourceServiceNegotiation();
  ResetSourceServiceMenu();
  rows_key_.reset();
  rows_.clear();
  stage_pointer_.Reset();
  pointer_stage_.reset();
}

// Equipment stores, inns and guilds of mages start at their first menu. Other families, and a call
// without an active service, get LegacyAll, which is one list with no menu above it.
void ServicePanel::ResetSourceServiceMenu() {
  const VuldoServiceInstanceStateV01* service = ActiveService();
  const bool menus =
      service != nullptr && (service->Family == Family::EquipmentStore || service->Family == Family::Inn ||
                             service->Family == Family::MagesGuild);
  stage_ = menus ? Stage::Root : Stage::LegacyAll;
  overlay_ = false;
}

// The row and the text belong to the stage being left. A row number means nothing in another list,
// and an old message would hide the new title, since ListDetail shows the message first. For the
// same reason a message meant for the new stage has to be told after this call.
void ServicePanel::SetSourceServiceMenuStage(PanelHost& host, Stage stage) {
  stage_ = stage;
  PanelSharedState& shared = host.Shared();
  shared.SelectedInventoryRow = 0;
  shared.SelectedItemInformation.clear();
  shared.SourceDialoguePage = 0;
  shared.SourceQuestDialogueChoicesVisible = false;
  shared.SourceDialoguePresentationKey.clear();
  EnterInputState();
}

void ServicePanel::BackSourceServiceMenu(PanelHost& host) {
  const std::optional<Stage> back = SourceServiceBackStage(stage_);
  // From the list of weapons, repeated calls lead to the question of weapon or armor, then to the
  // first menu, and then close the panel.
  if (back)
    SetSourceServiceMenuStage(host, *back);
  else
    host.CloseSourcePanel();
}

// Claims the frame for one action: the first claim gets true, and later ones in the same frame get
// false. Without it, the input that opens a list could also choose a row of that list when the
// panel is called again within the frame.
bool ServicePanel::TryConsumeSourceServiceAction(std::int64_t frame) {
  if (action_frame_ == frame) return false;
  action_frame_ = frame;
  return true;
}

bool ServicePanel::ConsumeSourceServiceConfirm(std::int64_t frame) {
  // The order of the tests matters. A spent frame is found out before the confirm is consumed, so
  // the confirm is not swallowed for nothing, and the frame is claimed only once a confirm has
  // really come.
  return action_frame_ != frame && menu_.ConsumeMenuConfirm() && TryConsumeSourceServiceAction(frame);
}

// The text goes both to the world's messages and to the list's detail, where it stands in place of
// the title until the shared text is cleared.
void ServicePanel::Tell(PanelHost& host, const std::string& text) {
  host.Shared().SelectedItemInformation = text;
  world_.AddMessage(text);
}

void ServicePanel::Draw(PanelDrawContext& context) {
  // Menus and running rumours set this again below; the lists, which fill the screen, leave it
  // false.
  overlay_ = false;
  PanelHost& host = context.Host;
  const VuldoServiceInstanceStateV01* service = ActiveService();
  if (service == nullptr || world_.Game() == nullptr || context.Renderer == nullptr) {
    host.CloseSourcePanel();
    return;
  }
  // A reset made while no service was active has chosen LegacyAll. For a family with menus the
  // stage is set right here, or the panel would show the plain list instead of the first menu.
  if (stage_ == Stage::LegacyAll && (service->Family == Family::EquipmentStore ||
                                     service->Family == Family::Inn || service->Family == Family::MagesGuild))
    ResetSourceServiceMenu();
  // Compares with the stage of the last call, so a change is noticed wherever it was made. After a
  // close the remembered stage is empty and differs from any stage, so a reopened panel starts
  // with a resting pointer too.
  if (pointer_stage_ != stage_) stage_pointer_.Reset();
  pointer_stage_ = stage_;
  stage_pointer_.Track(stage_ != Stage::InnRumors, context.Pass.MouseX, context.Pass.MouseY);
  if (IsMenuStage(stage_)) {
    DrawSourceServiceMenu(context, *service);
    return;
  }
  if (stage_ == Stage::InnRumors) {
    DrawInnRumors(context);
    return;
  }
  const std::vector<Entry> entries = BuildSourceServiceEntries();
  PanelSharedState& shared = host.Shared();
  const auto count = static_cast<std::int32_t>(entries.size());
  // The rows are built anew in this call and may have become fewer, while the selected row is kept
  // in shared state. With three rows left, a kept row 5 becomes 2. An empty list is set apart
  // because std::clamp must not get an upper bound of -1 below its lower bound of 0.
  shared.SelectedInventoryRow = count == 0 ? 0 : std::clamp(shared.SelectedInventoryRow, 0, count - 1);
  const std::vector<VuldoClassicInventoryLineV02> lines = ListLines(entries);
  // The questions come before the list's own input and return, so the rows beneath an open
  // question cannot be chosen.
  if (pending_duration_entry_) {
    DrawInnDuration(context, lines);
    return;
  }
  if (negotiation_) {
    DrawSourceServiceNegotiation(context, lines);
    return;
  }
  if (pending_purchase_) {
    DrawSourceServicePurchaseConfirmation(context, lines);
    return;
  }
  // The list is composed before its input is taken, so a step or press handled below shows at the
  // next render event.
  if (context.Pass.IsRenderEvent()) DrawList(context, lines, ListDetail(shared, *service, entries));
  HandleListInput(context, entries);
}

// A hook that is not set counts as rumours that are over, so the panel cannot stay in this stage
// with nothing to draw.
void ServicePanel::DrawInnRumors(PanelDrawContext& context) {
  // The innkeeper's rumours draw over the world until they are over; then the inn's menu comes back.
  if (hooks_.DrawRumors && hooks_.DrawRumors(context))
    overlay_ = true;
  else
    SetSourceServiceMenuStage(context.Host, Stage::Root);
}

std::string ServicePanel::ListDetail(const PanelSharedState& shared,
                                     const VuldoServiceInstanceStateV01& service,
                                     std::span<const Entry> entries) const {
  // A told message replaces the whole detail, title included.
  if (!IsBlank(shared.SelectedItemInformation)) return shared.SelectedItemInformation;
  std::string detail(SourceServiceListTitle(service.Family, stage_));
  // Needed before the lookup below: the selected row of an empty list is 0, which has no entry.
  // For a filled list Draw has already brought the row into range.
  if (entries.empty()) return detail;
  const Entry& entry = entries[static_cast<std::size_t>(shared.SelectedInventoryRow)];
  // A piece in stock, carried or left for repair is named in full beside the title, as its row may cut the
  // name, and a piece that is worn gives its figures, to compare before buying or selling; the row keeps
  // its condition and a repair's days. A piece in stock says when the character may not use it.
  const std::optional<VuldoItemInstanceV01> item = EntryItem(service, entry);
  const VuldoItemDefinitionV01* definition = item ? actions_.Definition(*item) : nullptr;
  const bool worn = definition != nullptr && definition->IsEquippable();
  if (definition != nullptr) detail += ": " + VuldoSourceItemPresentationV01::DisplayName(*item, *definition);
  // Empty figures add no line break, so the detail gets no blank line.
  if (worn)
    if (const std::string figures = actions_.CounterItemFigures(*item); !figures.empty())
      detail += "\n" + figures;
  if (entry.Kind == Kind::GuildBuySpell) detail += SpellDetail(entry);
  if (IsSourceServiceEntryBargainable(entry)) detail += "\nBargaining available.";
  if (worn && entry.Kind == Kind::Buy)
    if (const std::string refusal = actions_.EquipRefusal(*definition); !refusal.empty())
      detail += "\n" + refusal;
  return detail;
}

// Finds the spell by its id among those the guild offers now and prices a cast at the character's
// stored level. Without venues, registry, game or a matching spell the text is empty, and
// ListDetail's title stays as it is.
std::string ServicePanel::SpellDetail(const Entry& entry) const {
  Services* services = Venues();
  const VuldoGlobalRpgRegistryV01* registry = world_.Registry();
  const VuldoNewGameStateV01* game = world_.Game();
  if (services == nullptr || registry == nullptr || game == nullptr) return {};
  for (const VuldoSpellDefinitionV01& spell : services->AvailableMagesGuildSpells())
    if (spell.OriginalId == entry.SpellId) return SpellForSale(*registry, spell, game->Rpg.StoredLevel);
  return {};
}

// The entry's kind decides which id counts and where it is looked up: the service's stock, the
// carried items or the repair jobs. The item is returned as a copy, so it stays valid when those
// lists change. Kinds without a piece, such as a spell or a room, give no value.
std::optional<VuldoItemInstanceV01> ServicePanel::EntryItem(const VuldoServiceInstanceStateV01& service,
                                                            const Entry& entry) const {
  switch (entry.Kind) {
    case Kind::Buy:
      if (const VuldoCommerceStockEntryV01* stock =
              entry.StockEntryId.empty() ? nullptr : service.FindStock(entry.StockEntryId))
        return stock->Item;
      return std::nullopt;
    case Kind::Sell:
    case Kind::BeginRepair:
      for (const VuldoItemInstanceV01& carried : actions_.Inventory())
        if (carried.ItemInstanceId == entry.ItemInstanceId) return carried;
      return std::nullopt;
    case Kind::RetrieveRepair:
      // For a piece to be fetched from repair, the entry's ItemInstanceId is matched with the id
      // of the repair job, not with that of an item.
      for (const VuldoCommerceRepairJobV01& job : service.RepairJobs)
        if (job.RepairJobId == entry.ItemInstanceId) return job.Item;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// Shows the list with the question of the stay over it, and takes the answer from the game's text
// field or, where there is none, from the keys.
void ServicePanel::DrawInnDuration(PanelDrawContext& context,
                                   std::span<const VuldoClassicInventoryLineV02> lines) {
  VuldoTextEntryV01* field = InnDurationField();
  // While there is a field it holds the typed text; the copy lets the overlay and the submit below
  // read one string in both ways of typing.
  if (field != nullptr) pending_duration_text_ = field->Text();
  if (context.Pass.IsRenderEvent()) {
    DrawList(context, lines, "");
    VuldoClassicDialogueScreensV01(context.Renderer->Screens().Boxes())
        .OverlayServiceCounterOffer(Texts::InnDurationPrompt, pending_duration_text_);
  }
  if (duration_submitted_) {
    // The mark is cleared first, so one submit is taken once. Claiming the frame keeps the Return
    // that ended the typing from also confirming something else in that frame.
    duration_submitted_ = false;
    action_frame_ = context.Pass.Frame;
    TakeInnDuration(context.Host, pending_duration_text_);
    return;
  }
  if (field == nullptr) {
    HandleSourceInnDurationInput(context);
    return;
  }
  // The field takes the keys; a press with the pointer, which has none, brings its keyboard up.
  VuldoClassicPointV01 point;
  // The keyboard is tested first, so while it is up a press is not consumed here.
  if (!field->KeyboardShown() && TryConsumeSourcePointer(context, point)) field->ShowKeyboard();
}

// Takes back, steps, bargain, confirm and pointer in that order. Back needs no claim on the frame;
// the three that act on a row do, so a frame already spent still lets the player step or go back.
void ServicePanel::HandleListInput(PanelDrawContext& context, std::span<const Entry> entries) {
  PanelHost& host = context.Host;
  PanelSharedState& shared = host.Shared();
  const auto count = static_cast<std::int32_t>(entries.size());
  const std::int64_t frame = context.Pass.Frame;
  if (menu_.ConsumeMenuBack()) {
    BackSourceServiceMenu(host);
    return;
  }
  // Steps stop at the ends of the list. There is no return here, so a confirm that comes in the
  // same call acts on the row just reached.
  if (const std::int32_t step = menu_.ConsumeMenuNavigation(); step != 0 && count > 0)
    shared.SelectedInventoryRow = std::clamp(shared.SelectedInventoryRow + step, 0, count - 1);
  // Looks the row up when called, as the steps above and the pointer below may change it. It must
  // not be called on an empty list.
  const auto selected = [&]() -> const Entry& {
    return entries[static_cast<std::size_t>(shared.SelectedInventoryRow)];
  };
  // The hook that consumes the bargain key comes after the tests of frame and row, so the key is
  // left alone on a row whose price is fixed.
  if (count > 0 && hooks_.ConsumeBargain && action_frame_ != frame &&
      IsSourceServiceEntryBargainable(selected()) && hooks_.ConsumeBargain() &&
      TryConsumeSourceServiceAction(frame)) {
    BeginSourceServiceNegotiation(host, selected());
    return;
  }
  if (count > 0 && ConsumeSourceServiceConfirm(frame)) {
    SelectSourceServiceEntry(host, selected());
    return;
  }
  if (action_frame_ == frame) return;
  VuldoClassicPointV01 point;
  if (!TryConsumeSourcePointer(context, point)) return;
  // Claimed before the hit test, so a press that lands beside the list and its buttons spends the
  // frame as well.
  action_frame_ = frame;
  if (Layout::InventoryScrollUpRectangle.Contains(point)) {
    shared.SelectedInventoryRow = std::max(0, shared.SelectedInventoryRow - 1);
  } else if (Layout::InventoryScrollDownRectangle.Contains(point)) {
    // With an empty list count - 1 is -1, and the inner max turns the bound into 0, which keeps
    // the row from going negative.
    shared.SelectedInventoryRow = std::min(std::max(0, count - 1), shared.SelectedInventoryRow + 1);
  } else if (Layout::InventoryListRectangle.Contains(point)) {
    if (count > 0) {
      // A press selects the row and carries it out in one go, where the keys need a step and then
      // a confirm.
      shared.SelectedInventoryRow =
          ItemTexts::InventoryRowAt(static_cast<float>(point.Y), count, shared.SelectedInventoryRow);
      SelectSourceServiceEntry(host, selected());
      // A room chosen with the pointer asks its stay on the on-screen keyboard at once.
      if (VuldoTextEntryV01* field = InnDurationField()) field->ShowKeyboard();
    }
  } else if (Layout::InventoryExitButtonRectangle.Contains(point)) {
    BackSourceServiceMenu(host);
  }
}

// Needs the game and the renderer, which Draw has checked before it reaches the lists.
void ServicePanel::DrawList(PanelDrawContext& context, std::span<const VuldoClassicInventoryLineV02> lines,
                            std::string_view detail) {
  const VuldoNewGameStateV01* game = world_.Game();
  VuldoClassicInventoryScreensV01(context.Renderer->Screens())
      .ComposeServiceInventory(lines, context.Host.Shared().SelectedInventoryRow, detail, game->Rpg.Gold,
                               game->Rpg.DisplayLevel());
}

// Picks the title and choices for the stage, and at the first menu also for the service's family,
// then draws the box and takes its input.
void ServicePanel::DrawSourceServiceMenu(PanelDrawContext& context,
                                         const VuldoServiceInstanceStateV01& service) {
  PanelHost& host = context.Host;
  std::string_view title = Texts::MenuTitle;
  std::vector<std::string> choices;
  // A room already held takes the two room rows out of the inn's first menu. Venues is used
  // unchecked because the service passed in was found through it.
  const bool occupied_inn =
      stage_ == Stage::Root && service.Family == Family::Inn && Venues()->HasActiveInnRoom();
  if (stage_ == Stage::Root && service.Family == Family::MagesGuild)
    choices = Texts::MagesGuildRootChoices();
  else if (stage_ == Stage::Root && service.Family == Family::Inn)
    choices = occupied_inn ? Texts::InnOccupiedRootChoices() : Texts::InnRootChoices();
  else if (stage_ == Stage::Root && service.Family == Family::EquipmentStore)
    choices = Texts::EquipmentRootChoices();
  else if (stage_ == Stage::EquipmentBuyKind)
    title = Texts::BuyTitle, choices = Texts::EquipmentBuyChoices();
  else if (stage_ == Stage::MagesGuildBuyKind)
    title = Texts::PickItemTitle, choices = Texts::MagesGuildBuyChoices();
  else if (stage_ == Stage::InnSneak)
    title = "Are you trying to sneak into a room?", choices = {"Yes", "No"};
  else
    Throw(ErrorKind::InvalidOperation, "SOURCE_SERVICE_MODAL_STAGE_INVALID");
  PanelSharedState& shared = host.Shared();
  const auto count = static_cast<std::int32_t>(choices.size());
  // The branches above give at least two choices, so the upper bound cannot fall below 0.
  shared.SelectedInventoryRow = std::clamp(shared.SelectedInventoryRow, 0, count - 1);
  overlay_ = true;
  VuldoClassicDialogueScreensV01 screens(context.Renderer->Screens().Boxes());
  if (context.Pass.IsRenderEvent()) {
    // The key holds both the service and the stage, which tells a submenu from the menu it came
    // from.
    const std::string key = fmt::format("SERVICE|{}|{}", service.ServiceStableId, EnumName(stage_));
    const float progress = SourceDialogueOpenProgress(shared, key, context.Pass.RealTime,
                                                      hooks_.Pixelation && hooks_.Pixelation());
    screens.ComposeServiceMenu(title, choices, shared.SelectedInventoryRow, progress);
  }
  // At an inn with a room held, the three choices are the full menu's first and last two.
  const auto full_choice = [&](std::int32_t choice) {
    // Row 1, Rumors, becomes 3 and row 2, Exit, becomes 4, the numbers they have in
    // InnRootChoices. Without this, Rumors would be taken for "Get a Room".
    if (!occupied_inn) return choice;
    return choice == 0 ? 0 : choice + 2;
  };
  const std::int64_t frame = context.Pass.Frame;
  if (menu_.ConsumeMenuBack()) {
    BackSourceServiceMenu(host);
    return;
  }
  if (const std::int32_t step = menu_.ConsumeMenuNavigation(); step != 0)
    shared.SelectedInventoryRow = std::clamp(shared.SelectedInventoryRow + step, 0, count - 1);
  if (ConsumeSourceServiceConfirm(frame)) {
    SelectSourceServiceMenuChoice(host, service, full_choice(shared.SelectedInventoryRow));
    return;
  }
  // In a spent frame the press is left unconsumed.
  if (action_frame_ == frame) return;
  VuldoClassicPointV01 point;
  if (!TryConsumeSourcePointer(context, point)) return;
  action_frame_ = frame;
  for (std::int32_t index = 0; index < count; ++index) {
    // The rectangles come from the same title and choices as the drawing, so the hit areas follow
    // the box when its words change.
    if (screens.ServiceMenuChoiceRectangle(title, choices, index, shared.SelectedInventoryRow)
            .Contains(point)) {
      shared.SelectedInventoryRow = index;
      SelectSourceServiceMenuChoice(host, service, full_choice(index));
      return;
    }
  }
}

// Carries out a choice given by its row number in the full menu, for keys and pointer alike. The
// last row is the fallback: Exit closes the panel from a first menu, while from a submenu it
// returns to the first menu.
void ServicePanel::SelectSourceServiceMenuChoice(PanelHost& host, const VuldoServiceInstanceStateV01& service,
                                                 std::int32_t choice) {
  if (stage_ == Stage::Root && service.Family == Family::EquipmentStore) {
    // Indexed by the rows of EquipmentRootChoices: 0 Buy, 1 Sell, 2 Repair, 3 Steal. Row 4, Exit,
    // fails the range test below and closes the panel.
    constexpr std::array<Stage, 4> next{Stage::EquipmentBuyKind, Stage::EquipmentSell, Stage::EquipmentRepair,
                                        Stage::EquipmentSteal};
    if (choice >= 0 && choice < 4)
      SetSourceServiceMenuStage(host, next[static_cast<std::size_t>(choice)]);
    else
      host.CloseSourcePanel();
  } else if (stage_ == Stage::Root && service.Family == Family::MagesGuild) {
    if (choice == 0)
      SetSourceServiceMenuStage(host, Stage::MagesGuildBuyKind);
    else if (choice == 1)
      SetSourceServiceMenuStage(host, Stage::MagesGuildDetectMagic);
    else if (choice == 2) {
      // The stage is not changed here, and without the hook the choice does nothing.
      if (hooks_.BeginSpellmaker) hooks_.BeginSpellmaker(host);
    } else if (choice == 3)
      SetSourceServiceMenuStage(host, Stage::MagesGuildSteal);
    else
      host.CloseSourcePanel();
  } else if (stage_ == Stage::Root && service.Family == Family::Inn) {
    if (choice == 0)
      SetSourceServiceMenuStage(host, Stage::InnDrinks);
    else if (choice == 1)
      SetSourceServiceMenuStage(host, Stage::InnRooms);
    else if (choice == 2)
      SetSourceServiceMenuStage(host, Stage::InnSneak);
    else if (choice == 3) {
      // The stage changes only when the hook reports that the rumours have opened; otherwise the
      // first menu stays and the message tells why.
      if (hooks_.OpenRumors && hooks_.OpenRumors())
        SetSourceServiceMenuStage(host, Stage::InnRumors);
      else
        world_.AddMessage("Rumors are not available here.");
    } else {
      host.CloseSourcePanel();
    }
  } else if (stage_ == Stage::EquipmentBuyKind) {
    SetSourceServiceMenuStage(host, choice == 0   ? Stage::EquipmentBuyWeapon
                                    : choice == 1 ? Stage::EquipmentBuyArmor
                                                  : Stage::Root);
  } else if (stage_ == Stage::MagesGuildBuyKind) {
    SetSourceServiceMenuStage(host, choice == 0   ? Stage::MagesGuildBuyPotions
                                    : choice == 1 ? Stage::MagesGuildBuyMagicItems
                                    : choice == 2 ? Stage::MagesGuildBuySpells
                                                  : Stage::Root);
  } else if (stage_ == Stage::InnSneak) {
    if (choice == 0) {
      // Sneaking has no row in a list, so an entry is made up for it. Its kind and flags let it
      // run through the same ExecuteSourceServiceEntry call as a room.
      Entry sneak;
      sneak.Kind = Kind::InnRoom;
      sneak.SneakRoom = true;
      sneak.ChooseSneakRoomOnSuccess = true;
      ExecuteSourceServiceEntry(host, sneak, "", std::nullopt, false);
    } else {
      SetSourceServiceMenuStage(host, Stage::Root);
    }
  } else {
    Throw(ErrorKind::InvalidOperation, "SOURCE_SERVICE_MENU_CHOICE_STAGE_INVALID");
  }
}

}  // namespace vuldo

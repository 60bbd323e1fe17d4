// The SERVICE panel: what the player does after speaking to a merchant, an innkeeper, a temple or the mages
// guild. The classic menus lead to lists of goods and services with their prices; a chosen row is haggled
// over, asks its stay length or the yes/no question, and is carried out through the controller's services.
//
// Every price and every refusal comes from the commerce rules behind the controller; the lists are rebuilt
// from them each frame, so they always show the current stock, gold and prices. The panel keeps its stage,
// the haggle, the stay length and the pending question; the highlighted row and the detail line are the
// host's shared record.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/containers/enum_names.h"
#include "classic_ui/screens/inventory_layout.h"
#include "rules/commerce/commerce_state.h"
#include "shell/panels/panel.h"
#include "shell/panels/panel_menu_input.h"

namespace vuldo {

class Error;
class IItemWorld;
class ItemActions;
class VuldoClassicDialogueScreensV01;
class VuldoTextEntryV01;
class Services;
class Theft;

// The panel's stage.
enum class VuldoSourceServiceMenuStageV01 : std::int32_t {
  LegacyAll = 0,
  Root = 1,
  EquipmentBuyKind = 2,
  EquipmentBuyWeapon = 3,
  EquipmentBuyArmor = 4,
  EquipmentSell = 5,
  EquipmentRepair = 6,
  EquipmentSteal = 7,
  MagesGuildBuyKind = 8,
  MagesGuildBuyPotions = 9,
  MagesGuildBuyMagicItems = 10,
  MagesGuildBuySpells = 11,
  MagesGuildDetectMagic = 12,
  MagesGuildSteal = 13,
  InnDrinks = 14,
  InnRooms = 15,
  InnSneak = 16,
  InnRumors = 17,
};
VULDO_ENUM(VuldoSourceServiceMenuStageV01, LegacyAll, Root, EquipmentBuyKind, EquipmentBuyWeapon,
           EquipmentBuyArmor, EquipmentSell, EquipmentRepair, EquipmentSteal, MagesGuildBuyKind,
           MagesGuildBuyPotions, MagesGuildBuyMagicItems, MagesGuildBuySpells, MagesGuildDetectMagic,
           MagesGuildSteal, InnDrinks, InnRooms, InnSneak, InnRumors)

// One row of a service list.
struct VuldoServiceMenuEntryV01 {
  std::string Label;
  // On a piece's row, the end of `Label` that its row keeps whole (the line's figures and a repair's days),
  // perhaps empty; none on other rows.
  std::optional<std::string> Figures;
  VuldoCommerceTransactionKindV01 Kind = VuldoCommerceTransactionKindV01::Buy;
  std::uint32_t Price = 0;
  std::string StockEntryId;
  // The item sold, repaired or identified; for a repair to collect, the repair job id.
  std::string ItemInstanceId;
  std::int32_t RoomIndex = 0;
  std::uint16_t DurationDays = 1;
  bool InnDurationSelected = false;
  std::uint8_t CureMask = 0;
  std::uint8_t SpellId = 0;
  std::uint8_t DrinkOriginalId = 0;
  bool StealStock = false;
  // Made only by the inn's sneak question.
  bool SneakRoom = false;
  bool ChooseSneakRoomOnSuccess = false;
};

// The classic menu texts.
namespace VuldoSourceServiceMenuAuthorityV01 {
inline constexpr std::string_view MenuTitle = "MENU  OPTIONS";
inline constexpr std::string_view BuyTitle = "BUY  OPTIONS";
inline constexpr std::string_view PickItemTitle = "PICK  ITEM";
inline constexpr std::string_view CounterOfferPrompt = "Enter counter offer :";
inline constexpr std::string_view InnDurationPrompt = "HOW MANY DAYS ARE YOU STAYING?";
const std::vector<std::string>& EquipmentRootChoices();
const std::vector<std::string>& EquipmentBuyChoices();
const std::vector<std::string>& MagesGuildRootChoices();
const std::vector<std::string>& MagesGuildBuyChoices();
const std::vector<std::string>& InnRootChoices();
const std::vector<std::string>& InnOccupiedRootChoices();
const std::vector<std::string>& InnRoomNames();
const std::vector<std::string>& NegotiationChoices();
}  // namespace VuldoSourceServiceMenuAuthorityV01

// The list title of a stage, else of the venue's family.
std::string_view SourceServiceListTitle(VuldoServiceFamilyV01 family, VuldoSourceServiceMenuStageV01 stage);
// Where a stage goes back to; empty where going back closes the panel.
std::optional<VuldoSourceServiceMenuStageV01> SourceServiceBackStage(VuldoSourceServiceMenuStageV01 stage);
// "Single - 1 DAY", "Suite - 3 DAYS".
std::string SourceInnRoomLabel(std::int32_t room_index, std::uint16_t days);

struct ServicePanelHooks {
  // The gameplay runtime's venues and theft while a game runs, else null.
  std::function<Services*()> Venues;
  std::function<Theft*()> Stealing;
  // Ends the innkeeper's rumours when they are open.
  std::function<void()> CloseRumors;
  // Opens the innkeeper's rumours; false where there are none.
  std::function<bool()> OpenRumors;
  // Draws the open rumours over the panel and takes their input; false once they are over.
  std::function<bool(PanelDrawContext&)> DrawRumors;
  // Whether the open rumours want the classic pointer drawn over them.
  std::function<bool()> RumorsPointerShown;
  // Opens the spellmaker over the panel; false when it refused (and said why in the detail line).
  std::function<bool(PanelHost&)> BeginSpellmaker;
  // A new input-ownership state: a press still held does not act on the next screen.
  std::function<void()> EnterInputState;
  // The Bargain intent or the pad's West button, taken once.
  std::function<bool()> ConsumeBargain;
  // The dialogue boxes open with their animation.
  std::function<bool()> Pixelation;
  // The game's text field: the stay length and the counter offer are typed into it, and its on-screen
  // keyboard types them with the pointer or the pad. Without one the panel takes the keys itself.
  VuldoTextEntryV01* TextEntry = nullptr;
};

class ServicePanel final : public IPanel {
 public:
  using Stage = VuldoSourceServiceMenuStageV01;
  using Entry = VuldoServiceMenuEntryV01;

  // Both must outlive the panel.
  ServicePanel(IItemWorld& world, ItemActions& actions, IPanelMenuInput& menu, ServicePanelHooks hooks)
      : world_(world), actions_(actions), menu_(menu), hooks_(std::move(hooks)) {}

  void Draw(PanelDrawContext& context) override;
  PanelPresentation Presentation() const override {
    return overlay_ ? PanelPresentation::GameplayOverlay : PanelPresentation::FullScreen;
  }
  void OnToggled(PanelTransition transition) override;
  void OnClosed() override;
  // The stay length and the counter offer are typed in the panel, and Escape leaves only the field; in a
  // haggle, a question, a list or a submenu it goes back one level.
  bool OwnsEscape() const override;
  // A menu or a list comes up where the pointer rests, often over a row's text: the pointer keeps out of it
  // until the mouse moves. The innkeeper's rumours say for themselves.
  bool PointerShown() const override {
    if (stage_ == Stage::InnRumors) return !hooks_.RumorsPointerShown || hooks_.RumorsPointerShown();
    return stage_pointer_.Shown();
  }

  Stage CurrentStage() const { return stage_; }
  PanelFocusState FocusState() const override {
    return {.ServiceStage = static_cast<std::int32_t>(stage_),
            .PurchasePending = pending_purchase_.has_value(),
            .NegotiationChoiceOpen = negotiation_choice_open_};
  }
  // The rows of the open venue at the current stage; empty without a game. Quoting is costly, so the rows
  // are kept until the stage, the venue's state, the clock, the gold or the inventory change.
  std::vector<Entry> BuildSourceServiceEntries() const;
  bool IsSourceServiceEntryBargainable(const Entry& entry) const;
  // The detail under the list of `entries`: the shared detail text when it is not blank, else the list's
  // title and what it says of the highlighted row.
  std::string ListDetail(const PanelSharedState& shared, const VuldoServiceInstanceStateV01& service,
                         std::span<const Entry> entries) const;

 private:
  Services* Venues() const { return hooks_.Venues(); }
  const VuldoServiceInstanceStateV01* ActiveService() const;
  void ResetSourceServiceMenu();
  void SetSourceServiceMenuStage(PanelHost& host, Stage stage);
  void BackSourceServiceMenu(PanelHost& host);
  void DrawSourceServiceMenu(PanelDrawContext& context, const VuldoServiceInstanceStateV01& service);
  void SelectSourceServiceMenuChoice(PanelHost& host, const VuldoServiceInstanceStateV01& service,
                                     std::int32_t choice);
  void DrawList(PanelDrawContext& context, std::span<const VuldoClassicInventoryLineV02> lines,
                std::string_view detail);
  // The list's steps: the rumours over the world, the stay length being typed, and the list's keys and
  // pointer.
  void DrawInnRumors(PanelDrawContext& context);
  // The spell of a spell row, as the list's detail shows it; empty when the guild no longer sells it.
  std::string SpellDetail(const Entry& entry) const;
  // The piece that a row of the counter's lists buys, sells, repairs or collects; none for anything else.
  std::optional<VuldoItemInstanceV01> EntryItem(const VuldoServiceInstanceStateV01& service,
                                                const Entry& entry) const;
  void DrawInnDuration(PanelDrawContext& context, std::span<const VuldoClassicInventoryLineV02> lines);
  void HandleListInput(PanelDrawContext& context, std::span<const Entry> entries);
  bool TryConsumeSourceServiceAction(std::int64_t frame);
  bool ConsumeSourceServiceConfirm(std::int64_t frame);
  void EnterInputState() const {
    if (hooks_.EnterInputState) hooks_.EnterInputState();
  }
  void Tell(PanelHost& host, const std::string& text);

  // Haggling, stay length, the yes/no question and carrying a row out.
  void SelectSourceServiceEntry(PanelHost& host, const Entry& entry);
  void BeginSourceServiceNegotiation(PanelHost& host, Entry entry);
  void HandleSourceInnDurationInput(PanelDrawContext& context);
  // Opens the text field on the stay length; its submit and cancel are the stay's Enter and Escape.
  void BeginInnDurationEntry();
  // The text field while it takes the stay length, else null.
  VuldoTextEntryV01* InnDurationField() const;
  // The stay's Enter: a stay of one or two digits, not 0, prices the room for those days and haggles over
  // it; any other text drops the room.
  void TakeInnDuration(PanelHost& host, std::string text);
  // The haggle over the list: the offer's accept, counter or reject, or the counter offer being typed.
  void DrawSourceServiceNegotiation(PanelDrawContext& context,
                                    std::span<const VuldoClassicInventoryLineV02> lines);
  void DrawNegotiationChoice(PanelDrawContext& context, std::span<const VuldoClassicInventoryLineV02> lines,
                             std::string_view detail);
  // Back rejects; a step moves the choice; a confirm or a press on a choice takes it.
  std::optional<std::int32_t> TakeNegotiationChoice(PanelDrawContext& context,
                                                    const VuldoClassicDialogueScreensV01& screens,
                                                    std::string_view title);
  // The digits typed, Backspace, Enter to offer and Escape back to the choice.
  void DrawCounterOffer(PanelDrawContext& context, std::span<const VuldoClassicInventoryLineV02> lines,
                        std::string_view detail);
  // Offers the typed price: accepted, the row is carried out; countered, the choice opens on the new price;
  // refused, the haggle ends.
  void SubmitCounterOffer(PanelHost& host);
  // Opens the text field on the counter offer, its keyboard up when `keyboard`; its submit and cancel are the
  // box's Enter and Escape.
  void BeginCounterOfferEntry(bool keyboard);
  // The text field while it takes the counter offer, else null.
  VuldoTextEntryV01* CounterOfferField() const;
  void ResolveSourceServiceNegotiationChoice(PanelHost& host, std::int32_t choice);
  void ResetSourceServiceNegotiation();
  void BeginSourceServiceEntry(PanelHost& host, const Entry& entry, const std::string& negotiation_id,
                               std::optional<std::uint32_t> negotiated_price);
  void DrawSourceServicePurchaseConfirmation(PanelDrawContext& context,
                                             std::span<const VuldoClassicInventoryLineV02> lines);
  bool ResolveSourceServicePurchaseConfirmation(PanelHost& host, bool accept);
  void ResetSourceServicePurchaseConfirmation(bool abandon);
  bool ExecuteSourceServiceEntry(PanelHost& host, const Entry& entry, const std::string& negotiation_id,
                                 std::optional<std::uint32_t> negotiated_price, bool equipped_sale_confirmed);
  void ShowSourceServiceFailure(PanelHost& host, const Error& error);
  std::string SourceServiceItemName(const Entry& entry) const;
  bool ItemEquipped(const Entry& entry) const;

  std::vector<Entry> QuoteEntries() const;

  // What the kept rows were quoted against.
  struct RowsKey {
    Stage RowStage = Stage::LegacyAll;
    std::string ServiceId;
    std::int64_t ServiceVersion = -1;
    std::optional<std::uint32_t> Minute;
    std::uint32_t Gold = 0;
    std::int32_t Health = 0;
    std::size_t ActiveEffects = 0;
    std::vector<VuldoItemInstanceV01> Inventory;
    std::uint16_t RoomDays = 0;

    bool operator==(const RowsKey&) const = default;
  };

  IItemWorld& world_;
  ItemActions& actions_;
  mutable std::optional<RowsKey> rows_key_;
  mutable std::vector<Entry> rows_;
  IPanelMenuInput& menu_;
  ServicePanelHooks hooks_;
  Stage stage_ = Stage::LegacyAll;
  // The pointer over the stage drawn last, which starts afresh with each stage.
  RestingPointer stage_pointer_;
  std::optional<Stage> pointer_stage_;
  bool overlay_ = false;
  std::int64_t action_frame_ = -1;

  std::optional<Entry> pending_duration_entry_;
  std::string pending_duration_text_;
  // The text field handed its stay or its offer over, to be taken in the panel's next pass.
  bool duration_submitted_ = false;
  bool offer_submitted_ = false;
  // Whether the on-screen keyboard was up when the offer was handed over.
  bool keyboard_was_shown_ = false;
  std::optional<VuldoCommerceNegotiationSessionV01> negotiation_;
  std::optional<Entry> negotiation_entry_;
  std::string negotiation_offer_;
  bool negotiation_choice_open_ = false;
  std::int32_t negotiation_choice_ = 0;
  std::optional<Entry> pending_purchase_;
  std::string pending_purchase_negotiation_id_;
  std::optional<std::uint32_t> pending_purchase_price_;
  bool pending_purchase_accept_ = true;
};

}  // namespace vuldo

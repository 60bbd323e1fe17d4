// What the service panel does once a row is chosen: the stay length, the haggle, the yes/no question, and
// carrying the row out through the controller's services.
#include <algorithm>
#include <charconv>

#include <fmt/format.h>

#include "base/error.h"
#include "base/log/log.h"
#include "base/text/strings.h"
#include "classic_ui/renderer.h"
#include "classic_ui/screens/dialogue_screens.h"
#include "frontend/text/text_entry.h"
#include "gameplay/trade/services.h"
#include "gameplay/trade/theft.h"
#include "newgame/game_state.h"
#include "rules/commerce/service_prices.h"
#include "shell/items/item_actions.h"
#include "shell/panels/panel_host.h"
#include "shell/panels/service_panel.h"
#include "shell/panels/shop_purchase_flow.h"

namespace vuldo {
namespace {

using Kind = VuldoCommerceTransactionKindV01;
using Stage = VuldoSourceServiceMenuStageV01;
using Flow = VuldoSourceShopPurchaseFlowV01;
using Disposition = VuldoP27NegotiationDisposition;
namespace Texts = VuldoSourceServiceMenuAuthorityV01;
using Screens = VuldoClassicDialogueScreensV01;

// The numbers are row positions in NegotiationChoices(): the highlight and the row under the
// pointer are handed on as the choice itself. Reordering those texts means changing these and the
// range 0 to 2 in TakeNegotiationChoice.
constexpr std::int32_t Accept = 0;
constexpr std::int32_t Counter = 1;
constexpr std::int32_t Reject = 2;

// Only the ten ASCII digits pass, so the callers may narrow the character to a char without loss.
bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

}  // namespace

// A bargainable row reaches ExecuteSourceServiceEntry through an agreed price. The others go on
// with an empty negotiation id and no price, which later means that the row's own price is charged
// and there is no session to give up.
void ServicePanel::SelectSourceServiceEntry(PanelHost& host, const Entry& entry) {
  if (IsSourceServiceEntryBargainable(entry))
    BeginSourceServiceNegotiation(host, entry);
  else
    BeginSourceServiceEntry(host, entry, "", std::nullopt);
}

// An inn room comes through here twice. The first time it has no stay length, so it is parked and
// the length is asked; TakeInnDuration then calls again with InnDurationSelected set, and the
// haggle starts. The row is taken by value because it is changed and kept.
void ServicePanel::BeginSourceServiceNegotiation(PanelHost& host, Entry entry) {
  Services* venues = Venues();
  if (venues == nullptr) return;
  Services& services = *venues;
  if (entry.Kind == Kind::InnRoom) {
    // On a complimentary day the room is carried out at once for one day at price 0, without the
    // stay question or a haggle, hence the empty negotiation id.
    if (services.IsActiveInnComplimentaryDay()) {
      entry.DurationDays = 1;
      entry.InnDurationSelected = true;
      entry.Price = 0;
      ExecuteSourceServiceEntry(host, entry, "", std::nullopt, false);
      return;
    }
    if (!entry.InnDurationSelected) {
      pending_duration_entry_ = std::move(entry);
      pending_duration_text_.clear();
      host.Shared().SelectedItemInformation.clear();
      EnterInputState();
      BeginInnDurationEntry();
      return;
    }
  }
  try {
    // Only a sale names its piece by item id; for other kinds the id stays empty and the stock
    // entry id is passed alone.
    negotiation_ = services.BeginActiveServiceNegotiation(
        entry.Kind, entry.Price, entry.StockEntryId, entry.Kind == Kind::Sell ? entry.ItemInstanceId : "");
  } catch (const Error& error) {
    // InvalidOperation is a refusal the player can be told about, and the panel falls back to the
    // list. Other errors pass through untouched.
    if (error.Kind() != ErrorKind::InvalidOperation) throw;
    ShowSourceServiceFailure(host, error);
    ResetSourceServiceNegotiation();
    return;
  }
  // The session holds the offers and this row holds what to carry out once a price is agreed. Both
  // are set here and cleared together in ResetSourceServiceNegotiation.
  negotiation_entry_ = std::move(entry);
  negotiation_offer_.clear();
  negotiation_choice_open_ = true;
  negotiation_choice_ = Accept;
  host.Shared().SelectedItemInformation.clear();
  EnterInputState();
}

// Types the stay length straight from the keys, into the same text that the text field would hand
// over. A key with no meaning here returns before the event is marked used, so it stays free for
// others.
void ServicePanel::HandleSourceInnDurationInput(PanelDrawContext& context) {
  VuldoClassicEventV01* event = context.Pass.KeyDown();
  if (event == nullptr || !pending_duration_entry_) return;
  if (event->Key == VuldoClassicKeyV01::Escape) {
    pending_duration_entry_.reset();
    pending_duration_text_.clear();
    // The same press is the menu's back intent: it must not also leave the list.
    menu_.ConsumeMenuBack();
  } else if (event->Key == VuldoClassicKeyV01::Backspace) {
    if (!pending_duration_text_.empty()) pending_duration_text_.pop_back();
  } else if (event->IsEnter()) {
    // Taking the menu's confirm as well keeps the same Enter from accepting the opening offer,
    // since the haggle that follows starts with ACCEPT highlighted.
    menu_.ConsumeMenuConfirm();
    if (TryConsumeSourceServiceAction(context.Pass.Frame))
      TakeInnDuration(context.Host, pending_duration_text_);
  } else if (IsDigit(event->Character)) {
    // A third digit is dropped, but its event still counts as used.
    if (pending_duration_text_.size() < 2) pending_duration_text_ += static_cast<char>(event->Character);
  } else {
    return;
  }
  event->Used = true;
}

// The callbacks have no PanelHost, so Submit only stores the text and raises a flag for the panel
// to act on later. They hold `this`, so the request must not outlive the panel.
void ServicePanel::BeginInnDurationEntry() {
  if (hooks_.TextEntry == nullptr) return;
  // A flag left from an earlier entry would be taken as the answer to this one.
  duration_submitted_ = false;
  VuldoTextEntryRequestV01 request;
  request.Context = std::string(VuldoTextEntryContextV01::InnDuration);
  request.MaxLength = 2;
  request.DigitsOnly = true;
  request.Submit = [this](const std::string& text) {
    pending_duration_text_ = text;
    duration_submitted_ = true;
  };
  request.Cancel = [this] {
    pending_duration_entry_.reset();
    pending_duration_text_.clear();
  };
  hooks_.TextEntry->Begin(std::move(request));
}

// The text field is shared between uses. Checking its context as well as its activity keeps a
// counter offer from being read as a stay length.
VuldoTextEntryV01* ServicePanel::InnDurationField() const {
  VuldoTextEntryV01* field = hooks_.TextEntry;
  return field != nullptr && field->Active() && field->Context() == VuldoTextEntryContextV01::InnDuration
             ? field
             : nullptr;
}

// The box starts with the current offer text, so an offer that could not be read comes back as
// typed. Five digits are enough for 65535 but also admit 99999; SubmitCounterOffer does the range
// check.
void ServicePanel::BeginCounterOfferEntry(bool keyboard) {
  if (hooks_.TextEntry == nullptr) return;
  offer_submitted_ = false;
  VuldoTextEntryRequestV01 request;
  request.Context = std::string(VuldoTextEntryContextV01::CounterOffer);
  request.MaxLength = 5;
  request.DigitsOnly = true;
  request.ReplaceLoneZero = true;
  request.Initial = negotiation_offer_;
  request.Submit = [this](const std::string& text) {
    negotiation_offer_ = text;
    offer_submitted_ = true;
  };
  // Escape: back to the offer menu on COUNTER.
  request.Cancel = [this] {
    negotiation_choice_open_ = true;
    negotiation_choice_ = Counter;
    negotiation_offer_.clear();
  };
  hooks_.TextEntry->Begin(std::move(request), keyboard);
}

VuldoTextEntryV01* ServicePanel::CounterOfferField() const {
  VuldoTextEntryV01* field = hooks_.TextEntry;
  return field != nullptr && field->Active() && field->Context() == VuldoTextEntryContextV01::CounterOffer
             ? field
             : nullptr;
}

// Needs a parked room. The room is moved out and the fields are cleared before the text is judged,
// so a bad length simply leaves the list. The text is a copy because the key path passes the very
// member that is cleared here.
void ServicePanel::TakeInnDuration(PanelHost& host, std::string text) {
  Entry entry = std::move(*pending_duration_entry_);
  pending_duration_entry_.reset();
  pending_duration_text_.clear();
  std::uint16_t days = 0;
  if (!VuldoP27ServiceAuthorityV01::TryParseInnDurationDays(text, days)) return;
  entry.InnDurationSelected = true;
  entry.DurationDays = days;
  // The price and label of the row were for its old length and are replaced together. Typing 3 on
  // a suite gives a quote for 3 days and the label "Suite - 3 DAYS".
  entry.Price = Venues()->QuoteActiveInnRoom(entry.RoomIndex, days);
  entry.Label = SourceInnRoomLabel(entry.RoomIndex, days);
  BeginSourceServiceNegotiation(host, std::move(entry));
}

void ServicePanel::DrawSourceServiceNegotiation(PanelDrawContext& context,
                                                std::span<const VuldoClassicInventoryLineV02> lines) {
  // This refers into negotiation_, which the branches below may reset, so it must not be read
  // after them.
  const VuldoP27NegotiationState& state = negotiation_->State;
  // A message already in the shared detail, such as the answer to a counter offer, goes before the
  // standing offer and the attempts left.
  std::string detail = context.Host.Shared().SelectedItemInformation;
  if (IsBlank(detail))
    detail =
        fmt::format("Offer: {} gold.\nOffers remaining: {}.", state.CurrentOffer, state.RemainingAttempts);
  if (negotiation_choice_open_)
    DrawNegotiationChoice(context, lines, detail);
  else
    DrawCounterOffer(context, lines, detail);
}

// The overlay and the pointer test use the same title, choices and highlight, so that the
// rectangles tested are those drawn. Drawing comes before input, so a moved highlight shows at the
// next render event.
void ServicePanel::DrawNegotiationChoice(PanelDrawContext& context,
                                         std::span<const VuldoClassicInventoryLineV02> lines,
                                         std::string_view detail) {
  Screens screens(context.Renderer->Screens().Boxes());
  const std::string title = fmt::format("OFFER {} GOLD", negotiation_->State.CurrentOffer);
  const std::vector<std::string>& choices = Texts::NegotiationChoices();
  if (context.Pass.IsRenderEvent()) {
    DrawList(context, lines, detail);
    screens.OverlayServiceMenu(title, choices, negotiation_choice_, 1.0f);
  }
  const std::optional<std::int32_t> chosen = TakeNegotiationChoice(context, screens, title);
  if (!chosen) return;
  // This may end the haggle, so negotiation_ is not read afterwards. The counter offer's field is
  // found below only when COUNTER was the choice.
  ResolveSourceServiceNegotiationChoice(context.Host, *chosen);
  // A counter offer asked for with the pointer is typed on the on-screen keyboard.
  if (VuldoTextEntryV01* field = CounterOfferField();
      field != nullptr && context.Pass.Event != nullptr && context.Pass.Event->IsMouseDown(0))
    field->ShowKeyboard();
}

std::optional<std::int32_t> ServicePanel::TakeNegotiationChoice(PanelDrawContext& context,
                                                                const VuldoClassicDialogueScreensV01& screens,
                                                                std::string_view title) {
  if (menu_.ConsumeMenuBack()) return Reject;
  // The highlight stops at the ends and does not wrap: a step of 1 from REJECT (2) gives 3, which
  // is clamped back to 2.
  if (const std::int32_t step = menu_.ConsumeMenuNavigation(); step != 0)
    negotiation_choice_ = std::clamp(negotiation_choice_ + step, 0, 2);
  const std::int64_t frame = context.Pass.Frame;
  if (ConsumeSourceServiceConfirm(frame)) return negotiation_choice_;
  // action_frame_ is the last frame in which something was carried out. A frame has several
  // passes, and without this check a second pass could act again on a press.
  if (action_frame_ == frame) return std::nullopt;
  VuldoClassicPointV01 point;
  if (!TryConsumeSourcePointer(context, point)) return std::nullopt;
  // Set before the rows are tested, so a press that misses all three still uses up the frame's
  // action.
  action_frame_ = frame;
  const std::vector<std::string>& choices = Texts::NegotiationChoices();
  for (std::int32_t index = 0; index < 3; ++index)
    if (screens.ServiceMenuChoiceRectangle(title, choices, index, negotiation_choice_).Contains(point))
      return index;
  return std::nullopt;
}

// Works in one of three ways: it takes an offer the field has submitted, leaves typing to an
// active field, or reads the keys itself when there is no field.
void ServicePanel::DrawCounterOffer(PanelDrawContext& context,
                                    std::span<const VuldoClassicInventoryLineV02> lines,
                                    std::string_view detail) {
  Screens screens(context.Renderer->Screens().Boxes());
  VuldoTextEntryV01* field = CounterOfferField();
  if (field != nullptr) {
    // The drawn text is copied from the field on each pass. The keyboard's state is noted too,
    // because it is needed to reopen the box after a submit.
    negotiation_offer_ = field->Text();
    keyboard_was_shown_ = field->KeyboardShown();
  }
  if (context.Pass.IsRenderEvent()) {
    DrawList(context, lines, detail);
    screens.OverlayServiceCounterOffer(Texts::CounterOfferPrompt, negotiation_offer_);
  }
  if (offer_submitted_) {
    offer_submitted_ = false;
    // A countered offer opens the choice box at once; marking the frame keeps a press in the same
    // frame from picking one of its rows.
    action_frame_ = context.Pass.Frame;
    SubmitCounterOffer(context.Host);
    // An offer that does not parse leaves the box open, to be typed again as it was.
    if (negotiation_ && !negotiation_choice_open_) BeginCounterOfferEntry(keyboard_was_shown_);
    return;
  }
  if (field != nullptr) {
    // The field takes the keys; a press with the pointer, which has none, brings its keyboard up.
    VuldoClassicPointV01 point;
    if (!field->KeyboardShown() && TryConsumeSourcePointer(context, point)) field->ShowKeyboard();
    return;
  }
  VuldoClassicEventV01* event = context.Pass.KeyDown();
  if (event == nullptr) return;
  if (event->Key == VuldoClassicKeyV01::Escape) {
    negotiation_choice_open_ = true;
    negotiation_choice_ = Counter;
    negotiation_offer_.clear();
    // The same press is the menu's back intent, which would reject the offer.
    menu_.ConsumeMenuBack();
  } else if (event->Key == VuldoClassicKeyV01::Backspace) {
    if (!negotiation_offer_.empty()) negotiation_offer_.pop_back();
  } else if (event->IsEnter()) {
    // If the merchant counters, the choice reopens on ACCEPT, and a confirm left over from this
    // Enter would take his price unseen.
    menu_.ConsumeMenuConfirm();
    if (TryConsumeSourceServiceAction(context.Pass.Frame)) SubmitCounterOffer(context.Host);
  } else if (IsDigit(event->Character)) {
    if (negotiation_offer_.size() < 5) {
      // A lone 0 is replaced by the next digit: 0, 7, 5 gives "75" and not "075". A single 0 can
      // still be offered.
      if (negotiation_offer_ == "0") negotiation_offer_.clear();
      negotiation_offer_ += static_cast<char>(event->Character);
    }
  } else {
    return;
  }
  event->Used = true;
}

// Reads the offer as a 16-bit number and requires the whole text to be used. "65535" is read,
// while "70000" fits the box but overflows, so the range is shown and the text and the haggle stay
// as they were.
void ServicePanel::SubmitCounterOffer(PanelHost& host) {
  PanelSharedState& shared = host.Shared();
  std::uint16_t offer = 0;
  const char* begin = negotiation_offer_.data();
  const char* end = begin + negotiation_offer_.size();
  const auto [stop, failure] = std::from_chars(begin, end, offer);
  if (negotiation_offer_.empty() || failure != std::errc() || stop != end) {
    shared.SelectedItemInformation = "Enter an offer from 0 to 65535.";
    return;
  }
  // Copied because the resets below destroy the negotiation while its id is still needed for the
  // final request.
  const std::string id = negotiation_->NegotiationId;
  VuldoP27NegotiationOutcome outcome;
  try {
    outcome = Venues()->SubmitActiveServiceNegotiation(id, offer);
  } catch (const Error& error) {
    if (error.Kind() != ErrorKind::InvalidOperation) throw;
    // The session is given up before the reset, after which the panel no longer knows its id.
    Venues()->AbandonActiveServiceNegotiation(id);
    ShowSourceServiceFailure(host, error);
    ResetSourceServiceNegotiation();
    return;
  }
  if (outcome.Disposition == Disposition::Accepted) {
    // The row is copied out and the haggle closed before the deal is carried out, since carrying
    // it out may open the yes/no question or change the stage. The id goes along to tie the
    // request to the agreed price.
    const Entry entry = *negotiation_entry_;
    ResetSourceServiceNegotiation();
    ExecuteSourceServiceEntry(host, entry, id, outcome.TransactionPrice, false);
  } else if (outcome.Disposition == Disposition::Counteroffered) {
    // A merchant already at the last price he will take answers with the same offer; without a word the
    // screen would look as if the counter offer had not been heard.
    const bool held = outcome.DisplayedPrice == negotiation_->State.CurrentOffer;
    // Whether the merchant held his price has to be worked out before this overwrites it. With 120
    // standing, an answer of 120 counts as held and 110 does not.
    negotiation_->State.CurrentOffer = outcome.DisplayedPrice;
    negotiation_->State.RemainingAttempts = outcome.RemainingAttempts;
    shared.SelectedItemInformation = Flow::CounterOfferDetail(
        negotiation_entry_->Kind, held, outcome.DisplayedPrice, outcome.RemainingAttempts);
    negotiation_offer_.clear();
    negotiation_choice_open_ = true;
    negotiation_choice_ = Accept;
  } else {
    // The reset leaves the shared detail alone, so this message is still there under the list.
    shared.SelectedItemInformation = "Your offer was refused.";
    ResetSourceServiceNegotiation();
  }
}

void ServicePanel::ResolveSourceServiceNegotiationChoice(PanelHost& host, std::int32_t choice) {
  // The choice box is open only during a haggle, so a missing one is an error in the calling code
  // and not something to tell the player.
  if (!negotiation_) Throw(ErrorKind::InvalidOperation, "SOURCE_SERVICE_NEGOTIATION_MISSING");
  Services& services = *Venues();
  const std::string id = negotiation_->NegotiationId;
  if (choice == Counter) {
    // Closing the choice while keeping the negotiation is what makes the next pass draw the
    // counter offer. The on-screen keyboard stays down here; DrawNegotiationChoice raises it after
    // a pointer press.
    negotiation_choice_open_ = false;
    negotiation_offer_.clear();
    host.Shared().SelectedItemInformation.clear();
    EnterInputState();
    BeginCounterOfferEntry(false);
  } else if (choice == Reject) {
    // If the cancel is refused the session is abandoned instead, so the haggle ends for the panel
    // in both cases.
    try {
      services.CancelActiveServiceNegotiation(id);
    } catch (const Error& error) {
      if (error.Kind() != ErrorKind::InvalidOperation) throw;
      services.AbandonActiveServiceNegotiation(id);
    }
    host.Shared().SelectedItemInformation = "Bargaining cancelled.";
    ResetSourceServiceNegotiation();
  } else {
    // Accepting means submitting the merchant's standing offer as the player's own. Any other
    // answer than Accepted breaks that rule and throws, leaving the row not carried out.
    const VuldoP27NegotiationOutcome outcome =
        services.SubmitActiveServiceNegotiation(id, negotiation_->State.CurrentOffer);
    if (outcome.Disposition != Disposition::Accepted)
      Throw(ErrorKind::InvalidOperation, "SOURCE_CURRENT_OFFER_ACCEPTANCE_FAILED");
    const Entry entry = *negotiation_entry_;
    ResetSourceServiceNegotiation();
    ExecuteSourceServiceEntry(host, entry, id, outcome.TransactionPrice, false);
  }
}

// The fields are cancelled first, since the counter offer's Cancel callback sets the choice open
// on COUNTER; clearing the members first could leave a choice box without a negotiation. Only the
// panel's side is cleared, so a session still running must be cancelled or abandoned by the
// caller.
void ServicePanel::ResetSourceServiceNegotiation() {
  if (VuldoTextEntryV01* field = InnDurationField()) field->Cancel();
  if (VuldoTextEntryV01* field = CounterOfferField()) field->Cancel();
  offer_submitted_ = false;
  pending_duration_entry_.reset();
  pending_duration_text_.clear();
  duration_submitted_ = false;
  negotiation_.reset();
  negotiation_entry_.reset();
  negotiation_offer_.clear();
  negotiation_choice_open_ = false;
  negotiation_choice_ = Accept;
}

// Stands between a chosen row and its execution: it turns away pieces that need no identifying or
// repair, then either carries the row out or parks it behind the yes/no question.
void ServicePanel::BeginSourceServiceEntry(PanelHost& host, const Entry& entry,
                                           const std::string& negotiation_id,
                                           std::optional<std::uint32_t> negotiated_price) {
  const std::vector<VuldoItemInstanceV01> inventory = actions_.Inventory();
  const auto item =
      std::find_if(inventory.begin(), inventory.end(), [&](const VuldoItemInstanceV01& candidate) {
        // Rows without a piece have an empty id, which must not match anything in the inventory.
        return !entry.ItemInstanceId.empty() && candidate.ItemInstanceId == entry.ItemInstanceId;
      });
  if (entry.Kind == Kind::GuildIdentify && item != inventory.end() && item->Identified) {
    Tell(host, Flow::PlayerVisibleServiceResult("ITEM_NOT_UNIDENTIFIED", "", "", 0));
    return;
  }
  if (entry.Kind == Kind::BeginRepair && item != inventory.end() &&
      !VuldoCommerceRuntimeV01::NeedsRepair(*item)) {
    Tell(host, fmt::format("Your {} does not need any repairing.", SourceServiceItemName(entry)));
    return;
  }
  // A theft asks no price question.
  if (entry.StealStock || !Flow::RequiresConfirmation(entry.Kind, ItemEquipped(entry))) {
    ExecuteSourceServiceEntry(host, entry, negotiation_id, negotiated_price, false);
    return;
  }
  // Replacing an open question would lose its negotiation id, and with it the means to give that
  // session up.
  if (pending_purchase_)
    Throw(ErrorKind::InvalidOperation, "SOURCE_SHOP_PURCHASE_CONFIRMATION_ALREADY_ACTIVE");
  // The row, the session id and the agreed price are kept together, so that a Yes carries out
  // exactly what was asked.
  pending_purchase_ = entry;
  pending_purchase_negotiation_id_ = negotiation_id;
  pending_purchase_price_ = negotiated_price;
  pending_purchase_accept_ = true;
  host.Shared().SelectedItemInformation.clear();
  EnterInputState();
}

void ServicePanel::DrawSourceServicePurchaseConfirmation(
    PanelDrawContext& context, std::span<const VuldoClassicInventoryLineV02> lines) {
  if (!pending_purchase_) Throw(ErrorKind::InvalidOperation, "SOURCE_SHOP_PURCHASE_CONFIRMATION_MISSING");
  PanelHost& host = context.Host;
  // A reference into the pending question, which an answer resets; that is why each answer below
  // is followed by a return or ends the method.
  const Entry& entry = *pending_purchase_;
  // The agreed price goes before the list price: a row at 200 haggled down to 180 asks about 180,
  // and one without a haggle asks about 200.
  const std::uint32_t price = pending_purchase_price_.value_or(entry.Price);
  if (context.Pass.IsRenderEvent()) {
    DrawList(context, lines, "");
    const std::string prompt = entry.Kind == Kind::Sell
                                   ? Flow::EquippedSalePrompt(SourceServiceItemName(entry))
                                   : Flow::ConfirmationPrompt(entry.Kind, price, entry.DurationDays);
    DrawYesNoQuestion(*context.Renderer, prompt, pending_purchase_accept_);
  }
  const std::int64_t frame = context.Pass.Frame;
  if (VuldoClassicEventV01* event = context.Pass.KeyDown()) {
    const char32_t c = event->Character;
    // The letters answer directly, whatever is highlighted. The event is marked used only if the
    // frame's action was still free.
    if ((c == U'y' || c == U'Y' || c == U'n' || c == U'N') && TryConsumeSourceServiceAction(frame)) {
      event->Used = true;
      ResolveSourceServicePurchaseConfirmation(host, c == U'y' || c == U'Y');
      return;
    }
  }
  if (menu_.ConsumeMenuBack()) {
    ResolveSourceServicePurchaseConfirmation(host, false);
    return;
  }
  // With two answers the direction does not matter: a step on either axis flips the highlight.
  if (menu_.ConsumeMenuNavigation() != 0 || menu_.ConsumeMenuHorizontal() != 0)
    pending_purchase_accept_ = !pending_purchase_accept_;
  if (ConsumeSourceServiceConfirm(frame)) {
    ResolveSourceServicePurchaseConfirmation(host, pending_purchase_accept_);
    return;
  }
  if (action_frame_ == frame) return;
  VuldoClassicPointV01 point;
  if (!TryConsumeSourcePointer(context, point)) return;
  action_frame_ = frame;
  if (Screens::ServicePurchaseYesRectangle.Contains(point))
    ResolveSourceServicePurchaseConfirmation(host, true);
  else if (Screens::ServicePurchaseNoRectangle.Contains(point))
    ResolveSourceServicePurchaseConfirmation(host, false);
}

// The question's fields are copied before the reset empties them. A No abandons the haggle's
// session; a Yes keeps it, because the request still needs its id.
bool ServicePanel::ResolveSourceServicePurchaseConfirmation(PanelHost& host, bool accept) {
  const Entry entry = *pending_purchase_;
  const std::string id = pending_purchase_negotiation_id_;
  const std::optional<std::uint32_t> price = pending_purchase_price_;
  ResetSourceServicePurchaseConfirmation(!accept);
  if (!accept) {
    host.Shared().SelectedItemInformation.clear();
    return false;
  }
  // A sale is asked about only when the piece is equipped, so a Yes to one is the confirmation
  // that stops ExecuteSourceServiceEntry from asking again.
  return ExecuteSourceServiceEntry(host, entry, id, price, entry.Kind == Kind::Sell);
}

void ServicePanel::ResetSourceServicePurchaseConfirmation(bool abandon) {
  // A row that was not haggled over has no session to abandon, and without a running game there
  // are no venues to tell; the fields are cleared all the same.
  if (abandon && !pending_purchase_negotiation_id_.empty())
    if (Services* services = Venues())
      services->AbandonActiveServiceNegotiation(pending_purchase_negotiation_id_);
  pending_purchase_.reset();
  pending_purchase_negotiation_id_.clear();
  pending_purchase_price_.reset();
  pending_purchase_accept_ = true;
}

// Carries out a row as a theft, the spellmaker or a commerce request, and returns true only when a
// deal or theft was committed. False also covers a question that was opened instead.
bool ServicePanel::ExecuteSourceServiceEntry(PanelHost& host, const Entry& entry,
                                             const std::string& negotiation_id,
                                             std::optional<std::uint32_t> negotiated_price,
                                             bool equipped_sale_confirmed) {
  Services* venues = Venues();
  if (venues == nullptr) return false;
  // An equipped piece goes back for its question first. Flow::RequiresConfirmation has to say yes
  // to such a sale, or the two methods would call each other without end.
  if (entry.Kind == Kind::Sell && !equipped_sale_confirmed && ItemEquipped(entry)) {
    BeginSourceServiceEntry(host, entry, negotiation_id, negotiated_price);
    return false;
  }
  // Opening the spellmaker commits nothing here, so the result is false even when it opens.
  if (entry.Kind == Kind::GuildCreateSpell) {
    if (hooks_.BeginSpellmaker) hooks_.BeginSpellmaker(host);
    return false;
  }
  // The names are taken before the deal, as a sale or repair may take the piece out of the
  // inventory while the messages below still name it.
  const std::string item_name = SourceServiceItemName(entry);
  const VuldoNewGameStateV01* game = world_.Game();
  const std::string player_name = game != nullptr ? game->CharacterName : std::string();
  if (entry.SneakRoom || entry.StealStock) {
    Theft& theft = *hooks_.Stealing();
    const VuldoTheftTransactionReceiptV01 receipt =
        entry.SneakRoom ? theft.AttemptActiveInnRoomSneak(entry.RoomIndex, entry.DurationDays,
                                                          entry.ChooseSneakRoomOnSuccess)
                        : theft.AttemptActiveServiceStockTheft(entry.StockEntryId);
    Tell(host, Flow::PlayerVisibleTheftResult(receipt.ResultCode, item_name));
    // Being noticed closes the whole panel, before any stage change. An unnoticed sneak returns to
    // the root menu, whether it succeeded or not, and an unnoticed theft stays on its list.
    if (receipt.Noticed)
      host.CloseSourcePanel();
    else if (entry.SneakRoom)
      SetSourceServiceMenuStage(host, Stage::Root);
    return receipt.Committed;
  }
  Services& services = *venues;
  try {
    VuldoCommerceTransactionRequestV01 request = services.CreateActiveServiceRequest(entry.Kind);
    // The request carries the agreed price with its negotiation id, or the row's price with an
    // empty id. The fields below are copied for every kind; those a row does not use keep its
    // defaults.
    request.QuotedPrice = negotiated_price.value_or(entry.Price);
    request.NegotiationId = negotiation_id;
    request.EquippedSaleConfirmed = equipped_sale_confirmed;
    request.StockEntryId = entry.StockEntryId;
    request.ItemInstanceId = entry.ItemInstanceId;
    request.RoomIndex = entry.RoomIndex;
    request.DurationDays = entry.DurationDays;
    request.CureMask = entry.CureMask;
    request.SpellId = entry.SpellId;
    request.DrinkOriginalId = entry.DrinkOriginalId;
    // The same request is previewed first, so a refusal is explained to the player without a
    // commit being tried, and a haggled price is given up with its session.
    const VuldoCommerceTransactionPreviewV01 preview = services.PreviewActiveService(request);
    if (!preview.WouldCommit) {
      Tell(host, Flow::PlayerVisibleFailure(entry.Kind, preview.ResultCode, player_name, item_name,
                                            entry.CureMask));
      if (!negotiation_id.empty()) services.AbandonActiveServiceNegotiation(negotiation_id);
      return false;
    }
    const VuldoCommerceTransactionReceiptV01 receipt = services.CommitActiveService(request);
    // Every deal is told, so that the player sees what the gold went on; a repair begun says too that the
    // smith keeps the piece, which may be the one in hand.
    Tell(host,
         Flow::PlayerVisibleFailure(entry.Kind, receipt.ResultCode, player_name, item_name, entry.CureMask));
    // The commit can still refuse after a good preview, so its own result is checked and the
    // session abandoned here too.
    if (!receipt.Committed) {
      if (!negotiation_id.empty()) services.AbandonActiveServiceNegotiation(negotiation_id);
      return false;
    }
    if (entry.Kind == Kind::InnRoom) SetSourceServiceMenuStage(host, Stage::Root);
    return true;
  } catch (const Error& error) {
    // A request the rules refuse as malformed (a blessing on a day whose donation factor is 0) changes
    // nothing; the player is told the service could not be completed.
    if (!error.IsArgument()) throw;
    LogWarning("Service request refused: " + error.Message());
    Tell(host, std::string(Flow::ServiceNotCompleted));
    return false;
  }
}

// The error's message is passed where a result code is expected, so the wording of these errors
// decides what the player reads.
void ServicePanel::ShowSourceServiceFailure(PanelHost& host, const Error& error) {
  LogWarning("Service negotiation failed: " + error.Message());
  Tell(host, Flow::PlayerVisibleServiceResult(error.Message(), "", "", 0));
}

}  // namespace vuldo

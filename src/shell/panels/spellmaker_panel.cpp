/*
 * Runs the spellmaker screen over one draft spell: a main screen of numbered controls and, above
 * it, the reset question, the name entry or the effect editor. In each pass Draw checks that the
 * guild is still open, lets the spellbook modal go first, brings the cached preview up to date,
 * composes the screen and hands the input to one of these layers. Edits from the main screen and
 * the editor meet in ApplySpellmakerRow, which derives target and element anew. Purchases meet in
 * CommitSourceSpellmaker, which may pass control to the modal and be called back by it.
 * BeginSourceSpellmaker has to make the draft first, since a pass without one returns to the
 * service panel.
 */
#include "shell/panels/spellmaker_panel.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/containers/enum_names.h"
#include "base/error.h"
#include "base/text/strings.h"
#include "classic_ui/renderer.h"
#include "classic_ui/screens/dialogue_screens.h"
#include "classic_ui/screens/spell_screens.h"
#include "frontend/text/text_entry.h"
#include "gameplay/trade/services.h"
#include "newgame/game_state.h"
#include "rules/rpg/rule_math.h"
#include "shell/items/item_actions.h"
#include "shell/panels/panel_host.h"
#include "shell/panels/spellbook_modal.h"
#include "shell/panels/spellmaker_authority.h"

namespace vuldo {
namespace {

namespace Rows = VuldoSpellmakerRowsV01;
using Authority = VuldoSourceSpellmakerAuthorityV01;
using SpellScreens = VuldoClassicSpellScreensV01;
using DialogueScreens = VuldoClassicDialogueScreensV01;
using Kind = VuldoSpellmakerRowKindV01;

constexpr std::string_view ChooseEffectsStatus = "Choose Effects to add an effect.";
constexpr std::string_view CapacityReached = "CUSTOM_SPELL_CAPACITY_REACHED";

// The failures of the spell rules and the guild that the player reads instead of the panel failing.
bool IsRulesFailure(const Error& error) {
  // The callers rethrow every other kind, so failures outside the rules are not turned into a
  // status line.
  return error.Kind() == ErrorKind::InvalidData || error.Kind() == ErrorKind::InvalidOperation ||
         error.IsArgument();
}

}  // namespace

SpellmakerPanel::SpellmakerPanel(IItemWorld& world, IPanelMenuInput& menu, SpellmakerPanelHooks hooks)
    : world_(world), menu_(menu), hooks_(std::move(hooks)) {
  // The modal keeps a callback holding this panel's address, so the panel must neither move nor be
  // destroyed while the modal can still complete a purchase.
  if (hooks_.Modal != nullptr) hooks_.Modal->SetCommitPurchase([this] { CommitSourceSpellmaker(); });
}

// A draft exists from the opening of the panel until it is left or reset, so it doubles as the
// sign that the panel is in use.
bool SpellmakerPanel::OwnsEscape() const { return draft_.has_value(); }

// Asked anew at each use instead of being stored, so that a service which has closed or changed to
// another family is noticed in the next pass.
Services* SpellmakerPanel::OpenGuild() const {
  Services* services = hooks_.OpenServices ? hooks_.OpenServices() : nullptr;
  if (services == nullptr) return nullptr;
  const VuldoServiceInstanceStateV01* service = services->ActiveService();
  return service != nullptr && service->Family == VuldoServiceFamilyV01::MagesGuild ? services : nullptr;
}

bool SpellmakerPanel::BeginSourceSpellmaker(PanelHost& host) {
  // Kept because a purchase completed through the modal's callback arrives without a host.
  host_ = &host;
  const VuldoNewGameStateV01* game = world_.Game();
  const VuldoGlobalRpgRegistryV01* registry = world_.Registry();
  // A refusal leaves the current panel in place and gives its reason in the shared detail line.
  if (OpenGuild() == nullptr || game == nullptr || registry == nullptr) {
    host.Shared().SelectedItemInformation = "Visit a Mages Guild to create a spell.";
    return false;
  }
  if (!registry->Class(game->Rpg.ClassId).SpellCapable) {
    host.Shared().SelectedItemInformation = "Your class cannot create spells.";
    return false;
  }
  // The world is already paused under the service panel; the switch arms the confirm guard and clears the
  // service panel's detail line.
  host.SwitchSourcePanel(PanelId::Spellmaker);
  InitializeSourceSpellmakerDraft(OpeningStatus);
  EnterInputState();
  return true;
}

void SpellmakerPanel::InitializeSourceSpellmakerDraft(std::string_view status) {
  draft_ = Authority::CreateBlankDraft();
  name_entry_active_ = false;
  editor_open_ = false;
  reset_requested_ = false;
  reset_accepted_ = false;
  selected_control_ = 0;
  // No host is known until the panel has been opened or drawn once.
  if (host_ != nullptr) host_->Shared().SelectedInventoryRow = 0;
  status_ = std::string(status);
  // Dropping the key makes the next preview compute anew.
  preview_key_.reset();
}

void SpellmakerPanel::ResetSourceSpellmaker() {
  // Cancelling comes first: the request's cancel callback writes the draft's name and the status,
  // which the lines below then clear.
  if (TextFieldTyping()) hooks_.TextEntry->Cancel();
  draft_.reset();
  name_entry_active_ = false;
  editor_open_ = false;
  reset_requested_ = false;
  selected_control_ = 0;
  status_.clear();
  preview_key_.reset();
}

void SpellmakerPanel::LeaveSourceSpellmaker(PanelHost& host) {
  ResetSourceSpellmaker();
  host.SwitchSourcePanel(PanelId::Service);
}

// Lets one adjustment through per frame, since several passes can carry the same frame number. The
// first call in frame 120 returns true, a second one false, and frame 121 is free again. The main
// screen, the reset question and the editor share this one guard, so a press that opens the editor
// cannot also change a row in that frame.
bool SpellmakerPanel::ConsumeSpellmakerAdjustment(std::int64_t frame) {
  if (adjustment_frame_ == frame) return false;
  adjustment_frame_ = frame;
  return true;
}

void SpellmakerPanel::Tell(const std::string& text) {
  status_ = text;
  world_.AddMessage(text);
}

// Works on a copy, so neither the placeholder name nor the new slot numbers reach the draft. It
// fails when no guild is open.
VuldoCustomSpellSpecificationV01 SpellmakerPanel::SpellmakerPreviewSpecification(
    const VuldoCustomSpellSpecificationV01& specification) const {
  Services* services = OpenGuild();
  RequireOperation(services != nullptr, "ACTIVE_MAGES_GUILD_REQUIRED");
  VuldoCustomSpellSpecificationV01 copy = specification;
  // An unnamed draft can still be priced this way; the purchase sends the real name and is refused
  // there if it is blank.
  if (IsBlank(copy.Name)) copy.Name = "Preview";
  // Slots follow the position in the list: three effects get 0, 1 and 2, whatever numbers they
  // had.
  for (std::size_t i = 0; i < copy.Effects.size(); ++i) copy.Effects[i].Slot = static_cast<std::int32_t>(i);
  return services->CanonicalizeMagesGuildCustomSpell(copy);
}

std::string SpellmakerPanel::SpellmakerPreviewDetail(
    const VuldoCustomSpellSpecificationV01& specification) const {
  Services* services = OpenGuild();
  const VuldoNewGameStateV01* game = world_.Game();
  if (services == nullptr || game == nullptr) return "SPELLMAKER UNAVAILABLE";
  // A spell without effects costs nothing yet: the rules' refusal waits for the purchase, as on the main
  // screen, so that the editor does not open on an error.
  if (specification.Effects.empty())
    return fmt::format("Price: 0   Spell points: 0   Gold: {}", game->Rpg.Gold);
  try {
    const VuldoCustomSpellSpecificationV01 preview = SpellmakerPreviewSpecification(specification);
    const std::uint32_t price =
        services->QuoteMagesGuildCustomSpell(services->SerializeMagesGuildCustomSpell(preview));
    return fmt::format("Price: {}   Spell points: {}   Gold: {}", price,
                       VuldoGlobalRpgMathV01::CastingCost(preview.StoredPointCost, game->Rpg.StoredLevel),
                       game->Rpg.Gold);
  } catch (const Error& error) {
    // A refusal by the rules takes the place of the price line; other failures go on to the
    // caller.
    if (!IsRulesFailure(error)) throw;
    return Authority::PlayerVisibleStatus(error.Message());
  }
}

// Needs a draft, a game and an open guild, which Draw has checked; none is tested here. The
// returned reference is to the cached preview, and a later call can overwrite it.
const SpellmakerPanel::Preview& SpellmakerPanel::CurrentPreview() {
  Services* services = OpenGuild();
  const VuldoNewGameStateV01& game = *world_.Game();
  const VuldoServiceInstanceStateV01* service = services->ActiveService();
  // The key gathers the inputs the preview is taken to depend on: the whole draft, the service and
  // its version, the character's gold, level and class, and the minute. A new input to the price
  // has to be added here, or the screen would go on showing the old price.
  PreviewKey key{.Draft = *draft_,
                 .ServiceId = services->ActiveServiceId(),
                 .ServiceVersion = service->Version,
                 .Gold = game.Rpg.Gold,
                 .StoredLevel = game.Rpg.StoredLevel,
                 .ClassId = game.Rpg.ClassId,
                 .Minute = services->CommerceMinute()};
  if (preview_key_ == key) return preview_;
  // Without effects there is nothing to quote, so the draft's own target and element are shown and
  // no refusal appears.
  Preview preview{.Target = draft_->Target, .Element = draft_->Element};
  if (!draft_->Effects.empty()) {
    try {
      const VuldoCustomSpellSpecificationV01 canonical = SpellmakerPreviewSpecification(*draft_);
      preview.Price =
          services->QuoteMagesGuildCustomSpell(services->SerializeMagesGuildCustomSpell(canonical));
      preview.SpellPoints =
          VuldoGlobalRpgMathV01::CastingCost(canonical.StoredPointCost, game.Rpg.StoredLevel);
      preview.Target = canonical.Target;
      preview.Element = canonical.Element;
    } catch (const Error& error) {
      if (!IsRulesFailure(error)) throw;
      // Rebuilt from scratch so that no figure from a half-finished attempt remains beside the
      // error. The failure is cached too, so an unsellable draft is not quoted again until the key
      // changes.
      preview = Preview{.Target = draft_->Target,
                        .Element = draft_->Element,
                        .Error = Authority::PlayerVisibleStatus(error.Message())};
    }
  }
  preview_ = std::move(preview);
  preview_key_ = std::move(key);
  return preview_;
}

void SpellmakerPanel::Draw(PanelDrawContext& context) {
  PanelHost& host = context.Host;
  host_ = &host;
  const VuldoGlobalRpgRegistryV01* registry = world_.Registry();
  const VuldoNewGameStateV01* game = world_.Game();
  // Covers a guild that closed while the panel was showing: the draft is thrown away and the
  // service panel returns.
  if (!draft_ || game == nullptr || registry == nullptr || OpenGuild() == nullptr) {
    ResetSourceSpellmaker();
    host.SwitchSourcePanel(PanelId::Service);
    return;
  }
  if (hooks_.Modal != nullptr && hooks_.Modal->DrawSourceSpellbookModal(context)) return;

  PanelSharedState& shared = host.Shared();
  const std::vector<Row> rows = Rows::BuildSourceSpellmakerRows(*registry, *draft_);
  const auto effects = static_cast<std::int32_t>(draft_->Effects.size());
  // An edit can shorten the row list, so a row remembered from an earlier pass may lie past its
  // end.
  shared.SelectedInventoryRow =
      std::clamp(shared.SelectedInventoryRow, 0, static_cast<std::int32_t>(rows.size()) - 1);
  // Controls 0 to 6 are fixed and effect i is control 7 + i, so a draft with two effects ends at
  // control 8.
  selected_control_ = std::clamp(selected_control_, 0, effects + 6);
  const Preview& preview = CurrentPreview();

  if (context.Pass.IsRenderEvent() && context.Renderer != nullptr) {
    std::vector<std::string> names;
    std::vector<std::string> details;
    for (const VuldoSpellEffectSlotV01& effect : draft_->Effects) {
      std::string name = registry->Effect(effect.EffectId).OriginalName;
      const std::string& subtype =
          VuldoSpellmakerRuntimeV01::Subtype(*registry, effect.EffectId, effect.Subtype).OriginalName;
      if (!subtype.empty()) name += ": " + subtype;
      names.push_back(std::move(name));
      details.push_back(Rows::BuildCompactSpellmakerEffectSummary(*registry, effect, *draft_));
    }
    // The typing hint hides a preview error, and a preview error hides the last status, which
    // shows again once the draft can be priced.
    const std::string status = name_entry_active_       ? std::string(NameEntryStatus)
                               : !preview.Error.empty() ? preview.Error
                                                        : status_;
    // The target, element and price shown come from the preview, not from the draft. While the
    // editor is open -1 is passed as the selected control, so no control behind it is highlighted.
    SpellScreens(context.Renderer->Screens())
        .ComposeSpellmaker(game->CharacterName, game->Rpg.DisplayLevel(), game->Rpg.Gold, draft_->Name,
                           Authority::SpellmakerTargetLabel(preview.Target), EnumToString(preview.Element),
                           preview.Price, preview.SpellPoints, names, details,
                           editor_open_ ? -1 : selected_control_, name_entry_active_, status);
  }

  // One layer alone gets the input. The order matters for back: the reset question, the name entry
  // and the editor each handle it themselves, and only the bare main screen leaves the panel with
  // it.
  if (reset_requested_) {
    DrawResetConfirmation(context);
  } else if (name_entry_active_) {
    if (VuldoTextEntryV01* field = TextField()) {
      // The text field owns the text while it is active; copying it in every pass lets the
      // composed screen follow the typing.
      draft_->Name = field->Text();
      // The pointer has no keys: a press brings the on-screen keyboard up.
      VuldoClassicPointV01 point;
      if (!field->KeyboardShown() && TryConsumeSourcePointer(context, point)) field->ShowKeyboard();
    } else {
      HandleSpellmakerNameEntry(context);
    }
  } else if (editor_open_) {
    DrawSpellmakerEffectEditor(context, rows);
  } else if (menu_.ConsumeMenuBack()) {
    LeaveSourceSpellmaker(host);
  } else {
    DrawMainScreenInput(context);
  }
}

void SpellmakerPanel::DrawMainScreenInput(PanelDrawContext& context) {
  const std::int32_t last = static_cast<std::int32_t>(draft_->Effects.size()) + 6;
  if (const std::int32_t step = menu_.ConsumeMenuNavigation(); step != 0)
    selected_control_ = std::clamp(selected_control_ + step, 0, last);
  // Only target and element can be changed by a sideways step. On any other control the step is
  // taken without effect and the confirm is still read.
  if (const std::int32_t step = menu_.ConsumeMenuHorizontal();
      step != 0 && (selected_control_ == 1 || selected_control_ == 2)) {
    if (ConsumeSpellmakerAdjustment(context.Pass.Frame))
      ActivateSpellmakerControl(context.Host, selected_control_, step);
    return;
  }
  if (menu_.ConsumeMenuConfirm()) {
    if (ConsumeSpellmakerAdjustment(context.Pass.Frame))
      ActivateSpellmakerControl(context.Host, selected_control_, 1);
    return;
  }
  VuldoClassicPointV01 point;
  if (!TryConsumeSourcePointer(context, point)) return;
  // Tests the controls by the numbering used for the selection, so a press both selects a control
  // and activates it. Target and element go forward by one with the pointer.
  for (std::int32_t control = 0; control <= last; ++control)
    if (SpellScreens::SpellmakerControlRectangle(control).Contains(point)) {
      selected_control_ = control;
      ActivateSpellmakerControl(context.Host, control, 1);
      // The name chosen with the pointer is typed on the on-screen keyboard at once.
      if (VuldoTextEntryV01* field = TextField()) field->ShowKeyboard();
      return;
    }
}

void SpellmakerPanel::DrawResetConfirmation(PanelDrawContext& context) {
  if (context.Pass.IsRenderEvent() && context.Renderer != nullptr)
    DrawYesNoQuestion(*context.Renderer, ResetQuestion, reset_accepted_);
  if (menu_.ConsumeMenuBack()) {
    reset_requested_ = false;
    return;
  }
  // Both axes are read before the test, so that neither step is left over for the next pass.
  // Either one flips the answer.
  const std::int32_t vertical = menu_.ConsumeMenuNavigation();
  const std::int32_t horizontal = menu_.ConsumeMenuHorizontal();
  if (vertical != 0 || horizontal != 0) {
    if (ConsumeSpellmakerAdjustment(context.Pass.Frame)) reset_accepted_ = !reset_accepted_;
    return;
  }
  VuldoClassicPointV01 point;
  if (TryConsumeSourcePointer(context, point)) {
    // The pointer answers by the rectangle it meets, whatever the highlight says. A press
    // elsewhere is swallowed and the question stays.
    if (DialogueScreens::ServicePurchaseYesRectangle.Contains(point)) {
      reset_requested_ = false;
      InitializeSourceSpellmakerDraft(ChooseEffectsStatus);
    } else if (DialogueScreens::ServicePurchaseNoRectangle.Contains(point)) {
      reset_requested_ = false;
    }
    return;
  }
  // A confirm on no closes the question and keeps the draft as it was.
  if (menu_.ConsumeMenuConfirm()) {
    reset_requested_ = false;
    if (reset_accepted_) InitializeSourceSpellmakerDraft(ChooseEffectsStatus);
  }
}

// Serves the name entry when no text field is active. It edits the draft's name directly, so
// cancelling keeps what has been typed.
void SpellmakerPanel::HandleSpellmakerNameEntry(PanelDrawContext& context) {
  VuldoClassicEventV01* event = context.Pass.KeyDown();
  if (event == nullptr || !draft_) return;
  std::string& name = draft_->Name;
  if (event->IsEnter()) {
    // The same press is the menu's confirm: it must not also act on the main screen.
    menu_.ConsumeMenuConfirm();
    SubmitName();
  } else if (event->Key == VuldoClassicKeyV01::Escape) {
    // Likewise the menu's back, which would leave the panel.
    menu_.ConsumeMenuBack();
    name_entry_active_ = false;
    status_ = "NAME ENTRY CANCELLED";
  } else if (event->Key == VuldoClassicKeyV01::Backspace) {
    if (!name.empty()) name.pop_back();
  } else if (TakeTypedKey(menu_, event)) {
    // At the maximum length the character is dropped, but its key press still counts as used.
    if (name.size() < MaximumNameLength) name += static_cast<char>(event->Character);
  } else {
    // Any other key is left unused for other readers of the event.
    return;
  }
  event->Used = true;
}

void SpellmakerPanel::SubmitName() {
  if (!draft_) return;
  // A blank name does not end the entry: name_entry_active_ stays set, and where there is a text
  // field a new request begins, because the submitted one is over.
  if (IsBlank(draft_->Name)) {
    status_ = "You must name this spell!\r";
    if (hooks_.TextEntry != nullptr) BeginTextFieldNameEntry();
    return;
  }
  // Trimmed only on acceptance, so spaces can be typed freely between words until then.
  draft_->Name = std::string(Trim(draft_->Name));
  name_entry_active_ = false;
  status_ = "NAME ACCEPTED";
}

// The text entry is shared with other users, so its context is compared as well; without that,
// text typed elsewhere would end up in the spell's name.
bool SpellmakerPanel::TextFieldTyping() const {
  return hooks_.TextEntry != nullptr && hooks_.TextEntry->Active() &&
         hooks_.TextEntry->Context() == VuldoTextEntryContextV01::SpellName;
}

VuldoTextEntryV01* SpellmakerPanel::TextField() { return TextFieldTyping() ? hooks_.TextEntry : nullptr; }

// The caller must have made sure that a text entry exists; it is used here untested.
void SpellmakerPanel::BeginTextFieldNameEntry() {
  if (!draft_) return;
  VuldoTextEntryRequestV01 request;
  request.Context = std::string(VuldoTextEntryContextV01::SpellName);
  request.Initial = draft_->Name;
  request.MaxLength = MaximumNameLength;
  // Both callbacks capture this panel and test the draft again, because the panel can be reset
  // while the request is still pending.
  request.Submit = [this](const std::string& text) {
    if (!draft_) return;
    draft_->Name = text;
    SubmitName();
  };
  // The name keeps what was typed.
  request.Cancel = [this] {
    if (!draft_) return;
    draft_->Name = hooks_.TextEntry->Text();
    name_entry_active_ = false;
    status_ = "NAME ENTRY CANCELLED";
  };
  hooks_.TextEntry->Begin(std::move(request));
}

// The direction counts for target and element alone. Control 3 and the effects from 7 upwards have
// no case and go on to open the editor.
void SpellmakerPanel::ActivateSpellmakerControl(PanelHost& host, std::int32_t control,
                                                std::int32_t direction) {
  if (!draft_) return;
  switch (control) {
    case 0:
      ApplySpellmakerRow({.Kind = Kind::Name}, 1);
      return;
    case 1:
      ApplySpellmakerRow({.Kind = Kind::Target}, direction);
      return;
    case 2:
      ApplySpellmakerRow({.Kind = Kind::Element}, direction);
      return;
    case 4:
      reset_requested_ = true;
      reset_accepted_ = false;
      return;
    case 5:
      CommitSourceSpellmaker();
      return;
    case 6:
      LeaveSourceSpellmaker(host);
      return;
    default:
      break;
  }
  // Row 0 is the start for control 3 and the fallback when no row matches. Control 8 looks for the
  // row of effect 1, whose place depends on how many rows effect 0 takes up.
  std::int32_t row = 0;
  if (control >= 7 && world_.Registry() != nullptr) {
    const std::vector<Row> rows = Rows::BuildSourceSpellmakerRows(*world_.Registry(), *draft_);
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const Row& candidate) {
      return candidate.Kind == Kind::Effect && candidate.EffectIndex == control - 7;
    });
    if (found != rows.end()) row = static_cast<std::int32_t>(found - rows.begin());
  }
  editor_open_ = true;
  host.Shared().SelectedInventoryRow = row;
  EnterInputState();
}

// Cases that break go on to derive target and element again, while those that return skip that
// step because they change no effect data or hand over to the purchase.
void SpellmakerPanel::ApplySpellmakerRow(const Row& row, std::int32_t direction) {
  const VuldoGlobalRpgRegistryV01* registry = world_.Registry();
  if (!draft_ || registry == nullptr || OpenGuild() == nullptr) return;
  VuldoCustomSpellSpecificationV01& draft = *draft_;
  const auto profile = [&](std::int32_t index) -> const VuldoSpellmakerFormulaProfileV01& {
    // Rows carry a plain index, so a row that does not match the draft fails here instead of
    // reading past the effects.
    RequireInRange(index >= 0 && index < static_cast<std::int32_t>(draft.Effects.size()), "effectIndex");
    const VuldoSpellEffectSlotV01& effect = draft.Effects[static_cast<std::size_t>(index)];
    return VuldoSpellmakerRuntimeV01::FormulaProfile(
        VuldoSpellmakerRuntimeV01::Subtype(*registry, effect.EffectId, effect.Subtype).FormulaId);
  };
  try {
    switch (row.Kind) {
      case Kind::Name:
        name_entry_active_ = true;
        status_.clear();
        if (hooks_.TextEntry != nullptr) BeginTextFieldNameEntry();
        return;
      case Kind::Target:
        draft.Target = Rows::CycledTarget(*registry, draft, direction);
        break;
      case Kind::Element: {
        const bool needed = std::any_of(draft.Effects.begin(), draft.Effects.end(), [&](const auto& effect) {
          return registry->Effect(effect.EffectId).ElementSelectorRequired;
        });
        // The remainder keeps the sign of the dividend in C++, hence the second step with + 5.
        // From element 0 backwards it gives -1 and then 4; from 4 forwards it gives 0.
        const std::int32_t next = (static_cast<std::int32_t>(draft.Element) + direction) % 5;
        draft.Element =
            needed ? static_cast<VuldoSpellElementV01>((next + 5) % 5) : VuldoSpellElementV01::None;
        break;
      }
      case Kind::Effect:
        Rows::CycleSpellmakerEffect(*registry, draft, row.EffectIndex, direction);
        break;
      case Kind::Subtype:
        Rows::CycleSpellmakerSubtype(*registry, draft, row.EffectIndex, direction);
        break;
      case Kind::Subject:
        Rows::CycleSpellmakerSubject(*registry, draft, row.EffectIndex, direction);
        break;
      case Kind::Parameter:
        Rows::AdjustSpellmakerParameter(*registry, draft, row.EffectIndex, row.ParameterIndex, direction);
        break;
      case Kind::LowFlag:
        // Exclusive or flips the bits of the mask, so applying the same row twice restores them.
        // The flags belong to the whole draft, so effects whose masks share a bit switch it
        // together.
        draft.BehaviorFlagsLow ^= profile(row.EffectIndex).BehaviorFlagsLowMask;
        break;
      case Kind::HighFlag:
        draft.BehaviorFlagsHigh ^= profile(row.EffectIndex).BehaviorFlagsHighMask;
        break;
      case Kind::AddEffect: {
        const std::vector<std::uint8_t> ids = Rows::CompatibleSpellmakerEffectIds(*registry, draft, -1);
        // A draft holds at most three effects. The failure raised here is caught below and becomes
        // the status line.
        RequireOperation(draft.Effects.size() < 3 && !ids.empty(), "SPELLMAKER_NO_EFFECT_TO_ADD");
        draft.Effects.push_back(VuldoSpellmakerRuntimeV01::CreateDefaultEffectSlot(
            *registry, static_cast<std::int32_t>(draft.Effects.size()), ids.front(), 0));
        break;
      }
      case Kind::RemoveEffect:
        // Takes away the last effect, whichever one the row stands near. The flags are adjusted
        // afterwards, against the effects that remain.
        if (!draft.Effects.empty()) draft.Effects.pop_back();
        Rows::NormalizeSpellmakerBehaviorFlags(*registry, draft);
        break;
      case Kind::Create:
        CommitSourceSpellmaker();
        // The purchase sets its own status and may start a new draft, so the refresh below must
        // not run after it.
        return;
      case Kind::Return:
        editor_open_ = false;
        return;
    }
    // The target and the element follow the effects at once, as the guild would make the spell.
    VuldoSpellElementV01 element = VuldoSpellElementV01::None;
    // Without effects the element goes back to None, even if it was just cycled.
    if (!draft.Effects.empty()) {
      const VuldoCustomSpellSpecificationV01 preview = SpellmakerPreviewSpecification(draft);
      // If the preview is refused the edit is not undone: the draft keeps it, target and element
      // stay as edited, and the status gives the reason.
      draft.Target = preview.Target;
      element = preview.Element;
    }
    draft.Element = element;
    status_ = std::string(UpdatedStatus);
  } catch (const Error& error) {
    if (!IsRulesFailure(error)) throw;
    status_ = Authority::PlayerVisibleStatus(error.Message());
  }
}

void SpellmakerPanel::DrawSpellmakerEffectEditor(PanelDrawContext& context, const std::vector<Row>& rows) {
  PanelSharedState& shared = context.Host.Shared();
  const auto count = static_cast<std::int32_t>(rows.size());
  // A reference into the state shared between panels, so moving it here also moves the row that
  // the next pass starts from.
  std::int32_t& selected = shared.SelectedInventoryRow;
  if (context.Pass.IsRenderEvent() && context.Renderer != nullptr) {
    std::vector<std::string> labels;
    for (const Row& row : rows) labels.push_back(row.Label);
    // The price line of the cached preview; a draft without effects or a failing preview asks afresh.
    const Preview& preview = CurrentPreview();
    const std::string detail = draft_->Effects.empty() || !preview.Error.empty()
                                   ? SpellmakerPreviewDetail(*draft_)
                                   : fmt::format("Price: {}   Spell points: {}   Gold: {}", preview.Price,
                                                 preview.SpellPoints, world_.Game()->Rpg.Gold);
    SpellScreens(context.Renderer->Screens()).OverlaySpellmakerEditor(labels, selected, detail);
  }
  if (menu_.ConsumeMenuBack()) {
    editor_open_ = false;
    return;
  }
  // Moving does not end the pass, so an adjustment read below acts on the row just reached.
  if (const std::int32_t step = menu_.ConsumeMenuNavigation(); step != 0)
    selected = std::clamp(selected + step, 0, count - 1);
  // The rows were built before the edit and may no longer match the draft afterwards, which is why
  // every path returns once this has run.
  const auto apply = [&](std::int32_t direction) {
    if (ConsumeSpellmakerAdjustment(context.Pass.Frame))
      ApplySpellmakerRow(rows[static_cast<std::size_t>(selected)], direction);
  };
  if (const std::int32_t step = menu_.ConsumeMenuHorizontal(); step != 0) {
    apply(step);
    return;
  }
  if (menu_.ConsumeMenuConfirm()) {
    apply(1);
    return;
  }
  VuldoClassicPointV01 point;
  if (!TryConsumeSourcePointer(context, point)) return;
  if (SpellScreens::SpellmakerEditorDoneRectangle.Contains(point)) {
    editor_open_ = false;
    return;
  }
  // The arrows move the selection itself, and the visible window follows from it.
  if (SpellScreens::SpellmakerEditorUpRectangle.Contains(point)) {
    selected = std::max(0, selected - 1);
    return;
  }
  if (SpellScreens::SpellmakerEditorDownRectangle.Contains(point)) {
    selected = std::min(count - 1, selected + 1);
    return;
  }
  // Derived from the selection, not stored. With first row 4, a press on visible row 3 selects row
  // 7.
  const std::int32_t first = SpellScreens::SpellmakerEditorStart(selected, count);
  for (std::int32_t visible = 0;
       visible < SpellScreens::SpellmakerEditorVisibleRows && first + visible < count; ++visible) {
    if (!SpellScreens::SpellmakerEditorRowRectangle(visible).Contains(point)) continue;
    selected = first + visible;
    // A press on the body of a row only selects it, except for adding, removing and returning,
    // which act at once. The other rows need their adjust areas, which give the direction.
    const Kind kind = rows[static_cast<std::size_t>(selected)].Kind;
    if (SpellScreens::SpellmakerEditorAdjustRectangle(visible, false).Contains(point))
      apply(-1);
    else if (SpellScreens::SpellmakerEditorAdjustRectangle(visible, true).Contains(point))
      apply(1);
    else if (kind == Kind::AddEffect || kind == Kind::RemoveEffect || kind == Kind::Return)
      apply(1);
    return;
  }
}

// Reached from control 5, from the editor's Create row and from the modal's callback, so it checks
// for draft, guild and game itself.
void SpellmakerPanel::CommitSourceSpellmaker() {
  Services* services = OpenGuild();
  if (!draft_ || services == nullptr || world_.Game() == nullptr) return;
  try {
    // Takes the draft as it stands, without the preview's placeholder name, so a missing name is
    // refused here.
    const VuldoCustomSpellSpecificationV01 canonical = services->CanonicalizeMagesGuildCustomSpell(*draft_);
    // The quote and the request use this same record, so the price asked belongs to exactly the
    // spell that is sent.
    const std::string record = services->SerializeMagesGuildCustomSpell(canonical);
    const std::uint32_t price = services->QuoteMagesGuildCustomSpell(record);
    VuldoCommerceTransactionRequestV01 request =
        services->CreateActiveServiceRequest(VuldoCommerceTransactionKindV01::GuildCreateSpell);
    request.CustomSpellRecordBase64 = record;
    request.QuotedPrice = price;
    // Holds an id only while the modal is running its accepted answer; an ordinary purchase gets
    // none. The copy is needed later, because resetting the modal clears the original.
    const std::optional<std::uint8_t> replaced =
        hooks_.Modal != nullptr ? hooks_.Modal->AcceptedReplacementId() : std::nullopt;
    request.ReplaceCustomSpellId = replaced;
    // The trial run separates a full spellbook, which the player can solve by a replacement, from
    // refusals that are only told.
    const VuldoCommerceTransactionPreviewV01 preview = services->PreviewActiveService(request);
    if (preview.WouldCommit) {
      const VuldoCommerceTransactionReceiptV01 receipt = services->CommitActiveService(request);
      Tell(Authority::PlayerVisibleStatus(receipt.ResultCode));
      // When the commit is refused the draft stays for correction or another attempt.
      if (!receipt.Committed) return;
      if (hooks_.Modal != nullptr) {
        // The replaced spell may have been the readied one, and its id must not stay in the hand.
        if (replaced) hooks_.Modal->ClearDeletedSpellSelection(*replaced);
        hooks_.Modal->ResetSourceSpellbookModal();
      }
      if (host_ != nullptr) host_->Shared().SelectedItemInformation.clear();
      world_.RefreshQuickMenu();
      // The panel stays open with a blank draft, ready for the next spell.
      InitializeSourceSpellmakerDraft(InscribedStatus);
    } else if (preview.ResultCode == CapacityReached) {
      // Nothing is bought yet and the draft is kept. Once the player has chosen a spell and agreed
      // to its deletion, the modal calls this method again and the request then names the spell to
      // replace.
      if (hooks_.Modal != nullptr) hooks_.Modal->BeginSpellReplacement();
    } else {
      Tell(Authority::PlayerVisibleStatus(preview.ResultCode));
    }
  } catch (const Error& error) {
    // Refusals raised as errors read the same to the player as those returned as codes, and the
    // draft survives both.
    if (!IsRulesFailure(error)) throw;
    Tell(Authority::PlayerVisibleStatus(error.Message()));
  }
}

}  // namespace vuldo

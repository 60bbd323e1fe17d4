/*
 * Runs three overlays as a small state machine held in two optional ids and a flag. Each pass
 * looks up the spells afresh, draws on render events alone, then reads input and reports the pass
 * as taken. The sheet and the chooser both lead into BeginSourceSpellDeletion, which keeps a copy
 * of the spell's record, and from there to ConfirmSourceSpellDeletion, which compares that copy
 * before it deletes or runs the purchase callback. The callback reads the accepted id back from
 * this object, so that id is set just for the length of the call.
 */
#include "shell/panels/spellbook_modal.h"

#include <algorithm>

#include "classic_ui/renderer.h"
#include "classic_ui/screens/dialogue_screens.h"
#include "classic_ui/screens/spell_screens.h"
#include "newgame/game_state.h"
#include "rules/rpg/registry.h"
#include "rules/rpg/rule_math.h"
#include "rules/rpg/spellmaker/custom_spells.h"
#include "shell/items/item_actions.h"
#include "shell/items/item_texts.h"
#include "shell/panels/panel_host.h"

namespace vuldo {
namespace {

using DialogueScreens = VuldoClassicDialogueScreensV01;
using SpellScreens = VuldoClassicSpellScreensV01;

// For example 0x83 is the created spell at record place 3, while 0x03 is a spell of the rules.
bool IsCreatedSpell(std::uint8_t spell_id) { return (spell_id & 0x80) != 0; }

// Slots can be unused, so the size of Effects would overstate the pages of the sheet.
std::int32_t ActiveEffectCount(const VuldoSpellDefinitionV01& spell) {
  return static_cast<std::int32_t>(std::count_if(spell.Effects.begin(), spell.Effects.end(),
                                                 [](const auto& slot) { return slot.Active(); }));
}

}  // namespace

// Keeps three rows above the selection where the list allows it. With 10 spells, selection 5 gives
// first row 2, and selection 9 gives 6, held to 3 so that the last seven rows fill the window.
// With seven spells or fewer the upper bound is 0 and nothing scrolls.
std::int32_t SpellbookModal::ChooserFirstVisible(std::int32_t selection, std::int32_t count) {
  return std::clamp(selection - 3, 0, std::max(0, count - ChooserVisibleRows));
}

// None or one effect makes a single page; two make 3 pages and three make 4.
std::int32_t SpellbookModal::SheetPageCount(std::int32_t active_effects) {
  return active_effects < 2 ? 1 : active_effects + 1;
}

// The hook may be left unset, and calling an empty std::function would throw.
void SpellbookModal::EnterInputState() {
  if (hooks_.EnterInputState) hooks_.EnterInputState();
}

// The null tests stand for all the drawing methods below, which dereference the game, the registry
// and the renderer unchecked.
bool SpellbookModal::DrawSourceSpellbookModal(PanelDrawContext& context) {
  if (world_.Game() == nullptr || world_.Registry() == nullptr || context.Renderer == nullptr) return false;
  // The question is opened from the sheet or the chooser while their own state stays set, so it
  // has to be tested before them or it would never show. Refusing a deletion asked from the sheet
  // therefore returns to that sheet.
  if (pending_delete_id_) return DrawDeletionQuestion(context);
  if (choosing_replacement_) return DrawReplacementChooser(context);
  if (inspected_spell_id_) return DrawSpellSheet(context);
  return false;
}

// The shown level is the display level, but the casting cost is worked out from the stored level.
void SpellbookModal::ComposeSheet(PanelDrawContext& context, const VuldoSpellDefinitionV01& spell,
                                  std::int32_t page) {
  const VuldoNewGameStateV01& game = *world_.Game();
  SpellScreens(context.Renderer->Screens())
      .ComposeSpellEffectSheet(
          *world_.Registry(), game.CharacterName, game.Rpg.DisplayLevel(), game.Rpg.Gold, spell,
          VuldoGlobalRpgMathV01::CastingCost(spell.StoredPointCost, game.Rpg.StoredLevel), page);
}

bool SpellbookModal::DrawDeletionQuestion(PanelDrawContext& context) {
  PanelSharedState& shared = context.Host.Shared();
  const VuldoSpellDefinitionV01 spell = VuldoSpellmakerRuntimeV01::ResolveKnownSpell(
      *world_.Registry(), world_.Game()->Rpg, *pending_delete_id_);
  if (context.Pass.IsRenderEvent()) {
    // Page 0 whatever page was being read, since the question may also come from the chooser,
    // which has no page.
    ComposeSheet(context, spell, 0);
    DrawYesNoQuestion(*context.Renderer, "Delete spell\n" + spell.OriginalName + "\nfrom your spellbook?",
                      delete_accepted_);
  }
  // Backing out counts as a refusal, even while the highlight stands on yes.
  if (menu_.ConsumeMenuBack() || PressAt(context, 1)) {
    ConfirmSourceSpellDeletion(false, shared);
    return true;
  }
  // With two answers a step on either axis flips the highlight, and its sign does not matter.
  if (menu_.ConsumeMenuNavigation() != 0 || menu_.ConsumeMenuHorizontal() != 0) {
    delete_accepted_ = !delete_accepted_;
    return true;
  }
  // A press beside both answers changes nothing but still ends the pass, so the confirm below is
  // not read.
  if (const auto point = PressAt(context, 0)) {
    if (DialogueScreens::ServicePurchaseYesRectangle.Contains(*point)) {
      delete_accepted_ = true;
      ConfirmSourceSpellDeletion(true, shared);
    } else if (DialogueScreens::ServicePurchaseNoRectangle.Contains(*point)) {
      delete_accepted_ = false;
      ConfirmSourceSpellDeletion(false, shared);
    }
    return true;
  }
  if (menu_.ConsumeMenuConfirm()) ConfirmSourceSpellDeletion(delete_accepted_, shared);
  return true;
}

// The list of created spells is rebuilt in every pass, and selected_replacement_ is an index into
// that list, not into the whole spellbook.
bool SpellbookModal::DrawReplacementChooser(PanelDrawContext& context) {
  std::vector<VuldoSpellDefinitionV01> created;
  for (VuldoSpellDefinitionV01& spell :
       VuldoSpellmakerRuntimeV01::KnownSpells(*world_.Registry(), world_.Game()->Rpg))
    if (IsCreatedSpell(spell.OriginalId)) created.push_back(std::move(spell));
  const auto count = static_cast<std::int32_t>(created.size());
  // With nothing to replace the chooser closes and no purchase is made. Leaving here also keeps
  // the clamps below from getting an upper bound of -1, under their lower bound.
  if (count == 0) {
    choosing_replacement_ = false;
    return true;
  }
  selected_replacement_ = std::clamp(selected_replacement_ + menu_.ConsumeMenuNavigation(), 0, count - 1);
  const std::int32_t first = ChooserFirstVisible(selected_replacement_, count);
  std::vector<std::string> names;
  for (std::int32_t row = first; row < std::min(count, first + ChooserVisibleRows); ++row)
    names.push_back(created[static_cast<std::size_t>(row)].OriginalName);
  DialogueScreens screens(context.Renderer->Screens().Boxes());
  if (context.Pass.IsRenderEvent())
    screens.OverlayServiceMenu(ChooserTitle, names, selected_replacement_ - first, 1.0f);
  if (menu_.ConsumeMenuBack() || PressAt(context, 1)) {
    choosing_replacement_ = false;
    return true;
  }
  std::optional<std::int32_t> chosen;
  if (menu_.ConsumeMenuConfirm()) {
    chosen = selected_replacement_;
  } else if (const auto point = PressAt(context, 0)) {
    // The rectangles are asked for with the same title, names and highlighted row as the drawing,
    // so that a press meets the row the player sees. A press on visible row 3 with first row 2
    // picks spell 5.
    for (std::int32_t row = 0; row < static_cast<std::int32_t>(names.size()); ++row)
      if (screens.ServiceMenuChoiceRectangle(ChooserTitle, names, row, selected_replacement_ - first)
              .Contains(*point)) {
        selected_replacement_ = first + row;
        chosen = selected_replacement_;
        break;
      }
  }
  // Nothing is deleted yet: this opens the question over the chooser, and either answer closes the
  // chooser as well.
  if (chosen) BeginSourceSpellDeletion(created[static_cast<std::size_t>(*chosen)].OriginalId, true);
  return true;
}

bool SpellbookModal::DrawSpellSheet(PanelDrawContext& context) {
  PanelSharedState& shared = context.Host.Shared();
  const std::vector<VuldoSpellDefinitionV01> known =
      VuldoSpellmakerRuntimeV01::KnownSpells(*world_.Registry(), world_.Game()->Rpg);
  const auto found = std::find_if(known.begin(), known.end(), [&](const auto& spell) {
    return spell.OriginalId == *inspected_spell_id_;
  });
  // The spell can have left the spellbook since the sheet was opened; the sheet then closes.
  if (found == known.end()) {
    inspected_spell_id_.reset();
    return true;
  }
  const auto count = static_cast<std::int32_t>(known.size());
  const auto index = static_cast<std::int32_t>(found - known.begin());
  const std::int32_t pages = SheetPageCount(ActiveEffectCount(*found));
  if (context.Pass.IsRenderEvent()) ComposeSheet(context, *found, inspected_spell_page_);
  // Neighbours follow the order of the known spells, and Wrap keeps the index between 0 and count
  // - 1. Opening the neighbour starts it on page 0.
  const auto browse = [&](std::int32_t step) {
    OpenSourceSpellEffectSheet(
        known[static_cast<std::size_t>(ItemTexts::Wrap(index + step, 0, count - 1))].OriginalId, shared);
  };

  if (menu_.ConsumeMenuBack() || PressAt(context, 1)) {
    inspected_spell_id_.reset();
    return true;
  }
  // Horizontal steps turn pages and vertical steps change the spell. On a one-page spell the step
  // is taken but ignored, and the other input is still read.
  if (const std::int32_t step = menu_.ConsumeMenuHorizontal(); step != 0 && pages >= 2) {
    inspected_spell_page_ = ItemTexts::Wrap(inspected_spell_page_ + step, 0, pages - 1);
    return true;
  }
  if (const std::int32_t step = menu_.ConsumeMenuNavigation(); step != 0) {
    browse(step);
    return true;
  }
  VuldoClassicEventV01* event = context.Pass.Event;
  const bool delete_key = event != nullptr && !event->Used &&
                          event->Kind == VuldoClassicEventKindV01::KeyDown &&
                          event->Key == VuldoClassicKeyV01::Delete;
  // Marked as used so that no later reader of the event acts on the same key press.
  if (delete_key) event->Used = true;
  if (delete_key || (hooks_.ConsumePanelAction && hooks_.ConsumePanelAction("North"))) {
    BeginSourceSpellDeletion(*inspected_spell_id_, false);
    return true;
  }
  // The id is copied out before the reset, which empties the optional it comes from.
  if (menu_.ConsumeMenuConfirm()) {
    const std::uint8_t spell_id = *inspected_spell_id_;
    inspected_spell_id_.reset();
    ReadyChosenSpell(spell_id, context.Host);
    return true;
  }
  if (const auto point = PressAt(context, 0)) {
    if (SpellScreens::SpellbookNextRectangle.Contains(*point))
      browse(1);
    else if (SpellScreens::SpellbookPreviousRectangle.Contains(*point))
      browse(-1);
    else if (SpellScreens::SpellbookPageRectangle.Contains(*point))
      inspected_spell_page_ = ItemTexts::Wrap(inspected_spell_page_ + 1, 0, pages - 1);
    else if (SpellScreens::SpellbookExitRectangle.Contains(*point))
      inspected_spell_id_.reset();
    else if (SpellScreens::SpellbookDeleteRectangle.Contains(*point))
      BeginSourceSpellDeletion(*inspected_spell_id_, false);
  }
  return true;
}

void SpellbookModal::OpenSourceSpellEffectSheet(std::uint8_t spell_id, PanelSharedState& shared) {
  const VuldoNewGameStateV01* game = world_.Game();
  const VuldoGlobalRpgRegistryV01* registry = world_.Registry();
  if (game == nullptr || registry == nullptr) return;
  // The result is dropped: the call is there to fail on an unknown id before any state changes.
  VuldoSpellmakerRuntimeV01::ResolveKnownSpell(*registry, game->Rpg, spell_id);
  const std::vector<VuldoSpellDefinitionV01> known =
      VuldoSpellmakerRuntimeV01::KnownSpells(*registry, game->Rpg);
  // Moves the list's selection along with the sheet, so that closing the sheet leaves the list on
  // the spell last read.
  for (std::size_t index = 0; index < known.size(); ++index)
    if (known[index].OriginalId == spell_id) shared.SelectedInventoryRow = static_cast<std::int32_t>(index);
  inspected_spell_id_ = spell_id;
  inspected_spell_page_ = 0;
  EnterInputState();
}

// The message takes the name from a local list, which stays valid whatever the ready hook does to
// the game.
void SpellbookModal::ReadyChosenSpell(std::uint8_t spell_id, PanelHost& host) {
  const VuldoNewGameStateV01* game = world_.Game();
  const VuldoGlobalRpgRegistryV01* registry = world_.Registry();
  if (game == nullptr || registry == nullptr) return;
  const std::vector<VuldoSpellDefinitionV01> known =
      VuldoSpellmakerRuntimeV01::KnownSpells(*registry, game->Rpg);
  const auto found = std::find_if(known.begin(), known.end(),
                                  [&](const auto& spell) { return spell.OriginalId == spell_id; });
  if (found == known.end()) return;
  if (hooks_.ReadySpell) hooks_.ReadySpell(spell_id);
  world_.AddMessage(found->OriginalName + " ready.");
  host.CloseSourcePanel();
}

void SpellbookModal::BeginSourceSpellDeletion(std::uint8_t spell_id, bool for_purchase) {
  const VuldoNewGameStateV01* game = world_.Game();
  const VuldoGlobalRpgRegistryV01* registry = world_.Registry();
  if (!IsCreatedSpell(spell_id) || game == nullptr || registry == nullptr) return;
  VuldoSpellmakerRuntimeV01::ResolveKnownSpell(*registry, game->Rpg, spell_id);
  // The lookup above fails on an unknown id before the record is indexed. The copy of the record
  // lets the answer detect a change: id 0x85 remembers record 5.
  pending_delete_id_ = spell_id;
  pending_delete_record_ = game->Rpg.CustomSpellRecordsBase64[spell_id & 0x7F];
  pending_delete_for_purchase_ = for_purchase;
  // The highlight starts on no, so a repeated confirm press cannot delete the spell.
  delete_accepted_ = false;
  EnterInputState();
}

void SpellbookModal::ConfirmSourceSpellDeletion(bool accepted, PanelSharedState& shared) {
  // The question is moved into locals and closed before anything else happens. The purchase
  // callback may reset this modal or open the chooser again, and must not find the old question
  // still pending.
  const std::optional<std::uint8_t> spell_id = pending_delete_id_;
  const std::string record = std::move(pending_delete_record_);
  const bool for_purchase = pending_delete_for_purchase_;
  pending_delete_id_.reset();
  pending_delete_record_.clear();
  choosing_replacement_ = false;
  VuldoNewGameStateV01* game = world_.Game();
  const VuldoGlobalRpgRegistryV01* registry = world_.Registry();
  if (!accepted || !spell_id || game == nullptr || registry == nullptr) return;
  const std::size_t slot = *spell_id & 0x7F;
  // A spell changed or removed since the question was asked is left alone.
  if (slot >= game->Rpg.CustomSpellRecordsBase64.size() || game->Rpg.CustomSpellRecordsBase64[slot] != record)
    return;
  if (for_purchase) {
    // The spellmaker reads this id into its request. It is cleared after the call and on a throw
    // alike, or a later ordinary purchase would replace this spell too.
    accepted_replacement_id_ = spell_id;
    try {
      if (commit_purchase_) commit_purchase_();
    } catch (...) {
      accepted_replacement_id_.reset();
      throw;
    }
    accepted_replacement_id_.reset();
  } else {
    VuldoSpellmakerRuntimeV01::DeleteCustomSpell(*registry, game->Rpg, *spell_id);
    ClearDeletedSpellSelection(*spell_id);
    inspected_spell_id_.reset();
    const auto known =
        static_cast<std::int32_t>(VuldoSpellmakerRuntimeV01::KnownSpells(*registry, game->Rpg).size());
    // The list is now one shorter; with no spell left the upper bound is max(0, -1), so the row
    // stays 0.
    shared.SelectedInventoryRow = std::clamp(shared.SelectedInventoryRow, 0, std::max(0, known - 1));
  }
  EnterInputState();
}

void SpellbookModal::ClearDeletedSpellSelection(std::uint8_t spell_id) {
  VuldoNewGameStateV01* game = world_.Game();
  if (game == nullptr) return;
  VuldoFirstPersonSessionStateV01& hands = game->Universal.FirstPerson;
  // The selection is kept in two places, the game and the first-person hands. If either names the
  // deleted spell both are cleared.
  if (game->SelectedSpellId != spell_id && hands.SelectedSpellId != spell_id) return;
  game->SelectedSpellId.reset();
  hands.SelectedSpellId.reset();
  // Without a runtime there is no weapon to resolve; with one, the hand takes the equipped weapon.
  hands.Family = VuldoFirstPersonEquipmentResolverV01::Resolve("");
  hands.Action = VuldoFirstPersonActionV01::Ready;
  if (hooks_.PutAwaySpell) hooks_.PutAwaySpell();
}

void SpellbookModal::BeginSpellReplacement() {
  choosing_replacement_ = true;
  selected_replacement_ = 0;
  EnterInputState();
}

// The page, the highlighted answer and the chooser's row are left as they are, because the methods
// that open those overlays set them.
void SpellbookModal::ResetSourceSpellbookModal() {
  inspected_spell_id_.reset();
  pending_delete_id_.reset();
  pending_delete_record_.clear();
  choosing_replacement_ = false;
  accepted_replacement_id_.reset();
}

}  // namespace vuldo

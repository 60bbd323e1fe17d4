// The modal layer in front of the spellbook list and the spellmaker: the deletion question of a created
// spell, the replacement chooser of a purchase into a full spellbook, and the spell sheet of one known spell
// with its effect pages and browsing to the neighbouring spells. Tried in that order in every pass; while one
// of them shows, the panel beneath draws and reads nothing.
//
// Spells are named by their spellbook id: below 128 a spell of the rules, with bit 7 set a created spell
// whose low seven bits are its record's place. Only created spells can be deleted.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/panels/panel.h"
#include "shell/panels/panel_menu_input.h"

namespace vuldo {

class IItemWorld;
struct VuldoSpellDefinitionV01;

// What the modal needs of the game around it.
struct SpellbookModalHooks {
  // "North" and the other controller panel actions pressed this frame, taken once.
  std::function<bool(std::string_view button)> ConsumePanelAction;
  // Readies a known spell with its hand.
  std::function<void(std::uint8_t spell_id)> ReadySpell;
  // The runtime cancels a prepared terrain or door spell and the hand gives way to the equipped weapon,
  // ready; null without a runtime.
  std::function<void()> PutAwaySpell;
  // The classic input ownership enters a new state.
  std::function<void()> EnterInputState;
};

class SpellbookModal {
 public:
  static constexpr std::int32_t ChooserVisibleRows = 7;
  static constexpr std::string_view ChooserTitle = "Spellbook full. Delete which created spell?";

  // Both must outlive the modal.
  SpellbookModal(IItemWorld& world, IPanelMenuInput& menu, SpellbookModalHooks hooks)
      : world_(world), menu_(menu), hooks_(std::move(hooks)) {}

  // The spellmaker's purchase, which the replacement answer completes; it reads `AcceptedReplacementId`.
  void SetCommitPurchase(std::function<void()> commit) { commit_purchase_ = std::move(commit); }

  // Draws and runs the modal; true when it took the pass.
  bool DrawSourceSpellbookModal(PanelDrawContext& context);
  // Opens the sheet of a known spell; an unknown id fails with the rules' message.
  void OpenSourceSpellEffectSheet(std::uint8_t spell_id, PanelSharedState& shared);
  // Asks whether to delete a created spell; ignored for a spell of the rules.
  void BeginSourceSpellDeletion(std::uint8_t spell_id, bool for_purchase);
  // Ends the question: deletes, or completes the pending purchase into the chosen spell's place.
  void ConfirmSourceSpellDeletion(bool accepted, PanelSharedState& shared);
  // Forgets a removed spell as the readied one, and the hand returns to the weapon.
  void ClearDeletedSpellSelection(std::uint8_t spell_id);
  // Readies a known spell chosen in the spellbook, from its row or its sheet: the hand takes it, the player
  // is told, and the spellbook closes so that the spell can be cast. An unknown id does nothing.
  void ReadyChosenSpell(std::uint8_t spell_id, PanelHost& host);
  // Opens the replacement chooser on its first row.
  void BeginSpellReplacement();
  void ResetSourceSpellbookModal();

  // The first visible row of the chooser for a selection among `count` created spells.
  static std::int32_t ChooserFirstVisible(std::int32_t selection, std::int32_t count);
  // The sheet's page count for a spell with `active_effects` effects in use.
  static std::int32_t SheetPageCount(std::int32_t active_effects);

  // Whether the deletion question, the replacement chooser or a spell sheet shows.
  bool Showing() const { return pending_delete_id_ || choosing_replacement_ || inspected_spell_id_; }
  const std::optional<std::uint8_t>& InspectedSpellId() const { return inspected_spell_id_; }
  std::int32_t InspectedSpellPage() const { return inspected_spell_page_; }
  const std::optional<std::uint8_t>& PendingSpellDeleteId() const { return pending_delete_id_; }
  bool SpellDeleteAccepted() const { return delete_accepted_; }
  bool ChoosingSpellReplacement() const { return choosing_replacement_; }
  std::int32_t SelectedSpellReplacement() const { return selected_replacement_; }
  const std::optional<std::uint8_t>& AcceptedReplacementId() const { return accepted_replacement_id_; }

 private:
  bool DrawDeletionQuestion(PanelDrawContext& context);
  bool DrawReplacementChooser(PanelDrawContext& context);
  bool DrawSpellSheet(PanelDrawContext& context);
  void ComposeSheet(PanelDrawContext& context, const VuldoSpellDefinitionV01& spell, std::int32_t page);
  void EnterInputState();

  IItemWorld& world_;
  IPanelMenuInput& menu_;
  SpellbookModalHooks hooks_;
  std::function<void()> commit_purchase_;
  std::optional<std::uint8_t> inspected_spell_id_;
  std::int32_t inspected_spell_page_ = 0;
  std::optional<std::uint8_t> pending_delete_id_;
  std::string pending_delete_record_;
  bool pending_delete_for_purchase_ = false;
  bool delete_accepted_ = false;
  bool choosing_replacement_ = false;
  std::int32_t selected_replacement_ = 0;
  std::optional<std::uint8_t> accepted_replacement_id_;
};

}  // namespace vuldo

// The SPELLMAKER panel: at a mages guild, a spell-capable character composes a spell of their own (a name,
// a target, a "Save Vs." element and up to three effects, each with a subtype, its parameters and, where its
// formula allows, two behaviour flags) and buys it into the spellbook. The price and the spell points of the
// draft are shown after every change; buying is a commerce transaction of the open guild, and a full
// spellbook hands over to the spellbook modal's replacement chooser.
//
// The "EDIT EFFECTS" overlay edits the effects row by row; the main screen's name, target and element
// controls are rows of the same kind. After every change the draft is put in its canonical form for the
// character's class, so that its target and element stay valid for its effects. Failures of the rules
// (invalid data, an invalid operation, a bad argument) never leave the panel: the player reads them in the
// status line. The rules themselves belong to the spellmaker rules and the guild's commerce.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/rpg/spellmaker/pricing.h"
#include "shell/panels/panel.h"
#include "shell/panels/panel_menu_input.h"

namespace vuldo {

class Error;
class IItemWorld;
class Services;
class SpellbookModal;
class VuldoTextEntryV01;

enum class VuldoSpellmakerRowKindV01 : std::int32_t {
  Name = 0,
  Target = 1,
  Element = 2,
  Effect = 3,
  Subtype = 4,
  Parameter = 5,
  LowFlag = 6,
  HighFlag = 7,
  AddEffect = 8,
  RemoveEffect = 9,
  Create = 10,
  Return = 11,
  // What a restore of an attribute or a transfer acts on: an attribute, or health, fatigue or magicka.
  Subject = 12,
};

// One row of the effect editor, or one of the main screen's controls as a row.
struct VuldoSpellmakerRowV01 {
  std::string Label;
  VuldoSpellmakerRowKindV01 Kind = VuldoSpellmakerRowKindV01::Name;
  std::int32_t EffectIndex = -1;
  std::int32_t ParameterIndex = -1;

  bool operator==(const VuldoSpellmakerRowV01&) const = default;
};

// The editor's rules over a draft, pure over the rules registry.
namespace VuldoSpellmakerRowsV01 {
// Per effect its effect, subtype, subject (where it chooses one), parameter and flag rows; then "ADD
// EFFECT" while another effect fits and is compatible, "REMOVE LAST EFFECT" while there is one, and "DONE
// EDITING".
std::vector<VuldoSpellmakerRowV01> BuildSourceSpellmakerRows(const VuldoGlobalRpgRegistryV01& registry,
                                                             const VuldoCustomSpellSpecificationV01& draft);
// The effects, in ascending id, that have a subtype, are not in the draft (but for the one at
// `replaced_effect_index`, -1 for none) and may share a spell with each of the others both ways.
std::vector<std::uint8_t> CompatibleSpellmakerEffectIds(const VuldoGlobalRpgRegistryV01& registry,
                                                        const VuldoCustomSpellSpecificationV01& draft,
                                                        std::int32_t replaced_effect_index);
// Effect `index` becomes the next (or previous) compatible effect, or its next subtype, with every
// parameter back at its minimum; nothing without a candidate.
void CycleSpellmakerEffect(const VuldoGlobalRpgRegistryV01& registry, VuldoCustomSpellSpecificationV01& draft,
                           std::int32_t index, std::int32_t direction);
void CycleSpellmakerSubtype(const VuldoGlobalRpgRegistryV01& registry,
                            VuldoCustomSpellSpecificationV01& draft, std::int32_t index,
                            std::int32_t direction);
// Whether the effect acts on a subject that its subtype does not name, held in the low four bits of the
// slot's auxiliary selector: the attribute of a restore or a transfer of an attribute, or the health (0),
// fatigue (1) or magicka (2) of a transfer of a resource.
bool ChoosesSubject(const VuldoSpellEffectSlotV01& effect);
// The subject of effect `index` steps to the next (or previous) of the eight attributes or the three
// resources, wrapping; the selector's high bits stay. Nothing for an effect that does not choose one.
void CycleSpellmakerSubject(const VuldoGlobalRpgRegistryV01& registry,
                            VuldoCustomSpellSpecificationV01& draft, std::int32_t index,
                            std::int32_t direction);
// One step of parameter `parameter` of effect `index` within its rule, keeping P0 <= P1 and P2 <= P3 where
// the formula asks; invalid data when the formula has not exactly one rule for it or its limits are broken.
void AdjustSpellmakerParameter(const VuldoGlobalRpgRegistryV01& registry,
                               VuldoCustomSpellSpecificationV01& draft, std::int32_t index,
                               std::int32_t parameter, std::int32_t direction);
// The draft's behaviour flags keep only the bits that one of its effects' formulas allows.
void NormalizeSpellmakerBehaviorFlags(const VuldoGlobalRpgRegistryV01& registry,
                                      VuldoCustomSpellSpecificationV01& draft);
// The target after `direction` steps through those that every effect allows, Caster..AreaRanged.
VuldoSpellTargetV01 CycledTarget(const VuldoGlobalRpgRegistryV01& registry,
                                 const VuldoCustomSpellSpecificationV01& draft, std::int32_t direction);
// The effect details of the main screen: "Min: 1; Max: 5; Dur: 3; Projectile; Break:N", led by the subject
// of an effect that chooses one: "Luck; Pts: 4".
std::string BuildCompactSpellmakerEffectSummary(const VuldoGlobalRpgRegistryV01& registry,
                                                const VuldoSpellEffectSlotV01& effect,
                                                const VuldoCustomSpellSpecificationV01& draft);
}  // namespace VuldoSpellmakerRowsV01

struct SpellmakerPanelHooks {
  // The gameplay runtime's open venue while a game runs, else null.
  std::function<Services*()> OpenServices;
  // A new input-ownership state: a press still held does not act on the next screen.
  std::function<void()> EnterInputState;
  // The deletion question, the replacement chooser and the spell sheet in front of the panel; must outlive
  // it. The panel completes the chooser's purchase through it.
  SpellbookModal* Modal = nullptr;
  // The game's text field with its on-screen keyboard; when set, the name is typed through it (so that a
  // pad can type it), else from the pass's key events. Must outlive the panel.
  VuldoTextEntryV01* TextEntry = nullptr;
};

class SpellmakerPanel final : public IPanel {
 public:
  using Row = VuldoSpellmakerRowV01;
  using RowKind = VuldoSpellmakerRowKindV01;

  static constexpr std::string_view OpeningStatus =
      "Choose Spell Name, Target, Save Vs. or Effects. Buy Spell adds it to your spellbook.";
  static constexpr std::string_view NameEntryStatus =
      "Type spell name. Enter accepts; Escape leaves name entry.";
  static constexpr std::string_view UpdatedStatus =
      "Updated. Select an effect to edit, or Buy Spell when ready.";
  static constexpr std::string_view ResetQuestion = "Discard this spell and start a new one?";
  static constexpr std::string_view InscribedStatus = "The spell has been inscribed\rin your spellbook.\r";
  static constexpr std::size_t MaximumNameLength = 31;

  // All must outlive the panel.
  SpellmakerPanel(IItemWorld& world, IPanelMenuInput& menu, SpellmakerPanelHooks hooks);

  void Draw(PanelDrawContext& context) override;
  PanelPresentation Presentation() const override { return PanelPresentation::FullScreen; }
  void OnClosed() override { ResetSourceSpellmaker(); }
  VuldoTextEntryV01* TextField() override;
  // Escape goes back one level at a time: out of the name entry, the editor, the new-spell question or the
  // spellbook modal, and from the main screen to the guild's menu, so a stray press throws no draft away.
  bool OwnsEscape() const override;

  // From the guild's service menu: opens the panel over the service panel, or says in the service panel's
  // detail line why it cannot ("Visit a Mages Guild to create a spell.", "Your class cannot create spells.").
  bool BeginSourceSpellmaker(PanelHost& host);
  void InitializeSourceSpellmakerDraft(std::string_view status);
  void ResetSourceSpellmaker();

  // Control 0 name, 1 target, 2 element, 3 effects, 4 new spell, 5 buy, 6 exit, 7.. an effect.
  void ActivateSpellmakerControl(PanelHost& host, std::int32_t control, std::int32_t direction);
  void ApplySpellmakerRow(const Row& row, std::int32_t direction);
  // Buys the draft at the open guild; a full spellbook opens the replacement chooser.
  void CommitSourceSpellmaker();

  // The draft as the guild would make it: named "Preview" while it has no name, its slots renumbered, put
  // in canonical form for the character's class with its point cost.
  VuldoCustomSpellSpecificationV01 SpellmakerPreviewSpecification(
      const VuldoCustomSpellSpecificationV01& specification) const;
  // "Price: 40   Spell points: 3   Gold: 500", or the player's reading of why there is none.
  std::string SpellmakerPreviewDetail(const VuldoCustomSpellSpecificationV01& specification) const;

  const std::optional<VuldoCustomSpellSpecificationV01>& Draft() const { return draft_; }
  bool NameEntryActive() const { return name_entry_active_; }
  bool EditorOpen() const { return editor_open_; }
  bool ResetRequested() const { return reset_requested_; }
  std::int32_t SelectedControl() const { return selected_control_; }
  const std::string& Status() const { return status_; }

 private:
  // What the main screen shows of the draft: its price, spell points, target and element, or the error of
  // a draft the rules refuse. Kept until the draft or what prices it changes.
  struct Preview {
    std::uint32_t Price = 0;
    std::int32_t SpellPoints = 0;
    VuldoSpellTargetV01 Target = VuldoSpellTargetV01::Caster;
    VuldoSpellElementV01 Element = VuldoSpellElementV01::None;
    std::string Error;
  };
  struct PreviewKey {
    VuldoCustomSpellSpecificationV01 Draft;
    std::string ServiceId;
    std::int64_t ServiceVersion = -1;
    std::uint32_t Gold = 0;
    std::uint8_t StoredLevel = 0;
    std::int32_t ClassId = 0;
    std::optional<std::uint32_t> Minute;

    bool operator==(const PreviewKey&) const = default;
  };

  Services* OpenGuild() const;
  const Preview& CurrentPreview();
  // True at most once a frame.
  bool ConsumeSpellmakerAdjustment(std::int64_t frame);
  void HandleSpellmakerNameEntry(PanelDrawContext& context);
  // The name typed through the text field; the field's Return and Escape follow the name entry's rules.
  void BeginTextFieldNameEntry();
  bool TextFieldTyping() const;
  // The name entry's Return: a blank name is refused, any other is trimmed and accepted.
  void SubmitName();
  void DrawResetConfirmation(PanelDrawContext& context);
  void DrawMainScreenInput(PanelDrawContext& context);
  void DrawSpellmakerEffectEditor(PanelDrawContext& context, const std::vector<Row>& rows);
  void LeaveSourceSpellmaker(PanelHost& host);
  // The status line and, when buying, the HUD message.
  void Tell(const std::string& text);
  void EnterInputState() const {
    if (hooks_.EnterInputState) hooks_.EnterInputState();
  }

  IItemWorld& world_;
  IPanelMenuInput& menu_;
  SpellmakerPanelHooks hooks_;
  std::optional<VuldoCustomSpellSpecificationV01> draft_;
  bool name_entry_active_ = false;
  bool editor_open_ = false;
  bool reset_requested_ = false;
  bool reset_accepted_ = false;
  std::int32_t selected_control_ = 0;
  // The host the panel was opened from; its shared selection is the editor's selected row.
  PanelHost* host_ = nullptr;
  std::int64_t adjustment_frame_ = -1;
  std::string status_;
  std::optional<PreviewKey> preview_key_;
  Preview preview_;
};

}  // namespace vuldo

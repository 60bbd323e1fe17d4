// The level-up: its announcement, its fanfare, and the attribute sheet on which the level's bonus points
// are placed; the same sheet places the points of the Ulmara Evermark tome.
//
// Level-ups are looked for at most once a game minute, never while a panel is open, a hostile is near or the
// character is dead. The announcement (LEVELUPNOTICE) leads to the sheet (LEVELUP); a level-up left pending
// in a save reopens the sheet directly. Neither sheet can be left until every point is placed and Done is
// pressed: menu back only repeats the instruction. The live character changes as LEVELUP's points move;
// ULMARA moves them in a draft that the commit writes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/geometry/native_rect.h"
#include "newgame/character_creation.h"
#include "rules/rpg/registry.h"
#include "rules/rpg/rule_state.h"
#include "shell/attribute_trace_points.h"
#include "shell/panels/panel.h"
#include "shell/panels/panel_menu_input.h"

namespace vuldo {

struct VuldoPaperDollCompositionV01;

inline constexpr std::string_view LevelUpNoticeText = "You have gained a level of experience!";
// Under the announcement in its pop-up: the keys that go on to the sheet.
inline constexpr std::string_view LevelUpNoticeKeys = "Return, Space or a click: go on";
// Beside Done on both sheets while no refusal shows: the keys that place the points.
inline constexpr std::string_view AttributeSheetKeys = "Arrow keys place points. Return: Done.";
// The sheet's Done button.
inline constexpr VuldoNativeRectV01 AttributeSheetDoneRectangle{15, 179, 21, 13};
// A fanfare that could not play is tried again after this many real seconds.
inline constexpr double LevelUpFanfareRetrySeconds = 0.05;

// What the level-up needs of the running game.
class ILevelUpWorld {
 public:
  virtual ~ILevelUpWorld() = default;
  // The running game's character; null without a game.
  virtual VuldoGlobalRpgStateV01* Rpg() = 0;
  virtual const VuldoGlobalRpgRegistryV01& Registry() const = 0;
  // The character's name, race, class, portrait and sex, as the sheet shows them.
  virtual VuldoCharacterCreationChoiceV01 SheetChoice() const = 0;
  virtual const VuldoPaperDollCompositionV01* PaperDoll() = 0;
  // A gameplay runtime runs, the character lives and no hostile is near.
  virtual bool MayLevelUp() const = 0;
  virtual void RefreshVitalsFromRpg() = 0;
  // A new classic input state and an attack boundary with the attack intent's held state, so that the
  // press that changed the screen acts on neither.
  virtual void EnterInputBoundary() = 0;
  virtual void SetStatus(std::string_view status) = 0;
  // The viewport's descriptive line, set without expiry.
  virtual void SetDescriptiveText(std::string_view text) = 0;
  virtual std::string DescriptiveText() const = 0;
  virtual void ShowSystemMessage(std::string_view text) = 0;
  virtual std::int32_t InventoryItemCount() const = 0;
  // Plays the "LEVEL_UP" sound; false when the audio is not ready or the sound did not play.
  virtual bool PlayLevelUpSound() = 0;
  virtual std::int64_t SessionId() const = 0;
  // Where the level-up reports the character's attributes for the development trace.
  virtual AttributeTracePoints& AttributeTrace() = 0;
};

// The announcement, the fanfare and the opening of the sheets.
class LevelUpFlow {
 public:
  // Both must outlive the flow.
  LevelUpFlow(ILevelUpWorld& world, PanelHost& host) : world_(world), host_(host) {}

  // Every gameplay frame; `allow_advance` after a frame in which the clock passed a minute with no panel
  // open. A pending level-up opens the sheet; otherwise, when allowed, the rules may begin one, which is
  // announced.
  void TryOpenPendingLevelUp(bool allow_advance, double now);
  // Every frame: the fanfare of the last level-up, in its own game session, once the audio can play it.
  void TryPlayPendingLevelUpFanfare(double now);
  // LEVELUPNOTICE only: clears the announcement's line and opens the sheet.
  void AcknowledgeSourceLevelUpNotice();
  void OpenSourceLevelUpAllocation();
  void FinishSourceLevelUp();
  // Item use after the tome: only with a pending Ulmara allocation.
  void OpenSourceUlmaraAllocation();

  const std::string& PendingFanfare() const { return fanfare_id_; }

 private:
  void OpenSheet(std::string_view id);

  ILevelUpWorld& world_;
  PanelHost& host_;
  std::string fanfare_id_;
  std::int64_t fanfare_session_ = 0;
  double fanfare_retry_at_ = 0.0;
};

class LevelUpNoticePanel final : public IPanel {
 public:
  LevelUpNoticePanel(LevelUpFlow& flow, IPanelMenuInput& menu) : flow_(flow), menu_(menu) {}

  void Draw(PanelDrawContext& context) override;
  PanelPresentation Presentation() const override { return PanelPresentation::GameplayOverlay; }
  bool RefusesEscape() const override { return true; }
  // The announcement comes up where the pointer rests and a press anywhere continues: the pointer keeps out
  // of it until the mouse moves.
  bool PointerShown() const override { return pointer_.Shown(); }
  void OnClosed() override { pointer_.Reset(); }

 private:
  LevelUpFlow& flow_;
  IPanelMenuInput& menu_;
  RestingPointer pointer_;
};

// The editable sheet of LEVELUP and ULMARA: the row selection, the point steps and Done. A Done that the
// rules refuse keeps every point where it is and says why beside Done for a while.
class AttributeSheetPanel : public IPanel {
 public:
  AttributeSheetPanel(ILevelUpWorld& world, LevelUpFlow& flow, IPanelMenuInput& menu)
      : world_(world), flow_(flow), menu_(menu) {}

  void Draw(PanelDrawContext& context) override;
  PanelPresentation Presentation() const override { return PanelPresentation::FullScreen; }
  bool RefusesEscape() const override { return true; }
  void OnToggled(PanelTransition transition) override;

  // The input of one interface call; `point` is the logical pointer of a primary press, when there is one.
  void HandleInput(const VuldoClassicPassV01& pass, PanelHost& host, const VuldoClassicPointV01* point);
  std::int32_t ActiveRow() const { return active_row_; }
  void SelectFirstRow() { active_row_ = 0; }
  // Why the last Done did not close the sheet, while it shows at real time `now`; empty otherwise.
  std::string_view DoneRefusal(double now) const;

  virtual void ApplyPoint(std::int32_t delta) = 0;
  // Commits the placed points; the refusal's words when the rules refused, else empty.
  virtual std::string Commit(PanelHost& host) = 0;

 protected:
  // False, with the panel closed, when there is nothing left to place.
  virtual bool StillPending(PanelHost& host) = 0;
  // The state the sheet shows and its point pool.
  virtual const VuldoGlobalRpgStateV01& Shown() = 0;
  virtual std::int32_t Pool() const = 0;
  virtual std::string_view BackInstruction() const = 0;
  // Told the state that a repaint showed.
  virtual void TraceShown(const VuldoGlobalRpgStateV01& shown) { (void)shown; }
  VuldoAttributeIdV01 ActiveAttribute() const;

  ILevelUpWorld& world_;
  LevelUpFlow& flow_;
  IPanelMenuInput& menu_;
  std::int32_t active_row_ = 0;

 private:
  void CommitOrRefuse(PanelHost& host, double now);

  std::string refusal_;
  double refusal_until_ = 0.0;
};

class LevelUpPanel final : public AttributeSheetPanel {
 public:
  using AttributeSheetPanel::AttributeSheetPanel;
  void ApplyPoint(std::int32_t delta) override;
  std::string Commit(PanelHost& host) override;

 private:
  bool StillPending(PanelHost& host) override;
  const VuldoGlobalRpgStateV01& Shown() override { return *world_.Rpg(); }
  std::int32_t Pool() const override;
  std::string_view BackInstruction() const override;
  void TraceShown(const VuldoGlobalRpgStateV01& shown) override;
};

class UlmaraPanel final : public AttributeSheetPanel {
 public:
  using AttributeSheetPanel::AttributeSheetPanel;
  void ApplyPoint(std::int32_t delta) override;
  std::string Commit(PanelHost& host) override;

 private:
  bool StillPending(PanelHost& host) override;
  const VuldoGlobalRpgStateV01& Shown() override;
  std::int32_t Pool() const override;
  std::string_view BackInstruction() const override;

  // The live character with the draft's attributes, remade for each repaint.
  VuldoGlobalRpgStateV01 shown_;
};

}  // namespace vuldo

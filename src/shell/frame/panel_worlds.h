// What the rest, the level-up and the death ask of the running game, answered from the shell's session, the
// gameplay runtime, the messages and the commands of the session.
//
// One object answers all three; the frame owns it and registers the REST, LEVELUPNOTICE, LEVELUP, ULMARA and
// DEATH panels with it. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "classic_ui/screens/paper_doll.h"
#include "rules/play/rest_camp.h"
#include "shell/panels/death_panel.h"
#include "shell/panels/level_up_panels.h"
#include "shell/panels/rest_panel.h"

namespace vuldo {

class GameSession;
class IQuestEvents;
class IShellAudio;
class ISessionCommands;
class IWorldSession;
class MessageLog;
class Rest;
struct Session;
class VuldoWorldLocationRegistryV02;

namespace engine {
class Component;
}

class GameplayPanelWorlds final : public IRestWorld, public ILevelUpWorld, public IDeathWorld {
 public:
  static constexpr std::string_view PlayerRested = "PlayerRested";
  static constexpr std::string_view LevelUpSound = "LEVEL_UP";

  struct Links {
    GameSession* Session = nullptr;
    MessageLog* Messages = nullptr;
    // Each may be null.
    IQuestEvents* Quests = nullptr;
    IShellAudio* Audio = nullptr;
    ISessionCommands* Commands = nullptr;
    IWorldSession* World = nullptr;
    std::function<const VuldoGlobalRpgRegistryV01*()> Registry;
    // The world's locations, for the clock's presentation on the map; null until read.
    std::function<const VuldoWorldLocationRegistryV02*()> Locations;
    std::function<void(bool)> Pause;
    // A new classic input state and an attack boundary.
    std::function<void()> InputBoundary;
    // The adapter's session boundary, the attack and the gesture put at rest.
    std::function<void()> ControlsAtRest;
    // The system cursor unlocked and hidden.
    std::function<void()> ReleaseCursor;
    // The "LEVEL_UP" sound; false when it did not play. Null: never plays.
    std::function<bool()> PlayLevelUpSound;
    // The doll of the running game, none without a game or runtime.
    std::function<std::optional<VuldoPaperDollCompositionV01>()> PaperDoll;
  };

  // The gameplay runtime the panels read, each null while the world has none: its record, its rest, and the
  // runtime as a component of the scene, switched off on the way to the main menu.
  struct Runtime {
    const vuldo::Session* Record = nullptr;
    Rest* Rests = nullptr;
    engine::Component* Gameplay = nullptr;
  };

  explicit GameplayPanelWorlds(Links links) : links_(std::move(links)) {}

  void Bind(Runtime runtime) { runtime_ = runtime; }

  // The viewport's descriptive line that the HUD shows.
  const std::string& Descriptive() const { return descriptive_text_; }
  void ResetForSession();

  // Shared.
  void SetStatus(std::string_view status) override;
  void ShowSystemMessage(std::string_view text) override;
  void ApplySimulationPause(bool paused) override;

  // IRestWorld.
  bool CanRest() const override;
  std::optional<VuldoRestCampResultV02> BeginRest(VuldoRestModeV02 mode, std::int32_t hours) override;
  bool RefusesAnyRest() override;
  VuldoRestCampStepV01 AdvanceRestHour() override;
  std::string InterruptionNotice() const override;
  void EndRest() override { rest_.reset(); }
  void DispatchPlayerRested() override;

  // ILevelUpWorld.
  VuldoGlobalRpgStateV01* Rpg() override;
  const VuldoGlobalRpgRegistryV01& Registry() const override;
  VuldoCharacterCreationChoiceV01 SheetChoice() const override;
  const VuldoPaperDollCompositionV01* PaperDoll() override {
    paper_doll_ = links_.PaperDoll ? links_.PaperDoll() : std::nullopt;
    return paper_doll_ ? &*paper_doll_ : nullptr;
  }
  bool MayLevelUp() const override;
  void RefreshVitalsFromRpg() override;
  void EnterInputBoundary() override;
  void SetDescriptiveText(std::string_view text) override { descriptive_text_ = text; }
  std::string DescriptiveText() const override { return descriptive_text_; }
  std::int32_t InventoryItemCount() const override;
  bool PlayLevelUpSound() override { return links_.PlayLevelUpSound && links_.PlayLevelUpSound(); }
  std::int64_t SessionId() const override;
  AttributeTracePoints& AttributeTrace() override;

  // IDeathWorld.
  bool RequestDeath() override;
  bool ConsumeReturnToMainMenu() override;
  void PutControlsAtRest() override;
  bool OnBootstrapMap() const override;
  const VuldoOriginalSpeechSectionDefinitionV01* DeathSpeechSection(std::string_view section_id) override;
  std::optional<DeathFilm> FindDeathFilm(std::string_view source_name) override;
  std::string CharacterName() const override;
  void ReleaseCursor() override;
  void StartDeathSpeech(const VuldoOriginalSpeechSectionDefinitionV01& section,
                        std::string_view music_event_id) override;
  void StopVoice() override;
  bool VoiceCarriesTime() const override;
  double VoiceElapsedSeconds() const override;
  void EndGameToMainMenu() override;
  void ReturnToMainMenu() override;
  bool HasCompatibleSave() const override;
  void LoadLatestSave() override;

 private:
  VuldoNewGameStateV01* Game() const;
  // The world clock's look (time of day, weather) on the loaded map.
  void ApplyClockPresentation();

  Links links_;
  Runtime runtime_;
  // The doll last asked for, kept while a sheet draws it.
  std::optional<VuldoPaperDollCompositionV01> paper_doll_;
  std::optional<VuldoRestCampSequenceV01> rest_;
  std::string descriptive_text_;
};

}  // namespace vuldo

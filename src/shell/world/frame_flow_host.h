// The world flow's host in the running game: the in-game frame's messages, panels, pause and viewport, the
// gameplay runtime's player, the map loader's clock presentation, and the quests' and sound's interfaces.
// Main thread only.
#pragma once

#include <functional>

#include "shell/world/world_flow_host.h"

namespace vuldo {

class GameSession;
class GameplayFrame;
class IQuestEvents;
class IShellAudio;
class VuldoProductionMapLoaderV01;

class FrameFlowHost final : public IWorldFlowHost {
 public:
  // Every member outlives the host; the quests and sound may be null.
  struct Services {
    GameSession* Session = nullptr;
    GameplayFrame* Frame = nullptr;
    IQuestEvents* Quests = nullptr;
    IShellAudio* Audio = nullptr;
    VuldoProductionMapLoaderV01* Loader = nullptr;
  };

  explicit FrameFlowHost(Services services);

  void AddSystemMessage(std::string_view text, std::optional<std::int64_t> duration_ticks) override;
  PanelHost& Panels() override;
  void ShowSourceBuildingNotice(std::string_view text) override;
  void ApplyProductSimulationPause(bool paused) override;
  void EnterAttackBoundary() override;
  void EnterClassicInputState() override;
  void ApplyClassicWorldViewport(bool force) override;
  void SynchronizeCanonicalPlayerState() override;
  void CommitCurrentMapTransitionBoundary() override;
  void ApplyCurrentWorldClockPresentation() override;
  void InvalidateAutomap() override;
  void DispatchQuestLocationArrival(const VuldoProductionMapLoadResultPrismV01& result) override;
  void RefreshCitizenDialogueContext() override;
  void DispatchQuestEvent(std::string_view event, std::string_view subject) override;
  void ClearTransientAudio() override;
  void PlaySemanticSound(std::string_view event) override;

 private:
  Services services_;
};

}  // namespace vuldo

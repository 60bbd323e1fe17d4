// The quests of a running game: the shell's quest events reach the quest narrative through here, and the
// cinematics, texts and music that the quests queue are presented from here, frame by frame.
//
// The owner holds the narrative (made on the first quest need, and the one transaction of every quest
// event) and the collaborators that build the events of particular situations; each is given the scene it
// reads when the owner is made. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/time/clock.h"
#include "gameplay/quests/quest_interactions.h"
#include "quests/presentation/narrative_product_runtime.h"
#include "shell/quests/artifact_rumors.h"
#include "shell/quests/classic_quest_restore.h"
#include "shell/quests/descriptive_texts.h"
#include "shell/quests/generated_offers.h"
#include "shell/quests/generated_quest_lookups.h"
#include "shell/quests/holiday_notices.h"
#include "shell/quests/quest_arrival.h"
#include "shell/quests/quest_narrative.h"
#include "shell/quests/quest_roles.h"
#include "shell/quests/quest_scene.h"
#include "shell/quests/quest_speakers.h"
#include "shell/session_interfaces.h"

namespace vuldo {

class AudioDriver;
struct ReleaseProfile;
struct VuldoNewGameStateV01;

struct QuestFlowServices {
  // Makes the narrative runtime; a failure passes on and blocks the quests. Null, or a maker that gives
  // nothing, means the release has no narrative.
  std::function<std::unique_ptr<VuldoQuestNarrativeProductRuntimeV01>()> MakeNarrative;
  // Pages a subtitle for the classic screen; without it the narrative is not made
  // ("CLASSIC_SUBTITLE_PAGINATOR_REQUIRED").
  std::function<std::vector<std::string>(std::string_view text)> SubtitlePages;
  // The voice queue and the music; may be null, and the cinematics then run silent in real time.
  AudioDriver* Audio = nullptr;
  // Real time since start-up, in seconds; it runs while the world is paused.
  std::function<double()> RealTime;
  // The registry of the maps' descriptive texts, and the pages of such a text in the classic view.
  std::function<VuldoDescriptiveTextRegistryV01()> MakeDescriptiveTexts;
  std::function<std::vector<std::string>(std::string_view text)> DescriptivePages;
  // The wall clock, whose local time of day seeds a settlement's stock of generated quests; the system's
  // when null.
  std::shared_ptr<const WallClock> Clock;
};

// The narrative of the activated copy, its quest registry read on first use as the active mods of `mods`
// (may be null) patch it, and its speech sections as they are asked for; null when the copy's release has no
// narrative.
std::unique_ptr<VuldoQuestNarrativeProductRuntimeV01> MakeReleaseNarrative(
    const ReleaseProfile& profile, const VuldoModRuntimeHostV01* mods);

class QuestFlow final : public IQuestEvents {
 public:
  explicit QuestFlow(QuestFlowServices services);
  ~QuestFlow() override;

  // IQuestEvents.
  void Bind(GameSession& session) override;
  void Unbind() override;
  void ResetNarrative() override;
  const VuldoQuestRegistryV01* QuestRegistry() override;
  using IQuestEvents::Dispatch;
  void Dispatch(std::string_view event, std::string_view location_id, std::string_view map_id,
                std::string_view level_id) override;
  void DispatchLocationArrival(std::string_view map_id, std::string_view location_id,
                               std::string_view level_id, bool restoring) override;
  bool InterceptTravel(std::string_view location_id) override;
  // The citizens' dialogue knows the settlement the player is in now, or is cleared outside settlements.
  void RefreshCitizenDialogueContext() override;
  std::string DispatchQuestDialogueChoice(std::string_view quest_id, std::string_view stage_id,
                                          VuldoQuestDialogueChoiceV01 choice) override;
  bool Pump(GameSession& session) override;
  void AttachShell(const WorldShellLinks& links) override { scene_.Attach(links); }
  std::optional<QuestCinematicFrame> CinematicFrame() override;
  std::string ViewportText() const override {
    return viewport_text_.empty() ? descriptive_.Page() : viewport_text_;
  }
  const VuldoOriginalSpeechSectionDefinitionV01* SpeechSection(std::string_view section_id) override;
  const VuldoQuestStageDefinitionV01* MainStageAt(std::string_view location_id) override;
  std::optional<DeathFilm> FindFilm(std::string_view source_name) override;
  void StartDeathSpeech(const VuldoOriginalSpeechSectionDefinitionV01& section,
                        std::string_view music_event_id) override;

  // What the player touched or fought, handed in by the gameplay controller; true when the quests took it.
  bool HandleQuestItemAnchorInteraction(const VuldoQuestAnchorProductInteractionV01& interaction);
  bool HandleQuestActorInteraction(const VuldoQuestActorProductInteractionV01& interaction);

  // The speakers the quests name.
  const QuestSpeakers& Speakers() const { return speakers_; }
  // The narrative and the one transaction of every quest event.
  QuestNarrative& Narrative() { return narrative_; }
  // The generated quests that rulers and innkeepers offer.
  GeneratedOffers& Offers() { return offers_; }
  // The artifact rumours that citizens tell.
  ArtifactRumors& Rumors() { return rumors_; }
  // The quests at every committed map load.
  QuestArrivals& Arrivals() { return arrivals_; }
  // The holders of quest roles, and the quest topics citizens can be asked about.
  QuestRoles& Roles() { return roles_; }

  // The subtitle colour of a cinematic family.
  static std::array<std::uint8_t, 4> SubtitleColor(std::string_view family);
  // Seconds a viewport text stays: 5 plus 0.045 a character, within `minimum` to `maximum`.
  static double TextDisplaySeconds(std::size_t characters, double minimum, double maximum);

 private:
  // The villain's random encounter roll for a journey; true when it hit and his film is queued.
  bool RollKessokEncounter();
  // The quest presentations of a frame: cinematics, quest texts and quest music; true when one took it.
  bool PumpNarrative(GameSession& session);
  // The map being played; empty without a loader.
  std::string_view CurrentMapId() const;
  // A quest text leaves the view when its time is up, and, as the place's texts do, with the map it showed
  // on.
  void ExpireQuestText(double now, std::string_view map_id);
  // The bound narrative runtime, made first when the quests have a film, a text or music waiting; null
  // while there is none to present.
  VuldoQuestNarrativeProductRuntimeV01* PresentingNarrative(VuldoNewGameStateV01& game);
  // The playing film at the player's skip or page turn, ended when it is done.
  void RunActiveCinematic(VuldoQuestNarrativeProductRuntimeV01& narrative, VuldoNewGameStateV01& game,
                          double now);
  // After a film the voice stops, the world runs again, and a journey that the film held back goes on.
  void FinishCinematic(const std::optional<VuldoQuestTransactionResultV01>& completion);
  // Begins the next queued film over the paused world; false when none is queued.
  bool TryBeginCinematic(VuldoQuestNarrativeProductRuntimeV01& narrative, double now);
  // Shows the next quest text while neither a quest text nor a place's text shows.
  void TakeQuestText(VuldoQuestNarrativeProductRuntimeV01& narrative, double now, std::string_view map_id);
  // Words shown over the view join the lines told that the message box scrolls back to.
  void TellOverTheView(std::string_view text);
  // Plays the quest music that no film owns.
  void PlayStandaloneMusic(VuldoQuestNarrativeProductRuntimeV01& narrative);
  void ProjectActiveCinematicMedia();
  void StopVoice();
  // Gives the gameplay runtime's record the quest handlers, once for each record.
  void InstallControllerHandlers();
  // The descriptive texts of the player's cell, once a frame of play.
  void UpdateDescriptiveTextRuntime(double now);

  QuestFlowServices services_;
  QuestScene scene_;
  std::int32_t active_speech_sequence_ = -1;
  QuestSpeakers speakers_{scene_};
  QuestNarrative narrative_;
  GeneratedQuestLookups lookups_{scene_, speakers_, narrative_};
  GeneratedOffers offers_{scene_, narrative_, lookups_};
  ArtifactRumors rumors_{scene_, speakers_, narrative_, lookups_};
  QuestArrivals arrivals_{scene_, speakers_, narrative_, lookups_, services_.Clock};
  ClassicQuestRestore restore_{scene_, speakers_, narrative_, lookups_};
  QuestRoles roles_{scene_, speakers_, narrative_, lookups_, offers_};
  HolidayNoticeBoard holidays_{scene_};
  DescriptiveTextPresenter descriptive_;
  const Session* handled_record_ = nullptr;
  std::string viewport_text_;
  double viewport_text_expires_at_ = 0.0;
  // The map the quest text showed on.
  std::string viewport_text_map_id_;
  std::map<std::string, VuldoOriginalSpeechSectionDefinitionV01, std::less<>> sections_;
};

}  // namespace vuldo

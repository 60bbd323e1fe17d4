/*
 * Carries quest events into the narrative and shows what the narrative answers: films, timed
 * texts, voice and music. Pump is the frame's entry: it expires the old text, updates the
 * descriptive texts, then either runs the active film, begins the next one, or takes a waiting
 * text and standalone music. The dispatch methods turn arrivals, dialogue choices and journeys
 * into events, and a journey can be held back until a film has played. One text slot, its expiry
 * time and the last film step given media are shared state, which Bind, Unbind and ResetNarrative
 * clear to differing extents. The narrative runtime may be absent, so the methods that read it
 * check for it or try to create it first.
 */
#include "shell/quests/quest_flow.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "base/error.h"
#include "base/log/log.h"
#include "base/random/rpg_rng.h"
#include "engine/input/input_state.h"
#include "frontend/input/input_router.h"
#include "newgame/game_state.h"
#include "quests/narrative/narrative_provider.h"
#include "quests/rules/quest_runtime.h"
#include "scene/loader/map_loader.h"
#include "shell/audio/audio_driver.h"
#include "shell/frame/gameplay_frame.h"
#include "shell/game_session.h"
#include "shell/hud/reading_time.h"
#include "shell/panels/rest_panel.h"
#include "shell/quests/citizen_dialogue_context.h"
#include "source/coordinate_bridge.h"

namespace vuldo {
namespace {

using Kind = VuldoQuestEventKindV01;

// The kinds that the shell's other families raise by name.
std::optional<Kind> KindNamed(std::string_view name) {
  // The match is exact, case included. A name missing here yields no kind, and Dispatch then
  // refuses the event, so a new event raised by name needs its row in this table.
  static constexpr std::pair<std::string_view, Kind> Named[] = {
      {"PlayerExitedStartingDungeon", Kind::PlayerExitedStartingDungeon},
      {"PlayerRested", Kind::PlayerRested},
      {"PlayerTraveled", Kind::PlayerTraveled},
      {"WorldTimeAdvanced", Kind::WorldTimeAdvanced},
      {"PlayerRequestedTravel", Kind::PlayerRequestedTravel},
  };
  for (const auto& [text, kind] : Named)
    if (text == name) return kind;
  return std::nullopt;
}

}  // namespace

// Null when the build carries no quest core. The two loaders capture nothing, so the runtime can
// call them long after this function has returned; mods is handed on as a plain pointer.
std::unique_ptr<VuldoQuestNarrativeProductRuntimeV01> MakeReleaseNarrative(
    const ReleaseProfile& profile, const VuldoModRuntimeHostV01* mods) {
  namespace narrative = VuldoNarrativeContentProviderV01;
  if (!narrative::HasQuestCore()) return nullptr;
  const VuldoNarrativePinsV01 pins = NarrativePins(profile);
  return VuldoQuestNarrativeProductRuntimeV01::LoadOnDemand(
      [] { return narrative::QuestRegistryDocument(); },
      [](const std::string& section_id) { return narrative::SpeechSectionDocument(section_id); },
      pins.SourceProgramSha256, pins.TemplateDatSha256, mods);
}

// services_ has to be declared ahead of narrative_ and descriptive_, since members are initialised
// in declaration order and both are built from its callbacks. The lambdas hold this, so the object
// must stay at one address for as long as descriptive_ can call them.
QuestFlow::QuestFlow(QuestFlowServices services)
    : services_(std::move(services)),
      narrative_({.MakeNarrative = services_.MakeNarrative,
                  .SubtitlePages = services_.SubtitlePages,
                  .Audio = services_.Audio},
                 scene_, speakers_),
      descriptive_({.MakeRegistry = services_.MakeDescriptiveTexts,
                    .Pages = services_.DescriptivePages,
                    .SetStatus = [this](std::string status) { scene_.SetStatus(std::move(status)); },
                    .OpenRiddle =
                        [this](VuldoDescriptiveTextEntryV01 riddle) {
                          // False means the riddle was not opened: there is no frame or input to
                          // answer it with, or another panel already has the screen.
                          GameplayFrame* frame = scene_.Links.Frame;
                          if (frame == nullptr || frame->Input() == nullptr || frame->Panels().AnyOpen())
                            return false;
                          frame->ShowDescriptiveRiddle(std::move(riddle));
                          return true;
                        },
                    .Told = [this](std::string_view page) { TellOverTheView(page); }}) {}

QuestFlow::~QuestFlow() = default;

// --- The narrative ---

void QuestFlow::Bind(GameSession& session) {
  scene_.Session = &session;
  descriptive_.Reset();
  // Minus one stands for no step, so the first step of the next film differs from it and gets its
  // voice and music.
  active_speech_sequence_ = -1;
  viewport_text_.clear();
  viewport_text_expires_at_ = 0.0;
  sections_.clear();
  if (session.game) narrative_.BindGame();
}

const VuldoQuestRegistryV01* QuestFlow::QuestRegistry() { return narrative_.QuestRegistry(); }

// The voice is stopped first, so that no speech outlasts the session it belongs to. The section
// cache stays; Bind and ResetNarrative are what empty it.
void QuestFlow::Unbind() {
  StopVoice();
  descriptive_.Reset();
  active_speech_sequence_ = -1;
  viewport_text_.clear();
  narrative_.Unbind();
}

void QuestFlow::ResetNarrative() {
  if (narrative_.Runtime() != nullptr) StopVoice();
  narrative_.Reset();
  // The cached sections came from the runtime just dropped. Clearing them ends every pointer that
  // SpeechSection has handed out, so callers must not keep one across this call.
  sections_.clear();
  active_speech_sequence_ = -1;
}

// --- Dispatching ---

void QuestFlow::Dispatch(std::string_view event, std::string_view location_id, std::string_view map_id,
                         std::string_view level_id) {
  const std::optional<Kind> kind = KindNamed(event);
  // An unknown name is refused before anything reaches the narrative, with the name itself in the
  // error.
  RequireArgument(kind.has_value(), "event", "QUEST_EVENT_KIND_UNKNOWN:" + std::string(event));
  (void)narrative_.DispatchQuestEvent(*kind, [&](VuldoQuestEventV01& raised) {
    // An empty argument leaves the event's own field as it was, so a caller names only the places
    // it wants to set.
    if (!location_id.empty()) raised.LocationId = std::string(location_id);
    if (!map_id.empty()) raised.MapId = std::string(map_id);
    if (!level_id.empty()) raised.LevelId = std::string(level_id);
  });
}

// The qualifier is needed: without it the name would find this member function, not the free
// function of the same name.
void QuestFlow::RefreshCitizenDialogueContext() { vuldo::RefreshCitizenDialogueContext(scene_, speakers_); }

void QuestFlow::DispatchLocationArrival(std::string_view map_id, std::string_view location_id,
                                        std::string_view level_id, bool restoring) {
  // A restored save has its classic quests put back first and their building names repaired next,
  // both ahead of the arrival, which therefore meets the repaired state.
  if (restoring) {
    restore_.RestoreClassicQuests();
    restore_.RepairQuestBuildingNames();
  }
  (void)arrivals_.DispatchQuestLocationArrivalCore(map_id, location_id, level_id, restoring);
}

// Returns the text for the status line, empty when no result came back. For example, an
// uncommitted Continue gives an empty string, while any other choice that is not committed still
// gives its result code.
std::string QuestFlow::DispatchQuestDialogueChoice(std::string_view quest_id, std::string_view stage_id,
                                                   VuldoQuestDialogueChoiceV01 choice) {
  const std::optional<VuldoQuestTransactionResultV01> result =
      narrative_.DispatchQuestEvent(Kind::QuestDialogueChoice, [&](VuldoQuestEventV01& event) {
        event.QuestId = std::string(quest_id);
        event.StageId = std::string(stage_id);
        event.DialogueChoice = choice;
      });
  if (!result) return {};
  // Continue and Exit only close a dialogue that said its piece: when the quest has nothing to answer them
  // with (a lead already accepted, an item already handed over), the status line keeps what it said.
  const bool closing =
      choice == VuldoQuestDialogueChoiceV01::Continue || choice == VuldoQuestDialogueChoiceV01::Exit;
  return closing && !result->Committed ? std::string() : result->Code;
}

// True holds the journey back. The checks run in order: a film forced by this very request, then a
// film already queued, and only then the random roll, so a journey held by either of the first two
// uses up no random number.
bool QuestFlow::InterceptTravel(std::string_view location_id) {
  const std::optional<VuldoQuestTransactionResultV01> result = narrative_.DispatchQuestEvent(
      Kind::PlayerRequestedTravel,
      [&](VuldoQuestEventV01& event) { event.LocationId = std::string(location_id); });
  if (result && VuldoQuestNarrativeProductRuntimeV01::IsForcedKessokTravelQueued(&*result)) return true;
  // His film, queued and not yet played (the world map was opened again before it began), holds this
  // journey back as well, without another roll: the journey goes on when the film has played.
  if (scene_.Session != nullptr && scene_.Session->game &&
      VuldoQuestRuntimeV01::KessokEncounterAwaitingPlayback(scene_.Session->game->QuestRuntime()))
    return true;
  return RollKessokEncounter();
}

// Between two pieces the villain may waylay any journey on the world map: each journey set out on while
// the last piece's encounter is still to come rolls once, with the character's generator, so that the same
// game meets him on the same road. A hit holds the journey back until his film has played, as the forced
// encounter on the road to the main dungeon does.
bool QuestFlow::RollKessokEncounter() {
  if (scene_.Session == nullptr || !scene_.Session->game) return false;
  VuldoNewGameStateV01& game = *scene_.Session->game;
  // Checked before the generator is touched, so a journey that cannot meet him leaves the
  // character's random sequence where it was.
  if (!VuldoQuestRuntimeV01::KessokEncounterEligible(game.QuestRuntime().MainCampaign)) return false;
  VuldoRpgRngV01 rng(game.Rpg.RngState, game.Rpg.RngConsumptionCount);
  // The draw below 100 is shifted by one, so the roll runs from 1 to 100: a draw of 0 gives 1, a
  // draw of 99 gives 100.
  const std::int32_t roll = rng.NextBelow(100) + 1;
  // State and count are written back together and before the dispatch. A miss thus spends its
  // number too, and whatever the event sets off continues from the advanced generator instead of
  // repeating this draw.
  game.Rpg.RngState = rng.State;
  game.Rpg.RngConsumptionCount = rng.ConsumptionCount;
  const std::optional<VuldoQuestTransactionResultV01> result = narrative_.DispatchQuestEvent(
      Kind::RandomEncounterCheck, [roll](VuldoQuestEventV01& event) { event.IntegerValue = roll; });
  // Only the committed result with this exact code holds the journey back; a miss or no result at
  // all lets it go on.
  return result && result->Committed && result->Code == "KESSOK_ENCOUNTER_RANDOM_PLAYBACK_QUEUED";
}

// --- The presentation ---

double QuestFlow::TextDisplaySeconds(std::size_t characters, double minimum, double maximum) {
  return TextReadingSeconds(characters, minimum, maximum);
}

// Tested by substring, in order: a family that contained both names would take the first colour,
// and one with neither takes the last.
std::array<std::uint8_t, 4> QuestFlow::SubtitleColor(std::string_view family) {
  if (family.find("ILVRA") != std::string_view::npos) return {105, 174, 207, 255};
  if (family.find("KESSOK") != std::string_view::npos) return {207, 105, 105, 255};
  return {223, 176, 73, 255};
}

void QuestFlow::StopVoice() {
  if (services_.Audio != nullptr) services_.Audio->StopVoice();
}

bool QuestFlow::Pump(GameSession& session) {
  // The holiday notice is tried only in a frame the narrative did not claim. The text is read
  // after PumpNarrative has run, so one taken in this same frame already counts as showing.
  return PumpNarrative(session) || holidays_.TryOpenSourceHolidayNotice(!ViewportText().empty());
}

// True when a film is running or has just begun. The order matters: the old text is expired before
// a new one can be taken, and the descriptive texts are updated even when there is no narrative to
// present.
bool QuestFlow::PumpNarrative(GameSession& session) {
  scene_.Session = &session;
  if (!session.game) return false;
  // Without a clock the time stays at 0, so an expiry time ahead of it is never reached and a text
  // leaves on a change of map.
  const double now = services_.RealTime ? services_.RealTime() : 0.0;
  const std::string_view map_id = CurrentMapId();
  ExpireQuestText(now, map_id);
  InstallControllerHandlers();
  UpdateDescriptiveTextRuntime(now);
  VuldoQuestNarrativeProductRuntimeV01* narrative = PresentingNarrative(*session.game);
  if (narrative == nullptr) return false;
  // A running film claims the frame: no further film, text or standalone music is taken until it
  // is complete.
  if (narrative->CinematicActive()) {
    RunActiveCinematic(*narrative, *session.game, now);
    return true;
  }
  // A panel or the message of a rest just ended keeps the next film and text waiting.
  if (const GameplayFrame* frame = scene_.Links.Frame;
      frame != nullptr &&
      (frame->Panels().AnyOpen() || (frame->Rest() != nullptr && !frame->Rest()->ElapsedMessage().empty())))
    return false;
  if (TryBeginCinematic(*narrative, now)) return true;
  TakeQuestText(*narrative, now, map_id);
  PlayStandaloneMusic(*narrative);
  return false;
}

std::string_view QuestFlow::CurrentMapId() const {
  const VuldoProductionMapLoaderV01* loader =
      scene_.Links.World != nullptr ? scene_.Links.World->Loader() : nullptr;
  return loader != nullptr ? std::string_view(loader->CurrentMapId()) : "";
}

void QuestFlow::ExpireQuestText(double now, std::string_view map_id) {
  // A text ends at its time or on leaving its map, whichever comes first. Shown on map A until
  // second 110, it stays at 105 on A, goes at 110, and goes at 105 too if the player is then on
  // map B.
  if (viewport_text_.empty() || (now < viewport_text_expires_at_ && map_id == viewport_text_map_id_)) return;
  viewport_text_.clear();
  viewport_text_expires_at_ = 0.0;
}

// Creates the runtime only when the saved quest state has a film, text or audio request waiting,
// so a game with nothing to present does not pay for loading it. An existing runtime that is not
// bound also gives null.
VuldoQuestNarrativeProductRuntimeV01* QuestFlow::PresentingNarrative(VuldoNewGameStateV01& game) {
  if (narrative_.Runtime() == nullptr) {
    const VuldoQuestRuntimeStateV01& quests = game.QuestRuntime();
    if (quests.Cinematics.Pending.empty() && quests.PendingTextRequests.empty() &&
        quests.PendingAudioRequests.empty())
      return nullptr;
    if (!narrative_.TryEnsureQuestNarrative()) return nullptr;
  }
  VuldoQuestNarrativeProductRuntimeV01* narrative = narrative_.Runtime();
  return narrative->Bound() ? narrative : nullptr;
}

void QuestFlow::RunActiveCinematic(VuldoQuestNarrativeProductRuntimeV01& narrative,
                                   VuldoNewGameStateV01& game, double now) {
  GameplayFrame* frame = scene_.Links.Frame;
  InputRouter* input = frame != nullptr ? frame->Input() : nullptr;
  // Escape skips the whole film; a confirm or a click turns its page, and the voice, which cannot follow,
  // stops.
  const bool skip = input != nullptr && input->ConsumeSourceMenuBack();
  // Confirm is asked for before the mouse, so a click is looked at only when no confirm was
  // pressed. Both are read even while skipping; the next line then gives the skip precedence over
  // turning the page.
  const bool page = input != nullptr && (input->ConsumeSourceMenuConfirm() ||
                                         (frame->Polled() != nullptr && frame->Polled()->MouseWentDown(0)));
  if (!skip && page && narrative.TurnActivePage(now)) StopVoice();
  std::optional<VuldoQuestTransactionResultV01> completion;
  if (!narrative.TryCompleteActiveCinematic(now, skip, game.Universal.WorldMap.WorldMinutes,
                                            game.Rpg.DisplayLevel(), completion)) {
    // The film goes on. This runs each frame, but starts new media only when the step has changed,
    // by time or by a turned page.
    ProjectActiveCinematicMedia();
    return;
  }
  FinishCinematic(completion);
}

// Ends the film's hold on play. The pause is released before the deferred journey runs, and a
// missing completion is passed on as null, which leads to no journey unless the check accepts it.
void QuestFlow::FinishCinematic(const std::optional<VuldoQuestTransactionResultV01>& completion) {
  StopVoice();
  active_speech_sequence_ = -1;
  // The ending's film hands over to the return to the capital at once, with play still held.
  if (scene_.Links.World != nullptr && scene_.Session != nullptr &&
      scene_.Links.World->TryBeginMainQuestEndingReturn(*scene_.Session))
    return;
  if (scene_.Links.Frame != nullptr) scene_.Links.Frame->ApplySimulationPause(false);
  scene_.SetStatus("QUEST CINEMATIC COMPLETE");
  // The end of the villain's film lets the journey it held back go on.
  if (VuldoQuestNarrativeProductRuntimeV01::IsForcedKessokTravelCompleted(completion ? &*completion
                                                                                     : nullptr) &&
      scene_.Links.World != nullptr)
    (void)scene_.Links.World->RunDeferredQuestTravel();
}

bool QuestFlow::TryBeginCinematic(VuldoQuestNarrativeProductRuntimeV01& narrative, double now) {
  std::optional<VuldoQuestAudioRequestV01> audio;
  if (!narrative.TryBeginNextCinematic(now, audio)) return false;
  if (scene_.Links.Frame != nullptr) scene_.Links.Frame->ApplySimulationPause(true);
  // Reset before the media are projected, so that a film whose first step has the same index as
  // the last film's final step still gets its voice and music.
  active_speech_sequence_ = -1;
  ProjectActiveCinematicMedia();
  scene_.SetStatus("QUEST CINEMATIC — " + narrative.ActiveSourceName());
  return true;
}

void QuestFlow::TakeQuestText(VuldoQuestNarrativeProductRuntimeV01& narrative, double now,
                              std::string_view map_id) {
  std::optional<VuldoQuestTextRequestV01> text;
  // The request is asked for last, because the slot must be free first: while a quest text or a
  // descriptive page is up, it stays queued for a later frame.
  if (!viewport_text_.empty() || !descriptive_.Page().empty() || !narrative.TryTakeViewportText(text)) return;
  viewport_text_ = text->Text;
  TellOverTheView(viewport_text_);
  // The time shown grows with the length of the text, held between 8 and 24 seconds.
  viewport_text_expires_at_ = now + TextDisplaySeconds(text->Text.size(), 8.0, 24.0);
  viewport_text_map_id_ = map_id;
}

void QuestFlow::TellOverTheView(std::string_view text) {
  if (scene_.Links.Frame != nullptr) scene_.Links.Frame->Messages().Recall(text);
}

void QuestFlow::PlayStandaloneMusic(VuldoQuestNarrativeProductRuntimeV01& narrative) {
  std::optional<VuldoQuestAudioRequestV01> audio;
  // The request is taken before the audio driver is checked, so without a driver it is consumed
  // silently and does not pile up.
  if (!narrative.TryTakeStandaloneAudio(audio) || services_.Audio == nullptr) return;
  try {
    services_.Audio->Runtime().Music().PlayCinematicMusic(
        audio->EventId, VuldoQuestNarrativeProductRuntimeV01::OriginalAudioSourceFor(audio->AudioEventId));
  } catch (const Error& failure) {
    LogError("QUEST_AUDIO_FAILED:" + failure.Message());
  }
}

void QuestFlow::UpdateDescriptiveTextRuntime(double now) {
  VuldoProductionMapLoaderV01* loader =
      scene_.Links.World != nullptr ? scene_.Links.World->Loader() : nullptr;
  if (scene_.Session == nullptr || !scene_.Session->game || loader == nullptr) {
    descriptive_.Expire(now);
    return;
  }
  VuldoNewGameStateV01& game = *scene_.Session->game;
  VuldoWorldRuntimeStateV01& world = game.Universal.WorldRuntime;
  // The save and the loader must agree on the map, and the save must hold a state for it, before
  // RequireCurrent is called below. Until then, as in the middle of a map change, the shown page
  // can only run out.
  if (loader->CurrentMapId().empty() || world.CurrentMapId != loader->CurrentMapId() ||
      !world.Maps.contains(world.CurrentMapId)) {
    descriptive_.Expire(now);
    return;
  }
  // A quest text, a film or an open panel already has the player's attention; the runtime is told
  // so and still gets its update.
  const bool blocked = !viewport_text_.empty() ||
                       (narrative_.Runtime() != nullptr && narrative_.Runtime()->CinematicActive()) ||
                       (scene_.Links.Frame != nullptr && scene_.Links.Frame->Panels().AnyOpen());
  const VuldoCoordinateBridgePointV01 position{game.Dungeon.Player.Position.X,
                                               game.Dungeon.Player.Position.Y};
  const VuldoCoordinateBridgeCellV01 cell = VuldoCoordinateBridgeV01::VuldoUnitsToCell(position);
  descriptive_.Update(loader->CurrentMapId(), loader->CurrentLevelId(), cell.X, cell.Y,
                      world.RequireCurrent(), now, blocked);
}

void QuestFlow::ProjectActiveCinematicMedia() {
  VuldoQuestNarrativeProductRuntimeV01* narrative = narrative_.Runtime();
  if (narrative == nullptr || !narrative->CinematicActive()) return;
  const std::int32_t sequence = narrative->ActiveSequenceIndex();
  if (sequence == active_speech_sequence_) return;
  // Recorded before any audio is tried, so a step whose voice or music fails is logged once and
  // not retried every frame. Going from -1 to 0 starts media, 0 to 0 does nothing, 0 to 1 starts
  // the next.
  active_speech_sequence_ = sequence;
  StopVoice();
  if (services_.Audio == nullptr) return;
  const std::vector<std::string> clips = narrative->ActiveSpeechClipNames();
  // A step without speech stops the music and ends here: neither voice nor film music is started
  // for it.
  if (clips.empty()) {
    services_.Audio->Runtime().Music().StopStateOwnedMusic();
    return;
  }
  try {
    services_.Audio->Voice().ScheduleSourceVoice(clips, narrative->ActiveSpeechClipDurations(),
                                                 "QUEST SPEECH " + narrative->ActiveSpeechSectionId());
  } catch (const Error& failure) {
    // The step then runs on the film's time alone.
    LogError("QUEST_SPEECH_FAILED:" + failure.Message());
  }
  try {
    // The step number makes the id differ within one film: an event X gives X:0 for its first step
    // and X:1 for the next.
    services_.Audio->Runtime().Music().PlayCinematicMusic(
        narrative->ActiveCinematic()->EventId + ":" + std::to_string(sequence),
        narrative->ActiveSpeechMusicSourceName());
  } catch (const Error& failure) {
    LogError("QUEST_CINEMATIC_AUDIO_FAILED:" + failure.Message());
  }
}

std::optional<QuestCinematicFrame> QuestFlow::CinematicFrame() {
  VuldoQuestNarrativeProductRuntimeV01* narrative = narrative_.Runtime();
  // The definition is checked as well as the film, since the subtitle's colour is read from its
  // family.
  if (narrative == nullptr || !narrative->CinematicActive() || narrative->ActiveDefinition() == nullptr)
    return std::nullopt;
  const double now = services_.RealTime ? services_.RealTime() : 0.0;
  return QuestCinematicFrame{.SourceName = narrative->ActiveSourceName(),
                             .Frame = narrative->ActiveFrameAt(now),
                             .Subtitle = narrative->ActiveSubtitleAt(now),
                             .SubtitleColor = SubtitleColor(narrative->ActiveDefinition()->Family)};
}

// --- The death's film and speech ---

const VuldoOriginalSpeechSectionDefinitionV01* QuestFlow::SpeechSection(std::string_view section_id) {
  if (const auto found = sections_.find(section_id); found != sections_.end()) return &found->second;
  if (!narrative_.TryEnsureQuestNarrative()) return nullptr;
  try {
    std::optional<VuldoOriginalSpeechSectionDefinitionV01> section =
        narrative_.Runtime()->SpeechRegistry().TrySection(section_id);
    if (!section) return nullptr;
    return &sections_.emplace(std::string(section_id), std::move(*section)).first->second;
  } catch (const Error& failure) {
    LogError("SPEECH_SECTION_UNAVAILABLE:" + std::string(section_id) + ":" + failure.Message());
    return nullptr;
  }
}

const VuldoQuestStageDefinitionV01* QuestFlow::MainStageAt(std::string_view location_id) {
  if (!narrative_.TryEnsureQuestNarrative()) return nullptr;
  const VuldoQuestStageDefinitionV01* found = nullptr;
  for (const VuldoQuestStageDefinitionV01& stage : narrative_.Runtime()->Registry().MainStages) {
    if (stage.MainLocationId != location_id) continue;
    // The loop goes on after a match in order to reach this check: two stages at one location are
    // a data error, not a choice of the first.
    RequireData(found == nullptr, "MAIN_QUEST_STAGE_LOCATION_AMBIGUOUS:{}", location_id);
    found = &stage;
  }
  return found;
}

std::optional<DeathFilm> QuestFlow::FindFilm(std::string_view source_name) {
  if (!narrative_.TryEnsureQuestNarrative()) return std::nullopt;
  const VuldoCinematicDefinitionV01* film = nullptr;
  // The speech names its film by the file name without folder and extension.
  for (const VuldoCinematicDefinitionV01& cinematic : narrative_.Runtime()->Registry().Cinematics) {
    if (std::filesystem::path(cinematic.SourceName).stem().string() != source_name) continue;
    // Two films with the same bare name give no film, where MainStageAt would raise an error. For
    // example, a/END.x and b/END.y both reduce to END; the comparison minds upper and lower case.
    if (film != nullptr) return std::nullopt;
    film = &cinematic;
  }
  if (film == nullptr) return std::nullopt;
  return DeathFilm{.FrameDelayMilliseconds = film->SourceFrameDelayMilliseconds,
                   .FrameCount = film->DecodedFrameCount};
}

// Voice and music are tried apart, so a failure of the speech is logged and the music still
// starts.
void QuestFlow::StartDeathSpeech(const VuldoOriginalSpeechSectionDefinitionV01& section,
                                 std::string_view music_event_id) {
  if (services_.Audio == nullptr) return;
  try {
    services_.Audio->Voice().ScheduleEarlyDungeonDeathVoice(section);
  } catch (const Error& failure) {
    LogError("QUEST_SPEECH_FAILED:" + failure.Message());
  }
  try {
    services_.Audio->Runtime().Music().PlayCinematicMusic(std::string(music_event_id),
                                                          section.MusicSourceName);
  } catch (const Error& failure) {
    LogError("QUEST_CINEMATIC_AUDIO_FAILED:" + failure.Message());
  }
}

}  // namespace vuldo

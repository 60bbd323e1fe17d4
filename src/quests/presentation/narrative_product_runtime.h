// The quest narrative of the running game: the quest registry and the speech registry, the game the quests
// play in, and the presentation of what the quest rules queue.
//
// Every quest event of the shell goes through `Dispatch`, which gives an event without ids its default ids
// and hands it to the quest rules. The presentation plays queued cinematics step by step with their speech
// and subtitles, hands out queued texts for the game view and quest music that belongs to no cinematic, and
// reports each back to the rules. Time, the subtitle paginator and the voice queue's clock come in from the
// shell, so that the presentation runs on any clock. A plain object of the main thread; only the first load
// of a lazy registry is guarded.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audio/speech/speech_registry.h"
#include "quests/quest_event.h"
#include "quests/quest_runtime_state.h"
#include "quests/registry/quest_registry.h"
#include "world/journal/journal_records.h"
#include "world/world_map_state.h"

namespace vuldo {

// The parts of a game that the quest narrative reads and changes; they belong to the game and must outlive
// the binding.
struct VuldoQuestNarrativeGameV01 {
  VuldoQuestRuntimeStateV01* Quests = nullptr;
  VuldoJournalStateV01* Journal = nullptr;
  VuldoWorldMapRuntimeStateV01* WorldMap = nullptr;
  std::string CharacterName;
};

// The migrations of retained classic data that a bind runs once per game, main campaign first.
using VuldoQuestClassicMigrationsV01 =
    std::function<void(VuldoQuestNarrativeGameV01& game, const VuldoQuestRegistryV01& registry)>;

class VuldoQuestNarrativeProductRuntimeV01 {
 public:
  static constexpr std::string_view RegistryDirectoryName = "VuldoQuestNarrativeV01";
  static constexpr std::string_view RegistryFileName = "VULDO_ORIGINAL_QUEST_NARRATIVE_REGISTRY_V01.json";
  static constexpr std::string_view SpeechRegistryDirectoryName = "VuldoOriginalSpeechV01";
  static constexpr std::string_view SpeechRegistryFileName = "VULDO_ORIGINAL_SPEECH_REGISTRY_V01.json";
  static constexpr std::string_view UserSaveDirectoryName = "VuldoGameStartSavesV01";
  static constexpr std::size_t DefaultSubtitleCharacters = 210;

  // Elapsed seconds of the voice queue and whether it has finished.
  using SpeechPlaybackClock = std::function<std::pair<double, bool>()>;
  using SubtitlePaginator = std::function<std::vector<std::string>(std::string_view text)>;
  // The quest registry document of a lazy runtime; nothing when it cannot be had.
  using RegistryResolver = std::function<std::optional<std::string>()>;

  // Both registries from the read-only content folder. The game ships no narrative of its own and always
  // reads the player's data, so it loads on demand; this, the two imported-content checks and the packaged
  // save guard below serve a build that ships content, and the game calls none of them.
  static std::unique_ptr<VuldoQuestNarrativeProductRuntimeV01> LoadCanonical(
      std::string_view streaming_assets_path);
  // The quest registry loaded on first use, as the active mods of `mods` (may be null; it must outlive the
  // runtime) patch it; the speech sections as they are asked for.
  static std::unique_ptr<VuldoQuestNarrativeProductRuntimeV01> LoadOnDemand(
      RegistryResolver quest_registry, VuldoOriginalSpeechRegistryV01::ShardResolver speech_sections,
      std::string source_program_sha256, std::string template_dat_sha256,
      const VuldoModRuntimeHostV01* mods = nullptr);

  // Validates both registries.
  VuldoQuestNarrativeProductRuntimeV01(VuldoQuestRegistryV01 registry,
                                       std::unique_ptr<VuldoOriginalSpeechRegistryV01> speech);
  // Validates the speech registry; the quest registry waits for its first use.
  VuldoQuestNarrativeProductRuntimeV01(RegistryResolver registry,
                                       std::unique_ptr<VuldoOriginalSpeechRegistryV01> speech,
                                       const VuldoModRuntimeHostV01* mods = nullptr);

  // Loads a lazy registry on first access: invalid operation "QUEST_NARRATIVE_LAZY_RESOLVER_MISSING" when
  // the resolver gives nothing.
  const VuldoQuestRegistryV01& Registry();
  VuldoOriginalSpeechRegistryV01& SpeechRegistry() { return *speech_; }

  bool Bound() const { return game_.Quests != nullptr; }
  // Initialises and checks the game's quest state, runs the classic migrations, aligns the world map's
  // reveals with the quests' and clears the presentation. The game stays bound when a step fails.
  void Bind(VuldoQuestNarrativeGameV01 game, const VuldoQuestClassicMigrationsV01& migrations = {});
  void Unbind();

  // Story locations are on the world map only while the quest state reveals them; every quest reveal is
  // added. The number of ids added.
  static std::size_t ProjectDurableWorldMapReveals(const VuldoQuestRuntimeStateV01& quests,
                                                   VuldoWorldMapRuntimeStateV01& world_map,
                                                   const VuldoQuestRegistryV01* registry);

  // Fills a blank event or transaction id and applies the event. Invalid operation
  // "QUEST_PRODUCT_RUNTIME_GAME_STATE_REQUIRED" while unbound.
  VuldoQuestTransactionResultV01 Dispatch(VuldoQuestEventV01 event);

  std::size_t PendingCinematicCount() const;
  std::size_t PendingTextCount() const;
  std::size_t PendingAudioCount() const;

  // Invalid data "QUEST_CINEMATIC_FRAME_COUNT_MISMATCH:{stem}:{expected}:{found}".
  void ValidateImportedCinematicFrames(const std::function<std::int32_t(std::string_view stem)>& frame_count);
  // Invalid data "ORIGINAL_SPEECH_RESOURCE_MISSING:" + resource name.
  void ValidateImportedSpeechResources(const std::function<bool(std::string_view resource)>& resource_exists);

  static std::string UserSaveRoot(std::string_view persistent_data_path);
  // Whether a path of shipped content would carry a player save.
  static bool IsForbiddenPackagedSavePath(std::string_view relative_path);
  static bool IsForcedKessokTravelQueued(const VuldoQuestTransactionResultV01* result);
  static bool IsForcedKessokTravelCompleted(const VuldoQuestTransactionResultV01* result);

  // The presentation.
  void ConfigureSubtitlePaginator(SubtitlePaginator paginator);
  void ConfigureSpeechPlaybackClock(SpeechPlaybackClock clock);

  bool CinematicActive() const { return active_cinematic_.has_value(); }
  const std::optional<VuldoQuestCinematicRequestV01>& ActiveCinematic() const { return active_cinematic_; }
  const VuldoCinematicDefinitionV01* ActiveDefinition() const { return active_definition_; }
  const std::optional<VuldoQuestAudioRequestV01>& ActiveAudio() const { return active_audio_; }
  std::int32_t ActiveSequenceIndex() const { return active_sequence_index_; }
  const std::vector<std::string>& ActiveSubtitlePages() const { return active_subtitle_pages_; }
  const std::vector<double>& ActiveSubtitleCueDurations() const { return active_subtitle_cue_durations_; }
  // The stem of the current film; empty when none.
  std::string ActiveSourceName() const;
  double ActiveDurationSeconds() const;
  std::string ActiveSpeechSectionId() const;
  std::string ActiveSpeechSpeaker() const;
  std::string ActiveSpeechMusicSourceName() const;
  std::vector<std::string> ActiveSpeechClipNames() const;
  std::vector<double> ActiveSpeechClipDurations() const;

  // Starts the first pending cinematic; `audio` gets its music request, if any.
  bool TryBeginNextCinematic(double real_time, std::optional<VuldoQuestAudioRequestV01>& audio);
  // Ends the current step when its time is up (or at once on a skip); after the last step dispatches the
  // cinematic's completion. True when the completion committed; `result` gets it. Invalid operation
  // "QUEST_CINEMATIC_COMPLETION_FAILED:" + code when the rules refuse it.
  bool TryCompleteActiveCinematic(double real_time, bool skip_requested, std::int64_t world_minutes,
                                  std::int32_t display_level,
                                  std::optional<VuldoQuestTransactionResultV01>& result);
  // A page turned by hand: the current step shows its next subtitle page at once and is read from there in
  // real time; on its last page, or without pages, it comes to its end. True when the step is spoken: its
  // voice cannot follow, and the caller stops it.
  bool TurnActivePage(double real_time);
  double ActiveElapsedSeconds(double real_time);
  std::int32_t ActiveFrameAt(double real_time);
  std::string ActiveSubtitleAt(double real_time);

  // One queued text for the game view that no queued cinematic speaks, marked presented.
  bool TryTakeViewportText(std::optional<VuldoQuestTextRequestV01>& text);
  // One queued quest music that belongs to no queued cinematic, marked finished.
  bool TryTakeStandaloneAudio(std::optional<VuldoQuestAudioRequestV01>& audio);
  void ResetTransientPresentation();

  // Greedy pages of whole words; argument out of range ("maximumCharacters") below 32.
  static std::vector<std::string> Paginate(std::string_view text, std::size_t maximum_characters);
  // The music file of a quest audio event; invalid data "QUEST_AUDIO_EVENT_UNBOUND:" + id.
  static std::string OriginalAudioSourceFor(std::string_view audio_event_id);

 private:
  VuldoQuestNarrativeGameV01& RequireGame();
  void ProjectStep(double real_time);
  std::vector<std::string> StepFilms() const;

  std::unique_ptr<VuldoQuestRegistryV01> loaded_registry_;
  RegistryResolver registry_resolver_;
  const VuldoModRuntimeHostV01* registry_mods_ = nullptr;
  std::mutex registry_sync_;
  std::unique_ptr<VuldoOriginalSpeechRegistryV01> speech_;
  VuldoQuestNarrativeGameV01 game_;

  std::optional<VuldoQuestCinematicRequestV01> active_cinematic_;
  const VuldoCinematicDefinitionV01* active_definition_ = nullptr;
  std::optional<VuldoQuestAudioRequestV01> active_audio_;
  std::vector<std::string> active_subtitle_pages_;
  std::vector<double> active_subtitle_cue_durations_;
  std::optional<VuldoOriginalSpeechSectionDefinitionV01> active_speech_section_;
  double active_started_at_ = 0;
  SpeechPlaybackClock speech_playback_clock_;
  std::optional<double> completed_speech_at_;
  // After a page turned by hand: the step's elapsed time then, and the real time it was turned at.
  std::optional<std::pair<double, double>> turned_page_;
  std::int32_t active_sequence_index_ = 0;
  SubtitlePaginator subtitle_paginator_;
};

}  // namespace vuldo

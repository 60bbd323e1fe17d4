// The narrative that every quest of a running game shares: made on the first quest need and kept for the life
// of the shell, and the one transaction through which each quest event goes, so that its products (gold,
// experience, artifacts) reach the character and the inventory together with the quest state and the
// journal, or not at all.
//
// A copy whose release has no narrative has no quests: the blocker is set without a message, since the
// launcher has said so once, and every dispatch gives nothing. A narrative that fails to load blocks the
// quests for the shell's life and says so once on the status line. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quests/presentation/narrative_product_runtime.h"

namespace vuldo {

class AudioDriver;
struct QuestScene;
class QuestSpeakers;
struct VuldoNewGameStateV01;

struct QuestNarrativeSources {
  // Makes the narrative runtime; a failure passes on and blocks the quests. Null, or a maker that gives
  // nothing, means the release has no narrative.
  std::function<std::unique_ptr<VuldoQuestNarrativeProductRuntimeV01>()> MakeNarrative;
  // Pages a subtitle for the classic screen; without it the narrative is not made
  // ("CLASSIC_SUBTITLE_PAGINATOR_REQUIRED").
  std::function<std::vector<std::string>(std::string_view text)> SubtitlePages;
  // The voice whose clock the spoken steps follow; may be null, and they then run in real time.
  AudioDriver* Audio = nullptr;
};

class QuestNarrative {
 public:
  static constexpr std::string_view BlockedPrefix = "QUEST NARRATIVE AUTHORITY BLOCKED: ";
  static constexpr std::string_view RolledBackPrefix = "QUEST_PRODUCT_TRANSACTION_ROLLED_BACK:";
  static constexpr std::string_view ItemRuntimeUnavailable = "CANONICAL_ITEM_RUNTIME_UNAVAILABLE";
  static constexpr std::string_view NoNarrativeBlocker = "QUEST_NARRATIVE_NOT_IN_RELEASE";

  QuestNarrative(QuestNarrativeSources sources, const QuestScene& scene, const QuestSpeakers& speakers);
  ~QuestNarrative();

  // True when the narrative exists or was created now; a narrative made while a game is bound binds to it.
  bool TryEnsureQuestNarrative();
  // The narrative, null before it is created.
  VuldoQuestNarrativeProductRuntimeV01* Runtime() { return narrative_.get(); }
  const std::string& Blocker() const { return blocker_; }
  // The quest registry, made on this first need; null, with the failure logged, when it cannot be had.
  const VuldoQuestRegistryV01* QuestRegistry();

  // The scene's game is the one played now: the narrative, made now if need be, binds to it. A failure to
  // bind is reported on the status line.
  void BindGame();
  // The game is left: the narrative forgets it and its transient presentation.
  void Unbind();
  // The narrative is dropped, blocker and all, and made again on its next need.
  void Reset();

  // One quest event of `kind`; `configure` fills its own fields. None without a game or a bound narrative.
  // The first of a result's dialogues opens, committed or not.
  std::optional<VuldoQuestTransactionResultV01> DispatchQuestEvent(
      VuldoQuestEventKindV01 kind, const std::function<void(VuldoQuestEventV01&)>& configure = {});
  // The gold, artifacts and experience of a committed result; false with `failure` set when one cannot be
  // applied (what was applied before is then undone by the dispatch's rollback).
  bool TryApplyQuestProductMutations(const VuldoQuestTransactionResultV01& result, std::string& failure);
  // The names of the quests' dungeons derived again onto the travel locations; a failure is a warning.
  void RefreshQuestDungeonNames(VuldoNewGameStateV01& game, const VuldoQuestRegistryV01* registry);

 private:
  // An accepted artifact quest, or the map of an active one found, gets the world to place its dungeons in.
  void AttachArtifactDungeonContext(VuldoQuestEventV01& event);

  QuestNarrativeSources sources_;
  const QuestScene& scene_;
  const QuestSpeakers& speakers_;
  std::unique_ptr<VuldoQuestNarrativeProductRuntimeV01> narrative_;
  std::string blocker_;
};

}  // namespace vuldo

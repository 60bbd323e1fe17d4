// The classic quests of an imported game, made the game's own once the loaded map is active. A migration that
// fails is a message; the game plays on, and the next load tries again.
#include <string>

#include "base/error.h"
#include "base/log/log.h"
#include "maps/settlements/exact_source_index.h"
#include "newgame/classic/dos_artifact_quest_migration.h"
#include "newgame/game_state.h"
#include "population/dialogue/dialogue_catalog.h"
#include "shell/frame/gameplay_frame.h"
#include "shell/game_session.h"
#include "shell/quests/quest_flow.h"

namespace vuldo {

void QuestFlow::RestoreClassicQuests() {
  if (session_ == nullptr || !session_->game || !session_->game->Universal.DosLegacy) return;
  if (!TryEnsureQuestNarrative()) return;
  VuldoNewGameStateV01& game = *session_->game;
  const auto notice = [this](std::string_view prefix, const Error& failure) {
    const std::string text = std::string(prefix) + failure.Message();
    if (links_.Frame != nullptr) links_.Frame->Messages().AddMessage(text);
    SetStatus(text);
    LogWarning("deferred: " + text);
  };
  const GeneratedQuestWorld world = GeneratedWorld();
  if (world.Settlements == nullptr || world.Locations == nullptr || world.Rules == nullptr) return;
  try {
    VuldoDosArtifactQuestMigrationV01::Apply(game, narrative_->Registry(), *world.Settlements,
                                             *world.Locations, *world.Rules,
                                             *LoadGeneratedQuestCitizenDialogueCatalog());
  } catch (const Error& failure) {
    notice("Original artifact quest restoration needs attention: ", failure);
  }
}

}  // namespace vuldo

// The frame's messages: what the world told since the last look, fed to the message box, and the blow
// that the glow at the view's edge shows.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/case.h"
#include "gameplay/body/aim.h"
#include "gameplay/body/inspection_names.h"
#include "gameplay/combat/defeats.h"
#include "gameplay/combat/enemy_effects.h"
#include "gameplay/combat/player_combat.h"
#include "gameplay/controller/bound_map.h"
#include "gameplay/controller/status_texts.h"
#include "gameplay/magic/spellcasting.h"
#include "gameplay/people/street.h"
#include "newgame/game_state.h"
#include "rules/combat/player_attack.h"
#include "rules/items/item_presentation.h"
#include "rules/rpg/magic/conditions.h"
#include "scene/loader/map_loader.h"
#include "shell/frame/gameplay_frame.h"
#include "shell/game_session.h"
#include "shell/session_interfaces.h"

namespace vuldo {
namespace {

constexpr std::string_view FoeFallsText = "Your foe falls.";

}  // namespace

void GameplayFrame::ObserveBlow(const engine::Camera* camera, double unscaled_time) {
  if (parts_.Enemies == nullptr) return;
  const EnemyEffects& enemies = *parts_.Enemies;
  // A count that fell belongs to another game: no blow of this one.
  const bool struck = enemies.EnemyImpactCount > seen_enemy_impacts_;
  seen_enemy_impacts_ = enemies.EnemyImpactCount;
  if (!struck) return;
  const std::optional<float> bearing =
      camera != nullptr ? BlowBearing(camera->GetNode().Position(), camera->GetNode().Forward(),
                                      enemies.LastEnemyImpactPosition)
                        : std::nullopt;
  if (bearing)
    blow_sign_.Strike(enemies.LastEnemyImpactPosition, enemies.LastEnemyImpactPicture, unscaled_time);
  blow_side_ = SideOfBearing(bearing);
}

BlowSign::Glow GameplayFrame::BlowGlow(const engine::Camera& camera, const engine::ScreenRect& world,
                                       float screen_width, float screen_height, double unscaled_time) {
  // A picture held over a map change shows no glow of the map left behind.
  DropBlowsOfDepartedMap();
  ObserveBlow(&camera, unscaled_time);
  return blow_sign_.At(unscaled_time, camera, world, screen_width, screen_height);
}

void GameplayFrame::FeedWorldMessages() {
  DropBlowsOfDepartedMap();
  FeedSpellLandings();
  FeedEnemyImpacts();
  FeedPlayerBlow();
  FeedDefeatMessage();
  FeedAnswer();
  FeedStatusMessage();
}

void GameplayFrame::DropBlowsOfDepartedMap() {
  const VuldoProductionMapLoaderV01* loader =
      services_.World != nullptr ? services_.World->Loader() : nullptr;
  if (loader == nullptr || loader->CurrentMapId().empty()) return;
  const std::string& map_id = loader->CurrentMapId();
  const std::string& level_id = loader->CurrentLevelId();
  // The wilderness is walked from one window into the next, and its creatures follow across: one fight.
  const bool departed = !seen_map_id_.empty() && (map_id != seen_map_id_ || level_id != seen_level_id_) &&
                        !NeighbourWildernessWindowStep(seen_map_id_, map_id);
  seen_map_id_ = map_id;
  seen_level_id_ = level_id;
  if (!departed) return;
  messages_.DropBlows();
  // The glow and its arrows point at a creature left behind: they go with its lines, and so does a blow
  // struck there that the glow has not taken yet.
  blow_sign_.Reset();
  blow_side_ = WorldViewport::BlowSide::Unknown;
  if (parts_.Enemies != nullptr) {
    seen_enemy_impacts_ = parts_.Enemies->EnemyImpactCount;
    parts_.Enemies->TakeImpacts();
  }
  if (const PlayerCombat* combat = parts_.Combat ? parts_.Combat() : nullptr)
    seen_player_blows_ = combat->BlowCount;
  // A blow struck in the frame of leaving is still the runtime's status, unread: it is not told here.
  if (!RuntimeRunning()) return;
  const std::string& status = parts_.Record->Status;
  if (const std::optional<GameplayMessage> unread = TrySourceGameplayMessage(status, {});
      unread && MessageLog::IsBlow(unread->Type))
    messages_.ObserveStatus(status);
}

void GameplayFrame::FeedSpellLandings() {
  if (!RuntimeRunning() || parts_.Spells == nullptr) return;
  const VuldoPlayerAimV01* aim = services_.World != nullptr ? services_.World->Aim() : nullptr;
  for (const Spellcasting::SpellLanding& landing : parts_.Spells->TakeSpellLandings()) {
    const std::string creature =
        aim != nullptr && !landing.CreatureTemplateId.empty()
            ? VuldoInspectionNamesV01::DefiniteName(
                  aim->ActorDisplayName(landing.CreatureTemplateId, landing.CreatureClassId,
                                        landing.CreatureStableId),
                  landing.CreatureTemplateId)
            : std::string();
    messages_.AddMessage(
        SpellLandingPlayerFeedback(landing.SpellName, landing.Resolution, creature, landing.Area));
  }
}

void GameplayFrame::FeedPlayerBlow() {
  if (!RuntimeRunning()) return;
  const PlayerCombat* combat = parts_.Combat ? parts_.Combat() : nullptr;
  // A count that fell belongs to another map: no blow of this one.
  const std::int64_t count = combat != nullptr ? combat->BlowCount : 0;
  const bool struck = count > seen_player_blows_;
  seen_player_blows_ = count;
  if (!struck) return;
  // The killing blow is told before the fall.
  TellStatus(combat->LastBlowStatus, StatusNames());
  const std::string& status = parts_.Record->Status;
  if (status == combat->LastBlowStatus) messages_.ObserveStatus(status);
}

void GameplayFrame::FeedDefeatMessage() {
  if (!RuntimeRunning()) return;
  const Defeats* defeats = parts_.Defeated();
  const std::int64_t count = defeats != nullptr ? defeats->RewardedDefeatCount : 0;
  // A count that fell belongs to another map: no defeat of this one.
  const bool fell = count > seen_defeats_;
  seen_defeats_ = count;
  if (!fell) return;
  // A kill is no blow: it stays while the blows that follow it give way, and it outlasts the map left.
  messages_.AddMessage(FoeFallsText, VuldoPlayerMessageTypeV03::Item, messages_.NextStatusTransaction(),
                       "PLAYER", "ENEMY");
  // The experience is told with the fall: a spell's impact replaces its status in the same frame, and a
  // second kill of the same worth leaves the status as it was. A status that still holds it is not told
  // again.
  const std::string& status = parts_.Record->Status;
  if (status == defeats->RewardStatus) messages_.ObserveStatus(status);
  if (const std::optional<GameplayMessage> earned = TrySourceGameplayMessage(defeats->RewardStatus, {}))
    messages_.AddMessage(earned->Text, earned->Type, messages_.NextStatusTransaction(), earned->SourceActorId,
                         earned->TargetActorId);
}

void GameplayFrame::FeedAnswer() {
  if (!RuntimeRunning()) return;
  const std::int64_t count = parts_.Record->AnswerCount;
  // A count that fell belongs to another game: no answer of this one.
  const bool answered = count > seen_answers_;
  seen_answers_ = count;
  if (!answered) return;
  // The status holds the last answer, which a second try in a row leaves as the first did: it is told again
  // all the same, so that the message box counts the tries.
  const std::string& status = parts_.Record->Status;
  messages_.ObserveStatus(status);
  TellStatus(status, StatusNames());
}

GameplayMessageNames GameplayFrame::StatusNames() {
  return GameplayMessageNames{.PickedUpItem =
                                  [this](std::string_view picked_up) {
                                    return VuldoRpgItemPresentationV01::ResolvePickedUpItemDisplayName(
                                        picked_up, item_world_->Catalog(), item_world_->Items());
                                  },
                              .LastEnemyImpact =
                                  [this] {
                                    const VuldoPlayerAimV01* aim =
                                        services_.World != nullptr ? services_.World->Aim() : nullptr;
                                    if (aim == nullptr) return std::string();
                                    const EnemyEffects& enemies = *parts_.Enemies;
                                    return aim->ActorDisplayName(enemies.LastEnemyImpactActorTemplateId,
                                                                 enemies.LastEnemyImpactOriginalClassId,
                                                                 enemies.LastEnemyImpactActorStableId);
                                  },
                              .GuardsAnswerTheft =
                                  [this] {
                                    const Street* street = parts_.Citizens ? parts_.Citizens() : nullptr;
                                    return street != nullptr && street->GuardsAnswerTheft();
                                  }};
}

void GameplayFrame::FeedEnemyImpacts() {
  if (!RuntimeRunning() || parts_.Enemies == nullptr) return;
  const std::vector<EnemyEffects::ImpactTaken> impacts = parts_.Enemies->TakeImpacts();
  if (impacts.empty()) return;
  const VuldoPlayerAimV01* aim = services_.World != nullptr ? services_.World->Aim() : nullptr;
  for (const EnemyEffects::ImpactTaken& impact : impacts) {
    GameplayMessageNames names = StatusNames();
    // The blow names its attacker as the rules name it: a creature by its kind, a human foe by its class
    // ("Knight strikes you."), and a guard that a crime brought as a guard ("Guard strikes you.").
    names.LastEnemyImpact = [aim, &impact] {
      return aim != nullptr
                 ? aim->ActorDisplayName(impact.ActorTemplateId, impact.OriginalClassId, impact.ActorStableId)
                 : std::string();
    };
    TellStatus(impact.BlowStatus, names);
    // The killing blow is told before the death, as the blows before it were.
    if (!impact.ConsequenceStatus.empty()) TellStatus(impact.ConsequenceStatus, names);
  }
  // The status that the last blow left has been told.
  const std::string& status = parts_.Record->Status;
  if (status == impacts.back().Status()) messages_.ObserveStatus(status);
}

void GameplayFrame::FeedStatusMessage() {
  if (!RuntimeRunning()) return;
  const std::string& status = parts_.Record->Status;
  if (!messages_.ObserveStatus(status)) return;
  TellStatus(status, StatusNames());
}

void GameplayFrame::TellStatus(std::string_view status, const GameplayMessageNames& names) {
  const std::optional<GameplayMessage> message = TrySourceGameplayMessage(status, names);
  if (!message) return;
  const std::optional<std::int64_t> duration =
      message->Text == VuldoOriginalCriticalStrikeRuntimeV01::Message
          ? std::optional<std::int64_t>(VuldoOriginalCriticalStrikeRuntimeV01::MessageDurationTicks)
          : std::nullopt;
  // A key's and a door's words belong to the interaction that met them, so that one interaction tells each
  // once; every other status message takes a transaction of its own.
  using Type = VuldoPlayerMessageTypeV03;
  const VuldoPlayerAimV01* aim = services_.World != nullptr ? services_.World->Aim() : nullptr;
  const bool key_or_door = message->Type == Type::RubyAcquired || message->Type == Type::RubyRequired ||
                           message->Type == Type::RubyUnlocksDoor;
  const std::int64_t transaction =
      aim != nullptr && key_or_door ? aim->InteractionTransactionCount() : messages_.NextStatusTransaction();
  messages_.AddMessage(message->Text, message->Type, transaction, message->SourceActorId,
                       message->TargetActorId, duration);
  // A disease just caught says at once what it will wear down, in few enough words that both lines and the
  // blow after them stand in the message box together.
  if (EqualsIgnoreCase(status, GameplayStatus::ContractedDisease))
    if (const VuldoNewGameStateV01* game = services_.Session->game.get())
      if (const std::string wear = VuldoCreatureConditionRuntimeV01::DiseaseWearBrief(game->Rpg);
          !wear.empty())
        messages_.AddMessage(wear, message->Type, messages_.NextStatusTransaction(), message->SourceActorId,
                             message->TargetActorId, std::nullopt);
}

}  // namespace vuldo

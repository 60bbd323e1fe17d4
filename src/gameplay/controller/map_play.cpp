/*
 * Wires together the parts of play on one map by handing hooks and lambdas to their constructors.
 * Strikes report to the street, combat calls on strikes and defeats, and the street asks the
 * encounters for their count of live actors. The lambdas capture this object's address, so it has
 * to stay where it was built.
 */
#include "gameplay/controller/map_play.h"

#include <optional>
#include <utility>

namespace vuldo {

// The hooks are moved into hooks_ first, and the members after it read hooks_ because the
// parameter has been moved from; RefreshActors is copied to three of them. The lambdas that reach
// street_ are handed over before street_ is built, so no constructor here may call them.
// Destruction runs in reverse and drops street_ first, so the destructors of the others must not
// call them either.
MapPlay::MapPlay(Session& session, BoundMap& map, Navigation& navigation, const PlayerView& view,
                 const MapStateStore& store, Doors& doors, WeaponWear& wear,
                 VuldoPlayerAttackRuntimeV01& attack,
                 const engine::Handle<VuldoFirstPersonViewmodelRuntime>& viewmodel,
                 const engine::Handle<VuldoSpellVfxRuntime>& vfx, Hooks hooks)
    : hooks_(std::move(hooks)),
      defeats_(session, map,
               Defeats::Hooks{.GrantCreatureDefeatKey = hooks_.GrantCreatureDefeatKey,
                              .InteractWithQuestActor = hooks_.InteractWithQuestActor}),
      strikes_(session, map, view, doors, wear, attack, viewmodel,
               StrikeConsequences::Hooks{
                   .Alarm = [this]() -> GuardAlarm* { return &street_; },
                   .CommitCitizenCorpseGold =
                       [this](std::string_view citizen_id, std::int32_t gold) {
                         street_.CommitCitizenCorpseGold(citizen_id, gold);
                       },
               }),
      combat_(
          session, map, view, attack, wear, defeats_, viewmodel, vfx,
          PlayerCombat::Hooks{
              .RefreshActors = hooks_.RefreshActors,
              .BashSourceLockedDoorAtImpact = [this] { return strikes_.TryBashSourceLockedDoorAtImpact(); },
              .BashClosedSourceChestAtImpact = [this] { return strikes_.TryBashClosedSourceChestAtImpact(); },
              .ApplyLethalCitizenHits =
                  [this](const std::vector<VuldoCitizenRuntimeV01*>& citizens) {
                    // strikes_ is built before combat_ and dropped after it, so this call has a
                    // live target for as long as combat_ exists.
                    strikes_.ApplyLethalCitizenHits(citizens);
                  },
              .ApplyThrumvaldSecondaryConsequences =
                  [this](const std::vector<VuldoPlayerAttackImpactV01>& impacts) {
                    strikes_.ApplyThrumvaldSecondaryConsequences(impacts);
                  },
              .TryCaptureQuestActorAfterDamage =
                  [this](VuldoActorRuntimeStateV01& target) {
                    return defeats_.TryCaptureQuestActorAfterDamage(target);
                  },
              .PlayerCollisionRoot = hooks_.PlayerCollisionRoot,
          }),
      encounters_(session, map, navigation, view, store,
                  Encounters::Hooks{
                      .RefreshActors = hooks_.RefreshActors,
                      .PlayerBodyPosition = hooks_.PlayerBodyPosition,
                      .ExpectedSelectorSha256 = hooks_.ExpectedSelectorSha256,
                  }),
      rest_encounters_(encounters_),
      street_(session, map, navigation, view, store,
              Street::Hooks{
                  .RefreshActors = hooks_.RefreshActors,
                  .LiveDynamicEncounterActorCount =
                      [this] { return encounters_.LiveDynamicEncounterActorCount(); },
                  .TheftGuardFamily = hooks_.TheftGuardFamily,
                  .SynchronizeProductProjection = hooks_.SynchronizeProductProjection,
                  .CloseCitizenDialogue = hooks_.CloseCitizenDialogue,
              }) {}

}  // namespace vuldo

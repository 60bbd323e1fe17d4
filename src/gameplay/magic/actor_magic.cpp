/*
 * Lets spell rules work on creatures by keeping a character record beside each actor's rules state
 * and copying values between the two. ActorMagicState copies health from the rules state into the
 * record, a spell then changes the record, and SynchronizeMagicRecipients reads the difference as
 * damage or healing. That write-back has to run after a spell resolves and before ActorMagicState
 * is asked for the same actor again, because the refresh would overwrite the changed health. Area
 * spells get their records through MagicAreaCandidates, which lists the player's own state beside
 * those of the creatures.
 */
#include "gameplay/magic/actor_magic.h"

#include <algorithm>

#include "base/error.h"
#include "newgame/universal_state.h"
#include "population/actors/humanoid_combat_profile.h"
#include "rules/play/universal/actor_magic.h"
#include "rules/rpg/attributes.h"
#include "rules/rpg/registry.h"
#include "rules/rpg/rule_state.h"
#include "scene/actors/actor_runtime.h"

namespace vuldo {
namespace {

constexpr std::string_view NotBound = "UNIVERSAL_PRODUCT_STATE_NOT_BOUND";

// Saturates instead of wrapping: -5 becomes 0 and 70000 becomes 65535, where a bare cast would
// turn 70000 into 4464 and move the actor across the map.
std::uint16_t SourceCoordinate(std::int32_t value) {
  return static_cast<std::uint16_t>(std::clamp(value, 0, 0xFFFF));
}

// True only when the generation inputs are present, so callers may dereference them after this
// test and not before.
bool IsLiveHumanoid(const VuldoPopulationActorRuntime& actor) {
  const auto& inputs = actor.Simulation.SourceHumanoidGenerationInputs;
  return inputs && inputs->GenerationProfileId == VuldoHumanoidGenerationInputsV01::ProfileV02;
}

std::uint8_t Byte(std::int32_t value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

// A live humanoid gets its record from a profile regenerated out of its stable id and inputs. Any
// other actor is filled in by hand below.
VuldoGlobalRpgStateV01 CreateRecord(const VuldoGlobalRpgRegistryV01& registry,
                                    const VuldoPopulationActorRuntime& actor,
                                    const VuldoActorRuntimeStateV01& rules) {
  if (IsLiveHumanoid(actor)) {
    const VuldoHumanoidCombatProfileV01 profile = VuldoHumanoidCombatProfileGeneratorV01::Generate(
        actor.StableInstanceId(), *actor.Simulation.SourceHumanoidGenerationInputs);
    return VuldoUniversalActorMagicStateV02::CreateHumanoid(profile, rules);
  }
  const VuldoActorSimulationV01& source = actor.Simulation;
  VuldoGlobalRpgStateV01 record;
  // Every registry attribute gets a value first, so the lines below need to override only what the
  // source knows. Without a source willpower, the 128 stays.
  for (const std::string& attribute : registry.Attributes) record.AttributesEncoded[attribute] = 128;
  record.AttributesEncoded[AttributeKey(VuldoAttributeIdV01::Agility)] = source.SourceAgilityRaw;
  record.AttributesEncoded[AttributeKey(VuldoAttributeIdV01::Speed)] = source.SourceSpeedRaw;
  if (source.SourceWillpowerRaw)
    record.AttributesEncoded[AttributeKey(VuldoAttributeIdV01::Willpower)] = *source.SourceWillpowerRaw;
  record.RaceId = 0;
  record.ClassId = 0;
  const std::int32_t level = source.SourceLevelRaw;
  // A negative class id stores one level less, never below 0: level 5 becomes 4 and level 0 stays
  // 0. With class id 0 or above, level 5 stays 5.
  record.StoredLevel = Byte(source.SourceOriginalClassId < 0 ? std::max(0, level - 1) : level);
  // Copied after the overrides, so the ceilings match the final agility, speed and willpower and
  // not the 128 they started from.
  record.AttributeRecoveryCeilingsEncoded = record.AttributesEncoded;
  record.Derived.MaximumHealth = rules.MaximumHealth;
  record.Health = rules.Health;
  record.Magicka = 0;
  record.FatigueStored = 0;
  // The generator is seeded from the rules state here only. ActorMagicState does not refresh it
  // later, and SynchronizeMagicRecipients hands the record's copy back to the actor.
  record.RngState = rules.RngState;
  record.RngConsumptionCount = rules.RngConsumptionCount;
  record.OriginalDynamicActorType = rules.OriginalDynamicActorType;
  return record;
}

}  // namespace

ActorMagic::ActorMagic(Session& session, const std::optional<BoundMap>& map, Hooks hooks)
    : session_(session), map_(map), hooks_(std::move(hooks)) {}

VuldoGlobalRpgStateV01& ActorMagic::ActorMagicState(VuldoPopulationActorRuntime& actor) {
  RequireOperation(session_.Engines != nullptr && session_.Registry != nullptr, NotBound);
  const std::shared_ptr<VuldoActorRuntimeStateV01>& rules = actor.FoundationState();
  RequireOperation(rules != nullptr, "ACTOR_MAGIC_RULES_STATE_REQUIRED");
  const VuldoGlobalRpgRegistryV01& registry = *session_.Registry;
  VuldoGlobalRpgStateV01& record = VuldoUniversalActorMagicStateV02::Require(
      *session_.Engines, actor.StableInstanceId(),
      [&]() -> std::optional<VuldoGlobalRpgStateV01> { return CreateRecord(registry, actor, *rules); });
  if (IsLiveHumanoid(actor))
    record.StoredLevel = Byte(actor.Simulation.SourceHumanoidGenerationInputs->SourceActorLevel);
  // The rules state is the authority on health. A spell's change to the record that has not been
  // synchronized yet is lost at this line.
  record.Health = rules->Health;
  record.Derived.MaximumHealth = rules->MaximumHealth;
  record.OriginalDynamicActorType = rules->OriginalDynamicActorType;
  return record;
}

std::vector<VuldoAreaActorV01> ActorMagic::MagicAreaCandidates() {
  RequireOperation(session_.Rpg != nullptr, NotBound);
  std::vector<VuldoAreaActorV01> candidates;
  const VuldoPoint2 player = session_.RequireState().Player.Position;
  candidates.push_back(VuldoAreaActorV01{.State = session_.Rpg,
                                         .WorldX = SourceCoordinate(player.X),
                                         .WorldY = SourceCoordinate(player.Y),
                                         .IsPlayer = true,
                                         .Active = true,
                                         .OriginalType = 0});
  if (!map_) return candidates;
  // Records are made first: making one moves the others.
  std::vector<VuldoPopulationActorRuntime*> reached;
  for (VuldoPopulationActorRuntime* actor : map_->LiveActors()) {
    const auto& rules = actor->FoundationState();
    if (!actor->GetNode().ActiveInHierarchy() || rules == nullptr || !rules->Alive()) continue;
    ActorMagicState(*actor);
    reached.push_back(actor);
  }
  // This pass adds no record, so the pointers put into the candidates keep pointing at their
  // records. The lookup needs no end check, since the first pass made a record under the same id.
  auto& records = session_.Engines->ActorRpgStates;
  for (VuldoPopulationActorRuntime* actor : reached) {
    const auto& rules = actor->FoundationState();
    candidates.push_back(VuldoAreaActorV01{.State = &records.find(actor->StableInstanceId())->second,
                                           .WorldX = SourceCoordinate(rules->Position.X),
                                           .WorldY = SourceCoordinate(rules->Position.Y),
                                           .IsPlayer = false,
                                           .Active = true,
                                           .OriginalType = rules->OriginalDynamicActorType});
  }
  return candidates;
}

void ActorMagic::SynchronizeMagicRecipients() {
  if (session_.Engines == nullptr || !map_) return;
  auto& records = session_.Engines->ActorRpgStates;
  // A capture can take an actor out of the roster while this runs.
  for (VuldoPopulationActorRuntime* actor : map_->LiveActors()) {
    // Held by value, so the rules state stays alive through the hooks below even if the actor
    // leaves the roster.
    const std::shared_ptr<VuldoActorRuntimeStateV01> rules = actor->FoundationState();
    if (rules == nullptr || !actor->GetNode().ActiveInHierarchy()) continue;
    const auto found = records.find(actor->StableInstanceId());
    if (found == records.end()) continue;
    VuldoGlobalRpgStateV01& record = found->second;
    // With 50 health in the rules state, a record at 30 means 20 points of pain, and a record at
    // 60 under a maximum of 55 heals to 55. The answer is kept because the two values are made
    // equal before the capture test.
    const bool hurt = record.Health < rules->Health;
    if (hurt)
      actor->ApplyMagicalPain(rules->Health - record.Health);
    else if (record.Health > rules->Health)
      rules->Health = std::min(record.Health, rules->MaximumHealth);
    // Read back from the rules state, so the record takes the health the actor really ended with
    // and the same change is not applied again on the next pass.
    record.Health = rules->Health;
    record.Derived.MaximumHealth = rules->MaximumHealth;
    actor->AdoptMagicRng(record.RngState, record.RngConsumptionCount);
    // Capture is tried before the death test, and only for an actor hurt in this pass. A captured
    // actor skips the defeat award.
    const bool captured =
        hurt && hooks_.TryCaptureQuestActorAfterDamage && hooks_.TryCaptureQuestActorAfterDamage(*rules);
    if (!captured && rules->State == VuldoAiState::Dead && hooks_.AwardDefeatExperience)
      hooks_.AwardDefeatExperience(*rules);
  }
}

VuldoCharacterAbilityProjectionV02 ActorMagic::CurrentCharacterAbilities() const {
  RequireOperation(session_.Registry != nullptr && session_.Rpg != nullptr, NotBound);
  return VuldoCharacterAbilityProductProjectionV02::Project(*session_.Registry, *session_.Rpg);
}

}  // namespace vuldo

/*
 * Turns a rule state into JSON text and back, and makes checked copies without the text. Saving
 * runs a short check of the schema and the custom spells. Loading parses first and then runs one
 * fixed sequence of checks and upgrades, which may change the state it is given. A checked copy
 * passes through both, so it meets the save errors first. Save checks fail as invalid operations,
 * load checks as invalid data.
 */
#include "rules/rpg/persistence.h"

#include <algorithm>
#include <optional>
#include <set>

#include "base/error.h"
#include "base/json/serialize.h"
#include "base/text/base64.h"
#include "base/text/strings.h"
#include "rules/rpg/magic/conditions.h"
#include "rules/rpg/rule_math.h"
#include "source/rules/spell_record.h"

namespace vuldo::VuldoGlobalRpgPersistenceV01 {
namespace {

bool RecordDecodes(const std::string& text) {
  const auto bytes = TryParseBase64(text);
  return bytes && bytes->size() == VuldoClassicSpellRecordV01::Size;
}

void CheckForSave(const VuldoGlobalRpgStateV01& state) {
  RequireOperation(state.SchemaId == VuldoGlobalRpgStateV01::Schema, "RPG save schema mismatch.");
  RequireOperation(state.CustomSpellRecordsBase64.size() <= VuldoGlobalRpgStateV01::MaximumCustomSpells,
                   "Custom spell capacity exceeded.");
  for (const std::string& record : state.CustomSpellRecordsBase64)
    RequireOperation(RecordDecodes(record), "Custom spell record length mismatch.");
}

void CheckIntoxication(const VuldoIntoxicationStateV01& intoxication) {
  constexpr const char* kInvalid = "Invalid intoxication state.";
  RequireData(intoxication.EffectSequence >= 0, kInvalid);
  std::set<std::string> ids;
  for (const VuldoIntoxicationEffectV01& effect : intoxication.ActiveEffects) {
    RequireData(!IsBlank(effect.InstanceId) && effect.Strength >= 1 && effect.Strength <= 3 &&
                    effect.RemainingMinutes >= 1 && effect.RemainingMinutes <= 120 &&
                    effect.MinutesUntilPrimary >= 0 && effect.MinutesUntilPrimary <= 1,
                kInvalid);
    // The insert reports false for an id already seen, so two effects with one id are refused.
    RequireData(ids.insert(effect.InstanceId).second, kInvalid);
  }
}

void CheckEffects(const std::vector<VuldoActiveSpellEffectV01>& effects) {
  for (const VuldoActiveSpellEffectV01& effect : effects) {
    // An interval of 0 forces the countdown to 0 as well, since the countdown may not exceed the
    // interval.
    RequireData(effect.PeriodicIntervalMinutes >= 0 && effect.PeriodicIntervalMinutes <= 65536 &&
                    effect.MinutesUntilNextPulse >= 0 &&
                    effect.MinutesUntilNextPulse <= effect.PeriodicIntervalMinutes,
                "Invalid recurring spell pulse state.");
  }
  // This is a second pass so that a bad pulse anywhere in the list is reported before a bad
  // modifier count, even one in an earlier effect.
  for (const VuldoActiveSpellEffectV01& effect : effects) {
    const std::size_t count = effect.ConditionPeriodicModifiers.size();
    RequireData(count == 0 || count == VuldoActiveSpellEffectV01::ConditionModifierCount,
                "Invalid condition deterioration state.");
  }
}

void CheckItems(const VuldoGlobalRpgStateV01& state) {
  std::set<std::string> ids;
  std::set<std::uint8_t> artifacts;
  for (const VuldoRpgItemStateV01& item : state.Items) {
    // The blank test comes first, so a blank id never enters the set. Both failures share one
    // message.
    RequireData(!IsBlank(item.StableInstanceId) && ids.insert(item.StableInstanceId).second,
                "Duplicate or empty RPG item instance identity.");
    if (item.ArtifactId) artifacts.insert(*item.ArtifactId);
  }
  // Comparing sets ignores order and repeats: the identities must name exactly the artifacts
  // carried, with none missing and none left over.
  const std::set<std::uint8_t> owned(state.ArtifactIdentities.begin(), state.ArtifactIdentities.end());
  RequireData(owned == artifacts, "Artifact identity set does not match inventory state.");
}

void CheckPendingLevelUp(const std::optional<VuldoLevelUpAllocationStateV01>& pending) {
  if (!pending) return;
  RequireData(pending->InitialPoints >= 1 && pending->RemainingPoints >= 1 &&
                  pending->RemainingPoints <= pending->InitialPoints && pending->LevelsGained >= 1 &&
                  pending->BaselineAttributesEncoded.size() == 8,
              "Pending level-up allocation state is invalid.");
}

// Checks a half-spent tome allocation against the inventory and its own arithmetic. Unlike a
// pending level-up, it may have no points remaining. The first rule broken gives false, and the
// caller raises the one error for them all.
bool TomeAllocationValid(const VuldoGlobalRpgStateV01& state,
                         const VuldoUlmaraAllocationStateV01& allocation) {
  namespace math = VuldoGlobalRpgMathV01;
  if (IsBlank(allocation.TransactionId) || IsBlank(allocation.ConsumedItemInstanceId)) return false;
  if (allocation.InitialPoints < 1 || allocation.InitialPoints > 50) return false;
  if (allocation.RemainingPoints < 0 || allocation.RemainingPoints > allocation.InitialPoints) return false;
  if (allocation.BaselineAttributesEncoded.size() != 8 || allocation.DraftAttributesEncoded.size() != 8)
    return false;
  const bool tome_carried = std::any_of(state.Items.begin(), state.Items.end(), [&](const auto& item) {
    return item.StableInstanceId == allocation.ConsumedItemInstanceId;
  });
  // The tome counts as consumed once the allocation exists, so an item that still has its id
  // contradicts the state.
  if (tome_carried) return false;
  std::int32_t gained = 0;
  // Both maps hold eight entries, so finding each baseline key in the draft also shows that the
  // draft has no other keys.
  for (const auto& [key, baseline] : allocation.BaselineAttributesEncoded) {
    const auto draft = allocation.DraftAttributesEncoded.find(key);
    if (draft == allocation.DraftAttributesEncoded.end()) return false;
    const std::int32_t base_percent = math::EncodedToPercentUnsigned(baseline);
    const std::int32_t draft_percent = math::EncodedToPercentUnsigned(draft->second);
    if (draft_percent < base_percent || draft_percent > 100) return false;
    gained += draft_percent - base_percent;
  }
  // Points spent must equal percent gained: with 50 initial and 20 remaining points, the eight
  // drafts together must stand 30 percent above their baselines.
  return gained == allocation.InitialPoints - allocation.RemainingPoints;
}

// The checks and conversions of a state read or copied, in the order a load runs them.
void CheckAndConvert(VuldoGlobalRpgStateV01& state) {
  RequireData(state.SchemaId == VuldoGlobalRpgStateV01::Schema, "RPG save schema mismatch.");
  CheckIntoxication(state.Intoxication);
  // The upgrade runs before the effect checks, so those judge the effects as the rules will see
  // them.
  VuldoCreatureConditionRuntimeV01::UpgradeLegacyDiseaseEffects(state);
  CheckEffects(state.ActiveEffects);
  CheckItems(state);
  CheckPendingLevelUp(state.PendingLevelUp);
  if (state.PendingUlmaraAllocation)
    RequireData(TomeAllocationValid(state, *state.PendingUlmaraAllocation),
                "Pending Ulmara allocation state is invalid.");
  RequireData(state.CustomSpellRecordsBase64.size() <= VuldoGlobalRpgStateV01::MaximumCustomSpells &&
                  std::all_of(state.CustomSpellRecordsBase64.begin(), state.CustomSpellRecordsBase64.end(),
                              RecordDecodes),
              "Custom spell persistence payload is invalid.");
  if (state.SkeletonKeyInteractionEffectWord == VuldoGlobalRpgStateV01::SkeletonKeyEffectWord) {
    // A door spell already pending is kept and not replaced by the key's. The word is cleared in
    // both cases, so a later load or copy does not convert it again.
    if (!state.HasPendingDoorSpell())
      state.PendingDoorSpell =
          VuldoPendingDoorSpellV01{.OpenChance = VuldoPendingDoorSpellV01::SkeletonKeyOpenChance};
    state.SkeletonKeyInteractionEffectWord = 0;
  }
}

}  // namespace

std::string Save(const VuldoGlobalRpgStateV01& state) {
  CheckForSave(state);
  return json::Write(state, json::RuleState);
}

VuldoGlobalRpgStateV01 Load(std::string_view json) {
  auto read = json::Read<std::optional<VuldoGlobalRpgStateV01>>(json, {.Names = json::KeyCase::Unchanged});
  RequireData(read.has_value(), "RPG save payload was empty.");
  CheckAndConvert(*read);
  return std::move(*read);
}

VuldoGlobalRpgStateV01 CheckedCopy(const VuldoGlobalRpgStateV01& state) {
  CheckForSave(state);
  // The upgrades work on the copy, so the caller's state stays as it was even when a check fails.
  VuldoGlobalRpgStateV01 copy = state;
  CheckAndConvert(copy);
  return copy;
}

}  // namespace vuldo::VuldoGlobalRpgPersistenceV01

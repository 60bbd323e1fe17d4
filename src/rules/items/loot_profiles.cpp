/*
 * Answers two needs over one list of profiles: finding the profile for an actor template, and
 * checking that the list as a whole is well formed. Both read `Profiles` and change nothing. A
 * lookup does not depend on `Validate` having run, so it detects duplicate templates by itself.
 */
#include "rules/items/loot_profiles.h"

#include <algorithm>
#include <unordered_set>

#include "base/error.h"
#include "base/text/case.h"
#include "base/text/strings.h"

namespace vuldo {

const VuldoCreatureLootProfileV01* VuldoCreatureLootProfileRegistryV01::FindByTemplateId(
    std::string_view template_id) const {
  const VuldoCreatureLootProfileV01* found = nullptr;
  for (const auto& profile : Profiles) {
    if (!EqualsIgnoreCase(profile.ActorTemplateId, template_id)) continue;
    // The scan goes on after a match so that a second one raises an error instead of list order
    // deciding. The returned pointer refers into `Profiles` and lasts until that vector is
    // changed.
    RequireOperation(found == nullptr, "CREATURE_LOOT_PROFILE_AMBIGUOUS:{}", template_id);
    found = &profile;
  }
  return found;
}

void VuldoCreatureLootProfileRegistryV01::Validate() const {
  std::unordered_set<std::int32_t> indexes;
  for (const auto& profile : Profiles) indexes.insert(profile.OriginalCreatureIndex);
  // The set drops repeats: 24 profiles with one index used twice leave 23 entries and fail.
  RequireOperation(Profiles.size() == ProfileCount && indexes.size() == ProfileCount,
                   "CREATURE_LOOT_PROFILE_COUNT_INVALID");
  const auto off_path = std::count_if(Profiles.begin(), Profiles.end(),
                                      [](const auto& profile) { return !profile.StandardPathApplicable; });
  const auto final_adversary = std::find_if(
      Profiles.begin(), Profiles.end(), [](const auto& profile) { return !profile.StandardPathApplicable; });
  // The count is tested first, so the iterator is dereferenced only when one profile was found.
  RequireOperation(off_path == 1 && final_adversary->OriginalCreatureIndex == FinalAdversaryIndex,
                   "CREATURE_LOOT_FINAL_BOSS_DISPOSITION_INVALID");
  for (const auto& profile : Profiles) {
    RequireOperation(
        !IsBlank(profile.CreatureId) && !IsBlank(profile.ActorTemplateId) && profile.RuntimeLevel >= 1,
        "CREATURE_LOOT_PROFILE_INVALID");
  }
}

}  // namespace vuldo

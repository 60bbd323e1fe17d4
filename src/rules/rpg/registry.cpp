/*
 * Finds a rule record by its id for each kind of record the registry holds. The public lookups
 * differ only in the list, the id member and the word put into the error text; one shared scan
 * does the work. The references returned point into the registry's own lists, so they last no
 * longer than the registry does.
 */
#include "rules/rpg/registry.h"

#include "base/error.h"

namespace vuldo {
namespace {

// The scan goes on after a match so that a second record with the id is noticed. Ids are widened
// before comparing, so 256 does not match a byte id of 0.
template <typename Record, typename Id>
const Record& FindOne(const std::vector<Record>& records, std::int32_t id, Id Record::*member,
                      const char* what) {
  const Record* found = nullptr;
  for (const Record& record : records) {
    if (static_cast<std::int64_t>(record.*member) != id) continue;
    RequireOperation(found == nullptr, "GLOBAL_RPG_{}_AMBIGUOUS:{}", what, id);
    found = &record;
  }
  RequireOperation(found != nullptr, "GLOBAL_RPG_{}_NOT_FOUND:{}", what, id);
  return *found;
}

}  // namespace

const VuldoRaceDefinitionV01& VuldoGlobalRpgRegistryV01::Race(std::int32_t id) const {
  return FindOne(Races, id, &VuldoRaceDefinitionV01::OriginalId, "RACE");
}

const VuldoClassDefinitionV01& VuldoGlobalRpgRegistryV01::Class(std::int32_t id) const {
  return FindOne(Classes, id, &VuldoClassDefinitionV01::OriginalId, "CLASS");
}

const VuldoSpellDefinitionV01& VuldoGlobalRpgRegistryV01::Spell(std::int32_t id) const {
  return FindOne(Spells, id, &VuldoSpellDefinitionV01::OriginalId, "SPELL");
}

const VuldoEffectDefinitionV01& VuldoGlobalRpgRegistryV01::Effect(std::int32_t id) const {
  return FindOne(Effects, id, &VuldoEffectDefinitionV01::OriginalId, "EFFECT");
}

const VuldoMagicQualityDefinitionV01& VuldoGlobalRpgRegistryV01::Quality(std::int32_t id) const {
  return FindOne(Qualities, id, &VuldoMagicQualityDefinitionV01::OriginalId, "QUALITY");
}

const VuldoArtifactDefinitionV01& VuldoGlobalRpgRegistryV01::Artifact(std::int32_t id) const {
  return FindOne(Artifacts, id, &VuldoArtifactDefinitionV01::ArtifactId, "ARTIFACT");
}

}  // namespace vuldo

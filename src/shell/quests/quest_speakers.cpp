// The names the quest flow's handlers share: the quest id form of a name, the palace ruler as a speaker,
// and the citizens' dialogue catalog that generated names and oaths come from.
#include <cctype>
#include <memory>
#include <string>

#include "base/error.h"
#include "population/dialogue/citizen_names.h"
#include "population/dialogue/dialogue_catalog.h"
#include "shell/quests/quest_flow.h"
#include "shell/session_interfaces.h"
#include "world/palaces/palace_definition.h"

namespace vuldo {

std::string QuestFlow::QuestSlug(std::string_view value) {
  std::string slug(value);
  for (char& c : slug) {
    const auto byte = static_cast<unsigned char>(c);
    c = std::isalnum(byte) != 0 ? static_cast<char>(std::toupper(byte)) : '_';
  }
  return slug;
}

std::shared_ptr<const VuldoCitizenDialogueCatalogV01> QuestFlow::LoadGeneratedQuestCitizenDialogueCatalog() {
  std::shared_ptr<const VuldoCitizenDialogueCatalogV01> catalog =
      scene_.Links.World != nullptr ? scene_.Links.World->CitizenDialogueCatalog() : nullptr;
  RequireOperation(catalog != nullptr, "GENERATED_QUEST_NAME_AUTHORITY_REQUIRED");
  return catalog;
}

std::string QuestFlow::ResolvePalaceRulerSpeaker(const VuldoPalaceDefinitionV01& palace) {
  if (palace.ProvinceIndex == 8) return palace.RulerTitle + " Dromar Varnholt";
  const std::shared_ptr<const VuldoCitizenDialogueCatalogV01> catalog =
      LoadGeneratedQuestCitizenDialogueCatalog();
  return palace.RulerTitle + " " +
         VuldoCitizenNameRuntimeV01::GenerateHumanName(
             palace.ProvinceIndex,
             palace.RulerIsMale ? VuldoCitizenDialogueGenderV01::Male : VuldoCitizenDialogueGenderV01::Female,
             palace.RulerSeed, catalog->NameChunks);
}

}  // namespace vuldo

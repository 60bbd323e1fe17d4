/*
 * Turns names and semantic roles into the fixed forms that quest ids are built from, and names
 * palace rulers. The two free functions depend on their argument alone, while QuestSpeakers reads
 * the dialogue catalog through the scene's world links.
 */
#include "shell/quests/quest_speakers.h"

#include <cctype>
#include <memory>
#include <string>

#include "base/error.h"
#include "base/text/strings.h"
#include "population/dialogue/citizen_names.h"
#include "population/dialogue/dialogue_catalog.h"
#include "shell/quests/quest_scene.h"
#include "shell/session_interfaces.h"
#include "world/palaces/palace_definition.h"

namespace vuldo {

std::string QuestSlug(std::string_view value) {
  std::string slug(value);
  for (char& c : slug) {
    // The character functions are undefined for negative values, which a plain char may hold.
    const auto byte = static_cast<unsigned char>(c);
    c = std::isalnum(byte) != 0 ? static_cast<char>(std::toupper(byte)) : '_';
  }
  return slug;
}

std::string QuestRole(std::string_view semantic_role) {
  std::string role(semantic_role);
  for (char& c : role) c = c == ' ' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The order settles roles matching several words: "Temple of Mages" becomes "MAGES_GUILD", and
  // "Palace Temple" becomes "TEMPLE".
  if (Contains(role, "MAGES") || role == "MAGE_SERVICE_NPC_ANCHOR") return "MAGES_GUILD";
  if (Contains(role, "TEMPLE")) return "TEMPLE";
  if (Contains(role, "RULER") || Contains(role, "PALACE")) return "RULER";
  return {};
}

std::shared_ptr<const VuldoCitizenDialogueCatalogV01>
QuestSpeakers::LoadGeneratedQuestCitizenDialogueCatalog() const {
  std::shared_ptr<const VuldoCitizenDialogueCatalogV01> catalog =
      scene_.Links.World != nullptr ? scene_.Links.World->CitizenDialogueCatalog() : nullptr;
  // Throws instead of returning null, so callers use the catalog unchecked.
  RequireOperation(catalog != nullptr, "GENERATED_QUEST_NAME_AUTHORITY_REQUIRED");
  return catalog;
}

std::string QuestSpeakers::ResolvePalaceRulerSpeaker(const VuldoPalaceDefinitionV01& palace) const {
  // Returns before the catalog is requested, so this ruler can be named without one.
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

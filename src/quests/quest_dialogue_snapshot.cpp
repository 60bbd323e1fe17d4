/*
 * Turns a quest's dialogue source into finished text from a stored set of token values, and words
 * a location class for display. Resolving validates the snapshot first, then feeds its tokens to
 * the citizen dialogue resolver.
 */
#include "base/error.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "population/dialogue/dialogue_resolver.h"
#include "quests/quest_requests.h"

namespace vuldo {

void VuldoQuestDialogueContextSnapshotV01::Validate() const {
  bool ok = !IsBlank(PlayerFullName);
  for (const auto& entry : Values) ok = ok && entry.first.starts_with('%');
  // A gender without a value for the same token is refused; a value without a gender is fine.
  for (const auto& entry : Genders) ok = ok && Values.contains(entry.first);
  RequireData(ok, "QUEST_DIALOGUE_CONTEXT_SNAPSHOT_INVALID");
}

std::string VuldoQuestDialogueContextSnapshotV01::Resolve(std::string_view source,
                                                          std::uint32_t quest_rng_state) const {
  Validate();
  // Built anew from the given state on each call, so resolving does not advance the caller's
  // state.
  VuldoCitizenRngV01 rng(quest_rng_state, 0);
  VuldoCitizenDialogueContextV01 context(PlayerFullName, PlayerGender, rng);
  context.InitialDialogueGender = InitialDialogueGender;
  const auto title = Values.find(std::string("%tq"));
  for (const auto& [token, stored] : Values) {
    std::string value = stored;
    // The giver's full name is kept with the title in front; "%fq" is the name alone.
    if (token == "%fq" && title != Values.end() && !title->second.empty()) {
      const std::string& t = title->second;
      // "Lady Anna" with title "Lady" becomes "Anna"; "Ladyanna" and "Lady " stay whole. The size
      // test also keeps the index in range.
      if (value.size() > t.size() + 1 && StartsWithIgnoreCase(value, t) && value[t.size()] == ' ')
        value = value.substr(t.size() + 1);
    }
    const auto gender = Genders.find(token);
    context.Set(token, std::move(value),
                gender == Genders.end() ? std::nullopt : std::optional(gender->second));
  }
  std::string text = VuldoCitizenDialogueResolverV01().Resolve(source, context).Text;
  // Any percent sign left fails, even one that came in with a value.
  RequireData(text.find('%') == std::string::npos, "UNRESOLVED_RAW_QUEST_DIALOGUE_TOKEN");
  return text;
}

std::string_view QuestCityType(VuldoWorldLocationClassV02 location_class) {
  switch (location_class) {
    case VuldoWorldLocationClassV02::CityState:
      return "city-state";
    case VuldoWorldLocationClassV02::Town:
      return "town";
    case VuldoWorldLocationClassV02::Village:
      return "village";
    case VuldoWorldLocationClassV02::DungeonOrSpecial:
      break;
  }
  return "settlement";
}

}  // namespace vuldo
